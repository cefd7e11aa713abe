/*
 * Codes the macroblock layer of a picture: quantises the coefficient slots, decides on skipping,
 * and writes slice headers, macroblock headers and blocks. Without a byte target one writing pass
 * runs at fixed quantisers. With a target, a planning pass counts bits into the budget,
 * PlanBitBudget turns that into a starting quantiser and a gain, and the writing pass steers the
 * quantiser from macroblock to macroblock. Both passes share RunPass and must number slots and
 * budget entries alike. The writing pass also changes the states and may replace slots by
 * dequantised values for ReconstructPicture.
 */
#include "mpeglib/codec/encoder/macroblock_coding.h"

#include <algorithm>
#include <cstring>

#include "mpeglib/base/pump_messages.h"
#include "mpeglib/codec/encoder/packed_quant.h"
#include "mpeglib/codec/encoder/bit_writer.h"
#include "mpeglib/codec/encoder/header_writers.h"
#include "mpeglib/codec/encoder/local_reconstruction.h"
#include "mpeglib/codec/encoder/picture_analysis.h"
#include "mpeglib/codec/encoder/quantise.h"
#include "mpeglib/codec/encoder/quantiser_steering.h"
#include "mpeglib/codec/encoder/vlc_writers.h"
#include "mpeglib/access/video_syntax.h"

namespace {

constexpr int kDefaultTrialQuantiser = 8;
constexpr int kSliceHeaderBits = 38;  // start code, quantiser, extra_bit_slice
constexpr int kNoQuantiser = -1;

// The quantiser tables of one pass.
struct Quantisers {
  // 0 means no tables built yet: real quantisers are 1..31, so the first SetQuantisers call builds
  // them.
  int intra = 0, nonIntra = 0;
  QuantTable intraTable, nonIntraTable;
  ReciprocalTable intraRecip, nonIntraRecip;
};

struct Picture {
  const VideoFormatRecord& format;
  PictureCodingRecord& record;
  const EncoderWorkBuffers& buffers;
  MacroblockCodingOptions options;
  uint32_t type;
  bool mpeg2;
  int dcPrecision, maxLevel, mbWidth, mbHeight;
  Quantisers quant;

  Picture(const VideoFormatRecord& f, PictureCodingRecord& r, const EncoderWorkBuffers& b,
          const MacroblockCodingOptions& o, uint32_t t)
      : format(f), record(r), buffers(b), options(o), type(t), mpeg2(f.mpeg2 != 0) {
    // MPEG-1 has no intra_dc_precision: intra DC is always coded at 8 bits.
    dcPrecision = mpeg2 ? std::clamp<int>(r.intraDcPrecision, 8, 11) : 8;
    maxLevel = mpeg2 ? kMaxLevelMpeg2 : kMaxLevelMpeg1;
    mbWidth = static_cast<int>((f.horizontalSize + 15) / 16);
    mbHeight = static_cast<int>((f.verticalSize + 15) / 16);
  }

  bool Packed() const { return options.form == CoefficientForm::kPacked; }

  void SetQuantisers(int qi, int qn) {
    // Steering calls this before each macroblock it codes, so an unchanged pair returns at once.
    // The pair is the whole key: format, scale type and DC precision must stay fixed while the
    // tables are in use.
    if (qi == quant.intra && qn == quant.nonIntra) return;
    quant.intra = qi;
    quant.nonIntra = qn;
    // The plain tables are built for the packed form too, since Dequantise reads them in both
    // forms.
    BuildQuantTablesTwoScales(format, quant.intraTable, quant.nonIntraTable, qi, qn,
                              record.qScaleType);
    if (Packed()) {
      BuildReciprocalIntra(quant.intraRecip, IntraWeights(format),
                           video::QuantiserScale(qi, record.qScaleType), dcPrecision);
      BuildReciprocalNonIntra(quant.nonIntraRecip, NonIntraWeights(format),
                              video::QuantiserScale(qn, record.qScaleType));
    }
  }

