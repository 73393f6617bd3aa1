// TForm, the top-level window of the class library (an overlapped window,
// a dialog, a tool window, an MDI frame with its "MDICLIENT" child, an MDI
// child or a stay-on-top window), and TBorderIcons, its four caption-button
// switches.
//
// A form owns the controls placed on it (as components), keeps their tab
// order (`tab_list`) and the active control, answers keyboard navigation
// and mnemonics for them (form_focus.cpp), carries a main menu, shows
// itself modally or modelessly, and fires OnCreate, OnShow, OnHide,
// OnCloseQuery, OnClose, OnDestroy and OnHelp.
//
// Lifetimes: the form is created hidden; its window is made on demand (at
// once for the main form), destroyed by a close with action 2 or when an
// MDI child hides, and made again by the next show. The native object lives
// until Destroy. `active_control` and `menu` are borrowed and cleared when
// their object goes (ForgetControl, ForgetMenu); the border icons, the
// icon, the lists and the event blocks are the form's own.
#pragma once

#include <windows.h>

#include <cstdint>

#include "gui/controls/wincontrol.h"
#include "gui/core/lists.h"

namespace lv {

class TForm;
class TIcon;
class TMainMenu;

class TBorderIcons : public TObject {
 public:
  static constexpr const char* kClassName = "TBorderIcons";

  void Init(TObject* owner) override;
  void RegisterMessages(uint16_t handle) override;

  void SetHelp(bool flag);
  void SetMaximize(bool flag);
  void SetMinimize(bool flag);
  void SetSystemMenu(bool flag);

  TForm* form = nullptr;
  bool help = false;
  bool maximize = false;
  bool minimize = false;
  bool system_menu = false;

 protected:
  ~TBorderIcons() = default;

 private:
  void Changed(bool* field, bool flag);
};

enum class BorderStyle : uint8_t { kNone, kSingle, kSizeable, kDialog, kToolWindow, kSizeToolWindow };
enum class FormStyle : uint8_t { kNormal, kMdiChild, kMdiForm, kStayOnTop };
enum class Position : uint8_t {
  kDesigned,
  kDefault,
  kDefaultPosOnly,
  kDefaultSizeOnly,
  kScreenCenter,
  kActiveFormCenter
};

// The form state bits.
namespace FormState {
inline constexpr uint8_t kShowing = 4;     // a showing change is in progress
inline constexpr uint8_t kModal = 8;       // a modal loop runs for the form
inline constexpr uint8_t kModalEnd = 16;   // the next close comes from the end of the modal loop
inline constexpr uint8_t kMdiWindow = 32;  // the window was created as an MDI child
}  // namespace FormState

// Close actions an OnClose block may leave.
namespace CloseAction {
inline constexpr int32_t kNone = 0;
inline constexpr int32_t kHide = 1;
inline constexpr int32_t kFree = 2;
inline constexpr int32_t kMinimize = 3;
}  // namespace CloseAction

class TForm : public TWinControl {
 public:
  static constexpr const char* kClassName = "TForm";
  // The first child id of an MDI frame's client.
  static constexpr UINT kFirstMdiChild = 0xFF00;

  // --- virtual operations replaced ---
  void Init(TObject* owner) override;
  void Destroy() override;
  void RegisterMessages(uint16_t handle) override;
  void GetClientRect(RECT* rect) override;
  void SetVisible(bool flag) override;
  LRESULT WndProc(UINT message, WPARAM w, LPARAM l) override;
  LRESULT DefaultWndProc(UINT message, WPARAM w, LPARAM l) override;
  void AlignControls() override;
  void Look3DChanged() override;
  void ShowingChanged() override;
  void CreateParams(lv::CreateParams* params) override;
  void CreateWindowHandle(const lv::CreateParams* params) override;
  void CreateWnd() override;
  void DestroyWindowHandle() override;
  void RecreateWnd() override;
  LRESULT WMCommand(WPARAM w, LPARAM l) override;
  LRESULT WMDestroy(WPARAM w, LPARAM l) override;
  LRESULT WMDrawItem(WPARAM w, LPARAM l) override;
  LRESULT WMEraseBkgnd(WPARAM w, LPARAM l) override;
  LRESULT WMKillFocus(WPARAM w, LPARAM l) override;
  LRESULT WMMeasureItem(WPARAM w, LPARAM l) override;
  LRESULT WMMenuChar(WPARAM w, LPARAM l) override;
  LRESULT WMMenuSelect(WPARAM w, LPARAM l) override;
  LRESULT WMSetFocus(WPARAM w, LPARAM l) override;
  LRESULT WMSize(WPARAM w, LPARAM l) override;
  LRESULT WMSysCommand(WPARAM w, LPARAM l) override;

