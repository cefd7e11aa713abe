// The video output: a VideoOutputBlock (the layout of a video stream handle)
// that holds the output's format, counters, index and a byte area. The
// process-wide encoder bit writer codes headers and re-encoded pictures into
// the byte area; copied pictures pass through it on their way to the file.
// Because the encoder bit writer exists once per process, one video output
// (with its re-encode ranges) may be in use at a time.
//
// "Emit" below: store the pending bits, write the bytes coded since the last
// restart to the output file, and restart the writer at the area's start.
#pragma once

#include <cstddef>
#include <cstdint>

#include "mpeglib/access/stream_handles.h"
#include "mpeglib/access/video_format.h"
#include "mpeglib/streams/mux/mux_bit_writer.h"
#include "platform/win32/win32.h"

// How every picture of one output gets its vbv_delay; decided when the
// output's first range is written, never changed afterwards.
enum VbvDelayRule : uint8_t {
  kVbvRuleUndecided = 0,
  kVbvRuleMeasured = 1,     // half the VBV fill time on a first I picture, else 0
  kVbvRuleUnspecified = 2,  // 0xFFFF on every picture
};

constexpr uint16_t kVbvDelayUnspecified = 0xFFFF;
// The largest measured value: 0xFFFF would read as "unspecified".
constexpr uint16_t kVbvDelayLargest = 0xFFFE;

struct VideoOutputBlock {
  HGLOBAL descriptor;        // 0: the output descriptor, not owned
  VideoFormatRecord format;  // 4: the output's format
  uint64_t bytesWritten;     // 520: bytes written to the file
  uint32_t picturesWritten;  // 528: pictures of the completed ranges
  uint32_t durationMs;       // 532
  uint32_t index;            // 536: the output's index (kind 0), owned
  HGLOBAL decoderContext;    // 540: 0, not used by the writer
  uint32_t byteArea;         // 544: CBitWriter handle, owned
  uint8_t streamNumber;      // 548
  uint8_t vbvRule;           // 549: VbvDelayRule
  uint8_t reserved550[2];
  uint32_t sequenceHeaderMode;  // 552: 1 a sequence header before every GOP header
  uint32_t dvdMode;             // 556: DVD conformance asked for and met
};
static_assert(sizeof(VideoOutputBlock) == sizeof(VideoStreamBlock));
static_assert(offsetof(VideoOutputBlock, format) == offsetof(VideoStreamBlock, format));
static_assert(offsetof(VideoOutputBlock, bytesWritten) == offsetof(VideoStreamBlock, dataLength));
static_assert(offsetof(VideoOutputBlock, picturesWritten) ==
              offsetof(VideoStreamBlock, pictureCount));
static_assert(offsetof(VideoOutputBlock, durationMs) == offsetof(VideoStreamBlock, durationMs));
static_assert(offsetof(VideoOutputBlock, index) == offsetof(VideoStreamBlock, index));
static_assert(offsetof(VideoOutputBlock, decoderContext) ==
              offsetof(VideoStreamBlock, decoderContext));
static_assert(offsetof(VideoOutputBlock, byteArea) == 544);
static_assert(offsetof(VideoOutputBlock, streamNumber) == 548);
static_assert(offsetof(VideoOutputBlock, sequenceHeaderMode) == 552);
static_assert(offsetof(VideoOutputBlock, dvdMode) == 556);

// How a range first..last (display numbers) of a source divides: a head to
// re-encode, a middle to copy, a tail to re-encode. -1 marks an empty part.
struct RangePlan {
  int32_t headStart = -1;
  int32_t headEnd = -1;
  int32_t middleStart = -1;
  int32_t middleEnd = -1;
  int32_t tailStart = -1;
  int32_t tailEnd = -1;

  bool HasHead() const { return headStart >= 0; }
  bool HasMiddle() const { return middleStart >= 0; }
  bool HasTail() const { return tailStart >= 0; }
  // P0: the first picture of the range, -1 for an empty plan.
  int32_t FirstPicture() const { return HasHead() ? headStart : middleStart; }
};

// The byte area of a locked output, or null.
CBitWriter* OutputWriterOf(const VideoOutputBlock& output);

// Makes a byte area of size bytes and registers it as the encoder bit
// writer's output; null on failure.
CBitWriter* CreateOutputWriter(uint32_t size);
// Forgets the registration and destroys the area.
void DeleteOutputWriter(CBitWriter* writer);
// Points the encoder bit writer at the area's start again.
void RestartOutputWriter(CBitWriter* writer);
// Stores the pending bits; returns the area's address.
uint8_t* FlushOutputWriter(CBitWriter* writer);
// Makes the area hold at least n bytes (registered again when it moved);
// false when it cannot grow.
bool EnsureOutputWriterRoom(CBitWriter* writer, uint32_t n);
// Bytes coded since the last restart, -1 for null.
int32_t OutputWriterBytes(const CBitWriter* writer);

// Writes n bytes to the output file and counts them; 1, or 0 with kErrorNoFile (no
// file) or kErrorFileWrite (the write failed or was short).
int WriteVideoOutputData(VideoOutputBlock* output, uint32_t n, const uint8_t* data);
// Emits what was coded since the last restart; 0 (the code of
// WriteVideoOutputData, or kErrorInvalid without a byte area, kErrorFileRead when the coded bytes
// overflowed the area) on failure.
int EmitOutput(VideoOutputBlock* output);

// Fixes the output's vbv_delay rule on its first range: unspecified in DVD
// mode, for a variable-rate output or a source whose DVD check is set.
void DecideVbvRule(VideoOutputBlock* output, const VideoStreamBlock& source);
// vbv_delay of a picture: measured (half the fill time of a VBV buffer of
// vbvBufferSizeValue at the output's bit rate, at most 0xFFFE) when asked
// and the rule allows it, else 0, or 0xFFFF under the unspecified rule.
uint16_t OutputVbvDelay(const VideoOutputBlock& output, uint32_t vbvBufferSizeValue, bool measured);

// Pictures between GOP headers for a caller's GOP distance (low 16 bits,
// signed): 0 no limit, negative half a second at the picture rate of
// frameRateCode, positive that many pictures.
int32_t GopDistanceInPictures(int32_t argument, uint32_t frameRateCode);

// Appends the index record of a picture just written to the output: the
// reference distances are counted back over the output's records (coding
// order), anchors being I and P pictures. 1 or 0.
int SaveOutputPicture(VideoOutputBlock* output, uint32_t number, uint64_t position, uint32_t size,
                      uint32_t secondFieldOffset, uint32_t pictureType);
