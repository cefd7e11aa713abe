#include "apps/tools/common/mux_job.h"

#include <algorithm>

#include "mpeglib/access/mpeg_vocabulary.h"
#include "mpeglib/access/stream_descriptor.h"
#include "platform/win32/win32.h"

#include "mpeglib/streams/mux/mux_run.h"

namespace {

// Longer elementary streams than this are cut to the other stream's length.
constexpr int32_t kAlignmentSlackMs = 250;

bool IsElementaryAudio(uint32_t kind) { return IsMpegAudioKind(kind) || kind == kStreamAc3; }

// The range lies inside a stream of `durationMs`.
bool RangeInside(const MsRange& r, uint32_t durationMs) {
  return r.first >= 0 && r.last >= r.first && (uint32_t)r.last <= durationMs;
}

int RunMultiplexer(int which, const char* output, HGLOBAL audio, HGLOBAL video, int form,
                   HWND window, UINT message) {
  const HGLOBAL videos[1] = {video};
  const HGLOBAL audios[1] = {audio};
  const uint32_t videoCount = video != 0 ? 1 : 0, audioCount = audio != 0 ? 1 : 0;
  switch (which) {
    case kMuxMpeg1System:
      return MultiplexMpeg1System(videoCount, audioCount, videos, audios, nullptr, nullptr, output,
                                  window, message);
    case kMuxMpeg2Program:
      return MultiplexMpeg2Program(videoCount, audioCount, videos, audios, nullptr, nullptr, output,
                                   window, message);
    default:
      return MultiplexVideoCd((uint8_t)videoCount, (uint8_t)audioCount, videos, audios, nullptr,
                              nullptr, form, output, window, message);
  }
}

}  // namespace

CMuxJob::~CMuxJob() {
  systemOutput.Close(false);
  videoCdOutput.Close(false);
  programOutput.Close(false);
  mpeg2Target.Close(false);
  mpeg2Source.Close(false);
  mpeg1Target.Close(false);
  mpeg1Source.Close(false);
  audioTarget.Close(false);
  audioSource.Close(false);
}

CVideoSource* CMuxJob::OpenVideoSource() {
  if (mpeg2Source.IsOpen()) return &mpeg2Source;
  if (mpeg1Source.IsOpen()) return &mpeg1Source;
  return nullptr;
}

CMuxOutputFile& CMuxJob::OutputOf(BYTE outputKind) {
  if (outputKind == kMuxMpeg1System) return systemOutput;
  if (outputKind == kMuxMpeg2Program) return programOutput;
  return videoCdOutput;
}

AlignedRanges AlignStreams(int32_t audioMs, bool audioElementary, int32_t videoMs,
                           bool videoElementary) {
  const int32_t shorter = std::min(audioMs, videoMs);
  AlignedRanges r{{0, shorter}, {0, shorter}};
  if (audioElementary && audioMs <= shorter + kAlignmentSlackMs) r.audio = MsRange();
  if (videoElementary && videoMs <= shorter + kAlignmentSlackMs) r.video = MsRange();
  return r;
}

void CMuxJob::AlignRanges() {
  audioRange = MsRange();
  videoRange = MsRange();
  CVideoSource* video = OpenVideoSource();
  if (!audioSource.IsOpen() || video == nullptr) return;
  const AlignedRanges r =
      AlignStreams((int32_t)audioSource.info.durationMs, IsElementaryAudio(audioSource.FileKind()),
                   (int32_t)video->info.durationMs, IsVideoKind(video->FileKind()));
  audioRange = r.audio;
  videoRange = r.video;
}

void CMuxJob::DropTargets() {
  audioTarget.Close(true);
  mpeg1Target.Close(true);
  mpeg2Target.Close(true);
}

BOOL CMuxJob::Fail(uint16_t code) {
  lastError = code;
  DropTargets();
  return FALSE;
}

BOOL CMuxJob::Run(BYTE outputKind, int sequenceHeaderMode, int vobCompatible) {
  lastError = 0;
  CVideoSource* video = OpenVideoSource();
  if (!audioSource.IsOpen() || video == nullptr) return TRUE;

  // Every target is created before anything is written; a failure removes
  // the ones created so far.
  if (!audioRange.Whole() && !audioTarget.CreateOutput(audioTargetPath, audioSource.format))
    return Fail(LibraryLastError);
  struct Pair {
    CVideoSource& source;
    CVideoSource& target;
  } pairs[] = {{mpeg1Source, mpeg1Target}, {mpeg2Source, mpeg2Target}};
  for (Pair& p : pairs) {
    if (p.source.IsOpen() && !videoRange.Whole() &&
        !p.target.CreateOutput(videoTargetPath, p.source.format, sequenceHeaderMode, vobCompatible))
      return Fail(LibraryLastError);
  }
  if (audioTarget.IsOpen()) {
    if (!RangeInside(audioRange, audioSource.info.durationMs)) return Fail(kErrorRange);
    if (!audioTarget.WriteRange(audioSource.stream, audioRange.first, audioRange.last))
      return Fail(LibraryLastError);
  }
  for (Pair& p : pairs) {
    if (!p.target.IsOpen()) continue;
    if (!RangeInside(videoRange, p.source.info.durationMs)) return Fail(kErrorRange);
    if (!p.target.WriteRange(p.source.stream, videoRange.first, videoRange.last))
      return Fail(LibraryLastError);
  }

  // A writer's block reads like a stream handle, with the index built while writing.
  const HGLOBAL audio = audioRange.Whole() ? audioSource.stream : audioTarget.stream;
  const Pair& chosen = outputKind == kMuxMpeg2Program ? pairs[1] : pairs[0];
  const HGLOBAL videoStream = videoRange.Whole() ? chosen.source.stream : chosen.target.stream;
  int result = 0;
  switch (outputKind) {
    case kMuxMpeg1System:
      result = MuxMpeg1System(systemOutput.path, audio, videoStream, outputKind, progressWindow,
                              progressMessage);
      break;
    case kMuxVideoCdMode1:
    case kMuxVideoCdMode2:
      result = MuxVideoCd(videoCdOutput.path, audio, videoStream, outputKind, progressWindow,
                          progressMessage);
      break;
    case kMuxMpeg2Program:
      result = MuxMpeg2Program(programOutput.path, audio, videoStream, outputKind, progressWindow,
                               progressMessage);
      break;
    default:
      break;
  }
  if (result == 0) return Fail(LibraryLastError);
  DropTargets();
  return TRUE;
}

int CMuxJob::MuxMpeg1System(const char* output, HGLOBAL audio, HGLOBAL video, BYTE outputKind,
                            HWND window, UINT message) {
  if (outputKind != kMuxMpeg1System) return 0;
  return RunMultiplexer(kMuxMpeg1System, output, audio, video, 0, window, message);
}

int CMuxJob::MuxVideoCd(const char* output, HGLOBAL audio, HGLOBAL video, BYTE outputKind,
                        HWND window, UINT message) {
  if (outputKind != kMuxVideoCdMode1 && outputKind != kMuxVideoCdMode2) return 0;
  return RunMultiplexer(kMuxVideoCdMode1, output, audio, video,
                        outputKind == kMuxVideoCdMode2 ? 1 : 0, window, message);
}

int CMuxJob::MuxMpeg2Program(const char* output, HGLOBAL audio, HGLOBAL video, BYTE outputKind,
                             HWND window, UINT message) {
  if (outputKind != kMuxMpeg2Program) return 0;
  return RunMultiplexer(kMuxMpeg2Program, output, audio, video, 0, window, message);
}
