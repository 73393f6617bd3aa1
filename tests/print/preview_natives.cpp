// Natives that the preview test uses: a top-level window to hold the
// preview (forms are not needed for it), the preview's layout as numbers,
// keys, scroll codes, wheel notches, drags and double-clicks sent to it as
// the system would, and a screenshot of the window as a BMP file.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "../support/bmp_file.h"
#include "print/preview.h"
#include "vm/api.h"

namespace lv {

namespace {

HWND g_host = nullptr;

TPreview* ParamPreview() {
  TObject* object = ParamGuiObject(1);
  if (object == nullptr || object->class_name == nullptr) return nullptr;
  return std::strcmp(object->class_name, TPreview::kClassName) == 0 ? static_cast<TPreview*>(object)
                                                                    : nullptr;
}

LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

void Pump() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

void PutNumber(Item* array, uint32_t i, int32_t value) {
  Item n;
  n.SetInt(value);
  (void)ArraySet(array, i, &n);
}

}  // namespace

// (oPreview, nWidth, nHeight): shows the preview at that size in a window
// of its own at the screen's corner.
void TestHostPreview() {
  TPreview* preview = ParamPreview();
  if (preview == nullptr) return;
  int w = ParamLong(2), h = ParamLong(3);
  if (g_host == nullptr) {
    WNDCLASSA c{};
    c.lpfnWndProc = &DefWindowProcA;
    c.hInstance = GetModuleHandleA(nullptr);
    c.lpszClassName = "PreviewTestHost";
    c.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    RegisterClassA(&c);
    g_host = CreateWindowExA(0, "PreviewTestHost", "", WS_POPUP | WS_VISIBLE, 0, 0, w, h, nullptr, nullptr,
                             c.hInstance, nullptr);
  }
  SetWindowPos(g_host, HWND_TOP, 0, 0, w, h, SWP_SHOWWINDOW);
  preview->owner_window = g_host;
  preview->SetBounds(0, 0, w, h);
  preview->UpdateShowing();
  Pump();
}

// (oPreview) -> {zoom, page, scroll x, scroll y, sheet left, top, width,
// height, right shadow left, top, width, height, bottom shadow ...,
// scroll bar maxima horizontal, vertical}
void TestPreviewState() {
  TPreview* p = ParamPreview();
  (void)RetArray(18);
  if (p == nullptr) return;
  const TWinControl* parts[3] = {p->panel, p->shadow_right, p->shadow_bottom};
  int32_t v[18] = {p->zoom, p->Page(), p->scroll_x, p->scroll_y};
  for (int i = 0; i < 3; ++i) {
    v[4 + 4 * i] = parts[i]->left;
    v[5 + 4 * i] = parts[i]->top;
    v[6 + 4 * i] = parts[i]->width;
    v[7 + 4 * i] = parts[i]->height;
  }
  for (int bar = 0; bar < 2; ++bar) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE;
    if (p->window != nullptr) GetScrollInfo(p->window, bar == 0 ? SB_HORZ : SB_VERT, &info);
    v[16 + bar] = info.nMax;
  }
  for (uint32_t i = 0; i < 18; ++i) PutNumber(ReturnItem(), i + 1, v[i]);
}

// (oPreview, nKey): a key pressed in the preview.
void TestPreviewKey() {
  if (TPreview* p = ParamPreview(); p != nullptr && p->window != nullptr)
    SendMessageA(p->window, WM_KEYDOWN, WPARAM(ParamLong(2)), 0);
}

// (oPreview, lVertical, nCode): a scroll-bar code.
void TestPreviewScroll() {
  if (TPreview* p = ParamPreview(); p != nullptr && p->window != nullptr)
    SendMessageA(p->window, ParamLogical(2) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(ParamLong(3), 0), 0);
}

// (oPreview, lUp, nNotches): the wheel turned over the sheet.
void TestPreviewWheel() {
  TPreview* p = ParamPreview();
  if (p == nullptr || p->panel == nullptr || p->panel->wheel_callback == nullptr) return;
  p->panel->wheel_callback(p->panel->wheel_data, p->panel, ParamLogical(2) ? 1 : 0, ParamLong(3));
}

// (oPreview, nDx, nDy): the sheet dragged by that many pixels.
void TestPreviewDrag() {
  TPreview* p = ParamPreview();
  if (p == nullptr || p->panel == nullptr || p->panel->window == nullptr) return;
  HWND sheet = p->panel->window;
  POINT start = {10, 10};
  ClientToScreen(sheet, &start);
  SetCursorPos(start.x, start.y);
  SendMessageA(sheet, WM_LBUTTONDOWN, MK_LBUTTON, At(10, 10));
  SetCursorPos(start.x + ParamLong(2), start.y + ParamLong(3));
  SendMessageA(sheet, WM_MOUSEMOVE, MK_LBUTTON, At(10 + ParamLong(2), 10 + ParamLong(3)));
  SendMessageA(sheet, WM_LBUTTONUP, 0, At(10 + ParamLong(2), 10 + ParamLong(3)));
}

// (oPreview, lRight): a double-click on the sheet.
void TestPreviewDoubleClick() {
  TPreview* p = ParamPreview();
  if (p == nullptr || p->panel == nullptr || p->panel->window == nullptr) return;
  bool right = ParamLogical(2) != 0;
  SendMessageA(p->panel->window, right ? WM_RBUTTONDBLCLK : WM_LBUTTONDBLCLK, right ? MK_RBUTTON : MK_LBUTTON,
               At(5, 5));
  SendMessageA(p->panel->window, right ? WM_RBUTTONUP : WM_LBUTTONUP, 0, At(5, 5));
}

// (cFile): the host window as a 24-bit BMP file.
void TestPreviewShot() {
  if (g_host == nullptr) return;
  RedrawWindow(g_host, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Pump();
  RECT r{};
  GetClientRect(g_host, &r);
  int w = r.right, h = r.bottom;
  HDC window_dc = GetDC(g_host);
  HDC memory = CreateCompatibleDC(window_dc);
  HBITMAP bitmap = CreateCompatibleBitmap(window_dc, w, h);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, w, h, window_dc, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  BITMAPINFOHEADER info{};
  info.biSize = sizeof info;
  info.biWidth = w;
  info.biHeight = h;
  info.biPlanes = 1;
  info.biBitCount = 24;
  int stride = (w * 3 + 3) & ~3;
  auto* pixels = static_cast<BYTE*>(HeapAlloc(GetProcessHeap(), 0, SIZE_T(stride) * h));
  GetDIBits(memory, bitmap, 0, UINT(h), pixels, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
  (void)test::WriteBmpFile(ParamStr(1), info, pixels, DWORD(stride) * DWORD(h));
  HeapFree(GetProcessHeap(), 0, pixels);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(g_host, window_dc);
}

// (nX, nY) -> the colour of a pixel of the host window, as RGB number.
void TestPreviewPixel() {
  if (g_host == nullptr) return RetLong(-1);
  HDC dc = GetDC(g_host);
  COLORREF c = GetPixel(dc, ParamLong(1), ParamLong(2));
  ReleaseDC(g_host, dc);
  RetLong(int32_t(c));
}

}  // namespace lv
