// The reading buffer: a window over a stream file that moves forward as it is
// read (keeping the last 20 consumed bytes), with bit/byte/word reads, start
// code and sync word searches, the packet layer of the pack-based kinds
// (0, 3, 5: reads follow the payload of one stream from packet to packet,
// an AC-3 sub-stream of private stream 1 too),
// GOP and packet searches, saved positions, the demultiplexing window for
// video start codes and the searches by time.
#pragma once

#include <cstdint>
#include <memory>

#include "mpeglib/access/bitstream_buffer.h"
#include "mpeglib/access/mpeg_vocabulary.h"
#include "platform/win32/win32.h"

// A file position plus a payload offset. In the pack-based kinds the position
// is that of a packet's start code and the offset counts bytes of its payload;
// otherwise the position is that of the byte itself and the offset is 0.
struct StreamCodePosition {
  uint64_t position = 0;
  uint16_t offset = 0;
};

// Node of the backward searches: a list built in file order with each node put
// in front, so walking it goes backwards.
struct SearchNode {
  uint64_t position;           // start code (GOP search) or packet position
  SearchNode* next;            // the next earlier node
  uint16_t code;               // start code, or the packet's time-stamp flag
  uint16_t temporalReference;  // picture nodes only
};

// One packet whose payload was copied into the demultiplexing window.
struct DemuxSegment {
  uint64_t position;   // packet position
  DemuxSegment* next;  // the next older segment
  uint16_t offset;     // payload offset of the first copied byte
  uint16_t count;      // bytes copied
};

void FreeSearchNodes(SearchNode* head);

// FindHeaderCode selectors.
constexpr uint32_t kSelectStartCode = 0;
constexpr uint32_t kSelectMpegAudioSync = 1;
constexpr uint32_t kSelectAc3Sync = 11;

// No limit on the packets of other streams for FindFirstPacket.
constexpr uint32_t kNoPacketLimit = 0xFFFFFFFFu;

// Frame number of a GOP time code (the 32 bits behind the GOP start code),
// counted from 00:00:00:00, with the drop-frame rule at 29.97.
uint32_t TimeCodeToFrame(uint32_t timeCode, float rate);

class DecodingBuffer : public CBitstreamBuffer {
 public:
  // Locks the descriptor (StreamSourceDescriptor) for its data length, file
  // and kind, then fills the window of size bytes. Usable when IsFilled().
  DecodingBuffer(HGLOBAL descriptor, uint32_t size);
  ~DecodingBuffer() override;
  // A buffer over the descriptor whose first fill succeeded; null when it
  // cannot be made or filled.
  static std::unique_ptr<DecodingBuffer> Open(HGLOBAL descriptor, uint32_t size);

  bool IsFilled() const { return m_filled != 0; }
  bool AtEnd() const { return m_endFlag != 0; }
  uint32_t Kind() const { return m_kind; }
  uint64_t DataLength() const { return m_dataLength; }
  // File offset behind the window's last valid byte.
  uint64_t FilePosition() const { return m_filePosition; }
  uint64_t WindowStart() const { return m_filePosition - m_validBytes; }
  // File offset of the byte at the read index.
  uint64_t ReadPosition() const { return WindowStart() + m_readIndex; }

  // ---- window and reads ----------------------------------------------------
  // Reads file data into the window behind its first `from` bytes.
  int Fill(uint32_t from);
  // Moves the window forward, keeping the 20 bytes before the read index.
  int Refill();
  // Next 00 00 01 xx in the window: xx, or kCodeNeedMore when the window ran
  // out (the state carries a partial prefix; null = none kept).
  uint32_t ScanStartCode(uint32_t* state);
  // Selector 0, 2, 5: start code; 1: MPEG audio sync; 11: AC-3 sync.
  // The code, kCodeEndOfData or kCodeSearchFailed.
  uint32_t FindHeaderCode(uint32_t selector, bool remember);

  // Reads inside the window without tests (the caller ensures the bytes).
  uint8_t ReadBitsRaw(uint32_t n);
  uint8_t ReadByteRaw();
  uint16_t ReadWordRaw();
  uint32_t ReadDWordRaw();

