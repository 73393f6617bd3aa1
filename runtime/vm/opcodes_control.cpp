// Handlers of the opcodes that move control and build frames: literals,
// symbols and SELF, the calls, FRAME, returning values, jumps, LINE, IDLE,
// and the WITH OBJECT bracket with its stack of targets.
//
// Each handler reads its operands at g_vm.ip (just past the opcode byte),
// advances it past them and answers 0, an OpErrorWord or kUnwind.

#include "rtl/classes.h"
#include "rtl/error.h"
#include "rtl/text.h"
#include "vm/api.h"
#include "vm/gc.h"
#include "vm/gc_node.h"
#include "vm/interp.h"
#include "vm/memory.h"

namespace lv {

namespace {
constexpr uint16_t kConditionError = OpErrorWord(GenCode::kArgument, OpName::kConditional, 1);
constexpr uint16_t kJumpNeError = OpErrorWord(GenCode::kArgument, OpName::kExactEq, 2, {.substitute = true});

// The offset counts from the byte after the operand. With the opcode at 100 and the operand at
// 101, an offset of -3 gives 101 + 2 - 3 = 100, the jump itself.
inline void Jump() { g_vm.ip += 2 + ReadI16(g_vm.ip); }
inline void SkipOperand() { g_vm.ip += 2; }
}  // namespace

// --- literals --------------------------------------------------------------------

uint16_t OpPushStr() {
  const uint8_t length = g_vm.ip[0];
  const char* text = reinterpret_cast<const char*>(g_vm.ip + 1);
  // Steps over the length byte, the text and its closing byte, in agreement with
  // InstructionLength, which also counts the opcode.
  g_vm.ip += 2u + length;
  // Either branch leaves the string in the return item, from which it is pushed, so the value held
  // there before is lost.
  if (g_vm.flags & VmFlag::kMacroPcode) {
    StringNew(ReturnItem(), std::string_view(text, length));
  } else {
    StaticStringNew(text, length);
  }
  CopyItem(PushChecked(), ReturnItem());
  return 0;
}

uint16_t OpPushDbl() {
  const uint16_t width = g_vm.ip[0];
  const uint16_t decimals = g_vm.ip[1];
  const double value = ReadDouble(g_vm.ip + 2);
  // One byte of width, one of decimals and eight of the double.
  g_vm.ip += 10;
  PushChecked()->SetDouble(value, width, decimals);
  return 0;
}

uint16_t OpPushInt() {
  PushChecked()->SetInt(ReadI16(g_vm.ip), 10);
  SkipOperand();
  return 0;
}

// Unlike OpPushInt this reads the operand unsigned: the bytes FF FF push 65535 here and -1 there.
uint16_t OpPushWord() {
  PushChecked()->SetInt(ReadU16(g_vm.ip), 10);
  SkipOperand();
  return 0;
}

uint16_t OpPushZero() {
  PushChecked()->SetInt(0, 10);
  return 0;
}

uint16_t OpPushOne() {
  PushChecked()->SetInt(1, 10);
  return 0;
}

uint16_t OpPushTrue() {
  PushChecked()->SetLogical(true);
  return 0;
}

uint16_t OpPushFalse() {
  PushChecked()->SetLogical(false);
  return 0;
}

uint16_t OpPushNil() {
  PushChecked()->SetNil();
  return 0;
}

uint16_t OpPushNullStr() {
  SetStringItem(PushChecked(), EmptyStringBody());
  return 0;
}

uint16_t OpPCount() {
  PushChecked()->SetInt(g_vm.param_count, 10);
  return 0;
}

// --- symbols and SELF ----------------------------------------------------------------

uint16_t OpPushSym() {
  PushChecked()->SetSymbol(OperandSymbol(g_vm.ip));
  SkipOperand();
  return 0;
}

uint16_t OpPushSymNil() {
  PushChecked()->SetSymbol(OperandSymbol(g_vm.ip));
  PushChecked()->SetNil();
  SkipOperand();
  return 0;
}

// The operand is a four-byte symbol pointer instead of the two-byte form, hence the longer step.
uint16_t OpPushSymP() {
  PushChecked()->SetSymbol(OperandPointer(g_vm.ip));
  g_vm.ip += 4;
  return 0;
}

uint16_t OpPushSymNilP() {
  PushChecked()->SetSymbol(OperandPointer(g_vm.ip));
  PushChecked()->SetNil();
  g_vm.ip += 4;
  return 0;
}

uint16_t OpPushSelf() {
  Item* item = PushChecked();
  CopyItem(item, ItemDeref(CurrentSelf()));
  // Only the pushed copy gets the view of the class recorded in the array's own node; the item it
  // was copied from is unchanged.
  if (item->IsArray()) item->SetView(true, ItemNode(item)->class_handle);
  return 0;
}

// --- calls -------------------------------------------------------------------------

// DO, FUNCTION and EVAL are in interp.cpp, each with its instance of the
// call protocol inline.

uint16_t OpSend() {
  const uint16_t n = ReadU16(g_vm.ip);
  SkipOperand();
  // A true answer means the send is already complete, so no call frame is run for it.
  if (SendData(n)) return 0;
  return CallFrameRun(n, CallKind::kSend);
}

// Brings the stack to exactly the declared parameters plus locals. With 2 parameters, 1 local and
// 3 values passed, one value is popped and one NIL pushed; with 1 passed, two NILs are pushed. The
// count in g_vm.param_count is not changed here, so OpPCount still tells how many were passed.
uint16_t OpFrame() {
  const uint16_t params = g_vm.ip[0];
  const uint16_t locals = g_vm.ip[1];
  g_vm.ip += 2;
  g_vm.frame_size = uint16_t(params + locals);
  uint16_t passed = g_vm.param_count;
  // Surplus values are on top of the stack, so they must go before any local is pushed.
  for (; passed > params; --passed) Pop();
  for (; passed < params; ++passed) PushChecked()->SetNil();
  for (uint16_t i = 0; i < locals; ++i) PushChecked()->SetNil();
  return 0;
}

// --- returning values ----------------------------------------------------------------

uint16_t OpRetValue() {
  // When the return item holds a reference, the value is stored through it and not over it.
  if (ReturnItem()->IsRef()) {
    PopToItem(ReturnItem());
    return 0;
  }
  DropMemoBit(g_stack.top);
  CopyItem(ReturnItem(), g_stack.top);
  Pop();
  return 0;
}

uint16_t OpPushRetVal() {
  CopyItem(PushChecked(), ReturnItem());
  // The value moves to the stack; clearing the return item keeps it from being seen again as the
  // result of a later call.
  ReturnItem()->SetNil();
  return 0;
}

uint16_t OpEndProc() {
  g_vm.run = false;
  return 0;
}

// --- jumps ---------------------------------------------------------------------------

uint16_t OpJump() {
  Jump();
  return 0;
}

uint16_t OpJumpFalse() {
  Item* top = g_stack.top;
  // On an error the item stays on the stack and ip still points at the operand.
  if (top->type != ItemType::kLogical) return kConditionError;
  const bool jump = top->v.logical == 0;
  Pop();
  jump ? Jump() : SkipOperand();
  return 0;
}

uint16_t OpJumpTrue() {
  Item* top = g_stack.top;
  if (top->type != ItemType::kLogical) return kConditionError;
  const bool jump = top->v.logical != 0;
  Pop();
  jump ? Jump() : SkipOperand();
  return 0;
}

// Serves a short-circuit AND: a false value stays on the stack as the result when the jump is
// taken, while a true one is dropped so that the next operand decides.
uint16_t OpJumpFalseKeep() {
  Item* top = g_stack.top;
  if (top->type != ItemType::kLogical) return kConditionError;
  if (top->v.logical != 0) {
    Pop();
    SkipOperand();
  } else {
    Jump();
  }
  return 0;
}

// The mirror case, for OR: true is kept and jumps, false is dropped and execution goes on.
uint16_t OpJumpTrueKeep() {
  Item* top = g_stack.top;
  if (top->type != ItemType::kLogical) return kConditionError;
  if (top->v.logical != 0) {
    Jump();
  } else {
    Pop();
    SkipOperand();
  }
  return 0;
}

// Compares the value below with the top item, which must be an integer, and removes both whichever
// way it goes.
uint16_t OpJumpNe() {
  Item* top = g_stack.top;
  Item* below = top - 1;
  if (below->type == ItemType::kDouble) {
    const uint16_t width = below->width;
    // The double is truncated in place, so 2.7 matches 2. Its width was read first because SetInt
    // writes the item over.
    below->SetInt(DoubleToInt32(below->v.d), width);
  }
  if (below->type != ItemType::kInteger) {
    // The operand is passed before the error is answered, so ip is already at the next
    // instruction; both values are still on the stack.
    SkipOperand();
    return kJumpNeError;
  }
  const bool differ = below->v.i != top->v.i;
  Pop();
  Pop();
  differ ? Jump() : SkipOperand();
  return 0;
}

// --- other control ---------------------------------------------------------------------

uint16_t OpLine() {
  g_vm.line = ReadU16(g_vm.ip);
  SkipOperand();
  return 0;
}

uint16_t OpIdle() {
  IdleProcess();
  return 0;
}

uint16_t OpDebugSkip() {
  Jump();
  g_vm.flags |= VmFlag::kDebugBlock;
  return 0;
}

uint16_t OpNop() { return 0; }

uint16_t OpDup() {
  // The source is found before the push moves the top. A reference on top is followed, so the copy
  // holds the value itself.
  const Item* value = ItemDeref(g_stack.top);
  CopyItem(PushChecked(), value);
  return 0;
}

uint16_t OpPop() {
  Pop();
  return 0;
}

// --- WITH OBJECT -------------------------------------------------------------------------
// The targets form a stack of their own, independent of call frames. A
// BREAK or an error that unwinds past an open WITH OBJECT closes it (see
// WithUnwindTo), so its target never stays current.

uint32_t g_with_depth = 0;

namespace {
// One open WITH OBJECT. The record owns its target, and both are freed together in WithClose.
struct WithRecord {
  Item* target;  // temporary item
  WithRecord* previous;
};
WithRecord* g_with = nullptr;

// Closes the innermost bracket and makes the one around it current; with none open it does
// nothing. g_with_depth must change with the list, since WithUnwindTo loops on it.
void WithClose() {
  WithRecord* record = g_with;
  if (record == nullptr) return;
  g_with = record->previous;
  --g_with_depth;
  TempItemFree(record->target);
  MemFree(record);
}
}  // namespace

// The operand byte selects the step: 1 opens a bracket, 2 pops the value that becomes its target,
// and any other value closes it.
uint16_t OpWithObj() {
  const uint8_t step = g_vm.ip[0];
  g_vm.ip += 1;
  switch (step) {
    case 1: {
      auto* record = static_cast<WithRecord*>(MemAlloc(sizeof(WithRecord)));
      record->target = TempItemNew(nullptr);
      record->previous = g_with;
      // Linked only once both fields are set, because WithStackRoots follows every linked record.
      g_with = record;
      ++g_with_depth;
      break;
    }
    case 2:
      // With no open WITH OBJECT the value is dropped.
      if (g_with != nullptr) {
        DropMemoBit(g_stack.top);
        CopyItem(g_with->target, g_stack.top);
      }
      Pop();
      break;
    default:
      WithClose();
      break;
  }
  return 0;
}

uint16_t OpPushWith() {
  Item* item = PushChecked();
  if (g_with != nullptr) {
    CopyItem(item, g_with->target);
  } else {
    item->SetNil();
  }
  return 0;
}

// Closes the newest first until `depth` remain: from 3 open down to a depth of 1, two are closed.
// A depth at or above the current one changes nothing.
void WithUnwindTo(uint32_t depth) {
  while (g_with_depth > depth) WithClose();
}

void WithFree() { WithUnwindTo(0); }

// Marks the outer targets as well as the current one, since each becomes current again when the
// bracket inside it closes.
void WithStackRoots(void (*mark)(Item*)) {
  for (WithRecord* r = g_with; r != nullptr; r = r->previous) mark(r->target);
}

}  // namespace lv
