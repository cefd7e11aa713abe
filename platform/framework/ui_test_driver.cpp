/*
 * Stands in for the user: the host answers the framework's prompts from a script, and the driver
 * functions act on its windows. Message boxes and file, folder, font and document type prompts
 * share one queue; each is logged, then must match the kind at the front, or the test fails and
 * the caller gets a declining answer. Modal dialogs bypass the queue: RunModal finds a callback by
 * template id, and the callback has to end the dialog. Driver functions send messages or toolkit
 * events and then pump, so a test can read the outcome right after the call. Script a prompt
 * before the action that raises it, because the prompt is answered on the spot.
 */
#include "platform/framework/ui_test_driver.h"
#include "platform/framework/afx_shell.h"
#include "platform/framework/mdi.h"
#include "platform/framework/status_bar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QComboBox>
#include <QListWidget>
#include <QMessageBox>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>

#include <gtest/gtest.h>

#include "platform/framework/qt_internal.h"

namespace {
// Wording for failure messages. Folder is covered by the default branch, so a new kind also reads
// "folder dialog" until it gets its own case.
const char* KindName(ScriptedHost::Kind k) {
  switch (k) {
    case ScriptedHost::Kind::Message:
      return "message box";
    case ScriptedHost::Kind::Open:
      return "open dialog";
    case ScriptedHost::Kind::FileNew:
      return "File New type choice";
    case ScriptedHost::Kind::Font:
      return "font dialog";
    default:
      return "folder dialog";
  }
}
}  // namespace

// Remembers the host it displaces, so scripted hosts can nest. They must be destroyed in reverse
// order of construction, since each one puts back the pointer it saw here.
ScriptedHost::ScriptedHost() {
  m_previous = AfxGetUiHost();
  AfxSetUiHost(this);
}

ScriptedHost::~ScriptedHost() {
  AfxSetUiHost(m_previous);
  // ADD_FAILURE doesn't stop the test, so every leftover expectation gets its own report.
  for (const Expectation& e : m_expected)
    ADD_FAILURE() << "scripted " << KindName(e.kind) << " was not shown (string " << e.stringId
                  << ", text \"" << e.text << "\")";
}

// Matches by string table id; the text stays empty and isn't consulted as long as the id is
// nonzero.
ScriptedHost& ScriptedHost::ExpectMessage(UINT stringId, int answer) {
  Expectation e(Kind::Message);
  e.stringId = stringId;
  e.answer = answer;
  m_expected.push_back(e);
  return *this;
}

// Leaves stringId at 0, which is what makes MessageBox look for `part` inside the shown text
// instead of comparing ids.
ScriptedHost& ScriptedHost::ExpectMessageText(const std::string& part, int answer) {
  Expectation e(Kind::Message);
  e.text = part;
  e.answer = answer;
  m_expected.push_back(e);
  return *this;
}

ScriptedHost& ScriptedHost::ExpectOpen(std::vector<std::string> paths, int filterIndex) {
  Expectation e(Kind::Open);
  e.paths = std::move(paths);
  e.filterIndex = filterIndex;
  m_expected.push_back(e);
  return *this;
}

// Goes to the front of the queue, so two calls in a row are consumed in reverse: scripting a and
// then b answers the first prompt with b.
ScriptedHost& ScriptedHost::ExpectOpenFirst(std::vector<std::string> paths, int filterIndex) {
  Expectation e(Kind::Open);
  e.paths = std::move(paths);
  e.filterIndex = filterIndex;
  m_expected.push_front(e);
  return *this;
}

ScriptedHost& ScriptedHost::ExpectFolder(const std::string& folder) {
  Expectation e(Kind::Folder);
  e.folder = folder;
  m_expected.push_back(e);
  return *this;
}

// The callback stays registered and serves each later showing of the same template; a second call
// for that id replaces it. The destructor doesn't report a callback whose dialog never appeared.
void ScriptedHost::OnDialog(UINT templateId, std::function<void(CDialog*)> fill) {
  m_dialogs[templateId] = std::move(fill);
}

void ScriptedHost::OnMessage(std::function<void(HWND, UINT, WPARAM, LPARAM)> observer) {
  m_observers.push_back(std::move(observer));
}

