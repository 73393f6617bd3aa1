// Internal interface of the interpreter's files: the opcode handlers of the
// call, variable and control opcodes, the call protocol they share, the
// WITH OBJECT stack and the guards of the evaluation and native stacks.
// Nothing outside runtime/vm includes this; other slices reach the
// interpreter through vm.h.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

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
[[noreturn]] void StackOverflow();  // fatal 667
// Fatal 667 when the native stack is nearly exhausted. Stacks grow down.
inline void NativeStackCheck() {
  if (reinterpret_cast<uintptr_t>(__builtin_frame_address(0)) < g_native_floor) StackOverflow();
}
// A push checked against the end of the stack block.
inline Item* PushChecked() {
  if (g_stack.top >= g_stack.limit) StackOverflow();
  return ++g_stack.top;
}
inline void CopyItem(Item* to, const Item* from) { std::memcpy(static_cast<void*>(to), from, sizeof(Item)); }

// --- operand readers (little-endian) -----------------------------------------
inline uint16_t ReadU16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline int16_t ReadI16(const uint8_t* p) { return int16_t(ReadU16(p)); }
inline uint32_t ReadU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
// The DynSymbol named by a SYM operand (index into the module's block) or
// a PTR operand (32-bit handle, macro pcode).
DynSymbol* OperandSymbol(const uint8_t* p);
DynSymbol* OperandPointer(const uint8_t* p);

// --- the call protocol (interp.cpp) ----------------------------------------------
enum class CallKind : uint8_t { kDo, kFunction, kSend, kEval, kCallFrame, kDoQuiet };
// Runs the frame of n arguments on the stack; answers the call status.
[[nodiscard]] uint16_t CallFrameRun(uint16_t n, CallKind kind);

// --- the dispatch table ----------------------------------------------------------
// Indexed by the opcode byte; every number without a handler holds
// OpInvalid, so any byte dispatches safely.
extern std::array<OpHandler, 256> g_op_handlers;
[[nodiscard]] uint16_t OpInvalid();  // writes "_0ERR() %lX", fatal 999

// --- WITH OBJECT (opcodes_control.cpp) -----------------------------------------------
[[nodiscard]] uint32_t WithDepth();
void WithUnwindTo(uint32_t depth);  // closes every WITH OBJECT opened above depth
void WithFree();

// --- BEGIN SEQUENCE (sequence.cpp) -----------------------------------------------------
// The evaluation stack's state saver, registered by VmInit.
void SeqStackSaver(uint16_t step, uint32_t* state);

// --- code blocks (blocks.cpp) ----------------------------------------------------------
// Copies a returning frame's parameters and locals into its detached array.
void BlockDetachFrame(uint32_t frame);

// --- handlers of this slice (opcodes_control.cpp, opcodes_vars.cpp,
// blocks.cpp, sequence.cpp) ------------------------------------------------------
#define LV_HANDLER(name) [[nodiscard]] uint16_t name();
LV_HANDLER(OpPushStr)
LV_HANDLER(OpWithObj) LV_HANDLER(OpPushWith) LV_HANDLER(OpPushDbl) LV_HANDLER(OpPopMemvar) LV_HANDLER(
    OpPushAlias) LV_HANDLER(OpPushMemvar) LV_HANDLER(OpPushMemvarRef) LV_HANDLER(OpStaticsBase)
    LV_HANDLER(OpStaticsAlloc) LV_HANDLER(OpPushSym) LV_HANDLER(OpPushSymNil) LV_HANDLER(OpSeqBegin)
        LV_HANDLER(OpDebugSkip) LV_HANDLER(OpJumpFalse) LV_HANDLER(OpJumpFalseKeep) LV_HANDLER(OpJump)
            LV_HANDLER(OpJumpNe) LV_HANDLER(OpJumpTrue) LV_HANDLER(OpJumpTrueKeep) LV_HANDLER(OpBlock)
                LV_HANDLER(OpArrayGetN) LV_HANDLER(OpArrayPutN) LV_HANDLER(OpDo) LV_HANDLER(OpFrame)
                    LV_HANDLER(OpFunction) LV_HANDLER(OpLine) LV_HANDLER(OpArrayDim) LV_HANDLER(OpArrayLit)
                        LV_HANDLER(OpParameters) LV_HANDLER(OpPopBlockLocal) LV_HANDLER(OpPopLocal)
                            LV_HANDLER(OpPopStatic) LV_HANDLER(OpPrivate) LV_HANDLER(OpPublic) LV_HANDLER(
                                OpPushBlockLocal) LV_HANDLER(OpPushBlockLocalRef) LV_HANDLER(OpPushInt)
                                LV_HANDLER(OpPushLocal) LV_HANDLER(OpPushLocalRef) LV_HANDLER(OpPushStatic)
                                    LV_HANDLER(OpPushStaticRef) LV_HANDLER(OpPushWord) LV_HANDLER(OpSend)
                                        LV_HANDLER(OpEval) LV_HANDLER(OpPopMemvarP) LV_HANDLER(OpPushAliasP)
                                            LV_HANDLER(OpPushMemvarP) LV_HANDLER(OpPushMemvarRefP) LV_HANDLER(
                                                OpPushSymP) LV_HANDLER(OpPushSymNilP) LV_HANDLER(OpArrayGet)
                                                LV_HANDLER(OpArrayPut) LV_HANDLER(OpBreak) LV_HANDLER(OpDup)
                                                    LV_HANDLER(OpEndProc) LV_HANDLER(OpSeqEnd)
                                                        LV_HANDLER(OpIdle) LV_HANDLER(OpPushFalse)
                                                            LV_HANDLER(OpNop) LV_HANDLER(OpPushNullStr)
                                                                LV_HANDLER(OpPushOne) LV_HANDLER(OpPCount)
                                                                    LV_HANDLER(OpPop) LV_HANDLER(OpPushRetVal)
                                                                        LV_HANDLER(OpPushSelf) LV_HANDLER(
                                                                            OpRetValue) LV_HANDLER(OpPushTrue)
                                                                            LV_HANDLER(OpPushNil)
                                                                                LV_HANDLER(OpPushZero)
                                                                                    LV_HANDLER(OpBlockLocals)
#undef LV_HANDLER

}  // namespace lv
