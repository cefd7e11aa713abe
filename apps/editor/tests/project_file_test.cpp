// The project file: its bytes (read back by a reader written from the
// file's tables), reading after a restart with renumbered sources, moved and
// missing sources, older versions, and the files it refuses.
#include <cstring>
#include <filesystem>
#include <fstream>

#include "apps/editor/clipboard.h"
#include "apps/editor/effect.h"
#include "apps/editor/project_docs.h"
#include "apps/editor/tests/kavlo_project_support.h"
#include "platform/framework/framework_strings.h"

namespace fs = std::filesystem;
using namespace KavloTest;

namespace {

using Bytes = std::vector<uint8_t>;

// A missing or unreadable file gives an empty vector, not an error, so a failed save shows up as a
// byte mismatch in the caller.
Bytes ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Replaces any earlier content. The stream is flushed and closed on return, so the caller can open
// the path at once.
void WriteAll(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
}

// The test's own writer and reader of the file's fields.
struct Writer {
  Bytes b;
  void U8(uint8_t v) { b.push_back(v); }
  // Raw copies the number as it lies in memory, so on a little-endian machine the bytes match what
  // Reader::U32 puts together.
  void U16(uint16_t v) { Raw(&v, 2); }
  void U32(uint32_t v) { Raw(&v, 4); }
  void Raw(const void* p, size_t n) {
    auto* c = static_cast<const uint8_t*>(p);
    b.insert(b.end(), c, c + n);
  }
  // A string is one length byte and then its characters, without a terminator, so it must be no
  // longer than 255 bytes.
  void Str(const std::string& s) {
    U8((uint8_t)s.size());
    Raw(s.data(), s.size());
  }
};

// Walks the bytes with one running offset, so the calls must follow the order of the fields in the
// file. U8 and U32 go through at(), which throws past the end and so fails the test.
struct Reader {
  // Only a reference: the bytes have to outlive the reader.
  const Bytes& b;
  size_t at = 0;
  uint8_t U8() { return b.at(at++); }
  uint32_t U32() {
    uint32_t v = 0;
    // Built from the lowest byte up, whatever the machine's own byte order: 18 00 00 00 gives 24
    // decimal.
    for (int i = 0; i < 4; ++i) v |= (uint32_t)b.at(at++) << (8 * i);
    return v;
  }
  double F64() {
    double v;
    std::memcpy(&v, &b.at(at), 8);
    at += 8;
    return v;
  }
  std::string Str() {
    size_t n = U8();
    std::string s(b.begin() + (long)at, b.begin() + (long)(at + n));
    at += n;
    return s;
  }
  Bytes Take(size_t n) {
    Bytes out(b.begin() + (long)at, b.begin() + (long)(at + n));
    at += n;
    return out;
  }
};

// The head of a project file up to the source count, without formats.
Bytes EmptyHead(uint8_t version, uint8_t kind) {
  Writer w;
  w.Str("Tesba Kavlo Project");
  w.U8(version);
  w.U8(kind);
  // Current frame, mark in and mark out, in that order, followed by two flag bytes that say
  // whether a video and an audio format follow.
  w.U32(0);
  w.U32(1);
  w.U32(1);
  w.U8(0);
  w.U8(0);
  w.Str("Src List");
  return w.b;
}

// The whole empty Prg2 project as the program writes it.
Bytes EmptyPrg2() {
  Writer w;
  w.b = EmptyHead(3, 13);
  // No sources, then the edit list: its tag, its rate and scale as 1/1, a 0 that ends the pieces
  // and a 0 for no effects. The head is 20 + 2 + 12 + 2 + 9 = 45 bytes and this part is 4 + 5 + 8
  // + 2 = 19, which gives the 64 bytes the test expects.
  w.U32(0);
  w.Str("SEQ1");
  w.U32(1);
  w.U32(1);
  w.U8(0);
  w.U8(0);
  return w.b;
}

class ProjectFile : public ProjectFixture {
 protected:
  fs::path Path(const std::string& name) { return root / name; }
  // A copy of a fixture under another name (a second source of equal format).
  std::string CopyOf(const std::string& fixture, const std::string& name) {
    // Overwriting lets a test put a different stream under a path that a saved project already
    // names.
    fs::copy_file(Fixture(fixture), Path(name), fs::copy_options::overwrite_existing);
    return Path(name).string();
  }
  // A Vid2 project of two sources: 1-12 of a, then 3-8 of b, and a title
  // over frames 2-6.
  CStreamProjectDoc* TwoSourceProject(const std::string& a, const std::string& b) {
    CStreamSourceDoc* first = OpenSourceDoc(a, kVid2);
    CStreamSourceDoc* second = OpenSourceDoc(b, kVid2);
    // Checked before the project is created, so a source that fails to open leaves no half-built
    // project behind.
    if (first == nullptr || second == nullptr) return nullptr;
    CStreamProjectDoc* project = NewProject(kKindVid2);
    // The first paste fills frames 1-12. The second adds six frames, 3-8 of b, as project frames
    // 13-18, so the length is 18.
    CopyFromSource(first, 1, 12);
    project->PasteClipboard();
    CopyFromSource(second, 3, 8);
    project->PasteClipboard();
    auto* title = static_cast<CTitleEffect*>(CreateEffect(kEffectTitling));
    title->m_lineCount = 1;
    title->m_text[0] = "A";
    title->m_position[0] = POINT{20, 40};
    title->m_alignment = 30;
    title->m_horizontalRatio = title->m_verticalRatio = 2.0;
    std::strcpy(title->m_font[0].lfFaceName, "Sans");
    title->m_font[0].lfHeight = 24;
    title->m_scaled = 1;
    title->m_designWidth = 704;
    title->m_designHeight = 576;
    // The second argument is a length, not an end: five frames from frame 2 end at frame 6.
    project->m_effectList->PlaceElement(new CEffectSequence(2, 5, project->m_frameRate, title));
    return project;
  }
  bool Save(CStreamProjectDoc* project, const fs::path& path) {
    // The dialog's answer is queued before the command, because the dialog runs while the command
    // is being handled.
    host.ExpectOpen({path.string()});
    UiDriver::MenuCommand(Frame(), ID_FILE_SAVE_AS);
    UiDriver::PumpUntilIdle();
    // The modified flag counts as well as the file. A caller that wants this to prove a save must
    // set the flag first, as the empty project's test does.
    return fs::exists(path) && !project->IsModified();
  }
  CStreamProjectDoc* OpenProject(const fs::path& path) {
    // Gives nullptr both when the application opens nothing and when the document is not a stream
    // project, so refusals can be tested on the result alone.
    return dynamic_cast<CStreamProjectDoc*>(app->OpenDocumentFile(path.c_str()));
  }
  // Every frame of a project: source path and frame.
  static std::vector<ShownFrame> Frames(const CStreamProjectDoc* project) {
    std::vector<ShownFrame> out;
    // Project frames count from 1, so frame p ends up at index p - 1 of the result.
    for (uint32_t p = 1; p <= project->m_editList->GetLength(); ++p)
      out.push_back(Shown(*project->m_editList, p));
    return out;
  }
  // Ends the application and starts a new run, with the clipboard emptied in between. Whatever a
  // test compares across the restart must be copied out beforehand, as Frames does. It returns
  // void because ASSERT_TRUE can only be used in such a function.
  void Restart() {
    Stop();
    ClearClipboard();
    ASSERT_TRUE(Start());
  }
};

TEST_F(ProjectFile, EmptyPrg2ProjectBytesAndItsSaveDialog) {
  ASSERT_TRUE(Start());
  CStreamProjectDoc* project = NewProject(kKindPrg2);
  ASSERT_NE(project, nullptr);
  project->SetModifiedFlag(TRUE);
  // Save As runs the project's own dialog: its filter, extension and folder key.
  ASSERT_TRUE(Save(project, Path("empty.p2p")));
  const auto& request = host.log.back().request;
  EXPECT_EQ(host.log.back().text, "Project saving");
  EXPECT_EQ(request.defaultExt, "p2p");
  ASSERT_EQ(request.filters.size(), 1u);
  EXPECT_EQ(request.filters[0].patterns, "*.p2p");
  EXPECT_EQ(app->GetProfileString("Directories", "Prg2SaveDir").str(), root.string() + "/");
  Bytes bytes = ReadAll(Path("empty.p2p"));
  EXPECT_EQ(bytes.size(), 64u);
  EXPECT_EQ(bytes, EmptyPrg2());
  EXPECT_EQ(project->GetPathName().str(), Path("empty.p2p").string());
  ASSERT_FALSE(app->RecentFiles().empty());
  EXPECT_EQ(app->RecentFiles().front().str(), Path("empty.p2p").string());
}

TEST_F(ProjectFile, TwoSourcesAndATitleAsTheTablesLayThemOut) {
  ASSERT_TRUE(Start());
  std::string a = CopyOf("kavlo/m2v_25.m2v", "a.m2v");
  std::string b = CopyOf("kavlo/m2v_25.m2v", "b.m2v");
  CStreamProjectDoc* project = TwoSourceProject(a, b);
  ASSERT_NE(project, nullptr);
  // Three different values, so that fields written in the wrong order cannot pass for one another.
  project->m_markIn = 3;
  project->m_markOut = 7;
  project->m_currentFrame = 5;
  ASSERT_TRUE(project->OnSaveDocument(Path("two.p2v").c_str()));
  Bytes bytes = ReadAll(Path("two.p2v"));
  Reader r{bytes};
  EXPECT_EQ(r.Str(), "Tesba Kavlo Project");
  EXPECT_EQ(r.U8(), 3);
  EXPECT_EQ(r.U8(), 12);
  EXPECT_EQ(r.U32(), 5u);
  EXPECT_EQ(r.U32(), 3u);
  EXPECT_EQ(r.U32(), 7u);
  ASSERT_EQ(r.U8(), 1);
  // The video record as the current version stores it. The fields before the tail take 151 bytes
  // and the tail 360, which makes 511.
  Bytes video = r.Take(511);
  // Copies the number out because fields in the file are not aligned: one of them starts at offset
  // 147.
  auto u32at = [&](size_t o) {
    uint32_t v;
    std::memcpy(&v, &video[o], 4);
    return v;
  };
  EXPECT_EQ(u32at(0), 96u);
  EXPECT_EQ(u32at(4), 64u);
  EXPECT_EQ(video[9], 3);     // 25 pictures/s
  EXPECT_EQ(u32at(147), 1u);  // MPEG-2
  // The same 360 bytes begin at 156 in memory but at 151 in the file, so the record cannot be
  // compared as one block.
  EXPECT_EQ(0, std::memcmp(&video[151],
                           reinterpret_cast<const uint8_t*>(project->m_videoFormat) + 156, 360));
  EXPECT_EQ(r.U8(), 0);  // no audio
  EXPECT_EQ(r.Str(), "Src List");
  ASSERT_EQ(r.U32(), 2u);
  for (const std::string& path : {a, b}) {
    // The source number depends on what else was opened in the run, so it is read past. The frame
    // count and the path follow it.
    r.U32();
    EXPECT_EQ(r.U32(), 12u);
    EXPECT_EQ(r.Str(), path);
  }
  EXPECT_EQ(r.Str(), "SEQ1");
  EXPECT_EQ(r.U32(), project->m_frameRate.rate);
  EXPECT_EQ(r.U32(), project->m_frameRate.scale);
  struct Piece {
    uint32_t in, out, number, last, first, anchor;
  };
  std::vector<Piece> pieces;
  // Each piece is announced by a 1. The byte that ends the loop is the list's closing 0 and is
  // already consumed, so the next read is the effects flag.
  while (r.U8() == 1) {
    // A braced list evaluates its reads from left to right, which keeps them in file order. In the
    // file, last comes before first.
    Piece p{r.U32(), r.U32(), r.U32(), r.U32(), r.U32(), r.U32()};
    pieces.push_back(p);
  }
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0].first, 1u);
  EXPECT_EQ(pieces[0].last, 12u);
  EXPECT_EQ(pieces[1].first, 13u);
  EXPECT_EQ(pieces[1].last, 18u);
  EXPECT_EQ(pieces[1].in, 3u);
  EXPECT_EQ(pieces[1].out, 8u);
  EXPECT_EQ(r.U8(), 1);  // effects
  EXPECT_EQ(r.Str(), "SEQ2");
  r.U32();
  r.U32();
  ASSERT_EQ(r.U8(), 1);
  // Six 32-bit fields, the same size as a piece of the edit list.
  r.Take(24);
  EXPECT_EQ(r.U32(), 1u);  // has effect
  // The length of the effect's name counts its terminating zero: "Tit" is stored as four bytes.
  EXPECT_EQ(r.U32(), 4u);
  EXPECT_EQ(r.Take(4), (Bytes{'T', 'i', 't', 0}));
  r.U32();                  // parameter
  EXPECT_EQ(r.U32(), 30u);  // alignment
  EXPECT_EQ(r.F64(), 2.0);
  EXPECT_EQ(r.F64(), 2.0);
  // The position appears twice: once for the title as a whole, and again for its only line after
  // the line count.
  EXPECT_EQ(r.U32(), 20u);
  EXPECT_EQ(r.U32(), 40u);
  EXPECT_EQ(r.U8(), 1);  // lines
  EXPECT_EQ(r.U32(), 20u);
  EXPECT_EQ(r.U32(), 40u);
  EXPECT_EQ(r.U32(), 0u);  // colour
  // The font is a 60-byte LOGFONT: the height comes first and the 32-byte face name starts at
  // offset 28.
  Bytes font = r.Take(60);
  int32_t height;
  std::memcpy(&height, font.data(), 4);
  EXPECT_EQ(height, 24);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&font[28])), "Sans");
  // The rest of the face name must be zero, so no leftover memory reaches the file.
  for (size_t i = 28 + 4; i < 60; ++i) EXPECT_EQ(font[i], 0) << i;
  EXPECT_EQ(r.U32(), 1u);
  EXPECT_EQ(r.Take(1), Bytes{'A'});
  EXPECT_EQ(r.U32(), 1u);    // scaled
  EXPECT_EQ(r.U32(), 576u);  // height before width
  EXPECT_EQ(r.U32(), 704u);
  EXPECT_EQ(r.U8(), 0);
  // Nothing may follow the closing byte. A field of the wrong size would also show here.
  EXPECT_EQ(r.at, bytes.size());
}

