// Labels, push buttons and speed buttons.
//
// TLabel is static text that the library paints itself: aligned, word
// wrapped on request, transparent over its parent (the initial look), with
// an optional single-line border, sized to its text while AutoSize is on.
// It is no focus stop and does not take its parent's colour.
//
// TButton is a push button on the system "Button" class: a click hands
// its ModalResult to its form (a non-zero one ends the form's modal loop);
// Enter and space click it like the mouse; it looks like the default
// button while it has the focus.
//
// TSpeedButton is a button without caption that shows its Glyph (a
// TPicture it owns) and draws a pressed state; it sizes itself to the
// glyph's image.
#pragma once

#include <windows.h>

#include <cstdint>

#include "gui/controls/wincontrol.h"

namespace lv {

class TPicture;

class TLabel : public TWinControl {
 public:
  static constexpr const char* kClassName = "TLabel";

  void Init(TObject* owner) override;
  void RegisterMessages(uint16_t handle) override;
  void FontChanged(TFont* font) override;
  void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) override;
  void SetText(const char* text) override;
  void ParentColorChanged() override;
  void CreateParams(lv::CreateParams* params) override;
  void Paint(HDC dc) override;
  LRESULT WMEraseBkgnd(WPARAM w, LPARAM l) override;
  LRESULT WMNCPaint(WPARAM w, LPARAM l) override;

  void SetAlignment(uint8_t value);
  void SetAutoSize(bool flag);
  void SetBorderStyle(uint8_t value);
  void SetTransparent(bool flag);
  void SetWordWrap(bool flag);
  // With AutoSize: the size of the caption in the label's font (plus 5 by 3
  // with a border), applied at the current left and top.
  void AdjustSize();

  uint8_t alignment = 0;  // 0 left, 1 right, any other value centre
  bool auto_size = false;
  uint8_t border_style = 0;  // 0 none, 1 single line
  bool transparent = false;
  bool word_wrap = false;

 protected:
  ~TLabel() = default;
};

class TButton : public TWinControl {
 public:
  static constexpr const char* kClassName = "TButton";

  void Init(TObject* owner) override;
  void RegisterMessages(uint16_t handle) override;
  void Click() override;
  void CreateParams(lv::CreateParams* params) override;
  LRESULT WMChar(WPARAM w, LPARAM l) override;
  LRESULT WMKeyUp(WPARAM w, LPARAM l) override;
  LRESULT WMKillFocus(WPARAM w, LPARAM l) override;
  LRESULT WMSetFocus(WPARAM w, LPARAM l) override;

  void SetAlignment(uint8_t value);  // a change recreates the window
  void SetWordWrap(bool flag);       // likewise

  uint8_t alignment = 0;  // 0 left, 1 right, 2 centre (initial)
  uint8_t modal_result = 0;
  bool word_wrap = false;

 protected:
  ~TButton() = default;
};

class TSpeedButton : public TButton {
 public:
  static constexpr const char* kClassName = "TSpeedButton";
  static constexpr int32_t kGlyphMaskColor = 32896;  // red 128, green 128, blue 0
  static constexpr int32_t kBorder = 5;              // the button is its image plus this
  static constexpr int32_t kIconSize = 37;

  void Init(TObject* owner) override;
  void Destroy() override;
  void RegisterMessages(uint16_t handle) override;
  void EnabledChanged() override;
  void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) override;
  void SetText(const char* text) override;
  void Paint(HDC dc) override;
  LRESULT WMKeyDown(WPARAM w, LPARAM l) override;
  LRESULT WMKeyUp(WPARAM w, LPARAM l) override;
  LRESULT WMKillFocus(WPARAM w, LPARAM l) override;
  LRESULT WMLButtonDblClk(WPARAM w, LPARAM l) override;
  LRESULT WMLButtonDown(WPARAM w, LPARAM l) override;
  LRESULT WMLButtonUp(WPARAM w, LPARAM l) override;
  LRESULT WMMouseMove(WPARAM w, LPARAM l) override;
  LRESULT WMSetFocus(WPARAM w, LPARAM l) override;

  void SetPressedLook(bool flag);  // stores it and repaints on a change

  bool pressed_look = false;  // drawn pressed (the window control's `pressed` records the button)
  TPicture* glyph = nullptr;

 protected:
  ~TSpeedButton() = default;
};

// Invalidates the control's window without erasing its background.
void InvalidateNoErase(const TWinControl& control);

// Class functions (xBase TLABEL, TBUTTON, TSPEEDBUTTON).
void TLABEL();
void TBUTTON();
void TSPEEDBUTTON();

}  // namespace lv
