// Opens FILE with the library, opens video stream N and decodes pictures
// A .. A + C - 1 in display order through the library's display decoding.
//
// usage: decode_bench FILE [--video N] [--first A] [--count C] [--yuv OUT] [--bgr OUT] [--plain]
//   --yuv  each picture's Y, Cb and Cr planes (display size, 4:2:0, planar, 8 bit)
//   --bgr  the 24-bit picture the library returns, rows top-down, no row padding
//   --plain  the plain kernels (as TESBA_NO_MMX=1)
// Last line: pictures=P seconds=S (S = decoding time only). A failure ends
// the run with a non-zero status and its error line; the outputs are removed.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/support/bench_output.h"
#include "mpeglib/access/mpeg_vocabulary.h"
#include "mpeglib/access/stream_descriptor.h"
#include "mpeglib/access/video_format.h"
#include "mpeglib/codec/decoder/decoder_context.h"
#include "mpeglib/codec/decoder/dib_conversion.h"
#include "mpeglib/codec/dsp/picture_buffer.h"
#include "mpeglib/streams/handles/stream_open.h"
#include "mpeglib/streams/display/video_display.h"
#include "mpeglib/streams/handles/video_stream.h"

namespace {

struct Options {
  std::string path, yuv, bgr;
  int video = 0;
  long first = 0, count = -1;
  bool plain = false;
};

bool Parse(int argc, char** argv, Options* o) {
  if (argc < 2) return false;
  o->path = argv[1];
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--plain") {
      o->plain = true;
    } else if (a == "--video" && hasValue) {
      o->video = std::atoi(argv[++i]);
    } else if (a == "--first" && hasValue) {
      o->first = std::atol(argv[++i]);
    } else if (a == "--count" && hasValue) {
      o->count = std::atol(argv[++i]);
    } else if (a == "--yuv" && hasValue) {
      o->yuv = argv[++i];
    } else if (a == "--bgr" && hasValue) {
      o->bgr = argv[++i];
    } else {
      return false;
    }
  }
  return true;
}

// The display-size planes of a picture buffer, no larger than the buffer.
bool WritePlanes(BenchOutput& out, const CPictureBuffer& p, uint32_t w, uint32_t h) {
  w = std::min(w, p.width);
  h = std::min(h, p.height);
  bool ok = true;
  for (uint32_t y = 0; y < h; ++y) ok = ok && out.Write(p.y + y * p.width, w);
  const uint32_t cw = (w + 1) / 2, ch = (h + 1) / 2;
  for (const uint8_t* plane : {p.cb, p.cr})
    for (uint32_t y = 0; y < ch; ++y) ok = ok && out.Write(plane + y * (p.width / 2), cw);
  return ok;
}

// The DIB's rows top-down without padding.
bool WriteDib(BenchOutput& out, HGLOBAL dib) {
  const auto* bytes = static_cast<const uint8_t*>(GlobalLock(dib));
  DibHeader h;
  std::memcpy(&h, bytes, sizeof h);
  const uint32_t rowBytes = DibRowBytes24(uint32_t(h.biWidth));
  bool ok = true;
  for (int32_t y = h.biHeight - 1; y >= 0 && ok; --y)
    ok = out.Write(bytes + h.biSize + size_t(y) * rowBytes, size_t(h.biWidth) * 3);
  GlobalUnlock(dib);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!Parse(argc, argv, &o)) {
    std::fprintf(stderr,
                 "usage: decode_bench FILE [--video N] [--first A] [--count C] [--yuv OUT] "
                 "[--bgr OUT] [--plain]\n");
    return 2;
  }
  if (o.plain) setenv("TESBA_NO_MMX", "1", 1);
  for (const std::string& out : {o.yuv, o.bgr})
    if (OutputIsAnInput(out, {o.path})) return BenchFail(kErrorFileOpen, out);
  InitVideoDecoder();
  HGLOBAL descriptor = OpenRead(o.path.c_str(), 0, kStreamUndetermined);
  if (!descriptor) return BenchFail(LibraryLastError, o.path);
  HGLOBAL stream = VideoStreamOpen(descriptor, uint8_t(o.video));
  if (!stream) return BenchFail(LibraryLastError, o.path);
  uint32_t info[4];
  if (!VideoGetInfo(stream, info, 0)) return BenchFail(LibraryLastError, o.path);
  VideoFormatRecord format;
  VideoGetFormat(stream, &format);
  const long pictures = long(info[2]);
  const long last = o.count < 0 ? pictures : std::min(pictures, o.first + o.count);
  BenchOutput yuv(o.yuv), bgr(o.bgr);
  for (BenchOutput* out : {&yuv, &bgr})
    if (!out->Path().empty() && !out->Open()) return BenchFail(out->Error(), out->Path());
  double seconds = 0;
  long done = 0;
  for (long n = o.first; n < last; ++n) {
    const auto start = std::chrono::steady_clock::now();
    HGLOBAL dib = 0;
    const CPictureBuffer* buffer = nullptr;
    if (!o.bgr.empty())
      dib = VideoDecodePicture(stream, int32_t(n), 0);
    else
      buffer = VideoDecodePictureBuffer(stream, int32_t(n));
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!dib && !buffer) {
      std::printf("picture %ld\n", n);
      return BenchFail(LibraryLastError, o.path);
    }
    if (dib && !WriteDib(bgr, dib)) return BenchFail(bgr.Error(), bgr.Path());
    if (!o.yuv.empty()) {
      if (!buffer) buffer = VideoDecodePictureBuffer(stream, int32_t(n));
      if (!buffer) return BenchFail(LibraryLastError, o.path);
      if (!WritePlanes(yuv, *buffer, format.horizontalSize, format.verticalSize))
        return BenchFail(yuv.Error(), yuv.Path());
    }
    ++done;
  }
  for (BenchOutput* out : {&yuv, &bgr})
    if (!out->Path().empty() && !out->Commit()) return BenchFail(out->Error(), out->Path());
  VideoStreamClose(stream);
  CloseRead(descriptor);
  std::printf("pictures=%ld seconds=%.3f\n", done, seconds);
  return 0;
}
