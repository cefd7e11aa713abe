// The process-wide clip table: entry v + 256 is v limited to 0..255 for v
// from -256 to 511.
#pragma once

#include <cstdint>

constexpr int kClipTableSize = 768;
extern uint8_t ClipTable[kClipTableSize];

// Fills ClipTable: 256 zeros, the values 0 to 255, 256 times 255.
void BuildClipTable();

// v limited to 0..255 through the table; v outside -256..511 is limited first.
inline uint8_t ClipSample(int v) {
  v = v < -256 ? -256 : (v > 511 ? 511 : v);
  return ClipTable[v + 256];
}
