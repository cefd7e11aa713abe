// The records the stream files fill, from formats and counts.
#include "apps/editor/stream_headers.h"

#include <cmath>
#include <cstring>

#include "apps/editor/dib_image.h"
#include "mpeglib/access/video_syntax.h"

uint32_t MicroSecondsPerPicture(uint8_t frameRateCode) {
  // Code 0 has to stop here because PicturesPerThousandSeconds would still give it 25 pictures per
  // second. Code 3 (25 per second) gives 40000 and code 4 (29.97) gives 33367.
  if (frameRateCode == 0 || frameRateCode > 8) return 0;
  return (uint32_t)std::lround(1e6 / (double)video::StoredPictureRate(frameRateCode));
}

uint32_t PicturesPerThousandSeconds(uint8_t frameRateCode) {
  // Rounding matters: 29.97 has no exact binary form, and truncating a product just short of 29970
  // would give 29969.
  return (uint32_t)std::lround((double)video::StoredPictureRate(frameRateCode) * 1000.0);
}

bool FillAudioMainHeader(uint32_t frameRate, uint32_t frames, MainAVIHeader* main) {
  std::memset(main, 0, sizeof *main);
  // The rate counts frames per 10^6 s, so the time per frame is 10^12 / rate, which needs 64-bit
  // arithmetic. A rate of 38281250 (44.1 kHz, 1152 samples a frame) gives 26122.
  main->dwMicroSecPerFrame = frameRate != 0 ? (DWORD)(1000000000000ULL / frameRate) : 0;
  main->dwTotalFrames = frames;
  main->dwStreams = 1;
  main->dwReserved[0] = frameRate / 1000;
  return frames != 0;
}

bool FillVideoMainHeader(const VideoFormatRecord& format, uint32_t pictures, MainAVIHeader* main) {
  main->dwWidth = format.horizontalSize;
  main->dwHeight = format.verticalSize;
  // The size is already stored when this refuses, and the other fields keep what they held, since
  // this fill does not clear the record.
  if (format.frameRateCode > 8 || pictures == 0) return false;
  main->dwTotalFrames = pictures;
  main->dwMicroSecPerFrame = MicroSecondsPerPicture(format.frameRateCode);
  main->dwReserved[0] = PicturesPerThousandSeconds(format.frameRateCode);
  return true;
}

void FillMainHeaderRates(MainAVIHeader* main) {
  // Needs the size and time that FillVideoMainHeader stores. 352 x 288 gives 304128 bytes, and at
  // 40000 microseconds a picture 7603200 bytes per second.
  main->dwSuggestedBufferSize = main->dwWidth * main->dwHeight * 3;
  main->dwMaxBytesPerSec =
      main->dwMicroSecPerFrame != 0
          ? (DWORD)((double)main->dwSuggestedBufferSize * 1e6 / main->dwMicroSecPerFrame)
          : 0;
  main->dwStreams = 1;
  main->dwPaddingGranularity = 0;
  main->dwInitialFrames = 0;
}

bool FillVideoStreamHeader(const MainAVIHeader& main, AVIStreamHeader* header) {
  // A refused header is left untouched, because the test comes before the clearing.
  if (main.dwTotalFrames == 0 || main.dwMicroSecPerFrame == 0) return false;
  std::memset(header, 0, sizeof *header);
  header->fccType = streamtypeVIDEO;
  header->dwScale = 1000;
  // The main header's reserved word carries pictures per 1000 s, so 25000 over the scale of 1000
  // reads as 25 per second.
  header->dwRate = main.dwReserved[0];
  header->dwLength = main.dwTotalFrames;
  header->dwSuggestedBufferSize = main.dwSuggestedBufferSize;
  return true;
}

bool FillAudioStreamHeader(const MainAVIHeader& main, uint32_t rate, AVIStreamHeader* header) {
  if (main.dwTotalFrames == 0 || main.dwMicroSecPerFrame == 0) return false;
  std::memset(header, 0, sizeof *header);
  header->fccType = streamtypeAUDIO;
  header->dwScale = 1000;
  header->dwRate = rate;
  header->dwLength = main.dwTotalFrames;
  return true;
}

void FillPictureFormat(const MainAVIHeader& main, BITMAPINFOHEADER* format) {
  std::memset(format, 0, sizeof *format);
  format->biSize = 40;
  format->biWidth = (LONG)main.dwWidth;
  format->biHeight = (LONG)main.dwHeight;
  format->biPlanes = 1;
  format->biBitCount = 24;
  format->biCompression = BI_RGB;
  // DIB rows are padded to four bytes: a width of 350 takes 1052 bytes a row, not 1050. The
  // positive height means bottom-up rows.
  format->biSizeImage = DibRowBytes((int32_t)main.dwWidth, 24) * main.dwHeight;
}
