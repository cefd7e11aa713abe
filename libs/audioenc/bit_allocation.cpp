#include "libs/audioenc/bit_allocation.h"

#include <algorithm>

namespace selvane {
namespace {

// Rows 1..9 of the standards' allocation tables (row 0 unused).
const AllocRow kRows[10] = {
    {0, {0}},
    {4, {0, 1, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
    {4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 17}},
    {3, {0, 1, 2, 3, 4, 5, 6, 17}},
    {2, {0, 1, 2, 17}},
    {0, {0}},
    {4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
    {3, {0, 1, 2, 4, 5, 6, 7, 8}},
    {2, {0, 1, 2, 4}},
    {4, {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
};

struct Run {
  int last;
  int row;
};
// Tables 0..4: B.2c, B.2a, B.2b, B.2d of ISO/IEC 11172-3 and B.1 of ISO/IEC 13818-3.
const Run kTables[5][5] = {
    {{1, 9}, {7, 7}, {31, 5}, {31, 5}, {31, 5}},  {{2, 1}, {10, 2}, {22, 3}, {26, 4}, {31, 5}},
    {{2, 1}, {10, 2}, {22, 3}, {29, 4}, {31, 5}}, {{1, 9}, {11, 7}, {31, 5}, {31, 5}, {31, 5}},
    {{3, 6}, {10, 7}, {29, 8}, {31, 5}, {31, 5}},
};

struct TableMap {
  const AllocRow* rows[5][kSubbands];
  TableMap() {
    for (int t = 0; t < 5; ++t) {
      int run = 0;
      for (int sb = 0; sb < kSubbands; ++sb) {
        while (sb > kTables[t][run].last) ++run;
        rows[t][sb] = &kRows[kTables[t][run].row];
      }
    }
  }
};
const TableMap kMap;

const int kSteps[18] = {0,   3,   5,    7,    9,    15,   31,    63,    127,
                        255, 511, 1023, 2047, 4095, 8191, 16383, 32767, 65535};
const int kCodeBits[18] = {0, 5, 7, 3, 10, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
const double kSnr2[18] = {0,     11.3,  15.74, 18.6,  20.84, 25.28, 31.59, 37.75, 43.84,
                          49.89, 55.93, 61.96, 67.98, 74.01, 80.03, 86.05, 92.01, 98.01};
const double kSnr1[15] = {0,    7.0,  16.0, 25.3, 31.6, 37.8, 43.9, 49.9,
                          55.9, 62.0, 68.0, 74.0, 80.0, 86.1, 92.0};
const int kScfBits[4] = {18, 12, 6, 12};
constexpr double kOut = -1000.0;

}  // namespace

const AllocRow& AllocRowOf(int table, int sb) { return *kMap.rows[std::clamp(table, 0, 4)][sb]; }
int ClassSteps(int cls) { return kSteps[cls]; }
int ClassCodeBits(int cls) { return kCodeBits[cls]; }
bool ClassGrouped(int cls) { return cls == 1 || cls == 2 || cls == 4; }
int ClassSampleBits(int cls) {
  return ClassGrouped(cls) ? 12 * kCodeBits[cls] : 36 * kCodeBits[cls];
}

void SelectAllocTable(FrameData& f, const FrameSettings& s, int jointBound) {
  if (s.layer == 1) {
    f.table = 0;
    f.limit = 32;
  } else {
    const int b = s.bitrate;
    if (s.rate < 32) {
      f.table = 4;
      f.limit = 30;
    } else if (s.rate == 32 || s.rate == 44) {
      if (b <= 55) {
        f.table = s.rate == 32 ? 3 : 0;
        f.limit = s.rate == 32 ? 12 : 8;
      } else if (b <= 95) {
        f.table = 1;
        f.limit = 27;
      } else {
        f.table = 2;
        f.limit = 30;
      }
    } else {
      if (b <= 55) {
        f.table = 0;
        f.limit = 8;
      } else {
        f.table = 1;
        f.limit = 27;
      }
    }
  }
  f.bound = (s.mode == 1 && jointBound >= 0 && jointBound <= f.limit) ? jointBound : f.limit;
  if (s.channels != 2) f.bound = f.limit;
}

int FrameBitsAvailable(const FrameData& f, const FrameSettings& s) {
  const int64_t k = s.channels * s.bitrate - s.budgetAdjust;
  int64_t side = 32, frameBits;
  if (s.layer == 2) {
    for (int sb = 0; sb < f.limit; ++sb)
      side += AllocRowOf(f.table, sb).nbal * (sb < f.bound ? s.channels : 1);
    if (s.rate == 44)
      frameBits = 8 * (144000 * k / 44100);
    else if (s.rate == 22)
      frameBits = 8 * (144000 * k / 22050);
    else
      frameBits = s.rate > 0 ? 1152 * k / s.rate : 0;
  } else {
    side += 4 * (f.bound * (s.channels - 1) + f.limit);
    if (s.rate == 44)
      frameBits = 32 * (12000 * k / 44100);
    else if (s.rate == 22)
      frameBits = 32 * (12000 * k / 22050);
    else
      frameBits = s.rate > 0 ? 384 * k / s.rate : 0;
  }
  int64_t budget = frameBits - side;
  if (s.protection == 0) budget -= 16;
  // Far beyond any frame; keeps the bit counts of the allocation in range.
  return static_cast<int>(std::clamp<int64_t>(budget, -(1 << 24), 1 << 24));
}

namespace {

int FirstStepCost(const FrameData& f, int ch, int sb, int sampleBits) {
  if (sb >= f.bound)
    return sampleBits + kScfBits[f.scfsi[0][sb] & 3] + kScfBits[f.scfsi[1][sb] & 3] + 4;
  return sampleBits + kScfBits[f.scfsi[ch][sb] & 3] + 2;
}

void StabilizeAllocation(FrameData& f, const FrameSettings& s, ContinuityState& cs, int& budget) {
  const int chn = s.channels;
  int minIdx[kMaxChannels][kSubbands] = {};
  for (int ch = 0; ch < chn; ++ch)
    for (int sb = 0; sb < f.limit; ++sb)
      minIdx[ch][sb] = std::min({f.scf[ch][sb][0], f.scf[ch][sb][1], f.scf[ch][sb][2]});
  if (s.bitrate > 96 || s.bitrate < 56 || s.rate < 32 || s.firstFrame) {
    for (int ch = 0; ch < kMaxChannels; ++ch)
      for (int sb = 0; sb < f.limit; ++sb) {
        cs.prevMin[ch][sb] = minIdx[ch][sb];
        cs.acc[ch][sb] = 0;
        cs.count[ch][sb] = 0;
        cs.alloc[ch][sb] = 0;
      }
    for (int sb = 0; sb < f.limit; ++sb) cs.o[sb] = 2;
    return;
  }
  int delta[kMaxChannels][kSubbands] = {};
  for (int ch = 0; ch < chn; ++ch)
    for (int sb = 0; sb < f.limit; ++sb) {
      delta[ch][sb] = cs.prevMin[ch][sb] - minIdx[ch][sb];
      cs.prevMin[ch][sb] = minIdx[ch][sb];
      cs.acc[ch][sb] *= 0.96f;
      if (delta[ch][sb] > 10) cs.o[sb] = 0;
    }
  const int threshold = 4 * budget / 5;
  for (int sb = 0; sb < f.limit; ++sb) {
    const int g = (chn == 1 || sb >= f.bound) ? 1 : 2;
    if (cs.o[sb] >= 2) {
      for (int ch = 0; ch < chn; ++ch) cs.acc[ch][sb] += static_cast<float>(delta[ch][sb]);
      bool had = false, rose = false;
      for (int ch = 0; ch < g; ++ch) {
        had = had || cs.alloc[ch][sb] != 0;
        rose = rose || cs.acc[ch][sb] > 11.0f;
      }
      if (!had && !rose)
        for (int ch = 0; ch < chn; ++ch) f.smr[ch][sb] = kOut;
    }
    for (int ch = 0; ch < g; ++ch) {
      if (cs.alloc[ch][sb] == 0) continue;
      const int n = ++cs.count[ch][sb];
      const int o = cs.o[sb];
      if (budget > threshold && o != 0 && (o >= 2 ? n < 4 : n < 2)) {
        f.alloc[ch][sb] = 1;
        budget -= FirstStepCost(f, ch, sb, ClassSampleBits(1));
        f.smr[ch][sb] -= 11.3;
      } else {
        f.alloc[ch][sb] = 0;
      }
    }
    cs.o[sb] = std::min(cs.o[sb] + 1, 3);
    if (chn == 2 && sb >= f.bound) {
      f.alloc[1][sb] = 0;
      cs.count[1][sb] = 0;
    }
  }
}

}  // namespace

void AllocateBits(FrameData& f, const FrameSettings& s, ContinuityState& cs) {
  const int chn = s.channels;
  const bool layer2 = s.layer == 2;
  for (int ch = 0; ch < kMaxChannels; ++ch)
    for (int sb = 0; sb < kSubbands; ++sb) {
      f.alloc[ch][sb] = 0;
      f.cls[ch][sb] = 0;
    }
  int budget = FrameBitsAvailable(f, s);
  if (layer2) StabilizeAllocation(f, s, cs, budget);
  for (int sb = f.bound; sb < f.limit && chn == 2; ++sb) {
    f.smr[0][sb] = std::max(f.smr[0][sb], f.smr[1][sb]);
    f.smr[1][sb] = kOut;
  }

  // Max-heap of (sub-band, channel) entries keyed by SMR less the SNR already given.
  const int n = f.limit * chn;
  int size = 1;
  while (size < n) size *= 2;
  double key[2 * kSubbands * kMaxChannels + 1];
  int id[2 * kSubbands * kMaxChannels + 1];
  for (int j = 0; j < n; ++j) {
    int i = j + 1;
    key[i] = f.smr[j % chn][j / chn];
    id[i] = j;
    while (i > 1 && key[i] > key[i / 2]) {
      std::swap(key[i], key[i / 2]);
      std::swap(id[i], id[i / 2]);
      i /= 2;
    }
  }
  for (int i = n + 1; i <= size; ++i) {
    key[i] = kOut;
    id[i] = -1;
  }

  const bool lowRate = s.rate < 32;
  int spent = 0;
  while (n > 0 && key[1] > kOut) {
    const int j = id[1];
    const int ch = j % chn, sb = j / chn;
    const int cur = f.alloc[ch][sb];
    if (layer2) {
      const AllocRow& row = AllocRowOf(f.table, sb);
      const int codes = 1 << row.nbal;
      if (cur + 1 >= codes) {
        key[1] = kOut;
      } else {
        const int from = row.classes[cur], to = row.classes[cur + 1];
        const int cost = cur == 0 ? FirstStepCost(f, ch, sb, ClassSampleBits(to))
                                  : ClassSampleBits(to) - ClassSampleBits(from);
        if (spent + cost > budget) {
          key[1] = kOut;
        } else {
          spent += cost;
          f.alloc[ch][sb] = cur + 1;
          key[1] -= kSnr2[to] - kSnr2[from];
          if ((lowRate ? cur + 2 : cur + 3) >= codes) key[1] = kOut;
        }
      }
    } else {
      const int cost = cur == 0 ? (sb >= f.bound ? 24 + 12 : 24 + 6) : 12;
      if (spent + cost > budget) {
        key[1] = kOut;
      } else {
        spent += cost;
        f.alloc[ch][sb] = cur + 1;
        key[1] -= kSnr1[cur + 1] - kSnr1[cur];
        if (cur + 1 > 11) key[1] = kOut;
      }
    }
    // Move the root down; the right child wins ties.
    int i = 1;
    while (2 * i <= size) {
      int c = 2 * i;
      if (c + 1 <= size && key[c + 1] >= key[c]) c = c + 1;
      if (!(key[i] < key[c])) break;
      std::swap(key[i], key[c]);
      std::swap(id[i], id[c]);
      i = c;
    }
  }

  if (layer2)
    for (int ch = 0; ch < kMaxChannels; ++ch)
      for (int sb = 0; sb < kSubbands; ++sb)
        cs.alloc[ch][sb] = sb < f.limit && ch < chn ? f.alloc[ch][sb] : 0;
  for (int sb = f.bound; sb < f.limit && chn == 2; ++sb) f.alloc[1][sb] = f.alloc[0][sb];
  if (layer2)
    for (int ch = 0; ch < chn; ++ch)
      for (int sb = 0; sb < f.limit; ++sb)
        f.cls[ch][sb] = AllocRowOf(f.table, sb).classes[f.alloc[ch][sb]];
}

void QuantizeSubbands(FrameData& f, const FrameSettings& s) {
  const int slots = SlotsOf(s.layer);
  for (int ch = 0; ch < s.channels; ++ch)
    for (int sb = 0; sb < f.limit; ++sb) {
      const int a = f.alloc[ch][sb];
      if (a == 0) continue;
      const int cls = f.cls[ch][sb];
      const int steps = s.layer == 2 ? kSteps[cls] : (1 << (a + 1)) - 1;
      uint32_t* codes = f.codes[ch][sb];
      for (int t = 0; t < slots; ++t) {
        const double x = f.sub[ch][sb][t];
        int q = static_cast<int>((x + 1.0) * steps / 2.0);
        codes[t] = static_cast<uint32_t>(std::clamp(q, 0, steps - 1));
      }
      if (s.layer == 2 && ClassGrouped(cls)) {
        for (int g = 0; g < 12; ++g) {
          const uint32_t v = codes[3 * g] + steps * (codes[3 * g + 1] + steps * codes[3 * g + 2]);
          codes[3 * g] = v;
        }
      }
    }
}

}  // namespace selvane
