// The stream files' records on real streams: lengths against what ffprobe
// counted, the rate and time-per-frame tables, and the refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "apps/editor/audio_stream_file.h"
#include "apps/editor/program_stream_file.h"
#include "apps/editor/stream_headers.h"
#include "apps/editor/tests/stream_file_classes.h"
#include "apps/editor/video_stream_file.h"
#include "tests/support/expected_values.h"

namespace fs = std::filesystem;

namespace {

std::string Fixture(const std::string& name) { return std::string(TESBA_FIXTURES) + "/" + name; }

// Opened, its stream handles and information read.
std::unique_ptr<CStreamFile> Open(Class c, const std::string& name) {
  auto file = Make(c, Fixture(name));
  EXPECT_EQ(file->OpenRead(), kOpenResultOpened) << name;
  EXPECT_EQ(file->ReadHeaders(), 1) << name;
  EXPECT_EQ(file->ReadStreamInfo(), 1) << name;
  return file;
}

// ffprobe's frame count of the first stream of a type in expected/<name>.txt.
long ProbedFrames(const std::string& name, const std::string& type) {
  expected::Values v = expected::Load(Fixture("expected/" + name + ".txt"));
  int s = expected::StreamOfType(v, type);
  return s < 0 ? -1 : expected::Int(v, "ffprobe.stream." + std::to_string(s) + ".nb_read_frames");
}

TEST(StreamHeaders, LengthsAreTheFramesFfprobeCounted) {
  struct Case {
    const char* name;
    Class c;
  } cases[] = {
      {"m1v_bframes.m1v", Class::Vid1},
      {"m1v_mpeg2enc.m1v", Class::Vid1},
      {"m1v_mpeg2enc_no_end_code.m1v", Class::Vid1},
      {"m2v_interlaced.m2v", Class::Vid2},
      {"m2v_mpeg2enc.m2v", Class::Vid2},
      {"m2v_progressive.m2v", Class::Vid2},
      {"mpeg1_system.mpg", Class::Sys1},
      {"vcd_ffmpeg.mpg", Class::Sys1},
      {"vcd_mplex.mpg", Class::Sys1},
      {"ps1_mpeg2video.mpg", Class::Sys1},
      {"ps2_vob_mp2.vob", Class::Prg2},
      {"ps2_big_pes.vob", Class::Prg2},
      {"cdxa_avseq01_cdxa2mpeg.vbs", Class::Vid1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto file = Open(c.c, c.name);
    const AVIStreamHeader* video = file->GetVideoHeader();
    ASSERT_NE(video, nullptr);
    EXPECT_EQ((long)video->dwLength, ProbedFrames(c.name, "video"));
    if (c.c == Class::Sys1 || c.c == Class::Prg2) {
      // The audio header counts pictures too; the audio frames are the stream's own.
      const AVIStreamHeader* audio = file->GetAudioHeader();
      ASSERT_NE(audio, nullptr);
      EXPECT_EQ(audio->dwLength, video->dwLength);
      auto* program = static_cast<CPrg2StreamFile*>(file.get());
      EXPECT_EQ((long)program->AudioFrameCount(), ProbedFrames(c.name, "audio"));
    }
  }
  const char* audioFiles[] = {"mp1_mp2enc_44k_stereo.mp1",     "mp2_ffmpeg_48k_stereo.mp2",
                              "mp2_twolame_32k_mono.mp2",      "mp2_twolame_44k_stereo_pad.mp2",
                              "mp2_twolame_48k_joint_crc.mp2", "cdxa_avseq01_cdxa2mpeg.abs"};
  for (const char* name : audioFiles) {
    SCOPED_TRACE(name);
    auto file = Open(Class::Aud1, name);
    ASSERT_NE(file->GetAudioHeader(), nullptr);
    EXPECT_EQ((long)file->GetAudioHeader()->dwLength, ProbedFrames(name, "audio"));
    EXPECT_EQ(file->GetVideoHeader(), nullptr);
  }
  for (const char* name : {"ac3_44k_5_1.ac3", "ac3_48k_stereo.ac3"}) {
    SCOPED_TRACE(name);
    auto file = Open(Class::Ac3, name);
    ASSERT_NE(file->GetAudioHeader(), nullptr);
    EXPECT_EQ((long)file->GetAudioHeader()->dwLength, ProbedFrames(name, "audio"));
  }
  // The editor's and the cut fixtures, counted by their own scripts.
  expected::Values kavlo = expected::Load(Fixture("kavlo/expected.txt"));
  expected::Values cut = expected::Load(Fixture("cut/expected.txt"));
  struct Counted {
    const char* name;
    Class c;
    long frames;
  } counted[] = {
      {"kavlo/m2v_gop300.m2v", Class::Vid2, expected::Int(kavlo, "m2v_gop300.m2v.frames")},
      {"kavlo/ps2_350x250_options_mp2.vob", Class::Prg2,
       expected::Int(kavlo, "ps2_350x250_options_mp2.vob.frames")},
      {"cut/m2v_long.m2v", Class::Vid2, expected::Int(cut, "m2v_long.m2v.pictures")},
      {"cut/m2v_joined.m2v", Class::Vid2, expected::Int(cut, "m2v_joined.m2v.pictures")},
      {"cut/m1v_open.m1v", Class::Vid1, expected::Int(cut, "m1v_open.m1v.pictures")},
      {"cut/ps2_program.mpg", Class::Prg2, expected::Int(cut, "ps2_program.mpg.pictures")},
      {"cut/mpeg1_system.mpg", Class::Sys1, expected::Int(cut, "mpeg1_system.mpg.pictures")},
  };
  for (const Counted& c : counted) {
    SCOPED_TRACE(c.name);
    auto file = Open(c.c, c.name);
    ASSERT_NE(file->GetVideoHeader(), nullptr);
    EXPECT_EQ((long)file->GetVideoHeader()->dwLength, c.frames);
  }
}

// Time per frame (millionths of a second), the header's rate (per 1000 s)
// and the picture or audio frame rate of the records, as the tables say.
TEST(StreamHeaders, RatesAndTimesPerFrame) {
  struct Case {
    const char* name;
    Class c;
    DWORD timePerFrame;
    DWORD reserved0;  // frames per 1000 s
    DWORD rate;       // of the stream header, scale 1000
  } cases[] = {
      {"kavlo/m2v_23976.m2v", Class::Vid2, 41708, 23976, 23976},
      {"kavlo/m2v_25.m2v", Class::Vid2, 40000, 25000, 25000},
      {"kavlo/m2v_29970.m2v", Class::Vid2, 33367, 29970, 29970},
      // MPEG audio: 1152 samples a frame at 32, 44.1 and 48 kHz.
      {"mp2_twolame_32k_mono.mp2", Class::Aud1, 36000, 27777, 27777},
      {"mp2_twolame_44k_stereo_pad.mp2", Class::Aud1, 26122, 38281, 38281},
      {"mp2_ffmpeg_48k_stereo.mp2", Class::Aud1, 24000, 41666, 41666},
      // AC-3: 1536 samples a frame.
      {"ac3_48k_stereo.ac3", Class::Ac3, 32000, 31250, 31250},
      {"ac3_44k_5_1.ac3", Class::Ac3, 34829, 28710, 28711},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto file = Open(c.c, c.name);
    const MainAVIHeader& main = c.c == Class::Vid2
                                    ? static_cast<CVid2StreamFile*>(file.get())->MainHeader()
                                    : static_cast<CAud1StreamFile*>(file.get())->MainHeader();
    EXPECT_EQ(main.dwMicroSecPerFrame, c.timePerFrame);
    EXPECT_EQ(main.dwReserved[0], c.reserved0);
    const AVIStreamHeader* header =
        c.c == Class::Vid2 ? file->GetVideoHeader() : file->GetAudioHeader();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->dwRate, c.rate);
    EXPECT_EQ(header->dwScale, 1000u);
    EXPECT_EQ(header->fccType, c.c == Class::Vid2 ? streamtypeVIDEO : streamtypeAUDIO);
  }
  // A program stream's audio header runs at the audio frame rate (48 kHz MP2).
  auto program = Open(Class::Prg2, "ps2_vob_mp2.vob");
  EXPECT_EQ(program->GetAudioHeader()->dwRate, 41666u);
  EXPECT_EQ(program->GetVideoHeader()->dwRate, 25000u);
  // The picture format: 24-bit DIB rows (a 350-pixel row takes 1052 bytes).
  auto odd = Open(Class::Prg2, "kavlo/ps2_350x250_options_mp2.vob");
  const BITMAPINFOHEADER* format = odd->GetPictureFormat();
  EXPECT_EQ(format->biWidth, 350);
  EXPECT_EQ(format->biHeight, 250);
  EXPECT_EQ(format->biBitCount, 24);
  EXPECT_EQ(format->biSizeImage, 1052u * 250u);
}

// A frame_rate_code outside the table, or no pictures, gives no header; a
// zero rate gives zero times instead of a division.
TEST(StreamHeaders, RefusedCodesAndZeroRates) {
  VideoFormatRecord format{};
  format.horizontalSize = 352;
  format.verticalSize = 288;
  struct Case {
    uint8_t code;
    uint32_t pictures;
    bool filled;
    DWORD timePerFrame;
  } cases[] = {{3, 10, true, 40000}, {8, 10, true, 16667}, {9, 10, false, 0},
               {15, 10, false, 0},   {3, 0, false, 0},     {0, 10, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " " + std::to_string(c.pictures));
    format.frameRateCode = c.code;
    MainAVIHeader main{};
    EXPECT_EQ(FillVideoMainHeader(format, c.pictures, &main), c.filled);
    EXPECT_EQ(main.dwMicroSecPerFrame, c.timePerFrame);
    if (!c.filled) continue;
    FillMainHeaderRates(&main);
    EXPECT_EQ(main.dwMaxBytesPerSec,
              c.timePerFrame ? (DWORD)(352.0 * 288 * 3 * 1e6 / c.timePerFrame) : 0u);
    AVIStreamHeader header{};
    EXPECT_EQ(FillVideoStreamHeader(main, &header), c.timePerFrame != 0);
  }
  // Audio at a zero frame rate: no time per frame, no header.
  MainAVIHeader audio{};
  EXPECT_TRUE(FillAudioMainHeader(0, 5, &audio));
  EXPECT_EQ(audio.dwMicroSecPerFrame, 0u);
  AVIStreamHeader header{};
  EXPECT_FALSE(FillAudioStreamHeader(audio, 0, &header));
  EXPECT_FALSE(FillAudioMainHeader(41666666, 0, &audio));
}

}  // namespace
