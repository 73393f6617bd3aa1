// Natives of the common-dialog test, which answers the dialogs from a
// timer while they run: the dialog window with a title, its controls'
// texts, a button pressed, whether it is centred on the screen, and the
// sizes of the records handed to the system.
#include <windows.h>
// the dialog records need the types of windows.h first
#include <commdlg.h>

#include "vm/api.h"

namespace lv {

namespace {

HWND WindowParam(int n) { return reinterpret_cast<HWND>(uintptr_t(ParamDouble(n))); }

}  // namespace

// (cTitle) -> nWindow: the visible dialog window of that title, 0 when none.
void DialogWindow() {
  HWND window = FindWindowA("#32770", ParamStr(1));
  if (window != nullptr && IsWindowVisible(window) == 0) window = nullptr;
  RetDouble(double(reinterpret_cast<uintptr_t>(window)));
}

// (nWindow, nId, cText): the text of the control with that id, in the
// window or in its child dialog.
void DialogSetText() {
  HWND window = WindowParam(1);
  HWND control = GetDlgItem(window, ParamLong(2));
  if (control == nullptr) {
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr && control == nullptr;
         child = GetWindow(child, GW_HWNDNEXT))
      control = GetDlgItem(child, ParamLong(2));
  }
  RetLogical(control != nullptr && SetWindowTextA(control, ParamStr(3)) != 0);
}

// (nWindow, nId): the button of that id clicked, as the dialog sees it.
void DialogPress() {
  HWND window = WindowParam(1);
  HWND button = GetDlgItem(window, ParamLong(2));
  RetLogical(PostMessageA(window, WM_COMMAND, MAKEWPARAM(ParamLong(2), BN_CLICKED),
                          reinterpret_cast<LPARAM>(button)));
}

// (nWindow) -> lCentred: the window's centre within 2 pixels of the screen's,
// or pushed inside its edges when larger.
void DialogCentred() {
  RECT r{};
  GetWindowRect(WindowParam(1), &r);
  int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
  bool x = r.left >= 0 && (r.right - r.left > cx || abs((r.left + r.right) / 2 - cx / 2) <= 2);
  bool y = r.top >= 0 && (r.bottom - r.top > cy || abs((r.top + r.bottom) / 2 - cy / 2) <= 2);
  RetLogical(x && y);
}

// () -> cFolder: the current folder, without a trailing backslash.
void DialogFolder() {
  char path[MAX_PATH + 1] = {};
  DWORD n = GetCurrentDirectoryA(sizeof path, path);
  if (n > 0 && path[n - 1] == '\\') path[n - 1] = '\0';
  RetString(path);
}

// (nWindow) -> cText
void DialogTitle() {
  char text[256] = {};
  GetWindowTextA(WindowParam(1), text, sizeof text);
  RetString(text);
}

// (nWindow) -> lHasIcon: the window shows a big icon of its own.
void DialogHasIcon() { RetLogical(SendMessageA(WindowParam(1), WM_GETICON, ICON_BIG, 0) != 0); }

// () -> {nOpenFileName, nFindReplace, nPrintDlg}: the sizes of the
// platform's records.
void DialogRecordSizes() {
  (void)RetArray(3);
  Item* array = ReturnItem();
  Item v{};
  v.SetInt(int32_t(sizeof(OPENFILENAMEA)));
  (void)ArraySet(array, 1, &v);
  v.SetInt(int32_t(sizeof(FINDREPLACEA)));
  (void)ArraySet(array, 2, &v);
  v.SetInt(int32_t(sizeof(PRINTDLGA)));
  (void)ArraySet(array, 3, &v);
}

}  // namespace lv