// Includes boxes that were not scripted, since MessageBox logs before it consults the queue.
std::vector<std::string> ScriptedHost::Messages() const {
  std::vector<std::string> out;
  for (const Shown& s : log)
    if (s.kind == Kind::Message) out.push_back(s.text);
  return out;
}

// Matches only the kind, and only against the front of the queue. On failure `out` and the queue
// stay as they were: with a message and then an open dialog scripted, a stray font dialog fails
// the test, and the next message box still finds its expectation.
bool ScriptedHost::Take(Kind kind, const std::string& what, Expectation& out) {
  if (m_expected.empty()) {
    ADD_FAILURE() << "unexpected " << KindName(kind) << ": " << what;
    return false;
  }
  if (m_expected.front().kind != kind) {
    ADD_FAILURE() << "unexpected " << KindName(kind) << " (a " << KindName(m_expected.front().kind)
                  << " was scripted): " << what;
    return false;
  }
  out = m_expected.front();
  m_expected.pop_front();
  return true;
}

int ScriptedHost::MessageBox(HWND, const char* text, const char* caption, UINT type,
                             UINT stringId) {
  // A std::string must not be built from a null pointer, so null text and caption become empty
  // ones.
  Shown s(Kind::Message, text ? text : "", caption ? caption : "", type, stringId);
  log.push_back(s);
  Expectation e(Kind::Message);
  bool taken = Take(Kind::Message, s.text, e);
  if (taken) {
    // A nonzero id decides alone; otherwise the scripted text may appear anywhere in the shown
    // text.
    bool match =
        e.stringId != 0 ? e.stringId == stringId : s.text.find(e.text) != std::string::npos;
    if (!match) {
      ADD_FAILURE() << "message box \"" << s.text << "\" (string " << stringId
                    << ") shown where string " << e.stringId << " \"" << e.text
                    << "\" was scripted";
      // Take has already removed the expectation, so a mismatch uses it up, but its answer is not
      // given.
      taken = false;
    }
  }
  if (taken) return e.answer;
  // MB_TYPEMASK strips the icon and default button flags, leaving the button set. The fallback
  // declines where it can: No for Yes/No, OK for a box with only that button, Cancel for the rest.
  UINT buttons = type & MB_TYPEMASK;
  return buttons == MB_YESNO ? IDNO : buttons == MB_OK ? IDOK : IDCANCEL;
}

void ScriptedHost::Beep(UINT type) { beeps.push_back(type); }

BOOL ScriptedHost::FileDialog(HWND, const FileDialogRequest& request, FileDialogResult& result) {
  Shown s(Kind::Open, request.title);
  s.request = request;
  log.push_back(s);
  Expectation e(Kind::Open);
  // No paths means the user cancelled. In both cases `result` is left untouched.
  if (!Take(Kind::Open, request.title, e) || e.paths.empty()) return FALSE;
  result.paths = e.paths;
  // Filter indexes are one-based, which frees 0 to mean "keep the preselected one". With a request
  // for filter 2, a scripted 0 yields 2 and a scripted 3 yields 3.
  result.filterIndex = e.filterIndex != 0 ? e.filterIndex : request.filterIndex;
  return TRUE;
}

BOOL ScriptedHost::FolderDialog(HWND, const char* title, const char* initialFolder,
                                std::string& folder) {
  Shown s(Kind::Folder, title ? title : "");
  s.initialFolder = initialFolder ? initialFolder : "";
  log.push_back(s);
  Expectation e(Kind::Folder);
  // An empty folder stands for Cancel; the expectation is still consumed and the caller's `folder`
  // keeps its value.
  if (!Take(Kind::Folder, s.text, e) || e.folder.empty()) return FALSE;
  folder = e.folder;
  return TRUE;
}

// The index travels in `answer` and is returned without a check against the number of names
// offered.
ScriptedHost& ScriptedHost::ExpectFileNew(int index) {
  Expectation e(Kind::FileNew);
  e.answer = index;
  m_expected.push_back(e);
  return *this;
}

ScriptedHost& ScriptedHost::ExpectFont(const LOGFONT& font, COLORREF colour) {
  Expectation e(Kind::Font);
  e.font = font;
  e.colour = colour;
  m_expected.push_back(e);
  return *this;
}

