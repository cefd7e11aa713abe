// libtulmar: the thirteen format functions of the MPEG library, exported under
// their plain names. Declared in their own namespace so that this header can
// sit beside mpeglib/access/format_api.h, whose functions carry the same names.
#pragma once

#include <cstdint>

#include "platform/win32/win32.h"

class DecodingBuffer;
struct VideoFormatRecord;
struct QuantMatrixSet;
struct AudioFormatRecord;

namespace tulmar {

TESBA_EXPORT int ReadMPEG2VFormat(DecodingBuffer* buffer, VideoFormatRecord* record);
TESBA_EXPORT int ReadMPEG2VQuantMatrixExt(DecodingBuffer* buffer, QuantMatrixSet* set);
TESBA_EXPORT int MPEG2VFormatCompatible(const VideoFormatRecord* a, const VideoFormatRecord* b);
TESBA_EXPORT int MPEG2VMatrixCompatible(const VideoFormatRecord* record, const QuantMatrixSet* set);
TESBA_EXPORT int ReadMPEGAFormat(DecodingBuffer* buffer, AudioFormatRecord* record, int validate);
TESBA_EXPORT int MPEGAFormatComp(const AudioFormatRecord* a, const AudioFormatRecord* b,
                                 uint32_t level);
TESBA_EXPORT int IsMPGAudioHeaderValid2(const AudioFormatRecord* record);
TESBA_EXPORT int MPEGACalculateNvalue(const AudioFormatRecord* record, uint16_t* n);
TESBA_EXPORT int32_t MPEGAudioConvertFrameToMs2(const AudioFormatRecord* record, int32_t frames);
TESBA_EXPORT int ReadAC3Format(DecodingBuffer* buffer, AudioFormatRecord* record, int validate);
TESBA_EXPORT int AC3FormatComp(const AudioFormatRecord* a, const AudioFormatRecord* b);
TESBA_EXPORT int AC3ACalculateNvalue(const AudioFormatRecord* record, uint16_t* n);
TESBA_EXPORT int32_t AC3AudioConvertFrameToMs2(const AudioFormatRecord* record, int32_t frames);

}  // namespace tulmar
