// What every Execute of a common dialog does around the system call: the
// other windows of the program disabled for its length (a scope guard),
// the application window as the owner, and the hook that centres the
// dialog when it starts.
#pragma once

#include <windows.h>

#include "gui/controls/links.h"
#include "gui/dialogs/dialogs.h"
#include "gui/forms/application.h"

namespace lv {

class DialogFrame {
 public:
  DialogFrame() = default;
  DialogFrame(const DialogFrame&) = delete;
  DialogFrame& operator=(const DialogFrame&) = delete;
  [[nodiscard]] static HWND Owner();

 private:
  ModalSection section_;
};

// The hook of a record whose WM_INITDIALOG parameter is the record itself
// and whose lCustData is the dialog object.
template <class Record>
UINT_PTR CALLBACK CenteringHook(HWND window, UINT message, WPARAM, LPARAM l) {
  if (message != WM_INITDIALOG) return FALSE;
  const auto* record = reinterpret_cast<const Record*>(l);
  CenterCommonDialog(window, reinterpret_cast<TSystemDialog*>(record->lCustData));
  return TRUE;
}

// A record of the system's dialogs with what every Execute gives it: its
// size, the application window as the owner, the dialog object as custom
// data and the hook (the print dialog's lpfnPrintHook, else lpfnHook).
template <class Record>
[[nodiscard]] Record DialogRecord(TSystemDialog* dialog,
                                  UINT_PTR(CALLBACK* hook)(HWND, UINT, WPARAM,
                                                           LPARAM) = &CenteringHook<Record>) {
  Record record{};
  record.lStructSize = sizeof record;
  record.hwndOwner = DialogFrame::Owner();
  record.lCustData = reinterpret_cast<LPARAM>(dialog);
  if constexpr (requires { record.lpfnPrintHook; }) {
    record.lpfnPrintHook = hook;
  } else {
    record.lpfnHook = hook;
  }
  return record;
}

}  // namespace lv
