// Fixtures of the multiplexer tests and the peer-tool checks that both the
// program-stream and the transport multiplex tests run on their outputs.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/support/stream_test_support.h"

namespace mux_test {

using namespace stream_test;

inline std::string MuxFixture(const std::string& name) { return Fixture("mux/" + name); }

struct Pair {
  const char* video;
  const char* audio;
  const char* videoFormat;  // ffmpeg's raw format of the video
  bool videoCd;             // also multiplexed as a Video CD
};

inline const Pair kPairs[] = {
    {"vcd_1150k.m1v", "mp2_44k_224k.mp2", "mpeg1video", true},
    {"cbr_6m.m2v", "mp2_48k_192k.mp2", "mpeg2video", false},
    {"vbr_2m.m2v", "mp2_48k_192k.mp2", "mpeg2video", false},
    {"telecine.m2v", "mp2_48k_192k.mp2", "mpeg2video", false},
    {"one_picture.m1v", "one_frame.mp2", "mpeg1video", true},
    // Streams inside system and program files of other multiplexers.
    {"vcd_mplex_system.mpg", "vcd_mplex_system.mpg", "mpeg1video", true},
    {"program_ffmpeg.mpg", "program_ffmpeg.mpg", "mpeg2video", false},
    {"program_telecine.mpg", "program_telecine.mpg", "mpeg2video", false},
};

// The streams of a pair as elementary files: the fixtures themselves, or for
// streams inside a system or program file what ffmpeg -c copy extracts
// (written as dir/in.v and dir/in.a).
struct PairInput {
  std::string video, audio;  // elementary files
  Bytes videoBytes, audioBytes;
};

inline PairInput ElementaryInputs(const Pair& pair, const ScratchFolder& dir) {
  const std::string v = MuxFixture(pair.video), a = MuxFixture(pair.audio);
  if (!std::string(pair.video).ends_with(".mpg")) return {v, a, ReadAll(v), ReadAll(a)};
  PairInput in{dir / "in.v", dir / "in.a", {}, {}};
  in.videoBytes = FfmpegExtract(v, "0:v:0", pair.videoFormat, in.video);
  in.audioBytes = FfmpegExtract(a, "0:a:0", "mp2", in.audio);
  return in;
}

// Presentation span of a multiplexed stream: from its first PTS to the end of
// its last packet; of an elementary stream: the sum of its packet durations.
inline double ProbeDuration(const std::string& file, const char* stream, bool elementary = false) {
  const std::string out =
      Capture("ffprobe -v error -select_streams " + std::string(stream) +
              " -show_entries packet=pts_time,duration_time -of csv=p=0 '" + file + "'");
  double first = 1e30, last = -1e30, sum = 0;
  bool stamped = false;
  for (const char* p = out.c_str(); *p;) {
    double pts = 0, duration = 0;
    if (*p == '\n') {
      // An empty line (side data) carries nothing.
    } else if (!elementary && std::sscanf(p, "%lf,%lf", &pts, &duration) == 2) {
      stamped = true;
      first = std::min(first, pts);
      last = std::max(last, pts + duration);
    } else if (const char* comma = std::strchr(p, ','); comma && *comma) {
      sum += std::atof(comma + 1);
    }
    const char* nl = std::strchr(p, '\n');
    if (!nl) break;
    p = nl + 1;
  }
  return stamped ? last - first : sum;
}

// The output's two streams last as long as the elementary inputs: within
// one picture (of the coded rate; 23.976 for soft telecine) and one audio frame.
inline void ExpectInputDurations(const std::string& out, const Pair& pair, const PairInput& in) {
  const double period =
      std::string(pair.video).find("telecine") != std::string::npos ? 1001.0 / 24000 : 0.04;
  EXPECT_NEAR(ProbeDuration(out, "v:0"), ProbeDuration(in.video, "v:0", true), period);
  EXPECT_NEAR(ProbeDuration(out, "a:0"), ProbeDuration(in.audio, "a:0", true), 1152 / 44100.0);
}

inline double FirstPts(const std::string& file, const char* stream) {
  return std::atof(Capture("ffprobe -v error -select_streams " + std::string(stream) +
                           " -show_entries stream=start_time -of csv=p=0 '" + file + "'")
                       .c_str());
}

// DTS strictly rising and PTS >= DTS in ffprobe's view of one stream.
inline void ExpectStampOrder(const std::string& file, const char* stream) {
  const std::string out = Capture("ffprobe -v error -select_streams " + std::string(stream) +
                                  " -show_entries packet=pts,dts -of csv=p=0 '" + file + "'");
  long long lastDts = -1;
  int line = 0;
  for (const char* p = out.c_str(); *p; ++line) {
    long long pts = 0, dts = 0;
    if (*p != '\n' && std::sscanf(p, "%lld,%lld", &pts, &dts) == 2) {
      EXPECT_GT(dts, lastDts) << stream << " packet " << line;
      EXPECT_GE(pts, dts) << stream << " packet " << line;
      lastDts = dts;
    }
    const char* nl = std::strchr(p, '\n');
    if (!nl) break;
    p = nl + 1;
  }
}

}  // namespace mux_test
