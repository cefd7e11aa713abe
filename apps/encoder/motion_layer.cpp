/*
 * Chooses how each 16x16 macroblock of a picture is coded, predicted from one or two reference
 * pictures or intra, and writes its state and transformed values into the work buffers. A linear
 * motion model guesses an offset from a macroblock's position, the search refines it, and the
 * vectors of P pictures are recorded so that Fit can derive a new model. B pictures search with
 * scaled copies that record nothing. Each searched decision compares a prediction's residual
 * energy with the macroblock's own activity. Reset returns the model, the cached sums and the
 * random generator to their start, so a run can be repeated.
 */
#include "apps/encoder/motion_layer.h"

#include <algorithm>
#include <cmath>

#include "mpeglib/codec/dsp/macroblock_kernels.h"
#include "mpeglib/codec/dsp/prediction.h"
#include "mpeglib/codec/encoder/motion_search.h"
#include "mpeglib/codec/encoder/picture_analysis.h"

namespace {

constexpr int32_t kFlat = 5;         // activity up to which a macroblock is intra
constexpr uint32_t kNoMatch = 6399;  // search costs above: no vector
constexpr uint32_t kSeed = 0x51A7;
// The search: step halving. The exhaustive search of every position of the
// window gains 1 to 2 dB but makes an encoding 1.6 to 2 times as long.
constexpr int kStepHalving = 0, kExhaustive = 1;

int Scaled(int c, int d, int from) { return (d * c + from / 2) / from; }

}  // namespace

// ---- the model -------------------------------------------------------------

CMotionModel::CMotionModel(int width, int height)
    : m_centre{width / 2, height / 2},
      m_columns((width + 15) / 16),
      m_rows((height + 15) / 16),
      m_samples((size_t)m_columns * m_rows) {}

void CMotionModel::Reset() {
  m_slope[0] = m_slope[1] = m_offset[0] = m_offset[1] = 0;
  m_distance = 1;
  for (Sample& s : m_samples) s.recorded = false;
}

void CMotionModel::Scale(int distance) {
  // The stored distance is the divisor of the next Scale, so it must never become 0.
  if (distance == 0) distance = 1;
  if (distance == m_distance) return;
  for (int c = 0; c < 2; ++c) {
    m_slope[c] = Scaled(m_slope[c], distance, m_distance);
    m_offset[c] = Scaled(m_offset[c], distance, m_distance);
  }
  m_distance = distance;
}

// The copy takes over the geometry and the coefficients but has no samples, so Record does nothing
// on it, and the original keeps its own distance.
CMotionModel CMotionModel::ScaledCopy(int distance) const {
  CMotionModel copy(0, 0);
  copy.m_centre[0] = m_centre[0], copy.m_centre[1] = m_centre[1];
  copy.m_columns = m_columns, copy.m_rows = m_rows;
  std::copy(m_slope, m_slope + 2, copy.m_slope);
  std::copy(m_offset, m_offset + 2, copy.m_offset);
  copy.m_distance = m_distance;
  copy.m_samples.clear();
  copy.Scale(distance);
  return copy;
}

void CMotionModel::Record(int x, int y, int vx, int vy) {
  if (m_samples.empty()) return;
  const size_t i = (size_t)(y / 16) * m_columns + x / 16;
  if (i >= m_samples.size()) return;
  m_samples[i] = {x - m_centre[0], y - m_centre[1], vx, vy, true};
}

// Picks which macroblocks count in the fit: all of a small picture, else two bands of four rows
// with two strips of four columns between them. With 45 by 36 macroblocks the bands are rows 5 to
// 8 and 27 to 30, each over columns 6 to 38.
bool CMotionModel::TakesPart(int column, int row) const {
  const int C = m_columns, R = m_rows;
  if (C < 20 || R < 15) return true;
  const int top = R < 30 ? 2 : 5, left = C < 40 ? 3 : 6, band = C < 40 ? C - 6 : C - 12;
  const bool inBandRow = (row >= top && row < top + 4) || (row >= R - top - 4 && row < R - top);
  if (inBandRow) return column >= left && column < left + band;
  if (row < top + 4 || row >= R - top - 4) return false;
  const int right = left + (C < 40 ? C - 14 : C - 20);
  return (column >= left && column < left + 4) || (column >= right && column < right + 4);
}

