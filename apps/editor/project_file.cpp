// The project file: position and marks, the formats the pieces share, the
// sources (found again, checked, renumbered or dropped on reading), the edit
// list and the effect list.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "apps/common/app_utilities.h"
#include "apps/editor/kavlo_resources.h"
#include "apps/editor/main_frame.h"
#include "apps/editor/source_list.h"
#include "apps/editor/stream_file.h"
#include "apps/editor/stream_project_doc.h"
#include "mpeglib/access/format_api.h"
#include "mpeglib/streams/handles/audio_stream.h"
#include "platform/framework/app.h"
#include "platform/framework/file_dialog.h"

namespace {

// Saves a project to an archive and loads it back, with Serialize choosing between StoreProject
// and LoadProject, which must keep the same order of fields. A load first reads the whole archive
// into objects of its own, so a file refused while reading leaves the document as it was.
// ResolveSource then pairs each stored source with an open stream file and renumbers the loaded
// lists to match, asking the user through FindSourceFile or DropSource when a source is missing or
// does not fit. InstallLoaded finally hands lists and formats to the document, which needs the
// sources settled because rates and missing formats come from them.
constexpr BYTE kProjectVersion = 3;
// The record's bytes from its profile_and_level field on, stored as they are.
constexpr size_t kVideoTailOffset = offsetof(VideoFormatRecord, profileAndLevelIndication);
constexpr size_t kVideoTail = sizeof(VideoFormatRecord) - kVideoTailOffset;
// A version 1 block is 512 bytes with this tail at offset 152, and 152 + 360 fills it exactly. The
// tail is stored as raw bytes, so a change of its size would make existing files unreadable; the
// build stops instead.
static_assert(kVideoTail == 360);
// The smallest stored source entry: two numbers and an empty path.
constexpr ULONGLONG kSmallestSourceEntry = 9;

// A count rather than a flag, so that a load started while another is pumping messages does not
// end the state for the outer one.
int g_loading = 0;

[[noreturn]] void RefuseFile() { AfxThrowArchiveException(CArchiveException::badIndex); }

CString ResourceText(UINT id) {
  CString text;
  text.LoadString(id);
  return text;
}

// Writes the form that ReadVideoRecord reads for version 3, with the sizes at the full width of
// the record's fields. Changing the order or type of a field here changes the file format and
// needs a new version number.
void WriteVideoRecord(CArchive& ar, const VideoFormatRecord& v) {
  ar << v.horizontalSize << v.verticalSize << v.aspectRatioInformation << v.frameRateCode;
  ar << v.bitRateValue << v.vbvBufferSizeValue << v.constrainedParametersFlag;
  ar << v.loadIntraQuantiserMatrix << v.loadNonIntraQuantiserMatrix;
  ar.Write(v.intraQuantiserMatrix, 64);
  ar.Write(v.nonIntraQuantiserMatrix, 64);
  ar << v.mpeg2;
  ar.Write(reinterpret_cast<const uint8_t*>(&v) + kVideoTailOffset, kVideoTail);
}

// The video record in the form of a version (1 to 5).
void ReadVideoRecord(CArchive& ar, BYTE version, VideoFormatRecord& v) {
  uint8_t* tail = reinterpret_cast<uint8_t*>(&v) + kVideoTailOffset;
  // Version 1 is one fixed block read at fixed offsets. The two sizes are 16 bits wide and are
  // widened, and bytes 6, 7 and 145 to 147 are skipped.
  if (version == 1) {
    uint8_t block[512];
    ar.ReadExactly(block, sizeof block);
    uint16_t h, w;
    std::memcpy(&h, block, 2);
    std::memcpy(&w, block + 2, 2);
    v.horizontalSize = h;
    v.verticalSize = w;
    v.aspectRatioInformation = block[4];
    v.frameRateCode = block[5];
    std::memcpy(&v.bitRateValue, block + 8, 4);
    std::memcpy(&v.vbvBufferSizeValue, block + 12, 2);
    v.constrainedParametersFlag = block[14];
    v.loadIntraQuantiserMatrix = block[15];
    v.loadNonIntraQuantiserMatrix = block[16];
    std::memcpy(v.intraQuantiserMatrix, block + 17, 64);
    std::memcpy(v.nonIntraQuantiserMatrix, block + 81, 64);
    std::memcpy(&v.mpeg2, block + 148, 4);
    std::memcpy(tail, block + 152, kVideoTail);
    return;
  }
  // Versions 2 and 4 hold 16-bit sizes, version 3 holds them as wide as the record does. Version 5
  // holds none, so the record keeps what the caller put there; TakeMissingSizes fills in sizes
  // that are both zero.
  if (version == 2 || version == 4) {
    uint16_t h, w;
    ar >> h >> w;
    v.horizontalSize = h;
    v.verticalSize = w;
  } else if (version == 3) {
    ar >> v.horizontalSize >> v.verticalSize;
  }
  ar >> v.aspectRatioInformation >> v.frameRateCode >> v.bitRateValue >> v.vbvBufferSizeValue;
  ar >> v.constrainedParametersFlag >> v.loadIntraQuantiserMatrix >> v.loadNonIntraQuantiserMatrix;
  ar.ReadExactly(v.intraQuantiserMatrix, 64);
  ar.ReadExactly(v.nonIntraQuantiserMatrix, 64);
  ar >> v.mpeg2;
  ar.ReadExactly(tail, kVideoTail);
}

// The header of a source: its video one, else its audio one.
const AVIStreamHeader* StreamHeaderOf(CStreamFile* source) {
  const AVIStreamHeader* header = source->GetVideoHeader();
  return header != nullptr ? header : source->GetAudioHeader();
}

CStreamFile* OpenSourceNamed(const CString& name) {
  CFichierListe* list = SourceList();
  if (list == nullptr) return nullptr;
  for (INT_PTR i = 0; i < list->GetSize(); ++i)
    if (CStreamFile* file = list->GetFile(i); file != nullptr && file->GetName() == name)
      return file;
  return nullptr;
}

// The name replaces %1 in the resource text. An answer other than Yes counts as No.
bool AskYesNo(UINT id, const CString& name) {
  CString text;
  AfxFormatString1(text, id, name);
  MessageBeep(MB_ICONQUESTION);
  return AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION, id) == IDYES;
}

