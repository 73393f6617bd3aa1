// Internal interface of the interpreter's files: the opcode handlers of the
// call, variable and control opcodes, the call protocol they share, the
// WITH OBJECT stack and the guards of the evaluation and native stacks.
// Nothing outside runtime/vm includes this; other slices reach the
// interpreter through vm.h.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "rtl/error.h"
#include "vm/gc.h"
#include "vm/item.h"
#include "vm/opcodes.h"
#include "vm/vm.h"

namespace lv {

inline constexpr uint16_t kFatalStack = 667;        // "Fallo en la pila de evaluación"
inline constexpr uint16_t kFatalMemvarTable = 669;  // memory-variable table full
inline constexpr uint16_t kFatalInvalidOpcode = 999;
inline constexpr uint16_t kFatalSeqDepth = 10;
inline constexpr uint16_t kFatalSeqEnd = 11;
inline constexpr uint16_t kFatalSeqStack = 12;

// --- stack guards (stack.cpp) --------------------------------------------------
// Lowest native stack address the interpreter may enter with; set by
// StackInit from the platform's native-stack size.
extern uintptr_t g_native_floor;
void NativeStackMark();
// Fatal 667 when the native stack is nearly exhausted. Stacks grow down.
inline void NativeStackCheck() {
  if (reinterpret_cast<uintptr_t>(__builtin_frame_address(0)) < g_native_floor) StackOverflow();
}
// The same test on the stack pointer itself, for the call protocol: reading
// the frame address would make the function set up a frame pointer first.
inline void NativeStackCheckHere() {
  uintptr_t sp;
#if defined(__x86_64__)
  asm("mov %%rsp, %0" : "=r"(sp));
#elif defined(__i386__)
  asm("mov %%esp, %0" : "=r"(sp));
#else
  sp = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
#endif
  if (sp < g_native_floor) StackOverflow();
}
inline void CopyItem(Item* to, const Item* from) { std::memcpy(static_cast<void*>(to), from, sizeof(Item)); }
// Clears the memo bit. Tested first: a narrow store into an item that is
// then copied whole would stall the copy in the common case of no memo.
inline void DropMemoBit(Item* item) {
  if (item->type & ItemType::kMemoBit) item->type &= uint16_t(~ItemType::kMemoBit);
}

// --- operand readers (little-endian) -----------------------------------------
inline uint16_t ReadU16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline int16_t ReadI16(const uint8_t* p) { return int16_t(ReadU16(p)); }
inline uint32_t ReadU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
// An 8-byte IEEE double, least significant byte first.
inline double ReadDouble(const uint8_t* p) {
  uint64_t bits = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&bits, p, sizeof bits);
  } else {
    for (int i = 7; i >= 0; --i) bits = bits << 8 | p[i];
  }
  return std::bit_cast<double>(bits);
}
// The DynSymbol named by a SYM operand (index into the module's block) or
// a PTR operand (32-bit handle, macro pcode).
inline DynSymbol* OperandSymbol(const uint8_t* p) { return g_vm.block[ReadU16(p)].dyn; }
DynSymbol* OperandPointer(const uint8_t* p);

// --- the call protocol (interp.cpp) ----------------------------------------------
enum class CallKind : uint8_t { kDo, kFunction, kSend, kEval, kCallFrame, kDoQuiet };
// Runs the frame of n arguments on the stack; answers the call status.
// One instance per kind, so that each call opcode runs only its own steps.
template <CallKind kKind>
[[nodiscard]] uint16_t RunCallFrame(uint16_t n);
[[nodiscard]] inline uint16_t CallFrameRun(uint16_t n, CallKind kind) {
  switch (kind) {
    case CallKind::kDo:
      return RunCallFrame<CallKind::kDo>(n);
    case CallKind::kFunction:
      return RunCallFrame<CallKind::kFunction>(n);
    case CallKind::kSend:
      return RunCallFrame<CallKind::kSend>(n);
    case CallKind::kEval:
      return RunCallFrame<CallKind::kEval>(n);
    case CallKind::kCallFrame:
      return RunCallFrame<CallKind::kCallFrame>(n);
    case CallKind::kDoQuiet:
      break;
  }
  return RunCallFrame<CallKind::kDoQuiet>(n);
}

// --- the dispatch table ----------------------------------------------------------
// Indexed by the opcode byte; every number without a handler holds
// OpInvalid, so any byte dispatches safely.
extern std::array<OpHandler, 256> g_op_handlers;
[[nodiscard]] uint16_t OpInvalid();  // writes "_0ERR() %lX", fatal 999

