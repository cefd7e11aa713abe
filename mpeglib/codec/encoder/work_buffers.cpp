/*
 * Sizes, allocates and frees the three areas of a coded picture; a partly failed allocation is
 * undone by the same free routine.
 */
#include "mpeglib/codec/encoder/work_buffers.h"

uint32_t WorkBufferMacroblocks(uint32_t width, uint32_t height) {
  // 176x144 gives 11 * 5 * 2 = 110, though 144 lines hold 9 rows: the row count is rounded up to
  // even.
  return ((width + 15) >> 4) * ((height + 31) >> 5) * 2;
}

int AllocateEncoderWorkBuffers(uint32_t width, uint32_t height, EncoderWorkBuffers* b) {
  const uint32_t n = WorkBufferMacroblocks(width, height);
  b->macroblocks = n;
  b->coefficients = new CBitstreamBuffer(n * kSlotBytes);
  b->states = new CBitstreamBuffer(n * sizeof(MacroblockState));
  b->budget = new CBitstreamBuffer(4 * n + 4);
  if (!b->Ready()) {
    FreeEncoderWorkBuffers(b);
    return 0;
  }
  return 1;
}

void FreeEncoderWorkBuffers(EncoderWorkBuffers* b) {
  delete b->coefficients;
  delete b->states;
  delete b->budget;
  b->coefficients = b->states = b->budget = nullptr;
  b->macroblocks = 0;
}
