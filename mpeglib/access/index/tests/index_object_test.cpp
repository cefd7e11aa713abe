// The index object: its flat interface on null and stale handles, its
// temporary file read back by a reader of its own, copies, the
// sequence-header table and the walk in coding order.
#include <cstring>
#include <fstream>

#include "mpeglib/access/index/index_seq_table.h"
#include "mpeglib/access/index/stream_index.h"
#include "mpeglib/access/index/tests/index_test_support.h"

namespace {

using namespace indextest;

// The value is put together byte by byte, so it depends on neither the host's byte order nor the
// alignment of the data. Bytes 2C 01 00 00 give 300. There is no bounds check: the caller must
// make sure that at + 4 does not pass the end.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
         uint32_t(b[at + 3]) << 24;
}

TEST(IndexHandles, NullAndStaleHandlesGiveTheNullResults) {
  Source source("m2v_progressive.m2v");
  HINDEX stale;
  {
    Video video(source.get(), 0);
    // The handle value is copied out while the stream is open. Video's destructor closes the
    // stream at the end of this block, which leaves the value stale.
    stale = video.Index();
  }
  for (HINDEX h : {HINDEX(0), stale}) {
    PictIndexRecord p{};
    SoundIndexRecord s{};
    VideoFormatRecord f{};
    uint32_t r = 0, base = 0;
    EXPECT_EQ(GetInfo(h), 0);
    EXPECT_EQ(CreateFullIndexInfo(h), 0);
    EXPECT_EQ(GetIndexPosition(h, 0, &r), 0);
    EXPECT_EQ(GetPictIndex(h, 0, &p), 0);
    EXPECT_EQ(GetSoundIndex(h, 0, &s), 0);
    EXPECT_EQ(SavePictIndex(h, &p), 0);
    EXPECT_EQ(GetIndex(h, 0), nullptr);
    EXPECT_EQ(GetNextIndex(h), nullptr);
    EXPECT_EQ(ReleaseIndex(h), 0);
    EXPECT_EQ(ScanIndexRange(h, &p, &f, &base), 0);
    EXPECT_EQ(GetIndexFirstPTS(h), 0u);
    EXPECT_EQ(WriteBufferIndexInStreamIndexFile(h), 0);
    EXPECT_EQ(UpdateIndexSeqHeader(h, 0, 0, 0, 0), 0);
    EXPECT_EQ(GetSeqHeaderTable(h), nullptr);
    EXPECT_EQ(CreateIndexCopy(h, source.get()), 0u);
    // The error query is the exception among these calls: it answers a nonzero code, so a bad
    // handle cannot be mistaken for an index without errors.
    EXPECT_EQ(GetIndexError(h), 2560);
    // These two return nothing to compare. The check is that they come back at all on a null or
    // stale handle.
    ReleaseSeqHeaderTable(h);
    DeleteIndex(h);
  }
}

class IndexObject : public TempFolderTest {};

TEST_F(IndexObject, KindsAndSlots) {
  Source audioSource("mp2_ffmpeg_48k_stereo.mp2"), videoSource("m2v_progressive.m2v");
  Audio audio(audioSource.get(), 0, 0);
  Video video(videoSource.get(), 0);
  // The expected slots fit a base for each kind plus the number: 0 + 3 = 3, 16 + 2 = 18 and 48 + 1
  // = 49. Kind 2 is the refused case, and its slot is not compared.
  struct Case {
    uint32_t kind, number;
    bool ready;
    uint8_t slot;
  } cases[] = {{0, 3, true, 3}, {1, 2, true, 18}, {11, 1, true, 49}, {2, 0, false, 0}};
  for (const Case& c : cases) {
    // Even the refused kind must give a nonzero handle, so success is read from IsReady and not
    // from the handle. The object has to be deleted in both cases.
    const HINDEX h = CreateIndex(c.kind == 0 ? video.get() : audio.get(), c.kind, c.number, "", 64);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(CStreamIndex::FromHandle(h)->IsReady(), c.ready) << c.kind;
    if (c.ready) {
      EXPECT_EQ(CStreamIndex::FromHandle(h)->Slot(), c.slot) << c.kind;
    }
    DeleteIndex(h);
  }
}

