#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/probe/probe_report.h"
#include "mpeglib/access/format_api.h"
#include "mpeglib/access/reading_buffer/reading_buffer_api.h"
#include "mpeglib/access/stream_handles.h"
#include "mpeglib/streams/handles/stream_open.h"
#include "mpeglib/streams/handles/system_header.h"
#include "tests/support/fixture_expectations.h"
#include "tests/support/fixtures.h"
#include "tests/support/ps_builder.h"

namespace fs = std::filesystem;

namespace {

const fs::path kFixtures = FixtureFolder();

std::vector<fs::path> StreamFixtures() {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(kFixtures)) {
    const std::string ext = e.path().extension().string();
    if (!e.is_regular_file() || ext == ".sh" || ext == ".py" || ext == ".md") continue;
    if (fs::exists(kFixtures / "expected" / (e.path().filename().string() + ".txt")))
      files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

class TempFile {
 public:
  explicit TempFile(const std::vector<uint8_t>& bytes, const std::string& name = "stream") {
    m_path = fs::temp_directory_path() /
             ("fmt_" + name + "_" + std::to_string(::getpid()) + "_" + std::to_string(++m_n));
    std::ofstream(m_path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  ~TempFile() { fs::remove(m_path); }
  std::string Path() const { return m_path.string(); }

 private:
  fs::path m_path;
  static inline int m_n = 0;
};

// A reading buffer over a whole file (descriptor of kind 4).
class ByteStreamForHeaders {
 public:
  ByteStreamForHeaders(const std::string& path, size_t size) {
    m_file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, 0);
    m_desc = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(StreamSourceDescriptor));
    auto* d = static_cast<StreamSourceDescriptor*>(GlobalLock(m_desc));
    d->dataLength = size;
    d->file = m_file;
    d->streamKind = 4;
    GlobalUnlock(m_desc);
    buffer = CreateDecodingBuffer(m_desc, 10000);
  }
  ~ByteStreamForHeaders() {
    DeleteDecodingBuffer(buffer);
    GlobalFree(m_desc);
    CloseHandle(m_file);
  }
  DecodingBuffer* buffer = nullptr;

 private:
  HANDLE m_file = 0;
  HGLOBAL m_desc = 0;
};

std::vector<uint8_t> ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Every committed fixture: kind and format fields as the independent tools
// recorded them.
TEST(OpenFixtures, KindAndFormatsMatchIndependentTools) {
  const auto files = StreamFixtures();
  ASSERT_GT(files.size(), 20u);
  for (const fs::path& f : files) {
    const std::string name = f.filename().string();
    SCOPED_TRACE(name);
    const auto values = expected::Load((kFixtures / "expected" / (name + ".txt")).string());
    const auto want = expected::ExpectedReport(name, values);
    const auto got = probe::DescribeStreamFile(f.string());
    for (const auto& [key, value] : want) {
      if (name == "cdxa_avseq01.dat" && key != "kind") continue;  // raw sectors
      auto it = got.find(key);
      EXPECT_EQ(it == got.end() ? std::string("(none)") : it->second, value) << key;
    }
  }
  // Streams with downloaded matrices: the matrices handed to the encoder.
  const auto matrixValues = expected::Load((kFixtures / "formats" / "expected.txt").string());
  const auto matrixFiles = expected::MatrixFixtures(kFixtures / "formats", matrixValues);
  ASSERT_EQ(matrixFiles.size(), 2u);
  for (const fs::path& f : matrixFiles) {
    const std::string name = f.filename().string();
    SCOPED_TRACE(name);
    const auto got = probe::DescribeStreamFile(f.string());
    for (const auto& [key, value] : expected::MatrixFixtureReport(name, matrixValues)) {
      auto it = got.find(key);
      EXPECT_EQ(it == got.end() ? std::string("(none)") : it->second, value) << key;
    }
  }
}

// A file of another kind than the one asked for is refused with the code of
// the detected kind; the accepted pairs open.
TEST(OpenFixtures, ExpectedKindIsEnforced) {
  struct Case {
    const char* file;
    uint32_t expected;
    uint16_t error;  // 0: opens
  } cases[] = {
      {"m1v_mpeg2enc.m1v", 6, 0},
      {"m1v_mpeg2enc.m1v", 2, 266},
      {"m2v_progressive.m2v", 1, 275},
      {"m2v_progressive.m2v", 6, 0},
      {"vcd_mplex.mpg", 0, 0},
      {"vcd_mplex.mpg", 5, 279},
      {"mpeg1_system.mpg", 3, 0},
      {"mpeg1_system.mpg", 1, 267},
      {"ps2_dvd_nav.vob", 5, 0},
      {"ps2_dvd_nav.vob", 0, 274},
      {"ps2_vob_mp2.vob", 9, 274},
      {"mp2_ffmpeg_48k_stereo.mp2", 7, 0},
      {"mp2_ffmpeg_48k_stereo.mp2", 8, 265},
      {"ac3_48k_stereo.ac3", 2, 278},
      {"ts_mp2_ac3.ts", 5, 280},
      {"ts_mp2_ac3.ts", 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.file << " as " << c.expected);
    HGLOBAL d = OpenRead((kFixtures / c.file).string().c_str(), 0, c.expected);
    EXPECT_EQ(LibraryLastError, c.error);
    EXPECT_EQ(d != 0, c.error == 0);
    if (d != 0) {
      EXPECT_EQ(CloseRead(d), 1);
    }
  }
}

TEST(OpenFixtures, DescriptorRecordsPathLengthAndStreamCounts) {
  const std::string path = (kFixtures / "vcd_mplex.mpg").string();
  HGLOBAL d = OpenRead(path.c_str(), 0, 4);
  ASSERT_NE(d, 0u);
  StreamSourceDescriptor info;
  ASSERT_EQ(GetStreamFileInfo(d, &info), 1);
  EXPECT_EQ(info.dataLength, fs::file_size(path));
  EXPECT_STREQ(info.path, path.c_str());
  EXPECT_NE(info.file, 0u);
  EXPECT_EQ(info.streamKind, 3u);
  // Both Video CD headers merged: video entry first, then the audio entry.
  EXPECT_EQ(info.format.videoBound, 1);
  EXPECT_EQ(info.format.audioBound, 1);
  EXPECT_EQ(info.format.cspsFlag, 1);
  EXPECT_NE(info.format.bounds[0].boundScale, 255);
  EXPECT_NE(info.format.bounds[1].boundScale, 255);
  EXPECT_EQ(info.format.bounds[2].boundScale, 255);
  EXPECT_EQ(CloseRead(d), 1);
  // Elementary and transport streams get fixed summaries.
  d = OpenRead((kFixtures / "m1v_mpeg2enc.m1v").string().c_str(), 0, 4);
  ASSERT_NE(d, 0u);
  GetStreamFileInfo(d, &info);
  EXPECT_EQ(info.format.videoBound, 1);
  EXPECT_EQ(info.format.audioBound, 0);
  EXPECT_EQ(info.format.bounds[67].boundScale, 255);
  CloseRead(d);
  d = OpenRead((kFixtures / "ts_mp2_ac3.ts").string().c_str(), 0, 4);
  ASSERT_NE(d, 0u);
  GetStreamFileInfo(d, &info);
  const SystemHeaderRecord zero{};
  EXPECT_EQ(std::memcmp(&info.format, &zero, sizeof zero), 0);
  CloseRead(d);
}

TEST(OpenErrors, FilesAndArguments) {
  EXPECT_EQ(OpenRead("/nonexistent/file.mpg", 0, 4), 0u);
  EXPECT_EQ(LibraryLastError, 258);
  EXPECT_EQ(OpenRead((kFixtures / "m1v_mpeg2enc.m1v").string().c_str(), 3, 4), 0u);
  EXPECT_EQ(LibraryLastError, 262);
  // 127 characters fit the descriptor's path field with its terminating zero.
  const auto stream = ReadBytes(kFixtures / "m1v_mpeg2enc.m1v");
  std::string fits = (fs::temp_directory_path() / "fmt_").string();
  fits += std::string(127 - fits.size(), 'p');
  std::ofstream(fits, std::ios::binary)
      .write(reinterpret_cast<const char*>(stream.data()), std::streamsize(stream.size()));
  HGLOBAL d = OpenRead(fits.c_str(), 0, 4);
  ASSERT_NE(d, 0u);
  StreamSourceDescriptor info;
  GetStreamFileInfo(d, &info);
  EXPECT_STREQ(info.path, fits.c_str());
  CloseRead(d);
  fs::remove(fits);
  // A path that does not fit the descriptor's 128 characters is refused.
  const std::string longPath = "/tmp/" + std::string(130, 'a');
  EXPECT_EQ(OpenRead(longPath.c_str(), 0, 4), 0u);
  EXPECT_EQ(LibraryLastError, 258);
  EXPECT_EQ(GetStreamFileInfo(0, nullptr), 0);
  EXPECT_EQ(LibraryLastError, 769);
  EXPECT_EQ(CloseRead(12345), 0);
  EXPECT_EQ(LibraryLastError, 769);
}

TEST(OpenErrors, EmptyRandomAndDamagedFilesAreRefused) {
  std::mt19937 rng(7);
  std::vector<uint8_t> noise(50000);
  for (auto& b : noise) b = static_cast<uint8_t>(rng() & 0xEF);  // no 0xFF sync bytes
  std::vector<uint8_t> shortTs(300, 0);
  shortTs[0] = 0x47;
  shortTs[188] = 0x47;
  std::vector<uint8_t> badTs(2000, 0x11);
  badTs[0] = 0x47;  // offset 188 is not 0x47: falls through to the other tests
  std::vector<uint8_t> lonelySequenceHeader = {0, 0, 1, 0xB3, 0x0B, 0x00, 0x90};
  std::vector<uint8_t> packOnly = {0, 0, 1, 0xBA, 0x44, 0, 4, 0, 4, 1, 0, 0, 3, 0xF8};
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"one byte", {0x47}},
      {"random", noise},
      {"short transport", shortTs},
      {"bad transport", badTs},
      {"truncated sequence header", lonelySequenceHeader},
      {"MPEG-2 pack without system header", packOnly},
      {"AC-3 sync only", {0x0B, 0x77, 0, 0, 0x50}},
      {"audio sync only", {0xFF, 0xFD, 0x90, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFile t(c.bytes);
    HGLOBAL d = OpenRead(t.Path().c_str(), 0, 4);
    EXPECT_EQ(d, 0u);
    EXPECT_EQ(LibraryLastError, 264);
    if (d) CloseRead(d);
  }
}

// Cut and bit-flipped fixtures never crash or hang; each prefix of a few
// streams opens or is refused with 264.
TEST(OpenErrors, PrefixesOfRealStreams) {
  for (const char* name : {"vcd_mplex.mpg", "ps2_dvd_nav.vob", "ac3_44k_5_1.ac3",
                           "mp2_twolame_44k_stereo_pad.mp2", "m2v_mpeg2enc.m2v"}) {
    const auto bytes = ReadBytes(kFixtures / name);
    for (size_t cut :
         {size_t(3), size_t(11), size_t(100), size_t(700), size_t(2400), size_t(5000)}) {
      if (cut >= bytes.size()) continue;
      TempFile t(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)));
      HGLOBAL d = OpenRead(t.Path().c_str(), 0, 4);
      if (d) {
        CloseRead(d);
      } else {
        EXPECT_EQ(LibraryLastError, 264) << name << " cut " << cut;
      }
    }
  }
}

