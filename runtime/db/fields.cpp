// Field variables: reading and assigning the fields of open areas by name,
// for the field opcodes (6, 8, 10, 14, 15 and their pointer forms) and the
// macro opcodes, and the typed push of one field's value.
#include <cstring>

#include "db/db.h"
#include "db/workarea.h"
#include "rtl/error.h"
#include "vm/api.h"
#include "vm/gc.h"
#include "vm/gc_node.h"
#include "vm/interp.h"

namespace lv {

namespace {

AreaField* FindField(DynSymbol* sym, uint32_t area) {
  for (AreaField* f = sym->fields; f != nullptr; f = f->next) {
    if (f->area == area) return f;
  }
  return nullptr;
}

// The area number that the item on the stack top holds.
uint32_t TopAreaNumber() {
  const Item* top = StackTop();
  if (top->type == ItemType::kAlias) return top->v.area;
  if (top->IsNumeric()) return uint32_t(ItemLong(top));
  return 0;
}

// Field `sym` of area `number` with its area, or null.
AreaField* Lookup(DynSymbol* sym, uint32_t number, WorkArea** area) {
  *area = WorkAreaAt(number);
  return *area != nullptr ? FindField(sym, number) : nullptr;
}

uint16_t FieldIndex(const WorkArea* a, const AreaField* f) { return uint16_t(f - a->fields); }

// Raises BASE/1003 until `found` succeeds; 0 once found, kUnwind when the
// handler broke out (or gave no retry).
template <class Found>
uint16_t UntilFound(DynSymbol* sym, Found found) {
  for (uint16_t tries = 1;; tries = tries == 0xFFFF ? tries : uint16_t(tries + 1)) {
    if (found()) return 0;
    const uint16_t answer = ErrorNoVariable(sym, tries);
    if (answer != 1) return found() ? 0 : kUnwind;
  }
}

}  // namespace

uint16_t FieldInCurrentArea(DynSymbol* sym) {
  return CurrentWorkArea() != nullptr && FindField(sym, CurrentArea) != nullptr ? CurrentArea : 0;
}

uint16_t PushFieldValue(WorkArea* a, uint16_t field) {
  if (a == nullptr) ErrorFatal(DbFatal::kNoArea);
  const AreaField& f = a->fields[field];
  Item* slot = PushChecked();
  slot->SetNil();  // the collector may run before the value is in place
  switch (f.type) {
    case FieldType::kCharacter:
    case FieldType::kMemo: {
      uint32_t length = f.length;
      if (f.type == FieldType::kMemo) {
        const uint16_t status = a->methods->GetVarLen(a, field, &length);
        if (status != 0) {
          Pop();
          return status;
        }
        if (length == UINT32_MAX) {  // no memo can be that long
          Pop();
          return 1;
        }
      }
      // The field's width of blanks, made in its node at once.
      GcBody* blanks = StringBodyNew(length);
      std::memset(blanks->text, ' ', length);
      SetStringItem(slot, blanks);
      slot->type = f.type;
      break;
    }
    case FieldType::kLogical:
      slot->SetLogical(false);
      slot->width = f.length;
      break;
    case ItemType::kInteger:
      slot->SetInt(0, f.length);
      break;
    case FieldType::kDate:
      slot->SetDate(0);
      slot->width = f.length;
      break;
    case FieldType::kNumeric:
      slot->SetDouble(0.0, f.length, f.decimals);
      break;
    default:
      *slot = Item{};
      slot->type = f.type;
      break;
  }
  const uint16_t status = a->methods->GetValue(a, field, slot);
  if (status != 0) Pop();
  return status;
}

namespace {
// The store of the stack top into field `field` of area `a` (not null).
[[gnu::noinline]] uint16_t StoreWhileBuilt(WorkArea* a, uint16_t field);
inline uint16_t StoreTop(WorkArea* a, uint16_t field) {
  if (a == g_order_built_area) return StoreWhileBuilt(a, field);
  const uint16_t status = a->methods->PutValue(a, field, StackTop());
  if (status == 0) Pop();
  return status;
}
// StoreTop into the area whose order is being built: refused (and the
// value goes, unless the handler broke out) while RefuseWhileBuilt says so.
uint16_t StoreWhileBuilt(WorkArea* a, uint16_t field) {
  if (RefuseWhileBuilt(a) != 0) {
    if (g_vm.call_status == kUnwind) return kUnwind;
    Pop();
    return 0;
  }
  const uint16_t status = a->methods->PutValue(a, field, StackTop());
  if (status == 0) Pop();
  return status;
}
}  // namespace

uint16_t PutFieldValue(WorkArea* a, uint16_t field) {
  if (a == nullptr) ErrorFatal(DbFatal::kNoArea);
  return StoreTop(a, field);
}

namespace {
// A field of the current area that is not there: BASE/1003 and its retries.
[[gnu::noinline]] uint16_t PushFieldRetried(DynSymbol* sym) {
  WorkArea* a = nullptr;
  AreaField* f = nullptr;
  const uint16_t status = UntilFound(sym, [&] { return (f = Lookup(sym, CurrentArea, &a)) != nullptr; });
  return status != 0 ? status : PushFieldValue(a, FieldIndex(a, f));
}

[[gnu::noinline]] uint16_t PopFieldRetried(DynSymbol* sym) {
  WorkArea* a = nullptr;
  AreaField* f = nullptr;
  const uint16_t status = UntilFound(sym, [&] { return (f = Lookup(sym, CurrentArea, &a)) != nullptr; });
  return status != 0 ? status : PutFieldValue(a, FieldIndex(a, f));
}
}  // namespace

// The first lookup, which finds the field almost always, is the one that
// UntilFound would make; only a miss goes through the retries.
uint16_t PushField(DynSymbol* sym) {
  WorkArea* a = nullptr;
  if (AreaField* f = Lookup(sym, CurrentArea, &a); f != nullptr) return PushFieldValue(a, FieldIndex(a, f));
  return PushFieldRetried(sym);
}

uint16_t PopField(DynSymbol* sym) {
  WorkArea* a = nullptr;
  // A field is found only in an area that is there.
  if (AreaField* f = Lookup(sym, CurrentArea, &a); f != nullptr) return StoreTop(a, FieldIndex(a, f));
  return PopFieldRetried(sym);
}

// An alias given as text, as in (c)->NAME: digits name the area of that
// number, other text the area of that alias (BASE/1002 while there is
// none). The text on the stack top becomes the area number.
uint16_t TextAliasToNumber() {
  Item* top = StackTop();
  if (!top->IsString()) return 0;
  const int32_t number = AreaFromParam(top);
  if (number < 0) return kUnwind;
  StackTop()->SetInt(number);
  return 0;
}

uint16_t PushAliasField(DynSymbol* sym) {
  if (const uint16_t status = TextAliasToNumber(); status != 0) return status;
  WorkArea* a = nullptr;
  AreaField* f = nullptr;
  const uint16_t status = UntilFound(sym, [&] { return (f = Lookup(sym, TopAreaNumber(), &a)) != nullptr; });
  if (status != 0) return status;
  Pop();
  return PushFieldValue(a, FieldIndex(a, f));
}

uint16_t PopAliasField(DynSymbol* sym) {
  if (const uint16_t status = TextAliasToNumber(); status != 0) return status;
  WorkArea* a = nullptr;
  AreaField* f = nullptr;
  const uint16_t status = UntilFound(sym, [&] { return (f = Lookup(sym, TopAreaNumber(), &a)) != nullptr; });
  if (status != 0) return status;
  Pop();
  return PutFieldValue(a, FieldIndex(a, f));
}

uint16_t PushFieldOrMemvar(DynSymbol* sym) {
  WorkArea* a = nullptr;
  AreaField* f = nullptr;
  const uint16_t status = UntilFound(sym, [&] {
    f = Lookup(sym, CurrentArea, &a);
    return f != nullptr || sym->memvar_slot != 0;
  });
  if (status != 0) return status;
  return f != nullptr ? PushFieldValue(a, FieldIndex(a, f)) : PushMemvar(sym);
}

// --- the field opcodes ----------------------------------------------------------------------

namespace {

template <uint16_t (*Field)(DynSymbol*)>
uint16_t SymOperand() {
  DynSymbol* sym = OperandSymbol(g_vm.ip);
  g_vm.ip += 2;
  return Field(sym);
}

template <uint16_t (*Field)(DynSymbol*)>
uint16_t PtrOperand() {
  DynSymbol* sym = OperandPointer(g_vm.ip);
  g_vm.ip += 4;
  return Field(sym);
}

struct FieldOpcode {
  Op op;
  OpHandler handler;
};
constexpr FieldOpcode kFieldOpcodes[] = {
    {Op::POPFIELD, &SymOperand<&PopField>},
    {Op::POPALIASFIELD, &SymOperand<&PopAliasField>},
    {Op::PUSHFIELD, &SymOperand<&PushField>},
    {Op::PUSHALIASFIELD, &SymOperand<&PushAliasField>},
    {Op::PUSHVAR, &SymOperand<&PushFieldOrMemvar>},
    {Op::POPFIELDP, &PtrOperand<&PopField>},
    {Op::POPALIASFIELDP, &PtrOperand<&PopAliasField>},
    {Op::PUSHFIELDP, &PtrOperand<&PushField>},
    {Op::PUSHALIASFIELDP, &PtrOperand<&PushAliasField>},
    {Op::PUSHVARP, &PtrOperand<&PushFieldOrMemvar>},
};

}  // namespace

void RegisterFieldOpcodes() {
  for (const FieldOpcode& entry : kFieldOpcodes) RegisterOpcode(uint8_t(entry.op), entry.handler);
}

}  // namespace lv
