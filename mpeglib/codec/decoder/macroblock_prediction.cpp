#include "mpeglib/codec/decoder/macroblock_prediction.h"

#include "mpeglib/codec/dsp/prediction.h"

namespace {

// Dual-prime derived vector (13818-2 7.6.3.6): scale m, vertical offset e,
// from the field vector (vx, vy) in half-samples of field lines.
void DualPrimeVector(int vx, int vy, int m, int e, const int dmv[2], int* dx, int* dy) {
  *dx = ((m * vx + (vx > 0 ? 1 : 0)) >> 1) + dmv[0];
  *dy = ((m * vy + (vy > 0 ? 1 : 0)) >> 1) + e + dmv[1];
}

}  // namespace

void MacroblockPrediction::Prepare() {
  const CPictureBuffer* pictures[3] = {forward, backward, current};
  for (int p = 0; p < 3; ++p)
    for (int v = 0; v < 3; ++v)
      m_planes[p][v] = pictures[p] ? PlanesOf(*pictures[p], {v != 0, v - 1}) : PredictionPlanes{};
}

const PredictionPlanes& MacroblockPrediction::Planes(const CPictureBuffer* picture,
                                                     PictureLines lines) const {
  const int p = picture == forward ? 0 : (picture == backward ? 1 : 2);
  return m_planes[p][lines.field ? 1 + (lines.parity & 1) : 0];
}

const CPictureBuffer* MacroblockPrediction::ForwardField(int select) const {
  const int parity = picture->pictureStructure == kBottomField ? 1 : 0;
  if (picture->pictureCodingType == kPictureP && fieldIndex == 1 && select != parity)
    return current;
  return forward;
}

bool MacroblockPrediction::Form(const MacroblockState& mb, int x, int y) const {
  const bool field = picture->pictureStructure != kFramePicture;
  const int parity = picture->pictureStructure == kBottomField ? 1 : 0;
  bool forwardMotion = mb.motionForward != 0;
  const bool backwardMotion = mb.motionBackward != 0;
  if (!forwardMotion && !backwardMotion) {
    if (picture->pictureCodingType != kPictureP) return false;
    forwardMotion = true;  // P without motion compensation: zero vector
  }
  const PictureLines frame{false, 0};
  const int line = y / 2;  // the macroblock's first field line
  bool average = false;
  for (int s = 0; s < 2; ++s) {
    if ((s == 0 && !forwardMotion) || (s == 1 && !backwardMotion)) continue;
    const CPictureBuffer* ref = s == 0 ? forward : backward;
    if (ref == nullptr) return false;
    const int(*v)[2][2] = mb.pmv;
    if (mb.dualPrime) {
      if (s != 0) return false;
      const int vx = v[0][0][0], vy = v[0][0][1] >> 1;
      int dx, dy;
      if (!field) {
        const int m[2] = {picture->topFieldFirst ? 1 : 3, picture->topFieldFirst ? 3 : 1};
        for (int r = 0; r < 2; ++r) {  // rows of parity r: own field, then the other
          if (!PredictPlanes(Planes(ref, {true, r}), vx, vy, x, line, 8, Planes(current, {true, r}),
                             line, false))
            return false;
          DualPrimeVector(vx, vy, m[r], r ? +1 : -1, mb.dmvector, &dx, &dy);
          PredictPlanes(Planes(ref, {true, 1 - r}), dx, dy, x, line, 8, Planes(current, {true, r}),
                        line, true);
        }
      } else {
        const CPictureBuffer* oppositeRef = ForwardField(1 - parity);
        if (oppositeRef == nullptr ||
            !PredictPlanes(Planes(ref, {true, parity}), vx, vy, x, line, 16,
                           Planes(current, {true, parity}), line, false))
          return false;
        DualPrimeVector(vx, vy, 1, parity ? +1 : -1, mb.dmvector, &dx, &dy);
        PredictPlanes(Planes(oppositeRef, {true, 1 - parity}), dx, dy, x, line, 16,
                      Planes(current, {true, parity}), line, true);
      }
    } else if (!field && mb.frameVectors) {
      if (!PredictPlanes(Planes(ref, frame), v[0][s][0], v[0][s][1], x, y, 16,
                         Planes(current, frame), y, average))
        return false;
    } else if (!field) {  // field prediction in a frame picture: rows of parity r
      for (int r = 0; r < 2; ++r)
        if (!PredictPlanes(Planes(ref, {true, mb.fieldSelect[r][s]}), v[r][s][0], v[r][s][1] >> 1,
                           x, line, 8, Planes(current, {true, r}), line, average))
          return false;
    } else {  // field picture: one field vector, or 16x8 with two
      const int halves = mb.vectorCount == 2 ? 2 : 1;
      const int lines = 16 / halves;
      for (int r = 0; r < halves; ++r) {
        const int select = mb.fieldSelect[r][s];
        const CPictureBuffer* source = s == 0 ? ForwardField(select) : ref;
        if (source == nullptr ||
            !PredictPlanes(Planes(source, {true, select}), v[r][s][0], v[r][s][1] >> 1, x,
                           line + r * lines, lines, Planes(current, {true, parity}),
                           line + r * lines, average))
          return false;
      }
    }
    average = true;
  }
  return average;
}

MacroblockState FullPelToHalfPel(const MacroblockState& mb, uint8_t mpeg1Vectors) {
  MacroblockState out = mb;
  for (int s = 0; s < 2; ++s) {
    if (!(mpeg1Vectors & (1 << s))) continue;
    for (int t = 0; t < 2; ++t) out.pmv[0][s][t] = 2 * mb.pmv[0][s][t];
  }
  return out;
}
