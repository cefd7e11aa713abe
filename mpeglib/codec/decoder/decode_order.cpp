#include "mpeglib/codec/decoder/decode_order.h"

#include "mpeglib/access/mpeg_vocabulary.h"
#include "mpeglib/codec/decoder/picture_decoding.h"
#include "mpeglib/codec/dsp/codec_records.h"

namespace {

bool Held(const VideoDecoderContext* c, int32_t k, const CodedPictureSource& source) {
  const int32_t n = source.Record(uint32_t(k)).pictureNumber;
  if (n < 0) return false;
  for (const CPictureBuffer* b : {c->current, c->secondReference, c->firstReference})
    if (b != nullptr && b->pictureNumber == n) return true;
  return false;
}

// The record `distance` back from k, or -1 (a distance of 0 or one reaching
// before record 0 names none).
int32_t Back(uint32_t k, uint32_t distance) {
  if (distance == 0 || distance > k) return -1;
  return int32_t(k - distance);
}

// Walks forward references from record cur: the chain element that uses the
// first held reference, or the first I picture; -1 when the chain breaks.
int32_t WalkChain(const CodedPictureSource& source, const VideoDecoderContext* c, int32_t cur) {
  const uint32_t count = source.Count();
  for (uint32_t steps = 0; steps <= count; ++steps) {
    const CodedPictureRecord rec = source.Record(uint32_t(cur));
    if (rec.type == kPictureI) return cur;
    if (rec.type != kPictureP) return -1;
    const int32_t ref = Back(uint32_t(cur), rec.forwardDistance);
    if (ref < 0) return -1;
    if (Held(c, ref, source)) return cur;
    cur = ref;
  }
  return -1;
}

int SlotHolding(const VideoDecoderContext* c, int32_t pictureNumber) {
  if (c->current && c->current->pictureNumber == pictureNumber) return kSlotCurrent;
  if (c->secondReference && c->secondReference->pictureNumber == pictureNumber) return kSlotSecond;
  if (c->firstReference && c->firstReference->pictureNumber == pictureNumber) return kSlotFirst;
  return -1;
}

}  // namespace

int32_t FindDecodeStart(const CodedPictureSource& source, const VideoDecoderContext* c,
                        uint32_t r) {
  if (c == nullptr || r >= source.Count()) return -1;
  const CodedPictureRecord x = source.Record(r);
  if (x.type == kPictureI) return int32_t(r);
  if (x.type == kPictureP) return WalkChain(source, c, int32_t(r));
  if (x.type != kPictureB) return -1;
  const int32_t ref2 = Back(r, x.backwardDistance);
  if (ref2 < 0) return -1;
  const int32_t ref1 = Back(r, x.forwardDistance);
  if (ref1 < 0 || Held(c, ref1, source)) {
    // The past reference is held (or there is none): start at the future
    // reference unless it is held too.
    if (Held(c, ref2, source)) return int32_t(r);
    return WalkChain(source, c, ref2);
  }
  return WalkChain(source, c, ref1);
}

namespace {

// Moves into the current slot the buffer that is least needed: not holding
// `keep` or `keepToo`, a buffer without a picture first, else the earliest
// picture.
void ChooseDestination(VideoDecoderContext* c, int32_t keep, int32_t keepToo) {
  int best = -1;
  for (int slot : {kSlotCurrent, kSlotSecond, kSlotFirst}) {
    const int32_t n = ContextSlotBuffer(c, slot)->pictureNumber;
    if ((n >= 0 && (n == keep || n == keepToo))) continue;
    if (best < 0 || n < ContextSlotBuffer(c, best)->pictureNumber) best = slot;
  }
  if (best > 0) SwapContextSlots(c, kSlotCurrent, best);
}

}  // namespace

