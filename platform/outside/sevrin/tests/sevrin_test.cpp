/*
 * Runs both library calls on a Video CD fixture and compares the results with reference files byte
 * for byte. Other tests patch a copy of the fixture in memory, write it to a scratch folder and
 * check the return value, the last error and which output files exist. The patches rely on the
 * fixture's fixed 44-byte header and whole 2352-byte sectors. Progress and cancelling are tested
 * through a real window handle, whose procedure records reports in a shared pointer's target.
 */
#include "platform/outside/sevrin/sevrin.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/fixtures.h"

namespace {

using Bytes = std::vector<uint8_t>;

// 12 + 24 + 8 bytes, which puts the fmt size at offset 16 and the data size at 40, where the
// bad-input test patches them.
constexpr size_t kHeader = 44;  // RIFF, CDXA, 16-byte fmt chunk, data chunk header
constexpr size_t kSector = 2352;
constexpr size_t kData = 2324;

Bytes readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

bool exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

class SevrinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dat = readFile(Fixture("cdxa_avseq01.dat"));
    // readFile gives an empty result for a file it cannot open, so a missing fixture is caught
    // here, before sectorData would point outside the buffer.
    ASSERT_GT(m_dat.size(), kHeader + kSector);
  }
  std::string path(const std::string& name) const { return m_dir / name; }
  std::string writeDat(const std::string& name, const Bytes& bytes) const {
    writeFile(path(name), bytes);
    return path(name);
  }
  size_t sectors() const { return (m_dat.size() - kHeader) / kSector; }
  // The pointer goes into `dat` itself and is valid only until that vector is resized.
  uint8_t* sectorData(Bytes& dat, size_t sector) const {
    return dat.data() + kHeader + sector * kSector + 24;
  }

  ScratchFolder m_dir{"sevrin"};
  Bytes m_dat;
};

TEST_F(SevrinTest, SystemStreamEqualsReferenceExtraction) {
  const std::string out = path("out.m1c");
  // Only the low byte of the result is compared here.
  ASSERT_EQ(
      SevrinDLL_MPEG1VCDSysExtractFromFile(Fixture("cdxa_avseq01.dat").c_str(), out.c_str(), 0, 0) &
          0xFF,
      1);
  EXPECT_EQ(readFile(out), readFile(Fixture("cdxa_avseq01_cdxa2mpeg.mpg")));
}

TEST_F(SevrinTest, DemuxWritesSelectedStreamsUnderFixedExtensions) {
  const Bytes audio = readFile(Fixture("cdxa_avseq01_cdxa2mpeg.abs"));
  const Bytes video = readFile(Fixture("cdxa_avseq01_cdxa2mpeg.vbs"));
  struct Case {
    int selection;
    bool audio;
    bool video;
  };
  // Selection 0 asks for both streams, 1 for audio and 2 for video; the files not asked for must
  // be absent.
  for (const Case& c : {Case{0, true, true}, Case{1, true, false}, Case{2, false, true}}) {
    SCOPED_TRACE(c.selection);
    const std::string base = path("sel" + std::to_string(c.selection));
    ASSERT_EQ(SevrinDLL_MPEG1VCDDemuxFromFile(Fixture("cdxa_avseq01.dat").c_str(), base.c_str(),
                                              c.selection, 0, 0) &
                  0xFF,
              1);
    EXPECT_EQ(exists(base + ".abs"), c.audio);
    EXPECT_EQ(exists(base + ".vbs"), c.video);
    if (c.audio) {
      EXPECT_EQ(readFile(base + ".abs"), audio);
    }
    if (c.video) {
      EXPECT_EQ(readFile(base + ".vbs"), video);
    }
    // The base is only a prefix, so no file may appear under the bare name.
    EXPECT_FALSE(exists(base));
  }
}

