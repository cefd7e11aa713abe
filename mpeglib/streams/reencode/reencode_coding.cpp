/*
 * Picks quantisers and byte targets for pictures that are coded again, and steers repeated
 * encodings towards the target. A budget is shared out by picture type, and each target is
 * corrected by the carry, the bytes earlier pictures saved or overspent. QuantiserSteering takes
 * the size of each encoding and either asks for another with a changed m_q or accepts it and sets
 * the next carry. HeldPictures owns copies of pictures, padded to whole macroblocks.
 */
#include "mpeglib/streams/reencode/reencode_coding.h"

#include <algorithm>
#include <cstring>

#include "mpeglib/access/mpeg_vocabulary.h"

namespace {

constexpr int kMaxQuantiser = 31;
constexpr int kCutAnchorQuantiserLimit = 8;
constexpr int kRangeAnchorQuantiserLimit = 3;
constexpr int kRangeBQuantiserLimit = 6;

// A target this small is not steered.
constexpr int32_t kSmallTarget = 256;

uint32_t RoundToMacroblocks(uint32_t n) { return (n + 15) & ~15u; }

}  // namespace

// Integer arithmetic: a mean of 10 gives 35 / 6 + 2 = 7, and 0 gives 2. Large means exceed 31, so
// callers clamp.
int QuantiserOfMean(uint8_t meanQuantiser) { return (4 * int(meanQuantiser) - 5) / 6 + 2; }

int CutQuantiser(uint8_t meanQuantiser, uint32_t pictureType) {
  int q = QuantiserOfMean(meanQuantiser);
  if (pictureType != kPictureB) q = std::min(q, kCutAnchorQuantiserLimit);
  return std::clamp(q, 1, kMaxQuantiser);
}

int32_t& ReencodeTargets::Of(uint32_t pictureType) {
  return pictureType == kPictureI ? i : pictureType == kPictureP ? p : b;
}

ReencodeTargets ShareBudget(uint64_t totalBytes, uint32_t countI, uint32_t countP,
                            uint32_t countB) {
  ReencodeTargets t;
  // One I, four P and ten B pictures weigh 4 + 8 + 10 = 22, so 22000 bytes give targets of 4000,
  // 2000 and 1000.
  const uint64_t weight = uint64_t(countB) + 2 * uint64_t(countP) + 4 * uint64_t(countI);
  if (weight == 0) return t;
  const double unit = double(totalBytes) / double(weight);
  auto target = [](double v) { return int32_t(std::min(v + 0.5, 2147483647.0)); };
  t.i = target(4 * unit);
  t.p = target(2 * unit);
  t.b = target(unit);
  return t;
}

int32_t TwoPictureBytes(uint32_t bitRateValue, float pictureRate) {
  if (pictureRate <= 0) return 0;
  // The rate counts units of 400 bit/s, or 50 bytes a second, hence 100 for two pictures: 2875 at
  // 25 Hz gives 11500.
  return int32_t(double(bitRateValue) * 100.0 / double(pictureRate) + 0.5);
}

uint8_t RangeBaseQuantiser(uint8_t meanQuantiser) {
  return uint8_t(std::clamp(QuantiserOfMean(meanQuantiser), 1, 255));
}

int RangeQuantiser(uint8_t base, uint16_t factor, uint32_t pictureType) {
  const int limit = pictureType == kPictureB ? kRangeBQuantiserLimit : kRangeAnchorQuantiserLimit;
  return std::clamp(int(base) * int(factor) / kQuantiserFactorUnit, 1, limit);
}

int32_t TargetWithCarry(uint32_t pictureType, int32_t target, int32_t* carry, int64_t vbvBytes) {
  if (target <= 0) return target;
  const int64_t old = *carry;
  int64_t t = int64_t(target) + old;
  const int64_t floor = pictureType == kPictureI ? target / 2 : int64_t(4) * target / 5;
  if (t < floor) {
    t = floor;
    *carry = int32_t(std::max<int64_t>(target + old - t, INT32_MIN));
  } else {
    *carry = 0;
  }
  return int32_t(std::min<int64_t>({t, vbvBytes, INT32_MAX}));
}

int32_t TargetWithinSource(int32_t sourceBytes, int32_t* carry, int64_t vbvBytes) {
  // There is no floor here: the whole carry is used at once, and the result can be zero or
  // negative.
  const int64_t t = int64_t(sourceBytes) + *carry;
  *carry = 0;
  return int32_t(std::clamp<int64_t>(t, INT32_MIN, std::min<int64_t>(vbvBytes, INT32_MAX)));
}

QuantiserSteering::QuantiserSteering(uint32_t pictureType, int q, int32_t target, bool firstOfRange,
                                     bool mpeg2, int64_t vbvBytes, bool capped)
    : m_type(pictureType),
      m_q(q),
      m_target(target),
      m_free(!capped && (firstOfRange || target <= kSmallTarget)),
      m_mpeg2(mpeg2),
      m_vbvBytes(vbvBytes),
      m_capped(capped) {}

