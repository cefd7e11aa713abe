// Toolkit side of the framework: private to its .cpp files.
#pragma once

#include <QDialog>
#include <QFont>
#include <QImage>
#include <QRegion>
#include <QPointer>
#include <QSlider>
#include <QWidget>

#include <climits>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/framework/dc.h"
#include "platform/framework/window.h"

// What a framework window holds of the toolkit.
struct WndImpl {
  QPointer<QWidget> widget;
  QImage backing;  // what the window's contexts draw; shown under the children
  CtlKind kind = CtlKind::LText;
  bool isDialog = false;
  std::map<UINT, CWnd*> children;  // dialogs: control id -> bound object
  QRegion update;                  // what needs painting
  bool erase = false;              // the next paint erases the update region first
  QRegion painting;                // during a paint: the region being painted
  QRect normal;
  QPoint movedTo{INT_MIN, INT_MIN};  // frames: the last WM_MOVE and WM_SIZE sent
  UINT sizeType = ~0u;
  QSize sizedTo;               // frames: the rectangle when neither minimised nor maximised
  std::unique_ptr<CDC> ownDc;  // GetDC's context

  static QWidget* Widget(const CWnd* wnd) {
    return wnd != nullptr && wnd->Impl() != nullptr ? wnd->Impl()->widget.data() : nullptr;
  }
  // Makes sure the backing picture covers the widget.
  QImage& Backing();
  // Makes the controls of template t inside parent for owner (a dialog or a
  // form view): their objects (kept in owned), handles and widgets. Their
  // notifications go to owner.
  static void CreateTemplateControls(CWnd* owner, QWidget* parent, const DlgTemplate& t,
                                     std::vector<CWnd*>& owned);
  // Gives obj a handle and the widget w as child id of parent.
  static void AttachControl(CWnd* obj, CWnd* parent, UINT id, QWidget* w);
  // Names obj on its widget w; when obj's class paints, it paints w.
  static void PaintedBy(CWnd* obj, QWidget* w);
};

// The property naming the handle of a framework window on its widget.
constexpr char kAfxHwndProperty[] = "tesbaHwnd";
// The framework window a widget belongs to (its own or its nearest parent's).
CWnd* AfxWindowOfWidget(const QWidget* w);