// Saved with sources 2 and 3, read after a restart where they become 1 and
// 2: every frame shows the same picture, and the source-in of every piece
// is right at once.
TEST_F(ProjectFile, ReloadAfterRestartRenumbersTheSources) {
  ASSERT_TRUE(Start());
  // Opened only to take number 1, which pushes a and b to 2 and 3. The project does not use it, so
  // it is not opened again after the restart.
  ASSERT_NE(OpenSourceDoc(Fixture("kavlo/m2v_gop300.m2v"), kVid2), nullptr);  // number 1
  std::string a = CopyOf("kavlo/m2v_25.m2v", "a.m2v");
  std::string b = CopyOf("kavlo/m2v_25.m2v", "b.m2v");
  CStreamProjectDoc* project = TwoSourceProject(a, b);
  ASSERT_NE(project, nullptr);
  // Guards the premise: if a did not have number 2 here, the reload would have nothing to
  // renumber.
  ASSERT_EQ(project->m_editList->GetSequenceSource(project->m_editList->FindContaining(1))
                ->GetSourceIndex(),
            2u);
  // Taken before the restart as plain values: paths and frames, free of source numbers, so they
  // can be compared with the loaded project.
  std::vector<ShownFrame> before = Frames(project);
  std::vector<uint32_t> sourceIns;
  for (POSITION pos = project->m_editList->GetHeadPosition(); pos != nullptr;)
    sourceIns.push_back(project->m_editList->NextPiece(pos)->GetSourceIn());
  ASSERT_TRUE(project->OnSaveDocument(Path("two.p2v").c_str()));

  Restart();
  CStreamProjectDoc* loaded = OpenProject(Path("two.p2v"));
  ASSERT_NE(loaded, nullptr);
  // Loading opens exactly the two sources the project names.
  EXPECT_EQ(Sources().size(), 2u);
  EXPECT_EQ(Frames(loaded), before);
  std::vector<uint32_t> after;
  for (POSITION pos = loaded->m_editList->GetHeadPosition(); pos != nullptr;) {
    const CSequencePreview* piece = loaded->m_editList->NextPiece(pos);
    after.push_back(piece->GetSourceIn());
    EXPECT_NE(piece->m_sourceRate, (CFrameRate{1, 1}));
  }
  EXPECT_EQ(after, sourceIns);
  EXPECT_EQ(loaded->m_effectList->GetCount(), 1);
}

