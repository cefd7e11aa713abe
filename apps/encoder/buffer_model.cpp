/*
 * Follows how full the decoder's buffer is, picture by picture, and turns that into delays, byte
 * limits and quantiser changes. Start comes first and fixes the first delay; later pictures take
 * theirs from NextDelay. CheckTarget and Judge compare a size with what the last picture left plus
 * what enters in one period. Update must follow each written picture, or the next checks work from
 * a stale fullness.
 */
#include "apps/encoder/buffer_model.h"

#include <algorithm>
#include <cmath>

#include "mpeglib/access/ps_syntax.h"

namespace {

constexpr double kLower[3] = {0, 0.08, 0.13};  // I, P, B
constexpr double kUpper[3] = {0.88, 0.95, 0.95};
constexpr int64_t kLargestDelay = 0xFFFE;  // 0xFFFF marks a variable rate
constexpr int kCoarsest = 24;
constexpr int kStartCodeBytes = 4;  // a delay counts from the picture start code's end

int64_t Trunc(double v) { return static_cast<int64_t>(v); }

}  // namespace

bool CBufferModel::Applies(uint32_t bufferSizeValue, uint32_t bitRateValue, double fps,
                           int bCount) {
  // One unit of bit_rate_value is 50 bytes/s, so 15000 at 25 pictures/s brings 30000 bytes a
  // picture. 0x3FFFF marks a variable rate.
  return bCount > 0 && bitRateValue > 0 && bitRateValue < 0x3FFFF &&
         bufferSizeValue * 2048.0 * 0.9 >= bitRateValue * 50.0 / fps;
}

CBufferModel::CBufferModel(uint32_t bufferSizeValue, uint32_t bitRateValue, double fps)
    : m_perPicture(Trunc(bitRateValue * 50.0 / fps)), m_rate(std::max<uint32_t>(bitRateValue, 1)) {
  // At low rates the buffer is used only as far as a vbv_delay can tell.
  const int64_t expressible =
      Trunc(static_cast<double>(kLargestDelay) * m_rate * 50 / ps::kClockRate);
  m_size = std::min(int64_t{bufferSizeValue} * 2048, expressible);
}

uint16_t CBufferModel::DelayOf(double bytes) const {
  const double ticks = bytes * 8 * ps::kClockRate / (static_cast<double>(m_rate) * 400);
  return static_cast<uint16_t>(std::clamp<int64_t>(Trunc(ticks), 0, kLargestDelay));
}

uint16_t CBufferModel::Start(int32_t headerBytes) {
  m_started = false, m_fullness = 0;
  m_lastVerdict = kFits;
  m_delay = DelayOf(static_cast<double>(m_size - headerBytes - kStartCodeBytes));
  return static_cast<uint16_t>(m_delay);
}

uint16_t CBufferModel::NextDelay(int32_t headerBytes) const {
  return DelayOf(static_cast<double>(m_fullness + m_perPicture - headerBytes));
}

CBufferModel::Verdict CBufferModel::CheckTarget(int32_t headerBytes, int32_t* target) const {
  int64_t t = std::max<int32_t>(*target, 1);
  Verdict verdict = kFits;
  if (First()) {
    const int64_t room = m_size - headerBytes;
    if (t >= 0.9 * room) t = Trunc(0.9 * room), verdict = kTooLarge;
    if (t < m_perPicture) t = Trunc(1.1 * m_perPicture), verdict = kTooSmall;
  } else {
    const int64_t most = m_fullness + m_perPicture;
    // A smaller picture would leave no space for the next period's bytes. With 200000 left, 30000
    // a picture and a size of 229376, least is 30624, and a target of 20000 becomes 33686.
    const int64_t least = m_fullness + 2 * m_perPicture - m_size;
    if (t > most) t = Trunc(0.9 * most), verdict = kTooLarge;
    if (t < least) t = Trunc(1.1 * least), verdict = kTooSmall;
  }
  *target = static_cast<int32_t>(std::clamp<int64_t>(t, 1, INT32_MAX));
  return verdict;
}

CBufferModel::Verdict CBufferModel::Judge(int32_t headerBytes, int32_t bytes, int* q,
                                          int32_t* target, PictureType type) {
  const double a = bytes;
  const int kind = static_cast<int>(type);
  Verdict verdict = kFits;
  if (First()) {
    const double room = 0.9 * static_cast<double>(m_size - headerBytes);
    // The picture's size is taken as inversely proportional to the quantiser: 40000 bytes at 8
    // with a room of 30000 give 11.
    if (room <= 0) {
      *q = kCoarsest, verdict = kTooLarge;
    } else if (a >= room) {
      *q = static_cast<int>(std::min<int64_t>(Trunc(a * *q / room + 1), kCoarsest));
      verdict = kTooLarge;
    }
    if (a < m_perPicture) {
      const int64_t finer = Trunc(a * *q / static_cast<double>(m_perPicture));
      if (finer < 2)
        *q = 1, *target = static_cast<int32_t>(Trunc(1.1 * m_perPicture));
      else
        *q = static_cast<int>(finer);
      verdict = kTooSmall;
    }
    // m_lastVerdict stays kFits here, so the second picture is judged with its margin.
    return verdict;
  }
  // Underflow side: the picture must have arrived when it is taken out.
  const bool noMargin = m_lastVerdict == kTooLarge;
  const double room = noMargin ? static_cast<double>(m_fullness + m_perPicture)
                               : m_fullness + m_perPicture - kLower[kind] * m_size;
  const double limit =
      noMargin ? static_cast<double>(m_fullness + m_perPicture + 1)
               : static_cast<double>(m_fullness + Trunc(m_perPicture - kLower[kind] * m_size));
  if (room <= 0) {
    *q = kCoarsest, verdict = kTooLarge;
  } else if (a > limit) {
    const int64_t coarser = m_fullness < 1 ? kCoarsest : Trunc(a * *q / room + 1);
    *q = static_cast<int>(std::clamp<int64_t>(coarser, 1, kCoarsest));
    verdict = kTooLarge;
  }
  // Overflow side: the buffer must not fill before the next picture goes.
  const double fill = m_fullness + 2.0 * m_perPicture - kUpper[kind] * m_size;
  // A P picture with 200000 left, 30000 a period and a size of 229376 must reach about 42093
  // bytes; 30000 bytes at quantiser 6 are sent back with 4.
  if (a < m_fullness + Trunc(2.0 * m_perPicture - kUpper[kind] * m_size) && fill > 0) {
    const int64_t finer = Trunc(a * *q / fill);
    // No finer quantiser would help, so the target gives the bytes to fill up to, measured against
    // 0.98 of the buffer.
    if (finer < 2) {
      *q = 1;
      *target = static_cast<int32_t>(std::clamp<int64_t>(
          m_fullness + Trunc(2.0 * m_perPicture - 0.98 * m_size), 1, INT32_MAX));
    } else {
      *q = static_cast<int>(finer);
    }
    verdict = kTooSmall;
  }
  m_lastVerdict = verdict;
  return verdict;
}

void CBufferModel::Update(int32_t bytes, int32_t headerBytes) {
  // Turns the first delay back into bytes: 3600 ticks at rate 15000 are 30000. m_started must
  // change after this test.
  if (First())
    m_fullness = Trunc(static_cast<double>(m_delay) * m_rate / 1800 - bytes - headerBytes);
  else
    m_fullness += m_perPicture - bytes - headerBytes;
  m_started = true;
}
