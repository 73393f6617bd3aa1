// TWinControl's xBase messages and its class function.
#include "gui/controls/wincontrol.h"

#include "gui/core/gui_error.h"
#include "gui/core/messages.h"
#include "gui/graphics/graphic.h"
#include "vm/api.h"
#include "vm/gc.h"

namespace lv {

namespace {

// Connects xBase code to the native control. RegisterMessages puts the TControl messages on the
// class handle first, then adds this class's own, binding each name to a small adapter function
// here or directly to a member of TWinControl. The adapters take their arguments from the xBase
// call and hand results back through the Ret functions. They keep no state of their own, so what
// they change lives in the control or its window.
constexpr UINT kZOrderOnly = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;

void BrushGet(const TWinControl& self) {
  if (self.brush != nullptr && self.brush->bound != nullptr) RetItem(self.brush->bound);
}

void ControlsGet(const TWinControl& self) {
  TempItem array;
  (void)ArrayNewInto(array.get(), 0);
  const_cast<TWinControl&>(self).GetControls(array.get());
  RetItem(array.get());
}

const char* HelpKeywordGet(const TWinControl& self) { return self.help_keyword; }

void PopupMenuGet(const TWinControl& self) {
  // The cast adjusts no address, so it holds only while the TObject part lies at the very start of
  // the menu object.
  auto* menu = reinterpret_cast<TObject*>(self.popup_menu);
  if (menu != nullptr && menu->bound != nullptr) RetItem(menu->bound);
}

// An object whose native object is a popup menu sets it; an object of any
// other kind is an argument error; anything else, a plain array too,
// clears it.
void PopupMenuSet(TWinControl& self, const Item* value) {
  // The order matters: ItemNode is reached only once the item is known to be an array. Class
  // handle 0 marks a plain array.
  if (value == nullptr || !value->IsArray() || ItemNode(value)->class_handle == 0) {
    self.popup_menu = nullptr;
    return;
  }
  TObject* menu = GuiObjectOf(value);
  if (menu == nullptr || !menu->Is(Family::kPopupMenu)) {
    (void)GuiError(GuiCode::kArgument);
    // The menu set before stays in place after the error.
    return;
  }
  self.popup_menu = reinterpret_cast<TPopupMenu*>(menu);
}

bool TabKeysGet(const TWinControl& self) { return (self.tab_keys & TabKey::kNone) == 0; }
void TabKeysSet(TWinControl& self, bool on) {
  // Only the kNone bit changes, so the chosen keys survive being switched off: 36 (kDown and
  // kEnter) becomes 37, and switching on gives 36 again.
  self.tab_keys = on ? uint8_t(self.tab_keys & ~TabKey::kNone) : uint8_t(self.tab_keys | TabKey::kNone);
}

void ZOrder(TWinControl& self, HWND where) {
  // Without a window the request is dropped, not remembered for a later one.
  if (self.window != nullptr) SetWindowPos(self.window, where, 0, 0, 0, 0, kZOrderOnly);
}
void BringToFrontMethod(TWinControl& self) { ZOrder(self, HWND_TOP); }
void SendToBackMethod(TWinControl& self) { ZOrder(self, HWND_BOTTOM); }
void RefreshMethod(TWinControl& self) { self.Refresh(); }
void RepaintMethod(TWinControl& self) {
  if (self.window == nullptr) return;
  InvalidateRect(self.window, nullptr, TRUE);
  // Sends WM_PAINT at once instead of leaving it to the message loop. Painting can run xBase code,
  // so self is not used afterwards.
  UpdateWindow(self.window);
}
// SetFocus() -> lTaken: the default of the message SendSetFocus sends.
void SetFocusMethod(TWinControl& self) { RetLogical(self.SetFocusNative() ? 1 : 0); }
// WMKeyDown(nWParam, nLParam) / WMKeyUp: the defaults of the messages the
// window procedure sends for every key.
void WMKeyDownMethod(TWinControl& self) {
  // Going through uint32_t stops sign extension where WPARAM is 64 bits wide: -1 arrives as
  // 4294967295. The second parameter keeps its sign.
  auto result = int32_t(self.WMKeyDown(WPARAM(uint32_t(ParamLong(1))), LPARAM(ParamLong(2))));
  RetLong(result);
}
void WMKeyUpMethod(TWinControl& self) {
  auto result = int32_t(self.WMKeyUp(WPARAM(uint32_t(ParamLong(1))), LPARAM(ParamLong(2))));
  RetLong(result);
}

}  // namespace

void TWinControl::RegisterMessages(uint16_t handle) {
  TControl::RegisterMessages(handle);
  Messages<TWinControl> messages(handle);
  messages.Method<&BringToFrontMethod>("BringToFront");
  messages.ReadOnly<&BrushGet>("Brush");
  messages.ReadOnly<&ControlsGet>("Controls");
  messages.Property<&TWinControl::drag_drop, &TWinControl::SetDragDrop>("DragDrop");
  messages.ReadOnly<&TWinControl::focused>("Focused");
  messages.ReadOnly<&TWinControl::Handle>("Handle");
  messages.Property<&TWinControl::help_context, &TWinControl::SetHelpContext>("HelpContext");
  messages.Property<&HelpKeywordGet, &TWinControl::SetHelpKeyword>("HelpKeyword");
  messages.Property<&TWinControl::parent_font, &TWinControl::SetParentFont>("ParentFont");
  messages.Property<&PopupMenuGet, &PopupMenuSet>("PopupMenu");
  messages.Event<&TWinControl::on_drag_drop>("OnDragDrop");
  messages.Event<&TWinControl::on_enter>("OnEnter");
  messages.Event<&TWinControl::on_exit>("OnExit");
  messages.Event<&TWinControl::on_key_down>("OnKeyDown");
  messages.Event<&TWinControl::on_paint>("OnPaint");
  messages.Method<&RefreshMethod>("Refresh");
  messages.Method<&RepaintMethod>("Repaint");
  messages.Method<&SendToBackMethod>("SendToBack");
  // Bound to SetFocusNative through its adapter, because SendSetFocus would send this same message
  // again without end.
  messages.Method<&SetFocusMethod>("SetFocus");
  messages.Property<&TabKeysGet, &TabKeysSet>("TabKeys");
  messages.Property<&TWinControl::tab_order, &TWinControl::SetTabOrder>("TabOrder");
  messages.Property<&TWinControl::tab_stop, &TWinControl::SetTabStop>("TabStop");
  messages.Property<&TWinControl::themed, &TWinControl::SetThemed>("Themed");
  messages.Method<&WMKeyDownMethod>("WMKeyDown");
  messages.Method<&WMKeyUpMethod>("WMKeyUp");
}

}  // namespace lv
