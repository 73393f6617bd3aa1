// Movements of the grid's current cell (keys, mouse, wheel, scroll bars,
// properties), Refresh, resizing, the header's clicks and drags, the
// in-place editor and the incremental search.
//
// Each movement keeps the data source on Row. Every data-source message
// and event may end the movement (BREAK) or destroy the grid: Ask answers
// false, and the movement returns at once without touching the grid.
#include <windows.h>
// the common controls need the types of windows.h first
#include <commctrl.h>

#include <cstdlib>
#include <cstring>

#include "gui/buttons/buttons.h"
#include "gui/controls/links.h"
#include "gui/core/events.h"
#include "gui/core/gui_error.h"
#include "gui/core/lists.h"
#include "gui/core/strings.h"
#include "gui/edit/edit.h"
#include "gui/graphics/graphic.h"
#include "gui/grid/grid.h"
#include "gui/headers/headers.h"
#include "gui/widgets/widgets.h"
#include "vm/api.h"
#include "vm/memory.h"

namespace lv {

namespace {

constexpr int32_t kWheelDelta = 120;
constexpr WPARAM kKeyRight = VK_RIGHT, kKeyLeft = VK_LEFT;

int32_t At(const TItemList* list, int32_t i) {
  return i >= 0 && i < list->count ? int32_t(reinterpret_cast<intptr_t>(list->items[i])) : 0;
}

bool KeyDown(int vk) { return (uint16_t(GetKeyState(vk)) & 0xFF00) != 0; }

// OnMouseDown and OnMouseMove: Self, x, y, the button and {lShift, lCtrl, lAlt}.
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

// An event with Self and one or two numbers.
uint16_t FireNumbers(const Item* block, const TObject& self, int32_t a, int32_t b, bool two) {
  if (block == nullptr || self.bound == nullptr) return 0;
  PushSymbol(g_sym_eval);
  PushItem(block);
  PushItem(self.bound);
  PushLong(a);
  if (two) PushLong(b);
  return VmCallFrame(two ? 3 : 2);
}

// OnEnterEditor and OnExitEditor: Self and the editor.
uint16_t FireEditorEvent(const Item* block, const TObject& self, const TEdit& editor) {
  if (block == nullptr || self.bound == nullptr) return 0;
  PushSymbol(g_sym_eval);
  PushItem(block);
  PushItem(self.bound);
  if (editor.bound != nullptr) {
    PushItem(editor.bound);
  } else {
    PushNil();
  }
  return VmCallFrame(2);
}

// Temporarily clears one of the grid's event fields, so that the base
// class's handling does not fire it; gives it back at the end of the scope
// unless the grid went away.
class Suspend {
 public:
  Suspend(TStringGrid* grid, Item* TControl::*field) : grid_(grid), field_(field), block_(grid->*field) {
    grid->*field = nullptr;
  }
  Suspend(TStringGrid* grid, Item* TWinControl::*field) : grid_(grid), wfield_(field), block_(grid->*field) {
    grid->*field = nullptr;
  }
  ~Suspend() {
    if (!alive_.Alive()) {
      if (block_ != nullptr) TempItemFree(block_);
      return;
    }
    Item*& slot = field_ != nullptr ? grid_->*field_ : grid_->*wfield_;
    if (slot == nullptr) {
      slot = block_;
    } else if (block_ != nullptr) {
      TempItemFree(block_);  // the block was replaced meanwhile
    }
  }
  Suspend(const Suspend&) = delete;
  Suspend& operator=(const Suspend&) = delete;

