// Runs the scan program over every committed video fixture and compares its
// picture count and picture time stamps with what ffprobe reported.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/fixtures.h"
#include "tests/support/ps_builder.h"
#include "tests/support/test_stream.h"

namespace {

std::string RunCommand(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

// Library kind of a fixture from its name and first bytes; -1 when it holds
// no video the reading buffer can walk.
int KindOf(const std::string& name) {
  const auto ext = name.substr(name.rfind('.') + 1);
  if (ext == "m1v" || ext == "vbs") return kStreamMpeg1Video;
  if (ext == "m2v") return kStreamMpeg2Video;
  if (ext == "vob") return kStreamMpeg2Program;
  if (ext != "mpg") return -1;
  const std::vector<uint8_t> head = ReadWholeFile(Fixture(name));
  if (head.size() < 5 || head[0] || head[1] || head[2] != 1 || head[3] != 0xBA) return -1;
  if ((head[4] & 0xF0) != 0x20) return kStreamMpeg2Program;
  const bool videoCd =
      name.find("vcd") != std::string::npos || name.find("cdxa") != std::string::npos;
  return videoCd ? kStreamVideoCd : kStreamMpeg1System;
}

std::vector<std::string> VideoFixtures() {
  std::vector<std::string> names;
  if (DIR* d = opendir(FixtureFolder().c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name[0] != '.' && KindOf(name) >= 0) names.push_back(name);
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ScanProgram, PicturesAndTimeStampsMatchTheIndependentTool) {
  const std::vector<std::string> names = VideoFixtures();
  ASSERT_GE(names.size(), 15u);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    auto expected = ReadExpected(Fixture("expected/" + name + ".txt"));
    if (expected.empty()) continue;  // a fixture without expected values
    std::string video;
    for (int index = 0; index < 8; ++index) {
      const std::string p = std::to_string(index);
      if (expected["ffprobe.stream." + p + ".codec_type"] == "video") {
        video = p;
        break;
      }
    }
    ASSERT_FALSE(video.empty());
    const int kind = KindOf(name);
    const std::string out = RunCommand(std::string(TESBA_BIN_DIR) + "/scan '" + Fixture(name) +
                                       "' " + std::to_string(kind) + " E0 --pes");
    // Picture lines in coded order and the summary line.
    std::vector<std::string> pts;
    std::string summary;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("code=00 ", 0) == 0) {
        const size_t at = line.find(" pts=");
        pts.push_back(at == std::string::npos ? "N/A" : line.substr(at + 5));
      }
      if (line.rfind("codes=", 0) == 0) summary = line;
    }
    ASSERT_FALSE(summary.empty()) << out;
    const std::string pictures = std::to_string(pts.size());
    EXPECT_NE(summary.find(" pictures=" + pictures + " "), std::string::npos) << summary;
    EXPECT_EQ(pictures, expected["ffprobe.stream." + video + ".nb_read_frames"]);
    EXPECT_EQ(pictures, expected["packets." + video + ".count"]);
    if (kind == kStreamMpeg1Video || kind == kStreamMpeg2Video) continue;  // no PES
    // A packet's PTS belongs to the first picture that starts in it; ffprobe
    // also derives the PTS of B pictures from their DTS, where a packet gives none.
    const std::vector<std::string> want = SplitList(expected["packets." + video + ".pts"]);
    ASSERT_EQ(want.size(), pts.size());
    int stamped = 0;
    for (size_t k = 0; k < pts.size(); ++k) {
      if (pts[k] != "N/A") {
        EXPECT_EQ(pts[k], want[k]) << "picture " << k;
        ++stamped;
      }
      if (want[k] == "N/A") {
        EXPECT_EQ(pts[k], "N/A") << "picture " << k;
      }
    }
    EXPECT_GT(stamped, 0);
  }
}

}  // namespace
