// librostam loaded by name at run time: its 20 exports under their plain
// names give the null results on null handles and the library's own records
// on the fixtures; the annex files it writes are read back by the library
// without scanning the stream again, and doubtful annex files are ignored.
#include <dlfcn.h>
#include <sys/stat.h>
#include <utime.h>

#include <cstring>

#include "mpeglib/access/index/stream_index.h"
#include "mpeglib/access/index/tests/index_test_support.h"
#include "tests/support/fixtures.h"

namespace {

using namespace indextest;

// The library's own flat functions share the exports' names, so the exports
// are only reached through dlsym.
typedef uint32_t ROSTAM_INDEX;

// Holds the loaded library, one pointer for each of its exports and the number of pointers that
// were resolved. Calls made as r.Name reach the shared library, while a bare Name in this file
// reaches the library's own flat function, so the two can be compared side by side.
struct Rostam {
  void* lib = nullptr;
  ROSTAM_INDEX (*CreateIndex)(HGLOBAL, int, int, const char*, int);
  void (*DeleteIndex)(ROSTAM_INDEX);
  ROSTAM_INDEX (*CreateIndexCopy)(ROSTAM_INDEX, const char*);
  void (*DeleteIndexCopy)(ROSTAM_INDEX);
  int (*GetInfo)(ROSTAM_INDEX);
  int (*CreateFullIndexInfo)(ROSTAM_INDEX);
  int (*GetIndexPosition)(ROSTAM_INDEX, int, uint32_t*);
  int (*GetPictIndex)(ROSTAM_INDEX, uint32_t, PictIndexRecord*);
  int (*GetSoundIndex)(ROSTAM_INDEX, int, SoundIndexRecord*);
  int (*SavePictIndex)(ROSTAM_INDEX, const void*);
  void* (*GetIndex)(ROSTAM_INDEX, uint32_t);
  void* (*GetNextIndex)(ROSTAM_INDEX);
  int (*ReleaseIndex)(ROSTAM_INDEX);
  int (*WriteBufferIndexInStreamIndexFile)(ROSTAM_INDEX);
  int (*WriteStreamIndexInIndexFile)(ROSTAM_INDEX);
  int (*UpdateIndexSeqHeader)(ROSTAM_INDEX, int, int, int, int);
  int (*ReadSequenceHeader)(ROSTAM_INDEX, HGLOBAL, VideoFormatRecord*, int);
  void* (*GetSeqHeaderTable)(ROSTAM_INDEX);
  void (*ReleaseSeqHeaderTable)(ROSTAM_INDEX);
  uint16_t (*GetIndexError)(ROSTAM_INDEX);
  int found = 0;

