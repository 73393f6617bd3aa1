// TForm's window: its creation parameters by border style, form style and
// border icons, the MDI frame's client and an MDI child's creation, the
// window procedure's form messages (activation, close, size limits) and
// the menu-bar messages.
#include "gui/controls/links.h"
#include "gui/core/events.h"
#include "gui/core/gui_error.h"
#include "gui/forms/application.h"
#include "gui/forms/form.h"
#include "gui/forms/screen.h"
#include "gui/graphics/graphic.h"
#include "gui/graphics/pictures.h"
#include "gui/menus/menu.h"
#include "vm/api.h"

namespace lv {

namespace {

constexpr int kMenuIdLimit = 0x8000;  // ids at and above belong to popup menus

TForm* MainFormOf() { return Application != nullptr ? Application->main_form : nullptr; }

HWND MainMdiClient() {
  TForm* main = MainFormOf();
  return main != nullptr ? main->mdi_client : nullptr;
}

}  // namespace

void TForm::CreateParams(lv::CreateParams* params) {
  TWinControl::CreateParams(params);
  if (parent == nullptr && params->parent == nullptr) {
    params->parent = g_application.window;
    params->style &= ~DWORD(WS_CHILD | WS_GROUP | WS_TABSTOP);
  }
  params->window_class.style = CS_DBLCLKS;
  if (position == uint8_t(Position::kDefault) || position == uint8_t(Position::kDefaultPosOnly)) {
    params->x = CW_USEDEFAULT;
    params->y = CW_USEDEFAULT;
  }
  bool icon_max = border_icons != nullptr && border_icons->maximize;
  bool icon_min = border_icons != nullptr && border_icons->minimize;
  bool icon_sys = border_icons != nullptr && border_icons->system_menu;
  bool icon_help = border_icons != nullptr && border_icons->help;

  uint8_t style = border_style;
  if (IsMdiChild() && (style == uint8_t(BorderStyle::kNone) || style == uint8_t(BorderStyle::kDialog)))
    style = uint8_t(BorderStyle::kSizeable);
  switch (BorderStyle(style)) {
    case BorderStyle::kNone:
      if (parent == nullptr) params->style |= WS_POPUP;
      icon_max = icon_min = icon_sys = icon_help = false;
      break;
    case BorderStyle::kSingle:
    case BorderStyle::kToolWindow:
      params->style |= WS_CAPTION;
      break;
    case BorderStyle::kSizeable:
    case BorderStyle::kSizeToolWindow:
      params->style |= WS_CAPTION | WS_THICKFRAME;
      if (position == uint8_t(Position::kDefault) || position == uint8_t(Position::kDefaultSizeOnly)) {
        params->width = CW_USEDEFAULT;
        params->height = CW_USEDEFAULT;
      }
      break;
    case BorderStyle::kDialog:
      params->style |= WS_POPUP | WS_CAPTION | DS_MODALFRAME;
      params->ex_style |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
      params->window_class.style = CS_DBLCLKS | CS_SAVEBITS | CS_BYTEALIGNWINDOW;
      icon_sys = true;
      break;
  }
  if (style == uint8_t(BorderStyle::kToolWindow) || style == uint8_t(BorderStyle::kSizeToolWindow)) {
    params->ex_style |= WS_EX_TOOLWINDOW;
    icon_sys = true;
  }
  if (style <= uint8_t(BorderStyle::kSizeable)) {
    if (!(IsMdiChild() && !icon_sys)) {
      if (icon_min) params->style |= WS_MINIMIZEBOX;
      if (icon_max) params->style |= WS_MAXIMIZEBOX;
    }
    if (window_state == 1) params->style |= WS_MINIMIZE;
    if (window_state == 2) params->style |= WS_MAXIMIZE;
  } else {
    window_state = 0;
  }
  if (icon_sys) params->style |= WS_SYSMENU;
  if (icon_help) params->ex_style |= WS_EX_CONTEXTHELP;
  if (IsMdiChild()) {
    params->window_class.lpfnWndProc = DefMDIChildProcA;
  } else if (show_in_task_bar) {
    params->ex_style |= WS_EX_APPWINDOW;
  }
}

void TForm::CreateWindowHandle(const lv::CreateParams* params) {
  if (IsMdiChild()) {
    HWND client = MainMdiClient();
    if (client == nullptr) return;  // CreateWnd raised GUI error 9
    MDICREATESTRUCTA mdi{};
    mdi.szClass = params->window_class.lpszClassName;
    mdi.szTitle = params->caption != nullptr ? params->caption : "";
    mdi.hOwner = ModuleInstance();
    mdi.x = params->x;
    mdi.y = params->y;
    mdi.cx = params->width;
    mdi.cy = params->height;
    mdi.style = params->style & ~DWORD(WS_CHILD | WS_POPUP);
    mdi.lParam = LPARAM(params->param);
    window = reinterpret_cast<HWND>(SendMessageA(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mdi)));
    form_state |= FormState::kMdiWindow;
    if (window != nullptr) {
      if (themed) {
        ApplyTheme(false);
      } else {
        RemoveTheme(false);
      }
    }
  } else {
    TWinControl::CreateWindowHandle(params);
    form_state &= uint8_t(~FormState::kMdiWindow);
  }
  if (window == nullptr) return;
  AttachMenu(menu);
  if (border_style == uint8_t(BorderStyle::kDialog)) {
    HMENU system = GetSystemMenu(window, FALSE);
    DeleteMenu(system, SC_TASKLIST, MF_BYCOMMAND);
    DeleteMenu(system, 7, MF_BYPOSITION);
    DeleteMenu(system, 5, MF_BYPOSITION);
    DeleteMenu(system, SC_MAXIMIZE, MF_BYCOMMAND);
    DeleteMenu(system, SC_MINIMIZE, MF_BYCOMMAND);
    DeleteMenu(system, SC_SIZE, MF_BYCOMMAND);
    DeleteMenu(system, SC_RESTORE, MF_BYCOMMAND);
  }
}

