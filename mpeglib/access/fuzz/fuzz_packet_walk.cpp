// libFuzzer target: packet walk, payload searches (with and without the
// demultiplexing window) and packet searches over arbitrary bytes taken as a
// pack-based stream. Input: one option byte, then the stream bytes.
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <vector>

#include "mpeglib/access/reading_buffer/decoding_buffer.h"
#include "mpeglib/access/fuzz/fuzz_input.h"
#include "mpeglib/access/reading_buffer/reading_buffer_api.h"

namespace {

using Codes = std::vector<std::tuple<uint32_t, uint64_t, uint16_t>>;

uint32_t Window(uint8_t option) {
  static const uint32_t sizes[] = {10000, 257, 64, 2048};
  return sizes[(option >> 2) & 3];
}

Codes VideoCodes(HGLOBAL descriptor, uint32_t window, uint16_t id, bool demux, size_t size,
                 uint32_t* end) {
  Codes codes;
  DecodingBuffer* b = CreateDecodingBuffer(descriptor, window);
  FUZZ_CHECK(b);
  if (b->FindFirstPacket(id, 16)) {
    if (demux) b->AttachDemuxBuffer();
    for (;;) {
      const uint32_t code = b->NextStreamCode();
      if (code > 0xFF) {
        *end = code;
        break;
      }
      FUZZ_CHECK(codes.size() <= size);  // every code consumes bytes
      if (code == 0xB3 || code == 0xB5 || code == 0xB7 || code == 0xB8 || code == 0x00) {
        const StreamCodePosition p = b->RememberedCodePosition();
        FUZZ_CHECK(p.position < size);
        codes.emplace_back(code, p.position, p.offset);
      }
    }
  }
  DeleteDecodingBuffer(b);
  return codes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1 << 20)) return 0;
  const uint8_t option = data[0];
  static const uint32_t kinds[] = {kStreamMpeg1System, kStreamVideoCd, kStreamMpeg2Program,
                                   kStreamMpeg2Program};
  const uint32_t kind = kinds[option & 3];
  const uint16_t id = (option & 0x10) ? 0xC0 : 0xE0;
  const uint32_t window = Window(option);
  FuzzStream stream(data + 1, size - 1, kind);
  const size_t length = size - 1;

  if (id == 0xE0) {
    uint32_t plainEnd = 0, demuxEnd = 0;
    const Codes plain = VideoCodes(stream.descriptor(), window, id, false, length, &plainEnd);
    const Codes demux = VideoCodes(stream.descriptor(), window, id, true, length, &demuxEnd);
    // Both walks see the same codes up to where the shorter one stopped.
    const size_t common = plain.size() < demux.size() ? plain.size() : demux.size();
    for (size_t k = 0; k < common; ++k) FUZZ_CHECK(plain[k] == demux[k]);
    if (plainEnd == kCodeEndOfData && demuxEnd == kCodeEndOfData) FUZZ_CHECK(plain == demux);
  }

  DecodingBuffer* b = CreateDecodingBuffer(stream.descriptor(), window);
  FUZZ_CHECK(b);
  std::vector<uint64_t> packets;
  if (b->FindFirstPacket(id, 4)) {
    do {
      FUZZ_CHECK(packets.size() <= length / 6 + 1);
      packets.push_back(b->CurrentPacketPosition());
      uint8_t v;
      b->GetByte(&v);
      b->SkipBits(13);
    } while (b->NextPacketOfStream(id));
  }
  if (!packets.empty()) {
    int64_t count = 0;
    b->CountPayloadBytes({packets.front(), 1}, {packets.back(), 0}, &count, true);
    uint8_t copy[300];
    b->CopyStreamData({packets.front(), 0}, sizeof copy, copy);
    b->SeekTo(packets[packets.size() / 2], 0);
    b->SavePos();
    b->GoToNextPTSPacket();
    b->RestorePos();
  }
  b->SearchLastPacketOfStream(id, option >> 5 & 3);
  b->SearchPreviousTimeStampPacket(length / 2, 1, id);
  b->SearchPreviousTimeStampPacket(length / 2, 1, id);
  uint64_t target = 63001;
  for (size_t k = 1; k < size && k < 5; ++k) target = target * 131 + data[k];
  b->GetNearestPTSPosition(id, target % 2000000, 0, 0, 0, 1800000, length, (option >> 7) + 1);
  if (!packets.empty())
    b->GetNearestPTSPosition(id, target % 900000, 0, 0, packets.front(), 900000, packets.back(), 1);
  DeleteDecodingBuffer(b);
  return 0;
}
