// The window, refill, searches and reads of the reading buffer on raw kinds.
#include "mpeglib/access/reading_buffer/decoding_buffer.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "mpeglib/access/reading_buffer/reading_buffer_api.h"
#include "tests/support/test_stream.h"

namespace {

using Codes = std::vector<std::pair<uint32_t, uint64_t>>;  // (code, position of its first 00)

// Start codes of a whole file held in memory, found byte by byte.
Codes ReferenceCodes(const std::vector<uint8_t>& d) {
  // The loop test adds to i instead of subtracting from the size, so inputs shorter than four
  // bytes do not wrap around; they give an empty list. A prefix 00 00 01 with no byte after it is
  // not counted.
  Codes codes;
  size_t i = 0;
  while (i + 3 < d.size()) {
    if (d[i] == 0 && d[i + 1] == 0 && d[i + 2] == 1) {
      // A longer zero run counts from the zero just before "00 01".
      codes.emplace_back(d[i + 3], i);
      // Steps over the code byte as well, so a code of 00 cannot lend its zero to the next prefix:
      // in 00 00 01 00 00 01 B3 only the code at 0 is listed.
      i += 4;
    } else {
      // Moving by one byte makes zero runs work: 00 00 00 01 B8 fails at 0, since its third byte
      // is 0, and matches at 1.
      ++i;
    }
  }
  return codes;
}

// Collects the same pairs as ReferenceCodes, but through the buffer and its refills. If no buffer
// can be created the list is empty, so comparing it with a non-empty reference fails.
Codes ScanFile(const TestStream& s, uint32_t window) {
  Codes codes;
  std::unique_ptr<DecodingBuffer> b(CreateDecodingBuffer(s.descriptor(), window));
  if (!b) return codes;
  for (;;) {
    // Nothing else in the loop moves the read index, so the search itself has to pass the code it
    // returns, or the loop would not end.
    const uint32_t code = b->FindHeaderCode(kSelectStartCode, true);
    // A start code is one byte, 0x00 to 0xFF; larger results are outcomes of the search. The check
    // inside tells a normal end of data from a failed search.
    if (code > 0xFF) {
      EXPECT_EQ(code, kCodeEndOfData);
      break;
    }
    codes.emplace_back(code, b->RememberedCodePosition().position);
  }
  return codes;
}

// Writes bytes to a temporary file that is removed with the object.
struct TempFile {
  // A failed write is reported but does not stop the test, because ASSERT macros cannot be used in
  // a constructor.
  explicit TempFile(const std::vector<uint8_t>& bytes, const std::string& name = "raw.bin")
      : path(TempPath(name)) {
    EXPECT_TRUE(WriteWholeFile(path, bytes));
  }
  // Tests declare the file before the stream and the buffer, so by reverse destruction the file is
  // removed last. Do not copy the object: the copy's destructor would remove the same path.
  ~TempFile() { std::remove(path.c_str()); }
  std::string path;
};

TEST(DecodingBuffer, ElementaryStreamCodesAreTheSameForEveryWindowSize) {
  for (const char* name : {"m1v_bframes.m1v", "m1v_mpeg2enc.m1v", "m2v_interlaced.m2v",
                           "m2v_mpeg2enc.m2v", "damaged_flipped.m2v"}) {
    SCOPED_TRACE(name);
    TestStream s(Fixture(name), kStreamMpeg2Video);
    ASSERT_TRUE(s.ok());
    const Codes want = ReferenceCodes(ReadWholeFile(Fixture(name)));
    // Keeps the comparison meaningful, since an empty reference would equal the empty list of a
    // failed scan. More than 20 codes of four bytes also make the file longer than the smallest
    // window, so that scan has to refill.
    ASSERT_GT(want.size(), 20u);
    for (uint32_t window : {10000u, 257u, 64u}) EXPECT_EQ(ScanFile(s, window), want) << window;
  }
}

// Vector equality checks order and number too, so a code reported both before and after a refill
// fails just like a missed one.
TEST(DecodingBuffer, CodeSplitAtEveryPlaceOfAWindowEndIsFoundOnce) {
  // Window ends lie at W, 2W - 20, 3W - 40 ... of the file: put codes around them.
  for (uint32_t window : {64u, 257u}) {
    for (uint32_t shift = 0; shift < 6; ++shift) {
      // The filler 0x55 is neither 00 nor 01, so it cannot form or extend a start code.
      std::vector<uint8_t> bytes(window * 4, 0x55);
      std::vector<uint64_t> at;
      for (uint64_t end :
           {uint64_t(window), uint64_t(2 * window - 20), uint64_t(3 * window - 40)}) {
        // With window 64 the ends are 64, 108 and 152. Shift 0 puts the code wholly behind the
        // end, shifts 1 to 3 split it, shift 4 makes it the last four bytes before the end, and
        // shift 5 leaves one byte between.
        const uint64_t p = end - shift;
        const uint8_t code[] = {0x00, 0x00, 0x01, 0xB3};
        for (int k = 0; k < 4; ++k) bytes[p + k] = code[k];
        at.push_back(p);
      }
      // And a long zero run before 01 B8 across the last end.
      const uint64_t p = 4 * window - 60 - shift;
      const uint8_t longer[] = {0x00, 0x00, 0x00, 0x01, 0xB8};
      for (int k = 0; k < 5; ++k) bytes[p + k] = longer[k];
      TempFile f(bytes);
      TestStream s(f.path, kStreamMpeg1Video);
      const Codes got = ScanFile(s, window);
      // The long run has three zeros, so its code counts from the second one, p + 1, just as
      // ReferenceCodes would count it.
      const Codes want = {{0xB3, at[0]}, {0xB3, at[1]}, {0xB3, at[2]}, {0xB8, p + 1}};
      EXPECT_EQ(got, want) << "window " << window << " shift " << shift;
    }
  }
}

// The two kinds of sync search differ in what they consume: the audio search passes the first sync
// byte, the AC-3 search stays on the sync word. Code that goes on reading after a search depends
// on this.
TEST(DecodingBuffer, SyncSearchesLeaveTheReadIndexAsSpecified) {
  {
    TestStream s(Fixture("mp2_ffmpeg_48k_stereo.mp2"), kStreamMpeg1Audio);
    std::unique_ptr<DecodingBuffer> b(CreateDecodingBuffer(s.descriptor(), 10000));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->FindHeaderCode(kSelectMpegAudioSync, true), 0xFFu);
    EXPECT_EQ(b->RememberedCodePosition().position, 0u);
    EXPECT_EQ(b->ReadPosition(), 1u);  // on the second sync byte
  }
  struct Case {
    const char* name;
    // The result is the sync word as its bytes lie in the file, so a caller can tell the normal
    // byte order, 0x0B77, from the swapped one, 0x770B.
    uint32_t word;
  } cases[] = {{"ac3_48k_stereo.ac3", 0x0B77}, {"ac3_48k_stereo_swapped.ac3", 0x770B}};
  for (const Case& c : cases) {
    TestStream s(Fixture(c.name), kStreamAc3);
    std::unique_ptr<DecodingBuffer> b(CreateDecodingBuffer(s.descriptor(), 10000));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->FindHeaderCode(kSelectAc3Sync, true), c.word) << c.name;
    EXPECT_EQ(b->ReadPosition(), 0u) << c.name;  // nothing consumed
  }
}