  // F is deduced as the function type of the pointer passed in, so one template serves the
  // different signatures. The cast checks nothing: a signature above that differs from the
  // export's still binds and only goes wrong when called.
  template <class F>
  void Bind(F*& f, const char* name) {
    f = reinterpret_cast<F*>(dlsym(lib, name));
    // Adds 1 for a symbol that was found and 0 for one that was not; SetUp compares the total with
    // 20.
    found += f != nullptr;
  }
  Rostam() {
    // RTLD_NOW makes an unresolved symbol fail here and not in the middle of a test. RTLD_LOCAL
    // keeps the exports out of the global symbol scope, where they would share names with the
    // library's flat functions.
    lib = dlopen((std::string(TESBA_BIN_DIR) + "/librostam.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) return;
    Bind(CreateIndex, "CreateIndex");
    Bind(DeleteIndex, "DeleteIndex");
    Bind(CreateIndexCopy, "CreateIndexCopy");
    Bind(DeleteIndexCopy, "DeleteIndexCopy");
    Bind(GetInfo, "GetInfo");
    Bind(CreateFullIndexInfo, "CreateFullIndexInfo");
    Bind(GetIndexPosition, "GetIndexPosition");
    Bind(GetPictIndex, "GetPictIndex");
    Bind(GetSoundIndex, "GetSoundIndex");
    Bind(SavePictIndex, "SavePictIndex");
    Bind(GetIndex, "GetIndex");
    Bind(GetNextIndex, "GetNextIndex");
    Bind(ReleaseIndex, "ReleaseIndex");
    Bind(WriteBufferIndexInStreamIndexFile, "WriteBufferIndexInStreamIndexFile");
    Bind(WriteStreamIndexInIndexFile, "WriteStreamIndexInIndexFile");
    Bind(UpdateIndexSeqHeader, "UpdateIndexSeqHeader");
    Bind(ReadSequenceHeader, "ReadSequenceHeader");
    Bind(GetSeqHeaderTable, "GetSeqHeaderTable");
    Bind(ReleaseSeqHeaderTable, "ReleaseSeqHeaderTable");
    Bind(GetIndexError, "GetIndexError");
  }
  ~Rostam() {
    if (lib) dlclose(lib);
  }
  // Goes from picture number to record in two steps: GetIndexPosition yields the record number,
  // GetPictIndex copies that record. The checks are EXPECT because a fatal assertion cannot be
  // used in a function that returns a value; after a failure the caller still gets a record to
  // compare.
  PictIndexRecord Record(ROSTAM_INDEX h, uint32_t n) {
    uint32_t r = 0;
    PictIndexRecord rec{};
    EXPECT_EQ(GetIndexPosition(h, int(n), &r), 1) << n;
    EXPECT_EQ(GetPictIndex(h, r, &rec), 1) << n;
    return rec;
  }
};

// Loaded on first use and shared by the tests of the process. Static storage is zeroed before the
// constructor runs, so the pointers are null if the load fails.
Rostam& Lib() {
  static Rostam r;
  return r;
}

// Puts four bytes together with the lowest first, whatever the byte order of the host: 58 01 00 00
// gives 0x158, or 344. The caller must see to it that at + 3 lies inside the vector.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
         uint32_t(b[at + 3]) << 24;
}

class RostamTest : public TempFolderTest {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no body calls through a pointer
  // that was not bound.
  void SetUp() override {
    TempFolderTest::SetUp();
    ASSERT_NE(Lib().lib, nullptr) << dlerror();
    ASSERT_EQ(Lib().found, 20);
  }
};

TEST_F(RostamTest, NullHandlesGiveTheNullResults) {
  Rostam& r = Lib();
  PictIndexRecord p{};
  SoundIndexRecord s{};
  VideoFormatRecord f{};
  uint32_t n = 0;
  // These three return nothing; the check is that they come back at all from a null handle.
  r.DeleteIndex(0);
  r.DeleteIndexCopy(0);
  r.ReleaseSeqHeaderTable(0);
  EXPECT_EQ(r.CreateIndexCopy(0, "x.mpg"), 0u);
  EXPECT_EQ(r.GetInfo(0), 0);
  EXPECT_EQ(r.CreateFullIndexInfo(0), 0);
  EXPECT_EQ(r.GetIndexPosition(0, 0, &n), 0);
  EXPECT_EQ(r.GetPictIndex(0, 0, &p), 0);
  EXPECT_EQ(r.GetSoundIndex(0, 0, &s), 0);
  EXPECT_EQ(r.SavePictIndex(0, &p), 0);
  EXPECT_EQ(r.GetIndex(0, 0), nullptr);
  EXPECT_EQ(r.GetNextIndex(0), nullptr);
  EXPECT_EQ(r.ReleaseIndex(0), 0);
  EXPECT_EQ(r.WriteBufferIndexInStreamIndexFile(0), 0);
  EXPECT_EQ(r.WriteStreamIndexInIndexFile(0), 0);
  EXPECT_EQ(r.UpdateIndexSeqHeader(0, 0, 0, 0, 0), 0);
  EXPECT_EQ(r.ReadSequenceHeader(0, 0, &f, 0), 0);
  EXPECT_EQ(r.GetSeqHeaderTable(0), nullptr);
  EXPECT_EQ(r.GetIndexError(0), 2560);
}

// The parameter is the name of a fixture file, which the test opens as its source.
class RostamFixtures : public RostamTest, public ::testing::WithParamInterface<std::string> {};

// The whole index through the exports equals the library's own.
TEST_P(RostamFixtures, VideoRecordsAreTheLibrarys) {
  Rostam& r = Lib();
  Source source(GetParam());
  Video video(source.get(), 0);
  // The library measures the stream first, since video.Count() bounds the loop below. Both indexes
  // are then built over the same stream object.
  ASSERT_EQ(VideoGetInfo(video.get(), nullptr, 0), 1);
  const ROSTAM_INDEX h = r.CreateIndex(video.get(), 0, 0, "", 64);
  ASSERT_EQ(r.CreateFullIndexInfo(h), 1) << r.GetIndexError(h);
  for (uint32_t n = 0; n < video.Count(); ++n) {
    const PictIndexRecord a = RecordOf(video.Index(), n), b = r.Record(h, n);
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << n;
  }
  // The table stays locked until ReleaseSeqHeaderTable, so the count is read before that call and
  // the index is deleted after it.
  auto* t = static_cast<uint8_t*>(r.GetSeqHeaderTable(h));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(Le32(std::vector<uint8_t>(t, t + 4), 0),
            CStreamIndex::FromHandle(video.Index())->SeqTableCount());
  r.ReleaseSeqHeaderTable(h);
  r.DeleteIndex(h);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RostamFixtures, ::testing::ValuesIn(FixturesWith(".types")),
                         ParamName);

TEST_F(RostamTest, AudioFramesAreTheLibrarys) {
  Rostam& r = Lib();
  for (const char* name :
       {"mp2_twolame_44k_stereo_pad.mp2", "ac3_44k_5_1.ac3", "ps2_vob_mp2.vob"}) {
    Source source(name);
    // Only the second name contains "ac3". It selects kind 1 in place of 0 for the library's
    // stream and kind 11 in place of 1 for CreateIndex.
    const bool ac3 = std::string(name).find("ac3") != std::string::npos;
    Audio audio(source.get(), 0, ac3 ? 1 : 0);
    uint32_t info[4];
    ASSERT_EQ(AudioGetInfo(audio.get(), info), 1) << name;
    const ROSTAM_INDEX h = r.CreateIndex(audio.get(), ac3 ? 11 : 1, 0, "", 64);
    ASSERT_EQ(r.GetInfo(h), 1) << name;
    // info[2] is the frame count that AudioGetInfo reported, so both indexes are asked for the
    // same frames, 0 to info[2] - 1.
    for (uint32_t n = 0; n < info[2]; ++n) {
      SoundIndexRecord a{}, b{};
      ASSERT_EQ(GetSoundIndex(audio.Index(), n, &a), 1);
      ASSERT_EQ(r.GetSoundIndex(h, int(n), &b), 1);
      EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << name << " frame " << n;
    }
    if (ac3) {
      // AC-3 indexes have no place in annex files.
      EXPECT_EQ(r.WriteStreamIndexInIndexFile(h), 0);
      // The refused write must also leave its reason in the index, so the code is read before the
      // index is deleted.
      EXPECT_EQ(r.GetIndexError(h), 2305);
    }
    r.DeleteIndex(h);
  }
}

// An annex file written for the video and the audio stream of a source: its
// layout, and the library reading it back instead of scanning.
class Annex : public RostamTest {
 protected:
  // Works on a copy in a scratch folder, because the annex file is written there and the tests
  // damage it. Its name is the source's name with the extension replaced by M2I. Write runs for
  // each test, so every body starts from a fresh annex and freshly collected records.
  void SetUp() override {
    RostamTest::SetUp();
    m_dir = m_scratch.path();
    m_source = m_dir + "/ps2_vob_mp2.vob";
    fs::copy_file(Fixture("ps2_vob_mp2.vob"), m_source);
    m_annex = m_dir + "/ps2_vob_mp2.M2I";
    Write();
  }
  // ReadBack points the library at the scratch folder. The setting outlives the test, so it is
  // cleared here, which also happens when an assertion ended the body early.
  void TearDown() override {
    SetIndexDirectory("");
    RostamTest::TearDown();
  }

