/*
 * Fills one state per macroblock, and one coefficient slot per coded macroblock, for the bitstream
 * writing that follows. The three picture functions share a raster-order walk that resets a state,
 * lets a per-picture step decide it, and moves to the next slot only if the macroblock ends up
 * coded. P and B steps try the cheap outcomes first: a near-copy of a reference, then the zero
 * vector, then a motion search. A reader of the slots has to advance by the same addressIncrement
 * rule.
 */
#include "mpeglib/codec/encoder/picture_analysis.h"

#include <cstdlib>
#include <cstring>

#include "mpeglib/codec/dsp/forward_dct.h"
#include "mpeglib/codec/dsp/macroblock_kernels.h"
#include "mpeglib/codec/encoder/packed_quant.h"
#include "mpeglib/codec/dsp/prediction.h"

namespace {

constexpr uint32_t kNoSearchSad = 256;  // sad0 at or below: no motion search
constexpr uint32_t kAlwaysPredicted = 512;
constexpr uint32_t kAlwaysIntra = 6400;
constexpr uint32_t kEnergySad = 2816;  // energies only below this SAD
// Stands in for the energy of a prediction whose SAD is 2816 or more, so such predictions tie with
// one another and lose to a measured energy below 10000.
constexpr int32_t kNoEnergy = 10000;

void SetFrameCoding(PictureCodingRecord& record) {
  record.pictureStructure = kFramePicture;
  record.framePredFrameDct = 1;
}

// One direction of a macroblock: its prediction, vector and luma SAD.
struct Prediction {
  MacroblockBuffer samples;
  MotionVector vector{0, 0};
  uint32_t sad = 0;
};

// Zero-vector prediction, then (when it is poor and a range exists) the
// searched vector, kept only when it beats the zero vector by more than an
// eighth of its own SAD.
void PredictDirection(const CPictureBuffer& ref, int x, int y, const int16_t* current,
                      SearchRange range, const MacroblockKernels& k, Prediction& p,
                      bool zeroFetched = false) {
  // With zeroFetched the caller must already have put the zero-vector macroblock into p.samples.
  if (!zeroFetched) FetchMacroblock(ref, x, y, p.samples.v);
  p.vector = {0, 0};
  p.sad = k.sad(current, p.samples.v, 256);
  if (p.sad <= kNoSearchSad || (range.rx == 0 && range.ry == 0)) return;
  int16_t raster[256];
  BlocksToRaster(current, raster);
  MotionVector v;
  MotionSearch(ref, {x, y}, raster, range, &v, 0, nullptr);
  if (v.x == 0 && v.y == 0) return;
  Prediction moved;
  PredictFrame16x16(ref, v.x, v.y, x, y, &moved.samples);
  const uint32_t sad = k.sad(current, moved.samples.v, 256);
  // Against a zero-vector SAD of 900, a moved SAD of 800 is refused (800 + 100 is not below 900),
  // while 799 is accepted (799 + 99 = 898).
  if (sad + (sad >> 3) < p.sad) {
    p.samples = moved.samples;
    p.vector = v;
    p.sad = sad;
  }
}

template <class Step>
int ForEachMacroblock(const CPictureBuffer& source, const EncoderWorkBuffers& b, Step step) {
  if (!b.Ready()) return 0;
  const int W = static_cast<int>(source.width), H = static_cast<int>(source.height);
  uint32_t slot = 0, index = 0;
  for (int y = 0; y < H; y += 16) {
    for (int x = 0; x < W; x += 16) {
      MacroblockState& s = *b.State(index++);
      ResetMacroblockState(s);
      step(x, y, s, b.Slot(slot));
      // A skipped macroblock has a negative addressIncrement, so its successor gets the same slot:
      // if the second of three macroblocks is skipped, they are handed slots 0, 1 and 1.
      if (s.addressIncrement > 0) ++slot;
    }
  }
  return 1;
}

}  // namespace

// The packed flag must agree with the quantiser applied later, because the packed quantisers
// expect the gains and transposed order of ForwardDctPacked.
void TransformMacroblock(const int16_t* samples, int32_t* slot, bool packed) {
  const auto packedTransform = PackedCodingKernelsOf(ActiveKernelSet()).forwardDct;
  for (int b = 0; b < 6; ++b) {
    if (packed) {
      packedTransform(samples + 64 * b, slot + 64 * b);
    } else {
      int16_t out[64];
      ForwardDct(samples + 64 * b, out);
      for (int i = 0; i < 64; ++i) slot[64 * b + i] = out[i];
    }
  }
}

