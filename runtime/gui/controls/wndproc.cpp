// The window procedure of every control window and TWinControl's handlers
// of Windows messages: keys and focus moves, mouse events with click and
// double-click detection, double-buffered painting, child colours,
// reflected notifications, menus, help, dropped files, wheel and scroll.
//
// A handler that runs xBase code or a native callback watches the control
// (ObjectWatch): once it is gone, the handler returns without touching it.
#include <cstdlib>

#include "gui/controls/links.h"
#include "gui/controls/wincontrol.h"
#include "gui/core/events.h"
#include "gui/core/lists.h"
#include "gui/core/strings.h"
#include "gui/graphics/graphic.h"
#include "rtl/text.h"
#include "vm/api.h"
#include "vm/memory.h"

namespace lv {

namespace {

SentMessage g_wm_key_down("WMKEYDOWN");
SentMessage g_wm_key_up("WMKEYUP");

constexpr uint16_t kVkF1 = 0x70;
constexpr uint16_t kVkF10 = 0x79;
constexpr int32_t kWheelDelta = 120;
constexpr int32_t kHelpKey = 0x101;
constexpr int32_t kHelpFinder = 0xB;
constexpr int32_t kHelpContext = 1;

bool KeyDown(int vk) { return (uint16_t(GetKeyState(vk)) & 0xFF00) != 0; }

// The signed coordinates of a mouse message, and the unsigned words that
// the native mouse callbacks take.
int32_t SignedX(LPARAM l) { return int16_t(LOWORD(l)); }
int32_t SignedY(LPARAM l) { return int16_t(HIWORD(l)); }
int32_t WordX(LPARAM l) { return LOWORD(l); }
int32_t WordY(LPARAM l) { return HIWORD(l); }

// The popup menu whose messages these are: the one shown last through the
// window. Every popup numbers its items from 0x8000, so the menu asked
// must be the one that is open: a Popup sets the opened popup, and a
// context menu, which shows the PopupMenu, clears it.
TPopupMenu* MenuOf(const TWinControl& c) { return c.opened_popup != nullptr ? c.opened_popup : c.popup_menu; }

// OnMouseDown/Up/Move(Self, nX, nY, nButton, {lShift, lCtrl, lAlt}).
uint16_t FireMouse(const Item* block, const TObject& self, int32_t x, int32_t y, int32_t button) {
  if (block == nullptr || self.bound == nullptr) return 0;
  TempItem modifiers;
  (void)ArrayNewInto(modifiers.get(), 3);
  const int keys[3] = {VK_SHIFT, VK_CONTROL, VK_MENU};
  for (uint32_t i = 0; i < 3; ++i) {
    Item flag;
    flag.SetLogical(KeyDown(keys[i]));
    (void)ArraySet(modifiers.get(), i + 1, &flag);
  }
  PushSymbol(g_sym_eval);
  PushItem(block);
  PushItem(self.bound);
  PushLong(x);
  PushLong(y);
  PushLong(button);
  PushItem(modifiers.get());
  return VmCallFrame(5);
}

// An event with Self and one number.
uint16_t FireNumber(const Item* block, const TObject& self, int32_t n) {
  if (block == nullptr || self.bound == nullptr) return 0;
  PushSymbol(g_sym_eval);
  PushItem(block);
  PushItem(self.bound);
  PushLong(n);
  return VmCallFrame(2);
}

// OnPaint(Self, nHDC).
uint16_t FirePaint(const Item* block, const TObject& self, HDC dc) {
  if (block == nullptr || self.bound == nullptr) return 0;
  PushSymbol(g_sym_eval);
  PushItem(block);
  PushItem(self.bound);
  PushDouble(double(reinterpret_cast<uintptr_t>(dc)));
  return VmCallFrame(2);
}

void SetHintText(const char* text) {
  if (g_application.set_hint_text != nullptr) g_application.set_hint_text(text);
}

bool IsScrollBarWindow(HWND window) {
  char name[16] = {};
  return window != nullptr && GetClassNameA(window, name, int(sizeof name)) > 0 &&
         lstrcmpiA(name, "ScrollBar") == 0;
}

}  // namespace

// --- the window procedure -------------------------------------------------------------------

LRESULT CALLBACK ControlWndProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  auto* control = reinterpret_cast<TWinControl*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (control == nullptr) return DefWindowProcA(window, message, w, l);
  // A control being destroyed takes no part in the messages its window
  // still gets, except the end of the window itself.
  if ((control->state & ComponentState::kDestroying) != 0 && message != WM_DESTROY) {
    return control->DefaultWndProc(message, w, l);
  }
  return control->WndProc(message, w, l);
}