ScriptedHost& ScriptedHost::ExpectFontCancel() {
  Expectation e(Kind::Font);
  e.cancel = true;
  m_expected.push_back(e);
  return *this;
}

BOOL ScriptedHost::FontDialog(HWND, LOGFONT& font, COLORREF& colour, BOOL withColour) {
  // Logs the face name the dialog was opened with, not the one the script chooses.
  log.push_back(Shown(Kind::Font, font.lfFaceName));
  Expectation e(Kind::Font);
  if (!Take(Kind::Font, font.lfFaceName, e) || e.cancel) return FALSE;
  font = e.font;
  // A caller that didn't ask for a colour keeps its own, even when the script holds one.
  if (withColour) colour = e.colour;
  return TRUE;
}

// Help needs no script: each request is recorded and reported as shown.
BOOL ScriptedHost::Help(HWND, const char* file, UINT command, ULONG_PTR data) {
  helpRequests.push_back(HelpRequest{file != nullptr ? file : "", command, data});
  return TRUE;
}

int ScriptedHost::ChooseDocumentType(HWND, const char* title,
                                     const std::vector<std::string>& names) {
  log.push_back(Shown(Kind::FileNew, title ? title : ""));
  lastTypeNames = names;
  Expectation e(Kind::FileNew);
  if (!Take(Kind::FileNew, title ? title : "", e)) return -1;
  return e.answer;
}

// Does not loop: it shows the dialog, runs the callback once and then insists that the dialog has
// ended. A dialog without a callback is cancelled at once, so the test fails but carries on.
void ScriptedHost::RunModal(CDialog* dialog) {
  auto it = m_dialogs.find(dialog->GetTemplateId());
  if (it == m_dialogs.end()) {
    CString title;
    dialog->GetWindowText(title);
    ADD_FAILURE() << "unexpected dialog " << dialog->GetTemplateId() << " \"" << title.GetString()
                  << "\"";
    dialog->EndDialog(IDCANCEL);
    return;
  }
  if (QWidget* w = WndImpl::Widget(dialog)) w->show();
  // Copied because the callback may call OnDialog for this same template, which would replace the
  // stored function while it is running.
  auto fill = it->second;  // the callback may script further dialogs
  fill(dialog);
  // Lets work the callback left in the queues finish before the check for an ended dialog.
  UiDriver::PumpUntilIdle();
  if (!dialog->IsModalEnded()) {
    ADD_FAILURE() << "dialog " << dialog->GetTemplateId() << " was left open";
    dialog->EndDialog(IDCANCEL);
  }
}

void ScriptedHost::DebugText(const char* text) { debugText.push_back(text ? text : ""); }
ScreenFacts ScriptedHost::Screen() { return screen; }

BOOL ScriptedHost::FreeDiskSpace(const char* path, ULONGLONG* freeBytes) {
  // A test's function replaces the real query entirely, including its return value.
  if (freeSpace) return freeSpace(path, freeBytes);
  return AfxDefaultFreeDiskSpace(path, freeBytes);
}

BOOL ScriptedHost::StartProgram(const char* folder, const char* name) {
  // The record holds empty strings in place of null pointers, whereas startProgram below receives
  // the original pointers, null included.
  started.emplace_back(folder ? folder : "", name ? name : "");
  if (startProgram) return startProgram(folder, name);
  ADD_FAILURE() << "unexpected start of program " << (name ? name : "");
  return FALSE;
}

void ScriptedHost::ObserveMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Runs observers in the order they were added. An observer must not call OnMessage, as growing
  // the vector would invalidate this loop.
  for (auto& o : m_observers) o(wnd, msg, wParam, lParam);
}

// ---- driver --------------------------------------------------------------------