  // Stream reads: follow packet payloads in the pack-based kinds. 1 or 0.
  int GetBits(uint8_t* out, uint32_t n);
  int GetByte(uint8_t* out);
  int GetWord(uint16_t* out);
  int GetDWord(uint32_t* out);
  int SkipBits(uint32_t n);
  // A plain move in the file (not following payloads).
  int SkipBytes(uint32_t n);
  int SeekToFilePosition(uint64_t position);
  void RememberCodePosition(uint32_t index, bool packetRelative);
  static bool SetFilePointer64(HANDLE file, uint64_t position);

  // ---- packets -------------------------------------------------------------
  int ReadPacketHeader();
  int NextPacketOfStream(uint16_t id);
  uint32_t ScanPacketCode(bool verify, bool remember);
  int GoToNextPTSPacket();
  int SeekTo(uint64_t position, uint16_t offset);
  bool SeekInWindow(uint64_t position);
  // Next start code or sync word of the buffer's stream.
  uint32_t NextStreamCode();

  uint64_t CurrentPacketPosition() const { return m_packetPosition; }
  StreamCodePosition RememberedCodePosition() const {
    return {m_rememberedPosition, m_rememberedOffset};
  }
  uint16_t CurrentStreamId() const { return m_streamId; }
  uint16_t CurrentPacketLength() const { return m_packetLength; }
  uint32_t HeaderLength() const { return m_headerLength; }
  int32_t PacketStartIndex() const { return m_packetStart; }
  // 0 none, 1 PTS, 2 PTS and DTS (of the packet whose header was parsed last).
  uint8_t TimeStampFlag() const { return m_timeStampFlag; }
  // 1 and the value when present, else 0 and nothing written.
  int GetPTS(uint32_t* low, uint8_t* bit32) const;
  int GetDTS(uint32_t* low, uint8_t* bit32) const;
  uint64_t Pts() const { return (uint64_t(m_ptsHigh) << 32) | m_ptsLow; }
  uint64_t Dts() const { return (uint64_t(m_dtsHigh) << 32) | m_dtsLow; }

  // ---- searches and positions ----------------------------------------------
  // First packet of stream id; fails when maxOthers packets of other streams
  // of the same medium come first (kNoPacketLimit: no limit).
  int FindFirstPacket(uint16_t id, uint32_t maxOthers);
  int SearchLastPacketOfStream(uint16_t id, uint8_t level);
  int SearchPreviousTimeStampPacket(uint64_t position, uint8_t level, uint16_t id);
  int FindPreviousTimeStampPacket(uint64_t position, uint16_t id);
  void FreeTimeStampList();
  // Backward iterator of video start codes; the list lives in head/current.
  int FindPreviousGOP(uint64_t position, SearchNode** head, SearchNode** current);
  int SearchFirstGOP();
  int SearchLastGOP(uint32_t* count);
  int SearchPreviousGOP(uint64_t position);
  // Payload bytes of the stream from one position to the other.
  int CountPayloadBytes(StreamCodePosition from, StreamCodePosition to, int64_t* count,
                        bool restore);
  int CopyStreamData(StreamCodePosition from, uint32_t count, uint8_t* destination);
  int SavePos();
  int RestorePos();

  // ---- demultiplexing window -------------------------------------------------
  int AttachDemuxBuffer();
  int ResetDemuxBuffer();
  int DeleteDemuxBuffer();
  bool HasDemuxBuffer() const { return m_demux != nullptr; }

  // ---- searches by time ------------------------------------------------------
  int GetNearestGOPPosition(uint32_t target, float rate, uint32_t tolerance, uint32_t startFrame,
                            uint64_t startPosition, uint32_t endFrame, uint64_t endPosition);
  int GetNearestPTSPosition(uint16_t id, uint64_t target, uint64_t dtsBase, uint64_t ptsBase,
                            uint64_t startPosition, uint64_t endPts, uint64_t endPosition,
                            uint8_t level);

  // Payload of the current packet as window indices [begin, end).
  int64_t PayloadBegin() const { return int64_t(m_packetStart) + m_headerLength; }
  int64_t PayloadEnd() const { return int64_t(m_packetStart) + m_packetLength + 6; }

 private:
  struct DemuxTag {};
  // The demultiplexing window: never reads the file itself.
  DecodingBuffer(DemuxTag, HGLOBAL descriptor, uint64_t dataLength, HANDLE file, uint32_t kind,
                 uint32_t size);

