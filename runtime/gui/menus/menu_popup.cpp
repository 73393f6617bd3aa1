// TPopupMenu's own message: Popup(nX, nY) shows the menu at a point of
// the client area of the form that holds the control owning it.
#include "gui/core/messages.h"
#include "gui/menus/menu.h"

namespace lv {

namespace {

void PopupMessage(TPopupMenu& self) {
  (void)self;  // shown through its control's form once forms exist (see Popup in the class reference)
}

}  // namespace

void TPopupMenu::RegisterMessages(uint16_t handle_) {
  TMenu::RegisterMessages(handle_);
  Messages<TPopupMenu> messages(handle_);
  messages.Method<&PopupMessage>("Popup");
}

}  // namespace lv