void TForm::CreateWnd() {
  // An MDI child is made inside the main form's MDI client; without one
  // there is no window, and only this error is raised.
  if (IsMdiChild() && MainMdiClient() == nullptr) {
    (void)GuiError(GuiCode::kNoMdiForm);
    return;
  }
  TWinControl::CreateWnd();
  if (window == nullptr) return;
  SendMessageA(window, WM_SETICON, ICON_BIG, LPARAM(icon != nullptr ? icon->icon : nullptr));
  if (form_style == uint8_t(FormStyle::kMdiForm)) {
    CLIENTCREATESTRUCT ccs{};
    ccs.hWindowMenu = nullptr;
    ccs.idFirstChild = kFirstMdiChild;
    RECT r{};
    ::GetClientRect(window, &r);
    mdi_client = CreateWindowExA(WS_EX_CLIENTEDGE, "MDICLIENT", nullptr,
                                 WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VSCROLL |
                                     WS_HSCROLL | WS_GROUP | WS_TABSTOP | MDIS_ALLCHILDSTYLES,
                                 0, 0, r.right, r.bottom, window, nullptr, ModuleInstance(), &ccs);
    if (mdi_client != nullptr) {
      mdi_client_proc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(mdi_client, GWLP_WNDPROC));
      SubclassWndProc(mdi_client, &MdiClientWndProc);
      if (menu != nullptr) SendMessageA(mdi_client, WM_MDISETMENU, WPARAM(menu->handle), 0);
    }
  } else if (form_style == uint8_t(FormStyle::kStayOnTop)) {
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
  }
}

// The MDI client paints double-buffered: its own painting and the form's
// OnPaint into a memory bitmap, copied in one BitBlt.
LRESULT CALLBACK TForm::MdiClientWndProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  auto* form = reinterpret_cast<TForm*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (form == nullptr || form->mdi_client_proc == nullptr) return DefWindowProcA(window, message, w, l);
  WNDPROC proc = form->mdi_client_proc;
  if (message == WM_ERASEBKGND) return 1;
  if (message != WM_PAINT) return CallWindowProcA(proc, window, message, w, l);
  RECT r{};
  ::GetClientRect(window, &r);
  PAINTSTRUCT ps{};
  HDC paint_dc = BeginPaint(window, &ps);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, r.right > 0 ? r.right : 1, r.bottom > 0 ? r.bottom : 1);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(memory, bitmap);
  FillRect(memory, &r,
           form->brush != nullptr ? form->brush->GetHandle() : GetSysColorBrush(COLOR_APPWORKSPACE));
  LRESULT result = CallWindowProcA(proc, window, WM_PAINT, WPARAM(memory), l);
  if (form->on_paint != nullptr && form->bound != nullptr) {
    Item dc{};
    dc.SetDouble(double(reinterpret_cast<uintptr_t>(memory)), 20, 0);
    (void)EvalEventByValue(form->on_paint, form->bound, &dc);
  }
  BitBlt(paint_dc, 0, 0, r.right, r.bottom, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  EndPaint(window, &ps);
  return result;
}

