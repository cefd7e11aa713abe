// The multiplex job: one audio and one video source, aligned in time, the
// parts that must be taken out of them extracted into temporary elementary
// streams, and one of the three multiplexers run over the result.
#pragma once

#include <cstdint>

#include "apps/tools/common/mux_sources.h"

// Output kinds (one byte).
enum MuxOutputKind : BYTE {
  kMuxMpeg1System = 0,
  kMuxVideoCdMode1 = 1,
  kMuxVideoCdMode2 = 2,
  kMuxMpeg2Program = 5,
};

// A range of milliseconds; first = -1 means the whole stream.
struct MsRange {
  int32_t first = -1;
  int32_t last = -1;
  bool Whole() const { return first == -1; }
};

// The ranges of an audio and a video stream of the given lengths (ms): both
// are cut to the shorter length, except an elementary stream at most 250 ms
// longer than the other, which is used whole.
struct AlignedRanges {
  MsRange audio, video;
};
AlignedRanges AlignStreams(int32_t audioMs, bool audioElementary, int32_t videoMs,
                           bool videoElementary);

class CMuxJob {
 public:
  // Closes, without deleting, the outputs, then the MPEG-2, MPEG-1 and audio
  // targets and sources.
  ~CMuxJob();

  // Ranges from the open sources: an elementary stream at most 250 ms longer
  // than the other is used whole, anything else is cut to the shorter length.
  void AlignRanges();
  // Extracts what the ranges ask for, multiplexes into the output of the
  // kind, and removes the temporary streams. 1 on success (also when no
  // pair of sources is open).
  BOOL Run(BYTE outputKind, int sequenceHeaderMode, int vobCompatible);
  // The open video source: MPEG-2 first, null when none.
  CVideoSource* OpenVideoSource();
  CMuxOutputFile& OutputOf(BYTE outputKind);

  // The multiplexers' dispatch: the result of the multiplexer, 0 when the
  // output kind is not theirs.
  static int MuxMpeg1System(const char* output, HGLOBAL audio, HGLOBAL video, BYTE outputKind,
                            HWND window, UINT message);
  static int MuxVideoCd(const char* output, HGLOBAL audio, HGLOBAL video, BYTE outputKind,
                        HWND window, UINT message);
  static int MuxMpeg2Program(const char* output, HGLOBAL audio, HGLOBAL video, BYTE outputKind,
                             HWND window, UINT message);

  CAudioSource audioSource, audioTarget;
  CVideoSource mpeg1Source, mpeg1Target;
  CVideoSource mpeg2Source, mpeg2Target;
  CMuxOutputFile systemOutput, videoCdOutput, programOutput;
  MsRange audioRange, videoRange;
  HWND progressWindow = 0;
  UINT progressMessage = 0;
  // Where the extractions go ("__audmux.tmp", "__vidmux.tmp"), set before Run.
  CString audioTargetPath, videoTargetPath;
  // Why the last Run failed: the library's error code (0 after a success).
  uint16_t lastError = 0;

 private:
  // Closes every target with delete.
  void DropTargets();
  // Keeps the cause of a failure and drops the targets; 0 for Run.
  BOOL Fail(uint16_t code);
};
