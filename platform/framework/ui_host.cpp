/*
 * Provides the framework's user interface through Qt: message boxes, file, folder, font and colour
 * dialogs, the modal run of a dialog, and screen facts. AfxGetUiHost hands out the installed host,
 * or the static ToolkitHost when none is set. The font dialog, document type choice and help
 * answer sit in the base class, so another host inherits them unless it overrides them. Methods
 * that open a Qt dialog call AfxInitToolkit first, because widgets need the application object.
 * Owner handles become parent widgets, and texts and paths cross the border as UTF-8.
 */
#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "platform/framework/app.h"
#include "platform/framework/qt_internal.h"
#include "platform/framework/ui_host.h"
#include "platform/outside/wendal/wendal.h"

UiHost::~UiHost() = default;
void UiHost::ObserveMessage(HWND, UINT, WPARAM, LPARAM) {}
// Nothing is written to font or colour until each dialog shown has been accepted, so cancelling
// either one leaves the caller's values as they were.
BOOL UiHost::FontDialog(HWND owner, LOGFONT& font, COLORREF& colour, BOOL withColour) {
  AfxInitToolkit();
  QWidget* parent = WndImpl::Widget(CWnd::FromHandle(owner));
  bool ok = false;
  QFont chosen = QFontDialog::getFont(&ok, AfxFontOf(font), parent);
  if (!ok) return FALSE;
  QColor c = AfxColour(colour);
  if (withColour) {
    c = QColorDialog::getColor(AfxColour(colour), parent);
    if (!c.isValid()) return FALSE;
  }
  QByteArray face = chosen.family().toLatin1();
  std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
  // Copies at most LF_FACESIZE - 1 bytes into the zeroed field, so a long family name is cut but
  // still terminated.
  std::memcpy(font.lfFaceName, face.constData(), std::min<size_t>(face.size(), LF_FACESIZE - 1));
  // A negative lfHeight means character height. Qt reports a pixel size of -1 for a font set in
  // points, which is then converted with the host's dpi: 12 points at 96 dpi give 12 * 96 / 72 =
  // 16, stored as -16.
  if (chosen.pixelSize() > 0)
    font.lfHeight = -chosen.pixelSize();
  else
    font.lfHeight = -(int)(chosen.pointSizeF() * Screen().dpiY / 72 + 0.5);
  font.lfWeight = chosen.weight();
  font.lfItalic = chosen.italic();
  font.lfUnderline = chosen.underline();
  font.lfStrikeOut = chosen.strikeOut();
  if (withColour) colour = RGB(c.red(), c.green(), c.blue());
  return TRUE;
}

BOOL UiHost::Help(HWND, const char*, UINT, ULONG_PTR) { return FALSE; }

int UiHost::ChooseDocumentType(HWND owner, const char* title,
                               const std::vector<std::string>& names) {
  AfxInitToolkit();
  QStringList items;
  for (const std::string& n : names) items << QString::fromUtf8(n.c_str());
  bool ok = false;
  QString chosen = QInputDialog::getItem(WndImpl::Widget(CWnd::FromHandle(owner)),
                                         QString::fromUtf8(title), QString(), items, 0, false, &ok);
  // Returns the zero-based position in names, or -1 on cancel. The choice comes back as text, so
  // equal names yield the position of the first.
  return ok ? (int)items.indexOf(chosen) : -1;
}

// The nearest existing folder of a path (the file may not exist yet).
static std::string ExistingFolderOf(const char* path) {
  // Cuts one component at a time until stat succeeds: with only /data present, /data/out/a.bin
  // becomes /data/out, then /data. A path that already exists is returned unchanged. A relative
  // path with nothing left to cut ends at the current folder, an absolute one at the root; a null
  // or empty path starts at the current folder.
  std::string p = path != nullptr && *path != 0 ? path : ".";
  for (;;) {
    struct stat st;
    if (::stat(p.c_str(), &st) == 0) return p;
    size_t slash = p.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    p.resize(slash);
  }
}