TEST_F(ProjectFile, MovedAndMissingSources) {
  ASSERT_TRUE(Start());
  std::string a = CopyOf("kavlo/m2v_25.m2v", "a.m2v");
  std::string b = CopyOf("kavlo/m2v_25.m2v", "b.m2v");
  CStreamProjectDoc* project = TwoSourceProject(a, b);
  ASSERT_NE(project, nullptr);
  std::vector<ShownFrame> before = Frames(project);
  ASSERT_TRUE(project->OnSaveDocument(Path("two.p2v").c_str()));
  Restart();
  // b is renamed while the project file still holds its old path.
  fs::rename(b, Path("moved.m2v"));

  // Found again through the dialog.
  host.ExpectMessage(IDS_SOURCE_NOT_FOUND, IDYES);
  host.ExpectOpen({Path("moved.m2v").string()});
  CStreamProjectDoc* loaded = OpenProject(Path("two.p2v"));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->m_editList->GetLength(), 18u);
  // Frame 13 is the first of the second piece, so it shows whether that piece now uses the file
  // chosen in the dialog.
  EXPECT_EQ(Shown(*loaded->m_editList, 13).path, Path("moved.m2v").string());
  EXPECT_EQ(host.Pending(), 0u);

  // No, then Yes: the pieces of the missing source go and the gap closes.
  Restart();
  // The project was not saved after the file was found, so two.p2v still names b.m2v and the
  // question comes again.
  fs::remove(Path("moved.m2v"));
  host.ExpectMessage(IDS_SOURCE_NOT_FOUND, IDNO);
  host.ExpectMessage(IDS_SOURCE_REMOVED, IDYES);
  loaded = OpenProject(Path("two.p2v"));
  ASSERT_NE(loaded, nullptr);
  // Of 18 frames, the six from b are gone.
  EXPECT_EQ(loaded->m_editList->GetLength(), 12u);
  for (uint32_t p = 1; p <= 12; ++p) EXPECT_EQ(Shown(*loaded->m_editList, p), before[p - 1]);

  // No, then No: nothing of the project remains.
  Restart();
  // Counted after the restart, so the comparison covers only the refused opening.
  size_t recent = app->RecentFiles().size();
  host.ExpectMessage(IDS_SOURCE_NOT_FOUND, IDNO);
  host.ExpectMessage(IDS_SOURCE_REMOVED, IDNO);
  EXPECT_EQ(OpenProject(Path("two.p2v")), nullptr);
  EXPECT_TRUE(Projects().empty());
  EXPECT_EQ(app->RecentFiles().size(), recent);
  EXPECT_EQ(host.Pending(), 0u);
}