TEST_F(IndexObject, ElementaryStreamFacts) {
  Source source("m2v_progressive.m2v");
  Video video(source.get(), 0);
  ASSERT_EQ(VideoGetInfo(video.get(), nullptr, 1), 1);
  const HINDEX index = video.Index();
  // All bits set means that no time stamp was found, as in this elementary stream. It differs from
  // the 0 that a null handle gives.
  EXPECT_EQ(GetIndexFirstPTS(index), ~uint64_t(0));
  // The start value 99 shows that the call really stores the 0 expected below.
  uint32_t first = 99;
  ASSERT_EQ(ReadIndexPictureHeader(index, 5, &first), 1);
  EXPECT_EQ(first, 0u);
  // The second GOP is open: its first two pictures in display order are the
  // B pictures coded after its I picture.
  ASSERT_EQ(ReadIndexPictureHeader(index, 14, &first), 1);
  EXPECT_EQ(first, 10u);
  // The walk in coding order ends with a null record and no error.
  uint32_t r;
  ASSERT_EQ(GetIndexPosition(index, 0, &r), 1);
  // GetNextIndex moves on before it returns a record, so the first one is counted here. Otherwise
  // the total would be one short.
  uint32_t seen = GetIndex(index, 0) ? 1 : 0;
  while (GetNextIndex(index)) ++seen;
  EXPECT_EQ(seen, video.Count());
  // A null record alone does not tell the end of the walk from a failure; the error code does.
  EXPECT_EQ(GetIndexError(index), 0);
  PictIndexRecord p;
  // Valid record numbers run from 0 to count - 1, so count itself is the first that must be
  // refused.
  const uint32_t count = CStreamIndex::FromHandle(index)->GetCount();
  EXPECT_EQ(GetPictIndex(index, count, &p), 0);
}

// The temporary file holds every range's records, the node list, the table
// and the trailer: a reader of its own finds the records the index gives.
TEST_F(IndexObject, TemporaryFileReadsBackAsTheRecords) {
  Source source("index/ps2_open_gop.vob");
  Video video(source.get(), 0);
  ASSERT_EQ(VideoGetInfo(video.get(), nullptr, 1), 1);
  const HINDEX index = video.Index();
  // Lookups far apart and out of order make the index store ranges that were not asked for in
  // ascending order.
  for (uint32_t n : {100u, 150u, 40u}) RecordOf(index, n);
  CStreamIndex* object = CStreamIndex::FromHandle(index);
  // The file is read through a separate stream below, which sees only what has been written out,
  // so the flush must come first.
  ASSERT_EQ(object->FlushIndexFile(), 1);
  const std::vector<uint8_t> file = ReadFile(object->TempPath());
  ASSERT_GE(file.size(), 8u);
  // The last 8 bytes hold two offsets: l, where the node list starts, and t, where the table
  // starts. Nodes take 12 bytes and table entries 8. With l = 4800, three nodes and two entries, t
  // is 4836 and the file has 4836 + 16 + 8 = 4860 bytes.
  const uint32_t l = Le32(file, file.size() - 8), t = Le32(file, file.size() - 4);
  const size_t nodes = (t - l) / 12;
  EXPECT_EQ(nodes, object->Nodes().size());
  EXPECT_EQ((file.size() - 8 - t) % 8, 0u);
  EXPECT_EQ((file.size() - 8 - t) / 8, object->SeqTableCount());
  uint32_t records = 0;
  for (size_t k = 0; k < nodes; ++k) {
    const uint32_t first = Le32(file, l + 12 * k), last = Le32(file, l + 12 * k + 4);
    const uint32_t offset = Le32(file, l + 12 * k + 8);
    // Both ends of a node belong to its range, hence the + 1 here and the <= in the loop below.
    records += last - first + 1;
    for (uint32_t i = 0; i <= last - first; ++i) {
      const PictIndexRecord disk = DecodePictRecord(&file[offset + 24 * i]);
      // The picture number comes from the stored record, not from first + i, so the check assumes
      // no order of the records inside a range.
      const PictIndexRecord mine = RecordOf(index, disk.pictureNumber);
      EXPECT_EQ(std::memcmp(&disk, &mine, sizeof disk), 0) << "picture " << disk.pictureNumber;
    }
  }
  // Ranges that begin with an open GOP keep the GOP before it ahead of their records.
  uint32_t leading = 0;
  for (const IndexRangeNode& node : object->Nodes()) leading += node.lead;
  // The leading records lie outside first to last and so are missing from the sum above. Nodes of
  // 30 and 45 records with 15 leading ones put the node list at 90 * 24 = 2160.
  EXPECT_EQ(l, (records + leading) * 24u);
  EXPECT_EQ(file.size(), size_t(l) + nodes * 12 + object->SeqTableCount() * 8 + 8);
}

