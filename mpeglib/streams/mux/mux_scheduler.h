// The decoder buffer model of a multiplex run and the choice of the stream
// that the next packet carries; time stamps of the access units that begin in
// a packet; the clock arithmetic of the runs.
#pragma once

#include <cstdint>

#include "mpeglib/streams/mux/mux_context.h"

// ScheduleNextPacket results.
constexpr int kScheduleChosen = 0;
constexpr int kScheduleNone = 1;  // chosen = V + A
constexpr int kScheduleLate = 2;  // a stream whose current unit is already late

constexpr int32_t kPriorityLate = INT32_MIN;
constexpr int32_t kPriorityBlocked = INT32_MAX;
constexpr int64_t kScheduleHorizon = 63000;  // 0.7 s ahead: not sent yet

// 90 kHz ticks of n audio frames, truncated (exact where they are whole).
int64_t AudioFramesTicks(const AudioFormatRecord& f, int64_t n);
// 90 kHz decoding time of access unit n of stream k.
int64_t MuxDecodeTime(const MuxContext& c, uint32_t k, int64_t n);
// Ticks of n bytes plus 9 at mux rate m, rounded: ((n + 9) x 90000 + 25 m) / (50 m).
uint32_t MuxByteTicks(uint64_t n, uint32_t muxRate);

void UpdateStdBufferModel(MuxContext* c, uint64_t* scr, uint32_t step);
int ScheduleNextPacket(const MuxContext& c, uint64_t scr, uint32_t step, uint32_t* chosen);

// 1 when a picture starts within the next n payload bytes (the current one
// or a later one); it becomes *current.
int FindPictureInPacket(const MuxPictureTable& pictures, int32_t* current, uint64_t written,
                        uint32_t n);
// Non-zero (the frame's offset in the payload) when frame *frame, the first
// frame that starts in the next n payload bytes, starts more than 10 bytes
// from both edges and its predecessor more than 10 bytes before them.
int64_t FindAudioFrameInPacket(const MuxAudioFrames& frames, uint64_t written, uint32_t n,
                               uint32_t* frame);

struct MuxTimeStamps {
  bool hasPts = false;
  bool hasDts = false;
  uint64_t pts = 0;
  uint64_t dts = 0;
};
// Stamps of video stream k's packet of n payload bytes (updates its current unit).
MuxTimeStamps VideoPacketStamps(MuxContext* c, uint32_t k, uint32_t n);
// Stamps of audio stream j's packet of n payload bytes.
MuxTimeStamps AudioPacketStamps(const MuxContext& c, uint32_t j, uint32_t n);