  // Fills the annex in two passes over one descriptor, video first and then audio, and keeps the
  // records seen on the way as the reference for the tests. The second write has to add its
  // section and leave the first in place, which LayoutOfTwoSections checks.
  void Write() {
    Rostam& r = Lib();
    HGLOBAL d = OpenRead(m_source.c_str(), 0, 4);
    ASSERT_NE(d, 0u);
    {
      // The inner block ends the life of the Video and Audio objects before CloseRead closes the
      // descriptor they were made from.
      Video video(d, 0);
      const ROSTAM_INDEX v = r.CreateIndex(video.get(), 0, 0, m_dir.c_str(), 64);
      ASSERT_EQ(r.CreateFullIndexInfo(v), 1);
      for (uint32_t n = 0; n < video.Count(); ++n) m_records.push_back(r.Record(v, n));
      ASSERT_EQ(r.WriteStreamIndexInIndexFile(v), 1) << r.GetIndexError(v);
      // Read while the index still exists; the layout test compares it with the size of the
      // section in the file.
      m_videoSection = CStreamIndex::FromHandle(v)->FileSize();
      r.DeleteIndex(v);
      Audio audio(d, 0, 0);
      uint32_t info[4];
      ASSERT_EQ(AudioGetInfo(audio.get(), info), 1);
      const ROSTAM_INDEX a = r.CreateIndex(audio.get(), 1, 0, m_dir.c_str(), 64);
      ASSERT_EQ(r.GetInfo(a), 1);
      for (uint32_t n = 0; n < info[2]; ++n) {
        SoundIndexRecord s{};
        ASSERT_EQ(r.GetSoundIndex(a, int(n), &s), 1);
        m_frames.push_back(s);
        // The audio index is filled by hand: each frame's record is saved, then the buffer is
        // written to the stream index file, and only then does the whole go to the annex.
        // SavePictIndex takes an untyped pointer, so it accepts sound records too.
        ASSERT_EQ(r.SavePictIndex(a, &s), 1);
      }
      ASSERT_EQ(r.WriteBufferIndexInStreamIndexFile(a), 1);
      ASSERT_EQ(r.WriteStreamIndexInIndexFile(a), 1) << r.GetIndexError(a);
      r.DeleteIndex(a);
    }
    CloseRead(d);
  }