TEST(DecodingBuffer, Ac3SyncAtAnOddDistanceIsFound) {
  std::vector<uint8_t> bytes(3001, 0x11);
  // Position 1501 is odd, so a search that only looked at every second byte from 0 would miss the
  // word. It also lies several 257-byte windows into the file.
  bytes[1501] = 0x0B;
  bytes[1502] = 0x77;
  TempFile f(bytes);
  TestStream s(f.path, kStreamAc3);
  std::unique_ptr<DecodingBuffer> b(CreateDecodingBuffer(s.descriptor(), 257));
  ASSERT_TRUE(b);
  EXPECT_EQ(b->FindHeaderCode(kSelectAc3Sync, true), 0x0B77u);
  EXPECT_EQ(b->RememberedCodePosition().position, 1501u);
  EXPECT_EQ(b->ReadPosition(), 1501u);
  // The AC-3 search leaves the index on the sync word, so without this skip the next search would
  // return the same word again.
  b->SkipBytes(2);
  EXPECT_EQ(b->FindHeaderCode(kSelectAc3Sync, true), kCodeEndOfData);
}

TEST(DecodingBuffer, SyncSearchOverAFileShorterThanItsDataLengthFails) {
  // The descriptor promises more bytes than the file holds (it shrank after
  // being opened): the refill fails, and so does the search, with 514.
  std::vector<uint8_t> late(30000, 0x11);
  // Both syncs lie more than two windows of 10000 bytes into the file, so they are found only
  // after successful refills, and the failing one comes later.
  late[25000] = 0xFF, late[25001] = 0xFB, late[26000] = 0x0B, late[26001] = 0x77;
  TempFile noSync(std::vector<uint8_t>(30000, 0x11), "nosync.bin");
  TempFile lateSync(late, "latesync.bin");
  struct Case {
    // Only a reference is held, so the two TempFile objects must outlive the table; they are
    // declared before it.
    const std::string& path;
    uint32_t selector;
  } cases[] = {{noSync.path, kSelectMpegAudioSync},
               {noSync.path, kSelectAc3Sync},
               {lateSync.path, kSelectMpegAudioSync},
               {lateSync.path, kSelectAc3Sync}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " selector " + std::to_string(c.selector));
    TestStream s(c.path, kStreamMpeg1Audio);
    // The descriptor is a global memory handle: the pointer from GlobalLock is used only until
    // GlobalUnlock. The length is raised before the buffer is created from the descriptor.
    auto* d = static_cast<StreamSourceDescriptor*>(GlobalLock(s.descriptor()));
    d->dataLength += 50000;
    GlobalUnlock(s.descriptor());
    std::unique_ptr<DecodingBuffer> b(CreateDecodingBuffer(s.descriptor(), 10000));
    ASSERT_TRUE(b);
    // Each sync found is skipped and the search goes on. Two bytes pass the whole AC-3 word; after
    // an audio sync, where the index is already on the second byte, they pass that byte and one
    // more.
    uint32_t code;
    while ((code = b->FindHeaderCode(c.selector, true)) == 0xFF || code == 0x0B77) b->SkipBytes(2);
    // A failed refill must not look like the end of the data, or a truncated file would pass for a
    // complete one.
    EXPECT_EQ(code, kCodeSearchFailed);
    EXPECT_EQ(b->GetError(), 514);
  }
}