  // Reads count file bytes at a position (without moving the window);
  // sequential reads are served from a read-ahead block.
  bool ReadAt(uint64_t position, uint8_t* to, uint32_t count);
  bool ReadDirect(uint64_t position, uint8_t* to, uint32_t count);
  bool PackBased() const { return IsPackBasedKind(m_kind); }
  bool RawKind() const { return IsRawKind(m_kind); }
  // Raw kinds: makes `needed` unread bytes available (codes as the reads).
  int EnsureRaw(uint32_t needed, bool byteRead);
  // Refills until `needed` bytes from the read index are in the window.
  bool EnsureWindow(uint32_t needed);
  // Moves the read index to a window index, refilling from the file when it
  // lies outside the window.
  int AdvanceTo(int64_t index);
  void ShiftPacketStart(int64_t delta);
  // Pack-based kinds: puts the read index on a readable payload byte,
  // moving on to the next packet of the stream when the payload is used up.
  int EnterPayload();
  int PayloadBits(uint32_t n, uint32_t* value);
  // Passes the packet whose start code is at the read index by its length.
  int SkipPacketAtReadIndex();
  void ResetPacketState();
  // Enters the payload and gives where its bytes in the window end; false
  // with the code a scan returns (end of data, or search failed).
  bool NextPayloadRun(uint32_t* end, uint32_t* stop);
  uint32_t PayloadAudioSync();
  // The next AC-3 sync word (either byte order) of a followed sub-stream.
  uint32_t PayloadAc3Sync();
  // A private stream 1 packet of an AC-3 sub-stream: its 16-bit id, and its
  // sub-stream header taken into the packet header.
  void FollowSubStream();
  uint32_t PayloadStartCode();
  uint32_t DemuxStartCode();
  int RefillDemux();
  bool MapDemuxIndex(uint32_t index, StreamCodePosition* out) const;
  void FreeSegments();
  void ClearPositions();
  uint32_t FindSyncWord(uint32_t selector, bool remember);
  int GetNearestPTSVideo(uint16_t id, uint64_t target, uint64_t dtsBase, uint64_t ptsBase,
                         uint64_t startPosition, uint64_t endPosition, uint64_t span, uint8_t level,
                         uint64_t guess);
  int GetNearestPTSAudio(uint16_t id, uint64_t target, uint64_t ptsBase, uint64_t startPosition,
                         uint64_t endPosition, uint64_t span, uint8_t level, uint64_t guess);

  uint64_t m_packetPosition = 0;  // start code of the current packet
  uint32_t m_headerLength = 0;    // start code to payload
  int32_t m_packetStart = 0;      // window index of the packet's start code (may be < 0)
  uint64_t m_rememberedPosition = 0;
  uint64_t m_savedPosition = 0;
  uint64_t m_filePosition = 0;  // file offset behind the window's last valid byte
  uint64_t m_dataLength = 0;
  HGLOBAL m_descriptor = 0;
  HANDLE m_file = 0;
  uint32_t m_kind = 0;
  uint16_t m_streamId = 0;
  uint16_t m_packetLength = 0;
  uint16_t m_entryOffset = 0;
  uint16_t m_rememberedOffset = 0;
  uint16_t m_savedOffset = 0;
  uint32_t m_savedBitOffset = 0;
  DecodingBuffer* m_demux = nullptr;
  DemuxSegment* m_segments = nullptr;
  SearchNode* m_tsList = nullptr;
  SearchNode* m_tsCurrent = nullptr;
  uint32_t m_filled = 0;
  uint32_t m_endFlag = 0;
  uint32_t m_ptsLow = 0;
  uint8_t m_ptsHigh = 0;
  uint32_t m_dtsLow = 0;
  uint8_t m_dtsHigh = 0;
  uint8_t m_timeStampFlag = 0;
  static constexpr uint32_t kReadAhead = 131072;
  uint8_t* m_ahead = nullptr;  // read-ahead block of file bytes
  uint64_t m_aheadPosition = 0;
  uint32_t m_aheadLength = 0;
  uint64_t m_lastReadEnd = ~0ull;
  uint32_t m_sequentialReads = 0;
  bool m_havePacket = false;      // a packet header was parsed for the current packet
  bool m_savedRaw = false;        // the saved position is a plain file position
  uint64_t m_tsListPosition = 0;  // position and id the time-stamp list was built for
  uint16_t m_tsListId = 0;
  StreamCodePosition m_lastDemuxCode{~0ull, 0};  // last code reported from the demux window
  bool m_demuxContinued = false;                 // the demux window starts with 4 re-read bytes
};