LRESULT TWinControl::WndProc(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_CHAR:
      return WMChar(w, l);
    case WM_COMMAND:
      return WMCommand(w, l);
    case WM_CONTEXTMENU:
      return WMContextMenu(w, l);
    case WM_COPY:
      return WMCopy(w, l);
    case WM_CTLCOLORBTN:
      return WMCtlColorBtn(w, l);
    case WM_CTLCOLOREDIT:
      return WMCtlColorEdit(w, l);
    case WM_CTLCOLORLISTBOX:
      return WMCtlColorListBox(w, l);
    case WM_CTLCOLORSCROLLBAR:
      return WMCtlColorScrollBar(w, l);
    case WM_CTLCOLORSTATIC:
      return WMCtlColorStatic(w, l);
    case WM_CUT:
      return WMCut(w, l);
    case WM_DESTROY:
      return WMDestroy(w, l);
    case WM_DRAWITEM:
      return WMDrawItem(w, l);
    case WM_DROPFILES:
      return WMDropFiles(w, l);
    case WM_ENABLE:
      return WMEnable(w, l);
    case WM_ERASEBKGND:
      return WMEraseBkgnd(w, l);
    case WM_HELP:
      if (KeyBlockRun(kVkF1, false)) return 0;
      return WMHelp(w, l);
    case WM_HSCROLL:
      return WMHScroll(w, l);
    case WM_KEYDOWN:
      if (KeyBlockRun(int32_t(w), true)) return 0;
      return SendWMKeyDown(w, l);
    case WM_KEYUP:
      return SendWMKeyUp(w, l);
    case WM_KILLFOCUS:
      return WMKillFocus(w, l);
    case WM_LBUTTONDBLCLK:
      return WMLButtonDblClk(w, l);
    case WM_LBUTTONDOWN:
      return WMLButtonDown(w, l);
    case WM_LBUTTONUP:
      return WMLButtonUp(w, l);
    case WM_MEASUREITEM:
      return WMMeasureItem(w, l);
    case WM_MENUCHAR:
      return WMMenuChar(w, l);
    case WM_MENUSELECT:
      return WMMenuSelect(w, l);
    case WM_MOUSEMOVE:
      return WMMouseMove(w, l);
    case WM_MOUSEWHEEL:
      return WMMouseWheel(w, l);
    case WM_MOVE:
      return WMMove(w, l);
    case WM_NCPAINT:
      return WMNCPaint(w, l);
    case WM_NOTIFY:
      return WMNotify(w, l);
    case WM_PAINT:
      return WMPaint(w, l);
    case WM_PASTE:
      return WMPaste(w, l);
    case WM_RBUTTONDBLCLK:
      return WMRButtonDblClk(w, l);
    case WM_RBUTTONDOWN:
      return WMRButtonDown(w, l);
    case WM_RBUTTONUP:
      return WMRButtonUp(w, l);
    case WM_SETCURSOR:
      return WMSetCursor(w, l);
    case WM_SETFOCUS:
      return WMSetFocus(w, l);
    case WM_SIZE:
      return WMSize(w, l);
    case WM_SYSCHAR:
      return WMSysChar(w, l);
    case WM_SYSCOLORCHANGE:
      return WMSysColorChange(w, l);
    case WM_SYSCOMMAND:
      if ((w & 0xFFF0) == SC_KEYMENU && l == 0 && KeyBlockRun(kVkF10, true)) return 0;
      return WMSysCommand(w, l);
    case WM_VSCROLL:
      return WMVScroll(w, l);
    default:
      return DefaultWndProc(message, w, l);
  }
}

LRESULT TWinControl::DefaultWndProc(UINT message, WPARAM w, LPARAM l) {
  if (window == nullptr) return TControl::DefaultWndProc(message, w, l);
  return CallWindowProcA(previous_wndproc, window, message, w, l);
}

LRESULT TWinControl::SendWMKeyDown(WPARAM w, LPARAM l) {
  if (bound == nullptr) return WMKeyDown(w, l);
  TempItem receiver(bound);
  PushSend(g_wm_key_down, receiver.get());
  PushLong(int32_t(w));
  PushLong(int32_t(l));
  if (VmSendFromC(2) == kUnwind) return 0;
  return LRESULT(ItemLong(ReturnItem()));
}

LRESULT TWinControl::SendWMKeyUp(WPARAM w, LPARAM l) {
  if (bound == nullptr) return WMKeyUp(w, l);
  TempItem receiver(bound);
  PushSend(g_wm_key_up, receiver.get());
  PushLong(int32_t(w));
  PushLong(int32_t(l));
  if (VmSendFromC(2) == kUnwind) return 0;
  return LRESULT(ItemLong(ReturnItem()));
}

void TWinControl::FireEnter() {
  ObjectWatch alive(this);
  if (enter_callback != nullptr && enter_data != nullptr) {
    enter_callback(enter_data);
    if (!alive.Alive()) return;
  }
  (void)FireEvent(on_enter, *this);
}

void TWinControl::FireExit(TWinControl* new_control) {
  ObjectWatch alive(this);
  if (exit_callback != nullptr && exit_data != nullptr) {
    exit_callback(exit_data);
    if (!alive.Alive()) return;
  }
  if (on_exit == nullptr || bound == nullptr) return;
  PushSymbol(g_sym_eval);
  PushItem(on_exit);
  PushItem(bound);
  if (new_control != nullptr && new_control->bound != nullptr) {
    PushItem(new_control->bound);
  } else {
    PushNil();
  }
  (void)VmCallFrame(2);
}

LRESULT TWinControl::DispatchKeyShortcut(uint16_t key, LPARAM l, bool shift, bool ctrl, bool alt) {
  ObjectWatch alive(this);
  if (owner_form != nullptr && g_forms.menu_shortcut != nullptr &&
      g_forms.menu_shortcut(owner_form, key, shift, ctrl, alt)) {
    return 0;
  }
  if (!alive.Alive()) return 0;
  if (g_application.dispatch_other_menus != nullptr &&
      g_application.dispatch_other_menus(owner_form, key, shift, ctrl, alt)) {
    return 0;
  }
  if (!alive.Alive()) return 0;
  return DefaultWndProc(WM_KEYDOWN, key, l);
}

// --- keyboard -------------------------------------------------------------------------------

