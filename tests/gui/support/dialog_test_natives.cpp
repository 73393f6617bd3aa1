// Natives of the tests that answer modal dialogs from a timer: the shown
// window of a title, its buttons left to right, its client size, a button
// clicked, a child window of a class, where a child stands, its scroll
// bars, and whether typed keys are still waiting.
#include <windows.h>

#include <algorithm>

#include "vm/api.h"

namespace lv {

namespace {

HWND WindowParam(int n) { return reinterpret_cast<HWND>(uintptr_t(ParamDouble(n))); }

struct Found {
  HWND window;
  int x;
};

// The window's visible buttons, left to right.
int VisibleButtons(HWND window, Found* out, int max) {
  int n = 0;
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    char cls[32] = {};
    GetClassNameA(child, cls, sizeof cls);
    if (lstrcmpiA(cls, "Button") != 0 || IsWindowVisible(child) == 0 || n == max) continue;
    RECT r{};
    GetWindowRect(child, &r);
    out[n++] = {child, int(r.left)};
  }
  std::sort(out, out + n, [](const Found& a, const Found& b) { return a.x < b.x; });
  return n;
}

}  // namespace

// (cTitle) -> nWindow: the visible top-level window of that title, 0 when none.
void MsgWindow() {
  HWND window = FindWindowA(nullptr, ParamStr(1));
  if (window != nullptr && IsWindowVisible(window) == 0) window = nullptr;
  RetDouble(double(reinterpret_cast<uintptr_t>(window)));
}

// (nWindow) -> cButtons: the visible buttons' texts, left to right, "|" between.
void MsgButtons() {
  Found found[8];
  int n = VisibleButtons(WindowParam(1), found, 8);
  char text[512] = {};
  for (int i = 0; i < n; ++i) {
    if (i > 0) lstrcatA(text, "|");
    char one[64] = {};
    GetWindowTextA(found[i].window, one, sizeof one);
    lstrcatA(text, one);
  }
  RetString(text);
}

// (nWindow) -> nClientWidth * 10000 + nClientHeight
void MsgClientSize() {
  RECT r{};
  GetClientRect(WindowParam(1), &r);
  RetLong(r.right * 10000 + r.bottom);
}

// (nWindow, nButton): clicks the n-th visible button from the left.
void MsgPress() {
  Found found[8];
  int n = VisibleButtons(WindowParam(1), found, 8);
  int i = ParamLong(2) - 1;
  RetLogical(i >= 0 && i < n && PostMessageA(found[i].window, BM_CLICK, 0, 0) != 0);
}

// (nWindow, cClass) -> nChild: the first child window of that class, 0 when none.
void MsgChild() {
  HWND child = FindWindowExA(WindowParam(1), nullptr, ParamStr(2), nullptr);
  RetDouble(double(reinterpret_cast<uintptr_t>(child)));
}

// (nWindow, nChild) -> {nLeft, nTop, nWidth, nHeight}: the child's window
// rectangle in the window's client coordinates.
void MsgChildRect() {
  RECT r{};
  GetWindowRect(WindowParam(2), &r);
  MapWindowPoints(nullptr, WindowParam(1), reinterpret_cast<POINT*>(&r), 2);
  const LONG values[] = {r.left, r.top, r.right - r.left, r.bottom - r.top};
  Item* elements = RetArray(4);
  for (int i = 0; i < 4; ++i) elements[i].SetInt(int32_t(values[i]));
}

// (nWindow) -> nScrollBars: 0 none, 1 horizontal, 2 vertical, 3 both.
void MsgScrollBars() {
  auto style = DWORD(GetWindowLongA(WindowParam(1), GWL_STYLE));
  RetLong(((style & WS_HSCROLL) != 0 ? 1 : 0) + ((style & WS_VSCROLL) != 0 ? 2 : 0));
}

// () -> lIdle: no typed key, posted message or paint waits in the queue,
// so that every key sent so far has been handled and the windows show it.
void MsgIdle() { RetLogical(HIWORD(GetQueueStatus(QS_KEY | QS_POSTMESSAGE | QS_PAINT)) == 0 ? 1 : 0); }

}  // namespace lv