// Fits v = a * p + b to the recorded vectors by weighted least squares, separately for x and y,
// with p the distance from the centre in units of 512 pixels. The weight 1 / (1 + p * p) makes
// outer macroblocks count less: 1 at the centre, 0.5 at 512 pixels.
void CMotionModel::Fit() {
  float sums[2][5] = {};  // per component: W, Ws, n, Wv, Wsv
  int n = 0;
  for (int row = 0; row < m_rows; ++row)
    for (int column = 0; column < m_columns; ++column) {
      const Sample& s = m_samples[(size_t)row * m_columns + column];
      if (!s.recorded || !TakesPart(column, row)) continue;
      ++n;
      const int position[2] = {s.x, s.y}, vector[2] = {s.vx, s.vy};
      for (int c = 0; c < 2; ++c) {
        const float p = position[c] / 512.0f, w = 1.0f / (1.0f + p * p);
        sums[c][0] += w, sums[c][1] += w * p, sums[c][3] += w * vector[c];
        sums[c][4] += w * p * vector[c];
      }
    }
  // Cleared before the early returns, so samples that give no fit do not leak into the next one.
  for (Sample& s : m_samples) s.recorded = false;
  if (n < 2) return;
  int slope[2], offset[2];
  for (int c = 0; c < 2; ++c) {
    // w * (1 + p * p) is 1 for each sample, so the sum of w * p * p is the sample count less W and
    // needs no adding up.
    const float W = sums[c][0], Ws = sums[c][1], Wss = (float)n - W, Wv = sums[c][3],
                Wsv = sums[c][4];
    // Positions all alike leave only rounding in the denominator.
    const float dn = W * Wss - Ws * Ws;
    if (!(std::fabs(dn) > 1e-4f * W * Wss)) return;
    const float a = (W * Wsv - Ws * Wv) / dn, b = (Wss * Wv - Wsv * Ws) / dn;
    if (!std::isfinite(a) || !std::isfinite(b) || std::fabs(a) > 32767 || std::fabs(b) > 32767)
      return;
    slope[c] = (int)std::lround(a), offset[c] = (int)std::lround(b);
  }
  // Stored only after both components are solved: a failed fit keeps the old model whole, not half
  // of a new one.
  for (int c = 0; c < 2; ++c) m_slope[c] = slope[c], m_offset[c] = offset[c];
}

// ---- the decisions ---------------------------------------------------------

int32_t CMotionLayer::Bar(int32_t activity) {
  // Without the flat rule an activity of 2 becomes 6, so a prediction with an error up to 5 still
  // beats intra coding on a flat macroblock.
  return s_rules.flatIntra ? activity : std::max(activity, kFlat + 1);
}

CMotionLayer::CMotionLayer(int width, int height)
    : m_model(width, height), m_width(width), m_height(height), m_random(kSeed) {}

void CMotionLayer::Reset() {
  m_model.Reset();
  for (CachedSums& c : m_sums) c.luma = nullptr;
  m_random.seed(kSeed);
}

// Keeps two sets of sums, matched by buffer address and picture number, since a buffer can hold
// another picture later. A hit marks the other set for replacement, so the set used last survives
// and a B picture can go back and forth between its two references without rebuilding.
const SearchSums& CMotionLayer::SumsOf(const CPictureBuffer& reference) {
  for (int i = 0; i < 2; ++i) {
    CachedSums& c = m_sums[i];
    if (c.luma == reference.y && c.picture == reference.pictureNumber) {
      m_nextSums = 1 - i;
      return c.sums;
    }
  }
  CachedSums& c = m_sums[m_nextSums];
  m_nextSums = 1 - m_nextSums;
  c.luma = reference.y, c.picture = reference.pictureNumber;
  BuildSearchSums(reference, &c.sums);
  return c.sums;
}

void CMotionLayer::SetSearchRanges(const int ranges[4]) {
  for (int i = 0; i < 4; ++i) m_ranges[i] = std::max(ranges[i], 0);
}