LRESULT TWinControl::WMKeyDown(WPARAM w, LPARAM l) {
  ObjectWatch alive(this);
  TWinControl* form = owner_form;
  if (Is(Family::kForm) && g_forms.active_control != nullptr) {
    TWinControl* active = g_forms.active_control(this);
    if (active != nullptr && active != this) {
      ObjectWatch active_alive(active);
      (void)active->SendSetFocus();
      return active_alive.Alive() ? active->WMKeyDown(w, l) : 0;
    }
  }
  int32_t key = int32_t(w);
  if (on_key_down != nullptr && bound != nullptr) {
    TempItem value;
    value->SetInt(key);
    TempItem block(on_key_down), self(bound);
    if (EvalEvent(block.get(), self.get(), value.get()) == kUnwind || !alive.Alive()) return 0;
    key = ItemLong(value.get());
  }
  bool shift = KeyDown(VK_SHIFT), ctrl = KeyDown(VK_CONTROL), alt = KeyDown(VK_MENU);
  auto move = [&](bool (*step)(TWinControl*, TWinControl*, bool), bool wrap) -> LRESULT {
    CommitValue();
    if (alive.Alive() && form != nullptr && step != nullptr) (void)step(form, this, wrap);
    return 0;
  };
  bool keys_on = (tab_keys & TabKey::kNone) == 0;
  switch (key) {
    case VK_TAB:
      return move(shift ? g_forms.focus_previous : g_forms.focus_next, true);
    case VK_ESCAPE: {
      TWinControl* target = form != nullptr && g_forms.find_cancel_control != nullptr
                                ? g_forms.find_cancel_control(form)
                                : nullptr;
      if (target == nullptr) break;
      ObjectWatch form_alive(form), target_alive(target);
      form->cancel = true;
      bool taken = target->SendSetFocus();
      if (form_alive.Alive()) form->cancel = false;
      if (taken && target_alive.Alive()) {
        target->Click();
        return 0;
      }
      if (!alive.Alive()) return 0;
      break;
    }
    case VK_RETURN:
    case VK_DOWN:
    case VK_RIGHT: {
      uint8_t bit = key == VK_RETURN ? TabKey::kEnter : key == VK_DOWN ? TabKey::kDown : TabKey::kRight;
      if (keys_on && (tab_keys & bit) != 0) return move(g_forms.focus_next_by_arrow, false);
      break;
    }
    case VK_UP:
    case VK_LEFT: {
      uint8_t bit = key == VK_UP ? TabKey::kUp : TabKey::kLeft;
      if (keys_on && (tab_keys & bit) != 0) return move(g_forms.focus_previous_by_arrow, false);
      break;
    }
    default:
      break;
  }
  return DispatchKeyShortcut(uint16_t(key), l, shift, ctrl, alt);
}

LRESULT TWinControl::WMKeyUp(WPARAM w, LPARAM l) { return DefaultWndProc(WM_KEYUP, w, l); }
LRESULT TWinControl::WMChar(WPARAM w, LPARAM l) { return DefaultWndProc(WM_CHAR, w, l); }
LRESULT TWinControl::WMCopy(WPARAM w, LPARAM l) { return DefaultWndProc(WM_COPY, w, l); }
LRESULT TWinControl::WMCut(WPARAM w, LPARAM l) { return DefaultWndProc(WM_CUT, w, l); }
LRESULT TWinControl::WMPaste(WPARAM w, LPARAM l) { return DefaultWndProc(WM_PASTE, w, l); }
LRESULT TWinControl::WMSysCommand(WPARAM w, LPARAM l) { return DefaultWndProc(WM_SYSCOMMAND, w, l); }

LRESULT TWinControl::WMSysChar(WPARAM w, LPARAM l) {
  ObjectWatch alive(this);
  uint8_t character = UpperChar(uint8_t(w));
  bool shift = KeyDown(VK_SHIFT), ctrl = KeyDown(VK_CONTROL);
  if (g_popup_menus.shortcut != nullptr) {
    if (popup_menu != nullptr && g_popup_menus.shortcut(popup_menu, character, shift, ctrl, true)) return 0;
    if (!alive.Alive()) return 0;
    if (opened_popup != nullptr && g_popup_menus.shortcut(opened_popup, character, shift, ctrl, true))
      return 0;
    if (!alive.Alive()) return 0;
  }
  if (owner_form != nullptr && g_forms.find_accelerator_control != nullptr) {
    TWinControl* target = g_forms.find_accelerator_control(owner_form, character);
    if (target != nullptr && target->FocusAndClick(character)) return 0;
    if (!alive.Alive()) return 0;
  }
  return DefaultWndProc(WM_SYSCHAR, w, l);
}

// --- focus ----------------------------------------------------------------------------------

LRESULT TWinControl::WMKillFocus(WPARAM w, LPARAM l) {
  pressed = false;
  TWinControl* active = owner_form != nullptr && g_forms.active_control != nullptr
                            ? g_forms.active_control(owner_form)
                            : nullptr;
  if (active != nullptr && active->validating) return 0;
  // The form's active control carries the validating mark while this
  // control's CanExit is asked; the two are the same control unless the
  // focus is on a control that is not the active one.
  TWinControl* marked = active != nullptr ? active : this;
  marked->validating = true;
  ObjectWatch alive(this);
  ObjectWatch marked_alive(marked);
  bool may_leave = CanExit();
  if (!alive.Alive()) return 0;
  if (!may_leave && (owner_form == nullptr || !owner_form->cancel)) return 0;  // the focus will come back
  if (marked_alive.Alive()) marked->validating = false;
  focused = false;
  return DefaultWndProc(WM_KILLFOCUS, w, l);
}

