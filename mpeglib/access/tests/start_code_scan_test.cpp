/*
 * Tests the start code scanner, which is called repeatedly on a window of bytes and returns one
 * code per call until it reports that it needs more. An index tells where to resume inside the
 * window, and a state value carries a partly seen 00 00 01 prefix into the next one. Most tests
 * cut the same data into windows of different sizes and expect the hits of a simple byte-by-byte
 * reference. The same is asked of each available kernel.
 */
#include "mpeglib/access/start_code_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

namespace {

using Hits = std::vector<std::pair<uint32_t, uint32_t>>;  // (code, index of the code byte)

using ScanFunction = uint32_t (*)(const uint8_t*, uint32_t*, uint32_t, uint32_t*);

// Fixes the kernel to the plain one and so gives it the signature that ScanInWindows accepts.
uint32_t ScanStartCodeBytesPlain(const uint8_t* data, uint32_t* index, uint32_t end,
                                 uint32_t* state) {
  return ScanStartCodeBytesKernel(KernelSet::kPlain, data, index, end, state);
}

// Scans data in windows that end at the given cut points, carrying the state.
Hits ScanInWindows(const std::vector<uint8_t>& data, const std::vector<uint32_t>& cuts,
                   ScanFunction scan = ScanStartCodeBytes) {
  Hits hits;
  // Lives outside the window loop, so a prefix that starts in one window can be completed in the
  // next.
  uint32_t state = 0;
  uint32_t begin = 0;
  std::vector<uint32_t> ends = cuts;
  ends.push_back(static_cast<uint32_t>(data.size()));
  for (uint32_t end : ends) {
    // Each window is a separate copy, so no byte before it can be looked at.
    std::vector<uint8_t> window(data.begin() + begin, data.begin() + end);
    uint32_t index = 0;
    for (;;) {
      const uint32_t code =
          scan(window.data(), &index, static_cast<uint32_t>(window.size()), &state);
      if (code == kCodeNeedMore) break;
      // The index stands just past the code byte and counts from the window's start; adding begin
      // and taking off 1 gives the position in the whole data.
      hits.emplace_back(code, begin + index - 1);
    }
    // Asking for more input implies that the window was used up. Bytes left over would be lost, as
    // the next window starts behind them.
    EXPECT_EQ(index, window.size());
    begin = end;
  }
  return hits;
}

// Byte-by-byte reference: a code byte follows 00 00 01.
Hits Reference(const std::vector<uint8_t>& data) {
  Hits hits;
  for (size_t i = 3; i < data.size(); ++i)
    if (data[i - 3] == 0 && data[i - 2] == 0 && data[i - 1] == 1)
      hits.emplace_back(data[i], static_cast<uint32_t>(i));
  // Codes are consumed: a prefix cannot overlap the previous code's bytes.
  Hits out;
  uint32_t next = 0;
  for (auto& h : hits)
    if (h.second >= next + 3) {
      // In 00 00 01 00 00 01 B3 the code at index 3 is kept and next becomes 4. The candidate at
      // index 6 needs at least 7 and is dropped, because its prefix would reuse the consumed byte
      // 3.
      out.push_back(h);
      next = h.second + 1;
    }
  return out;
}

TEST(StartCodeScan, LongZeroRunIsAValidPrefix) {
  const std::vector<uint8_t> data = {0x00, 0x00, 0x00, 0x01, 0xB8, 0x12};
  uint32_t index = 0, state = 0;
  EXPECT_EQ(ScanStartCodeBytes(data.data(), &index, 6, &state), 0xB8u);
  EXPECT_EQ(index, 5u);
  EXPECT_EQ(ScanStartCodeBytes(data.data(), &index, 6, &state), kCodeNeedMore);
  EXPECT_EQ(state, 0u);
}

// The state is the length of the prefix matched so far, from 0 to 3. Further zeros keep it at 2,
// since the last two still form a valid start, and an empty window leaves it at 0.
TEST(StartCodeScan, EndStateDescribesTheWindowTail) {
  struct Case {
    std::vector<uint8_t> bytes;
    uint32_t state;
  } cases[] = {
      {{0x12, 0x00}, 1},
      {{0x12, 0x00, 0x00}, 2},
      {{0x00, 0x00, 0x00, 0x00}, 2},
      {{0x00, 0x00, 0x01}, 3},
      {{0x00, 0x01}, 0},
      {{0x00, 0x00, 0x02}, 0},
      {{}, 0},
  };
  for (const Case& c : cases) {
    uint32_t index = 0, state = 0;
    EXPECT_EQ(ScanStartCodeBytes(c.bytes.data(), &index, uint32_t(c.bytes.size()), &state),
              kCodeNeedMore);
    EXPECT_EQ(state, c.state) << "window of " << c.bytes.size() << " bytes";
  }
}

TEST(StartCodeScan, CodeSplitAtEveryPositionIsFoundOnce) {
  const std::vector<uint8_t> data = {0x47, 0x00, 0x00, 0x00, 0x01, 0xB3, 0x11, 0x00,
                                     0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0xB5};
  const Hits want = Reference(data);
  // The codes are B3, 00 and B5. The last prefix begins right behind the code byte 00, so it
  // shares no byte with the one before.
  ASSERT_EQ(want.size(), 3u);
  for (uint32_t cut = 0; cut <= data.size(); ++cut) {
    EXPECT_EQ(ScanInWindows(data, {cut}), want) << "cut at " << cut;
    EXPECT_EQ(ScanInWindows(data, {cut}, ScanStartCodeBytesPlain), want) << "plain, cut " << cut;
  }
  // Two cuts make three windows, and equal cuts make the middle one empty, which must leave the
  // state unchanged.
  for (uint32_t a = 0; a <= data.size(); ++a)
    for (uint32_t b = a; b <= data.size(); ++b)
      EXPECT_EQ(ScanInWindows(data, {a, b}), want) << "cuts at " << a << ", " << b;
}

TEST(StartCodeScan, RandomDataMatchesReferenceForAnyWindowSize) {
  // A fixed seed gives the same data on each run, so a failure can be repeated.
  std::mt19937 rng(7);
  std::vector<uint8_t> data(20000);
  // Mostly zeros and ones so that prefixes of every length occur.
  for (auto& b : data) {
    const uint32_t r = rng() % 8;
    b = r < 4 ? 0 : r < 6 ? 1 : uint8_t(rng());
  }
  const Hits want = Reference(data);
  // Guards against a comparison of two nearly empty lists.
  ASSERT_GT(want.size(), 100u);
  for (uint32_t size : {1u, 2u, 3u, 5u, 17u, 18u, 19u, 64u, 257u, 10000u}) {
    std::vector<uint32_t> cuts;
    // The end of the data is not added here, as ScanInWindows appends it.
    for (uint32_t c = size; c < data.size(); c += size) cuts.push_back(c);
    EXPECT_EQ(ScanInWindows(data, cuts), want) << "windows of " << size;
    EXPECT_EQ(ScanInWindows(data, cuts, ScanStartCodeBytesPlain), want) << "plain, " << size;
  }
}

TEST(StartCodeScan, EveryKernelFindsTheSameCodes) {
  std::mt19937 rng(3);
  std::vector<uint8_t> data(70000);
  for (auto& b : data) {
    const uint32_t r = rng() % 16;
    b = r < 7 ? 0 : r < 10 ? 1 : uint8_t(rng());
  }
  const Hits want = Reference(data);
  for (KernelSet kernel : kAllKernelSets) {
    // Kernels that this machine cannot run are skipped, so the coverage depends on where the test
    // runs.
    if (!KernelSetAvailable(kernel)) continue;
    // The sizes lie just below, at and just above 64 and just below 128, with larger windows
    // beside them.
    for (uint32_t size : {63u, 64u, 65u, 126u, 127u, 200u, 10000u}) {
      Hits hits;
      uint32_t state = 0;
      for (uint32_t begin = 0; begin < data.size(); begin += size) {
        // This is the window's length, not a position: at size 63 the last window starts at 69993
        // and has 7 bytes.
        const uint32_t end = std::min<uint32_t>(size, uint32_t(data.size()) - begin);
        std::vector<uint8_t> window(data.begin() + begin, data.begin() + begin + end);
        uint32_t index = 0;
        for (;;) {
          const uint32_t code =
              ScanStartCodeBytesKernel(kernel, window.data(), &index, end, &state);
          if (code == kCodeNeedMore) break;
          hits.emplace_back(code, begin + index - 1);
        }
      }
      EXPECT_EQ(hits, want) << "kernel " << KernelSetName(kernel) << " windows of " << size;
    }
  }
}

TEST(StartCodeScan, NullStateScansOneWindowOnly) {
  const std::vector<uint8_t> data = {0x01, 0xB3, 0x00, 0x00, 0x01, 0xBA};
  uint32_t index = 0;
  // Without a state nothing is assumed about earlier bytes, so the leading 01 B3 is not reported
  // as the tail of a prefix.
  EXPECT_EQ(ScanStartCodeBytes(data.data(), &index, 6, nullptr), 0xBAu);
  EXPECT_EQ(index, 6u);
}

}  // namespace
