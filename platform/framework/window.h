// Windows, message maps, menus, dialogs and controls of the framework.
// Each window owns a toolkit widget behind an opaque record; this header
// names no toolkit type.
#pragma once

#include <vector>

#include "platform/framework/afx_defs.h"
#include "platform/framework/afx_string.h"
#include "platform/framework/core.h"
#include "platform/framework/gdi_types.h"
#include "platform/framework/resources.h"
#include "platform/framework/window_input.h"

class CWnd;
class CDC;
class CCmdTarget;
class CDataExchange;
class CFont;
// Scroll notifications name the control that sent them (sliders here).
typedef CWnd CScrollBar;

#ifndef WM_NOTIFY
#define WM_NOTIFY 0x004E
#endif
// What every WM_NOTIFY's lParam starts with.
struct NMHDR {
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
};
#ifndef WM_HSCROLL
#define WM_HSCROLL 0x0114
#endif
// A control about to paint asks its parent for colours: wParam the context
// (its text colour and background colour), lParam the control's handle in
// the low 32 bits and its CTLCOLOR_ kind above; the result is the brush of
// its background, 0 for the system's colours.
#define WM_CTLCOLOR 0x0019
class CCmdUI;
struct WndImpl;
struct DRAWITEMSTRUCT;
typedef DRAWITEMSTRUCT* LPDRAWITEMSTRUCT;

// ---- message maps ------------------------------------------------------------
// Each entry matches a message (and for WM_COMMAND a notification code and a
// control id range) and calls its thunk, which calls the class's handler.
typedef LRESULT (*AfxMsgThunk)(CCmdTarget* target, WPARAM wParam, LPARAM lParam);

struct AFX_MSGMAP_ENTRY {
  UINT message;            // 0 ends the map
  UINT code;               // WM_COMMAND notification code
  UINT firstId, lastId;    // WM_COMMAND control ids
  const UINT* registered;  // registered message id variable, or nullptr
  AfxMsgThunk thunk;
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*baseMap)();
  const AFX_MSGMAP_ENTRY* entries;
};

#define DECLARE_MESSAGE_MAP()                   \
 protected:                                     \
  static const AFX_MSGMAP* GetThisMessageMap(); \
  const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                      \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                 \
    typedef theClass ThisClass;                                                     \
    typedef baseClass TheBaseClass;                                                 \
    static const AFX_MSGMAP_ENTRY entries[] = {
#define END_MESSAGE_MAP()                                                    \
  { 0, 0, 0, 0, nullptr, nullptr }                                           \
  }                                                                          \
  ;                                                                          \
  static const AFX_MSGMAP map = {&TheBaseClass::GetThisMessageMap, entries}; \
  return &map;                                                               \
  }

#define AFX_THUNK(body)                                        \
  [](CCmdTarget* w, WPARAM wParam, LPARAM lParam) -> LRESULT { \
    (void)wParam;                                              \
    (void)lParam;                                              \
    ThisClass* self = static_cast<ThisClass*>(w);              \
    body                                                       \
  }

#define ON_COMMAND(id, fn)                                                                      \
  { WM_COMMAND, BN_CLICKED, (UINT)(id), (UINT)(id), nullptr, AFX_THUNK(self->fn(); return 0;) } \
  ,
#define ON_COMMAND_RANGE(first, last, fn)                         \
  {                                                               \
    WM_COMMAND, BN_CLICKED, (UINT)(first), (UINT)(last), nullptr, \
        AFX_THUNK(self->fn((UINT)LOWORD(wParam)); return 0;)      \
  }                                                               \
  ,
// Update handlers: called with the CCmdUI of a menu item, or of a command
// about to run from a menu or key, to enable, check or rename it.
#define CN_COMMAND 0u
#define CN_UPDATE_COMMAND_UI 0x10000u  // never a notification code
#define ON_UPDATE_COMMAND_UI(id, fn)                                      \
  {                                                                       \
    WM_COMMAND, CN_UPDATE_COMMAND_UI, (UINT)(id), (UINT)(id), nullptr,    \
        AFX_THUNK(self->fn(reinterpret_cast<CCmdUI*>(lParam)); return 0;) \
  }                                                                       \
  ,