LRESULT TWinControl::WMSetFocus(WPARAM w, LPARAM l) {
  ObjectWatch alive(this);
  if (TWinControl* delegate = focus_delegate; delegate != nullptr) {
    // The delegate takes the focus in this control's place and answers the
    // set-focus with its own handler.
    ObjectWatch delegate_alive(delegate);
    if (delegate->SendSetFocus()) return delegate_alive.Alive() ? delegate->WMSetFocus(w, l) : 0;
    if (!alive.Alive()) return 0;
  }
  validating = false;
  TWinControl* form = owner_form;
  TWinControl* active =
      form != nullptr && g_forms.active_control != nullptr ? g_forms.active_control(form) : nullptr;
  if (not_focus_stop || (active != nullptr && active->validating)) {
    if (active != nullptr && active != this) (void)active->SendSetFocus();
    return 0;
  }
  if ((control_flags & ControlFlag::kFocusChanging) == 0) {
    control_flags |= ControlFlag::kFocusChanging;
    if (active != nullptr && active != this) {
      ObjectWatch form_alive(form);
      form->control_flags |= ControlFlag::kFocusChanging;
      active->FireExit(this);
      if (form_alive.Alive()) form->control_flags &= uint8_t(~ControlFlag::kFocusChanging);
      if (!alive.Alive()) return 0;
    }
    if (form != nullptr && g_forms.active_control != nullptr && g_forms.active_control(form) != this) {
      if (g_forms.set_active_control != nullptr) g_forms.set_active_control(form, this);
      g_application.pressed_control = this;
      FireEnter();
      if (!alive.Alive()) return 0;
    }
    control_flags &= uint8_t(~ControlFlag::kFocusChanging);
  }
  LRESULT result = DefaultWndProc(WM_SETFOCUS, w, l);
  focused = true;
  return result;
}

// --- mouse ----------------------------------------------------------------------------------

// A button or move message over a child window of an enabled, visible
// child control goes to that child, in its own coordinates.
LRESULT TWinControl::ForwardToChild(UINT message, WPARAM w, LPARAM l, bool* forwarded) {
  *forwarded = false;
  if (window == nullptr) return 0;
  POINT p{SignedX(l), SignedY(l)};
  HWND under = ChildWindowFromPoint(window, p);
  if (under == nullptr || under == window) return 0;
  TWinControl* child = ControlOfWindow(under);
  if (child == nullptr || child->parent != this || !child->enabled || !child->visible) return 0;
  MapWindowPoints(window, under, &p, 1);
  LPARAM moved = MAKELPARAM(uint16_t(p.x), uint16_t(p.y));
  *forwarded = true;
  switch (message) {
    case WM_LBUTTONDOWN:
      return child->WMLButtonDown(w, moved);
    case WM_LBUTTONDBLCLK:
      return child->WMLButtonDblClk(w, moved);
    case WM_RBUTTONDOWN:
      return child->WMRButtonDown(w, moved);
    case WM_RBUTTONDBLCLK:
      return child->WMRButtonDblClk(w, moved);
    default:
      return child->WMMouseMove(w, moved);
  }
}

LRESULT TWinControl::ButtonDown(UINT message, WPARAM w, LPARAM l, int32_t button) {
  ObjectWatch alive(this);
  TWinControl* form = owner_form;
  g_application.pressed_control = this;
  TWinControl* remembered =
      form != nullptr && g_forms.active_control != nullptr ? g_forms.active_control(form) : nullptr;
  (void)DefaultWndProc(message, w, l);
  if (!alive.Alive()) return 0;
  if (remembered != nullptr && g_forms.active_control(form) != remembered && remembered->window != nullptr) {
    SendMessageA(remembered->window, WM_KILLFOCUS, 0, 0);
    if (!alive.Alive()) return 0;
  }
  if ((control_style & ControlStyle::kCaptureMouse) != 0 && window != nullptr) SetCapture(window);
  pressed = true;
  (button == 1 ? left_dblclk_pending : right_dblclk_pending) = false;
  if (mouse_down_callback != nullptr) {
    mouse_down_callback(mouse_down_data, WordX(l), WordY(l));
    if (!alive.Alive()) return 0;
  }
  (void)FireMouse(on_mouse_down, *this, SignedX(l), SignedY(l), button);
  return 0;
}

LRESULT TWinControl::WMLButtonDown(WPARAM w, LPARAM l) {
  bool forwarded;
  LRESULT result = ForwardToChild(WM_LBUTTONDOWN, w, l, &forwarded);
  if (forwarded) return result;
  ObjectWatch alive(this);
  if (!not_focus_stop) {
    TWinControl* form = owner_form;
    TWinControl* active =
        form != nullptr && g_forms.active_control != nullptr ? g_forms.active_control(form) : nullptr;
    if (active != nullptr && active != this) {
      bool may_leave = active->CanExit();
      if (!alive.Alive()) return 0;
      if (!may_leave && !form->cancel && !cancel) return 0;
    }
  } else if (focus_delegate != nullptr) {
    (void)focus_delegate->SendSetFocus();
    if (!alive.Alive()) return 0;
  }
  return ButtonDown(WM_LBUTTONDOWN, w, l, 1);
}

LRESULT TWinControl::WMRButtonDown(WPARAM w, LPARAM l) {
  bool forwarded;
  LRESULT result = ForwardToChild(WM_RBUTTONDOWN, w, l, &forwarded);
  if (forwarded) return result;
  ObjectWatch alive(this);
  TWinControl* active = owner_form != nullptr && g_forms.active_control != nullptr
                            ? g_forms.active_control(owner_form)
                            : nullptr;
  if (!not_focus_stop && active != this) {
    bool taken = SendSetFocus();
    if (!alive.Alive()) return 0;
    if (!taken && !cancel) return 0;
  }
  return ButtonDown(WM_RBUTTONDOWN, w, l, 2);
}

