// An OpenDML file whose second part ('AVIX') lies above 4 GB, written sparse:
// its pictures are found through the super index, or by walking the 'movi'
// lists when the super index is missing or points outside the file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/vfw/vfw.h"
#include "tests/support/fixtures.h"

namespace {

// Builds a three-picture AVI file in two memory buffers and reads it back through the AVIFile
// calls. WriteFile appends chunks with Writer, patches their sizes and the super index once
// positions are known, then writes the second buffer at kSecondPart. The test repeats this for
// each Index variant and expects the same pictures every time, recognising each by the seed its
// bytes count up from.
constexpr int kWidth = 4, kHeight = 2, kPicture = kWidth * 3 * kHeight;
constexpr uint64_t kSecondPart = 1ull << 32;  // where "RIFF AVIX" starts

struct Writer {
  std::vector<uint8_t> b;
  // Returns the position of the four-character code, so the size field is at + 4 and the payload
  // at + 8. Sizes given as 0 are patched when the contents are complete.
  size_t Tag(const char* t, uint32_t size) {
    size_t at = b.size();
    b.insert(b.end(), t, t + 4);
    U32(size);
    return at;
  }
  void U16(uint16_t v) { b.insert(b.end(), {(uint8_t)v, (uint8_t)(v >> 8)}); }
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back((uint8_t)(v >> 8 * i));
  }
  void U64(uint64_t v) { U32((uint32_t)v), U32((uint32_t)(v >> 32)); }
  // Overwrites bytes already in the buffer, in the host's byte order, which must be little-endian
  // to agree with U32.
  void Patch(size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); }
  void Picture(uint8_t seed) {
    for (int i = 0; i < kPicture; ++i) b.push_back((uint8_t)(seed + i));
  }
  // A standard index of one stream's chunks, offsets from base.
  size_t ChunkIndex(uint64_t base, const std::vector<std::pair<uint32_t, uint32_t>>& entries) {
    // 24 bytes of fixed fields follow the chunk header and each entry adds 8, so two entries give
    // a size of 40.
    size_t at = Tag("ix00", 24 + 8 * (uint32_t)entries.size());
    U16(2), b.push_back(0), b.push_back(1), U32((uint32_t)entries.size());
    b.insert(b.end(), {'0', '0', 'd', 'c'});
    U64(base), U32(0);
    for (auto [offset, size] : entries) U32(offset), U32(size);
    return at;
  }
};

// None writes the super index under the tag 'JUNK', which keeps every later offset the same;
// SuperOutsideFile moves only the second entry, past the end of the file.
enum class Index { Super, None, SuperOutsideFile };

