// A packed DIB's pixels as bottom-up BGR rows without padding (16 bits
// widened as (v << 3) | (v >> 2)), the form ffmpeg's bgr24 output takes.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/framework/gdi_types.h"

void DibToBgrRows(const BITMAPINFOHEADER* dib, std::vector<uint8_t>& out);
