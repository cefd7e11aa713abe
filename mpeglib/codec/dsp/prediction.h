// Motion-compensated prediction of macroblocks from reference pictures and the
// store of reconstructed macroblocks, on 4:2:0 picture buffers.
//
// Vectors are in half-sample units. Chroma vectors are the luma vectors halved
// toward zero; interpolation is (a + b + 1) >> 1 and (a + b + c + d + 2) >> 2.
// Every fetch is placed inside the reference: a vector pointing outside moves
// only the fetch position (the vector itself is not changed), so nothing is
// read or written outside a picture buffer.
#pragma once

#include <cstdint>

#include "mpeglib/codec/dsp/codec_records.h"
#include "mpeglib/codec/dsp/picture_buffer.h"

// Frame prediction of the whole macroblock at (x, y) (luma samples, frame
// lines) with vector (vx, vy). 0 when the reference is not a 4:2:0 picture.
int PredictFrame16x16(const CPictureBuffer& ref, int vx, int vy, int x, int y,
                      MacroblockBuffer* out);

// Field prediction of `lines` field lines (8 or 16) of luma, and half as many
// chroma lines, from field `select` (0 top, 1 bottom) of ref. x in luma
// samples; fieldLine = the macroblock's first line in field lines; vyField in
// half field lines. The prediction goes to macroblock rows firstRow,
// firstRow + step, ... (chroma rows likewise from firstRow / 2 with step 1, or
// from firstRow with step 2).
int PredictFieldLines(const CPictureBuffer& ref, int select, int vx, int vyField, int x,
                      int fieldLine, int lines, MacroblockBuffer* out, int firstRow, int step);

// Lines of a picture: the whole frame, or the field of one parity.
struct PictureLines {
  bool field;
  int parity;
};
// The Y, Cb and Cr planes of the lines of a 4:2:0 picture, set up once for
// the predictions of many macroblocks (not valid when the picture is not
// 4:2:0).
struct PredictionPlanes {
  struct Plane {
    uint8_t* base;
    int stride, width, height;
  };
  Plane plane[3];
  bool valid;
};
PredictionPlanes PlanesOf(const CPictureBuffer& picture, PictureLines lines);
// Prediction written straight into a picture: `lines` luma lines (16 samples
// from column x) and lines / 2 chroma lines, read from the planes `ref` from
// line `line` moved by the vector (vy in half-lines of those lines), written
// to the planes `dst` from `targetLine`; averaged with what dst holds when
// `average`. 0 when planes are not valid or the target lies outside dst.
int PredictPlanes(const PredictionPlanes& ref, int vx, int vy, int x, int line, int lines,
                  const PredictionPlanes& dst, int targetLine, bool average);

// Stores the macroblock at (x, y), clamped to 0..255; parts outside the
// picture are not written. 0 when the area lies wholly outside.
int StoreMacroblockFrame(CPictureBuffer& picture, int x, int y, const MacroblockBuffer& mb);
// Stores a field macroblock: luma rows to frame lines y + parity, y + parity + 2,
// ... (16 lines), chroma to every second chroma line from y / 2 + parity.
int StoreMacroblockField(CPictureBuffer& picture, int x, int y, int parity,
                         const MacroblockBuffer& mb);
// Frame store for picture_structure 3, field store for 1 (top) and 2 (bottom,
// y being the top line of the field macroblock); 0 for other values.
int StoreMacroblock(CPictureBuffer& picture, int x, int y, const MacroblockBuffer& mb,
                    int pictureStructure);

// Copies a field-DCT luma block k (0..3) into its lines of the macroblock:
// blocks 0/1 fill the even rows (left/right), 2/3 the odd rows. 0 for other k.
int PlaceFieldBlock(MacroblockBuffer* mb, const int16_t* block, int k);
