// Helpers that the front-end functions share: parameters as optional
// items, the current area with its no-table error, and the hand-over of a
// driver's answer item.
#pragma once

#include "db/workarea.h"
#include "vm/api.h"
#include "vm/vm.h"

namespace lv {

// Parameter n when its type is in `mask` (ItemType bits), else null.
[[nodiscard]] inline Item* Given(int n, uint16_t mask) {
  Item* p = ParamGet(n);
  return (p->type & mask) != 0 ? p : nullptr;
}

// The current area, or null after raising the no-table error.
[[nodiscard]] inline WorkArea* AreaInUse() {
  WorkArea* a = CurrentWorkArea();
  if (a == nullptr) (void)AreaNotUsedError();
  return a;
}

// True while a BREAK (or an error handler's BREAK) unwinds through the
// running function, whatever status the driver passed on: its value is in
// the return item, which the function must then leave alone.
[[nodiscard]] inline bool Unwinding() { return g_vm.call_status == kUnwind; }

}  // namespace lv
