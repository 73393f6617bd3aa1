// Natives that the menu tests use to reach what a window would: commands,
// shortcuts, menu characters, and the entries as the system menu holds them.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "../support/bmp_file.h"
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
// 200 x 24 canvas: "background B, text T from row R, check C" counting the
// pixels of the background colour, of the text colour, and of the text
// colour in the check-mark box; R is the first row of caption text (the
// caption is drawn from the item's top, not centred in it).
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
  int n_back = 0, n_text = 0, n_check = 0, first_text_row = -1;
  const MenuMetrics& m = Metrics();
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 200; ++x) {
      uint32_t p = bits[y * 200 + x] & 0xFFFFFF;
      if (p == back) ++n_back;
      if (p == text) {
        ++n_text;
        if (x >= 2 && x < 2 + m.check_width && y >= 2 && y < 2 + m.check_height) ++n_check;
        if (x >= m.check_width + 4 && first_text_row < 0) first_text_row = y;
      }
    }
  }
  SelectObject(dc, old);
  DeleteObject(canvas);
  DeleteDC(dc);
  char out[96];
  std::snprintf(out, sizeof out, "background %s, text %s from row %d, check %s", n_back > 2400 ? "yes" : "no",
                n_text > 10 ? "yes" : "no", first_text_row, n_check > 3 ? "yes" : "no");
  RetString(out);
}

// () -> .T. when the system draws every entry (major version 6 or later)
void TestMenuSystemDraws() { RetLogical(Metrics().system_draws); }

}  // namespace lv

namespace lv {

namespace {

// The popup being tracked by TestMenuTrack, and what was seen of it.
struct Tracking {
  TMenu* menu = nullptr;
  const char* keys = nullptr;  // typed once the menu shows, one a message
  int idle = 0;
  int text_pixels = 0;
  int width = 0, height = 0;
  bool measured = false, drawn = false;
};
Tracking g_track;

// Counts the menu-text pixels of the menu window (and saves it as
// menu.bmp in the folder LV_TEST_SHOTS names, when it names one).
void LookAt(HWND menu_window) {
  RECT r{};
  GetWindowRect(menu_window, &r);
  g_track.width = r.right - r.left;
  g_track.height = r.bottom - r.top;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = g_track.width;
  info.bmiHeader.biHeight = -g_track.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  uint32_t* bits = nullptr;
  HBITMAP shot = CreateDIBSection(memory, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
  HGDIOBJ old = SelectObject(memory, shot);
  BitBlt(memory, 0, 0, g_track.width, g_track.height, screen, r.left, r.top, SRCCOPY);
  GdiFlush();
  COLORREF text = GetSysColor(COLOR_MENUTEXT);
  uint32_t want = uint32_t(GetRValue(text)) << 16 | uint32_t(GetGValue(text)) << 8 | GetBValue(text);
  for (int i = 0; i < g_track.width * g_track.height; ++i)
    g_track.text_pixels += (bits[i] & 0xFFFFFF) == want;
  char folder[MAX_PATH] = {};
  if (GetEnvironmentVariableA("LV_TEST_SHOTS", folder, sizeof folder) > 0) {
    std::string path = std::string(folder) + "\\menu.bmp";
    (void)test::WriteBmpFile(path.c_str(), info.bmiHeader, bits, DWORD(g_track.width * g_track.height * 4));
  }
  SelectObject(memory, old);
  DeleteObject(shot);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
}

// The owner window's procedure: the menu messages go where a form sends them.
LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_MEASUREITEM:
      if (reinterpret_cast<MEASUREITEMSTRUCT*>(l)->CtlType == ODT_MENU) {
        MeasureMenuItem(g_track.menu, reinterpret_cast<MEASUREITEMSTRUCT*>(l));
        g_track.measured = true;
        return TRUE;
      }
      break;
    case WM_DRAWITEM:
      if (reinterpret_cast<DRAWITEMSTRUCT*>(l)->CtlType == ODT_MENU) {
        DrawMenuItem(g_track.menu, reinterpret_cast<DRAWITEMSTRUCT*>(l));
        g_track.drawn = true;
        return TRUE;
      }
      break;
    case WM_MENUCHAR:
      if (LRESULT answer = MenuCharLookup(g_track.menu, reinterpret_cast<HMENU>(l), uint8_t(LOWORD(w)));
          answer != 0)
        return answer;
      break;
    case WM_COMMAND:
      if (l == 0 && HIWORD(w) == 0) {
        (void)DispatchMenuCommand(g_track.menu, LOWORD(w));
        return 0;
      }
      break;
    case WM_ENTERIDLE:
      if (w == MSGF_MENU && g_track.idle++ == 0) {
        LookAt(reinterpret_cast<HWND>(l));
        for (const char* k = g_track.keys; *k != '\0'; ++k) {
          UINT key = *k == '>' ? VK_DOWN : *k == '!' ? VK_RETURN : *k == '<' ? VK_ESCAPE : UINT(*k);
          if (*k >= 'a' && *k <= 'z') {
            PostMessageA(window, WM_CHAR, WPARAM(*k), 0);  // a menu character
          } else {
            PostMessageA(window, WM_KEYDOWN, key, 0);
            PostMessageA(window, WM_KEYUP, key, 0);
          }
        }
      }
      break;
    default:
      break;
  }
  return DefWindowProcA(window, message, w, l);
}

}  // namespace

