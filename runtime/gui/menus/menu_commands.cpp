// What reaches a menu from its window: commands, shortcuts, menu
// characters, item lookups, state updates, and the shortcut texts.
#include <cstring>

#include "gui/menus/menu.h"
#include "rtl/text.h"
#include "vm/api.h"

namespace lv {

namespace {

struct KeyName {
  uint8_t code;
  const char* name;
};
constexpr KeyName kKeyNames[] = {
    {112, "F1"}, {113, "F2"},  {114, "F3"},  {115, "F4"},  {116, "F5"}, {117, "F6"}, {118, "F7"}, {119, "F8"},
    {120, "F9"}, {121, "F10"}, {122, "F11"}, {123, "F12"}, {45, "Ins"}, {46, "Del"}, {8, "BkSp"},
};

constexpr int kTextMax = 255;
char g_text[kTextMax + 1];

// Appends to the shared buffer, cutting at 255 characters.
void Append(size_t* length, const char* text) {
  while (*text != '\0' && *length < kTextMax) g_text[(*length)++] = *text++;
  g_text[*length] = '\0';
}

void AppendKey(size_t* length, uint32_t key) {
  uint8_t code = uint8_t(key & 0xFF);
  for (const KeyName& k : kKeyNames) {
    if (k.code == code) return Append(length, k.name);
  }
  char one[2] = {0, 0};
  if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z')) {
    one[0] = char(code);
  } else if (code >= 'a' && code <= 'z') {
    one[0] = char(code - 'a' + 'A');
  }
  Append(length, one);
}

TMenuItem* ItemAt(TMenu* menu, int32_t i) { return static_cast<TMenuItem*>(menu->items->items[i]); }

}  // namespace

const char* ShortcutTextFromKeys(bool alt, bool ctrl, bool shift, uint32_t key) {
  size_t length = 0;
  g_text[0] = '\0';
  if (shift) Append(&length, "Shift+");
  if (ctrl) Append(&length, "Ctrl+");
  if (alt) Append(&length, "Alt+");
  AppendKey(&length, key);
  return g_text;
}

const char* ShortcutText(const TMenuItem* item, int mode) {
  size_t length = 0;
  g_text[0] = '\0';
  uint32_t s = item->shortcut;
  if (mode != 2) Append(&length, item->caption);
  if (mode == 1 || s == 0) return g_text;
  if (mode != 2) Append(&length, "\t");
  if ((s & Shortcut::kShift) != 0) Append(&length, "Shift+");
  if ((s & Shortcut::kCtrl) != 0) Append(&length, "Ctrl+");
  if ((s & Shortcut::kAlt) != 0) Append(&length, "Alt+");
  AppendKey(&length, s);
  return g_text;
}

const char* MenuItemHintText(const TMenuItem* item) {
  const char* bar = std::strchr(item->hint, '|');
  return bar != nullptr && bar[1] != '\0' ? bar + 1 : item->hint;
}

TMenuItem* FindMenuItem(TMenu* menu, uint16_t id) {
  if (menu == nullptr || menu->items == nullptr || id == 0) return nullptr;
  for (int32_t i = 0; i < menu->items->count; ++i) {
    if (ItemAt(menu, i)->command_id == id) return ItemAt(menu, i);
  }
  return nullptr;
}

TMenuItem* FindMenuItemBySubmenu(TMenu* menu, HMENU submenu) {
  if (menu == nullptr || menu->items == nullptr || submenu == nullptr) return nullptr;
  for (int32_t i = 0; i < menu->items->count; ++i) {
    if (ItemAt(menu, i)->submenu == submenu) return ItemAt(menu, i);
  }
  return nullptr;
}

uint16_t RunMenuItem(TMenuItem* item) {
  if (item == nullptr || item->enabled == 0 || item->action == nullptr) return 0;
  auto* menu = item->owner;
  if (menu == nullptr || menu->bound == nullptr) return 0;
  // The block may destroy the menu and with it the item: run a copy.
  TempItem block(item->action);
  TempItem self(menu->bound);
  return EvalBlock1(block.get(), self.get());
}

int DispatchMenuCommand(TMenu* menu, uint16_t id) {
  TMenuItem* item = FindMenuItem(menu, id);
  if (item == nullptr) return 0;
  (void)RunMenuItem(item);
  return 1;
}

int DispatchShortcut(TMenu* menu, uint32_t key, bool shift, bool ctrl, bool alt) {
  if (menu == nullptr || menu->items == nullptr) return 0;
  uint32_t wanted = (key & 0xFF) + (shift ? Shortcut::kShift : 0) + (ctrl ? Shortcut::kCtrl : 0) +
                    (alt ? Shortcut::kAlt : 0);
  for (int32_t i = 0; i < menu->items->count; ++i) {
    TMenuItem* item = ItemAt(menu, i);
    if (item->shortcut != 0 && item->shortcut == wanted) {
      (void)RunMenuItem(item);
      return 1;
    }
  }
  return 0;
}

LRESULT MenuCharLookup(TMenu* menu, HMENU submenu, uint8_t character) {
  if (FindMenuItemBySubmenu(menu, submenu) == nullptr) return 0;
  uint8_t wanted = UpperChar(character);
  int count = GetMenuItemCount(submenu);
  for (int position = 0; position < count; ++position) {
    UINT id = GetMenuItemID(submenu, position);
    TMenuItem* item = id == UINT(-1) ? FindMenuItemBySubmenu(menu, GetSubMenu(submenu, position))
                                     : FindMenuItem(menu, uint16_t(id));
    if (item != nullptr && item->mnemonic == wanted && item->enabled != 0)
      return MAKELRESULT(position, MNC_EXECUTE);
  }
  return 0;
}

void UpdateMenuItemState(const TMenuItem* item) {
  if (item->parent_menu == nullptr) return;
  MENUITEMINFOA info = {};
  info.cbSize = sizeof info;
  info.fMask = MIIM_STATE;
  if (item->enabled == 0) info.fState |= MFS_DISABLED | MFS_GRAYED;
  if (item->checked != 0) info.fState |= MFS_CHECKED;
  UINT which = item->submenu != nullptr ? UINT(reinterpret_cast<UINT_PTR>(item->submenu)) : item->command_id;
  SetMenuItemInfoA(item->parent_menu, which, FALSE, &info);
}

}  // namespace lv