TEST(DecodingBuffer, ReadsAreBigEndianAndFollowTheBitOffset) {
  const std::vector<uint8_t> bytes = {0xA5, 0x3C, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE};
  TempFile f(bytes);
  TestStream s(f.path, kStreamMpeg1Video);
  std::unique_ptr<DecodingBuffer> b(CreateDecodingBuffer(s.descriptor(), 64));
  ASSERT_TRUE(b);
  uint8_t v8 = 0;
  uint16_t v16 = 0;
  uint32_t v32 = 0;
  // Results of fewer than eight bits are right-aligned: A5 is 1010 0101, so the first three bits
  // give 101, or 5.
  EXPECT_EQ(b->GetBits(&v8, 3), 1);
  EXPECT_EQ(v8, 0x5);  // 101
  EXPECT_EQ(b->GetBits(&v8, 7), 1);
  EXPECT_EQ(v8, 0x14);  // 0 0101 00 across the byte border
  EXPECT_EQ(b->GetByte(&v8), 1);
  EXPECT_EQ(v8, 0xF0);  // 11 1100 00
  // Nine bits do not fit the one-byte result, so the call is refused and consumes nothing. The
  // index stays at bit 2 of the byte 12.
  EXPECT_EQ(b->GetBits(&v8, 9), 0);
  EXPECT_EQ(b->GetError(), 32766);
  // Moves on to the next whole byte, 34. Had the refused call consumed its nine bits, the
  // alignment would end on 56 and the word below would differ.
  b->ByteAlign();
  EXPECT_EQ(b->GetWord(&v16), 1);
  EXPECT_EQ(v16, 0x3456);
  EXPECT_EQ(b->GetDWord(&v32), 1);
  EXPECT_EQ(v32, 0x789ABCDEu);
  // The double word took the last four of the nine bytes, so even a single byte now fails, with
  // its own error number.
  EXPECT_EQ(b->GetByte(&v8), 0);
  EXPECT_EQ(b->GetError(), 2054);
}