bool QuantiserSteering::Accept(int64_t size, bool weighed) {
  m_carry = weighed ? m_target - size : 0;
  return true;
}

bool QuantiserSteering::NextCapped(int64_t size) {
  const int64_t t = std::max<int64_t>(m_target, 1), s = std::max<int64_t>(size, 1);
  if (s > t) {
    if (m_q >= kMaxQuantiser) return Accept(s, true);
    // The size went over after a lowering, so from here the quantiser rises by single steps
    // instead of jumping past the lowest one that fits.
    if (m_direction == Direction::kLowered) m_settling = true;
    m_direction = Direction::kRaised;
    // Bytes fall roughly as the quantiser rises.
    const int64_t scaled = m_settling ? m_q + 1 : (int64_t(m_q) * s + t - 1) / t;
    m_q = int(std::clamp<int64_t>(scaled, m_q + 1, kMaxQuantiser));
    return false;
  }
  if (10 * s < 8 * t && m_direction != Direction::kRaised && m_q > 1 &&
      m_encodings < kMaxEncodings) {
    m_q = std::max(1, m_q - int(std::min<int64_t>(t / s, kMaxQuantiser)));
    m_direction = Direction::kLowered;
    return false;
  }
  return Accept(s, true);
}

// False means encode again with the new m_q. Sizes from 80 to 110 percent of the target are
// accepted, and so is the last permitted encoding, whatever its size.
bool QuantiserSteering::Next(int64_t size) {
  ++m_encodings;
  if (m_free) return Accept(size, false);
  if (m_capped) return NextCapped(size);
  const int64_t t = m_target, s = std::max<int64_t>(size, 1);
  if (m_encodings >= kMaxEncodings) return Accept(s, true);
  if (10 * s < 8 * t) {
    // Turning back after a raise could swing between two quantisers, so the small size is kept and
    // the rest goes into the carry.
    if (m_direction == Direction::kRaised || m_q <= 1) return Accept(s, true);
    m_q = std::max(1, m_q - int(std::min<int64_t>(t / s, kMaxQuantiser)));
    m_direction = Direction::kLowered;
    return false;
  }
  if (10 * s <= 11 * t) return Accept(s, true);
  // Tested before the direction and the range limit, because a picture larger than the VBV buffer
  // must go on rising past both, up to 31.
  if (m_mpeg2 && s > m_vbvBytes) {
    if (m_direction == Direction::kUndecided) m_direction = Direction::kRaised;
    m_q += 2;
    if (m_q > kMaxQuantiser) {
      m_q = kMaxQuantiser;
      return Accept(s, true);
    }
    return false;
  }
  if (m_direction == Direction::kLowered) return Accept(s, true);
  m_direction = Direction::kRaised;
  const int limit = m_type == kPictureB ? kRangeBQuantiserLimit : kRangeAnchorQuantiserLimit;
  if (m_q >= limit) return Accept(s, true);
  m_q = std::min(limit, m_q + int(std::min<int64_t>(s / t, kMaxQuantiser)));
  return false;
}

HeldPictures::HeldPictures(uint32_t width, uint32_t height)
    : m_width(RoundToMacroblocks(width)), m_height(RoundToMacroblocks(height)) {}

// The list keeps ownership of the buffer; null means its sample storage could not be had, and
// nothing is added.
CPictureBuffer* HeldPictures::Make() {
  auto buffer = std::make_unique<CPictureBuffer>(kPictureFormat420, m_width, m_height);
  if (buffer->storage == nullptr) return nullptr;
  m_held.push_back(std::move(buffer));
  return m_held.back().get();
}

CPictureBuffer* HeldPictures::Hold(const CPictureBuffer& picture) {
  CPictureBuffer* copy = Make();
  if (copy != nullptr) CopyPictureSamples(picture, copy);
  return copy;
}

void CopyPictureSamples(const CPictureBuffer& from, CPictureBuffer* to) {
  const uint32_t w = std::min(from.width, to->width), h = std::min(from.height, to->height);
  const uint8_t* src[3] = {from.y, from.cb, from.cr};
  uint8_t* dst[3] = {to->y, to->cb, to->cr};
  for (int k = 0; k < 3; ++k) {
    if (src[k] == nullptr || dst[k] == nullptr) continue;
    // Each side steps by its own width, since the padded copy may be wider than the source; only
    // the common area is copied.
    const uint32_t fromStride = k ? from.width / 2 : from.width;
    const uint32_t toStride = k ? to->width / 2 : to->width;
    const uint32_t rows = k ? h / 2 : h, bytes = k ? w / 2 : w;
    for (uint32_t y = 0; y < rows; ++y)
      std::memcpy(dst[k] + size_t(y) * toStride, src[k] + size_t(y) * fromStride, bytes);
  }
  to->pictureNumber = from.pictureNumber;
}