void TForm::AlignControls() {
  ObjectWatch alive(this);
  TWinControl::AlignControls();
  if (!alive.Alive() || mdi_client == nullptr) return;  // an event of the pass may destroy the form
  // The area the aligned controls left free (all of it without children).
  RECT r = align_rect;
  if (ChildCount() == 0) GetClientRect(&r);
  SetWindowPos(mdi_client, nullptr, r.left, r.top, r.right > r.left ? r.right - r.left : 0,
               r.bottom > r.top ? r.bottom - r.top : 0, SWP_NOACTIVATE | SWP_NOZORDER);
  InvalidateRect(mdi_client, nullptr, TRUE);
}

void TForm::DestroyWindowHandle() {
  if ((form_state & FormState::kMdiWindow) != 0) {
    HWND client = MainMdiClient();
    if (client != nullptr && window != nullptr) {
      SendMessageA(client, WM_MDIDESTROY, WPARAM(window), 0);
    } else if (window != nullptr) {
      DestroyWindow(window);
    }
  } else {
    TWinControl::DestroyWindowHandle();
  }
  mdi_client = nullptr;
}

LRESULT TForm::DefaultWndProc(UINT message, WPARAM w, LPARAM l) {
  if (mdi_client != nullptr && window != nullptr) {
    if (message == WM_SIZE) return DefWindowProcA(window, message, w, l);
    return DefFrameProcA(window, mdi_client, message, w, l);
  }
  return TWinControl::DefaultWndProc(message, w, l);
}

void TForm::RecreateWnd() {
  TMainMenu* kept = menu;
  if (window != nullptr && menu != nullptr && !IsMdiChild()) {
    SetMenu(window, nullptr);
    menu->form = nullptr;
    menu->window = nullptr;
  }
  menu = nullptr;
  TWinControl::RecreateWnd();
  AttachMenu(kept);
}

// An iconic form reports the client area of its restored size.
void TForm::GetClientRect(RECT* rect) {
  if (window == nullptr || !IsIconic(window)) return TWinControl::GetClientRect(rect);
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, DWORD(GetWindowLongPtrA(window, GWL_STYLE)), GetMenu(window) != nullptr,
                     DWORD(GetWindowLongPtrA(window, GWL_EXSTYLE)));
  rect->left = 0;
  rect->top = 0;
  rect->right = width - (frame.right - frame.left);
  rect->bottom = height - (frame.bottom - frame.top);
}

// --- the window procedure ---------------------------------------------------------------

LRESULT TForm::WndProc(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_ACTIVATE:
      if ((LOWORD(w) == WA_ACTIVE || LOWORD(w) == WA_CLICKACTIVE) && window != nullptr) SetFocus(window);
      break;
    case WM_CLOSE:
      Close();
      return 0;
    case WM_SHOWWINDOW:
      if (l == SW_PARENTCLOSING && window != nullptr) {
        saved_show = uint8_t(IsIconic(window)   ? SW_SHOWMINNOACTIVE
                             : IsZoomed(window) ? SW_SHOWMAXIMIZED
                                                : SW_SHOWNOACTIVATE);
      } else if (l == SW_PARENTOPENING && saved_show != 0 && window != nullptr) {
        ShowWindow(window, saved_show);
        saved_show = 0;
        return 0;
      }
      break;
    case WM_GETMINMAXINFO:
      if (min_width != 0 || min_height != 0 || max_width != 0 || max_height != 0 || min_left != 0 ||
          min_top != 0) {
        auto* info = reinterpret_cast<MINMAXINFO*>(l);
        if (min_width != 0) info->ptMinTrackSize.x = min_width;
        if (min_height != 0) info->ptMinTrackSize.y = min_height;
        if (max_width != 0) info->ptMaxTrackSize.x = max_width;
        if (max_height != 0) info->ptMaxTrackSize.y = max_height;
        if (min_left != 0) info->ptMaxPosition.x = min_left;
        if (min_top != 0) info->ptMaxPosition.y = min_top;
        return 0;
      }
      break;
    case WM_WINDOWPOSCHANGING:
      if ((form_state & FormState::kModal) == 0 && !IsMdiChild() && window != nullptr && IsZoomed(window)) {
        auto* pos = reinterpret_cast<WINDOWPOS*>(l);
        RECT work{};
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        int fx = GetSystemMetrics(SM_CXFRAME);
        int fy = GetSystemMetrics(SM_CYFRAME);
        pos->x = min_left != 0 ? min_left : work.left - fx;
        pos->y = min_top != 0 ? min_top : work.top - fy;
        pos->cx = work.right + fx - pos->x;
        pos->cy = work.bottom + fy - pos->y;
        return DefaultWndProc(message, w, l);
      }
      break;
    case WM_SIZING:
    case WM_MOVING: {
      auto* r = reinterpret_cast<RECT*>(l);
      LONG dx = min_left != 0 && r->left < min_left ? min_left - r->left : 0;
      LONG dy = min_top != 0 && r->top < min_top ? min_top - r->top : 0;
      r->left += dx;
      r->top += dy;
      if (message == WM_MOVING) {
        r->right += dx;
        r->bottom += dy;
      }
      break;
    }
    default:
      break;
  }
  return TWinControl::WndProc(message, w, l);
}

