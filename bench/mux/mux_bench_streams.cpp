#include "bench/mux/mux_bench_streams.h"

#include "mpeglib/access/format_readers.h"
#include "mpeglib/access/mpeg_vocabulary.h"
#include "mpeglib/streams/stream_handles.h"
#include "mpeglib/streams/stream_open.h"

namespace {

template <typename Block>
HGLOBAL NewBlock(HGLOBAL source) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(Block));
  if (!h) return 0;
  auto* b = static_cast<Block*>(GlobalLock(h));
  b->descriptor = source;
  b->dataLength = kNotMeasured64;
  GlobalUnlock(h);
  return h;
}

uint32_t KindOf(HGLOBAL source) {
  auto* d = static_cast<StreamSourceDescriptor*>(GlobalLock(source));
  const uint32_t kind = d ? d->streamKind : kStreamUndetermined;
  if (d) GlobalUnlock(source);
  return kind;
}

}  // namespace

int BenchStreams::Open(const char* videoPath, const char* audioPath) {
  videoSource = OpenRead(videoPath, kOpenRead, kStreamUndetermined);
  audioSource = OpenRead(audioPath, kOpenRead, kStreamUndetermined);
  if (!videoSource || !audioSource) {
    error = LibraryLastError;
    return 0;
  }
  video = NewBlock<VideoStreamBlock>(videoSource);
  audio = NewBlock<AudioStreamBlock>(audioSource);
  if (!video || !audio) {
    error = kErrorAllocation;
    return 0;
  }
  auto* v = static_cast<VideoStreamBlock*>(GlobalLock(video));
  const int videoOk = ReadVideoStreamFormat(v);
  GlobalUnlock(video);
  auto* a = static_cast<AudioStreamBlock*>(GlobalLock(audio));
  const int audioOk =
      KindOf(audioSource) == kStreamAc3 ? ReadAC3StreamFormat(a) : ReadMPEGAudioStreamFormat(a);
  GlobalUnlock(audio);
  if (!videoOk || !audioOk) {
    error = kErrorFormatUnreadable;
    return 0;
  }
  return 1;
}

BenchStreams::~BenchStreams() {
  if (video) GlobalFree(video);
  if (audio) GlobalFree(audio);
  if (videoSource) CloseRead(videoSource);
  if (audioSource) CloseRead(audioSource);
}
