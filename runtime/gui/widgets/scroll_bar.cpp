// TScrollBar: a system scroll bar whose position stays within
// Min .. Max - LargeChange + 1, with line and page steps, a native scroll
// callback and OnScroll.
#include "gui/core/messages.h"
#include "gui/graphics/graphic.h"
#include "gui/widgets/widgets.h"

namespace lv {

namespace {

constexpr int32_t kWidth = 120;

void SetOnScroll(TScrollBar& self, const Item* value) { (void)SetEventBlock(self.on_scroll, value); }

}  // namespace

void TSCROLLBAR() { ClassFunction<TScrollBar>(); }

void TScrollBar::Init(TObject* owner) {
  TWinControl::Init(owner);
  // Clears this one bit and keeps the other inherited styles; the system scroll bar does its own
  // mouse capture while it is tracked.
  control_style &= uint16_t(~ControlStyle::kCaptureMouse);
  class_name = kClassName;
  width = kWidth;
  height = GetSystemMetrics(SM_CYHSCROLL);
  min = 1;
  max = 100;
  position = 1;
  small_change = 1;
  large_change = 1;
  SetTabStop(true);
  tab_stop = true;
  brush->SetColor(-1);
  parent_color = false;
  direct_paint = true;
}

void TScrollBar::Destroy() {
  // The handler is dropped while the object is still whole, before the base class tears it down.
  SetOnScroll(*this, nullptr);
  TWinControl::Destroy();
}

void TScrollBar::RegisterMessages(uint16_t handle) {
  TWinControl::RegisterMessages(handle);
  Messages<TScrollBar> messages(handle);
  messages.Property<&TScrollBar::kind, &TScrollBar::SetKind>("Kind");
  messages.Property<&TScrollBar::large_change, &TScrollBar::SetLargeChange>("LargeChange");
  messages.Property<&TScrollBar::max, &TScrollBar::SetMax>("Max");
  messages.Property<&TScrollBar::min, &TScrollBar::SetMin>("Min");
  messages.Event<&TScrollBar::on_scroll>("OnScroll");
  messages.Property<&TScrollBar::position, &TScrollBar::SetPosition>("Position");
  messages.Property<&TScrollBar::small_change, &TScrollBar::SetSmallChange>("SmallChange");
}

// Only the length is the caller's choice. The thickness always comes from the system metrics:
// where a horizontal bar is 17 pixels high, a request for 120 by 50 gives 120 by 17.
void TScrollBar::SetBounds(int32_t l, int32_t t, int32_t w, int32_t h) {
  if (kind == 1) {
    w = GetSystemMetrics(SM_CXVSCROLL);
  } else {
    h = GetSystemMetrics(SM_CYHSCROLL);
  }
  TWinControl::SetBounds(l, t, w, h);
}

void TScrollBar::CreateParams(lv::CreateParams* params) {
  TWinControl::CreateParams(params);
  InheritSystemClass(params, "ScrollBar");
  theme_class = L"ScrollBar";
  if (kind == 1) params->style |= SBS_VERT;
}

void TScrollBar::CreateWnd() {
  ObjectWatch alive(this);
  TWinControl::CreateWnd();
  // A new control knows nothing of the fields, so range, page and position all go to it together.
  if (alive.Alive()) SendInfo(SIF_RANGE | SIF_PAGE | SIF_POS);
}

// Every field is filled in, but SetScrollInfo reads just those the mask names, so callers choose
// what changes through the mask alone.
void TScrollBar::SendInfo(UINT mask) {
  if (window == nullptr) return;
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = mask;
  info.nMin = min;
  info.nMax = max;
  info.nPage = UINT(large_change);
  info.nPos = position;
  SetScrollInfo(window, SB_CTL, &info, TRUE);
}

// Works out a target, clamps it, stores it, then notifies. With min 1, max 100, large_change 10
// and position 85, SB_PAGEDOWN aims at 95 and Highest() is 91, so the bar stops at 91. Codes
// without a case, such as SB_ENDSCROLL, keep the position but still notify.
void TScrollBar::Scroll(int32_t code) {
  int32_t target = position;
  switch (code) {
    case SB_LINEUP:
      target = position - small_change;
      break;
    case SB_LINEDOWN:
      target = position + small_change;
      break;
    case SB_PAGEUP:
      target = position - large_change;
      break;
    case SB_PAGEDOWN:
      target = position + large_change;
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
      SCROLLINFO info{};
      info.cbSize = sizeof info;
      info.fMask = SIF_TRACKPOS;
      // The scroll message carries only 16 bits of thumb position; GetScrollInfo gives all 32. If
      // it fails, the target stays at the current position.
      if (window != nullptr && GetScrollInfo(window, SB_CTL, &info)) target = info.nTrackPos;
      break;
    }
    case SB_TOP:
      target = min;
      break;
    case SB_BOTTOM:
      // Deliberately past the end when large_change is above 1; the clamp below brings it back to
      // Highest().
      target = max;
      break;
    default:
      break;
  }
  if (target < min) target = min;
  if (target > Highest()) target = Highest();
  if (target != position) {
    position = target;
    SendInfo(SIF_POS);
  }
  ObjectWatch alive(this);
  if (scroll_callback != nullptr) scroll_callback(scroll_data, this, code);
  // The native callback may destroy the bar, so Alive() is tested before any member is read again.
  // By now position already holds the new value.
  if (!alive.Alive() || on_scroll == nullptr || bound == nullptr) return;
  Item value{};
  // The handler receives the scroll code, not the position.
  value.SetInt(code);
  (void)EvalEventByValue(on_scroll, bound, &value);
}

