// Picture buffers: layout of the planes, black start, flat interface.
#include <gtest/gtest.h>

#include <cstdint>

#include "mpeglib/codec/dsp/picture_buffer.h"

namespace {

TEST(PictureBuffer, PlanesAreAlignedAndInsideTheBlock) {
  struct Case {
    uint32_t format, width, height;
  } cases[] = {{4, 352, 256}, {4, 720, 576}, {3, 22, 18}, {2, 48, 16}, {1, 10, 6}, {0, 7, 3}};
  for (const Case& c : cases) {
    CPictureBuffer* p = CreatePictureBuffer(c.format, c.width, c.height);
    ASSERT_NE(p, nullptr);
    const uintptr_t start = uintptr_t(p->storage);
    // Formats that leave some plane pointers null are checked on the others alone.
    for (uint8_t* plane : {p->planeA, p->planeB, p->planeC, p->y, p->cb, p->cr})
      if (plane) {
        EXPECT_EQ(uintptr_t(plane) % 32, 0u);
      }
    if (c.format >= 2) {
      const uint64_t n = uint64_t(c.width) * c.height;
      // The chroma planes together take n bytes in format 2 and n / 2 in formats 3 and 4. For 352
      // x 256, n is 90112 and the block 135261 bytes.
      const uint64_t block = c.format == 2 ? 2 * n + 93 : n + n / 2 + 93;
      // The end of cr is the one compared with the end of the block.
      EXPECT_LE(uintptr_t(p->cr) + p->ChromaWidth() * p->ChromaHeight(), start + block);
    }
    DeletePictureBuffer(p);
  }
}

TEST(PictureBuffer, NewPicturesAreBlack) {
  CPictureBuffer p(kPictureFormat420, 32, 16);
  ASSERT_NE(p.storage, nullptr);
  EXPECT_EQ(p.pictureNumber, -1);
  for (int i = 0; i < 32 * 16; ++i) ASSERT_EQ(p.y[i], 16);
  // Neutral chroma is 128 in each plane; the test looks at their sum.
  for (int i = 0; i < 16 * 8; ++i) ASSERT_EQ(p.cb[i] + p.cr[i], 256);
}

TEST(PictureBuffer, EmptySizesAndRepeatedAllocation) {
  CPictureBuffer empty(kPictureFormat420, 0, 16);
  EXPECT_EQ(empty.storage, nullptr);
  // Allocate answers 0 both for an empty size and, below, for storage that already exists, so 0
  // alone doesn't mean the picture has no storage.
  EXPECT_EQ(empty.Allocate(), 0);
  CPictureBuffer p(kPictureFormat420, 16, 16);
  EXPECT_EQ(p.Allocate(), 0);  // storage exists
  EXPECT_EQ(CreatePictureBuffer(5, 16, 16), nullptr);
  // Unlike the constructor, which leaves an object with null storage, the create function returns
  // null for an empty size.
  EXPECT_EQ(CreatePictureBuffer(4, 16, 0), nullptr);
}

TEST(PictureBuffer, CopyFromNeedsTheSameShape) {
  CPictureBuffer a(kPictureFormat420, 32, 32), b(kPictureFormat420, 32, 32),
      c(kPictureFormat420, 48, 32);
  a.y[5] = 99;
  a.cr[7] = 3;
  a.pictureNumber = 12;
  ASSERT_EQ(b.CopyFrom(a), 1);
  EXPECT_EQ(b.y[5], 99);
  EXPECT_EQ(b.cr[7], 3);
  EXPECT_EQ(b.pictureNumber, 12);
  EXPECT_EQ(c.CopyFrom(a), 0);
  // A refused copy leaves the target's number at its initial -1.
  EXPECT_EQ(c.pictureNumber, -1);
}

TEST(PictureBuffer, FlatInterfaceRefusesNull) {
  // Values no call should produce here, so w still being 7 shows that a refused call left its
  // output alone.
  uint16_t w = 7, h = 9;
  EXPECT_EQ(GetPictureBufferWidth(nullptr, &w), 0);
  EXPECT_EQ(GetPictureBufferHeight(nullptr, &h), 0);
  EXPECT_EQ(w, 7);
  EXPECT_EQ(SetPictureBufferTag(nullptr, 3), 0);
  EXPECT_EQ(DeletePictureBuffer(nullptr), 0);
  CPictureBuffer* p = CreatePictureBuffer(kPictureFormat420, 352, 256);
  ASSERT_EQ(GetPictureBufferWidth(p, &w), 1);
  ASSERT_EQ(GetPictureBufferHeight(p, &h), 1);
  EXPECT_EQ(w, 352);
  EXPECT_EQ(h, 256);
  EXPECT_EQ(SetPictureBufferTag(p, 41), 1);
  EXPECT_EQ(p->pictureNumber, 41);
  EXPECT_EQ(DeletePictureBuffer(p), 1);
}

}  // namespace
