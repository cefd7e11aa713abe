/*
 * Codes a range of source pictures again from pixels the caller supplies, appending each picture
 * and its index record to a video output. The caller opens a range, then alternates
 * GetReencodePicture, which names the next picture to supply, with a Put call that codes it, and
 * finally closes the range. Everything carried between these calls lives in one global memory
 * block: the place in the source, the reference pictures, the byte targets and the quantiser
 * history. Hand-out follows the source's coding order, except for B pictures at the start of the
 * range, which have lost their forward reference and go out in display order. A picture may be
 * coded several times until QuantiserSteering keeps a result, and only that result is emitted.
 */
#include "mpeglib/streams/reencode/reencode_range.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "mpeglib/access/index/stream_index.h"
#include "mpeglib/base/block_lock.h"
#include "mpeglib/access/mpeg_vocabulary.h"
#include "mpeglib/access/stream_descriptor.h"
#include "mpeglib/access/stream_handles.h"
#include "mpeglib/codec/decoder/decoder_context.h"
#include "mpeglib/codec/decoder/dib_conversion.h"
#include "mpeglib/codec/encoder/header_writers.h"
#include "mpeglib/codec/encoder/picture_analysis.h"
#include "mpeglib/codec/encoder/video_encoder.h"
#include "mpeglib/streams/reencode/reencode_coding.h"
#include "mpeglib/streams/reencode/reencode_cut.h"
#include "mpeglib/streams/display/video_display.h"
#include "mpeglib/streams/writers/video_output.h"
#include "mpeglib/access/video_syntax.h"

