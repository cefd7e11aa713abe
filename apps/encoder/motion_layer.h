// Quillan's motion layer: each macroblock of a P or B picture is decided
// between intra coding and prediction from a block-matching search whose
// centre a global motion model predicts. The model (an offset and a slope per
// vector component) is fitted after each P picture to the vectors of the
// macroblocks in a ring near the picture border and scaled to each
// reference's distance in pictures.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "mpeglib/codec/dsp/codec_records.h"
#include "mpeglib/codec/dsp/picture_buffer.h"
#include "mpeglib/codec/encoder/motion_search.h"
#include "mpeglib/codec/encoder/work_buffers.h"

class CMotionModel {
 public:
  // With sample storage for a width x height picture.
  CMotionModel(int width, int height);

  // No motion at distance 1; no samples.
  void Reset();
  // Scales the coefficients to a distance in pictures (negative: backward).
  void Scale(int distance);
  // A scaled copy that records no samples.
  CMotionModel ScaledCopy(int distance) const;
  // Fits the model to the samples taking part (at least two), then forgets
  // them; a fit without a finite result in range keeps the model.
  void Fit();

  // The predicted full-pel vector component at a macroblock position.
  int PredictX(int x) const { return m_offset[0] + (((x - m_centre[0]) * m_slope[0] + 256) >> 9); }
  int PredictY(int y) const { return m_offset[1] + (((y - m_centre[1]) * m_slope[1] + 256) >> 9); }
  // A full-pel vector found at macroblock (x, y) (ignored by copies).
  void Record(int x, int y, int vx, int vy);
  bool Records() const { return !m_samples.empty(); }
  // Whether the macroblock at (column, row) takes part in the fit.
  bool TakesPart(int column, int row) const;

  int slope(int c) const { return m_slope[c]; }
  int offset(int c) const { return m_offset[c]; }
  void Set(int c, int offset, int slope) { m_offset[c] = offset, m_slope[c] = slope; }

 private:
  struct Sample {
    int x = 0, y = 0, vx = 0, vy = 0;
    bool recorded = false;
  };
  int m_slope[2] = {0, 0}, m_offset[2] = {0, 0};
  int m_centre[2] = {0, 0};
  int m_distance = 1;
  int m_columns = 0, m_rows = 0;
  std::vector<Sample> m_samples;  // one per macroblock in raster order
};

// Errors of the decisions: the six blocks' energies, in the units of the
// macroblock activity.
constexpr int32_t kNoVector = 1048576;

// Two rules of the motion layer: flat macroblocks go intra without a search
// (off: they are searched and take a prediction whose error is at most the
// flat limit), and the search halves its steps (off: it tries every position
// of the window).
struct MotionRules {
  bool flatIntra = true;
  bool exhaustive = false;
};

class CMotionLayer {
 public:
  CMotionLayer(int width, int height);

  // At the first picture of an encoding: no motion, and the generator of
  // the vectors recorded for failed searches starts from its fixed seed.
  void Reset();
  // ranges: forward h, v, backward h, v in pixels.
  void SetSearchRanges(const int ranges[4]);

  // The macroblock decisions of a P picture at `distance` pictures from
  // its reference, into the buffers' states and slots.
  int DecideP(const PictureCodingRecord& record, const CPictureBuffer& source,
              const CPictureBuffer& forward, int distance, const EncoderWorkBuffers& buffers,
              bool packed);
  // Of a B picture between past (distance > 0 back) and future (distance < 0).
  int DecideB(const PictureCodingRecord& record, const CPictureBuffer& source,
              const CPictureBuffer& past, int pastDistance, const CPictureBuffer& future,
              int futureDistance, const EncoderWorkBuffers& buffers, bool packed);
  // After a P picture is accepted.
  void FitModel() { m_model.Fit(); }
  // A P or B picture that repeats its forward reference: every macroblock
  // predicted at vector (0, 0) without coefficients, so that all but the
  // first and last of each row are skipped.
  static int DecideRepeat(const CPictureBuffer& source, const EncoderWorkBuffers& buffers,
                          bool bidirectional);

  CMotionModel& Model() { return m_model; }

  // Switches two rules of the design, for measuring what they cost
  // (process-wide; tests only).
  static void SetRules(MotionRules rules) { s_rules = rules; }

  struct Search {
    int32_t error = kNoVector;
    int vx = 0, vy = 0;  // half pels
    MacroblockBuffer prediction;
    MacroblockBuffer residual;  // the source less the prediction
  };
  // The search of one macroblock against a reference around the model's
  // prediction; source holds its six blocks, raster its luma in rows.
  Search SearchMacroblock(int x, int y, const MacroblockBuffer& source, const int16_t* raster,
                          CMotionModel& model, int rangeX, int rangeY, int limitX, int limitY,
                          const CPictureBuffer& reference);

 private:
  // The search sums of a reference picture, kept for the two references a
  // picture may have (a reference does not change while it is one).
  const SearchSums& SumsOf(const CPictureBuffer& reference);
  // What a prediction's error must be below to be taken.
  static int32_t Bar(int32_t activity);

  struct CachedSums {
    const uint8_t* luma = nullptr;
    int64_t picture = -1;
    SearchSums sums;
  };
  CachedSums m_sums[2];
  int m_nextSums = 0;  // the one used longer ago
  CMotionModel m_model;
  int m_width, m_height;
  int m_ranges[4] = {16, 16, 16, 16};
  std::minstd_rand m_random;
  static inline MotionRules s_rules;
};