std::string WriteFile(Index index) {
  Writer a;
  a.Tag("RIFF", 0), a.b.insert(a.b.end(), {'A', 'V', 'I', ' '});
  size_t hdrl = a.Tag("LIST", 0);
  a.b.insert(a.b.end(), {'h', 'd', 'r', 'l'});
  a.Tag("avih", 56);
  for (uint32_t v :
       {40000u, 0u, 0u, 0u, 3u, 0u, 1u, 0u, (uint32_t)kWidth, (uint32_t)kHeight, 0u, 0u, 0u, 0u})
    a.U32(v);
  size_t strl = a.Tag("LIST", 0);
  a.b.insert(a.b.end(), {'s', 't', 'r', 'l'});
  a.Tag("strh", 56);
  a.b.insert(a.b.end(), {'v', 'i', 'd', 's', 0, 0, 0, 0});
  // Rate 25 over scale 1 agrees with the 40000 microseconds a picture in 'avih'; the 3 is the
  // stream's length.
  for (uint32_t v : {0u, 0u, 0u, 1u, 25u, 0u, 3u, 0u, 0u, 0u, 0u, 0u}) a.U32(v);
  a.Tag("strf", 40);
  for (uint32_t v : {40u, (uint32_t)kWidth, (uint32_t)kHeight}) a.U32(v);
  a.U16(1), a.U16(24);
  for (int i = 0; i < 6; ++i) a.U32(0);
  size_t indx = a.Tag(index == Index::None ? "JUNK" : "indx", 24 + 2 * 16);
  a.U16(4), a.b.push_back(0), a.b.push_back(0), a.U32(2);
  a.b.insert(a.b.end(), {'0', '0', 'd', 'c'});
  a.U32(0), a.U32(0), a.U32(0);
  size_t superEntries = a.b.size();
  a.b.resize(a.b.size() + 32);
  a.Patch(strl + 4, (uint32_t)(a.b.size() - strl - 8));
  a.Patch(hdrl + 4, (uint32_t)(a.b.size() - hdrl - 8));
  size_t movi = a.Tag("LIST", 0);
  a.b.insert(a.b.end(), {'m', 'o', 'v', 'i'});
  size_t first = a.Tag("00dc", kPicture) + 8;
  a.Picture(10);
  a.Tag("00dc", 0);  // an empty chunk: picture 1 repeats picture 0
  // Offsets count from picture 0's data: 24 bytes of pixels and the empty chunk's 8-byte header
  // put the second entry at 32.
  size_t ix1 = a.ChunkIndex(first, {{0, kPicture}, {(uint32_t)(a.b.size() - first), 0}});
  size_t junk = a.Tag("JUNK", 0);
  // Only the header of this chunk is written, but its size reaches up to kSecondPart, where 'movi'
  // and the first RIFF end too. Each of these sizes still fits in 32 bits.
  a.Patch(junk + 4, (uint32_t)(kSecondPart - junk - 8));
  a.Patch(movi + 4, (uint32_t)(kSecondPart - movi - 8));
  a.Patch(4, (uint32_t)(kSecondPart - 8));

  Writer b;
  b.Tag("RIFF", 0), b.b.insert(b.b.end(), {'A', 'V', 'I', 'X'});
  size_t movi2 = b.Tag("LIST", 0);
  b.b.insert(b.b.end(), {'m', 'o', 'v', 'i'});
  size_t second = b.Tag("00dc", kPicture) + 8;
  b.Picture(200);
  size_t ix2 = b.ChunkIndex(kSecondPart + second, {{0, kPicture}});
  b.Patch(movi2 + 4, (uint32_t)(b.b.size() - movi2 - 8));
  b.Patch(4, (uint32_t)(b.b.size() - 8));

  uint64_t entries[2][2] = {{ix1, 24 + 16}, {kSecondPart + ix2, 24 + 8}};
  if (index == Index::SuperOutsideFile) entries[1][0] = kSecondPart + 1000000;
  for (int e = 0; e < 2; ++e) {
    std::memcpy(&a.b[superEntries + e * 16], &entries[e][0], 8);
    // The size here includes the 8-byte chunk header, so 40 becomes 48. The durations are the
    // pictures each index covers, 2 and 1.
    uint32_t size = (uint32_t)entries[e][1] + 8, duration = 2 - e;
    std::memcpy(&a.b[superEntries + e * 16 + 8], &size, 4);
    std::memcpy(&a.b[superEntries + e * 16 + 12], &duration, 4);
  }
  (void)indx;

  std::string path = ScratchPath("vfw_opendml_") + std::to_string((int)index) + ".avi";
  int fd = open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(pwrite(fd, a.b.data(), a.b.size(), 0), (ssize_t)a.b.size());
  EXPECT_EQ(pwrite(fd, b.b.data(), b.b.size(), (off_t)kSecondPart), (ssize_t)b.b.size());
  close(fd);
  return path;
}

TEST(AviOpenDml, PicturesAboveFourGigabytes) {
  for (Index index : {Index::Super, Index::None, Index::SuperOutsideFile}) {
    SCOPED_TRACE((int)index);
    std::string path = WriteFile(index);
    PAVIFILE file = nullptr;
    ASSERT_EQ(AVIFileOpen(&file, path.c_str(), OF_READ, nullptr), AVIERR_OK);
    PAVISTREAM v = nullptr;
    ASSERT_EQ(AVIFileGetStream(file, &v, streamtypeVIDEO, 0), AVIERR_OK);
    EXPECT_EQ(AVIStreamLength(v), 3);
    PGETFRAME g = AVIStreamGetFrameOpen(v, nullptr);
    ASSERT_NE(g, nullptr);
    // Picture 2 is asked for first, so the part above 4 GB is reached before any picture below it
    // has been read.
    for (int i : {2, 0, 1}) {
      auto* dib = static_cast<const uint8_t*>(AVIStreamGetFrame(g, i));
      ASSERT_NE(dib, nullptr) << i;
      uint8_t seed = i == 2 ? 200 : 10;
      for (int k = 0; k < kPicture; ++k) ASSERT_EQ(dib[40 + k], (uint8_t)(seed + k)) << i;
    }
    AVIStreamGetFrameClose(g);
    AVIStreamRelease(v);
    AVIFileRelease(file);
    unlink(path.c_str());
  }
}

}  // namespace
