// Video stream handles of real files: picture count and navigation against
// the picture types ffprobe reports, display decoding and its errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "mpeglib/access/mpeg_vocabulary.h"
#include "mpeglib/access/video_format.h"
#include "mpeglib/access/stream_descriptor.h"
#include "mpeglib/codec/decoder/decoder_context.h"
#include "mpeglib/streams/display/video_display.h"
#include "mpeglib/streams/handles/stream_open.h"
#include "mpeglib/streams/handles/video_navigation.h"
#include "mpeglib/streams/handles/video_stream.h"
#include "tests/support/fixtures.h"

namespace {

// Picture types in display order, as ffprobe reports them ("" without ffprobe).
std::string ProbeTypes(const std::string& path) {
  // The shell runs this line: the quotes keep a path with spaces in one piece, and errors are
  // discarded, so a missing ffprobe yields no lines and thus an empty string.
  FILE* pipe = popen(("ffprobe -v quiet -select_streams v:0 -show_entries frame=pict_type "
                      "-of csv=p=0 '" +
                      path + "' 2>/dev/null")
                         .c_str(),
                     "r");
  std::string types;
  char line[64];
  // Just the first character of a line counts, so whatever follows the type letter does no harm. A
  // pipe that could not be opened skips the loop.
  while (pipe && std::fgets(line, sizeof line, pipe))
    if (line[0] == 'I' || line[0] == 'P' || line[0] == 'B') types += line[0];
  if (pipe) pclose(pipe);
  return types;
}

// Owns a descriptor and the video stream opened on it for the length of a test. A failed step
// leaves its handle 0, so tests check stream() before anything else.
class OpenStream {
 public:
  // A fixture's name, or an absolute path.
  explicit OpenStream(const std::string& fixture) {
    InitVideoDecoder();
    const std::string path = fixture.starts_with("/") ? fixture : Fixture(fixture);
    m_descriptor = OpenRead(path.c_str(), 0, kStreamUndetermined);
    if (m_descriptor) m_stream = VideoStreamOpen(m_descriptor, 0);
  }
  // The stream goes first because it was opened on the descriptor; each handle is closed only if
  // its opening succeeded.
  ~OpenStream() {
    if (m_stream) VideoStreamClose(m_stream);
    if (m_descriptor) CloseRead(m_descriptor);
  }
  HGLOBAL stream() const { return m_stream; }

