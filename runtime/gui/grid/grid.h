// TStringGrid: a window control that shows rows and columns of cells under
// a header bar and above an optional footer bar, with its own scroll bars,
// a selected cell or row, an in-place editor and an incremental search.
//
// The grid never holds its rows. It reads them one at a time through the
// data-source messages (DataEof, DataFirst, DataLast, DataNext, DataPrev,
// DataMoveBy, DataMoveTo, DataRecordCount, GetBookmark, SetBookmark and
// GetData), sent to its own xBase object so that a subclass can answer
// them; the native answers read the Items array.
//
// Positions: Row is the data-source position of the current row (1-based),
// RowPos the screen line that shows it (1-based), so the top line shows
// Row - RowPos + 1. Columns are 1-based in xBase and 0-based here. Between
// operations the data source stands on Row; every operation that walks
// away (painting, paging) comes back.
//
// Lifetimes and failures:
// - The header, footer, scroll bars, corner panel, search label and editor
//   are children of the grid's window: THeaderControl, TScrollBar, TPanel,
//   TLabel and TEdit objects that the grid owns (they go with the component
//   tree; grid_bars.cpp). The editor and the panel are held as parts, so an
//   xBase Destroy sent to the editor that the events hand out leaves it
//   alone. The pen, the fonts, the cell picture, the lists and the items
//   are the grid's own.
// - The editor's enter, exit and key callbacks point to the grid; they do
//   nothing while the grid is being destroyed.
// - Each data-source message and each event may run xBase code that
//   destroys the grid or leaves by BREAK. Every send is checked: the
//   operation in progress then stops at once and touches the grid no more
//   when it is gone. Painting restores the device context it was given
//   (fonts, pen, colours) on every way out.
#pragma once

#include <windows.h>

#include <cstdint>

#include "gui/controls/wincontrol.h"

namespace lv {

class TEdit;
class TFont;
class THeaderControl;
class TItemList;
class TLabel;
class TPanel;
class TPicture;
class TScrollBar;

// The data-source messages, in the order of the grid's table of symbols.
enum class GridData : uint8_t {
  kEof,
  kFirst,
  kLast,
  kMoveBy,
  kMoveTo,
  kNext,
  kPrev,
  kRecordCount,
  kGetBookmark,
  kSetBookmark,
  kGetData,
};
inline constexpr int kGridDataMessages = 11;

// What a painted cell shows.
namespace GridCell {
inline constexpr uint8_t kText = 0;
inline constexpr uint8_t kPicture = 1;
inline constexpr uint8_t kIcon = 2;
inline constexpr uint8_t kBitmap = 3;
inline constexpr uint8_t kJPeg = 4;
inline constexpr uint8_t kGif = 5;
}  // namespace GridCell

class TStringGrid : public TWinControl {
 public:
  static constexpr const char* kClassName = "TStringGrid";
  static constexpr const char* kDbClassName = "TDbGrid";
  static constexpr int32_t kCellMargin = 6;
  static constexpr int32_t kSearchMax = 255;
  static constexpr int32_t kEditorTemplate = 256;     // the editor's PICTURE: that many "X"
  static constexpr int32_t kCellPictureMask = 32896;  // red 128, green 128, blue 0

  // --- virtual operations (TWinControl's, overridden) ---
  void Init(TObject* owner) override;
  void Destroy() override;
  void RegisterMessages(uint16_t handle) override;
  void VisibleChanged() override;
  void FontChanged(TFont* font) override;
  void CreateParams(lv::CreateParams* params) override;
  void CreateWnd() override;
  void Paint(HDC dc) override;
  void Refresh() override;
  void SetThemed(bool flag) override;
  LRESULT WMChar(WPARAM w, LPARAM l) override;
  LRESULT WMKeyDown(WPARAM w, LPARAM l) override;
  LRESULT WMKillFocus(WPARAM w, LPARAM l) override;
  LRESULT WMLButtonDown(WPARAM w, LPARAM l) override;
  LRESULT WMLButtonUp(WPARAM w, LPARAM l) override;
  LRESULT WMMouseMove(WPARAM w, LPARAM l) override;
  LRESULT WMRButtonDown(WPARAM w, LPARAM l) override;
  LRESULT WMSetFocus(WPARAM w, LPARAM l) override;
  LRESULT WMSize(WPARAM w, LPARAM l) override;
  LRESULT WMMouseWheel(WPARAM w, LPARAM l) override;
  LRESULT WndProc(UINT message, WPARAM w, LPARAM l) override;