  // The library's index of the copied source, with the annex folder set.
  void ReadBack(bool annexUsed) {
    // Set before the source is opened and measured, so that the library can look for the annex
    // while it builds its index.
    SetIndexDirectory(m_dir.c_str());
    HGLOBAL d = OpenRead(m_source.c_str(), 0, 4);
    ASSERT_NE(d, 0u);
    {
      Video video(d, 0);
      ASSERT_EQ(VideoGetInfo(video.get(), nullptr, 1), 1);
      // Count and records must match in both modes: a rejected annex may cost a scan but must not
      // change the result.
      ASSERT_EQ(video.Count(), m_records.size());
      for (uint32_t n = 0; n < m_records.size(); ++n) {
        const PictIndexRecord a = RecordOf(video.Index(), n);
        EXPECT_EQ(std::memcmp(&a, &m_records[n], sizeof a), 0) << n;
      }
      // With annexUsed true no range may have been scanned; with false at least one must have
      // been, which shows that the file was really passed over.
      EXPECT_EQ(CStreamIndex::FromHandle(video.Index())->RangesScanned() == 0, annexUsed);
      Audio audio(d, 0, 0);
      ASSERT_EQ(AudioGetInfo(audio.get(), nullptr), 1);
      if (annexUsed) {
        // Walks the audio index from record 0 until GetNextIndex gives null. The final count
        // catches a list that ends early, which the comparisons alone would miss.
        uint32_t k = 0;
        for (auto* s = static_cast<SoundIndexRecord*>(GetIndex(audio.Index(), 0)); s;
             s = static_cast<SoundIndexRecord*>(GetNextIndex(audio.Index())), ++k)
          EXPECT_EQ(std::memcmp(s, &m_frames[k], sizeof *s), 0) << k;
        EXPECT_EQ(k, m_frames.size());
      }
    }
    CloseRead(d);
  }