 private:
  HGLOBAL m_descriptor = 0, m_stream = 0;
};

// Expected answers from the display-order types.
struct Expect {
  // A reference: the string must outlive this object. The character at index n is the type of
  // display picture n.
  const std::string& t;
  // Searches backwards from n, n itself included; -1 when no picture matches. In "IBBP", Last(2,
  // "IP") is 0 and Last(2, "P") is -1. n must be below the string's length.
  int32_t Last(int32_t n, const char* kinds) const {
    for (int32_t m = n; m >= 0; --m)
      if (std::strchr(kinds, t[size_t(m)])) return m;
    return -1;
  }
  // The forward counterpart, again starting at n itself: in "IBBP", First(1, "IP") is 3.
  int32_t First(int32_t n, const char* kinds) const {
    for (int32_t m = n; m < int32_t(t.size()); ++m)
      if (std::strchr(kinds, t[size_t(m)])) return m;
    return -1;
  }
  // -1 stands for a missing neighbour, and the other one is then the answer; with both missing the
  // result is -1. A tie goes to the later picture: n = 2 between 1 and 3 gives 3.
  static int32_t Nearer(int32_t n, int32_t next, int32_t previous) {
    if (next < 0) return previous;
    if (previous < 0) return next;
    return std::abs(n - previous) < std::abs(next - n) ? previous : next;
  }
  int32_t PreviousReference(int32_t n) const { return t[size_t(n)] == 'B' ? Last(n, "IP") : n; }
  int32_t NextReference(int32_t n) const { return t[size_t(n)] == 'B' ? First(n, "IP") : n; }
};

class Navigation : public ::testing::TestWithParam<const char*> {};

// Compares each navigation call, for each picture of the fixture, with the answer worked out from
// ffprobe's type string. Direction 1 asks for the previous match, 2 for the next.
TEST_P(Navigation, AgreesWithTheProbedPictureTypes) {
  const std::string types = ProbeTypes(Fixture(GetParam()));
  if (types.empty()) GTEST_SKIP() << "ffprobe is not installed";
  OpenStream s(GetParam());
  ASSERT_NE(s.stream(), 0u);
  uint32_t info[4];
  ASSERT_EQ(VideoGetInfo(s.stream(), info, 0), 1);
  // Fatal on a mismatch, because the loop below uses the same n as a picture number and as an
  // index into types.
  ASSERT_EQ(info[2], types.size());
  const Expect e{types};
  for (int32_t n = 0; n < int32_t(types.size()); ++n) {
    const int32_t prevI = e.Last(n, "I"), nextI = e.First(n, "I");
    const int32_t prevP = e.Last(n, "P"), nextP = e.First(n, "P");
    const int32_t prevR = e.PreviousReference(n), nextR = e.NextReference(n);
    EXPECT_EQ(GetNearestINumber(s.stream(), n, 1), prevI) << n;
    EXPECT_EQ(GetNearestINumber(s.stream(), n, 2), nextI) << n;
    // The nearer of the two is asked for with 3 here and for IP pictures, but with 0 for P
    // pictures.
    EXPECT_EQ(GetNearestINumber(s.stream(), n, 3), Expect::Nearer(n, nextI, prevI)) << n;
    EXPECT_EQ(GetNearestPNumber(s.stream(), n, 1), prevP) << n;
    EXPECT_EQ(GetNearestPNumber(s.stream(), n, 2), nextP) << n;
    EXPECT_EQ(GetNearestPNumber(s.stream(), n, 0), Expect::Nearer(n, nextP, prevP)) << n;
    EXPECT_EQ(GetNearestIPNumber(s.stream(), n, 1), prevR) << n;
    EXPECT_EQ(GetNearestIPNumber(s.stream(), n, 2), nextR) << n;
    EXPECT_EQ(GetNearestIPNumber(s.stream(), n, 3), Expect::Nearer(n, nextR, prevR)) << n;
  }
  // The two numbers just outside the valid range 0..size-1. Navigation answers -1 and decoding 0,
  // both with the same error code.
  for (int32_t bad : {-1, int32_t(types.size())}) {
    EXPECT_EQ(GetNearestINumber(s.stream(), bad, 1), -1);
    EXPECT_EQ(LibraryLastError, kErrorPictureNumber);
    EXPECT_EQ(GetNextPNumber(s.stream(), bad), -1);
    EXPECT_EQ(LibraryLastError, kErrorPictureNumber);
    EXPECT_EQ(VideoDecodePicture(s.stream(), bad, 0), 0u);
    EXPECT_EQ(LibraryLastError, kErrorPictureNumber);
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Navigation,
                         ::testing::Values("m1v_bframes.m1v", "m2v_progressive.m2v",
                                           "m2v_mpeg2enc.m2v", "mpeg1_system.mpg",
                                           "ps2_vob_mp2.vob", "vcd_mplex.mpg",
                                           "decoder/ps2_350x250_options.vob",
                                           "decoder/m1v_textured_q1.m1v"),
                         [](const auto& info) {
                           // Test names may hold just letters, digits and underscores:
                           // "decoder/m1v_textured_q1.m1v" becomes "decoder_m1v_textured_q1_m1v".
                           std::string n = info.param;
                           for (char& c : n)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

// The repeated request must return the same DIB handle, which the context remembers together with
// its picture number.
TEST(DisplayDecoding, TheSamePictureTwiceIsNotDecodedAgain) {
  OpenStream s("m2v_progressive.m2v");
  ASSERT_NE(s.stream(), 0u);
  const HGLOBAL first = VideoDecodePicture(s.stream(), 4, 0);
  ASSERT_NE(first, 0u);
  EXPECT_EQ(VideoDecodePicture(s.stream(), 4, 0), first);
  EXPECT_EQ(LibraryLastError, kErrorNone);
  // Closing the decoder and decoding again opens a new context.
  EXPECT_EQ(VideoDecoderClose(s.stream()), 1);
  // Only success is checked: the new context's DIB may or may not get the old handle value.
  EXPECT_NE(VideoDecodePicture(s.stream(), 4, 0), 0u);
}

// The stream's reading stays open between pictures: jumps back and forth,
// within and across packets, give the pictures of a sequential decode.
TEST(DisplayDecoding, RequestsInAnyOrderGiveTheSequentialPictures) {
  for (const char* name : {"m2v_interlaced.m2v", "ps2_vob_mp2.vob", "vcd_mplex.mpg"}) {
    SCOPED_TRACE(name);
    OpenStream s(name);
    ASSERT_NE(s.stream(), 0u);
    uint32_t info[4];
    ASSERT_EQ(VideoGetInfo(s.stream(), info, 0), 1);
    // At most 40 pictures per file, which bounds the decoding time and the memory for the copied
    // planes.
    const int32_t count = int32_t(std::min<uint32_t>(info[2], 40));
    std::vector<std::vector<uint8_t>> sequential;
    // Copies the planes into one vector, Y then Cb then Cr, because the decoder's buffer is valid
    // only until the next decode. A failed decode gives an empty vector.
    auto planes = [&](int32_t n) {
      const CPictureBuffer* b = VideoDecodePictureBuffer(s.stream(), n);
      std::vector<uint8_t> out;
      if (b == nullptr) return out;
      const uint32_t chroma = b->ChromaWidth() * b->ChromaHeight();
      out.insert(out.end(), b->y, b->y + b->width * b->height);
      out.insert(out.end(), b->cb, b->cb + chroma);
      out.insert(out.end(), b->cr, b->cr + chroma);
      return out;
    };
    for (int32_t n = 0; n < count; ++n) sequential.push_back(planes(n));
    std::vector<int32_t> order;
    for (int32_t n = 0; n < count; ++n) order.push_back(n);
    // A fixed seed, so a failing order comes back on the next run with the same standard library.
    std::mt19937 rng(3);
    std::shuffle(order.begin(), order.end(), rng);
    for (int32_t n : order) {
      // Without this check two failed decodes would compare equal as empty vectors and pass.
      ASSERT_FALSE(sequential[size_t(n)].empty()) << n;
      // Compared as a bool so that a failure prints the picture number instead of plane bytes.
      EXPECT_TRUE(planes(n) == sequential[size_t(n)]) << "picture " << n;
    }
  }
}

// Opening, counting and navigation must work although each picture is refused for its chroma
// format. Without ffprobe the count is still held against the fixed 6; just the cross-check is
// dropped.
void ExpectFourTwoTwoStreamOpensAndNavigates(const char* name) {
  const std::string types = ProbeTypes(Fixture(name));
  OpenStream s(name);
  ASSERT_NE(s.stream(), 0u);
  uint32_t info[4];
  ASSERT_EQ(VideoGetInfo(s.stream(), info, 0), 1);
  EXPECT_EQ(info[2], 6u);
  if (!types.empty()) {
    EXPECT_EQ(info[2], types.size());
  }
  EXPECT_EQ(GetNearestINumber(s.stream(), 3, 1), 0);
  for (int32_t n = 0; n < int32_t(info[2]); ++n) {
    EXPECT_EQ(VideoDecodePicture(s.stream(), n, 0), 0u);
    EXPECT_EQ(LibraryLastError, kErrorChromaFormat);
  }
}

// 4:2:2 streams in High profile and in the 4:2:2 profile (whose profile byte
// has the escape bit set).
TEST(DisplayDecoding, FourTwoTwoStreamOpensAndNavigatesButPicturesFail) {
  for (const char* name : {"decoder/m2v_422.m2v", "decoder/m2v_422_profile.m2v"}) {
    SCOPED_TRACE(name);
    ExpectFourTwoTwoStreamOpensAndNavigates(name);
  }
}

// Two streams of different picture sizes joined end to end: the stream's
// format is the first one's, and both decoding paths give the pictures of the
// first and refuse those of the second with 1282, in any order of requests.
TEST(DisplayDecoding, APictureSizeChangeHasOneAnswer) {
  // firstPictures is how many pictures come from the first file, and pictures the total of the
  // joined one: 15 + 12 = 27 in the first case. A total of 0 means it is not checked.
  struct Case {
    const char* first;
    const char* second;
    uint32_t width, height, firstPictures, pictures;
  } cases[] = {
      {"m2v_progressive.m2v", "decoder/m2v_350x250_options.m2v", 176, 144, 15, 27},
      {"decoder/m2v_350x250_options.m2v", "m2v_progressive.m2v", 350, 250, 12, 27},
      {"decoder/m2v_350x250_options.m2v", "index/m2v_closed_gop.m2v", 350, 250, 12, 0},
  };
  // mkdtemp replaces the X characters in place, so this must be a writable array and not a pointer
  // to a literal.
  char folder[] = "/tmp/size_change_XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  for (const Case& c : cases) {
    const std::string joined = std::string(folder) + "/joined.m2v";
    ASSERT_EQ(std::system(
                  ("cat '" + Fixture(c.first) + "' '" + Fixture(c.second) + "' > '" + joined + "'")
                      .c_str()),
              0);
    SCOPED_TRACE(std::string(c.first) + " + " + c.second);
    OpenStream s(joined);
    ASSERT_NE(s.stream(), 0u);
    uint32_t info[4];
    ASSERT_EQ(VideoGetInfo(s.stream(), info, 0), 1);
    if (c.pictures != 0) {
      EXPECT_EQ(info[2], c.pictures);
    }
    // Run again after each request below, so that decoding in the second part cannot change the
    // stream's reported format unnoticed.
    auto expectFirstSize = [&] {
      VideoFormatRecord format{};
      ASSERT_EQ(VideoGetFormat(s.stream(), &format), 1);
      EXPECT_EQ(format.horizontalSize, c.width);
      EXPECT_EQ(format.verticalSize, c.height);
    };
    expectFirstSize();
    // Forwards, then backwards, then alternating between the two parts.
    std::vector<int32_t> order;
    for (int32_t n = 0; n < int32_t(info[2]); ++n) order.push_back(n);
    for (int32_t n = int32_t(info[2]) - 1; n >= 0; --n) order.push_back(n);
    // Pairs picture n with the one equally far from the end: for 15 of 27 pictures the order is 0,
    // 26, 1, 25 and so on up to 14, 12.
    for (int32_t n = 0; n < int32_t(c.firstPictures); ++n) {
      order.push_back(n);
      order.push_back(int32_t(info[2]) - 1 - n);
    }
    for (const int32_t n : order) {
      const bool ofFirst = uint32_t(n) < c.firstPictures;
      const CPictureBuffer* buffer = VideoDecodePictureBuffer(s.stream(), n);
      EXPECT_EQ(buffer != nullptr, ofFirst) << "planes of picture " << n;
      if (buffer == nullptr) {
        EXPECT_EQ(LibraryLastError, kErrorPictureDecode) << n;
      } else {
        // Buffer dimensions may exceed the picture's, since coded pictures consist of whole 16x16
        // macroblocks: a width of 350 accepts 350 to 365, which covers the 352 of 22 macroblocks.
        EXPECT_GE(buffer->width, c.width);
        EXPECT_LT(buffer->width, c.width + 16);
        EXPECT_GE(buffer->height, c.height);
      }
      // The same picture through the DIB path, which must accept and refuse exactly the pictures
      // that the plane path does.
      const HGLOBAL dib = VideoDecodePicture(s.stream(), n, 0);
      EXPECT_EQ(dib != 0, ofFirst) << "DIB of picture " << n;
      if (dib == 0) {
        EXPECT_EQ(LibraryLastError, kErrorPictureDecode) << n;
      }
      expectFirstSize();
      // Ends the case at the first bad picture rather than repeating the failure for the rest. The
      // failure stays recorded for the whole test, so a later case also stops after its first
      // request.
      if (::testing::Test::HasFailure()) break;
    }
  }
  std::system(("rm -rf '" + std::string(folder) + "'").c_str());
}

}  // namespace