// What a control's window procedure does with the messages of its kind
// (EM_, TBM_ ...); FALSE when the message is not one of them.
BOOL AfxEditProc(CWnd* wnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
// A dialog's WM_NEXTDLGCTL.
void AfxNextDialogControl(CWnd* dialog, WPARAM wParam, LPARAM lParam);
BOOL AfxTrackBarProc(CWnd* wnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
// Edit widgets of templates, telling owner of their changes and focus.
QWidget* AfxMakeEditWidget(QWidget* parent, HWND owner, HWND self, const DlgControl& c);
TESBA_VISIBLE QString
AfxEditText(const QWidget* edit);  // "\r\n" between the lines of a multi-line edit
TESBA_VISIBLE void AfxSetEditText(QWidget* edit, const QString& text);

// Asks owner for the colours of each of its controls and itself
// (WM_CTLCOLOR) and gives them to their widgets.
void AfxApplyControlColours(CWnd* owner);

// A track bar with the system's geometry: painted by the program when its
// class paints, else by the toolkit's style; tells its owner WM_HSCROLL.
class TESBA_VISIBLE TrackBarWidget : public QSlider {
 public:
  TrackBarWidget(QWidget* parent, HWND owner, bool autoTicks);
  HWND hwnd = 0;
  int selStart = 0, selEnd = 0;
  std::vector<int> tics;  // set with SetTic, ascending
  int ticFreq = 1;
  bool autoTicks = false;

  QRect ThumbRect() const;
  QRect ChannelRect() const;
  int PixelOf(int value) const;  // x of the thumb's centre at value
  int ValueAt(int x) const;
  int TicCount() const;           // between the ends
  int TicValue(int index) const;  // -1 when there is no such tick
  std::vector<int> AllTics() const;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void OnAction(int action);
  void Scroll(int code);
  void PaintDefault();
  double Scale() const;
  HWND m_owner;
  bool m_dragging = false;
  int m_grabOffset = 0;  // where the thumb was taken, from its centre
};

// GDI objects held in the GDI handle table.
struct BitmapObject : GdiHandleObject {
  QImage image;
};
struct IconObject : GdiHandleObject {
  QImage image;
};
struct BrushObject : GdiHandleObject {
  COLORREF colour = 0;
  bool hollow = false;
};
struct PenObject : GdiHandleObject {
  int style = PS_SOLID;
  int width = 1;
  COLORREF colour = 0;
};
struct FontObject : GdiHandleObject {
  LOGFONT lf{};
};
// The toolkit font for a logical font (faces mapped, heights in pixels,
// lfWidth as a stretch).
QFont AfxFontOf(const LOGFONT& lf);
// Whether a face name is one of the names mapped to installed faces or an
// installed face itself.
bool AfxFaceExists(const char* face);
// The logical font of a stock font (SYSTEM_FONT, ANSI_VAR_FONT ...) at the screen's dots per inch.
LOGFONT AfxStockLogFont(int index);

QImage* AfxBitmapImage(HBITMAP bitmap);
QImage* AfxIconImage(HICON icon);
QImage AfxPictureFromXpm(const char* const* xpm);
QColor AfxColour(COLORREF colour);

// A context drawing into a picture (owned elsewhere), with the window that
// owns the picture to repaint afterwards.
struct DcImpl {
  QImage* target = nullptr;
  QPointer<QWidget> repaint;
  COLORREF textColour = 0;
  COLORREF backColour = 0xFFFFFF;
  int bkMode = OPAQUE;
  DWORD mapperFlags = 0;
  UINT textAlign = TA_LEFT | TA_TOP;
  HFONT font = 0;    // 0: the system font
  HPEN pen = 0;      // 0: the black pen
  HBRUSH brush = 0;  // 0: the white brush
  QPoint current;
  QRect clip;            // a paint's update bounds (with clipSet)
  bool clipSet = false;  // GetClipBox gives clip
  QImage ownImage;       // memory contexts without a bitmap: 1x1, as the system's
  HBITMAP bitmap = 0;    // the bitmap selected, 0: none
  HPALETTE palette = 0;  // the palette selected, 0: the default one
};

// Makes bitmap (0: none) the context's picture, returning the previous
// one; a DIB section leaving or joining a context meets its bits.
HBITMAP AfxSelectBitmap(DcImpl* impl, HBITMAP bitmap);
// A DIB section's size, row length, bit count and bits; false for other bitmaps.
bool AfxDibSectionInfo(HBITMAP bitmap, BITMAP* info);

// The dialog templates' font, "MS Sans Serif" 8 (the stock variable font),
// at the screen's dots per inch.
QFont AfxDialogFont();
// Pixels per dialog unit, as the system computes them: the dialog font's
// average character width (over the 52 letters) / 4 and its height / 8.
double AfxDluX();
double AfxDluY();
// A length in dialog units as pixels, rounded.
int AfxDluToPixelsX(int units);
int AfxDluToPixelsY(int units);

// A label's text: "&&" shows as "&", a single "&" (the mnemonic marker) is dropped.
QString AfxLabelText(const char* text);

class QMessageBox;
// A message box's title, text, icon and buttons from its Win32 form; the
// buttons' answers (IDOK, IDYES ...) by standard button, in order.
TESBA_VISIBLE std::vector<std::pair<int, int>> AfxSetUpMessageBox(QMessageBox& box,
                                                                  const char* text,
                                                                  const char* caption, UINT type);

// Sends a message to a framework window by handle, if it still exists.
LRESULT AfxSendTo(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
void AfxPostTo(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Keys queued as messages: the modifiers of the one taken from the queue
// become current; its default processing hands the press to its widget.
void AfxKeyMessageTaken(const MSG* msg);
void AfxDeliverKey(LPARAM id);
void AfxDropKey(LPARAM id);

// The framework window a widget belongs to (its own, or its nearest parent's).
HWND AfxHwndOf(const QWidget* w);
// The widget's mouse events reach window hwnd as queued messages.
void AfxTakeMouseMessages(QWidget* w, HWND hwnd);
void AfxInstallInputFilter();
// The window whose widget this is (exact), or else the nearest one holding it.
CWnd* AfxWindowOfWidget(QWidget* widget, bool exact);
// Default processing of a mouse message of a control: the control's widget
// gets the mouse event the message stands for.
void AfxReplayMouse(CWnd* wnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The button of a mouse button message (WM_LBUTTONDOWN .. WM_MBUTTONDBLCLK).
TESBA_VISIBLE Qt::MouseButton AfxMouseButtonOf(UINT msg);
// Default processing of F1 (TRUE when the key asked for help) and of WM_HELP.
BOOL AfxHelpKey(CWnd* wnd, WPARAM vk, LPARAM keyId);
LRESULT AfxDefaultHelp(CWnd* wnd, LPARAM info);
// Frames: minimise, maximise or restore as the program asks; the restored
// rectangle kept; a state change from the title bar turned into WM_SYSCOMMAND.
void AfxApplySysCommand(CWnd* wnd, UINT command);
// Keeps the restored rectangle and tells the frame of a move or a new size
// or state (WM_MOVE, WM_SIZE), each once.
void AfxFrameGeometryChanged(QWidget* w);
void AfxFrameStateChanged(QWidget* w, Qt::WindowStates old);
// A frame's system menu: restore, move, size, minimise, maximise, close.
void AfxDefaultSystemMenu(CMenu* menu);
// FALSE when the window's system menu holds the command greyed or disabled.
bool AfxSysCommandEnabled(HWND wnd, UINT command);
