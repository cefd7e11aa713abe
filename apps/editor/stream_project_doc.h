// The project document: an edit list of pieces of sources with effects over
// it, one level of undo, the formats every piece must match and the name of
// the movie being created. (Its editing, file and display come with the
// projects; this is the part the program needs to run.)
#pragma once

#include "apps/editor/sequence_list.h"
#include "apps/editor/stream_doc.h"
#include "mpeglib/access/audio_format.h"
#include "mpeglib/access/video_format.h"

class CStreamProjectDoc : public CStreamDoc {
  DECLARE_DYNAMIC(CStreamProjectDoc)
 public:
  ~CStreamProjectDoc() override;

  BOOL OnNewDocument() override;
  void OnCloseDocument() override;
  virtual void ResetContents();
  void ReleaseFormats();

  // The edit list is missing or holds no piece.
  bool IsEditListEmpty() const { return m_editList == nullptr || m_editList->IsEmpty(); }
  // The undo copy of the edit list holds a piece.
  bool HasUndoPieces() const { return m_undoEditList != nullptr && !m_undoEditList->IsEmpty(); }
  CSequenceList* EditList() const { return m_editList; }

  CSequenceList* m_editList = nullptr;
  CSequenceList* m_undoEditList = nullptr;
  CSequenceList* m_effectList = nullptr;
  CSequenceList* m_undoEffectList = nullptr;
  uint32_t m_undoPosition[3] = {0, 0, 0};
  CFrameRate m_displayedRate{1, 1};
  AudioFormatRecord* m_audioFormat = nullptr;
  VideoFormatRecord* m_videoFormat = nullptr;
  CString* m_outputName = nullptr;

 protected:
  explicit CStreamProjectDoc(BYTE kind);
  void DeleteLists();
};
