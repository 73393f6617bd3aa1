// TProgressBar: the common-controls progress bar with its range, position,
// orientation and smooth style.
#include "gui/widgets/widgets.h"

#include <commctrl.h>

#include "gui/core/messages.h"

namespace lv {

namespace {

constexpr int32_t kWidth = 150;
constexpr int32_t kHeight = 16;

}  // namespace

// Succeeds at most once: later calls return at the flag, which is set only when registration
// worked, so a failed attempt is tried again by the next caller.
void InitCommonControlsOnce() {
  static bool done = false;
  if (done) return;
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_PROGRESS_CLASS | ICC_BAR_CLASSES};
  done = InitCommonControlsEx(&controls) != FALSE;
}

void TPROGRESSBAR() { ClassFunction<TProgressBar>(); }

void TProgressBar::Init(TObject* owner) {
  TWinControl::Init(owner);
  class_name = kClassName;
  width = kWidth;
  height = kHeight;
  max = 100;
}

void TProgressBar::RegisterMessages(uint16_t handle) {
  TWinControl::RegisterMessages(handle);
  Messages<TProgressBar> messages(handle);
  messages.Property<&TProgressBar::max, &TProgressBar::SetMax>("Max");
  messages.Property<&TProgressBar::min, &TProgressBar::SetMin>("Min");
  messages.Property<&TProgressBar::orientation, &TProgressBar::SetOrientation>("Orientation");
  messages.Property<&TProgressBar::position, &TProgressBar::SetPosition>("Position");
  messages.Property<&TProgressBar::smooth, &TProgressBar::SetSmooth>("Smooth");
}

void TProgressBar::CreateParams(lv::CreateParams* params) {
  // The system knows the progress class only after the common controls have registered it, so this
  // has to come before the class is inherited.
  InitCommonControlsOnce();
  TWinControl::CreateParams(params);
  InheritSystemClass(params, PROGRESS_CLASSA);
  theme_class = L"msctls_progress32";
  // Both looks are window styles fixed at creation, which is why SetSmooth and SetOrientation
  // recreate the window instead of sending a message.
  if (smooth) params->style |= PBS_SMOOTH;
  if (orientation == 1) params->style |= PBS_VERTICAL;
  params->window_class.style &= ~UINT(CS_HREDRAW | CS_VREDRAW);
}

void TProgressBar::CreateWnd() {
  ObjectWatch alive(this);
  TWinControl::CreateWnd();
  // Alive() is asked first because window is a member and must not be read if the object went away
  // during creation.
  if (!alive.Alive() || window == nullptr) return;
  // Range first, then position: a new control spans 0..100 and clamps to that, so with max 500 a
  // position of 300 sent first would end up as 100.
  SendMessageA(window, PBM_SETRANGE32, WPARAM(min), LPARAM(max));
  SendMessageA(window, PBM_SETPOS, WPARAM(position), 0);
}

// Without a window the values simply wait in the fields until CreateWnd sends them. UpdateWindow
// paints pending changes at once, so the bar also moves while a long job handles no messages.
void TProgressBar::SendRange() {
  if (window == nullptr) return;
  SendMessageA(window, PBM_SETRANGE32, WPARAM(min), LPARAM(max));
  UpdateWindow(window);
}

void TProgressBar::SetMax(int32_t value) {
  if (max == value) return;
  max = value;
  SendRange();
}

void TProgressBar::SetMin(int32_t value) {
  if (min == value) return;
  min = value;
  SendRange();
}

void TProgressBar::SetPosition(int32_t value) {
  if (position == value) return;
  position = value;
  if (window == nullptr) return;
  SendMessageA(window, PBM_SETPOS, WPARAM(value), 0);
  UpdateWindow(window);
}

void TProgressBar::SetOrientation(uint8_t value) {
  if (orientation == value) return;
  orientation = value;
  ObjectWatch alive(this);
  RecreateWnd();
  // Height goes in the width place and the reverse, so a 150 by 16 bar becomes 16 by 150. The
  // watch guards the reads of these members after the window was recreated.
  if (alive.Alive()) SendSetBounds(left, top, height, width);
}

void TProgressBar::SetSmooth(bool flag) {
  if (smooth == flag) return;
  smooth = flag;
  RecreateWnd();
}

void ProgressBarSetMax(TProgressBar* bar, int32_t value) { bar->SetMax(value); }
void ProgressBarSetPosition(TProgressBar* bar, int32_t value) { bar->SetPosition(value); }

}  // namespace lv
