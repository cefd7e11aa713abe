// Local reconstruction: the encoder decodes what it wrote, macroblock by
// macroblock, exactly as a decoder of the stream does, and writes the result
// over the source picture, which then serves as a reference.
#pragma once

#include <cstdint>

#include "mpeglib/codec/dsp/codec_records.h"
#include "mpeglib/codec/dsp/picture_buffer.h"
#include "mpeglib/codec/encoder/quantise.h"
#include "mpeglib/codec/encoder/vlc_writers.h"
#include "mpeglib/codec/encoder/work_buffers.h"

// Inverse quantisation of six lists into out (384 values, raster order) by the
// rules of the stream: MPEG-2 truncates toward zero, saturates to -2048..2047
// and applies mismatch control; MPEG-1 truncates, makes every non-zero AC
// value odd and saturates. dcPrecision 8..11 for intra, 0 for non-intra.
void DequantizeMacroblock(int16_t* out, int dcPrecision, const BlockRunLevelList lists[6],
                          const QuantTable table, bool mpeg2);

// Rebuilds every macroblock of a coded frame picture into `picture` from the
// states and dequantised slots: intra blocks alone, others from the prediction
// of their references (forward, backward or both) plus their coded residual
// blocks; P macroblocks skipped by the analysis copy the forward reference.
// backward may be null for I and P pictures. 0 when the buffers have no data.
int ReconstructPicture(const PictureCodingRecord& record, CPictureBuffer& picture,
                       const CPictureBuffer* forward, const CPictureBuffer* backward,
                       const EncoderWorkBuffers& buffers);
