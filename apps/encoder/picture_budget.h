// Byte targets per picture for a mean picture size, shared out the way the
// encoder program's constant-rate control does it: one budget per GOP, one
// complexity per picture type (bytes x quantiser of the last picture of that
// type, starting in the ratio 2.5 : 1.5 : 1 for I, P and B), a common
// quantiser from the budget left, and each picture's target = its type's
// complexity / that quantiser.
#pragma once

#include <cstdint>

enum class PictureType { kI = 0, kP = 1, kB = 2 };

struct PictureTarget {
  int q = 8;                // quantiser_scale_code handed to the core
  int32_t bytes = 0;        // byte target handed to the core
  bool overBudget = false;  // even q 31 leaves the budget short
};

class PictureBudget {
 public:
  // meanBytes: the wanted mean picture size; gop: pictures per GOP (N); bframes:
  // B pictures between anchors (M); macroblocks and rate: picture size and
  // pictures per second.
  PictureBudget(int64_t meanBytes, int gop, int bframes, int macroblocks, double rate);

  // Before each picture, in coding order.
  PictureTarget Next(PictureType type);
  // After a picture was coded to `target` with quantiser q into `bytes`: true,
  // with the new q, when it should be coded again (more than 1.5 x the target
  // at q up to 24, or less than 2/3 of it at q above 3).
  static bool Requantise(int64_t bytes, int32_t target, int* q);
  // After each picture: the bytes it took and the quantiser it was given. A
  // picture that repeated its reference keeps its type's complexity.
  void Coded(PictureType type, int64_t bytes, int q, bool repeated = false);
  // Then, for a stream that fills its rate: the zero bytes to add after the
  // picture (0 for none), taken from the budget. Once every picture type of
  // the GOP is coded at q 1, pictures still below the budget are filled up.
  int64_t Stuffing();
  // Bytes x quantiser of the last picture of a type.
  double Complexity(PictureType type) const { return m_complexity[static_cast<int>(type)]; }

 private:
  void AddGop();

  int64_t m_gopBytes;  // budget of one GOP
  int64_t m_mean;
  int m_n;
  int m_perGop[3];  // pictures of each type in one GOP
  int m_left[3];    // pictures of each type left in the budget
  double m_complexity[3];
  int64_t m_remaining;  // bytes left in the budget
  int m_lastQ[3] = {0, 0, 0};
};
