/*
 * Checks that the active kernel set is chosen once from the environment and the processor, that
 * only available sets can be selected, and that a family's tables inherit narrower forms. Since
 * the choice lasts for the whole process, the environment cases run in child processes and the
 * switching test puts back the set it found.
 */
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
  // The caller exits with this number, so kAvx2 arrives as exit code 2.
  return static_cast<int>(ActiveKernelSet());
}

TEST(KernelSet, EnvironmentChoosesOncePerProcess) {
  // This style runs the test binary anew for the child; a plain fork would inherit a set already
  // chosen in this process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* no_mmx;
    KernelSet want;
  } cases[] = {
      {"1", KernelSet::kPlain},
      {nullptr, WidestKernelSet()},
      {"0", WidestKernelSet()},
  };
  for (const Case& c : cases)
    EXPECT_EXIT(std::exit(ActiveSetInFreshProcess(c.no_mmx)),
                testing::ExitedWithCode(static_cast<int>(c.want)), "")
        << "TESBA_NO_MMX=" << (c.no_mmx ? c.no_mmx : "(unset)");
}

TEST(KernelSet, ActiveSetIsAvailableAndStable) {
  const KernelSet active = ActiveKernelSet();
  EXPECT_TRUE(KernelSetAvailable(active)) << KernelSetName(active);
  // The choice is already stored, so changing the variable now must have no effect.
  setenv("TESBA_NO_MMX", "1", 1);
  EXPECT_EQ(ActiveKernelSet(), active);
  unsetenv("TESBA_NO_MMX");
}

TEST(KernelSet, SetTakesAnAvailableSetOnly) {
  const KernelSet chosen = ActiveKernelSet();
  for (KernelSet set : kAllKernelSets) {
    // Starting from plain makes a refused set visible: plain must then still be active.
    SetActiveKernelSet(KernelSet::kPlain);
    SetActiveKernelSet(set);
    EXPECT_EQ(ActiveKernelSet(), KernelSetAvailable(set) ? set : KernelSet::kPlain)
        << KernelSetName(set);
  }
  SetActiveKernelSet(chosen);
}

// A family of two kernels: a set's table holds its own forms and the next
// narrower set's elsewhere.
struct TwoKernels {
  int (*first)();
  int (*second)();
};

TEST(KernelSet, FamilyTablesTakeTheNarrowerFormsTheyLack) {
  const TwoKernels plain = {[] { return 0; }, [] { return 10; }};
  const auto sse2 = [](TwoKernels k) {
    k.first = [] { return 1; };
    return k;
  };
  const auto avx2 = [](TwoKernels k) {
    k.second = [] { return 12; };
    return k;
  };
  struct Case {
    KernelSet set;
    int first, second;          // with SSE2 and AVX2 forms
    int sse2First, sse2Second;  // with SSE2 forms only
  } cases[] = {
      {KernelSet::kPlain, 0, 10, 0, 10},
      {KernelSet::kSse2, 1, 10, 1, 10},
      {KernelSet::kAvx2, 1, 12, 1, 10},
  };
  // The second family has no AVX2 function, so its AVX2 table equals its SSE2 one and gives 1 and
  // 10.
  const KernelFamily<TwoKernels> both(plain, sse2, avx2), sse2Only(plain, sse2);
  for (const Case& c : cases) {
    EXPECT_EQ(both.Of(c.set).first(), c.first) << KernelSetName(c.set);
    EXPECT_EQ(both.Of(c.set).second(), c.second) << KernelSetName(c.set);
    EXPECT_EQ(sse2Only.Of(c.set).first(), c.sse2First) << KernelSetName(c.set);
    EXPECT_EQ(sse2Only.Of(c.set).second(), c.sse2Second) << KernelSetName(c.set);
  }
}

}  // namespace
