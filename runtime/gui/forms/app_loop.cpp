// The application's message loop and what runs around it: the pumps, the
// idle step with its mouse tracking, Run, the windows disabled around
// modal dialogs, the forms' focus and menus as the application sees them,
// and minimising and restoring the program.
#include "gui/forms/application.h"
#include "gui/forms/form.h"
#include "gui/forms/screen.h"
#include "gui/menus/menu.h"
#include "vm/api.h"
#include "vm/memory.h"

namespace lv {

namespace {

TForm* FormAt(int32_t i) { return static_cast<TForm*>(Screen->forms->Get(i)); }
int32_t FormCount() { return Screen != nullptr && Screen->forms != nullptr ? Screen->forms->count : 0; }

}  // namespace

bool TApplication::PumpOneMessage() {
  MSG msg{};
  if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) == 0) return false;
  if (msg.message == WM_QUIT) {
    terminated = true;
  } else if (find_replace_window == nullptr || IsDialogMessageA(find_replace_window, &msg) == 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return true;
}

void TApplication::PumpOrIdle() {
  if (!PumpOneMessage()) IdleStep();
}

// The mouse and hint work may run events, which may destroy the
// application: nothing of it is read after that.
void TApplication::IdleStep() {
  ObjectWatch alive(this);
  TrackMouseControl();
  if (!alive.Alive()) return;
  TControl* control = g_application.mouse_control;
  if (control == nullptr) {
    SetHintText("");
  } else if (control != g_application.hint_control && app_active) {
    HideHint();
    g_application.hint_control = control;
    char* hint = control->GetLongHint();
    SetHintText(hint);
    MemFree(hint);
  }
  if (!alive.Alive()) return;
  WaitMessage();
}

void TApplication::TrackMouseControl() {
  POINT point{};
  GetCursorPos(&point);
  TControl* now = ControlAtPoint(point);
  TControl* before = g_application.mouse_control;
  if (now == before) return;
  g_application.mouse_control = now;
  if (before != nullptr) before->MouseLeave();
  if (now != nullptr && g_application.mouse_control == now) now->MouseEnter();
}

void TApplication::ProcessMessages() {
  ObjectWatch alive(this);
  while (!terminated && PumpOneMessage() && alive.Alive()) {
  }
}

// A Destroy of the application from an event inside ends the loop as
// closing the main form does.
void TApplication::Run() {
  ObjectWatch alive(this);
  g_application.running = true;
  if (TForm* main = main_form; main != nullptr) {
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    GetStartupInfoA(&startup);
    int show = (startup.dwFlags & STARTF_USESHOWWINDOW) != 0 ? startup.wShowWindow : SW_SHOWDEFAULT;
    if (show == SW_SHOWMINNOACTIVE) main->window_state = 1;
    if (show == SW_SHOWMAXIMIZED) main->window_state = 2;
    if (show_main_form) {
      if (main->window_state == 1) {
        MinimizeApplication();
      } else {
        main->SetVisible(true);
        if (alive.Alive() && main_form == main && FindFormControl(GetFocus()) == nullptr &&
            main->window != nullptr)
          SetFocus(main->window);
      }
    }
    while (alive.Alive() && !terminated) PumpOrIdle();
  }
  if (alive.Alive()) g_application.running = false;
}

// --- windows around a modal dialog ------------------------------------------------------

BOOL CALLBACK TApplication::DisableWindowProc(HWND window, LPARAM disable_windows) {
  auto* context = reinterpret_cast<DisableWindows*>(disable_windows);
  if (window != context->except && IsWindowVisible(window) && IsWindowEnabled(window)) {
    EnableWindow(window, FALSE);
    context->list->Add(window);
  }
  return TRUE;
}

void TApplication::DisableAppWindows(TItemList* list) {
  if (HWND capture = GetCapture(); capture != nullptr) SendMessageA(capture, WM_CANCELMODE, 0, 0);
  ReleaseCapture();
  HideHint();
  list->Clear();
  HWND active = GetActiveWindow();
  DisableWindows context{list, nullptr};
  EnumThreadWindows(GetCurrentThreadId(), &DisableWindowProc, reinterpret_cast<LPARAM>(&context));
  if (int32_t at = list->IndexOf(active); at > 0) {
    list->Delete(at);
    list->Insert(0, active);
  }
}

