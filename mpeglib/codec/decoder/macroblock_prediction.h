// The prediction of one non-intra macroblock from its motion vectors: frame
// and field prediction in frame pictures; field, 16x8 and dual-prime
// prediction in field pictures (ISO/IEC 13818-2 7.6), forward, backward or
// the average of both.
#pragma once

#include "mpeglib/codec/dsp/codec_records.h"
#include "mpeglib/codec/dsp/picture_buffer.h"
#include "mpeglib/codec/dsp/prediction.h"

struct MacroblockPrediction {
  const PictureCodingRecord* picture = nullptr;
  CPictureBuffer* current = nullptr;  // the frame being decoded (second fields refer to it)
  const CPictureBuffer* forward = nullptr;
  const CPictureBuffer* backward = nullptr;
  int fieldIndex = 0;  // 1 while the second field of a frame is decoded

  // Sets up the planes of the three pictures for every macroblock of the
  // picture; called once the pictures above are set.
  void Prepare();

  // Writes the prediction of the macroblock at (x, y) into the current
  // picture (y in frame lines; a field macroblock covers every second line
  // from y). False when a needed reference is missing.
  bool Form(const MacroblockState& mb, int x, int y) const;
  // The reference frame of a field prediction from field `select` in the
  // forward direction: the current frame for the opposite parity while the
  // second field is decoded in a P picture, else the forward reference.
  const CPictureBuffer* ForwardField(int select) const;

 private:
  // The planes of forward, backward or current, as a frame or one field.
  const PredictionPlanes& Planes(const CPictureBuffer* picture, PictureLines lines) const;
  // [forward, backward, current][frame, top field, bottom field]
  PredictionPlanes m_planes[3][3] = {};
};

// MPEG-1 vectors in whole samples (full_pel flags of the vector byte) turned
// into half-sample units.
MacroblockState FullPelToHalfPel(const MacroblockState& mb, uint8_t mpeg1Vectors);
