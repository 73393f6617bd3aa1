// A check of the test programs alone: while a SelectedDeleteCheck lives,
// every DeleteObject of this program passes through it, and each bitmap
// deleted while a device context still holds it is counted. Windows
// refuses to delete such a bitmap and it leaks; Wine puts the deletion off
// until the bitmap leaves its context, so the leak would not show there.
// The program's import of DeleteObject is redirected in its import table
// for the scope; a check within another counts through the outer one.
#pragma once

#include <windows.h>

#include "../../support/import_slot.h"

namespace lv::test {

class SelectedDeleteCheck {
 public:
  SelectedDeleteCheck() : slot_(ImportSlot("gdi32.dll", "DeleteObject")), start_(count()) {
    if (slot_ == nullptr || *slot_ == reinterpret_cast<void*>(&Checked)) return;  // none, or one outside
    real() = reinterpret_cast<Delete>(SetImport(slot_, reinterpret_cast<void*>(&Checked)));
    installed_ = true;
  }
  ~SelectedDeleteCheck() {
    if (installed_) (void)SetImport(slot_, reinterpret_cast<void*>(real()));
  }
  SelectedDeleteCheck(const SelectedDeleteCheck&) = delete;
  SelectedDeleteCheck& operator=(const SelectedDeleteCheck&) = delete;

  // False when the import was not found: the check would see nothing.
  [[nodiscard]] bool active() const { return slot_ != nullptr; }
  // Bitmaps deleted while selected since the scope began.
  [[nodiscard]] int deleted_while_selected() const { return count() - start_; }

 private:
  using Delete = BOOL(WINAPI*)(HGDIOBJ);

  static Delete& real() {
    static Delete value = nullptr;
    return value;
  }
  static int& count() {
    static int value = 0;
    return value;
  }

  // A bitmap is held by at most one context: one that another holds cannot
  // be selected into a new one.
  static BOOL WINAPI Checked(HGDIOBJ object) {
    if (GetObjectType(object) == OBJ_BITMAP) {
      HDC probe = CreateCompatibleDC(nullptr);
      HGDIOBJ old = SelectObject(probe, object);
      if (old == nullptr) {
        ++count();
      } else {
        SelectObject(probe, old);
      }
      DeleteDC(probe);
    }
    return real()(object);
  }

  void** slot_;
  int start_;
  bool installed_ = false;
};

}  // namespace lv::test
