/*
 * Answers lookups of strings, dialogs, pictures, menus and accelerators from one table that the
 * program installs through a shared pointer. Table lookups before that find nothing, so
 * installation must come first. Results point into the program's own data, which must therefore
 * outlive them.
 */
#include "platform/framework/resources.h"

#include <strings.h>

namespace {
const ResourceTable* g_table = nullptr;

// Scans in order, so with duplicate ids the first entry wins; a count of 0 gives nullptr.
template <typename T>
const T* FindById(const T* items, int count, UINT id) {
  for (int i = 0; i < count; ++i)
    if (items[i].id == id) return &items[i];
  return nullptr;
}
}  // namespace

void AfxSetResourceTable(const ResourceTable* table) { g_table = table; }
const ResourceTable* AfxGetResourceTable() { return g_table; }

const char* AfxFindString(UINT id) {
  if (g_table == nullptr) return nullptr;
  const StringRes* s = FindById(g_table->strings, g_table->stringCount, id);
  return s != nullptr ? s->text : nullptr;
}

const DlgTemplate* AfxFindDialog(UINT id) {
  return g_table != nullptr ? FindById(g_table->dialogs, g_table->dialogCount, id) : nullptr;
}

const PictureRes* AfxFindIcon(UINT id) {
  return g_table != nullptr ? FindById(g_table->icons, g_table->iconCount, id) : nullptr;
}

const PictureRes* AfxFindBitmap(UINT id) {
  return g_table != nullptr ? FindById(g_table->bitmaps, g_table->bitmapCount, id) : nullptr;
}

const PictureRes* AfxFindBitmapByName(const char* name) {
  if (g_table == nullptr || name == nullptr) return nullptr;
  for (int i = 0; i < g_table->bitmapCount; ++i) {
    const PictureRes& b = g_table->bitmaps[i];
    // Unnamed bitmaps are skipped before the comparison, which needs two real strings.
    if (b.name != nullptr && strcasecmp(b.name, name) == 0) return &b;
  }
  return nullptr;
}

// Needs no installed table: it searches only the given template.
const DlgControl* AfxFindControl(const DlgTemplate* dlg, UINT id) {
  return dlg != nullptr ? FindById(dlg->controls, dlg->count, id) : nullptr;
}

const MenuRes* AfxFindMenu(UINT id) {
  return g_table != nullptr ? FindById(g_table->menus, g_table->menuCount, id) : nullptr;
}

const AccelTableRes* AfxFindAccelerators(UINT id) {
  return g_table != nullptr ? FindById(g_table->accelerators, g_table->acceleratorCount, id)
                            : nullptr;
}
