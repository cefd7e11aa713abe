/*
 * Fills the table that ClipSample reads; until then each lookup gives 0.
 */
#include "mpeglib/codec/dsp/clip_table.h"

uint8_t ClipTable[kClipTableSize];

void BuildClipTable() {
  for (int i = 0; i < kClipTableSize; ++i)
    ClipTable[i] = uint8_t(i < 256 ? 0 : (i < 512 ? i - 256 : 255));
}
