// The numbers a multiplex run works with, fixed before its first byte: each
// stream's size, rate, decoder buffer and first decoding time, the mux rate
// with its overhead and margin, the system header's bounds and the packet
// sizes.
#pragma once

#include <cstdint>

#include "mpeglib/access/stream_descriptor.h"
#include "mpeglib/access/stream_handles.h"
#include "mpeglib/streams/mux/mux_audio_frames.h"
#include "mpeglib/streams/mux/mux_pictures.h"
#include "mpeglib/streams/mux/mux_reader.h"

constexpr uint32_t kMuxMaxVideo = 16;
constexpr uint32_t kMuxMaxAudio = 32;
constexpr uint32_t kMuxMaxStreams = kMuxMaxVideo + kMuxMaxAudio;

constexpr uint16_t kMuxPacketSize = 2024;
constexpr uint16_t kMuxPacketsPerPack = 4;
constexpr uint16_t kMuxPacketOverhead = 20;  // header bytes a packet is planned with
constexpr uint32_t kMuxAudioBufferSize = 4096;
constexpr uint16_t kMuxAudioSizeBound = 32;     // units of 128 bytes
constexpr uint16_t kMuxMinVideoSizeBound = 46;  // units of kMuxVideoBoundUnit
constexpr uint32_t kMuxVideoBoundUnit = 1024;   // bytes
constexpr uint32_t kMuxMinAudioFill = 2457;

// Video CD sectors.
constexpr uint16_t kVideoCdVideoPacketSize = 2312;
constexpr uint16_t kVideoCdVideoPayloadSize = 2294;
constexpr uint16_t kVideoCdAudioPacketSize = 2292;
constexpr uint16_t kVideoCdAudioPayloadSize = 2279;
constexpr uint32_t kVideoCdMuxRate = 3528;
constexpr uint32_t kVideoCdSectorTicks = 1200;
constexpr uint32_t kVideoCdBoundRate = 4640;  // bit_rate_value above which the bound grows

struct MuxContext {
  SystemHeaderRecord systemHeader;  // entry k: size bound of stream k
  uint32_t constantRate;            // no video stream has a variable rate
  uint32_t muxRate;                 // units of 50 bytes/s
  uint16_t packetsPerPack;
  uint16_t packetSize;
  uint16_t payloadSize;
  uint32_t videoCount;  // V
  uint32_t audioCount;  // A; audio stream j is stream V + j
  VideoStreamBlock* video[kMuxMaxVideo];
  AudioStreamBlock* audio[kMuxMaxAudio];
  const MuxPictureTable* pictures[kMuxMaxVideo];  // coding-order pictures of each video stream
  const MuxAudioFrames* frames[kMuxMaxAudio];     // where each audio stream's frames lie
  MuxStreamReader* readers[kMuxMaxStreams];       // payload of each stream, read in order
  int64_t firstDecodeTime[kMuxMaxStreams];        // 90 kHz time of access unit 0
  int64_t startOffset[kMuxMaxStreams];
  int64_t startupDelay[kMuxMaxStreams];
  uint32_t rate[kMuxMaxStreams];        // units of 400 bit/s
  uint32_t bufferSize[kMuxMaxStreams];  // decoder buffer in bytes
  int32_t occupancy[kMuxMaxStreams];
  int32_t currentUnit[kMuxMaxStreams];  // coding-order access unit now sent
  uint32_t finished[kMuxMaxStreams];
  double ticks[kMuxMaxStreams];  // 90 kHz ticks per access unit (video: per picture period)
  double audioFrameSize[kMuxMaxAudio];
  uint32_t unitCount[kMuxMaxStreams];  // pictures or audio frames
  uint64_t totalBytes[kMuxMaxStreams];
  uint64_t bytesWritten[kMuxMaxStreams];
};

// Error of a stream the multiplexer cannot carry.
constexpr MPEGErrorCode kMuxErrorStream = 769;

// vbv_buffer_size of a format, MPEG-2 extension bits included.
uint32_t MuxVbvBufferSize(const VideoFormatRecord& format);

int IsMuxVideoConstantRate(uint32_t videoCount, VideoStreamBlock* const* video);

// Lowest and highest levels of a constant-rate stream's decoder buffer filled
// at its declared rate and emptied by each picture; 1 when the range fits the
// buffer. A variable-rate stream gives 1 and leaves the levels alone.
int MeasureVbvRange(const VideoFormatRecord& format, const MuxPictureTable& pictures, float* lowest,
                    float* highest);

// Stream sizes: every payload byte of the stream (elementary or inside a
// pack-based file); stored into the block's data size.
int GetMuxVideoStreamSize(VideoStreamBlock* block, const MuxPictureTable& pictures);
int GetMuxAudioStreamSize(AudioStreamBlock* block, uint64_t payloadBytes);

// Parameter steps; the context's blocks, picture tables, audio frames and
// total bytes are already filled. Start times in ms for all streams or none (null). The
// requested rate (bit/s, in/out) may be null. 0 with kMuxErrorStream in
// *error when a stream cannot be carried (no duration, rate or size).
int ComputeMuxParameters(uint32_t videoCount, uint32_t audioCount, const int32_t* videoStartMs,
                         const int32_t* audioStartMs, uint16_t packetSize, uint16_t packetsPerPack,
                         MuxContext* context, StreamSourceDescriptor* outputTemplate,
                         uint32_t* requestedRate, MPEGErrorCode* error);
int ComputeVideoCdMuxParameters(uint32_t videoCount, uint32_t audioCount,
                                const int32_t* videoStartMs, const int32_t* audioStartMs,
                                MuxContext* context, StreamSourceDescriptor* outputTemplate,
                                MPEGErrorCode* error);
