// Natives of the form-menu tests: whether a menu is open on the screen,
// and the menu bar a form's window carries.
#include <windows.h>

#include "gui/controls/wincontrol.h"
#include "vm/api.h"

namespace lv {

// () -> .T. while a menu window (the system class "#32768") is shown.
void TestMenuOpen() {
  HWND menu = FindWindowA("#32768", nullptr);
  RetLogical(menu != nullptr && IsWindowVisible(menu));
}

// (oForm) -> .T. when the form's window carries a menu bar.
void TestHasMenuBar() {
  TObject* object = ParamGuiObject(1);
  HWND window = object != nullptr && object->Is(Family::kWinControl)
                    ? static_cast<TWinControl*>(object)->window
                    : nullptr;
  RetLogical(window != nullptr && GetMenu(window) != nullptr);
}

}  // namespace lv

#include "gui/menus/menu.h"

namespace lv {

// (oMenu, hItem) -> .T. when the library draws the item's entry.
void TestOwnerDrawn() {
  TObject* object = ParamGuiObject(1);
  if (object == nullptr || !object->Is(Family::kMainMenu)) return RetLogical(0);
  TMenuItem* item = static_cast<TMenu*>(object)->ItemOfHandle(ParamLong(2));
  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_FTYPE;
  RetLogical(item != nullptr && item->parent_menu != nullptr &&
             GetMenuItemInfoA(item->parent_menu, item->command_id, FALSE, &info) &&
             (info.fType & MFT_OWNERDRAW) != 0);
}

}  // namespace lv
