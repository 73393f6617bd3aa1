// TPreview and TPreviewPanel: the page shown, its layout for each zoom
// mode, scrolling by bar, key, wheel and drag, and zooming by double-click.
#include "print/preview.h"

#include <cstring>

#include "gui/core/events.h"
#include "gui/core/lists.h"
#include "gui/core/messages.h"
#include "gui/graphics/graphic.h"
#include "gui/graphics/pictures.h"
#include "print/printer.h"
#include "vm/api.h"

namespace lv {

namespace {

constexpr int32_t kMargin = 50;    // around the sheet, each side
constexpr int32_t kMargins = 100;  // both sides
constexpr int32_t kLineStep = 20;  // pixels per line step per zoom mode
constexpr int16_t kHandCursor = -21;
constexpr int32_t kSilver = 0xC0C0C0;
constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kBlack = 0;
constexpr int32_t kInitialWidth = 146;
constexpr int32_t kInitialHeight = 150;

// The size in units of the page a preview shows: its own orientation's
// when it is recorded, else the printer's.
SIZE ShownPageUnits(int32_t page) {
  // Without a printer the sheet falls back to a 1 by 1 square, so the layout still has a ratio to
  // work with.
  if (g_printer == nullptr) return {1, 1};
  SIZE units = page >= 1 && page <= g_printer->PageCount()
                   ? g_printer->PageUnits(page - 1)
                   : SIZE{g_printer->page_width_units, g_printer->page_height_units};
  // PreviewLayout divides by both extents through Scale, so neither may reach it as zero.
  if (units.cx <= 0) units.cx = 1;
  if (units.cy <= 0) units.cy = 1;
  return units;
}

// The product is formed in 64 bits because a pixel count times page units can exceed 32, and the
// quotient is cut toward zero: Scale(500, 2970, 2100) is 1485000 / 2100 = 707.
int32_t Scale(int32_t value, int32_t numerator, int32_t denominator) {
  return int32_t(int64_t(value) * numerator / denominator);
}

// Windows lets the thumb travel no further than nMax - nPage + 1, the same limit PreviewLayout
// clamps to. With a sheet 800 wide in a preview 600 wide, maximum is 900, page is 600 and the last
// position is 301. When the page covers the whole range, Windows hides the bar.
void SetScrollBar(HWND window, int bar, int32_t maximum, int32_t page, int32_t position) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  info.nMin = 1;
  info.nMax = maximum;
  info.nPage = UINT(page > 0 ? page : 0);
  info.nPos = position;
  SetScrollInfo(window, bar, &info, TRUE);
}

// The scroll message itself carries just 16 bits of thumb position; SIF_TRACKPOS reads the full
// 32-bit value while the thumb is being dragged.
int32_t TrackPosition(HWND window, int bar) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_TRACKPOS;
  GetScrollInfo(window, bar, &info);
  return info.nTrackPos;
}

// --- the native callbacks on the panel, with the preview as data ----------------------
void ZoomInCallback(void* data) { static_cast<TPreview*>(data)->ZoomStep(1); }
void ZoomOutCallback(void* data) { static_cast<TPreview*>(data)->ZoomStep(-1); }

void WheelCallbackFn(void* data, TControl*, int32_t direction, int32_t notches) {
  auto* preview = static_cast<TPreview*>(data);
  bool up = direction != 0;
  if (notches <= 0) return;
  // One notch moves one line, two notches move four, and three or more turn into a single page
  // step, however many there are.
  if (notches >= 3) {
    preview->ScrollY(up ? TPreview::Step::kPageBack : TPreview::Step::kPageForward);
    return;
  }
  int lines = notches == 1 ? 1 : 4;
  for (int i = 0; i < lines; ++i)
    preview->ScrollY(up ? TPreview::Step::kLineBack : TPreview::Step::kLineForward);
}

