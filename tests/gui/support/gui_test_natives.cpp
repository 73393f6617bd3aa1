// Natives that the windowing tests use to watch and drive real windows: a
// visible host window for a control without form, messages sent to a
// control's window, a message pump that runs until a condition holds, and
// the counts that a create/destroy loop must leave where they were
// (allocator bytes, temporary items, shared GDI records, live GDI handles).
#include <windows.h>

#include "gui/controls/links.h"
#include "gui/controls/wincontrol.h"
#include "gui/core/object.h"
#include "gui/graphics/gdi_resources.h"
#include "vm/api.h"
#include "vm/gc.h"
#include "vm/memory.h"
#include "vm/vm.h"

namespace lv {

namespace {

constexpr DWORD kPumpLimitMs = 10000;  // a safety stop: a condition never met fails the test

TWinControl* ControlParam(int n) {
  TObject* object = ParamGuiObject(n);
  return object != nullptr && object->Is(Family::kWinControl) ? static_cast<TWinControl*>(object) : nullptr;
}

HWND WindowParam(int n) {
  TWinControl* control = ControlParam(n);
  return control != nullptr ? control->window : nullptr;
}

}  // namespace

// (oControl, nWidth, nHeight) -> nHostWindow: a visible top-level window
// that becomes the control's owner window, so that the control's window
// can be made without a form.
void TestHostWindow() {
  static bool registered = false;
  if (!registered) {
    WNDCLASSA c{};
    c.lpfnWndProc = &DefWindowProcA;
    c.hInstance = GetModuleHandleA(nullptr);
    c.hbrBackground = GetSysColorBrush(COLOR_APPWORKSPACE);
    c.lpszClassName = "LvTestHost";
    registered = RegisterClassA(&c) != 0;
  }
  RECT r{0, 0, ParamLong(2), ParamLong(3)};
  AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
  HWND host = CreateWindowExA(0, "LvTestHost", "Lumivar test",
                              WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 10, 10, r.right - r.left,
                              r.bottom - r.top, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (TWinControl* control = ControlParam(1); control != nullptr) control->owner_window = host;
  RetDouble(double(reinterpret_cast<uintptr_t>(host)));
}

// (oControl, nHostWindow): the host window becomes the control's owner window.
void TestAttach() {
  if (TWinControl* control = ControlParam(1); control != nullptr) {
    control->owner_window = reinterpret_cast<HWND>(uintptr_t(ParamDouble(2)));
  }
}

// (oControl): makes the control's window now (EnsureHandle).
void TestEnsure() {
  if (TWinControl* control = ControlParam(1); control != nullptr) control->EnsureHandle();
}

// (nHostWindow): destroys a host window.
void TestDestroyHost() { DestroyWindow(reinterpret_cast<HWND>(uintptr_t(ParamDouble(1)))); }

// (oControl, nMessage, nWParam, nLParam) -> nResult: SendMessageA to the
// control's window; 0 without one.
void TestSend() {
  HWND window = WindowParam(1);
  if (window == nullptr) return RetLong(0);
  RetLong(int32_t(
      SendMessageA(window, UINT(ParamLong(2)), WPARAM(uint32_t(ParamLong(3))), LPARAM(ParamLong(4)))));
}

// (oControl, nMessage, nWParam, nLParam): PostMessageA to it.
void TestPost() {
  if (HWND window = WindowParam(1); window != nullptr) {
    PostMessageA(window, UINT(ParamLong(2)), WPARAM(uint32_t(ParamLong(3))), LPARAM(ParamLong(4)));
  }
}

// (bCondition) -> lMet: dispatches messages until the block answers .T.
// (asked after every message and whenever the queue is empty).
void TestPump() {
  Item* block = ParamItem(1, ItemType::kBlock);
  if (block == nullptr) return RetLogical(0);
  TempItem condition(block);
  DWORD start = GetTickCount();
  for (;;) {
    if (EvalBlock0(condition.get()) != 0) return RetLogical(0);
    if (ReturnItem()->IsLogical() && ReturnItem()->v.logical != 0) return RetLogical(1);
    if (GetTickCount() - start > kPumpLimitMs) return RetLogical(0);
    MSG message;
    if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    } else {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
  }
}

// () -> the allocator's bytes in use after a collection.
void TestBytes() {
  GcForce();
  RetDouble(double(MemBytesInUse()));
}

// () -> the temporary items in use.
void TestTemps() {
  int32_t in_use = int32_t(g_temp.top - g_temp.ptr);
  for (const Item* free = g_temp.free_list; free != nullptr; free = free->v.ref) --in_use;
  RetLong(in_use);
}

// () -> the shared font, brush and pen records.
void TestGdiRecords() { RetLong(FontResourceCount() + BrushResourceCount() + PenResourceCount()); }

// (nFontHandle, nBrushHandle) -> how many of the two are still GDI objects.
void TestGdiAlive() {
  auto font = reinterpret_cast<HGDIOBJ>(uintptr_t(ParamDouble(1)));
  auto brush = reinterpret_cast<HGDIOBJ>(uintptr_t(ParamDouble(2)));
  RetLong((GetObjectType(font) != 0 ? 1 : 0) + (GetObjectType(brush) != 0 ? 1 : 0));
}

// (lRunning): the application's Running flag (OnResize fires only then).
void TestRunning() { g_application.running = ParamLogical(1) != 0; }

// (oControl) -> the window's client rectangle as {nLeft, nTop, nWidth, nHeight}
// in its parent's client coordinates, {} without window.
void TestWindowRect() {
  HWND window = WindowParam(1);
  if (window == nullptr) return (void)RetArray(0);
  RECT r{};
  GetWindowRect(window, &r);
  MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
  (void)RetArray(4);
  int32_t values[4] = {r.left, r.top, r.right - r.left, r.bottom - r.top};
  for (uint32_t i = 0; i < 4; ++i) {
    Item value;
    value.SetInt(values[i]);
    (void)ArraySet(ReturnItem(), i + 1, &value);
  }
}

// (oControl) -> lVisible: IsWindowVisible of its window.
void TestWindowVisible() {
  HWND window = WindowParam(1);
  RetLogical(window != nullptr && IsWindowVisible(window) ? 1 : 0);
}

// (oControl) -> lEnabled: IsWindowEnabled of its window.
void TestWindowEnabled() {
  HWND window = WindowParam(1);
  RetLogical(window != nullptr && IsWindowEnabled(window) ? 1 : 0);
}

// (oControl) -> cText: GetWindowTextA of its window (up to 255 characters).
void TestWindowText() {
  char text[256] = {};
  if (HWND window = WindowParam(1); window != nullptr) GetWindowTextA(window, text, int(sizeof text));
  RetString(text);
}

// (oControl) -> whether the focus is in the control's window.
void TestHasFocus() {
  HWND window = WindowParam(1);
  RetLogical(window != nullptr && GetFocus() == window ? 1 : 0);
}

}  // namespace lv
