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
};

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
