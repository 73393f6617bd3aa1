// The grid's column widths, layout and painting.
//
// A paint reads only the visible rows: one DataMoveBy to the top line, one
// DataEof and one DataNext per line, one GetData per visible cell, and one
// DataMoveBy back to the current row. Every device context a paint
// touches is restored on every way out (SaveDC/RestoreDC), also when a
// data-source message or OnDrawCell ends the paint early.
#include <cstring>

#include "gui/controls/links.h"
#include "gui/core/lists.h"
#include "gui/core/strings.h"
#include "gui/graphics/graphic.h"
#include "gui/graphics/pictures.h"
#include "gui/grid/grid.h"
#include "gui/headers/headers.h"
#include "gui/panel/panel.h"
#include "gui/widgets/widgets.h"
#include "vm/api.h"
#include "vm/memory.h"

namespace lv {

namespace {

// Integers are stored directly in the pointer slots of a TItemList. An index outside the list
// gives 0, so a column without an entry reads as width 0 or alignment 0 and callers need no check.
int32_t At(const TItemList* list, int32_t i) {
  return i >= 0 && i < list->count ? int32_t(reinterpret_cast<intptr_t>(list->items[i])) : 0;
}
void Put(TItemList* list, int32_t value) { list->Add(reinterpret_cast<void*>(intptr_t(value))); }

// Saves a device context's state and gives it back at the end of a scope.
class DcState {
 public:
  explicit DcState(HDC dc) : dc_(dc), saved_(SaveDC(dc)) {}
  // RestoreDC also puts back the font and pen that were selected before the save, so no grid
  // object stays selected in the context after the scope ends.
  ~DcState() { RestoreDC(dc_, saved_); }
  DcState(const DcState&) = delete;
  DcState& operator=(const DcState&) = delete;