TEST_F(ProjectFile, AShorterSourceIsNotAdequate) {
  ASSERT_TRUE(Start());
  std::string a = CopyOf("kavlo/m2v_gop300.m2v", "a.m2v");
  CStreamSourceDoc* source = OpenSourceDoc(a, kVid2);
  ASSERT_NE(source, nullptr);
  CStreamProjectDoc* project = NewProject(kKindVid2);
  // The piece lies far beyond picture 12, so the shorter file put in place below cannot supply any
  // of it.
  CopyFromSource(source, 500, 600);
  ASSERT_TRUE(project->PasteClipboard());
  ASSERT_TRUE(project->OnSaveDocument(Path("long.p2v").c_str()));
  Restart();
  // The path still exists, so the search for a missing source is not what gets tested: the file is
  // found but is too short.
  CopyOf("kavlo/m2v_25.m2v", "a.m2v");  // 12 pictures now
  host.ExpectMessage(IDS_SOURCE_NOT_ADEQUATE, IDNO);
  host.ExpectMessage(IDS_SOURCE_REMOVED, IDNO);
  EXPECT_EQ(OpenProject(Path("long.p2v")), nullptr);
  EXPECT_EQ(host.Pending(), 0u);
}

// Older versions differ only in their video record: each gives the
// record of the source back (version 5 takes the sizes from the source).
TEST_F(ProjectFile, VersionsOneToFive) {
  ASSERT_TRUE(Start());
  std::string a = CopyOf("kavlo/m2v_25.m2v", "a.m2v");
  CStreamSourceDoc* source = OpenSourceDoc(a, kVid2);
  ASSERT_NE(source, nullptr);
  // A copy owned by the test. The references and the tail pointer below look into it, so it must
  // live through all the rounds.
  std::unique_ptr<VideoFormatRecord> own(source->GetStreamFile()->CopyVideoFormat());
  ASSERT_NE(own, nullptr);
  const VideoFormatRecord& v = *own;
  const AVIStreamHeader* header = source->GetStreamFile()->GetVideoHeader();
  const auto* tail = reinterpret_cast<const uint8_t*>(&v) + 156;
  // Version 3 is left out because it is the one the program writes, and the tests that save and
  // reload cover it.
  for (uint8_t version : {1, 2, 4, 5}) {
    SCOPED_TRACE((int)version);
    Writer w;
    w.Str("Tesba Kavlo Project");
    w.U8(version);
    w.U8(12);
    // Current frame 3, mark in 2, mark out 4: all different, so the checks at the end of the round
    // would notice a swap.
    w.U32(3);
    w.U32(2);
    w.U32(4);
    w.U8(1);
    if (version == 1) {
      // Version 1 stores one block with its fields aligned. Bytes 6-7 and 145-147 are gaps and
      // stay zero, and the tail starts at 152, so 152 + 360 = 512.
      Bytes block(512, 0);
      uint16_t h = (uint16_t)v.horizontalSize, vert = (uint16_t)v.verticalSize;
      std::memcpy(&block[0], &h, 2);
      std::memcpy(&block[2], &vert, 2);
      block[4] = v.aspectRatioInformation;
      block[5] = v.frameRateCode;
      std::memcpy(&block[8], &v.bitRateValue, 4);
      std::memcpy(&block[12], &v.vbvBufferSizeValue, 2);
      block[14] = v.constrainedParametersFlag;
      block[15] = v.loadIntraQuantiserMatrix;
      block[16] = v.loadNonIntraQuantiserMatrix;
      std::memcpy(&block[17], v.intraQuantiserMatrix, 64);
      std::memcpy(&block[81], v.nonIntraQuantiserMatrix, 64);
      std::memcpy(&block[148], &v.mpeg2, 4);
      std::memcpy(&block[152], tail, 360);
      w.Raw(block.data(), block.size());
    } else {
      // The other versions are packed without gaps, with 16-bit sizes: 507 bytes for versions 2
      // and 4. Version 5 drops the two sizes and takes 503.
      if (version != 5) {
        w.U16((uint16_t)v.horizontalSize);
        w.U16((uint16_t)v.verticalSize);
      }
      w.U8(v.aspectRatioInformation);
      w.U8(v.frameRateCode);
      w.U32(v.bitRateValue);
      w.U16(v.vbvBufferSizeValue);
      w.U8(v.constrainedParametersFlag);
      w.U8(v.loadIntraQuantiserMatrix);
      w.U8(v.loadNonIntraQuantiserMatrix);
      w.Raw(v.intraQuantiserMatrix, 64);
      w.Raw(v.nonIntraQuantiserMatrix, 64);
      w.U32(v.mpeg2);
      w.Raw(tail, 360);
    }
    w.U8(0);
    w.Str("Src List");
    w.U32(1);
    w.U32(source->GetStreamFile()->GetSourceIndex());
    w.U32(12);
    w.Str(a);
    w.Str("SEQ1");
    w.U32(header->dwRate);
    w.U32(header->dwScale);
    w.U8(1);
    // In, out, source number, last, first and anchor: the whole source, 1-12, laid on project
    // frames 1-12.
    for (uint32_t field : {1u, 12u, source->GetStreamFile()->GetSourceIndex(), 12u, 1u, 1u})
      w.U32(field);
    w.U8(0);
    w.U8(0);
    fs::path path = Path("v" + std::to_string(version) + ".p2v");
    WriteAll(path, w.b);
    CStreamProjectDoc* project = OpenProject(path);
    ASSERT_NE(project, nullptr);
    const VideoFormatRecord* read = project->m_videoFormat;
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->horizontalSize, v.horizontalSize);
    EXPECT_EQ(read->verticalSize, v.verticalSize);
    EXPECT_EQ(read->frameRateCode, v.frameRateCode);
    EXPECT_EQ(read->bitRateValue, v.bitRateValue);
    EXPECT_EQ(read->vbvBufferSizeValue, v.vbvBufferSizeValue);
    EXPECT_EQ(0, std::memcmp(read->intraQuantiserMatrix, v.intraQuantiserMatrix, 64));
    EXPECT_EQ(0, std::memcmp(read->nonIntraQuantiserMatrix, v.nonIntraQuantiserMatrix, 64));
    EXPECT_EQ(read->mpeg2, v.mpeg2);
    EXPECT_EQ(0, std::memcmp(reinterpret_cast<const uint8_t*>(read) + 156, tail, 360));
    EXPECT_EQ(project->m_editList->GetLength(), 12u);
    EXPECT_EQ(project->m_currentFrame, 3u);
    EXPECT_EQ(project->m_markIn, 2u);
    EXPECT_EQ(project->m_markOut, 4u);
    project->SetModifiedFlag(FALSE);
    project->OnCloseDocument();
  }
}

