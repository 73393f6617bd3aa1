// TWinControl: the base of every control of the library. It owns one
// Win32 window per control, made on demand from the control's properties
// (of a class registered under the control's class name, or of a system
// class), subclassed so that every message reaches the object, and
// destroyed or recreated when needed. It keeps its child controls in
// window order, places aligned children, keeps its form's tab order,
// moves the focus with validation through CanExit, paints its background
// with its own brush, applies or removes visual styles, and turns each
// Windows message into one virtual operation (55 to 97, alphabetical).
//
// Lifetimes:
// - The window lives from CreateWnd to WMDestroy; its user data is the
//   object and its procedure ControlWndProc meanwhile. WMDestroy gives the
//   window back its previous procedure, so no message reaches the object
//   after it.
// - The children list holds the child window controls (borrowed: their
//   owner destroys them); the brush, HelpKeyword and the five event blocks
//   are the control's own. PopupMenu and the opened popup are borrowed.
// - Every handler that runs xBase code (an event, a sent message) or a
//   native callback checks afterwards that the control still exists
//   (ObjectWatch) and touches nothing of it when it does not.
#pragma once

#include <windows.h>

#include <cstdint>

#include "gui/controls/control.h"

namespace lv {

class TBrush;
class TItemList;
class TPopupMenu;

// The system's creation parameters plus the window class to make the
// window of.
struct CreateParams {
  const char* caption;
  DWORD style;
  DWORD ex_style;
  int32_t x, y, width, height;
  HWND parent;
  void* param;
  WNDCLASSA window_class;
};

// TabKeys mask bits: the keys that move the focus.
namespace TabKey {
inline constexpr uint8_t kNone = 1;  // all of them off
inline constexpr uint8_t kUp = 2;
inline constexpr uint8_t kDown = 4;
inline constexpr uint8_t kLeft = 8;
inline constexpr uint8_t kRight = 16;
inline constexpr uint8_t kEnter = 32;
}  // namespace TabKey

class TWinControl;

// The control's children as they are now, for a loop whose events may
// destroy a child or add one: the live list would then shift under the
// index and skip the next sibling. The caller frees the copy (ObjDelete),
// and asks StillChild of each entry before it uses it.
[[nodiscard]] TItemList* CopyChildren(const TWinControl& control);
[[nodiscard]] bool StillChild(const TWinControl& control, const void* child);

class TWinControl : public TControl {
 public:
  static constexpr const char* kClassName = "TWinControl";

  // --- virtual operations 0-21 (TControl's, overridden) ---
  void Init(TObject* owner) override;
  void Destroy() override;
  void RegisterMessages(uint16_t handle) override;
  void InsertComponent(TGuiComponent* object) override;
  void RemoveComponent(TGuiComponent* object) override;
  void ColorChanged() override;
  void EnabledChanged() override;
  void Invalidate(bool no_erase) override;
  void VisibleChanged() override;
  void FontChanged(TFont* font) override;
  void GetClientRect(RECT* rect) override;
  void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) override;
  void SetZOrder(bool to_front) override;
  LRESULT WndProc(UINT message, WPARAM w, LPARAM l) override;
  LRESULT DefaultWndProc(UINT message, WPARAM w, LPARAM l) override;

  // --- virtual operations 22-54 ---
  virtual void PlaceUnaligned();
  virtual void AlignControls();
  virtual void BrushChanged(TBrush* brush);
  virtual void CommitValue();
  virtual void SpareVirtual(void* argument);  // place kept; no caller
  virtual void Look3DChanged();
  virtual int32_t HookChildMessage(TWinControl* control, UINT message, WPARAM w, LPARAM l);
  virtual void ParentColorChanged();
  virtual void ShowingChanged();
  virtual TControl* ControlAtPos(POINT screen_point, bool include_disabled);
  virtual void CreateHandle();
  virtual void CreateParams(lv::CreateParams* params);
  virtual void CreateWindowHandle(const lv::CreateParams* params);
  virtual void CreateWnd();
  virtual void ControlCreated(TWinControl* child);
  virtual void DestroyWindowHandle();
  virtual bool FocusAndClick(uint8_t character);
  virtual TWinControl* FindControl(HWND window);
  virtual void GetControls(Item* array);
  virtual bool IsAccelerator(uint8_t character);
  virtual bool CanExit();
  virtual void Paint(HDC dc);
  virtual void AdjustClientRect(RECT* rect);
  virtual void RecreateWnd();
  virtual void Refresh();
  virtual void RestoreWndProc(HWND window, WNDPROC procedure);
  virtual void SetTabStop(bool flag);
  virtual void SetThemed(bool flag);
  virtual void SubclassWndProc(HWND window, WNDPROC procedure);
  virtual void UpdateBorderSize();
  virtual void UpdateShowing();
  virtual LRESULT ReflectedCommand(WPARAM w, LPARAM l);
  virtual LRESULT ReflectedNotify(WPARAM w, LPARAM l);