  // --- the data source (grid_data.cpp) ---
  // Sends one data-source message (to the xBase object, or the native
  // answer when unbound) and reads its answer as a number. False when the
  // send left by BREAK or the grid went away meanwhile: stop at once.
  [[nodiscard]] bool Ask(GridData message, int32_t* answer, int32_t argument = 0);
  [[nodiscard]] bool AskEof(bool* eof);
  [[nodiscard]] bool LookAhead(bool* at_end);
  // GetData(column) into `value` (a temporary item the caller owns).
  [[nodiscard]] bool AskData(int32_t column, Item* value);
  // The native answers over Items.
  int32_t NativeData(GridData message, int32_t argument);
  void NativeGetData(int32_t column);         // leaves the answer in ReturnItem
  [[nodiscard]] int32_t ColumnCount() const;  // the header's titles (at least the widths in use)

  // --- layout and painting (grid_paint.cpp) ---
  void ComputeColumnWidths();
  void Layout();
  void CountVisibleRows();
  void UpdateHorizontalRange();
  [[nodiscard]] int32_t AvailableWidth() const;
  [[nodiscard]] int32_t ColumnWidth(int32_t column) const;  // in use; 0 beyond the list
  // Repaints screen line r at the data source's current position.
  void PaintRow(int32_t r, bool selected);
  void PaintRowOn(HDC dc, int32_t r, bool selected, const RECT& area);
  void Repaint();      // invalidate without erase and update now
  void Invalidated();  // invalidate without erase

  // --- movements (grid_move.cpp) ---
  void RowStep(int32_t direction);  // one row: +1 down, -1 up
  void PageDown();
  void PageUp();
  void First();
  void Last();
  void MoveTo(int32_t position);
  void ColumnStep(int32_t direction);  // scrolls one column: +1 right, -1 left
  void KeyRight();
  void KeyLeft();
  void HorizontalScroll(int32_t code, int32_t position);
  void VerticalScroll(int32_t code, int32_t position);
  void Wheel(int32_t direction, int32_t notches);
  void SelectAt(int32_t x, int32_t y);
  void SetRow(int32_t n);
  void SetCol(int32_t n);
  void SyncVerticalBar();
  void FireChange();
  void ShowEditor(bool open);
  void PlaceControl(TControl* control, int32_t column, bool inner);
  void SetItems(const Item* rows);
  void SearchCharacter(uint8_t character);
  void ClearSearch();
  void EditorEnter();  // the editor got the focus
  void EditorExit();   // the editor lost it
  // The header's or footer's font changed: the bar takes its new height,
  // then the grid's layout follows at once.
  void HeaderFontChanged(THeaderControl* bar);
  void HeaderResized(THeaderControl* bar, int32_t section, int32_t new_width);
  void HeaderClicked(THeaderControl* bar, int32_t section);
  [[nodiscard]] int32_t ColumnAt(int32_t x) const;
  [[nodiscard]] int32_t LineAt(int32_t y) const;

  // --- property setters ---
  void SetAllowSelect(bool flag);
  void SetAutoExpand(bool flag);
  void SetBorderStyle(uint8_t value);
  void SetFocusStyle(uint8_t value);
  void SetGridColor(int32_t value);
  void SetGridHorizontal(bool flag);
  void SetGridVertical(bool flag);
  void SetMultiLine(bool flag);
  void SetWordWrap(bool flag);
  void SetNormalColor(int32_t value);
  void SetSelectedFocusColor(int32_t value);
  void SetSelectedUnfocusColor(int32_t value);
  void SetRowHeight(int32_t value);
  void SetRowSelect(bool flag);
  void SetScrollBars(uint8_t value);
  void SetShowFooter(bool flag);
  void SetShowHeader(bool flag);
  [[nodiscard]] int32_t GetRow();
  [[nodiscard]] int32_t GetCol() const { return row_select ? left_col + 1 : current_col + 1; }
  [[nodiscard]] int32_t TopRow() const { return row - row_pos + 1; }

