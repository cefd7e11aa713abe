// Runs writes through the process-wide bit writer and returns the bits they
// produced as a string of '0' and '1'.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "mpeglib/codec/encoder/bit_writer.h"

inline std::string CaptureBits(const std::function<void()>& write) {
  std::vector<uint8_t> area(4096, 0);
  InitBitWriter(area.data(), static_cast<uint32_t>(area.size()));
  write();
  const int bits = GetBitCount();
  FlushBits();
  std::string s;
  for (int i = 0; i < bits; ++i) s += ((area[i / 8] >> (7 - i % 8)) & 1) ? '1' : '0';
  return s;
}