LRESULT TWinControl::ButtonDblClk(UINT message, WPARAM w, LPARAM l, int32_t button) {
  ObjectWatch alive(this);
  bool taken = SendSetFocus();
  if (!alive.Alive()) return 0;
  if (!taken && !cancel) return 0;
  (void)DefaultWndProc(message, w, l);
  if (!alive.Alive()) return 0;
  if ((control_style & ControlStyle::kCaptureMouse) != 0 && window != nullptr) SetCapture(window);
  pressed = true;
  (button == 1 ? left_dblclk_pending : right_dblclk_pending) = true;
  if (mouse_down_callback != nullptr) {
    mouse_down_callback(mouse_down_data, WordX(l), WordY(l));
    if (!alive.Alive()) return 0;
  }
  (void)FireMouse(on_mouse_down, *this, SignedX(l), SignedY(l), button);
  return 0;
}

LRESULT TWinControl::WMLButtonDblClk(WPARAM w, LPARAM l) {
  bool forwarded;
  LRESULT result = ForwardToChild(WM_LBUTTONDBLCLK, w, l, &forwarded);
  return forwarded ? result : ButtonDblClk(WM_LBUTTONDBLCLK, w, l, 1);
}

LRESULT TWinControl::WMRButtonDblClk(WPARAM w, LPARAM l) {
  bool forwarded;
  LRESULT result = ForwardToChild(WM_RBUTTONDBLCLK, w, l, &forwarded);
  return forwarded ? result : ButtonDblClk(WM_RBUTTONDBLCLK, w, l, 2);
}

LRESULT TWinControl::ButtonUp(UINT message, WPARAM w, LPARAM l, int32_t button) {
  ObjectWatch alive(this);
  (void)DefaultWndProc(message, w, l);
  if (!alive.Alive()) return 0;
  if ((control_style & ControlStyle::kCaptureMouse) != 0) ReleaseCapture();
  if (!alive.Alive()) return 0;
  g_application.pressed_control = nullptr;
  bool was_pressed = pressed;
  pressed = false;
  if (mouse_up_callback != nullptr) {
    mouse_up_callback(mouse_up_data, WordX(l), WordY(l));
    if (!alive.Alive()) return 0;
  }
  int32_t x = SignedX(l), y = SignedY(l);
  if (FireMouse(on_mouse_up, *this, x, y, button) == kUnwind || !alive.Alive()) return 0;
  if (!was_pressed || x < 0 || x > width || y < 0 || y > height) return 0;
  bool double_click = button == 1 ? left_dblclk_pending : right_dblclk_pending;
  if (!double_click) {
    Click();
    return 0;
  }
  PlainCallback callback = button == 1 ? left_dblclk_callback : right_dblclk_callback;
  if (callback != nullptr) {
    callback(button == 1 ? left_dblclk_data : right_dblclk_data);
    if (!alive.Alive()) return 0;
  }
  (void)FireEvent(on_dbl_click, *this);
  return 0;
}

LRESULT TWinControl::WMLButtonUp(WPARAM w, LPARAM l) { return ButtonUp(WM_LBUTTONUP, w, l, 1); }
LRESULT TWinControl::WMRButtonUp(WPARAM w, LPARAM l) { return ButtonUp(WM_RBUTTONUP, w, l, 2); }

LRESULT TWinControl::WMMouseMove(WPARAM w, LPARAM l) {
  bool forwarded;
  LRESULT result = ForwardToChild(WM_MOUSEMOVE, w, l, &forwarded);
  if (forwarded) return result;
  ObjectWatch alive(this);
  (void)DefaultWndProc(WM_MOUSEMOVE, w, l);
  if (!alive.Alive()) return 0;
  if (mouse_move_callback != nullptr) {
    mouse_move_callback(mouse_move_data, WordX(l), WordY(l));
    if (!alive.Alive()) return 0;
  }
  int32_t button = (w & MK_LBUTTON) != 0 ? 1 : (w & MK_RBUTTON) != 0 ? 2 : 0;
  (void)FireMouse(on_mouse_move, *this, SignedX(l), SignedY(l), button);
  return 0;
}

LRESULT TWinControl::WMMouseWheel(WPARAM w, LPARAM l) {
  if (!Is(Family::kForm)) return owner_form != nullptr ? owner_form->WMMouseWheel(w, l) : 0;
  POINT cursor{};
  GetCursorPos(&cursor);
  TControl* target =
      g_application.control_at_point != nullptr ? g_application.control_at_point(cursor) : nullptr;
  if (target == nullptr) return 0;
  if (target->owner_form != nullptr && target->owner_form->window != nullptr &&
      !IsWindowEnabled(target->owner_form->window)) {
    return 0;
  }
  // A movement of less than a notch (a precision touchpad) counts no whole
  // notch: its direction is that of the movement.
  int32_t delta = int16_t(HIWORD(w)), notches = delta / kWheelDelta;
  ObjectWatch alive(target);
  if (target->wheel_callback != nullptr && delta != 0) {
    target->wheel_callback(target->wheel_data, target, delta > 0 ? 1 : 0, std::abs(notches));
    if (!alive.Alive()) return 0;
  }
  (void)FireNumber(target->on_mouse_wheel, *target, notches);
  return 0;
}

