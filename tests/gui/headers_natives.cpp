// Natives of the header test: a section as the header window holds it,
// the width of "B" in the header's font, the stretch-last flag (which has
// no xBase message), the image count of a system image list, the pixels of
// one colour that a section shows on the screen, and a divider dragged with
// real mouse input.
#include <windows.h>

#include <commctrl.h>

#include "gui/graphics/graphic.h"
#include "gui/headers/headers.h"
#include "vm/api.h"

namespace lv {

namespace {

THeaderControl* HeaderParam(int n) {
  TObject* object = GuiObjectOf(ParamGet(n));
  return object != nullptr && object->class_name != nullptr ? static_cast<THeaderControl*>(object) : nullptr;
}

void Mouse(DWORD flags, int32_t x, int32_t y) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx = x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
  input.mi.dy = y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
  input.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
  SendInput(1, &input, sizeof input);
}

// Pumps until the input queue is empty and no window holds the capture.
void Settle() {
  DWORD start = GetTickCount();
  for (;;) {
    MSG msg{};
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) != 0) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    if (GetQueueStatus(QS_INPUT) == 0 && GetCapture() == nullptr) return;
    if (GetTickCount() - start > 3000) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

}  // namespace

// (oHeader, nSection) -> {nWidth, cText, nFormat, nImage}
void HeaderSection() {
  THeaderControl* header = HeaderParam(1);
  if (header == nullptr || header->window == nullptr) return;
  char text[128] = {};
  HDITEMA item{};
  item.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT | HDI_IMAGE;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  SendMessageA(header->window, HDM_GETITEMA, WPARAM(ParamLong(2)), reinterpret_cast<LPARAM>(&item));
  (void)RetArray(4);
  Item* array = ReturnItem();
  Item v{};
  v.SetInt(item.cxy);
  (void)ArraySet(array, 1, &v);
  ArraySetStringLen(array, 2, text, uint32_t(lstrlenA(text)));
  v.SetInt(item.fmt);
  (void)ArraySet(array, 3, &v);
  v.SetInt((item.fmt & HDF_IMAGE) != 0 ? item.iImage : -1);
  (void)ArraySet(array, 4, &v);
}

// (oHeader) -> nPixels: the width of "B" in the header's font.
void HeaderLetterWidth() {
  THeaderControl* header = HeaderParam(1);
  if (header == nullptr) return;
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, header->Font()->GetHandle());
  SIZE size{};
  GetTextExtentPoint32A(dc, "B", 1, &size);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  RetLong(size.cx);
}

// (oHeader, lOn)
void HeaderStretchLast() {
  if (THeaderControl* header = HeaderParam(1); header != nullptr)
    header->stretch_last = ParamLogical(2) ? 1 : 0;
}

// (oHeader, nSection, nColour) -> nPixels: how many pixels of the colour
// (0xBBGGRR) the screen shows inside the section's rectangle.
void HeaderPixels() {
  THeaderControl* header = HeaderParam(1);
  if (header == nullptr || header->window == nullptr) return RetLong(-1);
  RECT r{};
  if (SendMessageA(header->window, HDM_GETITEMRECT, WPARAM(ParamLong(2)), reinterpret_cast<LPARAM>(&r)) == 0)
    return RetLong(-1);
  MapWindowPoints(header->window, nullptr, reinterpret_cast<POINT*>(&r), 2);
  int w = r.right - r.left;
  int h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return RetLong(0);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC memory = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
  GdiFlush();
  auto colour = uint32_t(ParamLong(3));
  // A DIB pixel is 0xRRGGBB; the colour is 0xBBGGRR.
  uint32_t want = ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
  int32_t count = 0;
  const auto* pixel = static_cast<const uint32_t*>(bits);
  for (int i = 0; i < w * h; ++i) count += (pixel[i] & 0xFFFFFF) == want ? 1 : 0;
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(bitmap);
  ReleaseDC(nullptr, screen);
  RetLong(count);
}

// (nImageList) -> nImages
void ImageCount() {
  RetLong(ImageList_GetImageCount(reinterpret_cast<HIMAGELIST>(uintptr_t(ParamDouble(1)))));
}

// (oHeader, nDividerX, nDistance) -> lDone: presses the mouse on the
// divider at x (client pixels), moves it by the distance and releases it.
void HeaderDrag() {
  THeaderControl* header = HeaderParam(1);
  if (header == nullptr || header->window == nullptr) return RetLogical(0);
  POINT at{ParamLong(2), header->height / 2};
  ClientToScreen(header->window, &at);
  int32_t distance = ParamLong(3);
  Mouse(0, at.x, at.y);
  Settle();
  Mouse(MOUSEEVENTF_LEFTDOWN, at.x, at.y);
  Settle();
  for (int32_t step = 1; step <= 4; ++step) Mouse(0, at.x + distance * step / 4, at.y);
  Mouse(MOUSEEVENTF_LEFTUP, at.x + distance, at.y);
  Settle();
  RetLogical(1);
}

}  // namespace lv