std::vector<uint8_t> WithTrailer(std::vector<uint8_t> bytes, uint32_t length) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(length >> (8 * i)));
  for (const char* p = kTrailerTag; *p; ++p) bytes.push_back(static_cast<uint8_t>(*p));
  return bytes;
}

TEST(Trailer, LengthIsTakenOnlyWhenItFits) {
  const auto stream = ReadBytes(kFixtures / "m1v_mpeg2enc.m1v");
  std::vector<uint8_t> padded = stream;
  padded.resize(stream.size() + 5000, 0xAA);  // junk behind the stream
  TempFile ok(WithTrailer(padded, static_cast<uint32_t>(stream.size())));
  HGLOBAL d = OpenRead(ok.Path().c_str(), 0, 1);
  ASSERT_NE(d, 0u);
  StreamSourceDescriptor info;
  GetStreamFileInfo(d, &info);
  EXPECT_EQ(info.dataLength, stream.size());
  CloseRead(d);
  // A length beyond the file is not trusted: the data length stays the file size.
  TempFile big(WithTrailer(stream, 0xFFFFFF00u));
  d = OpenRead(big.Path().c_str(), 0, 1);
  ASSERT_NE(d, 0u);
  GetStreamFileInfo(d, &info);
  EXPECT_EQ(info.dataLength, stream.size() + 12);
  CloseRead(d);
  // A trailer alone (12 bytes) with length 0: no data, not recognised.
  TempFile alone(WithTrailer({}, 0));
  EXPECT_EQ(OpenRead(alone.Path().c_str(), 0, 4), 0u);
  EXPECT_EQ(LibraryLastError, 264);
}

