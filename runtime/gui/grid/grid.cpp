// TStringGrid: the object, its defaults, its xBase messages and the
// property setters. Layout and painting are in grid_paint.cpp, the data
// source in grid_data.cpp, movements, editing and search in grid_move.cpp.
#include "gui/grid/grid.h"
#include "gui/headers/headers.h"
#include "gui/widgets/widgets.h"

#include <array>
#include <cstring>

#include "gui/buttons/buttons.h"
#include "gui/controls/links.h"
#include "gui/core/events.h"
#include "gui/core/lists.h"
#include "gui/core/messages.h"
#include "gui/core/strings.h"
#include "gui/edit/edit.h"
#include "gui/graphics/graphic.h"
#include "gui/graphics/pictures.h"
#include "gui/panel/panel.h"
#include "rtl/classes.h"
#include "vm/api.h"
#include "vm/memory.h"

namespace lv {

namespace {

constexpr int32_t kDefaultWidth = 281;
constexpr int32_t kDefaultHeight = 150;
constexpr int32_t kRowExtra = 5;  // pixels per row beyond the characters
// Negative colours stand for system colours; Init gives this one to the font of selected text.
constexpr int32_t kCaptionTextColor = -10;

// The list has no owner: the grid deletes it in Destroy.
TItemList* NewList() {
  TItemList* list = ObjMake<TItemList>();
  list->Init(nullptr);
  return list;
}

// The controls the grid makes for itself: its bars, its search label, the
// corner between the bars and the cell editor.
std::array<TObject*, 7> GridParts(const TStringGrid& g) {
  // Init sets the holder of all seven without a null test, so the bars, the label and the editor
  // must have been made before it walks this array.
  return {g.header, g.footer, g.hbar, g.vbar, g.search_label, g.corner, g.editor};
}

// Takes the pointer by reference and leaves it null, so that a second release does nothing.
void Release(Item*& item) {
  if (item != nullptr) TempItemFree(item);
  item = nullptr;
}

// The widths or codes of a list as a new array in ReturnItem.
void ReturnList(TItemList* list) {
  // A missing list is answered as an empty array.
  int32_t n = list != nullptr ? list->count : 0;
  (void)RetArray(uint32_t(n));
  Item* out = ReturnItem();
  for (int32_t i = 0; i < n; ++i) {
    Item value;
    // The list's pointer slots hold plain integers, not addresses; they must never be dereferenced
    // or freed. List slot 0 becomes array element 1.
    value.SetInt(int32_t(reinterpret_cast<intptr_t>(list->items[i])));
    (void)ArraySet(out, uint32_t(i) + 1, &value);
  }
}

// Whether `value` is an array whose every element is a number.
bool AllNumbers(const Item* value) {
  // An empty array passes, so a program can clear the list by assigning {}.
  if (value == nullptr || !value->IsArray()) return false;
  uint32_t n = ArrayLen(value);
  for (uint32_t i = 1; i <= n; ++i) {
    const Item* e = ArrayElement(value, i);
    if (e == nullptr || !e->IsNumeric()) return false;
  }
  return true;
}

// Replaces the whole list. The callers run AllNumbers first, because the elements are converted
// here without a test. Each number is packed into a pointer slot, the form ReturnList reads back.
void FillList(TItemList* list, const Item* value) {
  list->Clear();
  uint32_t n = ArrayLen(value);
  for (uint32_t i = 1; i <= n; ++i)
    list->Add(reinterpret_cast<void*>(intptr_t(ItemLong(ArrayElement(value, i)))));
}

// --- getters and setters the message table names --------------------------------------

void GetAlignments(const TStringGrid& g) { ReturnList(g.alignments); }
void SetAlignments(TStringGrid& g, const Item* value) {
  if (!AllNumbers(value)) return;  // ignored without error
  FillList(g.alignments, value);
  g.Invalidated();
}

void GetSizes(const TStringGrid& g) { ReturnList(g.sizes); }
// Unlike Alignments, a bad value raises an argument error. The old sizes stay in that case, since
// the check covers the whole array before the list is cleared.
void SetSizes(TStringGrid& g, const Item* value) {
  if (!AllNumbers(value)) {
    (void)GuiError(GuiCode::kArgument);
    return;
  }
  FillList(g.sizes, value);
  // Without a window the sizes are only stored; CreateWnd runs the layout and sets the horizontal
  // range later.
  if (g.window == nullptr) return;
  g.Layout();
  g.Invalidated();
  g.UpdateHorizontalRange();
}

void ReturnTitles(const THeaderControl& bar) {
  // The number of titles comes from GridTitleCount, not from the bar's item list directly, so both
  // bars answer by the same rule.
  int32_t n = GridTitleCount(bar);
  (void)RetArray(uint32_t(n));
  Item* out = ReturnItem();
  for (int32_t i = 0; i < n; ++i) {
    const char* t = bar.items->Get(i);
    ArraySetStringLen(out, uint32_t(i) + 1, t, uint32_t(std::strlen(t)));
  }
}

// As with AllNumbers, an empty array passes.
bool AllStrings(const Item* value) {
  if (value == nullptr || !value->IsArray()) return false;
  uint32_t n = ArrayLen(value);
  for (uint32_t i = 1; i <= n; ++i) {
    const Item* e = ArrayElement(value, i);
    if (e == nullptr || !e->IsString()) return false;
  }
  return true;
}

void GetHeader(const TStringGrid& g) { ReturnTitles(*g.header); }
void GetFooter(const TStringGrid& g) { ReturnTitles(*g.footer); }
// Shared by header and footer. One element that is not a string rejects the whole array and leaves
// the bar's titles untouched.
void SetTitles(TStringGrid& g, THeaderControl& bar, const Item* value) {
  if (!AllStrings(value)) {
    (void)GuiError(GuiCode::kArgument);
    return;
  }
  GridHeaderSetTitles(bar, value);
  g.Layout();
  g.Invalidated();
}
void SetHeader(TStringGrid& g, const Item* value) { SetTitles(g, *g.header, value); }
void SetFooter(TStringGrid& g, const Item* value) { SetTitles(g, *g.footer, value); }

// HeaderAlignments and FooterAlignments are the bar's own Alignments, sent
// to the bar's xBase object: what the bar answers (padded to its sections)
// and what it keeps (its checks, its 16-bit codes) stay the bar's business.
SentMessage g_bar_alignments("ALIGNMENTS");
// In xBase the name with a leading underscore is the message that assigns a property.
SentMessage g_bar_set_alignments("_ALIGNMENTS");

void AskBarAlignments(const THeaderControl& bar) {
  if (bar.bound == nullptr) return;
  // The receiver is held in an item of its own for the length of the send.
  TempItem receiver(bar.bound);
  PushSend(g_bar_alignments, receiver.get());
  (void)VmSendFromC(0);  // the bar's answer is this message's result
}
void TellBarAlignments(const THeaderControl& bar, const Item* value) {
  if (bar.bound == nullptr) return;
  TempItem receiver(bar.bound);
  TempItem argument(value);  // the send may release the caller's parameter
  // The order is fixed: message and receiver first, then the arguments, and the count given to
  // VmSendFromC must match the arguments pushed, here one.
  PushSend(g_bar_set_alignments, receiver.get());
  PushItem(argument.get());
  (void)VmSendFromC(1);
}

void GetHeaderAlignments(const TStringGrid& g) { AskBarAlignments(*g.header); }
void SetHeaderAlignments(TStringGrid& g, const Item* value) { TellBarAlignments(*g.header, value); }
void GetFooterAlignments(const TStringGrid& g) { AskBarAlignments(*g.footer); }
void SetFooterAlignments(TStringGrid& g, const Item* value) { TellBarAlignments(*g.footer, value); }

// With no font, or one without an xBase object, the getter sets no result of its own.
void GetHeaderFont(const TStringGrid& g) {
  if (g.header->font != nullptr && g.header->font->bound != nullptr) RetItem(g.header->font->bound);
}
void GetFooterFont(const TStringGrid& g) {
  if (g.footer->font != nullptr && g.footer->font->bound != nullptr) RetItem(g.footer->font->bound);
}
void GetSelectedFont(const TStringGrid& g) {
  if (g.selected_font != nullptr && g.selected_font->bound != nullptr) RetItem(g.selected_font->bound);
}

// The header answers for both bars; the setter changes them together, so their fixed columns
// agree.
bool GetFixedCols(const TStringGrid& g) { return g.header->fixed_cols; }
void SetFixedCols(TStringGrid& g, bool flag) {
  HeaderSetFixedCols(g.header, flag);
  HeaderSetFixedCols(g.footer, flag);
}

void GetHeaderImageList(const TStringGrid& g) {
  if (g.header->image_list != nullptr && g.header->image_list->bound != nullptr)
    RetItem(g.header->image_list->bound);
}
void GetFooterImageList(const TStringGrid& g) {
  if (g.footer->image_list != nullptr && g.footer->image_list->bound != nullptr)
    RetItem(g.footer->image_list->bound);
}

void GetItems(const TStringGrid& g) {
  if (g.items != nullptr) RetItem(g.items);
}
void SetItemsMessage(TStringGrid& g, const Item* value) { g.SetItems(value); }

// GetRow is not const because it asks the data source for the record count, hence the cast.
int32_t GetRowMessage(const TStringGrid& g) { return const_cast<TStringGrid&>(g).GetRow(); }
void SetRowMessage(TStringGrid& g, int32_t n) { g.SetRow(n); }
int32_t GetColMessage(const TStringGrid& g) { return g.GetCol(); }
void SetColMessage(TStringGrid& g, int32_t n) { g.SetCol(n); }
int32_t GetTopRow(const TStringGrid& g) { return g.TopRow(); }
int32_t GetLeftCol(const TStringGrid& g) { return g.left_col; }

void SetShowSearch(TStringGrid& g, bool flag) { g.show_search = flag; }
void SetAllowEdit(TStringGrid& g, bool flag) { g.allow_edit = flag; }

void SetOnSearch(TStringGrid& g, const Item* value) {
  // The running search is cleared while the old block is still in place; only then is the block
  // replaced.
  g.ClearSearch();
  (void)SetEventBlock(g.on_search, value);
}
void GetOnSearch(const TStringGrid& g) {
  if (g.on_search != nullptr) RetItem(g.on_search);
}

void FitToColMessage(TStringGrid& g) {
  TObject* target = ParamGuiObject(1);
  // A first parameter that is no window control is ignored without error. The family test makes
  // the cast below valid.
  if (target == nullptr || !target->Is(Family::kWinControl)) return;
  // The program counts columns from 1 and the grid's own call from 0, so column 3 is passed on as
  // 2.
  g.PlaceControl(static_cast<TControl*>(target), ParamLong(2) - 1, ParamLogical(3) != 0);
}
void ShowEditorMessage(TStringGrid& g) {
  // Set before the editor opens, so that whatever runs during the opening already sees it.
  g.editor_kept_open = true;
  g.ShowEditor(true);
}
// The grid takes the focus first when the editor has it, so that the
// editor is left straight for the grid: its exit callback closes it.
void HideEditorMessage(TStringGrid& g) {
  // SetFocus sends its messages at once, and closing the editor can run the program's event
  // blocks. Either may destroy the grid, so the watch is asked before the grid is touched again.
  ObjectWatch alive(&g);
  if (g.window != nullptr && g.editor != nullptr && g.editor->window != nullptr &&
      GetFocus() == g.editor->window) {
    SetFocus(g.window);
    if (!alive.Alive()) return;
  }
  // The editor is closed even when it did not have the focus. The grid then takes the focus, if it
  // and its window are still there.
  g.ShowEditor(false);
  if (alive.Alive() && g.window != nullptr) SetFocus(g.window);
}

}  // namespace

void TSTRINGGRID() { ClassFunction<TStringGrid>(); }

void TStringGrid::Init(TObject* owner) {
  TWinControl::Init(owner);
  uint16_t own = bound != nullptr ? IsObject(bound) : 0;
  // The name of the xBase class decides between the two kinds of grid. An object without a bound
  // xBase side counts as a plain string grid.
  data_bound = own != 0 && std::strcmp(ClassNameOf(own), "TDBGRID") == 0;
  class_name = data_bound ? kDbClassName : kClassName;
  control_style |= ControlStyle::kControlParent;
  width = kDefaultWidth;
  height = kDefaultHeight;
  brush->SetColor(-6);
  color = -6;
  Set3DLook(true);
  SetTabStop(true);  // joins the form's tab list, when it has a form
  tab_stop = true;
  auto_expand = true;
  border_style = 1;
  allow_select = true;
  saved_select = true;
  show_header = true;
  show_search = true;
  grid_horizontal = true;
  grid_vertical = true;
  scroll_bars = 3;
  row = 1;
  row_pos = 1;
  // Font heights are negative when they give the character height, so subtracting adds: a height
  // of -13 gives rows of 5 + 13 = 18 pixels.
  row_height = kRowExtra - font->height;
  normal_color = -6;
  selected_focus_color = -3;
  selected_unfocus_color = -4;
  grid_color = 12632256;
  // The pen belongs to the grid: SetGridColor replaces it and Destroy deletes it.
  grid_pen = CreatePen(PS_SOLID, 1, ResolveColor(grid_color));
  // Both fonts, like the cell picture below, are made without an owner. The component tree does
  // not free them; Destroy does.
  selected_font = MakeBound<TFont>(nullptr);
  selected_font->holder = this;
  selected_font->SetColor(kCaptionTextColor);
  drawing_font = MakeBound<TFont>(nullptr);
  drawing_font->holder = this;
  sizes = NewList();
  widths = NewList();
  alignments = NewList();
  // Makes the bars. It has to run before the header's height is read on the next line and before
  // the holders are set below.
  GridBarsMake(*this);
  header_height = header->height - 1;
  // Items starts as an empty array rather than null, so the Items message has an array to answer
  // from the start.
  TempItem empty;
  (void)ArrayNewInto(empty.get(), 0);
  items = TempItemNew(empty.get());
  Item text;
  StringNew(&text, "");
  // Search text and cell value start from the same empty string but are separate items, each
  // released by Destroy.
  search_text = TempItemNew(&text);
  cell_value = TempItemNew(&text);
  cell_picture = MakeBound<TPicture>(nullptr);
  cell_picture->holder = this;
  // Only the three bitmap kinds have a mask colour. An icon is left out, as its class has no such
  // field.
  for (TBitmapImage* member :
       {static_cast<TBitmapImage*>(cell_picture->bitmap), static_cast<TBitmapImage*>(cell_picture->jpeg),
        static_cast<TBitmapImage*>(cell_picture->gif)}) {
    if (member != nullptr) member->mask_color = kCellPictureMask;
  }
  // Owned by the grid, unlike the fonts, so it goes with the component tree. It stays hidden here
  // and keeps its own size at the grid's top left corner.
  search_label = MakeBound<TLabel>(this);
  search_label->SetBorderStyle(1);
  search_label->SetTransparent(false);
  search_label->visible = false;
  search_label->SetColor(-25);  // the system's info-background colour, as hints use
  search_label->SendSetBounds(2, 2, search_label->width, search_label->height);
  GridEditorMake(*this);
  // The program can reach these through Controls; a Destroy sent to one
  // must not leave the grid pointing at it.
  for (TObject* part : GridParts(*this)) part->holder = this;
  // No window exists yet, so the text height is measured on the screen's DC. The old font is
  // selected again before the DC is released, since the DC is not the grid's to change.
  HDC screen = GetDC(nullptr);
  HGDIOBJ old = SelectObject(screen, font->GetHandle());
  TEXTMETRICA metrics{};
  GetTextMetricsA(screen, &metrics);
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  text_height = metrics.tmHeight;
  // The callback is a plain function; it finds its grid through wheel_data.
  wheel_callback = &GridWheelCallback;
  wheel_data = this;
}

void TStringGrid::Destroy() {
  // The parts go with the component tree, which frees them as owned ones.
  for (TObject* part : GridParts(*this)) {
    // The holders are cleared first, so that the parts, which are freed later by the base class,
    // do not report back to a grid already taken apart. The test covers parts that are already
    // gone.
    if (part != nullptr) part->holder = nullptr;
  }
  MemFree(cell_text);
  cell_text = nullptr;
  if (grid_pen != nullptr) DeleteObject(grid_pen);
  grid_pen = nullptr;
  // The list holds the addresses of the fields, so that Release can set the fields themselves to
  // null. Every event block and item the grid keeps must be named here, or it leaks.
  for (Item** e : {&items, &search_text, &cell_value, &on_change, &on_draw_cell, &on_header_click,
                   &on_footer_click, &on_search, &on_col_resize, &on_enter_editor, &on_exit_editor}) {
    Release(*e);
  }
  // Deleting a list frees only its slots; they hold numbers, so there is nothing behind them to
  // free.
  for (TItemList** list : {&sizes, &widths, &alignments}) {
    ObjDelete(*list);
    *list = nullptr;
  }
  for (TObject** object :
       {reinterpret_cast<TObject**>(&selected_font), reinterpret_cast<TObject**>(&drawing_font),
        reinterpret_cast<TObject**>(&cell_picture)}) {
    // These three have no owner, so nothing else would free them.
    ObjDelete(*object);
    *object = nullptr;
  }
  // The base class comes last: it takes down the component tree, and with it the bars, label,
  // corner and editor.
  TWinControl::Destroy();
}

void TStringGrid::RegisterMessages(uint16_t handle) {
  // The inherited messages are registered first, and the grid's own are added to the same class
  // handle.
  TWinControl::RegisterMessages(handle);
  Messages<TStringGrid> messages(handle);
  messages.Property<&GetAlignments, &SetAlignments>("Alignments");
  // A property whose getter is a field answers that field directly. Assignments go through the
  // named function, which does the repainting or layout the change needs.
  messages.Property<&TStringGrid::allow_edit, &SetAllowEdit>("AllowEdit");
  messages.Property<&TStringGrid::allow_select, &TStringGrid::SetAllowSelect>("AllowSelect");
  messages.Property<&TStringGrid::auto_expand, &TStringGrid::SetAutoExpand>("AutoExpand");
  messages.Property<&TStringGrid::border_style, &TStringGrid::SetBorderStyle>("BorderStyle");
  messages.Property<&GetColMessage, &SetColMessage>("Col");
  messages.Property<&GetFixedCols, &SetFixedCols>("FixedCols");
  messages.Property<&TStringGrid::focus_style, &TStringGrid::SetFocusStyle>("FocusStyle");
  messages.Property<&GetFooter, &SetFooter>("Footer");
  messages.Property<&GetHeader, &SetHeader>("Header");
  messages.Property<&GetFooterAlignments, &SetFooterAlignments>("FooterAlignments");
  messages.Property<&GetHeaderAlignments, &SetHeaderAlignments>("HeaderAlignments");
  messages.ReadOnly<&GetFooterFont>("FooterFont");
  messages.ReadOnly<&GetHeaderFont>("HeaderFont");
  messages.ReadOnly<&GetFooterImageList>("FooterImageList");
  messages.ReadOnly<&GetHeaderImageList>("HeaderImageList");
  messages.Property<&TStringGrid::grid_color, &TStringGrid::SetGridColor>("GridColor");
  messages.Property<&TStringGrid::grid_horizontal, &TStringGrid::SetGridHorizontal>("GridHorizontal");
  messages.Property<&TStringGrid::grid_vertical, &TStringGrid::SetGridVertical>("GridVertical");
  messages.Property<&GetItems, &SetItemsMessage>("Items");
  messages.ReadOnly<&GetLeftCol>("LeftCol");
  messages.Property<&TStringGrid::multi_line, &TStringGrid::SetMultiLine>("MultiLine");
  messages.Property<&TStringGrid::normal_color, &TStringGrid::SetNormalColor>("NormalColor");
  messages.Property<&TStringGrid::selected_focus_color, &TStringGrid::SetSelectedFocusColor>(
      "SelectedFocusColor");
  messages.Property<&TStringGrid::selected_unfocus_color, &TStringGrid::SetSelectedUnfocusColor>(
      "SelectedUnfocusColor");
  messages.Property<&GetRowMessage, &SetRowMessage>("Row");
  messages.Property<&TStringGrid::row_height, &TStringGrid::SetRowHeight>("RowHeight");
  messages.GetterOnly<&TStringGrid::row_pos>("RowPos");
  messages.Property<&TStringGrid::row_select, &TStringGrid::SetRowSelect>("RowSelect");
  messages.Property<&TStringGrid::scroll_bars, &TStringGrid::SetScrollBars>("ScrollBars");
  messages.ReadOnly<&GetSelectedFont>("SelectedFont");
  messages.Property<&TStringGrid::show_footer, &TStringGrid::SetShowFooter>("ShowFooter");
  messages.Property<&TStringGrid::show_header, &TStringGrid::SetShowHeader>("ShowHeader");
  messages.Property<&TStringGrid::show_search, &SetShowSearch>("ShowSearch");
  messages.Property<&GetSizes, &SetSizes>("Sizes");
  messages.ReadOnly<&GetTopRow>("TopRow");
  messages.Property<&TStringGrid::word_wrap, &TStringGrid::SetWordWrap>("WordWrap");
  messages.Method<&FitToColMessage>("FitToCol");
  messages.Method<&ShowEditorMessage>("ShowEditor");
  messages.Method<&HideEditorMessage>("HideEditor");
  // The data source's messages are registered by their own function, on the same handle.
  RegisterGridDataMessages(handle);
  messages.Event<&TStringGrid::on_change>("OnChange");
  messages.Event<&TStringGrid::on_draw_cell>("OnDrawCell");
  messages.Event<&TStringGrid::on_header_click>("OnHeaderClick");
  messages.Event<&TStringGrid::on_footer_click>("OnFooterClick");
  // A property rather than a plain event, because assigning the block must also clear the search.
  messages.Property<&GetOnSearch, &SetOnSearch>("OnSearch");
  messages.Event<&TStringGrid::on_col_resize>("OnColResize");
  messages.Event<&TStringGrid::on_enter_editor>("OnEnterEditor");
  messages.Event<&TStringGrid::on_exit_editor>("OnExitEditor");
}

// --- property setters ------------------------------------------------------------------------

void TStringGrid::Invalidated() {
  // Before the window exists setters only store their values. FALSE leaves the old background in
  // place until the next paint, which avoids flicker.
  if (window != nullptr) InvalidateRect(window, nullptr, FALSE);
}

void TStringGrid::Repaint() {
  if (window == nullptr) return;
  InvalidateRect(window, nullptr, FALSE);
  // Paints at once instead of waiting for the message queue to run empty, as Invalidated does.
  UpdateWindow(window);
}

void TStringGrid::SetAllowSelect(bool flag) {
  if (allow_select == flag) return;
  allow_select = flag;
  Invalidated();
}

void TStringGrid::SetAutoExpand(bool flag) {
  auto_expand = flag;
  // Only matters when the last column is in view. With 10 titles and 4 visible columns, left_col 6
  // lays out again and 3 does not, since there is then no free space to share out.
  if (left_col >= GridTitleCount(*header) - visible_cols) {
    Layout();
    Repaint();
  }
}

void TStringGrid::SetBorderStyle(uint8_t value) {
  if (border_style == value) return;
  border_style = value;
  // The border is a window style chosen in CreateParams, so a change needs a new window.
  RecreateWnd();
}

void TStringGrid::SetFocusStyle(uint8_t value) {
  focus_style = value;
  Invalidated();
}

void TStringGrid::SetGridColor(int32_t value) {
  grid_color = value;
  // A pen's colour is fixed when it is made, so the old pen is deleted and a new one created. A
  // system colour is resolved at this moment.
  if (grid_pen != nullptr) DeleteObject(grid_pen);
  grid_pen = CreatePen(PS_SOLID, 1, ResolveColor(grid_color));
  Invalidated();
}

void TStringGrid::SetGridHorizontal(bool flag) {
  grid_horizontal = flag;
  Invalidated();
}

void TStringGrid::SetGridVertical(bool flag) {
  grid_vertical = flag;
  Invalidated();
}

void TStringGrid::SetMultiLine(bool flag) {
  multi_line = flag;
  // Multi-line and word wrap exclude each other: turning one on turns the other off, while turning
  // one off leaves the other alone.
  if (flag) word_wrap = false;
  Invalidated();
}

void TStringGrid::SetWordWrap(bool flag) {
  word_wrap = flag;
  if (flag) multi_line = false;
  Invalidated();
}

void TStringGrid::SetNormalColor(int32_t value) {
  normal_color = value;
  Invalidated();
}

void TStringGrid::SetSelectedFocusColor(int32_t value) {
  selected_focus_color = value;
  Invalidated();
}

void TStringGrid::SetSelectedUnfocusColor(int32_t value) {
  selected_unfocus_color = value;
  Invalidated();
}

void TStringGrid::SetRowHeight(int32_t value) {
  // Holds only until the next font change, when FontChanged computes the height from the font
  // again.
  row_height = value;
  CountVisibleRows();
  Invalidated();
}

void TStringGrid::SetRowSelect(bool flag) {
  row_select = flag;
  Invalidated();
}

void TStringGrid::SetScrollBars(uint8_t value) {
  if (scroll_bars == value) return;
  scroll_bars = value;
  // 1 shows the horizontal bar, 2 the vertical, 3 both; any other value hides both.
  hbar->SetVisible(value == 1 || value == 3);
  vbar->SetVisible(value == 2 || value == 3);
  Layout();
  // If fewer rows now fit, the current position moves up to the last visible one: position 12 with
  // 10 rows becomes 10. Zero visible rows is left out, so that the position never drops to 0.
  if (row_pos > visible_rows && visible_rows > 0) row_pos = visible_rows;
  Invalidated();
}

void TStringGrid::SetShowFooter(bool flag) {
  show_footer = flag;
  // Showing or hiding the footer changes the room for rows, so the layout and row count follow
  // before the position is limited as in SetScrollBars.
  footer->SetVisible(flag);
  Layout();
  CountVisibleRows();
  if (row_pos > visible_rows && visible_rows > 0) row_pos = visible_rows;
  Invalidated();
}

void TStringGrid::SetShowHeader(bool flag) {
  show_header = flag;
  header->SetVisible(flag);
  // A hidden header takes no height.
  header_height = flag ? header->height - 2 : 0;
  CountVisibleRows();
  Invalidated();
}

int32_t TStringGrid::GetRow() {
  int32_t count = 0;
  // If the data source gives no count, the stored row is answered unchanged. Otherwise it is
  // capped without being altered: row 8 of 5 records answers 5, and an empty source answers 0.
  if (!Ask(GridData::kRecordCount, &count)) return row;
  return row < count ? row : count;
}

// --- virtual operations --------------------------------------------------------------------

void TStringGrid::VisibleChanged() {
  // The inherited handling may end in the grid's destruction, so the grid is checked before its
  // fields are read.
  ObjectWatch alive(this);
  TWinControl::VisibleChanged();
  if (!alive.Alive() || !visible) return;
  UpdateHorizontalRange();
  int32_t max = vbar->max;
  // Sets the range one higher and then back. The bar ends with its old maximum, but the second
  // call is a real change and not a repeat of the same value.
  GridBarSetRange(*vbar, max + 1);
  GridBarSetRange(*vbar, max);
}

void TStringGrid::FontChanged(TFont* changed) {
  // Replaces a row height the program set earlier. The 5 extra pixels are added as in Init.
  row_height = kRowExtra - font->height;
  Layout();
  HDC screen = GetDC(nullptr);
  HGDIOBJ old = SelectObject(screen, font->GetHandle());
  TEXTMETRICA metrics{};
  GetTextMetricsA(screen, &metrics);
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  // Measured again because text_height must match the font now in use; Init took it from the first
  // one.
  text_height = metrics.tmHeight;
  TWinControl::FontChanged(changed);
}

void TStringGrid::CreateParams(lv::CreateParams* params) {
  TWinControl::CreateParams(params);
  theme_class = L"Edit";
  // Only border style 1 draws a border: a sunken edge with the 3D look, a thin line without. The
  // theme class gives the grid the look of an edit field.
  if (border_style == 1) {
    if (look_3d) {
      params->ex_style |= WS_EX_CLIENTEDGE;
    } else {
      params->style |= WS_BORDER;
    }
  }
}

void TStringGrid::CreateWnd() {
  TWinControl::CreateWnd();
  // When the window could not be made there is no parent for the bars, so nothing else is set up.
  if (window == nullptr) return;
  GridBarsCreate(*this);
  Layout();
  hbar->SetMin(0);
  // The range is set before the position, so that the position falls within the new limits.
  GridBarSetRange(*vbar, row_count);
  GridBarSetPosition(*vbar, row);
  UpdateHorizontalRange();
  first_paint = true;
}

void TStringGrid::SetThemed(bool flag) {
  TWinControl::SetThemed(flag);
  for (TWinControl* part : {static_cast<TWinControl*>(header), static_cast<TWinControl*>(footer),
                            static_cast<TWinControl*>(hbar), static_cast<TWinControl*>(vbar)}) {
    // The bars are null until Init has made them, so a call before that changes only the grid
    // itself.
    if (part != nullptr) part->SetThemed(flag);
  }
}

}  // namespace lv
