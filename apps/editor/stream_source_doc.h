// The source document: one opened stream file, a position within it, the
// two marks and the picture of the current frame. The document owns its
// stream file; the source list refers to it by its source number.
#pragma once

#include "apps/editor/stream_doc.h"

class CStreamFile;

class CStreamSourceDoc : public CStreamDoc {
  DECLARE_DYNAMIC(CStreamSourceDoc)
 public:
  ~CStreamSourceDoc() override;

  int OpenDisplay(uint32_t frame, CPictureHolder* picture, bool editListOnly) override;
  int CloseDisplay(bool editListOnly) override;
  bool PlayStep() override;
  int ShowFrame(uint32_t frame, CDibImage* image, int unused) override;
  using CStreamDoc::ShowFrame;
  void SetCurrentFrame(uint32_t frame) override;
  void OnCloseDocument() override;
  // Back to "Empty Source": the stream file removed from the list and deleted.
  virtual void EmptyDocument();

  // The initialisers run right after the stream file was attached: audio
  // kinds, MPEG-1 picture kinds, MPEG-2 picture kinds. Without a stream file
  // they do nothing.
  bool InitAudioSourceDoc();
  bool MakeSourcePreview();
  bool MakeSourcePreview2();
  // Copies the marked range to the clipboard as one piece from frame 1.
  bool CopySelection();

  // The document takes the opened stream file (already in the source list).
  void AttachStreamFile(CStreamFile* file) { m_streamFile = file; }
  CStreamFile* GetStreamFile() const { return m_streamFile; }

  CStreamFile* m_streamFile = nullptr;

 protected:
  explicit CStreamSourceDoc(BYTE kind);
  // The edit mode of the program (0 frame, 1 I/P, 2 GOP accurate).
  static int EditMode();
  // The marks snapped to the coding structure (the per-kind forms).
  void SnapMarkIn(uint32_t frame, bool snap);
  void SnapMarkOut(uint32_t frame, int path);
  void RemoveStreamFile();
};

// Paths of the out mark.
enum : int { kOutFrame = 0, kOutIp = 1, kOutGop = 2 };