// (oPopupMenu, cKeys) -> "measured M, drawn D, text T, W x H" after showing
// the menu with TrackPopupMenu on a window of the test's own, which routes
// the menu messages as a form does, and typing cKeys once it shows ('>'
// down, '!' Enter, '<' Escape, a letter a menu character).
void TestMenuTrack() {
  TMenu* menu = MenuParam();
  if (menu == nullptr) return;
  static bool registered = false;
  if (!registered) {
    WNDCLASSA c{};
    c.lpfnWndProc = &OwnerProc;
    c.hInstance = GetModuleHandleA(nullptr);
    c.lpszClassName = "LvMenuOwner";
    registered = RegisterClassA(&c) != 0;
  }
  HWND owner = CreateWindowExA(0, "LvMenuOwner", "menu owner", WS_POPUP | WS_VISIBLE, 20, 20, 200, 200,
                               nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  // A tracked menu needs its owner in the foreground (another window there
  // closes it at once), so this program runs alone (menus.serial).
  g_track = Tracking{};
  g_track.menu = menu;
  g_track.keys = ParamStr(2);
  SetForegroundWindow(owner);
  // The pointer, wherever the test before left it, must not rest on the
  // menu: the entry under it would take the selection from the keys.
  SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
  TrackPopupMenu(menu->handle, TPM_RIGHTBUTTON, 40, 40, 0, owner, nullptr);
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);  // the posted command
  DestroyWindow(owner);
  char out[120];
  std::snprintf(out, sizeof out, "measured %s, drawn %s, text %s, %s", g_track.measured ? "yes" : "no",
                g_track.drawn ? "yes" : "no", g_track.text_pixels > 20 ? "yes" : "no",
                g_track.width > 20 && g_track.height > 20 ? "shown" : "not shown");
  RetString(out);
}

}  // namespace lv

namespace lv {

// (oMenu, hItem) -> what the item's bitmap holds at its top-left pixel:
// "menu colour", "olive" (red 128, green 128, blue 0), "none" without a
// bitmap, else "other"; and its stored size.
void TestMenuItemBitmap() {
  TMenuItem* item = ItemParam(MenuParam());
  if (item == nullptr || item->bitmap == nullptr) return RetString("none");
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, item->bitmap);
  COLORREF corner = GetPixel(dc, 0, 0);
  SelectObject(dc, old);
  DeleteDC(dc);
  const char* name = corner == GetSysColor(COLOR_MENU) ? "menu colour"
                     : corner == RGB(128, 128, 0)      ? "olive"
                                                       : "other";
  char out[64];
  std::snprintf(out, sizeof out, "%s, %ux%u", name, unsigned(item->bitmap_width),
                unsigned(item->bitmap_height));
  RetString(out);
}

}  // namespace lv