namespace UiDriver {

// Finds the toolkit widget behind a control. A missing one is reported here, so callers only need
// to handle the null result.
static QWidget* Control(CWnd* dialog, UINT id) {
  CWnd* c = dialog != nullptr ? dialog->GetDlgItem((int)id) : nullptr;
  QWidget* w = WndImpl::Widget(c);
  if (w == nullptr) ADD_FAILURE() << "dialog has no control " << id;
  return w;
}

// Alternates toolkit events with framework messages, because handling one kind can queue the
// other. The number of rounds is fixed; nothing tests whether the queues are empty.
void PumpUntilIdle() {
  for (int i = 0; i < 4; ++i) {
    QCoreApplication::processEvents();
    AfxPumpMessages();
  }
}

void Click(CWnd* dialog, UINT id) {
  auto* b = qobject_cast<QAbstractButton*>(Control(dialog, id));
  if (b == nullptr) {
    ADD_FAILURE() << "control " << id << " is not a button";
    return;
  }
  // Refuses what a user couldn't do. QAbstractButton::click would silently ignore a disabled
  // button, which would hide the mistake from the test.
  if (!b->isEnabled() || b->isHidden()) {
    ADD_FAILURE() << "control " << id << " cannot be clicked (disabled or hidden)";
    return;
  }
  // A button whose program handles the mouse is pressed with it, so that
  // its handlers see the press and the release.
  CWnd* control = dialog->GetDlgItem((int)id);
  // With no handler for either mouse message in the control's own map, click() is enough: it
  // toggles and emits the signals without mouse events.
  if (AfxFindMessageEntry(control->GetMessageMap(), WM_LBUTTONDOWN) == nullptr &&
      AfxFindMessageEntry(control->GetMessageMap(), WM_LBUTTONUP) == nullptr) {
    b->click();
    PumpUntilIdle();
    return;
  }
  QPoint at = b->rect().center();
  // Qt's set of held buttons includes the left button during the press but no longer during its
  // release. Pumping after each event lets the press take full effect before the release arrives.
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent e(type, at, b->mapToGlobal(at), Qt::LeftButton,
                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(b, &e);
    PumpUntilIdle();
  }
}

void Command(CWnd* dialog, UINT id, WORD code) {
  // The low word carries the id and the high word the code: id 100 with code 2 gives 0x00020064.
  // The zero lParam says that no control sent it.
  dialog->SendMessage(WM_COMMAND, MAKEWPARAM(id, code), 0);
  PumpUntilIdle();
}

void SysCommand(CWnd* dialog, UINT id) {
  dialog->SendMessage(WM_SYSCOMMAND, id, 0);
  PumpUntilIdle();
}

void Notify(CWnd* dialog, UINT id, WORD code) {
  CWnd* c = dialog->GetDlgItem((int)id);
  // Unlike Command, passes the control's handle as the sender. A missing control sends 0 and is
  // not reported.
  dialog->SendMessage(WM_COMMAND, MAKEWPARAM(id, code), (LPARAM)(c ? c->GetSafeHwnd() : 0));
  PumpUntilIdle();
}

bool Enabled(CWnd* dialog, UINT id) {
  QWidget* w = Control(dialog, id);
  return w != nullptr && w->isEnabled();
}

bool Visible(CWnd* dialog, UINT id) {
  QWidget* w = Control(dialog, id);
  // isHidden asks about the widget itself, so a control isn't counted as hidden merely because its
  // parent is not on screen.
  return w != nullptr && !w->isHidden();
}

bool Checked(CWnd* dialog, UINT id) {
  auto* b = qobject_cast<QAbstractButton*>(Control(dialog, id));
  return b != nullptr && b->isChecked();
}

// Reads through the framework window rather than the widget. A missing control gives an empty
// string without failing the test.
std::string Text(CWnd* dialog, UINT id) {
  CString t;
  if (CWnd* c = dialog->GetDlgItem((int)id)) c->GetWindowText(t);
  return t.str();
}

std::string Title(CWnd* dialog) {
  CString t;
  dialog->GetWindowText(t);
  return t.str();
}

std::vector<std::string> ListItems(CWnd* dialog, UINT id) {
  std::vector<std::string> out;
  if (auto* l = qobject_cast<QListWidget*>(Control(dialog, id)))
    for (int i = 0; i < l->count(); ++i) out.push_back(l->item(i)->text().toUtf8().toStdString());
  return out;
}

std::vector<int> ListSelection(CWnd* dialog, UINT id) {
  std::vector<int> out;
  if (auto* l = qobject_cast<QListWidget*>(Control(dialog, id)))
    for (int i = 0; i < l->count(); ++i)
      if (l->item(i)->isSelected()) out.push_back(i);
  return out;
}

void SelectListItems(CWnd* dialog, UINT id, const std::vector<int>& indexes) {
  auto* l = qobject_cast<QListWidget*>(Control(dialog, id));
  if (l == nullptr) return;
  l->clearSelection();
  for (int i : indexes)
    if (i >= 0 && i < l->count()) l->item(i)->setSelected(true);
  PumpUntilIdle();
}

// Gives -1 both for a combo box with nothing selected and for a control that isn't one.
int ComboSelection(CWnd* dialog, UINT id) {
  auto* c = qobject_cast<QComboBox*>(Control(dialog, id));
  return c != nullptr ? c->currentIndex() : -1;
}

std::vector<std::string> ComboItems(CWnd* dialog, UINT id) {
  std::vector<std::string> out;
  if (auto* c = qobject_cast<QComboBox*>(Control(dialog, id)))
    for (int i = 0; i < c->count(); ++i) out.push_back(c->itemText(i).toUtf8().toStdString());
  return out;
}

void SelectCombo(CWnd* dialog, UINT id, int index) {
  auto* c = qobject_cast<QComboBox*>(Control(dialog, id));
  if (c == nullptr) return;
  if (!c->isEnabled()) {
    ADD_FAILURE() << "list " << id << " is disabled";
    return;
  }
  c->setCurrentIndex(index);
  // Qt emits activated only for a user's choice, not for setCurrentIndex, so it is raised by hand.
  // Picking the entry that is already current therefore still reaches its handlers.
  emit c->activated(index);
  PumpUntilIdle();
}

int Progress(CWnd* dialog, UINT id) {
  // Asks the framework object, not the widget, for the position; -1 means there is no such
  // progress control.
  auto* p = dynamic_cast<CProgressCtrl*>(dialog->GetDlgItem((int)id));
  return p != nullptr ? p->GetPos() : -1;
}

RECT ControlRect(CWnd* dialog, UINT id) {
  QWidget* w = Control(dialog, id);
  if (w == nullptr) return RECT{0, 0, 0, 0};
  QRect g = w->geometry();
  // RECT's right and bottom lie just past the area, while QRect::right() is the last pixel inside.
  // Left 10 and width 50 give 60 here, where QRect::right() would give 59.
  return RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

bool SavePng(CWnd* wnd, const std::string& path) { return AfxSaveWindowImage(wnd, path.c_str()); }

bool SaveMessagePng(const ScriptedHost::Shown& message, const std::string& path) {
  // Qt widgets need the application object, so the toolkit is set up before the box is made. The
  // box is shown rather than executed, so nothing waits for an answer.
  AfxInitToolkit();
  QMessageBox box;
  AfxSetUpMessageBox(box, message.text.c_str(), message.caption.c_str(), message.type);
  box.show();  // lays the box out at its own size
  QCoreApplication::processEvents();
  const bool saved = box.grab().save(QString::fromUtf8(path.c_str()), "PNG");
  box.hide();
  return saved;
}

// Changes only the minimized bit, so a maximized window is still maximized after it is restored.
void Minimize(CWnd* dialog, bool minimized) {
  QWidget* w = WndImpl::Widget(dialog);
  if (w == nullptr) return;
  if (minimized)
    w->setWindowState(w->windowState() | Qt::WindowMinimized);
  else
    w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
  PumpUntilIdle();
}

}  // namespace UiDriver

// ---- frames ------------------------------------------------------------------------

void UiDriver::MenuCommand(CWnd* frame, UINT id) {
  frame->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
  PumpUntilIdle();
}

std::vector<UiDriver::MenuItemState> UiDriver::PopupItems(CWnd* frame, int popupIndex) {
  std::vector<MenuItemState> out;
  auto* f = dynamic_cast<CFrameWnd*>(frame);
  if (f == nullptr) return out;
  CMenu* bar = f->GetMenu();
  // In an MDI frame the menu in use can differ from the frame's own, so the active one is asked
  // for.
  if (auto* mdi = dynamic_cast<CMDIFrameWnd*>(f)) bar = mdi->GetActiveMenu();
  CMenu* popup = bar->GetSubMenu(popupIndex);
  if (popup == nullptr) return out;
  // Has to precede the reading below: this message gives the frame its chance to update the items'
  // enabled and checked flags.
  frame->SendMessage(WM_INITMENUPOPUP, (WPARAM)popup, popupIndex);
  for (const CMenu::Item& item : popup->Items()) {
    // Separators are dropped, so result positions can differ from menu positions: in New,
    // separator, Exit, the last entry has index 1.
    if (item.flags & MF_SEPARATOR) continue;
    out.push_back(MenuItemState{item.id, item.text.str(), !(item.flags & (MF_GRAYED | MF_DISABLED)),
                                (item.flags & MF_CHECKED) != 0});
  }
  return out;
}

// Sends the press only, with no release and no text. Use TypeKeys for controls that read the typed
// character.
void UiDriver::PressKey(CWnd* target, int qtKey, bool ctrl, bool shift, bool alt) {
  QWidget* w = WndImpl::Widget(target);
  if (w == nullptr) return;
  Qt::KeyboardModifiers m;
  if (ctrl) m |= Qt::ControlModifier;
  if (shift) m |= Qt::ShiftModifier;
  if (alt) m |= Qt::AltModifier;
  QKeyEvent press(QEvent::KeyPress, qtKey, m);
  QApplication::sendEvent(w, &press);
  PumpUntilIdle();
}

void UiDriver::TypeKeys(CWnd* target, const std::string& text) {
  QWidget* w = WndImpl::Widget(target);
  if (w == nullptr) return;
  for (char c : text) {
    // The character travels as the event's text, with key code 0. Each byte becomes one character,
    // so multi-byte UTF-8 would be split; keep the text to ASCII.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(c)));
    QApplication::sendEvent(w, &press);
  }
  PumpUntilIdle();
}

void UiDriver::PressHelpKey(CWnd* target) { PressKey(target, Qt::Key_F1); }

// A command other than close, minimize or maximize restores the frame to its normal state.
void UiDriver::FrameButton(CWnd* frame, UINT command) {
  QWidget* w = WndImpl::Widget(frame);
  if (w == nullptr) return;
  if (command == SC_CLOSE)
    w->close();
  else if (command == SC_MINIMIZE)
    w->showMinimized();
  else if (command == SC_MAXIMIZE)
    w->showMaximized();
  else
    w->showNormal();
  PumpUntilIdle();
}

void UiDriver::Mouse(CWnd* target, UINT message, int x, int y, UINT keys) {
  QWidget* w = WndImpl::Widget(target);
  if (w == nullptr) return;
  // Persists between calls, as a drag is a down, some moves and an up sent separately. The state
  // is shared by all windows, so each press needs its release or later events still report the
  // button as held.
  static Qt::MouseButtons held;
  QEvent::Type type = QEvent::MouseMove;
  Qt::MouseButton button = Qt::NoButton;
  if (message >= WM_LBUTTONDOWN && message <= WM_MBUTTONDBLCLK) {
    // The button messages run in threes, for left, right and middle. WM_RBUTTONUP is 4 past
    // WM_LBUTTONDOWN, and 4 % 3 = 1 marks a release.
    int k = (int)(message - WM_LBUTTONDOWN) % 3;  // down, up, double click
    type = k == 0   ? QEvent::MouseButtonPress
           : k == 1 ? QEvent::MouseButtonRelease
                    : QEvent::MouseButtonDblClick;
    button = AfxMouseButtonOf(message);
  }
  // Updated before the event is built, since Qt counts a button as held in its own press but not
  // in its own release.
  if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) held |= button;
  if (type == QEvent::MouseButtonRelease) held &= ~Qt::MouseButtons(button);
  Qt::KeyboardModifiers m;
  if (keys & MK_SHIFT) m |= Qt::ShiftModifier;
  if (keys & MK_CONTROL) m |= Qt::ControlModifier;
  QPointF at(x, y);
  QMouseEvent e(type, at, w->mapToGlobal(at), button, held, m);
  QApplication::sendEvent(w, &e);
  PumpUntilIdle();
}

