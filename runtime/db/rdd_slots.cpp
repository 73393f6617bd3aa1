// Slot names and the slot-by-slot copy of method tables, derived from the
// slot list.
#include "db/rdd.h"

namespace lv {

namespace {
constexpr const char* kSlotNames[kRddSlotCount] = {
#define LV_RDD_SLOT(num, name, ...) #name,
#include "db/rdd_slots.def"
#undef LV_RDD_SLOT
};
}  // namespace

const char* RddSlotName(uint16_t slot) { return slot < kRddSlotCount ? kSlotNames[slot] : ""; }

void RddCopySlots(RddMethodTable* to, const RddMethodTable& from, bool only_set) {
#define LV_RDD_SLOT(num, name, ...) \
  if (!only_set || from.name != nullptr) to->name = from.name;
#include "db/rdd_slots.def"
#undef LV_RDD_SLOT
}

}  // namespace lv
