/*
 * Answers each query by loading picture n's index record through Walk, then following the
 * distances stored in the records back to reference pictures or stepping through the other
 * records. A distance counts records, whereas n and the results are picture numbers, so the two
 * must not be mixed. The GetNearest functions search in one direction by mode, or in both and let
 * Nearer decide. Found clears LibraryLastError, so -1 with kErrorNone means that a search ended
 * without a picture.
 */
#include "mpeglib/streams/handles/video_navigation.h"

#include <cstdlib>

#include "mpeglib/base/block_lock.h"
#include "mpeglib/access/mpeg_vocabulary.h"
#include "mpeglib/access/stream_descriptor.h"
#include "mpeglib/access/stream_handles.h"
#include "mpeglib/access/index/stream_index.h"

namespace {

constexpr int32_t kNone = -1;

int32_t Found(int32_t n) {
  LibraryLastError = kErrorNone;
  return n;
}

// Picture n's place in the index: its record and the records around it.
class Walk {
 public:
  // LibraryLastError is set and ok() false when n is out of range or its
  // record cannot be found (positionError for a failed index position).
  Walk(HGLOBAL stream, int32_t n, MPEGErrorCode positionError) {
    // The lock lasts only for the constructor, but the index pointer taken here is used after it,
    // so the stream must stay open while a Walk is in use.
    BlockLock<VideoStreamBlock> block(stream);
    if (!block) {
      FailWith(kErrorLock);
      return;
    }
    m_index = CStreamIndex::FromHandle(block->index);
    if (n < 0 || uint32_t(n) >= block->pictureCount) {
      FailWith(kErrorPictureNumber);
      return;
    }
    if (!m_index || !m_index->GetIndexPosition(uint32_t(n), &m_position)) {
      FailWith(positionError);
      return;
    }
    m_count = m_index->GetCount();
    m_ok = At(m_position, &m_record);
    if (!m_ok) FailWith(kErrorIndexRecord);
  }
  bool ok() const { return m_ok; }
  const PictIndexRecord& record() const { return m_record; }
  uint32_t position() const { return m_position; }
  uint32_t count() const { return m_count; }
  // The index; not null once ok().
  CStreamIndex* index() const { return m_index; }

  bool At(uint32_t r, PictIndexRecord* out) const { return m_index->GetPictIndex(r, out) != 0; }
  // The record `distance` back from record r, when it exists.
  bool Back(uint32_t r, int16_t distance, PictIndexRecord* out, uint32_t* at) const {
    // A distance below 1 leads to no record, and one larger than r would wrap below record 0: from
    // record 2, distance 2 reaches record 0 and distance 3 is refused.
    if (distance < 1 || uint32_t(distance) > r) return false;
    *at = r - uint32_t(distance);
    return At(*at, out);
  }

 private:
  CStreamIndex* m_index = nullptr;
  uint32_t m_position = 0, m_count = 0;
  PictIndexRecord m_record{};
  bool m_ok = false;
};

int32_t PreviousI(HGLOBAL stream, int32_t n) {
  Walk w(stream, n, kErrorPictureNumber);
  if (!w.ok()) return kNone;
  PictIndexRecord rec = w.record();
  uint32_t at = w.position();
  for (uint32_t steps = 0; steps <= w.count(); ++steps) {
    if (rec.pictureType == kPictureI) return Found(int32_t(rec.pictureNumber));
    // Back takes position and distance by value, so at and rec can be input and output of the same
    // call.
    if (!w.Back(at, rec.forwardDistance, &rec, &at)) return Found(kNone);
  }
  return Found(kNone);
}

// Tries n, n - 1 and so on, looking up the record position each time because neighbours in number
// need not be neighbours in the index. A record that cannot be loaded ends the search with an
// error instead of being skipped.
int32_t PreviousP(HGLOBAL stream, int32_t n) {
  Walk w(stream, n, kErrorPictureNumber);
  if (!w.ok()) return kNone;
  for (int32_t m = n; m >= 0; --m) {
    uint32_t r;
    PictIndexRecord rec;
    if (!w.index()->GetIndexPosition(uint32_t(m), &r)) return FailWith(kErrorPictureNumber, kNone);
    if (!w.index()->GetPictIndex(r, &rec)) return FailWith(kErrorIndexRecord, kNone);
    if (rec.pictureType == kPictureP) return Found(m);
  }
  return Found(kNone);
}

int32_t PreviousReference(HGLOBAL stream, int32_t n) {
  Walk w(stream, n, kErrorPictureNumber);
  if (!w.ok()) return kNone;
  if (w.record().pictureType != kPictureB) return Found(n);
  PictIndexRecord rec;
  uint32_t at;
  if (!w.Back(w.position(), w.record().forwardDistance, &rec, &at)) return Found(kNone);
  return Found(int32_t(rec.pictureNumber));
}

// A negative candidate drops out. The strict comparison settles ties: for n = 10 with 8 and 12, 2
// < 2 fails and 12 is returned.
int32_t Nearer(int32_t n, int32_t next, int32_t previous) {
  if (next < 0 && previous < 0) return Found(kNone);
  if (next < 0) return Found(previous);
  if (previous < 0) return Found(next);
  return Found(std::abs(n - previous) < std::abs(next - n) ? previous : next);
}

}  // namespace