CMotionLayer::Search CMotionLayer::SearchMacroblock(int x, int y, const MacroblockBuffer& source,
                                                    const int16_t* raster, CMotionModel& model,
                                                    int rangeX, int rangeY, int limitX, int limitY,
                                                    const CPictureBuffer& reference) {
  const MacroblockKernels& k = MacroblockKernelsOf(ActiveKernelSet());
  Search s;
  // The window around the predicted offset stays within the vector limits
  // and its centre within the picture.
  const int ux = std::min(limitX, rangeX), uy = std::min(limitY, rangeY);
  // Keeps offset plus search range within the limit: with a limit of 63 and a range of 15 the
  // centre may lie at most 48 from x.
  int gx = std::clamp(model.PredictX(x), ux - limitX, limitX - ux);
  int gy = std::clamp(model.PredictY(y), uy - limitY, limitY - uy);
  gx = std::clamp(x + gx, 0, m_width - 16) - x;
  gy = std::clamp(y + gy, 0, m_height - 16) - y;
  MotionVector found{0, 0};
  const bool exhaustive = s_rules.exhaustive;
  const uint32_t cost = MotionSearch(reference, {x + gx, y + gy}, raster, {ux, uy}, &found,
                                     exhaustive ? kExhaustive : kStepHalving, nullptr,
                                     exhaustive ? &SumsOf(reference) : nullptr);
  if (cost > kNoMatch) {
    // A failed search still feeds the model, with a random vector. spread gives -(range - 1) to
    // range - 1, so 8 yields -7 to 7; a range below 2 gives 0, which also keeps a range of 0 away
    // from the modulus.
    auto spread = [&](int range) {
      return range > 1 ? (int)(m_random() % (uint32_t)(2 * range - 1)) - (range - 1) : 0;
    };
    const int rx = spread(rangeX), ry = spread(rangeY);
    model.Record(x, y, rx, ry);
    return s;
  }
  // gx and gy are whole pixels, found is in half pixels: gx = 3 and found.x = -1 give 5, or 2.5
  // pixels. The model gets whole pixels again, here 2, taken before the clamp below.
  s.vx = 2 * gx + found.x, s.vy = 2 * gy + found.y;
  model.Record(x, y, s.vx / 2, s.vy / 2);
  // Inside the picture and the vector range.
  s.vx =
      std::clamp(s.vx, std::max(-2 * x, -2 * limitX), std::min(2 * (m_width - 16 - x), 2 * limitX));
  s.vy = std::clamp(s.vy, std::max(-2 * y, -2 * limitY),
                    std::min(2 * (m_height - 16 - y), 2 * limitY));
  PredictFrame16x16(reference, s.vx, s.vy, x, y, &s.prediction);
  k.subtract(source.v, s.prediction.v, s.residual.v, kMacroblockValues);
  s.error = k.energy(s.residual.v);
  return s;
}

namespace {

// Each macroblock of source with its six blocks and their activity; the
// state starts as a coded macroblock without vectors.
template <class Decide>
int ForEachMacroblock(const CPictureBuffer& source, const EncoderWorkBuffers& b, Decide decide) {
  if (!b.Ready()) return 0;
  const MacroblockKernels& k = MacroblockKernelsOf(ActiveKernelSet());
  uint32_t slot = 0, index = 0;
  for (int y = 0; y < (int)source.height; y += 16)
    for (int x = 0; x < (int)source.width; x += 16) {
      MacroblockState& s = *b.State(index++);
      ResetMacroblockState(s);
      MacroblockBuffer current;
      FetchMacroblock(source, x, y, current.v);
      decide(x, y, current, k.activity(current.v), s, b.Slot(slot++));
    }
  return 1;
}

void CodeIntra(const MacroblockBuffer& current, MacroblockState& s, int32_t* slot, bool packed) {
  s.macroblockIntra = 1;
  TransformMacroblock(current.v, slot, packed);
}

}  // namespace

int CMotionLayer::DecideP(const PictureCodingRecord& record, const CPictureBuffer& source,
                          const CPictureBuffer& forward, int distance,
                          const EncoderWorkBuffers& buffers, bool packed) {
  const SearchRange limits = SearchRangeOf(record, 0);
  m_model.Scale(distance);
  const MacroblockKernels& k = MacroblockKernelsOf(ActiveKernelSet());
  return ForEachMacroblock(source, buffers,
                           [&](int x, int y, const MacroblockBuffer& current, int32_t activity,
                               MacroblockState& s, int32_t* slot) {
                             if (activity > kFlat || !s_rules.flatIntra) {
                               int16_t raster[256];
                               k.toRaster(current.v, raster);
                               const Search f =
                                   SearchMacroblock(x, y, current, raster, m_model, m_ranges[0],
                                                    m_ranges[1], limits.rx, limits.ry, forward);
                               if (f.error < Bar(activity)) {
                                 TransformMacroblock(f.residual.v, slot, packed);
                                 s.motionForward = 1;
                                 s.pmv[0][0][0] = f.vx, s.pmv[0][0][1] = f.vy;
                                 return;
                               }
                             } else {
                               // A flat macroblock is not searched but recorded as standing still,
                               // so it can take part in the fit.
                               m_model.Record(x, y, 0, 0);
                             }
                             CodeIntra(current, s, slot, packed);
                           });
}

