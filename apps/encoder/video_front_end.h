// Quillan's video encoder: the sequence parameters, the GOP table and the
// coding order over the library's encoder core, the bitmap-to-4:2:0
// conversion and prefilter, scene cuts, constant-rate targets with
// re-coding, and each coded picture appended to the output file. One
// encoder at a time: the core's bit writer is process-wide.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "apps/encoder/buffer_model.h"
#include "apps/encoder/motion_layer.h"
#include "apps/encoder/picture_budget.h"
#include "mpeglib/codec/dsp/codec_records.h"
#include "mpeglib/codec/dsp/picture_buffer.h"
#include "mpeglib/codec/encoder/work_buffers.h"
#include "platform/framework/gdi_types.h"

// A 24-bit bitmap (bottom-up unless its height is negative, rows padded to 4
// bytes) into the buffer's 4:2:0 planes, full range (white gives Y 254);
// FALSE for other depths.
BOOL ConvertDibToYuv(const BITMAPINFOHEADER& bitmap, const void* bits, CPictureBuffer& picture);
// Spike removal: one horizontal and two vertical passes on each plane,
// vertical passes within one field from 480 rows up.
void PrefilterPicture(CPictureBuffer& picture);
// One line's pass: a sample above (below) both neighbouring pair means by at
// most 8 takes the larger (smaller) of them.
void RemoveSpikes(uint8_t* line, int count, int stride);

class CVideoEncoder {
 public:
  enum PictureKind : int { kIntra = 1, kPredicted = 2, kBidirectional = 3 };

  // rate > 0: constant bit/s; rate <= 0: fixed quantisers, -rate holding I,
  // P and B in bits 16-23, 8-15 and 0-7 (0 reads as 6). nullptr on failure.
  static std::unique_ptr<CVideoEncoder> Create(int width, int height, int frameRateCode,
                                               int32_t rate, bool mpeg2,
                                               bool repeatSequenceHeaders);
  ~CVideoEncoder();

  // N limited to 4..128; M -1 all intra, 0 no B, n B pictures (at most N - 2).
  BOOL SetGop(int n, int m);
  void SetSearchRange(int forwardH, int forwardV, int backwardH, int backwardV);
  void SetProfileLevel(int profile, int level);
  void SetPictureStructure(int interlaced, int topFieldFirst, int structure, int repeat);
  void SetFrameCount(int count) { m_frameCount = count; }

  // The display index of the next picture in coding order (and its kind);
  // -1 when the frame count is reached.
  int NextPicture(int* kind) const;
  // Codes the next picture from a 24-bit bitmap of the coded size and appends
  // it to path (created anew for the first picture). FALSE on any failure.
  BOOL EncodePicture(const BITMAPINFOHEADER& bitmap, const void* bits, const char* path);
  // Appends the sequence end code.
  BOOL Finish(const char* path);

  const VideoFormatRecord& Format() const { return m_format; }
  int PicturesCoded() const { return m_coded; }

 private:
  CVideoEncoder() = default;
  BOOL Init(int width, int height, int frameRateCode, int32_t rate, bool mpeg2);
  void StartRateControl();
  bool SceneChange(const CPictureBuffer& picture);
  // Codes the picture at q throughout. The rate control meets its targets
  // picture by picture; the core's per-macroblock steering toward a byte
  // target swings the quantiser between its band limits and costs about 7 dB.
  // Whether the core rebuilds a picture of this kind into its buffer: I and P
  // pictures, when later pictures refer to them.
  bool Rebuilds(int kind) const;
  int CodeOnce(CPictureBuffer& picture, int kind, int q);
  // Writes the output area and zeroBytes zero bytes to path (created anew
  // before the first picture).
  BOOL Append(const char* path, int64_t zeroBytes = 0);
  std::unique_ptr<CPictureBuffer> NewPicture() const;

  VideoFormatRecord m_format{};
  PictureCodingRecord m_record{};
  int m_searchRange[4] = {};
  std::unique_ptr<CPictureBuffer> m_current, m_past, m_future, m_backup;
  std::vector<uint8_t> m_area;  // the core's output area
  EncoderWorkBuffers m_buffers{};
  bool m_haveBuffers = false;
  uint8_t m_gopKind[128] = {};
  int m_gopOffset[128] = {};
  int m_n = 0, m_m = 0;
  int32_t m_bitRate = 0;  // bit/s; 0 for fixed quantisers
  int m_fixedQ[3] = {6, 6, 6};
  std::unique_ptr<PictureBudget> m_budget;
  std::unique_ptr<CBufferModel> m_model;
  std::unique_ptr<CMotionLayer> m_motion;  // constant rate with B pictures
  static constexpr int kMostRecodings = 8;
  static constexpr int kCoarsest = 24;  // the buffer model's coarsest quantiser
  int m_means[3] = {-1000, -1000, -1000};
  int m_frameCount = -1, m_coded = 0, m_gopStart = 0;
  bool m_repeatHeaders = true;
  bool m_repeat = false;  // the picture repeats its reference
  double m_rate = 25;
};