#define ON_UPDATE_COMMAND_UI_RANGE(first, last, fn)                         \
  {                                                                         \
    WM_COMMAND, CN_UPDATE_COMMAND_UI, (UINT)(first), (UINT)(last), nullptr, \
        AFX_THUNK(self->fn(reinterpret_cast<CCmdUI*>(lParam)); return 0;)   \
  }                                                                         \
  ,
#define ON_CONTROL(code, id, fn)                                                                  \
  { WM_COMMAND, (UINT)(code), (UINT)(id), (UINT)(id), nullptr, AFX_THUNK(self->fn(); return 0;) } \
  ,
#define ON_BN_CLICKED(id, fn) ON_CONTROL(BN_CLICKED, id, fn)
#define ON_LBN_DBLCLK(id, fn) ON_CONTROL(LBN_DBLCLK, id, fn)
#define ON_LBN_ERRSPACE(id, fn) ON_CONTROL(LBN_ERRSPACE, id, fn)
#define ON_LBN_SELCHANGE(id, fn) ON_CONTROL(LBN_SELCHANGE, id, fn)
#define ON_CBN_SELCHANGE(id, fn) ON_CONTROL(CBN_SELCHANGE, id, fn)
#define ON_MESSAGE(msg, fn)                                                      \
  { (UINT)(msg), 0, 0, 0, nullptr, AFX_THUNK(return self->fn(wParam, lParam);) } \
  ,
#define ON_REGISTERED_MESSAGE(var, fn)                                      \
  { 0xC000u, 0, 0, 0, &(var), AFX_THUNK(return self->fn(wParam, lParam);) } \
  ,
#define ON_WM_SYSCOMMAND()                                             \
  {                                                                    \
    WM_SYSCOMMAND, 0, 0, 0, nullptr,                                   \
        AFX_THUNK(self->OnSysCommand((UINT)wParam, lParam); return 0;) \
  }                                                                    \
  ,
#define ON_WM_PAINT()                                                   \
  { WM_PAINT, 0, 0, 0, nullptr, AFX_THUNK(self->OnPaint(); return 0;) } \
  ,
#define ON_WM_DESTROY()                                                     \
  { WM_DESTROY, 0, 0, 0, nullptr, AFX_THUNK(self->OnDestroy(); return 0;) } \
  ,
#define ON_WM_QUERYDRAGICON()                                                                 \
  { WM_QUERYDRAGICON, 0, 0, 0, nullptr, AFX_THUNK(return (LRESULT)self->OnQueryDragIcon();) } \
  ,
#define ON_WM_ERASEBKGND()                                                           \
  {                                                                                  \
    WM_ERASEBKGND, 0, 0, 0, nullptr,                                                 \
        AFX_THUNK(return (LRESULT)self->OnEraseBkgnd(CDC::FromHandle((HDC)wParam));) \
  }                                                                                  \
  ,
#define ON_WM_DRAWITEM()                                                              \
  {                                                                                   \
    WM_DRAWITEM, 0, 0, 0, nullptr,                                                    \
        AFX_THUNK(self->OnDrawItem((int)wParam, (LPDRAWITEMSTRUCT)lParam); return 1;) \
  }                                                                                   \
  ,

// The entry of map (or its bases) for a message other than WM_COMMAND.
TESBA_VISIBLE const AFX_MSGMAP_ENTRY* AfxFindMessageEntry(const AFX_MSGMAP* map, UINT msg);
// The entry for command id with notification code (CN_COMMAND, CN_UPDATE_COMMAND_UI ...).
TESBA_VISIBLE const AFX_MSGMAP_ENTRY* AfxFindCommandEntry(const AFX_MSGMAP* map, UINT code,
                                                          UINT id);

// ---- command targets and windows ---------------------------------------------

class TESBA_VISIBLE CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)
 public:
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;
  // Runs the handler of command id for notification code (CN_COMMAND,
  // CN_UPDATE_COMMAND_UI with extra the CCmdUI, or a control's code) from
  // this target's map; classes that route further override it. With
  // handlerInfo non-null it only says whether there is a handler.
  virtual BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo);
  void BeginWaitCursor();
  void EndWaitCursor();
};

// A menu as data: items with their state; popups hold a menu of their own.
// The toolkit shows it as it is each time it opens.
class TESBA_VISIBLE CMenu : public CObject {
 public:
  struct Item {
    UINT flags;  // MF_GRAYED, MF_CHECKED, MF_SEPARATOR, MF_POPUP
    UINT id;
    CString text;
    CMenu* popup = nullptr;  // owned
  };
  CMenu() = default;
  ~CMenu() override;
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;

