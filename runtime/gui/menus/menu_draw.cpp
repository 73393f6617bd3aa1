// Owner-drawn menu entries: measuring and painting an item with its check
// mark, bitmap, caption and shortcut column, and the metrics they use.
#include "gui/forms/application.h"
#include "gui/forms/screen.h"
#include "gui/graphics/pictures.h"
#include "gui/menus/menu.h"

namespace lv {

namespace {

constexpr int32_t kCheckTransparent = 32896;  // red 128, green 128, blue 0
constexpr int kBitmapIndent = 7;
constexpr int kShortcutGap = 14;
constexpr int kSystemCheckBitmap = 32760;  // OBM_CHECK

MenuMetrics MeasureSystem() {
  MenuMetrics m;
  NONCLIENTMETRICSA metrics = {};
  metrics.cbSize = sizeof metrics;
  LOGFONTA font = {};
  if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
    font = metrics.lfMenuFont;
  } else {
    GetObjectA(GetStockObject(SYSTEM_FONT), sizeof font, &font);
  }
  m.font = CreateFontIndirectA(&font);
  m.font_height = font.lfHeight < 0 ? -font.lfHeight : font.lfHeight;
  m.check_bitmap = LoadBitmapA(nullptr, MAKEINTRESOURCEA(kSystemCheckBitmap));
  BITMAP check = {};
  if (m.check_bitmap != nullptr && GetObjectA(m.check_bitmap, sizeof check, &check) != 0) {
    m.check_width = check.bmWidth;
    m.check_height = check.bmHeight;
  }
  m.item_bitmap_width = GetSystemMetrics(SM_CXMENUCHECK);
  m.item_bitmap_height = GetSystemMetrics(SM_CYMENUCHECK);
  OSVERSIONINFOA version = {};
  version.dwOSVersionInfoSize = sizeof version;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  m.system_draws = GetVersionExA(&version) && version.dwMajorVersion >= 6;
#pragma GCC diagnostic pop
  return m;
}

}  // namespace

const MenuMetrics& Metrics() {
  // The system's own figures, asked once; the screen's font and check mark
  // and the application's version flag take their place once they exist.
  static const MenuMetrics system = MeasureSystem();
  static MenuMetrics metrics;
  metrics = system;
  if (Screen != nullptr && Screen->menu_font != nullptr) {
    metrics.font = Screen->menu_font;
    static HFONT measured = nullptr;
    static int32_t height = 0;
    if (measured != Screen->menu_font) {
      LOGFONTA font = {};
      if (GetObjectA(Screen->menu_font, sizeof font, &font) != 0)
        height = font.lfHeight < 0 ? -font.lfHeight : font.lfHeight;
      measured = Screen->menu_font;
    }
    metrics.font_height = height;
  }
  if (Screen != nullptr && Screen->check_bitmap != nullptr) {
    metrics.check_bitmap = Screen->check_bitmap;
    metrics.check_width = Screen->check_width;
    metrics.check_height = Screen->check_height;
  }
  if (Application != nullptr) metrics.system_draws = Application->is_vista_or_later;
  return metrics;
}

void MeasureMenuItem(TMenu* menu, MEASUREITEMSTRUCT* record) {
  TMenuItem* item = FindMenuItem(menu, uint16_t(record->itemID));
  if (item == nullptr || item->parent_item == nullptr) return;
  const MenuMetrics& m = Metrics();
  const TMenuItem* parent = item->parent_item;
  int32_t width = m.check_width + parent->widest_caption + 4;
  if (parent->widest_shortcut > 0) width += parent->widest_shortcut;
  if (parent->has_bitmaps != 0) width += kBitmapIndent;
  if (parent->has_separator == 0) width += 19;
  if (!menu->IsPopup() && parent->has_submenus == 0) width += m.check_width + 6;
  record->itemWidth = UINT(width);
  record->itemHeight = UINT(m.font_height + (m.font_height + 1) / 2);
}

void DrawMenuItem(TMenu* menu, const DRAWITEMSTRUCT* record) {
  TMenuItem* item = FindMenuItem(menu, uint16_t(record->itemID));
  if (item == nullptr || (record->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) == 0) return;
  const MenuMetrics& m = Metrics();
  HDC dc = record->hDC;
  bool selected = (record->itemState & ODS_SELECTED) != 0;
  bool grayed = (record->itemState & ODS_GRAYED) != 0;
  int text_index = selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
  int back_index = selected ? COLOR_HIGHLIGHT : COLOR_MENU;
  COLORREF old_text = SetTextColor(dc, GetSysColor(text_index));
  COLORREF old_back = SetBkColor(dc, GetSysColor(back_index));
  HGDIOBJ old_font = m.font != nullptr ? SelectObject(dc, m.font) : nullptr;
  RECT r = record->rcItem;
  FillRect(dc, &r, GetSysColorBrush(back_index));
  const TMenuItem* parent = item->parent_item;
  if (parent != nullptr && parent->has_bitmaps != 0) r.left += kBitmapIndent;
  int32_t background = -(back_index + 1);
  if (item->checked != 0 && m.check_bitmap != nullptr) {
    DrawBitmapTransparent(dc, m.check_bitmap, nullptr, r.left + 2, r.top + 2, m.check_width, m.check_height,
                          background, kCheckTransparent, grayed);
  }
  if (item->bitmap != nullptr) {
    DrawBitmapTransparent(dc, item->bitmap, nullptr, 0, r.top, item->bitmap_width, item->bitmap_height,
                          background, kCheckTransparent, grayed);
  }
  r.top += 1;
  r.left += m.check_width + 4;
  UINT format = DT_SINGLELINE | DT_EXPANDTABS;
  if ((record->itemState & ODS_NOACCEL) != 0) format |= DT_HIDEPREFIX;
  const char* shortcut_text = nullptr;
  char shortcut[256] = {};
  if (item->shortcut != 0) {
    const char* text = ShortcutText(item, 2);
    for (int i = 0; i < 255 && text[i] != '\0'; ++i) shortcut[i] = text[i];
    shortcut_text = shortcut;
  }
  int32_t shortcut_left = r.left + (parent != nullptr ? parent->widest_caption : 0) + kShortcutGap;
  auto draw = [&](int dx, int dy) {
    RECT caption = {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
    DrawTextA(dc, item->caption, -1, &caption, format);
    if (shortcut_text != nullptr) {
      RECT keys = {shortcut_left + dx, r.top + dy, r.right + dx, r.bottom + dy};
      DrawTextA(dc, shortcut_text, -1, &keys, format);
    }
  };
  if (grayed && selected) {
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    draw(0, 0);
  } else if (grayed) {
    int old_mode = SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
    draw(1, 1);
    SetTextColor(dc, GetSysColor(COLOR_BTNSHADOW));
    draw(0, 0);
    SetBkMode(dc, old_mode);
  } else {
    draw(0, 0);
  }
  if (old_font != nullptr) SelectObject(dc, old_font);
  SetTextColor(dc, old_text);
  SetBkColor(dc, old_back);
}

}  // namespace lv