BOOL AfxDefaultFreeDiskSpace(const char* path, ULONGLONG* freeBytes) {
  if (freeBytes == nullptr) return FALSE;
  *freeBytes = 0;
  // A CD-ROM (any read-only mount) has no room for an output: space unknown.
  if (GetDriveTypeA(ExistingFolderOf(path).c_str()) == DRIVE_CDROM) return FALSE;
  // The library is loaded for this one query and released below. If it or the function is missing,
  // the result is FALSE with a count of 0.
  HMODULE lib = LoadLibraryA(WENDAL_LIBRARY_NAME);
  if (lib == 0) return FALSE;
  auto proc = reinterpret_cast<GetFreeDiskSpaceExProc>(GetProcAddress(lib, "GetFreeDiskSpaceEx"));
  BOOL ok = FALSE;
  if (proc != nullptr) {
    std::string folder = ExistingFolderOf(path);
    ok = proc(folder.c_str(), freeBytes) != FALSE;
  }
  FreeLibrary(lib);
  // The call may have written a value before failing; callers get 0 with every FALSE from here.
  if (!ok) *freeBytes = 0;
  return ok;
}

// Fills the box and returns pairs of Qt button and Win32 id, which the caller needs to translate
// the click. The order of the pairs matters, since the default button is picked by position.
std::vector<std::pair<int, int>> AfxSetUpMessageBox(QMessageBox& box, const char* text,
                                                    const char* caption, UINT type) {
  box.setWindowTitle(QString::fromUtf8(caption ? caption : ""));
  box.setText(QString::fromUtf8(text ? text : ""));
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
      box.setIcon(QMessageBox::Critical);
      break;
    case MB_ICONQUESTION:
      box.setIcon(QMessageBox::Question);
      break;
    case MB_ICONEXCLAMATION:
      box.setIcon(QMessageBox::Warning);
      break;
    case MB_ICONASTERISK:
      box.setIcon(QMessageBox::Information);
      break;
    default:
      break;
  }
  std::vector<std::pair<int, int>> choices;
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      choices = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
      break;
    case MB_YESNOCANCEL:
      choices = {
          {QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
      break;
    case MB_YESNO:
      choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
      break;
    // Any other type gets a single OK button.
    default:
      choices = {{QMessageBox::Ok, IDOK}};
      break;
  }
  QMessageBox::StandardButtons buttons;
  for (const auto& [button, id] : choices) buttons |= QMessageBox::StandardButton(button);
  box.setStandardButtons(buttons);
  // The default-button flags step by 0x100, so the shift gives a zero-based position: 0x100 with
  // MB_YESNO becomes 1, which is No. A position past the last choice leaves the default to Qt.
  const size_t preferred = (type & MB_DEFMASK) >> 8;
  if (preferred < choices.size())
    box.setDefaultButton(QMessageBox::StandardButton(choices[preferred].first));
  return choices;
}

