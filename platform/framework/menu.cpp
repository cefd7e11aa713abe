// Menus as data: items, popups and their states.
#include "platform/framework/resources.h"
#include "platform/framework/window.h"

// Keeps a menu as a tree: each item holds its flags, id and text, and a popup item also points to
// the submenu it owns. LoadMenu builds the tree from a resource, and the calls that change or
// query an item by id or position find it through Locate. Deleting a popup runs this destructor on
// it, so DestroyMenu frees the whole tree below a menu.
CMenu::~CMenu() { DestroyMenu(); }

BOOL CMenu::DestroyMenu() {
  for (Item& i : m_items) delete i.popup;
  m_items.clear();
  return TRUE;
}

// An unknown id returns FALSE before DestroyMenu runs, so the present items stay.
BOOL CMenu::LoadMenu(UINT id) {
  const MenuRes* res = AfxFindMenu(id);
  if (res == nullptr) return FALSE;
  DestroyMenu();
  // open[n]: the menu that items of level n go into.
  std::vector<CMenu*> open{this};
  for (int k = 0; k < res->count; ++k) {
    const MenuItemRes& r = res->items[k];
    // Skips an item whose level has no open parent, such as level 2 straight after a plain level 1
    // item.
    if (r.level < 0 || (size_t)r.level >= open.size()) continue;
    CMenu* into = open[(size_t)r.level];
    // Closes deeper popups. With levels 0, 1 (popup), 1 (plain), open grows to 3 entries, then
    // shrinks to 2, and the plain item joins the level 0 popup.
    open.resize((size_t)r.level + 1);
    if (r.level == 0 || (r.flags & MF_POPUP)) {
      auto* popup = new CMenu;
      into->m_items.push_back(Item{MF_POPUP | r.flags, (UINT)-1, CString(r.text), popup});
      open.push_back(popup);
    } else {
      into->AppendMenu(r.flags, r.id, r.text);
    }
  }
  return TRUE;
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, const char* text) {
  m_items.push_back(
      Item{flags & ~MF_BYPOSITION, (flags & MF_SEPARATOR) ? 0u : (UINT)id, CString(text)});
  return TRUE;
}

// A position counts in this menu only. An id is searched depth first through the popups, which
// never match themselves.
CMenu* CMenu::Locate(UINT item, UINT flags, size_t& pos) const {
  if (flags & MF_BYPOSITION) {
    pos = item;
    return item < m_items.size() ? const_cast<CMenu*>(this) : nullptr;
  }
  for (size_t i = 0; i < m_items.size(); ++i) {
    const Item& it = m_items[i];
    if (it.popup != nullptr) {
      if (CMenu* m = it.popup->Locate(item, flags, pos)) return m;
    } else if (!(it.flags & MF_SEPARATOR) && it.id == item) {
      pos = i;
      return const_cast<CMenu*>(this);
    }
  }
  return nullptr;
}

BOOL CMenu::InsertMenu(UINT item, UINT flags, UINT_PTR id, const char* text) {
  size_t pos = m_items.size();
  CMenu* m = this;
  if (item != (UINT)-1 && (m = Locate(item, flags, pos)) == nullptr) {
    m = this;
    // A failed lookup by position has already overwritten pos, so it is set back to the end for
    // appending.
    pos = m_items.size();
  }
  Item added{flags & ~MF_BYPOSITION, (flags & MF_SEPARATOR) ? 0u : (UINT)id, CString(text)};
  m->m_items.insert(m->m_items.begin() + (long)pos, added);
  return TRUE;
}

BOOL CMenu::RemoveMenu(UINT item, UINT flags) {
  size_t pos;
  CMenu* m = Locate(item, flags, pos);
  if (m == nullptr) return FALSE;
  // The submenu goes with its item, so pointers from GetSubMenu to it become invalid.
  delete m->m_items[pos].popup;
  m->m_items.erase(m->m_items.begin() + (long)pos);
  return TRUE;
}

BOOL CMenu::ModifyMenu(UINT item, UINT flags, UINT_PTR id, const char* text) {
  size_t pos;
  CMenu* m = Locate(item, flags, pos);
  if (m == nullptr) return FALSE;
  Item& it = m->m_items[pos];
  // Replaces all flags, so a check or grey state not passed again is lost; MF_POPUP stays while
  // there is a submenu.
  it.flags = (flags & ~MF_BYPOSITION) | (it.popup != nullptr ? MF_POPUP : 0);
  if (it.popup == nullptr) it.id = (UINT)id;
  it.text = text;
  return TRUE;
}

UINT CMenu::EnableMenuItem(UINT item, UINT enable) {
  size_t pos;
  // enable carries both the new state and MF_BYPOSITION for the lookup.
  CMenu* m = Locate(item, enable, pos);
  if (m == nullptr) return (UINT)-1;
  UINT& f = m->m_items[pos].flags;
  UINT old = f & (MF_GRAYED | MF_DISABLED);
  f = (f & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return old;
}

UINT CMenu::CheckMenuItem(UINT item, UINT check) {
  size_t pos;
  CMenu* m = Locate(item, check, pos);
  if (m == nullptr) return (UINT)-1;
  UINT& f = m->m_items[pos].flags;
  UINT old = f & MF_CHECKED;
  f = (f & ~MF_CHECKED) | (check & MF_CHECKED);
  return old;
}

UINT CMenu::GetMenuState(UINT item, UINT flags) const {
  size_t pos;
  CMenu* m = Locate(item, flags, pos);
  return m != nullptr ? m->m_items[pos].flags : (UINT)-1;
}

UINT CMenu::GetMenuItemID(int pos) const {
  if (pos < 0 || pos >= (int)m_items.size()) return (UINT)-1;
  const Item& it = m_items[(size_t)pos];
  return it.popup != nullptr ? (UINT)-1 : (it.flags & MF_SEPARATOR) ? 0 : it.id;
}

int CMenu::GetMenuString(UINT item, CString& text, UINT flags) const {
  text.Empty();
  size_t pos;
  CMenu* m = Locate(item, flags, pos);
  if (m == nullptr) return 0;
  text = m->m_items[pos].text;
  return text.GetLength();
}

CMenu* CMenu::GetSubMenu(int pos) const {
  return pos >= 0 && pos < (int)m_items.size() ? m_items[(size_t)pos].popup : nullptr;
}
