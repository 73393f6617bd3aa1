// The grid's bars: the header and footer (THeaderControl: one section per
// column, resized by dragging a divider unless the columns are fixed), the
// two scroll bars (TScrollBar, whose codes reach the grid through their
// scroll callback), and the corner panel between the bars (a TPanel
// without bevels in the button-face colour, held as a part of the grid).
//
// A header's sections hold every column, those scrolled out at the left
// included; the bar is moved left by their widths, so section i is always
// column i + 1. Its width is the sum of its sections (stretch-last off).
#include <windows.h>

#include <cstring>

#include "gui/buttons/buttons.h"
#include "gui/controls/links.h"
#include "gui/core/lists.h"
#include "gui/edit/edit.h"
#include "gui/graphics/graphic.h"
#include "gui/grid/grid.h"
#include "gui/headers/headers.h"
#include "gui/panel/panel.h"
#include "gui/widgets/widgets.h"
#include "vm/api.h"
#include "vm/memory.h"

namespace lv {

namespace {

constexpr int32_t kButtonFace = -16;

void Scrolled(void* data, TScrollBar* bar, int32_t code) {
  auto* grid = static_cast<TStringGrid*>(data);
  if (bar == grid->vbar) {
    grid->VerticalScroll(code, bar->position);
  } else {
    grid->HorizontalScroll(code, bar->position);
  }
}

void Resized(void* data, THeaderControl* bar, int32_t section, int32_t width) {
  static_cast<TStringGrid*>(data)->HeaderResized(bar, section, width);
}

void Clicked(void* data, THeaderControl* bar, int32_t section) {
  static_cast<TStringGrid*>(data)->HeaderClicked(bar, section);
}

// The hook of the header's and the footer's font: the grid's, which finds
// the bar by its font.
void BarFontChanged(TObject* object, TGraphic* graphic) {
  auto* grid = static_cast<TStringGrid*>(object);
  for (THeaderControl* bar : {grid->header, grid->footer}) {
    if (bar != nullptr && static_cast<TGraphic*>(bar->font) == graphic) {
      grid->HeaderFontChanged(bar);
      return;
    }
  }
}

void Delegate(TStringGrid& grid, TWinControl* part) {
  part->focus_delegate = &grid;
  part->wheel_callback = &GridWheelCallback;
  part->wheel_data = &grid;
}

}  // namespace

void GridBarsMake(TStringGrid& grid) {
  for (THeaderControl** bar : {&grid.header, &grid.footer}) {
    *bar = MakeBound<THeaderControl>(&grid);
    (*bar)->width = 0;
    (*bar)->stretch_last = 0;
    (*bar)->resize_callback = &Resized;
    (*bar)->resize_data = &grid;
    (*bar)->click_callback = &Clicked;
    (*bar)->header_click_data = &grid;
    (*bar)->font->SetChangeHook({&BarFontChanged, &grid});
    Delegate(grid, *bar);
  }
  grid.footer->visible = false;
  for (TScrollBar** bar : {&grid.hbar, &grid.vbar}) {
    *bar = MakeBound<TScrollBar>(&grid);
    (*bar)->scroll_callback = &Scrolled;
    (*bar)->scroll_data = &grid;
    Delegate(grid, *bar);
  }
  grid.vbar->SetKind(1);
  grid.hbar->SetMin(0);
  grid.corner = MakeBound<TPanel>(&grid);
  grid.corner->holder = &grid;
  grid.corner->bevel_inner = Bevel::kNone;
  grid.corner->bevel_outer = Bevel::kNone;
  grid.corner->color = kButtonFace;
  grid.corner->brush->SetColor(kButtonFace);
  grid.corner->wheel_callback = &GridWheelCallback;
  grid.corner->wheel_data = &grid;
}

void GridBarsCreate(TStringGrid& grid) {
  for (TWinControl* part : {static_cast<TWinControl*>(grid.header), static_cast<TWinControl*>(grid.footer),
                            static_cast<TWinControl*>(grid.hbar), static_cast<TWinControl*>(grid.vbar),
                            static_cast<TWinControl*>(grid.search_label),
                            static_cast<TWinControl*>(grid.corner), static_cast<TWinControl*>(grid.editor)}) {
    if (part != nullptr && part->window == nullptr) part->EnsureHandle();
  }
}

void TStringGrid::HeaderFontChanged(THeaderControl* bar) {
  ObjectWatch alive(this);
  // The bar takes its new font and that font's height, hidden or not: the
  // font reaches the bar's window only here, and a bar shown later must
  // show it.
  bar->FontChanged(bar->font);
  if (!alive.Alive()) return;
  if (bar == header) header_height = show_header ? header->height - (header->window != nullptr ? 2 : 1) : 0;
  if (bar == footer && !show_footer) return;
  Layout();
  Invalidated();
}

int32_t GridTitleCount(const THeaderControl& bar) { return bar.items != nullptr ? bar.items->count : 0; }

int32_t GridHeaderCharWidth(const THeaderControl& bar) {
  HDC screen = GetDC(nullptr);
  HGDIOBJ old = SelectObject(screen, bar.font->GetHandle());
  SIZE size{};
  GetTextExtentPoint32A(screen, "B", 1, &size);
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  return size.cx;
}

int32_t GridHeaderTitleLength(const THeaderControl& bar, int32_t i) {
  if (i < 0 || i >= GridTitleCount(bar)) return -1;
  return int32_t(std::strlen(bar.items->Get(i)));
}

void GridHeaderSetTitles(THeaderControl& bar, const Item* titles) {
  TTextList* texts = ObjMake<TTextList>();
  texts->Init(nullptr);
  uint32_t n = ArrayLen(titles);
  for (uint32_t i = 1; i <= n; ++i) {
    char* text = ItemStringDup(ArrayElement(titles, i));
    (void)texts->Add(text != nullptr ? text : "");
    MemFree(text);
  }
  HeaderSetItems(&bar, *texts);
  ObjDelete(texts);
}

int32_t GridBarThickness(const TScrollBar& bar) {
  return GetSystemMetrics(bar.kind == 1 ? SM_CXVSCROLL : SM_CYHSCROLL);
}

void GridBarSetRange(TScrollBar& bar, int32_t max) { bar.SetMax(max); }

void GridBarSetPosition(TScrollBar& bar, int32_t position) { bar.SetPosition(position); }

}  // namespace lv