TEST_F(SevrinTest, NamesAppendToTheWholeBaseAndLeaveBuffersAlone) {
  // Buffers as the caller passes them: 260 characters, text then leftovers.
  char input[260], base[260];
  // The filler after each terminator lets the memcmp calls below notice a write anywhere in the
  // 260 bytes, not just in the text.
  memset(input, 'x', sizeof input);
  memset(base, 'y', sizeof base);
  const std::string in = Fixture("cdxa_avseq01.dat");
  // The dots matter: code that replaced an extension would turn clip.part.v1 into clip.part.abs.
  const std::string b = path("clip.part.v1");
  memcpy(input, in.c_str(), in.size() + 1);
  memcpy(base, b.c_str(), b.size() + 1);
  char inputCopy[260], baseCopy[260];
  memcpy(inputCopy, input, sizeof input);
  memcpy(baseCopy, base, sizeof base);

  ASSERT_EQ(SevrinDLL_MPEG1VCDDemuxFromFile(input, base, 0, 0, 0), TRUE);
  EXPECT_TRUE(exists(b + ".abs"));
  EXPECT_TRUE(exists(b + ".vbs"));
  EXPECT_EQ(memcmp(input, inputCopy, sizeof input), 0);
  EXPECT_EQ(memcmp(base, baseCopy, sizeof base), 0);
}

TEST_F(SevrinTest, EmptySectorsInsideTheStreamAreKept) {
  // Only the empty sectors around the stream are left out; one inside stays as
  // 2324 zero bytes, so later sectors keep their offsets.
  Bytes dat = m_dat;
  const size_t inner = 10;
  // The sector must hold data beforehand, or blanking it would change nothing and the test would
  // prove nothing.
  ASSERT_FALSE(std::all_of(sectorData(dat, inner), sectorData(dat, inner) + kData,
                           [](uint8_t v) { return v == 0; }));
  std::fill(sectorData(dat, inner), sectorData(dat, inner) + kData, 0);
  const std::string in = writeDat("inner.dat", dat);
  Bytes expected = readFile(Fixture("cdxa_avseq01_cdxa2mpeg.mpg"));
  // The reference starts at the first sector with data, so sector numbers shift by the leading
  // empty ones. With 2 of those, sector 10 becomes block 8, at bytes 18592 to 20915. The first
  // data sector has to lie before `inner`.
  size_t leading = 0;
  while (std::all_of(sectorData(dat, leading), sectorData(dat, leading) + kData,
                     [](uint8_t v) { return v == 0; })) {
    ++leading;
  }
  std::fill(expected.begin() + std::ptrdiff_t((inner - leading) * kData),
            expected.begin() + std::ptrdiff_t((inner - leading + 1) * kData), 0);
  ASSERT_EQ(SevrinDLL_MPEG1VCDSysExtractFromFile(in.c_str(), path("inner.mpg").c_str(), 0, 0),
            TRUE);
  EXPECT_EQ(readFile(path("inner.mpg")), expected);
}