TEST(Detection, ByteSwappedAc3AndAudioBehindJunk) {
  auto ac3 = ReadBytes(kFixtures / "ac3_48k_stereo_swapped.ac3");
  ASSERT_EQ(ac3[0], 0x77);
  TempFile swapped(ac3);
  HGLOBAL d = OpenRead(swapped.Path().c_str(), 0, 8);
  ASSERT_NE(d, 0u);
  CloseRead(d);
  // MPEG audio behind leading junk is found by the last fallback.
  std::vector<uint8_t> junk(777, 0x12);
  const auto mp2 = ReadBytes(kFixtures / "mp2_twolame_32k_mono.mp2");
  junk.insert(junk.end(), mp2.begin(), mp2.end());
  TempFile behind(junk);
  d = OpenRead(behind.Path().c_str(), 0, 2);
  EXPECT_NE(d, 0u);
  if (d) CloseRead(d);
  // A single frame is MPEG audio; one frame with a wrong second header is not.
  const std::vector<uint8_t> one(mp2.begin(), mp2.begin() + 288);
  TempFile single(one);
  d = OpenRead(single.Path().c_str(), 0, 2);
  EXPECT_NE(d, 0u);
  if (d) CloseRead(d);
  std::vector<uint8_t> two = one;
  two.insert(two.end(), one.begin(), one.end());
  two[288 + 2] ^= 0x10;  // second header: another bit rate
  TempFile mismatch(two);
  EXPECT_EQ(OpenRead(mismatch.Path().c_str(), 0, 4), 0u);
  EXPECT_EQ(LibraryLastError, 264);
}

