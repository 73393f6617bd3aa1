// TButton: a push button on the system "Button" class that gives its form
// its ModalResult when clicked, is clicked by Enter and space, and looks
// like the default button while focused.
#include "gui/buttons/buttons.h"
#include "gui/core/messages.h"
#include "gui/forms/form.h"

namespace lv {

namespace {

constexpr int32_t kWidth = 70;
constexpr int32_t kHeight = 24;
constexpr uint8_t kArrowKeys = TabKey::kUp | TabKey::kDown | TabKey::kLeft | TabKey::kRight;  // 30

// WMChar and WMKeyUp share this test, so a key that presses the button also releases it. The
// character codes of Enter and space equal their virtual key codes, so it serves both messages.
bool ClicksLikeTheMouse(WPARAM key) { return key == VK_RETURN || key == VK_SPACE; }

// Cancel and ModalResult have no part in the window's style, so they are stored without recreating
// the window.
void SetCancel(TButton& self, bool flag) { self.cancel = flag; }
void SetModalResult(TButton& self, uint8_t value) { self.modal_result = value; }

}  // namespace

void TBUTTON() { ClassFunction<TButton>(); }

void TButton::Init(TObject* owner) {
  TWinControl::Init(owner);
  // The values from here on follow the base Init, so its own defaults cannot overwrite them.
  class_name = kClassName;
  alignment = 2;
  control_style &= uint16_t(~ControlStyle::kCaptureMouse);
  width = kWidth;
  height = kHeight;
  tab_keys = kArrowKeys;
  SetTabStop(true);  // into its form's tab order, when it has a form
  tab_stop = true;
}

void TButton::RegisterMessages(uint16_t handle) {
  TWinControl::RegisterMessages(handle);
  Messages<TButton> messages(handle);
  messages.Property<&TButton::alignment, &TButton::SetAlignment>("Alignment");
  messages.Property<&TButton::cancel, &SetCancel>("Cancel");
  messages.Property<&TButton::modal_result, &SetModalResult>("ModalResult");
  messages.Property<&TButton::word_wrap, &TButton::SetWordWrap>("WordWrap");
}

void TButton::SetAlignment(uint8_t value) {
  if (alignment == value) return;
  alignment = value;
  // CreateParams turns the alignment into a window style, so the window is built anew.
  RecreateWnd();
}

void TButton::SetWordWrap(bool flag) {
  if (word_wrap == flag) return;
  word_wrap = flag;
  RecreateWnd();
}

void TButton::Click() {
  // Stored before the base Click runs the handlers: OnClick can still replace the form's result,
  // and the button may be gone afterwards.
  if (owner_form != nullptr && owner_form->Is(Family::kForm))
    static_cast<TForm*>(owner_form)->modal_result = modal_result;
  TWinControl::Click();
}

void TButton::CreateParams(lv::CreateParams* params) {
  TWinControl::CreateParams(params);
  InheritSystemClass(params, "Button");
  theme_class = L"Button";
  // Alignment 2 adds no flag, because a push button centres its text by default.
  if (alignment == 0) params->style |= BS_LEFT;
  if (alignment == 1) params->style |= BS_RIGHT;
  if (word_wrap) params->style |= BS_MULTILINE;
}

LRESULT TButton::WMChar(WPARAM w, LPARAM l) {
  // The press comes with the character and the release with WMKeyUp; together they make one click
  // at point (0, 0).
  if (ClicksLikeTheMouse(w)) return WMLButtonDown(MK_LBUTTON, 0);
  return TWinControl::WMChar(w, l);
}

LRESULT TButton::WMKeyUp(WPARAM w, LPARAM l) {
  if (ClicksLikeTheMouse(w)) return WMLButtonUp(MK_LBUTTON, 0);
  return TWinControl::WMKeyUp(w, l);
}

LRESULT TButton::WMSetFocus(WPARAM w, LPARAM l) {
  ObjectWatch alive(this);
  LRESULT result = TWinControl::WMSetFocus(w, l);
  // A handler run by the base may have destroyed the button or moved the focus on; the default
  // look is set only if the focus is still here.
  if (alive.Alive() && window != nullptr && GetFocus() == window)
    SendMessageA(window, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  return result;
}

LRESULT TButton::WMKillFocus(WPARAM w, LPARAM l) {
  ObjectWatch alive(this);
  LRESULT result = TWinControl::WMKillFocus(w, l);
  // If a handler gave the focus back, the default look stays.
  if (alive.Alive() && window != nullptr && GetFocus() != window)
    SendMessageA(window, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  return result;
}

}  // namespace lv