namespace {

QWidget* OwnerWidget(HWND owner) { return WndImpl::Widget(CWnd::FromHandle(owner)); }

class ToolkitHost : public UiHost {
 public:
  int MessageBox(HWND owner, const char* text, const char* caption, UINT type, UINT) override {
    AfxInitToolkit();
    QMessageBox box(OwnerWidget(owner));
    const std::vector<std::pair<int, int>> choices = AfxSetUpMessageBox(box, text, caption, type);
    box.exec();
    // With no clicked button this is NoButton, which matches no pair, and the fallback below
    // decides.
    const int clicked = box.standardButton(box.clickedButton());
    for (const auto& [button, id] : choices)
      if (button == clicked) return id;
    // Closed without a button: Cancel where there is one, else the only answer.
    bool hasCancel = (type & MB_TYPEMASK) == MB_OKCANCEL || (type & MB_TYPEMASK) == MB_YESNOCANCEL;
    if (hasCancel) return IDCANCEL;
    return (type & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
  }

  void Beep(UINT) override {
    AfxInitToolkit();
    QApplication::beep();
  }

  BOOL FileDialog(HWND owner, const FileDialogRequest& r, FileDialogResult& result) override {
    AfxInitToolkit();
    QFileDialog dlg(OwnerWidget(owner), QString::fromUtf8(r.title.c_str()),
                    QString::fromUtf8(r.initialFolder.c_str()));
    dlg.setAcceptMode(r.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // Saving needs AnyFile so that a name that does not exist yet can be entered.
    dlg.setFileMode(!r.open         ? QFileDialog::AnyFile
                    : r.multiSelect ? QFileDialog::ExistingFiles
                                    : QFileDialog::ExistingFile);
    QStringList filters;
    for (const FileFilter& f : r.filters) {
      // Qt separates patterns by spaces inside brackets: the name Text with *.txt;*.log becomes
      // "Text (*.txt *.log)".
      QString patterns = QString::fromUtf8(f.patterns.c_str()).replace(';', ' ');
      filters << QString::fromUtf8(f.name.c_str()) + " (" + patterns + ")";
    }
    if (!filters.isEmpty()) {
      dlg.setNameFilters(filters);
      // The request counts filters from 1, the list from 0; an index out of range selects the
      // first filter.
      int i = r.filterIndex >= 1 && r.filterIndex <= filters.size() ? r.filterIndex - 1 : 0;
      dlg.selectNameFilter(filters[i]);
    }
    if (!r.defaultExt.empty())
      dlg.setDefaultSuffix(QString::fromUtf8(r.defaultExt.c_str()).toLower());
    if (!r.fileName.empty()) dlg.selectFile(QString::fromUtf8(r.fileName.c_str()));
    if (dlg.exec() != QDialog::Accepted) return FALSE;
    for (const QString& f : dlg.selectedFiles()) result.paths.push_back(f.toUtf8().toStdString());
    // Back to counting from 1. A filter not found gives -1 + 1 = 0, which the next line raises to
    // 1.
    result.filterIndex = (int)filters.indexOf(dlg.selectedNameFilter()) + 1;
    if (result.filterIndex < 1) result.filterIndex = 1;
    return !result.paths.empty();
  }

  BOOL FolderDialog(HWND owner, const char* title, const char* initial,
                    std::string& folder) override {
    AfxInitToolkit();
    QString chosen =
        QFileDialog::getExistingDirectory(OwnerWidget(owner), QString::fromUtf8(title ? title : ""),
                                          QString::fromUtf8(initial ? initial : ""));
    // An empty answer means cancel; folder keeps its value.
    if (chosen.isEmpty()) return FALSE;
    folder = chosen.toUtf8().toStdString();
    return TRUE;
  }

  // The widget is made application-modal and shown before the loop starts, and this call returns
  // only when the loop does.
  void RunModal(CDialog* dialog) override {
    QWidget* w = WndImpl::Widget(dialog);
    if (w != nullptr) {
      w->setWindowModality(Qt::ApplicationModal);
      w->show();
      w->raise();
      w->activateWindow();
    }
    AfxRunModalLoop(dialog);
    // Looks the widget up again because handlers run by the loop may have destroyed it; the
    // earlier pointer could dangle.
    if (QWidget* still = WndImpl::Widget(dialog)) still->hide();
  }

  // The Win32 layer already wrote the text to stderr when $TESBA_DEBUG is set.
  void DebugText(const char*) override {}

  ScreenFacts Screen() override {
    AfxInitToolkit();
    ScreenFacts s;
    // Without a primary screen the defaults of ScreenFacts are returned. Adding 0.5 rounds the dpi
    // to the nearest integer, so 95.6 becomes 96.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      s.dpiX = (int)(screen->logicalDotsPerInchX() + 0.5);
      s.dpiY = (int)(screen->logicalDotsPerInchY() + 0.5);
      s.width = screen->size().width();
      s.height = screen->size().height();
    }
    return s;
  }

  BOOL FreeDiskSpace(const char* path, ULONGLONG* freeBytes) override {
    return AfxDefaultFreeDiskSpace(path, freeBytes);
  }

  BOOL StartProgram(const char* folder, const char* name) override {
    return StartProgramInFolder(folder, name);
  }
};

ToolkitHost g_toolkitHost;
// Null selects the toolkit host. The pointer is only stored, never deleted here, so an installed
// host must outlive its use.
UiHost* g_host = nullptr;

}  // namespace

UiHost* AfxGetUiHost() { return g_host != nullptr ? g_host : &g_toolkitHost; }
void AfxSetUiHost(UiHost* host) { g_host = host; }