std::vector<CWnd*> UiDriver::MdiChildren(CWnd* frame) {
  std::vector<CWnd*> out;
  if (auto* mdi = dynamic_cast<CMDIFrameWnd*>(frame))
    for (CMDIChildWnd* c : mdi->MDIChildren()) out.push_back(c);
  return out;
}

void UiDriver::DropFiles(CWnd* target, const std::vector<std::string>& paths) {
  // The drop goes to the nearest window, from the target up, that accepts files.
  for (CWnd* w = target; w != nullptr; w = w->GetParent()) {
    QWidget* widget = WndImpl::Widget(w);
    // Windows that don't accept drops are passed over. The drop data is made only once a receiver
    // is found, and the loop stops there, so a single window gets it.
    if (widget == nullptr || !widget->acceptDrops()) continue;
    w->SendMessage(WM_DROPFILES, (WPARAM)AfxMakeDrop(paths), 0);
    break;
  }
  PumpUntilIdle();
}

// ---- forms ---------------------------------------------------------------------------

void UiDriver::DragSlider(CWnd* parent, UINT id, const std::vector<int>& values) {
  auto* slider = dynamic_cast<TrackBarWidget*>(Control(parent, id));
  if (slider == nullptr || values.empty()) {
    ADD_FAILURE() << "control " << id << " is not a slider";
    return;
  }
  if (!slider->isEnabled()) {
    ADD_FAILURE() << "slider " << id << " is disabled";
    return;
  }
  auto send = [slider](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
    QMouseEvent e(type, at, slider->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(slider, &e);
    PumpUntilIdle();
  };
  QPoint at = slider->ThumbRect().center();
  send(QEvent::MouseButtonPress, at, Qt::LeftButton);
  for (int v : values) {
    // Keeps the pointer's offset from the slider's current value. If that value lies at pixel 100
    // and the thumb was gripped at 103, moving to a value at pixel 140 puts the pointer at 143.
    at = QPoint(slider->PixelOf(v) + (at.x() - slider->PixelOf(slider->value())), at.y());
    send(QEvent::MouseMove, at, Qt::LeftButton);
  }
  // Released where the last move ended, so the release itself adds no further movement.
  send(QEvent::MouseButtonRelease, at, Qt::NoButton);
}

std::string UiDriver::ToolTip(CWnd* parent, UINT id) {
  QWidget* w = Control(parent, id);
  if (w == nullptr) return "";
  // A tip fades out late: the one of an earlier question goes at once.
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->objectName() == "qtooltip_label") top->hide();
  QPoint at = w->rect().center();
  // Sent directly to the control, so the tip is asked for without waiting for the hover delay.
  QHelpEvent e(QEvent::ToolTip, at, w->mapToGlobal(at));
  QApplication::sendEvent(w, &e);
  return QToolTip::isVisible() ? QToolTip::text().toUtf8().toStdString() : std::string();
}

