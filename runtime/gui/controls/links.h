// What the controls need from the objects above them: the application
// (hints, the pressed and mouse controls, visual styles, help), the screen
// (cursors), the forms (tab list, active control, focus moves, menus) and
// the popup menus. Those libraries build on the controls, so the controls
// reach them through these tables, which the application, the forms and
// the menus fill in when they start. Every hook may be null: a control
// without an application, a form or a menu then does what it can alone
// (nothing for a hint, no focus move, no menu command).
//
// One thread; the tables are process-global and unlocked.
#pragma once

#include <windows.h>

#include <cstdint>

namespace lv {

class TObject;
class TCursor;
class TControl;
class TWinControl;
class TPopupMenu;
class TItemList;

// The visual-style entry points of uxtheme.dll, looked up by the
// application; null when missing.
struct ThemeApi {
  BOOL(WINAPI* is_app_themed)();
  BOOL(WINAPI* is_theme_active)();
  HANDLE(WINAPI* open_theme_data)(HWND, LPCWSTR);
  HRESULT(WINAPI* close_theme_data)(HANDLE);
  HRESULT(WINAPI* draw_theme_parent_background)(HWND, HDC, const RECT*);
  HRESULT(WINAPI* draw_theme_background)(HANDLE, HDC, int part, int state, const RECT*, const RECT* clip);
  HRESULT(WINAPI* draw_theme_text)(HANDLE, HDC, int part, int state, LPCWSTR, int, DWORD, DWORD, const RECT*);
  BOOL(WINAPI* is_theme_part_defined)(HANDLE, int part, int state);
  HRESULT(WINAPI* set_window_theme)(HWND, LPCWSTR app_name, LPCWSTR id_list);
};

// The application's state that controls read and write, and its
// operations. The application object keeps its PressedControl,
// HintControl and MouseControl here; ForgetControl clears them when their
// control goes.
struct ApplicationLink {
  TWinControl* pressed_control = nullptr;  // holds a pressed mouse button
  TControl* hint_control = nullptr;        // whose hint is pending or shown
  TControl* mouse_control = nullptr;       // under the mouse cursor
  bool running = false;                    // Run is executing
  HWND window = nullptr;                   // the hidden application window, null when none
  HMODULE theme_library = nullptr;         // uxtheme.dll, null when not loaded
  bool use_themes = false;                 // visual styles are in effect
  ThemeApi theme{};
  const char* help_file = nullptr;  // the WinHelp file; null or "" for none
  bool help_used = false;           // WinHelpA was called

  void (*hide_hint)() = nullptr;
  void (*set_hint_text)(const char* text) = nullptr;
  // The help event of the form (or the application's): whether to go on.
  // Null: go on.
  bool (*query_help)(TWinControl* form) = nullptr;
  // The control under a screen point, through the forms of the screen.
  TControl* (*control_at_point)(POINT screen_point) = nullptr;
  // Brings the application window's last active popup to the foreground
  // when it is visible and enabled.
  void (*activate_last_popup)() = nullptr;
  // The key shortcut of the Menu of every form of the screen other than
  // `except`; true when one of them ran an item.
  bool (*dispatch_other_menus)(TWinControl* except, uint16_t key, bool shift, bool ctrl, bool alt) = nullptr;
  // The screen's SetCursorById with a control's cursor object.
  void (*set_cursor)(TCursor* cursor) = nullptr;
};
extern ApplicationLink g_application;

// A control's object is going: every pointer of the application's to it
// is cleared (a shown hint of it is hidden first).
void ForgetControl(TControl* control);

// The forms' side. The form keeps its tab list and active control; a
// control finds its form through its owner form. `form` is the TForm, seen
// as the window control it is.
struct FormLink {
  TWinControl* (*active_control)(TWinControl* form) = nullptr;
  void (*set_active_control)(TWinControl* form, TWinControl* control) = nullptr;
  TItemList* (*tab_list)(TWinControl* form) = nullptr;  // null: the form has none yet
  void (*control_leaving)(TWinControl* form, TWinControl* control) = nullptr;
  // Focus moves from `control` (in the tab list); true when one took it.
  bool (*focus_next)(TWinControl* form, TWinControl* control, bool wrap) = nullptr;
  bool (*focus_previous)(TWinControl* form, TWinControl* control, bool wrap) = nullptr;
  bool (*focus_next_by_arrow)(TWinControl* form, TWinControl* control, bool wrap) = nullptr;
  bool (*focus_previous_by_arrow)(TWinControl* form, TWinControl* control, bool wrap) = nullptr;
  TWinControl* (*find_cancel_control)(TWinControl* form) = nullptr;
  TWinControl* (*find_accelerator_control)(TWinControl* form, uint8_t character) = nullptr;
  // A control of the form is going: the form forgets it (ActiveControl).
  void (*control_destroyed)(TWinControl* form, TWinControl* control) = nullptr;
  // The key shortcut of the form's Menu; true when it ran an item.
  bool (*menu_shortcut)(TWinControl* form, uint16_t key, bool shift, bool ctrl, bool alt) = nullptr;
};
extern FormLink g_forms;

// The popup menus' side (a control's PopupMenu and the popup it opened).
struct PopupMenuLink {
  HMENU (*handle)(TPopupMenu* menu) = nullptr;
  bool (*run_command)(TPopupMenu* menu, uint16_t id) = nullptr;  // true: an item had it
  bool (*draw_item)(TPopupMenu* menu, DRAWITEMSTRUCT* item) = nullptr;
  bool (*measure_item)(TPopupMenu* menu, MEASUREITEMSTRUCT* item) = nullptr;
  // WM_MENUCHAR: true with the answer in *result when an item has the character.
  bool (*menu_char)(TPopupMenu* menu, WPARAM w, LPARAM l, LRESULT* result) = nullptr;
  // WM_MENUSELECT: the selected item's long hint (after its first '|', or
  // all of it when nothing follows one), null when no item is selected.
  const char* (*selected_text)(TPopupMenu* menu, WPARAM w, LPARAM l) = nullptr;
  // A key shortcut (WM_SYSCHAR passes alt); true when an item ran.
  bool (*shortcut)(TPopupMenu* menu, uint16_t key, bool shift, bool ctrl, bool alt) = nullptr;
};
extern PopupMenuLink g_popup_menus;

}  // namespace lv