TEST(DecodingBuffer, FillAtTheDataEndSucceedsAndRefillBelow20DoesNothing) {
  TempFile f(std::vector<uint8_t>(100, 0x42));
  TestStream s(f.path, kStreamMpeg1Video);
  std::unique_ptr<DecodingBuffer> b(CreateDecodingBuffer(s.descriptor(), 64));
  ASSERT_TRUE(b);
  // The call reports success and leaves the window at 0, although the file has 36 bytes beyond it.
  EXPECT_EQ(b->Refill(), 1);  // read index 0
  EXPECT_EQ(b->WindowStart(), 0u);
  // The position just behind the last byte is valid and counts as the end; one further, 101, is
  // refused with an error.
  EXPECT_EQ(b->SeekTo(100, 0), 1);
  EXPECT_TRUE(b->AtEnd());
  EXPECT_EQ(b->FindHeaderCode(kSelectStartCode, false), kCodeEndOfData);
  EXPECT_EQ(b->SeekTo(101, 0), 0);
  EXPECT_EQ(b->GetError(), 2051);
}

TEST(DecodingBuffer, EmptyFileGivesEndOfDataEverywhere) {
  TempFile f({});
  TestStream s(f.path, kStreamMpeg1Video);
  std::unique_ptr<DecodingBuffer> b(CreateDecodingBuffer(s.descriptor(), 10000));
  ASSERT_TRUE(b);
  uint8_t v;
  // Starts at a value other than 0 to show that SearchLastGOP clears the count even when it finds
  // nothing.
  uint32_t count = 7;
  EXPECT_EQ(b->FindHeaderCode(kSelectStartCode, true), kCodeEndOfData);
  EXPECT_EQ(b->FindHeaderCode(kSelectMpegAudioSync, true), kCodeEndOfData);
  EXPECT_EQ(b->FindHeaderCode(kSelectAc3Sync, true), kCodeEndOfData);
  EXPECT_EQ(b->GetByte(&v), 0);
  EXPECT_EQ(b->SearchFirstGOP(), 0);
  EXPECT_EQ(b->SearchLastGOP(&count), 0);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(b->SearchPreviousGOP(0), 0);
}

TEST(DecodingBuffer, TrailerLengthEndsTheData) {
  // Stream bytes, then junk holding a start code, then the 12-byte trailer.
  std::vector<uint8_t> bytes = ReadWholeFile(Fixture("m1v_mpeg2enc.m1v"));
  const uint32_t length = static_cast<uint32_t>(bytes.size());
  // Must be taken before the junk is appended, since ReferenceCodes knows nothing of the trailer
  // and would list the junk's codes too.
  const Codes want = ReferenceCodes(bytes);
  // Read as stream data, these bytes would be a GOP header with one picture, so SearchLastGOP
  // would stop here and count 1 instead of 6.
  for (uint8_t x : {0x00, 0x00, 0x01, 0xB8, 0x00, 0x00, 0x01, 0x00}) bytes.push_back(x);
  // The length is stored lowest byte first: 0x00012345 becomes 45 23 01 00.
  for (int k = 0; k < 4; ++k) bytes.push_back(uint8_t(length >> (8 * k)));
  for (char c : std::string("TESBA En")) bytes.push_back(uint8_t(c));
  TempFile f(bytes);
  TestStream s(f.path, kStreamMpeg1Video);
  EXPECT_EQ(ScanFile(s, 257), want);
  std::unique_ptr<DecodingBuffer> b(CreateDecodingBuffer(s.descriptor(), 10000));
  ASSERT_TRUE(b);
  EXPECT_EQ(b->DataLength(), length);
  uint32_t count = 0;
  EXPECT_EQ(b->SearchLastGOP(&count), 1);
  EXPECT_EQ(count, 6u);
}

// GOP positions and picture counts behind each, from the file in memory.
struct Gop {
  uint64_t position;
  uint32_t pictures;
};
std::vector<Gop> ReferenceGops(const std::vector<uint8_t>& bytes) {
  std::vector<Gop> gops;
  for (const auto& [code, position] : ReferenceCodes(bytes)) {
    if (code == 0xB8) gops.push_back({position, 0});
    // Pictures ahead of the first GOP header belong to no GOP and are left out; the others count
    // for the latest header seen.
    if (code == 0x00 && !gops.empty()) ++gops.back().pictures;
  }
  return gops;
}

