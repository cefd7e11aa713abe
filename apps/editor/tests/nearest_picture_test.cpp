// The nearest I and P pictures the marks snap to, against the picture types
// ffprobe reports (display order).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "apps/editor/program_stream_file.h"
#include "apps/editor/video_stream_file.h"
#include "tests/support/expected_values.h"

namespace {

std::string Fixture(const std::string& name) { return std::string(TESBA_FIXTURES) + "/" + name; }

// What ffprobe saw: one letter per picture, display order.
struct Types {
  std::string t;
  int Count() const { return (int)t.size(); }
  // The last picture at or before k, the first at or after k, of the letters (-1: none).
  int Previous(int k, const char* letters) const {
    for (int j = k < Count() ? k : Count() - 1; j >= 0; --j)
      if (std::strchr(letters, t[(size_t)j])) return j;
    return -1;
  }
  int Next(int k, const char* letters) const {
    if (k < 0) return -1;
    for (int j = k; j < Count(); ++j)
      if (std::strchr(letters, t[(size_t)j])) return j;
    return -1;
  }
};

// Where a mark at n (from 1) goes in modes 1, 2 and 4: to the picture of
// the kind at or before it, or at or after it with next.
int Expected124(const Types& types, int n, const char* letters, bool next) {
  const int c = types.Count();
  if (n > c) {
    if (next) return c;
    n = c;
  }
  const int k = n - 1;
  if (!next) {
    int r = types.Previous(k, letters);
    return r >= 0 ? r + 1 : n + 1;
  }
  int r = types.Next(k, letters) + 1;
  return r > c ? c : r < 1 ? 0 : r;
}

// Mode 3, next: the last P picture of the run before the next I picture.
int Expected3(const Types& types, int n, bool next) {
  const int c = types.Count();
  if (n > c) {
    n = c;
    if (next) return n;
  }
  if (next) {
    const int k = n - 1;
    int p = types.Next(k, "P");
    if (p >= k && p <= c) {
      int i = types.Next(p, "I");
      if (i >= p && i <= c && p >= 0) {
        int q = types.Previous(i, "P");
        n = (q >= 0 && q >= p && i - q < 50) ? q + 1 : p + 1;
      } else if (i == -1) {
        int last = types.Previous(c - 1, "P");
        n = last >= p ? (last + 1 < c ? last + 1 : c) : p + 1;
      }
    } else {
      int q = types.Previous(k, "P");
      int j = types.Next(k, "I");
      int before = types.Previous(k, "I");
      if (k >= 0 && q >= 0 && k - q < 50)
        n = q + 1;
      else if (j >= k && j <= c && j >= 0)
        n = j + 1;
      else if (before >= 0 && k >= 0 && k - before < 50)
        n = before + 1;
    }
  }
  return n > c ? c : n;
}

struct Stream {
  std::string name;
  std::string typesKey;  // in the fixture folder's expected.txt
  bool program;
};

std::unique_ptr<CStreamFile> Open(const Stream& s) {
  std::unique_ptr<CStreamFile> file;
  if (s.program)
    file = std::make_unique<CPrg2StreamFile>(Fixture(s.name).c_str());
  else
    file = std::make_unique<CVid2StreamFile>(Fixture(s.name).c_str());
  EXPECT_EQ(file->OpenRead(), kOpenResultOpened);
  EXPECT_EQ(file->ReadHeaders(), 1);
  EXPECT_EQ(file->ReadStreamInfo(), 1);
  return file;
}

Types TypesOf(const Stream& s) {
  const std::string folder = s.name.substr(0, s.name.find('/'));
  expected::Values v = expected::Load(Fixture(folder + "/expected.txt"));
  return Types{v.at(s.typesKey)};
}

const Stream kStreams[] = {
    {"cut/m2v_open.m2v", "m2v_open.m2v.types", false},
    {"cut/m2v_closed.m2v", "m2v_closed.m2v.types", false},
    {"cut/m2v_joined.m2v", "m2v_joined.m2v.types", false},
    {"cut/ps2_program.mpg", "ps2_program.mpg.types", true},
    {"decoder/m2v_350x250_options.m2v", "m2v_350x250_options.m2v.types", false},
    {"kavlo/m2v_gop300.m2v", "m2v_gop300.m2v.types", false},
};

TEST(NearestPicture, ModesOneTwoFourBothWays) {
  const struct {
    uint8_t mode;
    const char* letters;
  } modes[] = {{1, "I"}, {2, "P"}, {4, "IP"}};
  for (const Stream& s : kStreams) {
    Types types = TypesOf(s);
    auto file = Open(s);
    for (const auto& m : modes)
      for (bool next : {false, true})
        for (int n = 0; n <= types.Count() + 2; ++n) {
          int32_t picture = n;
          file->FindNearestPicture(&picture, m.mode, next);
          ASSERT_EQ(picture, Expected124(types, n, m.letters, next))
              << s.name << " mode " << (int)m.mode << (next ? " next" : " previous") << " n " << n;
        }
  }
}

TEST(NearestPicture, LastPictureOfTheRun) {
  for (const Stream& s : kStreams) {
    Types types = TypesOf(s);
    auto file = Open(s);
    for (bool next : {false, true})
      for (int n = 0; n <= types.Count() + 2; ++n) {
        int32_t picture = n;
        file->FindNearestPicture(&picture, 3, next);
        ASSERT_EQ(picture, Expected3(types, n, next))
            << s.name << (next ? " next" : " previous") << " n " << n;
      }
  }
  // Other modes, or no stream, leave the number alone.
  Stream any = kStreams[0];
  auto file = Open(any);
  int32_t picture = 7;
  file->FindNearestPicture(&picture, 5, true);
  EXPECT_EQ(picture, 7);
  CVid2StreamFile closed(Fixture(any.name).c_str());
  closed.FindNearestPicture(&picture, 1, false);
  EXPECT_EQ(picture, 7);
}

// After a run of P pictures, three hundred I pictures: past 256 pictures from
// the last P, the distance is too far (compared whole, not modulo 256).
TEST(NearestPicture, DistancesAreComparedWhole) {
  Stream s{"kavlo/m2v_p_run_then_intra.m2v", "m2v_p_run_then_intra.m2v.types", false};
  Types types = TypesOf(s);
  auto file = Open(s);
  const int lastP = types.Previous(types.Count() - 1, "P");
  ASSERT_GT(types.Count() - lastP, 300);
  for (int distance : {10, 49, 50, 260, 280, 299}) {
    const int k = lastP + distance;
    int32_t picture = k + 1;
    file->FindNearestPicture(&picture, 3, true);
    EXPECT_EQ(picture, distance < 50 ? lastP + 1 : k + 1) << distance;
  }
}

}  // namespace