// The analysis sets only the fields its decision needs, so without the full clear, flags and
// vectors from an earlier use would survive.
void ResetMacroblockState(MacroblockState& s) {
  memset(&s, 0, sizeof s);
  s.addressIncrement = kMacroblockCoded;
  s.motionType = kMotionFrame;
  s.dctType = 1;
  s.vectorCount = 1;
  s.frameVectors = 1;
}

SearchRange SearchRangeOf(const PictureCodingRecord& r, int direction) {
  int fx, fy;
  if (r.mpeg2) {
    fx = r.fCode[direction][0];
    fy = r.fCode[direction][1];
  } else {
    fx = fy = (r.mpeg1Vectors >> (direction ? 5 : 2)) & 7;
  }
  // The range is 4 x 2^f - 1: f = 1 gives 7, f = 3 gives 31, and f above 9 is held at 2047. When
  // both axes give 0, PredictDirection does not search.
  auto range = [](int f) { return f <= 0 ? 0 : (4 << std::min(f, 9)) - 1; };
  return {range(fx), range(fy)};
}

bool SamplesNearlyEqual(const int16_t* a, const int16_t* b, int n, int tolerance) {
  if (n <= 0) return false;
  return MacroblockKernelsOf(ActiveKernelSet()).nearlyEqual(a, b, n, tolerance < 6 ? 5 : 8);
}

// Compares the SAD per unit of activity with a limit that falls as activity rises, so flat
// macroblocks may have a relatively larger error and still be predicted. Activity 100 uses the
// limit 10.0: a SAD of 999 gives 9.99 and is predicted, 1000 is not.
bool PreferInterCoding(int32_t activity, uint32_t sad) {
  if (sad >= kAlwaysIntra) return false;
  static const struct {
    int32_t upTo;
    double threshold;
  } kThresholds[] = {{10, 35.0},  {14, 28.5}, {19, 24.0},  {29, 20.0},  {49, 16.5}, {99, 13.0},
                     {499, 10.0}, {999, 3.5}, {2999, 2.8}, {4999, 2.0}, {9999, 0.9}};
  double threshold = 0.6;
  for (const auto& t : kThresholds) {
    if (activity <= t.upTo) {
      threshold = t.threshold;
      break;
    }
  }
  // Keeps the division below from seeing zero; without activity only an exact prediction is
  // accepted.
  if (activity <= 0) return sad == 0 ? (0.0 < threshold) : false;
  return static_cast<double>(sad) / activity < threshold;
}

int AnalysePictureI(const VideoFormatRecord&, PictureCodingRecord& record,
                    const CPictureBuffer& source, const EncoderWorkBuffers& b, bool packed) {
  SetFrameCoding(record);
  return ForEachMacroblock(source, b, [&](int x, int y, MacroblockState& s, int32_t* slot) {
    MacroblockBuffer current;
    FetchMacroblock(source, x, y, current.v);
    s.macroblockIntra = 1;
    TransformMacroblock(current.v, slot, packed);
  });
}

int AnalysePictureP(const VideoFormatRecord&, PictureCodingRecord& record,
                    const CPictureBuffer& source, const CPictureBuffer& forward,
                    const EncoderWorkBuffers& b, bool packed) {
  SetFrameCoding(record);
  const SearchRange range = SearchRangeOf(record, 0);
  const MacroblockKernels& k = MacroblockKernelsOf(ActiveKernelSet());
  const int W = static_cast<int>(source.width);
  return ForEachMacroblock(source, b, [&](int x, int y, MacroblockState& s, int32_t* slot) {
    MacroblockBuffer current;
    Prediction p;
    FetchMacroblock(source, x, y, current.v);
    FetchMacroblock(forward, x, y, p.samples.v);
    if (SamplesNearlyEqual(current.v, p.samples.v, kMacroblockValues, 1)) {
      // An MPEG slice may not begin or end with a skipped macroblock, so the left and right
      // columns are coded with a zero vector instead.
      if (x != 0 && x < W - 16) {
        s.addressIncrement = kMacroblockSkippedP;
      } else {
        s.motionForward = 1;
        // The slot may still hold older coefficients, so a macroblock coded without a residual has
        // to clear it.
        memset(slot, 0, kSlotBytes);
      }
      return;
    }
    PredictDirection(forward, x, y, current.v, range, k, p, true);
    // Activity is measured only for SADs from 512 to 6400; at exactly 6400 PreferInterCoding still
    // refuses, so the result is intra.
    const bool predicted =
        p.sad < kAlwaysPredicted ||
        (p.sad <= kAlwaysIntra && PreferInterCoding(k.activity(current.v), p.sad));
    if (!predicted) {
      s.macroblockIntra = 1;
      TransformMacroblock(current.v, slot, packed);
      return;
    }
    k.subtract(current.v, p.samples.v, p.samples.v, kMacroblockValues);
    TransformMacroblock(p.samples.v, slot, packed);
    s.motionForward = 1;
    s.pmv[0][0][0] = p.vector.x;
    s.pmv[0][0][1] = p.vector.y;
  });
}

