// Test support for Windows, linked only into test programs: error output
// opens modal message boxes, which would wait for a click that never comes.
// A CBT hook installed before main sees every box as it is activated,
// writes "caption: text" to standard error and closes it, so a test reads
// the box like the POSIX build's standard-error line.
#include <windows.h>

namespace {

HHOOK g_hook = nullptr;

void WriteError(const char* text, DWORD n) {
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, n, &written, nullptr);
}

// A message box is a dialog with its text in the static control 0xFFFF.
constexpr int kBoxTextId = 0xFFFF;
constexpr UINT_PTR kReadTimer = 0x4C56;

bool IsMessageBox(HWND window) {
  char cls[16] = {};
  GetClassNameA(window, cls, sizeof cls);
  return lstrcmpA(cls, "#32770") == 0 && GetDlgItem(window, kBoxTextId) != nullptr;
}

// Runs inside the box's own message loop, once the box has its text.
void CALLBACK ReadAndClose(HWND window, UINT, UINT_PTR id, DWORD) {
  KillTimer(window, id);
  char caption[256] = {};
  char text[4096] = {};
  int caption_length = GetWindowTextA(window, caption, sizeof caption);
  int text_length = GetWindowTextA(GetDlgItem(window, kBoxTextId), text, sizeof text);
  WriteError(caption, DWORD(caption_length));
  WriteError(": ", 2);
  WriteError(text, DWORD(text_length));
  WriteError("\n", 1);
  PostMessageA(window, WM_COMMAND, IDOK, 0);
}

LRESULT CALLBACK OnCbt(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HCBT_ACTIVATE) {
    HWND window = reinterpret_cast<HWND>(wparam);
    // Activation can come before the text is set; read it a moment later.
    if (IsMessageBox(window)) SetTimer(window, kReadTimer, 10, &ReadAndClose);
  }
  return CallNextHookEx(g_hook, code, wparam, lparam);
}

struct BoxHook {
  BoxHook() { g_hook = SetWindowsHookExA(WH_CBT, &OnCbt, nullptr, GetCurrentThreadId()); }
  ~BoxHook() {
    if (g_hook) UnhookWindowsHookEx(g_hook);
  }
};

BoxHook g_box_hook;

}  // namespace