// The position is taken in screen coordinates and the arguments are ignored, because the panel
// itself moves under the mouse during a drag and its client coordinates would move with it.
void MouseDownCallback(void* data, int32_t, int32_t) {
  GetCursorPos(&static_cast<TPreview*>(data)->last_mouse);
}

void MouseMoveCallback(void* data, int32_t, int32_t) {
  auto* preview = static_cast<TPreview*>(data);
  TPreviewPanel* panel = preview->panel;
  if (panel == nullptr || !panel->pressed) return;
  POINT now{};
  GetCursorPos(&now);
  int32_t dx = now.x - preview->last_mouse.x;
  int32_t dy = now.y - preview->last_mouse.y;
  bool moved = false;
  // Dragging right pulls the sheet right, which lowers scroll_x. A move that would bring it to 1
  // or below is dropped whole, not shortened.
  if (dx > 0 && preview->scroll_x - dx > 1) {
    preview->scroll_x -= dx;
    moved = true;
  } else if (dx < 0 && panel->width + dx - preview->scroll_x >= preview->width - kMargins) {
    preview->scroll_x -= dx;
    moved = true;
  }
  if (dy > 0 && preview->scroll_y - dy > 1) {
    preview->scroll_y -= dy;
    moved = true;
  } else if (dy < 0 && panel->height + dy - preview->scroll_y >= preview->height - kMargins) {
    preview->scroll_y -= dy;
    moved = true;
  }
  // The reference point advances even when the move was refused, so distance dragged against a
  // limit does not pile up and cause a jump later.
  preview->last_mouse = now;
  if (moved) preview->PreviewLayout();
}

// --- message functions -------------------------------------------------------------------
void ViewFullSizeMessage(TPreview& self) { self.SetZoom(Zoom::kFullSize); }
void ViewNormalMessage(TPreview& self) { self.SetZoom(Zoom::kNormal); }
void ViewZoomMessage(TPreview& self) { self.SetZoom(Zoom::kZoom); }
int32_t PageGet(const TPreview& self) { return self.Page(); }
int32_t PagesGet(const TPreview& self) { return self.Pages(); }
void PageSet(TPreview& self, int32_t n) { self.SetPreviewPage(n); }

}  // namespace

void TPREVIEW() { ClassFunction<TPreview>(); }

// --- TPreviewPanel -----------------------------------------------------------------------

void TPreviewPanel::Init(TObject* owner) {
  TWinControl::Init(owner);
  class_name = kClassName;
  control_style |= ControlStyle::kNoEraseInvalidate | 0x80;
  parent_color = false;
  color = kWhite;
  brush->SetColor(kWhite);
  not_focus_stop = true;
  page = 1;
}

// Inside the class the bare name CreateParams finds this method, so the parameter's type needs its
// namespace.
void TPreviewPanel::CreateParams(lv::CreateParams* params) {
  TWinControl::CreateParams(params);
  params->style |= WS_BORDER;
  params->window_class.style &= ~UINT(CS_HREDRAW | CS_VREDRAW);
}

void TPreviewPanel::Paint(HDC dc) {
  // Page numbers count from 1 here and from 0 in the printer. SetZoom relies on this early return:
  // it sets a page past the end to keep the panel blank.
  if (g_printer == nullptr || page < 1 || page > g_printer->PageCount()) return;
  HENHMETAFILE metafile = g_printer->Page(page - 1);
  SIZE units = g_printer->PageUnits(page - 1);
  RECT client{};
  GetClientRect(&client);
  // The mapping mode must come first, since Windows ignores window and viewport extents in the
  // fixed modes. Page units then stretch to the client area: for a page 2100 units wide in a
  // client 500 pixels wide, x = 1050 lands at pixel 250.
  int previous = SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, units.cx, units.cy, nullptr);
  SetViewportExtEx(dc, client.right, client.bottom, nullptr);
  RECT frame = {0, 0, units.cx, units.cy};
  PlayEnhMetaFile(dc, metafile, &frame);
  SetMapMode(dc, previous);
}