 private:
  HDC dc_;
  int saved_;
};

}  // namespace

int32_t TStringGrid::ColumnWidth(int32_t column) const { return At(widths, column); }

// Without a window the client rectangle stays zero, so the result is 0, or negative when the
// vertical bar is visible. ComputeColumnWidths stretches a column only when this is above 0.
int32_t TStringGrid::AvailableWidth() const {
  RECT client{};
  if (window != nullptr) ::GetClientRect(window, &client);
  int32_t w = client.right;
  if (vbar->visible) w -= GridBarThickness(*vbar);
  return w;
}

// Rebuilds widths from sizes on every call. sizes keeps the unstretched widths and widths holds
// the drawn ones, so stretching the last column never feeds into the next run.
void TStringGrid::ComputeColumnWidths() {
  widths->Clear();
  for (int32_t i = 0; i < sizes->count; ++i) Put(widths, At(sizes, i));
  int32_t n =
      GridTitleCount(*header) > GridTitleCount(*footer) ? GridTitleCount(*header) : GridTitleCount(*footer);
  bool appended = false;
  int32_t header_b = n > widths->count ? GridHeaderCharWidth(*header) : 0;
  int32_t footer_b = n > widths->count ? GridHeaderCharWidth(*footer) : 0;
  while (widths->count < n) {
    int32_t k = widths->count;
    int32_t h = GridHeaderTitleLength(*header, k), f = GridHeaderTitleLength(*footer, k);
    // A column without a size takes the wider of its two titles plus two characters. With 7-pixel
    // characters, a header title of 5 and a footer title of 3 give 49 and 35, so 49 is used. A
    // negative length means no title and counts as 0.
    int32_t a = h < 0 ? 0 : (h + 2) * header_b, b = f < 0 ? 0 : (f + 2) * footer_b;
    Put(widths, a > b ? a : b);
    appended = true;
  }
  // Title-based widths are copied back before the stretch below, so later calls find them in sizes
  // and do not measure the titles again.
  if (appended) {
    sizes->Clear();
    for (int32_t i = 0; i < widths->count; ++i) Put(sizes, At(widths, i));
  }
  int32_t w = AvailableWidth();
  // Keeps the first shown column inside the list: with 5 columns a left_col of 7 becomes 4, and
  // with no columns it becomes 0.
  if (left_col > widths->count - 1) left_col = widths->count > 0 ? widths->count - 1 : 0;
  for (THeaderControl* bar : {header, footer}) bar->sizes->Clear();
  visible_cols = 0;
  for (int32_t c = 0; c < widths->count; ++c) {
    int32_t width = At(widths, c);
    // Columns scrolled off to the left use up no room but still go into the bars' sizes, because
    // Layout shifts the bars left by exactly those widths.
    if (c >= left_col) {
      if (auto_expand && c == widths->count - 1 && w > 0) width = w;
      widths->items[c] = reinterpret_cast<void*>(intptr_t(width));
      // Counts a column if the room before it is not yet overdrawn, so a partly visible one is
      // included. With 200 pixels and widths 80, 90 and 100, w goes 200, 120, 30, -70: three
      // columns count and a fourth would not. Under auto_expand the third is cut to 30.
      if (w >= 0) ++visible_cols;
      w -= width;
    }
    for (THeaderControl* bar : {header, footer}) Put(bar->sizes, width);
  }
  HeaderUpdateItems(header);
  HeaderUpdateItems(footer);
}

void TStringGrid::Layout() {
  if (window == nullptr) return;
  RECT client{};
  ::GetClientRect(window, &client);
  int32_t cw = client.right, ch = client.bottom;
  int32_t vw = GridBarThickness(*vbar), hh = GridBarThickness(*hbar);
  // With both bars, each is shortened by the other's thickness and the corner control fills the
  // square between them. It reads the bars' new bounds, so it has to be placed last.
  if (scroll_bars == 3) {
    vbar->SetBounds(cw - vw, 0, vw, ch - hh);
    hbar->SetBounds(0, ch - hh, cw - vw, hh);
    corner->SetBounds(vbar->left, hbar->top, vbar->width, hbar->height);
    corner->SetVisible(true);
  } else {
    vbar->SetBounds(cw - vw, 0, vw, ch);
    hbar->SetBounds(0, ch - hh, cw, hh);
    corner->SetVisible(false);
  }
  // Makes the header refuse a drag of its last divider, since that column's width comes from the
  // space left over.
  header->last_fixed = auto_expand;
  // Has to run before the shift below, which relies on the new widths and on left_col being
  // clamped.
  ComputeColumnWidths();
  // Moves the bars left by the hidden columns so that titles line up with cells, which start at 0.
  // With left_col 2 and widths 80 and 90, x0 is -170.
  int32_t x0 = 0;
  for (int32_t c = 0; c < left_col && c < widths->count; ++c) x0 -= At(widths, c);
  // Each bar keeps the width of its sections; SetBounds takes the height
  // from the bar's font.
  header->SendSetBounds(x0, 0, header->width, header->height);
  // For a client height of 300, a 20-pixel footer with a window and a visible 17-pixel horizontal
  // bar, y is 300 + 1 - 20 - 17 = 264.
  int32_t y = ch + (footer->window != nullptr ? 1 : 0) - footer->height - (hbar->visible ? hh : 0);
  footer->SendSetBounds(x0, y, footer->width, footer->height);
  UpdateHorizontalRange();
  CountVisibleRows();
}

void TStringGrid::CountVisibleRows() {
  RECT client{};
  if (window != nullptr) ::GetClientRect(window, &client);
  // Only whole rows count: 300 pixels less a 20-pixel header and a 20-pixel footer leave 260,
  // which is 10 rows of 25 with 10 pixels over. Without a window the height starts at 0 and no row
  // is visible.
  int32_t h = client.bottom - header_height;
  if (show_footer) h -= footer->height;
  if (hbar->visible) h -= GridBarThickness(*hbar);
  // A row height of 0 or less, or a window lower than one row, shows no line.
  visible_rows = row_height > 0 && h > 0 ? h / row_height : 0;
}

// Finds the smallest first column from which everything up to the last column fits, and makes it
// the end of the scroll range. With 200 pixels and widths 80, 90 and 100, starting at 0 needs 270
// and starting at 1 needs 190, so the range ends at 1.
void TStringGrid::UpdateHorizontalRange() {
  if (window == nullptr || (scroll_bars != 1 && scroll_bars != 3)) return;
  // The range always leaves room for the vertical bar, shown or not.
  RECT client{};
  ::GetClientRect(window, &client);
  int32_t w = client.right - GridBarThickness(*vbar);
  int32_t k = 0;
  for (; k < widths->count; ++k) {
    int32_t sum = 0;
    bool fits = true;
    for (int32_t c = k; c < widths->count; ++c) {
      int32_t width = At(widths, c);
      // A column wider than the window counts as the window's width. Otherwise a very wide last
      // column would never fit, and no start would be found.
      sum += width < w ? width : w;
      if (sum > w) {
        fits = false;
        break;
      }
    }
    if (fits) break;
  }
  if (k >= widths->count) k = widths->count > 0 ? widths->count - 1 : 0;
  GridBarSetRange(*hbar, k + 1);
  GridBarSetPosition(*hbar, left_col);
  GridBarSetRange(*hbar, k);
}

// --- painting -----------------------------------------------------------------------------

namespace {

// The part of a paint that one cell needs.
struct CellPaint {
  HDC dc;
  RECT r;
  bool selected;   // this cell is drawn selected
  int32_t column;  // 1-based absolute column
  // Selection or normal colour chosen by PaintLine; OnDrawCell can replace it only when the cell
  // does not have the selected look.
  int32_t background;
};

// Whether the focus style draws raised edges: style 2 always, style 3 only
// while visual styles are not in use.
bool DrawsEdges(const TStringGrid& g) {
  return g.focus_style == 2 || (g.focus_style == 3 && !g_application.use_themes);
}

// Null and objects of other families count as text, so the caller needs no separate test for plain
// values.
uint8_t KindOf(const TObject* object) {
  if (object == nullptr) return GridCell::kText;
  if (object->Is(Family::kPicture)) return GridCell::kPicture;
  if (object->Is(Family::kIcon)) return GridCell::kIcon;
  if (object->Is(Family::kBitmap)) return GridCell::kBitmap;
  if (object->Is(Family::kJPeg)) return GridCell::kJPeg;
  if (object->Is(Family::kGif)) return GridCell::kGif;
  return GridCell::kText;
}

}  // namespace

// Paints one cell; false when xBase code ended the paint (BREAK, or the
// grid is gone).
static bool PaintCell(TStringGrid& g, CellPaint& cell) {
  TempItem value;
  // Runs before any text is allocated or state saved, so this exit has nothing to clean up.
  if (!g.AskData(cell.column, value.get())) return false;
  uint8_t kind = KindOf(GuiObjectOf(value.get()));
  // When the data value is not an image object, the object held in cell_value gets a chance to
  // decide the kind.
  if (kind == GridCell::kText) kind = KindOf(GuiObjectOf(g.cell_value));
  g.cell_kind = kind;
  char* text = nullptr;
  if (kind == GridCell::kText) {
    const Item* v = value.get();
    // Arrays and blocks show as an empty cell. From here text belongs to this function and is
    // freed on both later exits; for image kinds it stays null, which skips the text drawing.
    const char* shown = v->IsArray() || v->IsBlock() ? "" : ItemToText(v, false);
    text = StrAssign(nullptr, shown != nullptr ? shown : "");
  }
  // Columns count from 1 and the list from 0, so column 3 reads entry 2. A column past the list is
  // left-aligned.
  int32_t code = cell.column <= g.alignments->count ? At(g.alignments, cell.column - 1) : 0;
  UINT format = code == 1 ? DT_RIGHT : code == 2 ? DT_CENTER : DT_LEFT;
  DcState state(cell.dc);
  bool selected_look = cell.selected && g.allow_select;
  int32_t text_color = selected_look ? g.selected_font->color : g.font->color;
  int32_t background = cell.background;
  if (g.on_draw_cell != nullptr && g.bound != nullptr) {
    // Reloaded for each cell, so a font change made by the block for one cell does not carry over
    // to the next.
    g.drawing_font->Assign(selected_look ? *g.selected_font : *g.font);
    TempItem fore, back, picture;
    fore->SetInt(text_color);
    back->SetInt(background);
    TObject* member = nullptr;
    switch (kind) {
      case GridCell::kPicture:
        member = g.cell_picture;
        break;
      case GridCell::kIcon:
        member = g.cell_picture->icon;
        break;
      case GridCell::kBitmap:
        member = g.cell_picture->bitmap;
        break;
      case GridCell::kJPeg:
        member = g.cell_picture->jpeg;
        break;
      case GridCell::kGif:
        member = g.cell_picture->gif;
        break;
      default:
        break;
    }
    if (member != nullptr && member->bound != nullptr) *picture.get() = *member->bound;
    // The block is xBase code and can destroy the grid, so g must not be read after the call until
    // the watch has been checked.
    ObjectWatch alive(&g);
    PushSymbol(g_sym_eval);
    PushItem(g.on_draw_cell);
    PushItem(g.bound);
    PushLong(g.row);
    PushLong(cell.column);
    PushItemRef(fore.get());
    PushItemRef(back.get());
    PushItem(picture.get());
    PushItem(g.drawing_font->bound);
    // Seven arguments: the grid, row, column, both colours by reference, the picture and the font.
    // The symbol and the block pushed first are not counted, so a new argument must raise this
    // number.
    uint16_t status = VmCallFrame(7);
    if (status == kUnwind || !alive.Alive()) {
      MemFree(text);
      return false;
    }
    text_color = ItemLong(fore.get());
    // The block may change the text colour of any cell, but a selected cell keeps its selection
    // background.
    if (!selected_look) background = ItemLong(back.get());
    SelectObject(cell.dc, g.drawing_font->GetHandle());
  } else {
    SelectObject(cell.dc, (selected_look ? g.selected_font : g.font)->GetHandle());
  }
  SetTextColor(cell.dc, ResolveColor(text_color));
  SetBkColor(cell.dc, ResolveColor(background));
  // The fill leaves the grid lines alone. For a row from 20 to 45 it covers 21 to 45, as lines lie
  // at 20 and 45. Without horizontal lines it covers 21 to 46 so that no gap shows between rows,
  // and with raised edges it starts at 20.
  RECT fill = cell.r;
  fill.top += 1;
  if (!g.grid_horizontal) {
    fill.bottom += 1;
    if (DrawsEdges(g)) fill.top -= 1;
  }
  // An opaque ExtTextOutA with no characters simply fills the rectangle with the background colour
  // set above.
  ExtTextOutA(cell.dc, 0, 0, ETO_OPAQUE, &fill, "", 0, nullptr);
  RECT t = cell.r;
  t.left += TStringGrid::kCellMargin;
  t.right -= TStringGrid::kCellMargin;
  switch (kind) {
    case GridCell::kPicture: {
      PictureDrawParams params;
      params.dc = cell.dc;
      params.x = t.left;
      params.y = t.top;
      params.width = t.right - t.left;
      params.height = t.bottom - t.top;
      params.background = background;
      params.stretch = true;
      g.cell_picture->Draw(params);
      break;
    }
    case GridCell::kIcon:
      if (g.cell_picture->icon != nullptr)
        g.cell_picture->icon->Draw(cell.dc, t.left, t.top, TIcon::kSize, TIcon::kSize);
      break;
    case GridCell::kBitmap:
    case GridCell::kJPeg:
    case GridCell::kGif: {
      const TBitmapImage* image =
          kind == GridCell::kBitmap ? static_cast<const TBitmapImage*>(g.cell_picture->bitmap)
          : kind == GridCell::kJPeg ? static_cast<const TBitmapImage*>(g.cell_picture->jpeg)
                                    : static_cast<const TBitmapImage*>(g.cell_picture->gif);
      if (image != nullptr && image->bitmap != nullptr) {
        DrawBitmapTransparent(cell.dc, image->bitmap, nullptr, t.left, t.top, image->width, image->height,
                              background, image->mask_color, false);
      }
      break;
    }
    default:
      break;
  }
  if (text != nullptr) {
    // DT_NOPREFIX draws an ampersand as it is instead of underlining the next character.
    UINT base = format | DT_NOPREFIX | (g.word_wrap ? DT_WORDBREAK : DT_SINGLELINE);
    if (g.multi_line) {
      // Each run of carriage returns and line feeds is one break.
      LONG top = t.top;
      const char* p = text;
      while (*p != '\0') {
        // For "A\r\n\r\nB", A is drawn at the top and B one text_height lower. Breaks at the start
        // of the text move nothing down.
        size_t n = std::strcspn(p, "\r\n");
        if (n > 0) {
          DrawTextA(cell.dc, p, int(n), &t, base);
          t.top += g.text_height;
        }
        p += n;
        p += std::strspn(p, "\r\n");
      }
      t.top = top;
    } else {
      // DT_VCENTER works only together with DT_SINGLELINE, so word-wrapped text starts at the top
      // of the cell.
      DrawTextA(cell.dc, text, -1, &t, base | DT_VCENTER);
    }
    MemFree(text);
  }
  // Left out for a selected row, so the selection runs across the columns unbroken.
  if (g.grid_vertical && !(cell.selected && g.row_select)) {
    SelectObject(cell.dc, g.grid_pen);
    MoveToEx(cell.dc, cell.r.right - 1, cell.r.top - 1, nullptr);
    LineTo(cell.dc, cell.r.right - 1, cell.r.bottom + 1);
  }
  return true;
}

// Paints screen line r at the data source's position; false when the
// paint was ended by xBase code.
static bool PaintLine(TStringGrid& g, HDC dc, int32_t r, bool selected, const RECT& area) {
  RECT row{0, (r - 1) * g.row_height + g.header_height - (g.show_header ? 0 : 1), 0, 0};
  row.bottom = row.top + g.row_height;
  // A right end below the left end means that no selected cell has been painted; the focus mark
  // tests for this.
  int32_t span_left = 0, span_right = -1;
  bool focus = g.window != nullptr && GetFocus() == g.window;
  int32_t selection = focus ? g.selected_focus_color : g.selected_unfocus_color;
  for (int32_t i = 1; i <= g.visible_cols; ++i) {
    int32_t c = g.left_col + i;
    if (c > g.widths->count) break;
    // Widths come from the header's own sizes, which a divider drag updates, so cells follow the
    // sections above them.
    row.right += At(g.header->sizes, c - 1);
    // current_col counts from 0 and c from 1. With row_select every cell of the selected line
    // qualifies.
    bool cell_selected = g.allow_select && selected && (g.row_select || c == g.current_col + 1);
    CellPaint cell{dc, row, cell_selected, c, cell_selected ? selection : g.normal_color};
    if (cell_selected && !g.row_select) {
      span_left = row.left;
      span_right = row.right - 1;
    }
    ObjectWatch alive(&g);
    if (!PaintCell(g, cell)) return false;
    row.left = row.right;
  }
  DcState state(dc);
  SelectObject(dc, g.grid_pen);
  row.left = 0;
  // Lines end at the last painted column, or at the edge of the area if that comes first, so they
  // do not run under the vertical bar.
  if (row.right > area.right) row.right = area.right;
  bool edges = DrawsEdges(g);
  if (g.grid_horizontal) {
    if (edges) {
      MoveToEx(dc, row.left, row.top, nullptr);
      LineTo(dc, row.right, row.top);
    }
    MoveToEx(dc, row.left, row.bottom, nullptr);
    LineTo(dc, row.right, row.bottom);
  }
  // The focus mark: a dotted rectangle for style 1, a raised edge for an
  // edge style; the other styles (0, 3 under visual styles, 4 and above)
  // show the selection by its colours alone.
  if (g.allow_select && selected && (g.focus_style == 1 || edges) && focus) {
    RECT mark = row;
    // Takes in the vertical line of the column to the left. For a current cell from 80 to 170 the
    // edge spans 79 to 171, while the dotted rectangle of style 1 spans 80 to 170.
    if (edges && span_left > 0) span_left -= 1;
    if (g.focus_style == 1) mark.top += 1;
    if (!g.grid_horizontal || edges) mark.bottom += 1;
    if (!g.row_select) {
      // The current column is scrolled out of view, so there is nothing to mark.
      if (span_right < span_left) return true;
      mark.left = span_left;
      mark.right = span_right + (edges ? 2 : 1);
    }
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, RGB(255, 255, 255));
    if (g.focus_style == 1) {
      // DrawFocusRect draws by XOR, and a second call on the same rectangle would erase it. The
      // cells' fill has already removed any earlier mark.
      DrawFocusRect(dc, &mark);
    } else {
      DrawEdge(dc, &mark, BDR_RAISEDINNER, BF_RECT);
    }
  }
  return true;
}

