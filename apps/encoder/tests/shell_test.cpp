// The program around the sources: settings kept over a restart, the screen
// check, the Open and Encode As dialogs with their refusals, the busy guard
// of closing, dropped files, and the pictures of its windows.
#include <memory>
#include <unistd.h>

#include <fstream>

#include "apps/encoder/quillan_dialogs.h"
#include "apps/encoder/tests/quillan_test_support.h"

namespace {

// The main window's close has ended the program's loop: nothing is left to
// destroy, and the quit it posted goes.
void ForgetClosedMainWindow(CQuillanApp* app) {
  app->m_pMainWnd = nullptr;
  MSG msg;
  while (PeekMessageA(&msg, 0, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// The window's rectangle and the time unit are kept in the registry over a
// restart; a rectangle under 120 pixels, or one off the screen, is not used.
TEST_F(QuillanProgram, SettingsOverARestart) {
  m_app->SetSavedRect(RECT{10, 20, 610, 520});
  UiDriver::MenuCommand(m_frame, ID_TIME_HMSMS);
  Restart();
  EXPECT_EQ(m_app->GetTimeUnit(), CQuillanApp::kHmsMs);
  RECT placed;
  m_frame->GetWindowRect(&placed);
  EXPECT_EQ(std::make_pair(placed.left, placed.top), std::make_pair(10, 20));
  struct {
    int left, top, right, bottom;
    bool used;
  } cases[] = {{30, 40, 130, 500, false},   // 100 pixels wide
               {30, 40, 930, 5000, false},  // the bottom-right corner is off the screen
               {30, 40, 930, 700, true}};
  for (auto c : cases) {
    Stop();
    HKEY key = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\TESBA VIROZIDUDE\\Quillan\\FrameRect",
                              0, nullptr, 0, 0, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    for (auto [name, value] : {std::pair{"RectLeft", c.left},
                               {"RectTop", c.top},
                               {"RectRight", c.right},
                               {"RectBottom", c.bottom}}) {
      DWORD v = (DWORD)value;
      RegSetValueExA(key, name, 0, REG_DWORD, (const BYTE*)&v, sizeof v);
    }
    RegCloseKey(key);
    Start(96);
    m_frame->GetWindowRect(&placed);
    EXPECT_EQ(placed.left == 30 && placed.top == 40, c.used) << c.right << "," << c.bottom;
  }
}

// The main window's close writes whether it was maximised.
TEST_F(QuillanProgram, CloseWritesInitMaximized) {
  m_frame->ShowWindow(SW_SHOWMAXIMIZED);
  UiDriver::PumpUntilIdle();
  m_frame->SendMessage(WM_CLOSE);
  ForgetClosedMainWindow(m_app.get());
  EXPECT_EQ(m_app->GetProfileInt("FrameRect", "InitMaximized", 0), 1u);
  Restart();
  EXPECT_TRUE(m_app->GetInitMaximized());
  EXPECT_TRUE(m_frame->IsZoomed());
}

// Screens at 96 and 120 dots per inch are known; another gets 61300 and the
// large layouts.
TEST_F(QuillanProgram, ScreenCheck) {
  EXPECT_TRUE(m_app->IsSmallFonts());
  Stop();
  Start(120);
  EXPECT_FALSE(m_app->IsSmallFonts());
  Stop();
  Start(144, {IDS_SCREEN_FONTS});
  EXPECT_FALSE(m_app->IsSmallFonts());
  EXPECT_EQ(m_splashes, 3);  // the program goes on each time
}

// A source whose folder cannot be read says 61400 with the path and asks
// again; the folder of a good one is kept for the next time.
TEST_F(QuillanProgram, OpenDialogRefusals) {
  const std::string missing = "/nonexistent-folder/clip.avi";
  m_host->ExpectOpen({missing});
  m_host->ExpectMessage(IDS_SOURCE_NOT_FOUND);
  m_host->ExpectOpen({});
  UiDriver::MenuCommand(m_frame, ID_FILE_OPEN);
  EXPECT_NE(m_host->Messages().back().find(missing), std::string::npos);
  Open(AviFixture("rgb24_352x288_s16_44k.avi"));
  EXPECT_EQ(m_app->GetProfileString("Settings", "OpenDir", ""),
            std::string(TESBA_FIXTURES) + "/avi");
  m_host->ExpectOpen({});
  UiDriver::MenuCommand(m_frame, ID_FILE_OPEN);
  EXPECT_EQ(m_host->log.back().request.initialFolder, std::string(TESBA_FIXTURES) + "/avi");
  EXPECT_EQ(m_host->log.back().request.filterIndex, 4);
}

// Encode As by output kind: the key of the last path, the title, the
// filter and the default extension; the chosen path is kept under the key.
// (Too little free space, answered No, stops each encoding before it starts;
// audio alone asks nothing and is encoded.)
TEST_F(QuillanProgram, EncodeAsTable) {
  CQuillanDoc* doc = Open(AviFixture("rgb24_352x288_s16_44k.avi"));
  m_host->freeSpace = [](const char*, ULONGLONG* freeBytes) {
    *freeBytes = 1;
    return TRUE;
  };
  auto lastRequest = [this]() -> const FileDialogRequest& {
    for (auto it = m_host->log.rbegin(); it != m_host->log.rend(); ++it)
      if (it->kind == ScriptedHost::Kind::Open) return it->request;
    return m_host->log.back().request;
  };
  auto expectEnd = [this](int audioOnly) {
    m_host->ExpectMessage(audioOnly ? IDS_DONE_AUDIO : IDS_FREE_SPACE, IDNO);
  };
  struct {
    int videoEnabled, audioEnabled, mpeg1;
    const char *key, *title, *filter, *extension;
  } cases[] = {
      {1, 0, 1, "FileOutV", "Encode As a MPEG-1 Video file", "MPEG-1 Video (*.mpg,*.m1v)", "m2v"},
      {1, 0, 0, "FileOutV", "Encode As a MPEG-2 Video file", "MPEG-2 Video (*.mpg,*.m2v)", "m2v"},
      {0, 1, 0, "FileOutA", "Encode As a MPEG-2 Audio file", "MPEG-1 Audio(*.mpg,*.mpa)", "mpa"},
      {1, 1, 1, "FileOutS", "Encode As a MPEG-1 System file", "MPEG-1 System (*.mpg, *.m1p)",
       "m2p"},
      {1, 1, 0, "FileOutP", "Encode As a MPEG-2 Program file", "MPEG-2 Program (*.mpg, *.m2p)",
       "m2p"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    EncodeParams& p = doc->GetParams();
    p.videoEnabled = c.videoEnabled, p.audioEnabled = c.audioEnabled, p.mpeg1 = c.mpeg1;
    const std::string out = m_dir + "/" + c.key + ".mpg";
    m_host->ExpectOpen({out});
    expectEnd(!c.videoEnabled);
    UiDriver::MenuCommand(m_frame, ID_FILE_ENCODE_AS);
    const FileDialogRequest& request = lastRequest();
    EXPECT_EQ(request.title, c.title);
    EXPECT_FALSE(request.open);
    EXPECT_EQ(request.defaultExt, c.extension);
    ASSERT_FALSE(request.filters.empty());
    EXPECT_EQ(request.filters[0].name, c.filter);
    EXPECT_EQ(doc->GetOutputPath(), out.c_str());
    EXPECT_EQ(m_app->GetProfileString("Compress", c.key, ""), out.c_str());
    // The last path is the next dialog's name.
    m_host->ExpectOpen({});
    UiDriver::MenuCommand(m_frame, ID_FILE_ENCODE_AS);
    EXPECT_EQ(m_host->log.back().request.fileName, out);
  }
}

// An output in a folder that cannot be written, or one that is the source
// itself (by its own name, another spelling, a symbolic or a hard link), is
// refused with 61405 and the dialog comes again; the source is left as it was.
TEST_F(QuillanProgram, EncodeAsRefusals) {
  const std::string source = m_dir + "/source.avi", link = m_dir + "/link.avi",
                    hard = m_dir + "/hard.avi";
  {
    std::ifstream in(AviFixture("rgb24_352x288_s16_44k.avi"), std::ios::binary);
    std::ofstream(source, std::ios::binary) << in.rdbuf();
  }
  ASSERT_EQ(symlink(source.c_str(), link.c_str()), 0);
  ASSERT_EQ(::link(source.c_str(), hard.c_str()), 0);
  const std::string before = ReadFile(source);
  CQuillanDoc* doc = Open(source);
  ASSERT_TRUE(doc->IsOpen());
  for (const std::string& bad :
       {std::string("/nonexistent-folder/out.mpg"), source, m_dir + "/./source.avi", link, hard}) {
    SCOPED_TRACE(bad);
    m_host->ExpectOpen({bad});
    m_host->ExpectMessage(IDS_INVALID_PATH);
    m_host->ExpectOpen({});
    UiDriver::MenuCommand(m_frame, ID_FILE_ENCODE_AS);
    EXPECT_NE(m_host->Messages().back().find(bad), std::string::npos);
    EXPECT_TRUE(doc->GetOutputPath().IsEmpty());
  }
  EXPECT_EQ(ReadFile(source), before);
}

// Closing the program while a source plays only stops the playback.
TEST_F(QuillanProgram, CloseDuringPlaybackStopsIt) {
  CQuillanDoc* doc = Open(AviFixture("pcm_s16_stereo.avi"), {IDS_RESOLUTION_CHANGED});
  CQuillanView* view = doc->GetSourceView();
  HWND hwnd = view->m_hWnd;
  // The observer outlives the test body (it sees the teardown's messages).
  auto closed = std::make_shared<bool>(false);
  m_host->OnMessage([this, hwnd, closed](HWND wnd, UINT msg, WPARAM, LPARAM) {
    if (wnd == hwnd && msg == WM_QUILLAN_PLAY_STEP && !*closed) {
      *closed = true;
      m_frame->SendMessage(WM_SYSCOMMAND, SC_CLOSE);
    }
  });
  UiDriver::Click(view, IDC_PLAY);
  EXPECT_TRUE(*closed);
  EXPECT_FALSE(doc->IsPlaying());
  EXPECT_LT(doc->GetCurrentFrame(), 4);
  EXPECT_EQ(ActiveDoc(), doc);
}

// A file dropped on the main window opens as File Open would.
TEST_F(QuillanProgram, DroppedFileOpens) {
  UiDriver::DropFiles(m_frame, {AviFixture("rgb24_352x288_s16_44k.avi")});
  ASSERT_TRUE(ActiveDoc()->IsOpen());
  EXPECT_EQ(ActiveDoc()->GetTitle(), "rgb24_352x288_s16_44k.avi");
}
