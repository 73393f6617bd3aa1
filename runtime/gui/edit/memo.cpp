// TMemo: lines to window text and back, loading a file, typing through
// the system edit, the mouse wheel.
#include "gui/edit/memo.h"

#include "gui/core/lists.h"
#include "gui/core/messages.h"
#include "gui/edit/edit_field.h"
#include "gui/edit/edit_text.h"
#include "gui/graphics/graphic.h"
#include "gui/graphics/pictures.h"
#include "rtl/files.h"
#include "vm/api.h"
#include "vm/gc.h"
#include "vm/memory.h"

namespace lv {

namespace {

constexpr uint16_t kControlStyle = 16544;
constexpr int32_t kWidth = 185;
constexpr int32_t kHeight = 89;
constexpr int16_t kIBeam = -4;
constexpr int32_t kWindowColor = -6;
constexpr uint16_t kSeekEnd = 2;

void LinesGet(const TMemo& self) {
  TTextList* lines = self.lines;
  (void)RetArray(uint32_t(lines->count));
  for (int32_t i = 0; i < lines->count; ++i) {
    const char* line = lines->Get(i);
    ArraySetStringLen(ReturnItem(), uint32_t(i + 1), line, uint32_t(lstrlenA(line)));
  }
}

void LinesSet(TMemo& self, const Item* array) {
  if (!array->IsArray()) {
    (void)GuiError(GuiCode::kArgument);
    return;
  }
  self.lines->Clear();
  uint32_t n = ArrayLen(array);
  for (uint32_t i = 1; i <= n; ++i) {
    const Item* e = ArrayElement(array, i);
    if (e == nullptr || !e->IsString()) {
      (void)GuiError(GuiCode::kArgument);
      return;
    }
    self.lines->Add(ItemString(e));
  }
  self.ShowMemoLines();
}

void LoadFromFileMethod(TMemo& self) { self.LoadFromFile(ParamStr(1)); }

}  // namespace

void TMEMO() { ClassFunction<TMemo>(); }

void TMemo::Init(TObject* owner) {
  TWinControl::Init(owner);
  control_style = kControlStyle;
  class_name = kClassName;
  border_style = 1;
  width = kWidth;
  height = kHeight;
  Set3DLook(true);
  SetTabStop(true);  // joins the form's tab list
  color = kWindowColor;
  brush->SetColor(kWindowColor);
  parent_color = false;
  cursor->id = kIBeam;
  lines = ObjMake<TTextList>();
  lines->Init(nullptr);
  wheel_callback = &TMemo::Wheel;
  wheel_data = this;
}

void TMemo::Destroy() {
  if (on_change != nullptr) TempItemFree(on_change);
  on_change = nullptr;
  ObjDelete(lines);
  lines = nullptr;
  TWinControl::Destroy();
}

void TMemo::RegisterMessages(uint16_t handle) {
  TWinControl::RegisterMessages(handle);
  Messages<TMemo> messages(handle);
  messages.Property<&TMemo::alignment, &TMemo::SetAlignment>("Alignment");
  messages.Property<&TMemo::border_style, &TMemo::SetBorderStyle>("BorderStyle");
  messages.Property<&TMemo::left_margin, &TMemo::SetLeftMargin>("LeftMargin");
  messages.Property<&LinesGet, &LinesSet>("Lines");
  messages.Method<&LoadFromFileMethod>("LoadFromFile");
  messages.Event<&TMemo::on_change>("OnChange");
  RegisterReadOnly(messages);
  messages.Property<&TMemo::right_margin, &TMemo::SetRightMargin>("RightMargin");
  messages.Property<&TMemo::scroll_bars, &TMemo::SetScrollBars>("ScrollBars");
  RegisterSelection(messages);
}

// --- properties -----------------------------------------------------------------------------

void TMemo::SetAlignment(uint8_t value) {
  if (alignment == value) return;
  alignment = value;
  RecreateWnd();
}

void TMemo::SetBorderStyle(uint8_t value) {
  if (border_style == value) return;
  border_style = value;
  RecreateWnd();
}

void TMemo::SetScrollBars(uint8_t value) {
  if (scroll_bars == value) return;
  scroll_bars = value;
  RecreateWnd();
}

void TMemo::SetLeftMargin(int32_t value) {
  if (left_margin == value) return;
  left_margin = value;
  if (window != nullptr) SendMessageA(window, EM_SETMARGINS, EC_LEFTMARGIN, MAKELONG(left_margin, 0));
}

void TMemo::SetRightMargin(int32_t value) {
  if (right_margin == value) return;
  right_margin = value;
  if (window != nullptr) SendMessageA(window, EM_SETMARGINS, EC_RIGHTMARGIN, MAKELONG(0, right_margin));
}

// --- lines ----------------------------------------------------------------------------------

void TMemo::ShowMemoLines() {
  if (window == nullptr) return;
  EditText text;
  for (int32_t i = 0; i < lines->count; ++i) {
    if (i > 0) text += "\r\n";
    text += lines->Get(i);
  }
  TControl::SetText(text.c_str());
}

void TMemo::SetMemoLines(const TTextList& source) {
  lines->Clear();
  for (int32_t i = 0; i < source.count; ++i) lines->Add(static_cast<const char*>(source.items[i]));
  ShowMemoLines();
}

void TMemo::SetText(const char* text) {
  lines->Clear();
  lines->Add(text != nullptr ? text : "");
  ShowMemoLines();
}

// The text's own lines: the window text cut at each CR LF, the system
// edit's line break. Where the window wraps a long line, it stays one
// entry, whole whatever its length.
void TMemo::ReadLinesFromWindow() {
  EditText text = WindowText(window);
  lines->Clear();
  size_t start = 0;
  for (;;) {
    size_t end = text.find("\r\n", start);
    lines->Add(EditText(text, start, end == EditText::npos ? EditText::npos : end - start).c_str());
    if (end == EditText::npos) break;
    start = end + 2;
  }
}

void TMemo::LoadFromFile(const char* file_name) {
  ObjectWatch alive(this);
  EnsureHandle();
  if (!alive.Alive()) return;
  if (owner_form != nullptr && owner_form->window != nullptr) UpdateWindow(owner_form->window);
  FHANDLE h = file_name != nullptr ? FileOpen(file_name, FileOpenMode::kShareAll) : kNoHandle;
  if (h == kNoHandle) return SetText("");
  uint32_t size = FileSeek(h, 0, kSeekEnd);
  (void)FileSeek(h, 0, 0);
  EditText bytes(size_t(size), '\0');
  uint32_t got = size > 0 ? FileReadLarge(h, bytes.data(), size) : 0;
  (void)FileClose(h);
  if (got != size) return SetText("");
  SetText(bytes.c_str());
}

// --- window ---------------------------------------------------------------------------------

void TMemo::CreateParams(lv::CreateParams* params) {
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
  params->style |= ES_MULTILINE | ES_AUTOVSCROLL;
  if (scroll_bars == 1 || scroll_bars == 3) params->style |= WS_HSCROLL;
  if (scroll_bars == 2 || scroll_bars == 3) params->style |= WS_VSCROLL;
}

void TMemo::CreateWnd() {
  ObjectWatch alive(this);
  TWinControl::CreateWnd();
  if (!alive.Alive() || window == nullptr) return;
  SendMessageA(window, EM_LIMITTEXT, 0, 0);
  SendMessageA(window, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(left_margin, right_margin));
  ShowMemoLines();
}

LRESULT TMemo::ReflectedCommand(WPARAM w, LPARAM) {
  if (HIWORD(w) != EN_CHANGE) return 0;
  ObjectWatch alive(this);
  if (change_callback != nullptr) {
    change_callback(change_data);
    if (!alive.Alive()) return 0;
  }
  (void)FireEvent(on_change, *this);
  return 0;
}

LRESULT TMemo::WMChar(WPARAM w, LPARAM l) {
  int32_t k = int32_t(w);
  if (k == VK_TAB) return 0;
  if (on_key_down != nullptr && bound != nullptr) {
    ObjectWatch alive(this);
    TempItem key, block(on_key_down), self(bound);
    key->SetInt(k);
    if (EvalEvent(block.get(), self.get(), key.get()) == kUnwind || !alive.Alive()) return 0;
    k = ItemLong(key.get());
  }
  if (k == 0) return 0;
  return DefaultWndProc(WM_CHAR, WPARAM(k), l);
}

LRESULT TMemo::WMEraseBkgnd(WPARAM w, LPARAM l) {
  if (l != LPARAM(w)) return 1;  // only the erase of the double-buffered paint draws
  RECT client{};
  ::GetClientRect(window, &client);
  if (brush != nullptr) FillRect(reinterpret_cast<HDC>(w), &client, brush->GetHandle());
  return 1;
}

LRESULT TMemo::WMKillFocus(WPARAM w, LPARAM l) {
  ObjectWatch alive(this);
  LRESULT result = TWinControl::WMKillFocus(w, l);
  if (alive.Alive() && window != nullptr && GetFocus() != window) ReadLinesFromWindow();
  return result;
}

// One notch scrolls a line, two three lines, any other count a page.
void TMemo::Wheel(void* data, TControl*, int32_t direction, int32_t notches) {
  auto* self = static_cast<TMemo*>(data);
  if (!self->enabled || self->window == nullptr) return;
  bool up = direction != 0;
  if (notches == 1 || notches == 2) {
    for (int32_t i = 0; i < (notches == 1 ? 1 : 3); ++i)
      SendMessageA(self->window, EM_SCROLL, up ? SB_LINEUP : SB_LINEDOWN, 0);
    return;
  }
  SendMessageA(self->window, EM_SCROLL, up ? SB_PAGEUP : SB_PAGEDOWN, 0);
}

}  // namespace lv