  BOOL LoadMenu(UINT id);  // from the program's menu resources
  BOOL DestroyMenu();
  BOOL AppendMenu(UINT flags, UINT_PTR id = 0, const char* text = nullptr);
  BOOL InsertMenu(UINT item, UINT flags, UINT_PTR id = 0, const char* text = nullptr);
  BOOL RemoveMenu(UINT item, UINT flags);  // a removed popup is destroyed too
  BOOL DeleteMenu(UINT item, UINT flags) { return RemoveMenu(item, flags); }
  BOOL ModifyMenu(UINT item, UINT flags, UINT_PTR id, const char* text);
  UINT EnableMenuItem(UINT item, UINT enable);  // previous state, (UINT)-1 when absent
  UINT CheckMenuItem(UINT item, UINT check);
  UINT GetMenuState(UINT item, UINT flags) const;
  int GetMenuItemCount() const { return (int)m_items.size(); }
  UINT GetMenuItemID(int pos) const;  // -1 for a popup, 0 for a separator
  int GetMenuString(UINT item, CString& text, UINT flags) const;
  CMenu* GetSubMenu(int pos) const;
  const std::vector<Item>& Items() const { return m_items; }

 private:
  // Position of an item by command (searched through popups) or by position.
  CMenu* Locate(UINT item, UINT flags, size_t& pos) const;
  std::vector<Item> m_items;
};

class TESBA_VISIBLE CWnd : public CCmdTarget {
  DECLARE_DYNAMIC(CWnd)
 public:
  CWnd();
  ~CWnd() override;

  HWND m_hWnd = 0;
  HWND GetSafeHwnd() const { return m_hWnd; }
  operator HWND() const { return m_hWnd; }
  static CWnd* FromHandle(HWND wnd);

  // Messages.
  LRESULT SendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
  BOOL PostMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
  virtual LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  // Sees each message the framework's loops take from the queue for this
  // window or a child of it; TRUE: handled, not dispatched.
  virtual BOOL PreTranslateMessage(MSG* msg);
  LRESULT Default();

  // State and text.
  void SetWindowText(const char* text);
  void GetWindowText(CString& text) const;
  int GetWindowTextLength() const;
  BOOL EnableWindow(BOOL enable = TRUE);
  BOOL IsWindowEnabled() const;
  // SW_HIDE, SW_SHOW, SW_SHOWNORMAL or SW_RESTORE (restores), SW_SHOWMINIMIZED,
  // SW_SHOWMAXIMIZED; the previous visibility.
  BOOL ShowWindow(int show);
  BOOL IsWindowVisible() const;
  BOOL IsIconic() const;
  BOOL IsZoomed() const;
  UINT GetDlgCtrlID() const { return m_nID; }
  CWnd* GetParent() const { return m_pParent; }
  // The window that hears from this one when it is not the parent (none by default).
  void SetOwner(CWnd* owner) { m_pOwner = owner; }
  CWnd* GetOwner() const { return m_pOwner; }
  // The top-level window above parent (the main window when parent is none),
  // for owning a dialog; top, when given, gets its handle. None without either.
  static CWnd* GetSafeOwner(CWnd* parent = nullptr, HWND* top = nullptr);
  CWnd* GetDlgItem(int id) const;
  void SetDlgItemText(int id, const char* text);
  UINT IsDlgButtonChecked(int id) const;
  void CheckDlgButton(int id, UINT check);
  void CheckRadioButton(int first, int last, int check);

