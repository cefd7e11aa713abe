// libFuzzer target: the start-code scanner and the searches of the reading
// buffer over arbitrary bytes taken as an elementary stream. Input: one
// option byte, then the stream bytes.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "mpeglib/access/reading_buffer/decoding_buffer.h"
#include "mpeglib/access/fuzz/fuzz_input.h"
#include "mpeglib/access/reading_buffer/reading_buffer_api.h"
#include "mpeglib/access/start_code_scan.h"

namespace {

using Codes = std::vector<std::pair<uint32_t, uint64_t>>;

Codes Reference(const uint8_t* d, size_t n) {
  Codes codes;
  size_t i = 0;
  while (i + 3 < n) {
    if (d[i] == 0 && d[i + 1] == 0 && d[i + 2] == 1) {
      codes.emplace_back(d[i + 3], i);
      i += 4;
    } else {
      ++i;
    }
  }
  return codes;
}

Codes BufferCodes(HGLOBAL descriptor, uint32_t window) {
  Codes codes;
  DecodingBuffer* b = CreateDecodingBuffer(descriptor, window);
  FUZZ_CHECK(b);
  for (;;) {
    const uint32_t code = b->FindHeaderCode(kSelectStartCode, true);
    if (code > 0xFF) {
      FUZZ_CHECK(code == kCodeEndOfData);
      break;
    }
    codes.emplace_back(code, b->RememberedCodePosition().position);
  }
  DeleteDecodingBuffer(b);
  return codes;
}

// The scanner alone, with one kernel set, over windows cut at the given size.
Codes SplitScan(const uint8_t* d, size_t n, uint32_t size, KernelSet set) {
  Codes codes;
  uint32_t state = 0;
  for (size_t begin = 0; begin < n; begin += size) {
    const uint32_t end = static_cast<uint32_t>(n - begin < size ? n - begin : size);
    std::vector<uint8_t> window(d + begin, d + begin + end);
    uint32_t index = 0;
    for (;;) {
      const uint32_t code = ScanStartCodeBytesKernel(set, window.data(), &index, end, &state);
      if (code == kCodeNeedMore) break;
      FUZZ_CHECK(index >= 1 && index <= end);
      codes.emplace_back(code, begin + index - 4);
    }
    FUZZ_CHECK(index == end);
  }
  return codes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1 << 20)) return 0;
  const uint8_t option = data[0];
  const uint8_t* d = data + 1;
  const size_t n = size - 1;
  const Codes want = Reference(d, n);
  const uint32_t split = 1 + option % 97;
  for (KernelSet set : kAllKernelSets)
    if (KernelSetAvailable(set)) FUZZ_CHECK(SplitScan(d, n, split, set) == want);

  static const uint32_t kinds[] = {kStreamMpeg1Video, kStreamMpeg2Video, kStreamMpeg1Audio,
                                   kStreamAc3};
  const uint32_t kind = kinds[option >> 6];
  FuzzStream stream(d, n, kind);
  for (uint32_t window : {10000u, 257u, 64u})
    FUZZ_CHECK(BufferCodes(stream.descriptor(), window) == want);

  DecodingBuffer* b = CreateDecodingBuffer(stream.descriptor(), (option & 1) ? 64 : 10000);
  FUZZ_CHECK(b);
  for (uint32_t selector : {kSelectMpegAudioSync, kSelectAc3Sync}) {
    b->SeekTo(0, 0);
    size_t found = 0;
    for (;;) {
      const uint32_t code = b->FindHeaderCode(selector, true);
      if (code > 0xFF && code != 0x0B77 && code != 0x770B) break;
      FUZZ_CHECK(++found <= n);
      FUZZ_CHECK(b->RememberedCodePosition().position < n);
      b->SkipBytes(1);
    }
  }
  uint32_t count = 0;
  b->SearchFirstGOP();
  b->SearchLastGOP(&count);
  b->SearchPreviousGOP(n);
  b->SearchPreviousGOP(n / 2);
  uint8_t v;
  b->SeekTo(n / 3, 0);
  b->SavePos();
  b->GetBits(&v, 5);
  b->SkipBits(77);
  b->RestorePos();
  uint32_t target = 0;
  for (size_t k = 1; k < size && k < 4; ++k) target = target * 251 + data[k];
  b->GetNearestGOPPosition(target % 5000, 29.97f, 12, 0, 0, 4000, n ? n - 1 : 0);
  DeleteDecodingBuffer(b);
  return 0;
}