  // --- virtual operations 55-97: one handler per message ---
  virtual LRESULT WMChar(WPARAM w, LPARAM l);
  virtual LRESULT WMCommand(WPARAM w, LPARAM l);
  virtual LRESULT WMContextMenu(WPARAM w, LPARAM l);
  virtual LRESULT WMCopy(WPARAM w, LPARAM l);
  virtual LRESULT WMCtlColorBtn(WPARAM w, LPARAM l);
  virtual LRESULT WMCtlColorEdit(WPARAM w, LPARAM l);
  virtual LRESULT WMCtlColorListBox(WPARAM w, LPARAM l);
  virtual LRESULT WMCtlColorScrollBar(WPARAM w, LPARAM l);
  virtual LRESULT WMCtlColorStatic(WPARAM w, LPARAM l);
  virtual LRESULT WMCut(WPARAM w, LPARAM l);
  virtual LRESULT WMDestroy(WPARAM w, LPARAM l);
  virtual LRESULT WMDrawItem(WPARAM w, LPARAM l);
  virtual LRESULT WMDropFiles(WPARAM w, LPARAM l);
  virtual LRESULT WMEnable(WPARAM w, LPARAM l);
  virtual LRESULT WMEraseBkgnd(WPARAM w, LPARAM l);
  virtual LRESULT WMHelp(WPARAM w, LPARAM l);
  virtual LRESULT WMHScroll(WPARAM w, LPARAM l);
  virtual LRESULT WMKeyDown(WPARAM w, LPARAM l);
  virtual LRESULT WMKeyUp(WPARAM w, LPARAM l);
  virtual LRESULT WMKillFocus(WPARAM w, LPARAM l);
  virtual LRESULT WMLButtonDblClk(WPARAM w, LPARAM l);
  virtual LRESULT WMLButtonDown(WPARAM w, LPARAM l);
  virtual LRESULT WMLButtonUp(WPARAM w, LPARAM l);
  virtual LRESULT WMMeasureItem(WPARAM w, LPARAM l);
  virtual LRESULT WMMenuChar(WPARAM w, LPARAM l);
  virtual LRESULT WMMenuSelect(WPARAM w, LPARAM l);
  virtual LRESULT WMMouseMove(WPARAM w, LPARAM l);
  virtual LRESULT WMMouseWheel(WPARAM w, LPARAM l);
  virtual LRESULT WMMove(WPARAM w, LPARAM l);
  virtual LRESULT WMNCPaint(WPARAM w, LPARAM l);
  virtual LRESULT WMNotify(WPARAM w, LPARAM l);
  virtual LRESULT WMPaint(WPARAM w, LPARAM l);
  virtual LRESULT WMPaste(WPARAM w, LPARAM l);
  virtual LRESULT WMRButtonDblClk(WPARAM w, LPARAM l);
  virtual LRESULT WMRButtonDown(WPARAM w, LPARAM l);
  virtual LRESULT WMRButtonUp(WPARAM w, LPARAM l);
  virtual LRESULT WMSetCursor(WPARAM w, LPARAM l);
  virtual LRESULT WMSetFocus(WPARAM w, LPARAM l);
  virtual LRESULT WMSize(WPARAM w, LPARAM l);
  virtual LRESULT WMSysChar(WPARAM w, LPARAM l);
  virtual LRESULT WMSysColorChange(WPARAM w, LPARAM l);
  virtual LRESULT WMSysCommand(WPARAM w, LPARAM l);
  virtual LRESULT WMVScroll(WPARAM w, LPARAM l);

  // --- native operations ---
  void EnsureHandle();
  // A bound control is sent the xBase message SetFocus (so an override
  // runs) and its answer read as a logical; an unbound one SetFocusNative.
  [[nodiscard]] bool SendSetFocus();
  // False when the form's active control refuses to let the focus go (and
  // the form's Cancel is clear) or there is no window; else SetFocus.
  [[nodiscard]] bool SetFocusNative();
  void ApplyTheme(bool with_children);
  void RemoveTheme(bool with_children);
  void Set3DLook(bool flag);
  void SetTabOrder(int32_t n);
  void UpdateBoundsFromWindow();
  void DestroyWindowTree();
  void InheritSystemClass(lv::CreateParams* params, const char* system_class);
  [[nodiscard]] bool IsShowing() const;
  void CollectControls(TItemList* list);
  // The key messages as the window procedure sends them: to the xBase
  // object (WMKeyDown/WMKeyUp, overridable) when bound, else native.
  LRESULT SendWMKeyDown(WPARAM w, LPARAM l);
  LRESULT SendWMKeyUp(WPARAM w, LPARAM l);
  void FireEnter();
  void FireExit(TWinControl* new_control);
  LRESULT DispatchKeyShortcut(uint16_t key, LPARAM l, bool shift, bool ctrl, bool alt);

