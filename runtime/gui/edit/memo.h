// TMemo: the multi-line text field on the system "Edit" class. The system
// edit handles typing; the memo keeps the text as a list of lines, joins
// them with CR LF into the window text, reads them back from the window
// when it loses the focus, and can load a whole file.
//
// Lines and the window text meet only at fixed moments: the window text
// is rebuilt from Lines when Lines is assigned, when SetText or
// LoadFromFile runs and when the window is made; Lines is rebuilt from the
// window text, cut at its line breaks (a line the window wraps stays one
// entry), when the memo loses the focus, each line whole whatever its
// length.
//
// Ownership: Lines and OnChange are the memo's own; the change callback's
// user data is borrowed.
#pragma once

#include <windows.h>

#include <cstdint>

#include "gui/controls/wincontrol.h"

namespace lv {

class TTextList;

class TMemo : public TWinControl {
 public:
  static constexpr const char* kClassName = "TMemo";

  void Init(TObject* owner) override;
  void Destroy() override;
  void RegisterMessages(uint16_t handle) override;
  void SetText(const char* text) override;
  void CreateParams(lv::CreateParams* params) override;
  void CreateWnd() override;
  LRESULT ReflectedCommand(WPARAM w, LPARAM l) override;
  LRESULT WMChar(WPARAM w, LPARAM l) override;
  LRESULT WMEraseBkgnd(WPARAM w, LPARAM l) override;
  LRESULT WMKillFocus(WPARAM w, LPARAM l) override;
  // The one operation the memo adds to the window controls': the file's
  // bytes become the text; a file that cannot be opened empties the memo.
  virtual void LoadFromFile(const char* file_name);

  // --- native operations (the built-in text dialog uses them) ---
  void ShowMemoLines();
  void SetMemoLines(const TTextList& lines);  // copies them into Lines and shows them
  void SetScrollBars(uint8_t value);          // a change recreates the window

  void SetAlignment(uint8_t value);
  void SetBorderStyle(uint8_t value);
  void SetLeftMargin(int32_t value);
  void SetRightMargin(int32_t value);

  // --- fields, in the order of the class's data ---
  uint8_t alignment = 0;  // 0 left, 1 right, 2 centred
  uint8_t border_style = 0;
  PlainCallback change_callback = nullptr;
  int32_t left_margin = 0;
  TTextList* lines = nullptr;
  bool read_only = false;
  int32_t right_margin = 0;
  uint8_t scroll_bars = 0;  // 0 none, 1 horizontal, 2 vertical, 3 both
  Item* on_change = nullptr;
  void* change_data = nullptr;

 protected:
  ~TMemo() = default;

 private:
  void ReadLinesFromWindow();
  static void Wheel(void* data, TControl* control, int32_t direction, int32_t notches);
};

// Class function (xBase TMEMO).
void TMEMO();

}  // namespace lv
