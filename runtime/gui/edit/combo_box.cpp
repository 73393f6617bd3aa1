// TComboBox: items mirrored into the system combo box, selection and
// drop-down notifications, themes of the open list, and the inner edit of
// the drop-down combo run through the combo's handlers.
#include "gui/edit/combo_box.h"

#include <commctrl.h>

#include "gui/controls/links.h"
#include "gui/core/lists.h"
#include "gui/core/messages.h"
#include "gui/edit/edit_field.h"
#include "gui/graphics/graphic.h"
#include "vm/api.h"
#include "vm/gc.h"

namespace lv {

namespace {

constexpr uint16_t kControlStyle = 672;
constexpr int32_t kWidth = 145;
constexpr int32_t kHeight = 120;  // with the open list, until the list is sized
constexpr int32_t kDropDownCount = 8;
constexpr int32_t kWindowColor = -6;
constexpr uint8_t kListTabKeys = TabKey::kRight | TabKey::kLeft;                         // 24
constexpr uint8_t kEditTabKeys = TabKey::kEnter | TabKey::kDown | TabKey::kUp;           // 38
constexpr uint8_t kClosedListTabKeys = TabKey::kEnter | TabKey::kRight | TabKey::kLeft;  // 56

// Looked up at run time; the record it fills takes its size from the
// platform (52 bytes on 32-bit Windows).
using GetComboBoxInfoFn = BOOL(WINAPI*)(HWND, COMBOBOXINFO*);

void ItemsGet(const TComboBox& self) {
  (void)RetArray(uint32_t(self.items->count));
  for (int32_t i = 0; i < self.items->count; ++i) {
    const char* text = self.items->Get(i);
    ArraySetStringLen(ReturnItem(), uint32_t(i + 1), text, uint32_t(lstrlenA(text)));
  }
}

void ItemsSet(TComboBox& self, const Item* array) {
  if (!array->IsArray()) {
    (void)GuiError(GuiCode::kArgument);
    return;
  }
  TTextList* list = ObjMake<TTextList>();
  list->Init(nullptr);
  bool all_strings = true;
  for (uint32_t i = 1; i <= ArrayLen(array); ++i) {
    const Item* e = ArrayElement(array, i);
    if (e == nullptr || !e->IsString()) {
      all_strings = false;
      break;
    }
    list->Add(ItemString(e));
  }
  ObjectWatch alive(&self);
  self.SetComboItems(*list);
  ObjDelete(list);
  if (!all_strings && alive.Alive()) (void)GuiError(GuiCode::kArgument);
}

int32_t ItemIndexGet(const TComboBox& self) { return self.item_index + 1; }
void ItemIndexSet(TComboBox& self, int32_t n) { self.SetComboIndex(n - 1); }

}  // namespace

void TCOMBOBOX() { ClassFunction<TComboBox>(); }

void TComboBox::Init(TObject* owner) {
  TWinControl::Init(owner);
  class_name = kClassName;
  control_style = kControlStyle;
  style = 2;
  width = kWidth;
  height = kHeight;
  drop_down_count = kDropDownCount;
  items = ObjMake<TTextList>();
  items->Init(nullptr);
  item_index = 0;
  color = kWindowColor;
  brush->SetColor(kWindowColor);
  parent_color = false;
  tab_keys = kListTabKeys;
  SetTabStop(true);  // joins the form's tab list
}

void TComboBox::Destroy() {
  if (on_change != nullptr) TempItemFree(on_change);
  on_change = nullptr;
  ObjDelete(items);
  items = nullptr;
  TWinControl::Destroy();
}

void TComboBox::RegisterMessages(uint16_t handle) {
  TWinControl::RegisterMessages(handle);
  Messages<TComboBox> messages(handle);
  messages.Property<&TComboBox::drop_down_count, &TComboBox::SetDropDownCount>("DropDownCount");
  messages.Property<&TComboBox::DroppedDown, &TComboBox::SetDroppedDown>("DroppedDown");
  messages.Property<&ItemIndexGet, &ItemIndexSet>("ItemIndex");
  messages.Property<&ItemsGet, &ItemsSet>("Items");
  messages.Event<&TComboBox::on_change>("OnChange");
  RegisterReadOnly(messages);
  messages.Property<&TComboBox::sorted, &TComboBox::SetSorted>("Sorted");
  messages.Property<&TComboBox::style, &TComboBox::SetStyle>("Style");
}

// --- properties -----------------------------------------------------------------------------

void TComboBox::SetDropDownCount(int32_t n) {
  if (n > 0) drop_down_count = n;
}

bool TComboBox::DroppedDown() const {
  return window != nullptr && SendMessageA(window, CB_GETDROPPEDSTATE, 0, 0) > 0;
}

void TComboBox::SetDroppedDown(bool flag) {
  if (window != nullptr) SendMessageA(window, CB_SHOWDROPDOWN, flag ? TRUE : FALSE, 0);
}

void TComboBox::SetSorted(bool flag) {
  if (sorted == flag) return;
  sorted = flag;
  items->SetSorted(flag);
  if (!flag || window == nullptr) return;
  FillSystemList();
  SendMessageA(window, CB_SETCURSEL, WPARAM(item_index), 0);
}

void TComboBox::SetStyle(uint8_t value) {
  if (style == value) return;
  style = value;
  RecreateWnd();
}

void TComboBox::FillSystemList() {
  SendMessageA(window, CB_RESETCONTENT, 0, 0);
  for (int32_t i = 0; i < items->count; ++i) {
    SendMessageA(window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(items->Get(i)));
  }
}

void TComboBox::Changed() {
  ObjectWatch alive(this);
  if (change_callback != nullptr) {
    change_callback(change_data);
    if (!alive.Alive()) return;
  }
  (void)FireEvent(on_change, *this);
}

// Any index below 0 means no selection.
void TComboBox::SetComboIndex(int32_t i) {
  if (i < -1) i = -1;
  if (i >= items->count || i == item_index) return;
  item_index = i;
  if (window != nullptr) SendMessageA(window, CB_SETCURSEL, WPARAM(i), 0);
  Changed();
}

void TComboBox::SetComboItems(const TTextList& list) {
  items->Clear();
  for (int32_t i = 0; i < list.count; ++i) items->Add(static_cast<const char*>(list.items[i]));
  if (window == nullptr) return;
  FillSystemList();
  if (item_index > items->count - 1) item_index = items->count - 1;
  SendMessageA(window, CB_SETCURSEL, WPARAM(item_index), 0);
}

// The selection is set before the text: selecting no item empties a
// drop-down combo's edit, which would lose a text that is no item.
void TComboBox::SetText(const char* text) {
  item_index = items->IndexOf(text != nullptr ? text : "");
  if (window != nullptr) SendMessageA(window, CB_SETCURSEL, WPARAM(item_index), 0);
  TWinControl::SetText(text);
}

// --- window ---------------------------------------------------------------------------------

void TComboBox::CreateParams(lv::CreateParams* params) {
  TWinControl::CreateParams(params);
  InheritSystemClass(params, "ComboBox");
  theme_class = L"ComboBox";
  params->style |= WS_VSCROLL | CBS_AUTOHSCROLL | CBS_HASSTRINGS;
  if (style == 0) {
    params->style |= CBS_DROPDOWN;
    tab_keys = kEditTabKeys;
  } else if (style == 1) {
    params->style |= CBS_SIMPLE;
  } else if (style == 2) {
    params->style |= CBS_DROPDOWNLIST;
    tab_keys = kListTabKeys;
  }
}

void TComboBox::CreateWindowHandle(const lv::CreateParams* params) {
  TWinControl::CreateWindowHandle(params);
  SetThemed(themed);
}

void TComboBox::CreateWnd() {
  ObjectWatch alive(this);
  TWinControl::CreateWnd();
  if (!alive.Alive() || window == nullptr) return;
  FillSystemList();
  SendMessageA(window, CB_SETCURSEL, WPARAM(item_index), 0);
}

TWinControl* TComboBox::FindControl(HWND target) {
  if (target != nullptr && target == edit_window) return this;
  return TWinControl::FindControl(target);
}

void TComboBox::SubclassWndProc(HWND target, WNDPROC procedure) {
  TWinControl::SubclassWndProc(target, procedure);
  edit_window = nullptr;
  edit_wndproc = nullptr;
  if (style != 0) return;
  HWND edit = GetWindow(target, GW_CHILD);
  if (edit == nullptr) return;
  edit_window = edit;
  edit_wndproc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(edit, GWLP_WNDPROC));
  SetWindowLongPtrA(edit, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ComboEditWndProc));
}

