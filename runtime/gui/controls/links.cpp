// The tables through which controls reach the application, the forms and
// the popup menus, and the clearing of the application's control pointers.
#include "gui/controls/links.h"

#include "gui/controls/wincontrol.h"

namespace lv {

ApplicationLink g_application;
FormLink g_forms;
PopupMenuLink g_popup_menus;

void ForgetControl(TControl* control) {
  if (g_application.hint_control == control) {
    if (g_application.hide_hint != nullptr) g_application.hide_hint();
    g_application.hint_control = nullptr;
  }
  if (g_application.mouse_control == control) g_application.mouse_control = nullptr;
  if (static_cast<TControl*>(g_application.pressed_control) == control)
    g_application.pressed_control = nullptr;
}

}  // namespace lv