namespace {

constexpr UINT kZeroedBlock = GHND;
constexpr uint8_t kInitialBaseQuantiser = 6;
// A picture's byte target never exceeds this many bytes per unit of
// vbv_buffer_size_value (2048 bytes).
constexpr int64_t kTargetBytesPerVbvUnit = 1500;

// The range's state; private to the library.
struct ReencodeRangeBlock {
  HGLOBAL source;
  HGLOBAL output;
  int32_t first;
  int32_t last;
  // Range 10..14 starts the counter at 10 and reaches 14 with the fifth picture, whatever order
  // the pictures go out in, so it tells when the range is complete where current cannot.
  int32_t progressCounter;  // the source number of the pictures handed out, counted from first
  int32_t current;          // the picture handed out last, -1 before the first
  int32_t stopPicture;      // last, or its backward anchor when last is a B picture
  // In pictures once OpenOnSource has converted the caller's value.
  int32_t gopDistance;
  uint32_t currentType;  // coding type of the picture handed out last
  uint8_t baseQuantiser;
  // Kept quantiser over base quantiser of the type's last picture, so the next one starts from the
  // correction already found.
  uint16_t factors[3];  // I, P, B, in fiftieths
  // The quantiser each type's last picture was kept at, 0 before the first:
  // a constant-rate output's pictures start there.
  uint8_t keptQuantisers[3];
  // Planned at opening, then overwritten type by type with source sizes as pictures are handed
  // out.
  ReencodeTargets targets;
  int32_t sourceBytes;  // the coded size of the picture handed out last
  // Bytes earlier pictures left unspent (positive) or overspent (negative).
  int32_t carry;
  CPictureBuffer* supplied;
  CPictureBuffer* newest;  // the newest reference
  CPictureBuffer* older;   // the older reference
  CPictureBuffer* suppliedCopy;
  // The output picture number that temporal_reference 0 stands for in the current GOP.
  int32_t gopStart;
  // Pictures in the output when the range was opened; output numbers count from here.
  int32_t startCount;
  // Set when the last picture is handed out, so that picture is still to be supplied at that
  // point.
  uint32_t endMark;
  // The leading B pictures and their anchor, or the part of them inside the range. Without such a
  // group groupEnd equals first, and the group test in HandOutNext never holds.
  int32_t groupStart;
  int32_t groupEnd;
  uint32_t awaitingPicture;  // handed out and not yet supplied
  EncoderWorkBuffers work;   // the coder's areas, kept for the whole range
  // A B picture's macroblock states as analysed, for coding it again at
  // another quantiser (its coefficient slots stay as they were).
  CBitstreamBuffer* analysedStates;
};

int TypeSlot(uint32_t type) { return type == kPictureI ? 0 : type == kPictureP ? 1 : 2; }

uint16_t& FactorOf(ReencodeRangeBlock* r, uint32_t type) { return r->factors[TypeSlot(type)]; }

// Frees what the block owns; GlobalFree runs no destructors, so this must come before it. It also
// serves an opening that failed halfway. PutPicture only swaps the buffers between the roles, so
// each one is deleted once.
void DeleteBuffers(ReencodeRangeBlock* r) {
  for (CPictureBuffer** b : {&r->supplied, &r->newest, &r->older, &r->suppliedCopy}) {
    DeletePictureBuffer(*b);
    *b = nullptr;
  }
  FreeEncoderWorkBuffers(&r->work);
  delete r->analysedStates;
  r->analysedStates = nullptr;
}

// ---- the source's index ----

bool RecordOf(HINDEX h, int32_t n, PictIndexRecord* out) {
  CStreamIndex* index = CStreamIndex::FromHandle(h);
  return n >= 0 && index && index->GetPictureRecord(uint32_t(n), out);
}

// The anchor displayed after B picture n (its backward reference), -1 when
// there is none.
int32_t BackwardAnchorOf(HINDEX h, int32_t n) {
  CStreamIndex* index = CStreamIndex::FromHandle(h);
  uint32_t r;
  if (n < 0 || !index || !index->GetIndexPosition(uint32_t(n), &r)) return -1;
  const auto* b = reinterpret_cast<const PictIndexRecord*>(index->GetIndex(r));
  // The distance counts index positions back in coding order. With records I0 P3 B1 B2, a distance
  // of 2 at B2 (position 3) leads to position 1, P3. A distance larger than the position would
  // wrap the unsigned subtraction.
  if (b == nullptr || b->backwardDistance <= 0 || uint32_t(b->backwardDistance) > r) return -1;
  const auto* a =
      reinterpret_cast<const PictIndexRecord*>(index->GetIndex(r - b->backwardDistance));
  return a != nullptr ? int32_t(a->pictureNumber) : -1;
}

// Measures the source when nobody has yet: the quick index for pack-based
// files, the whole index for elementary streams.
bool Measure(VideoStreamBlock* s) {
  if (s->pictureCount != kNotMeasured) return true;
  BlockLock<StreamSourceDescriptor> d(s->descriptor);
  CStreamIndex* index = CStreamIndex::FromHandle(s->index);
  if (!d || !index) return false;
  switch (d->streamKind) {
    case kStreamMpeg1System:
    case kStreamVideoCd:
    case kStreamMpeg2Program:
      return index->GetInfo() != 0;
    case kStreamMpeg1Video:
    case kStreamMpeg2Video:
      return index->CreateFullIndexInfo() != 0;
    default:
      return false;
  }
}

// Checks the range against the source and allocates what coding needs. Opening the decoder is the
// last step that can fail, so a failure leaves nothing for the caller to undo but the buffers.
int OpenOnSource(ReencodeRangeBlock* r) {
  BlockLock<VideoStreamBlock> s(r->source);
  if (!s) return FailWith(kErrorLock);
  // Must come first: the range checks and index lookups below need the measured picture count.
  if (!Measure(s.get())) return FailWith(kErrorNotMeasurable);
  if (s->format.mpeg2 && s->format.chromaFormat != 1) return FailWith(kErrorChromaFormat);
  if (uint32_t(r->first) >= s->pictureCount) return FailWith(kErrorRange);
  // A first picture beyond the source is an error, but a last one is pulled back: 0..99 of a
  // 50-picture source becomes 0..49.
  r->last = std::min(r->last, int32_t(s->pictureCount - 1));
  PictIndexRecord first{}, last{};
  if (!RecordOf(s->index, r->first, &first) || !RecordOf(s->index, r->last, &last))
    return FailWith(kErrorIndexPosition);
  // The anchor of a final B picture comes before it in coding order. Stopping the walk at last
  // would end it on that anchor, before the B picture is reached.
  r->stopPicture = r->last;
  if (last.pictureType == kPictureB && (r->stopPicture = BackwardAnchorOf(s->index, r->last)) < 0)
    return FailWith(kErrorIndexPosition);
  // Whole macroblocks: a height of 1080 becomes 1088, while 720 stays 720.
  const uint32_t w = (s->format.horizontalSize + 15) & ~15u;
  const uint32_t h = (s->format.verticalSize + 15) & ~15u;
  for (CPictureBuffer** b : {&r->supplied, &r->newest, &r->older, &r->suppliedCopy}) {
    *b = CreatePictureBuffer(kPictureFormat420, w, h);
    if (*b == nullptr) return FailWith(kErrorLock);
  }
  if (!AllocateEncoderWorkBuffers(w, h, &r->work)) return FailWith(kErrorAllocation);
  r->analysedStates = new CBitstreamBuffer(r->work.macroblocks * sizeof(MacroblockState));
  if (r->analysedStates->GetData() == nullptr) return FailWith(kErrorAllocation);
  {
    BlockLock<VideoOutputBlock> o(r->output);
    if (!o) return FailWith(kErrorLock);
    r->gopDistance = GopDistanceInPictures(r->gopDistance, o->format.frameRateCode);
    // One full GOP distance back, as if a new GOP were already due.
    r->gopStart = int32_t(int64_t(o->picturesWritten) - r->gopDistance);
    r->startCount = int32_t(o->picturesWritten);
  }
  if (!VideoDecoderOpen(r->source, 1)) return 0;
  r->targets = PlanReencodeBudget(*s.get(), r->first, r->last);
  return 1;
}

// ---- hand-out order ----

// A picture to hand out: its number, how it is coded, its type and coded
// size in the source.
struct HandOut {
  int32_t n = -1;
  uint32_t codingType = 0, sourceType = 0, size = 0;
};

// The next picture after the leading group, in the source's coding order; n
// -1 when the walk leaves the range.
HandOut NextInCodingOrder(const ReencodeRangeBlock* r, const VideoStreamBlock& s) {
  // n stays -1 until a picture is found, and that is how every early return reports failure.
  HandOut h;
  CStreamIndex* index = CStreamIndex::FromHandle(s.index);
  uint32_t at;
  // Each call finds the current picture's record anew, and the walk goes on from there, so no walk
  // position has to survive between calls.
  if (!index || !index->GetIndexPosition(uint32_t(r->current), &at) ||
      index->GetIndex(at) == nullptr)
    return h;
  for (;;) {
    const auto* rec = reinterpret_cast<const PictIndexRecord*>(index->GetNextIndex());
    if (rec == nullptr) return h;
    const int32_t n = int32_t(rec->pictureNumber);
    // In I0 P3 B1 B2 P6 B4 with range 0..4, stopPicture is 6. P6 therefore does not end the walk
    // but is skipped as beyond last, and B4 follows, coded as P because its anchor is not
    // supplied.
    if (n > r->stopPicture) return h;
    // Also skips the leading group, which has already gone out in display order although its B
    // pictures follow their anchor in the index.
    if (n < r->first || n <= r->groupEnd || n > r->last) continue;
    h.sourceType = h.codingType = rec->pictureType;
    h.size = rec->size;
    if (h.sourceType == kPictureB) {
      // A B picture whose backward anchor is not supplied is coded as P.
      const int32_t anchor = BackwardAnchorOf(s.index, n);
      if (anchor < 0 || anchor > r->last) h.codingType = kPictureP;
    }
    h.n = n;
    return h;
  }
}

// The picture after current inside the leading B group: P, but the group's
// anchor in its own type.
HandOut NextInGroup(const ReencodeRangeBlock* r, const VideoStreamBlock& s) {
  HandOut h;
  PictIndexRecord rec{};
  if (!RecordOf(s.index, r->current + 1, &rec)) return h;
  h.n = r->current + 1;
  h.sourceType = rec.pictureType;
  // The second test matters when the range ends inside the group: groupEnd is then itself a B
  // picture and has no backward anchor to be coded with.
  h.codingType = h.n < r->groupEnd || rec.pictureType == kPictureB ? kPictureP : rec.pictureType;
  h.size = rec.size;
  return h;
}

int HandOutFirst(ReencodeRangeBlock* r, const VideoStreamBlock& s) {
  PictIndexRecord rec{};
  if (!RecordOf(s.index, r->first, &rec)) return 0;
  r->groupEnd = r->first;
  if (rec.pictureType == kPictureB) {
    const int32_t anchor = BackwardAnchorOf(s.index, r->first);
    if (anchor < 0) return 0;
    r->groupStart = r->first;
    // A range starting at B4 with anchor P6 gets the group 4..6: 4 goes out as I, 5 and 6 as P. A
    // range ending at 5 cuts the group there.
    r->groupEnd = std::min(r->last, anchor);
  }
  PictIndexRecord end{};
  if (!RecordOf(s.index, r->groupEnd, &end)) return 0;
  if (end.pictureType == kPictureI) r->targets.i = int32_t(end.size);
  r->sourceBytes = int32_t(rec.size);
  r->currentType = kPictureI;
  r->progressCounter = r->current = r->first;
  if (r->first == r->last) r->endMark = 1;
  return 1;
}

// Moves on by one picture and refreshes the byte target from its source size. Returns 0 when the
// index yields no further picture.
int HandOutNext(ReencodeRangeBlock* r, const VideoStreamBlock& s) {
  const bool inGroup = r->groupStart <= r->current && r->current < r->groupEnd;
  const HandOut h = inGroup ? NextInGroup(r, s) : NextInCodingOrder(r, s);
  if (h.n < 0) return 0;
  // Inside the group a B picture coded as P sets the P target to its own size. Behind the group it
  // sets only the B target, so its coding as P uses the P target left by earlier pictures or by
  // the plan.
  r->targets.Of(inGroup ? h.codingType : h.sourceType) = int32_t(h.size);
  r->sourceBytes = int32_t(h.size);
  r->currentType = h.codingType;
  r->current = h.n;
  if (++r->progressCounter >= r->last) r->endMark = 1;
  return 1;
}

// ---- coding one supplied picture ----

struct PutContext {
  ReencodeRangeBlock* r;
  VideoOutputBlock* o;
  const VideoStreamBlock* s;
  CBitWriter* writer;
};

// Writes the output's sequence header (and extension), with its table entry.
void WriteOutputSequenceHeader(const PutContext& c) {
  // The entry takes the 40-bit file position as its high 8 and low 32 bits. It is made before the
  // header is written, while bytesWritten is still where the header will begin.
  if (CStreamIndex* index = CStreamIndex::FromHandle(c.o->index))
    index->InsertSeqHeader(uint8_t(c.o->bytesWritten >> 32), uint32_t(c.o->bytesWritten), 0);
  WriteSequenceHeader(c.writer, c.o->format);
  WriteSequenceExtension(c.o->format);
}

// Sequence and GOP headers before the picture, emitted; 0 with kErrorFileWrite.
int WriteHeaders(const PutContext& c) {
  ReencodeRangeBlock* r = c.r;
  VideoOutputBlock* o = c.o;
  const int64_t sinceGop = int64_t(o->picturesWritten) - r->gopStart;
  const bool first = r->progressCounter == r->first;
  const bool gop =
      first || (r->currentType == kPictureI &&
                ((o->format.lowDelay == 0 && sinceGop != 0) || sinceGop >= r->gopDistance));
  if (!gop) return 1;
  if (first || o->sequenceHeaderMode == 1) {
    WriteOutputSequenceHeader(c);
    if (!EmitOutput(o)) return FailWith(kErrorFileWrite);
  }
  WriteGopHeader(c.writer, int32_t(o->picturesWritten),
                 video::StoredPictureRate(o->format.frameRateCode));
  // Written pictures are those displayed before the new GOP. With 10 written and I12 coded before
  // B10 and B11, temporal references count from 10: I12 gets 2, B10 gets 0 and B11 gets 1.
  r->gopStart = int32_t(o->picturesWritten);
  return EmitOutput(o) ? 1 : FailWith(kErrorFileWrite);
}

// Codes the supplied picture at quantiser q. A B picture is analysed on its
// first pass only: its analysis does not depend on q, and its coding leaves
// the coefficient slots as they were.
int EncodeSupplied(const PutContext& c, const PictureCodingRecord& record, int q, bool again,
                   PictureCodingRecord* analysed, int32_t* firstField) {
  ReencodeRangeBlock* r = c.r;
  switch (r->currentType) {
    case kPictureI:
      return EncodePictureI(r->supplied, c.o->format, record, c.writer, q, 0, &r->work, firstField);
    case kPictureP:
      return EncodePictureP(r->supplied, r->newest, c.o->format, record, c.writer, q, 0, &r->work,
                            firstField);
    default:
      break;
  }
  PictureEncodeOptions options;
  const size_t stateBytes = size_t(r->work.macroblocks) * sizeof(MacroblockState);
  options.analyse = [&](PictureCodingRecord& coding, const EncoderWorkBuffers& b, bool packed) {
    // The analysis can change the coding record as well as the macroblock states, so a repeat has
    // to restore both.
    if (again) {
      coding = *analysed;
      std::memcpy(b.State(0), r->analysedStates->GetData(), stateBytes);
      return 1;
    }
    if (!AnalysePictureB(c.o->format, coding, *r->supplied, *r->older, *r->newest, b, packed))
      return 0;
    *analysed = coding;
    std::memcpy(r->analysedStates->GetData(), b.State(0), stateBytes);
    return 1;
  };
  // The older reference is the forward one and the newest the backward one, because the backward
  // anchor is coded just before its B pictures.
  return EncodePictureB(r->supplied, r->older, r->newest, c.o->format, record, c.writer, q, 0,
                        &r->work, firstField, options);
}

// The picture coding record of the supplied picture.
PictureCodingRecord CodingRecord(const PutContext& c) {
  PictureCodingRecord record;
  InitPictureCodingRecord(&record, c.o->format.mpeg2);
  record.pictureCodingType = c.r->currentType;
  if (c.o->format.chromaFormat == 1) record.chroma420Type = record.progressiveFrame;
  // Stays only for an MPEG-1 source; for MPEG-2, TakePictureCodingExtension below sets the field
  // in every case.
  record.topFieldFirst = 1;
  const bool measured = c.r->currentType == kPictureI && c.o->picturesWritten == 0;
  record.vbvDelay = OutputVbvDelay(*c.o, c.o->format.vbvBufferSizeValue, measured);
  TakePictureCodingExtension(&record, c.s->format);
  return record;
}

// Codes the supplied picture until steering keeps a result, then updates the rate state, the
// references and the output's counts. The headers go first because they may move gopStart, from
// which the temporal reference is counted.
int PutPicture(const PutContext& c) {
  ReencodeRangeBlock* r = c.r;
  VideoOutputBlock* o = c.o;
  if (!WriteHeaders(c)) return 0;
  PictureCodingRecord record = CodingRecord(c);
  // The output number follows display order, while picturesWritten counts pictures in the order
  // they are coded.
  const int32_t number = r->startCount + (r->current - r->first);
  record.temporalReference = uint32_t(number - r->gopStart);
  const uint32_t type = r->currentType;
  // A vbv_buffer_size_value of 112 gives 168000 bytes, against a buffer of 112 x 2048 = 229376.
  const int64_t vbvBytes = int64_t(o->format.vbvBufferSizeValue) * kTargetBytesPerVbvUnit;
  // A constant-rate output's decoder buffer holds what the source's did:
  // the range spends no more than the source pictures it replaces.
  const bool constantRate =
      o->format.bitRateValue != 0 && o->format.bitRateValue < kVariableBitRate;
  const int32_t target = constantRate
                             ? TargetWithinSource(r->sourceBytes, &r->carry, vbvBytes)
                             : TargetWithCarry(type, r->targets.Of(type), &r->carry, vbvBytes);
  uint8_t& kept = r->keptQuantisers[TypeSlot(type)];
  const int startQuantiser =
      constantRate && kept != 0 ? kept : RangeQuantiser(r->baseQuantiser, FactorOf(r, type), type);
  QuantiserSteering steering(type, startQuantiser, target, r->progressCounter == r->first,
                             o->format.mpeg2 != 0, vbvBytes, constantRate);
  // Taken after the headers are emitted, so the index record points at the picture itself and its
  // size leaves them out.
  const uint64_t start = o->bytesWritten + uint64_t(OutputWriterBytes(c.writer));
  int32_t firstField = 0;
  PictureCodingRecord analysed;
  for (bool again = false;; again = true) {
    if (EncodeSupplied(c, record, steering.quantiser(), again, &analysed, &firstField) <= 0) {
      // Drops the partly written picture, so it cannot reach the output with a later emit.
      RestartOutputWriter(c.writer);
      return FailWith(kErrorFileWrite);
    }
    // The writer holds nothing but this encoding, so its byte count is the picture's size.
    if (steering.Next(OutputWriterBytes(c.writer))) break;
    RestartOutputWriter(c.writer);
    // Coding works in the supplied buffer itself, so each repeat has to start again from the
    // untouched copy.
    r->supplied->CopyFrom(*r->suppliedCopy);
  }
  const uint64_t size = o->bytesWritten + uint64_t(OutputWriterBytes(c.writer)) - start;
  r->carry = int32_t(std::clamp<int64_t>(r->carry + steering.CarryChange(), INT32_MIN, INT32_MAX));
  // A B picture kept at 6 on base 4 gives 6 x 50 / 4 = 75, and a next one on base 2 starts at 2 x
  // 75 / 50 = 3. The floor of 50 keeps a picture finer than its base from pulling later ones below
  // theirs.
  FactorOf(r, type) =
      uint16_t(std::max(50, steering.quantiser() * 50 / std::max<int>(r->baseQuantiser, 1)));
  kept = uint8_t(steering.quantiser());
  if (type != kPictureB) {
    CPictureBuffer* spare = r->older;
    r->older = r->newest;
    r->newest = r->supplied;
    r->supplied = spare;
  }
  if (!EmitOutput(o)) return FailWith(kErrorFileWrite);
  o->picturesWritten += 1;
  o->durationMs = uint32_t(double(o->picturesWritten) * 1000.0 /
                           double(video::StoredPictureRate(o->format.frameRateCode)));
  return SaveOutputPicture(o, uint32_t(number), start, uint32_t(size), uint32_t(firstField), type);
}

// A DIB of the source's size that the conversion accepts.
bool FitsFormat(const DibHeader& h, const VideoFormatRecord& f) {
  // A negative biHeight marks a top-down DIB, so only its magnitude is compared.
  return uint32_t(h.biWidth) == f.horizontalSize &&
         uint32_t(std::abs(h.biHeight)) == f.verticalSize;
}

bool DibFits(HGLOBAL dib, const VideoFormatRecord& f) {
  // The size is checked first so that the header is not read from a block too small to hold one.
  if (dib == 0 || GlobalSize(dib) < sizeof(DibHeader)) return false;
  BlockLock<DibHeader> h(dib);
  return h && FitsFormat(*h.get(), f);
}

}  // namespace