// Counts a running load for the refusals of the commands.
class LoadingScope {
 public:
  LoadingScope() { ++g_loading; }
  // Runs also when the load is left by an exception, so an abandoned load does not keep IsLoading
  // true.
  ~LoadingScope() { --g_loading; }
};

}  // namespace

// One row of the stored source table. The number is the index the source had when the project was
// saved, and the pieces refer to it; ResolveSource changes it to the index the source has now.
struct CStreamProjectDoc::SourceEntry {
  uint32_t number;
  uint32_t kind;
  CString path;
};

// The count is shared by all documents, so a load in one makes this true for every other as well.
bool CStreamProjectDoc::IsLoading() { return g_loading != 0; }

void CStreamProjectDoc::Serialize(CArchive& ar) {
  if (ar.IsStoring())
    StoreProject(ar);
  else
    LoadProject(ar);
}

void CStreamProjectDoc::StoreProject(CArchive& ar) {
  // The header is a resource text that LoadProject compares literally, so changing or translating
  // that string makes existing projects unreadable. The same holds for the source list title
  // below.
  ar << ResourceText(IDS_PROJECT_HEADER) << kProjectVersion << m_kind;
  ar << m_currentFrame << m_markIn << m_markOut;
  ar << (uint8_t)(m_videoFormat != nullptr);
  if (m_videoFormat != nullptr) WriteVideoRecord(ar, *m_videoFormat);
  ar << (uint8_t)(m_audioFormat != nullptr);
  if (m_audioFormat != nullptr) ar.Write(m_audioFormat, sizeof(AudioFormatRecord));
  ar << ResourceText(IDS_PROJECT_SOURCE_LIST);
  // Gathered first because the count goes before the entries. Sources without a piece in the edit
  // list are left out, but an empty edit list stores every open source.
  std::vector<CStreamFile*> sources;
  if (CFichierListe* list = SourceList())
    for (INT_PTR i = 0; i < list->GetSize(); ++i)
      if (CStreamFile* file = list->GetFile(i);
          file != nullptr &&
          (IsEditListEmpty() || m_editList->UsesSource((int32_t)file->GetSourceIndex())))
        sources.push_back(file);
  ar << (uint32_t)sources.size();
  for (CStreamFile* file : sources)
    ar << file->GetSourceIndex() << file->GetKind() << file->GetName();
  m_editList->WriteArchive(ar);
  // The flag byte tells the reader whether an effect list follows; a missing list and an empty one
  // are stored alike.
  const bool effects = m_effectList != nullptr && !m_effectList->IsEmpty();
  ar << (uint8_t)effects;
  if (effects) m_effectList->WriteArchive(ar);
}