// --- TPreview ----------------------------------------------------------------------------

void TPreview::Init(TObject* owner) {
  TWinControl::Init(owner);
  class_name = kClassName;
  control_style |= ControlStyle::kControlParent | ControlStyle::kNoEraseInvalidate | 0x80;
  width = kInitialWidth;
  height = kInitialHeight;
  tab_stop = true;
  parent_color = false;
  color = kSilver;
  brush->SetColor(kSilver);
  zoom = Zoom::kNormal;
  // Scroll positions count from 1, matching the nMin of the scroll bars.
  scroll_x = scroll_y = 1;
  wheel_callback = &WheelCallbackFn;
  wheel_data = this;

  panel = ObjMake<TPreviewPanel>();
  panel->Init(this);
  // The class name is compared before the cast, so a cursor object of another class keeps its own
  // settings.
  if (panel->cursor != nullptr && std::strcmp(panel->cursor->class_name, TCursor::kClassName) == 0)
    static_cast<TCursor*>(panel->cursor)->id = kHandCursor;
  panel->left_dblclk_callback = &ZoomInCallback;
  panel->left_dblclk_data = this;
  panel->right_dblclk_callback = &ZoomOutCallback;
  panel->right_dblclk_data = this;
  panel->wheel_callback = &WheelCallbackFn;
  panel->wheel_data = this;
  panel->mouse_down_callback = &MouseDownCallback;
  panel->mouse_down_data = this;
  panel->mouse_move_callback = &MouseMoveCallback;
  panel->mouse_move_data = this;
  for (TWinControl** strip : {&shadow_right, &shadow_bottom}) {
    *strip = ObjMake<TWinControl>();
    (*strip)->Init(this);
    (*strip)->parent_color = false;
    (*strip)->color = kBlack;
    (*strip)->brush->SetColor(kBlack);
  }
  // Joining this list is what lets ResetPreviews and ForgetPages reach the preview; Destroy has to
  // take it out again, or the printer would walk a freed object.
  if (g_printer != nullptr) g_printer->previews->Add(this);
}

void TPreview::Destroy() {
  for (Item** e : {&on_page_changed, &on_zoom_changed}) {
    if (*e != nullptr) TempItemFree(*e);
    *e = nullptr;
  }
  // The list is tested as well as the printer, because TPrinter::Destroy nulls its list before it
  // clears g_printer.
  if (g_printer != nullptr && g_printer->previews != nullptr) g_printer->previews->Remove(this);
  // With the pointer null, PreviewLayout, the scroll steps and the page and zoom setters all
  // return at once, should a message still arrive while the base class tears the window down.
  panel = nullptr;  // the children go with TWinControl's Destroy
  shadow_right = shadow_bottom = nullptr;
  TWinControl::Destroy();
}

void TPreview::RegisterMessages(uint16_t handle) {
  TWinControl::RegisterMessages(handle);
  Messages<TPreview> messages(handle);
  messages.Event<&TPreview::on_page_changed>("OnPageChanged");
  messages.Event<&TPreview::on_zoom_changed>("OnZoomChanged");
  messages.Property<&PageGet, &PageSet>("Page");
  messages.ReadOnly<&PagesGet>("Pages");
  messages.Method<&ViewFullSizeMessage>("ViewFullSize");
  messages.Method<&ViewNormalMessage>("ViewNormal");
  messages.Method<&ViewZoomMessage>("ViewZoom");
  messages.ReadOnly<&TPreview::zoom>("Zoom");
}

void TPreview::CreateParams(lv::CreateParams* params) {
  TWinControl::CreateParams(params);
  params->style |= WS_HSCROLL | WS_VSCROLL;
  params->window_class.style &= ~UINT(CS_HREDRAW | CS_VREDRAW);
}

void TPreview::CreateWnd() {
  TWinControl::CreateWnd();
  // Layout done before this point skipped the scroll bars for want of a window, so it is repeated
  // now that there is one.
  if (window != nullptr) PreviewLayout();
}

