// TTimer, which fires an event at a fixed interval, and THintWindow, the
// popup in which the application shows a control's short hint.
//
// A timer is a window control whose window is a hidden child of the
// application window (a message-only window while there is none), so that
// its WM_TIMER messages arrive through the ordinary message loop wherever
// the timer object is placed. It runs while it is Enabled and its window
// exists, always with timer id 1 on that window; a failed SetTimer is not
// reported (the timer does not fire).
//
// The hint window is made only by the application, which sets its caption,
// colour, bounds and visibility; its text is its caption, drawn word-wrapped
// 3 pixels in from the left and top in the screen's hint font.
#pragma once

#include <windows.h>

#include <cstdint>

#include "gui/controls/wincontrol.h"

namespace lv {

class TTimer;
// A native user's callback, run on every tick before OnTimer.
using TimerCallback = void (*)(void* data, TTimer* timer);

class TTimer : public TWinControl {
 public:
  static constexpr const char* kClassName = "TTimer";
  static constexpr UINT_PTR kTimerId = 1;

  void Init(TObject* owner) override;
  void Destroy() override;
  void RegisterMessages(uint16_t handle) override;
  void EnabledChanged() override;
  LRESULT WndProc(UINT message, WPARAM w, LPARAM l) override;
  void CreateParams(lv::CreateParams* params) override;
  void CreateWnd() override;
  LRESULT WMDestroy(WPARAM w, LPARAM l) override;

  // A changed interval is kept; a running timer restarts with it.
  void SetInterval(uint32_t milliseconds);

  uint32_t interval = 0;  // milliseconds; 1000 after Init
  TimerCallback callback = nullptr;
  Item* on_timer = nullptr;
  void* callback_data = nullptr;

 protected:
  ~TTimer() = default;
};

class THintWindow : public TWinControl {
 public:
  static constexpr const char* kClassName = "THintWindow";
  static constexpr int32_t kColor = -25;  // system colour 24, the info-tip background

  void Init(TObject* owner) override;
  LRESULT WndProc(UINT message, WPARAM w, LPARAM l) override;
  void CreateParams(lv::CreateParams* params) override;

 protected:
  ~THintWindow() = default;
};

// The font hints are drawn in: the screen's hint font, or the system's
// status font until a screen sets one (the screen owns it).
extern HFONT g_hint_font;
[[nodiscard]] HFONT HintFont();

// Class function (xBase TTIMER).
void TTIMER();

}  // namespace lv
