// Test-only writer of a small MPEG-2 video stream coded as field pictures
// (176x128, interlaced): an I/P field pair (the P field predicted from the
// I field), a P/P pair and a B/B pair (and optionally a B frame picture), with field, 16x8 and
// dual-prime prediction, both field selects, skipped and not-coded macroblocks, intra macroblocks
// in predicted fields and escape-coded coefficients. The content is pseudo-random from the seed;
// vectors keep every fetch inside the picture.
#pragma once

#include <cstdint>
#include <vector>

// frameB adds a B frame picture (field and frame prediction, skipped
// macroblocks after field prediction) between the B fields and the P fields;
// *skipsAfterFieldPrediction (when given) counts those skips. damagedBFields
// gives each B field only its first slice, whose macroblocks are followed by
// an invalid macroblock_address_increment.
std::vector<uint8_t> WriteFieldPictureStream(uint32_t seed, bool frameB = false,
                                             int* skipsAfterFieldPrediction = nullptr,
                                             bool damagedBFields = false);