  // Quantises a slot into six lists; the coded_block_pattern.
  int Quantise(const int32_t* slot, bool intra, BlockRunLevelList lists[6]) const {
    if (!Packed()) {
      int16_t narrow[kSlotValues];
      for (uint32_t i = 0; i < kSlotValues; ++i) {
        narrow[i] = static_cast<int16_t>(std::clamp(slot[i], -32768, 32767));
      }
      return QuantizeScanMacroblock(narrow, intra ? dcPrecision : 0, lists,
                                    intra ? quant.intraTable : quant.nonIntraTable, maxLevel);
    }
    const PackedCodingKernels& k = PackedCodingKernelsOf(ActiveKernelSet());
    int cbp = 0;
    for (int b = 0; b < 6; ++b) {
      int32_t levels[64];
      if (intra) {
        const uint64_t nonZero = k.quantizeIntra(slot + 64 * b, levels, quant.intraRecip, maxLevel);
        RunLevelScanIntra(levels, nonZero, lists[b]);
      } else {
        const uint64_t nonZero =
            k.quantizeNonIntra(slot + 64 * b, levels, quant.nonIntraRecip, maxLevel);
        RunLevelScanNonIntra(levels, nonZero, lists[b]);
        if (lists[b].count) cbp |= 32 >> b;
      }
    }
    // Intra macroblocks have all six blocks coded, whatever their levels.
    return intra ? 63 : cbp;
  }