int CMotionLayer::DecideB(const PictureCodingRecord& record, const CPictureBuffer& source,
                          const CPictureBuffer& past, int pastDistance,
                          const CPictureBuffer& future, int futureDistance,
                          const EncoderWorkBuffers& buffers, bool packed) {
  const SearchRange forwardLimits = SearchRangeOf(record, 0);
  const SearchRange backwardLimits = SearchRangeOf(record, 1);
  CMotionModel forwardModel = m_model.ScaledCopy(pastDistance);
  CMotionModel backwardModel = m_model.ScaledCopy(futureDistance);
  const MacroblockKernels& k = MacroblockKernelsOf(ActiveKernelSet());
  return ForEachMacroblock(
      source, buffers,
      [&](int x, int y, const MacroblockBuffer& current, int32_t activity, MacroblockState& s,
          int32_t* slot) {
        if (activity <= kFlat && s_rules.flatIntra) return CodeIntra(current, s, slot, packed);
        activity = Bar(activity);
        int16_t raster[256];
        k.toRaster(current.v, raster);
        const Search f = SearchMacroblock(x, y, current, raster, forwardModel, m_ranges[0],
                                          m_ranges[1], forwardLimits.rx, forwardLimits.ry, past);
        const Search e =
            SearchMacroblock(x, y, current, raster, backwardModel, m_ranges[2], m_ranges[3],
                             backwardLimits.rx, backwardLimits.ry, future);
        MacroblockBuffer both, residual;
        // Averaging is tried only when both searches found a vector; otherwise h stays at
        // kNoVector and cannot win against the one that did.
        int32_t h = kNoVector;
        if (f.error < kNoVector && e.error < kNoVector) {
          k.average(f.prediction.v, e.prediction.v, both.v, kMacroblockValues);
          k.subtract(current.v, both.v, residual.v, kMacroblockValues);
          h = k.energy(residual.v);
        }
        // The residual of the chosen prediction, as the energies were measured.
        const MacroblockBuffer* chosen = nullptr;
        // Two-way prediction must beat both single ones: f 900, e 800, h 850 and activity 1000
        // choose backward, while h 700 chooses both. Equal f and e also go backward.
        if (h < f.error && h < e.error && h < activity) {
          chosen = &residual, s.motionForward = s.motionBackward = 1;
        } else if (f.error < e.error && f.error < activity) {
          chosen = &f.residual, s.motionForward = 1;
        } else if (e.error < activity) {
          chosen = &e.residual, s.motionBackward = 1;
        }
        if (chosen == nullptr) return CodeIntra(current, s, slot, packed);
        TransformMacroblock(chosen->v, slot, packed);
        if (s.motionForward) s.pmv[0][0][0] = f.vx, s.pmv[0][0][1] = f.vy;
        if (s.motionBackward) s.pmv[0][1][0] = e.vx, s.pmv[0][1][1] = e.vy;
      });
}

// Codes a picture as a plain repeat without reading its pixels: each macroblock is forward
// predicted without a vector. A bidirectional picture marks them all skipped and uses no slot;
// otherwise the first and last of a row are coded with a zero residual. At a width of 720 these
// are x = 0 and x = 704, so a row takes two slots.
int CMotionLayer::DecideRepeat(const CPictureBuffer& source, const EncoderWorkBuffers& buffers,
                               bool bidirectional) {
  if (!buffers.Ready()) return 0;
  const int width = (int)source.width;
  uint32_t slot = 0, index = 0;
  for (int y = 0; y < (int)source.height; y += 16)
    for (int x = 0; x < width; x += 16) {
      MacroblockState& s = *buffers.State(index++);
      ResetMacroblockState(s);
      s.motionForward = 1;
      if (bidirectional) {
        s.addressIncrement = kMacroblockSkippedB;
      } else if (x != 0 && x < width - 16) {
        s.addressIncrement = kMacroblockSkippedP;
      } else {
        std::fill_n(buffers.Slot(slot++), kSlotValues, 0);
      }
    }
  return 1;
}
