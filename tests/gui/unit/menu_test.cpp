// Menus seen from the controls: a popup menu that goes leaves no control
// holding it, as its PopupMenu or as the popup it opened; the controls'
// table of popup-menu operations reaches the menu's items.
#include <doctest.h>
#include <windows.h>

#include "gui/controls/links.h"
#include "gui/controls/wincontrol.h"
#include "gui/menus/menu.h"
#include "host_window.h"
#include "vm/api.h"

namespace lv {
namespace {

TEST_CASE("a popup menu that goes is no control's PopupMenu or opened popup any longer") {
  auto* control = MakeBound<TWinControl>(nullptr);
  auto* other = MakeBound<TWinControl>(nullptr);
  auto* menu = MakeBound<TPopupMenu>(nullptr);
  TempItem self(control->bound), menu_object(menu->bound);
  test::Send(self.get(), "_POPUPMENU", {menu_object.get()});
  REQUIRE(control->popup_menu == menu);
  other->opened_popup = menu;
  CHECK(ItemNode(test::Send(self.get(), "POPUPMENU")) == ItemNode(menu_object.get()));
  Free(menu);
  CHECK(control->popup_menu == nullptr);
  CHECK(other->opened_popup == nullptr);
  CHECK(test::Send(self.get(), "POPUPMENU")->IsNil());
  Free(control);
  Free(other);
}

TEST_CASE("the controls reach a popup menu's items through their table") {
  REQUIRE(bool(g_popup_menus.run_command));
  REQUIRE(bool(g_popup_menus.shortcut));
  auto* menu = MakeBound<TPopupMenu>(nullptr);
  TempItem object(menu->bound);
  test::Send(object.get(), "BEGINMENU");
  test::Block caption("'&Copy'"), hint("'Copy|Copies the selection'");
  test::Block action("{|o| o:SetCaption(2, 'ran')}");  // handle 2: the item after the root
  test::Send(object.get(), "MENUITEM", {caption.get(), hint.get(), action.get()});
  test::Send(object.get(), "ENDMENU");
  CHECK(g_popup_menus.handle(menu) == menu->handle);
  CHECK(g_popup_menus.run_command(menu, kFirstPopupMenuId));
  CHECK(std::string_view(menu->ItemOfHandle(2)->caption) == "ran");
  CHECK(!g_popup_menus.run_command(menu, 1));
  CHECK(GetMenuItemCount(menu->handle) == 1);
  // The selection hint: the text after the bar, by command id.
  const char* text = g_popup_menus.selected_text(menu, MAKEWPARAM(kFirstPopupMenuId, 0),
                                                 reinterpret_cast<LPARAM>(menu->handle));
  REQUIRE(text != nullptr);
  CHECK(std::string_view(text) == "Copies the selection");
  CHECK(g_popup_menus.selected_text(menu, MAKEWPARAM(0, 0xFFFF), 0) == nullptr);
  LRESULT answer = 0;
  CHECK(g_popup_menus.menu_char(menu, MAKEWPARAM('c', MF_POPUP), reinterpret_cast<LPARAM>(menu->handle),
                                &answer));
  CHECK(answer == MAKELRESULT(0, MNC_EXECUTE));
  Free(menu);
}

}  // namespace
}  // namespace lv
