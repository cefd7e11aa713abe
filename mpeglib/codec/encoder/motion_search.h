// Motion search: the displacement into a reference picture whose luma best
// matches a macroblock, at half-sample precision, by the sum of absolute
// differences. Four strategies: step halving (mode 0, used by the picture
// analysis), exhaustive window (mode 1), pattern (mode 2), and an exhaustive
// search on 4x4 sums of a decimated reference (packed kernels only, when the
// caller supplies one).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "mpeglib/codec/dsp/picture_buffer.h"

struct SearchPosition {
  int32_t x, y;
};
struct SearchRange {
  int32_t rx, ry;  // full samples; 0: no search in that direction
};
struct MotionVector {
  int32_t x, y;  // half samples, relative to the macroblock
};

// Best costs of 150 or less end the searches of modes 0, 1 and 2 at once.
constexpr uint32_t kGoodEnoughCost = 150;

// Sums of 4x4 squares of a reference's luma, stored by phases: with
// L = (((W + 3) >> 2) + 3) & ~3, row y holds 4 L values; element k of phase p
// (at p L + k) is the sum of the square whose top-left corner is (4 k + p, y).
struct DecimatedPicture {
  int width = 0, height = 0, phaseLength = 0;
  std::vector<uint16_t> sums;
  size_t Index(int x, int y) const {
    return static_cast<size_t>(y) * 4 * phaseLength + (x & 3) * phaseLength + (x >> 2);
  }
  uint16_t At(int x, int y) const { return sums[Index(x, y)]; }
};
void BuildDecimatedPicture(const CPictureBuffer& reference, DecimatedPicture* out);

// Sums of a reference's luma over the 4x4, 8x8 and 16x16 square whose
// top-left sample is at (x, y) (at y W + x; 0 where the square leaves the
// picture).
// They bound a candidate's cost from below (the sums of differences are at
// most the sum of absolute differences), so that the exhaustive search skips
// candidates that cannot beat its best and still finds the same vector.
struct SearchSums {
  int width = 0, height = 0;
  std::vector<uint16_t> block4, block8, block16;
};
void BuildSearchSums(const CPictureBuffer& reference, SearchSums* out);

// raster: 16 rows of 16 luma values of the current macroblock (0..255).
// Returns the cost of the chosen vector and writes the vector. sums, the
// reference's (or nullptr), speeds up mode 1.
uint32_t MotionSearch(const CPictureBuffer& reference, SearchPosition p, const int16_t* raster,
                      SearchRange range, MotionVector* vector, int mode,
                      const DecimatedPicture* decimated, const SearchSums* sums = nullptr);

// Costs of single candidates (validity checked; kCostInvalid outside).
uint32_t FullPelCost(const CPictureBuffer& reference, SearchPosition candidate,
                     const uint8_t* current, uint32_t limit);
// The candidate halfway between centre and centre + (dx, dy).
uint32_t HalfPelCost(const CPictureBuffer& reference, SearchPosition centre, int dx, int dy,
                     const uint8_t* current, uint32_t limit);
