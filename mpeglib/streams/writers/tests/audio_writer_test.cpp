// The audio elementary-stream writer on real streams: the bytes of frames
// A..B against the frame positions the fixture script recorded with an
// independent walker, program streams against ffmpeg's extraction, and the
// failures, cancels and time ranges.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "tests/support/stream_test_support.h"
#include "mpeglib/access/mpeg_vocabulary.h"
#include "mpeglib/access/index/tests/index_test_support.h"
#include "mpeglib/streams/writers/audio_writer.h"
#include "mpeglib/streams/mux/mux_run.h"
#include "mpeglib/streams/writers/output_file.h"

namespace {

using indextest::Audio;
using indextest::Pairs;
using indextest::Ref;
using indextest::Source;
using stream_test::Bytes;
using stream_test::ProgressWindow;
using stream_test::ReadAll;

uint32_t FrameCount(HGLOBAL audio) {
  uint32_t info[4] = {};
  EXPECT_EQ(AudioGetInfo(audio, info), 1);
  auto* b = static_cast<AudioStreamBlock*>(GlobalLock(audio));
  const uint32_t n = b->frameCount;
  GlobalUnlock(audio);
  return n;
}

AudioFormatRecord FormatOf(HGLOBAL audio) {
  AudioFormatRecord f{};
  EXPECT_EQ(AudioGetFormat(audio, &f), 1);
  return f;
}

AudioStreamBlock BlockOf(HGLOBAL h) {
  auto* b = static_cast<AudioStreamBlock*>(GlobalLock(h));
  const AudioStreamBlock copy = *b;
  GlobalUnlock(h);
  return copy;
}

// An output file with one audio output in the source's format.
struct Output {
  HGLOBAL file = 0;
  HGLOBAL audio = 0;
  Output(const std::string& path, HGLOBAL templateDescriptor, const AudioFormatRecord& format) {
    file = CreateOutputFile(path.c_str(), templateDescriptor);
    if (file) audio = CreateAudioOutput(file, &format);
  }
  ~Output() { Close(); }
  void Close() {
    if (audio) {
      FinishAudioOutput(audio);
      CloseAudioOutput(audio);
    }
    if (file) CloseOutputFile(file);
    audio = file = 0;
  }
};

// Frames first..last of an elementary file, through the writer.
Bytes CopyRange(const std::string& fixture, int32_t first, int32_t last, const ScratchFolder& dir,
                uint8_t ac3, int expect = 1) {
  Source s(fixture);
  Audio a(s.get(), 0, ac3);
  EXPECT_NE(a.get(), HGLOBAL(0)) << fixture;
  if (!a.get()) return {};
  FrameCount(a.get());
  const std::string out = dir / "out.bin";
  {
    Output o(out, s.get(), FormatOf(a.get()));
    EXPECT_NE(o.audio, HGLOBAL(0));
    EXPECT_EQ(WriteBlockFrames(a.get(), o.audio, first, last, 0, 0, 0), expect)
        << fixture << " " << first << ".." << last << " error " << LibraryLastError;
  }
  return ReadAll(out);
}

struct EsCase {
  const char* fixture;
  uint8_t ac3;
};

class AudioWriterEs : public ::testing::TestWithParam<EsCase> {};

// Each range is the exact byte slice of its frames, as listed by the
// independent walker: single frames (first, padded, last), a middle run, all.
TEST_P(AudioWriterEs, RangesAreExactSlices) {
  const EsCase c = GetParam();
  const auto frames = Pairs(Ref(std::string(c.fixture) + ".audio.0.list"));
  ASSERT_GE(frames.size(), 4u);
  const Bytes file = ReadAll(Fixture(c.fixture));
  const int32_t n = int32_t(frames.size());
  const std::pair<int32_t, int32_t> ranges[] = {
      {0, 0}, {1, 1}, {2, n / 2}, {n - 1, n - 1}, {0, n - 1}};
  for (auto [first, last] : ranges) {
    ScratchFolder dir;
    const uint64_t from = frames[size_t(first)].first;
    const uint64_t to = frames[size_t(last)].first + frames[size_t(last)].second;
    const Bytes expected(file.begin() + long(from), file.begin() + long(to));
    EXPECT_EQ(CopyRange(c.fixture, first, last, dir, c.ac3), expected)
        << c.fixture << " frames " << first << ".." << last;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, AudioWriterEs,
    ::testing::Values(EsCase{"mp2_twolame_44k_stereo_pad.mp2", 0},
                      EsCase{"mp2_ffmpeg_48k_stereo.mp2", 0}, EsCase{"mp2_twolame_32k_mono.mp2", 0},
                      EsCase{"mp1_mp2enc_44k_stereo.mp1", 0},
                      EsCase{"mp2_twolame_48k_joint_crc.mp2", 0}, EsCase{"ac3_48k_stereo.ac3", 1},
                      EsCase{"ac3_44k_5_1.ac3", 1}, EsCase{"ac3_48k_stereo_swapped.ac3", 1}));

// Audio inside a program stream: the whole stream equals ffmpeg's copy, and a
// range equals the same range of that copy.
TEST(AudioWriter, ProgramStreamFollowsPayloads) {
  ScratchFolder dir;
  const std::string es = dir / "ref.mp2";
  const Bytes reference =
      stream_test::FfmpegExtract(Fixture("ps2_vob_mp2.vob"), "0:a:0", "mp2", es);
  ASSERT_FALSE(reference.empty());
  Source s("ps2_vob_mp2.vob");
  Audio a(s.get(), 0, 0);
  ASSERT_NE(a.get(), HGLOBAL(0));
  const int32_t n = int32_t(FrameCount(a.get()));
  ASSERT_GT(n, 4);
  {
    Output o(dir / "all.mp2", s.get(), FormatOf(a.get()));
    ASSERT_EQ(WriteBlockFrames(a.get(), o.audio, 0, n - 1, 0, 0, 0), 1);
  }
  EXPECT_EQ(ReadAll(dir / "all.mp2"), reference);
  {
    Output o(dir / "part.mp2", s.get(), FormatOf(a.get()));
    ASSERT_EQ(WriteBlockFrames(a.get(), o.audio, 2, n - 2, 0, 0, 0), 1);
  }
  ScratchFolder esDir;
  EXPECT_EQ(ReadAll(dir / "part.mp2"), CopyRange(es, 2, n - 2, esDir, 0));
}

// Ranges appended from two calls follow each other; counts and the finished
// length add up.
TEST(AudioWriter, AppendsAndCounts) {
  ScratchFolder dir;
  Source s("mp2_ffmpeg_48k_stereo.mp2");
  Audio a(s.get(), 0, 0);
  const int32_t n = int32_t(FrameCount(a.get()));
  const std::string out = dir / "out.mp2";
  HGLOBAL file = CreateOutputFile(out.c_str(), s.get());
  ASSERT_NE(file, HGLOBAL(0));
  const AudioFormatRecord format = FormatOf(a.get());
  HGLOBAL o = CreateAudioOutput(file, &format);
  ASSERT_NE(o, HGLOBAL(0));
  ASSERT_EQ(WriteBlockFrames(a.get(), o, 0, 2, 0, 0, 0), 1);
  ASSERT_EQ(WriteBlockFrames(a.get(), o, 5, n - 1, 0, 0, 0), 1);
  const AudioStreamBlock b = BlockOf(o);
  EXPECT_EQ(b.frameCount, uint32_t(3 + n - 5));
  EXPECT_EQ(b.dataLength, uint64_t(576) * b.frameCount);
  EXPECT_EQ(b.durationMs, uint32_t(AudioConvertFrameToMs(int32_t(b.frameCount), &b)));
  ASSERT_EQ(FinishAudioOutput(o), 1);
  auto* d = static_cast<StreamSourceDescriptor*>(GlobalLock(file));
  EXPECT_EQ(d->dataLength, b.dataLength);
  GlobalUnlock(file);
  EXPECT_EQ(CloseAudioOutput(o), 1);
  EXPECT_EQ(CloseOutputFile(file), 1);
  EXPECT_EQ(ReadAll(out).size(), b.dataLength);
}

// AC-3 ranges given in milliseconds convert at 1536 samples a frame.
TEST(AudioWriter, Ac3RangeByTime) {
  ScratchFolder dir;
  Source s("ac3_48k_stereo.ac3");
  Audio a(s.get(), 0, 1);
  FrameCount(a.get());
  int32_t first = 160, last = 416;  // frames 5 and 13 at 32 ms a frame
  {
    Output o(dir / "t.ac3", s.get(), FormatOf(a.get()));
    ASSERT_EQ(CopyAudioFrames(a.get(), o.audio, &first, &last, 0, 0, 0), 1);
  }
  ScratchFolder ref;
  EXPECT_EQ(ReadAll(dir / "t.ac3"), CopyRange("ac3_48k_stereo.ac3", 5, 13, ref, 1));
}

// Refusals: ranges, formats, outputs over sources, kinds without output, the
// 33rd stream, a full disk.
TEST(AudioWriter, Failures) {
  ScratchFolder dir;
  Source s("mp2_ffmpeg_48k_stereo.mp2");
  Audio a(s.get(), 0, 0);
  const int32_t n = int32_t(FrameCount(a.get()));
  const AudioFormatRecord format = FormatOf(a.get());
  {
    Output o(dir / "r.mp2", s.get(), format);
    EXPECT_EQ(WriteBlockFrames(a.get(), o.audio, 3, 2, 0, 0, 0), 0);
    EXPECT_EQ(LibraryLastError, kErrorRange);
    EXPECT_EQ(WriteBlockFrames(a.get(), o.audio, 0, n, 0, 0, 0), 0);
    EXPECT_EQ(LibraryLastError, kErrorRange);
    AudioFormatRecord other = format;
    other.bitRate /= 2;
    Output low(dir / "low.mp2", s.get(), other);
    EXPECT_EQ(WriteBlockFrames(a.get(), low.audio, 0, 1, 0, 0, 0), 0) << "level 0: bit rate";
    EXPECT_EQ(WriteBlockFrames(a.get(), low.audio, 0, 1, 4, 0, 0), 1) << "level 4: kind";
  }
  EXPECT_EQ(CreateOutputFile((dir / "no/such/folder.mp2").c_str(), s.get()), HGLOBAL(0));
  EXPECT_EQ(LibraryLastError, kErrorFileOpen);

  HGLOBAL file = CreateOutputFile((dir / "many.mp2").c_str(), s.get());
  ASSERT_NE(file, HGLOBAL(0));
  std::vector<HGLOBAL> outputs;
  for (int k = 0; k < 32; ++k) outputs.push_back(CreateAudioOutput(file, &format));
  for (HGLOBAL o : outputs) EXPECT_NE(o, HGLOBAL(0));
  EXPECT_EQ(CreateAudioOutput(file, &format), HGLOBAL(0));
  EXPECT_EQ(LibraryLastError, kErrorOutputFull);
  for (HGLOBAL o : outputs) CloseAudioOutput(o);
  CloseOutputFile(file);

  {
    Output full("/dev/full", s.get(), format);
    ASSERT_NE(full.audio, HGLOBAL(0));
    EXPECT_EQ(WriteBlockFrames(a.get(), full.audio, 0, 3, 0, 0, 0), 0);
    EXPECT_EQ(LibraryLastError, kErrorFileWrite);
    EXPECT_EQ(BlockOf(full.audio).frameCount, 0u);
  }
}

// A frame whose header cannot be read ends the copy with 1028; the frames
// before it are in the file but not counted.
TEST(AudioWriter, DamagedFrameHeader) {
  ScratchFolder dir;
  Bytes data = ReadAll(Fixture("mp2_ffmpeg_48k_stereo.mp2"));
  data[2 * 576 + 1] = 0;  // frame 2 loses its sync word
  const std::string damaged = dir / "damaged.mp2";
  stream_test::WriteAll(damaged, data);
  HGLOBAL d = OpenRead(damaged.c_str(), 0, 4);
  ASSERT_NE(d, HGLOBAL(0));
  {
    Audio a(d, 0, 0);
    ASSERT_NE(a.get(), HGLOBAL(0));
    ASSERT_GT(FrameCount(a.get()), 4u);
    Output o(dir / "out.mp2", d, FormatOf(a.get()));
    EXPECT_EQ(WriteBlockFrames(a.get(), o.audio, 0, 4, 0, 0, 0), 0);
    EXPECT_EQ(LibraryLastError, kErrorFormatUnreadable);
    EXPECT_EQ(BlockOf(o.audio).frameCount, 0u);
  }
  CloseRead(d);
  EXPECT_EQ(ReadAll(dir / "out.mp2").size(), 2u * 576);
}

// No output is created over a file open as a source, whatever its name, by
// the writers or the multiplexer; the source stays as it was.
TEST(AudioWriter, OutputsNeverOverAnOpenSource) {
  ScratchFolder dir;
  const std::string source = dir / "source.mp2";
  const Bytes before = ReadAll(Fixture("mp2_ffmpeg_48k_stereo.mp2"));
  stream_test::WriteAll(source, before);
  const std::string link = dir / "link.mp2";
  ASSERT_EQ(symlink(source.c_str(), link.c_str()), 0);
  HGLOBAL s = OpenRead(source.c_str(), 0, 4);
  ASSERT_NE(s, HGLOBAL(0));
  auto* d = static_cast<StreamSourceDescriptor*>(GlobalLock(s));
  const StreamSourceDescriptor model = *d;
  GlobalUnlock(s);
  for (const std::string& path : {source, link}) {
    EXPECT_EQ(CreateOutputFile(path.c_str(), s), HGLOBAL(0));
    EXPECT_EQ(LibraryLastError, kErrorFileOpen);
    EXPECT_EQ(CreateMuxOutput(path.c_str(), &model), HGLOBAL(0));
    EXPECT_EQ(LibraryLastError, kErrorFileOpen);
  }
  CloseRead(s);
  EXPECT_EQ(ReadAll(source), before);
}

// Progress: none for one frame; a cancel returns 1 with whole frames written
// and the counts unchanged.
TEST(AudioWriter, ProgressAndCancel) {
  ScratchFolder dir;
  Source s("mp2_ffmpeg_48k_stereo.mp2");
  Audio a(s.get(), 0, 0);
  const int32_t n = int32_t(FrameCount(a.get()));
  const AudioFormatRecord format = FormatOf(a.get());
  {
    ProgressWindow w;
    Output o(dir / "one.mp2", s.get(), format);
    ASSERT_EQ(WriteBlockFrames(a.get(), o.audio, 4, 4, 0, w.hwnd, w.msg), 1);
    EXPECT_TRUE(w.percents.empty());
  }
  {
    ProgressWindow w;
    Output o(dir / "all.mp2", s.get(), format);
    ASSERT_EQ(WriteBlockFrames(a.get(), o.audio, 0, n - 1, 0, w.hwnd, w.msg), 1);
    ASSERT_EQ(w.percents.size(), size_t(n - 1));
    for (int p : w.percents) EXPECT_LE(p, 100);
  }
  for (int at : {0, 50}) {
    ProgressWindow w;
    w.abortAt = at;
    Output o(dir / "cut.mp2", s.get(), format);
    ASSERT_EQ(WriteBlockFrames(a.get(), o.audio, 0, n - 1, 0, w.hwnd, w.msg), 1);
    const AudioStreamBlock b = BlockOf(o.audio);
    EXPECT_EQ(b.frameCount, 0u);
    const size_t reports = w.percents.size();
    o.Close();
    EXPECT_EQ(ReadAll(dir / "cut.mp2").size(), 576 * reports) << "whole frames only";
  }
}

}  // namespace