// Returns the range's handle, or 0 with the code. On success the source's decoder stays open until
// CloseReencodeRange.
HGLOBAL OpenReencodeRange(HGLOBAL source, HGLOBAL output, int32_t first, int32_t last,
                          int32_t gopDistance) {
  if (!source || !output) return FailWith(kErrorInvalid);
  if (first < 0 || first > last) return FailWith(kErrorRange);
  HGLOBAL handle = GlobalAlloc(kZeroedBlock, sizeof(ReencodeRangeBlock));
  if (handle == 0) return FailWith(kErrorAllocation);
  // The assignment below is needed although the memory comes zeroed: it sets the targets to -1,
  // which means not planned, whereas 0 would be a real target.
  auto* r = static_cast<ReencodeRangeBlock*>(GlobalLock(handle));
  if (r == nullptr) {
    GlobalFree(handle);
    return FailWith(kErrorLock);
  }
  *r = ReencodeRangeBlock{};
  r->source = source;
  r->output = output;
  r->first = first;
  r->last = last;
  r->gopDistance = gopDistance;
  // A current of -1 tells GetReencodePicture that nothing has been handed out yet.
  r->progressCounter = r->current = r->stopPicture = -1;
  r->currentType = kPictureI;
  r->baseQuantiser = kInitialBaseQuantiser;
  std::fill(std::begin(r->factors), std::end(r->factors), kQuantiserFactorUnit);
  if (!OpenOnSource(r)) {
    // Saved before the clean-up, whose calls could replace it.
    const uint16_t code = LibraryLastError;
    DeleteBuffers(r);
    GlobalUnlock(handle);
    GlobalFree(handle);
    return FailWith(code);
  }
  GlobalUnlock(handle);
  LibraryLastError = kErrorNone;
  return handle;
}

