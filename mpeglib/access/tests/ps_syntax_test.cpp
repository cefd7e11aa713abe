// Pack, system and packet headers: hand-made variants with their fields and
// errors, writers against the byte layouts of the standards, and every header
// of the tool-made program streams parsed and written back byte for byte.
#include "mpeglib/access/ps_syntax.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/ps_builder.h"
#include "tests/support/test_stream.h"

namespace {

using ps::Generation;
using ps::Status;
using Bytes = std::vector<uint8_t>;

// Joins byte strings in the order given, so that a case can mix literal bytes with generated time
// stamps and fill.
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
// Parentheses select the count-and-value constructor; braces would be taken as a list of elements.
Bytes Fill(size_t n, uint8_t v) { return Bytes(n, v); }
// Builds a 5-byte time stamp field. The prefix is its leading four bits: 2 for a PTS alone, 3 for
// a PTS that a DTS follows, 1 for that DTS.
Bytes Stamp(uint8_t prefix, uint64_t t) {
  Bytes b(5);
  ps::WriteTimeStamp(b.data(), prefix, t);
  return b;
}

// With bit 32 set, a reader or writer that keeps only 32 bits of the 33-bit stamp fails the
// comparisons.
const uint64_t kPts = (uint64_t(1) << 32) | 0x12345678;  // bit 32 set
const uint64_t kDts = 0x0ABCDEF1;

// Runs each hand-made header through the parser, and each accepted one back through the writer.
// The lengths can be added up from the parts: the first case has 6 bytes of prefix, 2 of stuffing,
// 2 of STD field and two stamps of 5, which makes 20. Sixteen stuffing bytes are the most that
// MPEG-1 accepts here; the case with seventeen is refused.
TEST(PsSyntax, PacketHeaderVariants) {
  struct Case {
    const char* name;
    Generation g;
    Bytes bytes;
    Status status;
    uint32_t length;  // header length, or bytes needed
    bool pts, dts, std;
    uint32_t stuffing;
    // Decides what a packet length of 0 means. Bounded, the packet ends right after the prefix, so
    // the same bytes that parse to 14 in the unbounded case give kPastPacket.
    ps::Length unbounded = ps::Length::kBounded;
  } cases[] = {
      {"mpeg1 stuffing, STD, PTS and DTS", Generation::kMpeg1,
       Cat({{0, 0, 1, 0xE0, 0, 30, 0xFF, 0xFF, 0x60, 46},
            Stamp(3, kPts),
            Stamp(1, kDts),
            Fill(10, 0)}),
       Status::kOk, 20, true, true, true, 2},
      {"mpeg1 PTS only", Generation::kMpeg1,
       Cat({{0, 0, 1, 0xC0, 0, 9}, Stamp(2, kPts), {1, 2, 3, 4}}), Status::kOk, 11, true, false,
       false, 0},
      {"mpeg1 sixteen stuffing bytes", Generation::kMpeg1,
       Cat({{0, 0, 1, 0xE0, 0, 20}, Fill(16, 0xFF), {0x0F}, Fill(3, 0)}), Status::kOk, 23, false,
       false, false, 16},
      {"mpeg1 seventeen stuffing bytes", Generation::kMpeg1,
       Cat({{0, 0, 1, 0xE0, 0, 20}, Fill(17, 0xFF), {0x0F}, Fill(2, 0)}), Status::kTooMuchStuffing,
       0, false, false, false, 0},
      {"mpeg1 unknown byte form",
       Generation::kMpeg1,
       {0, 0, 1, 0xE0, 0, 4, 0x80, 0, 0, 0},
       Status::kBadLayout,
       0,
       false,
       false,
       false,
       0},
      {"mpeg1 time stamps past the packet", Generation::kMpeg1,
       Cat({{0, 0, 1, 0xE0, 0, 3}, Stamp(2, kPts)}), Status::kPastPacket, 0, false, false, false,
       0},
      {"mpeg1 private stream 2 has no fields",
       Generation::kMpeg1,
       {0, 0, 1, 0xBF, 0, 2, 0x20, 0},
       Status::kOk,
       6,
       false,
       false,
       false,
       0},
      {"mpeg1 cut inside the DTS", Generation::kMpeg1,
       Cat({{0, 0, 1, 0xE0, 0, 40}, Stamp(3, kPts), {0x11}}), Status::kNeedMore, 16, false, false,
       false, 0},
      {"mpeg2 PTS and DTS", Generation::kMpeg2,
       Cat({{0, 0, 1, 0xE0, 0, 20, 0x81, 0xC0, 10}, Stamp(3, kPts), Stamp(1, kDts), Fill(7, 0)}),
       Status::kOk, 19, true, true, false, 0},
      {"mpeg2 PTS and stuffing", Generation::kMpeg2,
       Cat({{0, 0, 1, 0xC0, 0, 20, 0x80, 0x80, 8}, Stamp(2, kPts), Fill(3, 0xFF), Fill(9, 0)}),
       Status::kOk, 17, true, false, false, 3},
      {"mpeg2 flags '01'", Generation::kMpeg2,
       Cat({{0, 0, 1, 0xE0, 0, 20, 0x80, 0x40, 5}, Stamp(1, kDts), Fill(12, 0)}),
       Status::kPtsDtsFlags01, 0, false, false, false, 0},
      {"mpeg2 header data past the packet", Generation::kMpeg2,
       Cat({{0, 0, 1, 0xE0, 0, 7, 0x80, 0x80, 5}, Stamp(2, kPts)}), Status::kPastPacket, 0, false,
       false, false, 0},
      {"mpeg2 PTS longer than the header data", Generation::kMpeg2,
       Cat({{0, 0, 1, 0xE0, 0, 20, 0x80, 0x80, 3}, Stamp(2, kPts), Fill(12, 0)}),
       Status::kBadLayout, 0, false, false, false, 0},
      {"mpeg2 without the '10' bits",
       Generation::kMpeg2,
       {0, 0, 1, 0xE0, 0, 8, 0x0F, 0, 0, 0, 0, 0, 0, 0},
       Status::kBadLayout,
       0,
       false,
       false,
       false,
       0},
      {"mpeg2 padding has no fields",
       Generation::kMpeg2,
       {0, 0, 1, 0xBE, 0, 2, 0xFF, 0xFF},
       Status::kOk,
       6,
       false,
       false,
       false,
       0},
      {"mpeg2 P-STD buffer in the extension", Generation::kMpeg2,
       Cat({{0, 0, 1, 0xE0, 0, 11, 0x80, 0x01, 3, 0x1E, 0x60, 0x2E}, Fill(2, 0)}), Status::kOk, 12,
       false, false, true, 0},
      {"mpeg2 length 0 in a program stream", Generation::kMpeg2,
       Cat({{0, 0, 1, 0xE0, 0, 0, 0x80, 0x80, 5}, Stamp(2, kPts)}), Status::kPastPacket, 0, false,
       false, false, 0},
      {"mpeg2 length 0 where unbounded packets exist", Generation::kMpeg2,
       Cat({{0, 0, 1, 0xE0, 0, 0, 0x80, 0x80, 5}, Stamp(2, kPts)}), Status::kOk, 14, true, false,
       false, 0, ps::Length::kUnboundedAllowed},
      {"mpeg2 cut inside the PTS",
       Generation::kMpeg2,
       {0, 0, 1, 0xE0, 0, 20, 0x80, 0x80, 5, 0x21},
       Status::kNeedMore,
       14,
       false,
       false,
       false,
       0},
      {"not a packet start code",
       Generation::kMpeg2,
       {0, 0, 1, 0xB3, 0, 0, 0, 0, 0},
       Status::kWrongStartCode,
       0,
       false,
       false,
       false,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ps::PesHeader h;
    const ps::Result r = ps::ParsePesHeader(c.bytes, c.g, &h, c.unbounded);
    EXPECT_EQ(r.status, c.status);
    // On kNeedMore the length is the number of bytes the parser wants before it is called again.
    // The MPEG-1 case cut in its DTS asks for 6 + 5 + 5 = 16, although only 12 bytes are there.
    if (r.status == Status::kNeedMore) {
      EXPECT_EQ(r.length, c.length);
    }
    // After any other failure neither the length nor the header fields are compared.
    if (!r.ok()) continue;
    EXPECT_EQ(r.length, c.length);
    EXPECT_EQ(h.headerLength, c.length);
    EXPECT_EQ(h.hasPts, c.pts);
    EXPECT_EQ(h.hasDts, c.dts);
    EXPECT_EQ(h.hasStd, c.std);
    EXPECT_EQ(h.stuffing, c.stuffing);
    // An absent stamp must read as 0, not as leftover bytes. The header object is new for each
    // case, so nothing carries over from the one before.
    EXPECT_EQ(h.pts, c.pts ? kPts : 0);
    EXPECT_EQ(h.dts, c.dts ? kDts : 0);
    // Both STD cases carry the bytes 0x60 0x2E: the bits '01', a scale bit of 1 and a 13-bit size
    // of 46.
    EXPECT_EQ(h.stdSize, c.std ? 46 : 0);
    // What was parsed is written back as it stood.
    Bytes out(c.length);
    // The buffer has exactly the header's size, so the writer must manage without spare room.
    // Payload bytes behind the header are left out of the comparison.
    EXPECT_EQ(ps::WritePesHeader(h, c.g, out), c.length);
    EXPECT_EQ(out, Bytes(c.bytes.begin(), c.bytes.begin() + c.length));
  }
}

TEST(PsSyntax, PackAndSystemHeaderVariants) {
  ps::PackHeader p;
  // MPEG-1 pack: '0010', SCR, mux_rate 3528 (a Video CD rate).
  const Bytes mpeg1 = Cat({{0, 0, 1, 0xBA}, Stamp(2, kPts), {0x80, 0x1B, 0x91}});
  // The 12 bytes are the start code, a 5-byte SCR and 3 bytes of rate. Those three hold 22 bits
  // between two marker bits: 0x801B91 without the markers is 0x1B91 >> 1 = 3528.
  ASSERT_EQ(ps::ParsePackHeader(mpeg1, &p).length, 12u);
  EXPECT_EQ(p.generation, Generation::kMpeg1);
  EXPECT_EQ(p.scrBase, kPts);
  EXPECT_EQ(p.muxRate, 3528u);
  // MPEG-2 pack with 2 stuffing bytes: SCR base, extension 300, rate 25200.
  const Bytes mpeg2 = {
      0,    0,    1,    0xBA, 0x44, 0x00, 0x04, 0x00, 0x04, 0x01 | (300 << 1 & 0xFE),
      0x01, 0x89, 0xC3, 0xFA, 0xFF, 0xFF};
  // Only bytes 8 and 9 are replaced, to spread the 9-bit extension over both. 300 >> 7 = 2 goes
  // into the low bits of byte 8 beside the marker 0x04, giving 0x06. The low seven bits, 44, go
  // above the marker of byte 9, giving 0x59.
  Bytes ext = mpeg2;
  ext[8] = 0x04 | (300 >> 7);
  ext[9] = uint8_t((300 << 1) | 1);
  ASSERT_EQ(ps::ParsePackHeader(ext, &p).length, 16u);
  EXPECT_EQ(p.generation, Generation::kMpeg2);
  EXPECT_EQ(p.scrBase, 0u);
  EXPECT_EQ(p.scrExtension, 300u);
  // The rate is the 22 bits above two marker bits: 0x0189C3 >> 2 = 25200.
  EXPECT_EQ(p.muxRate, 25200u);
  // The low three bits of 0xFA give the stuffing count 2, hence 14 + 2 = 16 bytes in all.
  EXPECT_EQ(p.stuffing, 2u);
  // One of the two stuffing bytes is missing; they count as part of the header, so the parser asks
  // for more.
  EXPECT_EQ(ps::ParsePackHeader(Bytes(ext.begin(), ext.begin() + 15), &p).status,
            Status::kNeedMore);
  // Five bytes are enough to refuse this one: 0x80 starts with neither '0010' nor '01', so no
  // further input could make it a pack header.
  EXPECT_EQ(ps::ParsePackHeader(Bytes{0, 0, 1, 0xBA, 0x80}, &p).status, Status::kBadLayout);
  EXPECT_EQ(ps::ParsePackHeader(Bytes{0, 0, 1, 0xBB, 0x44}, &p).status, Status::kWrongStartCode);

  // The Video CD video-sector system header: one video stream, bound 46 KB.
  const Bytes vcd = {0, 0, 1, 0xBB, 0, 9, 0x80, 0x1B, 0x91, 0x01, 0xE1, 0xFF, 0xE0, 0xE0, 0x2E};
  ps::SystemHeader s;
  // The length field of 9 covers 6 fixed bytes and one 3-byte stream entry; with the 6-byte prefix
  // that makes 15.
  ASSERT_EQ(ps::ParseSystemHeader(vcd, &s).length, 15u);
  EXPECT_EQ(s.rateBound, 3528u);
  EXPECT_EQ(s.audioBound, 0);
  EXPECT_EQ(s.videoBound, 1);
  EXPECT_EQ(s.cspsFlag, 1);
  EXPECT_EQ(s.systemAudioLockFlag, 1);
  EXPECT_EQ(s.systemVideoLockFlag, 1);
  ASSERT_EQ(s.streamCount, 1u);
  EXPECT_EQ(s.streams[0].streamId, 0xE0);
  // Scale 1 counts the bound in units of 1024 bytes, so 46 means 46 KB.
  EXPECT_EQ(s.streams[0].boundScale, 1);
  EXPECT_EQ(s.streams[0].sizeBound, 46);
  Bytes out(64);
  ASSERT_EQ(ps::WriteSystemHeader(s, out), 15u);
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 15), vcd);
  // header_length shorter than the fixed fields.
  EXPECT_EQ(ps::ParseSystemHeader(Bytes{0, 0, 1, 0xBB, 0, 5, 0, 0, 0, 0, 0}, &s).status,
            Status::kPastPacket);
  // A damaged list naming more streams than ids exist: all are read.
  Bytes many = {0, 0, 1, 0xBB, 0, 6 + 3 * 75, 0x80, 0x1B, 0x91, 0x01, 0xE1, 0xFF};
  // Each entry has the same id and scale 0, but its own index as the size bound, so a lookup by
  // index can be told from a neighbouring one. The length field 6 + 3 * 75 = 231 still fits in its
  // low byte.
  for (int i = 0; i < 75; ++i) many.insert(many.end(), {0xC0, 0xC0, uint8_t(i)});
  ASSERT_EQ(ps::ParseSystemHeader(many, &s).length, many.size());
  EXPECT_EQ(s.streamCount, 75u);
  // The entry is looked up in the raw header bytes, not in the parsed structure.
  EXPECT_EQ(ps::SystemHeaderStreamAt(many, 74).sizeBound, 74);
  // The header would take 6 + 231 = 237 bytes and the buffer holds 64. The writer reports a
  // refusal by returning 0.
  EXPECT_EQ(ps::WriteSystemHeader(s, out), 0u);
  // Parsing the short header again brings the stream count back to 1. Without it the next entry
  // would be added at index 75.
  ASSERT_TRUE(ps::ParseSystemHeader(vcd, &s).ok());
  // A second stream makes 18 bytes: header_length 12.
  s.streams[s.streamCount++] = {0xC0, 0, 32};
  ASSERT_EQ(ps::WriteSystemHeader(s, out), 18u);
  // The length field does not count the 6-byte prefix: 18 - 6 = 12.
  EXPECT_EQ(out[5], 12);
}

