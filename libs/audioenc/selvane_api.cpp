#include "libs/audioenc/selvane.h"

#include "libs/audioenc/encoder_state.h"

using selvane::TheEncoder;

int MpegAudSetLayer(int layer) {
  if (layer != 1 && layer != 2) return 0;
  TheEncoder().ctx.layer = static_cast<int16_t>(layer);
  return 1;
}

int MpegAudSetMode(int inputMode, int outputMode) {
  if (outputMode < 0 || outputMode > 3) return 0;
  auto& e = TheEncoder();
  e.ctx.mode = static_cast<int16_t>(outputMode);
  e.ctx.outChannels = outputMode == 3 ? 1 : 2;
  if (inputMode == 3)
    e.input.channels = 1;
  else if (inputMode == 0)
    e.input.channels = 2;
  else
    return 0;
  return 1;
}

int MpegAudSetSampFreq(unsigned inputHz, unsigned outputHz) {
  const uint16_t in = static_cast<uint16_t>(inputHz);
  const uint16_t out = static_cast<uint16_t>(outputHz);
  if (out != in && out != (in >> 1) && out != in / 3) return 0;
  auto& e = TheEncoder();
  e.input.rate = static_cast<int16_t>(in / 1000);
  e.ctx.outRate = static_cast<int16_t>(out / 1000);
  return 1;
}

int MpegAudSetBitrate(int kbps) {
  TheEncoder().ctx.totalBitrate = static_cast<int16_t>(kbps);
  return 1;
}

int MpegAudSetEmphasis(int) { return 1; }

short MpegAudSetCopyright(int bit) {
  TheEncoder().ctx.copyright = bit != 0 ? 1 : 0;
  return static_cast<short>(bit);
}

short MpegAudSetOriginal(int bit) {
  TheEncoder().ctx.original = bit != 0 ? 1 : 0;
  return static_cast<short>(bit);
}

int MpegAudSetErrorProtection(int on) {
  auto& e = TheEncoder();
  e.ctx.protection = on == 0 ? 1 : 0;
  return e.ctx.protection;
}

void MpegAudSetPrivate(int) {}

void MpegAudCompressInitDLL(void) {
  auto& e = TheEncoder();
  selvane::InitFilterBankTables();
  e.tablesReady = true;
  e.ctx.layer = 2;
  e.ctx.mode = 0;
  e.ctx.totalBitrate = 160;
  e.ctx.outChannels = 2;
  e.input.rate = 44;
  e.ctx.outRate = 44;
}

void MpegAudCompressCloseDLL(void) {
  auto& e = TheEncoder();
  e.tablesReady = false;
  e.bank.Destroy();
  e.started = false;
}

void MpegAudCompressInit(void) { TheEncoder().Start(); }

int MpegAudCompressFrame(const short* pcm, unsigned char* out) {
  return TheEncoder().CompressFrame(reinterpret_cast<const int16_t*>(pcm), out);
}

void MpegAudCompressClose(void) {
  auto& e = TheEncoder();
  e.bank.Destroy();
  e.started = false;
}

void MpegAudCompressMulti(MpegAudMultiJob* job) {
  if (job == nullptr) return;
  job->samplesConsumed = 0;
  job->bytesProduced = 0;
  job->reserved = 0;
  const auto& e = TheEncoder();
  for (int i = 0; i < job->count; ++i) {
    const int n = MpegAudCompressFrame(job->pcm, job->out);
    if (n == -1) break;
    job->bytesProduced += static_cast<uint32_t>(n);
    if (job->bytesProduced == 0) break;
    const int ratio = selvane::DecimationRatio(e.input.rate, e.ctx.outRate);
    const int samples = e.input.channels * selvane::SamplesOf(e.ctx.layer == 1 ? 1 : 2) * ratio;
    job->pcm += samples;
    job->samplesConsumed += static_cast<uint32_t>(samples);
    job->out += n;
  }
}
