// THintWindow: a bordered popup tool window showing its caption, word
// wrapped, in the hint colours and font.
#include <cstring>

#include "gui/graphics/graphic.h"
#include "gui/timer/timer.h"
#include "vm/memory.h"

namespace lv {

HFONT g_hint_font = nullptr;

namespace {

constexpr int kMargin = 3;
constexpr int32_t kHintTextColor = -24;  // system colour 23, the info-tip text

HFONT SystemStatusFont() {
  static HFONT font = [] {
    NONCLIENTMETRICSA metrics = {};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return HFONT(nullptr);
    return CreateFontIndirectA(&metrics.lfStatusFont);
  }();
  return font;
}

bool DropsShadow() {
  OSVERSIONINFOA version = {};
  version.dwOSVersionInfoSize = sizeof version;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  if (!GetVersionExA(&version)) return false;
#pragma GCC diagnostic pop
  return (version.dwMajorVersion == 5 && version.dwMinorVersion == 1) || version.dwMajorVersion >= 6;
}

}  // namespace

HFONT HintFont() { return g_hint_font != nullptr ? g_hint_font : SystemStatusFont(); }

void THintWindow::Init(TObject* owner) {
  TWinControl::Init(owner);
  class_name = kClassName;
  SetColor(kColor);
}

void THintWindow::CreateParams(lv::CreateParams* params) {
  TWinControl::CreateParams(params);
  params->style = WS_POPUP | WS_BORDER;
  params->ex_style = WS_EX_TOOLWINDOW;
  params->window_class.style |= CS_SAVEBITS;
  if (DropsShadow()) params->window_class.style |= CS_DROPSHADOW;
}

LRESULT THintWindow::WndProc(UINT message, WPARAM w, LPARAM l) {
  if (message != WM_PAINT) return TWinControl::WndProc(message, w, l);
  HWND own = window;
  LRESULT result = TWinControl::WndProc(message, w, l);
  if (own == nullptr || !IsWindow(own)) return result;
  char* caption = GetText();
  RECT r{};
  ::GetClientRect(own, &r);
  r.left = kMargin;
  r.top = kMargin;
  HDC dc = GetDC(own);
  COLORREF old_text = SetTextColor(dc, ResolveColor(kHintTextColor));
  COLORREF old_back = SetBkColor(dc, ResolveColor(color));
  HGDIOBJ old_font = SelectObject(dc, HintFont());
  DrawTextA(dc, caption != nullptr ? caption : "", -1, &r, DT_NOPREFIX | DT_WORDBREAK);
  SelectObject(dc, old_font);
  SetBkColor(dc, old_back);
  SetTextColor(dc, old_text);
  ReleaseDC(own, dc);
  MemFree(caption);
  return result;
}

}  // namespace lv
