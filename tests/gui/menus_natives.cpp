// Natives that the menu tests use to reach what a window would: commands,
// shortcuts, menu characters, and the entries as the system menu holds them.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "gui/core/object.h"
#include "gui/menus/menu.h"
#include "vm/api.h"

namespace lv {

namespace {

TMenu* MenuParam() {
  TObject* object = ParamGuiObject(1);
  return object != nullptr && (object->Is(Family::kMainMenu) || object->Is(Family::kPopupMenu))
             ? static_cast<TMenu*>(object)
             : nullptr;
}

TMenuItem* ItemParam(TMenu* menu) { return menu != nullptr ? menu->ItemOfHandle(ParamLong(2)) : nullptr; }

}  // namespace

// (oMenu, nId) -> DispatchMenuCommand's answer
void TestMenuCommand() { RetLong(DispatchMenuCommand(MenuParam(), uint16_t(ParamLong(2)))); }

// (oMenu, nKey, lShift, lCtrl, lAlt) -> DispatchShortcut's answer
void TestMenuShortcut() {
  RetLong(DispatchShortcut(MenuParam(), ParamDWord(2), ParamLogical(3) != 0, ParamLogical(4) != 0,
                           ParamLogical(5) != 0));
}

// (oMenu, hItem, nMode) -> ShortcutText
void TestMenuShortcutText() {
  TMenuItem* item = ItemParam(MenuParam());
  if (item != nullptr) RetString(ShortcutText(item, ParamLong(3)));
}

// (oMenu, hItem, cChar) -> MenuCharLookup in the submenu that hItem opens
void TestMenuChar() {
  TMenu* menu = MenuParam();
  TMenuItem* item = ItemParam(menu);
  if (item != nullptr) RetLong(int32_t(MenuCharLookup(menu, item->submenu, uint8_t(ParamStr(3)[0]))));
}

// (oMenu, hItem) -> the item's entry in its system menu: "id N string|owner|popup, checked, grayed, text"
void TestMenuEntry() {
  TMenuItem* item = ItemParam(MenuParam());
  if (item == nullptr || item->parent_menu == nullptr) return RetString("no entry");
  MENUITEMINFOA info = {};
  char text[300] = {};
  info.cbSize = sizeof info;
  info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
  info.dwTypeData = text;
  info.cch = sizeof text - 1;
  UINT which = item->submenu != nullptr ? UINT(reinterpret_cast<UINT_PTR>(item->submenu)) : item->command_id;
  if (!GetMenuItemInfoA(item->parent_menu, which, FALSE, &info)) return RetString("no entry");
  const char* kind = info.hSubMenu != nullptr            ? "popup"
                     : (info.fType & MFT_OWNERDRAW) != 0 ? "owner"
                                                         : "string";
  std::string out;
  char head[64];
  std::snprintf(head, sizeof head, "id %u %s", info.hSubMenu != nullptr ? 0u : unsigned(info.wID), kind);
  out = head;
  if ((info.fState & MFS_CHECKED) != 0) out += ", checked";
  if ((info.fState & MFS_GRAYED) != 0) out += ", grayed";
  if ((info.fType & MFT_OWNERDRAW) == 0) {
    for (char* p = text; *p != '\0'; ++p) {
      if (*p == '\t') *p = '|';  // the tab, made visible
    }
    out += ", [" + std::string(text) + "]";
  }
  RetString(out.c_str());
}

// (oMenu, hItem) -> "width x height" from MeasureMenuItem
void TestMenuMeasure() {
  TMenu* menu = MenuParam();
  TMenuItem* item = ItemParam(menu);
  if (item == nullptr) return;
  MEASUREITEMSTRUCT record = {};
  record.CtlType = ODT_MENU;
  record.itemID = item->command_id;
  MeasureMenuItem(menu, &record);
  char text[40];
  std::snprintf(text, sizeof text, "%ux%u", record.itemWidth, record.itemHeight);
  RetString(text);
}

// (oMenu, hItem, lSelected, lGrayed) -> what DrawMenuItem left in a
// 200 x 24 canvas: "background B, text T, check C" counting the pixels of
// the background colour, of the text colour, and of the text colour in
// the check-mark box.
void TestMenuDraw() {
  TMenu* menu = MenuParam();
  TMenuItem* item = ItemParam(menu);
  if (item == nullptr) return;
  bool selected = ParamLogical(3) != 0, grayed = ParamLogical(4) != 0;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = 200;
  info.bmiHeader.biHeight = -24;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  uint32_t* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP canvas = CreateDIBSection(dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
  HGDIOBJ old = SelectObject(dc, canvas);
  DRAWITEMSTRUCT record = {};
  record.CtlType = ODT_MENU;
  record.itemID = item->command_id;
  record.itemAction = ODA_DRAWENTIRE;
  record.itemState = (selected ? ODS_SELECTED : 0) | (grayed ? ODS_GRAYED : 0);
  record.hDC = dc;
  record.rcItem = RECT{0, 0, 200, 24};
  DrawMenuItem(menu, &record);
  GdiFlush();
  auto rgb = [](COLORREF c) {
    return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c);
  };
  uint32_t back = rgb(GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
  uint32_t text = rgb(GetSysColor(grayed ? (selected ? COLOR_GRAYTEXT : COLOR_BTNSHADOW)
                                         : (selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT)));
  int n_back = 0, n_text = 0, n_check = 0;
  const MenuMetrics& m = Metrics();
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 200; ++x) {
      uint32_t p = bits[y * 200 + x] & 0xFFFFFF;
      if (p == back) ++n_back;
      if (p == text) {
        ++n_text;
        if (x >= 2 && x < 2 + m.check_width && y >= 2 && y < 2 + m.check_height) ++n_check;
      }
    }
  }
  SelectObject(dc, old);
  DeleteObject(canvas);
  DeleteDC(dc);
  char out[80];
  std::snprintf(out, sizeof out, "background %s, text %s, check %s", n_back > 2400 ? "yes" : "no",
                n_text > 10 ? "yes" : "no", n_check > 3 ? "yes" : "no");
  RetString(out);
}

// () -> .T. when the system draws every entry (major version 6 or later)
void TestMenuSystemDraws() { RetLogical(Metrics().system_draws); }

}  // namespace lv
