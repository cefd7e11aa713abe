/*
 * Checks the flag words, the global memory block and the owning pointers. The flag cases are a
 * table of words and masks, the block cases follow the lock state from allocation to release, and
 * the pointer cases count live objects or inspect the holder. Where a test asks for nearly 4 GB,
 * it accepts both a granted and a refused allocation.
 */
#include <gtest/gtest.h>

#include "mpeglib/base/flags.h"
#include "mpeglib/base/global_block.h"
#include "mpeglib/base/owned_ptr.h"
#include "platform/framework/owned_object_ptr.h"
#include "platform/win32/win32.h"

namespace {

TEST(Flags, AllAnyAndNone) {
  CFlags16 f;
  EXPECT_TRUE(f.IsEmpty());
  struct Case {
    uint16_t word, mask;
    bool isSet, test, isClear;
  } cases[] = {
      {2, 3, false, true, false}, {1, 3, false, true, false}, {4, 3, false, false, true},
      {7, 3, true, true, false},  {0, 0, true, false, true},
  };
  // Word 2 has one of the two bits of mask 3, so Test holds while IsSet and IsClear do not. An
  // empty mask counts as both set and clear.
  for (const Case& c : cases) {
    f.Assign(c.word);
    EXPECT_EQ(f.IsSet(c.mask), c.isSet) << c.word << " " << c.mask;
    EXPECT_EQ(f.Test(c.mask), c.test) << c.word << " " << c.mask;
    EXPECT_EQ(f.IsClear(c.mask), c.isClear) << c.word << " " << c.mask;
  }
  f.Reset();
  f.Set(0x8001);
  f.Clear(1);
  EXPECT_EQ(f.Value(), 0x8000);
  EXPECT_TRUE(f.IsAnySet());
  CFlags32 g;
  g.Set(0x80000000u | 4);
  EXPECT_TRUE(g.IsSet(0x80000004u));
  // Mask 6 needs the bits 2 and 4, and only 4 is set.
  EXPECT_FALSE(g.IsSet(6));
  g.Clear(4);
  EXPECT_EQ(g.Value(), 0x80000000u);
}

TEST(GlobalBlock, LockStateFollowsTheLock) {
  CGlobalBlock block(100);
  ASSERT_NE(block.GetHandle(), 0u);
  EXPECT_EQ(block.GetSize(), 100u);
  EXPECT_EQ(block.Unlock(), 0);  // not locked
  void* p = block.Lock();
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(block.IsLocked());
  EXPECT_EQ(block.Unlock(), 1);
  EXPECT_FALSE(block.IsLocked());
  EXPECT_EQ(block.Unlock(), 0);
}

TEST(GlobalBlock, FailedAllocationNeverCountsAsLocked) {
  CGlobalBlock huge(0xFFFFFFFFu);  // may or may not be granted
  if (huge.GetHandle() == 0) {
    EXPECT_EQ(huge.Lock(), nullptr);
    EXPECT_FALSE(huge.IsLocked());
    EXPECT_EQ(huge.Unlock(), 0);
  }
}

TEST(GlobalBlock, DestructorUnlocksAndFrees) {
  HGLOBAL h;
  {
    CGlobalBlock block(16);
    // The handle is copied out because the block object is gone when it is tested below.
    h = block.GetHandle();
    ASSERT_NE(block.Lock(), nullptr);
  }
  EXPECT_EQ(GlobalLock(h), nullptr);  // freed
}

struct Probe {
  // Constructions minus destructions, so a missed or repeated delete changes the count.
  static int alive;
  Probe() { ++alive; }
  virtual ~Probe() { --alive; }
};
int Probe::alive = 0;

TEST(OwnedPtr, ResetDeletesOnlyWhatItOwns) {
  {
    COwnedPolyPtr<Probe> owner;
    owner.Attach(new Probe, true);
    EXPECT_EQ(Probe::alive, 1);
    owner.Reset();
    EXPECT_EQ(Probe::alive, 0);
    EXPECT_EQ(owner.Get(), nullptr);
    EXPECT_TRUE(owner.Owns());  // the flag keeps its value
  }
  // Lives on the stack, so the viewer must not delete it when its scope ends.
  Probe kept;
  {
    COwnedPolyPtr<Probe> viewer;
    viewer.Attach(&kept, false);
  }
  EXPECT_EQ(Probe::alive, 1);
}

TEST(OwnedPtr, AllocateReplacesAndOwns) {
  COwnedBufferPtr bytes;
  uint8_t* a = bytes.AllocateBuffer(64);
  ASSERT_NE(a, nullptr);
  // Writes the last of the 64 bytes, the highest index the buffer allows.
  a[63] = 1;
  EXPECT_NE(bytes.AllocateBuffer(8), nullptr);  // the first one is released
  EXPECT_TRUE(bytes.Owns());

  COwnedGlobalBlockPtr block;
  CGlobalBlock* b = block.AllocateGlobalBlock(32);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->GetSize(), 32u);
  ASSERT_NE(b->Lock(), nullptr);  // the holder's delete unlocks and frees it

  COwnedObjectPtr palette;
  CPalette* p = palette.AllocatePalette();
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(palette.Get()->IsKindOf(RUNTIME_CLASS(CPalette)));
  palette.Reset();
  EXPECT_EQ(palette.Get(), nullptr);
}

TEST(OwnedPtr, FailedCreationThrowsTheMemoryException) {
  COwnedGlobalBlockPtr block;
  bool thrown = false;
  try {
    block.AllocateGlobalBlock(0xFFFFFFFFu);
  } catch (CMemoryException* e) {
    thrown = true;
    e->Delete();
  }
  if (thrown) {
    // The holder is empty because AllocateGlobalBlock resets it first and stores a block only
    // after success.
    EXPECT_EQ(block.Get(), nullptr);
  }
}

}  // namespace