  // --- showing and closing ---
  void Close();
  void ShowModal();
  void SetWindowState(uint8_t n);
  void SetFormStyle(uint8_t n);
  void SetBorderStyle(uint8_t n);
  void SetShowInTaskBar(bool flag);
  // The form's main menu (null detaches). A menu that another form of the
  // screen carries raises GUI error 3.
  void AttachMenu(TMainMenu* menu);
  // The menu object goes: the form forgets it without touching it.
  void ForgetMenu(TMainMenu* menu);
  [[nodiscard]] bool IsMdiChild() const { return form_style == uint8_t(FormStyle::kMdiChild); }

  // --- focus and keyboard navigation (form_focus.cpp) ---
  // Each gives the focus to the first eligible control of the search and
  // answers whether one took it.
  bool FocusFirst();
  bool FocusFirstShown();
  bool FocusLast();
  bool FocusNext(TWinControl* control, bool wrap);
  bool FocusNextByArrow(TWinControl* control, bool wrap);
  bool FocusPrevious(TWinControl* control, bool wrap);
  bool FocusPreviousByArrow(TWinControl* control, bool wrap);
  bool FocusFrom(TWinControl* control, bool wrap);
  [[nodiscard]] TWinControl* FindCancelControl();
  [[nodiscard]] TWinControl* FindAcceleratorControl(uint8_t character);
  void RenumberTabOrder();
  // A control of the form is disabled or hidden.
  void ControlLeaving(TWinControl* control);
  // A control of the form goes: the active control falls back to the form.
  void ForgetControl(TControl* control);

  // --- fields, in the order of the class's data ---
  TWinControl* active_control = nullptr;  // the form itself when none
  TBorderIcons* border_icons = nullptr;
  uint8_t border_style = 0;
  HWND mdi_client = nullptr;
  WNDPROC mdi_client_proc = nullptr;
  bool show_in_task_bar = false;
  uint8_t form_state = 0;  // FormState
  uint8_t form_style = 0;
  TItemList* control_scratch = nullptr;
  TIcon* icon = nullptr;
  int32_t max_height = 0;
  int32_t max_width = 0;
  TMainMenu* menu = nullptr;
  int32_t min_height = 0;
  int32_t min_left = 0;
  int32_t min_top = 0;
  int32_t min_width = 0;
  uint8_t modal_result = 0;
  uint8_t position = 0;
  uint8_t saved_show = 0;
  TItemList* tab_list = nullptr;
  uint8_t window_state = 0;
  Item* on_close = nullptr;
  Item* on_close_query = nullptr;
  Item* on_create = nullptr;
  Item* on_destroy = nullptr;
  Item* on_help = nullptr;
  Item* on_hide = nullptr;
  Item* on_show = nullptr;

 protected:
  ~TForm() = default;

 private:
  [[nodiscard]] bool Eligible(TWinControl* control, bool test_visible_flag);
  bool FocusSearch(int32_t from, int32_t step, bool test_visible_flag, bool skip_tab_keys_off);
  void PlaceForShow(HWND active_window);
  static LRESULT CALLBACK MdiClientWndProc(HWND window, UINT message, WPARAM w, LPARAM l);

  bool activating_ = false;  // WMSetFocus is making the form the active one
};

// Fills the controls' table of form operations (controls/links.h); every
// form's Init calls it.
void InstallFormLinks();

// Class functions: TFORM (xBase) and TBORDERICONS (the border icons of
// each form; no xBase symbol).
void TFORM();
void TBORDERICONS();

}  // namespace lv