// Hands out the next picture and marks it as awaited, which the Put calls require.
int GetReencodePicture(HGLOBAL range, int32_t* picture) {
  BlockLock<ReencodeRangeBlock> r(range);
  if (!r) return FailWith(kErrorLock);
  BlockLock<VideoStreamBlock> s(r->source);
  if (!s) return FailWith(kErrorInvalid);
  BlockLock<VideoDecoderContext> context(s->decoderContext);
  if (!context) return FailWith(kErrorInvalid);
  if (r->current < 0) {
    if (!HandOutFirst(r.get(), *s.get())) return FailWith(kErrorIndexPosition);
  } else if (r->current < r->first || r->current > r->last || r->endMark) {
    // At the end of the range the call succeeds but leaves *picture as it was.
    LibraryLastError = kErrorNone;
    return 1;
  } else if (!HandOutNext(r.get(), *s.get())) {
    return FailWith(kErrorIndexPosition);
  }
  // Read at hand-out, from the picture then in the decoder's current slot, and kept in the block
  // until the supplied picture is coded.
  r->baseQuantiser = RangeBaseQuantiser(context->meanQuantiser[kSlotCurrent]);
  r->awaitingPicture = 1;
  if (picture != nullptr) *picture = r->current;
  LibraryLastError = kErrorNone;
  return 1;
}

