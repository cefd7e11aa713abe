// Video stream handles: a VideoStreamBlock per opened video stream of a file,
// with its format, its measured length and its picture index.
#pragma once

#include <cstdint>

#include "platform/win32/win32.h"

HGLOBAL VideoStreamOpen(HGLOBAL descriptor, uint8_t streamNumber);
// Copies the 516-byte format record.
int VideoGetFormat(HGLOBAL stream, void* out);
// Measures the stream when needed (quick: the lazy index, else the whole
// index of the stream) and copies the four information words when out is given.
int VideoGetInfo(HGLOBAL stream, uint32_t* out, uint8_t quick);
int VideoStreamClose(HGLOBAL stream);
