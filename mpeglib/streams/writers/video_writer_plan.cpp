// Planning a range of pictures: which pictures are re-encoded at the start
// and the end, and which are copied between them, from the source's index.
#include <algorithm>

#include "mpeglib/base/block_lock.h"
#include "mpeglib/access/index/index_records.h"
#include "mpeglib/access/mpeg_vocabulary.h"
#include "mpeglib/access/stream_handles.h"
#include "mpeglib/access/index/stream_index.h"
#include "mpeglib/streams/writers/video_writer.h"
#include "mpeglib/streams/writers/video_writer_segments.h"

bool SourcePicture(CStreamIndex* index, uint32_t count, int32_t n, PictIndexRecord* out) {
  uint32_t r;
  if (!index || n < 0 || uint32_t(n) >= count || !index->GetIndexPosition(uint32_t(n), &r))
    return false;
  const uint8_t* p = index->GetIndex(r);
  if (!p) return false;
  *out = *reinterpret_cast<const PictIndexRecord*>(p);
  return true;
}

namespace {

bool IsAnchor(const PictIndexRecord& r) { return r.pictureType != kPictureB; }

CStreamIndex* IndexOf(HGLOBAL source) {
  BlockLock<VideoStreamBlock> s(source);
  return s ? CStreamIndex::FromHandle(s->index) : nullptr;
}

// The anchor displayed last before n; -1 when none.
int32_t PreviousAnchor(CStreamIndex* index, uint32_t count, int32_t n) {
  PictIndexRecord r;
  for (int32_t k = n - 1; k >= 0; --k) {
    if (!SourcePicture(index, count, k, &r)) return -1;
    if (IsAnchor(r)) return k;
  }
  return -1;
}

int32_t NextAnchor(CStreamIndex* index, uint32_t count, int32_t n) {
  PictIndexRecord r;
  for (int32_t k = n; k >= 0 && uint32_t(k) < count; ++k) {
    if (!SourcePicture(index, count, k, &r)) return -1;
    if (IsAnchor(r)) return k;
  }
  return -1;
}

// The head of a range that starts at F, a P or B picture: its last picture.
int32_t HeadEnd(CStreamIndex* index, uint32_t count, const PictIndexRecord& first, int32_t f,
                int32_t l) {
  if (first.pictureType == kPictureP) {
    // F is re-encoded alone when the anchor after it is inside the range;
    // without one, every picture of the range depends on F's reference.
    const int32_t next = NextAnchor(index, count, f + 1);
    return next >= 0 && next <= l ? f : l;
  }
  const int32_t anchor = NextAnchor(index, count, f);
  PictIndexRecord r;
  if (anchor < 0 || !SourcePicture(index, count, anchor, &r)) return -1;
  if (r.pictureType == kPictureI) return anchor <= l ? anchor - 1 : l;
  if (r.pictureType == kPictureP) return std::min(anchor, l);
  return -1;
}

}  // namespace

int32_t NextAnchorOf(HGLOBAL source, uint32_t count, int32_t n) {
  return NextAnchor(IndexOf(source), count, n);
}

int LastInCodingOrder(HGLOBAL source, uint32_t count, int32_t* n) {
  CStreamIndex* index = IndexOf(source);
  const int32_t anchor = NextAnchor(index, count, *n);
  uint32_t r;
  if (anchor < 0 || !index->GetIndexPosition(uint32_t(anchor), &r)) return 0;
  int32_t last = anchor;
  for (const uint8_t* p = index->GetIndex(r); p;) {
    p = index->GetNextIndex();
    if (!p) break;
    const auto* next = reinterpret_cast<const PictIndexRecord*>(p);
    if (next->pictureType != kPictureB) break;
    last = int32_t(next->pictureNumber);
  }
  *n = last;
  return 1;
}

RangePlan PlanPictureRange(HGLOBAL source, uint32_t count, int32_t f, int32_t l) {
  RangePlan plan;
  CStreamIndex* index = IndexOf(source);
  PictIndexRecord first;
  if (l < f || !SourcePicture(index, count, f, &first)) return {};
  if (first.pictureType != kPictureI) {
    plan.headStart = f;
    plan.headEnd = HeadEnd(index, count, first, f, l);
    if (plan.headEnd < 0) return {};
    if (plan.headEnd >= l) return plan;
  }
  PictIndexRecord last;
  const int32_t lastFound = uint32_t(l) < count ? l : int32_t(count) - 1;
  if (!SourcePicture(index, count, lastFound, &last)) return {};
  if (last.pictureType == kPictureB) {
    const int32_t forward = PreviousAnchor(index, count, lastFound);
    if (forward < 0) return {};
    plan.tailStart = forward + 1;
    plan.tailEnd = l;
  }
  plan.middleStart = plan.HasHead() ? plan.headEnd + 1 : f;
  plan.middleEnd = plan.HasTail() ? plan.tailStart - 1 : l;
  if (plan.middleStart > plan.middleEnd) plan.middleStart = plan.middleEnd = -1;
  return plan;
}