TEST_F(IndexObject, CopyOverASecondSourceHasTheSameRecords) {
  Source source("index/m2v_open_gop.m2v"), second("index/m2v_open_gop.m2v");
  Video video(source.get(), 0);
  ASSERT_EQ(VideoGetInfo(video.get(), nullptr, 1), 1);
  for (uint32_t n : {30u, 31u, 120u}) RecordOf(video.Index(), n);
  const HINDEX copy = CreateIndexCopy(video.Index(), second.get());
  ASSERT_NE(copy, 0u);
  // The copy keeps a temporary file of its own beside the original's.
  EXPECT_EQ(TempFileCount(), 2u);
  // Pictures 30, 31 and 120 were looked up before the copy was made; 0 and 239 are asked here for
  // the first time.
  for (uint32_t n : {0u, 30u, 31u, 120u, 239u}) {
    const PictIndexRecord a = RecordOf(video.Index(), n), b = RecordOf(copy, n);
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << n;
  }
  DeleteIndexCopy(copy);
  EXPECT_EQ(TempFileCount(), 1u);
}

TEST_F(IndexObject, WrittenRecordsFormOneRange) {
  Source source("m2v_progressive.m2v");
  Video video(source.get(), 0);
  const HINDEX h = CreateIndex(video.get(), 0, 0, "", 64);
  std::vector<PictIndexRecord> written;
  // The fields follow different patterns, so a swapped or cut field shows up. Record 7 has
  // position 7000, high part 1, size 14, type 2 and distances 3 and -2.
  for (uint32_t n = 0; n < 3000; ++n) {
    PictIndexRecord r{};
    r.pictureNumber = n;
    r.position = n * 1000;
    r.positionHigh = uint8_t(n % 3);
    r.packetOffset = uint16_t(n);
    r.size = n + 7;
    r.pictureType = 1 + n % 3;
    r.forwardDistance = int16_t(n % 4);
    r.backwardDistance = -int16_t(n % 5);
    written.push_back(r);
    ASSERT_EQ(SavePictIndex(h, &r), 1);
  }
  ASSERT_EQ(WriteBufferIndexInStreamIndexFile(h), 1);
  const std::vector<uint8_t> file = ReadFile(CStreamIndex::FromHandle(h)->TempPath());
  // 72000 bytes of records, one 12-byte node and the 8-byte trailer make 72020. A second range
  // would add a node, and a sequence header a table entry.
  EXPECT_EQ(file.size(), 3000u * 24 + 12 + 8);
  for (uint32_t n = 0; n < 3000; n += 97) {
    const PictIndexRecord disk = DecodePictRecord(&file[24 * n]);
    EXPECT_EQ(std::memcmp(&disk, &written[n], sizeof disk), 0) << n;
  }
  DeleteIndex(h);
}

TEST_F(IndexObject, SequenceHeaderTableOrder) {
  Source source("m2v_progressive.m2v");
  Video video(source.get(), 0);
  const HINDEX h = CreateIndex(video.get(), 0, 0, "", 64);
  // The order is by high part, then position, then offset. The entry {1, 0, 0} has the lowest
  // position yet must come last, and the two at position 100 are told apart by their offsets.
  struct Entry {
    uint32_t high, position, offset;
  } inserts[] = {{0, 300, 0}, {0, 100, 8}, {1, 0, 0}, {0, 200, 0}, {0, 100, 4}};
  for (const Entry& e : inserts)
    ASSERT_EQ(UpdateIndexSeqHeader(h, e.high, e.position, e.offset, 77), 1);
  auto* t = static_cast<uint8_t*>(GetSeqHeaderTable(h));
  ASSERT_NE(t, nullptr);
  const Entry expected[] = {{0, 100, 4}, {0, 100, 8}, {0, 200, 0}, {0, 300, 0}, {1, 0, 0}};
  // The table block starts with its entry count in four bytes.
  ASSERT_EQ(Le32(std::vector<uint8_t>(t, t + 4), 0), 5u);
  for (uint32_t k = 0; k < 5; ++k) {
    const SeqHeaderEntry* e = SeqEntry(t, k);
    EXPECT_EQ(e->positionHigh, expected[k].high) << k;
    EXPECT_EQ(e->position, expected[k].position) << k;
    EXPECT_EQ(e->packetOffset, expected[k].offset) << k;
  }
  ReleaseSeqHeaderTable(h);
  VideoFormatRecord f{};
  // Five entries are numbered 0 to 4, so 5 is one past the end.
  EXPECT_EQ(ReadSequenceHeader(h, source.get(), &f, 5), 0);
  // These 96 entries sort between {0, 300, 0} and {1, 0, 0}, so each goes in ahead of the last
  // entry. With the first five they make 101.
  for (uint32_t p = 1000; p < 1096; ++p) ASSERT_EQ(UpdateIndexSeqHeader(h, 0, p, 0, 0), 1);
  EXPECT_EQ(CStreamIndex::FromHandle(h)->SeqTableCount(), 101u);
  DeleteIndex(h);
}

