// The coding-order picture table of one video stream as the multiplexer sees
// it: where each picture starts in the stream's payload, how large it is, its
// coding type, and its decoding and presentation times counted in displayed
// fields (repeat_first_field lengthens a picture).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win32/win32.h"

struct MuxPicture {
  uint64_t start = 0;      // payload offset of the picture start code
  uint32_t size = 0;       // bytes to the next picture, sequence, GOP or end code
  uint8_t type = 0;        // picture_coding_type: 1 I, 2 P, 3 B
  uint32_t display = 0;    // display-order number
  uint8_t fields = 2;      // half periods it is displayed for
  uint32_t dtsFields = 0;  // decoding time in half picture periods from the first decode
  uint32_t ptsFields = 0;  // presentation time, same unit (one period of lead included)
  uint64_t End() const { return start + size; }
};

struct MuxPictureTable {
  std::vector<MuxPicture> pictures;  // coding order
  uint64_t payloadBytes = 0;         // all payload bytes of the stream
  uint32_t displayFields = 0;        // half periods of all pictures as displayed
  // Durations, decoding times and presentation times from the raw scan
  // (start, size, type and per-picture fields filled in).
  void ComputeTimes(const std::vector<uint8_t>& fields, const std::vector<uint16_t>& temporal,
                    const std::vector<uint32_t>& gopStarts);
};

// Scans the video payload of a stream (an elementary stream, or video stream
// streamNumber of a pack-based file) through one reading buffer.
// 1 on success; 0 when the stream cannot be read or holds no picture.
int BuildMuxPictureTable(HGLOBAL descriptor, uint8_t streamNumber, MuxPictureTable* table);
