/*
 * Holds the scalar macroblock kernels and picks the table of function pointers for a kernel set.
 * FetchMacroblock and BlocksToRaster look up the active set at each call and jump through its
 * table, while the clipped fetch is scalar whatever the set. A macroblock travels as six
 * consecutive 64-value blocks, and the raster copy, activity and energy depend on that layout. The
 * squares table is process-wide state that exists only while it has users; the scalar measures
 * multiply directly when it is absent.
 */
#include "mpeglib/codec/dsp/macroblock_kernels.h"

#include <algorithm>
#include <cstdlib>

namespace {

void FetchMacroblockPlain(const CPictureBuffer& p, int x, int y, int16_t* out) {
  const int w = static_cast<int>(p.width), cw = w / 2;
  for (int b = 0; b < 4; ++b) {
    // b >> 1 selects the lower pair of blocks and b & 1 the right-hand one, so block 3 starts at
    // (x + 8, y + 8).
    const uint8_t* src = p.y + (y + 8 * (b >> 1)) * w + x + 8 * (b & 1);
    int16_t* dst = out + 64 * b;
    for (int r = 0; r < 8; ++r) {
      for (int c = 0; c < 8; ++c) dst[8 * r + c] = src[r * w + c];
    }
  }
  // Odd luma positions round up to the next chroma sample: x = 5 gives cx = 3, x = 4 gives 2.
  const int cx = (x + 1) / 2, cy = (y + 1) / 2;
  const uint8_t* planes[2] = {p.cb, p.cr};
  for (int k = 0; k < 2; ++k) {
    const uint8_t* src = planes[k] + cy * cw + cx;
    int16_t* dst = out + 256 + 64 * k;
    for (int r = 0; r < 8; ++r) {
      for (int c = 0; c < 8; ++c) dst[8 * r + c] = src[r * cw + c];
    }
  }
}

// Copies the part of the 8x8 block at (bx, by) of a plane that lies inside it.
void CopyClipped(const uint8_t* plane, int stride, int width, int height, int bx, int by,
                 int16_t* dst) {
  // With bx = -3 in a wide plane, x runs from 0 to 4 and fills columns 3 to 7 of dst. A block
  // wholly outside gives an empty range, so nothing is read or written.
  const int x0 = std::max(bx, 0), x1 = std::min(bx + 8, width);
  const int y0 = std::max(by, 0), y1 = std::min(by + 8, height);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) dst[8 * (y - by) + (x - bx)] = plane[y * stride + x];
  }
}

}  // namespace

int FetchMacroblockClipped(const CPictureBuffer* p, int x, int y, int16_t* out) {
  // Buffers of format 0 or 1 leave y null and so are turned away here, before the chroma planes
  // are used.
  if (!p || !p->y) return 0;
  const int w = static_cast<int>(p->width), h = static_cast<int>(p->height);
  // One overlapping column or row is enough to go on: x = -15 passes, x = -16 does not.
  if (x >= w || y >= h || x + 16 <= 0 || y + 16 <= 0) return 0;
  for (int b = 0; b < 4; ++b) {
    CopyClipped(p->y, w, w, h, x + 8 * (b & 1), y + 8 * (b >> 1), out + 64 * b);
  }
  const int cx = (x + 1) / 2, cy = (y + 1) / 2;
  CopyClipped(p->cb, w / 2, w / 2, h / 2, cx, cy, out + 256);
  CopyClipped(p->cr, w / 2, w / 2, h / 2, cx, cy, out + 320);
  return 1;
}

namespace {

int g_squaresUsers = 0;
uint32_t* g_squares = nullptr;  // entry n at g_squares[n + 512]

}  // namespace

int AcquireSquaresTable() {
  // Only the first user builds the table. A failed allocation takes the count back, so that caller
  // owes no release and the next call tries again.
  if (g_squaresUsers++ == 0) {
    g_squares = static_cast<uint32_t*>(malloc(1024 * sizeof(uint32_t)));
    if (!g_squares) {
      --g_squaresUsers;
      return 0;
    }
    for (int n = -512; n < 512; ++n) g_squares[n + 512] = static_cast<uint32_t>(n * n);
  }
  return 1;
}

void ReleaseSquaresTable() {
  // A surplus release is ignored, which keeps the count from going negative and spoiling the next
  // first acquire.
  if (g_squaresUsers <= 0) return;
  if (--g_squaresUsers == 0) {
    free(g_squares);
    // The null pointer is what sends Square back to multiplying.
    g_squares = nullptr;
  }
}

