// Layer II allocation tables, bit budget, greedy bit allocation with the Layer II
// continuity rule, and quantisation.
#pragma once

#include "libs/audioenc/frame_data.h"

namespace selvane {

struct AllocRow {
  int nbal;         // bits of the allocation field
  int classes[16];  // class of each allocation code (code 0: class 0)
};

// Rows of Layer II table `table` (0..4) per sub-band.
const AllocRow& AllocRowOf(int table, int sb);
int ClassSteps(int cls);     // 3 .. 65535, 0 for class 0
int ClassCodeBits(int cls);  // bits of one code (a group for 3, 5, 9 steps)
bool ClassGrouped(int cls);
int ClassSampleBits(int cls);  // bits of 36 samples

// Table, sub-band limit and bound of the frame (bound argument: the chosen joint-stereo bound).
void SelectAllocTable(FrameData& f, const FrameSettings& s, int jointBound);
int FrameBitsAvailable(const FrameData& f, const FrameSettings& s);

struct ContinuityState {
  int prevMin[kMaxChannels][kSubbands] = {};
  float acc[kMaxChannels][kSubbands] = {};
  int count[kMaxChannels][kSubbands] = {};
  int alloc[kMaxChannels][kSubbands] = {};
  int o[kSubbands] = {};
};

void AllocateBits(FrameData& f, const FrameSettings& s, ContinuityState& cs);
void QuantizeSubbands(FrameData& f, const FrameSettings& s);

}  // namespace selvane
