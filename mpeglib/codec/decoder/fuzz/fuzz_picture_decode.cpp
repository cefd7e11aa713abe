// Fuzz target: one coded picture decoded into a decoder context with
// references. The first 4 bytes choose the syntax and the picture size:
// byte 0 bit 0 MPEG-2, bit 1 progressive sequence, bit 2 vertical size above
// 2800 lines (slice extension); bytes 1 and 2 width and height in
// macroblocks - 1 (modulo 8); byte 3 the picture type handed to the decoder.
// The rest is the coded picture from its picture start code.
// With byte 0 bit 3 set the rest is two coded pictures, an I picture and the
// picture after it, brought in through the decoding driver; the second comes
// under a sequence header of width and height swapped, as in two streams
// joined end to end. A size other than the stream's must be refused.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "mpeglib/codec/decoder/decode_order.h"
#include "mpeglib/codec/decoder/decoder_context.h"
#include "mpeglib/codec/decoder/picture_decoding.h"
#include "mpeglib/codec/decoder/video_bit_reader.h"

namespace {

// Two coded pictures of one buffer; the second under its own format.
class TwoPictures : public CodedPictureSource {
 public:
  TwoPictures(const uint8_t* data, size_t size, size_t split, uint32_t type,
              const VideoFormatRecord& second)
      : m_data(data), m_size(size), m_split(split), m_type(type), m_second(second) {}
  uint32_t Count() const override { return 2; }
  CodedPictureRecord Record(uint32_t k) const override {
    if (k == 0) return {0, 1, 0, 0};
    return {1, m_type, m_type == 1 ? 0u : 1u, 0};
  }
  CVideoBitReader* Load(uint32_t k) const override {
    const uint8_t* bytes = k == 0 ? m_data : m_data + m_split;
    const uint32_t count = uint32_t(k == 0 ? m_split : m_size - m_split);
    if (!m_reader.Resize(count + 10) || !m_reader.LoadBytes(bytes, count)) return nullptr;
    return &m_reader;
  }
  bool FormatFor(uint32_t k, VideoFormatRecord* format) const override {
    if (k == 1) *format = m_second;
    return true;
  }

 private:
  const uint8_t* m_data;
  size_t m_size, m_split;
  uint32_t m_type;
  VideoFormatRecord m_second;
  mutable CVideoBitReader m_reader;
};

void DecodeAcrossASizeChange(VideoDecoderContext* context, VideoFormatRecord* format,
                             const uint8_t* data, size_t size, uint32_t type) {
  size_t split = 4;
  while (split + 4 <= size && std::memcmp(data + split, "\0\0\1\0", 4) != 0) ++split;
  if (split + 4 > size) return;
  for (int slot : {kSlotCurrent, kSlotSecond, kSlotFirst})
    ContextSlotBuffer(context, slot)->pictureNumber = -1;
  VideoFormatRecord second = *format;
  std::swap(second.horizontalSize, second.verticalSize);
  const uint32_t width = format->horizontalSize, height = format->verticalSize;
  TwoPictures source(data, size, split, type == 0 ? 1 : type, second);
  uint16_t error = 0;
  const int decoded = DecodeCodedPicture(source, context, format, 1, &error);
  if (format->horizontalSize != width || format->verticalSize != height) std::abort();
  if (decoded && (second.horizontalSize != width || second.verticalSize != height)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4 || size > (1u << 20)) return 0;
  static const int ready = InitVideoDecoder();
  (void)ready;
  VideoFormatRecord format{};
  format.mpeg2 = data[0] & 1;
  format.progressiveSequence = (data[0] >> 1) & 1;
  format.chromaFormat = 1;
  format.horizontalSize = 16u * (1 + (data[1] & 7)) - (data[1] >> 7);
  format.verticalSize = (data[0] & 4) ? 2816 : 16u * (1 + (data[2] & 7)) - (data[2] >> 7);
  if (data[0] & 4) format.horizontalSize = 16;
  VideoDecoderContext context{};
  if (!InitDecoderContext(&context, format.horizontalSize, format.verticalSize,
                          format.progressiveSequence ? 16 : 32))
    return 0;
  context.firstReference->pictureNumber = 1;
  context.secondReference->pictureNumber = 0;
  CVideoBitReader reader(uint32_t(size - 4) + 10);
  if (data[0] & 8) {
    DecodeAcrossASizeChange(&context, &format, data + 4, size - 4, data[3] & 3);
  } else if (reader.LoadBytes(data + 4, uint32_t(size - 4))) {
    if (format.mpeg2)
      DecodePictureMpeg2(&context, &format, reader, data[3] & 3);
    else
      DecodePictureMpeg1(&context, &format, reader, data[3] & 3);
  }
  FreeDecoderContext(&context);
  return 0;
}
