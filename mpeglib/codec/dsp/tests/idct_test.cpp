// The inverse DCT against the IEEE 1180 procedure, and its vector forms
// against the plain one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "mpeglib/codec/dsp/idct.h"
#include "mpeglib/codec/dsp/dsp_kernels.h"

namespace {

// The random number generator of the IEEE 1180 procedure (32-bit arithmetic).
class Ieee1180Random {
 public:
  // Yields an integer from -low to high, so low is passed as a magnitude. The masked state over
  // 0x7FFFFFFF stays below 1; for low 256 and high 255 it is scaled by 512, truncated to 0..511
  // and shifted down to -256..255.
  long Next(long low, long high) {
    m_state = m_state * 1103515245u + 12345u;
    const double x = double(m_state & 0x7FFFFFFEu) / double(0x7FFFFFFF) * double(low + high + 1);
    return long(x) - low;
  }

 private:
  // The fixed start value makes each new generator repeat the same sequence, so every form is
  // measured on identical blocks.
  uint32_t m_state = 1;
};

// The vector forms this build and processor run.
struct Form {
  const char* name;
  void (*idct)(const int16_t*, int16_t*);
};
// Leaves the plain form out, and may be empty where neither set can run; callers then loop over
// nothing or skip.
std::vector<Form> VectorForms() {
  std::vector<Form> forms;
  for (KernelSet set : {KernelSet::kSse2, KernelSet::kAvx2})
    if (KernelSetAvailable(set))
      forms.push_back({KernelSetName(set), DspKernelsOf(set).inverseDct});
  return forms;
}

// Orthonormal DCT basis: sample x of frequency u. With this scaling the inverse uses the same
// factors as the forward transform, summed over u instead of x.
double Basis(int x, int u) {
  const double c = u == 0 ? std::sqrt(0.125) : 0.5;
  return c * std::cos((2 * x + 1) * u * M_PI / 16);
}

// Separable double-precision transforms of the procedure.
void ReferenceForward(const double in[64], double out[64]) {
  // Rows first, then columns: tmp holds frequency u across and still sample row y down, which cuts
  // the work from 64 products per output to 8 per pass.
  double tmp[64];
  for (int y = 0; y < 8; ++y)
    for (int u = 0; u < 8; ++u) {
      double s = 0;
      for (int x = 0; x < 8; ++x) s += Basis(x, u) * in[8 * y + x];
      tmp[8 * y + u] = s;
    }
  for (int u = 0; u < 8; ++u)
    for (int v = 0; v < 8; ++v) {
      double s = 0;
      for (int y = 0; y < 8; ++y) s += Basis(y, v) * tmp[8 * y + u];
      out[8 * v + u] = s;
    }
}

void ReferenceInverse(const double in[64], double out[64]) {
  double tmp[64];
  for (int v = 0; v < 8; ++v)
    for (int x = 0; x < 8; ++x) {
      double s = 0;
      for (int u = 0; u < 8; ++u) s += Basis(x, u) * in[8 * v + u];
      tmp[8 * v + x] = s;
    }
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 8; ++y) {
      double s = 0;
      for (int v = 0; v < 8; ++v) s += Basis(y, v) * tmp[8 * v + x];
      out[8 * y + x] = s;
    }
}

// Halves round upward, not away from zero: 2.5 gives 3 and -2.5 gives -2.
double RoundClip(double v, double low, double high) {
  return std::clamp(std::floor(v + 0.5), low, high);
}

// Samples are drawn from -low..high and then multiplied by sign, so {256, 255, -1} covers
// -255..256.
struct Ieee1180Case {
  long low, high;
  int sign;
};

class Ieee1180 : public ::testing::TestWithParam<Ieee1180Case> {};

