/*
 * Builds, reorders and releases what a decoder keeps between pictures. A picture changes role when
 * buffer pointers move between the three slots, so no samples are copied, and its mean quantiser
 * moves with it. InitDecoderContext fills only slots that are still null, so a new context must be
 * zeroed beforehand, and on failure it cleans up through FreeDecoderContext.
 */
#include "mpeglib/codec/decoder/decoder_context.h"

#include <utility>

#include "mpeglib/access/mpeg_vocabulary.h"
#include "mpeglib/access/stream_descriptor.h"
#include "mpeglib/codec/decoder/coded_picture_reading.h"
#include "mpeglib/codec/decoder/dib_conversion.h"
#include "mpeglib/codec/dsp/clip_table.h"
#include "mpeglib/codec/dsp/mmx_present.h"

// Returns a reference to the pointer itself, so callers can replace or null the slot. Any value
// other than the current or second slot yields the first reference.
CPictureBuffer*& ContextSlotBuffer(VideoDecoderContext* c, int slot) {
  return slot == kSlotCurrent ? c->current
                              : (slot == kSlotSecond ? c->secondReference : c->firstReference);
}

void SwapContextSlots(VideoDecoderContext* c, int a, int b) {
  std::swap(ContextSlotBuffer(c, a), ContextSlotBuffer(c, b));
  std::swap(c->meanQuantiser[a], c->meanQuantiser[b]);
}

void RotateContextSlots(VideoDecoderContext* c) {
  CPictureBuffer* oldCurrent = c->current;
  const uint8_t q = c->meanQuantiser[kSlotCurrent];
  c->current = c->secondReference;
  c->meanQuantiser[kSlotCurrent] = c->meanQuantiser[kSlotSecond];
  c->secondReference = c->firstReference;
  c->meanQuantiser[kSlotSecond] = c->meanQuantiser[kSlotFirst];
  c->firstReference = oldCurrent;
  c->meanQuantiser[kSlotFirst] = q;
}

int InitDecoderContext(VideoDecoderContext* c, uint32_t width, uint32_t height,
                       uint32_t heightAlign) {
  BuildClipTable();
  if (c == nullptr) return 0;
  const uint32_t align = heightAlign == 32 ? 32 : 16;
  const uint32_t w = ((width + 15) & ~15u) & 0xFFFF;
  // The mask works because align is a power of two: a height of 720 stays 720 with 16 but becomes
  // 736 with 32.
  const uint32_t h = ((height + align - 1) & ~(align - 1)) & 0xFFFF;
  bool ok = true;
  for (int slot : {kSlotFirst, kSlotCurrent, kSlotSecond}) {
    CPictureBuffer*& b = ContextSlotBuffer(c, slot);
    if (b != nullptr) continue;
    b = CreatePictureBuffer(kPictureFormat420, w, h);
    if (b == nullptr) {
      ok = false;
      break;
    }
    b->pictureNumber = -1;
  }
  if (ok && c->dib == 0) {
    uint16_t error = 0;
    c->dib = CreateDib24(uint16_t(width), uint16_t(height), 24, &error);
    c->dibPictureNumber = -1;
    ok = c->dib != 0;
  }
  if (!ok) {
    // This also releases buffers that were already in the context on entry.
    FreeDecoderContext(c);
    LibraryLastError = kErrorAllocation;
    return 0;
  }
  return 1;
}

int FreeDecoderContext(VideoDecoderContext* c) {
  if (c == nullptr) return 0;
  for (int slot : {kSlotCurrent, kSlotSecond, kSlotFirst}) {
    DeletePictureBuffer(ContextSlotBuffer(c, slot));
    ContextSlotBuffer(c, slot) = nullptr;
  }
  if (c->dib != 0) GlobalFree(c->dib);
  c->dib = 0;
  delete c->reading;
  c->reading = nullptr;
  return 1;
}

int InitVideoDecoder() {
  SelectKernels();
  BuildClipTable();
  return 1;
}

int ExitVideoDecoder() { return 1; }