TEST(DecodingBuffer, GopSearchesForwardAndBackward) {
  for (const char* name : {"m1v_bframes.m1v", "m1v_mpeg2enc.m1v", "m1v_mpeg2enc_no_end_code.m1v",
                           "m2v_mpeg2enc.m2v"}) {
    const std::vector<Gop> gops = ReferenceGops(ReadWholeFile(Fixture(name)));
    ASSERT_GE(gops.size(), 2u) << name;
    for (uint32_t window : {10000u, 257u, 64u}) {
      SCOPED_TRACE(std::string(name) + " window " + std::to_string(window));
      TestStream s(Fixture(name), kStreamMpeg1Video);
      std::unique_ptr<DecodingBuffer> b(CreateDecodingBuffer(s.descriptor(), window));
      ASSERT_TRUE(b);
      ASSERT_EQ(b->SearchFirstGOP(), 1);
      EXPECT_EQ(b->ReadPosition(), gops.front().position);
      uint32_t count = 0;
      // Counting means reading on to the end of the data, yet the index has to come back to the
      // GOP header itself.
      ASSERT_EQ(b->SearchLastGOP(&count), 1);
      EXPECT_EQ(b->ReadPosition(), gops.back().position);
      // Every picture of the last GOP counts, with or without an end code.
      EXPECT_EQ(count, gops.back().pictures);
      // Walks from the last GOP to the second. Stopping at k > 0 keeps k - 1 valid for the
      // unsigned index.
      for (size_t k = gops.size() - 1; k > 0; --k) {
        // The search is exclusive: given the position of a header, it returns the one before it,
        // not the same one.
        ASSERT_EQ(b->SearchPreviousGOP(gops[k].position), 1);
        EXPECT_EQ(b->CurrentPacketPosition(), gops[k - 1].position);
      }
      // Having no earlier GOP is a normal answer: the result is 0, but no error is set.
      EXPECT_EQ(b->SearchPreviousGOP(gops.front().position), 0);
      EXPECT_EQ(b->GetError(), 0);
    }
  }
}

TEST(DecodingBuffer, LastGopWithALongRunOfPictures) {
  // Long GOPs are measured; beyond 1024 pictures behind the last GOP header
  // the search gives up.
  struct Case {
    uint32_t pictures;
    int result;
  } cases[] = {{61, 1}, {1024, 1}, {1025, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pictures);
    // An 8-byte sequence header start comes first, so the GOP header lies at position 8, the value
    // expected below.
    std::vector<uint8_t> bytes = {0x00, 0x00, 0x01, 0xB3, 0x16, 0x00, 0xF0, 0x13,
                                  0x00, 0x00, 0x01, 0xB8, 0x00, 0x08, 0x00, 0x40};
    for (uint32_t k = 0; k < c.pictures; ++k) {
      // The picture number within a GOP has 10 bits, so it wraps to 0 at picture 1024.
      const uint32_t reference = k % 1024;
      for (uint8_t x : {0x00, 0x00, 0x01, 0x00}) bytes.push_back(x);
      bytes.push_back(uint8_t(reference >> 2));
      bytes.push_back(uint8_t(reference << 6 | 0x08));
      // Each picture takes 16 bytes, so 1024 of them fill 16384 bytes and the count has to carry
      // on across windows of 10000.
      bytes.insert(bytes.end(), 10, 0x5A);
    }
    TempFile f(bytes, "longgop.m1v");
    TestStream s(f.path, kStreamMpeg1Video);
    std::unique_ptr<DecodingBuffer> b(CreateDecodingBuffer(s.descriptor(), 10000));
    ASSERT_TRUE(b);
    uint32_t count = 0;
    EXPECT_EQ(b->SearchLastGOP(&count), c.result);
    if (c.result == 1) {
      EXPECT_EQ(count, c.pictures);
      EXPECT_EQ(b->CurrentPacketPosition(), 8u);
    }
  }
}

TEST(DecodingBuffer, SavedPositionKeepsTheBitOffset) {
  TestStream s(Fixture("m2v_progressive.m2v"), kStreamMpeg2Video);
  std::unique_ptr<DecodingBuffer> b(CreateDecodingBuffer(s.descriptor(), 64));
  ASSERT_TRUE(b);
  ASSERT_EQ(b->SkipBytes(1000), 1);
  uint8_t v;
  ASSERT_EQ(b->GetBits(&v, 3), 1);
  // Three bits into a byte, each of the 40 reads below straddles two bytes. Losing the bit offset
  // on restore would shift the second set by three bits.
  b->SavePos();
  std::vector<uint8_t> first(40), again(40);
  for (auto& x : first) ASSERT_EQ(b->GetByte(&x), 1);
  // Goes far beyond the 64-byte window, so restoring has to load the old data again instead of
  // just moving the index.
  ASSERT_EQ(b->SkipBytes(5000), 1);
  ASSERT_EQ(b->RestorePos(), 1);
  for (auto& x : again) ASSERT_EQ(b->GetByte(&x), 1);
  EXPECT_EQ(first, again);
}

