/*
 * Short scripts of writer calls run through EncoderBitWriter on a fresh area for each case, and
 * the count, overflow state and bytes are compared with a table. The count and overflow are read
 * first, then a flush brings the remaining bits into the area, then the bytes are compared, and
 * last the guard bytes. The final test drives the process-wide writer through its free functions.
 * There the area must be registered before InitBitWriter, which receives only a pointer and takes
 * the end from the registration.
 */
#include "mpeglib/codec/encoder/bit_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// One step of a script: put `bits` bits of value, or a named operation.
struct Step {
  // The kind decides how value is read: bits to put, a code shifted left by 8 with its length in
  // the low byte for the Vlc kinds, the last byte of a start code, or a number of bytes to step
  // back for kTruncate. Only kPut and kSinkPut read bits; kFlush and kAlign read neither.
  enum Kind { kPut, kVlc, kSinkPut, kSinkVlc, kStart, kFlush, kTruncate, kAlign } kind;
  uint32_t value;
  int bits;
};

struct WriterCase {
  const char* name;
  uint32_t capacity;
  std::vector<Step> steps;
  std::vector<uint8_t> bytes;  // expected bitstream after a final flush
  // Bits that did not fit are counted too: 33 bits put into a 4-byte area give 33.
  int64_t bitCount;            // expected before the final flush
  // State at the end of the script; a truncation can clear an overflow that an earlier step
  // caused.
  bool overflow;
};

std::string Hex(const std::vector<uint8_t>& v) {
  std::string s;
  char buf[4];
  for (uint8_t b : v) {
    snprintf(buf, sizeof buf, "%02X ", b);
    s += buf;
  }
  return s;
}

class BitWriterTable : public ::testing::TestWithParam<WriterCase> {};

TEST_P(BitWriterTable, WritesTheBitstream) {
  const WriterCase& c = GetParam();
  std::vector<uint8_t> area(c.capacity + 8, 0xEE);  // guard bytes behind the area
  EncoderBitWriter w;
  w.Init(area.data(), c.capacity);
  for (const Step& s : c.steps) {
    switch (s.kind) {
      case Step::kPut:
        w.PutBits(s.value, s.bits);
        break;
      case Step::kVlc:
        w.PutVlc(s.value);
        break;
      // The braces end the sink's life before the next step uses w, so the bits it holds have to
      // be back in the writer by then.
      case Step::kSinkPut: {
        EncoderBitWriter::Sink sink(w);
        sink.Put(s.value, s.bits);
        break;
      }
      case Step::kSinkVlc: {
        EncoderBitWriter::Sink sink(w);
        sink.PutVlc(s.value);
        break;
      }
      case Step::kStart:
        w.WriteStartCode(static_cast<uint8_t>(s.value));
        break;
      case Step::kFlush:
        w.Flush();
        break;
      case Step::kTruncate:
        w.Truncate(s.value);
        break;
      case Step::kAlign:
        w.AlignToByte();
        break;
    }
  }
  EXPECT_EQ(w.BitCount(), c.bitCount);
  EXPECT_EQ(w.Overflowed(), c.overflow);
  w.Flush();
  // The writer counts on past the end of its area, so 33 bits make 5 bytes even where the capacity
  // is 4. The minimum keeps the comparison off the guard bytes.
  const auto n = static_cast<size_t>(std::min<int64_t>(w.BitstreamBytes(), c.capacity));
  EXPECT_EQ(Hex(std::vector<uint8_t>(area.begin(), area.begin() + n)), Hex(c.bytes));
  // A writer that stored whole words would show up here: with capacity 5, a word stored at offset
  // 4 would also change bytes 5 to 7.
  for (size_t i = c.capacity; i < area.size(); ++i) ASSERT_EQ(area[i], 0xEE) << "byte " << i;
}