  ScratchFolder m_scratch{"rostam_annex"};
  std::string m_dir, m_source, m_annex;
  std::vector<PictIndexRecord> m_records;
  std::vector<SoundIndexRecord> m_frames;
  uint64_t m_videoSection = 0;
};

TEST_F(Annex, LayoutOfTwoSections) {
  const std::vector<uint8_t> f = ReadFile(m_annex);
  // The header is 152 bytes and 48 slots of 4 bytes, 152 + 192 = 344, so a file with sections must
  // be longer than that.
  ASSERT_GT(f.size(), 344u);
  // The text is 22 characters and ends with the zero at byte 22. Byte 23 holds the kind and the
  // source's name starts at byte 24.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.data())), "Tesba MPEG2 Index v1.0");
  EXPECT_EQ(f[23], 5);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&f[24])), "ps2_vob_mp2.vob");
  // A slot holds the file offset of its section. The video stream uses slot 0 and the audio stream
  // slot 16, at byte 216; the first section starts right after the slots. The remaining slots must
  // be 0, meaning no section.
  const uint32_t video = Le32(f, 152), audio = Le32(f, 152 + 4 * 16);
  EXPECT_EQ(video, 344u);
  for (uint32_t s = 0; s < 48; ++s) {
    if (s == 0 || s == 16) continue;
    EXPECT_EQ(Le32(f, 152 + 4 * s), 0u) << s;
  }
  // The video section: records, node list, 7-byte table entries, trailer.
  const uint32_t l = Le32(f, audio - 8), t = Le32(f, audio - 4);
  // The trailer's two values are the byte length of the records, 24 each, and the offset of the
  // table from the section's start. The 12 bytes between them are the node list.
  EXPECT_EQ(l, m_records.size() * 24);
  EXPECT_EQ(t, l + 12);
  // The table runs from video + t up to the 8-byte trailer that ends just before the audio
  // section.
  const uint32_t tableBytes = audio - 8 - (video + t);
  EXPECT_EQ(tableBytes % 7, 0u);
  EXPECT_GT(tableBytes, 0u);
  // FileSize counts one byte more for each table entry than the file holds: with 2 entries the
  // section is 2 bytes shorter than FileSize says.
  EXPECT_EQ(audio - video, m_videoSection - tableBytes / 7);
  // The audio section: 8-byte records, one node, no table.
  EXPECT_EQ(f.size() - audio, m_frames.size() * 8 + 12 + 8);
  // The audio section is the last, so its trailer ends the file. For 10 frames the values would be
  // 80 and 92, and the section 100 bytes long.
  EXPECT_EQ(Le32(f, f.size() - 8), m_frames.size() * 8);
  EXPECT_EQ(Le32(f, f.size() - 4), m_frames.size() * 8 + 12);
}

TEST_F(Annex, ReadBackWithoutScanning) { ReadBack(true); }

// An annex written from a lazily built index of an open-GOP stream (after
// the measurement and two jumps) reads back to the full scan's records, and
// every reference distance leads to a record the reader holds.
TEST_F(RostamTest, AnnexOfAPartlyBuiltIndexReadsBackWhole) {
  const ScratchFolder folder("rostam_partial");
  ASSERT_TRUE(folder.ok());
  const std::string dir = folder.path(), source = folder / "m2v_open_gop.m2v";
  fs::copy_file(Fixture("index/m2v_open_gop.m2v"), source);
  Rostam& r = Lib();
  std::vector<PictIndexRecord> full;
  HGLOBAL d = OpenRead(source.c_str(), 0, 4);
  ASSERT_NE(d, 0u);
  {
    Video video(d, 0);
    ASSERT_EQ(VideoGetInfo(video.get(), nullptr, 0), 1);
    // The reference comes from the library's own index, taken before any annex exists and with no
    // index directory set by this test.
    for (uint32_t n = 0; n < video.Count(); ++n) full.push_back(RecordOf(video.Index(), n));
    const ROSTAM_INDEX v = r.CreateIndex(video.get(), 0, 0, dir.c_str(), 64);
    // Only measures the stream; CreateFullIndexInfo is left out on purpose, so the write has to
    // cope with what the measurement and the jumps to 200 and then back to 100 have built.
    ASSERT_EQ(r.GetInfo(v), 1);
    uint32_t at;
    ASSERT_EQ(r.GetIndexPosition(v, 200, &at), 1);
    ASSERT_EQ(r.GetIndexPosition(v, 100, &at), 1);
    ASSERT_EQ(r.WriteStreamIndexInIndexFile(v), 1) << r.GetIndexError(v);
    r.DeleteIndex(v);
  }
  CloseRead(d);
  SetIndexDirectory(dir.c_str());
  d = OpenRead(source.c_str(), 0, 4);
  ASSERT_NE(d, 0u);
  {
    Video video(d, 0);
    ASSERT_EQ(VideoGetInfo(video.get(), nullptr, 1), 1);
    CStreamIndex* index = CStreamIndex::FromHandle(video.Index());
    ASSERT_EQ(video.Count(), full.size());
    // The two jump targets, pictures shortly before each of them, and both ends of the range.
    for (uint32_t n : {200u, 100u, 94u, 95u, 190u, 191u, 0u, 239u}) {
      uint32_t rec = 0;
      ASSERT_EQ(GetIndexPosition(video.Index(), n, &rec), 1) << n;
      PictIndexRecord a{};
      ASSERT_EQ(GetPictIndex(video.Index(), rec, &a), 1);
      EXPECT_EQ(std::memcmp(&a, &full[n], 24), 0) << "picture " << n;
      // A distance counts records backwards and 0 means no reference. It may not exceed rec, or
      // the unsigned subtraction would wrap: record 100 with distance 3 must lead to an existing
      // record 97.
      for (int16_t distance : {a.forwardDistance, a.backwardDistance})
        EXPECT_TRUE(distance == 0 || (distance > 0 && uint32_t(distance) <= rec &&
                                      index->GetIndex(rec - uint32_t(distance)) != nullptr))
            << "picture " << n << " distance " << distance;
    }
  }
  CloseRead(d);
  SetIndexDirectory("");
}

