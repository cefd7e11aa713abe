/*
 * Cuts a video elementary stream into coded pictures and runs them through the decoder from
 * memory. Splitting scans for start codes, joins field pairs and gives each picture a display
 * number and the distances to its references. MemorySource then serves those byte ranges through
 * one shared bit reader, and a Session ties the source to a decoder context for one run. Both hold
 * a reference to the stream, which must outlive them and keep its records unchanged. Decoded
 * pictures are cropped and copied into a map by display number.
 */
#include "elementary_stream.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "mpeglib/access/format_readers.h"
#include "mpeglib/access/mpeg_vocabulary.h"
#include "mpeglib/access/stream_handles.h"
#include "mpeglib/codec/decoder/picture_decoding.h"
#include "mpeglib/codec/decoder/picture_header.h"
#include "mpeglib/codec/dsp/codec_records.h"
#include "mpeglib/streams/handles/stream_open.h"

namespace {

bool ReadFormat(const std::string& path, VideoFormatRecord* format) {
  HGLOBAL d = OpenRead(path.c_str(), 0, kStreamUndetermined);
  if (d == 0) return false;
  VideoStreamBlock block{};
  block.descriptor = d;
  const bool ok = ReadVideoStreamFormat(&block) != 0;
  *format = block.format;
  CloseRead(d);
  return ok;
}

// The format comes in by value, so whatever the header parser changes in it stays local to this
// call.
PictureCodingRecord ParseHeaderAt(const std::vector<uint8_t>& bytes, uint32_t offset, uint32_t size,
                                  VideoFormatRecord format) {
  CVideoBitReader r(size + 10);
  r.LoadBytes(bytes.data() + offset, size);
  PictureCodingRecord p{};
  ParsePictureHeader(r, &p, &format);
  // Without this an MPEG-1 picture would keep the zeroed structure and be taken for a field by the
  // pairing in SplitElementaryStream.
  if (!p.mpeg2) p.pictureStructure = kFramePicture;
  return p;
}

}  // namespace

bool SplitElementaryStream(const std::string& path, ElementaryStream* s) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  s->bytes.assign(std::istreambuf_iterator<char>(in), {});
  if (!ReadFormat(path, &s->format)) return false;
  const std::vector<uint8_t>& b = s->bytes;
  struct Code {
    uint32_t offset;
    uint8_t value;
  };
  std::vector<Code> codes;
  for (uint32_t i = 0; i + 3 < b.size(); ++i)
    if (b[i] == 0 && b[i + 1] == 0 && b[i + 2] == 1) {
      // Slice and extension codes are passed over, so their bytes stay inside the picture they
      // follow.
      if (b[i + 3] == kStartCodePicture || b[i + 3] == kStartCodeSequenceHeader ||
          b[i + 3] == kStartCodeGroup || b[i + 3] == kStartCodeSequenceEnd)
        codes.push_back({i, b[i + 3]});
      i += 3;
    }
  // A closing entry at the end of the data gives the last picture an end offset.
  codes.push_back({uint32_t(b.size()), kStartCodeSequenceEnd});
  int32_t gopBase = 0, framesSeen = 0;
  int32_t lastAnchor = -1, previousAnchor = -1;
  for (size_t c = 0; c + 1 < codes.size(); ++c) {
    // Temporal references restart with each group. After 12 frames, reference 2 in a new group
    // becomes picture number 14.
    if (codes[c].value == kStartCodeGroup) gopBase = framesSeen;
    if (codes[c].value != kStartCodePicture) continue;
    const uint32_t start = codes[c].offset;
    uint32_t end = codes[c + 1].offset;
    const PictureCodingRecord p = ParseHeaderAt(b, start, end - start, s->format);
    if (p.pictureStructure != kFramePicture && codes[c + 1].value == kStartCodePicture &&
        c + 2 < codes.size()) {
      end = codes[c + 2].offset;  // the second field
      // The second field is already covered, so the loop must not start another picture at it.
      ++c;
    }
    const uint32_t k = uint32_t(s->records.size());
    CodedPictureRecord rec{gopBase + int32_t(p.temporalReference), p.pictureCodingType, 0, 0};
    // Distances count records in coding order. For I, P, B at 0, 1, 2 the B gets backward 1 and
    // forward 2. A missing anchor leaves 0.
    if (p.pictureCodingType == kPictureB) {
      if (lastAnchor >= 0) rec.backwardDistance = k - uint32_t(lastAnchor);
      if (previousAnchor >= 0) rec.forwardDistance = k - uint32_t(previousAnchor);
    } else {
      if (p.pictureCodingType == kPictureP && lastAnchor >= 0)
        rec.forwardDistance = k - uint32_t(lastAnchor);
      // The older anchor has to be saved before the new one replaces it.
      previousAnchor = lastAnchor;
      lastAnchor = int32_t(k);
    }
    s->records.push_back(rec);
    s->pictures.push_back({start, end - start});
    ++framesSeen;
  }
  return !s->records.empty();
}

