// The virtual machine: evaluation stack, call frames, registers, temporary
// items, the interpreter loop and the entry points by which native code
// calls xBase code.
//
// Stack protocol of a call: the caller pushes the callee's symbol item, the
// SELF item (the receiver, the block for EVAL, otherwise NIL) and the
// arguments. The symbol's slot then serves as the callee's frame slot;
// parameter n (1-based) is the item n + 1 slots above it, locals follow the
// declared parameters. The callee leaves its result in ReturnItem (stack
// item 0). A call's bookkeeping (caller link, saved counts, flags, line,
// symbols) lives in a CallFrame record kept beside the stack and indexed by
// the frame slot's position, so frame links never wrap.
//
// Statuses: handlers and calls answer a 16-bit status: 0 for success, an
// OpErrorWord for an operand error, or kUnwind for a BREAK, a handler's
// BREAK answer or a probe-mode error. A native function that receives
// kUnwind from a call into xBase code returns at once without a result.
#pragma once

#include <cstdint>

#include "vm/item.h"
#include "vm/symbols.h"

namespace lv {

inline constexpr uint16_t kUnwind = 0xFFFF;
inline constexpr uint32_t kStackItems = 131170;

// --- operation error words ---------------------------------------------------
// bit 15 can substitute, bit 14 can retry, bits 11-13 operand count,
// bits 0-10 subcode - 1000 (bits 6-10 generic code, bits 0-5 operation index).
enum class OpName : uint8_t {
  kMacro = 1,
  kConditional,
  kArrayDim,
  kArrayAccess,
  kArrayAssign,
  kExactEq,
  kEq,
  kNe,
  kLt,
  kLe,
  kGt,
  kGe,
  kNot,
  kAnd,
  kOr,
  kNegate,
  kPlus,
  kMinus,
  kMult,
  kDiv,
  kMod,
  kInc,
  kDec,
  kPower,
  kAbs,
  kInt,
  kWord,
  kMin,
  kMax,
  kRound,
  kLog,
  kExp,
  kSqrt,
  kVal,
  kStr,
  kTrim,
  kLTrim,
  kUpper,
  kLower,
  kChr,
  kSpace,
  kReplicate,
  kAsc,
  kAt,
  kInstr,
  kSubstr,
  kLen,
  kYear,
  kMonth,
  kDay,
  kDow,
  kCMonth,
  kCDow,
  kDtoc,
  kCtod,
  kDtos,
  kType,
  kTransform,
  kAAdd,
  kLeft,
};
const char* OpNameText(uint16_t index);  // "" for 0 and indexes above 60

struct OpError {
  bool substitute = false;
  bool retry = false;
};
[[nodiscard]] constexpr uint16_t OpErrorWord(uint16_t generic, OpName name, uint16_t operands,
                                             OpError can = {}) {
  return uint16_t((can.substitute ? 0x8000 : 0) | (can.retry ? 0x4000 : 0) | ((operands & 7) << 11) |
                  ((generic & 0x1F) << 6) | (uint16_t(name) & 0x3F));
}
static_assert(OpErrorWord(1, OpName::kPlus, 2, {.substitute = true}) == 0x9051);

// --- VM flags -------------------------------------------------------------------
namespace VmFlag {
inline constexpr uint16_t kRunning = 0x0001;
inline constexpr uint16_t kMacroPcode = 0x0004;
inline constexpr uint16_t kHasPrivates = 0x0008;
inline constexpr uint16_t kDebugBlock = 0x0010;
inline constexpr uint16_t kProbe = 0x0040;
}  // namespace VmFlag

inline constexpr uint32_t kDetachedLocals = 0xFFFFFFFF;

// A frame's own registers, saved in its record while it calls another
// function and restored from it when that call returns. ParamCount to the
// statics base lie in the same order in CallFrame and in VmRegisters, so
// that a call saves and restores them as one block (SaveCallerRegisters).
struct CallFrame {
  uint32_t caller;        // the caller's frame slot index (0 = ReturnItem)
  uint16_t param_count;   // this frame's ParamCount, saved while it calls
  uint16_t frame_size;    // this frame's parameters + locals, saved while it calls
  uint16_t flags;         // this frame's VM flags, saved while it calls
  uint16_t line;          // this frame's line, saved while it calls
  uint32_t block_locals;  // this frame's block-locals base, saved while it calls
  Item* statics;          // this frame's statics base, saved while it calls
  DynSymbol* symbol;      // the called symbol
  DynSymbol* lookup;      // the symbol it looks itself up by (message of a send)
};

struct VmRegisters {
  const uint8_t* ip;
  SymbolEntry* block;         // current module symbol block
  SymbolEntry* caller_block;  // block of the module that made the last call
  uint32_t frame;             // current frame slot index
  // The registers a call saves in its caller's record, as laid out there.
  uint16_t param_count;
  uint16_t frame_size;
  uint16_t flags;
  uint16_t line;
  uint32_t block_locals;  // frame slot index, or kDetachedLocals
  Item* statics;          // static variable 1 of the running module, minus one
  uint32_t depth;         // nesting of VmExecute
  uint16_t call_status;
  bool run;
};

struct EvalStack {
  Item* base;         // base[0] is ReturnItem
  Item* top;          // topmost item in use
  Item* limit;        // highest usable item
  CallFrame* frames;  // frames[i] belongs to the frame whose slot is base[i]
};

extern VmRegisters g_vm;
extern EvalStack g_stack;

[[nodiscard]] inline Item* ReturnItem() { return g_stack.base; }
[[nodiscard]] inline Item* StackTop() { return g_stack.top; }
[[nodiscard]] inline Item* FrameSlot(uint32_t frame) { return g_stack.base + frame; }
[[nodiscard]] inline CallFrame& FrameInfo(uint32_t frame) { return g_stack.frames[frame]; }
[[nodiscard]] inline Item* CurrentSelf() { return g_stack.base + g_vm.frame + 1; }
// Parameter or local n (1-based) of the current frame.
[[nodiscard]] inline Item* FrameLocal(uint32_t n) { return g_stack.base + g_vm.frame + 1 + n; }

// Fatal error 667: the evaluation stack, or the native stack beneath the
// interpreter, is full. PushOverflow is the same, for PushChecked's slow
// path alone: marked cold so that the push stays one compare, without
// changing how the interpreter loop, which calls StackOverflow, is laid out.
[[noreturn]] void StackOverflow();
[[noreturn, gnu::cold]] void PushOverflow();

// The one push onto the evaluation stack, for every native function and
// opcode handler: answers the new top item, for the caller to fill. The
// stack's last item is the limit; a push beyond it ends the program with
// 667 instead of writing past the stack (and a call's frame record past
// the frame array). The interpreter loop's own pushes make the same test.
inline Item* PushChecked() {
  if (g_stack.top >= g_stack.limit) [[unlikely]]
    PushOverflow();
  return ++g_stack.top;
}
inline void Pop() {
  g_stack.top->type = ItemType::kNil;
  --g_stack.top;
}

// Symbols kept by VmInit: "CLIPPER" for the PUBLIC statement, "EVAL" for
// block evaluation.
extern DynSymbol* g_sym_clipper;
extern DynSymbol* g_sym_eval;

// --- start and stop -----------------------------------------------------------
[[nodiscard]] uint16_t StackInit();  // allocates the stack, frames and temporary area
void StackCheck();                   // fatal 667 when a limit was passed
void VmInit();
[[nodiscard]] uint16_t VmShutdown(uint16_t code);

// --- temporary items -------------------------------------------------------------
Item* TempItemNew(const Item* value);  // copy of value, or NIL for null
void TempItemFree(Item* item);
struct TempArea {
  Item* floor;  // first item of the block
  Item* top;    // last item of the block
  Item* ptr;    // the next item to hand out; those above it, up to top, are in use
  Item* free_list;
};
extern TempArea g_temp;

// --- the interpreter -------------------------------------------------------------
[[nodiscard]] uint16_t VmExecute(const uint8_t* pcode, SymbolEntry* block);
[[nodiscard]] uint16_t VmExecuteMacro(const uint8_t* pcode);
[[nodiscard]] uint16_t VmRaise(uint16_t status);
uint16_t ErrorFromOpcode(uint16_t word);  // fills the pending BASE record

// Calls from native code on a frame the caller pushed.
[[nodiscard]] uint16_t VmDo(uint16_t n);
[[nodiscard]] uint16_t VmSendFromC(uint16_t n);
[[nodiscard]] uint16_t VmCallFrame(uint16_t n);
[[nodiscard]] uint16_t VmDoQuiet(uint16_t n);
[[nodiscard]] uint16_t VmDispatch();  // evaluates the block in the SELF slot

// Native comparisons of the two top items ("=", "==", "<"): pop them and
// leave the logical in ReturnItem.
[[nodiscard]] uint16_t VmCompareEqual();
[[nodiscard]] uint16_t VmCompareExact();
[[nodiscard]] uint16_t VmCompareLess();

// Opcode handlers: operands at g_vm.ip (already past the opcode byte).
using OpHandler = uint16_t (*)();
enum class VmHook : uint8_t { kUnaryOperator, kBinaryOperator, kArrayRead, kArrayWrite };
using OperatorHook = uint16_t (*)(uint8_t opcode, uint16_t error_word);
void InstallSuperHandler(OpHandler handler);  // class system start
[[nodiscard]] bool ClassSystemStarted();
// Installs the handler of an opcode that another part of the runtime owns
// (macro, inline, database opcodes). Until then the opcode is invalid.
void RegisterOpcode(uint8_t opcode, OpHandler handler);

// --- variables (memvars.cpp, blocks.cpp) ------------------------------------------
// The item a reference names; any other item is itself.
[[nodiscard]] Item* ItemRefTarget(Item* item);
[[nodiscard]] inline Item* ItemDeref(Item* item) {
  return (item->type & ItemType::kAnyRef) != 0 ? ItemRefTarget(item) : item;
}
[[nodiscard]] uint16_t PushMemvar(DynSymbol* sym);
[[nodiscard]] uint16_t PopMemvar(DynSymbol* sym);
[[nodiscard]] uint16_t PushMemvarRef(DynSymbol* sym);
Item* PublicCreate(DynSymbol* sym);
Item* PrivateCreate(DynSymbol* sym);
void PrivateRelease();
[[nodiscard]] Item* MemvarItem(uint32_t slot);
// Clears every memory variable except GETLIST, which is re-created as the
// first PUBLIC with its value.
void MemvarClearAll();
// Pops a name string and declares a PUBLIC of that name.
void MemvarPublicFromName();
// Creates a PRIVATE owned by the caller of the current frame and pops the
// top item into it.
void MemvarPrivateInCaller(DynSymbol* sym);
void MemvarFree();
// Roots for the collector.
void MemvarRoots(void (*mark)(Item*));

void BlockNew(const uint8_t* pcode, uint32_t length, SymbolEntry* block);

// The frame n levels above the current one (0 = current), or 0 when none.
[[nodiscard]] uint32_t CallStackFrame(uint32_t n);

// --- WITH OBJECT --------------------------------------------------------------------
void WithStackRoots(void (*mark)(Item*));

// --- BEGIN SEQUENCE, events, idle (sequence.cpp, events.cpp) ------------------------
using SeqSaver = void (*)(uint16_t step, uint32_t* state);
[[nodiscard]] uint16_t SeqAddSaver(SeqSaver saver);
void SeqPush(uint32_t depth, const uint8_t* recover);
void SeqPop();
[[nodiscard]] const uint8_t* SeqRestore(uint32_t depth);  // null: no sequence at depth

struct EventListener;
using EventCallback = void (*)(EventListener* self);
struct EventListener {
  EventCallback callback;
  uint16_t mask;
};
namespace RuntimeEvent {
inline constexpr uint16_t kStart = 20747;
inline constexpr uint16_t kStop = 20748;
inline constexpr uint16_t kSortBefore = 16643;
inline constexpr uint16_t kSortAfter = 16644;
inline constexpr uint16_t kIdle = 8192;
}  // namespace RuntimeEvent
[[nodiscard]] uint16_t EventsInit();
uint16_t EventsFree(uint16_t code);
uint16_t EventAdd(EventCallback callback, uint16_t mask);
uint16_t EventBroadcast(uint16_t code);
void EventPost(uint16_t code, int16_t level);
void IdleProcess();
// The idle hooks installed and the idle listeners other than the collector's:
// while 0, an idle step only asks whether a collection is due (GcDue), which
// the interpreter loop asks itself before it calls IdleProcess.
extern uint16_t g_idle_others;
uint16_t ServiceRequest(uint16_t request, void (*callback)(), uint32_t argument);
[[nodiscard]] bool KeyBlockRun(int32_t key, bool run);
// The cancel setting's hook with logical parameter 1 (a native without an
// xBase name).
void CancelSetting();

// --- start-up and shutdown (startup.cpp) ---------------------------------------------
[[nodiscard]] uint16_t RuntimeInit();
uint16_t RunMain(bool run_start_procedure);
[[noreturn]] void ExitProgram(uint16_t code);
uint16_t RuntimeExit(uint16_t code);
uint16_t SplitCommandLine(const char* text, char** words, bool copy);
bool CallSymbol(DynSymbol* sym, uint16_t word_count, char** words);
uint16_t AddInitProcedure(DynSymbol* sym);
uint16_t AddExitProcedure(DynSymbol* sym);
void RunInitProcedures(uint16_t kind);
void RunExitProcedures();
[[nodiscard]] uint16_t StartLevel();
[[nodiscard]] int16_t ErrorLevelValue();
// The process entry, called by the platform's main.
[[noreturn]] void ProgramEntry(int argc, char** argv);

}  // namespace lv