int32_t GetNextINumber(HGLOBAL stream, int32_t n) {
  Walk w(stream, n, kErrorIndexPosition);
  if (!w.ok()) return kNone;
  const PictIndexRecord& own = w.record();
  if (own.pictureType == kPictureI) return Found(n);
  PictIndexRecord rec;
  uint32_t at;
  // The future reference of a B picture is stored before it, so a walk onwards from the B would
  // miss it. If it is not an I, the search goes on with the later records.
  if (own.pictureType == kPictureB && w.Back(w.position(), own.backwardDistance, &rec, &at) &&
      rec.pictureType == kPictureI)
    return Found(int32_t(rec.pictureNumber));
  // Sets the place GetNextIndex goes on from.
  w.index()->GetIndex(w.position());
  for (;;) {
    const auto* next = reinterpret_cast<const PictIndexRecord*>(w.index()->GetNextIndex());
    // Running out of records counts as a failure here, whereas PreviousI reports a plain -1 with
    // kErrorNone.
    if (next == nullptr) return FailWith(kErrorIndexRecord, kNone);
    if (next->pictureType == kPictureI) return Found(int32_t(next->pictureNumber));
  }
}

// Looks at the future reference of each B on the way, n included, before moving on. Starting from
// an I, the B pictures that point back to it are passed over until a P is reached.
int32_t GetNextPNumber(HGLOBAL stream, int32_t n) {
  Walk w(stream, n, kErrorPictureNumber);
  if (!w.ok()) return kNone;
  if (w.record().pictureType == kPictureP) return Found(n);
  PictIndexRecord rec = w.record();
  uint32_t at = w.position();
  w.index()->GetIndex(at);
  for (;;) {
    if (rec.pictureType == kPictureB) {
      // A B picture's future reference comes first in display order.
      PictIndexRecord future;
      uint32_t where;
      if (!w.Back(at, rec.backwardDistance, &future, &where)) return Found(kNone);
      if (future.pictureType == kPictureP) return Found(int32_t(future.pictureNumber));
    } else if (rec.pictureType == kPictureP && at != w.position()) {
      return Found(int32_t(rec.pictureNumber));
    }
    const auto* next = reinterpret_cast<const PictIndexRecord*>(w.index()->GetNextIndex());
    if (next == nullptr) return FailWith(kErrorIndexRecord, kNone);
    rec = *next;
    at = w.index()->CurrentRecord();  // the walk may have loaded another range
  }
}

int32_t GetNextIPNumber(HGLOBAL stream, int32_t n) {
  Walk w(stream, n, kErrorPictureNumber);
  if (!w.ok()) return kNone;
  if (w.record().pictureType != kPictureB) return Found(n);
  PictIndexRecord rec;
  uint32_t at;
  if (!w.Back(w.position(), w.record().backwardDistance, &rec, &at)) return Found(kNone);
  return Found(int32_t(rec.pictureNumber));
}

// When n is itself an I, both searches return n, and so does Nearer.
int32_t GetNearestINumber(HGLOBAL stream, int32_t n, uint8_t mode) {
  if (mode == 1) return PreviousI(stream, n);
  if (mode == 2) return GetNextINumber(stream, n);
  const int32_t next = GetNextINumber(stream, n);
  return Nearer(n, next, PreviousI(stream, n));
}

int32_t GetNearestPNumber(HGLOBAL stream, int32_t n, uint8_t mode) {
  if (mode == 1) return PreviousP(stream, n);
  if (mode == 2) return GetNextPNumber(stream, n);
  const int32_t next = GetNextPNumber(stream, n);
  return Nearer(n, next, PreviousP(stream, n));
}

int32_t GetNearestIPNumber(HGLOBAL stream, int32_t n, uint8_t mode) {
  if (mode == 1) return PreviousReference(stream, n);
  if (mode == 2) return GetNextIPNumber(stream, n);
  const int32_t next = GetNextIPNumber(stream, n);
  return Nearer(n, next, PreviousReference(stream, n));
}
