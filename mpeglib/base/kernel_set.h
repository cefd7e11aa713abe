// The kernel sets of the library. Every speed-critical kernel has a plain form
// (portable C++, the reference) and may have vector forms. The kernels of one
// family are a struct of function pointers with one table per set,
// `XxxKernelsOf(set)`; ActiveKernelSet, the one selector, says which table
// every call uses.
//
// Names say how a form relates to the plain one: FooSse2 and FooAvx2 give
// FooPlain's results bit for bit; a form named Packed (FooPackedSse2) is the
// codec's packed arithmetic, which the codec allows in place of the plain one
// and whose results are stated beside the family.
#pragma once

#include <array>

enum class KernelSet { kPlain = 0, kSse2 = 1, kAvx2 = 2 };

// Every set, from the plain one up (tests run each available one).
inline constexpr std::array<KernelSet, 3> kAllKernelSets = {KernelSet::kPlain, KernelSet::kSse2,
                                                            KernelSet::kAvx2};

// Whether this processor can run the set (the plain one always can).
bool KernelSetAvailable(KernelSet set);
// The widest set this processor runs.
KernelSet WidestKernelSet();

// The set every kernel call uses: at first the widest available one, or the
// plain one when $TESBA_NO_MMX=1 (the platform's packed-kernel test says no).
// The environment is read once, at the first call.
KernelSet ActiveKernelSet();
// Makes an available set the active one (tests compare sets in one process).
void SetActiveKernelSet(KernelSet set);

// "plain", "sse2" or "avx2", for messages and test names.
const char* KernelSetName(KernelSet set);

// Functions written with AVX2 instructions (their file is built for the base
// processor; the selector calls them only where the processor has AVX2).
#define TESBA_TARGET_AVX2 __attribute__((target("avx2")))
// Helpers of such functions, inlined into them.
#define TESBA_TARGET_AVX2_INLINE inline __attribute__((target("avx2"), always_inline))

// The tables of one family. Each set's table starts as a copy of the next
// narrower one and its forms function writes the entries it has its own form
// of, so adding a form is one assignment in that function:
//   MacroblockKernels MacroblockSse2Forms(MacroblockKernels k) {
//     k.sad = SadSse2;
//     return k;
//   }
template <class Kernels>
class KernelFamily {
 public:
  using Forms = Kernels (*)(Kernels narrower);

  KernelFamily(const Kernels& plain, Forms sse2, Forms avx2 = nullptr)
      : m_plain(plain),
        m_sse2(sse2 ? sse2(m_plain) : m_plain),
        m_avx2(avx2 ? avx2(m_sse2) : m_sse2) {}

  // The table of a set the processor runs.
  const Kernels& Of(KernelSet set) const {
    switch (set) {
      case KernelSet::kSse2:
        return m_sse2;
      case KernelSet::kAvx2:
        return m_avx2;
      default:
        return m_plain;
    }
  }

 private:
  Kernels m_plain;
  Kernels m_sse2;
  Kernels m_avx2;
};
