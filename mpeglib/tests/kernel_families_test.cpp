// Every kernel family on every vector set the processor runs, against the
// plain table of the family: random and extreme inputs, results compared bit
// for bit. The packed arithmetic of the macroblock kernels is compared where
// its stated results are the plain ones; its own cases are tested beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "mpeglib/access/start_code_scan.h"
#include "mpeglib/access/video_syntax.h"
#include "mpeglib/base/kernel_set.h"
#include "mpeglib/codec/dsp/bgr_picture_kernels.h"
#include "mpeglib/codec/dsp/decimated_search_kernels.h"
#include "mpeglib/codec/dsp/dsp_kernels.h"
#include "mpeglib/codec/dsp/front_end_kernels.h"
#include "mpeglib/codec/dsp/macroblock_kernels.h"
#include "mpeglib/codec/dsp/motion_cost.h"
#include "mpeglib/codec/encoder/packed_quant.h"

namespace {

// Draws n values from low to high, both ends included, so -32768 and 32767 cover the whole of
// int16_t. The distribution works in int, because the standard library does not define it for
// 8-bit types, and each draw is narrowed to T afterwards.
template <class T>
std::vector<T> RandomValues(std::mt19937& rng, size_t n, int low, int high) {
  std::uniform_int_distribution<int> d(low, high);
  std::vector<T> v(n);
  for (T& x : v) x = static_cast<T>(d(rng));
  return v;
}

// Each test takes the plain table as the reference and the table of the set given as parameter,
// and feeds both the same input. A test ends at its first mismatch, since the ASSERT macros return
// from the body.
class KernelFamilies : public ::testing::TestWithParam<KernelSet> {
 protected:
  // A skip raised in SetUp keeps the test body from running, so no kernel is called whose
  // instructions the processor lacks.
  void SetUp() override {
    if (!KernelSetAvailable(GetParam()))
      GTEST_SKIP() << "the processor has no " << KernelSetName(GetParam());
  }
  KernelSet Set() const { return GetParam(); }
  // The seed is fixed and googletest builds a new fixture for each test, so a reported trial
  // number comes back with the same data on the next run. Adding or removing a draw changes the
  // input of everything that follows it in that test.
  std::mt19937 m_rng{11};
};

TEST_P(KernelFamilies, StartCodePrefixSearch) {
  const StartCodeKernels& plain = StartCodeKernelsOf(KernelSet::kPlain);
  const StartCodeKernels& vector = StartCodeKernelsOf(Set());
  for (int trial = 0; trial < 3000; ++trial) {
    // Mostly zeros and ones, so that prefixes, near misses and long zero runs
    // fall at every offset of the vector forms' blocks.
    const size_t n = 3 + m_rng() % 300;
    // The vector holds exactly n bytes, without slack, so a block read that runs over the end
    // leaves the allocation.
    std::vector<uint8_t> data(n);
    // One byte in eight is random; of the others a third are 1 and the rest 0. That makes about
    // 7/12 zeros and 7/24 ones, so roughly one position in ten starts a 0, 0, 1 sequence.
    for (uint8_t& b : data) b = uint8_t(m_rng() % 8 == 0 ? m_rng() : m_rng() % 3 == 0 ? 1 : 0);
    // n is at least 3, so the modulus is never zero, and from is at most n - 3: at least three
    // bytes, the length of a prefix, are left to search.
    const uint32_t end = uint32_t(n), from = uint32_t(m_rng() % (n - 2));
    ASSERT_EQ(plain.findPrefix(data.data(), from, end), vector.findPrefix(data.data(), from, end))
        << "trial " << trial;
  }
}

TEST_P(KernelFamilies, SampleKernels) {
  const DspKernels& plain = DspKernelsOf(KernelSet::kPlain);
  const DspKernels& vector = DspKernelsOf(Set());
  // 2760 bytes, more than any call below reaches: a 16-wide prediction with its extra half-sample
  // row and column, from offset 9, ends at 9 + 16 * 64 + 16 = 1049.
  std::vector<uint8_t> plane(64 * 40 + 200);
  for (int trial = 0; trial < 2000; ++trial) {
    for (auto& s : plane) s = uint8_t(trial % 4 == 0 ? ((m_rng() & 1) ? 255 : 0) : m_rng());
    const int hx = int(m_rng() & 1), hy = int(m_rng() & 1), rows = 1 + int(m_rng() % 16);
    const int stride = (m_rng() & 1) ? 64 : 128;
    // Stride 128 steps over every other 64-byte row, as for one field, and the row count is halved
    // with it. A single row then becomes 1 / 2 = 0, so both forms are also asked for no rows at
    // all and must leave the same output.
    const int fieldRows = rows / (stride / 64);
    // Both blocks start zeroed and all 256 cells are compared, so a vector store that spills
    // outside the cells the plain form writes is caught as well.
    int16_t a[16 * 16] = {}, b[16 * 16] = {};
    plain.fetchBlock8(plane.data() + 3, stride, hx, hy, fieldRows, a, 16);
    vector.fetchBlock8(plane.data() + 3, stride, hx, hy, fieldRows, b, 16);
    ASSERT_TRUE(std::equal(a, a + 256, b)) << "fetch " << trial;

    int16_t x[64], y[64], x2[64], r[64];
    // x and x2 start equal and are changed in place by the average and the addition, each form
    // working on its own copy. The residuals take any 16-bit value, so a sum such as 255 + 32767
    // does not fit int16_t and both forms have to treat it alike.
    for (int i = 0; i < 64; ++i) {
      x[i] = x2[i] = int16_t(m_rng() & 255);
      y[i] = int16_t(m_rng() & 255);
      r[i] = int16_t(m_rng());
    }
    plain.average(x, y, 64);
    vector.average(x2, y, 64);
    ASSERT_TRUE(std::equal(x, x + 64, x2)) << "average " << trial;
    plain.addResidual(x, r, 64);
    vector.addResidual(x2, r, 64);
    ASSERT_TRUE(std::equal(x, x + 64, x2)) << "add " << trial;
    uint8_t s1[64], s2[64];
    // s1 and s2 are not initialised: comparing all 64 samples relies on the 8 rows at a pitch of 8
    // filling them completely.
    plain.storeBlock8(x, 8, s1, 8, 8);
    vector.storeBlock8(x2, 8, s2, 8, 8);
    ASSERT_TRUE(std::equal(s1, s1 + 64, s2)) << "store " << trial;

    // Predictions into samples, put and averaged, 8 and 16 wide.
    const int width = (m_rng() & 1) ? 16 : 8;
    // The odd pitch of 17 moves every row to another alignment and leaves at least one column
    // beside the block that must stay untouched. Both copies start alike and carry through all the
    // sample tests below, so each comparison also covers what the earlier ones left.
    uint8_t d1[16 * 17], d2[16 * 17];
    for (int i = 0; i < 16 * 17; ++i) d1[i] = d2[i] = uint8_t(m_rng());
    plain.putPrediction(plane.data() + 5, stride, hx, hy, width, fieldRows, d1, 17);
    vector.putPrediction(plane.data() + 5, stride, hx, hy, width, fieldRows, d2, 17);
    ASSERT_TRUE(std::equal(d1, d1 + 16 * 17, d2)) << "put " << trial;
    // The half-sample flags change places against the put above, so a trial with hx 1 and hy 0
    // exercises two different phases.
    plain.averagePrediction(plane.data() + 9, stride, hy, hx, width, fieldRows, d1, 17);
    vector.averagePrediction(plane.data() + 9, stride, hy, hx, width, fieldRows, d2, 17);
    ASSERT_TRUE(std::equal(d1, d1 + 16 * 17, d2)) << "average prediction " << trial;
    // Residuals of the transform's range onto samples.
    int16_t residual[64];
    for (int16_t& v : residual) v = int16_t(int(m_rng() % 512) - 256);
    plain.addBlock8(residual, d1, 17);
    vector.addBlock8(residual, d2, 17);
    ASSERT_TRUE(std::equal(d1, d1 + 16 * 17, d2)) << "add block " << trial;
    // The inverse DCT, onto samples and as samples, with coefficients up to
    // the extremes the transform saturates.
    int16_t coefficients[64];
    // About a quarter of the coefficients lie in -2048..2047 and the others are zero, which gives
    // sparse blocks. In every eighth trial the others are arbitrary 16-bit values instead.
    for (int16_t& c : coefficients)
      c = int16_t((m_rng() & 3) == 0 ? int(m_rng() % 4096) - 2048
                                     : (trial % 8 == 0 ? int16_t(m_rng()) : 0));
    int16_t t1[64], t2[64];
    plain.inverseDct(coefficients, t1);
    vector.inverseDct(coefficients, t2);
    ASSERT_TRUE(std::equal(t1, t1 + 64, t2)) << "transform " << trial;
    // From here the blocks start 1 to 4 samples into the buffer to vary their alignment. The
    // farthest sample touched by an 8 x 8 block is 4 + 7 * 17 + 7 = 130, well inside the 272.
    plain.inverseDctAdd(coefficients, d1 + 1, 17);
    vector.inverseDctAdd(coefficients, d2 + 1, 17);
    ASSERT_TRUE(std::equal(d1, d1 + 16 * 17, d2)) << "transform added " << trial;
    plain.inverseDctPut(coefficients, d1 + 2, 17);
    vector.inverseDctPut(coefficients, d2 + 2, 17);
    ASSERT_TRUE(std::equal(d1, d1 + 16 * 17, d2)) << "transform put " << trial;
    // Blocks of a DC and a last coefficient of 0 or 1.
    const int dc = trial % 16 == 0 ? int(int16_t(m_rng())) : int(m_rng() % 4096) - 2048;
    const int last = int(m_rng() & 1);
    plain.inverseDctDcAdd(dc, last, d1 + 3, 17);
    vector.inverseDctDcAdd(dc, last, d2 + 3, 17);
    ASSERT_TRUE(std::equal(d1, d1 + 16 * 17, d2)) << "DC block added " << trial;
    plain.inverseDctDcPut(dc, last, d1 + 4, 17);
    vector.inverseDctDcPut(dc, last, d2 + 4, 17);
    ASSERT_TRUE(std::equal(d1, d1 + 16 * 17, d2)) << "DC block put " << trial;
    // Colour conversion of row pairs of every length up to 100 (the vector
    // forms take 16 or 32 pixels at a time, the rest plainly).
    const int length = 1 + int(m_rng() % 100);
    // Two rows of 301 bytes, one more than the longest row of 100 pixels needs. The zeroed
    // remainder is compared too, so bytes written past the row's length show up.
    uint8_t b1[2 * (3 * 100 + 1)] = {}, b2[2 * (3 * 100 + 1)] = {};
    plain.convertRowPairToBgr(plane.data(), plane.data() + 200, plane.data() + 400,
                              plane.data() + 500, length, b1, b1 + 301);
    vector.convertRowPairToBgr(plane.data(), plane.data() + 200, plane.data() + 400,
                               plane.data() + 500, length, b2, b2 + 301);
    ASSERT_TRUE(std::equal(b1, b1 + sizeof b1, b2)) << "convert " << length;
  }
}

TEST_P(KernelFamilies, FrontEndKernels) {
  const FrontEndKernels& plain = FrontEndKernelsOf(KernelSet::kPlain);
  const FrontEndKernels& vector = FrontEndKernelsOf(Set());
  // Samples near a level, so that the filter's 8-step rule falls both ways,
  // or at the extremes; buffers longer than the kernels may touch.
  auto samples = [&](size_t n, int trial) {
    std::vector<uint8_t> v(n + 40);
    const int level = int(m_rng() % 256);
    // Around a level of 100 the samples fall in 88..112, so neighbours differ by 0 to 24, on both
    // sides of 8. Every fourth trial uses only 0 and 255.
    for (uint8_t& s : v)
      s = uint8_t(trial % 4 == 0 ? ((m_rng() & 1) ? 255 : 0)
                                 : std::clamp(level + int(m_rng() % 25) - 12, 0, 255));
    return v;
  };
  for (int trial = 0; trial < 2000; ++trial) {
    // The width is always even, 2 to 200, because the second chroma row is placed width / 2 after
    // the first.
    const int width = 2 * (1 + int(m_rng() % 100));
    // Rows of exactly their size, so that a read past a row's end is seen.
    auto row = [&] {
      auto v = samples(3 * width, trial);
      v.resize(3 * width);
      return v;
    };
    const auto upper = row(), lower = row();
    // The picture rows take 3 * width bytes: for width 10 the luma rows start at 0 and 10, the
    // chroma rows at 20 and 25, and the last ends at 30. The 64 bytes behind them hold 7 in both
    // buffers, so an overrun makes them differ.
    std::vector<uint8_t> p(3 * width + 64, 7), v(3 * width + 64, 7);
    auto convert = [&](const FrontEndKernels& k, std::vector<uint8_t>& o) {
      k.bgrRowPairToYuv(upper.data(), lower.data(), width, o.data(), o.data() + width,
                        o.data() + 2 * width, o.data() + 2 * width + width / 2);
    };
    convert(plain, p);
    convert(vector, v);
    ASSERT_EQ(p, v) << "convert " << width;

    // Count may be 0, which must work and change nothing differently. The rows keep 40 bytes
    // beyond count, and these are part of the comparison.
    const int count = int(m_rng() % 200);
    auto r1 = samples(count, trial), r2 = r1;
    plain.levelRow(r1.data(), count);
    vector.levelRow(r2.data(), count);
    ASSERT_EQ(r1, r2) << "row of " << count;

    const int across = 1 + int(m_rng() % 200);
    const auto up2 = samples(across, trial), up1 = samples(across, trial),
               next = samples(across, trial);
    // The row is filtered in place, so each form needs its own copy. The keep buffers are
    // prefilled with 5 so that columns neither form writes compare equal and a stray write does
    // not.
    auto row1 = samples(across, trial), row2 = row1;
    std::vector<uint8_t> keep1(across + 40, 5), keep2(across + 40, 5);
    plain.levelDown(up2.data(), up1.data(), row1.data(), next.data(), keep1.data(), across);
    vector.levelDown(up2.data(), up1.data(), row2.data(), next.data(), keep2.data(), across);
    ASSERT_EQ(row1, row2) << "down " << across;
    ASSERT_EQ(keep1, keep2) << "kept " << across;

    // An empty sum is among the cases. The start moves by 0 to 6 bytes to vary alignment, which
    // the 40 spare bytes of the buffer leave room for.
    const size_t n = m_rng() % 300;
    const auto many = samples(n, trial);
    ASSERT_EQ(plain.sumSamples(many.data() + trial % 7, n),
              vector.sumSamples(many.data() + trial % 7, n))
        << "sum of " << n;
  }
}

// Rows of exactly 3 x width bytes, so that a form reading past a row's end
// is caught by the address checks; pure colours push the chroma past 0..255.
TEST_P(KernelFamilies, BgrRowPairsToPicture) {
  const BgrPictureKernels& plain = BgrPictureKernelsOf(KernelSet::kPlain);
  const BgrPictureKernels& vector = BgrPictureKernelsOf(Set());
  for (int trial = 0; trial < 3000; ++trial) {
    // The first 120 trials walk through every width from 1 to 120, odd ones included, so each
    // length of remainder after the vector blocks is met; later widths are random up to 200.
    const uint32_t width = 1 + uint32_t(trial < 120 ? trial : m_rng() % 200);
    std::vector<uint8_t> upper(3 * width), lower(3 * width);
    for (size_t i = 0; i < upper.size(); ++i) {
      // One channel of every pixel is 255 and the others 0; trials 1, 5 and 9 choose channels 1, 2
      // and 0. In trials with trial % 4 == 2 the lower row is the complement of the upper, so each
      // vertical pair adds up to 255 and its mean of 127.5 tests the rounding.
      const uint8_t pure = (i % 3 == uint32_t(trial) % 3) ? 255 : 0;
      upper[i] = trial % 4 == 1 ? pure : uint8_t(m_rng());
      lower[i] = trial % 4 == 1   ? pure
                 : trial % 4 == 2 ? uint8_t(255 - upper[i])
                                  : uint8_t(m_rng());
    }
    // Odd widths round the chroma up: width 5 gives 3 samples a row and a buffer of 2 * 5 + 2 * 3
    // = 16 bytes.
    const uint32_t chroma = (width + 1) / 2;
    std::vector<uint8_t> a(2 * width + 2 * chroma), b(a.size());
    plain.rowPairToPicture(upper.data(), lower.data(), width, a.data(), a.data() + width,
                           a.data() + 2 * width, a.data() + 2 * width + chroma);
    vector.rowPairToPicture(upper.data(), lower.data(), width, b.data(), b.data() + width,
                            b.data() + 2 * width, b.data() + 2 * width + chroma);
    ASSERT_EQ(a, b) << "width " << width << " trial " << trial;
  }
}

TEST_P(KernelFamilies, MacroblockKernels) {
  const MacroblockKernels& plain = MacroblockKernelsOf(KernelSet::kPlain);
  const MacroblockKernels& vector = MacroblockKernelsOf(Set());
  CPictureBuffer picture(kPictureFormat420, 64, 48);
  for (int i = 0; i < 64 * 48; ++i) picture.y[i] = uint8_t(m_rng());
  for (int i = 0; i < 32 * 24; ++i) {
    picture.cb[i] = uint8_t(m_rng());
    picture.cr[i] = uint8_t(m_rng());
  }
  // At x 48 and y 32 a 16 x 16 block ends exactly at the picture's 64 columns and 48 rows. Steps
  // of 3 across give both even and odd x.
  for (int y = 0; y <= 32; ++y) {
    for (int x = 0; x <= 48; x += 3) {
      int16_t p[384], v[384];
      plain.fetch(picture, x, y, p);
      vector.fetch(picture, x, y, v);
      ASSERT_EQ(memcmp(p, v, sizeof p), 0) << "fetch at " << x << "," << y;
    }
  }
  for (int trial = 0; trial < 2000; ++trial) {
    const auto a = RandomValues<int16_t>(m_rng, 384, 0, 255);
    const auto b = RandomValues<int16_t>(m_rng, 384, 0, 255);
    // 256 values are the luma of a 4:2:0 macroblock; 384 add its two 8 x 8 chroma blocks.
    for (int n : {256, 384})
      ASSERT_EQ(plain.sad(a.data(), b.data(), n), vector.sad(a.data(), b.data(), n)) << trial;
    std::vector<int16_t> p(384), v(384);
    plain.subtract(a.data(), b.data(), p.data(), 384);
    vector.subtract(a.data(), b.data(), v.data(), 384);
    ASSERT_EQ(p, v) << "subtract " << trial;
    // Samples plus residuals and averages of samples stay within 16 bits, where
    // the packed saturation and the plain wrap give the same values.
    const std::vector<int16_t> residual = p;
    // The residuals were copied out of p because p receives the sums here and the averages next.
    plain.add(b.data(), residual.data(), p.data(), 384);
    vector.add(b.data(), residual.data(), v.data(), 384);
    ASSERT_EQ(p, v) << "add " << trial;
    plain.average(a.data(), b.data(), p.data(), 384);
    vector.average(a.data(), b.data(), v.data(), 384);
    ASSERT_EQ(p, v) << "average " << trial;
    // Values over the full 16-bit range show any form that narrows or saturates while it reorders.
    const auto wide = RandomValues<int16_t>(m_rng, 384, -32768, 32767);
    int16_t r1[256], r2[256];
    plain.toRaster(wide.data(), r1);
    vector.toRaster(wide.data(), r2);
    ASSERT_EQ(memcmp(r1, r2, sizeof r1), 0) << "raster " << trial;
    // Alike or not: differences within a small reach of each other.
    const int n = trial % 3 == 0 ? 384 : trial % 3 == 1 ? 256 : 1 + trial % 37;
    // Reach 0 makes the blocks equal and reach 9 exceeds both limits tested, 5 and 8, so both
    // answers occur. Every third trial has an n of 1 to 37, which runs the forms on lengths that
    // are no whole number of vectors.
    const int reach = int(m_rng() % 10);
    std::vector<int16_t> near(n);
    for (int i = 0; i < n; ++i)
      near[i] = int16_t(std::clamp(b[i] + int(m_rng() % (2 * reach + 1)) - reach, 0, 255));
    for (int limit : {5, 8})
      ASSERT_EQ(plain.nearlyEqual(near.data(), b.data(), n, limit),
                vector.nearlyEqual(near.data(), b.data(), n, limit))
          << "alike " << trial << " n " << n << " limit " << limit;
  }
}

TEST_P(KernelFamilies, MotionCosts) {
  const MotionCostKernels& plain = MotionCostKernelsOf(KernelSet::kPlain);
  const MotionCostKernels& vector = MotionCostKernelsOf(Set());
  const int stride = 48;
  std::vector<uint8_t> ref(stride * 40);
  uint8_t cur[256];
  for (int trial = 0; trial < 300; ++trial) {
    for (auto& v : ref) v = uint8_t(m_rng());
    for (auto& v : cur) v = uint8_t(m_rng());
    if (trial % 3 == 0) {
      // A near match, so that small limits cut only some halves.
      for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c)
          cur[16 * r + c] = ref[(r + 4) * stride + c + 4] ^ (m_rng() % 4);
    }
    // The results must agree even when the limit cuts the cost short, so the vector forms have to
    // stop at the same points as the plain one. Near matches differ by at most 3 a sample, 3 * 256
    // = 768 in all, which lies between the limits 100 and 1000.
    const uint32_t limits[] = {kNoLimit, 0, 100, 1000, 20000, uint32_t(m_rng() % 40000)};
    const uint8_t* at = ref.data() + 4 * stride + 4;
    for (uint32_t limit : limits) {
      ASSERT_EQ(plain.fullPel(at, stride, cur, limit), vector.fullPel(at, stride, cur, limit));
      // Bit 0 is the horizontal half and bit 1 the vertical: 1, 2 and 3 give (1,0), (0,1) and
      // (1,1). Zero is the full-sample case compared above.
      for (int half = 1; half < 4; ++half) {
        const int hx = half & 1, hy = half >> 1;
        ASSERT_EQ(plain.halfPel(at, stride, cur, hx, hy, limit),
                  vector.halfPel(at, stride, cur, hx, hy, limit))
            << hx << hy << " limit " << limit;
      }
    }
  }
}

