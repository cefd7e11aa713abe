// The picture scanner of the video index: walks the start codes of one video
// stream and gives its coded frames one by one with their positions, sizes,
// types and the GOP and time-stamp facts the index numbers them by. Sequence
// headers and changed quantiser matrices go into the index's table.
#pragma once

#include <cstdint>
#include <vector>

#include "mpeglib/access/reading_buffer/decoding_buffer.h"
#include "mpeglib/access/index/index_records.h"
#include "mpeglib/access/video_format.h"

class CStreamIndex;

// Moves the buffer count payload bytes on, packet by packet (pack-based
// kinds) or in the file (elementary kinds), and leaves it at the position
// reached (SeekTo there). False when the data end first; true when they end
// exactly there.
bool SkipPayloadBytes(DecodingBuffer* b, uint64_t count);

struct ScannedPicture {
  StreamCodePosition position;
  uint32_t size = kSizeUnknown;
  uint32_t secondFieldOffset = 0;
  uint8_t type = 0;
  uint16_t temporalReference = 0;
  bool gopHeader = false;  // a GOP header lies between it and the picture before
  bool closedGop = false;
  uint32_t timeCode = 0;              // the 32 bits behind that GOP start code
  StreamCodePosition headerPosition;  // first header code after the picture before
  bool hasHeader = false;             // a sequence or GOP header lies before it
  bool hasPts = false;                // it is the first picture starting in a packet with a PTS
  uint64_t pts = 0;
  uint8_t lastSliceRow = 0;  // the largest slice_vertical_position of its slices
};

class PictureScanner {
 public:
  // The buffer stands where the scan begins. format: the format in force, or
  // null when the scan reads none before the first sequence header (pictures
  // before it are skipped then).
  PictureScanner(CStreamIndex* index, DecodingBuffer* buffer, const VideoFormatRecord* format);

  // 1: the next frame in *out; 0: the data ended; -1: a failure (index error set).
  int Next(ScannedPicture* out);
  // Where the code that ended the last picture given out lies.
  StreamCodePosition EndPosition() const { return m_end; }
  bool EndKnown() const { return m_endKnown; }
  bool SawSequenceHeader() const { return m_haveFormat; }
  int SequenceHeadersRead() const { return m_sequenceHeaders; }
  const VideoFormatRecord& Format() const { return m_format; }

 private:
  int Finish(StreamCodePosition to, bool toEnd);
  int OnPicture(StreamCodePosition at);
  int OnSequenceHeader(StreamCodePosition at);
  int OnExtension(StreamCodePosition at);
  int OnGop();
  int Fail(uint16_t code);
  // A picture cut by the end of the data is whole when its slices reach the
  // last macroblock row (as far down as a whole picture before it reached).
  bool ReachesLastRow(const ScannedPicture& p) const;

  CStreamIndex* m_index;
  DecodingBuffer* m_b;
  VideoFormatRecord m_format{};
  bool m_haveFormat = false;
  bool m_pending = false;
  ScannedPicture m_cur;
  bool m_ready = false;
  ScannedPicture m_out;
  // Facts that go to the next picture.
  bool m_headerSince = false;
  StreamCodePosition m_headerAt;
  bool m_gopSince = false;
  bool m_closed = false;
  uint32_t m_timeCode = 0;
  uint64_t m_lastPicturePacket = ~0ull;
  StreamCodePosition m_end;
  bool m_endKnown = false;
  int m_sequenceHeaders = 0;
  // The last slice row of the whole frames [0] and field pairs [1] given
  // out since the picture height last changed.
  uint8_t m_wholeRows[2] = {};
  bool m_ended = false;  // the data ended inside a header
};

// Flags of a freshly scanned record, kept beside the array while it is numbered.
constexpr uint8_t kRecordGopStart = 1;   // the first picture of a GOP
constexpr uint8_t kRecordClosedGop = 2;  // ... of a closed GOP

// Display numbers and reference distances of records [begin, end) of the
// array (coding order); flags[i - begin] belong to record i. The run starts
// with display number base; a1 and a0 are the latest anchor before begin and
// the one before it (record indices, -1 when none is in the array).
void NumberRecords(PictIndexRecord* records, uint32_t begin, uint32_t end, uint32_t base, long a1,
                   long a0, const std::vector<uint8_t>& flags);