int32_t TPreview::Pages() const { return g_printer != nullptr ? g_printer->PageCount() : 0; }

// Works out the sheet's size w by h, the extra centring offsets b and c beyond the 50-pixel
// margin, and the shadow thickness d, then clamps the scroll position and moves the three child
// controls. Every scroll, zoom and resize ends here, so callers may leave scroll_x and scroll_y
// out of range.
void TPreview::PreviewLayout() {
  if (panel == nullptr) return;
  int32_t W = width, H = height;
  SIZE units = ShownPageUnits(panel->page);
  int32_t pw = units.cx, ph = units.cy;
  int32_t w = 0, h = 0, b = 0, c = 0, d = 0;
  switch (zoom) {
    case Zoom::kNormal:
      // The width decides and the height follows the page's shape: a preview 600 wide shows a 2100
      // by 2970 page at 500 by 707, and whatever is too tall is scrolled.
      w = W - kMargins;
      h = Scale(w, ph, pw);
      d = 4;
      break;
    case Zoom::kZoom: {
      int32_t g = W - kMargins;
      int32_t h0 = Scale(g, ph, pw);
      if (ph >= pw) {
        w = int32_t(g * 1.5);
        h = int32_t(h0 * 1.5);
      } else {
        w = 2 * g;
        h = 2 * h0;
      }
      d = 6;
      break;
    }
    case Zoom::kFullSize:
      if (ph < pw) {
        // A landscape page is fitted by width first and by height only if that is too tall. In a
        // 600 by 400 preview a 2970 by 2100 page gives 500 by 353, which needs 453 in height, so
        // it becomes 424 by 300 with b = 176 / 2 - 50 = 38.
        w = W - kMargins;
        h = Scale(w, ph, pw);
        if (H < h + kMargins) {
          h = H - kMargins;
          w = Scale(h, pw, ph);
          b = (W - w) / 2 - kMargin;
        } else {
          c = (H - h) / 2 - kMargin;
        }
      } else {
        // A portrait page tries the height first and falls back to the width when the sheet and
        // its margins do not fit across.
        h = H - kMargins;
        w = Scale(h, pw, ph);
        if (W < w + kMargins) {
          w = W - kMargins;
          h = Scale(w, ph, pw);
          c = (H - h) / 2 - kMargin;
        } else {
          b = (W - w) / 2 - kMargin;
        }
      }
      d = 2;
      break;
    default:
      break;
  }
  // A preview smaller than its margins shows no sheet, and never one of a
  // negative size.
  if (w < 0) w = 0;
  if (h < 0) h = 0;
  if (b < 0) b = 0;
  if (c < 0) c = 0;

  int32_t old_w = panel->width, old_h = panel->height;
  // The clamp measures against the panel's size on entry, not the new one. The upper limit is
  // applied before the lower because it drops below 1 when the sheet is smaller than the view.
  if (old_w + kMargins < scroll_x + W) scroll_x = old_w + kMargins - W + 1;
  if (scroll_x < 1) scroll_x = 1;
  if (old_h + kMargins < scroll_y + H) scroll_y = old_h + kMargins - H + 1;
  if (scroll_y < 1) scroll_y = 1;

  // The origin is position 1, so an unscrolled sheet with b = 0 sits at 49.
  int32_t left = b - scroll_x + kMargin;
  int32_t top = c - scroll_y + kMargin;
  panel->SetBounds(left, top, w, h);
  shadow_right->SetBounds(left + w, top + d, d, h);
  shadow_bottom->SetBounds(left + d, top + h, w, d);
  if (window != nullptr) {
    SetScrollBar(window, SB_HORZ, w + kMargins, W, scroll_x);
    SetScrollBar(window, SB_VERT, h + kMargins, H, scroll_y);
  }
}

