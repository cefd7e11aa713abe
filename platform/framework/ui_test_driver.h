// Scripted host and test driver: tests script every prompt a program shows,
// fill and press its modal dialogs, watch its messages and read its controls.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/framework/app.h"
#include "platform/framework/ui_host.h"

class ScriptedHost : public UiHost {
 public:
  enum class Kind { Message, Open, Folder, FileNew, Font };
  struct Expectation {
    explicit Expectation(Kind k) : kind(k) {}
    Kind kind;
    UINT stringId = 0;  // messages: the string table id to match (0: match by text)
    std::string text;   // messages: a part of the text to match
    int answer = IDOK;
    std::vector<std::string> paths;  // open: chosen files (none: cancelled)
    int filterIndex = 0;             // open: filter chosen (0: the preselected one)
    std::string folder;              // folder: chosen folder (empty: cancelled)
    bool cancel = false;             // font: Cancel
    LOGFONT font{};                  // font: chosen font and colour
    COLORREF colour = 0;
  };
  struct Shown {
    Shown(Kind k, std::string t, std::string c = "", UINT ty = 0, UINT id = 0)
        : kind(k), text(std::move(t)), caption(std::move(c)), type(ty), stringId(id) {}
    Kind kind;
    std::string text;  // message text, or dialog title
    std::string caption;
    UINT type = 0;
    UINT stringId = 0;
    FileDialogRequest request;  // open dialogs
    std::string initialFolder;  // folder dialogs
  };

  // Installs itself; the destructor restores the previous host and fails the
  // test when scripted prompts were not shown.
  ScriptedHost();
  ~ScriptedHost() override;

  ScriptedHost& ExpectMessage(UINT stringId, int answer = IDOK);
  ScriptedHost& ExpectMessageText(const std::string& part, int answer = IDOK);
  ScriptedHost& ExpectOpen(std::vector<std::string> paths, int filterIndex = 0);
  // Scripts the very next prompt, ahead of those already scripted (for a
  // test's own immediate action).
  ScriptedHost& ExpectOpenFirst(std::vector<std::string> paths, int filterIndex = 0);
  ScriptedHost& ExpectFolder(const std::string& folder);
  // File New's type choice: the index chosen (-1: Cancel).
  ScriptedHost& ExpectFileNew(int index);
  ScriptedHost& ExpectFont(const LOGFONT& font, COLORREF colour);
  ScriptedHost& ExpectFontCancel();
  // Runs `fill` on the modal dialog of `templateId` after its OnInitDialog;
  // the dialog must have ended when `fill` returns.
  void OnDialog(UINT templateId, std::function<void(CDialog*)> fill);
  void OnMessage(std::function<void(HWND, UINT, WPARAM, LPARAM)> observer);

  std::vector<Shown> log;
  std::vector<UINT> beeps;
  std::vector<std::string> debugText;
  ScreenFacts screen;
  // Free space answers: unset means the real query.
  std::function<BOOL(const char* path, ULONGLONG* freeBytes)> freeSpace;
  // Program starts: each one is recorded (its folder and name) and answered
  // by startProgram; unset, a start fails the test.
  std::function<BOOL(const char* folder, const char* name)> startProgram;
  std::vector<std::pair<std::string, std::string>> started;
  size_t Pending() const { return m_expected.size(); }
  // Texts of the message boxes shown, in order.
  std::vector<std::string> Messages() const;

  int MessageBox(HWND owner, const char* text, const char* caption, UINT type,
                 UINT stringId) override;
  void Beep(UINT type) override;
  BOOL FileDialog(HWND owner, const FileDialogRequest& request, FileDialogResult& result) override;
  BOOL FolderDialog(HWND owner, const char* title, const char* initialFolder,
                    std::string& folder) override;
  void RunModal(CDialog* dialog) override;
  void DebugText(const char* text) override;
  ScreenFacts Screen() override;
  BOOL FreeDiskSpace(const char* path, ULONGLONG* freeBytes) override;
  BOOL StartProgram(const char* folder, const char* name) override;
  void ObserveMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
  int ChooseDocumentType(HWND owner, const char* title,
                         const std::vector<std::string>& names) override;
  std::vector<std::string> lastTypeNames;  // what the last File New choice offered
  BOOL FontDialog(HWND owner, LOGFONT& font, COLORREF& colour, BOOL withColour) override;
  BOOL Help(HWND owner, const char* file, UINT command, ULONG_PTR data) override;
  int StartShowCommand() override { return startShow; }
  struct HelpRequest {
    std::string file;
    UINT command;
    ULONG_PTR data;
  };
  std::vector<HelpRequest> helpRequests;
  int startShow = SW_SHOWNORMAL;
  std::map<int, int> keyLocks;  // lock keys the host reports (others unknown)
  int KeyLockState(int vk) override {
    auto it = keyLocks.find(vk);
    return it != keyLocks.end() ? it->second : -1;
  }

