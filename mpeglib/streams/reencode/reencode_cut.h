// Re-encoding at the cut points of a range written to a video output: the
// head (pictures before the first anchor that can be copied) becomes a small
// closed structure I, P, B...; the tail (B pictures whose backward anchor lies
// beyond the range) becomes P, B... predicted from the last copied anchor.
// Also the set-up of the picture coding record the writers give the encoder.
//
// Both segments decode through the source's decoder context (opened by the
// caller), write through the output's byte area and append an index record
// per picture (SaveOutputPicture); the output's counts are left to the
// caller. Progress counts pictures of the whole range; a cancel sets *abort
// and returns 1. vbv_delay follows the output's rule (OutputVbvDelay).
#pragma once

#include <cstdint>

#include "mpeglib/access/video_format.h"
#include "mpeglib/base/progress.h"
#include "mpeglib/codec/dsp/codec_records.h"
#include "mpeglib/streams/writers/video_output.h"
#include "platform/win32/win32.h"

// Pictures plan->headStart..headEnd (not empty). Output picture numbers
// start at the output's pictures written; temporal references at 0 (the
// caller wrote the GOP header). When neither end of the head is a B picture
// the head shrinks to its first picture: plan->headEnd := headStart and
// plan->middleStart := headStart + 1. 1 or 0 (kErrorPictureDecode, kErrorChromaFormat,
// kErrorAllocation, kErrorFileWrite).
int ReencodeHead(HGLOBAL source, HGLOBAL output, RangePlan* plan, Progress* progress,
                 uint32_t* abort);
// Pictures plan.tailStart..tailEnd (not empty), tailEnd a B picture of the
// source: output numbers pictures written - P0 + n, temporal references
// n - gopStart (modulo 1024). 1 or 0 (kErrorInvalid, kErrorPictureDecode, kErrorChromaFormat,
// kErrorAllocation, kErrorFileWrite).
int ReencodeTail(HGLOBAL source, HGLOBAL output, const RangePlan& plan, int32_t gopStart,
                 Progress* progress, uint32_t* abort);

// temporal_reference 0, type I, vbv_delay 0, every f_code 5,
// intra_dc_precision 8, frame picture, frame_pred_frame_dct 1,
// progressive_frame 1, everything else 0.
void InitPictureCodingRecord(PictureCodingRecord* record, uint32_t mpeg2);
// Takes the source's last picture coding extension into an MPEG-2 record
// (frame picture, frame prediction, progressive frame, repeat_first_field
// and top_field_first as the source last had them); MPEG-1 records stay.
void TakePictureCodingExtension(PictureCodingRecord* record, const VideoFormatRecord& source);