int ArrangeReferenceBuffers(const CodedPictureSource& source, VideoDecoderContext* c, uint32_t k,
                            int32_t keep) {
  if (k >= source.Count()) return 0;
  const CodedPictureRecord rec = source.Record(k);
  if (rec.type == kPictureI) {
    ChooseDestination(c, keep, -1);
    return 1;
  }
  if (rec.type == kPictureP) {
    const int32_t f = Back(k, rec.forwardDistance);
    if (f < 0) return 0;
    const int32_t forward = source.Record(uint32_t(f)).pictureNumber;
    const int slot = SlotHolding(c, forward);
    if (slot < 0) return 0;
    if (slot != kSlotFirst) SwapContextSlots(c, slot, kSlotFirst);
    ChooseDestination(c, keep, forward);
    return 1;
  }
  if (rec.type != kPictureB) return 0;
  const int32_t bi = Back(k, rec.backwardDistance);
  if (bi < 0) return 0;
  const int32_t b = source.Record(uint32_t(bi)).pictureNumber;
  // The future reference goes to the first slot.
  int slot = SlotHolding(c, b);
  if (slot < 0) return 0;
  if (slot != kSlotFirst) SwapContextSlots(c, slot, kSlotFirst);
  const int32_t ai = Back(k, rec.forwardDistance);
  if (ai < 0) return 1;  // decoded from its future reference alone
  slot = SlotHolding(c, source.Record(uint32_t(ai)).pictureNumber);
  if (slot < 0 || slot == kSlotFirst) return 0;
  if (slot != kSlotSecond) SwapContextSlots(c, slot, kSlotSecond);
  return 1;
}

namespace {

bool EnsureBuffers(VideoDecoderContext* c, const VideoFormatRecord& f) {
  const uint32_t w = 16 * MacroblockColumns(f), h = 16 * MacroblockRows(f);
  bool fits = true;
  for (int slot : {kSlotCurrent, kSlotSecond, kSlotFirst}) {
    const CPictureBuffer* b = ContextSlotBuffer(c, slot);
    fits = fits && b != nullptr && b->y != nullptr && b->width >= w && b->height >= h;
  }
  if (fits) return true;
  // More macroblock rows (a later sequence header that is not progressive):
  // new buffers, references lost.
  for (int slot : {kSlotCurrent, kSlotSecond, kSlotFirst}) {
    DeletePictureBuffer(ContextSlotBuffer(c, slot));
    ContextSlotBuffer(c, slot) = CreatePictureBuffer(kPictureFormat420, w, h);
    if (ContextSlotBuffer(c, slot) == nullptr) return false;
  }
  return true;
}

}  // namespace

int DecodeCodedPicture(const CodedPictureSource& source, VideoDecoderContext* c,
                       VideoFormatRecord* format, uint32_t r, uint16_t* error) {
  *error = kErrorPictureDecode;
  if (c == nullptr || c->current == nullptr || r >= source.Count()) return 0;
  const CodedPictureRecord target = source.Record(r);
  if (target.pictureNumber >= 0) {
    if (c->current->pictureNumber == target.pictureNumber) return 1;
    const int slot = SlotHolding(c, target.pictureNumber);
    if (slot >= 0) {  // held as a reference: it only changes places
      SwapContextSlots(c, kSlotCurrent, slot);
      return 1;
    }
  }
  const int32_t start = FindDecodeStart(source, c, r);
  if (start < 0) return 0;
  // A B picture's held past reference survives the anchors decoded before it.
  int32_t keep = -1;
  if (target.type == kPictureB) {
    const int32_t a = Back(r, target.forwardDistance);
    if (a >= 0) keep = source.Record(uint32_t(a)).pictureNumber;
  }
  for (uint32_t k = uint32_t(start); k <= r; ++k) {
    const CodedPictureRecord rec = source.Record(k);
    if (k < r && rec.type == kPictureB) continue;
    // The stream keeps the picture size of its format: a picture under a
    // sequence header of another size is refused, and the record keeps the
    // header it had (which entry that is, is no longer known).
    VideoFormatRecord inForce = *format;
    if (!source.FormatFor(k, &inForce)) return 0;
    if (inForce.horizontalSize != format->horizontalSize ||
        inForce.verticalSize != format->verticalSize) {
      c->formatEntry = 0;
      return 0;
    }
    *format = inForce;
    if (format->mpeg2 && format->chromaFormat != 1) {
      *error = kErrorChromaFormat;
      return 0;
    }
    if (!ArrangeReferenceBuffers(source, c, k, keep)) return 0;
    if (!EnsureBuffers(c, *format)) {
      *error = kErrorAllocation;
      return 0;
    }
    CVideoBitReader* reader = source.Load(k);
    if (reader == nullptr) return 0;
    const int ok = format->mpeg2 ? DecodePictureMpeg2(c, format, *reader, rec.type)
                                 : DecodePictureMpeg1(c, format, *reader, rec.type);
    if (!ok) {
      c->current->pictureNumber = -1;
      return 0;
    }
    c->current->pictureNumber = rec.type == kPictureB ? -1 : rec.pictureNumber;
  }
  return 1;
}
