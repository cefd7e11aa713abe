#include "libs/audioenc/analysis_filter_bank.h"

#include <cmath>
#include <cstring>
#include <new>

namespace selvane {
namespace {

// First half of the analysis window (ISO/IEC 11172-3 Table C.1) in units of 2^-21;
// the rest follows from C[512 - i] = -C[i] (i not a multiple of 64) and C[512 - i] = C[i].
const int kWindowHalf[257] = {
    0,      -1,     -1,     -1,     -1,     -1,     -1,     -2,     -2,     -2,     -2,     -3,
    -3,     -4,     -4,     -5,     -5,     -6,     -7,     -7,     -8,     -9,     -10,    -11,
    -13,    -14,    -16,    -17,    -19,    -21,    -24,    -26,    -29,    -31,    -35,    -38,
    -41,    -45,    -49,    -53,    -58,    -63,    -68,    -73,    -79,    -85,    -91,    -97,
    -104,   -111,   -117,   -125,   -132,   -139,   -147,   -154,   -161,   -169,   -176,   -183,
    -190,   -196,   -202,   -208,   213,    218,    222,    225,    227,    228,    228,    227,
    224,    221,    215,    208,    200,    189,    177,    163,    146,    127,    106,    83,
    57,     29,     -2,     -36,    -72,    -111,   -153,   -197,   -244,   -294,   -347,   -401,
    -459,   -519,   -581,   -645,   -711,   -779,   -848,   -919,   -991,   -1064,  -1137,  -1210,
    -1283,  -1356,  -1428,  -1498,  -1567,  -1634,  -1698,  -1759,  -1817,  -1870,  -1919,  -1962,
    -2001,  -2032,  -2057,  -2075,  -2085,  -2087,  -2080,  -2063,  2037,   2000,   1952,   1893,
    1822,   1739,   1644,   1535,   1414,   1280,   1131,   970,    794,    605,    402,    185,
    -45,    -288,   -545,   -814,   -1095,  -1388,  -1692,  -2006,  -2330,  -2663,  -3004,  -3351,
    -3705,  -4063,  -4425,  -4788,  -5153,  -5517,  -5879,  -6237,  -6589,  -6935,  -7271,  -7597,
    -7910,  -8209,  -8491,  -8755,  -8998,  -9219,  -9416,  -9585,  -9727,  -9838,  -9916,  -9959,
    -9966,  -9935,  -9863,  -9750,  -9592,  -9389,  -9139,  -8840,  -8492,  -8092,  -7640,  -7134,
    6574,   5959,   5288,   4561,   3776,   2935,   2037,   1082,   70,     -998,   -2122,  -3300,
    -4533,  -5818,  -7154,  -8540,  -9975,  -11455, -12980, -14548, -16155, -17799, -19478, -21189,
    -22929, -24694, -26482, -28289, -30112, -31947, -33791, -35640, -37489, -39336, -41176, -43006,
    -44821, -46617, -48390, -50137, -51853, -53534, -55178, -56778, -58333, -59838, -61289, -62684,
    -64019, -65290, -66494, -67629, -68692, -69679, -70590, -71420, -72169, -72835, -73415, -73908,
    -74313, -74630, -74856, -74992, 75038,
};

float g_window[512];
// Window in the order of the partial-sum loop: g_windowRev[j][r] = C[63 - r + 64 j].
alignas(32) float g_windowRev[8][64];
// 0.5 / cos((i + 0.5) pi / n) for n = 2, 4, 8, 16, 32 at offset n / 2 - 1.
float g_dctCoef[32];
bool g_tablesReady = false;

template <int N>
struct Dct3 {
  // out[k] = sum over m of in[m] cos(pi m (2k + 1) / (2N)).
  static inline void Run(const float* in, float* out) {
    constexpr int H = N / 2;
    float even[H], odd[H], e[H], o[H];
    for (int p = 0; p < H; ++p) even[p] = in[2 * p];
    odd[0] = in[1];
    for (int q = 1; q < H; ++q) odd[q] = in[2 * q + 1] + in[2 * q - 1];
    Dct3<H>::Run(even, e);
    Dct3<H>::Run(odd, o);
    const float* coef = g_dctCoef + H - 1;
    for (int k = 0; k < H; ++k) {
      const float t = o[k] * coef[k];
      out[k] = e[k] + t;
      out[N - 1 - k] = e[k] - t;
    }
  }
};

template <>
struct Dct3<1> {
  static inline void Run(const float* in, float* out) { out[0] = in[0]; }
};

}  // namespace

void InitFilterBankTables() {
  if (g_tablesReady) return;
  for (int i = 0; i <= 256; ++i) {
    const float c = static_cast<float>(kWindowHalf[i]) / 2097152.0f;
    g_window[i] = c;
    if (i > 0 && i < 256) g_window[512 - i] = (i % 64 == 0) ? c : -c;
  }
  for (int j = 0; j < 8; ++j)
    for (int r = 0; r < 64; ++r) g_windowRev[j][r] = g_window[63 - r + 64 * j];
  for (int n = 2; n <= 32; n *= 2)
    for (int i = 0; i < n / 2; ++i)
      g_dctCoef[n / 2 - 1 + i] = static_cast<float>(0.5 / std::cos((i + 0.5) * M_PI / n));
  g_tablesReady = true;
}

const float* AnalysisWindow() { return g_window; }

void Matrix64To32(const float y[64], float s[32]) {
  float a[32];
  a[0] = y[16];
  for (int m = 1; m <= 16; ++m) a[m] = y[16 + m] + y[16 - m];
  for (int m = 17; m < 32; ++m) a[m] = y[16 + m] - y[80 - m];
  Dct3<32>::Run(a, s);
}

bool FilterBank::Create(int channels) {
  Destroy();
  if (channels < 1 || channels > kMaxChannels) return false;
  for (int c = 0; c < channels; ++c) {
    m_history[c] = new (std::nothrow) float[kHistory];
    if (m_history[c] == nullptr) {
      Destroy();
      return false;
    }
    std::memset(m_history[c], 0, sizeof(float) * kHistory);
  }
  m_channels = channels;
  return true;
}

void FilterBank::Destroy() {
  for (auto& h : m_history) {
    delete[] h;
    h = nullptr;
  }
  m_channels = 0;
}

bool FilterBank::Analyze(const float work[kMaxChannels][kMaxFrameSamples], int channels, int slots,
                         float sub[kMaxChannels][kSubbands][kMaxSlots]) {
  if (channels != m_channels) {
    // The bank follows the frame's channel count; the new channels start from silence.
    float* kept[kMaxChannels] = {m_history[0], m_history[1]};
    const int old = m_channels;
    for (int c = 0; c < kMaxChannels; ++c) m_history[c] = nullptr;
    m_channels = 0;
    bool ok = channels >= 1 && channels <= kMaxChannels;
    for (int c = 0; ok && c < channels; ++c) {
      if (c < old) {
        m_history[c] = kept[c];
        kept[c] = nullptr;
      } else {
        m_history[c] = new (std::nothrow) float[kHistory];
        if (m_history[c] == nullptr)
          ok = false;
        else
          std::memset(m_history[c], 0, sizeof(float) * kHistory);
      }
    }
    for (auto& k : kept) delete[] k;
    if (!ok) {
      Destroy();
      return false;
    }
    m_channels = channels;
  }
  constexpr int kOld = 480;
  const int n = slots * 32;
  alignas(32) float buf[kOld + kMaxFrameSamples];
  for (int c = 0; c < channels; ++c) {
    std::memcpy(buf, m_history[c] + (kHistory - kOld), sizeof(float) * kOld);
    std::memcpy(buf + kOld, work[c], sizeof(float) * n);
    for (int t = 0; t < slots; ++t) {
      alignas(32) float acc[64];
      const float* x = buf + 448 + 32 * t;
      for (int r = 0; r < 64; ++r) acc[r] = g_windowRev[0][r] * x[r];
      for (int j = 1; j < 8; ++j) {
        const float* xj = x - 64 * j;
        const float* cj = g_windowRev[j];
        for (int r = 0; r < 64; ++r) acc[r] += cj[r] * xj[r];
      }
      float y[64], s[32];
      for (int i = 0; i < 64; ++i) y[i] = acc[63 - i];
      Matrix64To32(y, s);
      for (int k = 0; k < kSubbands; ++k) sub[c][k][t] = s[k];
    }
    // Keep the newest 512 samples.
    std::memcpy(m_history[c], buf + kOld + n - kHistory, sizeof(float) * kHistory);
  }
  return true;
}

}  // namespace selvane
