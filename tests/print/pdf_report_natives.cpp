// Natives of pdf_report.prg: what it needs to say where things were drawn
// (the page font's ascent and a text's width, in millimetres), the
// pictures it draws, and a drawing of the caller's own with a record the
// PDF writer does not know.
#include <windows.h>

#include "vm/api.h"

namespace lv {

namespace {

constexpr double kUnitsPerMm = 2048 / 25.4;
constexpr COLORREF kQuadrants[4] = {RGB(220, 30, 30), RGB(30, 180, 60), RGB(30, 60, 220), RGB(240, 210, 20)};

HDC ParamDC(int n) { return reinterpret_cast<HDC>(uintptr_t(uint64_t(ParamDouble(n)))); }
void RetHandle(const void* handle) {
  ReturnItem()->SetDouble(double(reinterpret_cast<uintptr_t>(handle)), 20, 0);
}
int U(double mm) { return int(mm * kUnitsPerMm); }

// A 24-bit bitmap whose quadrants (top left, top right, bottom left,
// bottom right) have the four colours.
HBITMAP Quadrants(int w, int h) {
  BITMAPINFO info{};
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC memory = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(memory, bitmap);
  for (int q = 0; q < 4; ++q) {
    RECT r = {q % 2 ? w / 2 : 0, q / 2 ? h / 2 : 0, q % 2 ? w : w / 2, q / 2 ? h : h / 2};
    HBRUSH brush = CreateSolidBrush(kQuadrants[q]);
    FillRect(memory, &r, brush);
    DeleteObject(brush);
  }
  SelectObject(memory, old);
  DeleteDC(memory);
  return bitmap;
}

}  // namespace

// (nDC) -> the ascent of the DC's font in mm.
void PdfTestAscent() {
  TEXTMETRICW tm{};
  (void)GetTextMetricsW(ParamDC(1), &tm);
  ReturnItem()->SetDouble(tm.tmAscent / kUnitsPerMm, 10, 3);
}

// (nDC, cText) -> the text's width in mm with the DC's font.
void PdfTestTextWidth() {
  SIZE size{};
  (void)GetTextExtentPoint32A(ParamDC(1), ParamStr(2), int(ParamStrLen(2)), &size);
  ReturnItem()->SetDouble(size.cx / kUnitsPerMm, 10, 3);
}

// (nWidth, nHeight) -> a bitmap of the four quadrant colours.
void PdfTestQuadrants() { RetHandle(Quadrants(int(ParamLong(1)), int(ParamLong(2)))); }

// () -> a 32 x 32 icon of the quadrant colours whose top right quadrant is
// transparent.
void PdfTestIcon() {
  HBITMAP color = Quadrants(32, 32);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(memory, color);
  RECT clear = {16, 0, 32, 16};
  FillRect(memory, &clear, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  SelectObject(memory, old);
  DeleteDC(memory);
  uint8_t mask_bits[32 * 4] = {};
  for (int row = 0; row < 16; ++row) mask_bits[row * 4 + 2] = mask_bits[row * 4 + 3] = 0xFF;
  HBITMAP mask = CreateBitmap(32, 32, 1, 1, mask_bits);
  ICONINFO made{TRUE, 0, 0, mask, color};
  RetHandle(CreateIconIndirect(&made));
  DeleteObject(mask);
  DeleteObject(color);
}

// (nDC): a teal box at (20, 20)-(60, 50) mm, a polyline, then a red box at
// (20, 70)-(60, 90) mm.
void PdfTestUnknownRecord() {
  HDC dc = ParamDC(1);
  HBRUSH teal = CreateSolidBrush(RGB(0, 150, 150));
  HBRUSH red = CreateSolidBrush(RGB(200, 0, 0));
  HGDIOBJ old_brush = SelectObject(dc, teal);
  HGDIOBJ old_pen = SelectObject(dc, GetStockObject(NULL_PEN));
  Rectangle(dc, U(20), U(20), U(60), U(50));
  POINT points[3] = {{U(10), U(60)}, {U(90), U(60)}, {U(50), U(65)}};
  Polyline(dc, points, 3);
  SelectObject(dc, red);
  Rectangle(dc, U(20), U(70), U(60), U(90));
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
  DeleteObject(teal);
  DeleteObject(red);
}

// ([bOnMark]) -> posts a message to a hidden window of its own;
// PdfTestMarkSeen tells whether something has dispatched it since. The
// block, when given, is evaluated as the message is dispatched.
namespace {
bool g_mark_seen = false;
Item* g_on_mark = nullptr;
LRESULT CALLBACK MarkProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message != WM_APP) return DefWindowProcA(window, message, w, l);
  g_mark_seen = true;
  if (Item* block = g_on_mark; block != nullptr) {
    g_on_mark = nullptr;
    (void)EvalBlock0(block);
    TempItemFree(block);
  }
  return 0;
}
}  // namespace

void PdfTestPostMark() {
  WNDCLASSA c{};
  c.lpfnWndProc = &MarkProc;
  c.hInstance = GetModuleHandleA(nullptr);
  c.lpszClassName = "LvPdfMark";
  (void)RegisterClassA(&c);
  static HWND window = nullptr;
  if (window == nullptr)
    window = CreateWindowExA(0, "LvPdfMark", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, c.hInstance, nullptr);
  g_mark_seen = false;
  if (g_on_mark != nullptr) TempItemFree(g_on_mark);
  g_on_mark = ParamGet(1)->IsBlock() ? TempItemNew(ParamGet(1)) : nullptr;
  RetLogical(window != nullptr && PostMessageA(window, WM_APP, 0, 0) ? 1 : 0);
}

void PdfTestMarkSeen() { RetLogical(g_mark_seen ? 1 : 0); }

}  // namespace lv