// Draws random sample blocks, takes them to integer coefficients with the reference forward
// transform, and compares the tested inverse with the double-precision one. Errors are gathered
// for each of the 64 positions as well as over all blocks, so a fault confined to one position
// can't hide in the average.
void RunProcedure(const Ieee1180Case& c, void (*idct)(const int16_t*, int16_t*)) {
  constexpr int kBlocks = 10000;
  Ieee1180Random random;
  long peak = 0;
  double sumErr[64] = {}, sumSq[64] = {};
  for (int b = 0; b < kBlocks; ++b) {
    double samples[64], coefficients[64], reference[64];
    for (double& s : samples) s = double(c.sign * random.Next(c.low, c.high));
    ReferenceForward(samples, coefficients);
    int16_t in[64], out[64];
    for (int i = 0; i < 64; ++i) {
      // Rounding happens before both inverses run, so they start from the same integers and the
      // error measures the inverse alone, not the loss in the coefficients.
      coefficients[i] = RoundClip(coefficients[i], -2048, 2047);
      in[i] = int16_t(coefficients[i]);
    }
    ReferenceInverse(coefficients, reference);
    idct(in, out);
    for (int i = 0; i < 64; ++i) {
      // Just the reference is clipped here. The tested form has to clip to -256..255 itself:
      // returning 300 where the reference ends at 255 would count as an error of 45.
      const long err = long(out[i]) - long(RoundClip(reference[i], -256, 255));
      peak = std::max(peak, std::labs(err));
      sumErr[i] += double(err);
      sumSq[i] += double(err * err);
    }
  }
  double totalErr = 0, totalSq = 0;
  for (int i = 0; i < 64; ++i) {
    EXPECT_LE(sumSq[i] / kBlocks, 0.06) << "position " << i;
    // Signed errors cancel, so this limit catches a steady bias, while the squared sum above
    // catches scatter.
    EXPECT_LE(std::fabs(sumErr[i]) / kBlocks, 0.015) << "position " << i;
    totalErr += sumErr[i];
    totalSq += sumSq[i];
  }
  EXPECT_LE(peak, 1);
  EXPECT_LE(totalSq / (64.0 * kBlocks), 0.02);
  // Over 640000 samples the signed errors may sum to at most 960.
  EXPECT_LE(std::fabs(totalErr) / (64.0 * kBlocks), 0.0015);
}

TEST_P(Ieee1180, PlainMeetsLimits) { RunProcedure(GetParam(), InverseDctPlain); }
TEST_P(Ieee1180, VectorFormsMeetLimits) {
  for (const Form& form : VectorForms()) {
    SCOPED_TRACE(form.name);
    RunProcedure(GetParam(), form.idct);
  }
}

INSTANTIATE_TEST_SUITE_P(Ranges, Ieee1180,
                         ::testing::Values(Ieee1180Case{256, 255, 1}, Ieee1180Case{256, 255, -1},
                                           Ieee1180Case{5, 5, 1}, Ieee1180Case{5, 5, -1},
                                           Ieee1180Case{300, 300, 1}, Ieee1180Case{300, 300, -1}));

TEST(InverseDct, ZeroGivesZeroInEveryForm) {
  int16_t in[64] = {}, out[64];
  std::vector<Form> forms = VectorForms();
  forms.push_back({"plain", InverseDctPlain});
  for (const Form& form : forms) {
    // The filler 99 exposes a sample the transform fails to write.
    std::fill(out, out + 64, int16_t(99));
    form.idct(in, out);
    for (int16_t v : out) EXPECT_EQ(v, 0) << form.name;
  }
}

TEST(InverseDct, DcOnlyBlockIsFlat) {
  // Coefficient 0 of 64 is a mean of 64 / 8 = 8 in every sample.
  int16_t in[64] = {64}, out[64];
  InverseDctPlain(in, out);
  for (int16_t v : out) EXPECT_EQ(v, 8);
}

