// Picture analysis: before a picture is written every macroblock is fetched,
// decided (skipped, intra, or predicted from the forward, backward or both
// references), given its motion vectors, and its samples or prediction
// residual are transformed into the next coefficient slot. Frame pictures with
// frame prediction and frame DCT only.
#pragma once

#include <cstdint>

#include "mpeglib/access/video_format.h"
#include "mpeglib/codec/dsp/codec_records.h"
#include "mpeglib/codec/dsp/picture_buffer.h"
#include "mpeglib/codec/encoder/motion_search.h"
#include "mpeglib/codec/encoder/work_buffers.h"

// Macroblock kinds kept in a state's first field.
constexpr int32_t kMacroblockCoded = 1;
constexpr int32_t kMacroblockSkippedP = -1;
constexpr int32_t kMacroblockSkippedB = -2;

// packedTransform: transform with ForwardDctPacked (for the packed quantisers)
// instead of ForwardDct. The pictures' sizes are multiples of 16.
int AnalysePictureI(const VideoFormatRecord& format, PictureCodingRecord& record,
                    const CPictureBuffer& source, const EncoderWorkBuffers& buffers,
                    bool packedTransform);
int AnalysePictureP(const VideoFormatRecord& format, PictureCodingRecord& record,
                    const CPictureBuffer& source, const CPictureBuffer& forward,
                    const EncoderWorkBuffers& buffers, bool packedTransform);
int AnalysePictureB(const VideoFormatRecord& format, PictureCodingRecord& record,
                    const CPictureBuffer& source, const CPictureBuffer& forward,
                    const CPictureBuffer& backward, const EncoderWorkBuffers& buffers,
                    bool packedTransform);

// A macroblock's six blocks of samples or residuals into a coefficient slot,
// by the packed transform (packed) or ForwardDct.
void TransformMacroblock(const int16_t* samples, int32_t* slot, bool packed);
// A state before its macroblock is decided: coded, no vectors, frame
// prediction and frame DCT.
void ResetMacroblockState(MacroblockState& state);

// Forward (direction 0) or backward (1) search range of a record.
SearchRange SearchRangeOf(const PictureCodingRecord& record, int direction);
// Alike when no |a - b| exceeds 5 (tolerance below 6) or 8, the sum of the
// differences lies strictly inside +-2n and the sum of |a - b| is at most 4n.
bool SamplesNearlyEqual(const int16_t* a, const int16_t* b, int n, int tolerance);
bool PreferInterCoding(int32_t activity, uint32_t sad);
