// What the entry fields share, declared once: SelStart and SelLength of
// the two fields on the system "Edit" class (TEdit, TMemo), and ReadOnly,
// which also the combo box has. ReadOnly is stored and keeps the control
// out of Tab and arrow navigation; it does not stop typing.
#pragma once

#include <cstdint>

#include "gui/core/messages.h"
#include "gui/edit/edit_text.h"

namespace lv {

template <class T>
void SetFieldReadOnly(T& self, bool flag) {
  self.read_only = flag;
  self.not_focus_stop = flag;
}

// The caret start (EM_GETSEL; 0 without a window) and the selection's
// length; SelStart := n puts the caret at n, SelLength as SetEditSelLength.
template <class T>
int32_t FieldSelStart(const T& self) {
  int32_t s = 0, e = 0;
  EditSelection(self.window, &s, &e);
  return s;
}
template <class T>
int32_t FieldSelLength(const T& self) {
  int32_t s = 0, e = 0;
  EditSelection(self.window, &s, &e);
  return e - s;
}
template <class T>
void SetFieldSelStart(T& self, int32_t n) {
  if (self.window != nullptr) SendMessageA(self.window, EM_SETSEL, WPARAM(n), LPARAM(n));
}
template <class T>
void SetFieldSelLength(T& self, int32_t n) {
  SetEditSelLength(self.window, n);
}

template <class T>
void RegisterReadOnly(Messages<T>& messages) {
  messages.template Property<&T::read_only, &SetFieldReadOnly<T>>("ReadOnly");
}

template <class T>
void RegisterSelection(Messages<T>& messages) {
  messages.template Property<&FieldSelLength<T>, &SetFieldSelLength<T>>("SelLength");
  messages.template Property<&FieldSelStart<T>, &SetFieldSelStart<T>>("SelStart");
}

}  // namespace lv
