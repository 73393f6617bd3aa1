// TEdit: the single-line entry field with the xBase GET model. It holds
// a typed value (character, numeric, date or logical) and a PICTURE, and
// applies every typed character itself through the mask: the system
// "Edit" window only shows the text and the caret, and no WM_CHAR reaches
// it. After each change the text becomes the value again; a date field
// refuses to lose the focus while it holds an invalid date.
//
// Ownership: the value, the PICTURE and OnChange are temporary items the
// edit owns; the edit template and the display template are runtime-heap
// texts it owns. The callbacks' user data are borrowed.
//
// A value of any other type than the four is kept as it is, with an empty
// template: it is shown as an empty text, accepts no character, and the
// text never replaces it.
#pragma once

#include <windows.h>

#include <cstdint>

#include "gui/controls/wincontrol.h"
#include "gui/edit/edit_mask.h"

namespace lv {

// May replace the key code before the edit handles a key-down.
using EditKeyCallback = void (*)(void* data, int32_t* key);

class TEdit : public TWinControl {
 public:
  static constexpr const char* kClassName = "TEdit";

  void Init(TObject* owner) override;
  void Destroy() override;
  void RegisterMessages(uint16_t handle) override;
  void FontChanged(TFont* font) override;
  void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) override;
  void SetText(const char* text) override;
  void CommitValue() override;
  void CreateParams(lv::CreateParams* params) override;
  void CreateWnd() override;
  bool CanExit() override;
  LRESULT WMChar(WPARAM w, LPARAM l) override;
  LRESULT WMCut(WPARAM w, LPARAM l) override;
  LRESULT WMKeyDown(WPARAM w, LPARAM l) override;
  LRESULT WMKillFocus(WPARAM w, LPARAM l) override;
  LRESULT WMLButtonDown(WPARAM w, LPARAM l) override;
  LRESULT WMPaste(WPARAM w, LPARAM l) override;
  LRESULT WMSetFocus(WPARAM w, LPARAM l) override;

  // --- native operations (the grid's editor and the input dialog use them) ---
  // The value becomes `value` (its type decides the mask), then shown.
  void SetEditValue(const Item* value);
  // A string replaces the PICTURE, NIL empties it, anything else keeps it;
  // then the PICTURE is parsed and the value shown again.
  void SetEditPicture(const Item* picture);
  // The window text becomes the value.
  void PushEditValue();
  void ShowEditValue();
  // The key code k (a character, 8 for Backspace, kEditDelete) applied at
  // the selection through the mask.
  void ApplyEditKey(int32_t k);

  void SetAlignment(uint8_t value);
  void SetAutoSize(bool flag);
  void SetBorderStyle(uint8_t value);
  void SetLeftMargin(int32_t value);
  void SetRightMargin(int32_t value);
  void SetPasswordChar(const char* text);

  // --- fields, in the order of the class's data ---
  uint8_t alignment = 0;  // 0 left, 1 right, 2 centred
  bool auto_select = false;
  bool auto_size = false;
  uint8_t border_style = 0;  // 1 bordered, 0 none
  uint16_t decimals = 0;     // template positions after the template's "."
  int32_t left_margin = 0;
  char* edit_template = nullptr;     // runtime heap: one character per position
  char* display_template = nullptr;  // runtime heap or null: a numeric PICTURE's template with its commas
  int32_t template_length = 0;
  bool negative_allowed = false;
  uint8_t password_char = 0;
  Item* picture = nullptr;  // the PICTURE string
  int32_t auto_height = 0;  // text-metric height of the font + 2
  bool alpha_only = false;
  bool upper_case = false;
  bool european = false;
  bool read_only = false;
  int32_t right_margin = 0;
  char value_type = 'C';  // 'C', 'N', 'D', 'L', or another VALTYPE letter
  Item* value = nullptr;
  PlainCallback change_callback = nullptr;
  Item* on_change = nullptr;
  void* change_data = nullptr;
  EditKeyCallback key_callback = nullptr;
  void* key_data = nullptr;

 protected:
  ~TEdit() = default;

 private:
  void ParsePicture();
  void MeasureAutoHeight();
  void EditChanged();
  void SelectAll();
  [[nodiscard]] EditMask Mask() const;
  // A numeric value with a display template, shown through the template
  // that suits the focus.
  void ShowNumberForFocus();
};

// Class function (xBase TEDIT).
void TEDIT();

}  // namespace lv
