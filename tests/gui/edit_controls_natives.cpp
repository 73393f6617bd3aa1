// Natives of the controls test: how many items a combo box's open list
// has room for.
#include <windows.h>

#include "gui/controls/wincontrol.h"
#include "gui/core/object.h"
#include "vm/api.h"

namespace lv {

// (oCombo) -> nRows: the client height of the open list over the item
// height; 0 without a window or list.
void ComboTestListRows() {
  TObject* object = ParamGuiObject(1);
  if (object == nullptr || !object->Is(Family::kWinControl)) return RetLong(0);
  HWND window = static_cast<TWinControl*>(object)->window;
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  if (window == nullptr || !GetComboBoxInfo(window, &info) || info.hwndList == nullptr) return RetLong(0);
  RECT r{};
  GetClientRect(info.hwndList, &r);
  auto item = int32_t(SendMessageA(window, CB_GETITEMHEIGHT, 0, 0));
  RetLong(item > 0 ? int32_t(r.bottom - r.top) / item : 0);
}

}  // namespace lv
