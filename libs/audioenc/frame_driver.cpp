#include <cstring>

#include "libs/audioenc/encoder_state.h"
#include "libs/audioenc/scale_factors.h"

namespace selvane {

Encoder& TheEncoder() {
  static Encoder encoder;
  return encoder;
}

int ChooseJointBound(int rate, int b) {
  if (rate < 32) {
    if (b <= 32) return 4;
    if (b <= 55) return 8;
    if (b == 56) return 12;
    return 16;
  }
  if (b <= 64) return 4;
  if (b == 80) return 8;
  if (b == 96) return 12;
  return 16;
}

FrameSettings Encoder::Settings() const {
  FrameSettings s;
  s.layer = ctx.layer == 1 ? 1 : 2;
  s.channels = ctx.outChannels == 1 ? 1 : 2;
  s.rate = ctx.outRate;
  s.bitrate = ctx.bitrate;
  s.mode = ctx.mode;
  s.protection = ctx.protection;
  s.copyright = ctx.copyright;
  s.original = ctx.original;
  s.budgetAdjust = ctx.budgetAdjust;
  s.firstFrame = frameCounter == 0;
  return s;
}

void Encoder::Start() {
  const int channels = ctx.outChannels == 1 ? 1 : 2;
  ctx.bitrate = channels == 2 ? static_cast<int16_t>(ctx.totalBitrate / 2) : ctx.totalBitrate;
  ctx.jointBound = -1;
  ctx.budgetAdjust = 0;
  ctx.downmix = 1;
  bank.Create(channels);
  psycho.Init(ctx.outRate);
  reader.Reset();
  // Each encoding pads from the same phase.
  packer = FramePacker();
  frameCounter = 0;
  started = true;
}

int Encoder::CompressFrame(const int16_t* pcm, uint8_t* out) {
  ctx.out = out;
  input.pcm = pcm;
  if (ctx.jointBound == -1)
    ctx.jointBound = static_cast<int16_t>(ChooseJointBound(ctx.outRate, ctx.bitrate));
  if (!started || !tablesReady || !bank.Valid() || pcm == nullptr || out == nullptr) return -1;
  if (input.channels != 1 && input.channels != 2) return -1;
  InputFormat fmt;
  fmt.inChannels = input.channels;
  fmt.inRate = input.rate;
  fmt.outChannels = ctx.outChannels == 1 ? 1 : 2;
  fmt.outRate = ctx.outRate;
  fmt.perChannelBitrate = ctx.bitrate;
  fmt.layer = ctx.layer == 1 ? 1 : 2;
  if (DecimationRatio(fmt.inRate, fmt.outRate) == 0) return -1;
  reader.Read(pcm, fmt, frame.work);
  return EncodeFrame() ? ctx.outBytes : -1;
}

bool Encoder::EncodeFrame() {
  const FrameSettings s = Settings();
  FrameData& f = frame;
  const int slots = SlotsOf(s.layer);
  SelectAllocTable(f, s, ctx.jointBound);
  if (!bank.Analyze(f.work, s.channels, slots, f.sub)) return false;
  JointStereoAnalysis(f, slots);
  psycho.Analyze(f.work, s.channels, s.layer, f.bound, f.limit, f.ratio, f.mask);
  CombineIntensityBands(f, slots);
  ComputeScaleFactors(f, s.channels, s.layer);
  if (s.layer == 2) ComputeScfsi(f, s.channels);
  ScaleSubbands(f, s.channels, s.layer);
  AdjustIntensityScaleFactors(f, s.layer);
  ComputeSmr(f, s.channels, s.layer);
  f.padding = packer.DecidePadding(s);
  AllocateBits(f, s, continuity);
  QuantizeSubbands(f, s);
  const int length = packer.PackFrame(f, s, frameBuf);
  if (length == 0) return false;
  std::memcpy(ctx.out, frameBuf, static_cast<size_t>(length));
  ctx.outBytes = length;
  ++frameCounter;
  return true;
}

}  // namespace selvane