LRESULT TForm::WMCommand(WPARAM w, LPARAM l) {
  if (menu != nullptr && l == 0 && LOWORD(w) < kMenuIdLimit && DispatchMenuCommand(menu, LOWORD(w)) != 0)
    return 0;
  return TWinControl::WMCommand(w, l);
}

LRESULT TForm::WMDrawItem(WPARAM w, LPARAM l) {
  auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(l);
  if (menu != nullptr && item != nullptr && item->CtlType == ODT_MENU && item->itemID < kMenuIdLimit) {
    DrawMenuItem(menu, item);
    return 1;
  }
  return TWinControl::WMDrawItem(w, l);
}

LRESULT TForm::WMMeasureItem(WPARAM w, LPARAM l) {
  auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
  if (menu != nullptr && item != nullptr && item->CtlType == ODT_MENU && item->itemID < kMenuIdLimit) {
    MeasureMenuItem(menu, item);
    return 1;
  }
  return TWinControl::WMMeasureItem(w, l);
}

LRESULT TForm::WMMenuChar(WPARAM w, LPARAM l) {
  if (menu != nullptr) {
    if (LRESULT found = MenuCharLookup(menu, reinterpret_cast<HMENU>(l), uint8_t(LOWORD(w))); found != 0)
      return found;
  }
  return TWinControl::WMMenuChar(w, l);
}

LRESULT TForm::WMMenuSelect(WPARAM w, LPARAM l) {
  if (menu == nullptr || (HIWORD(w) == 0xFFFF && l == 0)) return TWinControl::WMMenuSelect(w, l);
  const char* text = SelectedMenuText(menu, w, l);
  if (text == nullptr) return TWinControl::WMMenuSelect(w, l);
  g_application.hint_control = nullptr;
  if (Application != nullptr) Application->SetHintText(text);
  return 0;
}

LRESULT TForm::WMDestroy(WPARAM w, LPARAM l) {
  if (menu != nullptr && !IsMdiChild() && window != nullptr) {
    SetMenu(window, nullptr);  // DestroyWindow would destroy the menu with the window
    menu->window = nullptr;
  }
  if (Application != nullptr) Application->FocusFirstForm(this);
  return TWinControl::WMDestroy(w, l);
}

LRESULT TForm::WMEraseBkgnd(WPARAM w, LPARAM l) {
  if (window != nullptr && IsIconic(window)) return DefaultWndProc(WM_ERASEBKGND, w, l);
  return TWinControl::WMEraseBkgnd(w, l);
}

LRESULT TForm::WMKillFocus(WPARAM w, LPARAM l) { return TWinControl::WMKillFocus(w, l); }

LRESULT TForm::WMSysCommand(WPARAM w, LPARAM l) {
  if ((w & 0xFFF0) == SC_MINIMIZE && Application != nullptr && Application->main_form == this) {
    Application->MinimizeApplication();
    return 0;
  }
  return TWinControl::WMSysCommand(w, l);
}

LRESULT TForm::WMSize(WPARAM w, LPARAM l) {
  LRESULT result = TWinControl::WMSize(w, l);
  if (w == SIZE_RESTORED) window_state = 0;
  if (w == SIZE_MINIMIZED) window_state = 1;
  if (w == SIZE_MAXIMIZED) window_state = 2;
  return result;
}

}  // namespace lv