// MPEG-2 pack stream with a private stream 2 packet of the navigation sizes
// before the first audio or video packet: opened as kind 5.
TEST(Detection, NavigationPacketsGiveProgramStream) {
  const std::vector<uint8_t> pack = {0, 0, 1, 0xBA, 0x44, 0, 4, 0, 4, 1, 0x01, 0x89, 0xC3, 0xF8};
  const std::vector<uint8_t> sys = {0,    0,    1,    0xBB, 0,    12,   0x80, 0xC4, 0xE1,
                                    0x04, 0xE1, 0xFF, 0xE0, 0xE0, 0xE8, 0xC0, 0xC0, 0x20};
  for (int dsi : {0, 1}) {
    std::vector<uint8_t> f = pack;
    f.insert(f.end(), sys.begin(), sys.end());
    f.insert(f.end(), {0, 0, 1, 0xBE, 0, 4, 0xFF, 0xFF, 0xFF, 0xFF});  // padding
    const uint16_t len = dsi ? 1018 : 980;
    f.insert(f.end(), {0, 0, 1, 0xBF, uint8_t(len >> 8), uint8_t(len & 0xFF)});
    f.push_back(static_cast<uint8_t>(dsi));
    f.resize(f.size() + len - 1, 0);
    f.insert(f.end(), {0, 0, 1, 0xB9});
    TempFile t(f);
    uint32_t kind = 0;
    HGLOBAL d = OpenRead(t.Path().c_str(), 0, 4);
    ASSERT_NE(d, 0u) << dsi;
    StreamSourceDescriptor info;
    GetStreamFileInfo(d, &info);
    EXPECT_EQ(info.streamKind, 5u);
    EXPECT_EQ(info.format.videoBound, 1);
    EXPECT_EQ(info.format.audioBound, 1);
    // The detection itself (plain file reads, kind 4) names the navigation form.
    auto* desc = static_cast<StreamSourceDescriptor*>(GlobalLock(d));
    desc->streamKind = 4;
    EXPECT_EQ(ProbePackStreamKind(d, &kind), 1);
    EXPECT_EQ(kind, 10u);
    desc->streamKind = 5;
    GlobalUnlock(d);
    CloseRead(d);
  }
  // The same with streams of the independent tool: navigation packets or none.
  for (const auto& [name, detected] : {std::pair<const char*, uint32_t>{"ps2_dvd_nav.vob", 10},
                                       {"ps2_vob_mp2.vob", 5},
                                       {"ps2_lpcm.vob", 5}}) {
    SCOPED_TRACE(name);
    HGLOBAL d = OpenRead((kFixtures / name).string().c_str(), 0, 4);
    ASSERT_NE(d, 0u);
    auto* desc = static_cast<StreamSourceDescriptor*>(GlobalLock(d));
    EXPECT_EQ(desc->streamKind, 5u);
    desc->streamKind = 4;
    uint32_t kind = 0;
    EXPECT_EQ(DetectStreamKind(d, &kind), 1);
    EXPECT_EQ(kind, detected);
    desc->streamKind = 5;
    GlobalUnlock(d);
    CloseRead(d);
  }
}