Planes CropPicture(const CPictureBuffer& p, uint32_t w, uint32_t h) {
  Planes out;
  out.width = w;
  out.height = h;
  // Rounded up so that an odd display size keeps its last chroma column and row.
  const uint32_t cw = (w + 1) / 2, ch = (h + 1) / 2;
  for (uint32_t y = 0; y < h; ++y)
    out.y.insert(out.y.end(), p.y + y * p.width, p.y + y * p.width + w);
  for (uint32_t y = 0; y < ch; ++y) {
    out.cb.insert(out.cb.end(), p.cb + y * p.width / 2, p.cb + y * p.width / 2 + cw);
    out.cr.insert(out.cr.end(), p.cr + y * p.width / 2, p.cr + y * p.width / 2 + cw);
  }
  return out;
}

MemorySource::MemorySource(const ElementaryStream& s) : m_s(s) {}
uint32_t MemorySource::Count() const { return uint32_t(m_s.records.size()); }
CodedPictureRecord MemorySource::Record(uint32_t k) const { return m_s.records[k]; }
// The single reader is refilled on each call, so a returned pointer serves only until the next
// Load. Failed loads are counted too.
CVideoBitReader* MemorySource::Load(uint32_t k) const {
  ++loads;
  if (!m_reader.Resize(m_s.pictures[k].size + 10) ||
      !m_reader.LoadBytes(m_s.bytes.data() + m_s.pictures[k].offset, m_s.pictures[k].size))
    return nullptr;
  return &m_reader;
}
// One format holds for the whole stream, so the caller's record is left as it is.
bool MemorySource::FormatFor(uint32_t, VideoFormatRecord*) const { return true; }

namespace {

struct Session {
  ElementaryStream& s;
  MemorySource source;
  VideoDecoderContext context{};
  VideoFormatRecord format;
  explicit Session(ElementaryStream& stream) : s(stream), source(stream), format(stream.format) {
    InitVideoDecoder();
    // A field macroblock row spans 32 frame lines, so MPEG-2 streams not marked progressive ask
    // for 32 instead of 16.
    InitDecoderContext(&context, format.horizontalSize, format.verticalSize,
                       format.mpeg2 && !format.progressiveSequence ? 32 : 16);
  }
  ~Session() { FreeDecoderContext(&context); }
  bool Decode(uint32_t r, uint16_t* error) {
    return DecodeCodedPicture(source, &context, &format, r, error) != 0;
  }
};

}  // namespace

// The one context carries its references from call to call, so the order affects what later
// pictures can reuse. Indexes must be below the record count, and failures leave no error code
// here.
std::map<int32_t, Planes> DecodeInOrder(ElementaryStream& s, const std::vector<uint32_t>& order) {
  Session session(s);
  std::map<int32_t, Planes> out;
  for (uint32_t r : order) {
    uint16_t error = 0;
    if (session.Decode(r, &error))
      out[s.records[r].pictureNumber] =
          CropPicture(*session.context.current, s.format.horizontalSize, s.format.verticalSize);
  }
  return out;
}

// lastError receives the code of the latest failure and is left untouched when every picture
// decodes, so the caller should set it beforehand.
std::map<int32_t, Planes> DecodeAll(ElementaryStream& s, uint16_t* lastError) {
  Session session(s);
  std::map<int32_t, Planes> out;
  for (uint32_t r = 0; r < s.records.size(); ++r) {
    uint16_t error = 0;
    if (session.Decode(r, &error))
      out[s.records[r].pictureNumber] =
          CropPicture(*session.context.current, s.format.horizontalSize, s.format.verticalSize);
    else if (lastError)
      *lastError = error;
  }
  return out;
}
