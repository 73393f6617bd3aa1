// Natives that the form tests use to drive and watch real windows:
// waiting for a condition while messages are pumped, real key strokes
// through the system's input queue, the focused window, a window's styles,
// state and rectangle, snapshots, the session's visual styles and the
// document keys of the registry. They have no xBase names; a test names
// them with EXTERNAL Name AS NativeName.
#include <windows.h>

#include "../../support/bmp_file.h"
#include "vm/api.h"
#include "vm/gc.h"

namespace lv {

namespace {

HWND ParamWindow(int n) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(ParamDouble(n))); }

void RetHandle(const void* handle) {
  ReturnItem()->SetDouble(double(reinterpret_cast<uintptr_t>(handle)), 20, 0);
}

void PumpQueued() {
  MSG msg{};
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) != 0) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(int(msg.wParam));  // left for the program's own loop
      return;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

void Key(WORD vk, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = vk;
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &input, sizeof(input));
}

}  // namespace

// (bCondition, nCeilingMs) -> lMet: pumps messages until the block answers
// .T.; .F. once the ceiling has passed without it. The ceiling only bounds
// a failing test; a passing one goes on as soon as the condition holds.
void GuiWaitFor() {
  Item* block = ParamItem(1, ItemType::kBlock);
  DWORD ceiling = ParamCount() >= 2 ? DWORD(ParamLong(2)) : 10000;
  if (block == nullptr) return RetLogical(0);
  TempItem held(block);
  DWORD start = GetTickCount();
  for (;;) {
    PumpQueued();
    if (EvalBlock0(held.get()) != 0) return RetLogical(0);
    if (ReturnItem()->IsLogical() && ReturnItem()->v.logical != 0) {
      ReturnItem()->SetNil();
      return RetLogical(1);
    }
    ReturnItem()->SetNil();
    if (GetTickCount() - start > ceiling) return RetLogical(0);
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
}

// (nVirtualKey, [nModifiers]): a key pressed and released through the
// input queue, with Shift (1), Ctrl (2) and Alt (4) held around it.
void GuiKey() {
  WORD vk = WORD(ParamLong(1));
  int32_t mods = ParamLong(2);
  if (mods & 1) Key(VK_SHIFT, false);
  if (mods & 2) Key(VK_CONTROL, false);
  if (mods & 4) Key(VK_MENU, false);
  Key(vk, false);
  Key(vk, true);
  if (mods & 4) Key(VK_MENU, true);
  if (mods & 2) Key(VK_CONTROL, true);
  if (mods & 1) Key(VK_SHIFT, true);
}

// () -> nWindow: the window with the keyboard focus, 0 when none.
void GuiFocus() { RetHandle(GetFocus()); }
// () -> nWindow: the active window.
void GuiActive() { RetHandle(GetActiveWindow()); }

// (nWindow, nMessage, nWParam, nLParam) -> nResult
void GuiSend() {
  LRESULT r =
      SendMessageA(ParamWindow(1), UINT(ParamLong(2)), WPARAM(ParamDouble(3)), LPARAM(ParamDouble(4)));
  ReturnItem()->SetDouble(double(r), 20, 0);
}
void GuiPost() {
  RetLogical(
      PostMessageA(ParamWindow(1), UINT(ParamLong(2)), WPARAM(ParamDouble(3)), LPARAM(ParamDouble(4))));
}

// (nWindow) -> {nStyle, nExStyle, lVisible, lIconic, lZoomed, nLeft, nTop,
// nRight, nBottom, nOwner, nParent, cClass, lEnabled, lTopmost}; NIL for no window.
void GuiWindowInfo() {
  HWND window = ParamWindow(1);
  if (window == nullptr || IsWindow(window) == 0) return;
  RECT r{};
  GetWindowRect(window, &r);
  char cls[64] = {};
  GetClassNameA(window, cls, sizeof cls);
  LONG_PTR style = GetWindowLongPtrA(window, GWL_STYLE);
  LONG_PTR ex = GetWindowLongPtrA(window, GWL_EXSTYLE);
  (void)RetArray(14);
  Item v{};
  auto put = [&v](uint32_t i, double d) {
    v.SetDouble(d, 20, 0);
    (void)ArraySet(ReturnItem(), i, &v);
  };
  auto put_flag = [&v](uint32_t i, bool f) {
    v.SetLogical(f);
    (void)ArraySet(ReturnItem(), i, &v);
  };
  put(1, double(uint32_t(style)));
  put(2, double(uint32_t(ex)));
  put_flag(3, IsWindowVisible(window) != 0);
  put_flag(4, IsIconic(window) != 0);
  put_flag(5, IsZoomed(window) != 0);
  put(6, r.left);
  put(7, r.top);
  put(8, r.right);
  put(9, r.bottom);
  put(10, double(reinterpret_cast<uintptr_t>(GetWindow(window, GW_OWNER))));
  put(11,
      double(reinterpret_cast<uintptr_t>(
          GetAncestor(window, GA_PARENT) == GetDesktopWindow() ? nullptr : GetAncestor(window, GA_PARENT))));
  ArraySetStringLen(ReturnItem(), 12, cls, uint32_t(lstrlenA(cls)));
  put_flag(13, IsWindowEnabled(window) != 0);
  put_flag(14, (ex & WS_EX_TOPMOST) != 0);
}

// (nWindow, cName): when the environment names a folder in LV_SNAPSHOTS,
// the window's pixels as it shows on the screen go to cName.bmp there, a
// 24-bit BMP for a person to look at; otherwise nothing is written.
void GuiSnap() {
  HWND window = ParamWindow(1);
  const char* name = ParamStr(2);
  char file[MAX_PATH] = {};
  DWORD n = GetEnvironmentVariableA("LV_SNAPSHOTS", file, MAX_PATH);
  RECT r{};
  if (n == 0 || n >= MAX_PATH - 64 || name == nullptr || window == nullptr || GetWindowRect(window, &r) == 0)
    return RetLogical(0);
  lstrcatA(file, "\\");
  lstrcpynA(file + lstrlenA(file), name, 48);
  lstrcatA(file, ".bmp");
  RECT screen_rect{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  IntersectRect(&r, &r, &screen_rect);  // a maximised window reaches past the screen
  RetLogical(test::SaveScreenBmp(r, file));
}

}  // namespace lv

namespace lv {

namespace {

struct StyleName {
  DWORD bit;
  bool extended;
  const char* name;
};
const StyleName kStyleNames[] = {
    {WS_POPUP, false, "popup"},           {WS_CHILD, false, "child"},
    {WS_CAPTION, false, "caption"},       {WS_THICKFRAME, false, "sizeable"},
    {WS_SYSMENU, false, "sysmenu"},       {WS_MINIMIZEBOX, false, "minbox"},
    {WS_MAXIMIZEBOX, false, "maxbox"},    {DS_MODALFRAME, false, "modalframe"},
    {WS_EX_TOOLWINDOW, true, "tool"},     {WS_EX_DLGMODALFRAME, true, "dlgframe"},
    {WS_EX_APPWINDOW, true, "appwindow"}, {WS_EX_CONTEXTHELP, true, "help"},
    {WS_EX_TOPMOST, true, "topmost"},     {WS_EX_MDICHILD, true, "mdichild"},
};

}  // namespace

// (nWindow) -> cNames: the names of the window's styles that forms set,
// blank-separated in a fixed order ("" for no window).
void GuiStyle() {
  HWND window = ParamWindow(1);
  if (window == nullptr || IsWindow(window) == 0) return RetString("");
  DWORD style = DWORD(GetWindowLongPtrA(window, GWL_STYLE));
  DWORD ex = DWORD(GetWindowLongPtrA(window, GWL_EXSTYLE));
  char text[256] = {};
  for (const StyleName& s : kStyleNames) {
    DWORD bits = s.extended ? ex : style;
    if ((bits & s.bit) != s.bit) continue;
    if (text[0] != '\0') lstrcatA(text, " ");
    lstrcatA(text, s.name);
  }
  RetString(text);
}

// () -> lDone: visual styles switched off for the session, as the display
// settings do (every window is told WM_THEMECHANGED). The system keeps
// the switch in the registry for later sessions; the setting it had is
// written back at once, so that later programs start themed as before.
void GuiThemesOff() {
  static const char kKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager";
  char saved[16] = {};
  DWORD size = sizeof(saved) - 1;
  HKEY key = nullptr;
  bool have = RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ | KEY_WRITE, &key) == ERROR_SUCCESS &&
              RegQueryValueExA(key, "ThemeActive", nullptr, nullptr, reinterpret_cast<BYTE*>(saved), &size) ==
                  ERROR_SUCCESS;
  HMODULE uxtheme = LoadLibraryA("uxtheme.dll");
  using Fn = HRESULT(WINAPI*)(BOOL);
  auto fn = uxtheme != nullptr
                ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(uxtheme, "EnableTheming")))
                : nullptr;
  bool done = fn != nullptr && fn(FALSE) == S_OK;
  if (have)
    RegSetValueExA(key, "ThemeActive", 0, REG_SZ, reinterpret_cast<const BYTE*>(saved),
                   DWORD(lstrlenA(saved) + 1));
  if (key != nullptr) RegCloseKey(key);
  if (uxtheme != nullptr) FreeLibrary(uxtheme);
  RetLogical(done);
}

