// Test-only writer of a small MPEG-2 video stream coded as field pictures
// (176x128, interlaced): an I/P field pair (the P field predicted from the
// I field), a P/P pair and a B/B pair, with field, 16x8 and dual-prime
// prediction, both field selects, skipped and not-coded macroblocks, intra
// macroblocks in predicted fields and escape-coded coefficients. The content
// is pseudo-random from the seed; vectors keep every fetch inside the picture.
#pragma once

#include <cstdint>
#include <vector>

std::vector<uint8_t> WriteFieldPictureStream(uint32_t seed);