void TPreview::ResetPreview() {
  scroll_x = scroll_y = 1;
  // SetPreviewPage returns before its own layout when no page is recorded, so the return to the
  // origin is laid out here.
  PreviewLayout();
  SetPreviewPage(1);
}

void TPreview::SetPreviewPage(int32_t n) {
  if (panel == nullptr || n < 1 || n > Pages()) return;
  panel->page = n;
  PreviewLayout();  // a page of the other orientation has another shape
  panel->Refresh();
  // The event comes last because its block may destroy this preview; no member may be touched
  // after it.
  if (on_page_changed != nullptr) (void)EvalBlock0(on_page_changed);
}

void TPreview::SetZoom(uint8_t mode) {
  if (mode == zoom || panel == nullptr) return;
  zoom = mode;
  int32_t shown = panel->page;
  panel->page = Pages() + 1;  // nothing is painted while the sheet moves
  panel->Refresh();
  PreviewLayout();
  panel->page = shown;
  panel->Refresh();
}

void TPreview::ZoomStep(int delta) {
  // The sum is an int so that stepping out from full size gives -1 and is refused, where a uint8_t
  // would wrap to 255.
  int next = zoom + delta;
  if (zoom > Zoom::kZoom || next < Zoom::kFullSize || next > Zoom::kZoom) return;
  ObjectWatch alive(this);
  SetZoom(uint8_t(next));
  if (alive.Alive() && on_zoom_changed != nullptr) (void)EvalBlock0(on_zoom_changed);
}

// --- scrolling -----------------------------------------------------------------------------

void TPreview::ScrollY(Step step) {
  if (panel == nullptr) return;
  // The line step is 0 in full size, 20 pixels in normal and 40 in zoom, so line steps do not move
  // a sheet that already fits.
  int32_t line = zoom * kLineStep;
  int32_t H = height;
  int32_t& y = scroll_y;
  switch (step) {
    case Step::kLineForward:
      if (panel->height - y >= H - kMargins) y += line;
      break;
    case Step::kLineBack:
      if (y >= 2) y -= line;
      break;
    case Step::kPageForward:
      if (panel->height + kMargins >= y + H) {
        // A page step advances by H - 1 and stops at the last position. With a panel 1060 high and
        // H = 400, y goes from 1 to 400, then to 799, which is cut to 761.
        y = y + H - 1;
        if (panel->height + kMargins < y + H) y = panel->height + kMargins - H + 1;
      }
      break;
    case Step::kPageBack:
      y = y < H ? 1 : y + 1 - H;
      break;
  }
  PreviewLayout();
}

// Mirrors ScrollY on the horizontal axis, down to the limits; a change to one belongs in the
// other.
void TPreview::ScrollX(Step step) {
  if (panel == nullptr) return;
  int32_t line = zoom * kLineStep;
  int32_t W = width;
  int32_t& x = scroll_x;
  switch (step) {
    case Step::kLineForward:
      if (panel->width - x >= W - kMargins) x += line;
      break;
    case Step::kLineBack:
      if (x >= 2) x -= line;
      break;
    case Step::kPageForward:
      if (panel->width + kMargins >= x + W) {
        x = x + W - 1;
        if (panel->width + kMargins < x + W) x = panel->width + kMargins - W + 1;
      }
      break;
    case Step::kPageBack:
      x = x < W ? 1 : x + 1 - W;
      break;
  }
  PreviewLayout();
}

namespace {

// The scroll codes 0 to 3 step, 5 tracks the thumb; the others do nothing here.
template <class Scroll>
void ScrollByCode(TPreview& preview, WPARAM w, int bar, int32_t& position, Scroll scroll) {
  switch (LOWORD(w)) {
    case SB_LINEUP:
      return scroll(TPreview::Step::kLineBack);
    case SB_LINEDOWN:
      return scroll(TPreview::Step::kLineForward);
    case SB_PAGEUP:
      return scroll(TPreview::Step::kPageBack);
    case SB_PAGEDOWN:
      return scroll(TPreview::Step::kPageForward);
    case SB_THUMBTRACK:
      // position refers to the preview's own scroll member, so the layout that follows clamps it
      // and writes it back to the bar.
      position = TrackPosition(preview.window, bar);
      preview.PreviewLayout();
      return;
    default:
      return;
  }
}

}  // namespace