namespace {

// Codes the picture fill puts into the supplied buffer (false: it does not
// fit) as the picture handed out last.
template <typename Fill>
int PutSupplied(HGLOBAL range, Fill fill) {
  BlockLock<ReencodeRangeBlock> r(range);
  if (!r) return FailWith(kErrorLock);
  BlockLock<VideoOutputBlock> o(r->output);
  BlockLock<VideoStreamBlock> s(r->source);
  if (!o || !s) return FailWith(kErrorInvalid);
  CBitWriter* writer = OutputWriterOf(*o.get());
  // Refuses a picture when none has been handed out. The mark is cleared only after a successful
  // coding, so one hand-out cannot be coded twice.
  if (writer == nullptr || !r->awaitingPicture) return FailWith(kErrorInvalid);
  VideoFormatRecord& f = o->format;
  // Cleared before coding because both the sequence header and the picture coder read this record.
  // With the flags at 0 the header carries no matrices, and a decoder uses the standard's default
  // ones.
  f.loadIntraQuantiserMatrix = f.loadNonIntraQuantiserMatrix = 0;
  f.matrices.loadIntra = f.matrices.loadNonIntra = 0;
  f.matrices.loadChromaIntra = f.matrices.loadChromaNonIntra = 0;
  DecideVbvRule(o.get(), *s.get());
  if (!fill(s->format, r->supplied) || !r->suppliedCopy->CopyFrom(*r->supplied))
    return FailWith(kErrorInvalid);
  if (!PutPicture({r.get(), o.get(), s.get(), writer})) return 0;
  r->awaitingPicture = 0;
  LibraryLastError = kErrorNone;
  return 1;
}

}  // namespace