void CStreamProjectDoc::LoadProject(CArchive& ar) {
  CString header;
  ar >> header;
  if (header != ResourceText(IDS_PROJECT_HEADER)) RefuseFile();
  BYTE version, kind;
  ar >> version;
  if (version < 1 || version > 5) RefuseFile();
  ar >> kind;
  // A project loads only into a document of its own kind; the kind is never converted.
  if (kind != m_kind) RefuseFile();
  uint32_t current, in, out;
  ar >> current >> in >> out;
  // Formats, table and lists are the load's own until they are installed.
  std::unique_ptr<VideoFormatRecord> video;
  std::unique_ptr<AudioFormatRecord> audio;
  uint8_t present;
  ar >> present;
  if (present != 0) {
    video = std::make_unique<VideoFormatRecord>();
    ReadVideoRecord(ar, version, *video);
  }
  ar >> present;
  if (present != 0) {
    audio = std::make_unique<AudioFormatRecord>();
    ar.ReadExactly(audio.get(), sizeof(AudioFormatRecord));
  }
  CString title;
  ar >> title;
  if (title != ResourceText(IDS_PROJECT_SOURCE_LIST)) RefuseFile();
  uint32_t count;
  ar >> count;
  // Checked before the table is allocated, so a damaged count cannot ask for a huge block. With 90
  // bytes left at most 90 / 9 = 10 entries are possible, and a count of 11 is refused.
  if (count > ar.Remaining() / kSmallestSourceEntry) RefuseFile();
  std::vector<SourceEntry> table(count);
  for (SourceEntry& entry : table) ar >> entry.number >> entry.kind >> entry.path;
  auto edits = std::make_unique<CSequenceList>();
  edits->ReadArchive(ar);
  std::unique_ptr<CPreviewList> effects;
  ar >> present;
  if (present != 0) {
    effects = std::make_unique<CPreviewList>();
    effects->ReadArchive(ar);
  }
  // The archive has been read completely by now, so from here on failures come from the sources
  // and not from the file's form.
  m_currentFrame = current;
  m_markIn = in;
  m_markOut = out;

  if (SourceList() == nullptr) SetSourceList(new CFichierListe);
  LoadingScope loading;
  // The entries must be taken in table order, because settling one can change the stored numbers
  // of those after it.
  for (size_t i = 0; i < table.size(); ++i) {
    bool abandon = false;
    CStreamFile* source =
        ResolveSource(table, i, edits.get(), effects.get(), video.get(), audio.get(), abandon);
    if (abandon) {
      // Nothing of the project stays; the framework's open fails silently.
      DeleteContents();
      AfxThrowUserException();
    }
    AfxPumpMessages();
  }
  // Ownership of all four objects passes to the document here; until this call an exception frees
  // them.
  InstallLoaded(edits.release(), effects.release(), video.release(), audio.release());
  // The stored marks come back as saved: the snapping of the interactive
  // marks would move them and the current frame.
  CStreamProjectDoc::OnUpdateIn(in);
  CStreamProjectDoc::OnUpdateOut(out);
  SetCurrentFrame(current);
  UpdateAllViews(nullptr, kHintAll);
}

