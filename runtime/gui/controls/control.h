// TControl: the base of every visible element. It keeps a control's
// position and size, caption, colour, font, cursor, hint, visibility,
// enabled state and alignment, its click and mouse events, and declares
// the control operations (virtual operations 5 to 21, after TGuiComponent's
// five). Its own bodies are those of a control without a window: values
// are stored and the caption is held in memory. TWinControl overrides them
// to act on a window. TControl has no class function and is never made
// alone.
//
// Ownership: the control owns its font and cursor (made through their
// class functions, freed in Destroy; xBase code cannot destroy them while
// the control lives), its hint and windowless text (runtime heap), Cargo,
// the action block and its argument, and the event blocks (temporary
// items). The owner form and the callbacks' user data are borrowed.
#pragma once

#include <windows.h>

#include <cstdint>

#include "gui/core/object.h"

namespace lv {

class TControl;
class TCursor;
class TFont;
class TWinControl;
class TGraphic;

enum class Align : uint8_t { kNone, kTop, kBottom, kLeft, kRight, kClient };

// Control style bits.
namespace ControlStyle {
inline constexpr uint16_t kControlParent = 0x01;      // clips children, is a control parent
inline constexpr uint16_t kCaptureMouse = 0x02;       // capture between button down and up
inline constexpr uint16_t kNoEraseInvalidate = 0x40;  // invalidating does not erase
inline constexpr uint16_t kRecreateWithParent = 0x4000;
inline constexpr uint16_t kInitial = 0xAA;
}  // namespace ControlStyle

// Control flag bits.
namespace ControlFlag {
inline constexpr uint8_t kFocusChanging = 0x20;  // a focus change is in progress
}

// Native callbacks of the controls that embed others (the grid, the
// preview, the built-in dialogs); each runs before the event block of the
// same occurrence.
using ClickCallback = void (*)(void* data1, void* data2);
using WheelCallback = void (*)(void* data, TControl* control, int32_t direction, int32_t notches);
using MouseCallback = void (*)(void* data, int32_t x, int32_t y);  // x, y as unsigned 16-bit words
using PlainCallback = void (*)(void* data);

class TControl : public TGuiComponent {
 public:
  // --- virtual operations 0-4 (TObject, TGuiComponent) ---
  void Init(TObject* owner) override;
  void Destroy() override;
  void RegisterMessages(uint16_t handle) override;

  // --- virtual operations 5-21 ---
  virtual void ColorChanged();
  virtual void EnabledChanged();
  virtual void Invalidate(bool no_erase);
  virtual void HintChanged();
  virtual void MouseEnter();
  virtual void MouseLeave();
  virtual void VisibleChanged();
  virtual void Click();
  virtual void FontChanged(TFont* font);
  virtual void GetClientRect(RECT* rect);
  virtual int32_t GetClientWidth();
  virtual void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height);
  virtual void SetText(const char* text);
  virtual void SetVisible(bool flag);
  virtual void SetZOrder(bool to_front);
  virtual LRESULT WndProc(UINT message, WPARAM w, LPARAM l);
  virtual LRESULT DefaultWndProc(UINT message, WPARAM w, LPARAM l);

  // --- native operations ---
  // The position and size setters go through here: a bound control is sent
  // the xBase message SetBounds (so an override sees it), an unbound one
  // calls SetBounds.
  void SendSetBounds(int32_t left, int32_t top, int32_t width, int32_t height);
  void SetSize(int32_t width, int32_t height);
  void SetColor(int32_t value);
  void SetEnabled(bool flag);
  void SetHint(const char* text);
  void SetAlign(uint8_t value);
  void SetClientHeight(int32_t h);
  void SetClientWidth(int32_t w);
  [[nodiscard]] int32_t GetClientHeight() const { return height - border_height; }
  [[nodiscard]] int32_t ClientWidth() { return GetClientWidth(); }
  void SetParentFont(bool flag);
  void SetParentColor(bool flag) { parent_color = flag; }
  void BringToFront() { SetZOrder(true); }
  // The caption, a new runtime-heap text the caller frees (MemFree).
  [[nodiscard]] char* GetText();
  // Short (before the first '|') and long hint of the first control up the
  // parent chain with a non-empty hint; new texts the caller frees.
  [[nodiscard]] char* GetShortHint();
  [[nodiscard]] char* GetLongHint();

  // The control's font and cursor, for their xBase getters.
  [[nodiscard]] TFont* Font() const { return font; }
  [[nodiscard]] TCursor* Cursor() const { return cursor; }

  // --- fields, in the order of the class's data ---
  uint8_t align = 0;         // Align
  int32_t border_width = 0;  // outer width minus client width, once the window exists
  int32_t border_height = 0;
  int32_t color = 0;  // -6 after Init: system colour 5
  bool keep_client_height = false;
  bool keep_client_width = false;
  uint8_t control_flags = 0;   // ControlFlag
  uint16_t control_style = 0;  // ControlStyle
  TCursor* cursor = nullptr;
  bool left_dblclk_pending = false;
  bool right_dblclk_pending = false;
  bool enabled = false;
  TFont* font = nullptr;
  int32_t height = 0;
  char* hint = nullptr;  // runtime heap, null when none
  uint8_t mnemonic = 0;  // upper-case character after the caption's '&', 0 none
  int32_t left = 0;
  bool not_focus_stop = false;   // labels, panels, images: focus moves and clicks skip them
  Item* action_block = nullptr;  // evaluated with action_argument on every click
  Item* action_argument = nullptr;
  ClickCallback click_callback = nullptr;
  void* click_data1 = nullptr;
  void* click_data2 = nullptr;
  WheelCallback wheel_callback = nullptr;
  void* wheel_data = nullptr;
  MouseCallback mouse_down_callback = nullptr;
  void* mouse_down_data = nullptr;
  MouseCallback mouse_up_callback = nullptr;
  void* mouse_up_data = nullptr;
  MouseCallback mouse_move_callback = nullptr;
  void* mouse_move_data = nullptr;
  PlainCallback left_dblclk_callback = nullptr;
  void* left_dblclk_data = nullptr;
  PlainCallback right_dblclk_callback = nullptr;
  void* right_dblclk_data = nullptr;
  bool parent_font = false;
  TWinControl* owner_form = nullptr;  // the TForm this control belongs to
  bool parent_color = false;
  char* text = nullptr;  // the caption while there is no window
  int32_t top = 0;
  bool visible = false;
  int32_t width = 0;
  Item* cargo = nullptr;  // null for NIL
  Item* on_click = nullptr;
  Item* on_dbl_click = nullptr;
  Item* on_mouse_enter = nullptr;
  Item* on_mouse_leave = nullptr;
  Item* on_mouse_down = nullptr;
  Item* on_mouse_move = nullptr;
  Item* on_mouse_up = nullptr;
  Item* on_mouse_wheel = nullptr;
  Item* on_move = nullptr;
  Item* on_resize = nullptr;

 protected:
  ~TControl() = default;

 private:
  static void FontHook(TObject* object, TGraphic* graphic);
};

// The mnemonic of a caption: the character after the first '&' that is
// not part of a doubled "&&", upper-cased; 0 when none.
[[nodiscard]] uint8_t CaptionMnemonic(const char* text);

}  // namespace lv
