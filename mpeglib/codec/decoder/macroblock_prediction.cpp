#include "mpeglib/codec/decoder/macroblock_prediction.h"

#include "mpeglib/codec/dsp/kernel_set.h"
#include "mpeglib/codec/dsp/prediction.h"

namespace {

// Dual-prime derived vector (13818-2 7.6.3.6): scale m, vertical offset e,
// from the field vector (vx, vy) in half-samples of field lines.
void DualPrimeVector(int vx, int vy, int m, int e, const int dmv[2], int* dx, int* dy) {
  *dx = ((m * vx + (vx > 0 ? 1 : 0)) >> 1) + dmv[0];
  *dy = ((m * vy + (vy > 0 ? 1 : 0)) >> 1) + e + dmv[1];
}

}  // namespace

const CPictureBuffer* MacroblockPrediction::ForwardField(int select) const {
  const int parity = picture->pictureStructure == kBottomField ? 1 : 0;
  if (picture->pictureCodingType == kPictureP && fieldIndex == 1 && select != parity)
    return current;
  return forward;
}

bool MacroblockPrediction::Form(const MacroblockState& mb, int x, int y,
                                MacroblockBuffer* out) const {
  const DspKernels& k = ActiveKernels();
  const bool field = picture->pictureStructure != kFramePicture;
  const int parity = picture->pictureStructure == kBottomField ? 1 : 0;
  bool forwardMotion = mb.motionForward != 0;
  const bool backwardMotion = mb.motionBackward != 0;
  if (!forwardMotion && !backwardMotion) {
    if (picture->pictureCodingType != kPictureP) return false;
    forwardMotion = true;  // P without motion compensation: zero vector
  }
  MacroblockBuffer second;
  bool have = false;
  for (int s = 0; s < 2; ++s) {
    if ((s == 0 && !forwardMotion) || (s == 1 && !backwardMotion)) continue;
    const CPictureBuffer* ref = s == 0 ? forward : backward;
    if (ref == nullptr) return false;
    MacroblockBuffer* dst = have ? &second : out;
    const int(*v)[2][2] = mb.pmv;
    if (mb.dualPrime) {
      if (s != 0) return false;
      const int vx = v[0][0][0], vy = v[0][0][1] >> 1;
      MacroblockBuffer opposite;
      int dx, dy;
      if (!field) {
        const int m1 = picture->topFieldFirst ? 1 : 3, m2 = picture->topFieldFirst ? 3 : 1;
        PredictFieldLines(*ref, 0, vx, vy, x, y / 2, 8, dst, 0, 2);
        PredictFieldLines(*ref, 1, vx, vy, x, y / 2, 8, dst, 1, 2);
        DualPrimeVector(vx, vy, m1, -1, mb.dmvector, &dx, &dy);
        PredictFieldLines(*ref, 1, dx, dy, x, y / 2, 8, &opposite, 0, 2);
        DualPrimeVector(vx, vy, m2, +1, mb.dmvector, &dx, &dy);
        PredictFieldLines(*ref, 0, dx, dy, x, y / 2, 8, &opposite, 1, 2);
      } else {
        PredictFieldLines(*ref, parity, vx, vy, x, y / 2, 16, dst, 0, 1);
        DualPrimeVector(vx, vy, 1, parity ? +1 : -1, mb.dmvector, &dx, &dy);
        const CPictureBuffer* oppositeRef = ForwardField(1 - parity);
        if (oppositeRef == nullptr) return false;
        PredictFieldLines(*oppositeRef, 1 - parity, dx, dy, x, y / 2, 16, &opposite, 0, 1);
      }
      k.average(dst->v, opposite.v, kMacroblockValues);
    } else if (!field && mb.frameVectors) {
      if (!PredictFrame16x16(*ref, v[0][s][0], v[0][s][1], x, y, dst)) return false;
    } else if (!field) {  // field prediction in a frame picture
      for (int r = 0; r < 2; ++r)
        if (!PredictFieldLines(*ref, mb.fieldSelect[r][s], v[r][s][0], v[r][s][1] >> 1, x, y / 2, 8,
                               dst, r, 2))
          return false;
    } else {  // field picture: one field vector, or 16x8 with two
      const int halves = mb.vectorCount == 2 ? 2 : 1;
      const int lines = 16 / halves;
      for (int r = 0; r < halves; ++r) {
        const int select = mb.fieldSelect[r][s];
        const CPictureBuffer* source = s == 0 ? ForwardField(select) : ref;
        if (source == nullptr || !PredictFieldLines(*source, select, v[r][s][0], v[r][s][1] >> 1, x,
                                                    y / 2 + r * lines, lines, dst, r * lines, 1))
          return false;
      }
    }
    if (have) k.average(out->v, second.v, kMacroblockValues);
    have = true;
  }
  return have;
}

MacroblockState FullPelToHalfPel(const MacroblockState& mb, uint8_t mpeg1Vectors) {
  MacroblockState out = mb;
  for (int s = 0; s < 2; ++s) {
    if (!(mpeg1Vectors & (1 << s))) continue;
    for (int t = 0; t < 2; ++t) out.pmv[0][s][t] = 2 * mb.pmv[0][s][t];
  }
  return out;
}
