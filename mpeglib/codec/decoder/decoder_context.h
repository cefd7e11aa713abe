// A decoder's memory between pictures: three picture buffers (the picture
// being decoded and two references) and the 24-bit picture of the last
// converted one. The stream API keeps one per opened video stream.
#pragma once

#include <cstdint>

#include "mpeglib/codec/dsp/picture_buffer.h"
#include "platform/win32/win32.h"

class CodedPictureReading;

struct VideoDecoderContext {
  CPictureBuffer* current;          // the picture being (or last) decoded
  CPictureBuffer* secondReference;  // B picture: its forward (past) reference
  CPictureBuffer* firstReference;   // P: forward reference; B: backward (future) reference
  uint32_t mode;                    // stored by the opener, not interpreted
  HGLOBAL dib;                      // 24-bit DIB of the last converted picture
  int32_t dibPictureNumber;         // -1: none
  // Rounded mean quantiser_scale_code of the picture in current, second and
  // first reference; they move with their buffers.
  uint8_t meanQuantiser[3];
  uint8_t dibMeanQuantiser;
  // Sequence-header table entry + 1 that the stream's format record holds
  // (0: not known yet).
  uint32_t formatEntry;
  // The stream's coded bytes as the last picture read them (made by the first
  // decode, deleted with the buffers).
  CodedPictureReading* reading;
};
enum ContextSlot { kSlotCurrent = 0, kSlotSecond = 1, kSlotFirst = 2 };

// Rebuilds the clip table; rounds the size up to whole macroblocks (heights
// of interlaced material to whole field macroblock pairs, `heightAlign` 16 or
// 32); fills every empty buffer slot with a black picture tagged -1 and creates
// the DIB (width x height) when there is none. 0 with LibraryLastError kErrorAllocation,
// everything released, when one of them cannot be made.
int InitDecoderContext(VideoDecoderContext* context, uint32_t width, uint32_t height,
                       uint32_t heightAlign = 16);
// Deletes the three buffers, the DIB and the reading; 0 for a null context.
int FreeDecoderContext(VideoDecoderContext* context);

// The buffer of a slot, and swaps/rotations that move the mean quantisers along.
CPictureBuffer*& ContextSlotBuffer(VideoDecoderContext* context, int slot);
void SwapContextSlots(VideoDecoderContext* context, int a, int b);
// current takes the old second, second the old first, first the old current.
void RotateContextSlots(VideoDecoderContext* context);

// Process-wide decoder start-up: kernels, clip table, tables. Returns 1.
int InitVideoDecoder();
int ExitVideoDecoder();
