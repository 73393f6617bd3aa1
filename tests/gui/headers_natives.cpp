// Natives of the header test: a section as the header window holds it,
// the width of "B" in the header's font, the stretch-last flag (which has
// no xBase message), the image count of a system image list, and a divider
// dragged with real mouse input.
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