TEST_F(SevrinTest, BadInputFailsAndLeavesNoOutput) {
  Bytes notRiff = m_dat;
  memcpy(notRiff.data(), "RIFX", 4);
  Bytes wave = m_dat;
  memcpy(wave.data() + 8, "WAVE", 4);
  // The data size still counts the full last sector, so it now reaches past the end of the file.
  Bytes cutInSector(m_dat.begin(), m_dat.end() - kSector / 2);
  Bytes oddSize = m_dat;
  oddSize.resize(m_dat.size() - 100);
  // Here the size field agrees with the shortened file, which leaves the whole-sector check as the
  // one to refuse it.
  const uint32_t shortData = uint32_t(m_dat.size() - kHeader - 100);
  memcpy(oddSize.data() + 40, &shortData, 4);  // little-endian host
  // Keeps 36 bytes, the RIFF header and the fmt chunk, so the walk finds no further chunk header
  // to read.
  Bytes headerOnly(m_dat.begin(), m_dat.begin() + kHeader - 8);
  // This and notMpeg pass Open and fail only while sectors are read. For the extraction call the
  // output has already been created by then, so its absence shows that it was removed.
  Bytes allEmpty = m_dat;
  for (size_t s = 0; s < sectors(); ++s)
    std::fill(sectorData(allEmpty, s), sectorData(allEmpty, s) + kData, 0);
  Bytes notMpeg = m_dat;
  for (size_t s = 0; s < sectors(); ++s)
    std::fill(sectorData(notMpeg, s), sectorData(notMpeg, s) + kData, 0x5A);
  Bytes hugeChunk = m_dat;
  // In 32 bits, 20 + 0xFFFFFFF0 would wrap to 4 and look like a valid position; the reader's
  // 64-bit sum stays past the end.
  const uint32_t huge = 0xFFFFFFF0u;
  memcpy(hugeChunk.data() + 16, &huge, 4);  // "fmt " chunk running past the end

  struct Case {
    const char* name;
    Bytes bytes;
  };
  const std::vector<Case> cases = {
      {"empty", {}},
      {"mpeg_not_riff", readFile(Fixture("vcd_mplex.mpg"))},
      {"rifx", notRiff},
      {"riff_wave", wave},
      {"cut_in_sector", cutInSector},
      {"data_not_whole_sectors", oddSize},
      {"no_data_chunk", headerOnly},
      {"chunk_past_end", hugeChunk},
      {"only_empty_sectors", allEmpty},
      {"sectors_without_packs", notMpeg},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string in = writeDat(std::string(c.name) + ".dat", c.bytes);
    const std::string out = path(std::string(c.name) + ".m1c");
    const std::string base = path(c.name);
    EXPECT_EQ(SevrinDLL_MPEG1VCDSysExtractFromFile(in.c_str(), out.c_str(), 0, 0) & 0xFF, 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_BAD_FORMAT));
    EXPECT_EQ(SevrinDLL_MPEG1VCDDemuxFromFile(in.c_str(), base.c_str(), 0, 0, 0) & 0xFF, 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_BAD_FORMAT));
    EXPECT_FALSE(exists(out));
    EXPECT_FALSE(exists(base + ".abs"));
    EXPECT_FALSE(exists(base + ".vbs"));
  }
  EXPECT_EQ(SevrinDLL_MPEG1VCDSysExtractFromFile(path("missing.dat").c_str(), path("m.m1c").c_str(),
                                                 0, 0),
            FALSE);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(exists(path("m.m1c")));
}

TEST_F(SevrinTest, RefusesBadArguments) {
  const std::string in = Fixture("cdxa_avseq01.dat");
  // 256 has a zero low byte, so it would pass as selection 0 if only that byte were looked at.
  for (int selection : {-1, 3, 256}) {
    EXPECT_EQ(SevrinDLL_MPEG1VCDDemuxFromFile(in.c_str(), path("s").c_str(), selection, 0, 0),
              FALSE);
  }
  EXPECT_FALSE(exists(path("s.abs")));
  EXPECT_EQ(SevrinDLL_MPEG1VCDSysExtractFromFile(nullptr, path("n.m1c").c_str(), 0, 0), FALSE);
  EXPECT_EQ(SevrinDLL_MPEG1VCDSysExtractFromFile(in.c_str(), "", 0, 0), FALSE);
  EXPECT_EQ(
      SevrinDLL_MPEG1VCDSysExtractFromFile(in.c_str(), path("no/such/dir/o.m1c").c_str(), 0, 0),
      FALSE);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
  // The base alone still fits, but the four characters of an extension bring it to MAX_PATH + 2.
  std::string longBase(MAX_PATH - 2, 'a');
  EXPECT_EQ(SevrinDLL_MPEG1VCDDemuxFromFile(in.c_str(), longBase.c_str(), 0, 0, 0), FALSE);
}

