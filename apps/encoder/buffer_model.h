// The decoder's video buffer as the constant-rate encoder keeps it: it judges
// each coded picture against underflow and overflow (with a margin per picture
// type), asks for a coarser or finer quantiser or for zero bytes after a
// picture that stays too small, and gives each picture's vbv_delay. Sizes are
// in bytes; the rate is the sequence's bit_rate_value (400 bit/s units).
#pragma once

#include <cstdint>

#include "apps/encoder/picture_budget.h"

class CBufferModel {
 public:
  enum Verdict : int { kFits = 0, kTooSmall = 1, kTooLarge = 2 };

  // Whether a stream runs the model: constant rate, B pictures, and a buffer
  // that holds 0.9 of one picture period's bytes.
  static bool Applies(uint32_t bufferSizeValue, uint32_t bitRateValue, double fps, int bCount);

  CBufferModel(uint32_t bufferSizeValue, uint32_t bitRateValue, double fps);

  // The first picture, behind headerBytes of sequence and GOP headers: its
  // vbv_delay.
  uint16_t Start(int32_t headerBytes);
  // Each later picture's vbv_delay, behind headerBytes of headers.
  uint16_t NextDelay(int32_t headerBytes) const;
  // Moves a byte target (at least 1) into what the buffer can take.
  Verdict CheckTarget(int32_t headerBytes, int32_t* target) const;
  // Judges a picture of `bytes`, coded at *q to *target: a new *q (1..24) when
  // it must be coded again, a new *target when only zero bytes can fill it.
  Verdict Judge(int32_t headerBytes, int32_t bytes, int* q, int32_t* target, PictureType type);
  // After a picture is written: its bytes (zero bytes included) and headers.
  void Update(int32_t bytes, int32_t headerBytes);

  int64_t Fullness() const { return m_fullness; }
  int64_t Size() const { return m_size; }
  int64_t PerPicture() const { return m_perPicture; }

 private:
  bool First() const { return !m_started; }
  uint16_t DelayOf(double bytes) const;

  int64_t m_size;          // buffer bytes in use
  int64_t m_perPicture;    // bytes entering in one picture period
  uint32_t m_rate;         // bit_rate_value
  bool m_started = false;  // a picture went through the buffer
  int64_t m_fullness = 0;  // bytes left just after the last picture went
  int64_t m_delay = 0;     // the first picture's vbv_delay
  int m_lastVerdict = kFits;
};
