// The database opcodes 126-139: aliased expressions and the inline forms
// of BOF, DELETED, EOF, FCOUNT, FIELDNAME, FLOCK, FOUND, SELECT, LASTREC,
// RLOCK and RECNO, each acting on the current area.
#include "db/workarea.h"
#include "vm/api.h"
#include "vm/gc.h"
#include "vm/interp.h"

namespace lv {

namespace {

// Only a BREAK out of an error handler inside a slot stops the opcode; any
// other answer leaves the value that the opcode pushes.
uint16_t Passed(uint16_t status) { return status == kUnwind ? kUnwind : 0; }

// `kEmpty` is the answer when no area is in use: BOF and EOF then push true, DELETED and FOUND
// false. It also presets the flag handed to the slot.
template <RddBofFn RddMethodTable::*Slot, bool kEmpty>
uint16_t PushFlag() {
  WorkArea* a = CurrentWorkArea();
  uint16_t flag = kEmpty ? 1 : 0;
  uint16_t status = 0;
  if (a != nullptr) status = (a->methods->*Slot)(a, &flag);
  // The result is pushed whatever the status, so the stack holds one more item even when the
  // opcode unwinds.
  PushChecked()->SetLogical(flag != 0);
  return Passed(status);
}

// Swaps the alias on top of the stack for the number of the area being left. The expression's
// value then lands above that number, where OpAliasEnd expects the pair.
uint16_t OpAliasBegin() {
  Item* top = StackTop();
  uint32_t target = 0;
  if (top->type == ItemType::kAlias) {
    target = top->v.area;
  } else if (top->IsNumeric()) {
    // A negative number wraps to a huge one, -1 to 4294967295, and so falls under the check for
    // numbers beyond the table.
    target = uint32_t(ItemLong(top));
  } else if (top->IsString()) {
    const DynSymbol* sym = SymbolFindTrimmed(std::string_view(ItemString(top), top->StrLen()));
    target = sym != nullptr ? sym->alias_area : 0;
  }
  // This must follow the reading of the alias, which it overwrites, and precede SelectArea, which
  // changes the current area.
  top->SetInt(CurrentArea);
  // A number beyond the table names no area: like an unknown alias, it
  // runs the expression in the lowest free area.
  (void)SelectArea(target > kMaxAreas ? uint16_t(0) : uint16_t(target));
  return 0;
}

uint16_t OpAliasEnd() {
  Item* top = StackTop();
  Item* saved = top - 1;
  (void)SelectArea(uint16_t(ItemLong(saved)));
  // The value drops into the slot of the saved number, so the area has to be selected again before
  // this copy.
  CopyItem(saved, top);
  top->SetNil();
  --g_stack.top;
  return 0;
}

uint16_t OpFieldCount() {
  WorkArea* a = CurrentWorkArea();
  uint16_t count = 0;
  uint16_t status = 0;
  if (a != nullptr) status = a->methods->FieldCount(a, &count);
  PushChecked()->SetInt(count);
  return Passed(status);
}

// The argument's slot is reused for the result, so the stack depth stays the same on every path.
uint16_t OpFieldName() {
  Item* top = StackTop();
  if (!top->IsNumeric()) {
    StringNew(top, "");
    return DbCmdArgError(DbCmd::kFieldNameArg);
  }
  const int32_t n = ItemLong(top);
  char name[kFieldNameMax + 1] = "";
  WorkArea* a = CurrentWorkArea();
  uint16_t status = 0;
  // Fields count from 1, and the range is checked before narrowing: 65537 cast to 16 bits would
  // name field 1. Out of range, the name stays empty.
  if (a != nullptr && n >= 1 && n <= a->field_count)
    status = a->methods->FieldName(a, uint16_t(n), std::span<char>(name));
  StringNew(top, name);
  return Passed(status);
}

template <uint16_t kKind>
uint16_t PushLock() {
  WorkArea* a = CurrentWorkArea();
  // Unlike the flag opcodes, a lock without an area raises an error; false is still pushed as the
  // result.
  if (a == nullptr) {
    const uint16_t answer = AreaNotUsedError();
    PushChecked()->SetLogical(false);
    return answer;
  }
  LockInfo lock{0, kKind, 0};
  const uint16_t status = a->methods->Lock(a, &lock);
  PushChecked()->SetLogical(lock.result != 0);
  return Passed(status);
}

uint16_t OpSelect0() {
  PushChecked()->SetInt(CurrentArea);
  return 0;
}

// Looks up the alias without selecting its area; an unknown name gives 0.
uint16_t OpSelect1() {
  Item* top = StackTop();
  uint32_t area = 0;
  if (top->IsString()) {
    const DynSymbol* sym = SymbolFindTrimmed(std::string_view(ItemString(top), top->StrLen()));
    if (sym != nullptr) area = sym->alias_area;
  }
  top->SetInt(int32_t(area));
  return 0;
}

uint16_t OpLastRec() {
  WorkArea* a = CurrentWorkArea();
  uint32_t count = 0;
  uint16_t status = 0;
  if (a != nullptr) status = a->methods->RecCount(a, &count);
  PushChecked()->SetInt(int32_t(count));
  return Passed(status);
}

uint16_t OpRecNo() {
  // The slot is pushed first because the driver's RecNo writes into the item itself; the 0 stands
  // when no area is in use.
  Item* slot = PushChecked();
  slot->SetInt(0);
  WorkArea* a = CurrentWorkArea();
  uint16_t status = 0;
  if (a != nullptr) status = a->methods->RecNo(a, slot);
  // Seven digits hold up to 9999999; a larger number keeps the width it already has.
  if (slot->IsInteger() && slot->v.i < 10000000) slot->width = 7;
  return Passed(status);
}

struct DbOpcode {
  Op op;
  OpHandler handler;
};
constexpr DbOpcode kDbOpcodes[] = {
    {Op::ALIASBEGIN, &OpAliasBegin},
    {Op::ALIASEND, &OpAliasEnd},
    {Op::FN_BOF, &PushFlag<&RddMethodTable::Bof, true>},
    {Op::FN_DELETED, &PushFlag<&RddMethodTable::Deleted, false>},
    {Op::FN_EOF, &PushFlag<&RddMethodTable::Eof, true>},
    {Op::FN_FCOUNT, &OpFieldCount},
    {Op::FN_FIELDNAME, &OpFieldName},
    {Op::FN_FLOCK, &PushLock<LockKind::kFile>},
    {Op::FN_FOUND, &PushFlag<&RddMethodTable::Found, false>},
    {Op::FN_SELECT0, &OpSelect0},
    {Op::FN_SELECT1, &OpSelect1},
    {Op::FN_LASTREC, &OpLastRec},
    {Op::FN_RLOCK, &PushLock<LockKind::kRecordOnly>},
    {Op::FN_RECNO, &OpRecNo},
};

}  // namespace

// The handlers are local to this file, so the interpreter reaches them only through this
// registration.
void RegisterDatabaseOpcodes() {
  for (const DbOpcode& entry : kDbOpcodes) RegisterOpcode(uint8_t(entry.op), entry.handler);
}

}  // namespace lv