TEST(PsSyntax, WritersFollowTheMultiplexerSizes) {
  Bytes out(300);
  // MPEG-2 pack stuffing by requested length.
  for (auto [requested, size] :
       {std::pair{0u, 14u}, {14u, 14u}, {17u, 17u}, {21u, 21u}, {255u, 21u}}) {
    ps::PackHeader p;
    // A pack header has 14 bytes without stuffing, so a request for 17 gives 3 stuffing bytes. The
    // count is a 3-bit field, which caps it at 7: a request for 255 still ends at 21.
    p.stuffing = ps::PackStuffingForLength(requested);
    EXPECT_EQ(ps::WritePackHeader(p, out), size) << requested;
  }
  // A 2024-byte MPEG-1 packet with 2004 payload bytes and an STD field: 2
  // stuffing bytes with PTS and DTS, 7 with a PTS, 11 with neither.
  for (auto [pts, dts, stuffing] :
       {std::tuple{true, true, 2u}, {true, false, 7u}, {false, false, 11u}}) {
    ps::PesHeader h;
    h.streamId = 0xE0;
    // The packet length excludes the start code and the length field itself.
    h.packetLength = 2024 - 6;
    h.hasStd = true;
    h.hasPts = pts;
    h.hasDts = dts;
    h.stuffing = stuffing;
    // Each combination fills the same 20 bytes, so the payload size stays constant: 6 + 2 + 2 + 10
    // with both stamps, 6 + 7 + 2 + 5 with a PTS, and 6 + 11 + 2 + 1 with neither, where the last
    // byte is the 0x0F that says no stamps follow.
    EXPECT_EQ(ps::WritePesHeader(h, Generation::kMpeg1, out), 2024u - 2004u);
  }
  // MPEG-2: a DTS needs a PTS, the P-STD buffer needs the extension.
  ps::PesHeader h;
  h.streamId = 0xE0;
  h.hasDts = true;
  // Written out, this would be the flag combination '01' that the parser refuses with
  // kPtsDtsFlags01.
  EXPECT_EQ(ps::WritePesHeader(h, Generation::kMpeg2, out), 0u);
  h.hasDts = false;
  h.hasStd = true;
  EXPECT_EQ(ps::WritePesHeader(h, Generation::kMpeg2, out), 0u);
  h.mpeg2.hasExtension = true;
  // 9 fixed bytes, one byte of extension flags and the 2-byte buffer field make 12.
  EXPECT_EQ(ps::WritePesHeader(h, Generation::kMpeg2, out), 12u);
  // The extension already uses 3 bytes of header data, so 3 + 253 = 256 is one more than the
  // length byte can hold.
  h.stuffing = 253;  // PES_header_data_length would pass 255
  EXPECT_EQ(ps::WritePesHeader(h, Generation::kMpeg2, out), 0u);
  // Padding ids write only the prefix whatever the flags say.
  h.streamId = 0xBE;
  // The STD flag, the extension and the excessive stuffing are all still set, yet none of them
  // causes a refusal for this id.
  EXPECT_EQ(ps::WritePesHeader(h, Generation::kMpeg2, out), 6u);
  // Padding packets of exactly n bytes.
  ASSERT_EQ(ps::WritePaddingPacket(8, out), 8u);
  // The length of 2 is the requested 8 less the prefix. The last byte is 0x0F, the same byte that
  // ends the stuffing of an MPEG-1 header without fields.
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 8), (Bytes{0, 0, 1, 0xBE, 0, 2, 0xFF, 0x0F}));
  // Seven bytes is the smallest size accepted: one byte has to follow the prefix, and a request
  // for 6 returns 0.
  ASSERT_EQ(ps::WritePaddingPacket(7, out), 7u);
  EXPECT_EQ(out[5], 1);
  EXPECT_EQ(ps::WritePaddingPacket(6, out), 0u);
  // Only the 33 low bits of a time stamp reach the stream.
  uint8_t t[5];
  ps::WriteTimeStamp(t, 2, (uint64_t(1) << 33) + 5);
  EXPECT_EQ(ps::ReadTimeStamp(t), 5u);
  // Every optional field survives a round trip.
  ps::PesHeader full;
  full.streamId = 0xE0;
  full.packetLength = 200;
  full.hasPts = full.hasDts = true;
  full.pts = kPts;
  full.dts = kDts;
  full.hasStd = true;
  full.stdScale = 1;
  // Several values here are the largest their fields can hold, so that a lost bit shows: 8191
  // fills 13 bits, 0x3FFFFF fills 22 and 0x7F fills 7.
  full.stdSize = 8191;
  full.stuffing = 4;
  ps::PesOptional& o = full.mpeg2;
  o.scramblingControl = 2;
  o.dataAlignment = 1;
  o.hasEscr = true;
  // Differs from the PTS, so a mix-up of the two fields cannot go unnoticed.
  o.escrBase = kPts - 7;
  o.escrExtension = 299;
  o.hasEsRate = true;
  o.esRate = 0x3FFFFF;
  o.hasTrickMode = true;
  o.trickMode = 0x5A;
  o.hasCopyInfo = true;
  o.copyInfo = 0x55;
  o.hasCrc = true;
  o.previousCrc = 0xBEEF;
  o.hasExtension = o.hasPrivateData = o.hasPackField = o.hasSequenceCounter = o.hasExtension2 =
      true;
  o.privateData.fill(0x42);
  // Kept in a named vector because the pack field refers to bytes held elsewhere; a temporary
  // would be gone before the writer reads them.
  const Bytes pack = {0, 0, 1, 0xBA, 0x44};
  o.packField = pack;
  o.sequenceCounter = 0x7F;
  o.mpeg1Mpeg2Identifier = 1;
  o.originalStuffLength = 33;
  o.extension2Length = 3;
  const uint32_t size = ps::WritePesHeader(full, Generation::kMpeg2, out);
  // Besides the 9 fixed bytes and the optional fields, the 4 stuffing bytes count as header.
  ASSERT_EQ(size, 9 + ps::PesOptionalSize(full) + 4);
  // The parsed pack field points into these bytes: they outlive `back`.
  const Bytes written(out.begin(), out.begin() + 206);
  ps::PesHeader back;
  ASSERT_TRUE(ps::ParsePesHeader(written, Generation::kMpeg2, &back).ok());
  EXPECT_EQ(back.headerLength, size);
  EXPECT_EQ(back.mpeg2.escrBase, o.escrBase);
  EXPECT_EQ(back.mpeg2.escrExtension, 299u);
  EXPECT_EQ(back.mpeg2.esRate, 0x3FFFFFu);
  EXPECT_EQ(back.mpeg2.packField.size(), pack.size());
  EXPECT_EQ(back.mpeg2.originalStuffLength, 33);
  EXPECT_EQ(back.stdSize, 8191);
  Bytes again(300);
  // The second write goes to its own buffer, since the source of the parsed pack field must stay
  // intact. Comparing the two outputs also covers the fields that have no check of their own
  // above.
  ASSERT_EQ(ps::WritePesHeader(back, Generation::kMpeg2, again), size);
  EXPECT_TRUE(std::equal(out.begin(), out.begin() + size, again.begin()));
}

