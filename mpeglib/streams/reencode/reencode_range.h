// Re-encode ranges: pictures first..last of a source video stream that the
// caller decodes, changes (titles) and hands back as packed DIBs, coded again
// into a video output. The range tells the caller which source picture to
// supply next, in the order the output codes them: first (as an I picture),
// the rest of a leading B group in display order, then the source's coding
// order. Each supplied picture is coded I, P or B with a byte target taken
// from the source's own coded pictures, and written with its headers and
// output index record.
//
// Calling order: open; then get, decode and change the picture, put, until
// get completes (1 without a number); close. The output must not be used by
// the video writer meanwhile.
#pragma once

#include <cstdint>

#include "mpeglib/access/stream_handles.h"
#include "mpeglib/streams/reencode/reencode_coding.h"
#include "platform/win32/win32.h"

struct DibHeader;

// gopDistance: 0 no limit, negative half a second of pictures, positive a
// count. The range handle, or null with LibraryLastError: kErrorInvalid (null handles,
// or the decoder cannot be opened), kErrorRange (first negative, after last or after
// the source's last picture), kErrorChromaFormat (a chroma format other than 4:2:0),
// kErrorAllocation, kErrorLock.
HGLOBAL OpenReencodeRange(HGLOBAL source, HGLOBAL output, int32_t first, int32_t last,
                          int32_t gopDistance);
// 1 with *picture := the next source picture to supply; 1 leaving *picture
// unchanged when the range is complete; 0 on failure (kErrorLock or kErrorInvalid for the
// handles, kErrorIndexPosition when the source's index cannot tell the next picture).
int GetReencodePicture(HGLOBAL range, int32_t* picture);
// Codes and writes the supplied picture (a packed 24- or 8-bit DIB of the
// source's size) as the picture handed out last. 1, or 0 with kErrorLock, kErrorInvalid
// (handles, no byte area, a DIB that does not fit, a picture already
// supplied) or kErrorFileWrite (a header or picture cannot be coded or written).
int PutReencodePicture(HGLOBAL range, HGLOBAL dib);
// The same for a DIB whose header, colour table (8-bit) and rows are held
// apart; pixelBytes bytes of rows at pixels.
int PutReencodeRows(HGLOBAL range, const DibHeader* header, const uint8_t* table,
                    const uint8_t* pixels, uint64_t pixelBytes);
// Closes the source's decoder and frees the range; 1, or 0 with kErrorLock.
int CloseReencodeRange(HGLOBAL range);

// The byte targets of a range's pictures: the source's coded sizes of
// first..last, counted as the range codes them (first as I, a B picture last
// as P, the others in their own type), plus two pictures' worth of a
// constant rate when first is not an I picture, shared 4:2:1 among I, P and
// B pictures. All -1 when the index cannot tell.
ReencodeTargets PlanReencodeBudget(const VideoStreamBlock& source, int32_t first, int32_t last);