// Demands bit-exact agreement with the plain form, a stricter rule than the accuracy limits above.
// The 28000 trials give each of the seven kinds of block 4000 turns.
TEST(InverseDct, FormsAgreeOnRandomAndExtremeBlocks) {
  const std::vector<Form> forms = VectorForms();
  if (forms.empty()) GTEST_SKIP() << "no vector form in this build";
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> full(-2048, 2047), small(-40, 40), pick(0, 7);
  for (int trial = 0; trial < 28000; ++trial) {
    int16_t in[64], a[64], b[64];
    const int kind = trial % 7;
    // kinds 5 and 6: only a top-left corner of rows x columns, in 6 with the
    // last coefficient too (as mismatch control sets it); the SSE2 form
    // leaves the products of zero inputs out of its sums.
    const int rows = 1 + pick(rng), columns = 1 + pick(rng);
    for (int i = 0; i < 64; ++i) {
      if (kind == 5 || kind == 6)
        in[i] = int16_t(i / 8 < rows && i % 8 < columns ? full(rng) : 0);
      else if (kind == 0)
        in[i] = int16_t(full(rng));
      else if (kind == 1)
        in[i] = int16_t(pick(rng) == 0 ? full(rng) : 0);
      else if (kind == 2)
        in[i] = int16_t(small(rng));
      else if (kind == 3)
        in[i] = int16_t(((i + trial) & 1) ? 2047 : -2048);
      else
        in[i] = int16_t(pick(rng) < 4 ? 32767 : -32768);  // beyond any stream
    }
    // Both signs occur, since kind 6 comes up at every seventh trial and bit 3 of the trial number
    // varies among those.
    if (kind == 6) in[63] = int16_t((trial & 8) ? 1 : -1);
    InverseDctPlain(in, a);
    for (const Form& form : forms) {
      form.idct(in, b);
      ASSERT_TRUE(std::equal(a, a + 64, b)) << form.name << ", trial " << trial;
      // A fresh copy for each form keeps the input intact for the next one. In place, a form that
      // stores a result before it has read all the input it needs would fail here.
      int16_t copy[64];
      std::copy(in, in + 64, copy);
      form.idct(copy, copy);  // in place
      ASSERT_TRUE(std::equal(a, a + 64, copy)) << form.name << " in place, trial " << trial;
    }
  }
}

}  // namespace

namespace {

// The DC-block shortcut of every kernel set against the full plain transform
// of the same block, added onto samples and stored: every DC a stream's
// blocks can carry and a spread beyond, with the last coefficient 0 or 1.
TEST(InverseDct, DcBlockShortcutEqualsTheFullTransform) {
  // Every value from -4096 to 4095, then steps of 61 over the 16-bit range. Those steps end at
  // 32746, so 32767 is added by hand.
  std::vector<int> dcs;
  for (int dc = -4096; dc <= 4095; ++dc) dcs.push_back(dc);
  for (int dc = -32768; dc <= 32767; dc += 61) dcs.push_back(dc);
  dcs.push_back(32767);
  // Eight rows with a stride of 9 leave one spare byte after each row. Comparing all 72 bytes
  // therefore also shows a write past the eighth column.
  uint8_t base[8 * 9];
  for (int i = 0; i < 8 * 9; ++i) base[i] = uint8_t(i * 37 % 256);
  // Samples at both ends of the range make even a small DC of either sign reach a clamp when it is
  // added.
  base[0] = 0;
  base[1] = 255;
  for (KernelSet set : kAllKernelSets) {
    if (!KernelSetAvailable(set)) continue;
    const DspKernels& k = DspKernelsOf(set);
    for (int last : {0, 1}) {
      for (int dc : dcs) {
        int16_t block[64] = {};
        block[0] = int16_t(dc);
        block[63] = int16_t(last);
        uint8_t full[8 * 9], shortcut[8 * 9];
        std::copy(base, base + 72, full);
        std::copy(base, base + 72, shortcut);
        InverseDctAddPlain(block, full, 9);
        k.inverseDctDcAdd(dc, last, shortcut, 9);
        ASSERT_TRUE(std::equal(full, full + 72, shortcut))
            << KernelSetName(set) << " add, dc " << dc << " last " << last;
        // Put runs on the buffers that add has just filled. The assertion before it proved them
        // equal, so a difference now comes from put, and the spare column still has to match.
        InverseDctPutPlain(block, full, 9);
        k.inverseDctDcPut(dc, last, shortcut, 9);
        ASSERT_TRUE(std::equal(full, full + 72, shortcut))
            << KernelSetName(set) << " put, dc " << dc << " last " << last;
      }
    }
  }
}

}  // namespace