// () -> {nLeft, nTop, nRight, nBottom}: the work area.
void GuiWorkArea() {
  RECT r{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0);
  (void)RetArray(4);
  Item v{};
  LONG values[4] = {r.left, r.top, r.right, r.bottom};
  for (uint32_t i = 0; i < 4; ++i) {
    v.SetInt(values[i]);
    (void)ArraySet(ReturnItem(), i + 1, &v);
  }
}

}  // namespace lv

namespace lv {

// (cKey) -> cValue: the default value of a key under HKEY_CLASSES_ROOT,
// NIL when the key or its value is missing.
void GuiClassesValue() {
  const char* key = ParamStr(1);
  char value[2048] = {};
  LONG size = sizeof(value) - 1;
  if (key == nullptr || RegQueryValueA(HKEY_CLASSES_ROOT, key, value, &size) != ERROR_SUCCESS) return;
  RetString(value);
}

// (cKey): removes a key of HKEY_CLASSES_ROOT with everything below it.
void GuiClassesDelete() {
  if (const char* key = ParamStr(1); key != nullptr) RegDeleteTreeA(HKEY_CLASSES_ROOT, key);
}

}  // namespace lv

namespace lv {

// (nX, nY): the mouse cursor moved to a point of the screen.
void GuiCursorTo() { SetCursorPos(ParamLong(1), ParamLong(2)); }

// (cClass) -> nWindow: the first top-level window of the class, 0 when none.
void GuiFindWindow() {
  const char* name = ParamStr(1);
  ReturnItem()->SetDouble(
      double(reinterpret_cast<uintptr_t>(name != nullptr ? FindWindowA(name, nullptr) : nullptr)), 20, 0);
}

// (nWindow) -> cText: the window's text.
void GuiWindowText() {
  char text[512] = {};
  GetWindowTextA(reinterpret_cast<HWND>(static_cast<uintptr_t>(ParamDouble(1))), text, sizeof text);
  RetString(text);
}

}  // namespace lv

