// The grid's child windows: the header and footer bars (the system's
// header class: one section per column, resized by dragging a divider
// unless the columns are fixed), the two scroll bars (the system's
// scroll-bar class, whose codes reach the grid as WM_HSCROLL and
// WM_VSCROLL), and the corner panel between them.
//
// A header's sections hold every column, those scrolled out at the left
// included; the bar is moved left by their widths, so section i is always
// column i + 1.
#include <windows.h>
// the common controls need the types of windows.h first
#include <commctrl.h>

#include <cstring>

#include "gui/buttons/buttons.h"
#include "gui/controls/links.h"
#include "gui/core/lists.h"
#include "gui/graphics/graphic.h"
#include "gui/grid/grid.h"
#include "vm/api.h"
#include "vm/memory.h"

namespace lv {

namespace {

constexpr int32_t kHeaderTextExtra = 4;

void InitHeaderClass() {
  static bool done = false;
  if (done) return;
  done = true;
  HMODULE library = LoadLibraryA("comctl32.dll");
  if (library == nullptr) return;
  using InitFn = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
  auto init =
      reinterpret_cast<InitFn>(reinterpret_cast<void*>(GetProcAddress(library, "InitCommonControlsEx")));
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
  if (init != nullptr) (void)init(&controls);
}

HWND MakeChild(HWND parent, const char* cls, DWORD style) {
  return CreateWindowExA(0, cls, "", WS_CHILD | WS_CLIPSIBLINGS | style, 0, 0, 0, 0, parent, nullptr,
                         ModuleInstance(), nullptr);
}

void InsertSections(GridHeaderBar& bar) {
  if (bar.window == nullptr) return;
  while (SendMessageA(bar.window, HDM_GETITEMCOUNT, 0, 0) > 0) SendMessageA(bar.window, HDM_DELETEITEM, 0, 0);
  for (int32_t i = 0; i < bar.titles->count; ++i) {
    HDITEMA item{};
    item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
    item.pszText = static_cast<char*>(bar.titles->items[i]);
    item.cxy = 0;
    item.fmt = HDF_STRING | HDF_CENTER;
    SendMessageA(bar.window, HDM_INSERTITEMA, WPARAM(i), reinterpret_cast<LPARAM>(&item));
  }
}

}  // namespace

void GridHeaderMeasure(GridHeaderBar& bar) {
  HDC screen = GetDC(nullptr);
  HGDIOBJ old = SelectObject(screen, bar.font->GetHandle());
  TEXTMETRICA metrics{};
  GetTextMetricsA(screen, &metrics);
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  bar.height = metrics.tmHeight + kHeaderTextExtra;
}

int32_t GridHeaderCharWidth(const GridHeaderBar& bar) {
  HDC screen = GetDC(nullptr);
  HGDIOBJ old = SelectObject(screen, bar.font->GetHandle());
  SIZE size{};
  GetTextExtentPoint32A(screen, "B", 1, &size);
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  return size.cx;
}

int32_t GridHeaderTitleLength(GridHeaderBar& bar, int32_t i) {
  if (i < 0 || i >= bar.titles->count) return -1;
  return int32_t(std::strlen(static_cast<const char*>(bar.titles->items[i])));
}

void GridBarsCreate(TStringGrid& grid) {
  InitHeaderClass();
  for (GridHeaderBar* bar : {&grid.header, &grid.footer}) {
    bar->window =
        MakeChild(grid.window, WC_HEADERA, HDS_BUTTONS | HDS_FULLDRAG | (bar->visible ? WS_VISIBLE : 0));
    if (bar->window == nullptr) continue;
    SendMessageA(bar->window, WM_SETFONT, reinterpret_cast<WPARAM>(bar->font->GetHandle()), 0);
    InsertSections(*bar);
  }
  grid.hbar.window = MakeChild(grid.window, "SCROLLBAR", SBS_HORZ | (grid.hbar.visible ? WS_VISIBLE : 0));
  grid.vbar.window = MakeChild(grid.window, "SCROLLBAR", SBS_VERT | (grid.vbar.visible ? WS_VISIBLE : 0));
  grid.vbar.min = 1;
  grid.hbar.min = 0;
  for (GridScrollBar* bar : {&grid.hbar, &grid.vbar}) {
    GridBarSetRange(*bar, bar->max);
    GridBarSetPosition(*bar, bar->position);
  }
  grid.corner = MakeChild(grid.window, "STATIC", 0);
  if (grid.search_label != nullptr && grid.search_label->window == nullptr) grid.search_label->EnsureHandle();
}

void GridBarsThemed(TStringGrid& grid, bool flag) {
  if (g_application.theme.set_window_theme == nullptr) return;
  for (HWND w : {grid.header.window, grid.footer.window, grid.hbar.window, grid.vbar.window}) {
    if (w != nullptr)
      (void)g_application.theme.set_window_theme(w, flag ? nullptr : L"", flag ? nullptr : L"");
  }
}

void GridHeaderSetTitles(TStringGrid& grid, GridHeaderBar& bar, const Item* titles) {
  for (int32_t i = 0; i < bar.titles->count; ++i) MemFree(bar.titles->items[i]);
  bar.titles->Clear();
  uint32_t n = ArrayLen(titles);
  bool one_empty = n == 1 && ArrayElement(titles, 1)->StrLen() == 0;
  for (uint32_t i = 1; i <= n && !one_empty; ++i) {
    const Item* e = ArrayElement(titles, i);
    uint32_t length = e->StrLen();
    auto* copy = static_cast<char*>(MemAlloc(length + 1));
    std::memcpy(copy, ItemString(e), length);
    copy[length] = '\0';
    bar.titles->Add(copy);
  }
  InsertSections(bar);
  GridHeaderUpdate(grid, bar);
}

void GridHeaderUpdate(TStringGrid&, GridHeaderBar& bar) {
  if (bar.window == nullptr) return;
  int32_t total = 0;
  int32_t n = int32_t(SendMessageA(bar.window, HDM_GETITEMCOUNT, 0, 0));
  for (int32_t i = 0; i < n; ++i) {
    HDITEMA item{};
    item.mask = HDI_WIDTH | HDI_FORMAT | HDI_TEXT;
    int32_t w = i < bar.sizes->count ? int32_t(reinterpret_cast<intptr_t>(bar.sizes->items[i])) : 0;
    int32_t a = i < bar.alignments->count ? int32_t(reinterpret_cast<intptr_t>(bar.alignments->items[i])) : 2;
    item.cxy = w;
    item.fmt = HDF_STRING | (a == 0 ? HDF_LEFT : a == 1 ? HDF_RIGHT : HDF_CENTER);
    item.pszText = i < bar.titles->count ? static_cast<char*>(bar.titles->items[i]) : const_cast<char*>("");
    SendMessageA(bar.window, HDM_SETITEMA, WPARAM(i), reinterpret_cast<LPARAM>(&item));
    total += w;
  }
  RECT r{};
  GetWindowRect(bar.window, &r);
  MapWindowPoints(nullptr, GetParent(bar.window), reinterpret_cast<POINT*>(&r), 2);
  SetWindowPos(bar.window, nullptr, r.left, r.top, total, bar.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void GridBarFontChanged(TStringGrid& grid, GridHeaderBar& bar) {
  GridHeaderMeasure(bar);
  if (bar.window != nullptr)
    SendMessageA(bar.window, WM_SETFONT, reinterpret_cast<WPARAM>(bar.font->GetHandle()), 1);
  if (&bar == &grid.header)
    grid.header_height = !bar.visible ? 0 : bar.window != nullptr ? bar.height - 2 : bar.height - 1;
  else if (!bar.visible)
    return;
  grid.Layout();
  grid.Invalidated();
}

void GridBarSetRange(GridScrollBar& bar, int32_t max) {
  bar.max = max < bar.min ? bar.min : max;
  if (bar.position > bar.max) bar.position = bar.max;
  if (bar.window == nullptr) return;
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, bar.min, bar.max, 1, bar.position, 0};
  SetScrollInfo(bar.window, SB_CTL, &info, TRUE);
}

void GridBarSetPosition(GridScrollBar& bar, int32_t position) {
  bar.position = position < bar.min ? bar.min : position > bar.max ? bar.max : position;
  if (bar.window != nullptr) SetScrollPos(bar.window, SB_CTL, bar.position, TRUE);
}

void GridBarPlace(GridScrollBar& bar, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (bar.window != nullptr) SetWindowPos(bar.window, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

int32_t GridBarThickness(const GridScrollBar& bar) {
  return GetSystemMetrics(bar.vertical ? SM_CXVSCROLL : SM_CYHSCROLL);
}

}  // namespace lv
