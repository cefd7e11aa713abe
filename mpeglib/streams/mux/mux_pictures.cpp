#include "mpeglib/streams/mux/mux_pictures.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "mpeglib/access/mpeg_vocabulary.h"
#include "mpeglib/access/start_code_scan.h"
#include "mpeglib/access/video_syntax.h"
#include "mpeglib/streams/mux/mux_reader.h"

namespace {

constexpr uint32_t kHeaderBytes = 8;  // bytes read behind a start code
// A start code and the header bytes behind it.
constexpr uint32_t kCodeAndHeaderBytes = video::kStartCodeBytes + kHeaderBytes;

struct ScanState {
  MuxPictureTable* table;
  std::vector<uint8_t> fields;
  std::vector<uint16_t> temporal;
  std::vector<uint32_t> gopStarts;
  bool progressiveSequence = false;
  bool open = false;   // a picture whose end is not known yet
  int fieldPhase = 0;  // 0 frame picture, 1 first field, 2 second field
  uint16_t lastTemporal = 0;
};

void ClosePicture(ScanState& s, uint64_t at) {
  if (!s.open) return;
  MuxPicture& p = s.table->pictures.back();
  p.size = static_cast<uint32_t>(at - p.start);
  s.open = false;
}

// h holds the start code and the kHeaderBytes behind it (zeros beyond the data).
void OnCode(ScanState& s, uint64_t at, const uint8_t* h) {
  const uint8_t code = h[3];
  const std::span<const uint8_t> bytes(h, kCodeAndHeaderBytes);
  if (code == kStartCodePicture) {
    const uint16_t temporal = video::TemporalReferenceOf(h + video::kStartCodeBytes);
    const uint8_t type = video::PictureCodingTypeOf(h + video::kStartCodeBytes);
    if (s.fieldPhase == 1 && s.open && temporal == s.lastTemporal) {
      // Second field of a field pair: one picture with the first field.
      s.fieldPhase = 2;
      return;
    }
    ClosePicture(s, at);
    MuxPicture p;
    p.start = at;
    p.type = type;
    s.table->pictures.push_back(p);
    s.fields.push_back(2);
    s.temporal.push_back(temporal);
    s.lastTemporal = temporal;
    s.fieldPhase = 0;
    s.open = true;
    return;
  }
  if (code == kStartCodeExtension) {
    video::SequenceExtension sequence;
    if (video::ParseSequenceExtension(bytes, &sequence).ok())
      s.progressiveSequence = sequence.progressiveSequence;
    video::PictureCodingExtension e;
    if (!s.fields.empty() && s.open && video::ParsePictureCodingExtension(bytes, &e).ok()) {
      if (s.fieldPhase == 2) return;
      if (e.pictureStructure != video::kPictureStructureFrame) s.fieldPhase = 1;
      s.fields.back() = uint8_t(video::DisplayedFields(s.progressiveSequence, e));
    }
    return;
  }
  if (code == kStartCodeSequenceHeader || code == kStartCodeGroup ||
      code == kStartCodeSequenceEnd) {
    ClosePicture(s, at);
    if (code == kStartCodeGroup) s.gopStarts.push_back(uint32_t(s.table->pictures.size()));
  }
}

}  // namespace

void MuxPictureTable::ComputeTimes(const std::vector<uint8_t>& fields,
                                   const std::vector<uint16_t>& temporal,
                                   const std::vector<uint32_t>& gopStarts) {
  const uint32_t n = uint32_t(pictures.size());
  // Display order: within each group of pictures, by temporal_reference.
  std::vector<uint32_t> order(n);
  std::iota(order.begin(), order.end(), 0u);
  std::vector<uint32_t> bounds = gopStarts;
  bounds.push_back(0);
  bounds.push_back(n);
  std::sort(bounds.begin(), bounds.end());
  bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
  for (size_t g = 0; g + 1 < bounds.size(); ++g) {
    std::stable_sort(order.begin() + bounds[g], order.begin() + bounds[g + 1],
                     [&](uint32_t a, uint32_t b) { return temporal[a] < temporal[b]; });
  }
  // Presentation: one period of lead, then the displayed fields before it.
  uint32_t shown = 2;
  for (uint32_t d = 0; d < n; ++d) {
    MuxPicture& p = pictures[order[d]];
    p.display = d;
    p.fields = fields[order[d]];
    p.ptsFields = shown;
    shown += fields[order[d]];
  }
  displayFields = shown - 2;
  // Decoding: B pictures when shown; an anchor when the anchor before it is
  // shown; the first picture at 0.
  int64_t lastAnchor = -1;
  for (uint32_t c = 0; c < n; ++c) {
    MuxPicture& p = pictures[c];
    if (c == 0) {
      p.dtsFields = 0;
    } else if (p.type == 3) {
      p.dtsFields = p.ptsFields;
    } else {
      p.dtsFields = lastAnchor >= 0 ? pictures[lastAnchor].ptsFields : 0;
    }
    if (p.type != 3) lastAnchor = c;
  }
  // Keep decoding times rising even in a damaged stream.
  for (uint32_t c = 1; c < n; ++c) {
    if (pictures[c].dtsFields <= pictures[c - 1].dtsFields) {
      pictures[c].dtsFields = pictures[c - 1].dtsFields + 1;
    }
    if (pictures[c].ptsFields < pictures[c].dtsFields)
      pictures[c].ptsFields = pictures[c].dtsFields;
  }
}