  // Geometry in pixels (window rectangles in screen coordinates).
  void GetWindowRect(RECT* rect) const;
  void GetClientRect(RECT* rect) const;
  void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
  void MoveWindow(const RECT* rect, BOOL repaint = TRUE);
  void ScreenToClient(RECT* rect) const;
  void ClientToScreen(RECT* rect) const;
  void ClientToScreen(POINT* point) const;
  // The state and the restored rectangle, which minimising or maximising keeps.
  BOOL GetWindowPlacement(WINDOWPLACEMENT* placement) const;
  BOOL SetWindowPlacement(const WINDOWPLACEMENT* placement);
  // Moves and sizes (unless SWP_NOMOVE, SWP_NOSIZE), shows or hides; the
  // window order is the toolkit's.
  BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
  // Centres on alternate, else the parent, else the main window, else the
  // screen; a top-level window stays on the screen.
  void CenterWindow(CWnd* alternate = nullptr);
  CWnd* SetFocus();  // the window that had the focus
  static CWnd* GetFocus();
  // The window's own context, the same object for the window's life; it
  // draws into the window's picture.
  CDC* GetDC();
  int ReleaseDC(CDC* dc);
  // Dispatches msg when it is for this dialog or one of its controls.
  BOOL IsDialogMessage(MSG* msg);
  // The update region: what the next WM_PAINT paints (erased first when
  // erase was asked for). Drawing outside a paint and then validating it
  // keeps that drawing through later paints.
  void Invalidate(BOOL erase = TRUE);
  void InvalidateRect(const RECT* rect, BOOL erase = TRUE);  // nullptr: all
  void ValidateRect(const RECT* rect);                       // nullptr: all
  BOOL GetUpdateRect(RECT* rect, BOOL erase = FALSE);        // FALSE when nothing is invalid
  void UpdateWindow();

  HICON SetIcon(HICON icon, BOOL big);
  HICON GetIcon(BOOL big) const;
  CMenu* GetSystemMenu(BOOL revert);
  // Attaches this object to control `id` of parent (messages and drawing of
  // the control then go to this object).
  BOOL SubclassDlgItem(UINT id, CWnd* parent);
  // Attaches this object (without a window of its own) to the framework
  // window wnd: its messages come here from now on, and what this object
  // leaves to Default gets the window's default processing. The window goes
  // with this object.
  BOOL SubclassWindow(HWND wnd);

  int MessageBox(const char* text, const char* caption = nullptr, UINT type = MB_OK);
  BOOL DestroyWindow();

  // Forms: moves values between the controls and the members DoDataExchange
  // names; saving validates, and a refused value (after its prompt) leaves
  // the focus on its control and gives FALSE.
  BOOL UpdateData(BOOL saveAndValidate = TRUE);
  virtual void DoDataExchange(CDataExchange* dx);
  // Lets the controls of this window ask it for their tips (TTN_NEEDTEXT).
  BOOL EnableToolTips(BOOL enable = TRUE);
  // Lets the desktop drop files on this window (WM_DROPFILES); windows
  // refuse them until they ask.
  void DragAcceptFiles(BOOL accept = TRUE);
  // The font the window's text shows in (the toolkit's until one is set);
  // the caller keeps the font object.
  void SetFont(CFont* font, BOOL redraw = TRUE);
  CFont* GetFont() const { return m_pFont; }
  int GetDlgItemText(int id, CString& text) const;  // the length, 0 without such a control
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar);

  // Default handlers reached from message maps.
  void OnSysCommand(UINT id, LPARAM lParam);
  void OnPaint();
  void OnDestroy();
  BOOL OnEraseBkgnd(CDC* dc);
  void OnDrawItem(int id, LPDRAWITEMSTRUCT item);
  virtual void DrawItem(LPDRAWITEMSTRUCT item);
  virtual void PostNcDestroy();

  WndImpl* Impl() const { return m_impl; }

  static const AFX_MSGMAP* GetThisMessageMap();
  const AFX_MSGMAP* GetMessageMap() const override;

 protected:
  friend struct WndImpl;
  friend class CDialog;
  WndImpl* m_impl = nullptr;
  CWnd* m_pParent = nullptr;
  CWnd* m_pOwner = nullptr;
  UINT m_nID = 0;
  UINT m_currentMsg = 0;
  WPARAM m_currentWParam = 0;
  LPARAM m_currentLParam = 0;
  CMenu m_systemMenu;
  CFont* m_pFont = nullptr;
  HICON m_icons[2] = {0, 0};

  static LRESULT StaticWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void AttachHandle();
  void DetachHandle();
};

// ---- dialogs -------------------------------------------------------------------

