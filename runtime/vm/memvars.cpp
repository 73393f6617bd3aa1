// Memory variables: the PUBLIC and PRIVATE variables found by name at run
// time.
//
// One table of kMemvarSlots items, created on first use: PUBLIC variables
// take slots from 1 upward, PRIVATE ones from kMemvarSlots downward; the
// table is full when the two would meet. A symbol's memvar_slot names its
// current variable (0 for none). Every PRIVATE pushes a record {the slot
// the symbol had before, the frame that created it, the symbol} onto the
// private stack; when that frame returns its records are popped and each
// symbol gets its shadowed slot back, so an outer variable of the same name
// is visible again.
#include <string_view>

#include "rtl/error.h"
#include "vm/api.h"
#include "vm/interp.h"
#include "vm/memory.h"

namespace lv {

namespace {

constexpr uint32_t kMemvarSlots = 0xFFFF;

struct PrivateRecord {
  uint32_t shadowed;  // the symbol's slot before this PRIVATE
  uint32_t frame;     // frame slot of the function that created it
  DynSymbol* symbol;
};

struct PublicEntry {
  DynSymbol* symbol;
};

struct MemvarTable {
  Item* slots = nullptr;           // slots[1 .. kMemvarSlots]
  PublicEntry* publics = nullptr;  // the symbol of each PUBLIC slot
  PrivateRecord* privates = nullptr;
  uint32_t public_count = 0;
  uint32_t next_private = kMemvarSlots;  // slot of the next PRIVATE
  uint32_t private_count = 0;
};
MemvarTable g_mv;

void TableCreate() {
  if (g_mv.slots != nullptr) return;
  g_mv.slots = static_cast<Item*>(MemAllocZero(size_t(kMemvarSlots + 1) * sizeof(Item)));
  g_mv.publics = static_cast<PublicEntry*>(MemAllocZero(size_t(kMemvarSlots + 1) * sizeof(PublicEntry)));
  g_mv.privates = static_cast<PrivateRecord*>(MemAlloc(size_t(kMemvarSlots) * sizeof(PrivateRecord)));
  g_mv.public_count = 0;
  g_mv.next_private = kMemvarSlots;
  g_mv.private_count = 0;
}

// Creates a PRIVATE for sym owned by `frame`.
Item* PrivateCreateIn(DynSymbol* sym, uint32_t frame) {
  TableCreate();
  if (g_mv.next_private <= g_mv.public_count || g_mv.private_count == kMemvarSlots)
    ErrorFatal(kFatalMemvarTable);
  g_mv.privates[g_mv.private_count++] = PrivateRecord{sym->memvar_slot, frame, sym};
  const uint32_t slot = g_mv.next_private--;
  sym->memvar_slot = slot;
  Item* var = g_mv.slots + slot;
  var->SetNil();
  return var;
}

// Raises BASE/1003 until sym has a variable; kUnwind for a BREAK answer.
uint16_t RequireVariable(DynSymbol* sym) {
  for (uint16_t tries = 1; sym->memvar_slot == 0; ++tries) {
    const uint16_t answer = ErrorNoVariable(sym, tries);
    if (answer == kUnwind) return kUnwind;
    if (answer != 1) return sym->memvar_slot == 0 ? kUnwind : 0;
  }
  return 0;
}

}  // namespace

Item* MemvarItem(uint32_t slot) { return g_mv.slots + slot; }

Item* ItemRefTarget(Item* item) {
  if (item->type == ItemType::kMemvarRef) return g_mv.slots + item->v.slot;
  if (item->type == ItemType::kItemRef) return item->v.ref;
  return item;
}

Item* PublicCreate(DynSymbol* sym) {
  TableCreate();
  if (g_mv.public_count + 1 >= g_mv.next_private + 1) ErrorFatal(kFatalMemvarTable);
  const uint32_t slot = ++g_mv.public_count;
  g_mv.publics[slot].symbol = sym;
  sym->memvar_slot = slot;
  Item* var = g_mv.slots + slot;
  var->SetNil();
  return var;
}

Item* PrivateCreate(DynSymbol* sym) {
  g_vm.flags |= VmFlag::kHasPrivates;
  return PrivateCreateIn(sym, g_vm.frame);
}

void PrivateRelease() {
  while (g_mv.private_count != 0) {
    const PrivateRecord& r = g_mv.privates[g_mv.private_count - 1];
    if (r.frame != g_vm.frame) break;
    const uint32_t released = r.symbol->memvar_slot;
    r.symbol->memvar_slot = r.shadowed;
    g_mv.slots[released].SetNil();
    g_mv.next_private = released;
    --g_mv.private_count;
  }
  g_vm.flags &= uint16_t(~VmFlag::kHasPrivates);
}

uint16_t PushMemvar(DynSymbol* sym) {
  if (uint16_t status = RequireVariable(sym); status != 0) return status;
  const Item* var = g_mv.slots + sym->memvar_slot;
  if (var->type & ItemType::kAnyRef) var = ItemDeref(const_cast<Item*>(var));
  CopyItem(PushChecked(), var);
  return 0;
}

uint16_t PopMemvar(DynSymbol* sym) {
  if (sym->memvar_slot == 0) PrivateCreate(sym);
  PopToItem(g_mv.slots + sym->memvar_slot);
  return 0;
}

uint16_t PushMemvarRef(DynSymbol* sym) {
  if (uint16_t status = RequireVariable(sym); status != 0) return status;
  const uint32_t slot = sym->memvar_slot;
  Item* var = g_mv.slots + slot;
  if (var->type & ItemType::kAnyRef) {
    CopyItem(PushChecked(), var);
  } else {
    PushChecked()->SetMemvarRef(slot);
  }
  return 0;
}

void MemvarPublicFromName() {
  Item* name = g_stack.top;
  DynSymbol* sym =
      name->IsString() ? SymbolFind(std::string_view(ItemString(name), name->StrLen())) : nullptr;
  Pop();
  if (sym != nullptr && sym->memvar_slot == 0) PublicCreate(sym)->SetLogical(sym == g_sym_clipper);
}

void MemvarPrivateInCaller(DynSymbol* sym) {
  const uint32_t caller = FrameInfo(g_vm.frame).caller;
  // The caller's flags are restored from its record when this call returns.
  FrameInfo(caller).flags |= VmFlag::kHasPrivates;
  PopToItem(PrivateCreateIn(sym, caller));
}

void MemvarClearAll() {
  if (g_mv.slots == nullptr) return;
  PrivateRelease();
  DynSymbol* getlist = SymbolLookup("GETLIST");
  Item kept;
  kept.SetNil();
  if (getlist != nullptr && getlist->memvar_slot != 0) CopyItem(&kept, g_mv.slots + getlist->memvar_slot);
  for (uint32_t i = g_mv.private_count; i-- > 0;) g_mv.privates[i].symbol->memvar_slot = 0;
  for (uint32_t slot = 1; slot <= g_mv.public_count; ++slot) g_mv.publics[slot].symbol->memvar_slot = 0;
  for (uint32_t slot = 1; slot <= kMemvarSlots; ++slot) g_mv.slots[slot].SetNil();
  g_mv.public_count = 0;
  g_mv.next_private = kMemvarSlots;
  g_mv.private_count = 0;
  if (getlist != nullptr) CopyItem(PublicCreate(getlist), &kept);
}

void MemvarFree() {
  MemFree(g_mv.slots);
  MemFree(g_mv.publics);
  MemFree(g_mv.privates);
  g_mv = MemvarTable{};
}

void MemvarRoots(void (*mark)(Item*)) {
  if (g_mv.slots == nullptr) return;
  for (uint32_t slot = 1; slot <= g_mv.public_count; ++slot) mark(g_mv.slots + slot);
  for (uint32_t slot = g_mv.next_private + 1; slot <= kMemvarSlots; ++slot) mark(g_mv.slots + slot);
}

}  // namespace lv