namespace lv {

// () -> cName: which cursor the screen shows: "hand" (the program's own),
// "arrow", "wait", "cross", "none" or "other".
void GuiCursorName() {
  HCURSOR now = GetCursor();
  const char* name = "other";
  if (now == nullptr) {
    name = "none";
  } else if (now == LoadCursorA(GetModuleHandleA(nullptr), "crHandPoint")) {
    name = "hand";
  } else if (now == LoadCursorA(nullptr, IDC_ARROW)) {
    name = "arrow";
  } else if (now == LoadCursorA(nullptr, IDC_WAIT)) {
    name = "wait";
  } else if (now == LoadCursorA(nullptr, IDC_CROSS)) {
    name = "cross";
  }
  RetString(name);
}

}  // namespace lv

namespace lv {

// (nWindow) -> lHasMenu: whether the window shows a menu bar.
void GuiHasMenu() {
  RetLogical(GetMenu(reinterpret_cast<HWND>(static_cast<uintptr_t>(ParamDouble(1)))) != nullptr);
}

}  // namespace lv

namespace lv {

namespace {

BOOL CALLBACK CountWindow(HWND, LPARAM count) {
  ++*reinterpret_cast<int32_t*>(count);
  return TRUE;
}

}  // namespace

// () -> nWindows: the top-level windows of this thread.
void GuiThreadWindows() {
  int32_t count = 0;
  EnumThreadWindows(GetCurrentThreadId(), &CountWindow, reinterpret_cast<LPARAM>(&count));
  RetLong(count);
}

}  // namespace lv
