// Menus: TMainMenu, a form's menu bar, and TPopupMenu, a context menu,
// both TMenu, which holds the system menu, every TMenuItem of it and the
// state of a menu under construction.
//
// xBase code builds a menu level by level: BeginMenu opens a level,
// MenuItem and Separator add entries to it, a BeginMenu right after a
// MenuItem turns that item into a submenu, EndMenu closes the level. Items
// reach the system menu when their level is closed or a submenu opens
// (FlushMenuLevel), so the widest caption of a level is known. Below the
// menu bar the library draws the entries itself (owner-drawn), except on
// systems of major version 6 or later, which draw every entry.
//
// Ownership: a menu owns its items (components it destroys with itself)
// and its system menu, unless a form's window carries that menu as its
// menu bar (the window then destroys it). An item owns its caption, hint,
// action block and bitmap. Command ids: a main menu numbers its items
// from 1, a popup menu from 0x8000, so a form sends ids below 0x8000 to
// its menu bar.
#pragma once

#include <windows.h>

#include <cstdint>

#include "gui/core/lists.h"
#include "gui/core/object.h"

namespace lv {

class TForm;

class TMenuItem : public TGuiComponent {
 public:
  static constexpr const char* kClassName = "TMenuItem";

  void Init(TObject* owner) override;
  void Destroy() override;

  uint32_t has_separator = 0;  // its submenu received a separator
  uint32_t has_submenus = 0;   // set by EndMenu (see there)
  HBITMAP bitmap = nullptr;    // owned
  uint16_t bitmap_width = 0;   // at most the system's check-mark size
  uint16_t bitmap_height = 0;
  uint32_t has_bitmaps = 0;  // an item of its submenu has a bitmap
  char* caption = nullptr;   // runtime heap; "" makes a separator
  uint32_t checked = 0;
  uint32_t enabled = 0;
  HMENU submenu = nullptr;  // the submenu this item opens
  char* hint = nullptr;     // runtime heap, the whole hint text
  uint8_t mnemonic = 0;     // upper-cased character after the first single '&'
  uint16_t command_id = 0;  // 0 for separators and submenu entries
  int32_t widest_caption = 0;
  int32_t widest_shortcut = 0;
  Item* action = nullptr;  // temporary item holding the block, or null
  TMenuItem* parent_item = nullptr;
  HMENU parent_menu = nullptr;  // the menu this item was appended to
  uint32_t shortcut = 0;        // key + 0x100 Alt + 0x1000 Ctrl + 0x10000 Shift; 0 none
  uint32_t sixth = 0;           // MenuItem's sixth argument, kept

 protected:
  ~TMenuItem() = default;
};

namespace Shortcut {
inline constexpr uint32_t kAlt = 0x100;
inline constexpr uint32_t kCtrl = 0x1000;
inline constexpr uint32_t kShift = 0x10000;
}  // namespace Shortcut

inline constexpr uint16_t kFirstMainMenuId = 1;
inline constexpr uint16_t kFirstPopupMenuId = 0x8000;

class TMenu : public TGuiComponent {
 public:
  static constexpr const char* kClassName = "TMenu";

  void Init(TObject* owner) override;
  void Destroy() override;
  void RegisterMessages(uint16_t handle) override;

  void BeginMenu();
  // Adds an item from the message's 11 parameters; answers its handle.
  int32_t MenuItemFromParams();
  void EndMenu();
  // Empties the menu and gives it a fresh system menu of the same kind.
  void ClearMenu();

  // The item of an item handle that MenuItem answered, or null.
  [[nodiscard]] TMenuItem* ItemOfHandle(int32_t handle) const;
  [[nodiscard]] bool IsPopup() const { return Is(Family::kPopupMenu); }

  TForm* form = nullptr;  // the form carrying it as its menu bar (set and cleared by the form)
  HMENU handle = nullptr;
  TMenuItem* pending_item = nullptr;    // what the last MenuItem or Separator added
  TMenuItem* current_parent = nullptr;  // the item whose submenu is being filled
  uint16_t level = 0;
  TItemList* items = nullptr;  // every item, in creation order, the root first
  uint16_t next_id = kFirstMainMenuId;
  TItemList* pending = nullptr;  // items added to the open level since its last flush
  HWND window = nullptr;         // the form's window while the form carries it

