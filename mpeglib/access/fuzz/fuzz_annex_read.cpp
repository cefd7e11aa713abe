// Fuzz target: an annex index file read beside its source. The input holds
// a source (a 16-bit length, then its bytes) and the annex file (the rest);
// the source's video and audio indexes are made, measured and walked. The
// annex is used only when it is sound; nothing it says may crash the index.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "mpeglib/access/fuzz/fuzz_input.h"
#include "mpeglib/access/index/index_api.h"
#include "mpeglib/access/stream_handles.h"
#include "mpeglib/streams/handles/audio_stream.h"
#include "mpeglib/streams/handles/stream_open.h"
#include "mpeglib/streams/handles/video_stream.h"

namespace {

constexpr uint32_t kWalk = 40;

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t n = size_t(data[0]) | size_t(data[1]) << 8;
  if (2 + n > size) return 0;
  static const std::string dir = [] {
    const char* t = std::getenv("TMPDIR");
    std::string d = std::string(t && *t ? t : "/tmp") + "/annex_fuzz_" + std::to_string(::getpid());
    mkdir(d.c_str(), 0700);
    return d;
  }();
  const std::string source = dir + "/fuzz_source.m2v", annex = dir + "/fuzz_source.M2I";
  WriteFile(source, data + 2, n);
  WriteFile(annex, data + 2 + n, size - 2 - n);
  SetIndexDirectory(dir.c_str());
  if (HGLOBAL d = OpenRead(source.c_str(), 0, 4)) {
    if (HGLOBAL v = VideoStreamOpen(d, 0)) {
      uint32_t info[4];
      if (VideoGetInfo(v, info, 1)) {
        auto* block = static_cast<VideoStreamBlock*>(GlobalLock(v));
        const HINDEX index = block->index;
        GlobalUnlock(v);
        for (uint32_t k = 0; k < info[2] && k < kWalk; ++k) {
          uint32_t r;
          PictIndexRecord rec;
          if (GetIndexPosition(index, k, &r)) FUZZ_CHECK(GetPictIndex(index, r, &rec) == 1);
        }
      }
      VideoStreamClose(v);
    }
    if (HGLOBAL a = AudioStreamOpen(d, 0, 0)) {
      if (AudioGetInfo(a, nullptr)) {
        auto* block = static_cast<AudioStreamBlock*>(GlobalLock(a));
        const HINDEX index = block->index;
        GlobalUnlock(a);
        uint32_t k = 0;
        for (void* p = GetIndex(index, 0); p && k < 4 * kWalk; p = GetNextIndex(index)) ++k;
      }
      AudioStreamClose(a);
    }
    CloseRead(d);
  }
  SetIndexDirectory("");
  std::remove(source.c_str());
  std::remove(annex.c_str());
  return 0;
}