  // Overwrites the slot in place: the 384 16-bit results take the room of the first 192
  // coefficients. The levels must already be in lists, and the slot cannot be quantised again
  // afterwards.
  void Dequantise(int32_t* slot, bool intra, const BlockRunLevelList lists[6]) const {
    DequantizeMacroblock(reinterpret_cast<int16_t*>(slot), intra ? dcPrecision : 0, lists,
                         intra ? quant.intraTable : quant.nonIntraTable, mpeg2);
  }
};

// Bits of a pass when planning; the writer when coding.
enum class PassMode { kWrite, kPlan };

struct Steering {
  bool active = false;
  float gain = 0;
  int q0 = 0;
  int q = 0;
  int64_t actual = 0;      // budget entry 0 plus the bits written so far
  int64_t deviations = 0;  // running sum
  int entry = 0;           // budget entry last compared with (entry j + 1 before macroblock j)
};

struct Predictors {
  int32_t dc[3];
  int32_t mv[2][2];  // [forward/backward][horizontal/vertical]
  // This is mid-range for the precision: 128 at 8 bits, 512 at 10 bits.
  void ResetDc(int precision) { dc[0] = dc[1] = dc[2] = 128 << (precision - 8); }
  void ResetMotion() { memset(mv, 0, sizeof mv); }
};

void WriteIntraBlocks(const Picture& pic, const BlockRunLevelList lists[6], int32_t dc[3]) {
  if (pic.mpeg2) {
    WriteIntraBlocksMpeg2(lists, dc);
  } else {
    WriteIntraBlocksMpeg1(lists, dc);
  }
}

void WriteCodedBlocks(const Picture& pic, const BlockRunLevelList lists[6], int cbp) {
  if (pic.mpeg2) {
    WriteCodedBlocksMpeg2(lists, cbp);
  } else {
    WriteCodedBlocksMpeg1(lists, cbp);
  }
}

void WriteHeader(const Picture& pic, const MacroblockState& s) {
  if (pic.type == kPictureI) {
    WriteMacroblockAddressIncrement(s.addressIncrement);
    if (s.macroblockQuant) {
      PutBits((1u << 5) | s.quantiserScaleCode, 7);  // 01 and the quantiser
    } else {
      PutBits(1, 1);
    }
  } else if (pic.type == kPictureP) {
    WriteMacroblockHeaderP(pic.record, s);
  } else {
    WriteMacroblockHeaderB(pic.record, s);
  }
}

int CountHeader(const Picture& pic, const MacroblockState& s) {
  // The 1 is the macroblock type: planning never sets macroblockQuant, so the 7-bit form cannot
  // occur.
  if (pic.type == kPictureI) return CountAddressIncrementBits(s.addressIncrement) + 1;
  if (pic.type == kPictureP) return CountMacroblockHeaderBitsP(pic.record, s);
  return CountMacroblockHeaderBitsB(pic.record, s);
}

// One pass over the picture. kPlan fills the budget (entry j + 1 after the
// j-th counted macroblock) and returns the count of entries; kWrite writes
// and returns the bytes written.
int RunPass(Picture& pic, PassMode mode, int q, Steering* steer) {
  const EncoderWorkBuffers& b = pic.buffers;
  const bool plan = mode == PassMode::kPlan;
  const bool isB = pic.type == kPictureB, isI = pic.type == kPictureI;
  // A byte left partly filled by the headers before counts to them, not to this pass.
  const int64_t startBytes = GetBitstreamBytes();
  int32_t* budget = b.Budget();
  int64_t planned = 0;
  int entries = 0;
  uint32_t slot = 0, index = 0;
  for (int row = 0; row < pic.mbHeight; ++row) {
    // inForce follows the quantiser a decoder holds at this point. The slice header sets it, and a
    // macroblock with coded blocks that differs must carry its own.
    int inForce = steer && steer->active ? steer->q : q;
    if (!plan) WriteSliceHeader(row, inForce, pic.format.verticalSize);
    if (!isI) PumpMessages();
    // Each row is a slice of its own, so address counting and the predictors start afresh.
    int increment = 1;
    Predictors pred;
    pred.ResetDc(pic.dcPrecision);
    pred.ResetMotion();
    MacroblockState previous{};
    previous.macroblockIntra = 1;  // nothing to skip against at the row start
    for (int col = 0; col < pic.mbWidth; ++col) {
      MacroblockState& state = *b.State(index++);
      const int32_t kind = state.addressIncrement;
      const bool edge = col == 0 || col == pic.mbWidth - 1;
      // Skipped already by the analysis: it has no slot and takes no budget entry in either pass,
      // so the numbering of both stays in step.
      if (kind == kMacroblockSkippedP) {
        ++increment;
        pred.ResetDc(pic.dcPrecision);
        pred.ResetMotion();
        previous = state;
        continue;
      }
      // Planning works on a copy, because the writing pass needs the states as the analysis left
      // them.
      MacroblockState work = state;
      MacroblockState& s = plan ? work : state;
      // Quantisers of this macroblock.
      if (steer && steer->active && !plan) {
        // Positive d means the picture has spent more than planned: 5200 bits against a budget of
        // 5000 gives 200. deviations is passed without the current d, which joins the sum
        // afterwards.
        const int64_t d = steer->actual - budget[++steer->entry];
        steer->q = StepQuantiser(steer->gain, 0.0f, static_cast<int32_t>(d),
                                 static_cast<int32_t>(steer->deviations), steer->q0, steer->q);
        steer->deviations += d;
        pic.SetQuantisers(steer->q, steer->q);
      }
      const int64_t before = GetBitCount();
      const bool intra = s.macroblockIntra != 0;
      const int mbQuant = intra ? pic.quant.intra : pic.quant.nonIntra;
      int32_t* coefficients = kind > 0 ? b.Slot(slot++) : nullptr;
      BlockRunLevelList lists[6];
      int cbp = 0;
      if (coefficients) cbp = pic.Quantise(coefficients, intra, lists);
      // Planning must leave the slots alone, as the writing pass quantises them again. B pictures
      // are dequantised just when they are kept.
      const bool dequantise =
          !plan && coefficients && (isB ? pic.options.keepBPictures : pic.options.rebuild);
      if (dequantise) pic.Dequantise(coefficients, intra, lists);
      int bits = 0;
      if (!intra) {
        pred.ResetDc(pic.dcPrecision);
        bool skip = false;
        // The first and last macroblock of a slice must be coded, so edge ones are not considered
        // for skipping.
        if (cbp == 0 && !edge) {
          if (plan) {
            skip = !isB && s.pmv[0][0][0] == 0 && s.pmv[0][0][1] == 0;
          } else {
            skip = isB ? CanSkipMacroblockB(pic.record, previous, pred.mv, s)
                       : CanSkipMacroblockP(pic.record, s);
          }
        }
        if (skip) {
          ++increment;
          // A skipped P macroblock resets the motion predictors in the decoder; a skipped B one
          // keeps them.
          if (!isB) pred.ResetMotion();
          previous = s;
          // The entry repeats the sum so far, since the writing pass advances steer->entry for
          // this macroblock too.
          if (plan) budget[++entries] = static_cast<int32_t>(planned);
          continue;
        }
        const MacroblockState full = s;
        if (isB) {
          DifferenceMotionVectorsB(s, pred.mv);
        } else {
          for (int t = 0; t < 2; ++t) {
            // Only the difference is written: vector 6 after predictor 4 sends 2 and leaves 6 as
            // the predictor.
            const int32_t v = s.pmv[0][0][t];
            s.pmv[0][0][t] = v - pred.mv[0][t];
            pred.mv[0][t] = v;
          }
        }
        s.macroblockPattern = cbp != 0;
        s.codedBlockPattern = static_cast<uint8_t>(cbp);
        // Without coded blocks there is nothing to quantise, so a changed quantiser waits for a
        // later macroblock and inForce stays as it is.
        s.macroblockQuant = !plan && cbp != 0 && mbQuant != inForce;
        if (s.macroblockQuant) {
          s.quantiserScaleCode = static_cast<uint8_t>(mbQuant);
          inForce = mbQuant;
        }
        s.addressIncrement = increment;
        increment = 1;
        if (plan) {
          bits = CountHeader(pic, s) + (cbp ? SumCodedBlockBits(lists, cbp) : 0);
        } else {
          WriteHeader(pic, s);
          if (cbp) WriteCodedBlocks(pic, lists, cbp);
        }
        // The reconstruction reads the full vectors, and tells by the kind
        // which macroblocks own a coefficient slot.
        if (!isB || pic.options.keepBPictures) {
          memcpy(s.pmv, full.pmv, sizeof s.pmv);
        }
        // A positive kind needs no restoring: the increment stored in its place is at least 1, so
        // the test for a slot still holds.
        if (kind < 0) s.addressIncrement = kind;
      } else {
        s.macroblockQuant = !plan && mbQuant != inForce;
        if (s.macroblockQuant) {
          s.quantiserScaleCode = static_cast<uint8_t>(mbQuant);
          inForce = mbQuant;
        }
        pred.ResetMotion();
        s.addressIncrement = increment;
        increment = 1;
        if (plan) {
          bits = CountHeader(pic, s) + CountIntraMacroblockBits(lists, pred.dc);
        } else {
          WriteHeader(pic, s);
          WriteIntraBlocks(pic, lists, pred.dc);
        }
      }
      previous = s;
      if (plan) {
        planned += bits;
        budget[++entries] = static_cast<int32_t>(planned);
      } else if (steer && steer->active) {
        // Header and block bits both count; slice headers do not, just as the target leaves them
        // out.
        steer->actual += GetBitCount() - before;
      }
    }
  }
  if (plan) return entries;
  FlushBits();
  return static_cast<int>(GetBitstreamBytes() - startBytes);
}

int NonIntraOf(uint32_t type, int q) { return type == kPictureI ? q : NonIntraQuantiser(q); }

int EncodeMacroblocks(const VideoFormatRecord& format, PictureCodingRecord& record,
                      const EncoderWorkBuffers& buffers, int q, int target,
                      const MacroblockCodingOptions& options, uint32_t type) {
  if (!buffers.Ready()) return -1;
  q = std::clamp(q, 1, 31);
  Picture pic(format, record, buffers, options, type);
  // Without a target, intra and non-intra macroblocks may have different quantisers, and the
  // macroblock headers signal the changes.
  if (target < 1) {
    pic.SetQuantisers(q, NonIntraOf(type, q));
    return RunPass(pic, PassMode::kWrite, q, nullptr);
  }
  // Target: plan at the trial quantiser with one scale for all macroblocks.
  Picture plain(
      format, record, buffers,
      MacroblockCodingOptions{CoefficientForm::kPlain, options.keepBPictures, options.rebuild},
      type);
  int trial = q ? q : kDefaultTrialQuantiser;
  plain.SetQuantisers(trial, trial);
  const int n = RunPass(plain, PassMode::kPlan, trial, nullptr);
  // target is in bytes. Planning does not count slice headers, so 38 bits a row come off: 20000
  // bytes and 30 rows leave 160000 - 1140 = 158860 bits.
  const int64_t targetBits = static_cast<int64_t>(target) * 8 - kSliceHeaderBits * plain.mbHeight;
  Steering steer;
  float slope = 0;
  int32_t counter = 0, q0 = trial;
  const int32_t t32 = static_cast<int32_t>(std::min<int64_t>(targetBits, INT32_MAX));
  if (targetBits > 0 && PlanBitBudget(buffers.Budget(), n, t32, &slope, &counter, &q0)) {
    steer.active = true;
    steer.gain = slope;
    steer.q0 = std::clamp(q0, 1, 31);
    steer.q = steer.q0;
    steer.actual = buffers.Budget()[0];
  }
  // Without a usable plan the picture is coded at the trial quantiser.
  const int start = steer.active ? steer.q : trial;
  plain.quant = Quantisers{};
  plain.SetQuantisers(start, start);
  return RunPass(plain, PassMode::kWrite, start, &steer);
}

}  // namespace