int PutReencodePicture(HGLOBAL range, HGLOBAL dib) {
  return PutSupplied(range, [dib](const VideoFormatRecord& f, CPictureBuffer* supplied) {
    return DibFits(dib, f) && ConvertDibToPicture(dib, supplied);
  });
}

// The same as PutReencodePicture for a DIB in separate parts: header, colour table and pixel
// bytes.
int PutReencodeRows(HGLOBAL range, const DibHeader* header, const uint8_t* table,
                    const uint8_t* pixels, uint64_t pixelBytes) {
  return PutSupplied(range, [&](const VideoFormatRecord& f, CPictureBuffer* supplied) {
    return header != nullptr && FitsFormat(*header, f) &&
           DibPartsToPicture(*header, table, pixels, pixelBytes, supplied);
  });
}

int CloseReencodeRange(HGLOBAL range) {
  {
    // The inner scope unlocks the block before GlobalFree; the source handle and the buffers must
    // be taken from it while it is still locked.
    BlockLock<ReencodeRangeBlock> r(range);
    if (!r) return FailWith(kErrorLock);
    VideoDecoderClose(r->source);
    DeleteBuffers(r.get());
  }
  GlobalFree(range);
  LibraryLastError = kErrorNone;
  return 1;
}

// Sums the source bytes of the range and shares them by the types the pictures will mostly be
// coded in: the first as I, a final B picture as P. All targets stay -1 when a record is missing
// or has an unexpected type.
ReencodeTargets PlanReencodeBudget(const VideoStreamBlock& s, int32_t first, int32_t last) {
  PictIndexRecord firstRecord{};
  if (first < 0 || last < first || !RecordOf(s.index, first, &firstRecord)) return {};
  int32_t start = first;
  // In I0 P3 B1 B2 with range 1..3, starting at B1 would miss P3, which stands before it. Starting
  // at the anchor finds all three and counts one I, one P and one B.
  if (firstRecord.pictureType == kPictureB && (start = BackwardAnchorOf(s.index, first)) < 0)
    return {};
  CStreamIndex* index = CStreamIndex::FromHandle(s.index);
  uint32_t at;
  if (!index || !index->GetIndexPosition(uint32_t(start), &at)) return {};
  const auto* rec = reinterpret_cast<const PictIndexRecord*>(index->GetIndex(at));
  const uint32_t wanted = uint32_t(last - first + 1);
  uint32_t counted = 0, counts[4] = {};
  uint64_t total = 0;
  for (; rec != nullptr && counted < wanted;
       rec = reinterpret_cast<const PictIndexRecord*>(index->GetNextIndex())) {
    const int32_t n = int32_t(rec->pictureNumber);
    // Skipped rather than ending the walk, because in coding order pictures of the range can still
    // follow one that lies outside it.
    if (n < first || n > last) continue;
    uint32_t type = rec->pictureType;
    if (n == first) type = kPictureI;
    if (n == last && type == kPictureB) type = kPictureP;
    // Also keeps the type a valid index into counts.
    if (type < kPictureI || type > kPictureB) return {};
    ++counts[type];
    total += rec->size;
    ++counted;
  }
  if (counted < wanted) return {};
  if (firstRecord.pictureType != kPictureI && s.format.bitRateValue != kVariableBitRate)
    total += uint64_t(
        TwoPictureBytes(s.format.bitRateValue, video::StoredPictureRate(s.format.frameRateCode)));
  return ShareBudget(total, counts[kPictureI], counts[kPictureP], counts[kPictureB]);
}
