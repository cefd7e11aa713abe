// MPEG-1 Layer I/II audio encoder (also at 16, 22.05 and 24 kHz).
// One encoder per process: every setting and all state are library globals.
#pragma once

#include <cstdint>

#include "platform/win32/win32.h"

struct MpegAudMultiJob {
  int16_t count;             // frames to encode
  const short* pcm;          // input of the next frame
  unsigned char* out;        // where the next frame goes
  uint32_t samplesConsumed;  // samples (all input channels) read
  uint32_t bytesProduced;    // bytes written
  uint32_t reserved;         // cleared at the start of each call
};

TESBA_EXPORT int MpegAudSetLayer(int layer);
TESBA_EXPORT int MpegAudSetMode(int inputMode, int outputMode);
TESBA_EXPORT int MpegAudSetSampFreq(unsigned inputHz, unsigned outputHz);
TESBA_EXPORT int MpegAudSetBitrate(int kbps);
TESBA_EXPORT int MpegAudSetEmphasis(int emphasis);
TESBA_EXPORT short MpegAudSetCopyright(int bit);
TESBA_EXPORT short MpegAudSetOriginal(int bit);
TESBA_EXPORT int MpegAudSetErrorProtection(int on);
TESBA_EXPORT void MpegAudSetPrivate(int bit);
TESBA_EXPORT void MpegAudCompressInitDLL(void);
TESBA_EXPORT void MpegAudCompressCloseDLL(void);
TESBA_EXPORT void MpegAudCompressInit(void);
TESBA_EXPORT int MpegAudCompressFrame(const short* pcm, unsigned char* out);
TESBA_EXPORT void MpegAudCompressClose(void);
TESBA_EXPORT void MpegAudCompressMulti(MpegAudMultiJob* job);