LRESULT TPreview::WMHScroll(WPARAM w, LPARAM l) {
  ObjectWatch alive(this);
  ScrollByCode(*this, w, SB_HORZ, scroll_x, [this](Step s) { ScrollX(s); });
  return alive.Alive() ? TWinControl::WMHScroll(w, l) : 0;
}

LRESULT TPreview::WMVScroll(WPARAM w, LPARAM l) {
  ObjectWatch alive(this);
  ScrollByCode(*this, w, SB_VERT, scroll_y, [this](Step s) { ScrollY(s); });
  return alive.Alive() ? TWinControl::WMVScroll(w, l) : 0;
}

LRESULT TPreview::WMKeyDown(WPARAM w, LPARAM l) {
  switch (w) {
    case VK_PRIOR:
      // Paging past either end needs no test here, since SetPreviewPage refuses 0 and anything
      // above Pages(). That also covers End with nothing recorded.
      SetPreviewPage(Page() - 1);
      return 0;
    case VK_NEXT:
      SetPreviewPage(Page() + 1);
      return 0;
    case VK_END:
      SetPreviewPage(Pages());
      return 0;
    case VK_HOME:
      SetPreviewPage(1);
      return 0;
    case VK_LEFT:
      ScrollX(Step::kLineBack);
      return 0;
    case VK_UP:
      ScrollY(Step::kLineBack);
      return 0;
    case VK_RIGHT:
      ScrollX(Step::kLineForward);
      return 0;
    case VK_DOWN:
      ScrollY(Step::kLineForward);
      return 0;
    default:
      return TWinControl::WMKeyDown(w, l);
  }
}

LRESULT TPreview::WMSize(WPARAM w, LPARAM l) {
  ObjectWatch alive(this);
  LRESULT result = TWinControl::WMSize(w, l);
  if (!alive.Alive()) return result;
  PreviewLayout();
  PreviewLayout();  // the second pass clamps the scroll with the new sheet
  // The whole metafile is rescaled to the new size, and with the redraw class styles off Windows
  // would invalidate only the newly exposed strips.
  if (panel != nullptr) panel->Refresh();
  return result;
}

// --- the printer's side ------------------------------------------------------------------

// An OnPageChanged block may destroy any preview, the one reset among
// them, or the printer: the walk goes on after the preview just reset
// wherever the list now holds it (at its old place when it went itself),
// and ends with the printer.
void ResetPreviews(TPrinter& printer) {
  ObjectWatch printer_alive(&printer);
  for (int32_t i = 0; i < printer.previews->count; ++i) {
    auto* preview = static_cast<TPreview*>(printer.previews->items[i]);
    ObjectWatch alive(preview);
    preview->ResetPreview();
    if (!printer_alive.Alive()) return;
    // With A, B, C in the list, if resetting B destroys A, B is found at 0 and the loop goes on to
    // C at 1. If B destroys itself, i falls to 0 and again C at 1 is next.
    i = alive.Alive() ? printer.previews->IndexOf(preview) : i - 1;
  }
}

void ForgetPages(TPrinter& printer) {
  for (int32_t i = 0; i < printer.previews->count; ++i) {
    auto* preview = static_cast<TPreview*>(printer.previews->items[i]);
    preview->scroll_x = preview->scroll_y = 1;
    if (preview->panel == nullptr) continue;
    // The page is set directly because BeginDoc has already deleted the pages, and
    // SetPreviewPage(1) would refuse.
    preview->panel->page = 1;
    preview->PreviewLayout();
    preview->panel->Refresh();
  }
}

void DetachPreviews(TPrinter& printer) { printer.previews->Clear(); }

}  // namespace lv