CStreamFile* CStreamProjectDoc::ResolveSource(std::vector<SourceEntry>& table, size_t i,
                                              CSequenceList* edits, CPreviewList* effects,
                                              VideoFormatRecord* video,
                                              const AudioFormatRecord* audio, bool& abandon) {
  // Each turn of the loop tries one file name, first the stored path, then whatever the user
  // picks. A null result means the source was dropped; abandon tells whether the whole load ends
  // with it.
  SourceEntry& entry = table[i];
  CString name = entry.path;
  for (;;) {
    // A file already open is shared instead of being opened a second time.
    CStreamFile* source = OpenSourceNamed(name);
    if (source == nullptr) {
      uint32_t number = 0;
      CMainFrame* frame = KavloMainFrame();
      // A result of 0 means the file was opened and its number filled in; without a main frame the
      // attempt counts as failed.
      int made = frame != nullptr ? frame->CreateStreamFile(name, (BYTE)entry.kind, &number, 0) : 1;
      if (made != 0) {
        if (AskYesNo(IDS_SOURCE_NOT_FOUND, name)) {
          name = FindSourceFile(entry.kind);
          continue;
        }
        return DropSource(table[i], edits, abandon);
      }
      source = LookUpSource((int32_t)number);
      if (source == nullptr) return DropSource(table[i], edits, abandon);
    }
    TakeMissingSizes(source, video);
    // The highest frame used is looked up under the stored number, so this check has to come
    // before the renumbering below. Without pieces there is nothing to fit, and the check is
    // skipped.
    if (!edits->IsEmpty() &&
        !SourceFits(source, edits->GetMaxSourceOut((int32_t)entry.number), video, audio)) {
      if (AskYesNo(IDS_SOURCE_NOT_ADEQUATE, name)) {
        name = FindSourceFile(entry.kind);
        continue;
      }
      return DropSource(table[i], edits, abandon);
    }
    // Numbers are swapped, not overwritten, since the new number may already belong to pieces of a
    // later entry. Say entries 1 and 2 open as 2 and 1. For the first, pieces 1 and 2 trade
    // numbers and the later entry becomes 1, so it still points at its own pieces; on its turn its
    // number already matches.
    const uint32_t m = source->GetSourceIndex();
    if (m != entry.number) {
      edits->SwapSourceNumbers((int32_t)entry.number, (int32_t)m);
      if (effects != nullptr) effects->SwapSourceNumbers((int32_t)entry.number, (int32_t)m);
      for (size_t j = i + 1; j < table.size(); ++j)
        if (table[j].number == m) {
          table[j].number = entry.number;
          break;
        }
      entry.number = m;
    }
    return source;
  }
}

// Yes to 10138 removes the source's pieces; No abandons the load.
CStreamFile* CStreamProjectDoc::DropSource(const SourceEntry& entry, CSequenceList* edits,
                                           bool& abandon) {
  // The question shows the stored path, even if the user has picked other files since. Removal
  // also closes the gaps, so later pieces move forward.
  if (AskYesNo(IDS_SOURCE_REMOVED, entry.path))
    edits->RemoveSourceElements((int32_t)entry.number);
  else
    abandon = true;
  return nullptr;
}

// A record stored without picture sizes takes those of the first source
// found with a video format, before that source is checked against it.
void CStreamProjectDoc::TakeMissingSizes(CStreamFile* source, VideoFormatRecord* video) {
  if (video == nullptr || video->horizontalSize != 0 || video->verticalSize != 0) return;
  std::unique_ptr<VideoFormatRecord> own(source->CopyVideoFormat());
  if (!own) return;
  video->horizontalSize = own->horizontalSize;
  video->verticalSize = own->verticalSize;
}

// Decides whether a source can serve its pieces. Both comparison functions report a mismatch as 0,
// and a source that has no format of a type is not refused for it.
bool CStreamProjectDoc::SourceFits(CStreamFile* source, uint32_t maxOut,
                                   const VideoFormatRecord* video, const AudioFormatRecord* audio) {
  const AVIStreamHeader* header = StreamHeaderOf(source);
  // Frames count from 1, so a piece ending at source frame 300 needs a length of at least 300.
  if (header == nullptr || maxOut > header->dwLength) return false;
  if (audio != nullptr) {
    std::unique_ptr<AudioFormatRecord> own(source->CopyAudioFormat());
    if (own && AudioFormatComp(audio, own.get(), 0) == 0) return false;
  }
  if (video != nullptr) {
    std::unique_ptr<VideoFormatRecord> own(source->CopyVideoFormat());
    if (own && VideoFormatCompatible(video, own.get()) == 0) return false;
  }
  return true;
}

