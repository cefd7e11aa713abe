// Decoding of one coded frame (a frame picture, or the two field pictures of a
// frame) from a loaded bit reader into the current buffer of a decoder
// context: picture header, slices, macroblocks, blocks, prediction and store.
// MPEG-1 (ISO/IEC 11172-2) and MPEG-2 (ISO/IEC 13818-2, 4:2:0) share the code;
// the stream's format record says which syntax and arithmetic apply.
#pragma once

#include <cstdint>

#include "mpeglib/access/video_format.h"
#include "mpeglib/codec/decoder/decoder_context.h"
#include "mpeglib/codec/decoder/video_bit_reader.h"

// References: a P picture predicts from the first reference; a B picture
// forward from the second reference and backward from the first. 1 when at
// least one slice was decoded (damaged slices keep the buffer's samples); 0
// when there is no picture header or slice, a field has no second field, or
// the buffers are smaller than the picture.
int DecodePictureMpeg2(VideoDecoderContext* context, VideoFormatRecord* format,
                       CVideoBitReader& reader, uint32_t pictureCodingType);
int DecodePictureMpeg1(VideoDecoderContext* context, VideoFormatRecord* format,
                       CVideoBitReader& reader, uint32_t pictureCodingType);

// Macroblock columns and rows of the frame the format record describes
// (interlaced MPEG-2 material: rows in whole field pairs).
uint32_t MacroblockColumns(const VideoFormatRecord& format);
uint32_t MacroblockRows(const VideoFormatRecord& format);
