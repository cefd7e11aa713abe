#include "bench/mux/mux_bench_streams.h"

#include "mpeglib/access/mpeg_vocabulary.h"
#include "mpeglib/access/stream_descriptor.h"
#include "mpeglib/streams/handles/audio_stream.h"
#include "mpeglib/streams/handles/stream_open.h"
#include "mpeglib/streams/handles/video_stream.h"

namespace {

uint32_t KindOf(HGLOBAL source) {
  auto* d = static_cast<StreamSourceDescriptor*>(GlobalLock(source));
  const uint32_t kind = d ? d->streamKind : kStreamUndetermined;
  if (d) GlobalUnlock(source);
  return kind;
}

}  // namespace

int BenchStreams::Open(const char* videoPath, const char* audioPath) {
  videoSource = OpenRead(videoPath, kOpenRead, kStreamUndetermined);
  if (!videoSource) {
    error = LibraryLastError;
    errorPath = videoPath;
    return 0;
  }
  audioSource = OpenRead(audioPath, kOpenRead, kStreamUndetermined);
  if (!audioSource) {
    error = LibraryLastError;
    errorPath = audioPath;
    return 0;
  }
  video = VideoStreamOpen(videoSource, 0);
  if (!video) {
    error = LibraryLastError;
    errorPath = videoPath;
    return 0;
  }
  audio = AudioStreamOpen(audioSource, 0, KindOf(audioSource) == kStreamAc3 ? 1 : 0);
  if (!audio) {
    errorPath = audioPath;
    error = LibraryLastError ? LibraryLastError : uint16_t(kErrorFormatUnreadable);
    return 0;
  }
  return 1;
}

BenchStreams::~BenchStreams() {
  if (video) VideoStreamClose(video);
  if (audio) AudioStreamClose(audio);
  if (videoSource) CloseRead(videoSource);
  if (audioSource) CloseRead(audioSource);
}
