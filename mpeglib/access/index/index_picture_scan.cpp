// The picture scanner and the numbering of scanned pictures.
#include "mpeglib/access/index/index_picture_scan.h"

#include "mpeglib/access/index/stream_index.h"
#include "mpeglib/access/video_syntax.h"

namespace {

// Search results above a code byte end the scan (the end of the data, an AC-3 sync word).
constexpr uint32_t kStartCodeLastByte = 0xFF;

// Counts above 0xFFFFFFFE are refused, so the result fits 32 bits and never takes the all-ones
// value. On failure *n stays as it was.
bool BytesBetween(DecodingBuffer* b, StreamCodePosition from, StreamCodePosition to, uint32_t* n) {
  int64_t c = 0;
  if (!b->CountPayloadBytes(from, to, &c, true) || c < 0 || c > int64_t(0xFFFFFFFEu)) return false;
  *n = static_cast<uint32_t>(c);
  return true;
}

// Payload bytes of the stream from a position to the end of the data.
bool BytesToEnd(DecodingBuffer* b, StreamCodePosition from, uint32_t* n) {
  int64_t c = 0;
  // In an elementary stream every byte is payload, so the distance to the end of the data is the
  // count.
  if (!IsPackBasedKind(b->Kind())) {
    if (from.position > b->DataLength()) return false;
    c = int64_t(b->DataLength() - from.position);
  } else {
    if (!b->SeekTo(from.position, from.offset)) return false;
    // The stream id is taken after the seek, so the loop below follows the packets of the stream
    // that from lies in.
    const uint16_t id = b->CurrentStreamId();
    const int64_t dataEnd = int64_t(b->DataLength());
    for (;;) {
      const int64_t end = b->PayloadEnd();
      // A packet cut by the end of the data counts up to the end.
      const int64_t fileEnd = dataEnd - int64_t(b->WindowStart());
      // Payload end and read index count from the window's start, so the data end is brought to
      // the same scale first. With data ending at 5000, a window at 4000, a payload end of 1500
      // and a read index of 200, the packet gives 1000 - 200 = 800 bytes.
      c += (end < fileEnd ? end : fileEnd) - int64_t(b->ReadIndex());
      if (!b->NextPacketOfStream(id)) break;
    }
  }
  if (c < 0 || c > int64_t(0xFFFFFFFEu)) return false;
  *n = static_cast<uint32_t>(c);
  return true;
}

}  // namespace

bool SkipPayloadBytes(DecodingBuffer* b, uint64_t count) {
  if (!IsPackBasedKind(b->Kind())) {
    const uint64_t to = b->ReadPosition() + count;
    return to <= b->DataLength() && b->SeekTo(to, 0);
  }
  const uint16_t id = b->CurrentStreamId();
  for (;;) {
    const int64_t left = b->PayloadEnd() - int64_t(b->ReadIndex());
    // The comparison is strict: a count that equals the bytes left goes on to the next packet and
    // lands on its first payload byte. With 100 bytes left and 300 to skip, 200 remain for the
    // packets that follow.
    if (left >= 0 && count < uint64_t(left)) {
      // SeekTo takes an offset from the payload's begin in 16 bits, so the window index is
      // converted and checked against that range.
      const int64_t offset = int64_t(b->ReadIndex()) + int64_t(count) - b->PayloadBegin();
      return offset >= 0 && offset <= 0xFFFF &&
             b->SeekTo(b->CurrentPacketPosition(), uint16_t(offset));
    }
    count -= uint64_t(left > 0 ? left : 0);
    if (!b->NextPacketOfStream(id)) return count == 0;
  }
}

PictureScanner::PictureScanner(CStreamIndex* index, DecodingBuffer* buffer,
                               const VideoFormatRecord* format)
    : m_index(index), m_b(buffer) {
  if (format) {
    m_format = *format;
    m_haveFormat = true;
  }
}

int PictureScanner::Fail(uint16_t code) {
  m_index->SetError(code);
  return -1;
}

