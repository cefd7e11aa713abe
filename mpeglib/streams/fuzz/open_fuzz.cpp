// Fuzz target: opens arbitrary bytes as a stream file and reads the formats
// of its first streams, as the stream openers do.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "mpeglib/access/format_api.h"
#include "mpeglib/access/mpeg_vocabulary.h"
#include "mpeglib/access/stream_handles.h"
#include "mpeglib/streams/handles/stream_open.h"

namespace {

// Gives a reader the state it meets in a stream opener: a zeroed block with its descriptor set.
// The reader's result is ignored, as refusing the bytes is a valid outcome.
template <typename Block>
void ReadWithBlock(HGLOBAL descriptor, int (*reader)(Block*)) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(Block));
  auto* block = static_cast<Block*>(GlobalLock(h));
  if (block != nullptr) {
    block->descriptor = descriptor;
    reader(block);
    GlobalUnlock(h);
  }
  GlobalFree(h);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Built once per process; the process id keeps fuzzers running in parallel from overwriting each
  // other's input.
  static const std::string path =
      std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/open_fuzz_" +
      std::to_string(::getpid()) + ".bin";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return 0;
  if (size > 0) std::fwrite(data, 1, size, f);
  // Closed before OpenRead so that the buffered bytes have reached the file.
  std::fclose(f);
  HGLOBAL d = OpenRead(path.c_str(), 0, 4);
  if (d != 0) {
    StreamSourceDescriptor info;
    GetStreamFileInfo(d, &info);
    const uint32_t kind = info.streamKind;
    // A pack-based stream can carry both video and audio, so it goes through this reader and the
    // MPEG audio one.
    if (IsVideoKind(kind) || IsPackBasedKind(kind))
      ReadWithBlock<VideoStreamBlock>(d, &ReadVideoStreamFormat);
    if (kind == kStreamMpeg1Audio || IsPackBasedKind(kind))
      ReadWithBlock<AudioStreamBlock>(d, &ReadMPEGAudioStreamFormat);
    if (kind == kStreamAc3) ReadWithBlock<AudioStreamBlock>(d, &ReadAC3StreamFormat);
    CloseRead(d);
  }
  return 0;
}