int BuildMuxPictureTable(HGLOBAL descriptor, uint8_t streamNumber, MuxPictureTable* table) {
  MuxStreamReader reader;
  uint64_t total = 0;
  if (!reader.Open(descriptor, VideoStreamId(streamNumber), &total)) return 0;
  table->pictures.clear();
  table->payloadBytes = total;
  ScanState s;
  s.table = table;
  constexpr uint32_t kChunk = 1 << 16;
  // Carry: bytes behind the last scanned position kept for header reads.
  std::vector<uint8_t> buffer(kChunk + 64);
  uint32_t kept = 0;      // bytes at the front of buffer from the last round
  uint64_t base = 0;      // payload offset of buffer[0]
  uint64_t done = 0;      // payload bytes read so far
  uint32_t state = 0;     // partial start-code prefix
  uint32_t scanFrom = 0;  // where the scan continues inside buffer
  // Codes whose header bytes were not all read yet wait here.
  struct Pending {
    uint8_t code;
    uint64_t at;
  };
  std::vector<Pending> pending;
  while (true) {
    const uint32_t want = uint32_t(std::min<uint64_t>(kChunk, total - done));
    if (want > 0 && !reader.Read(buffer.data() + kept, want)) return 0;
    done += want;
    const uint32_t valid = kept + want;
    const bool last = done == total;
    // Codes waiting for their header bytes.
    while (!pending.empty() && (last || pending.front().at + 4 + kHeaderBytes <= base + valid)) {
      uint8_t h[kCodeAndHeaderBytes] = {0, 0, 1, pending.front().code};
      const uint64_t from = pending.front().at + 4;
      for (uint32_t i = 0; i < kHeaderBytes; ++i) {
        if (from + i >= base && from + i < base + valid)
          h[video::kStartCodeBytes + i] = buffer[size_t(from + i - base)];
      }
      OnCode(s, pending.front().at, h);
      pending.erase(pending.begin());
    }
    uint32_t index = scanFrom;
    while (index < valid) {
      const uint32_t code = ScanStartCodeBytes(buffer.data(), &index, valid, &state);
      if (code == kCodeNeedMore) break;
      const uint64_t at = base + index - 4;
      if (code == kStartCodePicture || code == kStartCodeExtension ||
          code == kStartCodeSequenceHeader || code == kStartCodeGroup ||
          code == kStartCodeSequenceEnd) {
        if (index + kHeaderBytes <= valid || last) {
          uint8_t h[kCodeAndHeaderBytes] = {0, 0, 1, uint8_t(code)};
          std::memcpy(h + video::kStartCodeBytes, buffer.data() + index,
                      std::min(kHeaderBytes, valid - index));
          OnCode(s, at, h);
        } else {
          pending.push_back({uint8_t(code), at});
        }
      }
    }
    if (last) break;
    // Keep the last few bytes for headers of codes found near the end.
    const uint32_t keep = std::min<uint32_t>(valid, kHeaderBytes + 4);
    std::memmove(buffer.data(), buffer.data() + valid - keep, keep);
    base += valid - keep;
    kept = keep;
    scanFrom = keep;
  }
  ClosePicture(s, total);
  if (table->pictures.empty()) return 0;
  table->ComputeTimes(s.fields, s.temporal, s.gopStarts);
  return 1;
}
