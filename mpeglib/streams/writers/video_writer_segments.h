// Internal to the video writer: what the segments of one range share.
#pragma once

#include <cstdint>

#include "mpeglib/access/index/index_records.h"
#include "mpeglib/access/stream_handles.h"
#include "mpeglib/base/progress.h"
#include "mpeglib/streams/writers/video_output.h"
#include "platform/win32/win32.h"

class CStreamIndex;

// The record of picture n of a source's index (count pictures); false when
// the index cannot give it.
bool SourcePicture(CStreamIndex* index, uint32_t count, int32_t n, PictIndexRecord* out);

// One range being written: the locked source and output and the state the
// segments hand on.
struct RangeWrite {
  HGLOBAL sourceHandle;
  VideoStreamBlock* source;
  VideoOutputBlock* output;
  uint32_t count;  // pictures of the source
  RangePlan plan;
  int32_t firstPicture;  // P0
  int32_t gopStart;      // source number of the current output GOP's first picture
  int32_t gopDistance;   // pictures between GOP headers
  int32_t seqEntry;      // the source's sequence-header table entry in force
  Progress* progress;    // pictures of the whole range done, shared by its parts
  uint32_t abort;

  // Output number of source picture n.
  uint32_t OutputNumber(int32_t n) const {
    return output->picturesWritten - uint32_t(firstPicture) + uint32_t(n);
  }
};

// Enters a sequence header at the output's position in its index's table,
// writes the output's sequence header (and extension) and emits it.
int WriteOutputSequenceHeader(VideoOutputBlock* output);
// Writes a GOP header for output picture n and emits it; closed when none of
// its pictures refers to a picture before it (no leading B pictures).
int WriteOutputGopHeader(VideoOutputBlock* output, uint32_t n, float pictureRate, bool closed);

// Copies the middle of the plan. 1 (also when cancelled: abort set) or 0.
int CopyMiddle(RangeWrite* w);