void UiDriver::TypeText(CWnd* parent, UINT id, const std::string& text) {
  QWidget* w = Control(parent, id);
  if (w == nullptr) return;
  if (!w->isEnabled()) {
    ADD_FAILURE() << "edit " << id << " is disabled";
    return;
  }
  // The control is told that it gains focus before its text changes, as when a user enters it. The
  // matching focus-out is not sent here; call LeaveControl to trigger what happens on leaving.
  QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
  QApplication::sendEvent(w, &in);
  AfxSetEditText(w, QString::fromUtf8(text.c_str()));
  PumpUntilIdle();
}

// Sends only the focus-out event and moves focus to no other control.
void UiDriver::LeaveControl(CWnd* parent, UINT id) {
  QWidget* w = Control(parent, id);
  if (w == nullptr) return;
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(w, &out);
  PumpUntilIdle();
}

std::string UiDriver::StatusText(CWnd* frame, int pane) {
  auto* bar = dynamic_cast<CStatusBar*>(frame->GetDlgItem(AFX_IDW_STATUS_BAR));
  if (bar == nullptr) {
    ADD_FAILURE() << "the frame has no status bar";
    return "";
  }
  // Refreshes the indicator panes first; otherwise the text read next could predate a change of
  // the lock keys.
  bar->UpdateIndicators();
  return bar->GetPaneText(pane).str();
}