TEST_F(Annex, ForeignStaleOrDamagedFilesAreIgnored) {
  const std::vector<uint8_t> good = ReadFile(m_annex);
  // Each change spoils one property of an intact file. Slot 0 holds 344, bytes 58 01 00 00:
  // setting its top byte to 0x40 moves the section beyond 1 GiB, and setting the low bytes to 8
  // and 0 moves it to offset 8, inside the header.
  struct Case {
    const char* what;
    void (*change)(std::vector<uint8_t>&);
  } cases[] = {
      {"another source's name", [](std::vector<uint8_t>& f) { f[24] = 'x'; }},
      {"another kind", [](std::vector<uint8_t>& f) { f[23] = 0; }},
      {"broken magic", [](std::vector<uint8_t>& f) { f[0] = 't'; }},
      {"slot beyond the file", [](std::vector<uint8_t>& f) { f[152 + 3] = 0x40; }},
      {"slot inside the header", [](std::vector<uint8_t>& f) { f[152] = 8, f[153] = 0; }},
      {"trailer out of order",
       [](std::vector<uint8_t>& f) {
         // Slot 16 gives the start of the audio section, and the video trailer lies 8 bytes before
         // it. A top byte of 0x7F makes the record length far larger than the table offset that
         // should follow it.
         const uint32_t audio = Le32(f, 152 + 64);
         f[audio - 8 + 3] = 0x7F;
       }},
      {"cut short", [](std::vector<uint8_t>& f) { f.resize(f.size() / 2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bad = good;
    c.change(bad);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // ReadBack opens the file.
    std::ofstream(m_annex, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bad.data()), std::streamsize(bad.size()));
    ReadBack(false);
  }
  // A source changed after its annex file was written.
  std::ofstream(m_annex, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(good.data()), std::streamsize(good.size()));
  // The intact bytes are back in place, so the file's age is the only reason left to ignore it.
  // Both times, access and modification, are set far before the source copy was made.
  struct utimbuf old {
    1000000000, 1000000000
  };
  ASSERT_EQ(utime(m_annex.c_str(), &old), 0);
  ReadBack(false);
}

TEST_F(Annex, CopyOverASecondPath) {
  Rostam& r = Lib();
  HGLOBAL d = OpenRead(m_source.c_str(), 0, 4);
  {
    Video video(d, 0);
    const ROSTAM_INDEX v = r.CreateIndex(video.get(), 0, 0, m_dir.c_str(), 64);
    ASSERT_EQ(r.CreateFullIndexInfo(v), 1);
    // The test never creates other.vob: making the copy and reading its records must work from the
    // path alone.
    const ROSTAM_INDEX copy = r.CreateIndexCopy(v, (m_dir + "/other.vob").c_str());
    ASSERT_NE(copy, 0u);
    // Every third picture is enough of a sample: 0, 3, 6 and so on.
    for (uint32_t n = 0; n < m_records.size(); n += 3) {
      const PictIndexRecord a = r.Record(copy, n);
      EXPECT_EQ(std::memcmp(&a, &m_records[n], sizeof a), 0) << n;
    }
    // The copy derives its annex path from the second source, with the extension replaced, and not
    // from the index it was copied from.
    EXPECT_EQ(CStreamIndex::FromHandle(copy)->Annex().path, m_dir + "/other.M2I");
    r.DeleteIndexCopy(copy);
    r.DeleteIndex(v);
  }
  CloseRead(d);
}

}  // namespace
