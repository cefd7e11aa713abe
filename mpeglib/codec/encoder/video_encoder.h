// Entry surface of the video encoder core: start-up and shut-down of its
// process-wide tables, and the drivers that code one I, P or B picture each
// through the process-wide bit writer. Every picture is a frame picture with
// frame prediction and frame DCT, intra blocks coded with Table B.14 in
// zigzag order.
#pragma once

#include <cstdint>
#include <functional>

#include "mpeglib/access/video_format.h"
#include "mpeglib/codec/dsp/codec_records.h"
#include "mpeglib/codec/dsp/picture_buffer.h"
#include "mpeglib/codec/encoder/work_buffers.h"

// 1 when the tables were built; 0 (nothing kept) when the squares table or the
// coefficient code table could not be made.
int InitVideoEncoder();
int ExitVideoEncoder();

struct PictureEncodeOptions {
  // Code B pictures so that they can be rebuilt like P pictures and rebuild
  // them into their source buffer (for inspecting the encoder's pictures).
  bool rebuildB = false;
  // Rebuild an I or P picture into its source buffer; false when no later
  // picture refers to it (the source buffer is then left as it was).
  bool rebuild = true;
  // Decides and transforms the macroblocks of a P or B picture in place of
  // the core's analysis: fills the buffers' states and slots for the record
  // the picture is written with; packedTransform as for AnalysePictureP.
  // Returns 0 on failure.
  std::function<int(PictureCodingRecord& record, const EncoderWorkBuffers& buffers,
                    bool packedTransform)>
      analyse;
};

// Each returns the bytes written for the picture (header included), or 0 with
// nothing written when source, a reference or enable is null, the work buffers
// cannot be made, the picture does not fit the format, or the bit writer's area
// ran out (the writer is then moved back to where the picture began).
// q: quantiser_scale_code 1..31; target: bytes, below 1 for none. I and P
// pictures leave their reconstruction in the source buffer unless
// options.rebuild is false.
int EncodePictureI(CPictureBuffer* source, const VideoFormatRecord& format,
                   const PictureCodingRecord& record, const void* enable, int q, int32_t target,
                   EncoderWorkBuffers* buffers, int32_t* firstFieldSize,
                   const PictureEncodeOptions& options = {});
int EncodePictureP(CPictureBuffer* source, const CPictureBuffer* forward,
                   const VideoFormatRecord& format, const PictureCodingRecord& record,
                   const void* enable, int q, int32_t target, EncoderWorkBuffers* buffers,
                   int32_t* firstFieldSize, const PictureEncodeOptions& options = {});
int EncodePictureB(CPictureBuffer* source, const CPictureBuffer* forward,
                   const CPictureBuffer* backward, const VideoFormatRecord& format,
                   const PictureCodingRecord& record, const void* enable, int q, int32_t target,
                   EncoderWorkBuffers* buffers, int32_t* firstFieldSize,
                   const PictureEncodeOptions& options = {});
