// Truncated streams: elementary video cut at start codes near its start and
// its end, and the smallest multiplexed files. Every whole picture opens; the
// last, partial one is left out the same way by the quick and the full index
// and by the walks in display order, in coding order and picture by picture.
#include "mpeglib/access/index/stream_index.h"
#include "mpeglib/access/index/tests/index_test_support.h"
#include "mpeglib/access/mpeg_vocabulary.h"

namespace {

using namespace indextest;

struct StartCode {
  size_t at;
  uint8_t code;
};

std::vector<StartCode> StartCodes(const std::vector<uint8_t>& d) {
  std::vector<StartCode> out;
  for (size_t i = 0; i + 4 <= d.size(); ++i)
    if (d[i] == 0 && d[i + 1] == 0 && d[i + 2] == 1) out.push_back({i, d[i + 3]});
  return out;
}

// Macroblock rows of the pictures behind the sequence header at `at` (the
// fixtures' heights give frame and field-pair rows alike).
uint32_t RowsAt(const std::vector<uint8_t>& d, size_t at) {
  return ((((d[at + 5] & 15) << 8) | d[at + 6]) + 15) / 16;
}

// Pictures of the first `size` bytes whose slices are all there: a picture is
// whole when a later non-slice code lies inside the data, or when its slice
// of the last macroblock row does.
uint32_t WholePictures(const std::vector<uint8_t>& d, const std::vector<StartCode>& codes,
                       size_t size) {
  uint32_t whole = 0, rows = 0;
  bool open = false, lastRow = false;
  for (const StartCode& c : codes) {
    if (c.at + 4 > size) break;
    const bool slice = c.code >= 0x01 && c.code <= 0xAF;
    if (slice) {
      lastRow = lastRow || c.code == rows;
      continue;
    }
    if (c.code == 0xB5 || c.code == 0xB2) continue;  // extensions and user data
    if (open) ++whole;
    if (c.code == kStartCodeSequenceHeader && c.at + 8 <= size) rows = RowsAt(d, c.at);
    open = c.code == kStartCodePicture;
    lastRow = false;
  }
  return whole + (open && lastRow ? 1 : 0);
}

class TruncatedVideo : public TempFolderTest {
 protected:
  fs::path Write(const std::vector<uint8_t>& bytes) {
    const fs::path path = m_inputs / "cut.m2v";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
  }
  ScratchFolder m_inputs{"index_truncated"};
};

// The records of the three walks over an opened index, and the count.
struct Walks {
  uint32_t count = 0;
  std::vector<std::vector<uint8_t>> display, coding, stepped;
};

// What a picture-by-picture step rewrites: type, position and size. (Its
// numbers come from temporal references, which name the B pictures a cut
// took away.)
std::vector<uint8_t> Facts(const PictIndexRecord& r) {
  PictIndexRecord f{};
  f.pictureType = r.pictureType;
  SetRecordPosition(&f, RecordCodePosition(r));
  f.size = r.size;
  std::vector<uint8_t> b(kDiskPictRecord);
  EncodePictRecord(f, b.data());
  return b;
}

std::vector<uint8_t> Bytes(const PictIndexRecord& r) {
  std::vector<uint8_t> b(kDiskPictRecord);
  EncodePictRecord(r, b.data());
  return b;
}

::testing::AssertionResult WalkAll(HGLOBAL descriptor, uint8_t quick, Walks* w) {
  HGLOBAL v = VideoStreamOpen(descriptor, 0);
  if (!v) return ::testing::AssertionFailure() << "VideoStreamOpen " << LibraryLastError;
  uint32_t info[4];
  if (!VideoGetInfo(v, info, quick)) {
    VideoStreamClose(v);
    return ::testing::AssertionFailure()
           << "VideoGetInfo quick " << int(quick) << " error " << LibraryLastError;
  }
  auto* block = static_cast<VideoStreamBlock*>(GlobalLock(v));
  const HINDEX index = block->index;
  GlobalUnlock(v);
  w->count = info[2];
  ::testing::AssertionResult result = ::testing::AssertionSuccess();
  for (uint32_t n = 0; n < w->count && result; ++n) {
    uint32_t r;
    PictIndexRecord rec{};
    if (!GetIndexPosition(index, n, &r) || !GetPictIndex(index, r, &rec))
      result = ::testing::AssertionFailure()
               << "picture " << n << " error " << GetIndexError(index);
    w->display.push_back(Bytes(rec));
  }
  uint32_t r0;
  if (result && GetIndexPosition(index, 0, &r0)) {
    for (auto* p = static_cast<PictIndexRecord*>(GetIndex(index, 0));
         p && w->coding.size() <= w->count; p = static_cast<PictIndexRecord*>(GetNextIndex(index)))
      w->coding.push_back(Bytes(*p));
    PictIndexRecord rec = *static_cast<PictIndexRecord*>(GetIndex(index, 0));
    uint32_t base = 0;
    VideoFormatRecord format;
    for (;;) {
      w->stepped.push_back(Facts(rec));
      if (w->stepped.size() >= w->count || !ScanIndexRange(index, &rec, &format, &base)) break;
    }
  }
  VideoStreamClose(v);
  return result;
}

TEST_F(TruncatedVideo, EveryWalkLeavesOutThePartialPictureAlike) {
  struct Case {
    const char* name;
    const char* joined;  // a stream appended to it, or null
  } cases[] = {{"index/m2v_open_gop.m2v", nullptr},
               {"index/m2v_closed_gop.m2v", nullptr},
               {"index/m2v_no_gop.m2v", nullptr},
               {"m1v_mpeg2enc.m1v", nullptr},
               // The picture height changes where the second stream begins.
               {"decoder/m2v_350x250_options.m2v", "m2v_progressive.m2v"}};
  for (const Case& c : cases) {
    std::vector<uint8_t> whole = ReadFile(Fixture(c.name));
    if (c.joined) {
      const std::vector<uint8_t> second = ReadFile(Fixture(c.joined));
      whole.insert(whole.end(), second.begin(), second.end());
    }
    const std::vector<StartCode> codes = StartCodes(whole);
    // Cuts at the start codes of the first two and the last three GOPs (or
    // sequence headers), or at every start code of a short stream, and at
    // the end of the data.
    std::vector<size_t> gops, sequences;
    for (const StartCode& s : codes) {
      if (s.code == 0xB8) gops.push_back(s.at);
      if (s.code == kStartCodeSequenceHeader) sequences.push_back(s.at);
    }
    if (gops.empty()) gops = sequences;
    const bool everywhere = gops.size() < 6;
    std::vector<StartCode> cuts = codes;
    cuts.push_back({whole.size(), 0xFF});
    for (const StartCode& s : cuts) {
      if (s.at == 0 || (!everywhere && s.at > gops[2] && s.at < gops[gops.size() - 3])) continue;
      const std::vector<uint8_t> bytes(whole.begin(), whole.begin() + long(s.at));
      const uint32_t expected = WholePictures(whole, codes, s.at);
      SCOPED_TRACE(std::string(c.name) + " cut at " + std::to_string(s.at) + " before code " +
                   std::to_string(s.code) + ", whole pictures " + std::to_string(expected));
      const fs::path path = Write(bytes);
      HGLOBAL d = OpenRead(path.c_str(), 0, 4);
      if (expected == 0) {
        if (d) CloseRead(d);
        continue;
      }
      ASSERT_NE(d, 0u);
      Walks quick, full;
      EXPECT_TRUE(WalkAll(d, 1, &quick));
      EXPECT_TRUE(WalkAll(d, 0, &full));
      CloseRead(d);
      EXPECT_EQ(full.count, expected);
      EXPECT_EQ(quick.count, expected);
      EXPECT_EQ(quick.display, full.display);
      EXPECT_EQ(full.coding.size(), full.count);
      EXPECT_EQ(quick.coding, full.coding);
      std::vector<std::vector<uint8_t>> facts;
      for (const auto& b : full.coding) facts.push_back(Facts(DecodePictRecord(b.data())));
      EXPECT_EQ(full.stepped, facts);
      EXPECT_EQ(quick.stepped, facts);
      if (HasFailure()) return;
    }
  }
}

}  // namespace
