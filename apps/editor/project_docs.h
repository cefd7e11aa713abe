// The seven project documents, one per kind that can be edited: their kind,
// whether the kind carries audio and video, marks snapped to the coding
// structure of the video, and for the multiplexed kinds the names of the
// elementary streams of a running creation.
#pragma once

#include "apps/common/app_utilities.h"
#include "apps/editor/stream_project_doc.h"

// A project of kind `Kind` with or without audio and video.
template <BYTE Kind, BYTE HasAudio, BYTE HasVideo>
class CKindProjectDoc : public CStreamProjectDoc {
 public:
  CKindProjectDoc() : CStreamProjectDoc(Kind) { SetTracks(); }
  BOOL OnNewDocument() override { return CStreamProjectDoc::OnNewDocument() ? 1 : 0; }
  void ResetContents() override {
    CStreamProjectDoc::ResetContents();
    SetTracks();
  }
  // Kinds with video snap their marks by the edit mode.
  void OnUpdateIn(uint32_t frame) override {
    if (HasVideo)
      SnapProjectMarkIn(frame, MarkMode());
    else
      CStreamProjectDoc::OnUpdateIn(frame);
  }
  void OnUpdateOut(uint32_t frame) override {
    if (HasVideo)
      SnapProjectMarkOut(frame, MarkMode());
    else
      CStreamProjectDoc::OnUpdateOut(frame);
  }

 protected:
  // A Video CD project is edited GOP-accurately whatever the edit mode.
  int MarkMode() const { return Kind == kKindVcd1 ? 2 : ProgramEditMode(); }
  void SetTracks() {
    m_hasAudio = HasAudio;
    m_hasVideo = HasVideo;
  }
};

// The multiplexed kinds add the names of their elementary streams.
template <BYTE Kind>
class CMuxProjectDoc : public CKindProjectDoc<Kind, 1, 1> {
 public:
  ~CMuxProjectDoc() override { FreeNames(); }
  void ResetContents() override {
    CKindProjectDoc<Kind, 1, 1>::ResetContents();
    FreeNames();
  }
  CString* m_audioElementaryName = nullptr;
  CString* m_videoElementaryName = nullptr;

 protected:
  void FreeNames() {
    delete m_audioElementaryName;
    delete m_videoElementaryName;
    m_audioElementaryName = m_videoElementaryName = nullptr;
  }
};

class CAud1ProjectDoc : public CKindProjectDoc<1, 1, 0> {
  DECLARE_DYNCREATE(CAud1ProjectDoc)
};
class CVid1ProjectDoc : public CKindProjectDoc<2, 0, 1> {
  DECLARE_DYNCREATE(CVid1ProjectDoc)
};
class CSys1ProjectDoc : public CMuxProjectDoc<3> {
  DECLARE_DYNCREATE(CSys1ProjectDoc)
};
class CVcd1ProjectDoc : public CMuxProjectDoc<4> {
  DECLARE_DYNCREATE(CVcd1ProjectDoc)
 public:
  // A new Video CD project tells that it is edited GOP-accurately.
  BOOL OnNewDocument() override;
};
class CVid2ProjectDoc : public CKindProjectDoc<12, 0, 1> {
  DECLARE_DYNCREATE(CVid2ProjectDoc)
};
class CPrg2ProjectDoc : public CMuxProjectDoc<13> {
  DECLARE_DYNCREATE(CPrg2ProjectDoc)
};
class CAc3ProjectDoc : public CKindProjectDoc<15, 1, 0> {
  DECLARE_DYNCREATE(CAc3ProjectDoc)
};
