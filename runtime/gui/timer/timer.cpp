// TTimer: a hidden window control whose WM_TIMER messages run a native
// callback and the OnTimer block.
#include "gui/timer/timer.h"

#include "gui/controls/links.h"
#include "gui/core/events.h"
#include "gui/core/messages.h"
#include "vm/api.h"

namespace lv {

namespace {
constexpr uint32_t kDefaultInterval = 1000;
}  // namespace

void TTIMER() { ClassFunction<TTimer>(); }

void TTimer::Init(TObject* owner) {
  TWinControl::Init(owner);
  class_name = kClassName;
  interval = kDefaultInterval;
  tab_stop = false;
}

void TTimer::Destroy() {
  if (on_timer != nullptr) TempItemFree(on_timer);
  on_timer = nullptr;
  TWinControl::Destroy();
}

void TTimer::RegisterMessages(uint16_t handle) {
  TWinControl::RegisterMessages(handle);
  Messages<TTimer> messages(handle);
  messages.Property<&TTimer::interval, &TTimer::SetInterval>("Interval");
  messages.Event<&TTimer::on_timer>("OnTimer");
}

void TTimer::SetInterval(uint32_t milliseconds) {
  if (milliseconds == interval) return;
  interval = milliseconds;
  if (window != nullptr && enabled) {
    KillTimer(window, kTimerId);
    SetTimer(window, kTimerId, interval, nullptr);
  }
}

void TTimer::EnabledChanged() {
  if (window == nullptr) return;
  if (enabled) {
    SetTimer(window, kTimerId, interval, nullptr);
  } else {
    KillTimer(window, kTimerId);
  }
}

void TTimer::CreateParams(lv::CreateParams* params) {
  TWinControl::CreateParams(params);
  params->parent = g_application.window != nullptr ? g_application.window : HWND_MESSAGE;
  params->style &= ~DWORD(WS_GROUP | WS_TABSTOP);
}

void TTimer::CreateWnd() {
  TWinControl::CreateWnd();
  if (window != nullptr && enabled) SetTimer(window, kTimerId, interval, nullptr);
}

LRESULT TTimer::WMDestroy(WPARAM w, LPARAM l) {
  if (enabled && window != nullptr) KillTimer(window, kTimerId);
  return TWinControl::WMDestroy(w, l);
}

LRESULT TTimer::WndProc(UINT message, WPARAM w, LPARAM l) {
  if (message != WM_TIMER) return TWinControl::WndProc(message, w, l);
  ObjectWatch alive(this);
  if (callback != nullptr) {
    callback(callback_data, this);
    if (!alive.Alive()) return 0;
  }
  if (on_timer != nullptr && bound != nullptr) {
    // The block may replace itself or destroy the timer: run copies.
    TempItem block(on_timer), self(bound);
    (void)EvalBlock1(block.get(), self.get());
  }
  return 0;
}

}  // namespace lv
