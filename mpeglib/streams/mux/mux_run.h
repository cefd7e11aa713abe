// The multiplexer's flat interface: MPEG-1 system, Video CD and MPEG-2
// program runs over opened stream handles, their output file, and the
// alignment helpers of the callers.
#pragma once

#include <cstdint>

#include "mpeglib/streams/mux/mux_bit_writer.h"
#include "mpeglib/streams/mux/mux_context.h"
#include "mpeglib/streams/mux/mux_headers.h"
#include "platform/win32/win32.h"

constexpr uint32_t kMuxWriterSize = 32768;
constexpr int kVideoCdForm1 = 0;
constexpr int kVideoCdForm2 = 1;

// A new output descriptor over a newly created file; 0 with LibraryLastError
// (kErrorInvalid bad template, kErrorFileOpen the file cannot be created, kErrorAllocation,
// kErrorLock).
HGLOBAL CreateMuxOutput(const char* path, const StreamSourceDescriptor* outputTemplate);
int CloseMuxOutput(HGLOBAL output);

// 1 on success (a cancelled run too, its stream closed), 0 on failure with
// LibraryLastError: kErrorInvalid for streams that cannot be multiplexed (refused
// before the output is created), kErrorFileOpen an output that cannot be created or
// names an input, kErrorFileWrite a failed write, kErrorAllocation no memory.
int MultiplexMpeg1System(uint32_t videoCount, uint32_t audioCount, const HGLOBAL* video,
                         const HGLOBAL* audio, const int32_t* videoStartMs,
                         const int32_t* audioStartMs, const char* path, HWND window, UINT message);
int MultiplexMpeg2Program(uint32_t videoCount, uint32_t audioCount, const HGLOBAL* video,
                          const HGLOBAL* audio, const int32_t* videoStartMs,
                          const int32_t* audioStartMs, const char* path, HWND window, UINT message);
int MultiplexVideoCd(uint8_t videoCount, uint8_t audioCount, const HGLOBAL* video,
                     const HGLOBAL* audio, const int32_t* videoStartMs, const int32_t* audioStartMs,
                     int form, const char* path, HWND window, UINT message);

int LockMuxStreams(uint32_t videoCount, uint32_t audioCount, const HGLOBAL* video,
                   const HGLOBAL* audio, VideoStreamBlock** videoBlocks,
                   AudioStreamBlock** audioBlocks);
void UnlockMuxStreams(uint32_t videoCount, uint32_t audioCount, const HGLOBAL* video,
                      const HGLOBAL* audio, VideoStreamBlock** videoBlocks,
                      AudioStreamBlock** audioBlocks);

// Clamps a picture range to the video and finds the audio frames that play
// with it by the streams' first time stamps; an offset (s) moves the audio's
// start earlier, never before its first frame. The pictures never move. Uses
// the stream blocks' counts: measure the streams first. 0 when a block
// cannot be locked or a picture's index record cannot be found.
int AlignAudioToVideoRange(HGLOBAL audio, HGLOBAL video, uint32_t* firstPicture,
                           uint32_t* lastPicture, uint32_t* firstFrame, uint32_t* lastFrame,
                           double offsetSeconds);
// Video duration minus audio duration in seconds.
int GetAudioVideoDurationDelta(HGLOBAL audio, HGLOBAL video, double* result);

// The next packet of stream k in an MPEG-1 system or MPEG-2 program run: a
// full packet, or the stream's last one sized for the header it carries
// (stretched to a full packet when fewer than 7 bytes would be left and the
// header's stuffing stays within its syntax). Decides the packet's stamps.
struct MuxPacketPlan {
  uint32_t size = 0;     // packet bytes, header included
  uint32_t payload = 0;  // payload bytes wanted
  MuxTimeStamps stamps;
};
MuxPacketPlan PlanMuxPacket(MuxContext* c, ps::Generation g, uint32_t k);

// Run loops over a prepared context and writer.
int RunMpeg1SystemLoop(MuxContext* c, CFileBitWriter* w, HWND window, UINT message);
int RunMpeg2ProgramLoop(MuxContext* c, CFileBitWriter* w, HWND window, UINT message);
int RunVideoCdLoop(MuxContext* c, CFileBitWriter* w, int form, HWND window, UINT message);
