// A second process that reads a window of another program as the desktop
// holds it: it waits for a visible top-level window whose caption begins
// with the given text and prints the texts of that window's visible child windows, one a line,
// in UTF-8, in the order the window holds them.
//
//   lv_window_text CAPTION [SECONDS]     (10 seconds when not given)
//
// The caption's beginning keeps the command line plain ASCII.
//
// Exits 0 once the window was found and read, 1 when it did not come up.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <cwchar>

namespace {

struct Search {
  const wchar_t* caption;
  HWND found;
};

BOOL CALLBACK FindTopLevel(HWND window, LPARAM l) {
  auto* search = reinterpret_cast<Search*>(l);
  wchar_t text[256] = {};
  if (IsWindowVisible(window) == 0 || GetWindowTextW(window, text, 256) == 0) return TRUE;
  if (std::wcsncmp(text, search->caption, std::wcslen(search->caption)) != 0) return TRUE;
  search->found = window;
  return FALSE;
}

constexpr int kLongest = 4096;

void PrintUtf8(const wchar_t* text) {
  char out[kLongest * 3] = {};
  int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, out, sizeof out, nullptr, nullptr);
  if (n > 0) std::printf("%s\n", out);
}

BOOL CALLBACK PrintChild(HWND window, LPARAM parent) {
  if (GetParent(window) != reinterpret_cast<HWND>(parent) || IsWindowVisible(window) == 0) return TRUE;
  static wchar_t text[kLongest] = {};
  if (GetWindowTextW(window, text, kLongest) > 0) PrintUtf8(text);
  return TRUE;
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr || argc < 2) {
    std::fprintf(stderr, "usage: lv_window_text CAPTION [SECONDS]\n");
    return 2;
  }
  DWORD seconds = argc >= 3 ? DWORD(_wtoi(argv[2])) : 10;
  Search search{argv[1], nullptr};
  DWORD start = GetTickCount();
  while (search.found == nullptr) {
    EnumWindows(&FindTopLevel, reinterpret_cast<LPARAM>(&search));
    if (search.found != nullptr) break;
    if (GetTickCount() - start > seconds * 1000) return 1;
    Sleep(50);
  }
  EnumChildWindows(search.found, &PrintChild, reinterpret_cast<LPARAM>(search.found));
  std::fflush(stdout);
  return 0;
}
