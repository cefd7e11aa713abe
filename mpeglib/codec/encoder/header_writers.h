// Writers of the headers of an MPEG-1 or MPEG-2 video elementary stream:
// sequence header and extensions, sequence end, group of pictures, picture
// header with the picture coding and quant matrix extensions, slice header.
// All go through the process-wide bit writer. The writers with an enable
// argument write nothing and return 0 when it is null, else return 1.
#pragma once

#include <cstdint>

#include "mpeglib/access/mpeg_vocabulary.h"
#include "mpeglib/access/video_format.h"
#include "mpeglib/codec/dsp/codec_records.h"

// bit_rate_value written by MPEG-2 sequence headers for a variable rate.
constexpr uint32_t kMpeg2VariableRateValue = 37500;
// Pictures taller than this carry slice_vertical_position_extension.
constexpr uint32_t kTallPictureLines = 2800;

int WriteSequenceHeader(const void* enable, const VideoFormatRecord& format);
int WriteSequenceExtension(const VideoFormatRecord& format);
int WriteSequenceEndCode(const void* enable);
// n: pictures already written; frameRate in pictures per second.
int WriteGopHeader(const void* enable, int32_t n, float frameRate);
int WritePictureHeader(const void* enable, const PictureCodingRecord& record);
// Slice of macroblock row `row` (from 0) with its quantiser_scale_code.
void WriteSliceHeader(int row, int quantiser, uint32_t verticalSize);
