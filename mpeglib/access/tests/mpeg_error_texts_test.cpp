// The error texts cover exactly the vocabulary's codes, under their names.
#include "mpeglib/access/mpeg_error_texts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "mpeglib/access/mpeg_vocabulary.h"

namespace {

// Name -> code of every "kErrorName = 0x..." line of the vocabulary header.
std::map<std::string, unsigned> CodesInVocabulary() {
  // The header is read as text at run time, because a compiled program cannot list its own
  // constants. A failed open leaves the map empty, which the size check in the first test reports.
  std::ifstream in(std::string(TESBA_SOURCE_DIR) + "/mpeglib/access/mpeg_vocabulary.h");
  std::stringstream text;
  text << in.rdbuf();
  const std::string source = text.str();
  std::map<std::string, unsigned> codes;
  // The hexadecimal form stands first: with the alternatives swapped, "0x104" would match as the
  // plain number 0. Base 0 in stoul then picks the base from the prefix.
  const std::regex entry(R"(\bkError(\w+)\s*=\s*(0x[0-9A-Fa-f]+|\d+))");
  for (auto it = std::sregex_iterator(source.begin(), source.end(), entry);
       it != std::sregex_iterator(); ++it)
    codes[(*it)[1]] = unsigned(std::stoul((*it)[2], nullptr, 0));
  return codes;
}

TEST(MpegErrorTexts, OneRowPerVocabularyCode) {
  const std::map<std::string, unsigned> codes = CodesInVocabulary();
  ASSERT_GT(codes.size(), 40u);
  std::map<std::string, unsigned> rows;
  for (const MpegErrorText& row : MpegErrorTexts()) {
    // A second row of the same name would otherwise vanish in the map and the comparison below
    // would still pass.
    EXPECT_TRUE(rows.emplace(row.name, row.code).second) << row.name << " twice";
    EXPECT_NE(std::string(row.text), "") << row.name;
  }
  EXPECT_EQ(rows, codes);
}

TEST(MpegErrorTexts, Lines) {
  struct Case {
    uint16_t code;
    const char* path;
    const char* line;
  } cases[] = {
      {kErrorFileWrite, "/tmp/out.m2v",
       "error=260 FileWrite: the file cannot be written (is the disk full?) (/tmp/out.m2v)"},
      {kErrorPictureDecode, "", "error=1282 PictureDecode: a picture cannot be decoded"},
      {0x1234, "x", "error=4660 Unknown: an error code the suite does not know (x)"},
  };
  // An empty path leaves out the trailing parentheses, and the code is printed in decimal, so
  // 0x1234 appears as 4660.
  for (const Case& c : cases) EXPECT_EQ(MpegErrorLine(c.code, c.path), c.line);
  EXPECT_STREQ(MpegErrorName(kErrorFileOpen), "FileOpen");
  EXPECT_EQ(FindMpegErrorText(0x1234), nullptr);
}

}  // namespace