 protected:
  ~TMenu() = default;
  [[nodiscard]] HMENU NewHandle() const;

 private:
  void FlushMenuLevel(const TMenuItem* except);
  TMenuItem* NewItem();
};

class TMainMenu : public TMenu {
 public:
  static constexpr const char* kClassName = "TMainMenu";
  void Init(TObject* owner) override;

 protected:
  ~TMainMenu() = default;
};

class TPopupMenu : public TMenu {
 public:
  static constexpr const char* kClassName = "TPopupMenu";
  void Init(TObject* owner) override;
  void RegisterMessages(uint16_t handle) override;

 protected:
  ~TPopupMenu() = default;
};

// --- what forms and window controls call ---------------------------------------------
// 1 when an item has the command id (its action runs when it is enabled), else 0.
int DispatchMenuCommand(TMenu* menu, uint16_t id);
// Runs the item's action block with the menu's xBase object, when the item
// is enabled and has one. Answers the evaluation's status.
uint16_t RunMenuItem(TMenuItem* item);
// 1 when an item's shortcut is (key & 0xFF) with these modifiers (the
// first such item; its action runs), else 0. Items without a shortcut
// never match.
int DispatchShortcut(TMenu* menu, uint32_t key, bool shift, bool ctrl, bool alt);
// WM_MENUCHAR: 0x20000 + the position of the first enabled item of that
// submenu with that mnemonic, when the submenu is one of the menu's; else 0.
LRESULT MenuCharLookup(TMenu* menu, HMENU submenu, uint8_t character);
[[nodiscard]] TMenuItem* FindMenuItem(TMenu* menu, uint16_t id);
[[nodiscard]] TMenuItem* FindMenuItemBySubmenu(TMenu* menu, HMENU submenu);
// Owner-drawn entries (records whose control type is ODT_MENU).
void DrawMenuItem(TMenu* menu, const DRAWITEMSTRUCT* record);
void MeasureMenuItem(TMenu* menu, MEASUREITEMSTRUCT* record);
// SetMenuItemInfoA of the item's state (enabled, checked) in its parent menu.
void UpdateMenuItemState(const TMenuItem* item);
// The text an item shows as the application's hint while it is selected:
// its hint after the first '|', or the whole hint when there is none or
// nothing follows it.
[[nodiscard]] const char* MenuItemHintText(const TMenuItem* item);

// WM_MENUSELECT: the hint text of the selected item (MenuItemHintText),
// found by submenu for an entry that opens one, else by command id; null
// when the menu closed or the item is not the menu's.
[[nodiscard]] const char* SelectedMenuText(TMenu* menu, WPARAM w, LPARAM l);
// Fills the window controls' table of popup-menu operations (done once as
// the program starts).
void InstallPopupMenuLinks();

// Mode 1 the caption; mode 2 the shortcut text ("Shift+", "Ctrl+", "Alt+",
// then the key's name; "" without a shortcut); any other mode the caption,
// a tab and the shortcut text (the caption alone without a shortcut). The
// text lives in a 256-byte buffer that the next call reuses; longer texts
// are cut to 255 characters.
[[nodiscard]] const char* ShortcutText(const TMenuItem* item, int mode);
[[nodiscard]] const char* ShortcutTextFromKeys(bool alt, bool ctrl, bool shift, uint32_t key);

// What menus take from the screen and the system: the menu font, the check
// mark bitmap and its size, the system's check-mark size for item bitmaps,
// and whether the system draws every entry (major version 6 or later).
struct MenuMetrics {
  HFONT font = nullptr;
  int32_t font_height = 0;  // absolute LOGFONT height of the menu font
  HBITMAP check_bitmap = nullptr;
  int32_t check_width = 0;
  int32_t check_height = 0;
  int32_t item_bitmap_width = 0;  // SM_CXMENUCHECK
  int32_t item_bitmap_height = 0;
  bool system_draws = false;
};
[[nodiscard]] const MenuMetrics& Metrics();

// Class functions (xBase TMAINMENU, TPOPUPMENU).
void TMAINMENU();
void TPOPUPMENU();

}  // namespace lv
