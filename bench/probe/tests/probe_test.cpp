// Runs the probe program over every committed fixture and compares its lines
// with what the independent tools recorded for each fixture.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "tests/support/fixture_expectations.h"
#include "tests/support/fixtures.h"

namespace fs = std::filesystem;

namespace {

std::map<std::string, std::string> ParseLine(const std::string& line, std::string* file) {
  std::map<std::string, std::string> fields;
  std::istringstream in(line);
  in >> *file;
  for (std::string item; in >> item;) {
    const size_t eq = item.find('=');
    if (eq != std::string::npos) fields[item.substr(0, eq)] = item.substr(eq + 1);
  }
  return fields;
}

TEST(Probe, ReportsWhatTheIndependentToolsReport) {
  const fs::path fixtures = FixtureFolder();
  std::string command = std::string(TESBA_BIN_DIR) + "/probe";
  int files = 0;
  for (const auto& e : fs::directory_iterator(fixtures)) {
    const fs::path expectedFile = fixtures / "expected" / (e.path().filename().string() + ".txt");
    if (!e.is_regular_file() || !fs::exists(expectedFile)) continue;
    command += " '" + e.path().string() + "'";
    ++files;
  }
  ASSERT_GT(files, 20);
  const auto matrixValues = expected::Load((fixtures / "formats" / "expected.txt").string());
  for (const fs::path& f : expected::MatrixFixtures(fixtures / "formats", matrixValues)) {
    command += " '" + f.string() + "'";
    ++files;
  }
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char buffer[8192];
  int lines = 0;
  while (std::fgets(buffer, sizeof buffer, pipe)) {
    std::string file;
    auto got = ParseLine(buffer, &file);
    if (got.count("time_us") == 0) continue;  // the summary line
    ++lines;
    const std::string name = fs::path(file).filename().string();
    SCOPED_TRACE(name);
    const bool matrixFixture = fs::path(file).parent_path().filename() == "formats";
    const auto want =
        matrixFixture
            ? expected::MatrixFixtureReport(name, matrixValues)
            : expected::ExpectedReport(
                  name, expected::Load((fixtures / "expected" / (name + ".txt")).string()));
    ASSERT_TRUE(want.count("kind") || want.count("error"));
    for (const auto& [key, value] : want) {
      if (name == "cdxa_avseq01.dat" && key != "kind") continue;  // raw CD sectors
      EXPECT_EQ(got.count(key) ? got[key] : "(none)", value) << key;
    }
  }
  EXPECT_EQ(pclose(pipe), 0);
  EXPECT_EQ(lines, files);
}

}  // namespace
