// Coding decisions shared by the pictures the writers decode and encode
// again: the quantiser taken from the decoder's mean quantiser, the byte
// targets and quantiser steering of pictures supplied by the caller, and the
// picture buffers a segment holds aside while the decoder moves on.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "mpeglib/codec/dsp/picture_buffer.h"

// (4m - 5) / 6 + 2, the division truncated toward zero: the quantiser_scale_code
// that keeps roughly the quality of a picture decoded with mean code m.
int QuantiserOfMean(uint8_t meanQuantiser);
// A picture re-encoded at a cut point: that quantiser, at most 8 for I and P
// pictures, within 1..31.
int CutQuantiser(uint8_t meanQuantiser, uint32_t pictureType);

// Byte targets of the pictures of a re-encode range, by coding type.
struct ReencodeTargets {
  int32_t i = -1, p = -1, b = -1;
  int32_t& Of(uint32_t pictureType);
};
// The targets that share totalBytes among the pictures in the weights 4 (I),
// 2 (P), 1 (B); all -1 when there is no picture.
ReencodeTargets ShareBudget(uint64_t totalBytes, uint32_t countI, uint32_t countP, uint32_t countB);
// Two pictures' worth of a constant rate: truncate(bit_rate_value x 100 /
// picture rate + 0.5) bytes.
int32_t TwoPictureBytes(uint32_t bitRateValue, float pictureRate);

// Quantiser factors of range pictures are in units of 1/50.
constexpr uint16_t kQuantiserFactorUnit = 50;

// Base quantiser of a range picture: QuantiserOfMean, at least 1.
uint8_t RangeBaseQuantiser(uint8_t meanQuantiser);
// base x factor / 50 (factor in fiftieths), at most 3 for I and P pictures
// and 6 for B pictures, at least 1.
int RangeQuantiser(uint8_t base, uint16_t factor, uint32_t pictureType);
// The byte target of one picture with the carry of those before: the carry
// is spent, but a picture never gets less than half (I) or four fifths (P,
// B) of its own target; what it cannot spend stays in the carry. At most
// vbvBytes.
int32_t TargetWithCarry(uint32_t pictureType, int32_t target, int32_t* carry, int64_t vbvBytes);
// The byte target of a picture of a constant-rate output: the source bytes
// of the picture it replaces with the whole carry (which is spent), at most
// vbvBytes. It may be 0 or less.
int32_t TargetWithinSource(int32_t sourceBytes, int32_t* carry, int64_t vbvBytes);

// Steering of one picture's quantiser towards its byte target over repeated
// encodings. Start with the quantiser of RangeQuantiser; after each encoding
// of `size` bytes, Next says whether to keep it or encode again with quantiser().
class QuantiserSteering {
 public:
  // firstOfRange: the picture is accepted whatever its size. vbvBytes: the
  // size above which an MPEG-2 picture is coded coarser without limit.
  // capped (a constant-rate output): no encoding above the target is kept
  // below quantiser 31, for any picture and either standard.
  QuantiserSteering(uint32_t pictureType, int q, int32_t target, bool firstOfRange, bool mpeg2,
                    int64_t vbvBytes, bool capped = false);
  // true: keep this encoding; false: encode again with quantiser().
  bool Next(int64_t size);
  int quantiser() const { return m_q; }
  // Bytes below (positive) or above (negative) the target of the accepted
  // encoding, for the range's carry; 0 when the size was not weighed.
  int64_t CarryChange() const { return m_carry; }

  // Encodings after which any result is kept.
  static constexpr int kMaxEncodings = 16;

 private:
  enum class Direction { kUndecided, kLowered, kRaised };
  bool Accept(int64_t size, bool weighed);
  bool NextCapped(int64_t size);

  uint32_t m_type;
  int m_q;
  int32_t m_target;
  bool m_free;
  bool m_mpeg2;
  int64_t m_vbvBytes;
  bool m_capped;
  bool m_settling = false;  // raised after lowering: one step at a time
  Direction m_direction = Direction::kUndecided;
  int m_encodings = 0;
  int64_t m_carry = 0;
};

// Picture buffers a segment keeps while the decoder goes on: 4:2:0 buffers of
// the coded size rounded up to whole macroblocks (what the encoder takes),
// deleted with the set.
class HeldPictures {
 public:
  HeldPictures(uint32_t width, uint32_t height);
  // A copy of picture (its samples up to the held size, its number); null
  // when no buffer can be made.
  CPictureBuffer* Hold(const CPictureBuffer& picture);
  // An empty held buffer, or null.
  CPictureBuffer* Make();

 private:
  uint32_t m_width, m_height;
  std::vector<std::unique_ptr<CPictureBuffer>> m_held;
};

// Copies the samples both buffers hold (4:2:0, rows up to the smaller size).
void CopyPictureSamples(const CPictureBuffer& from, CPictureBuffer* to);
