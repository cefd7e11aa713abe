// The seven source documents, one per kind the editor opens: their kind,
// audio and video flags, how they place the marks and which initialiser
// prepares them (everything else is the source document's).
#pragma once

#include "apps/editor/stream_source_doc.h"

// How a kind places its marks: audio kinds clamp; form A snaps by the edit
// mode; form B as A, but GOP-accurately while the visible project is a
// Video CD project; form C always GOP-accurately.
enum class MarkForm { Clamp, A, B, C };

template <BYTE Kind, BYTE HasAudio, BYTE HasVideo, MarkForm Form>
class CKindSourceDoc : public CStreamSourceDoc {
 public:
  CKindSourceDoc() : CStreamSourceDoc(Kind) { SetTracks(); }
  void EmptyDocument() override {
    CStreamSourceDoc::EmptyDocument();
    SetTracks();
  }
  void OnUpdateIn(uint32_t frame) override;
  void OnUpdateOut(uint32_t frame) override;

 private:
  void SetTracks() {
    m_hasAudio = HasAudio;
    m_hasVideo = HasVideo;
  }
};

class CAud1SourceDoc : public CKindSourceDoc<1, 1, 0, MarkForm::Clamp> {
  DECLARE_DYNCREATE(CAud1SourceDoc)
};
class CVid1SourceDoc : public CKindSourceDoc<2, 0, 1, MarkForm::A> {
  DECLARE_DYNCREATE(CVid1SourceDoc)
};
class CSys1SourceDoc : public CKindSourceDoc<3, 1, 1, MarkForm::B> {
  DECLARE_DYNCREATE(CSys1SourceDoc)
};
class CVcd1SourceDoc : public CKindSourceDoc<4, 1, 1, MarkForm::C> {
  DECLARE_DYNCREATE(CVcd1SourceDoc)
};
class CVid2SourceDoc : public CKindSourceDoc<12, 0, 1, MarkForm::A> {
  DECLARE_DYNCREATE(CVid2SourceDoc)
};
class CPrg2SourceDoc : public CKindSourceDoc<13, 1, 1, MarkForm::A> {
  DECLARE_DYNCREATE(CPrg2SourceDoc)
};
class CAc3SourceDoc : public CKindSourceDoc<15, 1, 0, MarkForm::Clamp> {
  DECLARE_DYNCREATE(CAc3SourceDoc)
};

// Runs the initialiser of the document's kind (audio or picture).
bool InitializeSourceDoc(CStreamSourceDoc* doc);
