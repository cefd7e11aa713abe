// Quillan's application: settings in the registry (and WIN.INI's Model),
// the two document templates, the busy flags of playback and encoding, and
// the opening of sources, one window at a time.
#pragma once

#include <memory>

#include "platform/framework/app.h"
#include "platform/framework/mdi.h"

class CQuillanDoc;

class CQuillanApp : public CWinApp {
 public:
  enum TimeUnit : BYTE { kFrames = 0, kHmsf = 1, kHmsMs = 2 };

  CQuillanApp();
  ~CQuillanApp() override;

  BOOL InitInstance() override;
  int ExitInstance() override;
  CDocument* OpenDocumentFile(const char* path) override;
  BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;

  void OnFileNew();
  void OnAppAbout();
  void OnStopPlayback();

  // Stops the playback of every document that plays.
  void StopAllPlayback();
  // Every source document (those of the registered template).
  std::vector<CQuillanDoc*> Documents() const;
  CMultiDocTemplate* SourceTemplate() const { return m_sourceTemplate; }
  CMultiDocTemplate* ParamTemplate() const { return m_paramTemplate.get(); }

  BOOL IsEncoding() const { return m_encoding; }
  BOOL IsPlaying() const { return m_playing; }
  BOOL IsBusy() const { return m_encoding || m_playing; }
  void SetEncodingFlag(BOOL on) { m_encoding = on; }
  void SetPlayingFlag(BOOL on) { m_playing = on; }
  BOOL GetPictureDisplay() const { return m_pictureDisplay; }
  void SetPictureDisplay(BOOL on) { m_pictureDisplay = on; }
  BOOL IsSmallFonts() const { return m_smallFonts; }
  BYTE GetTimeUnit() const { return m_timeUnit; }
  void SetTimeUnit(BYTE unit) { m_timeUnit = unit; }
  ULONGLONG GetOpeningFileSize() const { return m_fileSize; }
  const RECT& GetSavedRect() const { return m_rect; }
  void SetSavedRect(const RECT& rect) { m_rect = rect; }
  BOOL GetInitMaximized() const { return m_initMaximized; }

  static const AFX_MSGMAP* GetThisMessageMap();
  const AFX_MSGMAP* GetMessageMap() const override;

 private:
  void LoadWindowSettings();
  void SaveWindowSettings();
  void CheckScreen();

  RECT m_rect{0, 0, 0, 0};
  BOOL m_initMaximized = FALSE;
  BYTE m_timeUnit = kFrames;
  BOOL m_encoding = FALSE;
  BOOL m_playing = FALSE;
  BOOL m_pictureDisplay = TRUE;
  BOOL m_smallFonts = FALSE;
  ULONGLONG m_fileSize = 0;
  CMultiDocTemplate* m_sourceTemplate = nullptr;  // registered: the framework owns it
  std::unique_ptr<CMultiDocTemplate> m_paramTemplate;
};

CQuillanApp* QuillanApp();
