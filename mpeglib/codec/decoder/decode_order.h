// Which coded pictures must be decoded, in which buffers, to bring one coded
// picture into a decoder context: the decoder works in coding order on one
// record per coded picture, and keeps the last references in its buffers, so
// stepping forward costs one picture and a jump costs the chain back to the
// nearest held reference or I picture.
#pragma once

#include <cstdint>
#include <memory>

#include "mpeglib/access/video_format.h"
#include "mpeglib/codec/decoder/decoder_context.h"
#include "mpeglib/codec/decoder/video_bit_reader.h"

// What decoding needs of a coded picture's index record.
struct CodedPictureRecord {
  int32_t pictureNumber;      // display number the buffer is tagged with
  uint32_t type;              // picture_coding_type
  uint32_t forwardDistance;   // records back to the forward (past) reference; 0 none
  uint32_t backwardDistance;  // B: records back to the backward (future) reference
};

// The coded pictures of one stream in coding order, as the decoder reads them.
class CodedPictureSource {
 public:
  virtual ~CodedPictureSource() = default;
  virtual uint32_t Count() const = 0;
  virtual CodedPictureRecord Record(uint32_t k) const = 0;
  // The coded bytes of record k, held by the source until its next Load
  // (null when they cannot be read).
  virtual CVideoBitReader* Load(uint32_t k) const = 0;
  // Brings `format` to the sequence header in force for record k; false when
  // it cannot be read.
  virtual bool FormatFor(uint32_t k, VideoFormatRecord* format) const = 0;
};

// The record index at which decoding must begin for record r, or -1.
int32_t FindDecodeStart(const CodedPictureSource& source, const VideoDecoderContext* context,
                        uint32_t r);
// Places the references of record k in their slots and makes the current slot
// a buffer whose picture is needed least (never the picture numbered `keep`);
// 0 when a reference is not held.
int ArrangeReferenceBuffers(const CodedPictureSource& source, VideoDecoderContext* context,
                            uint32_t k, int32_t keep = -1);

// Brings record r's picture into the current buffer. 0 with the error code
// (kErrorPictureDecode picture cannot be decoded, kErrorChromaFormat chroma format,
// kErrorAllocation buffers) in *error. A picture (or a reference of it) under a
// sequence header whose picture size differs from format's is not decoded
// (kErrorPictureDecode); format keeps its size.
int DecodeCodedPicture(const CodedPictureSource& source, VideoDecoderContext* context,
                       VideoFormatRecord* format, uint32_t r, uint16_t* error);
