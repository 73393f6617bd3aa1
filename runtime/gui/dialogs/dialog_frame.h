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
  DialogFrame();
  ~DialogFrame();
  DialogFrame(const DialogFrame&) = delete;
  DialogFrame& operator=(const DialogFrame&) = delete;
  [[nodiscard]] static HWND Owner();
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

}  // namespace lv