 private:
  bool Take(Kind kind, const std::string& what, Expectation& out);
  std::deque<Expectation> m_expected;
  std::map<UINT, std::function<void(CDialog*)>> m_dialogs;
  std::vector<std::function<void(HWND, UINT, WPARAM, LPARAM)>> m_observers;
  UiHost* m_previous = nullptr;
};

// Acting on and reading framework dialogs as a user would.
namespace UiDriver {
// Clicks control `id` through the toolkit (it must be enabled and visible),
// then pumps until idle; a button whose program handles the mouse is pressed
// and released with the mouse. For radio buttons and check boxes the click also
// toggles them, as the real click does.
void Click(CWnd* dialog, UINT id);
// Sends a command through the dialog's routing without a control.
void Command(CWnd* dialog, UINT id, WORD code = BN_CLICKED);
void SysCommand(CWnd* dialog, UINT id);
// Sends a notification of control `id` (list double-click ...).
void Notify(CWnd* dialog, UINT id, WORD code);
void PumpUntilIdle();

bool Enabled(CWnd* dialog, UINT id);
bool Visible(CWnd* dialog, UINT id);
bool Checked(CWnd* dialog, UINT id);
std::string Text(CWnd* dialog, UINT id);
std::string Title(CWnd* dialog);
std::vector<std::string> ListItems(CWnd* dialog, UINT id);
std::vector<int> ListSelection(CWnd* dialog, UINT id);
void SelectListItems(CWnd* dialog, UINT id, const std::vector<int>& indexes);
int ComboSelection(CWnd* dialog, UINT id);
std::vector<std::string> ComboItems(CWnd* dialog, UINT id);
void SelectCombo(CWnd* dialog, UINT id, int index);  // as the user picking it
int Progress(CWnd* dialog, UINT id);
RECT ControlRect(CWnd* dialog, UINT id);  // in the dialog's client coordinates
bool SavePng(CWnd* wnd, const std::string& path);
// A message box the program showed, drawn as the toolkit host shows it.
bool SaveMessagePng(const ScriptedHost::Shown& message, const std::string& path);
void Minimize(CWnd* dialog, bool minimized);

// Frames: commands as from the menu (through the update gate), the items of
// a menu-bar popup after the frame updated them, keys pressed on the
// focused window, the MDI children (most recently active first).
void MenuCommand(CWnd* frame, UINT id);
struct MenuItemState {
  UINT id;
  std::string text;
  bool enabled;
  bool checked;
};
std::vector<MenuItemState> PopupItems(CWnd* frame, int popupIndex);
void PressKey(CWnd* target, int qtKey, bool ctrl = false, bool shift = false, bool alt = false);
std::vector<CWnd*> MdiChildren(CWnd* frame);
// F1 pressed on a window (as PressKey with the toolkit's F1 key).
void PressHelpKey(CWnd* target);
// A title-bar button (SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE, SC_CLOSE) pressed on a frame.
void FrameButton(CWnd* frame, UINT command);
// The mouse on a window that takes mouse messages, at a client point:
// a button message of the left, right or middle button (WM_LBUTTONDOWN ..
// WM_MBUTTONDBLCLK) or WM_MOUSEMOVE, with MK_SHIFT and MK_CONTROL from keys.
void Mouse(CWnd* target, UINT message, int x, int y, UINT keys = 0);
// Drops files on a window as the desktop does: WM_DROPFILES to the nearest
// window from it up that accepts dropped files (none: nothing happens).
void DropFiles(CWnd* target, const std::vector<std::string>& paths);

// Forms: drags the thumb of slider `id` with the mouse through the values
// given (pressed on the thumb, released at the last); the tip the pointer
// resting on control `id` shows ("" when none); the user typing into an
// edit (its text replaced) and leaving it.
void DragSlider(CWnd* parent, UINT id, const std::vector<int>& values);
std::string ToolTip(CWnd* parent, UINT id);
void TypeText(CWnd* parent, UINT id, const std::string& text);
// Characters typed one by one at the caret of a focused control.
void TypeKeys(CWnd* target, const std::string& text);
void LeaveControl(CWnd* parent, UINT id);
// The text of pane `pane` of the frame's status bar, its lock keys updated.
std::string StatusText(CWnd* frame, int pane);
}  // namespace UiDriver
