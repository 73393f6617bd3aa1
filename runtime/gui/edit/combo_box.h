// TComboBox: a combo box on the system "ComboBox" class, as a drop-down
// combo with an edit field (Style 0), a simple combo (1) or a drop-down
// list (2). It keeps its items in a TTextList and mirrors them into the
// system control, reports selection changes through OnChange, sizes its
// open list to show DropDownCount items at most, and, for Style 0,
// subclasses the system's inner edit so that its keys, mouse and focus
// messages run through the combo box's own handlers.
//
// Ownership: Items and OnChange are the combo's own; the inner edit window
// belongs to the system combo box (the combo only borrows it while it is
// subclassed); the change callback's user data is borrowed.
#pragma once

#include <windows.h>

#include <cstdint>

#include "gui/controls/wincontrol.h"

namespace lv {

class TTextList;

class TComboBox : public TWinControl {
 public:
  static constexpr const char* kClassName = "TComboBox";

  void Init(TObject* owner) override;
  void Destroy() override;
  void RegisterMessages(uint16_t handle) override;
  void SetText(const char* text) override;
  void CreateParams(lv::CreateParams* params) override;
  void CreateWindowHandle(const lv::CreateParams* params) override;
  void CreateWnd() override;
  TWinControl* FindControl(HWND window) override;
  void RestoreWndProc(HWND window, WNDPROC procedure) override;
  void SetThemed(bool flag) override;
  void SubclassWndProc(HWND window, WNDPROC procedure) override;
  LRESULT ReflectedCommand(WPARAM w, LPARAM l) override;
  LRESULT WMEraseBkgnd(WPARAM w, LPARAM l) override;
  LRESULT WMKeyDown(WPARAM w, LPARAM l) override;

  // Selects index i (-1 for none) when it is below the item count and not
  // the current one, and reports the change.
  void SetComboIndex(int32_t i);
  // Items := the texts (sorted when Sorted); the selection is kept, cut to
  // the new count, without a change event.
  void SetComboItems(const TTextList& list);

  void SetDropDownCount(int32_t n);
  void SetDroppedDown(bool flag);
  [[nodiscard]] bool DroppedDown() const;
  void SetSorted(bool flag);
  void SetStyle(uint8_t value);

  // A message of the inner edit, handled as the combo's own (ComboEditWndProc).
  LRESULT EditMessage(UINT message, WPARAM w, LPARAM l);

  // --- fields, in the order of the class's data ---
  int32_t drop_down_count = 0;
  int32_t item_index = 0;  // 0-based, -1 for none
  TTextList* items = nullptr;
  PlainCallback change_callback = nullptr;
  bool sorted = false;
  uint8_t style = 0;  // 0 drop-down combo, 1 simple, 2 drop-down list
  HWND edit_window = nullptr;
  WNDPROC edit_wndproc = nullptr;
  bool read_only = false;
  Item* on_change = nullptr;
  void* change_data = nullptr;

 protected:
  ~TComboBox() = default;

 private:
  void FillSystemList();
  void Changed();
};

// The window procedure of a Style-0 combo's inner edit.
LRESULT CALLBACK ComboEditWndProc(HWND window, UINT message, WPARAM w, LPARAM l);

// Class function (xBase TCOMBOBOX).
void TCOMBOBOX();

}  // namespace lv