std::vector<uint8_t> SystemHeader(uint32_t videoBound, uint32_t audioBound,
                                  const std::vector<uint8_t>& ids) {
  const uint32_t d = 1u << 31 | 5000u << 9 | 1u << 8 | audioBound << 2;
  const uint32_t w = 3u << 14 | 1u << 13 | videoBound << 8 | 0xFF;
  const size_t length = 6 + 3 * ids.size();
  std::vector<uint8_t> h = {0,
                            0,
                            1,
                            0xBB,
                            uint8_t(length >> 8),
                            uint8_t(length),
                            uint8_t(d >> 24),
                            uint8_t(d >> 16),
                            uint8_t(d >> 8),
                            uint8_t(d),
                            uint8_t(w >> 8),
                            uint8_t(w)};
  for (uint8_t id : ids) h.insert(h.end(), {id, 0xE0, 0xE8});
  return h;
}

// An MPEG-1 sequence header of the given width, then a GOP start code.
std::vector<uint8_t> VideoPayload(uint32_t width) {
  return {0,
          0,
          1,
          0xB3,
          uint8_t(width >> 4),
          uint8_t(width << 4 | 1),
          0x20,
          0x13,
          0x00,
          0x3A,
          0x98,
          0x50,
          0,
          0,
          1,
          0xB8,
          0,
          0,
          0,
          0};
}

// The video reader passes over at most as many packets of other video streams
// as the system header announces video streams (1 to 16).
TEST(StreamReaders, OtherVideoStreamsBeforeTheWantedOne) {
  for (uint32_t videoBound : {1u, 2u}) {
    SCOPED_TRACE(videoBound);
    PsBuilder ps(true);
    ps.Pack();
    ps.Put(SystemHeader(videoBound, 0, {0xE0, 0xE1}));
    ps.Pes(0xE1, VideoPayload(720));
    ps.Pes(0xE0, VideoPayload(352));
    ps.Put({0, 0, 1, 0xB9});
    TempFile t(ps.bytes);
    HGLOBAL d = OpenRead(t.Path().c_str(), 0, 5);
    ASSERT_NE(d, 0u) << LibraryLastError;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(VideoStreamBlock));
    auto* block = static_cast<VideoStreamBlock*>(GlobalLock(h));
    block->descriptor = d;
    EXPECT_EQ(ReadVideoStreamFormat(block), videoBound == 2 ? 1 : 0);
    if (videoBound == 2) {
      EXPECT_EQ(block->format.horizontalSize, 352u);
    }
    std::memset(&block->format, 0, sizeof block->format);
    block->streamNumber = 1;
    EXPECT_EQ(ReadVideoFormat(block), 1);
    EXPECT_EQ(block->format.horizontalSize, 720u);
    GlobalUnlock(h);
    GlobalFree(h);
    CloseRead(d);
  }
}

// A reader handed a stream of another kind gives up at the end of the data;
// on AC-3 files the sync search consumes nothing, so it must not be repeated.
TEST(StreamReaders, StreamsOfAnotherKindEndTheSearch) {
  for (const char* name : {"ac3_48k_stereo.ac3", "ac3_48k_stereo_swapped.ac3",
                           "mp2_ffmpeg_48k_stereo.mp2", "m2v_mpeg2enc.m2v"}) {
    SCOPED_TRACE(name);
    HGLOBAL d = OpenRead((kFixtures / name).string().c_str(), 0, 4);
    ASSERT_NE(d, 0u);
    StreamSourceDescriptor info;
    GetStreamFileInfo(d, &info);
    HGLOBAL hv = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(VideoStreamBlock));
    HGLOBAL ha = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(AudioStreamBlock));
    auto* video = static_cast<VideoStreamBlock*>(GlobalLock(hv));
    auto* audio = static_cast<AudioStreamBlock*>(GlobalLock(ha));
    video->descriptor = audio->descriptor = d;
    EXPECT_EQ(ReadVideoStreamFormat(video), info.streamKind == 6 ? 1 : 0);
    EXPECT_EQ(ReadMPEGAudioStreamFormat(audio), info.streamKind == 2 ? 1 : 0);
    std::memset(&audio->format, 0, sizeof audio->format);
    EXPECT_EQ(ReadAC3StreamFormat(audio), info.streamKind == 8 ? 1 : 0);
    GlobalUnlock(hv);
    GlobalUnlock(ha);
    GlobalFree(hv);
    GlobalFree(ha);
    CloseRead(d);
  }
}

