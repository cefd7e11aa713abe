// Toolkit side of the framework: private to its .cpp files.
#pragma once

#include <QDialog>
#include <QFont>
#include <QImage>
#include <QRegion>
#include <QPointer>
#include <QWidget>

#include <climits>
#include <map>
#include <memory>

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

// Pixels per dialog unit.
// At 96 dots per inch; the screen's dots per inch scale them (x1.25 at 120).
constexpr double kDluX = 1.75;
constexpr double kDluY = 1.75;
double AfxDluX();
double AfxDluY();

// A label's text: "&&" shows as "&", a single "&" (the mnemonic marker) is dropped.
QString AfxLabelText(const char* text);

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