  [[nodiscard]] HWND Handle() const { return window; }
  [[nodiscard]] TBrush* Brush() const { return brush; }
  // The children list's size and entries (0 and null without children).
  [[nodiscard]] int32_t ChildCount() const;
  [[nodiscard]] TWinControl* Child(int32_t index) const;
  [[nodiscard]] TWinControl* Form() const { return owner_form; }
  void SetHelpContext(int32_t value);
  void SetHelpKeyword(const char* text);
  void SetDragDrop(bool flag);
  void SetPopupMenu(TPopupMenu* menu) { popup_menu = menu; }

  // --- fields, in the order of the class's data ---
  bool aligning = false;  // the parent is placing this control
  RECT align_rect{};      // free area while AlignControls runs
  TBrush* brush = nullptr;
  bool cancel = false;
  bool pressed = false;
  bool look_3d = false;
  bool drag_drop = false;
  bool focused = false;
  bool themed = false;
  TWinControl* focus_delegate = nullptr;
  HWND window = nullptr;
  int32_t help_context = 0;
  char* help_keyword = nullptr;  // runtime heap, null for none
  PlainCallback enter_callback = nullptr;
  PlainCallback exit_callback = nullptr;
  bool look_3d_unset = false;
  HWND owner_window = nullptr;  // parent window when the control has no parent
  TPopupMenu* popup_menu = nullptr;
  TPopupMenu* opened_popup = nullptr;
  bool showing = false;
  TWinControl* hook_object = nullptr;    // consulted through HookChildMessage; none installed
  const wchar_t* theme_class = nullptr;  // visual-style class name, null for none
  uint8_t tab_keys = 0;                  // TabKey mask
  int32_t tab_order = 0;                 // 1-based in the form's tab list, 0 when not in it
  bool tab_stop = false;
  HANDLE theme = nullptr;
  bool direct_paint = false;  // paints without double buffering
  bool validating = false;    // CanExit of the form's active control is being asked
  TItemList* children = nullptr;
  WNDPROC previous_wndproc = nullptr;
  Item* on_drag_drop = nullptr;
  Item* on_enter = nullptr;
  Item* on_exit = nullptr;
  Item* on_key_down = nullptr;
  Item* on_paint = nullptr;
  void* enter_data = nullptr;
  void* exit_data = nullptr;
  // Every live window control, for ForgetPopupMenu.
  TWinControl* next_live = nullptr;
  TWinControl* prev_live = nullptr;

 protected:
  ~TWinControl() = default;

 private:
  static void BrushHook(TObject* object, TGraphic* graphic);
  LRESULT ButtonDown(UINT message, WPARAM w, LPARAM l, int32_t button);
  LRESULT ButtonDblClk(UINT message, WPARAM w, LPARAM l, int32_t button);
  LRESULT ButtonUp(UINT message, WPARAM w, LPARAM l, int32_t button);
  LRESULT CtlColor(UINT message, WPARAM w, LPARAM l);
  LRESULT ForwardToChild(UINT message, WPARAM w, LPARAM l, bool* forwarded);
};

// A popup menu is going: no control keeps it as its PopupMenu or opened
// popup any longer.
void ForgetPopupMenu(TPopupMenu* menu);

// The window procedure of every control window: the object in the
// window's user data answers through its WndProc.
LRESULT CALLBACK ControlWndProc(HWND window, UINT message, WPARAM w, LPARAM l);

// Paints the control's parent behind `client` of the control's DC: the
// parent's themed background when themes are on and the parent has a
// theme, else the parent's brush. False when there is neither.
bool PaintParentBackground(const TWinControl& control, HDC dc, const RECT& client);

// The background erase of a control that either shows its parent through
// (`transparent`) or fills its client area with its own brush. Only the
// erase that the double-buffered paint asks for (the DC in both
// parameters) draws; the system's own erase is answered and skipped.
LRESULT EraseOwnBackground(const TWinControl& control, bool transparent, WPARAM w, LPARAM l);

// The control whose window this is (its user data), or null.
[[nodiscard]] TWinControl* ControlOfWindow(HWND window);

// The module instance that window classes and resources use: the screen
// sets it; until then the program's own module.
extern HINSTANCE g_instance;
[[nodiscard]] HINSTANCE ModuleInstance();

// Class function (xBase TWINCONTROL).
void TWINCONTROL();

}  // namespace lv