// Compares the largest slice row seen with the row count of a whole picture. Rows learned from
// earlier whole pictures win over rows derived from the height, and field pairs keep their own
// value because their rows count per field.
bool PictureScanner::ReachesLastRow(const ScannedPicture& p) const {
  uint32_t rows = m_wholeRows[p.secondFieldOffset ? 1 : 0];
  // An MPEG-1 slice may run over several rows: only a whole picture before
  // says how far down the last slice starts.
  if (rows == 0 && !m_format.mpeg2) return true;
  if (rows == 0) {
    const uint32_t v = m_format.verticalSize;
    // Interlaced MPEG-2 rounds the height up to pairs of rows: 496 lines give 2 * (527 / 32) = 32
    // rows, against 511 / 16 = 31 for a progressive sequence. A field has half of them.
    rows = m_format.mpeg2 && !m_format.progressiveSequence ? 2 * ((v + 31) / 32) : (v + 15) / 16;
    if (p.secondFieldOffset) rows /= 2;
  }
  // With more rows than slice codes can number, the code alone cannot tell the last row, so the
  // picture passes as whole.
  return rows > kStartCodeSliceLast || p.lastSliceRow >= rows;
}

// Ends the picture being built at a code (or the end of the data); it is
// then ready to be given out.
int PictureScanner::Finish(StreamCodePosition to, bool toEnd) {
  if (!m_pending) return 1;
  // Cleared before any return, so a partial last picture is dropped without an error: nothing
  // becomes ready, and the next end-of-data result makes Next return 0.
  m_pending = false;
  // A partial last picture (slice codes are seen in elementary streams).
  if (toEnd && (m_cur.lastSliceRow || !IsPackBasedKind(m_b->Kind())) && !ReachesLastRow(m_cur))
    return 1;
  uint8_t& whole = m_wholeRows[m_cur.secondFieldOffset ? 1 : 0];
  // Only pictures ended by a real code teach the row count; one that runs to the end of the data
  // may itself be cut.
  if (!toEnd && m_cur.lastSliceRow > whole) whole = m_cur.lastSliceRow;
  const bool ok = toEnd ? BytesToEnd(m_b, m_cur.position, &m_cur.size)
                        : BytesBetween(m_b, m_cur.position, to, &m_cur.size);
  if (!ok) return Fail(kErrorIndexPictureHeader);
  m_out = m_cur;
  m_ready = true;
  m_end = to;
  m_endKnown = !toEnd;
  return 1;
}

int PictureScanner::OnPicture(StreamCodePosition at) {
  // A packet's time stamp belongs to the first picture that starts in it. The stamp is read before
  // the header bytes, because reading those may move the buffer into the next packet.
  const bool firstInPacket = at.position != m_lastPicturePacket;
  const bool stamped = IsPackBasedKind(m_b->Kind()) &&
                       m_b->CurrentPacketPosition() == at.position && firstInPacket &&
                       m_b->TimeStampFlag() >= 1;
  const uint64_t pts = m_b->Pts();
  m_lastPicturePacket = at.position;
  uint8_t h[2];
  if (!m_b->GetBits(&h[0], 8) || !m_b->GetBits(&h[1], 8)) return Fail(kErrorIndexPictureHeader);
  const uint16_t tr = video::TemporalReferenceOf(h);
  const uint8_t type = video::PictureCodingTypeOf(h);
  // The second field of a frame: the same temporal reference, no header between.
  if (m_pending && !m_headerSince && tr == m_cur.temporalReference &&
      m_cur.secondFieldOffset == 0) {
    if (!BytesBetween(m_b, m_cur.position, at, &m_cur.secondFieldOffset))
      return Fail(kErrorIndexPictureHeader);
    // Zero means that the frame has no second field, so a measured distance of zero is stored as
    // 1.
    if (m_cur.secondFieldOffset == 0) m_cur.secondFieldOffset = 1;
    return 1;
  }
  // The new code marks the end of the picture before. This comes after the second-field test,
  // since a second field must extend the pending frame instead of closing it.
  if (Finish(at, false) < 0) return -1;
  // A picture of another type, or one before the first format is known, is skipped, and the header
  // facts gathered for it are dropped with it.
  if (type < kPictureI || type > kPictureB || !m_haveFormat) {
    m_headerSince = m_gopSince = false;
    return 1;
  }
  m_cur = ScannedPicture{};
  m_cur.position = at;
  m_cur.type = type;
  m_cur.temporalReference = tr;
  m_cur.gopHeader = m_gopSince;
  // The closed flag and time code keep the values of the latest GOP header, so they describe this
  // picture only when gopHeader is set.
  m_cur.closedGop = m_closed;
  m_cur.timeCode = m_timeCode;
  m_cur.hasHeader = m_headerSince;
  m_cur.headerPosition = m_headerSince ? m_headerAt : at;
  m_cur.hasPts = stamped;
  m_cur.pts = pts;
  m_pending = true;
  m_headerSince = m_gopSince = false;
  return 1;
}

