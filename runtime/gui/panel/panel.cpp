// TPanel: bevels, caption and background of the self-painted container.
#include "gui/panel/panel.h"

#include "gui/buttons/buttons.h"
#include "gui/controls/links.h"
#include "gui/core/messages.h"
#include "gui/graphics/graphic.h"
#include "vm/memory.h"

namespace lv {

namespace {

constexpr int32_t kWidth = 185;
constexpr int32_t kHeight = 41;

UINT EdgeFlags(uint8_t outer, uint8_t inner) {
  UINT flags = 0;
  if (outer == Bevel::kLowered) flags |= BDR_SUNKENOUTER;
  if (outer == Bevel::kRaised) flags |= BDR_RAISEDOUTER;
  if (inner == Bevel::kLowered) flags |= BDR_SUNKENINNER;
  if (inner == Bevel::kRaised) flags |= BDR_RAISEDINNER;
  return flags;
}

int32_t BevelCount(uint8_t outer, uint8_t inner) {
  return (outer == Bevel::kLowered || outer == Bevel::kRaised ? 1 : 0) +
         (inner == Bevel::kLowered || inner == Bevel::kRaised ? 1 : 0);
}

}  // namespace

void TPANEL() { ClassFunction<TPanel>(); }

void TPanel::Init(TObject* owner) {
  TWinControl::Init(owner);
  class_name = kClassName;
  width = kWidth;
  height = kHeight;
  alignment = 2;
  bevel_inner = Bevel::kRaised;
  bevel_outer = Bevel::kRaised;
  not_focus_stop = true;
  parent_color = false;
}

void TPanel::RegisterMessages(uint16_t handle) {
  TWinControl::RegisterMessages(handle);
  Messages<TPanel> messages(handle);
  messages.Property<&TPanel::alignment, &TPanel::SetAlignment>("Alignment");
  messages.Property<&TPanel::bevel_inner, &TPanel::SetBevelInner>("BevelInner");
  messages.Property<&TPanel::bevel_outer, &TPanel::SetBevelOuter>("BevelOuter");
  messages.Property<&TPanel::transparent, &TPanel::SetTransparent>("Transparent");
}

void TPanel::SetAlignment(uint8_t value) {
  if (alignment == value) return;
  alignment = value;
  InvalidateNoErase(*this);
}

void TPanel::SetBevelInner(uint8_t value) {
  if (bevel_inner == value) return;
  bevel_inner = value;
  InvalidateNoErase(*this);
}

void TPanel::SetBevelOuter(uint8_t value) {
  if (bevel_outer == value) return;
  bevel_outer = value;
  InvalidateNoErase(*this);
}

void TPanel::SetTransparent(bool flag) {
  if (transparent == flag) return;
  transparent = flag;
  InvalidateNoErase(*this);
}

void TPanel::SetText(const char* value) {
  ObjectWatch alive(this);
  TWinControl::SetText(value);
  if (alive.Alive() && window != nullptr) InvalidateNoErase(*this);
}

void TPanel::ParentColorChanged() {
  ObjectWatch alive(this);
  TWinControl::ParentColorChanged();
  if (alive.Alive() && transparent && window != nullptr) InvalidateNoErase(*this);
}

void TPanel::AdjustClientRect(RECT* rect) {
  TWinControl::AdjustClientRect(rect);
  int32_t d = bevel_inner != Bevel::kNone ? 2 : bevel_outer != Bevel::kNone ? 1 : 0;
  InflateRect(rect, -d, -d);
}

void TPanel::Paint(HDC dc) {
  RECT r{};
  ::GetClientRect(window, &r);
  UINT edge = EdgeFlags(bevel_outer, bevel_inner);
  int32_t w = BevelCount(bevel_outer, bevel_inner);
  if (edge != 0) DrawEdge(dc, &r, edge, BF_RECT);
  char* caption = GetText();
  if (caption != nullptr && caption[0] != '\0') {
    int saved = SaveDC(dc);
    SetTextColor(dc, ResolveColor(font != nullptr ? font->color : 0));
    SetBkColor(dc, ResolveColor(brush != nullptr ? brush->color : color));
    if (font != nullptr) SelectObject(dc, font->GetHandle());
    w += 1;
    InflateRect(&r, -w, -w);
    int32_t b = (height + (font != nullptr ? font->height : 0) - 4) / 2;
    r.top += b - 1;
    r.bottom -= b - 1;
    SetBkMode(dc, TRANSPARENT);
    UINT format = DT_EXPANDTABS | DT_VCENTER |
                  (alignment == 1   ? DT_RIGHT
                   : alignment == 2 ? DT_CENTER
                                    : DT_LEFT);
    DrawTextA(dc, caption, -1, &r, format);
    RestoreDC(dc, saved);
  }
  MemFree(caption);
}

LRESULT TPanel::WMEraseBkgnd(WPARAM w, LPARAM l) { return EraseOwnBackground(*this, transparent, w, l); }

}  // namespace lv