TEST_F(SevrinTest, NeverOverwritesItsInput) {
  const std::string in = writeDat("self.dat", m_dat);
  EXPECT_EQ(SevrinDLL_MPEG1VCDSysExtractFromFile(in.c_str(), in.c_str(), 0, 0), FALSE);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
  // The link has a different path text, so only a comparison of file identities can refuse it.
  const std::string link = path("link.m1c");
  ASSERT_EQ(symlink(in.c_str(), link.c_str()), 0);
  EXPECT_EQ(SevrinDLL_MPEG1VCDSysExtractFromFile(in.c_str(), link.c_str(), 0, 0), FALSE);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
  // Opening the output for writing would already have emptied the file, so intact contents show
  // that the refusal comes first.
  EXPECT_EQ(readFile(in), m_dat);
}

// Records the reports and asks to stop at a chosen percent.
struct Receiver {
  UINT message = 0;
  std::vector<WPARAM> percents;
  bool flagGiven = true;
  // Above any percent, so by default no stop is asked for.
  WPARAM stopAt = 1000;
};
// receiverProc is a plain function with no state of its own, so it finds the current record here.
// The pointer must be set before reports arrive and cleared before the record goes out of scope.
Receiver* receiver = nullptr;

LRESULT receiverProc(HWND, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (receiver == nullptr || msg != receiver->message) return 0;
  receiver->percents.push_back(wParam);
  if (lParam == 0) {
    receiver->flagGiven = false;
  } else if (wParam >= receiver->stopAt) {
    *reinterpret_cast<DWORD*>(lParam) = 1;
  }
  return 0;
}

TEST_F(SevrinTest, ReportsPercentAndStopsWhenAsked) {
  Receiver r;
  r.message = RegisterWindowMessageA("Pallick");
  receiver = &r;
  const HWND window = CreateWindowHandle(receiverProc, nullptr);
  ASSERT_NE(window, 0u);

  const std::string in = Fixture("cdxa_avseq01.dat");
  ASSERT_EQ(
      SevrinDLL_MPEG1VCDSysExtractFromFile(in.c_str(), path("p.m1c").c_str(), window, r.message),
      TRUE);
  ASSERT_FALSE(r.percents.empty());
  // The first report comes before any sector is read and the last after the final one. A percent
  // equal to the previous one is not sent again.
  EXPECT_EQ(r.percents.front(), 0u);
  EXPECT_EQ(r.percents.back(), 100u);
  EXPECT_TRUE(std::is_sorted(r.percents.begin(), r.percents.end()));
  EXPECT_TRUE(r.flagGiven);

  // -1 picks the extraction call and is never passed on as a selection; 0 runs the demux with both
  // streams.
  for (int selection : {-1, 0}) {
    SCOPED_TRACE(selection);
    r.percents.clear();
    r.stopAt = 50;
    const std::string out = path("c.m1c");
    const std::string base = path("c");
    const BOOL result = selection < 0 ? SevrinDLL_MPEG1VCDSysExtractFromFile(
                                            in.c_str(), out.c_str(), window, r.message)
                                      : SevrinDLL_MPEG1VCDDemuxFromFile(
                                            in.c_str(), base.c_str(), selection, window, r.message);
    EXPECT_EQ(result, FALSE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CANCELLED));
    ASSERT_FALSE(r.percents.empty());
    // The stop need not fall on exactly 50: with 45 sectors, 22 done gives 49 and 23 gives 51. No
    // report may follow the one that was answered with a stop.
    EXPECT_GE(r.percents.back(), 50u);
    EXPECT_LT(r.percents.back(), 100u);
    EXPECT_FALSE(exists(out));
    EXPECT_FALSE(exists(base + ".abs"));
    EXPECT_FALSE(exists(base + ".vbs"));
  }
  // Cleared first, so that a message sent while the window is destroyed finds no record.
  receiver = nullptr;
  DestroyWindow(window);
}

}  // namespace
