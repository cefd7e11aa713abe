// The work areas of one coded picture: a coefficient slot per coded
// macroblock, one MacroblockState per macroblock and the bit budget of the
// target-driven coding. Sized for two fields of a frame.
#pragma once

#include <cstdint>

#include "mpeglib/access/bitstream_buffer.h"
#include "mpeglib/codec/dsp/codec_records.h"

// A slot holds the six transformed blocks as 384 i32 values; the coding loop
// overwrites its start with the 384 dequantised i16 values that the local
// reconstruction reads.
constexpr uint32_t kSlotValues = 384;
constexpr uint32_t kSlotBytes = kSlotValues * sizeof(int32_t);

struct EncoderWorkBuffers {
  CBitstreamBuffer* coefficients = nullptr;
  CBitstreamBuffer* states = nullptr;
  CBitstreamBuffer* budget = nullptr;
  uint32_t macroblocks = 0;  // capacity

  int32_t* Slot(uint32_t i) const {
    return reinterpret_cast<int32_t*>(coefficients->GetData()) + kSlotValues * i;
  }
  int16_t* DequantisedSlot(uint32_t i) const { return reinterpret_cast<int16_t*>(Slot(i)); }
  MacroblockState* State(uint32_t i) const {
    return reinterpret_cast<MacroblockState*>(states->GetData()) + i;
  }
  int32_t* Budget() const { return reinterpret_cast<int32_t*>(budget->GetData()); }
  bool Ready() const {
    return coefficients && states && budget && coefficients->GetData() && states->GetData() &&
           budget->GetData();
  }
};

// Macroblocks a buffer set holds for a picture: ((W + 15) >> 4) x ((H + 31) >> 5) x 2.
uint32_t WorkBufferMacroblocks(uint32_t width, uint32_t height);
// 1; 0 when an area cannot be made (the others are freed, the pointers null).
int AllocateEncoderWorkBuffers(uint32_t width, uint32_t height, EncoderWorkBuffers* buffers);
void FreeEncoderWorkBuffers(EncoderWorkBuffers* buffers);
