/*
 * Collects the forms of each sample kernel into one function table per kernel set and hands out
 * the table to call through. The tables are filled during static initialisation. After that,
 * KernelsOf gives a vector table only where build and processor have the set, and ActiveKernels
 * chooses between the plain and the widest vector table by MmxPresent. Until that flag is set,
 * normally by SelectKernels, callers get the plain forms.
 */
#include "mpeglib/codec/dsp/kernel_set.h"

#include "mpeglib/base/kernel_set.h"
#include "mpeglib/codec/dsp/colour_kernels.h"
#include "mpeglib/codec/dsp/idct.h"
#include "mpeglib/codec/dsp/prediction_kernels.h"

uint32_t MmxPresent = 0;

namespace {

#if defined(__SSE2__)
constexpr bool kHaveSse2 = true;
#define TESBA_SSE2(fn) fn
#else
constexpr bool kHaveSse2 = false;
#define TESBA_SSE2(fn) nullptr
#endif
#if defined(__x86_64__)
// Depends on the 64-bit target, not on AVX2 being enabled for the build, so KernelsOf has to check
// the processor before giving out these forms.
#define TESBA_AVX2(fn) fn
#else
#define TESBA_AVX2(fn) nullptr
#endif

// Each kernel's forms; a set without its own form takes the next narrower one.
const KernelTable<decltype(DspKernels::inverseDct)> kInverseDct = {
    InverseDctPlain, TESBA_SSE2(InverseDctSse2), TESBA_AVX2(InverseDctAvx2)};
const KernelTable<decltype(DspKernels::inverseDctAdd)> kInverseDctAdd = {
    InverseDctAddPlain, TESBA_SSE2(InverseDctAddSse2), TESBA_AVX2(InverseDctAddAvx2)};
const KernelTable<decltype(DspKernels::inverseDctPut)> kInverseDctPut = {
    InverseDctPutPlain, TESBA_SSE2(InverseDctPutSse2), TESBA_AVX2(InverseDctPutAvx2)};
// With no AVX2 entry, the AVX2 table carries the SSE2 form here.
const KernelTable<decltype(DspKernels::fetchBlock8)> kFetchBlock8 = {FetchBlock8Plain,
                                                                     TESBA_SSE2(FetchBlock8Sse2)};
const KernelTable<decltype(DspKernels::average)> kAverage = {AveragePlain, TESBA_SSE2(AverageSse2)};
const KernelTable<decltype(DspKernels::addResidual)> kAddResidual = {AddResidualPlain,
                                                                     TESBA_SSE2(AddResidualSse2)};
const KernelTable<decltype(DspKernels::storeBlock8)> kStoreBlock8 = {StoreBlock8Plain,
                                                                     TESBA_SSE2(StoreBlock8Sse2)};

const KernelTable<decltype(DspKernels::putPrediction)> kPutPrediction = {
    PutPredictionPlain, TESBA_SSE2(PutPredictionSse2)};
const KernelTable<decltype(DspKernels::averagePrediction)> kAveragePrediction = {
    AveragePredictionPlain, TESBA_SSE2(AveragePredictionSse2)};
const KernelTable<decltype(DspKernels::addBlock8)> kAddBlock8 = {AddBlock8Plain,
                                                                 TESBA_SSE2(AddBlock8Sse2)};

const KernelTable<decltype(DspKernels::convertRowPairToBgr)> kConvertRowPairToBgr = {
    ConvertRowPairToBgrPlain, TESBA_SSE2(ConvertRowPairToBgrSse2),
    TESBA_AVX2(ConvertRowPairToBgrAvx2)};

DspKernels Gather(KernelSet set) {
  // The order must match the fields of DspKernels. inverseDctAdd, inverseDctPut and addBlock8
  // share one signature, so swapping them would still compile.
  return {kInverseDct.For(set),
          kInverseDctAdd.For(set),
          kInverseDctPut.For(set),
          kFetchBlock8.For(set),
          kAverage.For(set),
          kAddResidual.For(set),
          kStoreBlock8.For(set),
          kPutPrediction.For(set),
          kAveragePrediction.For(set),
          kAddBlock8.For(set),
          kConvertRowPairToBgr.For(set)};
}

// These stay below the kernel tables because objects in one file are initialised from top to
// bottom and Gather reads those tables. Filling kAvx2 only copies addresses and runs no AVX2 code.
const DspKernels kPlain = Gather(KernelSet::kPlain);
const DspKernels kSse2 = Gather(KernelSet::kSse2);
const DspKernels kAvx2 = Gather(KernelSet::kAvx2);

// The widest vector table the processor runs, or nullptr.
const DspKernels* WidestVectorKernels() {
  static const DspKernels* const widest =
      KernelsOf(KernelSet::kAvx2) ? KernelsOf(KernelSet::kAvx2) : KernelsOf(KernelSet::kSse2);
  return widest;
}

}  // namespace

uint32_t DetectMmx() { return (kHaveSse2 && ActiveKernelSet() != KernelSet::kPlain) ? 1 : 0; }

void SelectKernels() {
  // A non-zero value set earlier is kept; 0 counts as not yet chosen and is detected again.
  if (MmxPresent == 0) MmxPresent = DetectMmx();
}

const DspKernels& PlainKernels() { return kPlain; }

const DspKernels* Sse2Kernels() { return KernelsOf(KernelSet::kSse2); }

const DspKernels* KernelsOf(KernelSet set) {
  // The plain table is given even in a build without SSE2; a vector set that cannot run gives
  // nullptr.
  if (!kHaveSse2 || !KernelSetAvailable(set)) return set == KernelSet::kPlain ? &kPlain : nullptr;
  switch (set) {
    case KernelSet::kSse2:
      return &kSse2;
    case KernelSet::kAvx2:
      return &kAvx2;
    default:
      return &kPlain;
  }
}

const DspKernels& ActiveKernels() {
  // The flag only switches vector forms on; their width comes from WidestVectorKernels. A non-zero
  // flag with no vector table still ends at the plain one.
  const DspKernels* vector = MmxPresent != 0 ? WidestVectorKernels() : nullptr;
  return vector != nullptr ? *vector : kPlain;
}
