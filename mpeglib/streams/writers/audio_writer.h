// The audio elementary-stream writer: an AudioOutputBlock (the layout of an
// AudioStreamBlock) that receives ranges of frames from source audio streams
// one after the other and copies the coded frames byte for byte to the end
// of its output file.
//
// Calling order: CreateOutputFile, CreateAudioOutput, any number of
// WriteBlockFrames, FinishAudioOutput, CloseAudioOutput, CloseOutputFile.
// Long copies report through the progress contract (window, message); a
// cancel returns 1 with only whole frames written and the counts unchanged.
#pragma once

#include <cstdint>

#include "mpeglib/access/audio_format.h"
#include "platform/win32/win32.h"

HGLOBAL CreateAudioOutput(HGLOBAL outputDescriptor, const AudioFormatRecord* format);
// Frames first..last (inclusive, from 0) of the source.
int WriteBlockFrames(HGLOBAL source, HGLOBAL output, int32_t first, int32_t last, uint32_t level,
                     HWND window, UINT message);
// The same range given in milliseconds; on success first and last become the
// output times of the frames copied.
int CopyAudioFrames(HGLOBAL source, HGLOBAL output, int32_t* first, int32_t* last, uint32_t level,
                    HWND window, UINT message);
int FinishAudioOutput(HGLOBAL output);
int CloseAudioOutput(HGLOBAL output);
// Writes every waiting byte of the output's frame buffer; 1 or 0.
int WriteAudioFrame(HGLOBAL output);
