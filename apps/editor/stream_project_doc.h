// The project document: an edit list of pieces of sources with effects over
// it, one level of undo, the formats every piece must match and the name of
// the movie being created; its editing commands and its project file.
#pragma once

#include <memory>
#include <vector>

#include "apps/editor/sequence_list.h"
#include "apps/editor/stream_doc.h"
#include "mpeglib/access/audio_format.h"
#include "mpeglib/access/video_format.h"

class CStreamProjectDoc : public CStreamDoc {
  DECLARE_DYNAMIC(CStreamProjectDoc)
 public:
  ~CStreamProjectDoc() override;

  BOOL OnNewDocument() override;
  BOOL OnOpenDocument(const char* path) override;
  void OnCloseDocument() override;
  void Serialize(CArchive& ar) override;
  void OnUpdateIn(uint32_t frame) override;
  void OnUpdateOut(uint32_t frame) override;
  int OpenDisplay(uint32_t frame, CPictureHolder* picture, bool editListOnly) override;
  int CloseDisplay(bool editListOnly) override;
  bool PlayStep() override;
  int ShowFrame(uint32_t frame, CPictureHolder* holder, bool editListOnly) override;
  using CStreamDoc::ShowFrame;
  void SetCurrentFrame(uint32_t frame) override;
  virtual void ResetContents();
  void ReleaseFormats();

  // Editing commands (refusals show their message and change nothing).
  bool CopySelection();
  bool CutSelection();
  bool DeleteSelection(bool keepGap);
  bool PasteClipboard();
  // Compatibility of a list (the clipboard's by default) with the project:
  // 0 fits, 1 empty clipboard, 2 audio, 3 video, 4 neither. An empty
  // project takes the list's formats and rate.
  int PrepareForPaste(CSequenceList* list = nullptr);
  int GetPasteCompatibility(CSequenceList* list = nullptr);
  bool CanPaste(CSequenceList* list = nullptr);
  void SaveUndo();
  bool Undo();
  bool ApplyEffect(UINT effectId);
  // Writes the project as a new stream of its kind (form: the type chosen in
  // the save dialog, from 0); 0 when it refused to start.
  virtual int CreateMovie(const char* outputPath, HWND owner, BYTE form);
  // 0 when the first piece's source fits a Video CD; else bit 2 its audio,
  // bit 1 its video breaks the limits; 3 for kind 0.
  BYTE CheckVideoCdCompliance();
  // Re-applies the marks and the current frame that lie in from .. to.
  void RevalidatePositions(uint32_t from, uint32_t to);

  // Save: to the path, or through the kind's Save As dialog.
  void OnFileSave();
  // The save question on closing saves through the same flow.
  BOOL DoFileSave() override;
  // The Open dialog that finds a moved source of an editor kind.
  static CString FindSourceFile(uint32_t kind);
  // True while a project file's sources are being resolved (its message
  // pumps): nothing may change sources, lists or the clipboard.
  static bool IsLoading();

  // The edit list is missing or holds no piece.
  bool IsEditListEmpty() const { return m_editList == nullptr || m_editList->IsEmpty(); }
  // The undo copy of the edit list holds a piece.
  bool HasUndoPieces() const { return m_undoEditList != nullptr && !m_undoEditList->IsEmpty(); }
  CSequenceList* EditList() const { return m_editList; }

  CSequenceList* m_editList = nullptr;
  CSequenceList* m_undoEditList = nullptr;
  CPreviewList* m_effectList = nullptr;
  CSequenceList* m_undoEffectList = nullptr;
  uint32_t m_undoPosition[3] = {0, 0, 0};
  CFrameRate m_displayedRate{1, 1};
  AudioFormatRecord* m_audioFormat = nullptr;
  VideoFormatRecord* m_videoFormat = nullptr;
  CString* m_outputName = nullptr;
  // The first source's formats as the Video CD test saw them.
  std::unique_ptr<AudioFormatRecord> m_vcdAudioFormat;
  std::unique_ptr<VideoFormatRecord> m_vcdVideoFormat;

 protected:
  explicit CStreamProjectDoc(BYTE kind);
  void DeleteLists();
  // The marks of the kinds with video, snapped by the edit list to the
  // pictures of the mode (0 frame, 1 I/P, 2 GOP accurate).
  void SnapProjectMarkIn(uint32_t frame, int mode);
  void SnapProjectMarkOut(uint32_t frame, int mode);
  // The program's edit mode.
  static int ProgramEditMode();
  void StoreSnappedMark(uint32_t& mark, uint32_t n, UpdateHint hint);
  // New empty lists, the effect list linked to the edit list.
  void MakeEmptyLists();
  // Messages of refused commands.
  static void Refuse(UINT message);
  // A copy of the list (nullptr for none); an empty list copies as empty.
  static CSequenceList* CopyWhole(const CSequenceList* list);
  // The project file.
  struct SourceEntry;
  void StoreProject(CArchive& ar);
  void LoadProject(CArchive& ar);
  // Finds entry i among the open sources or opens it, asking the user for
  // a moved or unfit one; renumbers the pieces to the source's number.
  // nullptr when its pieces were dropped or the load is to be abandoned.
  CStreamFile* ResolveSource(std::vector<SourceEntry>& table, size_t i, CSequenceList* edits,
                             CPreviewList* effects, VideoFormatRecord* video,
                             const AudioFormatRecord* audio, bool& abandon);
  CStreamFile* DropSource(const SourceEntry& entry, CSequenceList* edits, bool& abandon);
  static void TakeMissingSizes(CStreamFile* source, VideoFormatRecord* video);
  static bool SourceFits(CStreamFile* source, uint32_t maxOut, const VideoFormatRecord* video,
                         const AudioFormatRecord* audio);
  // The read lists and formats become the project's.
  void InstallLoaded(CSequenceList* edits, CPreviewList* effects, VideoFormatRecord* video,
                     AudioFormatRecord* audio);

  DECLARE_MESSAGE_MAP()
};
