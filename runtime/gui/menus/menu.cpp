// TMenu, TMainMenu, TPopupMenu and TMenuItem: their lifetimes, their xBase
// messages, and building a menu level by level (see menu.h).
#include "gui/menus/menu.h"

#include <cstring>

#include "gui/controls/wincontrol.h"
#include "gui/core/messages.h"
#include "gui/core/strings.h"
#include "gui/forms/form.h"
#include "gui/graphics/graphic.h"
#include "gui/graphics/pictures.h"
#include "rtl/text.h"
#include "vm/api.h"
#include "vm/memory.h"

namespace lv {

namespace {

constexpr int32_t kVistaMenuMark = 32896;  // red 128, green 128, blue 0: the menu colour on newer systems
// COLOR_MENU is 4, which makes this -5; the negative sign keeps it apart from RGB values such as
// the mark above.
constexpr int32_t kSystemMenuColor = -(COLOR_MENU + 1);

// The window controls reach popup menus through their table of operations.
[[maybe_unused]] const bool g_links_installed = (InstallPopupMenuLinks(), true);

// The upper-cased character after the first '&' that does not start a
// doubled "&&" (a literal ampersand); 0 when none.
uint8_t MnemonicOf(const char* caption) {
  // For "Save && E&xit" the doubled ampersand is skipped as a pair, then "&x" gives 'X'. A single
  // '&' at the very end gives 0.
  for (const char* p = caption; *p != '\0'; ++p) {
    if (*p != '&') continue;
    if (p[1] == '&') {
      ++p;
      continue;
    }
    return p[1] != '\0' ? UpperChar(uint8_t(p[1])) : 0;
  }
  return 0;
}

// A missing parameter and one of another type both give `absent`, so callers choose the default
// for each argument.
bool LogicalParam(int n, bool absent) {
  Item* p = ParamItem(n, ItemType::kLogical);
  if (p == nullptr || !p->IsLogical()) return absent;
  return (ParamLogical(n) & 0xFFFF) != 0;
}

// The bitmap of MenuItem's eleventh parameter: a file, a resource of the
// program, or a system bitmap; null when none loads.
HBITMAP ItemBitmap(int n) {
  const Item* p = ParamGet(n);
  HMODULE module = GetModuleHandleA(nullptr);
  if (p->IsString()) {
    const char* name = ParamStr(n);
    // A colon, dot or backslash marks the name as a file, and a file that fails to load is not
    // retried as a resource. Other names are looked up in the program first, then among the
    // system's bitmaps.
    if (std::strpbrk(name, ":.\\") != nullptr) {
      HBITMAP bitmap = nullptr;
      HPALETTE palette = nullptr;
      // Only the bitmap is handed on, so the palette that came with it is released here.
      if (LoadBitmapFile(name, &bitmap, &palette) && palette != nullptr) DeleteObject(palette);
      return bitmap;
    }
    HBITMAP bitmap = LoadBitmapA(module, name);
    return bitmap != nullptr ? bitmap : LoadBitmapA(nullptr, name);
  }
  if (p->IsNumeric()) {
    const char* id = MAKEINTRESOURCEA(ParamDWord(n) & 0xFFFF);
    HBITMAP bitmap = LoadBitmapA(module, id);
    return bitmap != nullptr ? bitmap : LoadBitmapA(nullptr, id);
  }
  return nullptr;
}

// --- messages ------------------------------------------------------------------------------
void BeginMenuMessage(TMenu& self) { self.BeginMenu(); }
void EndMenuMessage(TMenu& self) { self.EndMenu(); }
void MenuItemMessage(TMenu& self) { RetLong(self.MenuItemFromParams()); }
void SeparatorMessage(TMenu& self) {
  // A MenuItem without arguments: the parameters read past the count are NIL.
  (void)self.MenuItemFromParams();
}
void HandleGet(const TMenu& self) { message_detail::RetCount(reinterpret_cast<uintptr_t>(self.handle)); }

// An unknown handle gives null; the messages below then change nothing and set no return value.
TMenuItem* ItemParam(const TMenu& self) { return self.ItemOfHandle(ParamLong(1)); }
void GetCaptionMessage(TMenu& self) {
  if (TMenuItem* item = ItemParam(self); item != nullptr) RetString(item->caption);
}
void SetCaptionMessage(TMenu& self) {
  // An item that is still pending reaches the system menu with this new text, since FlushMenuLevel
  // reads the caption when it appends.
  if (TMenuItem* item = ItemParam(self); item != nullptr)
    item->caption = StrAssign(item->caption, ParamStr(2));
}
void GetCheckedMessage(TMenu& self) {
  if (TMenuItem* item = ItemParam(self); item != nullptr) RetLogical(item->checked != 0);
}
void GetEnabledMessage(TMenu& self) {
  if (TMenuItem* item = ItemParam(self); item != nullptr) RetLogical(item->enabled != 0);
}
void SetCheckedMessage(TMenu& self) {
  if (TMenuItem* item = ItemParam(self); item != nullptr) {
    item->checked = ParamLogical(2) != 0;
    // The field must be set first, because the update takes the state from the item.
    UpdateMenuItemState(item);
  }
}
void SetEnabledMessage(TMenu& self) {
  if (TMenuItem* item = ItemParam(self); item != nullptr) {
    item->enabled = ParamLogical(2) != 0;
    UpdateMenuItemState(item);
  }
}

}  // namespace

// --- TMenuItem ----------------------------------------------------------------------------

void TMenuItem::Init(TObject* owner) {
  TGuiComponent::Init(owner);
  class_name = kClassName;
  // Caption and hint start as empty texts rather than null, so code such as FlushMenuLevel can
  // read the first character directly.
  caption = StrAssign(caption, "");
  hint = StrAssign(hint, "");
}

void TMenuItem::Destroy() {
  if (action != nullptr) TempItemFree(action);
  action = nullptr;
  MemFree(caption);
  MemFree(hint);
  caption = hint = nullptr;
  if (bitmap != nullptr) DeleteObject(bitmap);
  bitmap = nullptr;
  TGuiComponent::Destroy();
}

// --- TMenu ----------------------------------------------------------------------------------

void TMenu::Init(TObject* owner) {
  TGuiComponent::Init(owner);
  class_name = kClassName;
  items = ObjMake<TItemList>();
  items->Init(nullptr);
  pending = ObjMake<TItemList>();
  pending->Init(nullptr);
  next_id = kFirstMainMenuId;
  handle = NewHandle();
}

// The family decides the kind of menu, so it must be set before TMenu::Init calls this.
HMENU TMenu::NewHandle() const { return Is(Family::kMainMenu) ? CreateMenu() : CreatePopupMenu(); }

void TMenu::Destroy() {
  if (IsPopup()) ForgetPopupMenu(static_cast<TPopupMenu*>(this));        // no control keeps it
  if (form != nullptr) form->ForgetMenu(static_cast<TMainMenu*>(this));  // nor a form, its handle
  // These lists only point to the items; the items themselves are owned components and are not
  // freed by deleting the lists.
  ObjDelete(items);
  ObjDelete(pending);
  items = pending = nullptr;
  // A menu bar is destroyed by the window that carries it, so the handle is destroyed here only
  // when neither a window nor a form holds it.
  if (handle != nullptr && window == nullptr && form == nullptr) DestroyMenu(handle);
  handle = nullptr;
  pending_item = current_parent = nullptr;
  TGuiComponent::Destroy();
}

void TMenu::RegisterMessages(uint16_t handle_) {
  TGuiComponent::RegisterMessages(handle_);
  Messages<TMenu> messages(handle_);
  messages.Method<&BeginMenuMessage>("BeginMenu");
  messages.Method<&MenuItemMessage>("MenuItem");
  messages.Method<&SeparatorMessage>("Separator");
  messages.Method<&EndMenuMessage>("EndMenu");
  messages.Method<&GetCaptionMessage>("GetCaption");
  messages.Method<&SetCaptionMessage>("SetCaption");
  messages.Method<&GetCheckedMessage>("GetChecked");
  messages.Method<&GetEnabledMessage>("GetEnabled");
  messages.Method<&SetCheckedMessage>("SetChecked");
  messages.Method<&SetEnabledMessage>("SetEnabled");
  messages.ReadOnly<&HandleGet>("Handle");
}

// A handle is the item's position in `items` plus one. The first BeginMenu puts the root at
// position 0, so the first MenuItem after it answers 2.
TMenuItem* TMenu::ItemOfHandle(int32_t item_handle) const {
  if (items == nullptr || item_handle <= 0 || item_handle > items->count) return nullptr;
  return static_cast<TMenuItem*>(items->items[item_handle - 1]);
}

TMenuItem* TMenu::NewItem() {
  auto* item = ObjMake<TMenuItem>();
  item->Init(this);
  return item;
}

// Opens a level under the item added just before, or under a new captionless item when there is
// none, as for the root. The level's parent becomes current_parent, and the former one is kept in
// parent_item for EndMenu to return to.
void TMenu::BeginMenu() {
  ++level;
  TMenuItem* parent;
  if (pending_item != nullptr) {
    parent = pending_item;
    // Earlier siblings must be appended before the submenu entry to keep their order. With A and B
    // pending and B opening the submenu, A is appended here, B is skipped, and B's popup entry
    // follows below. current_parent must still be the old parent at this point.
    FlushMenuLevel(parent);
    pending->Clear();
    pending_item = nullptr;
  } else {
    parent = NewItem();
    parent->enabled = 1;
    items->Add(parent);
  }
  parent->parent_item = current_parent;
  if (current_parent != nullptr) {
    parent->submenu = CreateMenu();
    if (current_parent->submenu != nullptr) {
      // With MF_POPUP the submenu's handle takes the place of the command id, so this item uses up
      // no number from next_id.
      AppendMenuA(current_parent->submenu, MF_POPUP, reinterpret_cast<UINT_PTR>(parent->submenu),
                  parent->caption);
      if (parent->enabled == 0) {
        EnableMenuItem(current_parent->submenu, UINT(reinterpret_cast<UINT_PTR>(parent->submenu)),
                       MF_BYCOMMAND | MF_DISABLED | MF_GRAYED);
      }
      parent->parent_menu = current_parent->submenu;
    }
  } else {
    // The root opens no submenu of its own: its entries go straight into the menu's system handle.
    parent->submenu = handle;
  }
  current_parent = parent;
}

// Builds the item and queues it in `pending`; nothing is appended to the system menu until
// FlushMenuLevel runs.
int32_t TMenu::MenuItemFromParams() {
  TMenuItem* item = NewItem();
  const Item* caption = ParamGet(1);
  // A caption that is not a string becomes "", which the flush turns into a separator.
  item->caption = StrAssign(item->caption, caption->IsString() ? ParamStr(1) : "");
  if (ParamGet(2)->IsString()) item->hint = StrAssign(item->hint, ParamStr(2));
  if (const Item* block = ParamGet(3); block->IsBlock()) item->action = TempItemNew(block);
  item->enabled = LogicalParam(4, true);
  item->checked = LogicalParam(5, false);
  item->sixth = LogicalParam(6, true);
  bool shift = LogicalParam(7, false), ctrl = LogicalParam(8, false), alt = LogicalParam(9, false);
  uint32_t key = 0;
  if (const Item* k = ParamGet(10); k->IsString()) {
    // A string key counts by its upper-cased first character, a numeric one by its low byte.
    key = ParamStrLen(10) > 0 ? UpperChar(uint8_t(ParamStr(10)[0])) : 0;
  } else if (k->IsNumeric()) {
    key = ParamDWord(10) & 0xFF;
  }
  if (key != 0) {
    // Key and modifiers occupy separate bits, so adding them loses nothing: 'S' (0x53) with Ctrl
    // gives 0x1053.
    item->shortcut =
        key + (shift ? Shortcut::kShift : 0) + (ctrl ? Shortcut::kCtrl : 0) + (alt ? Shortcut::kAlt : 0);
  }
  item->mnemonic = MnemonicOf(item->caption);
  // Entries of the menu bar itself answer to Alt and their mnemonic: "&File" gives 0x46 + 0x100 =
  // 0x146. This replaces a key given without modifiers, while a shortcut with a modifier is kept.
  if (Is(Family::kMainMenu) && level == 1 && !shift && !ctrl && !alt && item->mnemonic != 0) {
    item->shortcut = item->mnemonic + Shortcut::kAlt;
  }
  if (HBITMAP bitmap = ItemBitmap(11); bitmap != nullptr) {
    const MenuMetrics& metrics = Metrics();
    if (metrics.system_draws) {
      HBITMAP replaced = ReplaceBitmapColor(bitmap, kVistaMenuMark, kSystemMenuColor);
      DeleteObject(bitmap);
      bitmap = replaced;
    }
    BITMAP info = {};
    if (bitmap != nullptr && GetObjectA(bitmap, sizeof info, &info) != 0) {
      item->bitmap = bitmap;
      // The recorded size is capped at the system's check-mark size: a bitmap 32 wide under a
      // limit of 16 is recorded as 16, while the bitmap itself stays as it is.
      item->bitmap_width =
          uint16_t(info.bmWidth < metrics.item_bitmap_width ? info.bmWidth : metrics.item_bitmap_width);
      item->bitmap_height =
          uint16_t(info.bmHeight < metrics.item_bitmap_height ? info.bmHeight : metrics.item_bitmap_height);
    } else if (bitmap != nullptr) {
      // A handle that GetObjectA cannot describe is not stored in the item, so it has to be
      // released here.
      DeleteObject(bitmap);
    }
  }
  int32_t item_handle = items->Add(item) + 1;
  pending->Add(item);
  // Remembered so that a BeginMenu coming next turns this very item into a submenu.
  pending_item = item;
  return item_handle;
}

void TMenu::EndMenu() {
  // An EndMenu without an open level is ignored, which also keeps the unsigned level from wrapping
  // below 0.
  if (current_parent == nullptr) return;
  --level;
  FlushMenuLevel(nullptr);
  if (!IsPopup()) {
    // The level is already lowered: 1 means that a submenu of a bar entry is closing, and its
    // parent is flagged in any case. At other depths the parent is flagged only if its menu holds
    // a popup entry, for which GetMenuItemID answers -1.
    if (level == 1) {
      current_parent->has_submenus = 1;
    } else if (HMENU submenu = current_parent->submenu; submenu != nullptr) {
      int count = GetMenuItemCount(submenu);
      for (int i = 0; i < count; ++i) {
        if (GetMenuItemID(submenu, i) == UINT(-1)) current_parent->has_submenus = 1;
      }
    }
  }
  pending->Clear();
  current_parent = current_parent->parent_item;
  pending_item = nullptr;
}

// Appends the pending items to the open level's menu, numbering them and recording the widest
// texts in the parent. `except` is the item about to open a submenu, or null to append all. The
// caller must clear `pending` afterwards, or the next flush would append the same items again.
void TMenu::FlushMenuLevel(const TMenuItem* except) {
  TMenuItem* parent = current_parent;
  if (parent == nullptr) return;
  const MenuMetrics& metrics = Metrics();
  HDC dc = GetDC(nullptr);
  // Widths depend on the font, so the menu font is selected for measuring; the old one is put back
  // before the DC is released.
  HGDIOBJ old_font = dc != nullptr && metrics.font != nullptr ? SelectObject(dc, metrics.font) : nullptr;
  int screen_width = GetSystemMetrics(SM_CXSCREEN);
  auto measure = [&](const char* text) {
    RECT r = {0, 0, screen_width, 0};
    if (dc != nullptr) DrawTextA(dc, text, -1, &r, DT_CALCRECT | DT_EXPANDTABS);
    return int32_t(r.right - r.left);
  };
  for (int32_t i = 0; i < pending->count; ++i) {
    auto* item = static_cast<TMenuItem*>(pending->items[i]);
    if (item == except) continue;
    // Separators leave the loop before an id is given out, so their command_id stays 0 and next_id
    // does not move.
    if (item->caption[0] == '\0') {
      parent->has_separator = 1;
      AppendMenuA(parent->submenu, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    int32_t width = measure(item->caption);
    if (width > parent->widest_caption) parent->widest_caption = width;
    if (item->shortcut != 0) {
      width = measure(ShortcutText(item, 2));
      if (width > parent->widest_shortcut) parent->widest_shortcut = width;
    }
    if (item->bitmap != nullptr) parent->has_bitmaps = 1;
    // The menu bar's own entries, whose parent is the root, are plain strings; deeper entries and
    // popup entries are owner-drawn unless the system draws them all.
    bool string_entry = (Is(Family::kMainMenu) && parent->parent_item == nullptr) || metrics.system_draws;
    UINT flags = string_entry ? MF_STRING : MF_OWNERDRAW;
    if (item->enabled == 0) flags |= MF_DISABLED | MF_GRAYED;
    if (item->checked != 0) flags |= MF_CHECKED;
    if (string_entry) {
      char text[2 * 256 + 2];
      // ShortcutText reuses one buffer, so the caption must be copied out before the shortcut is
      // asked for. At most 255 characters, a tab, 255 more and the terminator make 512 bytes,
      // which fit in the 514.
      std::strncpy(text, ShortcutText(item, 1), 256);
      text[256] = '\0';
      std::strcat(text, "\t");
      std::strcat(text, ShortcutText(item, 2));
      AppendMenuA(parent->submenu, flags, next_id, text);
    } else {
      AppendMenuA(parent->submenu, flags, next_id, item->caption);
    }
    item->command_id = next_id;
    item->parent_item = parent;
    item->parent_menu = parent->submenu;
    ++next_id;
    // The entry is found by its command id, so this must follow the append and the assignment
    // above. The same bitmap serves the checked and unchecked states, so checking the item does
    // not change its picture.
    SetMenuItemBitmaps(parent->submenu, item->command_id, MF_BYCOMMAND, item->bitmap, item->bitmap);
  }
  if (old_font != nullptr) SelectObject(dc, old_font);
  if (dc != nullptr) ReleaseDC(nullptr, dc);
}

void TMenu::ClearMenu() {
  // Both lists point to the items freed below, so they are emptied first.
  items->Clear();
  pending->Clear();
  while (owned != nullptr) {
    auto* last = static_cast<TGuiComponent*>(owned->Last());
    // Each item is taken out of the owner's list before it is freed; the loop relies on this to
    // reach its end.
    RemoveComponent(last);
    Free(last);
  }
  pending_item = current_parent = nullptr;
  level = 0;
  HWND carrier = window;
  // The window lets go of the old menu before it is destroyed, and receives the new one only once
  // that exists.
  if (carrier != nullptr) SetMenu(carrier, nullptr);
  if (handle != nullptr) DestroyMenu(handle);
  handle = NewHandle();
  if (carrier != nullptr) SetMenu(carrier, handle);
  next_id = IsPopup() ? kFirstPopupMenuId : kFirstMainMenuId;  // popup ids stay clear of the menu bar's
}

// --- the two classes --------------------------------------------------------------------------

void TMAINMENU() { ClassFunction<TMainMenu>(); }
void TPOPUPMENU() { ClassFunction<TPopupMenu>(); }

void TMainMenu::Init(TObject* owner) {
  // The family must be set before TMenu::Init, which creates the system menu of the kind that the
  // family selects.
  SetFamily(Family::kMainMenu);
  TMenu::Init(owner);
  class_name = kClassName;
}

void TPopupMenu::Init(TObject* owner) {
  SetFamily(Family::kPopupMenu);
  TMenu::Init(owner);
  class_name = kClassName;
  // TMenu::Init has just set the main menu's first id, so the popup's own start must be written
  // after it.
  next_id = kFirstPopupMenuId;
}

}  // namespace lv