// Doubles up to 10 and then steps: 8 gives 16, 11 to 17 give 20, and 18 upward gives 31, the
// largest code.
int NonIntraQuantiser(int q) {
  if (q <= 10) return 2 * q;
  return q <= 17 ? 20 : 31;
}

// A decoder rebuilds a skipped P macroblock as a copy at zero motion, so nothing else may qualify.
// RunPass has already checked that there are no coded blocks and no slice edge.
int CanSkipMacroblockP(const PictureCodingRecord&, const MacroblockState& s) {
  return !s.macroblockIntra && !s.dualPrime && s.motionForward && s.motionType == kMotionFrame &&
         s.pmv[0][0][0] == 0 && s.pmv[0][0][1] == 0;
}

// A decoder repeats the directions and vectors of the macroblock before, so both must match.
// predictors holds the last vectors used, hence the call must come before DifferenceMotionVectorsB
// replaces those in s by differences.
int CanSkipMacroblockB(const PictureCodingRecord&, const MacroblockState& previous,
                       const int32_t predictors[2][2], const MacroblockState& s) {
  // An intra neighbour has no motion to repeat; RunPass marks the start of a row the same way.
  if (s.macroblockIntra || previous.macroblockIntra) return 0;
  if (s.motionForward != previous.motionForward || s.motionBackward != previous.motionBackward) {
    return 0;
  }
  if ((s.motionForward || s.motionBackward) && s.motionType != kMotionFrame) return 0;
  for (int dir = 0; dir < 2; ++dir) {
    const bool used = dir == 0 ? s.motionForward : s.motionBackward;
    if (used &&
        (s.pmv[0][dir][0] != predictors[dir][0] || s.pmv[0][dir][1] != predictors[dir][1])) {
      return 0;
    }
  }
  return 1;
}