 private:
  TStringGrid* grid_;
  Item* TControl::*field_ = nullptr;
  Item* TWinControl::*wfield_ = nullptr;
  Item* block_;
  ObjectWatch alive_{grid_};
};

}  // namespace

void GridWheelCallback(void* data, TControl*, int32_t direction, int32_t notches) {
  auto* grid = static_cast<TStringGrid*>(data);
  if (grid->enabled) grid->Wheel(direction, notches);
}

void TStringGrid::FireChange() { (void)FireEvent(on_change, *this); }

void TStringGrid::SyncVerticalBar() {
  if (vbar->max < row) {
    int32_t count = 0;
    if (!Ask(GridData::kRecordCount, &count)) return;
    GridBarSetRange(*vbar, count);
  }
  GridBarSetPosition(*vbar, row);
}

// --- rows --------------------------------------------------------------------------------

namespace {

// Scrolls the row area (below the header, left of the vertical bar) by dy.
void ScrollRows(TStringGrid& g, int32_t dy) {
  if (g.window == nullptr) return;
  RECT area{};
  ::GetClientRect(g.window, &area);
  area.top = g.header_height;
  if (g.vbar->visible) area.right -= GridBarThickness(*g.vbar);
  if (g.hbar->visible) area.bottom -= GridBarThickness(*g.hbar);
  if (g.show_footer) area.bottom -= g.footer->height;
  ScrollWindowEx(g.window, 0, dy, &area, &area, nullptr, nullptr, SW_INVALIDATE);
}

}  // namespace

#define LV_ASK(message, out, ...) \
  if (!Ask(message, out, ##__VA_ARGS__)) return

// A step down looks ahead first: the next row is asked for; past the last
// one the grid settles on the last row, with the bar there, and *at_end is
// set. False when the data source failed to answer.
bool TStringGrid::LookAhead(bool* at_end) {
  int32_t none = 0;
  if (!Ask(GridData::kNext, &none)) return false;
  row += 1;
  bool eof = true;
  if (!AskEof(&eof)) return false;
  *at_end = eof;
  if (!eof) return true;
  int32_t last = 0;
  if (!Ask(GridData::kLast, &last)) return false;
  row = last;
  GridBarSetRange(*vbar, row);
  GridBarSetPosition(*vbar, row);
  return true;
}

// One row down (+1: the Down key, the bar's line down, the wheel) or up
// (-1). Down looks ahead first: on the last row it only takes the bar to
// the last row. The selection moves one line, or at the edge of the page
// the row area scrolls by one row under it.
void TStringGrid::RowStep(int32_t direction) {
  bool down = direction > 0;
  GridData forward = down ? GridData::kNext : GridData::kPrev;
  int32_t before = row, none = 0;
  if (down) {
    bool at_end = false;
    if (!LookAhead(&at_end) || at_end) return;
    LV_ASK(GridData::kPrev, &none);
    row = row > 1 ? row - 1 : 1;
  } else if (row <= 1) {
    return;
  }
  ObjectWatch alive(this);
  PaintRow(row_pos, false);
  if (!alive.Alive()) return;
  LV_ASK(forward, &none);
  row = down ? row + 1 : row > 1 ? row - 1 : 1;
  bool edge = down ? row_pos >= visible_rows : row_pos < 2;
  if (edge) {
    ScrollRows(*this, down ? -row_height : row_height);
  } else {
    row_pos += direction;
  }
  if (down) {
    SyncVerticalBar();
  } else {
    GridBarSetPosition(*vbar, row);
  }
  PaintRow(row_pos, true);
  if (!alive.Alive()) return;
  if (window != nullptr) UpdateWindow(window);
  if (alive.Alive() && row != before) FireChange();
}

void TStringGrid::PageDown() {
  ObjectWatch alive(this);
  int32_t before = row, none = 0, moved = 0;
  bool at_end = false;
  if (!LookAhead(&at_end) || at_end) return;
  if (row_pos < visible_rows) {
    LV_ASK(GridData::kPrev, &none);
    row -= 1;
    PaintRow(row_pos, false);
    if (!alive.Alive()) return;
    LV_ASK(GridData::kMoveBy, &moved, visible_rows - row_pos);
    row += moved;
    row_pos = visible_rows < row ? visible_rows : row;
    SyncVerticalBar();
    PaintRow(row_pos, true);
    if (!alive.Alive()) return;
  } else {
    if (visible_rows > 1) {
      LV_ASK(GridData::kMoveBy, &moved, visible_rows - 2);
      row += moved;
    }
    SyncVerticalBar();
    Repaint();
    if (!alive.Alive()) return;
  }
  if (row != before) FireChange();
}

void TStringGrid::PageUp() {
  if (row < 2) return;
  ObjectWatch alive(this);
  int32_t before = row, moved = 0;
  if (row_pos < 2) {
    LV_ASK(GridData::kMoveBy, &moved, visible_rows < 2 ? -1 : 1 - visible_rows);
    row += moved;
    if (row < 1) row = 1;
    GridBarSetPosition(*vbar, row);
    Repaint();
    if (!alive.Alive()) return;
  } else {
    PaintRow(row_pos, false);
    if (!alive.Alive()) return;
    LV_ASK(GridData::kMoveBy, &moved, 1 - row_pos);
    row += moved;
    row_pos = 1;
    GridBarSetPosition(*vbar, row);
    PaintRow(1, true);
    if (!alive.Alive()) return;
  }
  if (row != before) FireChange();
}

void TStringGrid::First() {
  if (row < 2) return;
  ObjectWatch alive(this);
  int32_t first = 1;
  LV_ASK(GridData::kFirst, &first);
  row = first;
  GridBarSetPosition(*vbar, 1);
  row_pos = 1;
  Repaint();
  if (alive.Alive()) FireChange();
}

void TStringGrid::Last() {
  ObjectWatch alive(this);
  int32_t none = 0, last = 0;
  bool eof = true;
  LV_ASK(GridData::kNext, &none);
  row += 1;
  if (!AskEof(&eof)) return;
  LV_ASK(GridData::kLast, &last);
  row = last;
  GridBarSetRange(*vbar, row);
  GridBarSetPosition(*vbar, row);
  if (eof) return;
  row_pos = visible_rows == 0 ? 1 : row < visible_rows ? row : visible_rows;
  Repaint();
  if (alive.Alive()) FireChange();
}

void TStringGrid::MoveTo(int32_t p) {
  ObjectWatch alive(this);
  if (vbar->max == 1) {
    int32_t n = 0;
    LV_ASK(GridData::kRecordCount, &n);
    if (n == 0) return;
    GridBarSetRange(*vbar, n);
  }
  if (p == row) return;
  if (p == 1) {
    First();
    return;
  }
  int32_t d = p - row, moved = 0;
  auto within_page = [&]() -> bool {
    PaintRow(row_pos, false);
    if (!alive.Alive()) return false;
    if (!Ask(GridData::kMoveBy, &moved, d)) return false;
    row += moved;
    row_pos += moved;
    PaintRow(row_pos, true);
    return alive.Alive();
  };
  if (d > 0) {
    if (row_pos + d > visible_rows) {
      LV_ASK(GridData::kMoveTo, &moved, p);
      row = moved;
      row_pos = row < visible_rows ? row : visible_rows;
      if (row_pos < 1) row_pos = 1;
      Repaint();
      if (!alive.Alive()) return;
    } else if (!within_page()) {
      return;
    }
  } else if (row_pos + d > 0) {
    if (!within_page()) return;
  } else {
    LV_ASK(GridData::kMoveTo, &moved, p);
    row = moved;
    row_pos = 1;
    Repaint();
    if (!alive.Alive()) return;
  }
  SyncVerticalBar();
  if (alive.Alive()) FireChange();
}

// --- columns ---------------------------------------------------------------------------

// One column right (+1) or left (-1). Right only when a column from
// LeftCol on passes the available width and, without RowSelect, the
// current column has reached it; left only while columns are scrolled out.
void TStringGrid::ColumnStep(int32_t direction) {
  if (direction > 0) {
    int32_t w = AvailableWidth(), sum = 0, k = left_col;
    for (; k < widths->count; ++k) {
      sum += At(widths, k);
      if (sum > w) break;
    }
    if (k >= widths->count || !(row_select || current_col >= k)) return;
  } else if (left_col < 1) {
    return;
  }
  left_col += direction;
  ObjectWatch alive(this);
  Layout();
  Repaint();
  if (!alive.Alive()) return;
  UpdateHorizontalRange();
  FireChange();
}

namespace {

// Whether the columns first..last fit the available width.
bool Fits(const TStringGrid& g, int32_t first, int32_t last) {
  int32_t sum = 0;
  for (int32_t c = first; c <= last; ++c) sum += At(g.widths, c);
  return sum <= g.AvailableWidth();
}

}  // namespace

void TStringGrid::KeyRight() {
  ObjectWatch alive(this);
  if (row_select) {
    ColumnStep(1);
    if (alive.Alive()) current_col = left_col;
    return;
  }
  if (current_col + 1 >= ColumnCount()) return;
  current_col += 1;
  if (!Fits(*this, left_col, current_col)) {
    ColumnStep(1);
    return;
  }
  Repaint();
  if (alive.Alive()) FireChange();
}

void TStringGrid::KeyLeft() {
  ObjectWatch alive(this);
  if (row_select) {
    ColumnStep(-1);
    if (alive.Alive()) current_col = left_col;
    return;
  }
  if (current_col <= 0) return;
  current_col -= 1;
  if (current_col >= left_col) {
    Repaint();
    if (alive.Alive()) FireChange();
    return;
  }
  while (alive.Alive() && left_col > current_col && left_col > 0) ColumnStep(-1);
}

void TStringGrid::HorizontalScroll(int32_t code, int32_t position) {
  if (code > 3 && code != 5) return;
  left_col = position;
  Layout();
  if (row_select || current_col < left_col) {
    current_col = left_col;
  } else {
    while (!Fits(*this, left_col, current_col) && current_col > 0) current_col -= 1;
  }
  ObjectWatch alive(this);
  Repaint();
  if (alive.Alive()) UpdateHorizontalRange();
}

void TStringGrid::VerticalScroll(int32_t code, int32_t position) {
  switch (code) {
    case SB_LINEUP:
      RowStep(-1);
      break;
    case SB_LINEDOWN:
      RowStep(1);
      break;
    case SB_PAGEUP:
      PageUp();
      break;
    case SB_PAGEDOWN:
      PageDown();
      break;
    case SB_THUMBTRACK:
      MoveTo(position);
      break;
    case SB_TOP:
      First();
      break;
    case SB_BOTTOM:
      Last();
      break;
    default:
      break;
  }
}

void TStringGrid::Wheel(int32_t direction, int32_t notches) {
  ObjectWatch alive(this);
  bool up = direction == 1;
  if (notches == 1 || notches == 2) {
    for (int i = 0; i < (notches == 1 ? 1 : 3) && alive.Alive(); ++i) RowStep(up ? -1 : 1);
  } else {
    up ? PageUp() : PageDown();
  }
}

// --- keys and mouse --------------------------------------------------------------------

LRESULT TStringGrid::WMKeyDown(WPARAM w, LPARAM l) {
  ObjectWatch alive(this);
  WPARAM key = w;
  if (on_key_down != nullptr && bound != nullptr) {
    TempItem argument;
    argument->SetInt(int32_t(w));
    TempItem block(on_key_down);
    if (EvalEvent(block.get(), bound, argument.get()) == kUnwind || !alive.Alive()) return 0;
    key = WPARAM(uint32_t(ItemLong(argument.get())));
  }
  switch (key) {
    case VK_RETURN:
      ShowEditor(true);
      return 0;
    case VK_PRIOR:
      PageUp();
      return 0;
    case VK_NEXT:
      PageDown();
      return 0;
    case VK_END:
      Last();
      return 0;
    case VK_HOME:
      First();
      return 0;
    case VK_LEFT:
      KeyLeft();
      return 0;
    case VK_RIGHT:
      KeyRight();
      return 0;
    case VK_UP:
      RowStep(-1);
      return 0;
    case VK_DOWN:
      RowStep(1);
      return 0;
    default:
      break;
  }
  Suspend quiet(this, &TWinControl::on_key_down);
  return TWinControl::WMKeyDown(key, l);
}

int32_t TStringGrid::LineAt(int32_t y) const {
  if (row_height <= 0) return INT32_MAX;
  return (y - header_height - 1) / row_height + 1;
}

int32_t TStringGrid::ColumnAt(int32_t x) const {
  int32_t right = 0, last = widths->count - 1;
  for (int32_t c = left_col; c <= last; ++c) {
    right += At(widths, c);
    if (right >= x) return c;
  }
  return last > 0 ? last : 0;
}

void TStringGrid::SelectAt(int32_t x, int32_t y) {
  ObjectWatch alive(this);
  bool eof = true;
  if (!AskEof(&eof) || eof) return;
  int32_t r = LineAt(y);
  int32_t c = row_select ? current_col : ColumnAt(x);
  if (r < 1 || r > visible_rows) return;
  if (r == row_pos && (row_select || c == current_col)) return;
  int32_t m = 0, back = 0;
  LV_ASK(GridData::kMoveBy, &m, r - row_pos);
  row += m;
  current_col = c;
  LV_ASK(GridData::kMoveBy, &back, -m);
  row += back;
  PaintRow(row_pos, false);
  if (!alive.Alive()) return;
  LV_ASK(GridData::kMoveBy, &back, -back);
  row += back;
  SyncVerticalBar();
  row_pos += m;
  PaintRow(row_pos, true);
  if (alive.Alive()) FireChange();
}

LRESULT TStringGrid::WMLButtonDown(WPARAM w, LPARAM l) {
  ObjectWatch alive(this);
  {
    Suspend quiet(this, &TControl::on_mouse_down);
    (void)TWinControl::WMLButtonDown(w, l);
  }
  if (!alive.Alive()) return 0;
  if (window != nullptr && GetFocus() != window) SetFocus(window);
  if (!alive.Alive()) return 0;
  down_row = row;
  down_col = GetCol();
  SelectAt(int16_t(LOWORD(l)), int16_t(HIWORD(l)));
  if (!alive.Alive()) return 0;
  (void)FireMouse(on_mouse_down, *this, int16_t(LOWORD(l)), int16_t(HIWORD(l)), 1);
  return 0;
}

LRESULT TStringGrid::WMRButtonDown(WPARAM w, LPARAM l) {
  ObjectWatch alive(this);
  {
    Suspend quiet(this, &TControl::on_mouse_down);
    (void)TWinControl::WMRButtonDown(w, l);
  }
  if (!alive.Alive()) return 0;
  SelectAt(int16_t(LOWORD(l)), int16_t(HIWORD(l)));
  if (!alive.Alive()) return 0;
  (void)FireMouse(on_mouse_down, *this, int16_t(LOWORD(l)), int16_t(HIWORD(l)), 2);
  return 0;
}

LRESULT TStringGrid::WMLButtonUp(WPARAM w, LPARAM l) {
  ObjectWatch alive(this);
  bool double_click = left_dblclk_pending;
  (void)TWinControl::WMLButtonUp(w, l);
  if (!alive.Alive()) return 0;
  if ((row == down_row && GetCol() == down_col) || double_click) ShowEditor(true);
  return 0;
}

LRESULT TStringGrid::WMMouseMove(WPARAM w, LPARAM l) {
  ObjectWatch alive(this);
  {
    Suspend quiet(this, &TControl::on_mouse_move);
    (void)TWinControl::WMMouseMove(w, l);
  }
  if (!alive.Alive()) return 0;
  int32_t x = int16_t(LOWORD(l)), y = int16_t(HIWORD(l));
  bool eof = true;
  if (pressed && AskEof(&eof) && !eof) {
    int32_t r = LineAt(y);
    int32_t c = row_select ? current_col : ColumnAt(x);
    if (y < header_height) {
      RowStep(-1);
    } else if (r > visible_rows) {
      RowStep(1);
    } else if (r != row_pos || (!row_select && c != current_col)) {
      int32_t before_row = row, before_col = current_col, m = 0, back = 0;
      LV_ASK(GridData::kMoveBy, &m, r - row_pos) 0;
      row += m;
      current_col = c;
      if (m != 0) {
        LV_ASK(GridData::kMoveBy, &back, -m) 0;
        row += back;
      }
      PaintRow(row_pos, false);
      if (!alive.Alive()) return 0;
      if (m != 0) {
        LV_ASK(GridData::kMoveBy, &back, -back) 0;
        row += back;
        SyncVerticalBar();
        row_pos += m;
      }
      PaintRow(row_pos, true);
      if (!alive.Alive()) return 0;
      if (row != before_row || current_col != before_col) FireChange();
    }
  }
  if (!alive.Alive()) return 0;
  int32_t button = (w & MK_LBUTTON) != 0 ? 1 : (w & MK_RBUTTON) != 0 ? 2 : 0;
  (void)FireMouse(on_mouse_move, *this, x, y, button);
  return 0;
}

LRESULT TStringGrid::WMMouseWheel(WPARAM w, LPARAM l) {
  if (owner_form != nullptr) return TWinControl::WMMouseWheel(w, l);
  // Without a form nothing routes the wheel: the grid takes it itself.
  // As the form's route: the direction is the movement's, also for less
  // than a notch.
  int32_t delta = int16_t(HIWORD(w)), notches = delta / kWheelDelta;
  ObjectWatch alive(this);
  if (enabled && delta != 0) Wheel(delta > 0 ? 1 : 0, std::abs(notches));
  if (alive.Alive()) (void)FireNumbers(on_mouse_wheel, *this, notches, 0, false);
  return 0;
}

LRESULT TStringGrid::WMKillFocus(WPARAM w, LPARAM l) {
  ObjectWatch alive(this);
  LRESULT result = TWinControl::WMKillFocus(w, l);
  if (!alive.Alive() || (window != nullptr && GetFocus() == window)) return result;
  ClearSearch();
  bool eof = true;
  if (AskEof(&eof) && !eof) PaintRow(row_pos, true);
  return result;
}

LRESULT TStringGrid::WMSetFocus(WPARAM w, LPARAM l) {
  ObjectWatch alive(this);
  LRESULT result = TWinControl::WMSetFocus(w, l);
  if (!alive.Alive() || window == nullptr || GetFocus() != window) return result;
  bool eof = true;
  if (AskEof(&eof) && !eof) PaintRow(row_pos, true);
  return result;
}

LRESULT TStringGrid::WMSize(WPARAM w, LPARAM l) {
  ObjectWatch alive(this);
  (void)TWinControl::WMSize(w, l);
  if (!alive.Alive()) return 0;
  int32_t v = visible_rows;
  Layout();
  if (row_pos > visible_rows) {
    row_pos = visible_rows > 0 ? visible_rows : 1;
  } else if (v < visible_rows) {
    int32_t remembered = row, moved = 0, none = 0, above = 0;
    LV_ASK(GridData::kMoveBy, &moved, 1 - row_pos) 0;
    row += moved;
    for (int32_t i = v; i < visible_rows && row > 1; ++i) {
      LV_ASK(GridData::kPrev, &none) 0;
      row -= 1;
      above += 1;
    }
    LV_ASK(GridData::kMoveBy, &moved, remembered - row) 0;
    row = remembered;
    row_pos += above;
  }
  Repaint();
  return 0;
}

// --- Refresh and the properties that move -------------------------------------------------

void TStringGrid::Refresh() {
  int32_t n = 0, old = row, mark = 0;
  LV_ASK(GridData::kRecordCount, &n);
  LV_ASK(GridData::kGetBookmark, &mark);
  row = mark;
  if (row == 1) {
    int32_t first = 1;
    LV_ASK(GridData::kFirst, &first);
    row = first;
    row_pos = 1;
  } else if (row < n) {
    if (visible_rows >= n) {
      row_pos = row;
    } else if (old < row) {
      row_pos += row - old;
      if (row_pos > visible_rows) row_pos = visible_rows;
    } else if (row < old) {
      row_pos -= old - row;
      if (row_pos < 1) row_pos = 1;
    }
  } else {
    int32_t last = 0;
    LV_ASK(GridData::kLast, &last);
    row = last;
    row_pos = visible_rows == 0 ? 1 : row < visible_rows ? row : visible_rows;
  }
  if (row_pos < 1) row_pos = 1;
  if (vbar->max != n) GridBarSetRange(*vbar, n);
  GridBarSetPosition(*vbar, row);
  Repaint();
}

void TStringGrid::SetRow(int32_t n) {
  if (n < 1) n = 1;
  row_pos += n - row;
  row = n;
  if (row_pos < 1) row_pos = 1;
  if (row_pos > visible_rows && visible_rows > 0) row_pos = visible_rows;
  ObjectWatch alive(this);
  Refresh();
  if (alive.Alive()) FireChange();
}

void TStringGrid::SetCol(int32_t n) {
  ObjectWatch alive(this);
  for (;;) {
    int32_t col = GetCol();
    if (col == n) return;
    (void)WMKeyDown(col < n ? kKeyRight : kKeyLeft, 0);
    if (!alive.Alive() || GetCol() == col) return;
  }
}

void TStringGrid::SetItems(const Item* rows) {
  if (rows == nullptr || !rows->IsArray()) {
    (void)GuiError(GuiCode::kArgument);
    return;
  }
  row_count = int32_t(ArrayLen(rows));
  if (row > row_count) row = row_count;
  if (row_pos > row_count) row_pos = row_count;
  if (row < 1) row = 1;
  if (row_pos < 1) row_pos = 1;
  GridBarSetRange(*vbar, row_count);
  GridBarSetPosition(*vbar, row);
  if (items != nullptr) TempItemFree(items);
  items = TempItemNew(rows);
  if (window != nullptr && IsWindowVisible(window)) Invalidated();
}

// --- header and footer -------------------------------------------------------------------

void TStringGrid::HeaderResized(THeaderControl*, int32_t section, int32_t new_width) {
  if (section < 0) return;
  while (sizes->count <= section) sizes->Add(nullptr);
  sizes->items[section] = reinterpret_cast<void*>(intptr_t(new_width));
  ObjectWatch alive(this);
  Layout();
  Repaint();
  if (!alive.Alive()) return;
  UpdateHorizontalRange();
  if (FireNumbers(on_col_resize, *this, section + 1, new_width, true) == kUnwind || !alive.Alive()) return;
  (void)SendSetFocus();
}

void TStringGrid::HeaderClicked(THeaderControl* bar, int32_t section) {
  ObjectWatch alive(this);
  const Item* block = bar == header ? on_header_click : on_footer_click;
  if (FireNumbers(block, *this, section + 1, 0, false) == kUnwind || !alive.Alive()) return;
  (void)SendSetFocus();
}

// --- the in-place editor -------------------------------------------------------------------

void TStringGrid::PlaceControl(TControl* control, int32_t a, bool inner) {
  if (control == nullptr || a < 0 || a >= ColumnCount()) return;
  bool bordered = border_style == 1;
  int32_t x = left, y = top + header_height + (row_pos - 1) * row_height + (bordered ? 2 : 0);
  if (a > 0) {
    for (int32_t c = left_col; c < a; ++c) x += At(widths, c);
    x += bordered ? 1 : -1;
  }
  int32_t h = inner ? row_height - 1 : row_height + 1;
  if (inner) {
    x += 1;
    y += 1;
  }
  // The column's visible width: its width in use (for the last column with
  // AutoExpand, what is left of the row area), cut where the row area ends.
  int32_t column = At(widths, a);
  if (window != nullptr) {
    int32_t start = 0;
    for (int32_t c = left_col; c < a; ++c) start += At(widths, c);
    int32_t shown = AvailableWidth() - start;
    if (column > shown) column = shown > 0 ? shown : 0;
  }
  int32_t w = column + (a > 0 ? 1 : bordered ? 2 : 0);
  if (inner) w -= 2;
  if (control->parent != parent) {
    POINT p{x, y};
    HWND from = parent != nullptr ? parent->window : owner_window;
    HWND to = control->parent != nullptr ? control->parent->window : nullptr;
    MapWindowPoints(from, to, &p, 1);
    x = p.x;
    y = p.y;
  }
  control->SendSetBounds(x, y, w, h);
}

namespace {

// Posted to the grid when OnExitEditor kept the editor open: the editor
// takes the focus back once the focus change that left it is over.
constexpr UINT kEditorReturn = WM_APP + 0x4C47;

bool Going(const TStringGrid& g) { return (g.state & ComponentState::kDestroying) != 0; }

void EditorEntered(void* data) {
  auto* grid = static_cast<TStringGrid*>(data);
  if (!Going(*grid)) grid->EditorEnter();
}

void EditorLeft(void* data) {
  auto* grid = static_cast<TStringGrid*>(data);
  if (!Going(*grid)) grid->EditorExit();
}

// Enter, Down and Esc become Up, which commits the value and moves the
// focus to the previous control of the form's tab order.
void EditorKey(void* data, int32_t* key) {
  if (Going(*static_cast<TStringGrid*>(data))) return;
  if (*key == VK_RETURN || *key == VK_DOWN || *key == VK_ESCAPE) *key = VK_UP;
}

// The form stops counting the editor as its active control, so that the
// editor, hidden while the focus moves to another control, does not send
// the focus on once more.
void LetGo(TEdit& editor) {
  TWinControl* form = editor.owner_form;
  if (form == nullptr || g_forms.active_control == nullptr || g_forms.set_active_control == nullptr) return;
  if (g_forms.active_control(form) == &editor) g_forms.set_active_control(form, nullptr);
}

}  // namespace

void GridEditorMake(TStringGrid& grid) {
  TEdit* editor = MakeBound<TEdit>(&grid);
  grid.editor = editor;
  editor->holder = &grid;
  editor->auto_size = false;  // its height is the one the grid gives it
  editor->border_style = 0;
  editor->left_margin = TStringGrid::kCellMargin;
  editor->right_margin = TStringGrid::kCellMargin;
  editor->visible = false;
  editor->SetParentFont(true);  // the cell's text in the cell's font
  editor->enter_callback = &EditorEntered;
  editor->enter_data = &grid;
  editor->exit_callback = &EditorLeft;
  editor->exit_data = &grid;
  editor->key_callback = &EditorKey;
  editor->key_data = &grid;
}

void TStringGrid::ShowEditor(bool open) {
  if (editor == nullptr) return;
  ObjectWatch alive(this);
  bool eof = true;
  if (!open) {
    // An editor that is open always closes, even when AllowEdit or
    // RowSelect changed meanwhile or a data-source message breaks.
    bool shown = editor->visible;
    if (!shown && (!allow_edit || row_select)) return;
    if (shown) allow_select = saved_select;
    bool asked = AskEof(&eof);
    if (!alive.Alive()) return;
    if (asked && !eof) {
      PaintRow(row_pos, true);
      if (!alive.Alive()) return;
    }
    editor->SetVisible(false);
    return;
  }
  if (!allow_edit || row_select) return;
  if (!AskEof(&eof) || eof || window == nullptr) return;
  if (!editor->visible) saved_select = allow_select;
  PaintRow(row_pos, false);
  if (!alive.Alive()) return;
  allow_select = false;
  // Over the cell's inside, then one pixel further in at the left and top.
  PlaceControl(editor, current_col, true);
  if (!alive.Alive()) return;
  int32_t x = editor->left + 1, y = editor->top + 1, w = editor->width - 1, h = editor->height - 1;
  if (vbar->visible && x + w > vbar->left) w = vbar->left - x - 1;
  editor->SendSetBounds(x, y, w > 0 ? w : 0, h > 0 ? h : 0);  // no row height: no editor to see
  if (!alive.Alive()) return;
  editor->SetVisible(true);
  if (!alive.Alive()) return;
  if (editor_exiting) return;  // the focus comes back when the exit is over
  (void)editor->SendSetFocus();
}

void TStringGrid::EditorEnter() {
  if (editor_returning) return;  // kept open: the value stays as it was typed
  if (tab_order > 1 && tab_order < editor->tab_order) editor->SetTabOrder(tab_order);
  ObjectWatch alive(this);
  char xs[kEditorTemplate];
  std::memset(xs, 'X', sizeof xs);
  TempItem picture;
  StringNew(picture.get(), std::string_view(xs, sizeof xs));
  editor->SetEditPicture(picture.get());
  // Until the cell's value is in, the editor holds nothing to write back.
  editor_unfilled = true;
  TempItem value;
  if (!AskData(current_col + 1, value.get())) return;
  const Item* v = value.get();
  const char* shown = v->IsArray() || v->IsBlock() ? "" : ItemToText(v, false);
  TempItem caption;
  StringNew(caption.get(), shown != nullptr ? shown : "");
  editor->SetEditValue(caption.get());
  if (!alive.Alive()) return;
  editor_unfilled = false;
  (void)FireEditorEvent(on_enter_editor, *this, *editor);
}

void TStringGrid::EditorExit() {
  ObjectWatch alive(this);
  editor_kept_open = false;
  editor_exiting = true;
  uint16_t status = FireEditorEvent(on_exit_editor, *this, *editor);
  if (!alive.Alive()) return;
  editor_exiting = false;
  if (status == kUnwind) {
    // No write-back and no data-source message while the BREAK goes on:
    // the editor closes, the grid paints its selection later.
    if (editor->visible) allow_select = saved_select;
    LetGo(*editor);
    editor->SetVisible(false);
    Invalidated();
    return;
  }
  Item* line = row >= 1 ? ArrayElement(items, uint32_t(row)) : nullptr;
  int32_t col = GetCol();
  if (line != nullptr && line->IsArray() && col >= 1 && uint32_t(col) <= ArrayLen(line) &&
      editor->value != nullptr && !editor_unfilled) {
    (void)ArraySet(line, uint32_t(col), editor->value);
  }
  if (editor_kept_open) {
    if (window != nullptr) PostMessageA(window, kEditorReturn, 0, 0);
    return;
  }
  LetGo(*editor);
  ShowEditor(false);
}

LRESULT TStringGrid::WndProc(UINT message, WPARAM w, LPARAM l) {
  if (message != kEditorReturn) return TWinControl::WndProc(message, w, l);
  if (editor == nullptr || !editor->visible || editor->window == nullptr || GetFocus() == editor->window)
    return 0;
  ObjectWatch alive(this);
  editor_returning = true;
  (void)editor->SendSetFocus();
  if (alive.Alive()) editor_returning = false;
  return 0;
}

// --- the incremental search ------------------------------------------------------------------

void TStringGrid::ClearSearch() {
  Item empty;
  StringNew(&empty, "");
  if (search_text != nullptr) *search_text = empty;
  if (search_label != nullptr) {
    ObjectWatch alive(this);
    search_label->SetText("");
    if (!alive.Alive()) return;
    search_label->SetVisible(false);
  }
}

namespace {

// The search text as the grid may hold it: a string of at most kSearchMax
// characters. OnSearch gets the text by reference and may leave anything
// there: a longer text is cut, any other value counts as an empty search.
void TakeSearchText(Item* text) {
  if (text->IsString() && text->StrLen() <= uint32_t(TStringGrid::kSearchMax)) return;
  std::string_view kept =
      text->IsString() ? std::string_view(ItemString(text), TStringGrid::kSearchMax) : std::string_view();
  Item taken;
  StringNew(&taken, kept);
  *text = taken;
}

}  // namespace

void TStringGrid::SearchCharacter(uint8_t character) {
  if (on_search == nullptr) return;
  if (character == '\t' || character == '\r' || character == 27) return;
  TakeSearchText(search_text);
  uint32_t length = search_text->StrLen();
  char buffer[kSearchMax + 1];
  std::memcpy(buffer, ItemString(search_text), length);
  if (character == '\b') {
    if (length == 0) return;
    length -= 1;
  } else {
    if (length >= uint32_t(kSearchMax)) {
      MessageBeep(MB_OK);
      return;
    }
    buffer[length++] = char(character);
  }
  StringNew(search_text, std::string_view(buffer, length));
  ObjectWatch alive(this);
  TempItem block(on_search);
  if (EvalEvent(block.get(), bound, search_text) == kUnwind || !alive.Alive()) return;
  TakeSearchText(search_text);
  Refresh();
  if (!alive.Alive() || !show_search || search_label == nullptr) return;
  char* shown = StrAssign(nullptr, ItemString(search_text));
  search_label->SetText(shown);
  MemFree(shown);
  if (!alive.Alive()) return;
  search_label->SetVisible(search_text->StrLen() > 0);
}

LRESULT TStringGrid::WMChar(WPARAM w, LPARAM l) {
  ObjectWatch alive(this);
  LRESULT result = DefaultWndProc(WM_CHAR, w, l);
  if (!alive.Alive()) return result;
  if (bound != nullptr) SearchCharacter(uint8_t(w));
  return result;
}

}  // namespace lv
