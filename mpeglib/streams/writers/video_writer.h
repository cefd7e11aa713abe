// The video elementary-stream writer: a video output (VideoOutputBlock) that
// receives ranges of pictures from source video streams one after the
// other. Coded pictures are copied wherever their references are copied too;
// only the pictures at a range's edges whose references lie outside it are
// decoded and encoded again. Copied pictures get their temporal_reference
// and vbv_delay rewritten; sequence and GOP headers are written where the
// output needs them; the output keeps an index of what it wrote.
//
// Calling order: CreateOutputFile, CreateVideoOutput, any number of
// WritePictureRange (sources may change while their format stays
// compatible), FinishVideoOutput, CloseVideoOutput, CloseOutputFile. The
// encoder bit writer exists once per process, so one output at a time.
// Long copies report through the progress contract (window, message); a
// cancel returns 1 with only whole pictures written and the counts unchanged.
#pragma once

#include <cstdint>

#include "mpeglib/access/video_format.h"
#include "mpeglib/streams/writers/video_output.h"
#include "platform/win32/win32.h"

// sequenceHeaderMode 1 writes a sequence header before every GOP header; any
// other value only where the format changes. With dvd set and a DVD-compliant
// format, every picture gets vbv_delay 0xFFFF and mode 1 is used.
HGLOBAL CreateVideoOutput(HGLOBAL outputDescriptor, const VideoFormatRecord* format,
                          uint32_t sequenceHeaderMode, uint32_t dvd);
// Appends pictures *first..*last (display order, inclusive) of the source.
// gopDistance (low 16 bits, signed): 0 one GOP header per range, negative
// half a second of pictures, positive that many pictures between GOP headers.
int WritePictureRange(HGLOBAL source, HGLOBAL output, const int32_t* first, const int32_t* last,
                      int32_t gopDistance, HWND window, UINT message);
// The same range given in milliseconds.
int CopyPictureRange(HGLOBAL source, HGLOBAL output, const int32_t* firstMs, const int32_t* lastMs,
                     int32_t gopDistance, HWND window, UINT message);
// Appends the sequence end code, saves the output index, stores the length.
int FinishVideoOutput(HGLOBAL output);
int CloseVideoOutput(HGLOBAL output);

// How pictures first..last of a source (count pictures) divide into a head
// to re-encode, a middle to copy and a tail to re-encode; all -1 when the
// index cannot tell.
RangePlan PlanPictureRange(HGLOBAL source, uint32_t count, int32_t first, int32_t last);
// n when it is an anchor (I or P), else the anchor displayed next after it;
// -1 when there is none or n is beyond the last picture.
int32_t NextAnchorOf(HGLOBAL source, uint32_t count, int32_t n);
// The last picture in coding order of the group that ends at *n: a B picture
// is first replaced by its backward anchor; for an anchor, the last of the
// B pictures that follow it directly in coding order (the anchor itself
// when none does). 1, or 0 when the index cannot tell.
int LastInCodingOrder(HGLOBAL source, uint32_t count, int32_t* n);