void DifferenceMotionVectorsB(MacroblockState& s, int32_t predictors[2][2]) {
  for (int dir = 0; dir < 2; ++dir) {
    const bool used = dir == 0 ? s.motionForward : s.motionBackward;
    // An unused direction keeps its predictor for the next macroblock that uses it.
    if (!used) continue;
    for (int t = 0; t < 2; ++t) {
      const int32_t v = s.pmv[0][dir][t];
      s.pmv[0][dir][t] = v - predictors[dir][t];
      predictors[dir][t] = v;
    }
  }
}

// Returns 0 when enable is null, -1 when the buffers are not ready, else the bytes written.
int EncodeMacroblocksI(const VideoFormatRecord& f, PictureCodingRecord& r,
                       const EncoderWorkBuffers& b, const void* enable, int q, int target,
                       const MacroblockCodingOptions& o) {
  if (!enable) return 0;
  return EncodeMacroblocks(f, r, b, q, target, o, kPictureI);
}

int EncodeMacroblocksP(const VideoFormatRecord& f, PictureCodingRecord& r,
                       const EncoderWorkBuffers& b, const void* enable, int q, int target,
                       const MacroblockCodingOptions& o) {
  if (!enable) return 0;
  return EncodeMacroblocks(f, r, b, q, target, o, kPictureP);
}

// For B pictures keepBPictures, not rebuild, decides on dequantising and on restoring the full
// vectors.
int EncodeMacroblocksB(const VideoFormatRecord& f, PictureCodingRecord& r,
                       const EncoderWorkBuffers& b, const void* enable, int q, int target,
                       const MacroblockCodingOptions& o) {
  if (!enable) return 0;
  return EncodeMacroblocks(f, r, b, q, target, o, kPictureB);
}