// Needs no application: a section whose dialog outlived it still gives its
// windows back.
void TApplication::EnableAppWindows(TItemList* list) {
  if (list->count > 0) {
    for (int32_t i = 0; i < list->count; ++i) {
      auto window = static_cast<HWND>(list->Get(i));
      if (IsWindow(window)) EnableWindow(window, TRUE);
    }
    auto first = static_cast<HWND>(list->Get(0));
    if (IsWindow(first) && IsWindowVisible(first))
      SetWindowPos(first, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    list->Clear();
  }
  if (TWinControl* pressed = g_application.pressed_control;
      pressed != nullptr && pressed->window != nullptr && IsWindow(pressed->window))
    PostMessageA(pressed->window, WM_LBUTTONUP, 0, LPARAM(-1));
}

ModalSection::ModalSection() : outer_(Application != nullptr ? Application->disabled_windows : nullptr) {
  windows_ = ObjMake<TItemList>();
  windows_->Init(nullptr);
  if (Application == nullptr) return;
  Application->disabled_windows = windows_;
  Application->DisableAppWindows(windows_);
}

ModalSection::~ModalSection() {
  TApplication::EnableAppWindows(windows_);
  if (Application != nullptr && Application->disabled_windows == windows_)
    Application->disabled_windows = outer_;
  ObjDelete(windows_);
}

// --- forms and controls -----------------------------------------------------------------

TWinControl* TApplication::FindFormControl(HWND window) {
  if (window == nullptr) return nullptr;
  for (int32_t i = 0; i < FormCount(); ++i) {
    if (TWinControl* control = FormAt(i)->FindControl(window); control != nullptr) return control;
  }
  return nullptr;
}

TControl* TApplication::ControlAtPoint(POINT point) {
  TWinControl* control = FindFormControl(WindowFromPoint(point));
  if (control == nullptr) return nullptr;
  TControl* inner = control->ControlAtPos(point, true);
  return inner != nullptr ? inner : control;
}

bool TApplication::DispatchFormShortcut(TForm* except, uint32_t key, bool shift, bool ctrl, bool alt) {
  for (int32_t i = 0; i < FormCount(); ++i) {
    TForm* form = FormAt(i);
    if (form == except || form->menu == nullptr) continue;
    if (DispatchShortcut(form->menu, key, shift, ctrl, alt) != 0) return true;
  }
  return false;
}

void TApplication::FocusFirstForm(TForm* except) {
  for (int32_t i = 0; i < FormCount(); ++i) {
    TForm* form = FormAt(i);
    if (form == except || !form->visible || !form->enabled) continue;
    (void)form->SendSetFocus();
    return;
  }
}

void TApplication::ActivateLastPopup() {
  HWND window = Window();
  if (window == nullptr) return;
  HWND popup = GetLastActivePopup(window);
  if (popup != nullptr && popup != window && IsWindowVisible(popup) && IsWindowEnabled(popup))
    SetForegroundWindow(popup);
}

void TApplication::ForgetMouseControl(TControl* control) {
  if (control == nullptr) return;
  if (g_application.hint_control == control) HideHint();
  if (g_application.mouse_control == control) g_application.mouse_control = nullptr;
  if (g_application.hint_control == control) g_application.hint_control = nullptr;
  if (g_application.pressed_control == control) g_application.pressed_control = nullptr;
  for (int32_t i = 0; i < FormCount(); ++i) FormAt(i)->ForgetControl(control);
}

void TApplication::ForgetForm(TForm* form) {
  ForgetMouseControl(form);
  if (main_form == form) main_form = nullptr;
}

// --- the application window -------------------------------------------------------------

void TApplication::UpdateApplicationWindow() {
  HWND window = Window();
  if (window == nullptr) return;
  bool any_visible = false;
  for (int32_t i = 0; i < FormCount() && !any_visible; ++i) any_visible = FormAt(i)->visible;
  bool shown = IsWindowVisible(window) != 0;
  if (any_visible == shown) return;
  SetWindowPos(window, nullptr, 0, 0, 0, 0,
               SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE |
                   (any_visible ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

void TApplication::ShowWindowAnimated(int command) {
  ANIMATIONINFO info{};
  info.cbSize = sizeof(info);
  if (SystemParametersInfoA(SPI_GETANIMATION, sizeof(info), &info, 0) != 0 && info.iMinAnimate != 0) {
    info.iMinAnimate = 0;
    SystemParametersInfoA(SPI_SETANIMATION, sizeof(info), &info, 0);
    ShowWindow(Window(), command);
    info.iMinAnimate = 1;
    SystemParametersInfoA(SPI_SETANIMATION, sizeof(info), &info, 0);
  } else {
    ShowWindow(Window(), command);
  }
}

void TApplication::MinimizeApplication() {
  HWND window = Window();
  if (window == nullptr || IsIconic(window)) return;
  ObjectWatch alive(this);  // the forms' events below may destroy the application
  SetActiveWindow(window);
  TForm* main = main_form;
  if (main != nullptr && show_main_form && main->visible) {
    if (!main->enabled) return;
    SetWindowPos(window, main->window, main->left, main->top, main->width, 0, SWP_SHOWWINDOW);
    DefWindowProcA(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  } else {
    ShowWindowAnimated(SW_MINIMIZE);
  }
  if (!alive.Alive()) return;
  if (on_minimize != nullptr) (void)EvalBlock0(on_minimize);
}

void TApplication::RestoreApplication() {
  HWND window = Window();
  if (window == nullptr || !IsIconic(window)) return;
  ObjectWatch alive(this);  // the forms' events below may destroy the application
  SetActiveWindow(window);
  TForm* main = main_form;
  if (main != nullptr && (show_main_form || main->visible)) {
    DefWindowProcA(window, WM_SYSCOMMAND, SC_RESTORE, 0);
  } else {
    ShowWindowAnimated(SW_RESTORE);
  }
  if (!alive.Alive()) return;
  SetWindowPos(window, nullptr, GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0,
               SWP_SHOWWINDOW);
  if (!alive.Alive()) return;
  main = main_form;
  if (main != nullptr && main->window_state == 1 && !main->visible) {
    main->window_state = 0;
    main->SetVisible(true);
    if (!alive.Alive()) return;
  }
  FocusFirstForm(nullptr);
  if (!alive.Alive()) return;
  if (on_restore != nullptr) (void)EvalBlock0(on_restore);
}

}  // namespace lv
