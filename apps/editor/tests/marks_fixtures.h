// The marked streams of tests/fixtures/make-kavlo.sh FOLDER (white pictures
// and tones once a second), made at test time once per build tree.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/support/fixtures.h"

// The path of a marked stream ("ps2_marks.mpg", "vcd_marks.m1v", ...); the
// set is made at the first call. Made in a folder of its own and renamed
// into place, so that test programs running side by side never see a
// half-made set.
inline std::string MarksFixture(const std::string& name) {
  static const std::string folder = [] {
    const std::string done = std::string(TESBA_BIN_DIR) + "/../kavlo_marks";
    if (access((done + "/done").c_str(), F_OK) == 0) return done;
    ScratchFolder fresh("kavlo_marks");
    const std::string make = FixtureFolder() + "/make-kavlo.sh " + fresh.path() + " && touch " +
                             fresh.path() + "/done && mv -T " + fresh.path() + " " + done +
                             " 2>/dev/null";
    if (std::system(make.c_str()) != 0 && access((done + "/done").c_str(), F_OK) != 0)
      ADD_FAILURE() << "make-kavlo.sh failed";
    return done;
  }();
  return folder + "/" + name;
}