void TComboBox::RestoreWndProc(HWND target, WNDPROC procedure) {
  TWinControl::RestoreWndProc(target, procedure);
  if (edit_window == nullptr) return;
  TWinControl::RestoreWndProc(edit_window, edit_wndproc);
  edit_window = nullptr;
  edit_wndproc = nullptr;
}

void TComboBox::SetThemed(bool flag) {
  TWinControl::SetThemed(flag);
  if (window == nullptr || !g_application.use_themes) return;
  HMODULE user = GetModuleHandleA("User32.dll");
  if (user == nullptr) return;
  auto get_info =
      reinterpret_cast<GetComboBoxInfoFn>(reinterpret_cast<void*>(GetProcAddress(user, "GetComboBoxInfo")));
  if (get_info == nullptr || g_application.theme.set_window_theme == nullptr) return;
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  if (!get_info(window, &info) || info.hwndList == nullptr) return;
  if (flag) {
    g_application.theme.set_window_theme(info.hwndList, nullptr, nullptr);
  } else {
    g_application.theme.set_window_theme(info.hwndList, L" ", L" ");
  }
}

LRESULT TComboBox::ReflectedCommand(WPARAM w, LPARAM) {
  switch (HIWORD(w)) {
    case CBN_SELCHANGE: {
      int32_t i = int32_t(SendMessageA(window, CB_GETCURSEL, 0, 0));
      if (i == item_index) break;
      item_index = i;
      Changed();
      break;
    }
    case CBN_DROPDOWN: {
      int32_t n = items->count < drop_down_count ? items->count : drop_down_count;
      if (n < 1) n = 1;
      SendMessageA(window, CB_SETMINVISIBLE, WPARAM(n), 0);
      int32_t h = int32_t(SendMessageA(window, CB_GETITEMHEIGHT, WPARAM(-1), 0)) +
                  int32_t(SendMessageA(window, CB_GETITEMHEIGHT, 0, 0)) * (n + 1);
      SendSetBounds(left, top, width, h);
      break;
    }
    default:
      break;
  }
  return 0;
}

