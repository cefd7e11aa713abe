// Fuzz target: one coded picture decoded into a decoder context with
// references. The first 4 bytes choose the syntax and the picture size:
// byte 0 bit 0 MPEG-2, bit 1 progressive sequence, bit 2 vertical size above
// 2800 lines (slice extension); bytes 1 and 2 width and height in
// macroblocks - 1 (modulo 8); byte 3 the picture type handed to the decoder.
// The rest is the coded picture from its picture start code.
#include <cstdint>
#include <cstring>

#include "mpeglib/codec/decoder/decoder_context.h"
#include "mpeglib/codec/decoder/picture_decoding.h"
#include "mpeglib/codec/decoder/video_bit_reader.h"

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
  if (reader.LoadBytes(data + 4, uint32_t(size - 4))) {
    if (format.mpeg2)
      DecodePictureMpeg2(&context, &format, reader, data[3] & 3);
    else
      DecodePictureMpeg1(&context, &format, reader, data[3] & 3);
  }
  FreeDecoderContext(&context);
  return 0;
}