LRESULT TWinControl::WMSetCursor(WPARAM w, LPARAM l) {
  if (reinterpret_cast<HWND>(w) == window && window != nullptr) {
    auto hit = int16_t(LOWORD(l));
    if (hit == HTCLIENT && g_application.set_cursor != nullptr) {
      g_application.set_cursor(cursor);
      return 1;
    }
    if (hit == HTERROR && HIWORD(l) == WM_LBUTTONDOWN && g_application.window != nullptr) {
      if (GetForegroundWindow() != GetLastActivePopup(g_application.window) &&
          g_application.activate_last_popup != nullptr) {
        g_application.activate_last_popup();
      }
      return 0;
    }
  }
  return DefaultWndProc(WM_SETCURSOR, w, l);
}

// --- painting -------------------------------------------------------------------------------

LRESULT TWinControl::WMPaint(WPARAM w, LPARAM l) {
  if (w != 0 || direct_paint) return DefaultWndProc(WM_PAINT, w, l);
  HWND own = window;
  RECT client{};
  GetClientRect(&client);
  PAINTSTRUCT ps{};
  // BeginPaint sends WM_NCPAINT first, whose OnPaint may destroy the control.
  ObjectWatch alive(this);
  HDC dc = BeginPaint(own, &ps);
  if (!alive.Alive() || client.right <= 0 || client.bottom <= 0) {
    EndPaint(own, &ps);
    return 0;
  }
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
  HDC memory = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(memory, bitmap);
  (void)WMEraseBkgnd(reinterpret_cast<WPARAM>(memory), reinterpret_cast<LPARAM>(memory));
  if (alive.Alive()) (void)DefaultWndProc(WM_PAINT, reinterpret_cast<WPARAM>(memory), l);
  if (alive.Alive()) Paint(memory);
  if (alive.Alive()) (void)FirePaint(on_paint, *this, memory);
  BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
  EndPaint(own, &ps);
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(bitmap);
  return 0;
}

bool PaintParentBackground(const TWinControl& control, HDC dc, const RECT& client) {
  const TWinControl* parent = control.parent;
  if (g_application.use_themes && parent != nullptr && parent->theme_class != nullptr &&
      g_application.theme.draw_theme_parent_background != nullptr) {
    g_application.theme.draw_theme_parent_background(control.window, dc, &client);
    return true;
  }
  if (parent != nullptr && parent->brush != nullptr) {
    FillRect(dc, &client, parent->brush->GetHandle());
    return true;
  }
  return false;
}

LRESULT EraseOwnBackground(const TWinControl& control, bool transparent, WPARAM w, LPARAM l) {
  if (l != LPARAM(w)) return 1;  // only the erase of the double-buffered paint draws
  auto dc = reinterpret_cast<HDC>(w);
  RECT client{};
  ::GetClientRect(control.window, &client);
  if (transparent) {
    (void)PaintParentBackground(control, dc, client);
  } else if (control.brush != nullptr) {
    FillRect(dc, &client, control.brush->GetHandle());
  }
  return 1;
}

LRESULT TWinControl::WMEraseBkgnd(WPARAM w, LPARAM l) {
  if (g_application.use_themes && theme != nullptr) return 1;
  if (l != LPARAM(w)) return 1;  // the system's own erase: painting erases
  auto dc = reinterpret_cast<HDC>(w);
  RECT client{};
  GetClientRect(&client);
  if (brush != nullptr && brush->style == 1 && PaintParentBackground(*this, dc, client)) return 1;
  if (brush != nullptr) FillRect(dc, &client, brush->GetHandle());
  return 1;
}