// Time codes count at the rounded rate, 30 for 29.97. The drop flag matters at 29.97 only: two
// numbers are skipped each minute except every tenth, so ten minutes give 18000 - 9 * 2 = 17982. A
// rate of 0 gives frame 0.
TEST(TimeCode, FramesFromGopTimeCodes) {
  // hours, minutes, seconds, pictures, drop flag, rate -> frame
  struct Case {
    uint32_t h, m, s, p, drop;
    float rate;
    uint32_t frame;
  } cases[] = {
      {0, 10, 0, 0, 1, 29.97f, 17982}, {0, 10, 0, 0, 1, 30.0f, 18000},
      {0, 10, 0, 0, 0, 29.97f, 18000}, {0, 1, 0, 2, 1, 29.97f, 1800},
      {1, 2, 3, 4, 0, 25.0f, 93079},   {0, 0, 1, 0, 0, 23.976f, 24},
      {0, 0, 1, 0, 0, 0.0f, 0},
  };
  for (const Case& c : cases) {
    // Packs the 25 bits as a GOP header holds them: drop flag, 5 bits of hours, 6 of minutes, a
    // marker bit, 6 of seconds and 6 of pictures. The shift by 7 below moves them to the top of
    // the 32-bit word.
    const uint32_t t = c.drop << 24 | c.h << 19 | c.m << 13 | 1u << 12 | c.s << 6 | c.p;
    EXPECT_EQ(TimeCodeToFrame(t << 7, c.rate), c.frame)
        << c.h << ":" << c.m << ":" << c.s << ":" << c.p << " drop " << c.drop;
  }
}

// A video elementary stream of n GOPs at 25 frame/s, one every 12 pictures,
// with filler between them; returns the GOP positions.
std::vector<uint64_t> MakeGopStream(std::vector<uint8_t>* bytes, int n, int filler,
                                    bool drop = false, float rate = 25.0f) {
  std::vector<uint64_t> positions;
  const uint32_t fps = static_cast<uint32_t>(rate + 0.5f);
  for (int g = 0; g < n; ++g) {
    positions.push_back(bytes->size());
    // At 25 frame/s GOP 5 starts at frame 60, which gives 2 seconds and 10 pictures. With drop set
    // the numbers are still counted without gaps, so tests must decode the time codes to get frame
    // numbers.
    uint32_t frame = g * 12;
    uint32_t s = frame / fps, p = frame % fps;
    const uint32_t t = (drop ? 1u : 0u) << 24 | (s / 3600) << 19 | (s / 60 % 60) << 13 | 1u << 12 |
                       (s % 60) << 6 | p;
    const uint32_t w = t << 7;
    for (uint8_t x : {0x00, 0x00, 0x01, 0xB8}) bytes->push_back(x);
    for (int k = 3; k >= 0; --k) bytes->push_back(uint8_t(w >> (8 * k)));
    // Only one picture header is written per GOP, although the time codes advance by 12 pictures.
    for (uint8_t x : {0x00, 0x00, 0x01, 0x00, 0x00, 0x0F}) bytes->push_back(x);
    // The varying filler makes GOP sizes uneven, so a position estimated in proportion to the
    // frame number rarely falls on a header.
    bytes->insert(bytes->end(), filler + (g * 37) % 500, 0x5A);
  }
  return positions;
}

