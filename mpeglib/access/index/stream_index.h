// The stream index: for a video stream one PictIndexRecord per coded picture,
// built lazily one range (whole groups of pictures) at a time; for an audio
// stream frame positions computed on demand. Scanned ranges live in a
// temporary index file of the index; only one range is held in memory.
//
// Class chain: CBitstreamBuffer (record bytes, error code) ->
// CIndexRecordStore (record array) -> CIndexTiming (measurements) ->
// CIndexTempFile (slot, temporary file) -> CStreamIndex (annex reader,
// stream, range nodes) -> CStreamIndexCopy.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mpeglib/access/bitstream_buffer.h"
#include "mpeglib/access/reading_buffer/decoding_buffer.h"
#include "mpeglib/access/index/index_records.h"
#include "mpeglib/access/index/index_range_scan.h"
#include "mpeglib/access/video_format.h"
#include "platform/win32/win32.h"

struct AudioStreamBlock;
struct VideoStreamBlock;
class RangeScan;

// The handle of an index object: a 32-bit object handle (kept at offset 76 of
// an audio stream block and 536 of a video stream block).
typedef DWORD HINDEX;

class CIndexRecordStore : public CBitstreamBuffer {
 public:
  CIndexRecordStore(uint32_t kind, uint32_t hint);

  // Record n (and it becomes the current record), or null.
  uint8_t* GetRecord(uint32_t n);
  int AppendRecord(const void* record);
  int GrowRecords(uint32_t n);
  int FreeRecords();
  uint32_t GetCount() const { return m_count; }
  // The record last returned by GetRecord (where GetNextIndex goes on from).
  uint32_t CurrentRecord() const { return m_currentRecord; }
  uint32_t GetKind() const { return m_kind; }
  uint32_t RecordSize() const;
  // The record of picture n among records 0..c-1, which hold pictures b..b+c-1.
  uint32_t FindRecordByNumber(uint32_t c, uint32_t n, uint32_t b, bool* failed);
  PictIndexRecord* Pict(uint32_t i) { return reinterpret_cast<PictIndexRecord*>(m_records) + i; }
  // Drops the records from count on.
  void TruncateRecords(uint32_t count) {
    if (count < m_count) m_count = count;
  }

 protected:
  uint32_t m_currentRecord = 0;
  HGLOBAL m_seqTable = 0;
  uint8_t* m_records = nullptr;
  uint32_t m_kind;
  uint32_t m_count = 0;
  uint32_t m_capacity = 0;
};

class CIndexTiming : public CIndexRecordStore {
 public:
  using CIndexRecordStore::CIndexRecordStore;

 protected:
  uint64_t m_firstPts = 0;
  uint64_t m_startPts = 0;
  uint64_t m_lastPts = 0;
  uint64_t m_firstDts = 0;
  uint64_t m_firstPtsPacket = 0;
  uint64_t m_lastPtsPacket = 0;
  uint32_t m_firstGopFrame = 0;
  uint64_t m_firstGopPosition = 0;
  uint32_t m_lastGopFrame = 0;
  uint64_t m_lastGopPosition = 0;
  uint32_t m_picturesPerGop = 0;
  bool m_gopless = false;  // no GOP headers: I pictures start the groups
  // The pictures from m_countedAt on are counted into one range, not
  // numbered by their time codes (which jump there).
  bool m_counted = false;
  uint64_t m_countedAt = 0;
  uint8_t m_timeStampSelector = 0;
};

// One scanned range: pictures first..last (display order), whose records lie
// in the temporary file at offset, in coding order.
struct IndexRangeNode {
  uint32_t first;
  uint32_t last;
  uint32_t offset;
  // Where the stream goes on behind the range (known for ranges scanned by
  // this object), so that the range after it is scanned from there.
  bool resumeKnown = false;
  StreamCodePosition resume{};
  // Its first GOP is open: its leading B pictures refer to the range before.
  bool openStart = false;
  // Records of the GOP before the range, kept ahead of its own (at offset)
  // so that its leading B pictures find their past reference; the file's
  // node list names the range's own records.
  uint32_t lead = 0;
  uint32_t Records() const { return lead + last - first + 1; }
};

class CIndexTempFile : public CIndexTiming {
 public:
  using CIndexTiming::CIndexTiming;
  ~CIndexTempFile() override;

  bool HasFile() const { return m_file != 0; }
  const std::string& TempPath() const { return m_path; }
  uint32_t NodeListOffset() const { return m_listOffset; }
  uint8_t Slot() const { return m_slot; }
  bool IsVideo() const { return m_slot < 16; }

  // Creates the file in directory (falling back to the temporary folder).
  int Create(std::string* directory);
  void CloseAndDelete();
  bool ReadAt(uint64_t position, void* to, uint32_t count);
  bool WriteAt(uint64_t position, const void* from, uint32_t count);
  uint64_t FileSize();

