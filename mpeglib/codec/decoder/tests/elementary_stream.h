// Test helper: the coded pictures of a video elementary stream file, found by
// their start codes (a field pair forms one coded picture), with the records
// the decoder's driver needs, and a decode of all of them in display order.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "mpeglib/access/video_format.h"
#include "mpeglib/codec/decoder/decode_order.h"

struct ElementaryStream {
  std::vector<uint8_t> bytes;
  struct Span {
    uint32_t offset, size;
  };
  std::vector<Span> pictures;  // coding order
  std::vector<CodedPictureRecord> records;
  VideoFormatRecord format{};
};

// The stream's pictures as the decoder's source; counts the loads.
class MemorySource : public CodedPictureSource {
 public:
  explicit MemorySource(const ElementaryStream& s);
  uint32_t Count() const override;
  CodedPictureRecord Record(uint32_t k) const override;
  CVideoBitReader* Load(uint32_t k) const override;
  bool FormatFor(uint32_t k, VideoFormatRecord* format) const override;
  mutable int loads = 0;

 private:
  const ElementaryStream& m_s;
  mutable CVideoBitReader m_reader;
};

// False when the file cannot be read or holds no sequence header.
bool SplitElementaryStream(const std::string& path, ElementaryStream* out);

// One decoded picture cropped to the display size, planes Y, Cb, Cr (4:2:0,
// chroma (w + 1) / 2 x (h + 1) / 2).
struct Planes {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> y, cb, cr;
};
Planes CropPicture(const CPictureBuffer& picture, uint32_t width, uint32_t height);

// Decodes every coded picture in coding order on one context; pictures by
// display number. Failed pictures are missing from the map.
std::map<int32_t, Planes> DecodeAll(ElementaryStream& stream, uint16_t* lastError = nullptr);

// Decodes the pictures in the given coding-order record indexes on one
// context, each checked into the map right after its call.
std::map<int32_t, Planes> DecodeInOrder(ElementaryStream& stream,
                                        const std::vector<uint32_t>& order);