class TESBA_VISIBLE CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)
 public:
  explicit CDialog(UINT templateId = 0, CWnd* parent = nullptr);
  ~CDialog() override;

  virtual INT_PTR DoModal();
  // A modeless dialog: made, initialised and (when its template is visible)
  // shown; it lives until DestroyWindow. EndDialog only hides it.
  BOOL Create(UINT templateId, CWnd* parent = nullptr);
  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  void EndDialog(int result);

  UINT GetTemplateId() const { return m_templateId; }
  BOOL IsModalEnded() const { return m_ended; }
  int GetModalResult() const { return m_result; }
  // Builds the window from the template (DoModal does it itself).
  BOOL CreateFromTemplate();

  static const AFX_MSGMAP* GetThisMessageMap();
  const AFX_MSGMAP* GetMessageMap() const override;

 protected:
  UINT m_templateId;
  CWnd* m_pParentWnd;
  BOOL m_ended = FALSE;
  BOOL m_modeless = FALSE;
  int m_result = 0;
  std::vector<CWnd*> m_ownedControls;
  friend struct WndImpl;

 private:
  // Steps of CreateFromTemplate.
  void ResetForTemplate();
  void CreateDialogWindow(const DlgTemplate& t);
};

TESBA_VISIBLE BOOL IsDialogMessage(HWND dialog, MSG* msg);

// Runs the modal loop of a dialog until EndDialog: the program's own loop.
TESBA_VISIBLE void AfxRunModalLoop(CDialog* dialog);

// ---- controls -----------------------------------------------------------------

class TESBA_VISIBLE CButton : public CWnd {
  DECLARE_DYNAMIC(CButton)
 public:
  int GetCheck() const;
  void SetCheck(int check);
};

class TESBA_VISIBLE CStatic : public CWnd {
  DECLARE_DYNAMIC(CStatic)
 public:
  HICON SetIcon(HICON icon);
};

class TESBA_VISIBLE CListBox : public CWnd {
  DECLARE_DYNAMIC(CListBox)
 public:
  int AddString(const char* text);
  int InsertString(int index, const char* text);
  int DeleteString(UINT index);  // remaining count, LB_ERR for a bad index
  void ResetContent();
  int GetCount() const;
  int GetText(int index, CString& text) const;
  int GetSelCount() const;
  int GetSelItems(int max, int* indexes) const;  // ascending
  int SetSel(int index, BOOL select = TRUE);     // -1: every item
  int GetSel(int index) const;
  int GetCurSel() const;
  int SetCurSel(int index);
};

class TESBA_VISIBLE CComboBox : public CWnd {
  DECLARE_DYNAMIC(CComboBox)
 public:
  int AddString(const char* text);
  // At index (-1: at the end); the index, CB_ERR past the end.
  int InsertString(int index, const char* text);
  int DeleteString(UINT index);  // remaining count, CB_ERR for a bad index
  int GetCount() const;
  int GetCurSel() const;
  int SetCurSel(int index);  // CB_ERR and no selection for an index outside the list
  int GetLBText(int index, CString& text) const;
  void ResetContent();
};

class TESBA_VISIBLE CProgressCtrl : public CWnd {
  DECLARE_DYNAMIC(CProgressCtrl)
 public:
  // Makes the bar as child `id` of parent at rect (parent's client
  // pixels), range 0..100; shown when style has WS_VISIBLE.
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  void SetRange(short lower, short upper);
  void GetRange(int& lower, int& upper) const;
  int SetPos(int pos);
  int GetPos() const;
  // The increment of a step (10 until set); the previous one.
  int SetStep(int step);

 private:
  int m_step = 10;
};

// ---- keys ------------------------------------------------------------------------

struct AccelTableRes;
// The state of a modifier key (VK_CONTROL, VK_SHIFT, VK_MENU) when the key
// message being handled was made: negative when down.
TESBA_VISIBLE SHORT GetKeyState(int vk);
// Sends the command of the table's entry that matches a key message to wnd; 1 when one did.
TESBA_VISIBLE int TranslateAccelerator(HWND wnd, const AccelTableRes* table, MSG* msg);

// ---- system facts -----------------------------------------------------------

TESBA_VISIBLE int GetSystemMetrics(int index);
TESBA_VISIBLE BOOL MessageBeep(UINT type);
TESBA_VISIBLE BOOL DestroyIcon(HICON icon);
TESBA_VISIBLE HICON AfxLoadIcon(UINT id);
// Saves a window as it looks now to a PNG file (for people to look at).
TESBA_VISIBLE BOOL AfxSaveWindowImage(CWnd* wnd, const char* path);
