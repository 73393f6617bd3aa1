// Front-end functions that move through records and read or change them:
// DBSKIP, DBGOTOP, DBGOBOTTOM, DBGOTO, FIELDGET, FIELDPOS and the unnamed
// seek, append, delete, lock, field-info and scope functions.
#include "db/block_scopes.h"
#include "db/front_support.h"
#include "rtl/error.h"
#include "rtl/settings.h"
#include "vm/gc.h"
#include "vm/interp.h"

namespace lv {

namespace {

// Runs one slot without arguments on the current area (no-table error).
template <uint16_t (*RddMethodTable::*Slot)(WorkArea*)>
void OnCurrentArea() {
  if (WorkArea* a = AreaInUse(); a != nullptr) (void)(a->methods->*Slot)(a);
}

// A move in key order: the block scopes' values first.
template <uint16_t (*RddMethodTable::*Slot)(WorkArea*)>
void InKeyOrder() {
  WorkArea* a = AreaInUse();
  // AreaInUse has already raised the error when there is no table. When refreshing the scopes
  // unwinds, the slot is not called and the record position stays as it was.
  if (a == nullptr || RefreshBlockScopes(a) == kUnwind) return;
  (void)(a->methods->*Slot)(a);
}

template <class Each>
void EveryArea(Each each) {
  // Areas count from 1. Each number is looked up just before its call, so a call that closes
  // another area cannot leave a stale pointer here.
  for (uint16_t n = 1; n <= kMaxAreas; ++n) {
    if (WorkArea* a = WorkAreaAt(n); a != nullptr) each(a);
  }
}

constexpr uint16_t kSeekKeyTypes =
    ItemType::kString | ItemType::kNumeric | ItemType::kDate | ItemType::kLogical;
// NIL has no bit here, so AreaFieldPut treats a NIL value like a missing one and does nothing.
constexpr uint16_t kFieldPutTypes =
    ItemType::kArray | ItemType::kString | ItemType::kLogical | ItemType::kDate | ItemType::kNumeric;

// A logical flag parameter: NIL gives `fallback`; another type raises 1001
// and keeps it.
bool FlagParam(int n, bool fallback) {
  const Item* p = ParamGet(n);
  if (p->IsNil()) return fallback;
  if (p->IsLogical()) return p->v.logical != 0;
  (void)DbCmdArgError(DbCmd::kSeekArgs);
  // Reached when the error handler returns: the seek then goes on with the fallback instead of
  // stopping.
  return fallback;
}

}  // namespace

// DBSKIP([nRecords])
void DBSKIP() {
  WorkArea* a = AreaInUse();
  if (a == nullptr) return;
  const Item* n = Given(1, ItemType::kNumeric);
  // Skip moves in key order, so the block scopes need their current values first, as for GoTop and
  // GoBottom.
  if (RefreshBlockScopes(a) == kUnwind) return;
  (void)a->methods->Skip(a, n != nullptr ? ItemLong(n) : 1);
}

void DBGOTOP() { InKeyOrder<&RddMethodTable::GoTop>(); }
void DBGOBOTTOM() { InKeyOrder<&RddMethodTable::GoBottom>(); }

// DBGOTO(xRecord)
void DBGOTO() {
  WorkArea* a = AreaInUse();
  if (a == nullptr) return;
  // Only the number of parameters is checked here. The item goes to the driver as it is, whatever
  // its type.
  if (ParamCount() != 1) {
    (void)DbCmdArgError(DbCmd::kGoToArgs);
    return;
  }
  (void)a->methods->GoTo(a, ParamGet(1));
}

// FIELDGET(nField): NIL for 0, a number beyond the fields, or no table
void FIELDGET() {
  WorkArea* a = CurrentWorkArea();
  const Item* n = Given(1, ItemType::kNumeric);
  if (a == nullptr || n == nullptr) return;
  const int32_t field = ItemLong(n);
  // The range is checked while the number is still 32 bits wide. Without this, 65537 would become
  // index 65536, narrow to 0 and read the first field.
  if (field < 1 || field > a->field_count) return;
  if (PushFieldValue(a, uint16_t(field - 1)) != 0) return;
  // The result is set from the value that PushFieldValue left on the stack, and only then is that
  // value popped.
  RetItem(StackTop());
  Pop();
}

// FIELDPOS(cName): 1-based position, 0 when none
void FIELDPOS() {
  // Set first, so that each early return below answers 0.
  RetInt(0);
  WorkArea* a = CurrentWorkArea();
  const Item* name = Given(1, ItemType::kString);
  if (a == nullptr || name == nullptr) return;
  const DynSymbol* sym = SymbolFindTrimmed(std::string_view(ItemString(name), name->StrLen()));
  // Field names are symbols, so a text with no symbol cannot name a field. This also lets the loop
  // compare pointers instead of characters.
  if (sym == nullptr) return;
  for (uint16_t i = 0; i < a->field_count; ++i) {
    if (a->fields[i].name == sym) {
      RetInt(int16_t(i + 1));
      return;
    }
  }
}

void AreaSeek() {
  WorkArea* a = AreaInUse();
  if (a == nullptr) return;
  const Item* key = Given(1, kSeekKeyTypes);
  if (key == nullptr) {
    (void)DbCmdArgError(DbCmd::kSeekArgs);
    return;
  }
  const uint16_t count = ParamCount();
  // A NIL second parameter means the SOFTSEEK setting, the same as leaving it out.
  const bool soft = count >= 2 ? FlagParam(2, SetLogical(SetId::kSoftSeek)) : SetLogical(SetId::kSoftSeek);
  const bool last = count == 3 ? FlagParam(3, false) : false;
  // The driver gets a private copy, because the next two lines change the key and the caller's
  // parameter must stay as it was.
  TempItem copy(key);
  // Drops any further type bits, so the driver sees a plain string type.
  if (copy->IsString()) copy->type = ItemType::kString;
  if (copy->IsNumeric() && copy->width == 0) (void)NumberDisplaySize(copy.get());
  (void)a->methods->Seek(a, soft, copy.get(), last);
  // After a BREAK the return item holds the BREAK's value, which storing the found flag would
  // overwrite.
  if (Unwinding()) return;
  uint16_t found = 0;
  (void)a->methods->Found(a, &found);
  RetLogical(found);
}

void AreaAppend() {
  // Cleared before any check, so a failure left from an earlier call is not taken for this one's.
  SetNetErr(false);
  WorkArea* a = AreaInUse();
  if (a == nullptr || RefuseWhileBuilt(a) != 0) return;
  // Without a logical parameter the flag passed to Append is 1.
  const Item* release = Given(1, ItemType::kLogical);
  (void)a->methods->Append(a, release != nullptr ? uint16_t(release->v.logical != 0) : uint16_t(1));
}

void AreaDeleteRecord() {
  if (WorkArea* a = AreaInUse(); a != nullptr && RefuseWhileBuilt(a) == 0) (void)a->methods->Delete(a);
}
void AreaRecallRecord() {
  if (WorkArea* a = AreaInUse(); a != nullptr && RefuseWhileBuilt(a) == 0) (void)a->methods->Recall(a);
}
void AreaPack() {
  // Pack and Zap are refused while the area is held; the single-record changes above are refused
  // through RefuseWhileBuilt instead.
  if (WorkArea* a = AreaInUse(); a != nullptr && !RefusedWhileHeld(a)) (void)a->methods->Pack(a);
}
void AreaZap() {
  if (WorkArea* a = AreaInUse(); a != nullptr && !RefusedWhileHeld(a)) (void)a->methods->Zap(a);
}
void AreaCommit() { OnCurrentArea<&RddMethodTable::Flush>(); }

void CommitAllAreas() {
  EveryArea([](WorkArea* a) { (void)a->methods->Flush(a); });
}

void AreaUnlockRecord() {
  WorkArea* a = AreaInUse();
  if (a == nullptr) return;
  // A missing number becomes record 0, the same value UnlockAllAreas passes for each area.
  const Item* n = Given(1, ItemType::kNumeric);
  (void)a->methods->Unlock(a, n != nullptr ? ItemDWord(n) : 0);
}

void AreaUnlock() {
  AreaUnlockRecord();
  // The return item is cleared unless a BREAK has put its value there.
  if (!Unwinding()) ReturnItem()->SetNil();
}

void UnlockAllAreas() {
  EveryArea([](WorkArea* a) { (void)a->methods->Unlock(a, 0); });
}

void AreaLockList() {
  WorkArea* a = AreaInUse();
  if (a == nullptr) return;
  TempItem answer;
  (void)a->methods->Info(a, 8, answer.get());
  RetItem(answer.get());
}

void AreaLockRecord() {
  RetLogical(0);
  WorkArea* a = CurrentWorkArea();
  if (a == nullptr) return;
  const Item* n = Given(1, ItemType::kNumeric);
  LockInfo lock{};
  lock.record = n != nullptr ? ItemDWord(n) : 0;
  // Record 0 and no number are the same request, kRecordOnly; a number such as 7 asks for record 7
  // with kRecordAlso.
  lock.kind = lock.record != 0 ? LockKind::kRecordAlso : LockKind::kRecordOnly;
  (void)a->methods->Lock(a, &lock);
  if (Unwinding()) return;
  RetLogical(lock.result != 0);
}

// AreaFieldPut(nField, xValue): like FIELDGET, nothing (and no error)
// without a table
void AreaFieldPut() {
  WorkArea* a = CurrentWorkArea();
  if (a == nullptr) return;
  const Item* n = Given(1, ItemType::kNumeric);
  const Item* value = Given(2, kFieldPutTypes);
  if (n == nullptr || value == nullptr) return;
  const int32_t field = ItemLong(n);
  if (field < 1 || field > a->field_count) return;
  *PushChecked() = *value;
  // On failure the pushed copy is removed here. On success there is no Pop, so the stack is left
  // as PutFieldValue leaves it.
  if (PutFieldValue(a, uint16_t(field - 1)) != 0) {
    Pop();
    return;
  }
  RetItem(value);
}

void AreaFieldInfo() {
  WorkArea* a = AreaInUse();
  if (a == nullptr) return;
  // The caller gives the code first and the field second, but FieldInfo takes the field before the
  // code.
  const Item* code = Given(1, ItemType::kNumeric);
  const Item* field = Given(2, ItemType::kNumeric);
  if (code == nullptr || field == nullptr) {
    (void)DbCmdArgError(DbCmd::kFieldInfoArgs);
    return;
  }
  // The answer item starts as a copy of parameter 3, so the driver can read a value from it before
  // writing its answer there.
  TempItem answer(ParamGet(3));
  (void)a->methods->FieldInfo(a, uint16_t(ItemLong(field)), uint16_t(ItemLong(code)), answer.get());
  RetItem(answer.get());
}

void AreaInfo() {
  WorkArea* a = AreaInUse();
  if (a == nullptr) return;
  const Item* code = Given(1, ItemType::kNumeric);
  if (code == nullptr) {
    (void)DbCmdArgError(DbCmd::kInfoArgs);
    return;
  }
  TempItem answer(ParamGet(2));
  (void)a->methods->Info(a, uint16_t(ItemLong(code)), answer.get());
  RetItem(answer.get());
}

// AreaEval(bBlock, bFor, bWhile, nNext, nRecord, lRest)
void AreaEval() {
  WorkArea* a = AreaInUse();
  if (a == nullptr) return;
  Item* block = Given(1, ItemType::kBlock);
  if (block == nullptr) {
    (void)DbCmdArgError(DbCmd::kEvalArgs);
    return;
  }
  // Scope parts that were not given, or have the wrong type, stay null; only the block is
  // required.
  EvalInfo info{};
  info.block = block;
  info.scope.for_block = Given(2, ItemType::kBlock);
  info.scope.while_block = Given(3, ItemType::kBlock);
  info.scope.next = Given(4, ItemType::kNumeric);
  info.scope.record = Given(5, ItemType::kNumeric);
  info.scope.rest = Given(6, ItemType::kLogical);
  if (RefreshBlockScopes(a) == kUnwind) return;
  (void)a->methods->Eval(a, &info);
  if (!Unwinding()) ReturnItem()->SetNil();
}

}  // namespace lv