// Files that are refused: nothing opens, no recent entry is added.
TEST_F(ProjectFile, RefusedFiles) {
  ASSERT_TRUE(Start());
  std::string a = CopyOf("kavlo/m2v_25.m2v", "a.m2v");
  std::string b = CopyOf("kavlo/m2v_25.m2v", "b.m2v");
  CStreamProjectDoc* project = TwoSourceProject(a, b);
  ASSERT_NE(project, nullptr);
  ASSERT_TRUE(project->OnSaveDocument(Path("two.p2v").c_str()));
  const Bytes good = ReadAll(Path("two.p2v"));
  // Gives the offset of the first match, or the file's size when there is none. For a tag this is
  // its first letter, one past the length byte.
  auto find = [&](const std::string& text) {
    auto it = std::search(good.begin(), good.end(), text.begin(), text.end());
    return (size_t)(it - good.begin());
  };
  // The explicit length keeps the terminating zero in the searched text, as the file stores it.
  const size_t name = find(std::string("Tit\0", 4));
  // Steps over the name, the parameter, the alignment, the two ratios and the position to reach
  // the line count.
  const size_t lines = name + 4 + 4 + 4 + 8 + 8 + 8;
  // Steps over the line count, the line's position, its colour and its font to reach the length of
  // its text.
  const size_t textLength = lines + 1 + 8 + 4 + 60;
  // Counted from the end: the last byte closes the effect list, and the design height and width
  // take the eight before it. Height is at this offset and width four bytes later.
  const size_t design = good.size() - 1 - 8;
  // Overwrites bytes in a copy without changing its length, so each case differs from a good file
  // in one field.
  auto patched = [&](size_t at, Bytes with) {
    Bytes out = good;
    std::copy(with.begin(), with.end(), out.begin() + (long)at);
    return out;
  };
  auto u32 = [](uint32_t v) {
    Bytes out(4);
    std::memcpy(out.data(), &v, 4);
    return out;
  };
  struct Case {
    const char* name;
    Bytes bytes;
    int cause;
  };
  // The title's length byte. The source count follows it and the eight letters, hence the 9 below.
  const size_t srcList = find("Src List") - 1;
  const size_t count = srcList + 9;
  // Kind 13 and the tag SEQ1 are valid elsewhere but wrong at these places. An oversized count or
  // text length must fail as badIndex, not by running off the end. The first cut keeps 33 bytes
  // from the source count: 4 for the count, 8 for the entry's two numbers, the path's length byte
  // and 20 characters. The second loses the closing byte and half of the design width.
  const std::vector<Case> cases = {
      {"header", patched(1, {'X'}), CArchiveException::badIndex},
      {"version 6", patched(20, {6}), CArchiveException::badIndex},
      {"version 0", patched(20, {0}), CArchiveException::badIndex},
      {"kind", patched(21, {13}), CArchiveException::badIndex},
      {"source-list title", patched(srcList + 1, {'s'}), CArchiveException::badIndex},
      {"list tag", patched(find("SEQ1"), {'S', 'E', 'Q', '3'}), CArchiveException::badIndex},
      {"effect tag", patched(find("SEQ2"), {'S', 'E', 'Q', '1'}), CArchiveException::badIndex},
      {"source count", patched(count, u32(100000)), CArchiveException::badIndex},
      {"effect name", patched(name, {'T', 'i', 'x'}), CArchiveException::badIndex},
      {"effect name length", patched(name - 4, u32(81)), CArchiveException::badIndex},
      {"eleven lines", patched(lines, {11}), CArchiveException::badIndex},
      {"text length", patched(textLength, u32(0x7fffffff)), CArchiveException::badIndex},
      {"design width 0", patched(design + 4, u32(0)), CArchiveException::badIndex},
      {"design height 0", patched(design, u32(0)), CArchiveException::badIndex},
      {"path past the end", Bytes(good.begin(), good.begin() + (long)count + 33),
       CArchiveException::endOfFile},
      {"truncated", Bytes(good.begin(), good.end() - 3), CArchiveException::endOfFile},
  };
  size_t recent = app->RecentFiles().size();
  // The good project is still open, so the count is compared with this one and not with zero.
  size_t projects = Projects().size();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path path = Path("bad.p2v");
    WriteAll(path, c.bytes);
    // Opening through the application shows only a message, the same one for every case. The exact
    // cause is checked separately below.
    host.ExpectMessage(AFX_IDP_FAILED_INVALID_FORMAT);
    EXPECT_EQ(OpenProject(path), nullptr);
    EXPECT_EQ(Projects().size(), projects);
    EXPECT_EQ(app->RecentFiles().size(), recent);
    EXPECT_EQ(host.Pending(), 0u);
    // The cause, through the document's own reading.
    auto* doc = static_cast<CStreamProjectDoc*>(RUNTIME_CLASS(CVid2ProjectDoc)->CreateObject());
    CMemFile memory;
    memory.Write(c.bytes.data(), (UINT)c.bytes.size());
    // Writing left the position at the end, and loading has to start from the first byte.
    memory.SeekToBegin();
    // Stays -1 when Serialize throws no archive exception, which matches neither expected cause.
    int cause = -1;
    try {
      // Declared inside the try block, so the archive is gone before the file it reads from and
      // before the document is deleted.
      CArchive ar(&memory, CArchive::load);
      doc->Serialize(ar);
    } catch (CArchiveException* e) {
      cause = e->m_cause;
      // Framework exceptions are thrown as pointers, and the handler that ends one must release it
      // with Delete.
      e->Delete();
    }
    EXPECT_EQ(cause, c.cause);
    // The document was created directly and never opened by the application, so the test deletes
    // it itself.
    delete doc;
  }
}

}  // namespace
