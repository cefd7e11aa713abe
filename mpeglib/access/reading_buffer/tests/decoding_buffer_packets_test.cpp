// Packet layer, payload searches, demultiplexing window and packet searches
// on the tool-made program streams and on small hand-made ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <tuple>
#include <vector>

#include "mpeglib/access/reading_buffer/decoding_buffer.h"
#include "mpeglib/access/reading_buffer/reading_buffer_api.h"
#include "tests/support/ps_builder.h"
#include "tests/support/test_stream.h"

namespace {

// Streams are opened through the flat interface and checked in three ways: fixtures against lists
// that other tools wrote, plain payload search against demultiplexing search, and built streams
// against positions that PsBuilder returned while writing them. The walks start with
// FindFirstPacket or SeekTo, since later reads and searches go on from the current packet. Window
// sizes far below the packet sizes repeat the same checks with refills inside headers, payloads
// and start codes, and the results must not change with them.
struct PackFixture {
  const char* name;
  uint32_t kind;
};
// The name also selects the file of expected values, and the kind decides which header layout the
// buffer reads.
const PackFixture kPackFixtures[] = {
    {"mpeg1_system.mpg", kStreamMpeg1System},
    {"ps1_mpeg2video.mpg", kStreamMpeg1System},
    {"vcd_ffmpeg.mpg", kStreamVideoCd},
    {"vcd_mplex.mpg", kStreamVideoCd},
    {"cdxa_avseq01_cdxa2mpeg.mpg", kStreamVideoCd},
    {"ps2_vob_mp2.vob", kStreamMpeg2Program},
    {"ps2_vob_ac3.vob", kStreamMpeg2Program},
    {"ps2_dvd_nav.vob", kStreamMpeg2Program},
    {"ps2_lpcm.vob", kStreamMpeg2Program},
    {"ps2_big_pes.vob", kStreamMpeg2Program},
};

// Removes the file at the end of the scope, also when an assertion leaves the test early.
struct TempFile {
  explicit TempFile(const std::vector<uint8_t>& bytes) : path(TempPath("ps.mpg")) {
    EXPECT_TRUE(WriteWholeFile(path, bytes));
  }
  ~TempFile() { std::remove(path.c_str()); }
  std::string path;
};

// Takes ownership of the raw handle, so a test that stops early still frees the buffer. The
// pointer is null when creation failed.
std::unique_ptr<DecodingBuffer> Open(const TestStream& s, uint32_t window = 10000) {
  return std::unique_ptr<DecodingBuffer>(CreateDecodingBuffer(s.descriptor(), window));
}

TEST(PacketLayer, PacketsOfEveryStreamAreWalkedWithTheirTimeStamps) {
  for (const PackFixture& f : kPackFixtures) {
    SCOPED_TRACE(f.name);
    auto expected = ReadExpected(Fixture(std::string("expected/") + f.name + ".txt"));
    ASSERT_FALSE(expected.empty());
    // Time stamps of the video and first audio stream that ffprobe lists.
    std::vector<std::string> ptsList, dtsList;
    // The stamps of the first four streams go into one list, so a stamp passes if any of these
    // streams has it.
    for (int index = 0; index < 4; ++index) {
      const std::string p = "packets." + std::to_string(index);
      for (auto& v : SplitList(expected[p + ".pts"])) ptsList.push_back(v);
      for (auto& v : SplitList(expected[p + ".dts"])) dtsList.push_back(v);
    }
    for (uint16_t id : {0xE0, 0xC0}) {
      char key[8];
      std::snprintf(key, sizeof key, "%02X", id);
      const std::string countKey = std::string("scan.ps.pes_packets.") + key;
      // Not each fixture has both streams; a missing count means that there is nothing to walk.
      if (!expected.count(countKey)) continue;
      for (uint32_t window : {10000u, 257u}) {
        TestStream s(Fixture(f.name), f.kind);
        auto b = Open(s, window);
        ASSERT_TRUE(b);
        // This already stands on the first packet, which is why the loop below counts before it
        // moves.
        ASSERT_EQ(b->FindFirstPacket(id, 16), 1) << std::hex << id;
        uint64_t packets = 0, lengths = 0;
        do {
          ++packets;
          lengths += b->CurrentPacketLength();
          EXPECT_EQ(b->CurrentStreamId(), id);
          uint32_t low;
          uint8_t high;
          if (b->GetPTS(&low, &high)) {
            // A time stamp has 33 bits: the low 32 and the top bit apart. Top bit 1 and low part 0
            // make 4294967296.
            const std::string pts = std::to_string(uint64_t(high) << 32 | low);
            EXPECT_NE(std::find(ptsList.begin(), ptsList.end(), pts), ptsList.end()) << pts;
          }
          if (b->GetDTS(&low, &high)) {
            const std::string dts = std::to_string(uint64_t(high) << 32 | low);
            EXPECT_NE(std::find(dtsList.begin(), dtsList.end(), dts), dtsList.end()) << dts;
          }
        } while (b->NextPacketOfStream(id));
        // The walk must end because no packet follows and not because of a damaged header, which
        // leaves another code.
        EXPECT_EQ(b->GetError(), 2054);
        EXPECT_EQ(std::to_string(packets), expected[countKey]) << "window " << window;
        // The sum of lengths would also show a packet counted in place of another, which the bare
        // number of packets cannot.
        EXPECT_EQ(std::to_string(lengths), expected[std::string("scan.ps.pes_length_sum.") + key]);
      }
    }
  }
}

using CodeList = std::vector<std::tuple<uint32_t, uint64_t, uint16_t>>;

// Video start codes of stream 0xE0 through the stream functions; without
// `all`, only those the index needs.
CodeList VideoCodes(const TestStream& s, uint32_t window, bool demux, uint32_t* pictures,
                    bool all = false) {
  // Each call opens its own buffer, so no position or window carries over between the searches
  // compared. An empty list means that opening or finding the first packet failed, so callers
  // check for it.
  CodeList codes;
  auto b = Open(s, window);
  if (!b || !b->FindFirstPacket(0xE0, 16)) return codes;
  if (demux) {
    // No window exists yet, so the reset has to create one; this covers that path besides a direct
    // attach.
    EXPECT_EQ(b->ResetDemuxBuffer(), 1);
  }
  *pictures = 0;
  for (;;) {
    const uint32_t code = b->NextStreamCode();
    if (code > 0xFF) {
      // Any value above 0xFF ends the scan, but only a regular end of data is accepted.
      EXPECT_EQ(code, kCodeEndOfData);
      break;
    }
    // Counted ahead of the filter below, so the number does not depend on `all`.
    if (code == 0) ++*pictures;
    // The demultiplexing search reports only the codes the index needs.
    if (all || code == 0xB3 || code == 0xB5 || code == 0xB7 || code == 0xB8 || code == 0x00) {
      // Position and offset are kept with the code, so two equal lists mean equal places and not
      // just equal codes.
      const StreamCodePosition p = b->RememberedCodePosition();
      codes.emplace_back(code, p.position, p.offset);
    }
  }
  return codes;
}

// The plain search's codes less the slices and user data.
CodeList IndexCodes(const CodeList& every) {
  // Gives the list that the demultiplexing search should report, with the order kept.
  CodeList out;
  for (const auto& c : every)
    if (!IsSliceStartCode(std::get<0>(c)) && std::get<0>(c) != kStartCodeUserData) out.push_back(c);
  return out;
}

// Video with user data after the sequence header and the picture header, and
// slices, in two packets with an audio packet between them.
std::vector<uint8_t> MakeStreamWithUserData(bool mpeg2) {
  // Holds five codes the index needs (sequence header, group, two pictures, sequence end), two
  // user data codes and four slices, 0xAF being the highest slice number. The second user data
  // code ends the first packet and its text starts the next, so the scan has to pass over it right
  // at the packet border.
  PsBuilder ps(mpeg2);
  ps.Pack();
  const std::vector<uint8_t> v1 = {0x00, 0x00, 0x01, 0xB3, 0x0B, 0x00, 0x90, 0x13, 0xFF, 0xFF,
                                   0xE0, 0x18, 0x00, 0x00, 0x01, 0xB2, 'u',  's',  'e',  'r',
                                   0x00, 0x00, 0x01, 0xB8, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00,
                                   0x01, 0x00, 0x00, 0x0F, 0xFF, 0xF8, 0x00, 0x00, 0x01, 0xB2};
  const std::vector<uint8_t> v2 = {'d',  'a',  't',  'a',  0x00, 0x00, 0x01, 0x01, 0x12, 0x34,
                                   0x00, 0x00, 0x01, 0x02, 0x56, 0x00, 0x00, 0x01, 0xAF, 0x78,
                                   0x00, 0x00, 0x01, 0x00, 0x00, 0x4F, 0xFF, 0xF8, 0x00, 0x00,
                                   0x01, 0x01, 0x9A, 0x00, 0x00, 0x01, 0xB7};
  ps.Pes(0xE0, v1, 90000, 86400);
  // Filler of 0xFF cannot form a start code, so a hit in the audio payload is ruled out.
  ps.Pes(0xC0, std::vector<uint8_t>(50, 0xFF), 90000);
  ps.Pack();
  ps.Pes(0xE0, v2, 93600);
  ps.Put({0x00, 0x00, 0x01, 0xB9});
  return ps.bytes;
}

TEST(PacketLayer, DemultiplexingSearchPassesOverSliceAndUserDataCodes) {
  uint32_t slices = 0, userData = 0;
  auto check = [&](const std::string& path, uint32_t kind) {
    TestStream s(path, kind);
    uint32_t pictures = 0;
    // The plain search with `all` set is the reference and runs once per file.
    const CodeList every = VideoCodes(s, 10000, false, &pictures, true);
    // The size applies to the main window only; the demultiplexing window keeps its own fixed
    // size. Even 16 bytes must be enough for the main one.
    for (uint32_t window : {10000u, 257u, 16u}) {
      // `all` is set here too, so that a slice or user data code reported by mistake lands in the
      // list and is not filtered away.
      const CodeList demux = VideoCodes(s, window, true, &pictures, true);
      ASSERT_FALSE(demux.empty());
      EXPECT_EQ(demux, IndexCodes(every)) << "window " << window;
    }
    for (const auto& code : every) {
      // Added up over all files: the comparison alone would also pass if no stream held such
      // codes.
      slices += IsSliceStartCode(std::get<0>(code)) ? 1 : 0;
      userData += std::get<0>(code) == kStartCodeUserData ? 1 : 0;
    }
  };
  for (const PackFixture& f : kPackFixtures) {
    SCOPED_TRACE(f.name);
    check(Fixture(f.name), f.kind);
  }
  for (bool mpeg2 : {false, true}) {
    SCOPED_TRACE(mpeg2 ? "built mpeg2" : "built mpeg1");
    TempFile built(MakeStreamWithUserData(mpeg2));
    check(built.path, mpeg2 ? kStreamMpeg2Program : kStreamMpeg1System);
  }
  // Both kinds were there to be passed over.
  EXPECT_GT(slices, 0u);
  EXPECT_GT(userData, 0u);
}

TEST(PacketLayer, PayloadSearchAndDemultiplexingWindowAgree) {
  for (const PackFixture& f : kPackFixtures) {
    SCOPED_TRACE(f.name);
    auto expected = ReadExpected(Fixture(std::string("expected/") + f.name + ".txt"));
    TestStream s(Fixture(f.name), f.kind);
    uint32_t pictures = 0, demuxPictures = 0;
    const CodeList plain = VideoCodes(s, 10000, false, &pictures);
    ASSERT_FALSE(plain.empty());
    // The lists must match in code, packet position and offset, so mapping a window index back to
    // its packet is tested along with the search.
    EXPECT_EQ(VideoCodes(s, 10000, true, &demuxPictures), plain);
    EXPECT_EQ(demuxPictures, pictures);
    uint32_t smallPictures = 0;
    EXPECT_EQ(VideoCodes(s, 257, false, &smallPictures), plain);
    EXPECT_EQ(VideoCodes(s, 257, true, &smallPictures), plain);
    // Picture count as the independent tool decodes it.
    std::string frames;
    for (int index = 0; index < 4; ++index) {
      const std::string p = "ffprobe.stream." + std::to_string(index);
      // The stream's index differs between fixtures, so the video stream is picked by its type.
      if (expected[p + ".codec_type"] == "video") frames = expected[p + ".nb_read_frames"];
    }
    EXPECT_EQ(std::to_string(pictures), frames);
  }
}

// Video packets whose start codes are split between packets with an audio
// packet between them.
struct SplitStream {
  std::vector<uint8_t> bytes;
  // Position of the packet that holds the first byte of the split code; the search must report
  // this one and not the packet where the code ends.
  uint64_t firstVideo;
  // Payload length of that packet; the code's offset is this value less the bytes in front of the
  // split.
  uint32_t firstPayload;
};

// splitAfter is the number of start code bytes left in the first packet, 1 to 3. With 2, the first
// payload ends in 00 00 and the second begins with 01 00 00 0F: the rest of the code, then the two
// bytes that the test reads back. The filler holds no zeros, so no other code can arise.
SplitStream MakeSplitStream(bool mpeg2, uint32_t splitAfter) {
  PsBuilder ps(mpeg2);
  ps.Pack();
  std::vector<uint8_t> v1(300, 0x33);
  const uint8_t code[] = {0x00, 0x00, 0x01, 0x00, 0x00, 0x0F};
  // The picture start code begins splitAfter bytes before the payload end.
  for (uint32_t k = 0; k < splitAfter; ++k) v1[300 - splitAfter + k] = code[k];
  std::vector<uint8_t> v2(200, 0x44);
  for (uint32_t k = splitAfter; k < 6; ++k) v2[k - splitAfter] = code[k];
  SplitStream s;
  s.firstVideo = ps.Pes(0xE0, v1, 90000, 86400, 2, true);
  s.firstPayload = 300;
  // The search has to pass over this packet and the next pack header in the middle of the code.
  ps.Pes(0xC0, std::vector<uint8_t>(100, 0xFF), 90000);
  ps.Pack();
  ps.Pes(0xE0, v2, 93600);
  ps.Put({0x00, 0x00, 0x01, 0xB9});
  s.bytes = ps.bytes;
  return s;
}

TEST(PacketLayer, StartCodeSplitBetweenPacketsIsFoundAtItsFirstByte) {
  for (bool mpeg2 : {false, true}) {
    for (uint32_t split = 1; split <= 3; ++split) {
      for (bool demux : {false, true}) {
        SCOPED_TRACE(testing::Message()
                     << "mpeg2 " << mpeg2 << " split " << split << " demux " << demux);
        const SplitStream s = MakeSplitStream(mpeg2, split);
        TempFile f(s.bytes);
        TestStream t(f.path, mpeg2 ? kStreamMpeg2Program : kStreamMpeg1System);
        // With 64 bytes the window cannot hold both halves of the code, since a whole audio packet
        // lies between them.
        auto b = Open(t, 64);
        ASSERT_TRUE(b);
        ASSERT_EQ(b->FindFirstPacket(0xE0, 1), 1);
        if (demux) b->AttachDemuxBuffer();
        ASSERT_EQ(b->NextStreamCode(), 0x00u);
        const StreamCodePosition p = b->RememberedCodePosition();
        EXPECT_EQ(p.position, s.firstVideo);
        // Splits of 1, 2 and 3 bytes give the offsets 299, 298 and 297.
        EXPECT_EQ(p.offset, s.firstPayload - split);
        // The reads go on behind the code, in the second packet.
        uint16_t word = 0;
        ASSERT_EQ(b->GetWord(&word), 1);
        EXPECT_EQ(word, 0x000F);
        // The end code that closes the stream must not count as a video code.
        EXPECT_EQ(b->NextStreamCode(), kCodeEndOfData);
      }
    }
  }
}

TEST(PacketLayer, CodesOnTheBorderOfTwoDemultiplexingFillsAreFoundOnce) {
  // The demultiplexing window takes 10000 payload bytes per fill: put codes
  // across that border and wholly inside its last four bytes.
  for (uint32_t at : {9996u, 9997u, 9998u, 9999u, 10000u, 19994u, 19999u}) {
    std::vector<uint8_t> payload(30000, 0x77);
    const uint8_t code[] = {0x00, 0x00, 0x01, 0xB8};
    for (int k = 0; k < 4; ++k) payload[at + k] = code[k];
    // A second code far from any border makes the expected number of codes two in each round.
    for (int k = 0; k < 4; ++k) payload[5000 + k] = code[k];
    PsBuilder ps(true);
    // Packets of 2000 bytes put a packet border at 10000 and 20000 as well, so the codes at 9997
    // to 9999 and at 19999 are also split between packets.
    for (size_t from = 0; from < payload.size(); from += 2000) {
      ps.Pack();
      ps.Pes(0xE0, std::vector<uint8_t>(payload.begin() + from, payload.begin() + from + 2000),
             from == 0 ? 90000 : -1);
      ps.Pes(0xC0, std::vector<uint8_t>(300, 0xFF), 90000);
    }
    TempFile f(ps.bytes);
    TestStream t(f.path, kStreamMpeg2Program);
    uint32_t pictures = 0;
    const CodeList plain = VideoCodes(t, 10000, false, &pictures);
    ASSERT_EQ(plain.size(), 2u) << at;
    EXPECT_EQ(VideoCodes(t, 10000, true, &pictures), plain) << at;
    EXPECT_EQ(VideoCodes(t, 257, true, &pictures), plain) << at;
  }
}

TEST(PacketLayer, HeaderLengthsAndTimeStampFlags) {
  struct Case {
    bool mpeg2;
    int64_t pts, dts;
    int stuffing;
    bool stdBuffer;
    // Written as a sum of the parts: 6 bytes up to the length field, then for MPEG-1 stuffing, 2
    // bytes of buffer size and 5 or 10 bytes of time stamps, or a single byte without them. MPEG-2
    // has 3 fixed bytes instead, then stamps and stuffing. The first case gives 23.
    uint32_t headerLength;
    // 0 without time stamps, 1 with PTS alone, 2 with PTS and DTS.
    uint8_t flag;
  } cases[] = {
      {false, 1000, 900, 5, true, 6 + 5 + 2 + 10, 2},
      {false, 8589934591LL, -1, 0, false, 6 + 5, 1},
      {false, -1, -1, 16, false, 6 + 16 + 1, 0},
      {true, 1000, 900, 0, false, 6 + 3 + 10, 2},
      {true, 8589934591LL, -1, 3, false, 6 + 3 + 5 + 3, 1},
      {true, -1, -1, 0, false, 6 + 3, 0},
  };
  // The value 8589934591 among the cases is 2^33 - 1, the largest time stamp, so a lost top bit
  // would show.
  for (const Case& c : cases) {
    PsBuilder ps(c.mpeg2);
    ps.Pack();
    const uint64_t at =
        ps.Pes(0xE0, std::vector<uint8_t>(50, 0x12), c.pts, c.dts, c.stuffing, c.stdBuffer);
    TempFile f(ps.bytes);
    TestStream t(f.path, c.mpeg2 ? kStreamMpeg2Program : kStreamMpeg1System);
    auto b = Open(t);
    ASSERT_TRUE(b);
    ASSERT_EQ(b->SeekTo(at, 0), 1);
    EXPECT_EQ(b->HeaderLength(), c.headerLength);
    EXPECT_EQ(b->TimeStampFlag(), c.flag);
    if (c.pts >= 0) {
      EXPECT_EQ(b->Pts(), uint64_t(c.pts));
    }
    if (c.dts >= 0) {
      EXPECT_EQ(b->Dts(), uint64_t(c.dts));
    }
    // Set to 7 so that a write shows: without time stamps neither GetDTS nor GetPTS may change the
    // value.
    uint32_t low = 7;
    uint8_t high = 7;
    EXPECT_EQ(GetDTS(b.get(), &low, &high), c.flag == 2 ? 1 : 0);
    if (c.flag == 0) {
      EXPECT_EQ(GetPTS(b.get(), &low, &high), 0);
      EXPECT_EQ(low, 7u);
    }
    // An offset beyond the payload cannot be reached.
    EXPECT_EQ(b->SeekTo(at, 51), 0);
    EXPECT_EQ(b->GetError(), 2052);
    // An offset equal to the payload length, just behind the last byte, is still a valid position.
    EXPECT_EQ(b->SeekTo(at, 50), 1);
  }
}

TEST(PacketLayer, DamagedHeadersFail) {
  // 17 stuffing bytes; an MPEG-2 header with PTS_DTS_flags '01'.
  PsBuilder ps1(false);
  ps1.Pack();
  // One more than the 16 stuffing bytes that the header length test accepts.
  const uint64_t stuffed = ps1.Pes(0xE0, std::vector<uint8_t>(40, 1), -1, -1, 17);
  TempFile f1(ps1.bytes);
  TestStream t1(f1.path, kStreamMpeg1System);
  auto b1 = Open(t1);
  EXPECT_EQ(b1->SeekTo(stuffed, 0), 0);
  EXPECT_EQ(b1->GetError(), 2052);

  PsBuilder ps2(true);
  ps2.Pack();
  const uint64_t bad = ps2.Pes(0xE0, std::vector<uint8_t>(40, 1), 1000);
  // Byte 7 of an MPEG-2 packet header holds the two time stamp flags in its top bits; 0x40 sets
  // them to 01, a value the standard forbids.
  ps2.bytes[bad + 7] = 0x40;  // flags '01'
  TempFile f2(ps2.bytes);
  TestStream t2(f2.path, kStreamMpeg2Program);
  auto b2 = Open(t2);
  // Seeks to the raw position and reads the header in a separate step, so that the error checked
  // is the one of the header itself.
  b2->SeekToFilePosition(bad);
  EXPECT_EQ(b2->ReadPacketHeader(), 0);
  EXPECT_EQ(b2->GetError(), 1793);
}

TEST(PacketLayer, FirstPacketSearchCountsOtherStreamsOfTheSameMedium) {
  PsBuilder ps(true);
  ps.Pack();
  // A false packet start code in front: its length leads nowhere.
  ps.Put({0x00, 0x00, 0x01, 0xE1, 0x00, 0x07, 0x00, 0x00});
  ps.Pack();
  ps.Pes(0xC0, std::vector<uint8_t>(30, 0xFF), 100);
  ps.Pes(0xE0, std::vector<uint8_t>(30, 0x01), 100);
  ps.Pes(0xC1, std::vector<uint8_t>(30, 0xFF), 100);
  const uint64_t e1 = ps.Pes(0xE1, std::vector<uint8_t>(30, 0x02), 200);
  TempFile f(ps.bytes);
  TestStream t(f.path, kStreamMpeg2Program);
  // Only one other video packet, 0xE0, lies before 0xE1, and it already uses up a limit of 1. The
  // audio packet in front does not count, so a limit of 2 is enough.
  EXPECT_EQ(Open(t)->FindFirstPacket(0xE1, 1), 0);
  auto b = Open(t);
  ASSERT_EQ(b->FindFirstPacket(0xE1, 2), 1);
  EXPECT_EQ(b->CurrentPacketPosition(), e1);
  uint8_t v;
  ASSERT_EQ(b->GetByte(&v), 1);
  // The two video streams have different filler, so the byte shows that the reads stand in the
  // payload of 0xE1.
  EXPECT_EQ(v, 0x02);
  // The same rule for audio: 0xC0 is the single other audio packet before 0xC1, and the video
  // packet between them is left out.
  EXPECT_EQ(Open(t)->FindFirstPacket(0xC1, 2), 1);
  EXPECT_EQ(Open(t)->FindFirstPacket(0xBD, 2), 0);
}

// A program stream of n video packets (PTS and DTS every third one, PTS on
// the others) between audio packets; positions of the video packets.
struct TimedStream {
  std::vector<uint8_t> bytes;
  // Index k means the same packet in the position and time stamp lists of one stream.
  std::vector<uint64_t> video, audio;
  std::vector<int64_t> videoPts, audioPts;
};

// Time runs in 90 kHz ticks, 3600 or 1/25 second per step. Video carries t + 3600 as PTS and audio
// t: for k = 2 that is 100800 and 97200. The default gapAt matches no k, so the stream then has no
// gap.
TimedStream MakeTimedStream(int n, int64_t gapAt = -1) {
  PsBuilder ps(true);
  TimedStream s;
  int64_t t = 90000;
  for (int k = 0; k < n; ++k) {
    if (k % 4 == 0) ps.Pack();
    if (k == gapAt) t += 900000;  // ten seconds without packets
    const bool both = k % 3 == 0;
    // The payload length varies with k, so a byte count that takes in the wrong packets comes out
    // wrong.
    s.video.push_back(
        ps.Pes(0xE0, std::vector<uint8_t>(700 + k % 50, 0x21), t + 3600, both ? t : -1));
    s.videoPts.push_back(t + 3600);
    s.audio.push_back(ps.Pes(0xC0, std::vector<uint8_t>(200, 0xFF), t));
    s.audioPts.push_back(t);
    t += 3600;
  }
  ps.Put({0x00, 0x00, 0x01, 0xB9});
  s.bytes = ps.bytes;
  return s;
}

TEST(PacketSearch, PositionsCountsAndCopies) {
  const TimedStream s = MakeTimedStream(40);
  TempFile f(s.bytes);
  TestStream t(f.path, kStreamMpeg2Program);
  // The window is smaller than a video payload, so counts and copies have to go through refills.
  auto b = Open(t, 257);
  ASSERT_EQ(b->FindFirstPacket(0xE0, 1), 1);
  int64_t count = 0;
  // Two offsets in one packet, the second before the first.
  ASSERT_EQ(b->CountPayloadBytes({s.video[3], 100}, {s.video[3], 40}, &count, true), 1);
  EXPECT_EQ(count, -60);
  uint32_t count32 = 0;
  ASSERT_EQ(
      NbByteBetween(b.get(), 0, uint32_t(s.video[3]), 100, 0, uint32_t(s.video[3]), 40, &count32),
      1);
  // The flat form has no sign: -60 arrives as 4294967236, and the call still succeeds.
  EXPECT_EQ(count32, uint32_t(-60));
  // Across packets: the payload lengths in between.
  uint8_t before[8], after[8];
  // Puts the reads in packet 5, so the count below, which runs from packet 2 to packet 7, has a
  // position to return to.
  ASSERT_EQ(b->SeekTo(s.video[5], 10), 1);
  ASSERT_EQ(b->GetByte(&before[0]), 1);
  b->SavePos();
  ASSERT_EQ(b->CountPayloadBytes({s.video[2], 500}, {s.video[7], 3}, &count, true), 1);
  int64_t want = 0;
  // Payloads of packets 2 to 6 add up to 702 + 703 + 704 + 705 + 706 = 3520; less the 500 bytes
  // skipped and with 3 bytes of packet 7 the count is 3023.
  for (int k = 2; k < 7; ++k) want += 700 + k % 50;
  EXPECT_EQ(count, want - 500 + 3);
  // The restoring form returns to where the reads were.
  ASSERT_EQ(b->GetByte(&after[0]), 1);
  EXPECT_EQ(b->CurrentPacketPosition(), s.video[5]);
  // The copy follows the payload over packet ends and returns the next position.
  std::vector<uint8_t> copy(2000, 0);
  uint32_t h = 0, l = uint32_t(s.video[2]);
  uint16_t o = 500;
  // Packet 2 gives its last 202 bytes, packets 3 and 4 give 703 and 704, and the remaining 391
  // come from packet 5, so the returned position is offset 391 there.
  ASSERT_EQ(GetStreamData(b.get(), &h, &l, &o, 2000, copy.data()), 1);
  // All video payload is 0x21, so a header or audio byte in the copy would show.
  EXPECT_TRUE(std::all_of(copy.begin(), copy.end(), [](uint8_t x) { return x == 0x21; }));
  ASSERT_EQ(b->CountPayloadBytes({s.video[2], 500}, {l, o}, &count, false), 1);
  EXPECT_EQ(count, 2000);
  ASSERT_EQ(GetStreamData(b.get(), &h, &l, &o, 0, copy.data()), 1);  // n = 0: same position
  EXPECT_EQ(b->CountPayloadBytes({s.video[2], 500}, {l, o}, &count, false), 1);
  EXPECT_EQ(count, 2000);
}

TEST(PacketSearch, LastAndPreviousTimeStampPackets) {
  const TimedStream s = MakeTimedStream(300);
  TempFile f(s.bytes);
  TestStream t(f.path, kStreamMpeg2Program);
  auto b = Open(t);
  // The last video packet with PTS and DTS is the last k with k % 3 == 0.
  ASSERT_EQ(b->SearchLastPacketOfStream(0xE0, 2), 1);
  EXPECT_EQ(b->CurrentPacketPosition(), s.video[297]);
  // At level 1 a PTS is enough, and each video packet has one, so the very last packet is found.
  ASSERT_EQ(b->SearchLastPacketOfStream(0xE0, 1), 1);
  EXPECT_EQ(b->CurrentPacketPosition(), s.video[299]);
  // Level 0 takes a packet with or without time stamps.
  ASSERT_EQ(b->SearchLastPacketOfStream(0xC0, 0), 1);
  EXPECT_EQ(b->CurrentPacketPosition(), s.audio[299]);
  EXPECT_EQ(b->SearchLastPacketOfStream(0xBD, 0), 0);
  EXPECT_EQ(b->GetError(), 2560);
  // Repeated calls with one position walk backwards packet by packet.
  for (int k = 250; k > 245; --k) {
    // The buffer remembers how far the walk has gone: the same argument gives packet 250, then
    // 249, down to 246.
    ASSERT_EQ(SearchPreviousPTSDTSPacket(b.get(), 0, uint32_t(s.video[251]), 0, 0xE0), 1);
    EXPECT_EQ(b->CurrentPacketPosition(), s.video[k]);
  }
  // A new position starts the walk afresh. Level 2 needs both stamps, and 99 is the nearest index
  // below 100 that divides by 3.
  ASSERT_EQ(SearchPreviousPTSDTSPacket(b.get(), 0, uint32_t(s.video[100]), 2, 0xE0), 1);
  EXPECT_EQ(b->CurrentPacketPosition(), s.video[99]);
  // Nothing before the first packet: error 0 and result 0.
  EXPECT_EQ(SearchPreviousPTSDTSPacket(b.get(), 0, uint32_t(s.video[0]), 0, 0xE0), 0);
  // Error 0 tells an exhausted search from one that failed.
  EXPECT_EQ(b->GetError(), 0);
  // Walking to the next packet with a time stamp.
  ASSERT_EQ(b->SeekTo(s.video[10], 0), 1);
  ASSERT_EQ(b->GoToNextPTSPacket(), 1);
  EXPECT_EQ(b->CurrentPacketPosition(), s.video[11]);
}

TEST(PacketSearch, NearestTimeStampedPacket) {
  const TimedStream s = MakeTimedStream(300);
  TempFile f(s.bytes);
  TestStream t(f.path, kStreamMpeg2Program);
  auto b = Open(t);
  const uint64_t base = s.videoPts[0];
  const uint64_t end = s.videoPts.back();
  for (uint16_t id : {uint16_t(0xE0), uint16_t(0xC0)}) {
    const auto& pts = id == 0xE0 ? s.videoPts : s.audioPts;
    const auto& pos = id == 0xE0 ? s.video : s.audio;
    const uint64_t startPts = pts[0];
    // Targets count from the first PTS and not from zero. 63000 ticks are 0.7 seconds, and a
    // target up to there must give the first packet; 2000000 lies beyond the last packet at 299 *
    // 3600 = 1076400 and must give that one.
    for (uint64_t target : {63000ull, 63001ull, 200000ull, 500000ull, 1000000ull, 2000000ull}) {
      SCOPED_TRACE(testing::Message()
                   << "id " << std::hex << id << std::dec << " target " << target);
      ASSERT_EQ(b->GetNearestPTSPosition(id, target, startPts - 3600, startPts, pos[0], pts.back(),
                                         pos.back(), 1),
                1);
      const uint64_t found = b->CurrentPacketPosition();
      const auto it = std::find(pos.begin(), pos.end(), found);
      ASSERT_NE(it, pos.end());
      // Taken relative to the start, to be comparable with the target.
      const int64_t p = pts[it - pos.begin()] - int64_t(startPts);
      if (target <= 63000) {
        EXPECT_EQ(found, pos[0]);
      } else if (target >= end - base) {
        EXPECT_EQ(found, pos.back());
      } else {
        // The found packet may lie up to 63000 ticks plus one packet step, 66600 in all, to either
        // side of the target.
        EXPECT_LE(std::llabs(int64_t(target) - p), 63000 + 3600);
      }
    }
  }
  // A stream that does not occur ends the search with its own error instead of a packet of another
  // stream.
  EXPECT_EQ(b->GetNearestPTSPosition(0xBD, 100000, 0, 0, 0, 1000000, 100, 1), 0);
  EXPECT_EQ(b->GetError(), 1024);
}

TEST(PacketSearch, NearestPtsSearchEndsOverAGap) {
  // Ten seconds without packets around the target: the search ends on a bound.
  const TimedStream s = MakeTimedStream(300, 150);
  TempFile f(s.bytes);
  TestStream t(f.path, kStreamMpeg2Program);
  auto b = Open(t);
  for (uint16_t id : {uint16_t(0xE0), uint16_t(0xC0)}) {
    const auto& pts = id == 0xE0 ? s.videoPts : s.audioPts;
    const auto& pos = id == 0xE0 ? s.video : s.audio;
    // Packets 149 and 150 are 903600 ticks apart, so this target lies close to the middle and no
    // packet comes within the usual distance of it.
    const uint64_t target = pts[149] - pts[0] + 450000;
    for (uint8_t level : {1, 2}) {
      ASSERT_EQ(b->GetNearestPTSPosition(id, target, pts[0] - 3600, pts[0], pos[0], pts.back(),
                                         pos.back(), level),
                1)
          << std::hex << id;
      const uint64_t found = b->CurrentPacketPosition();
      // Either side of the gap would do; what matters is that the search ends and stands on a real
      // packet of the stream.
      EXPECT_TRUE(std::find(pos.begin(), pos.end(), found) != pos.end());
    }
  }
}

TEST(PacketSearch, NearestPtsFailsOnADamagedHeader) {
  TimedStream s = MakeTimedStream(300);
  // Every video header from packet 100 on carries PTS_DTS_flags '01'.
  for (size_t k = 100; k < s.video.size(); ++k) s.bytes[s.video[k] + 7] = 0x40;
  TempFile f(s.bytes);
  TestStream t(f.path, kStreamMpeg2Program);
  auto b = Open(t);
  const auto& pts = s.videoPts;
  EXPECT_EQ(b->GetNearestPTSPosition(0xE0, 800000, pts[0] - 3600, pts[0], s.video[0], pts.back(),
                                     s.video.back(), 1),
            0);
  // The header's own error must reach the caller and not be replaced by the one for a stream that
  // was not found.
  EXPECT_EQ(b->GetError(), 1793);
}

}  // namespace
