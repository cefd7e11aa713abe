// PCM input: conversion to floats, decimation by 2 or 3, channel conversion, low-pass.
#pragma once

#include <cstdint>

#include "libs/audioenc/frame_data.h"

namespace selvane {

struct InputFormat {
  int inChannels = 0;  // 1 or 2
  int inRate = 0;      // whole kHz
  int outChannels = 2;
  int outRate = 44;
  int perChannelBitrate = 80;
  int layer = 2;
};

// Decimation ratio of a rate pair: 1, 2 or 3, 0 when the pair has none.
int DecimationRatio(int inRate, int outRate);

class InputStage {
 public:
  void Reset();
  // Fills work[ch][0 .. N-1] from one frame of interleaved 16-bit input
  // (N x ratio samples per input channel).
  void Read(const int16_t* pcm, const InputFormat& fmt, float work[kMaxChannels][kMaxFrameSamples]);

 private:
  struct Section {
    float x1, x2, y1, y2;
  };
  Section m_decim[kMaxChannels][5] = {};
  float m_lpIn[kMaxChannels][20] = {};
  float m_lpOut[kMaxChannels][20] = {};
  float m_block[kMaxChannels][kMaxFrameSamples] = {};

  void Decimate(int ch, int ratio, float* data, int n);
  void LowPass(int ch, const InputFormat& fmt, float* row, int n);
};

}  // namespace selvane