// Video CD system headers: video-only then audio-only, and the other way round,
// give one record with the video entry first; a list that names 0xB9 fills all
// video entries; bounds beyond the record never write past its 68 entries.
TEST(SystemHeaders, MergingAndBounds) {
  for (bool audioFirst : {false, true}) {
    SCOPED_TRACE(audioFirst ? "audio header first" : "video header first");
    PsBuilder ps(false);
    std::vector<uint8_t> video = SystemHeader(1, 0, {0xE0});
    std::vector<uint8_t> audio = SystemHeader(0, 1, {0xC0});
    for (auto* h : {&video, &audio}) (*h)[9] |= 0x01;  // CSPS
    audio[13] = 0xC0;                                  // bound scale 0 for audio
    ps.Pack();
    ps.Put(audioFirst ? audio : video);
    ps.Pes(0xBE, std::vector<uint8_t>(20, 0xFF));
    ps.Pack();
    ps.Put(audioFirst ? video : audio);
    ps.Pes(0xBE, std::vector<uint8_t>(20, 0xFF));
    ps.Pack();
    ps.Pes(0xE0, VideoPayload(352));
    ps.Pes(0xC0, {0xFF, 0xFD, 0xB0, 0x04});
    ps.Put({0, 0, 1, 0xB9});
    TempFile t(ps.bytes);
    HGLOBAL d = OpenRead(t.Path().c_str(), 0, 4);
    ASSERT_NE(d, 0u) << LibraryLastError;
    StreamSourceDescriptor info;
    GetStreamFileInfo(d, &info);
    EXPECT_EQ(info.streamKind, 3u);
    EXPECT_EQ(info.format.videoBound, 1);
    EXPECT_EQ(info.format.audioBound, 1);
    EXPECT_EQ(info.format.bounds[0].boundScale, 1);  // video entry
    EXPECT_EQ(info.format.bounds[1].boundScale, 0);  // audio entry
    EXPECT_EQ(info.format.bounds[1].sizeBound, 0xE8);
    EXPECT_EQ(info.format.bounds[2].boundScale, 255);
    CloseRead(d);
  }
  {  // 0xB9 gives every video entry its bound
    std::vector<uint8_t> h = SystemHeader(3, 2, {0xB9, 0xC0});
    h.insert(h.end(), {0, 0, 1, 0xB9});  // the byte behind the list ends it
    TempFile t(std::vector<uint8_t>(h.begin() + 4, h.end()));
    ByteStreamForHeaders s(t.Path(), h.size() - 4);
    SystemHeaderRecord r{};
    ASSERT_EQ(ParseSystemHeader(s.buffer, &r, true), 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(r.bounds[i].sizeBound, 0xE8);
    EXPECT_EQ(r.bounds[3].sizeBound, 0xE8);  // the first audio stream
    EXPECT_EQ(r.bounds[4].boundScale, 255);
  }
  {  // 31 video and 63 audio streams: refused, nothing stored past entry 68
    std::vector<uint8_t> ids(40, 0xE0);
    ids.insert(ids.end(), 70, 0xC0);
    ids.push_back(0xB8);
    std::vector<uint8_t> h = SystemHeader(31, 63, ids);
    h.insert(h.end(), {0, 0, 1, 0xB9});  // the byte behind the list ends it
    TempFile t(std::vector<uint8_t>(h.begin() + 4, h.end()));
    ByteStreamForHeaders s(t.Path(), h.size() - 4);
    SystemHeaderRecord r{};
    EXPECT_EQ(ParseSystemHeader(s.buffer, &r, true), 0);
    EXPECT_EQ(r.audioBound, 63);
    EXPECT_EQ(r.bounds[67].sizeBound, 0xE8);
    EXPECT_EQ(r.rateBound, 5000u);  // the fields behind the entries are intact
    EXPECT_EQ(r.videoBound, 31);
  }
}

}  // namespace
