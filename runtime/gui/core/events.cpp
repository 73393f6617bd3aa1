// Keeping and firing event blocks.
#include "gui/core/events.h"

#include "gui/core/gui_error.h"
#include "vm/api.h"
#include "vm/vm.h"

namespace lv {

uint16_t SetEventBlock(Item*& field, const Item* value) {
  if (field != nullptr) {
    TempItemFree(field);
    field = nullptr;
  }
  if (value != nullptr && value->IsBlock()) {
    field = TempItemNew(value);
    return 0;
  }
  if (value == nullptr || value->IsNil()) return 0;
  return GuiError(GuiCode::kArgument);
}

uint16_t FireEvent(const Item* block, const TObject& self) {
  if (block == nullptr || self.bound == nullptr) return 0;
  return EvalBlock1(block, self.bound);
}

uint16_t EvalEvent(const Item* block, const Item* self, Item* argument) {
  PushSymbol(g_sym_eval);
  PushItem(block);
  PushItem(self);
  PushItemRef(argument);
  return VmCallFrame(2);
}

uint16_t EvalEventByValue(const Item* block, const Item* self, const Item* argument) {
  PushSymbol(g_sym_eval);
  PushItem(block);
  PushItem(self);
  PushItem(argument);
  return VmCallFrame(2);
}

}  // namespace lv