LRESULT TWinControl::WMNCPaint(WPARAM w, LPARAM l) {
  ObjectWatch alive(this);
  LRESULT result = DefaultWndProc(WM_NCPAINT, w, l);
  if (!alive.Alive() || window == nullptr) return result;
  if (g_application.use_themes && theme != nullptr && g_application.theme.draw_theme_background != nullptr &&
      (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0) {
    HDC dc = GetWindowDC(window);
    RECT r{};
    GetWindowRect(window, &r);
    OffsetRect(&r, -r.left, -r.top);
    LONG style = GetWindowLongA(window, GWL_STYLE);
    if ((style & WS_VSCROLL) != 0 && (style & WS_HSCROLL) != 0) {
      RECT corner{r.right - 2 - GetSystemMetrics(SM_CXVSCROLL), r.bottom - 2 - GetSystemMetrics(SM_CYHSCROLL),
                  r.right - 2, r.bottom - 2};
      FillRect(dc, &corner, GetSysColorBrush(COLOR_BTNFACE));
    }
    ExcludeClipRect(dc, r.left + 2, r.top + 2, r.right - 2, r.bottom - 2);
    g_application.theme.draw_theme_background(theme, dc, 1, 1, &r, nullptr);
    ReleaseDC(window, dc);
  }
  if (on_paint != nullptr) {
    HWND own = window;
    HDC dc = GetDC(own);
    (void)FirePaint(on_paint, *this, dc);
    ReleaseDC(own, dc);
  }
  return result;
}

// --- colours of child controls --------------------------------------------------------------

LRESULT TWinControl::CtlColor(UINT message, WPARAM w, LPARAM l) {
  TWinControl* child = FindControl(reinterpret_cast<HWND>(l));
  if (child == nullptr || child->brush == nullptr) return DefaultWndProc(message, w, l);
  if (message == WM_CTLCOLORSCROLLBAR && child->brush->color == -1) return DefaultWndProc(message, w, l);
  auto dc = reinterpret_cast<HDC>(w);
  if (message == WM_CTLCOLORSTATIC && g_application.use_themes && child->theme != nullptr &&
      child->parent != nullptr && child->parent->theme_class != nullptr &&
      g_application.theme.draw_theme_parent_background != nullptr) {
    if (child->font != nullptr) SetTextColor(dc, ResolveColor(child->font->color));
    SetBkMode(dc, TRANSPARENT);
    g_application.theme.draw_theme_parent_background(child->window, dc, nullptr);
    return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
  }
  if (child->font != nullptr) SetTextColor(dc, ResolveColor(child->font->color));
  SetBkColor(dc, ResolveColor(child->brush->color));
  return reinterpret_cast<LRESULT>(child->brush->GetHandle());
}

LRESULT TWinControl::WMCtlColorBtn(WPARAM w, LPARAM l) { return CtlColor(WM_CTLCOLORBTN, w, l); }
LRESULT TWinControl::WMCtlColorEdit(WPARAM w, LPARAM l) { return CtlColor(WM_CTLCOLOREDIT, w, l); }
LRESULT TWinControl::WMCtlColorListBox(WPARAM w, LPARAM l) { return CtlColor(WM_CTLCOLORLISTBOX, w, l); }
LRESULT TWinControl::WMCtlColorScrollBar(WPARAM w, LPARAM l) { return CtlColor(WM_CTLCOLORSCROLLBAR, w, l); }
LRESULT TWinControl::WMCtlColorStatic(WPARAM w, LPARAM l) { return CtlColor(WM_CTLCOLORSTATIC, w, l); }

// --- reflection and menus -------------------------------------------------------------------

LRESULT TWinControl::WMCommand(WPARAM w, LPARAM l) {
  if (l != 0) {
    ObjectWatch alive(this);
    if (TWinControl* child = ControlOfWindow(reinterpret_cast<HWND>(l)); child != nullptr) {
      (void)child->ReflectedCommand(w, l);
      if (!alive.Alive()) return 0;
    }
    return DefaultWndProc(WM_COMMAND, w, l);
  }
  if (HIWORD(w) == 0 && g_popup_menus.run_command != nullptr) {
    if (TPopupMenu* menu = MenuOf(*this); menu != nullptr) {
      (void)g_popup_menus.run_command(menu, LOWORD(w));
      return 0;
    }
  }
  return DefaultWndProc(WM_COMMAND, w, l);
}

LRESULT TWinControl::WMNotify(WPARAM w, LPARAM l) {
  const auto* header = reinterpret_cast<const NMHDR*>(l);
  if (header != nullptr) {
    if (TWinControl* target = ControlOfWindow(header->hwndFrom); target != nullptr) {
      return target->ReflectedNotify(w, l);
    }
  }
  return DefaultWndProc(WM_NOTIFY, w, l);
}

LRESULT TWinControl::WMDrawItem(WPARAM w, LPARAM l) {
  auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(l);
  if (item != nullptr && item->CtlType == ODT_MENU) {
    if (TPopupMenu* menu = MenuOf(*this); menu != nullptr && g_popup_menus.draw_item != nullptr) {
      (void)g_popup_menus.draw_item(menu, item);
      return 0;
    }
  } else if (item != nullptr) {
    if (TWinControl* owner_of = ControlOfWindow(item->hwndItem); owner_of != nullptr && owner_of != this) {
      return owner_of->WMDrawItem(w, l);
    }
  }
  return DefaultWndProc(WM_DRAWITEM, w, l);
}

LRESULT TWinControl::WMMeasureItem(WPARAM w, LPARAM l) {
  auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
  if (item != nullptr && item->CtlType == ODT_MENU) {
    if (TPopupMenu* menu = MenuOf(*this); menu != nullptr && g_popup_menus.measure_item != nullptr) {
      (void)g_popup_menus.measure_item(menu, item);
      return 0;
    }
  }
  return DefaultWndProc(WM_MEASUREITEM, w, l);
}

LRESULT TWinControl::WMMenuChar(WPARAM w, LPARAM l) {
  if (TPopupMenu* menu = MenuOf(*this); menu != nullptr && g_popup_menus.menu_char != nullptr) {
    LRESULT result = 0;
    if (g_popup_menus.menu_char(menu, w, l, &result)) return result;
  }
  return DefaultWndProc(WM_MENUCHAR, w, l);
}

LRESULT TWinControl::WMMenuSelect(WPARAM w, LPARAM l) {
  const char* item_text = nullptr;
  bool closing = HIWORD(w) == 0xFFFF && LOWORD(w) == 0;
  if (TPopupMenu* menu = MenuOf(*this);
      !closing && menu != nullptr && g_popup_menus.selected_text != nullptr) {
    item_text = g_popup_menus.selected_text(menu, w, l);
  }
  g_application.hint_control = nullptr;
  if (item_text == nullptr) {
    ObjectWatch alive(this);
    SetHintText("");
    return alive.Alive() ? DefaultWndProc(WM_MENUSELECT, w, l) : 0;
  }
  // The text is already the item's long hint; a copy, since the hint's
  // handlers may change or destroy the menu.
  char* hint = StrAssign(nullptr, item_text);
  SetHintText(hint);
  MemFree(hint);
  return 0;
}

LRESULT TWinControl::WMContextMenu(WPARAM w, LPARAM l) {
  auto source = reinterpret_cast<HWND>(w);
  TWinControl* target = source == window ? this : FindControl(source);
  if (target != nullptr && target->popup_menu != nullptr && g_popup_menus.handle != nullptr) {
    if (HMENU menu = g_popup_menus.handle(target->popup_menu); menu != nullptr) {
      target->opened_popup = nullptr;
      TrackPopupMenu(menu, TPM_RIGHTBUTTON, SignedX(l), SignedY(l), 0, target->window, nullptr);
      return 0;
    }
  }
  return DefaultWndProc(WM_CONTEXTMENU, w, l);
}

LRESULT TWinControl::WMHScroll(WPARAM w, LPARAM l) {
  if (IsScrollBarWindow(reinterpret_cast<HWND>(l))) {
    ObjectWatch alive(this);
    SendMessageA(reinterpret_cast<HWND>(l), WM_HSCROLL, w, 0);
    if (!alive.Alive()) return 0;
  }
  return DefaultWndProc(WM_HSCROLL, w, l);
}

LRESULT TWinControl::WMVScroll(WPARAM w, LPARAM l) {
  if (IsScrollBarWindow(reinterpret_cast<HWND>(l))) {
    ObjectWatch alive(this);
    SendMessageA(reinterpret_cast<HWND>(l), WM_VSCROLL, w, 0);
    if (!alive.Alive()) return 0;
  }
  return DefaultWndProc(WM_VSCROLL, w, l);
}

// --- window state ---------------------------------------------------------------------------

LRESULT TWinControl::WMMove(WPARAM w, LPARAM l) {
  if (g_application.use_themes && theme != nullptr && parent != nullptr && parent->theme_class != nullptr) {
    InvalidateRect(window, nullptr, FALSE);
  }
  ObjectWatch alive(this);
  (void)DefaultWndProc(WM_MOVE, w, l);
  if (!alive.Alive()) return 0;
  UpdateBoundsFromWindow();
  if ((state & ComponentState::kCreating) == 0) (void)FireEvent(on_move, *this);
  return 0;
}

LRESULT TWinControl::WMSize(WPARAM w, LPARAM l) {
  ObjectWatch alive(this);
  UpdateBoundsFromWindow();
  (void)DefaultWndProc(WM_SIZE, w, l);
  if (!alive.Alive()) return 0;
  AlignControls();
  if (!alive.Alive()) return 0;
  if (on_resize != nullptr && (state & ComponentState::kCreating) == 0 && g_application.running) {
    if (window != nullptr) UpdateWindow(window);
    if (alive.Alive()) (void)FireEvent(on_resize, *this);
  }
  return 0;
}

LRESULT TWinControl::WMEnable(WPARAM w, LPARAM l) {
  enabled = w != 0;
  return DefaultWndProc(WM_ENABLE, w, l);
}

LRESULT TWinControl::WMDestroy(WPARAM w, LPARAM l) {
  RemoveTheme(false);
  LRESULT result = DefaultWndProc(WM_DESTROY, w, l);
  // The window's last messages (WM_NCDESTROY) go to its own procedure.
  if (window != nullptr) RestoreWndProc(window, previous_wndproc);
  window = nullptr;
  focused = false;
  showing = false;
  return result;
}

// The brush's repaints run OnPaint blocks, which may destroy this control
// or a child.
LRESULT TWinControl::WMSysColorChange(WPARAM w, LPARAM l) {
  ObjectWatch alive(this);
  if (brush != nullptr) {
    int32_t c = brush->color;
    brush->SetColor(c == INT32_MAX ? c - 1 : c + 1);
    if (!alive.Alive()) return 0;
    if (brush != nullptr) brush->SetColor(c);
    if (!alive.Alive()) return 0;
  }
  if (ChildCount() != 0) {
    TItemList* kids = CopyChildren(*this);
    for (int32_t i = 0; alive.Alive() && i < kids->count; ++i) {
      auto* child = static_cast<TWinControl*>(kids->items[i]);
      if (StillChild(*this, child)) (void)child->WMSysColorChange(w, l);
    }
    ObjDelete(kids);
    if (!alive.Alive()) return 0;
  }
  return DefaultWndProc(WM_SYSCOLORCHANGE, w, l);
}

// --- help and dropped files -----------------------------------------------------------------

LRESULT TWinControl::WMHelp(WPARAM w, LPARAM l) {
  bool has_keyword = help_keyword != nullptr && help_keyword[0] != '\0';
  if (help_context == 0 && !has_keyword && !Is(Family::kForm)) {
    return owner_form != nullptr && owner_form != this ? owner_form->WMHelp(w, l) : 0;
  }
  ObjectWatch alive(this);
  if (g_application.query_help != nullptr && !g_application.query_help(owner_form)) return 0;
  if (!alive.Alive()) return 0;
  const char* file = g_application.help_file;
  if (file == nullptr || file[0] == '\0') return 0;
  g_application.help_used = true;
  if (help_context != 0) {
    WinHelpA(window, file, kHelpContext, ULONG_PTR(uint32_t(help_context)));
  } else if (has_keyword) {
    WinHelpA(window, file, kHelpKey, reinterpret_cast<ULONG_PTR>(help_keyword));
  } else {
    WinHelpA(window, file, kHelpFinder, 0);
  }
  return 0;
}

LRESULT TWinControl::WMDropFiles(WPARAM w, LPARAM) {
  auto drop = reinterpret_cast<HDROP>(w);
  if (on_drag_drop != nullptr && bound != nullptr) {
    POINT at{};
    DragQueryPoint(drop, &at);
    UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    TempItem files;
    (void)ArrayNewInto(files.get(), count);
    for (UINT i = 0; i < count; ++i) {
      // Each name read whole, however long.
      UINT length = DragQueryFileA(drop, i, nullptr, 0);
      auto* name = static_cast<char*>(MemAllocZero(length + 1));
      UINT got = DragQueryFileA(drop, i, name, length + 1);
      ArraySetStringLen(files.get(), i + 1, name, got);
      MemFree(name);
    }
    PushSymbol(g_sym_eval);
    PushItem(on_drag_drop);
    PushItem(bound);
    PushLong(at.x);
    PushLong(at.y);
    PushItem(files.get());
    (void)VmCallFrame(4);
  }
  DragFinish(drop);
  return 0;
}

}  // namespace lv
