// The application's hints: the hint text with its OnShowHint notice, the
// delay timer, and the hint window that shows a control's short hint by
// the mouse cursor once the mouse has rested on the control.
#include "gui/controls/links.h"
#include "gui/forms/application.h"
#include "gui/forms/screen.h"
#include "gui/graphics/pictures.h"
#include "gui/timer/timer.h"
#include "vm/api.h"
#include "vm/gc.h"
#include "vm/memory.h"

namespace lv {

namespace {

// The hint window's margin around the text: 3 pixels on each side.
constexpr int kHintPadding = 6;

void ShowHintCallback(void* data, TTimer*) { static_cast<TApplication*>(data)->ShowHintNow(); }

}  // namespace

void TApplication::MakeHintTimer() {
  hint_timer = MakeBound<TTimer>(this);
  hint_timer->interval = hint_pause;
  hint_timer->SetEnabled(false);
  hint_timer->callback = &ShowHintCallback;
  hint_timer->callback_data = this;
  hint_timer->EnsureHandle();
}

void TApplication::HideHint() {
  if (hint_timer != nullptr) hint_timer->SetEnabled(false);
  if (hint_window != nullptr && hint_window->window != nullptr)
    SetWindowPos(hint_window->window, HWND_TOPMOST, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
  g_application.hint_control = nullptr;
}

void TApplication::SetHintText(const char* text) {
  if (text == nullptr) text = "";
  // The text may belong to a menu item that the block destroys: read it
  // before the block runs.
  bool empty = text[0] == '\0';
  if (hint_text != nullptr) StringNew(hint_text, text);
  if (on_show_hint != nullptr && hint_text != nullptr) {
    TempItem block(on_show_hint);  // the block may replace itself while it runs
    TempItem value(hint_text);     // a copy: the block cannot change the text
    (void)EvalBlock1(block.get(), value.get());
  }
  if (!empty && g_application.hint_control != nullptr && hint_timer != nullptr) {
    hint_timer->SetEnabled(true);
  } else {
    HideHint();
  }
}

void TApplication::SetShowHint(bool on) {
  show_hint = on;
  if (on) {
    if (hint_window == nullptr) {
      hint_window = MakeBound<THintWindow>(this);
      hint_window->SetColor(hint_color);
    }
    hint_window->EnsureHandle();
  } else if (hint_window != nullptr && hint_window->window != nullptr) {
    hint_window->DestroyWindowHandle();
  }
}

void TApplication::ShowHintNow() {
  TControl* control = g_application.hint_control;
  if (control == nullptr || hint_window == nullptr || hint_window->window == nullptr) return;
  char* hint = control->GetShortHint();
  if (hint == nullptr || hint[0] == '\0') return MemFree(hint);
  if (hint_timer != nullptr) hint_timer->SetEnabled(false);
  HWND window = hint_window->window;
  SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);

  RECT r{0, 0, GetSystemMetrics(SM_CXSCREEN), 0};
  HDC dc = GetDC(window);
  HGDIOBJ old = SelectObject(dc, HintFont());
  DrawTextA(dc, hint, -1, &r, DT_NOPREFIX | DT_CALCRECT | DT_WORDBREAK);
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  hint_window->SetText(hint);
  MemFree(hint);

  // Below the cursor: its height less the hot spot of the control's cursor.
  POINT at{};
  GetCursorPos(&at);
  int32_t hot_y = 0;
  int32_t cursor_id = control->cursor != nullptr ? control->cursor->id : 0;
  if (HCURSOR cursor = Screen != nullptr ? Screen->CursorHandle(cursor_id) : nullptr; cursor != nullptr) {
    ICONINFO info{};
    if (GetIconInfo(cursor, &info) != 0) {
      hot_y = int32_t(info.yHotspot);
      if (info.hbmMask != nullptr) DeleteObject(info.hbmMask);
      if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
    }
  }
  SetWindowPos(window, HWND_TOPMOST, at.x, at.y + GetSystemMetrics(SM_CYCURSOR) - hot_y,
               r.right - r.left + kHintPadding, r.bottom - r.top + kHintPadding,
               SWP_SHOWWINDOW | SWP_NOACTIVATE);
}

}  // namespace lv