TEST_F(IndexObject, TableEntriesReadTheFormatBack) {
  Source source("formats/m2v_matrices.m2v");
  Video video(source.get(), 0);
  ASSERT_EQ(VideoGetInfo(video.get(), nullptr, 0), 1);
  const HINDEX index = video.Index();
  ASSERT_GE(CStreamIndex::FromHandle(index)->SeqTableCount(), 1u);
  VideoFormatRecord f{}, opened{};
  ASSERT_EQ(VideoGetFormat(video.get(), &opened), 1);
  ASSERT_EQ(ReadSequenceHeader(index, source.get(), &f, 0), 1);
  EXPECT_EQ(f.horizontalSize, opened.horizontalSize);
  EXPECT_EQ(std::memcmp(f.intraQuantiserMatrix, opened.intraQuantiserMatrix, 64), 0);
}

// A range scan that fails keeps what stored ranges hold: their records,
// their sequence-header table entries, and no stored range is scanned again.
TEST_F(IndexObject, FailedRangeScanKeepsTheStoredRanges) {
  // The test overwrites part of the stream, so it works on a copy and leaves the fixture intact.
  const fs::path path = fs::path(m_folder.path()) / "cut.m2v";
  fs::copy_file(Fixture("index/m2v_open_gop.m2v"), path);
  {
    Source source(path.string());
    Video video(source.get(), 0);
    ASSERT_EQ(VideoGetInfo(video.get(), nullptr, 1), 1);
    const uint32_t count = video.Count();
    ASSERT_EQ(count, Ref("index/m2v_open_gop.m2v.types").size());
    const HINDEX index = video.Index();
    CStreamIndex* object = CStreamIndex::FromHandle(index);
    std::vector<PictIndexRecord> before;
    for (uint32_t n = 0; n < 60; ++n) before.push_back(RecordOf(index, n));
    const uint32_t scanned = object->RangesScanned(), entries = object->SeqTableCount();
    ASSERT_GE(entries, 1u);
    // The data behind the first ranges is wiped once they are stored, so
    // that the scan of a later range finds no picture.
    const std::vector<uint8_t> whole = ReadFile(path);
    {
      // Opening for both reading and writing keeps the content; output mode alone would cut the
      // file to nothing.
      std::fstream out(path, std::ios::in | std::ios::out | std::ios::binary);
      // Wiping starts 4096 bytes past the end of picture 59, the last one read. The file must
      // reach beyond that point, because the subtraction below is unsigned.
      const size_t from = size_t(RecordPosition(before.back())) + before.back().size + 4096;
      out.seekp(std::streamoff(from));
      const std::vector<char> zeros(whole.size() - from, 0);
      out.write(zeros.data(), std::streamsize(zeros.size()));
    }
    uint32_t r;
    EXPECT_EQ(GetIndexPosition(index, count - 40, &r), 0);
    EXPECT_NE(GetIndexError(index), 0);
    EXPECT_EQ(object->SeqTableCount(), entries);
    for (uint32_t n : {59u, 0u, 30u, 12u}) {
      const PictIndexRecord again = RecordOf(index, n);
      EXPECT_EQ(std::memcmp(&again, &before[n], sizeof again), 0) << "picture " << n;
    }
    VideoFormatRecord f{};
    EXPECT_EQ(ReadSequenceHeader(index, source.get(), &f, 0), 1);
    // The count was taken before the failed lookup, so neither that scan nor the repeated lookups
    // may have raised it.
    EXPECT_EQ(object->RangesScanned(), scanned);
  }
  // The source and stream are closed by now. A file left here would fail the empty-folder check in
  // TearDown.
  fs::remove(path);
}

}  // namespace
