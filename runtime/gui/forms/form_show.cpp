// Showing, hiding and closing a form: ShowingChanged with its placement
// and show commands, Close with its queries and actions, and ShowModal's
// loop with the windows it disables.
#include "gui/controls/links.h"
#include "gui/core/events.h"
#include "gui/forms/application.h"
#include "gui/forms/form.h"
#include "gui/forms/screen.h"
#include "vm/api.h"

namespace lv {

namespace {

constexpr int kShowCommands[] = {SW_SHOWNORMAL, SW_SHOWMINNOACTIVE, SW_SHOWMAXIMIZED};

int ShowCommand(uint8_t window_state) { return kShowCommands[window_state < 3 ? window_state : 0]; }

// The visible form whose window is `window`, or null.
TForm* VisibleFormOfWindow(HWND window) {
  if (Screen == nullptr || window == nullptr) return nullptr;
  for (int32_t i = 0; i < Screen->forms->count; ++i) {
    auto* form = static_cast<TForm*>(Screen->forms->Get(i));
    if (form->window == window && form->visible) return form;
  }
  return nullptr;
}

// Whether `object` (a form) still exists after xBase code ran: its xBase
// object, held in `watch`, still reaches it.
bool StillThere(const TempItem& watch, const TObject* object) { return GuiObjectOf(watch.get()) == object; }

}  // namespace

// Position 4 centres on the screen (an MDI child on the main form's client
// area), 5 on the active form when it is a visible form, else the screen.
void TForm::PlaceForShow(HWND active_window) {
  int32_t x;
  int32_t y;
  if (position == uint8_t(Position::kScreenCenter)) {
    int32_t area_w = GetSystemMetrics(SM_CXSCREEN);
    int32_t area_h = GetSystemMetrics(SM_CYSCREEN);
    if (IsMdiChild() && Application != nullptr && Application->main_form != nullptr) {
      area_w = Application->main_form->ClientWidth();
      area_h = Application->main_form->GetClientHeight();
    }
    x = (area_w - width) / 2;
    y = (area_h - height) / 2;
  } else if (position == uint8_t(Position::kActiveFormCenter)) {
    if (TForm* active = VisibleFormOfWindow(active_window); active != nullptr && active != this) {
      x = active->left + (active->width - width) / 2;
      y = active->top + (active->height - height) / 2;
    } else {
      x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
      y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    }
  } else {
    return;
  }
  SendSetBounds(x < 0 ? 0 : x, y < 0 ? 0 : y, width, height);
}

void TForm::ShowingChanged() {
  if (Application != nullptr) Application->UpdateApplicationWindow();
  form_state |= FormState::kShowing;
  TempItem watch(bound);
  if (showing) {
    HWND active_window = GetActiveWindow();  // before OnShow, which may change it
    active_control = this;
    (void)FireEvent(on_show, *this);
    if (bound != nullptr && !StillThere(watch, this)) return;
    if (!visible) {
      form_state &= uint8_t(~FormState::kShowing);
      return;
    }
    PlaceForShow(active_window);
    if (bound != nullptr && !StillThere(watch, this)) return;
    if (window == nullptr) {
      form_state &= uint8_t(~FormState::kShowing);
      return;
    }
    if (IsMdiChild()) {
      HWND client = mdi_client;
      if (Application != nullptr && Application->main_form != nullptr)
        client = Application->main_form->mdi_client;
      if (window_state == 2) {
        if (client != nullptr) SendMessageA(client, WM_MDIRESTORE, WPARAM(window), 0);
        ShowWindow(window, SW_SHOWMAXIMIZED);
      } else {
        ShowWindow(window, ShowCommand(window_state));
        DefMDIChildProcA(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height));
        BringToFront();
      }
      if (client != nullptr) SendMessageA(client, WM_MDIREFRESHMENU, 0, 0);
    } else {
      ShowWindow(window, ShowCommand(window_state));
      UpdateWindow(window);
      if (window_state != 0 && (state & ComponentState::kCreating) == 0) {
        (void)FireEvent(on_resize, *this);
        if (bound != nullptr && !StillThere(watch, this)) return;
      }
    }
  } else {
    (void)FireEvent(on_hide, *this);
    if (bound != nullptr && !StillThere(watch, this)) return;
    if (IsMdiChild()) {
      DestroyWindowTree();
    } else if (window != nullptr && (form_state & FormState::kModal) != 0) {
      SetWindowPos(window, nullptr, 0, 0, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
    } else if (window != nullptr) {
      ShowWindow(window, SW_HIDE);
    }
  }
  form_state &= uint8_t(~FormState::kShowing);
}

void TForm::SetVisible(bool flag) {
  TWinControl::SetVisible(flag);
  if (flag && window != nullptr) SetForegroundWindow(window);
}

void TForm::Close() {
  TempItem watch(bound);
  auto gone = [&] { return bound == nullptr ? false : !StillThere(watch, this); };
  if ((form_state & FormState::kModalEnd) != 0) {
    form_state &= uint8_t(~FormState::kModalEnd);
  } else {
    if (on_close_query != nullptr && bound != nullptr) {
      TempItem can_close;
      can_close->SetLogical(true);
      if (EvalEvent(on_close_query, bound, can_close.get()) != 0 || gone()) return;
      if (can_close->IsLogical() && can_close->v.logical == 0) return;
    }
    if ((form_state & FormState::kModal) != 0 && modal_result == 0) {
      modal_result = 2;
      return;
    }
  }
  int32_t action = CloseAction::kHide;
  if (on_close != nullptr && bound != nullptr) {
    TempItem value;
    value->SetInt(action);
    if (EvalEvent(on_close, bound, value.get()) != 0 || gone()) return;
    action = value->IsNumeric() ? ItemLong(value.get()) : CloseAction::kHide;
  }
  if (action == CloseAction::kNone) return;
  if (Application != nullptr && Application->main_form == this) return Application->QuitApplication();
  switch (action) {
    case CloseAction::kHide:
      SetVisible(false);
      break;
    case CloseAction::kMinimize:
      SetWindowState(1);
      break;
    default:
      // The window goes, the object stays: its caption and its controls'
      // texts are kept, and the next show makes the windows again.
      DestroyWindowTree();
      window = nullptr;
      visible = false;
      showing = false;
      if (Application != nullptr) Application->UpdateApplicationWindow();
      break;
  }
}

void TForm::ShowModal() {
  if (visible || (form_state & FormState::kModal) != 0) return;
  if (HWND capture = GetCapture(); capture != nullptr) SendMessageA(capture, WM_CANCELMODE, 0, 0);
  ReleaseCapture();
  TWinControl* pressed = g_application.pressed_control;
  TempItem pressed_watch(pressed != nullptr ? pressed->bound : nullptr);
  if (Application != nullptr) Application->HideHint();
  modal_result = 0;
  HWND active_window = GetActiveWindow();
  TempItem watch(bound);
  auto gone = [&] { return bound == nullptr ? false : !StillThere(watch, this); };

  SetVisible(true);
  if (gone() || !visible) return;

  TItemList* disabled = ObjMake<TItemList>();
  disabled->Init(nullptr);
  TApplication::DisableWindows context{disabled, window};
  EnumThreadWindows(GetCurrentThreadId(), &TApplication::DisableWindowProc,
                    reinterpret_cast<LPARAM>(&context));

  modal_result = 0;
  form_state |= FormState::kModal;
  // The application is asked afresh after every message: an event may
  // have destroyed it, which ends the loop as Terminate does.
  while (modal_result == 0 && Application != nullptr && !Application->terminated) {
    Application->PumpOrIdle();
    if (gone()) break;
  }
  bool still_here = !gone();
  if (still_here) form_state &= uint8_t(~FormState::kModal);

  for (int32_t i = 0; i < disabled->count; ++i) {
    auto other = static_cast<HWND>(disabled->Get(i));
    if (IsWindow(other)) EnableWindow(other, TRUE);
  }
  if (active_window != nullptr && IsWindow(active_window))
    SetWindowPos(active_window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  ObjDelete(disabled);
  if (!still_here) return;

  form_state |= FormState::kModalEnd;
  if (window != nullptr) {
    SendMessageA(window, WM_CLOSE, 0, 0);
  } else {
    Close();
  }
  form_state &= uint8_t(~FormState::kModalEnd);
  if (pressed != nullptr && GuiObjectOf(pressed_watch.get()) == pressed && pressed->window != nullptr &&
      IsWindow(pressed->window))
    PostMessageA(pressed->window, WM_LBUTTONUP, 0, LPARAM(-1));
  if (active_window != nullptr && IsWindow(active_window)) UpdateWindow(active_window);
}

}  // namespace lv
