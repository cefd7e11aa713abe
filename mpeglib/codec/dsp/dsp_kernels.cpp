/*
 * Gathers the plain, SSE2 and AVX2 forms of the sample kernels into tables of function pointers.
 * The two Forms functions take a table by value, overwrite the entries their set has a form for
 * and return it. DspKernelsOf gives both, with the plain table, to one KernelFamily and answers
 * lookups from it.
 */
#include "mpeglib/codec/dsp/dsp_kernels.h"

#include "mpeglib/codec/dsp/colour_kernels.h"
#include "mpeglib/codec/dsp/idct.h"
#include "mpeglib/codec/dsp/prediction_kernels.h"

namespace {

// Positional, so the order must follow the fields of DspKernels; inverseDctAdd and inverseDctPut
// share a signature, so swapping them would still compile.
const DspKernels kPlain = {
    InverseDctPlain,         InverseDctAddPlain, InverseDctPutPlain,     InverseDctDcAddPlain,
    InverseDctDcPutPlain,    FetchBlock8Plain,   AveragePlain,           AddResidualPlain,
    StoreBlock8Plain,        PutPredictionPlain, AveragePredictionPlain, AddBlock8Plain,
    ConvertRowPairToBgrPlain};

DspKernels Sse2Forms(DspKernels k) {
  k.inverseDct = InverseDctSse2;
  k.inverseDctAdd = InverseDctAddSse2;
  k.inverseDctPut = InverseDctPutSse2;
  k.inverseDctDcAdd = InverseDctDcAddSse2;
  k.inverseDctDcPut = InverseDctDcPutSse2;
  k.fetchBlock8 = FetchBlock8Sse2;
  k.average = AverageSse2;
  k.addResidual = AddResidualSse2;
  k.storeBlock8 = StoreBlock8Sse2;
  k.putPrediction = PutPredictionSse2;
  k.averagePrediction = AveragePredictionSse2;
  k.addBlock8 = AddBlock8Sse2;
  k.convertRowPairToBgr = ConvertRowPairToBgrSse2;
  return k;
}

// Entries not assigned here, such as fetchBlock8 and addBlock8, keep what k brought in.
DspKernels Avx2Forms(DspKernels k) {
  k.inverseDct = InverseDctAvx2;
  k.inverseDctAdd = InverseDctAddAvx2;
  k.inverseDctPut = InverseDctPutAvx2;
  k.putPrediction = PutPredictionAvx2;
  k.averagePrediction = AveragePredictionAvx2;
  k.convertRowPairToBgr = ConvertRowPairToBgrAvx2;
  return k;
}

}  // namespace

const DspKernels& DspKernelsOf(KernelSet set) {
  static const KernelFamily<DspKernels> family(kPlain, Sse2Forms, Avx2Forms);
  return family.Of(set);
}