void FetchMacroblock(const CPictureBuffer& p, int x, int y, int16_t* out) {
  MacroblockKernelsOf(ActiveKernelSet()).fetch(p, x, y, out);
}

void BlocksToRaster(const int16_t* mb, int16_t* raster) {
  MacroblockKernelsOf(ActiveKernelSet()).toRaster(mb, raster);
}

namespace {

void ToRasterPlain(const int16_t* mb, int16_t* raster) {
  for (int r = 0; r < 16; ++r) {
    for (int c = 0; c < 16; ++c) {
      // Row 9, column 10 lies in block 3 at row 1, column 2, so it comes from mb[192 + 8 + 2] =
      // mb[202].
      raster[16 * r + c] = mb[64 * (2 * (r / 8) + c / 8) + 8 * (r % 8) + c % 8];
    }
  }
}

bool NearlyEqualPlain(const int16_t* a, const int16_t* b, int n, int limit) {
  int sum = 0, absSum = 0;
  for (int i = 0; i < n; ++i) {
    const int d = a[i] - b[i];
    if (std::abs(d) > limit) return false;
    sum += d;
    absSum += std::abs(d);
  }
  // For n = 64 a constant difference of 2 sums to 128 and fails, while differences alternating
  // between 4 and -4 sum to 0 and 256 and pass if limit allows 4.
  return sum < 2 * n && sum > -2 * n && absSum <= 4 * n;
}

// Square of a sample through the table; samples outside its range are squared
// directly (the table covers every difference of two pixel values).
inline uint32_t Square(int v) {
  // The null test lets the measures run with no table acquired and still give the same values.
  if (g_squares && v >= -512 && v < 512) return g_squares[v + 512];
  return static_cast<uint32_t>(v * v);
}

uint32_t SadPlain(const int16_t* a, const int16_t* b, int n) {
  uint32_t sum = 0;
  for (int i = 0; i < n; ++i) sum += static_cast<uint32_t>(std::abs(a[i] - b[i]));
  return sum;
}

void SubtractPlain(const int16_t* a, const int16_t* b, int16_t* out, int n) {
  for (int i = 0; i < n; ++i) out[i] = static_cast<int16_t>(a[i] - b[i]);
}

void AddPlain(const int16_t* a, const int16_t* b, int16_t* out, int n) {
  for (int i = 0; i < n; ++i) out[i] = static_cast<int16_t>(a[i] + b[i]);
}

void AveragePlain(const int16_t* a, const int16_t* b, int16_t* out, int n) {
  // The sum is formed in int, so it cannot overflow, and halves round upwards: 3 and 4 give 4, -3
  // and -4 give -3.
  for (int i = 0; i < n; ++i) out[i] = static_cast<int16_t>((a[i] + b[i] + 1) >> 1);
}

int32_t ActivityPlain(const int16_t* mb) {
  int32_t total = 0;
  for (int b = 0; b < 6; ++b) {
    int32_t s = 0;
    uint32_t q = 0;
    for (int i = 0; i < 64; ++i) {
      s += mb[64 * b + i];
      q += Square(mb[64 * b + i]);
    }
    // This is the block's variance, since q - s * s / 64 is the sum of squared distances from the
    // mean. With 32 samples of 10 and 32 of 20, s = 960 and q = 16000, so (16000 - 14400 + 32) >>
    // 6 = 25. A flat block gives 0.
    total += (static_cast<int32_t>(q) - ((s * s) >> 6) + 32) >> 6;
  }
  return total;
}

int32_t EnergyPlain(const int16_t* mb) {
  int32_t total = 0;
  for (int b = 0; b < 6; ++b) {
    uint32_t q = 0;
    for (int i = 0; i < 64; ++i) q += Square(mb[64 * b + i]);
    total += static_cast<int32_t>((q + 32) >> 6);
  }
  return total;
}

// The entries are positional and must follow the field order of MacroblockKernels. Subtract, add
// and average share one signature, so swapping them would still compile.
const MacroblockKernels kPlain = {
    FetchMacroblockPlain, SadPlain,    SubtractPlain,    AddPlain,     AveragePlain,
    ActivityPlain,        EnergyPlain, NearlyEqualPlain, ToRasterPlain};

}  // namespace

const MacroblockKernels& MacroblockKernelsOf(KernelSet set) {
  // Built on the first call and kept for the life of the process, so later calls only look up the
  // set.
  static const KernelFamily<MacroblockKernels> family(kPlain, MacroblockSse2Forms);
  return family.Of(set);
}
