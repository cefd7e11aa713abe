// The Video for Windows records that the stream files fill: the main header
// of a stream and the stream headers and picture format derived from it.
// Each fill is a pure function; a zero rate derives nothing from it.
#pragma once

#include <cstdint>

#include "mpeglib/access/video_format.h"
#include "platform/vfw/vfw.h"

// Millionths of a second per picture for frame_rate_code 0..8 (0 for code 0).
uint32_t MicroSecondsPerPicture(uint8_t frameRateCode);
// Pictures per second times 1000 for frame_rate_code 0..15 (25000 for 0 and 9..15).
uint32_t PicturesPerThousandSeconds(uint8_t frameRateCode);

// An elementary audio stream of `frames` frames at `frameRate` frames per
// 10^6 s; false (nothing usable) without frames.
bool FillAudioMainHeader(uint32_t frameRate, uint32_t frames, MainAVIHeader* main);
// The size and rate part of a video stream's main header; false for a
// frame_rate_code above 8 or no pictures.
bool FillVideoMainHeader(const VideoFormatRecord& format, uint32_t pictures, MainAVIHeader* main);
// The rest of a picture stream's main header: buffer size and byte rate.
void FillMainHeaderRates(MainAVIHeader* main);

// "vids" and "auds" headers of a stream of `length` frames at rate / 1000;
// false while the main header has no time per frame or no frames.
bool FillVideoStreamHeader(const MainAVIHeader& main, AVIStreamHeader* header);
bool FillAudioStreamHeader(const MainAVIHeader& main, uint32_t rate, AVIStreamHeader* header);
// The 24-bit picture format of the main header's size, in DIB rows.
void FillPictureFormat(const MainAVIHeader& main, BITMAPINFOHEADER* format);