TEST_P(KernelFamilies, DecimatedSearch) {
  const DecimatedSearchKernels& plain = DecimatedSearchKernelsOf(KernelSet::kPlain);
  const DecimatedSearchKernels& vector = DecimatedSearchKernelsOf(Set());
  uint8_t block[256];
  uint16_t grid[16], grid2[16];
  for (int trial = 0; trial < 1000; ++trial) {
    // The first block is all 255, giving the largest sum of a 4 x 4 cell, 16 * 255 = 4080; that is
    // also the upper clamp for the near values below.
    for (auto& v : block) v = trial == 0 ? 255 : uint8_t(m_rng());
    plain.decimateBlock(block, grid);
    vector.decimateBlock(block, grid2);
    ASSERT_EQ(memcmp(grid, grid2, sizeof grid), 0) << trial;
    // Sums near the grid, anywhere, and near the top of 16 bits, where the
    // interpolating additions and the cost saturate.
    uint16_t values[4][4][4];
    // The kernels take a pointer for each row of four sums, and k numbers the four grids that the
    // half-sample forms interpolate between.
    const uint16_t* rows[4][4];
    for (int k = 0; k < 4; ++k) {
      for (int j = 0; j < 4; ++j) {
        rows[k][j] = values[k][j];
        for (int i = 0; i < 4; ++i) {
          const int near = grid[4 * j + i] + int(m_rng() % 200) - 100;
          values[k][j][i] = uint16_t(trial % 3 == 0   ? std::clamp(near, 0, 4080)
                                     : trial % 3 == 1 ? m_rng() % 65536
                                                      : 65535 - m_rng() % 8);
        }
      }
    }
    ASSERT_EQ(plain.sadBlock(grid, rows[0]), vector.sadBlock(grid, rows[0])) << trial;
    ASSERT_EQ(plain.sadHalfPel2(grid, rows[0], rows[1]), vector.sadHalfPel2(grid, rows[0], rows[1]))
        << trial;
    ASSERT_EQ(plain.sadHalfPel4(grid, rows[0], rows[1], rows[2], rows[3]),
              vector.sadHalfPel4(grid, rows[0], rows[1], rows[2], rows[3]))
        << trial;
  }
}

