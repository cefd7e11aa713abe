// Picture header, picture coding extension and quant matrix extension.
#pragma once

#include "mpeglib/access/video_format.h"
#include "mpeglib/codec/decoder/video_bit_reader.h"
#include "mpeglib/codec/dsp/codec_records.h"

// Reads the picture header (from its start code or just behind it), its
// extensions and user data up to the first slice; updates the format record's
// picture coding extension copy and matrices in force. 1 with the reader at
// the slice start code, 0 when the block holds no further slice.
int ParsePictureHeader(CVideoBitReader& reader, PictureCodingRecord* picture,
                       VideoFormatRecord* format);
// The body of a picture coding extension (after its 4-bit identifier).
int ParsePictureCodingExtension(CVideoBitReader& reader, PictureCodingRecord* picture);
// The body of a quant_matrix_extension (after its identifier): each matrix
// whose load flag is 1 is read and marked loaded; the others stay in force.
int ParseQuantMatrixExtension(CVideoBitReader& reader, QuantMatrixSet* set);