int PictureScanner::OnSequenceHeader(StreamCodePosition at) {
  // The pending picture ends at the header's start code, before the format is read and the current
  // format replaced.
  if (Finish(at, false) < 0) return -1;
  VideoFormatRecord f{};
  if (!ReadMPEG2VFormat(m_b, &f)) {
    // A sequence header cut by the end of the data ends the stream.
    const uint16_t e = m_b->GetError();
    if (e == kErrorEndOfData || e == kErrorRefill) {
      // The picture finished above is still given out, because Next looks at m_ready before
      // m_ended.
      m_ended = true;
      return 1;
    }
    return Fail(kErrorFormatUnreadable);
  }
  // Joined streams: rows seen in pictures of another height say nothing.
  if (!m_haveFormat || f.verticalSize != m_format.verticalSize ||
      f.progressiveSequence != m_format.progressiveSequence || f.mpeg2 != m_format.mpeg2)
    m_wholeRows[0] = m_wholeRows[1] = 0;
  m_format = f;
  m_haveFormat = true;
  ++m_sequenceHeaders;
  // The table takes the position as a high byte and 32 low bits: 0x123456789 is passed as 0x01 and
  // 0x23456789.
  if (!m_index->InsertSeqHeader(uint8_t(at.position >> 32), uint32_t(at.position), at.offset))
    return -1;
  // With several headers in a row the first position is kept, so that a scan resumed there reads
  // all of them again.
  if (!m_headerSince) m_headerAt = at;
  m_headerSince = true;
  return 1;
}

int PictureScanner::OnExtension(StreamCodePosition at) {
  uint8_t id;
  if (!m_b->GetBits(&id, 4)) return Fail(kErrorIndexPictureHeader);
  if (id != kQuantMatrixExtensionId || !m_pending || !m_haveFormat) return 1;
  QuantMatrixSet set{};
  // The four id bits are already consumed, so the buffer returns to the start code and passes its
  // 32 bits; the matrix reader then starts at the id.
  if (!m_b->SeekTo(at.position, at.offset) || !m_b->SkipBits(32) ||
      !ReadMPEG2VQuantMatrixExt(m_b, &set))
    return Fail(kErrorIndexPictureHeader);
  // Result 0 is an error and 1 means that the new set is taken over; with other results the
  // current format stands.
  const int c = MPEG2VMatrixCompatible(&m_format, &set);
  if (c == 0) return Fail(kErrorFormatUnreadable);
  if (c != 1) return 1;
  m_format.matrices = set;
  m_format.extensionFlags |= kVideoExtQuantMatrix;
  // The table entry gets the position of the picture that the extension belongs to, not that of
  // the extension.
  const StreamCodePosition p = m_cur.position;
  return m_index->InsertSeqHeader(uint8_t(p.position >> 32), uint32_t(p.position), p.offset) ? 1
                                                                                             : -1;
}

