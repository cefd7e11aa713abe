// A small parser of MPEG-1/MPEG-2 video elementary streams for the writer's
// tests, written from ISO/IEC 11172-2 and 13818-2 alone: sequence headers,
// GOP headers, pictures (with their display numbers) and end codes.
#pragma once

#include <cstdint>
#include <vector>

namespace es_parse {

struct SequenceHeader {
  size_t offset;
  uint32_t bitRateValue;
  uint32_t vbvBufferSizeValue;
  bool loadIntra, loadNonIntra;
};

struct Gop {
  size_t offset;
  uint32_t timeCodePictures;  // the time code in pictures at the given rate
  uint32_t firstPicture;      // index of the first picture after it
  bool closed;                // closed_gop
};

struct Picture {
  size_t offset;
  size_t size;  // up to the next picture, GOP, sequence header or end code
  uint32_t temporalReference;
  uint32_t type;
  uint32_t vbvDelay;
  int gop;                    // index of its GOP, -1 before any
  uint32_t display;           // pictures of earlier GOPs plus temporal_reference
  bool sequenceHeaderBefore;  // a sequence header since the previous picture
};

struct Stream {
  std::vector<SequenceHeader> sequences;
  std::vector<Gop> gops;
  std::vector<Picture> pictures;
  std::vector<size_t> endCodes;
  size_t size = 0;
};

inline Stream Parse(const std::vector<uint8_t>& d, double rate = 25.0) {
  Stream s;
  s.size = d.size();
  std::vector<size_t> codes;
  for (size_t i = 0; i + 3 < d.size(); ++i)
    if (d[i] == 0 && d[i + 1] == 0 && d[i + 2] == 1) codes.push_back(i);
  auto boundary = [&](uint8_t c) { return c == 0x00 || c == 0xB3 || c == 0xB8 || c == 0xB7; };
  uint32_t base = 0, inGop = 0;
  bool seqSince = false;
  for (size_t k = 0; k < codes.size(); ++k) {
    const size_t at = codes[k];
    const uint8_t c = d[at + 3];
    const uint8_t* p = &d[at + 4];
    const size_t left = d.size() - at - 4;
    if (c == 0xB3 && left >= 8) {
      SequenceHeader h{at, uint32_t(p[4]) << 10 | uint32_t(p[5]) << 2 | p[6] >> 6,
                       uint32_t(p[6] & 0x1F) << 5 | p[7] >> 3, (p[7] & 2) != 0, false};
      h.loadNonIntra = h.loadIntra ? (p[7 + 64] & 1) != 0 : (p[7] & 1) != 0;
      s.sequences.push_back(h);
      seqSince = true;
    } else if (c == 0xB8 && left >= 4) {
      const uint32_t hours = p[0] >> 2 & 31, minutes = (p[0] & 3) << 4 | p[1] >> 4;
      const uint32_t seconds = (p[1] & 7) << 3 | p[2] >> 5, pictures = (p[2] & 31) << 1 | p[3] >> 7;
      base += inGop;
      inGop = 0;
      s.gops.push_back({at,
                        uint32_t((hours * 3600 + minutes * 60 + seconds) * rate + 0.5) + pictures,
                        uint32_t(s.pictures.size()), (p[3] & 0x40) != 0});
    } else if (c == 0x00 && left >= 4) {
      Picture pic{};
      pic.offset = at;
      size_t end = d.size();
      for (size_t j = k + 1; j < codes.size(); ++j)
        if (boundary(d[codes[j] + 3])) {
          end = codes[j];
          break;
        }
      pic.size = end - at;
      pic.temporalReference = uint32_t(p[0]) << 2 | p[1] >> 6;
      pic.type = p[1] >> 3 & 7;
      pic.vbvDelay = uint32_t(p[1] & 7) << 13 | uint32_t(p[2]) << 5 | p[3] >> 3;
      pic.gop = int(s.gops.size()) - 1;
      pic.display = base + pic.temporalReference;
      pic.sequenceHeaderBefore = seqSince;
      seqSince = false;
      ++inGop;
      s.pictures.push_back(pic);
    } else if (c == 0xB7) {
      s.endCodes.push_back(at);
    }
  }
  return s;
}

}  // namespace es_parse