void TStringGrid::Paint(HDC dc) {
  ObjectWatch alive(this);
  int32_t p = row;
  // A paint leaves Row where it found it, also when xBase code ends it
  // early; a grid that went away is not touched.
  auto ended = [&]() {
    if (alive.Alive()) row = p;
  };
  // The record count is asked for once, on the first paint, to give the vertical bar its range.
  if (first_paint) {
    first_paint = false;
    int32_t count = 0;
    if (!Ask(GridData::kRecordCount, &count)) return ended();
    GridBarSetRange(*vbar, count);
  }
  RECT area{};
  ::GetClientRect(window, &area);
  if (vbar->visible) area.right -= GridBarThickness(*vbar);
  paint_area = area;
  if (row_pos < 1) row_pos = 1;
  int32_t moved = 0;
  // Goes from the current line to the top one: row_pos 3 moves by -2. moved is the distance the
  // data source reports, and Row follows that figure rather than the request.
  if (!Ask(GridData::kMoveBy, &moved, 1 - row_pos)) return ended();
  row += moved;
  DcState state(dc);
  SelectObject(dc, font->GetHandle());
  FillRect(dc, &area, brush->GetHandle());
  SetTextColor(dc, ResolveColor(font->color));
  SetBkColor(dc, ResolveColor(normal_color));
  SelectObject(dc, grid_pen);
  // Counts how far the reading ran past the starting row. From row 10 at row_pos 3 with 5 lines,
  // reading starts at 8 and ends at 13, back becomes 4, and the move by -3 returns to 10.
  int32_t back = 1;
  for (int32_t i = 1; i <= visible_rows; ++i) {
    bool eof = true;
    if (!AskEof(&eof)) return ended();
    if (eof) break;
    if (!PaintLine(*this, dc, i, false, area)) return ended();
    int32_t none = 0;
    if (!Ask(GridData::kNext, &none)) return ended();
    row += 1;
    if (p < row) back += 1;
  }
  if (!Ask(GridData::kMoveBy, &moved, 1 - back)) return ended();
  row += moved;
  bool eof = true;
  // The current line is painted a second time, now selected, which is possible only once the data
  // source is back on its record. It is skipped when the current line lies below the visible rows.
  if (row_pos <= visible_rows) {
    if (!AskEof(&eof)) return ended();
    if (!eof && !PaintLine(*this, dc, row_pos, true, area)) return ended();
  }
}

void TStringGrid::PaintRow(int32_t r, bool selected) {
  if (window == nullptr || r < 1 || r > visible_rows) return;
  // Kept in a local because painting can run xBase code that destroys the grid, and ReleaseDC
  // still needs the handle.
  HWND own = window;
  HDC dc = GetDC(own);
  {
    // Scoped so that the state is restored before the context is released.
    DcState state(dc);
    SelectObject(dc, font->GetHandle());
    SetTextColor(dc, ResolveColor(font->color));
    SetBkColor(dc, ResolveColor(normal_color));
    SelectObject(dc, grid_pen);
    RECT area{};
    ::GetClientRect(own, &area);
    if (vbar->visible) area.right -= GridBarThickness(*vbar);
    (void)PaintLine(*this, dc, r, selected && allow_select, area);
  }
  ReleaseDC(own, dc);
}

// Paints at the data source's present position without moving it. The caller owns the context and
// must pass a line within the visible rows, as nothing is checked here.
void TStringGrid::PaintRowOn(HDC dc, int32_t r, bool selected, const RECT& area) {
  (void)PaintLine(*this, dc, r, selected, area);
}

}  // namespace lv
