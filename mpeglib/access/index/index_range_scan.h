// One range scan of a video stream: whole GOPs from the buffer's position,
// numbered from a known first picture, from GOP time codes (elementary
// streams) or from the time stamps of their pictures (pack-based streams).
#pragma once

#include <cstdint>
#include <vector>

#include "mpeglib/access/reading_buffer/decoding_buffer.h"
#include "mpeglib/access/index/index_picture_scan.h"
#include "mpeglib/access/index/index_records.h"

class CStreamIndex;

// A GOP whose display number is known, and where a scan that begins with it starts.
struct NumberedGop {
  StreamCodePosition start{};
  int64_t base = -1;
};

// A target beyond every picture: scan to the end of the data.
constexpr uint32_t kScanToEnd = 0xFFFFFFFFu;

// The duration in milliseconds of count pictures at rate, rounded; 0 without a rate.
inline uint32_t DurationMs(uint32_t count, double rate) {
  return rate > 0 ? uint32_t(double(count) * 1000.0 / rate + 0.5) : 0;
}

struct ScanTiming {
  double rate = 25.0;
  uint32_t firstGopFrame = 0;  // elementary streams
  uint64_t startPts = 0;       // pack-based streams
};

class RangeScan {
 public:
  struct Chunk {
    uint32_t begin;  // first record
    uint32_t count;
    int64_t base;  // display number of its first picture, -1 unknown
    bool hasTimeCode;
    uint32_t timeCode;         // of its GOP header
    int64_t ownBase;           // its number by its own time code or stamps, -1 unknown
    bool stampsDisagree;       // its pictures' stamps give it different numbers
    StreamCodePosition start;  // where a scan that begins with its GOP starts
  };
  // The display number of chunk c's first picture by its own GOP time code.
  int64_t TimeCodeBase(const Chunk& c) const;
  // Every chunk lies where its own time code puts it.
  bool TimeCodesAgree() const {
    for (const Chunk& c : chunks)
      if (TimeCodeBase(c) != c.base) return false;
    return true;
  }
  // Every chunk lies where its own time code (elementary streams) or the
  // stamps of its pictures (pack-based streams, where it has any) put it.
  bool OwnNumbersAgree() const { return FirstDisagreeing() == chunks.size(); }
  // The first chunk from chunk i on that does not lie there; chunks.size()
  // when all do.
  size_t FirstDisagreeing(size_t i = 0) const;

  RangeScan(CStreamIndex* index, DecodingBuffer* buffer, const VideoFormatRecord* format,
            ScanTiming timing)
      : m_index(index), m_b(buffer), m_format(format), m_timing(timing) {}

  // Scans until the GOP that holds picture target is complete. knownBase is
  // the number of the first GOP's first picture, or -1. 1 found; 0 the scan
  // began after the target or the data ended before it; -1 failure.
  int Run(uint32_t target, int64_t knownBase);

  // Ends the scan once so many GOPs are complete (0: no limit), or at the
  // first GOP that starts at stopAt or later.
  size_t chunkLimit = 0;
  uint64_t stopAt = UINT64_MAX;
  std::vector<PictIndexRecord> records;  // coding order
  std::vector<uint8_t> flags;
  std::vector<Chunk> chunks;
  StreamCodePosition resume{};  // where the GOP after the last one begins
  bool resumeKnown = false;
  StreamCodePosition end{};  // the first picture after the last GOP, when the scan stopped there
  bool endKnown = false;
  // Drops the chunks before chunk i.
  void DropFront(size_t i);

 private:
  bool Boundary(const ScannedPicture& p) const;
  int64_t EstimateBase(Chunk* c, const std::vector<ScannedPicture>& pictures) const;
  int CloseChunk(const std::vector<ScannedPicture>& pictures);

  CStreamIndex* m_index;
  DecodingBuffer* m_b;
  const VideoFormatRecord* m_format;
  ScanTiming m_timing;
  bool m_sawGop = false;
};
