// The common base of the editor's documents: the position, the marks, the
// frame rate, the current picture and the playing state of one source or
// one project. Views hear of changes only through update hints.
#pragma once

#include <cstdint>

#include "apps/editor/dib_image.h"
#include "mpeglib/base/flags.h"
#include "mpeglib/access/frame_rate.h"
#include "platform/framework/mdi.h"

// The hints documents send to their views.
enum UpdateHint : LPARAM {
  kHintAll = 0,
  kHintCurrentFrame = 1,
  kHintMarkIn = 2,
  kHintMarkOut = 3,
  kHintClipboard = 5,  // clipboard or edit mode changed
  kHintTimeUnit = 6,
  kHintEditList = 7,
};

// A document's state word.
enum : uint32_t {
  kDocInitial = 0x1,
  kDocDisplayClosed = 0x2,
  kDocPlayingAlso = 0x4,
  kDocPlaying = 0x8,
  kDocCreating = 0x10,  // a movie is being created from it
  kDocViewsHaveRate = 0x20,
  kDocMarksToSnap = 0x80,
};

// The document's role.
enum : uint32_t { kRoleSource = 0, kRoleProject = 1 };

using CPictureHolder = COwnedPolyPtr<CDibImage>;

class CStreamDoc : public CDocument {
  DECLARE_DYNAMIC(CStreamDoc)
 public:
  ~CStreamDoc() override;

  void Serialize(CArchive&) override {}

  virtual void ResetState();
  // The marks at a frame, clamped to [first, last], and the views told.
  virtual void OnUpdateIn(uint32_t frame);
  virtual void OnUpdateOut(uint32_t frame);
  // Status: -1 the frame lies outside the document, 0 no picture, else the
  // picture operation's value.
  virtual int OpenDisplay(uint32_t frame, CPictureHolder* picture, bool editListOnly);
  virtual int CloseDisplay(bool editListOnly);
  virtual bool PlayStep();
  // The project form (a holder) and the source form (an image).
  virtual int ShowFrame(uint32_t frame, CPictureHolder* holder, bool editListOnly);
  virtual int ShowFrame(uint32_t frame, CDibImage* image, int unused);
  virtual void SetCurrentFrame(uint32_t frame);

  // The display path opened when a video frame is to be shown.
  BOOL EnsureDisplayOpen();
  BOOL StopPlaying();
  BOOL StopAndCloseDisplay();

  bool IsProject() const { return m_role == kRoleProject; }
  bool IsAudioKind() const;
  // Playing (state 0x8 or 0x4): the transport waits.
  bool IsPlaying() const;
  // Playing, or needed by a running creation: nothing may close the
  // document or change its lists.
  bool IsBusy() const;
  BYTE GetKind() const { return m_kind; }
  CDibImage* GetPicture() const { return m_picture.Get(); }

  BYTE m_hasAudio = 0;
  BYTE m_hasVideo = 0;
  uint32_t m_role;
  BYTE m_kind;
  uint32_t m_currentFrame = 0;
  uint32_t m_markIn = 1;
  uint32_t m_markOut = 1;
  CPictureHolder m_picture;
  CFlags32 m_state;
  CFrameRate m_frameRate{1000, 40};
  uint32_t m_firstFrame = 1;
  uint32_t m_lastFrame = 1;

 protected:
  CStreamDoc(uint32_t role, BYTE kind);
  // Drops the current picture (its bits released).
  void DropPicture();
};