void CStreamProjectDoc::InstallLoaded(CSequenceList* edits, CPreviewList* effects,
                                      VideoFormatRecord* video, AudioFormatRecord* audio) {
  // The undo lists belong to the project being replaced and go with it.
  delete m_undoEditList;
  delete m_undoEffectList;
  m_undoEditList = m_undoEffectList = nullptr;
  delete m_editList;
  m_editList = edits;
  delete m_videoFormat;
  delete m_audioFormat;
  m_videoFormat = video;
  m_audioFormat = audio;
  // Pieces read from the file take their sources' rates now.
  m_editList->RefreshSourceRates();
  if (!m_editList->IsEmpty()) {
    CStreamFile* first = m_editList->GetSequenceSource(m_editList->FindSequenceAt(1));
    const AVIStreamHeader* header = nullptr;
    if (first != nullptr)
      header = m_videoFormat != nullptr   ? first->GetVideoHeader()
               : m_audioFormat != nullptr ? first->GetAudioHeader()
                                          : nullptr;
    if (header != nullptr) {
      // SetFrameRate rescales the pieces, so the length is taken only afterwards.
      m_frameRate = CFrameRate{header->dwRate, header->dwScale};
      m_editList->SetFrameRate(m_frameRate);
      m_state.Clear(kDocViewsHaveRate);
    }
    m_lastFrame = m_editList->GetLength();
  }
  if (effects != nullptr) {
    delete m_effectList;
    m_effectList = effects;
    m_effectList->SetFrameRate(m_frameRate);
  } else if (m_effectList == nullptr) {
    m_effectList = new CPreviewList;
  }
  // The old edit list was deleted above, so the link must be set again even when the effect list
  // itself was kept.
  m_effectList->m_link = m_editList;
  // All pieces may have gone with dropped sources; an empty project keeps no formats.
  if (m_editList->IsEmpty()) {
    delete m_audioFormat;
    delete m_videoFormat;
    m_audioFormat = nullptr;
    m_videoFormat = nullptr;
    return;
  }
  CStreamFile* first = m_editList->GetSequenceSource(m_editList->FindSequenceAt(1));
  if (first == nullptr) return;
  // Formats the file lacked come from the first piece's source, but video kinds get no audio
  // format and audio kinds no video format.
  if (m_kind != kKindVid1 && m_kind != kKindVid2 && m_audioFormat == nullptr)
    m_audioFormat = first->CopyAudioFormat();
  if (m_kind != kKindAud1 && m_kind != kKindAud2 && m_kind != kKindAc3 && m_videoFormat == nullptr)
    m_videoFormat = first->CopyVideoFormat();
}

CString CStreamProjectDoc::FindSourceFile(uint32_t kind) {
  struct Row {
    uint32_t kind;
    const char* key;
    DWORD filter;
  };
  static const Row kRows[] = {
      {kKindAud1, "Aud1SourceDir", 1}, {kKindVid1, "Vid1SourceDir", 2},
      {kKindSys1, "Sys1SourceDir", 3}, {kKindAud2, "Aud2SourceDir", 4},
      {kKindVid2, "Vid2SourceDir", 2}, {kKindTra2, "Tra2SourceDir", 7},
      {kKindAc3, "Ac3SourceDir", 8},   {16, "VobSourceDir", 9},
  };
  // A kind not found in the table keeps this row.
  Row row{kind, "Prg2SourceDir", 3};
  for (const Row& r : kRows)
    if (r.kind == kind) row = r;
  // The dialog expects strings separated by NUL and ended by an empty one, so the extra NUL goes
  // in before the conversion and is counted in its size.
  std::string filter = ResourceText(IDS_FIND_SOURCE_FILTER).str();
  filter += '\0';
  FilterLinesToNul(filter.data(), (int)filter.size());
  std::string field(MAX_PATH, '\0');
  const char* start = kind == kKindVid1   ? "*.mpv;*.m1v;*.vbs;*.mpg;*.vid;*.mv1"
                      : kind == kKindSys1 ? "*.m1s;*.sbs;*.mps;*.mpg;*.sys;*.ms1"
                                          : "";
  // Copying one byte less than the buffer keeps its final NUL.
  std::strncpy(field.data(), start, field.size() - 1);
  CWinApp* app = AfxGetApp();
  CString folder = app != nullptr ? app->GetProfileString("Directories", row.key) : CString();
  CString title = ResourceText(IDS_OPEN_SOURCE_TITLE);
  OPENFILENAME ofn;
  ofn.lpstrFile = field.data();
  ofn.nMaxFile = (DWORD)field.size();
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = row.filter;
  ofn.lpstrInitialDir = folder;
  ofn.lpstrTitle = title;
  ofn.lpstrDefExt = "MPG";
  ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
  GetOpenFileName(&ofn);
  AfxPumpMessages();
  std::string chosen = field.c_str();
  // nFileOffset is where the file name begins: for /clips/a.mpg it is 7, and /clips/ is remembered
  // with its separator.
  if (app != nullptr && ofn.nFileOffset > 0)
    app->WriteProfileString("Directories", row.key, chosen.substr(0, ofn.nFileOffset).c_str());
  return CString(chosen.c_str());
}
