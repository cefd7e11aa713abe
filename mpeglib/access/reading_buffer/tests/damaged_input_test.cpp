// Damaged input: truncated, flipped, random and empty files end every read
// and search with an error code or an end-of-data result.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "mpeglib/access/reading_buffer/decoding_buffer.h"
#include "mpeglib/access/reading_buffer/reading_buffer_api.h"
#include "tests/support/test_stream.h"

namespace {

// Exercise drives nearly the whole flat interface over one file, and the tests feed it damaged,
// random and empty files as several stream kinds and with several window sizes. What the searches
// find is mostly not compared: each code must be a possible result, the error left behind must be
// in this set, and the scan loops must end within a number of steps bounded by the file size. The
// last two tests cover a kind that cannot be read and the null handle.
const std::set<uint16_t> kKnownErrors = {0,    259,  263,  513,  514,  1024, 1026, 1793, 2048,
                                         2049, 2050, 2051, 2052, 2053, 2054, 2560, 32766};

// A start code comes back as its last byte, hence the range up to 0xFF. 0x0B77 is the AC-3 sync
// word and 0x770B the same word with its bytes swapped.
bool IsResult(uint32_t code) {
  return code <= 0xFF || code == kCodeEndOfData || code == kCodeSearchFailed || code == 0x0B77 ||
         code == 0x770B;
}

// Every operation of the buffer once or until its end; checks results and codes.
void Exercise(const std::string& path, uint32_t kind, uint32_t window) {
  SCOPED_TRACE(path + " kind " + std::to_string(kind) + " window " + std::to_string(window));
  TestStream s(path, kind);
  ASSERT_TRUE(s.ok());
  const uint64_t size = ReadWholeFile(path).size();
  DecodingBuffer* b = CreateDecodingBuffer(s.descriptor(), window);
  ASSERT_TRUE(b);
  // For these kinds a packet of the stream must be found before codes can be read; without one the
  // pass is skipped. The other kinds are scanned from the start of the file.
  const bool pack = kind == 0 || kind == 3 || kind == 5;
  for (uint16_t id : {0xE0, 0xC0}) {
    for (bool demux : {false, true}) {
      Seek(b, 0, 0, 0);
      if (pack && !SearchFirstPacket(b, id, 16)) continue;
      if (demux) CreateDemuxBuffer(b);
      uint64_t n = 0;
      for (;;) {
        const uint32_t code = GetNextStreamCode(b);
        ASSERT_TRUE(IsResult(code)) << code;
        if (code > 0xFF && code != 0x0B77 && code != 0x770B) break;
        // Each code must use up at least one byte, so more codes than the file has bytes means
        // that the search no longer advances.
        ASSERT_LE(++n, size);
        uint8_t v;
        // Three bits leave the reads inside a byte, so the next search has to start from an
        // unaligned position.
        GetStreamBits(b, &v, 3);
        // Steps over the 16-bit sync word, which the search leaves unread; otherwise the same word
        // would be found again.
        if (kind == kStreamAc3) SeekForwardStreamBits(b, 16);
      }
      DeleteDemuxBuffer(b);
      EXPECT_TRUE(kKnownErrors.count(GetDecodingBufferError(b))) << GetDecodingBufferError(b);
    }
  }
  for (uint32_t selector : {0u, 1u, 11u}) {
    Seek(b, 0, 0, 0);
    for (uint64_t n = 0;; ++n) {
      const uint32_t code = GetNextHeaderCode(b, selector, 1);
      ASSERT_TRUE(IsResult(code));
      if (code > 0xFF && code != 0x0B77 && code != 0x770B) break;
      ASSERT_LE(n, size);
      if (selector == 11) b->SkipBytes(1);  // the AC-3 search consumes nothing
    }
  }
  uint32_t count = 0, v32;
  uint16_t v16;
  uint8_t v8;
  // From here on the single results are ignored. The calls only have to return and leave a known
  // error.
  SearchFirstGOP(b);
  SearchLastGOP(b, &count);
  SearchPreviousGOP(b, 0, uint32_t(size / 2));
  GetNearestGOP(b, 500, 25.0f, 12, 0, 0, 0, 1000, 0, uint32_t(size));
  SearchLastPacket(b, 0xE0, 1);
  SearchPreviousPTSDTSPacket(b, 0, uint32_t(size / 2), 1, 0xC0);
  // The bounds are made up from the file's start and end, whether or not packets with such time
  // stamps exist there.
  GetNearestPTS(b, 0xE0, 500000, 0, 0, 0, 0, 0, 0, 0, 1000000, 0, uint32_t(size), 0, 1);
  GetNearestPTS(b, 0xC0, 500000, 0, 0, 0, 0, 0, 0, 0, 1000000, 0, uint32_t(size), 0, 1);
  NbByteBetween(b, 0, 0, 0, 0, uint32_t(size), 0, &count);
  std::vector<uint8_t> copy(5000);
  uint32_t h = 0, l = 0;
  uint16_t o = 0;
  GetStreamData(b, &h, &l, &o, 5000, copy.data());
  SavePos(b);
  GetStreamDWord(b, &v32);
  GetStreamWord(b, &v16);
  GetStreamByte(b, &v8);
  RestorePos(b);
  GoToNextPTSPacket(b);
  EXPECT_TRUE(kKnownErrors.count(GetDecodingBufferError(b))) << GetDecodingBufferError(b);
  DeleteDecodingBuffer(b);
}

struct TempFile {
  TempFile(const std::vector<uint8_t>& bytes, const std::string& name) : path(TempPath(name)) {
    EXPECT_TRUE(WriteWholeFile(path, bytes));
  }
  ~TempFile() { std::remove(path.c_str()); }
  std::string path;
};

TEST(DamagedInput, DamagedFixturesEndEverySearch) {
  // A window of 64 bytes is refilled far more often, so headers and codes fall across its border.
  for (uint32_t window : {10000u, 64u}) {
    Exercise(Fixture("damaged_truncated.mpg"), kStreamMpeg1System, window);
    Exercise(Fixture("damaged_flipped.m2v"), kStreamMpeg2Video, window);
    Exercise(Fixture("damaged_flipped.mp2"), kStreamMpeg1Audio, window);
  }
}

TEST(DamagedInput, TruncatedAndFlippedProgramStreams) {
  const std::vector<uint8_t> source = ReadWholeFile(Fixture("ps2_dvd_nav.vob"));
  // The cuts run from an empty file to 20000 bytes, so the fixture must be at least that long.
  for (size_t cut :
       {size_t(0), size_t(1), size_t(5), size_t(14), size_t(2049), size_t(6170), size_t(20000)}) {
    TempFile f(std::vector<uint8_t>(source.begin(), source.begin() + cut), "cut.vob");
    Exercise(f.path, kStreamMpeg2Program, 10000);
  }
  for (size_t step : {size_t(997), size_t(61), size_t(7)}) {
    std::vector<uint8_t> bytes = source;
    // Inverts one byte per step: with step 7 these are bytes 3, 10, 17 and so on, with step 997
    // bytes 498, 1495 and so on.
    for (size_t k = step / 2; k < bytes.size(); k += step) bytes[k] = uint8_t(~bytes[k]);
    TempFile f(bytes, "flipped.vob");
    Exercise(f.path, kStreamMpeg2Program, 257);
    // The same bytes are read again as the other system kind, whose packet headers have a
    // different layout.
    Exercise(f.path, kStreamMpeg1System, 10000);
  }
}

TEST(DamagedInput, RandomAndEmptyData) {
  // The fixed seed gives the same bytes in every run, so a failure can be repeated.
  std::mt19937 rng(11);
  for (int round = 0; round < 3; ++round) {
    std::vector<uint8_t> bytes(40000);
    // Many zeros and ones, and now and then a packet start code.
    for (auto& x : bytes) x = uint8_t(rng() % 4 == 0 ? rng() : rng() % 3);
    for (size_t k = 0; k + 4 < bytes.size(); k += 1 + rng() % 3000) {
      // The last byte runs from 0xB9 to 0xFF, that is 0xB9 plus 0 to 70.
      const uint8_t id = uint8_t(0xB9 + rng() % 0x47);
      bytes[k] = 0, bytes[k + 1] = 0, bytes[k + 2] = 1, bytes[k + 3] = id;
    }
    TempFile f(bytes, "random.bin");
    for (uint32_t kind : {0u, 3u, 5u, 1u, 2u, 8u}) Exercise(f.path, kind, round == 1 ? 64 : 10000);
  }
  TempFile empty({}, "empty.bin");
  for (uint32_t kind : {0u, 5u, 6u}) Exercise(empty.path, kind, 10000);
}

TEST(DamagedInput, KindsThatCannotBeReadAreRefused) {
  // 0x47 is the sync byte of transport stream packets.
  const std::vector<uint8_t> bytes(1000, 0x47);
  TempFile f(bytes, "ts.bin");
  TestStream s(f.path, kStreamMpeg2Transport);
  DecodingBuffer* b = CreateDecodingBuffer(s.descriptor(), 10000);
  // Creation still succeeds for this kind; the refusal shows at the first read, and the code
  // search reports failure and not the end of data.
  ASSERT_TRUE(b);
  uint8_t v;
  EXPECT_EQ(GetStreamByte(b, &v), 0);
  EXPECT_EQ(GetDecodingBufferError(b), 263);
  EXPECT_EQ(GetNextStreamCode(b), kCodeSearchFailed);
  DeleteDecodingBuffer(b);
}

TEST(FlatFunctions, NullHandleTouchesNothing) {
  // The outputs start at 7, so any write through a null handle would show in the checks at the
  // end.
  uint32_t a = 7, c = 7;
  uint16_t o = 7;
  uint8_t v = 7;
  EXPECT_EQ(GetNextStreamCode(nullptr), kCodeSearchFailed);
  EXPECT_EQ(GetNextHeaderCode(nullptr, 0, 1), kCodeSearchFailed);
  // 516 is missing from kKnownErrors, since a real buffer is not expected to report it.
  EXPECT_EQ(GetDecodingBufferError(nullptr), 516);
  EXPECT_EQ(GetPTS(nullptr, &a, &v), 0);
  EXPECT_EQ(GetDTS(nullptr, &a, &v), 0);
  EXPECT_EQ(GiveStreamCodePos(nullptr, &a, &c, &o), 0);
  EXPECT_EQ(GiveCurrentPacketPos(nullptr, &a, &c), 0);
  EXPECT_EQ(GetStreamBits(nullptr, &v, 3), 0);
  EXPECT_EQ(GetStreamByte(nullptr, &v), 0);
  EXPECT_EQ(NbByteBetween(nullptr, 0, 0, 0, 0, 5, 0, &c), 0);
  EXPECT_EQ(NbByteBetweenNoRestore(nullptr, 0, 0, 0, 0, 5, 0, &c), 0);
  EXPECT_EQ(GetStreamData(nullptr, &a, &c, &o, 4, &v), 0);
  EXPECT_EQ(SearchLastGOP(nullptr, &c), 0);
  EXPECT_EQ(SavePos(nullptr), 0);
  EXPECT_EQ(ByteAligned(nullptr), 0);
  EXPECT_EQ(CreateDemuxBuffer(nullptr), 0);
  EXPECT_EQ(GetNearestPTS(nullptr, 0xE0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1), 0);
  EXPECT_EQ(a, 7u);
  EXPECT_EQ(c, 7u);
  EXPECT_EQ(o, 7);
  EXPECT_EQ(v, 7);
  DeleteDecodingBuffer(nullptr);
}

}  // namespace
