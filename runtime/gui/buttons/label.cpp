// TLabel: text painted by the library over its parent's background,
// aligned, wrapped, bordered and sized to its text.
#include <cstring>

#include "gui/buttons/buttons.h"
#include "gui/controls/links.h"
#include "gui/core/messages.h"
#include "gui/graphics/graphic.h"
#include "vm/memory.h"

namespace lv {

namespace {

constexpr int32_t kBorderExtraWidth = 5;
constexpr int32_t kBorderExtraHeight = 3;
constexpr int kEditPart = 1, kEditState = 1;  // the themed edit border

UINT AlignmentFormat(uint8_t alignment) {
  return alignment == 0 ? DT_LEFT : alignment == 1 ? DT_RIGHT : DT_CENTER;
}

}  // namespace

void InvalidateNoErase(const TWinControl& control) {
  // InvalidateRect with a null window would repaint every window on the screen, so a control
  // without a window is skipped.
  if (control.window != nullptr) InvalidateRect(control.window, nullptr, FALSE);
}

void TLABEL() { ClassFunction<TLabel>(); }

void TLabel::Init(TObject* owner) {
  TWinControl::Init(owner);
  class_name = kClassName;
  alignment = 0;
  // Replaces the member's initial false: a new label follows its text until AutoSize is turned
  // off.
  auto_size = true;
  border_style = 0;
  transparent = true;
  word_wrap = false;
  not_focus_stop = true;
  parent_color = false;
  tab_stop = false;
}

void TLabel::RegisterMessages(uint16_t handle) {
  TWinControl::RegisterMessages(handle);
  Messages<TLabel> messages(handle);
  messages.Property<&TLabel::alignment, &TLabel::SetAlignment>("Alignment");
  messages.Property<&TLabel::auto_size, &TLabel::SetAutoSize>("AutoSize");
  messages.Property<&TLabel::border_style, &TLabel::SetBorderStyle>("BorderStyle");
  messages.Property<&TLabel::transparent, &TLabel::SetTransparent>("Transparent");
  messages.Property<&TLabel::word_wrap, &TLabel::SetWordWrap>("WordWrap");
}

void TLabel::AdjustSize() {
  if (!auto_size) return;
  // GetText hands over a heap copy, which is freed below once it is measured.
  char* caption = GetText();
  // The screen's DC lets the text be measured before the label has a window.
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = font != nullptr ? SelectObject(dc, font->GetHandle()) : nullptr;
  // DT_CALCRECT only measures. Without DT_WORDBREAK the caption's own line breaks, not WordWrap,
  // decide the number of lines.
  RECT r = {0, 0, GetSystemMetrics(SM_CXSCREEN), 0};
  DrawTextA(dc, caption, -1, &r, DT_CALCRECT | DT_EXPANDTABS);
  if (old != nullptr) SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  MemFree(caption);
  int32_t w = r.right - r.left, h = r.bottom - r.top;
  // A text of 60 by 13 gives a bordered label of 65 by 16.
  if (border_style == 1) {
    w += kBorderExtraWidth;
    h += kBorderExtraHeight;
  }
  // Calls the base version: the label's own SetBounds calls AdjustSize and would recurse without
  // end.
  TWinControl::SetBounds(left, top, w, h);
}

void TLabel::SetAlignment(uint8_t value) {
  if (alignment == value) return;
  alignment = value;
  InvalidateNoErase(*this);
  if (parent != nullptr && parent->window != nullptr) UpdateWindow(parent->window);
}

void TLabel::SetAutoSize(bool flag) {
  // Turning it off keeps the present size; turning it on, even when it is already on, measures
  // again.
  auto_size = flag;
  if (flag) AdjustSize();
}

void TLabel::SetBorderStyle(uint8_t value) {
  if (border_style == value) return;
  border_style = value;
  // The border is a window style set in CreateParams, so the window is recreated; the size then
  // follows because a border adds to it.
  RecreateWnd();
  AdjustSize();
}

void TLabel::SetTransparent(bool flag) {
  transparent = flag;
  InvalidateNoErase(*this);
}

void TLabel::SetWordWrap(bool flag) {
  word_wrap = flag;
  InvalidateNoErase(*this);
}

void TLabel::FontChanged(TFont* changed) {
  ObjectWatch alive(this);
  // Resizing can repaint the parent and run program code that destroys the label, hence the check
  // before the base call.
  AdjustSize();
  if (alive.Alive()) TWinControl::FontChanged(changed);
}

void TLabel::SetBounds(int32_t l, int32_t t, int32_t w, int32_t h) {
  ObjectWatch alive(this);  // the move repaints the parent, whose OnPaint may destroy the label
  // The base call stores the new left and top first, because AdjustSize reuses them. With
  // AutoSize, SetBounds(10, 20, 200, 50) on an unbordered text of 60 by 13 ends as 10, 20, 60, 13.
  TWinControl::SetBounds(l, t, w, h);
  if (alive.Alive()) AdjustSize();  // the text's size wins over the one asked for
}

void TLabel::SetText(const char* value) {
  ObjectWatch alive(this);
  // The text is stored before AdjustSize, which reads it back through GetText.
  TWinControl::SetText(value);
  if (!alive.Alive()) return;
  AdjustSize();
  InvalidateNoErase(*this);
}

void TLabel::ParentColorChanged() {
  ObjectWatch alive(this);
  TWinControl::ParentColorChanged();
  // Only a transparent label shows its parent's colour, so an opaque one needs no repaint.
  if (alive.Alive() && transparent) InvalidateNoErase(*this);
}

void TLabel::CreateParams(lv::CreateParams* params) {
  TWinControl::CreateParams(params);
  if (border_style == 1) params->style |= WS_BORDER;
  // Replaces the class styles the base chose. CS_HREDRAW and CS_VREDRAW repaint the whole label on
  // a change of size, as right-aligned or centred text moves with it.
  params->window_class.style = CS_SAVEBITS | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
}

void TLabel::Paint(HDC dc) {
  RECT r{};
  ::GetClientRect(window, &r);
  if (border_style == 1) r.left += 1;
  char* caption = GetText();
  COLORREF old_text = SetTextColor(dc, ResolveColor(font != nullptr ? font->color : 0));
  // Keeps the text's own background from covering what WMEraseBkgnd left there.
  int old_mode = SetBkMode(dc, TRANSPARENT);
  HGDIOBJ old_font = font != nullptr ? SelectObject(dc, font->GetHandle()) : nullptr;
  UINT format = DT_EXPANDTABS | DT_VCENTER | AlignmentFormat(alignment);
  if (word_wrap) format |= DT_WORDBREAK;
  DrawTextA(dc, caption, -1, &r, format);
  // The DC belongs to the caller, so its font, mode and colour are put back before returning.
  if (old_font != nullptr) SelectObject(dc, old_font);
  SetBkMode(dc, old_mode);
  SetTextColor(dc, old_text);
  MemFree(caption);
}

LRESULT TLabel::WMEraseBkgnd(WPARAM w, LPARAM l) { return EraseOwnBackground(*this, transparent, w, l); }

LRESULT TLabel::WMNCPaint(WPARAM w, LPARAM l) {
  ObjectWatch alive(this);
  // The default drawing comes first: when a check below fails, the plain border it drew remains.
  LRESULT result = DefaultWndProc(WM_NCPAINT, w, l);
  if (!alive.Alive() || window == nullptr || border_style != 1 || !g_application.use_themes || !themed)
    return result;
  const ThemeApi& api = g_application.theme;
  if (api.open_theme_data == nullptr || api.draw_theme_background == nullptr ||
      api.close_theme_data == nullptr)
    return result;
  HANDLE edit = api.open_theme_data(window, L"Edit");
  if (edit == nullptr) return result;
  RECT r{};
  GetWindowRect(window, &r);
  // GetWindowRect answers screen coordinates, but a window DC starts at 0, 0: (100, 50)-(165, 66)
  // becomes (0, 0)-(65, 16).
  OffsetRect(&r, -r.left, -r.top);
  HDC dc = GetWindowDC(window);
  // Leaves only the outer frame, one pixel wide, open to drawing, so the theme's fill cannot cover
  // the text.
  ExcludeClipRect(dc, 1, 1, r.right - 1, r.bottom - 1);
  api.draw_theme_background(edit, dc, kEditPart, kEditState, &r, nullptr);
  ReleaseDC(window, dc);
  api.close_theme_data(edit);
  return result;
}

}  // namespace lv