LRESULT TScrollBar::WMHScroll(WPARAM w, LPARAM) {
  Scroll(LOWORD(w));
  return 0;
}

LRESULT TScrollBar::WMVScroll(WPARAM w, LPARAM) {
  Scroll(LOWORD(w));
  return 0;
}

void TScrollBar::SetMax(int32_t value) {
  if (max == value) return;
  // A value below min becomes min, so the range never turns inside out. Moving 1..100 to 200..300
  // therefore needs SetMax first: SetMin(200) called first would stop at 100.
  max = value < min ? min : value;
  if (position > Highest()) position = Highest();
  SendInfo(SIF_RANGE | SIF_PAGE | SIF_POS);
}

void TScrollBar::SetMin(int32_t value) {
  if (min == value) return;
  min = value > max ? max : value;
  if (position < min) position = min;
  SendInfo(SIF_RANGE | SIF_PAGE | SIF_POS);
}

// Setters move the bar silently; only Scroll runs the callback and OnScroll, so a handler can set
// the position without calling itself again.
void TScrollBar::SetPosition(int32_t value) {
  if (position == value) return;
  if (value < min) value = min;
  if (value > Highest()) value = Highest();
  position = value;
  SendInfo(SIF_POS);
}

void TScrollBar::SetLargeChange(int32_t value) {
  if (large_change == value) return;
  // The cap comes before the floor: with max equal to min the cap gives 0, which the next line
  // lifts to 1. For 1..100 the largest page is 99, leaving positions 1 and 2.
  if (value > max - min) value = max - min;
  if (value <= 0) value = 1;
  large_change = value;
  SendInfo(SIF_PAGE);
}

void TScrollBar::SetKind(uint8_t value) {
  if (kind == value) return;
  kind = value;
  ObjectWatch alive(this);
  RecreateWnd();
  // The old length becomes the new one by swapping the sides; kind is already changed here, so
  // SetBounds picks the thickness for the new direction.
  if (alive.Alive()) SendSetBounds(left, top, height, width);
}

void ScrollBarSetKind(TScrollBar* bar, uint8_t value) { bar->SetKind(value); }
void ScrollBarSetMax(TScrollBar* bar, int32_t value) { bar->SetMax(value); }
void ScrollBarSetMin(TScrollBar* bar, int32_t value) { bar->SetMin(value); }
void ScrollBarSetPosition(TScrollBar* bar, int32_t value) { bar->SetPosition(value); }
// Unlike the setters above, this notifies just as a scroll message from the window would.
void ScrollBarScroll(TScrollBar* bar, int32_t code) { bar->Scroll(code); }

}  // namespace lv