int PictureScanner::OnGop() {
  uint32_t v;
  if (!m_b->GetDWord(&v)) return Fail(kErrorBufferRead);
  m_timeCode = v;
  m_closed = video::GopHeaderOfWord(v).closedGop;
  m_gopSince = true;
  return 1;
}

int PictureScanner::Next(ScannedPicture* out) {
  for (;;) {
    // Codes are read until one of them completes a picture, so a picture comes out one code late,
    // when its size is known. The finished one is handed over before any further reading.
    if (m_ready) {
      *out = m_out;
      m_ready = false;
      return 1;
    }
    if (m_ended) return 0;
    const uint32_t code = m_b->NextStreamCode();
    if (code == kCodeSearchFailed) return Fail(kErrorStreamIdNotAudioVideo);
    if (code > kStartCodeLastByte) {
      if (!m_pending) return 0;
      if (Finish({}, true) < 0) return -1;
      continue;
    }
    const StreamCodePosition at = m_b->RememberedCodePosition();
    int r = 1;
    switch (code) {
      case kStartCodePicture:
        r = OnPicture(at);
        break;
      case kStartCodeSequenceHeader:
        r = OnSequenceHeader(at);
        break;
      case kStartCodeExtension:
        r = OnExtension(at);
        break;
      case kStartCodeGroup:
        if (Finish(at, false) < 0) return -1;
        if (!m_headerSince) m_headerAt = at;
        m_headerSince = true;
        r = OnGop();
        break;
      case kStartCodeSequenceEnd:
        r = Finish(at, false);
        break;
      default:
        // Slice codes count rows from the top, so the largest one is the lowest row reached. The
        // second field starts again at the top, and the maximum over both fields is kept.
        if (m_pending && IsSliceStartCode(code) && code > m_cur.lastSliceRow)
          m_cur.lastSliceRow = uint8_t(code);
        break;
    }
    if (r < 0) return -1;
  }
}

// Works in coding order: an anchor is shown after the B pictures that follow it, so it moves back
// by their count and each B moves forward by one. With base 0, I P B B get 0 3 1 2, and an open
// GOP I B B P gets 2 0 1 3.
void NumberRecords(PictIndexRecord* rec, uint32_t begin, uint32_t end, uint32_t base, long a1,
                   long a0, const std::vector<uint8_t>& flags) {
  bool closed = false;
  int anchorsInGop = 0;
  for (uint32_t i = begin; i < end; ++i) {
    PictIndexRecord& r = rec[i];
    const uint8_t f = flags[i - begin];
    if (f & kRecordGopStart) {
      closed = (f & kRecordClosedGop) != 0;
      anchorsInGop = 0;
    }
    const uint32_t k = base + (i - begin);
    if (r.pictureType == kPictureB) {
      // The guard keeps a B picture in the very first place from wrapping below zero.
      r.pictureNumber = k > 0 ? k - 1 : 0;
      // B pictures behind the first anchor of a closed GOP do not use the GOP before, so they get
      // no past reference.
      const bool leadingOfClosed = closed && anchorsInGop == 1;
      // For a B picture a0 is the past reference and a1 the future one: in I P B B the first B,
      // record 2, gets distances 2 and 1.
      r.forwardDistance = (a0 >= 0 && !leadingOfClosed) ? int16_t(long(i) - a0) : 0;
      r.backwardDistance = a1 >= 0 ? int16_t(long(i) - a1) : 0;
      continue;
    }
    uint32_t following = 0;
    while (i + 1 + following < end && rec[i + 1 + following].pictureType == kPictureB) ++following;
    r.pictureNumber = k + following;
    r.forwardDistance = (r.pictureType == kPictureP && a1 >= 0) ? int16_t(long(i) - a1) : 0;
    r.backwardDistance = 0;
    a0 = a1;
    a1 = long(i);
    ++anchorsInGop;
  }
}