  // Records of the array [from, from + count) at offset in disk form.
  int WriteRecords(uint32_t offset, uint32_t from, uint32_t count);
  // count := 0, then n records read from offset.
  int LoadRangeRecords(uint32_t offset, uint32_t n);
  // At L: the node list, the sequence-header table, the trailer; the file
  // ends behind it.
  int WriteRangeNodes(const std::vector<IndexRangeNode>& nodes);
  // Reads and checks the node list and the table of the file.
  int ReadRangeNodes(std::vector<IndexRangeNode>* nodes);
  int ReadSequenceTable();
  // Records kept ahead of a range's own for its first B pictures' past reference.
  uint32_t LeadingRecords(const IndexRangeNode& node);

 protected:
  uint8_t m_slot = 0;
  HANDLE m_file = 0;
  std::string m_path;
  uint32_t m_listOffset = 0;   // L
  uint32_t m_tableOffset = 0;  // T
  uint32_t m_tableEntryDisk = 8;
};

class CAnnexIndexReader {
 public:
  uint32_t sourceKind = 4;
  HANDLE file = 0;
  std::string path;
  std::string baseName;
  std::string directory;
  uint32_t opened = 0;
  uint16_t error = 0;
};

class CStreamIndex : public CIndexTempFile {
 public:
  CStreamIndex(HGLOBAL stream, uint32_t kind, uint32_t streamNumber, const char* directory,
               uint32_t hint);
  ~CStreamIndex() override;

  // ---- handles ----
  // kind 0 video, 1 MPEG audio, 11 AC-3: a new object under a new handle, or
  // 0 when none can be made (an object that is not ready still gets one).
  static HINDEX CreateHandle(HGLOBAL stream, uint32_t kind, uint32_t streamNumber,
                             const char* directory, uint32_t hint);
  // The object under a new handle; 0 (and the object deleted) when no handle
  // can be had, or for a null object.
  static HINDEX Register(CStreamIndex* index);
  // The object of a handle, or null for a null or stale handle.
  static CStreamIndex* FromHandle(HINDEX h);
  // Deletes the object of a handle and frees the handle; nothing for a null
  // or stale handle.
  static void DeleteHandle(HINDEX h);
  // Runs f on the object of a handle, for the flat interfaces: the fallback
  // for a null or stale handle, and for an exception from below (the object's
  // error then becomes kErrorAllocation).
  template <class R, class F>
  static R With(HINDEX h, R fallback, F f) {
    CStreamIndex* index = FromHandle(h);
    return index ? index->Guarded(fallback, [&] { return f(index); }) : fallback;
  }
  // f(), or the fallback after an exception from below (the error then
  // becomes kErrorAllocation).
  template <class R, class F>
  R Guarded(R fallback, F f) {
    try {
      return f();
    } catch (...) {
      SetError(kErrorAllocation);
      return fallback;
    }
  }

  bool IsReady() const { return m_ready != 0; }
  uint32_t SourceKind() const { return m_annex.sourceKind; }
  HGLOBAL Stream() const { return m_stream; }
  const std::string& Directory() const { return m_annex.directory; }
  const std::vector<IndexRangeNode>& Nodes() const { return m_nodes; }

  // ---- ranges (lazy building) ----
  // The calls that scan the stream fail with kErrorAllocation, and throw
  // nothing, when memory runs out.
  int GetInfo() {
    return Guarded(0, [&] { return Measure(true); });
  }
  int CreateFullIndexInfo() {
    return Guarded(0, [&] { return MeasureFully(); });
  }
  int GetIndexPosition(uint32_t n, uint32_t* record) {
    return Guarded(0, [&] { return FindIndexPosition(n, record); });
  }
  uint8_t* GetIndex(uint32_t r) { return GetRecord(r); }
  // A copy of picture record r; 0 unless this is a video index holding r.
  int GetPictIndex(uint32_t r, PictIndexRecord* out);
  // A copy of the record of picture n (display order).
  int GetPictureRecord(uint32_t n, PictIndexRecord* out) {
    uint32_t r;
    return GetIndexPosition(n, &r) && GetPictIndex(r, out);
  }
  uint8_t* GetNextIndex();
  int WriteBufferIndexInStreamIndexFile();
  // Makes the file's node list and table current (they may lag behind the
  // records after large appends).
  int FlushIndexFile();
  int ReadIndexPictureHeader(uint32_t n, uint32_t* first);
  uint64_t GetIndexFirstPTS();
  int ScanIndexRange(PictIndexRecord* record, VideoFormatRecord* format, uint32_t* base);
  // A copy over a second source (its path), or null.
  static CStreamIndex* CreateCopy(CStreamIndex* from, const std::string& secondPath);
  // The annex index file of the source.
  const CAnnexIndexReader& Annex() const { return m_annex; }
  // The measurement of GetInfo without the lookups behind it.
  int GetInfoScanOnly() {
    return Guarded(0, [&] { return Measure(false); });
  }
  // Ranges built by scanning the stream since the index was made.
  uint32_t RangesScanned() const { return m_rangesScanned; }

