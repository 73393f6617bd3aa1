// TEdit: the entry field with its typed value and PICTURE: parsing the
// PICTURE into an edit template, showing the value through it, turning the
// text back into the value, the keys and the focus rules.
#include "gui/edit/edit.h"

#include <cstring>

#include "gui/controls/links.h"
#include "gui/core/messages.h"
#include "gui/core/strings.h"
#include "gui/edit/edit_field.h"
#include "gui/edit/edit_text.h"
#include "gui/forms/form.h"
#include "gui/graphics/graphic.h"
#include "gui/graphics/pictures.h"
#include "rtl/text.h"
#include "vm/api.h"
#include "vm/memory.h"

namespace lv {

namespace {

constexpr uint16_t kControlStyle = 672;
constexpr int32_t kWidth = 120;
constexpr int32_t kDefaultLength = 64;  // a new edit holds SPACE(64)
constexpr int16_t kIBeam = -4;
constexpr int32_t kWindowColor = -6;
constexpr uint8_t kTabKeys = TabKey::kEnter | TabKey::kDown | TabKey::kUp;  // 38
constexpr int32_t kMinimumIntegerDigits = 10;

bool KeyHeld(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

bool IsNavigationKey(int32_t key) {
  switch (key) {
    case VK_ESCAPE:
    case VK_TAB:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_RETURN:
      return true;
    default:
      return key >= VK_F1 && key <= VK_F24;
  }
}

// The characters the edit never types: Ctrl+C, Tab, Enter, Ctrl+V,
// Ctrl+X and Esc.
bool IsDroppedChar(int32_t c) { return c == 3 || c == 9 || c == 13 || c == 22 || c == 24 || c == 27; }

void FreeItem(Item*& item) {
  if (item != nullptr) TempItemFree(item);
  item = nullptr;
}

void ReplaceItem(Item*& field, const Item* value) {
  FreeItem(field);
  field = TempItemNew(value);
}

std::string_view ItemText(const Item* item) {
  return item != nullptr && item->IsString() ? std::string_view(ItemString(item), item->StrLen())
                                             : std::string_view();
}

char TypeLetter(const Item* item) {
  if (item == nullptr || item->IsNil()) return 'U';
  if (item->IsString()) return 'C';  // a memo's text is edited as text
  if (item->IsNumeric()) return 'N';
  if (item->IsDate()) return 'D';
  if (item->IsLogical()) return 'L';
  if (item->IsBlock()) return 'B';
  if (item->IsArray()) return IsObject(item) ? 'O' : 'A';
  return 'U';
}

std::string_view TrimRight(std::string_view s) { return s.substr(0, RightTrimLength(s)); }
std::string_view TrimLeft(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return s.substr(i);
}

EditText NumberTemplate(const Item* value, uint16_t* decimals) {
  Item n = *value;
  if (n.width == 0) (void)NumberDisplaySize(&n);
  int32_t digits = n.width, d = 0;
  if (n.IsDouble()) {
    d = n.decimals;
    digits = int32_t(n.width) - d - 1;
  }
  *decimals = uint16_t(d);
  if (d > 0) {
    int32_t p = digits < kMinimumIntegerDigits ? kMinimumIntegerDigits : digits;
    EditText t(size_t(p + d + 1), '9');
    t[size_t(p)] = '.';
    return t;
  }
  return EditText(size_t(digits > 9 ? digits + 1 : kMinimumIntegerDigits), '9');
}

void SetFunctionsFromPicture(std::string_view picture, size_t* rest, bool* upper, bool* alpha,
                             bool* european) {
  size_t i = 0;
  if (!picture.empty() && picture[0] == '@') {
    for (i = 1; i < picture.size() && picture[i] != ' '; ++i) {
      switch (UpperChar(uint8_t(picture[i]))) {
        case '!':
          *upper = true;
          break;
        case 'A':
          *alpha = true;
          break;
        case 'E':
          *european = true;
          break;
        case 'S':
          while (i + 1 < picture.size() && picture[i + 1] >= '0' && picture[i + 1] <= '9') ++i;
          break;
        default:
          break;
      }
    }
    if (i < picture.size() && picture[i] == ' ') ++i;
  }
  *rest = i;
}

}  // namespace

void TEDIT() { ClassFunction<TEdit>(); }

void TEdit::Init(TObject* owner) {
  TWinControl::Init(owner);
  class_name = kClassName;
  control_style = kControlStyle;
  border_style = 1;
  width = kWidth;
  auto_size = true;
  MeasureAutoHeight();
  Set3DLook(true);
  tab_keys = kTabKeys;
  SetTabStop(true);  // joins the form's tab list
  auto_select = true;
  color = kWindowColor;
  brush->SetColor(kWindowColor);
  parent_color = false;
  cursor->id = kIBeam;
  TempItem blanks;
  StringNew(blanks.get(), EditText(size_t(kDefaultLength), ' '));
  value = TempItemNew(blanks.get());
  value_type = 'C';
  edit_template = StrAssign(nullptr, "");
  TempItem empty;
  StringNew(empty.get(), "");
  picture = TempItemNew(empty.get());
  ParsePicture();
  height = auto_height + 6;
}

void TEdit::Destroy() {
  FreeItem(value);
  FreeItem(picture);
  FreeItem(on_change);
  MemFree(edit_template);
  edit_template = nullptr;
  MemFree(display_template);
  display_template = nullptr;
  TWinControl::Destroy();
}

namespace {

void CaptionGet(const TEdit& self) {
  if (self.value != nullptr) RetItem(self.value);
}
void CaptionSet(TEdit& self, const Item* v) { self.SetEditValue(v); }
void PictureGet(const TEdit& self) {
  if (self.picture != nullptr) RetItem(self.picture);
}
void PictureSet(TEdit& self, const Item* v) { self.SetEditPicture(v); }
void PasswordCharGet(const TEdit& self) {
  char c = char(self.password_char);
  RetStringLen(&c, c != 0 ? 1 : 0);
}
void AutoSelectSet(TEdit& self, bool flag) { self.auto_select = flag; }

}  // namespace

void TEdit::RegisterMessages(uint16_t handle) {
  TWinControl::RegisterMessages(handle);
  Messages<TEdit> messages(handle);
  messages.Property<&TEdit::alignment, &TEdit::SetAlignment>("Alignment");
  messages.Property<&TEdit::auto_select, &AutoSelectSet>("AutoSelect");
  messages.Property<&TEdit::auto_size, &TEdit::SetAutoSize>("AutoSize");
  messages.Property<&TEdit::border_style, &TEdit::SetBorderStyle>("BorderStyle");
  messages.Property<&CaptionGet, &CaptionSet>("Caption");
  messages.Property<&TEdit::left_margin, &TEdit::SetLeftMargin>("LeftMargin");
  messages.Event<&TEdit::on_change>("OnChange");
  messages.Property<&PasswordCharGet, &TEdit::SetPasswordChar>("PasswordChar");
  messages.Property<&PictureGet, &PictureSet>("Picture");
  RegisterReadOnly(messages);
  messages.Property<&TEdit::right_margin, &TEdit::SetRightMargin>("RightMargin");
  RegisterSelection(messages);
}

// --- properties -----------------------------------------------------------------------------

void TEdit::SetAlignment(uint8_t v) {
  if (alignment == v) return;
  alignment = v;
  RecreateWnd();
}

void TEdit::SetAutoSize(bool flag) {
  auto_size = flag;
  if (!flag) return;
  MeasureAutoHeight();
  SendSetBounds(left, top, width, height);
}

void TEdit::SetBorderStyle(uint8_t v) {
  if (border_style == v) return;
  border_style = v;
  ObjectWatch alive(this);
  RecreateWnd();
  if (alive.Alive() && auto_size) SendSetBounds(left, top, width, height);
}

void TEdit::SetLeftMargin(int32_t v) {
  if (left_margin == v) return;
  left_margin = v;
  if (window != nullptr) SendMessageA(window, EM_SETMARGINS, EC_LEFTMARGIN, MAKELONG(left_margin, 0));
}

void TEdit::SetRightMargin(int32_t v) {
  if (right_margin == v) return;
  right_margin = v;
  if (window != nullptr) SendMessageA(window, EM_SETMARGINS, EC_RIGHTMARGIN, MAKELONG(0, right_margin));
}

void TEdit::SetPasswordChar(const char* text) {
  uint8_t c = text != nullptr ? uint8_t(text[0]) : 0;
  if (password_char == c) return;
  password_char = c;
  if (window == nullptr) return;
  SendMessageA(window, EM_SETPASSWORDCHAR, password_char, 0);
  InvalidateRect(window, nullptr, TRUE);
}

// --- value and PICTURE ------------------------------------------------------------------------

void TEdit::ParsePicture() {
  alpha_only = upper_case = european = false;
  negative_allowed = false;
  decimals = 0;
  std::string_view pic = ItemText(picture);
  size_t rest = 0;
  SetFunctionsFromPicture(pic, &rest, &upper_case, &alpha_only, &european);
  MemFree(display_template);
  display_template = nullptr;
  EditText tmpl;
  if (rest >= pic.size()) {
    switch (value_type) {
      case 'C':
        tmpl.assign(ItemText(value).size(), 'X');
        break;
      case 'D':
        tmpl = DateEditMask();
        break;
      case 'L':
        tmpl = "L";
        break;
      case 'N':
        tmpl = NumberTemplate(value, &decimals);
        break;
      default:
        break;  // any other type: no position at all
    }
  } else {
    tmpl = pic.substr(rest);
    if (value_type == 'N') {
      if (tmpl[0] == '-') {
        negative_allowed = true;
        tmpl[0] = '9';
      }
      display_template = StrAssign(nullptr, tmpl.c_str());
      EditText without;
      for (char c : tmpl) {
        if (c != ',') without.push_back(c);
      }
      tmpl = without;
      size_t dot = tmpl.find('.');
      decimals = dot == EditText::npos ? 0 : uint16_t(tmpl.size() - dot - 1);
    }
  }
  edit_template = StrAssign(edit_template, tmpl.c_str());
  template_length = int32_t(tmpl.size());
}

EditMask TEdit::Mask() const {
  EditMask mask;
  mask.type = value_type;
  mask.tmpl = std::string_view(edit_template != nullptr ? edit_template : "", size_t(template_length));
  mask.decimals = decimals;
  mask.negative_allowed = negative_allowed;
  mask.alpha_only = alpha_only;
  mask.upper_case = upper_case;
  return mask;
}

void TEdit::ShowEditValue() {
  if (window == nullptr) return;
  std::string_view tmpl(edit_template != nullptr ? edit_template : "", size_t(template_length));
  EditText shown;
  switch (value_type) {
    case 'C': {
      EditText v(TrimRight(ItemText(value)));
      if (upper_case) UpperCopy(v.data(), v.data(), v.size());
      shown = TransformString(v, tmpl);
      break;
    }
    case 'D':
      shown = TrimRight(TransformItem(value, tmpl));
      break;
    case 'L':
      shown = TrimLeft(TransformItem(value, tmpl));
      break;
    case 'N': {
      std::string_view t = GetFocus() == window          ? tmpl
                           : display_template != nullptr ? std::string_view(display_template)
                                                         : std::string_view();
      shown = TrimLeft(TransformItem(value, t));
      if (european) ShowNumberText(&shown, decimals > 0);
      break;
    }
    default:
      break;
  }
  SetWindowTextA(window, shown.c_str());
}

void TEdit::PushEditValue() {
  if (window == nullptr || value == nullptr) return;
  EditText text = WindowText(window);
  switch (value_type) {
    case 'C':
      StringNew(value, text);
      break;
    case 'D':
      value->SetDate(TextToJulian(text));
      break;
    case 'L':
      value->SetLogical(!text.empty() && std::strchr("tTyY", text[0]) != nullptr);
      break;
    case 'N':
      NumberTextToItem(NormalizeNumberText(text, european, decimals > 0), value);
      break;
    default:
      break;  // a value of another type stays as it was given
  }
}

void TEdit::ShowNumberForFocus() {
  if (value_type == 'N' && display_template != nullptr) ShowEditValue();
}

void TEdit::SetEditValue(const Item* v) {
  ReplaceItem(value, v);
  value_type = TypeLetter(value);
  ParsePicture();
  ShowEditValue();
  bool showing_change = owner_form != nullptr && owner_form->Is(Family::kForm) &&
                        (static_cast<TForm*>(owner_form)->form_state & FormState::kShowing) != 0;
  if (!showing_change) {
    ObjectWatch alive(this);
    EditChanged();
    if (!alive.Alive()) return;
  }
  if (window == nullptr) return;
  PushEditValue();
  ShowNumberForFocus();
}

void TEdit::SetEditPicture(const Item* v) {
  if (v->IsNil()) {
    TempItem empty;
    StringNew(empty.get(), "");
    ReplaceItem(picture, empty.get());
  } else if (v->IsString()) {
    ReplaceItem(picture, v);
  }
  ParsePicture();
  ShowEditValue();
}

void TEdit::EditChanged() {
  ObjectWatch alive(this);
  if (window != nullptr) PushEditValue();
  if (change_callback != nullptr) {
    change_callback(change_data);
    if (!alive.Alive()) return;
  }
  (void)FireEvent(on_change, *this);
}

void TEdit::SetText(const char* text) {
  TempItem v;
  StringNew(v.get(), text != nullptr ? text : "");
  SetEditValue(v.get());
}

void TEdit::CommitValue() { PushEditValue(); }

// --- window -------------------------------------------------------------------------------------

void TEdit::MeasureAutoHeight() {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = font != nullptr ? SelectObject(dc, font->GetHandle()) : nullptr;
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  if (old != nullptr) SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  auto_height = metrics.tmHeight + 2;
}

void TEdit::FontChanged(TFont* changed) {
  if (auto_size) {
    MeasureAutoHeight();
    ObjectWatch alive(this);
    SendSetBounds(left, top, width, height);
    if (!alive.Alive()) return;
  }
  TWinControl::FontChanged(changed);
}

void TEdit::SetBounds(int32_t l, int32_t t, int32_t w, int32_t h) {
  if (auto_size) h = auto_height + (border_style == 1 ? (look_3d ? 6 : 4) : -1);
  TWinControl::SetBounds(l, t, w, h);
}

void TEdit::CreateParams(lv::CreateParams* params) {
  TWinControl::CreateParams(params);
  InheritSystemClass(params, "Edit");
  theme_class = L"Edit";
  if (border_style == 1) {
    if (look_3d) {
      params->ex_style |= WS_EX_CLIENTEDGE;
    } else {
      params->style |= WS_BORDER;
    }
  }
  if (alignment == 1) params->style |= ES_RIGHT;
  if (alignment == 2) params->style |= ES_CENTER;
  params->style |= ES_AUTOHSCROLL | ES_AUTOVSCROLL;
}

void TEdit::CreateWnd() {
  ObjectWatch alive(this);
  TWinControl::CreateWnd();
  if (!alive.Alive() || window == nullptr) return;
  SendMessageA(window, EM_SETPASSWORDCHAR, password_char, 0);
  SendMessageA(window, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(left_margin, right_margin));
  ShowEditValue();
  PushEditValue();
}

void TEdit::SelectAll() {
  if (window == nullptr) return;
  SendMessageA(window, EM_SETSEL, 0, -1);
  SendMessageA(window, EM_SCROLLCARET, 0, 0);
}

// --- keys ---------------------------------------------------------------------------------------

void TEdit::ApplyEditKey(int32_t k) {
  if (window == nullptr) return;
  int32_t s = 0, e = 0;
  EditSelection(window, &s, &e);
  EditText text = WindowText(window);
  EditKeyResult result = ApplyMaskKey(Mask(), &text, s, e, k);
  if (result.changed) SetWindowTextA(window, text.c_str());
  if (result.move_caret) SendMessageA(window, EM_SETSEL, WPARAM(result.caret), LPARAM(result.caret));
  if (result.changed) EditChanged();
}

LRESULT TEdit::WMChar(WPARAM w, LPARAM) {
  int32_t k = int32_t(w & 0xFF);
  if (IsDroppedChar(k)) return 0;
  ObjectWatch alive(this);
  if (on_key_down != nullptr && bound != nullptr) {
    TempItem key, block(on_key_down), self(bound);
    key->SetInt(k);
    if (EvalEvent(block.get(), self.get(), key.get()) == kUnwind || !alive.Alive()) return 0;
    k = ItemLong(key.get());
  }
  if (k == 0) return 0;  // the event swallowed the character
  ApplyEditKey(k == kEditBackspace ? kEditBackspace : int32_t(uint8_t(k)));
  return 0;
}

LRESULT TEdit::WMKeyDown(WPARAM w, LPARAM l) {
  ObjectWatch alive(this);
  int32_t key = int32_t(w);
  if (key_callback != nullptr) {
    key_callback(key_data, &key);
    if (!alive.Alive()) return 0;
  }
  bool shift = KeyHeld(VK_SHIFT), ctrl = KeyHeld(VK_CONTROL), alt = KeyHeld(VK_MENU);
  if (ctrl && window != nullptr) {
    UINT clipboard = key == 'C' || key == 'c'   ? WM_COPY
                     : key == 'V' || key == 'v' ? WM_PASTE
                     : key == 'X' || key == 'x' ? WM_CUT
                                                : 0;
    if (clipboard != 0) {
      SendMessageA(window, clipboard, 0, 0);
      return 0;
    }
  }
  if (key == VK_DELETE) {
    if (on_key_down != nullptr && bound != nullptr) {
      TempItem value_key, block(on_key_down), self(bound);
      value_key->SetInt(key);
      if (EvalEvent(block.get(), self.get(), value_key.get()) == kUnwind || !alive.Alive()) return 0;
      key = ItemLong(value_key.get());
    }
    if (key == VK_DELETE) ApplyEditKey(kEditDelete);
    return 0;
  }
  if (IsNavigationKey(key)) {
    if (key == VK_RETURN) PushEditValue();
    return TWinControl::WMKeyDown(WPARAM(key), l);
  }
  return DispatchKeyShortcut(uint16_t(key), l, shift, ctrl, alt);
}

LRESULT TEdit::WMCut(WPARAM w, LPARAM l) {
  ObjectWatch alive(this);
  LRESULT result = DefaultWndProc(WM_CUT, w, l);
  if (alive.Alive()) EditChanged();
  return result;
}

LRESULT TEdit::WMPaste(WPARAM w, LPARAM l) {
  ObjectWatch alive(this);
  LRESULT result = DefaultWndProc(WM_PASTE, w, l);
  if (alive.Alive()) EditChanged();
  return result;
}

// --- focus --------------------------------------------------------------------------------------

LRESULT TEdit::WMSetFocus(WPARAM w, LPARAM l) {
  ObjectWatch alive(this);
  LRESULT result = TWinControl::WMSetFocus(w, l);
  if (!alive.Alive() || window == nullptr || GetFocus() != window) return result;
  ShowNumberForFocus();
  if (auto_select) SelectAll();
  return result;
}

LRESULT TEdit::WMLButtonDown(WPARAM w, LPARAM l) {
  ObjectWatch alive(this);
  bool had_focus = window != nullptr && GetFocus() == window;
  LRESULT result = TWinControl::WMLButtonDown(w, l);
  if (alive.Alive() && !had_focus && window != nullptr && GetFocus() == window && auto_select) SelectAll();
  return result;
}

LRESULT TEdit::WMKillFocus(WPARAM w, LPARAM l) {
  PushEditValue();
  ObjectWatch alive(this);
  LRESULT result = TWinControl::WMKillFocus(w, l);
  if (alive.Alive() && window != nullptr && GetFocus() != window) ShowNumberForFocus();
  return result;
}

bool TEdit::CanExit() {
  if (window == nullptr) return true;
  EditText text = WindowText(window);
  switch (value_type) {
    case 'D': {
      bool has_digit = text.find_first_of("0123456789") != EditText::npos;
      if (!has_digit || TextToJulian(text) != 0) return true;
      if (owner_form == nullptr || !owner_form->cancel) SelectAll();
      return false;
    }
    case 'L': {
      if (text.empty()) {
        text = "F";
      } else if (std::strchr("fnty", text[0]) != nullptr) {
        text[0] = char(UpperChar(uint8_t(text[0])));
      }
      SetWindowTextA(window, text.c_str());
      return true;
    }
    case 'N': {
      TempItem number;
      NumberTextToItem(NormalizeNumberText(text, european, decimals > 0), number.get());
      std::string_view tmpl(edit_template != nullptr ? edit_template : "", size_t(template_length));
      EditText shown(TrimLeft(TransformItem(number.get(), tmpl)));
      if (european) ShowNumberText(&shown, decimals > 0);
      SetWindowTextA(window, shown.c_str());
      return true;
    }
    default:
      return true;
  }
}

}  // namespace lv