TEST_P(KernelFamilies, PackedCoding) {
  const PackedCodingKernels& plain = PackedCodingKernelsOf(KernelSet::kPlain);
  const PackedCodingKernels& vector = PackedCodingKernelsOf(Set());
  ReciprocalTable intra, nonIntra;
  uint8_t flat[64];
  std::fill(flat, flat + 64, 16);
  for (int trial = 0; trial < 2000; ++trial) {
    // Pixel blocks and residuals, at every quantiser and intra DC precision.
    const bool residual = trial % 2 == 1;
    const auto block = RandomValues<int16_t>(m_rng, 64, residual ? -255 : 0, 255);
    // The scale takes the even values 2 to 62 and the precision 8 to 11. Both tables depend on
    // them and are therefore rebuilt in every trial.
    const int scale = 2 * (1 + int(m_rng() % 31)), precision = 8 + int(m_rng() % 4);
    const int maxLevel = (trial % 3 == 0) ? 255 : 2047;
    BuildReciprocalIntra(intra, video::kDefaultIntraMatrix, scale, precision);
    BuildReciprocalNonIntra(nonIntra, flat, scale);
    int32_t c1[64], c2[64], q1[64], q2[64];
    plain.forwardDct(block.data(), c1);
    vector.forwardDct(block.data(), c2);
    ASSERT_EQ(memcmp(c1, c2, sizeof c1), 0) << "transform " << trial;
    // Both forms quantise c1, the plain transform's output, so a failure here belongs to the
    // quantiser alone.
    plain.quantizeIntra(c1, q1, intra, maxLevel);
    vector.quantizeIntra(c1, q2, intra, maxLevel);
    ASSERT_EQ(memcmp(q1, q2, sizeof q1), 0) << "intra " << trial;
    plain.quantizeNonIntra(c1, q1, nonIntra, maxLevel);
    vector.quantizeNonIntra(c1, q2, nonIntra, maxLevel);
    ASSERT_EQ(memcmp(q1, q2, sizeof q1), 0) << "non-intra " << trial;
  }
}

// The plain set is left out, as it would only be compared with itself; a new vector set is tested
// only once it is listed here. The set's name becomes part of the test name, so it must be unique
// and hold only characters googletest accepts.
INSTANTIATE_TEST_SUITE_P(Sets, KernelFamilies,
                         ::testing::Values(KernelSet::kSse2, KernelSet::kAvx2),
                         [](const auto& info) { return std::string(KernelSetName(info.param)); });

}  // namespace
