// Natives of the grid test: the grid's inner state that no property
// shows (visible rows, header height, scroll bars, editor), its child
// windows, a paint into a bitmap read back pixel by pixel, and messages
// to any window.
#include <windows.h>

#include "gui/buttons/buttons.h"
#include "gui/edit/edit.h"
#include "gui/grid/grid.h"
#include "gui/headers/headers.h"
#include "gui/panel/panel.h"
#include "gui/widgets/widgets.h"
#include "vm/api.h"
#include "vm/gc.h"

namespace lv {

namespace {

TStringGrid* GridParam(int n) {
  TObject* object = ParamGuiObject(n);
  return object != nullptr && object->Is(Family::kWinControl) ? static_cast<TStringGrid*>(object) : nullptr;
}

void SetNumber(Item* array, uint32_t i, int32_t value) {
  Item v;
  v.SetInt(value);
  (void)ArraySet(array, i, &v);
}

HBITMAP g_snapshot = nullptr;
HDC g_snapshot_dc = nullptr;

}  // namespace

// (oGrid) -> {nVisibleRows, nHeaderHeight, nVMax, nVPos, nHMax, nHPos,
// lEditorVisible, lLabelVisible, nVisibleCols, nCurrentCol, nTextHeight}
void TestGridState() {
  TStringGrid* g = GridParam(1);
  if (g == nullptr) return;
  (void)RetArray(11);
  Item* out = ReturnItem();
  SetNumber(out, 1, g->visible_rows);
  SetNumber(out, 2, g->header_height);
  SetNumber(out, 3, g->vbar->max);
  SetNumber(out, 4, g->vbar->position);
  SetNumber(out, 5, g->hbar->max);
  SetNumber(out, 6, g->hbar->position);
  Item flag;
  flag.SetLogical(g->editor != nullptr && g->editor->window != nullptr && IsWindowVisible(g->editor->window));
  (void)ArraySet(out, 7, &flag);
  flag.SetLogical(g->search_label != nullptr && g->search_label->window != nullptr &&
                  IsWindowVisible(g->search_label->window));
  (void)ArraySet(out, 8, &flag);
  SetNumber(out, 9, g->visible_cols);
  SetNumber(out, 10, g->current_col);
  SetNumber(out, 11, g->text_height);
}

// (oGrid, nPart) -> the window of a part: 1 header, 2 footer, 3 horizontal
// bar, 4 vertical bar, 5 editor, 6 corner panel.
void TestGridPart() {
  TStringGrid* g = GridParam(1);
  if (g == nullptr) return RetDouble(0);
  HWND parts[] = {g->header->window, g->footer->window, g->hbar->window,
                  g->vbar->window,   g->editor->window, g->corner->window};
  int n = ParamInt(2);
  RetDouble(n >= 1 && n <= 6 ? double(reinterpret_cast<uintptr_t>(parts[n - 1])) : 0);
}

// (nWindow, nMessage, nWParam, nLParam) -> SendMessageA's answer.
void TestSendWindow() {
  auto window = reinterpret_cast<HWND>(uintptr_t(ParamDouble(1)));
  RetDouble(double(SendMessageA(window, UINT(ParamLong(2)), WPARAM(ParamDouble(3)), LPARAM(ParamDouble(4)))));
}

// (nWindow, nMessage, nWParam, nLParam): PostMessageA.
void TestPostWindow() {
  auto window = reinterpret_cast<HWND>(uintptr_t(ParamDouble(1)));
  PostMessageA(window, UINT(ParamLong(2)), WPARAM(ParamDouble(3)), LPARAM(ParamDouble(4)));
}

// (oGrid) -> lPainted: paints the grid as its window paint does, into a
// bitmap of its client size that TestGridPixel reads.
void TestGridSnapshot() {
  TStringGrid* g = GridParam(1);
  if (g == nullptr || g->window == nullptr) return RetLogical(0);
  RECT client{};
  ::GetClientRect(g->window, &client);
  if (g_snapshot_dc != nullptr) {
    DeleteDC(g_snapshot_dc);
    DeleteObject(g_snapshot);
  }
  HDC screen = GetDC(nullptr);
  g_snapshot = CreateCompatibleBitmap(screen, client.right, client.bottom);
  g_snapshot_dc = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  SelectObject(g_snapshot_dc, g_snapshot);
  HGDIOBJ font = GetCurrentObject(g_snapshot_dc, OBJ_FONT), pen = GetCurrentObject(g_snapshot_dc, OBJ_PEN);
  ObjectWatch alive(g);
  (void)g->WMEraseBkgnd(reinterpret_cast<WPARAM>(g_snapshot_dc), reinterpret_cast<LPARAM>(g_snapshot_dc));
  if (alive.Alive()) g->Paint(g_snapshot_dc);
  // The paint gives the device context back as it found it.
  RetLogical(GetCurrentObject(g_snapshot_dc, OBJ_FONT) == font &&
             GetCurrentObject(g_snapshot_dc, OBJ_PEN) == pen);
}

// (nX, nY) -> the colour of the last snapshot's pixel as RGB.
void TestGridPixel() {
  if (g_snapshot_dc == nullptr) return RetLong(-1);
  RetLong(int32_t(GetPixel(g_snapshot_dc, ParamInt(1), ParamInt(2))));
}

// (oGrid, nPosition): the vertical bar's scroll box dragged to a position,
// as the bar reports it while the user holds it (code 5).
void TestGridThumb() {
  TStringGrid* g = GridParam(1);
  if (g == nullptr || g->vbar == nullptr) return;
  g->vbar->SetPosition(ParamLong(2));
  if (g->vbar->scroll_callback != nullptr)
    g->vbar->scroll_callback(g->vbar->scroll_data, g->vbar, SB_THUMBTRACK);
}

// () -> the process's GDI objects.
void TestGdiObjects() { RetLong(int32_t(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS))); }

}  // namespace lv

namespace lv {

// (aArray, nLength): shortens the array in place (the runtime has no ASIZE).
void TestShrink() {
  Item* array = ParamItem(1, ItemType::kArray);
  if (array == nullptr) return;
  int32_t delta = ParamLong(2) - int32_t(ArrayLen(array));
  if (delta < 0) (void)ArrayGrowBy(array, delta);
}

}  // namespace lv