  // ---- sequence-header table ----
  int InsertSeqHeader(uint8_t high, uint32_t position, uint16_t offset);
  int ReadSequenceHeader(HGLOBAL descriptor, VideoFormatRecord* format, uint32_t k);
  int ReadSequenceHeaderAt(HGLOBAL descriptor, VideoFormatRecord* format, StreamCodePosition p);
  void* GetSeqHeaderTable();
  void ReleaseSeqHeaderTable();
  uint32_t SeqTableCount();
  void FreeSeqTable();
  // Removes the entries a failed scan inserted.
  void RemoveSeqEntries(const std::vector<StreamCodePosition>& entries);

  // ---- audio ----
  int GetSoundIndex(uint32_t n, SoundIndexRecord* out);
  // The whole MPEG audio stream scanned frame by frame into the record array
  // (one sound record per frame); the block takes the frame count, duration
  // and N. A header that differs from the first frame's at level 0 is passed
  // over when it equals it at the given level, and ends the scan otherwise.
  // The node covers frames 0 .. last.
  int BuildFullAudioIndex(AudioStreamBlock* block, IndexRangeNode* node, uint32_t* last,
                          uint32_t level);

  // ---- timing (measurements) ----
  int ScanByKind(VideoStreamBlock* block);
  int MeasureDurationByKind(VideoStreamBlock* block);
  int ComputeAudioDuration(AudioStreamBlock* block);

 private:
  friend class PictureScanner;
  friend class RangeBuilder;
  int SetupAnnex(uint32_t kind, const char* directory);
  int LoadAnnex();
  int Measure(bool full);
  int MeasureFully();
  int FindIndexPosition(uint32_t n, uint32_t* record);
  void BuildAnnexPath();
  int CreateTempFile();
  // Closes and deletes the temporary file after a failed write, forgets its
  // ranges, and fails with the temporary-file error.
  int AbandonTempFile();
  int LoadNode(size_t i);
  int BuildRange(uint32_t n, std::vector<PictIndexRecord>* records, std::vector<uint8_t>* flags,
                 IndexRangeNode* node);
  int StoreRange(IndexRangeNode node, std::vector<PictIndexRecord>& records,
                 std::vector<uint8_t> flags);
  long FindNode(uint32_t n) const;
  int CutBlock(size_t i);
  int BuildFullVideoIndex(VideoStreamBlock* block);
  int WriteRangeTail(uint32_t from);
  int EnsureLastPicture(VideoStreamBlock* block);
  // Timing
  int CountMuxPictures(VideoStreamBlock* block);
  int MeasureDurationFromPts(VideoStreamBlock* block);
  int StartPtsFromFirstStamp(VideoStreamBlock* block);
  int VideoTimingFromGops(VideoStreamBlock* block);
  // 1 when GOP time codes sampled between two scans count the pictures
  // between them; 0 when they jump; -1 failure. held: the last GOP before
  // the last scan whose number was found to hold.
  int TimeCodesHoldBetween(VideoStreamBlock* block, const RangeScan& first, const RangeScan& last,
                           NumberedGop* held);
  int IndexWhole(VideoStreamBlock* block);
  // The pictures from a GOP of known number to the end of the data counted
  // into one range; the pictures before it keep their time codes' numbers.
  int CountFrom(VideoStreamBlock* block, NumberedGop gop);
  int AudioDurationFromLength(AudioStreamBlock* block);
  int AudioDurationFromPts(AudioStreamBlock* block);
  // Audio positions
  int SoundIndexFromRate(AudioStreamBlock* block, uint32_t n, SoundIndexRecord* out);
  int SoundIndexFromAc3Rate(AudioStreamBlock* block, uint32_t n, SoundIndexRecord* out);
  int SoundIndexFromPts(AudioStreamBlock* block, uint32_t n, SoundIndexRecord* out);
  int WalkAudioFrames(AudioStreamBlock* block);

 protected:
  CAnnexIndexReader m_annex;
  HGLOBAL m_stream = 0;
  std::vector<IndexRangeNode> m_nodes;
  size_t m_currentNode = 0;
  long m_loadedNode = -1;
  uint32_t m_ready = 0;
  bool m_listDirty = false;  // the file's node list and table lag behind
  bool m_trackInserts = false;
  uint32_t m_rangesScanned = 0;
  std::vector<StreamCodePosition> m_inserted;  // table entries of the running scan
  // Elementary audio: every frame's position, from one walk over the headers.
  std::vector<SoundIndexRecord> m_audioFrames;
  bool m_audioWalked = false;
};

class CStreamIndexCopy : public CStreamIndex {
 public:
  using CStreamIndex::CStreamIndex;
};

// The descriptor of an index's stream block (a video block for kind 0).
HGLOBAL DescriptorOf(HGLOBAL stream, uint32_t kind);
// A byte 0 .. 255 of a number that must be a 40-bit position.
bool FitsIn40Bits(uint64_t position);
