// Per-frame arrays shared by the encoding stages.
#pragma once

#include <cstdint>

namespace selvane {

constexpr int kMaxChannels = 2;
constexpr int kSubbands = 32;
constexpr int kMaxSlots = 36;
constexpr int kMaxFrameSamples = 1152;
constexpr int kFrameBufferBytes = 2048;

// Settings of one frame, read from the encoder settings at each frame.
struct FrameSettings {
  int layer = 2;       // 1 or 2
  int channels = 2;    // output channels
  int rate = 44;       // whole kHz (22 = 22.05, 44 = 44.1)
  int bitrate = 80;    // kbit/s per channel
  int mode = 0;        // header mode
  int protection = 1;  // header protection_bit (0 = CRC present)
  int copyright = 0;
  int original = 0;
  int budgetAdjust = 0;     // kbit/s left out of the bit budget
  bool firstFrame = false;  // no frame packed since the encoding began
};

struct FrameData {
  float work[kMaxChannels][kMaxFrameSamples];     // input at the output rate, -1 .. 1
  float sub[kMaxChannels][kSubbands][kMaxSlots];  // sub-band samples
  double mask[kMaxChannels][kSubbands];           // masking threshold, dB
  double ratio[kMaxChannels][kSubbands];          // intensity ratio, dB
  double smr[kMaxChannels][kSubbands];            // signal-to-mask ratio, dB
  int scf[kMaxChannels][kSubbands][3];            // scale factor indices
  int scfsi[kMaxChannels][kSubbands];
  int alloc[kMaxChannels][kSubbands];                  // allocation codes
  int cls[kMaxChannels][kSubbands];                    // quantisation classes (Layer II)
  uint32_t codes[kMaxChannels][kSubbands][kMaxSlots];  // sample codes
  int table = 0;                                       // Layer II allocation table
  int limit = 32;                                      // sub-band limit
  int bound = 32;                                      // first intensity-coded sub-band
  int padding = 0;
};

inline int SlotsOf(int layer) { return layer == 1 ? 12 : 36; }
inline int SamplesOf(int layer) { return layer == 1 ? 384 : 1152; }

}  // namespace selvane