// --- WITH OBJECT (opcodes_control.cpp) -----------------------------------------------
extern uint32_t g_with_depth;  // open WITH OBJECT brackets
[[nodiscard]] inline uint32_t WithDepth() { return g_with_depth; }
void WithUnwindTo(uint32_t depth);  // closes every WITH OBJECT opened above depth
void WithFree();

// --- BEGIN SEQUENCE (sequence.cpp) -----------------------------------------------------
// The evaluation stack's state saver, registered by VmInit.
void SeqStackSaver(uint16_t step, uint32_t* state);

// --- code blocks (blocks.cpp) ----------------------------------------------------------
// Copies a returning frame's parameters and locals into its detached array.
void BlockDetachFrame(uint32_t frame);

// VmDispatch for the current frame, whose slot is `frame_item` and whose
// record is `record`: evaluates the block in its SELF slot and moves the
// block's value into `into`: ReturnItem for VmDispatch, the frame slot
// itself for the EVAL call, which runs this inline and would otherwise move
// the value on from ReturnItem at once. With a SELF that is not a block,
// the no-method error's value (when it is substituted) is in ReturnItem;
// it is copied into `into` as well.
[[nodiscard]] inline uint16_t DispatchBlock(Item* frame_item, CallFrame* record, Item* into) {
  Item* self = frame_item + 1;
  if (!self->IsBlock()) {
    ErrorNoMethod();
    if (into != ReturnItem() && g_vm.call_status != kUnwind) CopyItem(into, ReturnItem());
    return g_vm.call_status;
  }
  CodeBlock* cb = ItemNode(self)->block;
  record->lookup = cb->symbol;
  g_vm.statics = cb->statics;
  g_vm.frame_size = cb->frame_size;
  g_vm.block_locals = cb->creator_frame;
  uint16_t status;
  if (cb->flags & BlockFlag::kOwnPcode) {
    g_vm.flags |= VmFlag::kMacroPcode;
    status = VmExecuteMacro(cb->pcode);
  } else {
    // The creator has returned since the block last ran: from now on the
    // block reads the array its locals were copied into.
    if (g_vm.block_locals != kDetachedLocals && cb->detached.IsArray() &&
        ItemNode(&cb->detached)->flags == kDetachedMark) {
      cb->creator_frame = kDetachedLocals;
      g_vm.block_locals = kDetachedLocals;
    }
    if (g_vm.block_locals == kDetachedLocals) CopyItem(frame_item, &cb->detached);
    status = VmExecute(cb->pcode, cb->symbols);
  }
  if (status == 0) {
    CopyItem(into, g_stack.top);
    Pop();
  }
  return status;
}

// --- handlers of this slice (opcodes_control.cpp, opcodes_vars.cpp,
// blocks.cpp, sequence.cpp) ------------------------------------------------------
[[nodiscard]] uint16_t OpPushStr(), OpWithObj(), OpPushWith(), OpPushDbl(), OpPopMemvar(), OpPushAlias(),
    OpPushMemvar(), OpPushMemvarRef(), OpStaticsBase(), OpStaticsAlloc(), OpPushSym(), OpPushSymNil(),
    OpSeqBegin(), OpDebugSkip(), OpJumpFalse(), OpJumpFalseKeep(), OpJump(), OpJumpNe(), OpJumpTrue(),
    OpJumpTrueKeep(), OpBlock(), OpArrayGetN(), OpArrayPutN(), OpDo(), OpFrame(), OpFunction(), OpLine(),
    OpArrayDim(), OpArrayLit(), OpParameters(), OpPopBlockLocal(), OpPopLocal(), OpPopStatic(), OpPrivate(),
    OpPublic(), OpPushBlockLocal(), OpPushBlockLocalRef(), OpPushInt(), OpPushLocal(), OpPushLocalRef(),
    OpPushStatic(), OpPushStaticRef(), OpPushWord(), OpSend(), OpEval(), OpPopMemvarP(), OpPushAliasP(),
    OpPushMemvarP(), OpPushMemvarRefP(), OpPushSymP(), OpPushSymNilP(), OpArrayGet(), OpArrayPut(), OpBreak(),
    OpDup(), OpEndProc(), OpSeqEnd(), OpIdle(), OpPushFalse(), OpNop(), OpPushNullStr(), OpPushOne(),
    OpPCount(), OpPop(), OpPushRetVal(), OpPushSelf(), OpRetValue(), OpPushTrue(), OpPushNil(), OpPushZero(),
    OpBlockLocals();

}  // namespace lv