using S = Step;
// In crosses_a_word, 101, then 32 ones, then 00000 make 40 bits, which read BF FF FF FF E0. A
// truncation rounds the count up to a whole byte before it steps back: in
// truncate_below_the_overflow_clears_it, 24 bits less 2 bytes leave 8, and 3 more make 11, which
// fit in 2 bytes again.
const WriterCase kCases[] = {
    {"empty", 16, {}, {}, 0, false},
    {"one_bit", 16, {{S::kPut, 1, 1}}, {0x80}, 1, false},
    {"two_ones", 16, {{S::kPut, 3, 2}}, {0xC0}, 2, false},
    {"fills_a_word", 16, {{S::kPut, 0x12345678, 32}}, {0x12, 0x34, 0x56, 0x78}, 32, false},
    {"crosses_a_word",
     16,
     {{S::kPut, 0x5, 3}, {S::kPut, 0xFFFFFFFF, 32}, {S::kPut, 0, 5}},
     {0xBF, 0xFF, 0xFF, 0xFF, 0xE0},
     40,
     false},
    {"exact_free_bits_then_more",
     16,
     {{S::kPut, 0xABCDE, 20}, {S::kPut, 0x123, 12}, {S::kPut, 1, 1}},
     {0xAB, 0xCD, 0xE1, 0x23, 0x80},
     33,
     false},
    {"high_bits_above_n_are_ignored", 16, {{S::kPut, 0xFFFFFFF0, 4}}, {0x00}, 4, false},
    {"vlc_24_bits_at_free_1",
     16,
     {{S::kPut, 0x7FFFFFFF, 31}, {S::kVlc, (0xA5A5A5u << 8) | 24, 0}},
     {0xFF, 0xFF, 0xFF, 0xFF, 0x4B, 0x4B, 0x4A},
     55,
     false},
    {"start_code_after_3_bits",
     16,
     {{S::kPut, 5, 3}, {S::kStart, 0xB3, 0}},
     {0xA0, 0x00, 0x00, 0x01, 0xB3},
     40,
     false},
    {"start_code_at_free_32", 16, {{S::kStart, 0xB8, 0}}, {0x00, 0x00, 0x01, 0xB8}, 32, false},
    {"start_code_at_free_24",
     16,
     {{S::kPut, 0x11, 8}, {S::kStart, 0x00, 0}},
     {0x11, 0x00, 0x00, 0x01, 0x00},
     40,
     false},
    {"start_code_at_free_16",
     16,
     {{S::kPut, 0x1122, 16}, {S::kStart, 0xB5, 0}},
     {0x11, 0x22, 0x00, 0x00, 0x01, 0xB5},
     48,
     false},
    {"start_code_at_free_8",
     16,
     {{S::kPut, 0x112233, 24}, {S::kStart, 0x01, 0}},
     {0x11, 0x22, 0x33, 0x00, 0x00, 0x01, 0x01},
     56,
     false},
    {"align_on_a_boundary_adds_nothing",
     16,
     {{S::kPut, 0xFF, 8}, {S::kAlign, 0, 0}},
     {0xFF},
     8,
     false},
    {"double_flush_then_more",
     16,
     {{S::kPut, 0x3, 2}, {S::kFlush, 0, 0}, {S::kFlush, 0, 0}, {S::kPut, 0x3F, 6}},
     {0xFF},
     8,
     false},
    // 11 22 33 44, then 101 0101 0110 (AA C0); two bytes back is bit 32.
    {"truncate_inside_a_word",
     16,
     {{S::kPut, 0x11223344, 32}, {S::kPut, 0x556, 11}, {S::kTruncate, 2, 0}, {S::kPut, 0xF, 4}},
     {0x11, 0x22, 0x33, 0x44, 0xF0},
     36,
     false},
    {"truncate_zero_rounds_up_to_a_byte",
     16,
     {{S::kPut, 0x7, 3}, {S::kTruncate, 0, 0}, {S::kPut, 0x1, 1}},
     {0xE0, 0x80},
     9,
     false},
    {"truncate_to_the_start",
     16,
     {{S::kPut, 0x1234567, 28}, {S::kTruncate, 4, 0}, {S::kPut, 1, 1}},
     {0x80},
     1,
     false},
    {"truncate_past_the_start_stops_there",
     16,
     {{S::kPut, 0xAB, 8}, {S::kTruncate, 9, 0}},
     {},
     0,
     false},
    {"write_ends_at_the_area_end",
     4,
     {{S::kPut, 0xDEADBEEF, 32}},
     {0xDE, 0xAD, 0xBE, 0xEF},
     32,
     false},
    {"one_bit_past_the_end",
     4,
     {{S::kPut, 0xDEADBEEF, 32}, {S::kPut, 1, 1}},
     {0xDE, 0xAD, 0xBE, 0xEF},
     33,
     true},
    {"word_past_the_end_keeps_what_fits",
     5,
     {{S::kPut, 0x1122, 16}, {S::kPut, 0x33445566, 32}},
     {0x11, 0x22, 0x33, 0x44, 0x55},
     48,
     true},
    // A sink takes the writer's pending bits and gives them back.
    {"sink_between_direct_writes",
     16,
     {{S::kPut, 0x5, 3},
      {S::kSinkVlc, (0xA5A5A5u << 8) | 24, 0},
      {S::kSinkPut, 0x1F, 5},
      {S::kPut, 0x3, 2}},
     {0xB4, 0xB4, 0xB4, 0xBF, 0xC0},
     34,
     false},
    {"sink_word_past_the_end_keeps_what_fits",
     5,
     {{S::kPut, 0x1122, 16}, {S::kSinkPut, 0x33445566, 32}},
     {0x11, 0x22, 0x33, 0x44, 0x55},
     48,
     true},
    {"truncate_below_the_overflow_clears_it",
     2,
     {{S::kPut, 0xAABBCC, 24}, {S::kTruncate, 2, 0}, {S::kPut, 0x5, 3}},
     {0xAA, 0xA0},
     11,
     false},
};

// The case names become part of the gtest names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, BitWriterTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProcessBitWriter, InitInsideTheRegisteredAreaKnowsItsEnd) {
  auto* area = static_cast<uint8_t*>(malloc(8));
  SetBitstreamBuffer(area, 8);
  InitBitWriter(area + 4);
  PutWord32(0x01020304);
  EXPECT_FALSE(ProcessBitWriter().Overflowed());
  // There is no flush before the check, so a bit still pending in the writer must already count as
  // overflow.
  PutBits(1, 1);
  EXPECT_TRUE(ProcessBitWriter().Overflowed());
  // Counted from area + 4, not from the start of the registered area: 32 + 1 bits, rounded up to 5
  // bytes.
  EXPECT_EQ(GetBitCount(), 33);
  EXPECT_EQ(GetBitstreamBytes(), 5);
  // A buffer outside every registration has no room at all.
  uint8_t other[4];
  InitBitWriter(other);
  PutBits(1, 1);
  FlushBits();
  EXPECT_TRUE(ProcessBitWriter().Overflowed());
  // The registration refers to area, so it is dropped before the memory is freed.
  ResetBitstreamBuffer();
  free(area);
}

}  // namespace
