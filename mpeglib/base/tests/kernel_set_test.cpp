#include "mpeglib/base/kernel_set.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The choice is made once per process, so each case runs in a fresh process
// with its own environment.
int ActiveSetInFreshProcess(const char* no_mmx) {
  if (no_mmx)
    setenv("TESBA_NO_MMX", no_mmx, 1);
  else
    unsetenv("TESBA_NO_MMX");
  return static_cast<int>(ActiveKernelSet());
}

KernelSet Widest() {
  KernelSet widest = KernelSet::kPlain;
  for (KernelSet set : kAllKernelSets)
    if (KernelSetAvailable(set)) widest = set;
  return widest;
}

TEST(KernelSet, EnvironmentChoosesOncePerProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* no_mmx;
    KernelSet want;
  } cases[] = {
      {"1", KernelSet::kPlain},
      {nullptr, Widest()},
      {"0", Widest()},
  };
  for (const Case& c : cases)
    EXPECT_EXIT(std::exit(ActiveSetInFreshProcess(c.no_mmx)),
                testing::ExitedWithCode(static_cast<int>(c.want)), "")
        << "TESBA_NO_MMX=" << (c.no_mmx ? c.no_mmx : "(unset)");
}

TEST(KernelSet, ActiveSetIsAvailableAndStable) {
  const KernelSet active = ActiveKernelSet();
  EXPECT_TRUE(KernelSetAvailable(active)) << KernelSetName(active);
  setenv("TESBA_NO_MMX", "1", 1);
  EXPECT_EQ(ActiveKernelSet(), active);
  unsetenv("TESBA_NO_MMX");
}

TEST(KernelSet, TableFallsBackToTheNextNarrowerForm) {
  using Fn = int (*)();
  const Fn plain = [] { return 0; };
  const Fn sse2 = [] { return 1; };
  const KernelTable<Fn> table = {.plain = plain, .sse2 = sse2};
  EXPECT_EQ(table.For(KernelSet::kPlain)(), 0);
  EXPECT_EQ(table.For(KernelSet::kSse2)(), 1);
  EXPECT_EQ(table.For(KernelSet::kAvx2)(), 1);
  const KernelTable<Fn> only_plain = {.plain = plain};
  EXPECT_EQ(only_plain.For(KernelSet::kAvx2)(), 0);
}

}  // namespace
