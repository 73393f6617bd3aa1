// Natives of the file dialog driven from outside: once the dialog of a
// title shows, its title grows the screen points of the controls that a
// person would click, for the driver to read.
#include <windows.h>

#include <cstdio>

#include "vm/api.h"

namespace lv {

namespace {

// The centre of the control of that id, in the window or in its child
// dialog, in screen coordinates.
bool Centre(HWND window, int id, POINT* at) {
  HWND control = GetDlgItem(window, id);
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr && control == nullptr;
       child = GetWindow(child, GW_HWNDNEXT))
    control = GetDlgItem(child, id);
  RECT r{};
  if (control == nullptr || IsWindowVisible(control) == 0 || GetWindowRect(control, &r) == 0) return false;
  *at = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  return true;
}

}  // namespace

// (cTitle) -> lReady: when the dialog of that title shows, its title
// becomes "cTitle ready NX NY TX TY OX OY": the middles of the file name,
// the file type list and the OK button. .F. while it does not show yet.
void XDialogReady() {
  const char* title = ParamStr(1);
  HWND window = FindWindowA("#32770", title);
  if (window == nullptr || IsWindowVisible(window) == 0) return RetLogical(0);
  constexpr int kFileName = 1148, kFileType = 1136;
  POINT name{}, type{}, ok{};
  if (!Centre(window, kFileName, &name) || !Centre(window, kFileType, &type) || !Centre(window, IDOK, &ok))
    return RetLogical(0);
  char text[256];
  std::snprintf(text, sizeof text, "%.100s ready %ld %ld %ld %ld %ld %ld", title, long(name.x), long(name.y),
                long(type.x), long(type.y), long(ok.x), long(ok.y));
  RetLogical(SetWindowTextA(window, text) != 0);
}

}  // namespace lv