TEST(DecodingBuffer, NearestGopByTimeCode) {
  std::vector<uint8_t> bytes;
  const std::vector<uint64_t> gops = MakeGopStream(&bytes, 200, 3000);
  TempFile f(bytes);
  TestStream s(f.path, kStreamMpeg1Video);
  std::unique_ptr<DecodingBuffer> b(CreateDecodingBuffer(s.descriptor(), 10000));
  ASSERT_TRUE(b);
  // Time code frame of the last GOP, 2388. Of the targets, 2387 lies just before it and has to
  // give GOP 198 at frame 2376, while 5000 lies beyond it and gives the last GOP.
  const uint32_t last = 199 * 12;
  for (uint32_t target : {0u, 5u, 13u, 600u, 1000u, 2000u, 2387u, 5000u}) {
    ASSERT_EQ(b->GetNearestGOPPosition(target, 25.0f, 12, 0, gops.front(), last, gops.back()), 1)
        << target;
    const uint64_t found = b->CurrentPacketPosition();
    size_t k = 0;
    while (k < gops.size() && gops[k] != found) ++k;
    // The position must be exactly that of a GOP header, not merely close to one.
    ASSERT_LT(k, gops.size()) << target;
    if (target <= 12) {
      EXPECT_EQ(k, 0u);
    } else if (target >= last) {
      EXPECT_EQ(k, gops.size() - 1);
    } else {
      // The GOP found starts at most the tolerance before the target.
      EXPECT_LE(k * 12, target);
      EXPECT_LT(target - k * 12, 12u) << target;
    }
  }
}

TEST(DecodingBuffer, NearestGopAboveFourGigabytes) {
  // The GOP stream lies beyond 4 GB, so every position passes in two halves.
  std::vector<uint8_t> bytes;
  const std::vector<uint64_t> gops = MakeGopStream(&bytes, 200, 3000);
  // In halves this is high 1 and low 0x40000007, so dropping the high half would lead to a wrong
  // place near 1 GB.
  const uint64_t base = (uint64_t(5) << 30) + 7;
  SparseFile file("sparse_gops.m1v", bytes, base);
  ASSERT_TRUE(file.ok());
  TestStream s(file.path(), kStreamMpeg1Video);
  std::unique_ptr<DecodingBuffer> b(CreateDecodingBuffer(s.descriptor(), 10000));
  ASSERT_TRUE(b);
  const uint64_t first = base + gops.front(), last = base + gops.back();
  for (uint32_t target : {5u, 600u, 1000u, 2000u, 2387u, 5000u}) {
    ASSERT_EQ(GetNearestGOP(b.get(), target, 25.0f, 12, 0, uint32_t(first >> 32), uint32_t(first),
                            199 * 12, uint32_t(last >> 32), uint32_t(last)),
              1)
        << target;
    uint32_t high = 0, low = 0;
    GiveCurrentPacketPos(b.get(), &high, &low);
    // The halves are joined before the base is taken off. A position below the base would wrap to
    // a huge number and match no GOP.
    const uint64_t found = (uint64_t(high) << 32 | low) - base;
    size_t k = 0;
    while (k < gops.size() && gops[k] != found) ++k;
    ASSERT_LT(k, gops.size()) << target;
    // A target beyond the last GOP is capped at its frame, 2388, so 5000 passes the same two
    // checks with k at 199.
    const uint32_t frame = std::min<uint32_t>(target, 199 * 12);
    EXPECT_LE(k * 12, frame) << target;
    EXPECT_LT(frame - k * 12, 12u) << target;
  }
}

TEST(DecodingBuffer, NearestGopWithDropFrameTimeCodes) {
  // 400 GOPs of 12 pictures at 29.97 frame/s, time codes with the drop flag.
  std::vector<uint8_t> bytes;
  const std::vector<uint64_t> gops = MakeGopStream(&bytes, 400, 800, true, 29.97f);
  TempFile f(bytes);
  TestStream s(f.path, kStreamMpeg2Video);
  std::unique_ptr<DecodingBuffer> b(CreateDecodingBuffer(s.descriptor(), 10000));
  ASSERT_TRUE(b);
  // Frame numbers of the GOPs as the time codes give them.
  std::vector<uint32_t> frames;
  for (uint64_t p : gops) {
    const uint32_t w = uint32_t(bytes[p + 4]) << 24 | uint32_t(bytes[p + 5]) << 16 |
                       uint32_t(bytes[p + 6]) << 8 | bytes[p + 7];
    frames.push_back(TimeCodeToFrame(w, 29.97f));
  }
  // Strictly rising frame numbers are needed for a single right answer per target. Around the
  // first minute the step shrinks: nominal frame 1788 stays 1788, but 1800 becomes 1798.
  for (size_t k = 1; k < frames.size(); ++k) ASSERT_GT(frames[k], frames[k - 1]);
  const uint32_t span = frames.back() - frames.front();
  // Targets count from the first GOP. 1795 and 1800 lie on either side of the GOP at frame 1798,
  // where the skipped numbers first matter.
  for (uint32_t target : {20u, 1795u, 1800u, 2500u, 4000u, span - 5}) {
    ASSERT_EQ(b->GetNearestGOPPosition(target, 29.97f, 12, frames.front(), gops.front(),
                                       frames.back(), gops.back()),
              1);
    size_t k = 0;
    while (k < gops.size() && gops[k] != b->CurrentPacketPosition()) ++k;
    ASSERT_LT(k, gops.size()) << target;
    const uint32_t f = frames[k] - frames.front();
    EXPECT_LE(f, target);
    EXPECT_LT(target - f, 12u) << target;
  }
}

