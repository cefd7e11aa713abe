// Kavlo's application object: start-up and shut-down, the program-wide
// option word, the saved window rectangles and their settings, the source
// templates, the shared bitmaps, the splash window, the application-level
// commands and the Tools menu.
#pragma once

#include <array>
#include <cstdint>

#include "apps/editor/small_dialogs.h"
#include "mpeglib/base/flags.h"
#include "platform/framework/app.h"
#include "platform/framework/command_line.h"
#include "platform/framework/mdi.h"

// The option word.
enum : uint32_t {
  kOptionEditIp = 0x1,       // edit mode 1 ("Min=I, Mout=I/&P")
  kOptionEditGop = 0x2,      // edit mode 2 (GOP accurate); neither: frame accurate
  kOptionTimeHmsf = 0x4,     // time unit 1 (H:M:S:F)
  kOptionTimeHmsMs = 0x8,    // time unit 2 (H:M:S:ms); neither: frames
  kOptionClosing = 0x10,     // the program is closing
  kOptionSrcListLow = 0x20,  // the stored SrcList value, bit 0
  kOptionSrcListHigh = 0x40,
  kOptionSmallFonts = 0x400,  // a 96-dots-per-inch screen
  kOptionCreating = 0x800,    // a movie creation runs
};

class CKavloApp : public CWinApp {
 public:
  CKavloApp();
  ~CKavloApp() override;

  BOOL InitInstance() override;
  int ExitInstance() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void WinHelp(uintptr_t data, UINT command = HELP_CONTEXT_ID) override;
  BOOL SaveAllModified() override;

  void LoadSettings();
  void SaveSettings();

  CFlags32& Options() { return m_options; }
  const CFlags32& Options() const { return m_options; }
  int EditMode() const;  // 0 frame, 1 I/P, 2 GOP accurate
  int TimeUnit() const;  // 0 frames, 1 H:M:S:F, 2 H:M:S:ms
  void SetEditModeBits(int mode);
  void SetTimeUnitBits(int unit);
  bool IsSmallFontsScreen() const { return m_options.IsSet(kOptionSmallFonts); }

  // The source template of an editor kind (nullptr for other kinds), and
  // all seven in the order Aud1, Vid1, Sys1, Vcd1, Vid2, Prg2, Ac3.
  CMultiDocTemplate* SourceTemplate(BYTE kind) const;
  const std::array<CMultiDocTemplate*, 7>& SourceTemplates() const { return m_sourceTemplates; }
  // The shared bitmaps 165, 170, 171 and 265 (nullptr for other ids).
  CBitmap* SharedBitmap(UINT id);
  // Stretches shared bitmap id over rect of dc; false without it.
  bool StretchSharedBitmap(CDC* dc, UINT id, const RECT& rect);

  // Commands.
  void OnAppAbout();
  void OnFileOpen();
  void OnFileNew();
  void OnOpenRecentFile();
  void OnToolMultiplexer();
  void OnToolDemultiplexer();
  void OnToolTranscoder();
  void OnToolVideoCdConverter();

  // Saved window rectangles (all zero: none) and the maximised flag.
  RECT m_frameRect{};
  RECT m_sourceRect{};
  RECT m_projectRect{};
  int m_maximized = 0;
  // The show command chosen at start.
  int m_showCommand = SW_SHOWNORMAL;
  CSplashDlg m_splash;

  DECLARE_MESSAGE_MAP()

 private:
  void CreateTemplates();
  void LoadSharedBitmaps();
  void CheckScreen();
  int ChooseShowCommand(const CCommandLineInfo& info) const;
  void OpenPlaceholderSource();
  void ShowSplash(const CCommandLineInfo& info);
  // Closes, without asking, the open projects of kind (any kind with 0)
  // whose edit list is empty.
  void CloseEmptyProjects(BYTE kind);
  void StartTool(int which);

  CFlags32 m_options;
  std::array<CMultiDocTemplate*, 7> m_sourceTemplates{};
  std::array<CBitmap, 4> m_bitmaps;
};

// The running application (nullptr outside Kavlo).
CKavloApp* KavloApp();
