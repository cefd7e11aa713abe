// Encoding tests: the sources tests/fixtures/make-quillan.sh makes once per
// run, and the shell that runs the independent tools on the outputs.
#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <string>

#include "apps/encoder/tests/quillan_test_support.h"

// A command's standard output and error.
inline std::string Shell(const std::string& command) {
  std::string out;
  if (FILE* p = popen((command + " 2>&1").c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    pclose(p);
  }
  return out;
}

inline bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// Parameters as the form sets them.
inline std::function<void(CQuillanDoc*)> Params(bool video, bool audio, bool mpeg1, int kbits,
                                                int q, int bCount) {
  return [=](CQuillanDoc* doc) {
    EncodeParams& p = doc->GetParams();
    p.videoEnabled = video, p.audioEnabled = audio, p.mpeg1 = mpeg1, p.bCount = bCount;
    p.videoCd = 0;
    p.constantBitRate = kbits > 0;
    if (kbits > 0) p.videoBitRate = kbits;
    p.quantiserI = p.quantiserP = p.quantiserB = q;
  };
}

class QuillanEncode : public QuillanProgram {
 protected:
  static void SetUpTestSuite() {
    s_sources = ::testing::TempDir() + "quillan_sources";
    if (!Exists(s_sources + "/avi_128x96.avi"))
      Shell(std::string(TESBA_SOURCE_DIR) + "/tests/fixtures/make-quillan.sh " + s_sources);
  }
  static std::string Source(const std::string& name) { return s_sources + "/" + name; }

  static inline std::string s_sources;
};