LRESULT TComboBox::WMKeyDown(WPARAM w, LPARAM l) {
  if (style == 2 && window != nullptr && SendMessageA(window, CB_GETDROPPEDSTATE, 0, 0) == 0) {
    tab_keys = kClosedListTabKeys;
  }
  ObjectWatch alive(this);
  LRESULT result = TWinControl::WMKeyDown(w, l);
  if (alive.Alive()) tab_keys = style == 2 ? kListTabKeys : kEditTabKeys;
  return result;
}

// The system paints neither the simple combo's corner below its list nor,
// under visual styles, anything it does not draw itself; that corner shows
// the parent's colour, as without visual styles.
LRESULT TComboBox::WMEraseBkgnd(WPARAM w, LPARAM l) {
  if (style != 1 || window == nullptr || w == 0) return TWinControl::WMEraseBkgnd(w, l);
  RECT client{};
  ::GetClientRect(window, &client);
  TBrush* fill = parent != nullptr && parent->brush != nullptr ? parent->brush : brush;
  if (fill != nullptr) FillRect(reinterpret_cast<HDC>(w), &client, fill->GetHandle());
  return 1;
}

// --- the inner edit ---------------------------------------------------------------------------

LRESULT TComboBox::EditMessage(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_SETFOCUS:
      SendMessageA(window, EM_SETSEL, 0, -1);
      SendMessageA(window, EM_SCROLLCARET, 0, 0);
      return WMSetFocus(w, l);
    case WM_KILLFOCUS:
      SendMessageA(window, EM_SETSEL, 0, 0);
      SendMessageA(window, EM_SCROLLCARET, 0, 0);
      return WMKillFocus(w, l);
    case WM_SETCURSOR:
      return WMSetCursor(w, l);
    case WM_CONTEXTMENU:
      return WMContextMenu(w, l);
    case WM_KEYDOWN:
      if (KeyBlockRun(int32_t(w), true)) return 0;
      if (hook_object != nullptr && hook_object->HookChildMessage(this, message, w, l) != 0) return 0;
      return SendWMKeyDown(w, l);
    case WM_KEYUP:
      if (hook_object != nullptr && hook_object->HookChildMessage(this, message, w, l) != 0) return 0;
      return SendWMKeyUp(w, l);
    case WM_CHAR:
      if (w == VK_TAB || w == VK_RETURN || w == VK_ESCAPE) return 0;
      return WMChar(w, l);
    case WM_MOUSEMOVE:
      return WMMouseMove(w, l);
    case WM_LBUTTONDOWN:
      return WMLButtonDown(w, l);
    case WM_LBUTTONUP:
      return WMLButtonUp(w, l);
    case WM_LBUTTONDBLCLK:
      return WMLButtonDblClk(w, l);
    case WM_RBUTTONDOWN:
      return WMRButtonDown(w, l);
    default:
      return DefaultWndProc(message, w, l);
  }
}

namespace {

bool IsEditMessage(UINT message) {
  switch (message) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_SETCURSOR:
    case WM_CONTEXTMENU:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
      return true;
    default:
      return false;  // WM_MOVE and WM_SIZE too: the edit's place is not the combo's
  }
}

}  // namespace

LRESULT CALLBACK ComboEditWndProc(HWND edit, UINT message, WPARAM w, LPARAM l) {
  auto* combo = reinterpret_cast<TComboBox*>(GetWindowLongPtrA(edit, GWLP_USERDATA));
  if (combo == nullptr) return DefWindowProcA(edit, message, w, l);
  WNDPROC own = combo->edit_wndproc;
  if (own == nullptr) return DefWindowProcA(edit, message, w, l);
  if (!IsEditMessage(message) || (combo->state & ComponentState::kDestroying) != 0) {
    return CallWindowProcA(own, edit, message, w, l);
  }
  // For the call, the combo's window and kept procedure are the edit's, so
  // that the default handling and every window call address the edit.
  HWND combo_window = combo->window;
  WNDPROC combo_wndproc = combo->previous_wndproc;
  combo->window = edit;
  combo->previous_wndproc = own;
  ObjectWatch alive(combo);
  LRESULT result = combo->EditMessage(message, w, l);
  if (alive.Alive() && combo->window == edit) {
    combo->window = combo_window;
    combo->previous_wndproc = combo_wndproc;
  }
  return result;
}

}  // namespace lv