// Every pack, system and packet header of the program streams that the
// independent tools made: counts and lengths as the reference scan found
// them, time stamps among ffprobe's, and each header written back unchanged.
TEST(PsSyntax, ToolMadeStreamsParseAndWriteBackUnchanged) {
  for (const char* name : {"mpeg1_system.mpg", "ps1_mpeg2video.mpg", "vcd_ffmpeg.mpg",
                           "vcd_mplex.mpg", "ps2_vob_mp2.vob", "ps2_vob_ac3.vob", "ps2_dvd_nav.vob",
                           "ps2_lpcm.vob", "ps2_big_pes.vob"}) {
    SCOPED_TRACE(name);
    auto expected = ReadExpected(Fixture(std::string("expected/") + name + ".txt"));
    const Bytes file = ReadWholeFile(Fixture(name));
    ASSERT_FALSE(file.empty());
    // Holds the reference stamps of up to four streams in one list, as decimal strings; PTS and
    // DTS are not kept apart.
    std::vector<std::string> stamps;
    for (int index = 0; index < 4; ++index) {
      const std::string p = "packets." + std::to_string(index);
      for (auto& v : SplitList(expected[p + ".pts"])) stamps.push_back(v);
      for (auto& v : SplitList(expected[p + ".dts"])) stamps.push_back(v);
    }
    std::map<std::string, uint64_t> counts;
    // The walk takes the form of a packet header from the most recent pack header, so the value
    // has to persist from one loop pass to the next.
    Generation g = Generation::kMpeg1;
    Bytes out(70000);
    size_t at = 0;
    while (at + 4 <= file.size()) {
      // Steps one byte at a time until a start code of 0xB9 or above turns up, since fill between
      // packets has no length of its own.
      if (file[at] != 0 || file[at + 1] != 0 || file[at + 2] != 1 || file[at + 3] < 0xB9) {
        ++at;  // bytes outside packets (sector fill)
        continue;
      }
      // Reaches to the end of the file, so a header that asks for more bytes here is cut off by
      // the file itself, and the assertion on its status fails.
      const std::span<const uint8_t> rest(file.data() + at, file.size() - at);
      const uint8_t code = file[at + 3];
      uint32_t header = 0;  // bytes written back and compared
      uint32_t length = 0;  // bytes to the next start code
      // The end code has nothing to parse: header stays 0, the comparison below covers no bytes,
      // and the walk moves on by the 4 bytes of the code.
      if (code == kStartCodeEnd) {
        ++counts["program_end_codes"];
        length = 4;
      } else if (code == kStartCodePack) {
        ps::PackHeader p;
        const ps::Result r = ps::ParsePackHeader(rest, &p);
        ASSERT_TRUE(r.ok()) << at;
        g = p.generation;
        ++counts[g == Generation::kMpeg1 ? "mpeg1_pack_headers" : "mpeg2_pack_headers"];
        header = ps::WritePackHeader(p, out);
        length = r.length;
      } else if (code == kStartCodeSystemHeader) {
        ps::SystemHeader s;
        const ps::Result r = ps::ParseSystemHeader(rest, &s);
        ASSERT_TRUE(r.ok()) << at;
        ++counts["system_headers"];
        header = ps::WriteSystemHeader(s, out);
        length = r.length;
      } else {
        ps::PesHeader h;
        const ps::Result r = ps::ParsePesHeader(rest, g, &h);
        ASSERT_TRUE(r.ok()) << at << " status " << int(r.status);
        char id[8];
        std::snprintf(id, sizeof id, "%02X", code);
        std::string key = id;
        // Private stream 1 in MPEG-2 is counted by the first payload byte as well, so a packet
        // whose payload starts with 0x80 is filed under "BD.80".
        if (code == kStreamIdPrivate1 && g == Generation::kMpeg2) {
          std::snprintf(id, sizeof id, ".%02X", file[at + h.headerLength]);
          key += id;
        }
        ++counts["pes_packets." + key];
        counts["pes_length_sum." + key] += h.packetLength;
        if (h.hasPts) {
          const std::string pts = std::to_string(h.pts);
          EXPECT_NE(std::find(stamps.begin(), stamps.end(), pts), stamps.end()) << at;
        }
        header = ps::WritePesHeader(h, g, out);
        // Checked before the comparison, because that runs over as many bytes as the writer
        // returned.
        ASSERT_EQ(header, r.length);
        // Jumps over the payload, so payload bytes that look like a start code are not taken for a
        // packet.
        length = 6 + h.packetLength;
      }
      ASSERT_LE(header, length);
      ASSERT_TRUE(std::equal(out.begin(), out.begin() + header, file.begin() + at)) << at;
      at += length;
    }
    for (const auto& [key, value] : expected) {
      if (key.rfind("scan.ps.pes_packets.", 0) != 0 &&
          key.rfind("scan.ps.pes_length_sum.", 0) != 0 &&
          key.rfind("scan.ps.system_headers", 0) != 0 && key.rfind("scan.ps.mpeg", 0) != 0 &&
          key.rfind("scan.ps.program_end_codes", 0) != 0)
        continue;
      // Cutting 8 characters removes "scan.ps." and leaves the key used while counting. A key that
      // was not counted reads as 0, so expected zeros are compared too.
      EXPECT_EQ(std::to_string(counts[key.substr(8)]), value) << key;
    }
  }
}

}  // namespace
