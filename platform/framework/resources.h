// Program resources: string table, dialog templates, icons and bitmaps.
// Each program describes its own in a resource source file and installs the
// table once (AfxSetResourceTable); ids are looked up per resource type.
#pragma once

#include "platform/framework/core.h"

enum class CtlKind : uint8_t {
  PushButton,
  DefPushButton,
  OwnerDrawButton,
  RadioButton,
  CheckBox,
  GroupBox,
  LText,  // static text, left aligned
  CText,  // static text, centred
  RText,  // static text, right aligned
  Icon,   // static picture of icon `iconId`
  Frame,  // static placeholder rectangle
  ListBox,
  DropDownList,
  Progress,
  Edit,
  MultiEdit,  // several lines, no wrapping, Return makes a new line
  TrackBar,   // horizontal track bar (slider)
};

// Control flags.
enum : uint32_t {
  kCtlHidden = 0x01,
  kCtlDisabled = 0x02,
  kCtlGroup = 0x04,     // starts a group of radio buttons
  kCtlMultiSel = 0x08,  // list box with several selections
  kCtlSunken = 0x10,    // sunken border (static text)
  kCtlReadOnly = 0x20,
  kCtlNumber = 0x40,     // edit taking digits only
  kCtlAutoTicks = 0x80,  // track bar with a tick at every value
};

// A control of a dialog template; positions in dialog units.
struct DlgControl {
  UINT id;
  CtlKind kind;
  const char* text;
  short x, y, cx, cy;
  uint32_t flags = 0;
  const char* const* items = nullptr;  // initial items of a list, ended by nullptr
  UINT iconId = 0;
};

struct DlgTemplate {
  UINT id;
  const char* caption;
  short cx, cy;  // size of the client area in dialog units
  const DlgControl* controls;
  int count;
  BOOL minimizeBox = FALSE;
  BOOL visible = FALSE;  // a modeless dialog shows when created
};

// Pictures are XPM texts: "w h colours 1", colour lines, then rows.
struct PictureRes {
  UINT id;
  const char* const* xpm;
  const char* name = nullptr;  // bitmaps loaded by name ("SAVEU") have one too
};

struct StringRes {
  UINT id;
  const char* text;
};

// A menu: a flat list in which each popup (level 0) is followed by its items
// (level 1); an item with MF_POPUP opens a sub-menu whose items follow it one
// level deeper. Separators have id 0 and flags MF_SEPARATOR.
struct MenuItemRes {
  int level;
  const char* text;
  UINT id;
  UINT flags;
};
struct MenuRes {
  UINT id;
  const MenuItemRes* items;
  int count;
};

// Accelerators: flags FVIRTKEY with FCONTROL, FSHIFT, FALT; key a virtual key.
struct AccelRes {
  BYTE flags;
  WORD key;
  WORD cmd;
};
struct AccelTableRes {
  UINT id;
  const AccelRes* entries;
  int count;
};

struct ResourceTable {
  const StringRes* strings;
  int stringCount;
  const DlgTemplate* dialogs;
  int dialogCount;
  const PictureRes* icons;
  int iconCount;
  const PictureRes* bitmaps;
  int bitmapCount;
  const MenuRes* menus = nullptr;
  int menuCount = 0;
  const AccelTableRes* accelerators = nullptr;
  int acceleratorCount = 0;
};

template <typename T, int N>
constexpr int AfxCount(const T (&)[N]) {
  return N;
}

TESBA_VISIBLE void AfxSetResourceTable(const ResourceTable* table);
TESBA_VISIBLE const ResourceTable* AfxGetResourceTable();
// nullptr when the program has no such resource.
TESBA_VISIBLE const char* AfxFindString(UINT id);
TESBA_VISIBLE const DlgTemplate* AfxFindDialog(UINT id);
TESBA_VISIBLE const PictureRes* AfxFindIcon(UINT id);
TESBA_VISIBLE const PictureRes* AfxFindBitmap(UINT id);
// A bitmap by its name, compared without regard to case.
TESBA_VISIBLE const PictureRes* AfxFindBitmapByName(const char* name);
TESBA_VISIBLE const MenuRes* AfxFindMenu(UINT id);
TESBA_VISIBLE const AccelTableRes* AfxFindAccelerators(UINT id);
TESBA_VISIBLE const DlgControl* AfxFindControl(const DlgTemplate* dlg, UINT id);
