// Handlers of the variable opcodes: locals and parameters, statics,
// block-visible locals, memory variables and their statements, aliases,
// and the array element, literal and dimension opcodes.
//
// Local n (1-based, parameters first) is the item n + 1 slots above the
// frame slot. Static n is g_vm.statics[n]. A block-visible local is local n
// of the frame g_vm.block_locals, or element n of the detached-locals array
// in the current frame slot once that frame has returned.
#include "rtl/error.h"
#include "rtl/text.h"
#include "vm/api.h"
#include "vm/gc.h"
#include "vm/interp.h"

namespace lv {

namespace {

// Array opcode error words.
constexpr uint16_t kGetNotArray1 =
    OpErrorWord(GenCode::kArgument, OpName::kArrayAccess, 1, {.substitute = true});
constexpr uint16_t kGetNotArray2 =
    OpErrorWord(GenCode::kArgument, OpName::kArrayAccess, 2, {.substitute = true});
constexpr uint16_t kGetZero =
    OpErrorWord(GenCode::kBound, OpName::kArrayAccess, 2, {.substitute = true, .retry = true});
constexpr uint16_t kGetBound = OpErrorWord(GenCode::kBound, OpName::kArrayAccess, 0);
constexpr uint16_t kPutNotArray2 = OpErrorWord(GenCode::kArgument, OpName::kArrayAssign, 2);
constexpr uint16_t kPutNotArray3 = OpErrorWord(GenCode::kArgument, OpName::kArrayAssign, 3);
constexpr uint16_t kPutZero = OpErrorWord(GenCode::kBound, OpName::kArrayAssign, 3, {.retry = true});
constexpr uint16_t kPutBound = OpErrorWord(GenCode::kBound, OpName::kArrayAssign, 0);
static_assert(kGetNotArray1 == 0x8844 && kGetNotArray2 == 0x9044 && kGetZero == 0xD084 &&
              kGetBound == 0x0084);
static_assert(kPutNotArray2 == 0x1045 && kPutNotArray3 == 0x1845 && kPutZero == 0x5885 &&
              kPutBound == 0x0085);

inline uint16_t TakeN() {
  const uint16_t n = ReadU16(g_vm.ip);
  g_vm.ip += 2;
  return n;
}

inline void PushCopy(const Item* value) { CopyItem(PushChecked(), value); }

// Pushes the value of a variable slot, dereferenced.
inline void PushValue(Item* slot) {
  const Item* value = (slot->type & ItemType::kAnyRef) ? ItemDeref(slot) : slot;
  PushCopy(value);
}

// Pops the top item into a variable slot: through the reference it holds,
// or into the slot itself with the memo bit cleared.
inline void PopInto(Item* slot) {
  if (slot->type & ItemType::kAnyRef) {
    PopToItem(slot);
    return;
  }
  DropMemoBit(g_stack.top);
  CopyItem(slot, g_stack.top);
  Pop();
}

// Pushes the reference a slot holds, or an item reference to the slot.
inline void PushRefTo(Item* slot) {
  if (slot->type & ItemType::kAnyRef) {
    PushCopy(slot);
  } else {
    PushChecked()->SetItemRef(slot);
  }
}

// A numeric index item as a 32-bit value (a double is truncated).
inline int32_t IndexValue(const Item* index) {
  return index->type == ItemType::kDouble ? DoubleToInt32(index->v.d) : index->v.i;
}

// The array that holds the locals of a detached block frame.
inline Item* DetachedLocals() { return FrameSlot(g_vm.frame); }

}  // namespace

// --- locals -----------------------------------------------------------------------

uint16_t OpPushLocal() {
  PushValue(FrameLocal(TakeN()));
  return 0;
}

uint16_t OpPopLocal() {
  PopInto(FrameLocal(TakeN()));
  return 0;
}

uint16_t OpPushLocalRef() {
  PushRefTo(FrameLocal(TakeN()));
  return 0;
}

// --- statics ------------------------------------------------------------------------

uint16_t OpPushStatic() {
  PushValue(g_vm.statics + TakeN());
  return 0;
}

uint16_t OpPopStatic() {
  PopInto(g_vm.statics + TakeN());
  return 0;
}

uint16_t OpPushStaticRef() {
  PushRefTo(g_vm.statics + TakeN());
  return 0;
}

uint16_t OpStaticsAlloc() {
  DynSymbol* sym = OperandSymbol(g_vm.ip);
  g_vm.ip += 2;
  const Item* count = g_stack.top;
  const uint32_t n = count->IsNumeric() ? uint32_t(IndexValue(count)) : 0;
  Pop();
  if (n > uint32_t(g_temp.ptr - g_temp.floor)) StackOverflow();
  g_temp.ptr -= n;
  // The run is ptr + 1 .. ptr + n; its first item lies `field` items below
  // the area's top.
  sym->alias_area = uint32_t(g_temp.top - g_temp.ptr) - 1;
  return 0;
}

uint16_t OpStaticsBase() {
  DynSymbol* sym = OperandSymbol(g_vm.ip);
  g_vm.ip += 2;
  g_vm.statics = g_temp.top - sym->alias_area - 1;
  return 0;
}

// --- block-visible locals ----------------------------------------------------------------

uint16_t OpPushBlockLocal() {
  const uint16_t n = TakeN();
  if (g_vm.block_locals != kDetachedLocals) {
    PushValue(FrameSlot(g_vm.block_locals) + 1 + n);
    return 0;
  }
  PushCopy(DetachedLocals());
  return ArrayReadTop(n);
}

uint16_t OpPopBlockLocal() {
  const uint16_t n = TakeN();
  if (g_vm.block_locals != kDetachedLocals) {
    PopInto(FrameSlot(g_vm.block_locals) + 1 + n);
    return 0;
  }
  PushCopy(DetachedLocals());
  return ArrayWriteTop(n);
}

uint16_t OpPushBlockLocalRef() {
  const uint16_t n = TakeN();
  if (g_vm.block_locals != kDetachedLocals) {
    PushRefTo(FrameSlot(g_vm.block_locals) + 1 + n);
  } else {
    PushChecked()->SetNil();  // a detached local cannot be passed by reference
  }
  return 0;
}

// --- memory variables ------------------------------------------------------------------

uint16_t OpPushMemvar() {
  DynSymbol* sym = OperandSymbol(g_vm.ip);
  g_vm.ip += 2;
  return PushMemvar(sym);
}

uint16_t OpPopMemvar() {
  DynSymbol* sym = OperandSymbol(g_vm.ip);
  g_vm.ip += 2;
  return PopMemvar(sym);
}

uint16_t OpPushMemvarRef() {
  DynSymbol* sym = OperandSymbol(g_vm.ip);
  g_vm.ip += 2;
  return PushMemvarRef(sym);
}

uint16_t OpPushMemvarP() {
  DynSymbol* sym = OperandPointer(g_vm.ip);
  g_vm.ip += 4;
  return PushMemvar(sym);
}

uint16_t OpPopMemvarP() {
  DynSymbol* sym = OperandPointer(g_vm.ip);
  g_vm.ip += 4;
  return PopMemvar(sym);
}

uint16_t OpPushMemvarRefP() {
  DynSymbol* sym = OperandPointer(g_vm.ip);
  g_vm.ip += 4;
  return PushMemvarRef(sym);
}

uint16_t OpPublic() {
  const uint16_t n = TakeN();
  Item* first = g_stack.top - n + 1;
  for (uint16_t i = 0; i < n; ++i) {
    DynSymbol* sym = first[i].v.sym;
    if (sym->memvar_slot != 0) continue;
    PublicCreate(sym)->SetLogical(sym == g_sym_clipper);
  }
  for (uint16_t i = 0; i < n; ++i) Pop();
  return 0;
}

uint16_t OpPrivate() {
  const uint16_t n = TakeN();
  Item* first = g_stack.top - n + 1;
  for (uint16_t i = 0; i < n; ++i) PrivateCreate(first[i].v.sym);
  for (uint16_t i = 0; i < n; ++i) Pop();
  return 0;
}

uint16_t OpParameters() {
  const uint16_t n = TakeN();
  Item* first = g_stack.top - n + 1;
  for (uint16_t i = 0; i < n; ++i) PrivateCreate(first[i].v.sym);
  for (uint16_t k = n; k >= 1; --k) {
    Item* var = MemvarItem(first[k - 1].v.sym->memvar_slot);
    // Parameter k, when the frame holds one below the names.
    Item* param = FrameLocal(k);
    if (param < first) {
      CopyItem(var, param);
    } else {
      var->SetNil();
    }
  }
  for (uint16_t i = 0; i < n; ++i) Pop();
  return 0;
}

// --- aliases ----------------------------------------------------------------------------

namespace {
uint16_t PushAlias(DynSymbol* sym) {
  while (sym->alias_area == 0) {
    const uint16_t answer = ErrorNoAlias(sym);
    if (answer == kUnwind) return kUnwind;
    if (answer != 1) break;
  }
  PushChecked()->SetAlias(sym->alias_area);
  return 0;
}
}  // namespace

uint16_t OpPushAlias() {
  DynSymbol* sym = OperandSymbol(g_vm.ip);
  g_vm.ip += 2;
  return PushAlias(sym);
}

uint16_t OpPushAliasP() {
  DynSymbol* sym = OperandPointer(g_vm.ip);
  g_vm.ip += 4;
  return PushAlias(sym);
}

// --- arrays --------------------------------------------------------------------------------

uint16_t OpArrayGetN() {
  const uint16_t n = TakeN();
  const Item* array = g_stack.top;
  if (!array->IsArray()) return kGetNotArray1;
  if (n == 0 || n > ArrayLen(array)) return kGetBound;
  return ArrayReadTop(n);
}

uint16_t OpArrayGet() {
  const Item* index = g_stack.top;
  const Item* array = index - 1;
  if (!array->IsArray() || (index->type != ItemType::kInteger && index->type != ItemType::kDouble))
    return kGetNotArray2;
  const int32_t i = IndexValue(index);
  if (i == 0) return kGetZero;
  // Beyond the length the index stays on the stack (it is not an operand
  // of the bound error).
  if (i < 0 || uint32_t(i) > ArrayLen(array)) return kGetBound;
  Pop();
  return ArrayReadTop(uint32_t(i));
}

uint16_t OpArrayPutN() {
  const uint16_t n = TakeN();
  const Item* array = g_stack.top;
  if (!array->IsArray()) return kPutNotArray2;
  if (n == 0 || n > ArrayLen(array)) return kPutBound;
  return ArrayWriteTop(n);
}

uint16_t OpArrayPut() {
  const Item* index = g_stack.top;
  const Item* array = index - 1;
  if (!array->IsArray() || (index->type != ItemType::kInteger && index->type != ItemType::kDouble))
    return kPutNotArray3;
  const int32_t i = IndexValue(index);
  if (i == 0) return kPutZero;
  // Beyond the length the index stays on the stack (it is not an operand
  // of the bound error).
  if (i < 0 || uint32_t(i) > ArrayLen(array)) return kPutBound;
  Pop();
  return ArrayWriteTop(uint32_t(i));
}

uint16_t OpArrayLit() {
  const uint16_t n = TakeN();
  Item* first = g_stack.top - n + 1;
  Item array;
  array.SetNil();
  ArrayNewInto(&array, n);  // the n items stay on the stack, so they stay alive
  for (uint16_t i = 0; i < n; ++i) {
    Item* element = ArrayElement(&array, i + 1u);
    DropMemoBit(first + i);
    CopyItem(element, first + i);
  }
  for (uint16_t i = 0; i < n; ++i) Pop();
  CopyItem(PushChecked(), &array);
  return 0;
}

uint16_t OpArrayDim() {
  const uint16_t n = TakeN();
  Item* first = g_stack.top - n + 1;
  ArrayFromDims(first, n);
  for (uint16_t i = 0; i < n; ++i) Pop();
  CopyItem(PushChecked(), ReturnItem());
  return 0;
}

}  // namespace lv