// Tests for a skip against the forward, the backward and the averaged zero-vector prediction, in
// that order, then searches each reference on its own. The averaged candidate combines those two
// results; there is no joint search.
int AnalysePictureB(const VideoFormatRecord&, PictureCodingRecord& record,
                    const CPictureBuffer& source, const CPictureBuffer& forward,
                    const CPictureBuffer& backward, const EncoderWorkBuffers& b, bool packed) {
  SetFrameCoding(record);
  const SearchRange forwardRange = SearchRangeOf(record, 0);
  const SearchRange backwardRange = SearchRangeOf(record, 1);
  const MacroblockKernels& k = MacroblockKernelsOf(ActiveKernelSet());
  return ForEachMacroblock(source, b, [&](int x, int y, MacroblockState& s, int32_t* slot) {
    MacroblockBuffer current;
    Prediction f, bw;
    FetchMacroblock(source, x, y, current.v);
    FetchMacroblock(forward, x, y, f.samples.v);
    if (SamplesNearlyEqual(current.v, f.samples.v, kMacroblockValues, 1)) {
      s.addressIncrement = kMacroblockSkippedB;
      s.motionForward = 1;
      return;
    }
    FetchMacroblock(backward, x, y, bw.samples.v);
    if (SamplesNearlyEqual(current.v, bw.samples.v, kMacroblockValues, 1)) {
      s.addressIncrement = kMacroblockSkippedB;
      s.motionBackward = 1;
      return;
    }
    MacroblockBuffer both;
    k.average(f.samples.v, bw.samples.v, both.v, kMacroblockValues);
    if (SamplesNearlyEqual(current.v, both.v, kMacroblockValues, 1)) {
      s.addressIncrement = kMacroblockSkippedB;
      s.motionForward = s.motionBackward = 1;
      return;
    }
    PredictDirection(forward, x, y, current.v, forwardRange, k, f, true);
    PredictDirection(backward, x, y, current.v, backwardRange, k, bw, true);
    // Averaged again because either search may have replaced its samples with a moved prediction.
    k.average(f.samples.v, bw.samples.v, both.v, kMacroblockValues);
    const uint32_t sF = f.sad, sB = bw.sad, sI = k.sad(current.v, both.v, 256);
    enum { kForward, kBackward, kBoth, kIntra } choice;
    const int16_t* chosen = nullptr;
    if (sF < kAlwaysPredicted || sB < kAlwaysPredicted || sI < kAlwaysPredicted) {
      choice = (sI < sF || sI < sB) ? kBoth : (sF >= sB ? kBackward : kForward);
    } else {
      // Scratch space that each energy call overwrites, so the residual of the chosen prediction
      // is computed again further down.
      MacroblockBuffer residual;
      auto energy = [&](const MacroblockBuffer& pred, uint32_t sad) {
        if (sad >= kEnergySad) return kNoEnergy;
        k.subtract(current.v, pred.v, residual.v, kMacroblockValues);
        return k.energy(residual.v);
      };
      const int32_t eI = energy(both, sI), eF = energy(f.samples, sF), eB = energy(bw.samples, sB),
                    act = k.activity(current.v);
      // A prediction must also have less energy than the activity of the samples, or intra is
      // chosen. With energies of 700 averaged, 500 forward and 600 backward, activity 900 selects
      // forward, while activity 450 lets none pass.
      if (eI < eF && eI < eB && eI < act) {
        choice = kBoth;
      } else if (eF < eB && eF < act) {
        choice = kForward;
      } else if (eB < act) {
        choice = kBackward;
      } else {
        choice = kIntra;
      }
    }
    switch (choice) {
      case kForward:
        chosen = f.samples.v;
        break;
      case kBackward:
        chosen = bw.samples.v;
        break;
      case kBoth:
        chosen = both.v;
        break;
      case kIntra:
        break;
    }
    if (!chosen) {
      s.macroblockIntra = 1;
      TransformMacroblock(current.v, slot, packed);
      return;
    }
    MacroblockBuffer residual;
    k.subtract(current.v, chosen, residual.v, kMacroblockValues);
    TransformMacroblock(residual.v, slot, packed);
    // Averaged prediction passes through this branch and the next, so it stores both vectors.
    if (choice != kBackward) {
      s.motionForward = 1;
      s.pmv[0][0][0] = f.vector.x;
      s.pmv[0][0][1] = f.vector.y;
    }
    if (choice != kForward) {
      s.motionBackward = 1;
      s.pmv[0][1][0] = bw.vector.x;
      s.pmv[0][1][1] = bw.vector.y;
    }
  });
}
