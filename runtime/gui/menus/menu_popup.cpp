// TPopupMenu's Popup message and the way window controls reach their popup
// menus (the control library's table of popup-menu operations, filled in
// here when the program starts).
#include <cstring>

#include "gui/controls/links.h"
#include "gui/controls/wincontrol.h"
#include "gui/core/messages.h"
#include "gui/menus/menu.h"

namespace lv {

namespace {

// Popup(nX, nY): at a point of the client area of the form of the control
// that owns the menu; nothing without such a control or form window.
void PopupMessage(TPopupMenu& self) {
  TGuiComponent* owner = self.owner;
  if (owner == nullptr || !owner->Is(Family::kControl)) return;
  TWinControl* form = static_cast<TControl*>(owner)->owner_form;
  if (form == nullptr || form->window == nullptr) return;
  POINT at = {ParamLong(1), ParamLong(2)};
  ClientToScreen(form->window, &at);
  form->opened_popup = &self;
  TrackPopupMenu(self.handle, TPM_RIGHTBUTTON, at.x, at.y, 0, form->window, nullptr);
}

HMENU HandleOf(TPopupMenu* menu) { return menu->handle; }
bool RunCommand(TPopupMenu* menu, uint16_t id) { return DispatchMenuCommand(menu, id) != 0; }
bool DrawItem(TPopupMenu* menu, DRAWITEMSTRUCT* record) {
  DrawMenuItem(menu, record);
  return true;
}
bool MeasureItem(TPopupMenu* menu, MEASUREITEMSTRUCT* record) {
  MeasureMenuItem(menu, record);
  return true;
}
bool MenuChar(TPopupMenu* menu, WPARAM w, LPARAM l, LRESULT* result) {
  *result = MenuCharLookup(menu, reinterpret_cast<HMENU>(l), uint8_t(LOWORD(w)));
  return *result != 0;
}
bool RunShortcut(TPopupMenu* menu, uint16_t key, bool shift, bool ctrl, bool alt) {
  return DispatchShortcut(menu, key, shift, ctrl, alt) != 0;
}

}  // namespace

const char* SelectedMenuText(TMenu* menu, WPARAM w, LPARAM l) {
  UINT flags = HIWORD(w);
  if (flags == 0xFFFF && l == 0) return nullptr;  // the menu closed
  TMenuItem* item = (flags & MF_POPUP) != 0
                        ? FindMenuItemBySubmenu(menu, GetSubMenu(reinterpret_cast<HMENU>(l), LOWORD(w)))
                        : FindMenuItem(menu, LOWORD(w));
  return item != nullptr ? MenuItemHintText(item) : nullptr;
}

namespace {
const char* SelectedText(TPopupMenu* menu, WPARAM w, LPARAM l) { return SelectedMenuText(menu, w, l); }
}  // namespace

void InstallPopupMenuLinks() {
  g_popup_menus.handle = &HandleOf;
  g_popup_menus.run_command = &RunCommand;
  g_popup_menus.draw_item = &DrawItem;
  g_popup_menus.measure_item = &MeasureItem;
  g_popup_menus.menu_char = &MenuChar;
  g_popup_menus.selected_text = &SelectedText;
  g_popup_menus.shortcut = &RunShortcut;
}

void TPopupMenu::RegisterMessages(uint16_t handle_) {
  TMenu::RegisterMessages(handle_);
  Messages<TPopupMenu> messages(handle_);
  messages.Method<&PopupMessage>("Popup");
}

}  // namespace lv