  // --- fields ---
  bool data_bound = false;    // the xBase class is TDBGRID
  char* cell_text = nullptr;  // runtime heap: the native GetData's last text
  int32_t left_col = 0;
  int32_t current_col = 0;
  int32_t visible_cols = 0;
  int32_t row_count = 0;
  int32_t row = 1;
  int32_t row_pos = 1;
  int32_t row_height = 0;
  int32_t visible_rows = 0;
  int32_t header_height = 0;
  int32_t normal_color = -6;
  int32_t selected_focus_color = -3;
  int32_t selected_unfocus_color = -4;
  int32_t text_height = 0;
  bool auto_expand = true;
  uint8_t focus_style = 0;
  bool grid_horizontal = true;
  bool grid_vertical = true;
  bool allow_edit = false;
  bool allow_select = true;
  bool saved_select = true;
  bool row_select = false;
  int32_t down_row = 0;
  int32_t down_col = 0;
  int32_t grid_color = 12632256;
  HPEN grid_pen = nullptr;
  uint8_t border_style = 1;
  uint8_t scroll_bars = 3;
  bool editor_kept_open = false;
  TScrollBar* hbar = nullptr;
  TScrollBar* vbar = nullptr;
  TLabel* search_label = nullptr;
  TFont* selected_font = nullptr;
  TFont* drawing_font = nullptr;
  TPanel* corner = nullptr;  // the panel between the two bars
  TItemList* sizes = nullptr;
  bool show_search = true;
  TItemList* widths = nullptr;
  TItemList* alignments = nullptr;
  bool show_header = true;
  bool show_footer = false;
  THeaderControl* header = nullptr;
  THeaderControl* footer = nullptr;
  TEdit* editor = nullptr;  // the in-place editor
  Item* items = nullptr;    // the rows
  Item* search_text = nullptr;
  Item* cell_value = nullptr;
  bool word_wrap = false;
  bool multi_line = false;
  bool first_paint = false;
  uint8_t cell_kind = GridCell::kText;
  TPicture* cell_picture = nullptr;
  Item* on_change = nullptr;
  Item* on_draw_cell = nullptr;
  Item* on_header_click = nullptr;
  Item* on_footer_click = nullptr;
  Item* on_search = nullptr;
  Item* on_col_resize = nullptr;
  Item* on_enter_editor = nullptr;
  Item* on_exit_editor = nullptr;
  RECT paint_area{};  // the area of the paint in progress
  // The exit callback is running: an OnExitEditor that calls ShowEditor
  // gets the focus back to the editor once the focus change in progress
  // has ended (a message posted to the grid), without entering it again.
  bool editor_exiting = false;
  bool editor_returning = false;
  // The entry into the editor broke before the cell's value was in: the
  // editor's value is not the cell's, and it is not written back.
  bool editor_unfilled = false;

 protected:
  ~TStringGrid() = default;
};

// The grid's owned bars (grid_bars.cpp): made by Init, given their
// callbacks, placed by the layout.
void GridBarsMake(TStringGrid& grid);
void GridEditorMake(TStringGrid& grid);
void GridBarsCreate(TStringGrid& grid);
void GridHeaderSetTitles(THeaderControl& bar, const Item* titles);
[[nodiscard]] int32_t GridHeaderCharWidth(const THeaderControl& bar);
[[nodiscard]] int32_t GridHeaderTitleLength(const THeaderControl& bar, int32_t i);  // -1 without title i
[[nodiscard]] int32_t GridTitleCount(const THeaderControl& bar);
[[nodiscard]] int32_t GridBarThickness(const TScrollBar& bar);
void GridBarSetRange(TScrollBar& bar, int32_t max);
void GridBarSetPosition(TScrollBar& bar, int32_t position);

// The grid's wheel callback (also its header's, footer's and bars').
void GridWheelCallback(void* grid, TControl* control, int32_t direction, int32_t notches);

// The data-source messages with their native answers (grid_data.cpp).
void RegisterGridDataMessages(uint16_t handle);

// Class function (xBase TSTRINGGRID).
void TSTRINGGRID();

}  // namespace lv
