// Fuzz target: the bytes as an elementary video stream, as a program stream
// and as the kind detection finds them; the index is built lazily and in
// full, its first pictures are walked in display and coding order, and the
// first audio frames are positioned. Counts never exceed the pictures the
// data holds.
#include <cstdint>

#include "mpeglib/access/fuzz/fuzz_input.h"
#include "mpeglib/access/index/index_api.h"
#include "mpeglib/access/stream_handles.h"
#include "mpeglib/access/index/tests/video_payload.h"
#include "mpeglib/streams/handles/audio_stream.h"
#include "mpeglib/streams/handles/stream_open.h"
#include "mpeglib/streams/handles/video_stream.h"

namespace {

constexpr uint32_t kWalk = 40;

void WalkVideo(HGLOBAL descriptor, uint8_t quick, uint32_t pictures) {
  HGLOBAL v = VideoStreamOpen(descriptor, 0);
  if (!v) return;
  uint32_t info[4];
  if (VideoGetInfo(v, info, quick)) {
    FUZZ_CHECK(info[2] <= pictures);
    auto* block = static_cast<VideoStreamBlock*>(GlobalLock(v));
    const HINDEX index = block->index;
    GlobalUnlock(v);
    for (uint32_t n = 0; n < info[2] && n < kWalk; ++n) {
      uint32_t r;
      PictIndexRecord rec;
      if (GetIndexPosition(index, n, &r)) {
        FUZZ_CHECK(GetPictIndex(index, r, &rec) == 1);
      } else {
        FUZZ_CHECK(GetIndexError(index) != 0);
      }
    }
    uint32_t r;
    if (GetIndexPosition(index, 0, &r) && GetIndex(index, 0))
      for (uint32_t k = 0; k < kWalk && GetNextIndex(index); ++k) {
      }
  }
  VideoStreamClose(v);
}

void WalkAudio(HGLOBAL descriptor, uint8_t ac3) {
  HGLOBAL a = AudioStreamOpen(descriptor, 0, ac3);
  if (!a) return;
  uint32_t info[4];
  if (AudioGetInfo(a, info)) {
    auto* block = static_cast<AudioStreamBlock*>(GlobalLock(a));
    const HINDEX index = block->index;
    GlobalUnlock(a);
    for (uint32_t n = 0; n < info[2] && n < kWalk; ++n) {
      SoundIndexRecord s;
      if (!GetSoundIndex(index, n, &s)) FUZZ_CHECK(GetIndexError(index) != 0);
    }
  }
  AudioStreamClose(a);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint32_t pictures = videopayload::PictureBound(std::vector<uint8_t>(data, data + size));
  for (uint32_t kind : {kStreamMpeg2Video, kStreamMpeg2Program}) {
    FuzzStream stream(data, size, kind);
    WalkVideo(stream.descriptor(), 1, pictures);
    WalkVideo(stream.descriptor(), 0, pictures);
  }
  for (uint32_t kind : {kStreamMpeg1Audio, kStreamAc3, kStreamMpeg1System}) {
    FuzzStream stream(data, size, kind);
    WalkAudio(stream.descriptor(), kind == kStreamAc3 ? 1 : 0);
  }
  return 0;
}
