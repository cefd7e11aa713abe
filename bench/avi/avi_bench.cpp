// avi_bench FILE [--stream N] [--frames] [--audio] [--bgr OUT]
// Reads every picture of a video stream (--frames) and every sample of an
// audio stream (--audio) through AVIFile; neither option: both. --stream N
// picks stream N of the file, else the first video and the first audio
// stream. --bgr OUT writes each picture as bottom-up BGR rows, unpadded.
// A failure prints its error line; a failed run leaves no picture file.
// After the pictures, up to 500 are stretched with DrawDib to 352x288.
// Last line: frames=F audio_samples=A seconds=S (S: the reads alone).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/avi/bgr_rows.h"
#include "bench/support/bench_output.h"
#include "mpeglib/access/mpeg_vocabulary.h"
#include "platform/framework/dc.h"
#include "platform/vfw/vfw.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
  const char* path = nullptr;
  int stream = -1;
  bool frames = false;
  bool audio = false;
  const char* bgr = nullptr;
};

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "avi_bench: %s\n", message.c_str());
  std::exit(1);
}

Options Parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--frames") {
      o.frames = true;
    } else if (a == "--audio") {
      o.audio = true;
    } else if ((a == "--stream" || a == "--bgr") && i + 1 < argc) {
      if (a == "--bgr") {
        o.bgr = argv[++i];
      } else {
        char* end = nullptr;
        o.stream = (int)std::strtol(argv[++i], &end, 10);
        if (*end != '\0' || o.stream < 0) Fail("bad stream number");
      }
    } else if (a[0] != '-' && o.path == nullptr) {
      o.path = argv[i];
    } else {
      Fail("usage: avi_bench FILE [--stream N] [--frames] [--audio] [--bgr OUT]");
    }
  }
  if (o.path == nullptr)
    Fail("usage: avi_bench FILE [--stream N] [--frames] [--audio] [--bgr OUT]");
  if (!o.frames && !o.audio) o.frames = o.audio = true;
  return o;
}

// The suite's code for a failed AVIFileOpen.
uint16_t OpenErrorCode(HRESULT r) {
  switch (r) {
    case AVIERR_FILEOPEN:
      return kErrorFileOpen;
    case AVIERR_FILEREAD:
      return kErrorFileRead;
    case AVIERR_MEMORY:
      return kErrorAllocation;
    default:
      return kErrorNotRecognised;
  }
}

PAVISTREAM Stream(PAVIFILE file, DWORD type, int number) {
  PAVISTREAM s = nullptr;
  if (number >= 0) {
    if (AVIFileGetStream(file, &s, 0, number) != AVIERR_OK)
      Fail("no stream " + std::to_string(number));
    AVISTREAMINFO info{};
    AVIStreamInfo(s, &info, sizeof info);
    if (info.fccType != type) {
      AVIStreamRelease(s);
      return nullptr;
    }
    return s;
  }
  return AVIFileGetStream(file, &s, type, 0) == AVIERR_OK ? s : nullptr;
}

// Draws up to 500 pictures stretched to 352x288; pictures per second of drawing.
double DrawDibRate(PGETFRAME frames, LONG count) {
  CDC dc;
  CBitmap picture;
  dc.CreateCompatibleDC(nullptr);
  if (!picture.CreateCompatibleBitmap(&dc, 352, 288)) Fail("no drawing surface");
  dc.SelectObject(&picture);
  HDRAWDIB dd = DrawDibOpen();
  Clock::duration spent{};
  LONG drawn = 0;
  for (LONG i = 0; i < count && i < 500; ++i, ++drawn) {
    auto* dib = static_cast<BITMAPINFOHEADER*>(AVIStreamGetFrame(frames, i));
    if (dib == nullptr) Fail("picture " + std::to_string(i) + " unreadable");
    auto t = Clock::now();
    if (!DrawDibDraw(dd, dc.GetSafeHdc(), 0, 0, 352, 288, dib, nullptr, 0, 0, -1, -1, 0))
      Fail("DrawDib failed");
    spent += Clock::now() - t;
  }
  DrawDibClose(dd);
  double s = std::chrono::duration<double>(spent).count();
  return s > 0 ? drawn / s : 0.0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o = Parse(argc, argv);
  AVIFileInit();
  PAVIFILE file = nullptr;
  if (o.bgr != nullptr && OutputIsAnInput(o.bgr, {o.path})) return BenchFail(kErrorFileOpen, o.bgr);
  HRESULT r = AVIFileOpen(&file, o.path, OF_READ, nullptr);
  if (r != AVIERR_OK) return BenchFail(OpenErrorCode(r), o.path);
  PAVISTREAM video = o.frames ? Stream(file, streamtypeVIDEO, o.stream) : nullptr;
  PAVISTREAM audio = o.audio ? Stream(file, streamtypeAUDIO, o.stream) : nullptr;
  if (video == nullptr && audio == nullptr) return BenchFail(kErrorNothingSelected, o.path);
  Clock::duration reading{};
  long long frames = 0, samples = 0;

  if (video != nullptr) {
    PGETFRAME g = AVIStreamGetFrameOpen(video, nullptr);
    if (g == nullptr) return BenchFail(kErrorPictureDecode, o.path);
    BenchOutput out(o.bgr != nullptr ? o.bgr : "");
    if (o.bgr != nullptr && !out.Open()) return BenchFail(out.Error(), o.bgr);
    std::vector<uint8_t> rows;
    LONG count = AVIStreamLength(video);
    for (LONG i = 0; i < count; ++i, ++frames) {
      auto t = Clock::now();
      auto* dib = static_cast<const BITMAPINFOHEADER*>(AVIStreamGetFrame(g, i));
      reading += Clock::now() - t;
      if (dib == nullptr) {
        std::printf("picture %ld\n", long(i));
        return BenchFail(kErrorPictureDecode, o.path);
      }
      if (o.bgr != nullptr) {
        DibToBgrRows(dib, rows);
        if (!out.Write(rows.data(), rows.size())) return BenchFail(out.Error(), o.bgr);
      }
    }
    if (o.bgr != nullptr && !out.Commit()) return BenchFail(out.Error(), o.bgr);
    std::printf("drawdib frames_per_second=%.1f\n", DrawDibRate(g, count));
    AVIStreamGetFrameClose(g);
    AVIStreamRelease(video);
  }

  if (audio != nullptr) {
    std::vector<uint8_t> buffer(1 << 16);
    LONG length = AVIStreamLength(audio), start = AVIStreamStart(audio);
    for (LONG pos = 0; pos < length;) {
      LONG bytes = 0, got = 0;
      auto t = Clock::now();
      HRESULT e = AVIStreamRead(audio, start + pos, length - pos, buffer.data(),
                                (LONG)buffer.size(), &bytes, &got);
      reading += Clock::now() - t;
      if (e != AVIERR_OK || got <= 0) {
        std::printf("audio sample %ld\n", long(pos));
        return BenchFail(kErrorFileRead, o.path);
      }
      pos += got;
      samples += got;
    }
    AVIStreamRelease(audio);
  }
  AVIFileRelease(file);
  AVIFileExit();
  std::printf("frames=%lld audio_samples=%lld seconds=%.3f\n", frames, samples,
              std::chrono::duration<double>(reading).count());
  return 0;
}
