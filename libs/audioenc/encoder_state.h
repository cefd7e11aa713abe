// The library's one encoder: settings, input description and per-encode state.
#pragma once

#include <cstdint>

#include "libs/audioenc/analysis_filter_bank.h"
#include "libs/audioenc/bit_allocation.h"
#include "libs/audioenc/frame_data.h"
#include "libs/audioenc/frame_packing.h"
#include "libs/audioenc/pcm_input.h"
#include "libs/audioenc/psycho_model.h"

namespace selvane {

struct MpegAudContext {
  int16_t outChannels;
  int16_t outRate;       // whole kHz
  int16_t bitrate;       // total as set; per channel while an encode runs
  int16_t totalBitrate;  // as set by the setter
  int16_t jointBound;    // -1 until chosen
  int16_t budgetAdjust;
  int16_t downmix;
  int16_t layer;
  int16_t protection;  // header protection_bit
  int16_t mode;
  int16_t original;
  int16_t copyright;
  uint8_t* out;
  int32_t outBytes;
};

struct MpegAudInputDesc {
  int16_t channels;
  int16_t rate;
  const int16_t* pcm;
};

struct Encoder {
  MpegAudContext ctx{};
  MpegAudInputDesc input{};
  uint32_t frameCounter = 0;
  bool tablesReady = false;
  bool started = false;
  FramePacker packer;
  FilterBank bank;
  InputStage reader;
  PsychoModel psycho;
  ContinuityState continuity;
  FrameData frame{};
  uint8_t frameBuf[kFrameBufferBytes] = {};

  void Start();
  // Encodes one frame of pcm into out; returns its length or -1.
  int CompressFrame(const int16_t* pcm, uint8_t* out);

 private:
  FrameSettings Settings() const;
  bool EncodeFrame();
};

// Joint-stereo bound for the output rate and per-channel bitrate.
int ChooseJointBound(int rate, int perChannelBitrate);

Encoder& TheEncoder();

}  // namespace selvane
