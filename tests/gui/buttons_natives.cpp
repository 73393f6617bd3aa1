// Natives of the label and button tests: a pixel of a window's frame, and
// whether visual styles are in use.
#include <windows.h>

#include "gui/controls/links.h"
#include "gui/controls/wincontrol.h"
#include "vm/api.h"

namespace lv {

// (oControl) -> the colour of the top-left pixel of the control's window
// frame (its window DC), as RGB; -1 without a window.
void TestFramePixel() {
  TObject* object = ParamGuiObject(1);
  HWND window = object != nullptr && object->Is(Family::kWinControl)
                    ? static_cast<TWinControl*>(object)->window
                    : nullptr;
  if (window == nullptr) return RetLong(-1);
  UpdateWindow(window);
  HDC dc = GetWindowDC(window);
  COLORREF pixel = GetPixel(dc, 0, 0);
  ReleaseDC(window, dc);
  RetLong(int32_t(pixel));
}

// () -> .T. while the application draws with visual styles.
void TestThemes() { RetLogical(g_application.use_themes); }

}  // namespace lv