TEST(DecodingBuffer, ReadsAboveFourGigabytes) {
  const std::vector<uint8_t> es = ReadWholeFile(Fixture("m1v_mpeg2enc.m1v"));
  const uint64_t base = (uint64_t(5) << 30) + 3;  // 5 GB and a bit
  SparseFile file("sparse.m1v", es, base);
  ASSERT_TRUE(file.ok());
  TestStream s(file.path(), kStreamMpeg1Video);
  // A raw pointer is used with the API functions here, and DeleteDecodingBuffer releases it at the
  // end.
  DecodingBuffer* b = CreateDecodingBuffer(s.descriptor(), 10000);
  ASSERT_TRUE(b);
  const std::vector<Gop> gops = ReferenceGops(es);
  const uint32_t high = uint32_t(base >> 32), low = uint32_t(base);
  ASSERT_EQ(Seek(b, high, low, 0), 1);
  uint32_t code = 0;
  ASSERT_EQ(GetStreamDWord(b, &code), 1);
  EXPECT_EQ(code, 0x000001B3u);
  // The double word above has consumed the first start code, so the next one found is the second
  // of the reference list.
  EXPECT_EQ(GetNextHeaderCode(b, 0, 1), ReferenceCodes(es)[1].first);
  uint32_t h = 0, l = 0;
  uint16_t o = 9;
  GiveStreamCodePos(b, &h, &l, &o);
  EXPECT_EQ((uint64_t(h) << 32 | l), base + ReferenceCodes(es)[1].second);
  const uint64_t lastGop = base + gops.back().position;
  const uint64_t prevGop = base + gops[gops.size() - 2].position;
  ASSERT_EQ(SearchPreviousGOP(b, uint32_t(lastGop >> 32), uint32_t(lastGop)), 1);
  GiveCurrentPacketPos(b, &h, &l);
  EXPECT_EQ((uint64_t(h) << 32 | l), prevGop);
  uint32_t count = 0;
  ASSERT_EQ(SearchLastGOP(b, &count), 1);
  // Payload bytes from 0 to above 4 GB do not fit the 32-bit count.
  EXPECT_EQ(NbByteBetween(b, 0, 0, 0, high, low, 0, &count), 0);
  // The count is capped at the largest 32-bit value along with the result 0, instead of keeping
  // just the low half of more than 5 GB.
  EXPECT_EQ(count, 0xFFFFFFFFu);
  EXPECT_EQ(NbByteBetween(b, high, low, 0, high, low + 100, 0, &count), 1);
  EXPECT_EQ(count, 100u);
  std::vector<uint8_t> copy(64);
  // The position arguments go in as the start and come back as the place behind the copied data,
  // so they are set afresh here.
  h = high, l = low, o = 0;
  ASSERT_EQ(GetStreamData(b, &h, &l, &o, 64, copy.data()), 1);
  EXPECT_TRUE(std::equal(copy.begin(), copy.end(), es.begin()));
  EXPECT_EQ((uint64_t(h) << 32 | l), base + 64);
  DeleteDecodingBuffer(b);
}

TEST(DecodingBuffer, SetFilePositionHighReachesAllOnesLowHalf) {
  const std::string path = TempPath("pointer.bin");
  TempFile f({1, 2, 3}, "pointer.bin");
  TestStream s(f.path, kStreamMpeg1Video);
  // All ones in the low half is also what the Win32 SetFilePointer returns on failure, so this
  // valid position must not be taken for an error. It lies far behind the 3-byte file, which is
  // allowed when only moving the pointer.
  EXPECT_EQ(SetFilePositionHigh(s.file(), 0, 0xFFFFFFFFu), 1);
  EXPECT_EQ(SetFilePositionHigh(s.file(), 1, 0xFFFFFFFFu), 1);
  EXPECT_EQ(SetFilePositionHigh(0, 0, 0), 0);
}

}  // namespace
