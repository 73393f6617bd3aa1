// The interpreter loop, the raising of opcode errors and the call protocol.
//
// VmExecute runs one function's pcode. The opcodes that dominate ordinary
// code (locals, small literals, jumps, integer comparisons) are handled in
// its body, reached through a table of labels indexed by the opcode byte,
// with the instruction pointer and the stack top held in locals; every
// other opcode goes through g_op_handlers, a 256-entry table whose
// unowned numbers hold OpInvalid. A handler answers 0, an OpErrorWord or
// kUnwind; a non-zero answer goes to VmRaise, which raises the error, retries
// the opcode, jumps to a RECOVER or ends this VmExecute while unwinding.
//
// The call protocol (CallFrameRun) is shared by the call opcodes and the
// native entry points VmDo, VmSendFromC, VmCallFrame and VmDoQuiet.
#include <bit>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "rtl/classes.h"
#include "rtl/console.h"
#include "rtl/error.h"
#include "rtl/inline.h"
#include "rtl/inline_support.h"
#include "rtl/settings.h"
#include "rtl/text.h"
#include "vm/api.h"
#include "vm/gc_node.h"
#include "vm/interp.h"
#include "vm/operators.h"
#include "vm/symbols.h"

namespace lv {

namespace {

// Start of the instruction being run, for a retry (the opcode runs again
// from its first byte even when its handler had read operands).
const uint8_t* g_op_start = nullptr;
bool g_class_system_started = false;

const char* const kOpNames[61] = {
    "",
    "&",
    "conditional",
    "array dimension",
    "array access",
    "array assign",
    "==",
    "=",
    "<>",
    "<",
    "<=",
    ">",
    ">=",
    ".NOT.",
    ".AND.",
    ".OR.",
    "-",
    "+",
    "-",
    "*",
    "/",
    "%",
    "++",
    "--",
    "^",
    "ABS",
    "INT",
    "WORD",
    "MIN",
    "MAX",
    "ROUND",
    "LOG",
    "EXP",
    "SQRT",
    "VAL",
    "STR",
    "TRIM",
    "LTRIM",
    "UPPER",
    "LOWER",
    "CHR",
    "SPACE",
    "REPLICATE",
    "ASC",
    "AT",
    "$",
    "SUBSTR",
    "LEN",
    "YEAR",
    "MONTH",
    "DAY",
    "DOW",
    "CMONTH",
    "CDOW",
    "DTOC",
    "CTOD",
    "DTOS",
    "TYPE",
    "TRANSFORM",
    "AADD",
    "LEFT",
};

}  // namespace

const char* OpNameText(uint16_t index) { return index <= 60 ? kOpNames[index] : ""; }

uint16_t OpInvalid() {
  char text[32];
  std::snprintf(text, sizeof text, "_0ERR() %lX", static_cast<unsigned long>(g_vm.ip[-1]));
  ErrorOutput(text);
  ErrorFatal(kFatalInvalidOpcode);
}

void RegisterOpcode(uint8_t opcode, OpHandler handler) {
  g_op_handlers[opcode] = handler != nullptr ? handler : &OpInvalid;
}

void InstallSuperHandler(OpHandler handler) {
  RegisterOpcode(uint8_t(Op::SUPER), handler);
  g_class_system_started = true;
}

bool ClassSystemStarted() { return g_class_system_started; }

namespace {
constexpr std::array<OpHandler, 256> BuildHandlers() {
  std::array<OpHandler, 256> t{};
  for (OpHandler& h : t) h = &OpInvalid;
  const struct {
    Op op;
    OpHandler handler;
  } rows[] = {
      // calls, frames, jumps, literals, WITH OBJECT
      {Op::NOP, &OpNop},
      {Op::NOP2, &OpNop},
      {Op::PUSHSTR, &OpPushStr},
      {Op::WITHOBJ, &OpWithObj},
      {Op::PUSHWITH, &OpPushWith},
      {Op::PUSHDBL, &OpPushDbl},
      {Op::PUSHSYM, &OpPushSym},
      {Op::PUSHSYMNIL, &OpPushSymNil},
      {Op::PUSHSYMP, &OpPushSymP},
      {Op::PUSHSYMNILP, &OpPushSymNilP},
      {Op::DEBUGSKIP, &OpDebugSkip},
      {Op::JUMPFALSE, &OpJumpFalse},
      {Op::JUMPFALSEKEEP, &OpJumpFalseKeep},
      {Op::JUMP, &OpJump},
      {Op::JUMPNE, &OpJumpNe},
      {Op::JUMPTRUE, &OpJumpTrue},
      {Op::JUMPTRUEKEEP, &OpJumpTrueKeep},
      {Op::DO, &OpDo},
      {Op::FRAME, &OpFrame},
      {Op::FUNCTION, &OpFunction},
      {Op::LINE, &OpLine},
      {Op::PUSHINT, &OpPushInt},
      {Op::PUSHWORD, &OpPushWord},
      {Op::SEND, &OpSend},
      {Op::EVAL, &OpEval},
      {Op::DUP, &OpDup},
      {Op::ENDBLOCK, &OpEndProc},
      {Op::ENDPROC, &OpEndProc},
      {Op::IDLE, &OpIdle},
      {Op::PUSHFALSE, &OpPushFalse},
      {Op::PUSHNULLSTR, &OpPushNullStr},
      {Op::PUSHONE, &OpPushOne},
      {Op::PCOUNT, &OpPCount},
      {Op::POP, &OpPop},
      {Op::PUSHRETVAL, &OpPushRetVal},
      {Op::PUSHSELF, &OpPushSelf},
      {Op::RETVALUE, &OpRetValue},
      {Op::PUSHTRUE, &OpPushTrue},
      {Op::PUSHNIL, &OpPushNil},
      {Op::PUSHZERO, &OpPushZero},
      // variables, memory variables, statics, arrays, blocks
      {Op::POPMEMVAR, &OpPopMemvar},
      {Op::PUSHALIAS, &OpPushAlias},
      {Op::PUSHMEMVAR, &OpPushMemvar},
      {Op::PUSHMEMVARREF, &OpPushMemvarRef},
      {Op::STATICSBASE, &OpStaticsBase},
      {Op::STATICSALLOC, &OpStaticsAlloc},
      {Op::BLOCK, &OpBlock},
      {Op::ARRAYGETN, &OpArrayGetN},
      {Op::ARRAYPUTN, &OpArrayPutN},
      {Op::ARRAYDIM, &OpArrayDim},
      {Op::ARRAYLIT, &OpArrayLit},
      {Op::PARAMETERS, &OpParameters},
      {Op::POPBLOCKLOCAL, &OpPopBlockLocal},
      {Op::POPLOCAL, &OpPopLocal},
      {Op::POPSTATIC, &OpPopStatic},
      {Op::PRIVATE, &OpPrivate},
      {Op::PUBLIC, &OpPublic},
      {Op::PUSHBLOCKLOCAL, &OpPushBlockLocal},
      {Op::PUSHBLOCKLOCALREF, &OpPushBlockLocalRef},
      {Op::PUSHLOCAL, &OpPushLocal},
      {Op::PUSHLOCALREF, &OpPushLocalRef},
      {Op::PUSHSTATIC, &OpPushStatic},
      {Op::PUSHSTATICREF, &OpPushStaticRef},
      {Op::POPMEMVARP, &OpPopMemvarP},
      {Op::PUSHALIASP, &OpPushAliasP},
      {Op::PUSHMEMVARP, &OpPushMemvarP},
      {Op::PUSHMEMVARREFP, &OpPushMemvarRefP},
      {Op::ARRAYGET, &OpArrayGet},
      {Op::ARRAYPUT, &OpArrayPut},
      {Op::BLOCKLOCALS, &OpBlockLocals},
      // BEGIN SEQUENCE
      {Op::SEQBEGIN, &OpSeqBegin},
      {Op::SEQEND, &OpSeqEnd},
      {Op::BREAK, &OpBreak},
      // operators (operators.h)
      {Op::PLUS, &OpPlus},
      {Op::MINUS, &OpMinus},
      {Op::MULT, &OpMult},
      {Op::DIV, &OpDiv},
      {Op::NEGATE, &OpNegate},
      {Op::ABS, &OpAbs},
      {Op::INC, &OpInc},
      {Op::DEC, &OpDec},
      {Op::NOT, &OpNot},
      {Op::AND, &OpAnd},
      {Op::OR, &OpOr},
      {Op::EXACTEQ, &OpExactEq},
      {Op::EQ, &OpEq},
      {Op::NE, &OpNe},
      {Op::LT, &OpLt},
      {Op::LE, &OpLe},
      {Op::GT, &OpGt},
      {Op::GE, &OpGe},
      {Op::FN_AADD, &OpAAdd},
  };
  for (const auto& r : rows) t[uint8_t(r.op)] = r.handler;
  return t;
}
}  // namespace

// The macro, inline and database opcodes are installed by their owners
// through RegisterOpcode; SUPER by the class system.
constinit std::array<OpHandler, 256> g_op_handlers = BuildHandlers();

DynSymbol* OperandPointer(const uint8_t* p) {
  DynSymbol* sym = SymbolFromHandle(ReadU32(p));
  // A handle that names no symbol is corrupt pcode: stop as for an invalid
  // opcode rather than follow it.
  if (sym == nullptr) ErrorFatal(kFatalInvalidOpcode);
  return sym;
}

// --- raising -------------------------------------------------------------------

uint16_t ErrorFromOpcode(uint16_t word) {
  ErrorRecord& r = g_pending_base_error;
  r = ErrorRecord{};
  r.severity = 2;
  r.flags =
      uint16_t(((word & 0x8000) ? ErrorFlag::kSubstitute : 0) | ((word & 0x4000) ? ErrorFlag::kRetry : 0));
  r.gen_code = uint16_t((word >> 6) & 0x1F);
  r.sub_code = uint16_t(1000 + (word & 0x7FF));
  r.operation = OpNameText(word & 0x3F);
  r.sub_system = "BASE";
  return uint16_t((word >> 11) & 7);
}

uint16_t VmRaise(uint16_t status) {
  const uint8_t* op_start = g_op_start != nullptr ? g_op_start : g_vm.ip - 1;
  g_op_start = nullptr;
  if (g_vm.flags & VmFlag::kProbe) {
    g_vm.call_status = kUnwind;
    return kUnwind;
  }
  if (status != kUnwind) {
    uint16_t operands = ErrorFromOpcode(status);
    uint16_t answer = ErrorRaiseArgs(&g_pending_base_error, operands);
    if (answer == 0) return 0;
    if (answer == 1) {
      g_vm.ip = op_start;
      return 0;
    }
  }
  g_vm.call_status = kUnwind;
  const uint8_t* recover = SeqRestore(g_vm.depth);
  if (recover != nullptr) {
    g_vm.ip = recover;
    g_vm.call_status = 0;
    return 0;
  }
  return kUnwind;
}

// --- the loop ------------------------------------------------------------------

namespace {

// The opcodes VmExecute runs itself, in the order of its label table.
enum HotClass : uint8_t {
  kTable,
  kPushLocal,
  kPopLocal,
  kPushInt,
  kPushWord,
  kPushZero,
  kPushOne,
  kPushNil,
  kPushTrue,
  kPushFalse,
  kPop,
  kLine,
  kNop,
  kJump,
  kJumpCond,
  kEnd,
  kIdle,
  kCompare,
  kPlus,
  kMinus,
  kInc,
  kDec,
  kFrame,
  kPushStatic,
  kPopStatic,
  kPushSymNil,
  kRetValue,
  kMult,
  kMod,
  kArrayGet,
  kArrayPut,
  kPushDbl,
  kPushSym,
  kPushSelf,
  kStaticsBase,
  kPushBlockLocal,
  kDiv,
  kCompareNe,
  kCompareLt,
  kCompareLe,
  kCompareGt,
  kCompareGe,
  kCompareExact,
  kAAdd,
  kFnInt,
  kFnSubstr3,
  kPushNullStr,
  kFnStr2,
  kPushStr,
  kHotClassCount
};

constexpr std::array<uint8_t, 256> BuildHotClasses() {
  std::array<uint8_t, 256> t{};
  const struct {
    Op op;
    HotClass hot;
  } rows[] = {
      {Op::PUSHLOCAL, kPushLocal},
      {Op::POPLOCAL, kPopLocal},
      {Op::PUSHINT, kPushInt},
      {Op::PUSHWORD, kPushWord},
      {Op::PUSHZERO, kPushZero},
      {Op::PUSHONE, kPushOne},
      {Op::PUSHNIL, kPushNil},
      {Op::PUSHTRUE, kPushTrue},
      {Op::PUSHFALSE, kPushFalse},
      {Op::POP, kPop},
      {Op::LINE, kLine},
      {Op::NOP, kNop},
      {Op::NOP2, kNop},
      {Op::JUMP, kJump},
      {Op::JUMPFALSE, kJumpCond},
      {Op::JUMPTRUE, kJumpCond},
      {Op::ENDPROC, kEnd},
      {Op::ENDBLOCK, kEnd},
      {Op::IDLE, kIdle},
      {Op::LT, kCompareLt},
      {Op::LE, kCompareLe},
      {Op::GT, kCompareGt},
      {Op::GE, kCompareGe},
      {Op::EQ, kCompare},
      {Op::NE, kCompareNe},
      {Op::EXACTEQ, kCompareExact},
      {Op::FN_AADD, kAAdd},
      {Op::PLUS, kPlus},
      {Op::MINUS, kMinus},
      {Op::MULT, kMult},
      {Op::MOD, kMod},
      {Op::ARRAYGET, kArrayGet},
      {Op::ARRAYPUT, kArrayPut},
      {Op::INC, kInc},
      {Op::DEC, kDec},
      {Op::FRAME, kFrame},
      {Op::PUSHSTATIC, kPushStatic},
      {Op::POPSTATIC, kPopStatic},
      {Op::PUSHSYMNIL, kPushSymNil},
      {Op::RETVALUE, kRetValue},
      {Op::PUSHDBL, kPushDbl},
      {Op::PUSHSYM, kPushSym},
      {Op::PUSHSELF, kPushSelf},
      {Op::STATICSBASE, kStaticsBase},
      {Op::PUSHBLOCKLOCAL, kPushBlockLocal},
      {Op::DIV, kDiv},
      {Op::FN_INT, kFnInt},
      {Op::FN_SUBSTR3, kFnSubstr3},
      {Op::PUSHNULLSTR, kPushNullStr},
      {Op::FN_STR2, kFnStr2},
      {Op::PUSHSTR, kPushStr},
  };
  for (const auto& r : rows) t[uint8_t(r.op)] = r.hot;
  return t;
}
constexpr std::array<uint8_t, 256> kHotClass = BuildHotClasses();

// The optimised builds inline the helpers marked with this, where GCC
// would call them out of line and the loop's values would spill around the
// call; an unoptimised build calls them, so that their locals add nothing
// to the interpreter's native frame.
#if defined(__OPTIMIZE__)
#define LV_LOOP_INLINE [[gnu::always_inline]] inline
#else
#define LV_LOOP_INLINE inline
#endif

// The tests of a FOR (<= and >=) and < come first, told apart by tests in
// turn: in the fused loop test the operator is not a constant, and a
// switch of all of them would be an indirect jump.
template <class T>
LV_LOOP_INLINE bool CompareValues(Op op, T a, T b) {
  if (op == Op::LE) return a <= b;
  if (op == Op::GE) return a >= b;
  if (op == Op::LT) return a < b;
  switch (op) {
    case Op::GT:
      return a > b;
    case Op::NE:
      return a != b;
    default:
      return a == b;  // EQ, EXACTEQ
  }
}

// The type words of two items as one value, so that a pair of types is
// tested with one compare.
constexpr uint32_t TypePair(uint16_t left, uint16_t right) { return uint32_t(left) << 16 | right; }
constexpr uint32_t kIntInt = TypePair(ItemType::kInteger, ItemType::kInteger);
constexpr uint32_t kIntDbl = TypePair(ItemType::kInteger, ItemType::kDouble);
constexpr uint32_t kDblInt = TypePair(ItemType::kDouble, ItemType::kInteger);
constexpr uint32_t kDblDbl = TypePair(ItemType::kDouble, ItemType::kDouble);
inline uint32_t TypePair(const Item* left, const Item* right) { return TypePair(left->type, right->type); }

inline uint16_t AtMost9(uint32_t decimals) { return uint16_t(decimals > 9 ? 9 : decimals); }

// The arithmetic opcodes of two numbers, as their handlers answer them
// (operators.cpp, OpMod): the result goes to `out`, which may be `left`,
// once both operands are read. False, with `out` untouched, for every case
// the handler must take: other types (references included), an integer
// sum or difference that leaves the 32-bit range, a divisor of 0.
//   + -  integers: an integer of width 0; with a double: width 0, the
//        larger decimals (an integer counts 0), at most 9
//   *    a double of width 0, the decimals summed (at most 9), as OpMult
//   / %  a double of width 0 with SET DECIMALS decimals
// Two integers are tested first, with a compare of each type word: that
// is cheaper than building the pair, which the other cases then test.
inline bool BothInt(const Item* left, const Item* right) {
  return left->type == ItemType::kInteger && right->type == ItemType::kInteger;
}

// + and - of two integers: false when the answer leaves the 32-bit range.
template <Op kOp>
[[gnu::always_inline]] inline bool IntArith(int32_t left, int32_t right, Item* out) {
  const int64_t r = kOp == Op::PLUS ? int64_t(left) + right : int64_t(left) - right;
  if (r <= INT32_MIN || r >= INT32_MAX) return false;
  out->SetInt(int32_t(r));
  return true;
}
template <Op kOp>
[[gnu::always_inline]] inline bool IntArith(const Item* left, const Item* right, Item* out) {
  return IntArith<kOp>(left->v.i, right->v.i, out);
}

template <Op kOp>
[[gnu::always_inline]] inline bool Arith(const Item* left, const Item* right, Item* out) {
  if constexpr (kOp == Op::PLUS || kOp == Op::MINUS) {
    if (BothInt(left, right)) return IntArith<kOp>(left, right, out);
    const uint32_t pair = TypePair(left, right);
    double a, b;
    uint16_t decimals;
    if (pair == kDblDbl) {
      a = left->v.d, b = right->v.d;
      decimals = AtMost9(left->decimals > right->decimals ? left->decimals : right->decimals);
    } else if (pair == kIntDbl) {
      a = double(left->v.i), b = right->v.d;
      decimals = AtMost9(right->decimals);
    } else if (pair == kDblInt) {
      a = left->v.d, b = double(right->v.i);
      decimals = AtMost9(left->decimals);
    } else {
      return false;
    }
    out->SetDouble(kOp == Op::PLUS ? a + b : a - b, 0, decimals);
    return true;
  } else {
    if constexpr (kOp == Op::MOD) {
      // Two integers divide as integers but for a divisor of 0 or -1
      // (INT32_MIN % -1 traps), which the double path below takes.
      if (BothInt(left, right) && right->v.i != 0 && right->v.i != -1) {
        const int32_t r = left->v.i % right->v.i;
        out->SetDouble(r != 0 ? double(r) : std::copysign(0.0, double(left->v.i)), 0,
                       SetNumber(SetId::kDecimals));
        return true;
      }
    }
    const uint32_t pair = TypePair(left, right);
    double a, b;
    if (pair == kDblDbl) {
      a = left->v.d, b = right->v.d;
    } else if (pair == kIntInt) {
      a = double(left->v.i), b = double(right->v.i);
    } else if (pair == kDblInt) {
      a = left->v.d, b = double(right->v.i);
    } else if (pair == kIntDbl) {
      a = double(left->v.i), b = right->v.d;
    } else {
      return false;
    }
    if constexpr (kOp == Op::MULT) {
      const uint16_t decimals = AtMost9(uint32_t(left->decimals) + right->decimals);
      out->SetDouble(a * b, 0, decimals);
      return true;
    }
    if constexpr (kOp == Op::MOD) {
      // Remainder's first case, whole numbers within 32 bits, with the test
      // of the divisor for 0 made on the integer (a above -2^31 cannot
      // trap the division by -1).
      constexpr double kNarrow = 2147483648.0;  // 2^31
      if (std::fabs(a) < kNarrow && std::fabs(b) < kNarrow) {
        const auto whole_a = int32_t(a), whole_b = int32_t(b);
        if (double(whole_a) == a && double(whole_b) == b && whole_b != 0) {
          const int32_t r = whole_a % whole_b;
          out->SetDouble(r != 0 ? double(r) : std::copysign(0.0, a), 0, SetNumber(SetId::kDecimals));
          return true;
        }
      }
    }
    if (b == 0.0) return false;
    // MOD has made Remainder's first test above.
    out->SetDouble(kOp == Op::DIV ? a / b : RemainderWide(a, b), 0, SetNumber(SetId::kDecimals));
    return true;
  }
}

// Arith for the operators that take a literal at once (op_pushword and
// kin). There are many such paths; the optimised builds inline each one,
// while an unoptimised build calls them, since there each inlined copy
// would add its own locals to the interpreter's frame, and a deep recursion
// would run out of native stack sooner.
#if defined(__OPTIMIZE__)
#define LV_FUSED_ARITH [[gnu::always_inline]] inline
#else
#define LV_FUSED_ARITH [[gnu::noinline]]
#endif
template <Op kOp>
LV_FUSED_ARITH bool LiteralArith(const Item* left, const Item* right, Item* out) {
  return Arith<kOp>(left, right, out);
}
// True when x is a double whose header (width 0, at most 9 decimals, no
// view) is the one that a sum, difference or product of it and a whole
// literal writes, so that only its value need change. One test: the
// header less the type of a double, rotated by 32 bits, is the decimals
// alone exactly when the type is a double and the width and the view are
// 0; any other type, width or view sets a bit above the low 16.
inline bool KeepsDoubleHeader(const Item* x) {
  uint64_t head;
  std::memcpy(&head, static_cast<const void*>(x), sizeof head);
  return std::rotr(head - ItemType::kDouble, 32) <= 9;
}
// The two below take the number x below a literal and replace it with the
// answer that Arith gives for x and the literal once pushed; false, with x
// untouched, where Arith answers false. The literal's kind is known, so
// only x's type is tested.
//
// A whole literal k (PUSHWORD 0..65535, PUSHONE 1), as the integer that its
// push makes (decimals 0).
template <Op kOp>
LV_FUSED_ARITH bool WholeLiteralArith(Item* x, int32_t k) {
  if (x->type == ItemType::kInteger) {
    if constexpr (kOp == Op::PLUS || kOp == Op::MINUS) {
      return IntArith<kOp>(x->v.i, k, x);
    } else if constexpr (kOp == Op::MULT) {
      x->SetDouble(double(x->v.i) * double(k), 0, AtMost9(x->decimals));
      return true;
    } else if constexpr (kOp == Op::MOD) {
      // k is never -1 (INT32_MIN % -1 traps): the literals are at least 0.
      if (k == 0) return false;
      const int32_t r = x->v.i % k;
      x->SetDouble(r != 0 ? double(r) : std::copysign(0.0, double(x->v.i)), 0, SetNumber(SetId::kDecimals));
      return true;
    } else {
      if (k == 0) return false;
      x->SetDouble(double(x->v.i) / double(k), 0, SetNumber(SetId::kDecimals));
      return true;
    }
  }
  if constexpr (kOp == Op::PLUS || kOp == Op::MINUS || kOp == Op::MULT) {
    if (KeepsDoubleHeader(x)) {
      const double a = x->v.d;
      x->v.d = kOp == Op::PLUS ? a + double(k) : kOp == Op::MINUS ? a - double(k) : a * double(k);
      return true;
    }
  }
  if (x->type != ItemType::kDouble) return false;
  const double a = x->v.d;
  if constexpr (kOp == Op::PLUS || kOp == Op::MINUS) {
    x->SetDouble(kOp == Op::PLUS ? a + double(k) : a - double(k), 0, AtMost9(x->decimals));
  } else if constexpr (kOp == Op::MULT) {
    x->SetDouble(a * double(k), 0, AtMost9(x->decimals));
  } else if constexpr (kOp == Op::MOD) {
    if (k == 0) return false;
    x->SetDouble(RemainderByWhole(a, uint64_t(k)), 0, SetNumber(SetId::kDecimals));
  } else {
    if (k == 0) return false;
    x->SetDouble(a / double(k), 0, SetNumber(SetId::kDecimals));
  }
  return true;
}
// A double literal k with its decimals (PUSHDBL), a double as its push
// makes it; its width takes no part in the answer.
template <Op kOp>
LV_FUSED_ARITH bool DoubleLiteralArith(Item* x, double k, uint16_t k_decimals) {
  // A double whose header the answer keeps (see KeepsDoubleHeader): a
  // product by a literal without decimals, a sum or difference with one of
  // no more decimals than x.
  if constexpr (kOp == Op::PLUS || kOp == Op::MINUS || kOp == Op::MULT) {
    if (KeepsDoubleHeader(x) && (kOp == Op::MULT ? k_decimals == 0 : x->decimals >= k_decimals)) {
      const double a = x->v.d;
      x->v.d = kOp == Op::PLUS ? a + k : kOp == Op::MINUS ? a - k : a * k;
      return true;
    }
  }
  double a;
  uint16_t x_decimals;
  if (x->type == ItemType::kDouble) {
    a = x->v.d, x_decimals = x->decimals;
  } else if (x->type == ItemType::kInteger) {
    a = double(x->v.i), x_decimals = x->decimals;
  } else {
    return false;
  }
  if constexpr (kOp == Op::PLUS || kOp == Op::MINUS) {
    // An integer x counts 0 decimals.
    const uint16_t decimals = x->type == ItemType::kInteger
                                  ? AtMost9(k_decimals)
                                  : AtMost9(x_decimals > k_decimals ? x_decimals : k_decimals);
    x->SetDouble(kOp == Op::PLUS ? a + k : a - k, 0, decimals);
  } else if constexpr (kOp == Op::MULT) {
    x->SetDouble(a * k, 0, AtMost9(uint32_t(x_decimals) + k_decimals));
  } else if constexpr (kOp == Op::MOD) {
    // Remainder's answer: whole operands below 2^53 take the exact
    // remainder, and every other pair fmod's, a divisor of 0 excepted.
    const double magnitude = std::fabs(k);
    double r;
    if (magnitude < 9007199254740992.0 && double(int64_t(magnitude)) == magnitude) {
      const auto m = int64_t(magnitude);
      if (m == 0) return false;
      if (x->type == ItemType::kInteger && m < 2147483648) {
        // Two whole numbers within 32 bits, as Arith divides them.
        const int32_t whole = x->v.i % int32_t(m);
        x->SetDouble(whole != 0 ? double(whole) : std::copysign(0.0, a), 0, SetNumber(SetId::kDecimals));
        return true;
      }
      r = RemainderByWhole(a, uint64_t(m));
    } else {
      r = std::fmod(a, k);  // k is no zero here
    }
    x->SetDouble(r, 0, SetNumber(SetId::kDecimals));
  } else {
    if (k == 0.0) return false;
    x->SetDouble(a / k, 0, SetNumber(SetId::kDecimals));
  }
  return true;
}
// The comparison op of a number with a whole literal, answered as
// CompareNumbers answers it once the literal is pushed as an integer (a
// double beside it compares as a double); false for every other value.
LV_FUSED_ARITH bool CompareWithLiteral(Op op, const Item* left, int32_t literal, bool* answer) {
  if (left->type == ItemType::kInteger) {
    *answer = CompareValues(op, left->v.i, literal);
    return true;
  }
  if (left->type == ItemType::kDouble) {
    *answer = CompareValues(op, left->v.d, double(literal));
    return true;
  }
  return false;
}
#undef LV_FUSED_ARITH

// A comparison of two numbers as the handlers answer it after their
// coercion (an integer beside a double becomes a double); false for every
// other pair.
[[gnu::always_inline]] inline bool CompareNumbers(Op op, const Item* left, const Item* right, bool* answer) {
  if (BothInt(left, right)) {
    *answer = CompareValues(op, left->v.i, right->v.i);
    return true;
  }
  const uint32_t pair = TypePair(left, right);
  if (pair == kDblDbl) {
    *answer = CompareValues(op, left->v.d, right->v.d);
  } else if (pair == kIntDbl) {
    *answer = CompareValues(op, double(left->v.i), right->v.d);
  } else if (pair == kDblInt) {
    *answer = CompareValues(op, left->v.d, double(right->v.i));
  } else {
    return false;
  }
  return true;
}

// The element of `array` that `index` selects, or null unless the array is
// an array and the index a number within 1..count. A double index is
// truncated, as the element handlers do (a product such as i * i is a
// double even when whole): truncated once it is known to fit 32 bits, it is
// within 1..count exactly when the double is within 1..count + 1.
inline Item* ElementAt(const Item* array, const Item* index) {
  if (!array->IsArray()) return nullptr;
  GcBody* body = array->v.node;
  if (index->type == ItemType::kInteger) {
    return index->v.i > 0 && uint32_t(index->v.i) <= body->length ? &body->elements[index->v.i - 1] : nullptr;
  }
  if (index->type == ItemType::kDouble && index->v.d >= 1.0 && index->v.d < 2147483648.0) {
    const auto whole = uint32_t(int32_t(index->v.d));
    return whole <= body->length ? &body->elements[whole - 1] : nullptr;
  }
  return nullptr;
}

// --- sequences run as one ------------------------------------------------------
// A few opcodes look at the opcodes after them; when these make one of the
// sequences below and the operands are of the kinds the fast paths know,
// the whole sequence runs at once and the loop goes on after it. Otherwise
// the opcode runs alone, and the others after it, one by one, as ever. The
// pcode is not changed: a jump into the middle of a sequence runs its
// opcodes one by one. A LINE that begins a sequence, and the LINE within
// the sum after a logical's store, set the line first, as the opcode
// would; an IDLE that begins one runs its own test first, and an IDLE
// that ends one runs as it would run alone. Apart from that IDLE's idle
// step, none of their fast paths can raise an error or run other code, so
// no error address or line is at stake; each
// leaves the stack as the opcodes would, and takes the fast path only where
// their pushes would fit. The joins of strings make a node, which may
// collect as the handlers' nodes may: the stack is synchronised first.
//   IDLE, then a loop test (LoopTest)      the comparison of two locals or of
//                                          a local and a literal, jumping,
//                                          and a LINE it leads to run at once
//   a comparison, a conditional jump       the jump taken at once (op_compare)
//   INC or DEC, POPLOCAL (op_inc, op_dec)  the number stored at once
//   LINE, PUSHLOCAL (op_line)              the local pushed at once
//   PUSHSTATIC, PUSHLOCAL (op_pushstatic)  the local pushed at once
//   LINE, PUSHLOCAL v, INC, POPLOCAL v     v stepped in place, and an IDLE
//   (op_line: v++, a FOR's step)           after it run at once, with the
//     then IDLE, PUSHLOCAL v, PUSHLOCAL    FOR's test of v against its
//     or PUSHWORD, LE, JUMPTRUE            limit (SteppedTest)
//   PUSHTRUE or PUSHFALSE, PUSHLOCAL array, PUSHLOCAL index, ARRAYPUT
//                                          the logical written at once
//     then LINE, PUSHLOCAL a, PUSHLOCAL b, PLUS, POPLOCAL a (AddInto)
//                                          the line set and the sum stored,
//                                          and an IDLE after it run at once
//   ARRAYGET, JUMPFALSE or JUMPTRUE        a logical element taken by the
//                                          jump at once (op_arrayget)
//   PUSHWORD, PUSHONE or PUSHDBL, then     the literal taken as the right
//   + - * / % (op_pushword and kin), then  operand, and the answer stored
//   POPLOCAL, or + or - of the value below at once or taken by the + or -
//                                          after it; INT of a quotient too
//   PUSHWORD, PUSHONE or PUSHZERO, then a  the literal compared at once
//   comparison, then a conditional jump    with the number below, and the
//                                          jump taken at once
//   AADD, POP                              the answer dropped at once
//   FRAME, LINE (op_frame)                 the line set at once, when the
//                                          frame needs nothing dropped or
//                                          pushed
//   FRAME, STATICSBASE (op_frame)          the statics set at once, after
//                                          the locals
//   PUSHZERO, PUSHONE or PUSHNULLSTR, then the literal stored at once
//   POPLOCAL (op_pushzero and kin)
//   RETVALUE, ENDPROC (op_retvalue)        the pcode ended at once
//   FN_STR2 of two integers, then PUSHSTR the digits joined with the
//   and PLUS (op_fn_str2)                  literal at once, without a node
//                                          for either
//   SUBSTR(s, n, k), PLUS onto a string    the substring joined at once
//   (op_fn_substr3), or PLUS of two        without a node of its own, and a
//   strings (plus_strings), then POPLOCAL  POPLOCAL after it stored at once
//   PUSHWORD, FN_SUBSTR3 (op_pushword)     the count taken without its push
//   PUSHSTR, PLUS onto a string, then      the literal joined at once
//   POPLOCAL (op_pushstr)                  without a node of its own, and a
//                                          POPLOCAL after it stored at once

constexpr std::array<bool, 256> BuildComparisons() {
  std::array<bool, 256> t{};
  for (Op op : {Op::LT, Op::LE, Op::GT, Op::GE, Op::EQ, Op::NE, Op::EXACTEQ}) t[uint8_t(op)] = true;
  return t;
}
constexpr std::array<bool, 256> kComparison = BuildComparisons();

// For each opcode byte: 1 for JUMPFALSE, 2 for JUMPTRUE, 0 for every
// other, so that a comparison's answer (0 or 1) takes the jump when it is
// the kind less one.
constexpr std::array<uint8_t, 256> BuildConditionalJumps() {
  std::array<uint8_t, 256> t{};
  t[uint8_t(Op::JUMPFALSE)] = 1;
  t[uint8_t(Op::JUMPTRUE)] = 2;
  return t;
}
constexpr std::array<uint8_t, 256> kConditionalJump = BuildConditionalJumps();

// Where a comparison's answer leads when a conditional jump takes it at
// `next` (or at the end of a JUMP at `next`: the test of a FOR with a
// variable STEP); null when no conditional jump follows, and the logical
// is to be pushed. The conditional jump, the commoner, is told by one
// table lookup before the JUMP is tested.
inline const uint8_t* ConditionalTarget(const uint8_t* next, bool answer) {
  unsigned kind = kConditionalJump[*next];
  if (kind == 0) {
    if (*next != uint8_t(Op::JUMP)) return nullptr;
    next += 3 + ReadI16(next + 1);
    kind = kConditionalJump[*next];
    if (kind == 0) return nullptr;
  }
  return kind - 1 == unsigned(answer) ? next + 3 + ReadI16(next + 1) : next + 3;
}

// A loop's test, PUSHLOCAL a, then PUSHLOCAL b, PUSHWORD, PUSHONE, PUSHZERO
// or PUSHINT, then a comparison and the conditional jump that takes its
// answer (ConditionalTarget), run on the locals without pushing them: the
// address the jump leads to, or null when the pcode at `ip` is not such a
// test or its operands are not two numbers (the opcodes then run one by
// one, as ever). A whole literal is compared as CompareNumbers compares
// the integer that its push would make (with a double as a double),
// without an item for it. The optimised builds inline it (LV_LOOP_INLINE).
LV_LOOP_INLINE const uint8_t* LoopTest(Item* locals, const uint8_t* ip) {
  if (ip[0] != uint8_t(Op::PUSHLOCAL)) return nullptr;
  const Item* a = locals + ReadU16(ip + 1);
  const uint8_t* q = ip + 6;  // the comparison
  bool answer;
  // Tested in turn, most frequent first: a switch would be an indirect jump.
  const uint8_t second = ip[3];
  if (second == uint8_t(Op::PUSHLOCAL)) {
    const Item* b = locals + ReadU16(ip + 4);
    if (!kComparison[*q]) return nullptr;
    if (a->type & ItemType::kAnyRef) a = ItemDeref(const_cast<Item*>(a));
    if (b->type & ItemType::kAnyRef) b = ItemDeref(const_cast<Item*>(b));
    if (!CompareNumbers(static_cast<Op>(*q), a, b, &answer)) return nullptr;
  } else {
    int32_t literal;
    if (second == uint8_t(Op::PUSHWORD)) {
      literal = ReadU16(ip + 4);
    } else if (second == uint8_t(Op::PUSHONE) || second == uint8_t(Op::PUSHZERO)) {
      literal = second == uint8_t(Op::PUSHONE) ? 1 : 0;
      q = ip + 4;
    } else if (second == uint8_t(Op::PUSHINT)) {
      literal = ReadI16(ip + 4);
    } else {
      return nullptr;
    }
    if (!kComparison[*q]) return nullptr;
    if (a->type & ItemType::kAnyRef) a = ItemDeref(const_cast<Item*>(a));
    if (a->type == ItemType::kInteger) {
      answer = CompareValues(static_cast<Op>(*q), a->v.i, literal);
    } else if (a->type == ItemType::kDouble) {
      answer = CompareValues(static_cast<Op>(*q), a->v.d, double(literal));
    } else {
      return nullptr;
    }
  }
  return ConditionalTarget(q + 1, answer);
}

// The test of a FOR without STEP at `ip`, right after its counter `v`, a
// local that is no reference, was stepped to an integer (op_line): the
// address the jump leads to when the test is PUSHLOCAL v, then PUSHLOCAL
// or PUSHWORD, LE and JUMPTRUE, and the limit a number; null otherwise,
// and LoopTest then takes the test as ever. The answer is CompareNumbers'
// for the integer and the limit, or for the literal's integer.
LV_LOOP_INLINE const uint8_t* SteppedTest(Item* locals, const uint8_t* ip, const Item* v) {
  if (ip[0] != uint8_t(Op::PUSHLOCAL) || locals + ReadU16(ip + 1) != v ||
      ReadU16(ip + 6) != (uint8_t(Op::LE) | uint8_t(Op::JUMPTRUE) << 8))
    return nullptr;
  bool answer;
  if (ip[3] == uint8_t(Op::PUSHLOCAL)) {
    const Item* b = locals + ReadU16(ip + 4);
    if (b->type & ItemType::kAnyRef) b = ItemDeref(const_cast<Item*>(b));
    if (b->type == ItemType::kInteger) {
      answer = v->v.i <= b->v.i;
    } else if (b->type == ItemType::kDouble) {
      answer = double(v->v.i) <= b->v.d;
    } else {
      return nullptr;
    }
  } else if (ip[3] == uint8_t(Op::PUSHWORD)) {
    answer = v->v.i <= int32_t(ReadU16(ip + 4));
  } else {
    return nullptr;
  }
  return answer ? ip + 10 + ReadI16(ip + 8) : ip + 10;
}

// The local of a POPLOCAL at `at`, where a fused path may store its answer
// itself as POPLOCAL would (the answers are numbers or plain strings, with
// no memo bit to drop); null when no POPLOCAL is there or its local is a
// reference, whose store POPLOCAL makes. Not forced inline: an
// unoptimised build calls it, so that its copies add nothing to the
// interpreter's native frame.
inline Item* PlainPopTarget(Item* locals, const uint8_t* at) {
  if (*at != uint8_t(Op::POPLOCAL)) return nullptr;
  Item* const target = locals + ReadU16(at + 1);
  return (target->type & ItemType::kAnyRef) == 0 ? target : nullptr;
}

// a := a + b, PUSHLOCAL a, PUSHLOCAL b, PLUS, POPLOCAL a (the step of
// every FOR with a STEP), run on the locals without pushing them: true
// once the sum is stored in a, as POPLOCAL would store it (a sum is a
// number: it has no memo bit to drop). False, with nothing changed, when
// the pcode at `ip` is not such a sum or it is one that PLUS leaves to its
// handler (see Arith); an a that is a reference is no number to Arith, so
// POPLOCAL makes its store. The caller has made sure that the two pushes
// would fit.
inline bool AddInto(Item* locals, const uint8_t* ip) {
  if (ip[0] != uint8_t(Op::PUSHLOCAL) || ip[3] != uint8_t(Op::PUSHLOCAL) || ip[6] != uint8_t(Op::PLUS) ||
      ip[7] != uint8_t(Op::POPLOCAL) || ReadU16(ip + 8) != ReadU16(ip + 1))
    return false;
  Item* a = locals + ReadU16(ip + 1);
  const Item* b = locals + ReadU16(ip + 4);
  if (b->type & ItemType::kAnyRef) b = ItemDeref(const_cast<Item*>(b));
  return Arith<Op::PLUS>(a, b, a);
}

// SUBSTR's string and start as the loop's SUBSTR takes them: a plain
// string with a node (a memo, whose bit the handler clears, and a string
// without a node go to the handler) and a number.
inline bool SubstrOperands(const Item* s, const Item* start) {
  return s->type == ItemType::kString && s->v.node != nullptr && (start->type & ItemType::kNumeric) != 0;
}

// JoinedText past its short case: any lengths, a node from anywhere.
[[gnu::noinline]] GcBody* JoinedTextSlow(const char* a, uint32_t l, const char* b, uint32_t r) {
  GcBody* const body = StringBodyNew(uint64_t(l) + r);
  char* const text = body->text;
  CopyNodeText(text, a, l);
  CopyNodeText(text + l, b, r);
  return body;
}

// A new string node of the text a (l bytes) then the text b (r bytes),
// either of which may be empty (b may then be null), for the joins that the
// loop makes: out of line, so that few of the loop's values live across its
// call. The node may collect, while the texts' nodes stay rooted. Two texts
// of up to 32 bytes each whose node waits on its free list (a key grown two
// bytes at a time, a number joined to a word) are joined here without a
// call, so that the function saves no registers; every other join goes to
// JoinedTextSlow, which makes the same node.
[[gnu::noinline]] GcBody* JoinedText(const char* a, uint32_t l, const char* b, uint32_t r) {
  if (l <= 32 && r <= 32) {
    const uint32_t n = l + r;
    if (GcNode* const node = NodeFromFreeList(NodeKind::kString, sizeof(GcNode) + n + 1)) {
      char* const text = static_cast<char*>(NodeInline(node));
      GcBody* const body = &node->body;
      body->length = n;
      body->text = text;
      CopyShortText(text, a, l);
      CopyShortText(text + l, b, r);
      text[n] = '\0';
      return body;
    }
  }
  return JoinedTextSlow(a, l, b, r);
}

// NumberJoined past its usual case: a node from anywhere.
[[gnu::noinline]] GcBody* NumberJoinedSlow(int32_t n, uint32_t width, const char* b, uint32_t r) {
  GcBody* const body = StringBodyNew(uint64_t(width) + r);
  FormatLong(n, uint16_t(width), 0, std::span<char>(body->text, width));
  CopyNodeText(body->text + width, b, r);
  return body;
}
// A new string node of the integer n as STR(n, width) writes it (width
// 1 to 32), then the text b (r bytes, none when b is null), for the loop's
// STR: out of line, as JoinedText. The digits are written straight into
// the node, which FormatLong fills to its width and never past it. Where
// the node waits on its free list, the text after the digits is copied
// first and the digits written last, so that only the node is kept across
// that call; every other case goes to NumberJoinedSlow, which makes the
// same node.
[[gnu::noinline]] GcBody* NumberJoined(int32_t n, uint32_t width, const char* b, uint32_t r) {
  const size_t length = size_t(width) + r;
  if (GcNode* const node = NodeFromFreeList(NodeKind::kString, sizeof(GcNode) + length + 1)) {
    char* const text = static_cast<char*>(NodeInline(node));
    GcBody* const body = &node->body;
    body->length = uint32_t(length);
    body->text = text;
    CopyNodeText(text + width, b, r);
    text[length] = '\0';
    FormatLong(n, uint16_t(width), 0, std::span<char>(text, width));
    return body;
  }
  return NumberJoinedSlow(n, width, b, r);
}

}  // namespace

uint16_t VmExecute(const uint8_t* pcode, SymbolEntry* block) {
  const uint8_t* saved_ip = g_vm.ip;
  SymbolEntry* saved_block = g_vm.block;
  g_vm.ip = pcode;
  g_vm.block = block;
  ++g_vm.depth;
  if (g_stack.top > g_stack.limit) StackOverflow();
  NativeStackCheck();
  g_vm.flags |= VmFlag::kRunning;
  // The run flag is set whenever a loop calls out (only the end opcodes
  // clear it, and they call nothing), and outside every loop nothing reads
  // it: so it is set here and again on leaving rather than saved.
  g_vm.run = true;
  const uint32_t with_depth = WithDepth();

  // Locals and parameters of this frame: locals[n] is local n. The frame
  // does not change while this pcode runs (calls restore it).
  Item* const locals = g_stack.base + g_vm.frame + 1;
  const Item* const limit = g_stack.limit;
  const uint8_t* ip = pcode;
  Item* top = g_stack.top;
  uint16_t answer = 0;

#define LV_SYNC_OUT() (g_vm.ip = ip, g_stack.top = top)
#define LV_SYNC_IN() (ip = g_vm.ip, top = g_stack.top)
#define LV_PUSH()                      \
  do {                                 \
    if (top >= limit) StackOverflow(); \
    ++top;                             \
  } while (0)

  // Threaded dispatch: kHotClass maps each opcode byte to its label here;
  // class 0 (every opcode without a label) calls its table handler.
  static void* const kLabels[] = {
      &&op_table,     &&op_pushlocal,  &&op_poplocal, &&op_pushint,    &&op_pushword,    &&op_pushzero,
      &&op_pushone,   &&op_pushnil,    &&op_pushtrue, &&op_pushfalse,  &&op_pop,         &&op_line,
      &&op_nop,       &&op_jump,       &&op_jumpcond, &&op_end,        &&op_idle,        &&op_compare,
      &&op_plus,      &&op_minus,      &&op_inc,      &&op_dec,        &&op_frame,       &&op_pushstatic,
      &&op_popstatic, &&op_pushsymnil, &&op_retvalue, &&op_mult,       &&op_mod,         &&op_arrayget,
      &&op_arrayput,  &&op_pushdbl,    &&op_pushsym,  &&op_pushself,   &&op_staticsbase, &&op_pushblocklocal,
      &&op_div,       &&op_ne,         &&op_lt,       &&op_le,         &&op_gt,          &&op_ge,
      &&op_exacteq,   &&op_aadd,       &&op_fn_int,   &&op_fn_substr3, &&op_pushnullstr, &&op_fn_str2,
      &&op_pushstr,
  };
  static_assert(sizeof kLabels / sizeof kLabels[0] == kHotClassCount);
  // The after-literal labels: where the opcode after a literal operator
  // whose answer is on the stack goes (LV_LITERAL_OP).
  static void* const kAfterLiteralLabels[] = {&&literal_then_poplocal, &&literal_then_plus,
                                              &&literal_then_minus};
  // Where a PUSHWORD goes by the opcode after its literal: the path of
  // its operator, the comparisons' paths, or its push alone.
  static void* const kWordLabels[] = {&&pushword_alone,   &&pushword_mult,  &&pushword_mod,
                                      &&pushword_plus,    &&pushword_minus, &&pushword_div,
                                      &&pushword_compare, &&pushword_substr};
  // Where a PUSHDBL goes by the opcode after its literal.
  static void* const kDoubleLabels[] = {&&pushdbl_alone, &&pushdbl_mult,  &&pushdbl_mod,
                                        &&pushdbl_plus,  &&pushdbl_minus, &&pushdbl_div};
  // The same, indexed by the opcode byte itself; its second part is the
  // table for the opcode after a literal operator, the same but for the
  // three that take its answer at once, its third PUSHWORD's and its
  // fourth PUSHDBL's, indexed by the opcode after the literal.
  static void* const* const kDispatch = [] {
    static void* table[1024];
    for (int i = 0; i < 256; ++i) {
      table[i] = table[256 + i] = kLabels[kHotClass[i]];
      table[512 + i] = kWordLabels[kComparison[i] ? 6 : 0];
      table[768 + i] = kDoubleLabels[0];
    }
    table[256 + uint8_t(Op::POPLOCAL)] = kAfterLiteralLabels[0];
    table[256 + uint8_t(Op::PLUS)] = kAfterLiteralLabels[1];
    table[256 + uint8_t(Op::MINUS)] = kAfterLiteralLabels[2];
    table[512 + uint8_t(Op::MULT)] = kWordLabels[1];
    table[512 + uint8_t(Op::MOD)] = kWordLabels[2];
    table[512 + uint8_t(Op::PLUS)] = kWordLabels[3];
    table[512 + uint8_t(Op::MINUS)] = kWordLabels[4];
    table[512 + uint8_t(Op::DIV)] = kWordLabels[5];
    table[512 + uint8_t(Op::FN_SUBSTR3)] = kWordLabels[7];
    table[768 + uint8_t(Op::MULT)] = kDoubleLabels[1];
    table[768 + uint8_t(Op::MOD)] = kDoubleLabels[2];
    table[768 + uint8_t(Op::PLUS)] = kDoubleLabels[3];
    table[768 + uint8_t(Op::MINUS)] = kDoubleLabels[4];
    table[768 + uint8_t(Op::DIV)] = kDoubleLabels[5];
    return table;
  }();

  // A comparison's answer (op_compare and the literal a comparison takes).
  bool compared;
  // SUBSTR's count, taken from its slot or from the PUSHWORD before it
  // (substr_counted).
  int32_t substr_count;

  // The opcode being run is ip[-1] until its operands are read; the table
  // handlers and the raising of an error keep its address.
  const uint8_t* op_start;
  uint16_t status;

#define LV_NEXT() goto* kDispatch[*ip++]

  LV_NEXT();

op_pushlocal : {
  const Item* v = locals + ReadU16(ip);
  ip += 2;
  if (v->type & ItemType::kAnyRef) v = ItemDeref(const_cast<Item*>(v));
  LV_PUSH();
  CopyItem(top, v);
  LV_NEXT();
}
op_poplocal : {
  Item* v = locals + ReadU16(ip);
  ip += 2;
  if (v->type & ItemType::kAnyRef) {
    LV_SYNC_OUT();
    PopToItem(v);
    LV_SYNC_IN();
    LV_NEXT();
  }
  DropMemoBit(top);
  CopyItem(v, top);
  top->type = ItemType::kNil;
  --top;
  LV_NEXT();
}
op_pushstatic : {
  const Item* v = g_vm.statics + ReadU16(ip);
  if (v->type & ItemType::kAnyRef) v = ItemDeref(const_cast<Item*>(v));
  // A PUSHLOCAL after it (SUBSTR(t, x % 676 + 1, 2): the text cut from,
  // then the start's first operand) is pushed at once, read through a
  // reference as PUSHLOCAL reads it, where both pushes fit; otherwise the
  // static is pushed alone, and stops on the overflow as ever.
  if (ip[2] == uint8_t(Op::PUSHLOCAL) && top + 1 < limit) {
    const Item* w = locals + ReadU16(ip + 3);
    if (w->type & ItemType::kAnyRef) w = ItemDeref(const_cast<Item*>(w));
    CopyItem(top + 1, v);
    CopyItem(top + 2, w);
    top += 2;
    ip += 5;
    LV_NEXT();
  }
  ip += 2;
  LV_PUSH();
  CopyItem(top, v);
  LV_NEXT();
}
op_popstatic : {
  Item* v = g_vm.statics + ReadU16(ip);
  ip += 2;
  if (v->type & ItemType::kAnyRef) {
    LV_SYNC_OUT();
    PopToItem(v);
    LV_SYNC_IN();
    LV_NEXT();
  }
  DropMemoBit(top);
  CopyItem(v, top);
  top->type = ItemType::kNil;
  --top;
  LV_NEXT();
}
op_pushsym:
  LV_PUSH();
  top->SetSymbol(OperandSymbol(ip));
  ip += 2;
  LV_NEXT();
op_pushself : {
  // As OpPushSelf: SELF (locals[0]), an object viewed through its own class.
  const Item* self = locals;
  if (self->type & ItemType::kAnyRef) self = ItemDeref(const_cast<Item*>(self));
  LV_PUSH();
  CopyItem(top, self);
  if (top->IsArray()) top->SetView(true, ItemNode(top)->class_handle);
  LV_NEXT();
}
op_pushblocklocal : {
  // A local of the frame the running block was made in; the locals of a
  // detached frame are an array, which the handler reads.
  if (g_vm.block_locals == kDetachedLocals) goto op_table;
  const Item* v = FrameSlot(g_vm.block_locals) + 1 + ReadU16(ip);
  ip += 2;
  if (v->type & ItemType::kAnyRef) v = ItemDeref(const_cast<Item*>(v));
  LV_PUSH();
  CopyItem(top, v);
  LV_NEXT();
}
op_staticsbase:
  g_vm.statics = g_temp.top - OperandSymbol(ip)->alias_area - 1;
  ip += 2;
  LV_NEXT();
op_pushsymnil:
  if (top + 1 >= limit) StackOverflow();
  top[1].SetSymbol(OperandSymbol(ip));
  top[2].SetNil();
  top += 2;
  ip += 2;
  LV_NEXT();
op_retvalue:
  // An ENDPROC after it (RETURN x) ends the pcode at once, as op_end does
  // (a jump to op_end from here made the loop's native frame 16 bytes larger).
  if (ReturnItem()->IsRef()) goto op_table;
  DropMemoBit(top);
  CopyItem(ReturnItem(), top);
  top->type = ItemType::kNil;
  --top;
  if (ip[0] == uint8_t(Op::ENDPROC)) {
    ++ip;
    LV_SYNC_OUT();
    goto done;
  }
  LV_NEXT();
  // A literal that the operator after it takes as its right operand (x %
  // 676, n - 1, s % 1000003) is taken at once without its push, where
  // WholeLiteralArith or DoubleLiteralArith answers the operator as Arith
  // would after the push and the push would fit (so that 667 comes at the
  // literal as before). The answer replaces the number below; a POPLOCAL
  // after the operator then stores it at once unless its local is a
  // reference, whose store POPLOCAL makes (a number has no memo bit to
  // drop); left on the stack, it is taken at once by a + or - after it of
  // the value below and it (s + i * 3 - ...), where Arith answers that too.
  // The opcode after the operator is dispatched by the second part of the
  // table, whose POPLOCAL, PLUS and MINUS are those paths
  // (literal_then_poplocal and kin), so that no other opcode after it pays
  // a test for them. Every other case pushes the literal, and the operator
  // runs alone. Each operator has a copy of the path of its own. PUSHWORD
  // finds its path by a third part of the table, indexed by the opcode
  // after its literal (one indirect jump in place of up to a dozen tests,
  // which a literal passed to a call paid in full), and PUSHDBL by a fourth;
  // PUSHONE tests its operators in turn.
// The end of a fused path that has stored the answer on the top of the
// stack into the local of the POPLOCAL at ip itself: the answer's slot is
// dropped and the POPLOCAL passed.
#define LV_STORED_INTO_POPLOCAL() \
  top->type = ItemType::kNil;     \
  --top;                          \
  ip += 3;                        \
  LV_NEXT()
// INT of a quotient (INT(x / 676)): a quotient is a double, whose INT
// op_fn_int takes at once.
#define LV_INT_OF_QUOTIENT()                     \
  if (*ip == uint8_t(Op::FN_INT)) {              \
    top->SetDouble(IntOfDouble(top->v.d), 0, 0); \
    ++ip;                                        \
    LV_NEXT();                                   \
  }
#define LV_LITERAL_OP_TAKEN(kOp, length, arith, alone) \
  if (top >= limit || !(arith)) goto alone;            \
  ip += (length) + 1;                                  \
  if constexpr (kOp == Op::DIV) {                      \
    LV_INT_OF_QUOTIENT();                              \
  }                                                    \
  goto* kDispatch[256 + *ip++];
#define LV_LITERAL_OP(kOp, length, arith, alone)   \
  if (ip[length] == uint8_t(kOp)) {                \
    LV_LITERAL_OP_TAKEN(kOp, length, arith, alone) \
  }
// A whole literal that a comparison after it takes as its right operand
// (IF n < 2) is compared at once with the number below, where
// CompareWithLiteral answers as op_compare would after the push and the
// push would fit; a conditional jump after the comparison takes the answer
// at once, as at compare_done, and otherwise the logical replaces the
// number below. Every other case pushes the literal, and the comparison
// runs alone. Behind one test of the table, <, >, == and = are tested in
// turn, each with a path of its own whose comparison is known; the others
// share one that tells them apart. More tests in turn would become a
// switch, whose table is an indirect jump. PUSHWORD reaches them by its
// table of the opcode after it.
#define LV_LITERAL_COMPARE(test, op, length, value, alone)                          \
  if (test) {                                                                       \
    if (top >= limit || !CompareWithLiteral(op, top, value, &compared)) goto alone; \
    ip += (length) + 1;                                                             \
    if (const uint8_t* to = ConditionalTarget(ip, compared); to != nullptr) {       \
      top->type = ItemType::kNil;                                                   \
      --top;                                                                        \
      ip = to;                                                                      \
      LV_NEXT();                                                                    \
    }                                                                               \
    top->SetLogical(compared);                                                      \
    LV_NEXT();                                                                      \
  }
#define LV_LITERAL_COMPARES(length, value, alone)                                             \
  if (kComparison[ip[length]]) {                                                              \
    LV_LITERAL_COMPARE(ip[length] == uint8_t(Op::LT), Op::LT, length, value, alone)           \
    LV_LITERAL_COMPARE(ip[length] == uint8_t(Op::GT), Op::GT, length, value, alone)           \
    LV_LITERAL_COMPARE(ip[length] == uint8_t(Op::EXACTEQ), Op::EXACTEQ, length, value, alone) \
    LV_LITERAL_COMPARE(ip[length] == uint8_t(Op::EQ), Op::EQ, length, value, alone)           \
    LV_LITERAL_COMPARE(true, static_cast<Op>(ip[length]), length, value, alone)               \
  }
op_pushint:
  LV_PUSH();
  top->SetInt(ReadI16(ip), 10);
  ip += 2;
  LV_NEXT();
op_pushword:
  goto* kDispatch[512 + ip[2]];
pushword_mult:
  LV_LITERAL_OP_TAKEN(Op::MULT, 2, WholeLiteralArith<Op::MULT>(top, ReadU16(ip)), pushword_alone)
pushword_mod:
  LV_LITERAL_OP_TAKEN(Op::MOD, 2, WholeLiteralArith<Op::MOD>(top, ReadU16(ip)), pushword_alone)
pushword_plus:
  LV_LITERAL_OP_TAKEN(Op::PLUS, 2, WholeLiteralArith<Op::PLUS>(top, ReadU16(ip)), pushword_alone)
pushword_minus:
  LV_LITERAL_OP_TAKEN(Op::MINUS, 2, WholeLiteralArith<Op::MINUS>(top, ReadU16(ip)), pushword_alone)
pushword_div:
  LV_LITERAL_OP_TAKEN(Op::DIV, 2, WholeLiteralArith<Op::DIV>(top, ReadU16(ip)), pushword_alone)
pushword_compare:
  LV_LITERAL_COMPARES(2, ReadU16(ip), pushword_alone)
pushword_substr:
  // SUBSTR's count (SUBSTR(s, n, 2)) is taken at once without its push,
  // where the loop's SUBSTR takes its operands and the push would fit.
  if (top < limit && SubstrOperands(top - 1, top)) {
    substr_count = ReadU16(ip);
    ip += 3;
    goto substr_counted;
  }
pushword_alone:
  LV_PUSH();
  top->SetInt(ReadU16(ip), 10);
  ip += 2;
  LV_NEXT();
op_pushdbl:
  goto* kDispatch[768 + ip[10]];
pushdbl_mod:
  LV_LITERAL_OP_TAKEN(Op::MOD, 10, DoubleLiteralArith<Op::MOD>(top, ReadDouble(ip + 2), ip[1]), pushdbl_alone)
pushdbl_mult:
  LV_LITERAL_OP_TAKEN(Op::MULT, 10, DoubleLiteralArith<Op::MULT>(top, ReadDouble(ip + 2), ip[1]),
                      pushdbl_alone)
pushdbl_plus:
  LV_LITERAL_OP_TAKEN(Op::PLUS, 10, DoubleLiteralArith<Op::PLUS>(top, ReadDouble(ip + 2), ip[1]),
                      pushdbl_alone)
pushdbl_div:
  LV_LITERAL_OP_TAKEN(Op::DIV, 10, DoubleLiteralArith<Op::DIV>(top, ReadDouble(ip + 2), ip[1]), pushdbl_alone)
pushdbl_minus:
  LV_LITERAL_OP_TAKEN(Op::MINUS, 10, DoubleLiteralArith<Op::MINUS>(top, ReadDouble(ip + 2), ip[1]),
                      pushdbl_alone)
pushdbl_alone:
  LV_PUSH();
  top->SetDouble(ReadDouble(ip + 2), ip[0], ip[1]);
  ip += 10;
  LV_NEXT();
  // A whole literal stored into a local (LOCAL n := 0, k := 1 before a
  // FOR) goes straight into the local of the POPLOCAL after it, unless that
  // local is a reference, whose store POPLOCAL makes; the push must fit, so
  // that 667 comes at the literal as before.
#define LV_LITERAL_STORE(value)                                                            \
  if (Item* const target = PlainPopTarget(locals, ip); target != nullptr && top < limit) { \
    target->SetInt(value, 10);                                                             \
    ip += 3;                                                                               \
    LV_NEXT();                                                                             \
  }
op_pushzero:
  LV_LITERAL_COMPARES(0, 0, pushzero_alone)
  LV_LITERAL_STORE(0)
pushzero_alone:
  LV_PUSH();
  top->SetInt(0, 10);
  LV_NEXT();
op_pushone:
  LV_LITERAL_OP(Op::PLUS, 0, WholeLiteralArith<Op::PLUS>(top, 1), pushone_alone)
  LV_LITERAL_OP(Op::MINUS, 0, WholeLiteralArith<Op::MINUS>(top, 1), pushone_alone)
  LV_LITERAL_COMPARES(0, 1, pushone_alone)
  LV_LITERAL_STORE(1)
pushone_alone:
  LV_PUSH();
  top->SetInt(1, 10);
  LV_NEXT();
  // The opcode after a literal operator whose answer is on the stack,
  // when it takes that answer at once (ip is past it, as at its label): a
  // POPLOCAL stores it unless its local is a reference, whose store
  // POPLOCAL makes (a number has no memo bit to drop); a + or - of the
  // value below takes it where Arith answers. Otherwise the opcode runs as
  // ever.
literal_then_poplocal:
  if (Item* const target = locals + ReadU16(ip); (target->type & ItemType::kAnyRef) == 0) {
    CopyItem(target, top);
    top->type = ItemType::kNil;
    --top;
    ip += 2;
    LV_NEXT();
  }
  goto op_poplocal;
#define LV_LITERAL_THEN(kOp, general)             \
  if (LiteralArith<kOp>(top - 1, top, top - 1)) { \
    top->type = ItemType::kNil;                   \
    --top;                                        \
    LV_NEXT();                                    \
  }                                               \
  goto general;
literal_then_plus:
  LV_LITERAL_THEN(Op::PLUS, op_plus)
literal_then_minus:
  LV_LITERAL_THEN(Op::MINUS, op_minus)
#undef LV_LITERAL_THEN
#undef LV_LITERAL_OP
#undef LV_LITERAL_OP_TAKEN
#undef LV_LITERAL_COMPARE
#undef LV_LITERAL_COMPARES
#undef LV_LITERAL_STORE
#undef LV_INT_OF_QUOTIENT
op_pushnil:
  LV_PUSH();
  top->SetNil();
  LV_NEXT();
op_pushnullstr : {
  // The shared empty string, as OpPushNullStr pushes it, stored at once
  // into the local of a POPLOCAL after it (LOCAL c := "") unless that local
  // is a reference, whose store POPLOCAL makes. The push must fit, so that
  // 667 comes here as before, with the registers synchronised as the
  // handler has them.
  LV_SYNC_OUT();
  if (top >= limit) StackOverflow();
  GcBody* const body = EmptyStringBody();
  if (Item* const target = PlainPopTarget(locals, ip)) {
    SetStringItem(target, body);
    ip += 3;
    LV_NEXT();
  }
  ++top;
  SetStringItem(top, body);
  LV_NEXT();
}
// A logical stored into an element, PUSHLOCAL array, PUSHLOCAL index,
// ARRAYPUT, is written at once when the index is within the array (as
// ARRAYPUT's own fast path); every other case pushes the logical.
#define LV_LOGICAL(flag)                                                              \
  if (ip[0] == uint8_t(Op::PUSHLOCAL) && ip[3] == uint8_t(Op::PUSHLOCAL) &&           \
      ip[6] == uint8_t(Op::ARRAYPUT) && top + 2 < limit) {                            \
    const Item* array = locals + ReadU16(ip + 1);                                     \
    const Item* index = locals + ReadU16(ip + 4);                                     \
    if (array->type & ItemType::kAnyRef) array = ItemDeref(const_cast<Item*>(array)); \
    if (index->type & ItemType::kAnyRef) index = ItemDeref(const_cast<Item*>(index)); \
    if (Item* element = ElementAt(array, index); element != nullptr) {                \
      element->SetLogical(flag);                                                      \
      ip += 7;                                                                        \
      if (ip[0] == uint8_t(Op::LINE) && AddInto(locals, ip + 3)) {                    \
        g_vm.line = ReadU16(ip + 1);                                                  \
        ip += 13;                                                                     \
        if (ip[0] == uint8_t(Op::IDLE)) {                                             \
          ++ip;                                                                       \
          goto op_idle;                                                               \
        }                                                                             \
        LV_NEXT();                                                                    \
      }                                                                               \
      LV_NEXT();                                                                      \
    }                                                                                 \
  }                                                                                   \
  LV_PUSH();                                                                          \
  top->SetLogical(flag);                                                              \
  LV_NEXT()
op_pushtrue:
  LV_LOGICAL(true);
op_pushfalse:
  LV_LOGICAL(false);
#undef LV_LOGICAL
op_pop:
  top->type = ItemType::kNil;
  --top;
  LV_NEXT();
op_line:
  // The line is set first; a PUSHLOCAL after it (most statements begin
  // with one) runs without a dispatch of its own. When the statement is
  // v++ of a local that holds an integer below the limit (the step of
  // every FOR without STEP: PUSHLOCAL v, INC, POPLOCAL v), the local is
  // stepped in place, as INC and POPLOCAL would leave it, and an IDLE
  // after it (the FOR's test follows) runs at once. The push must fit:
  // otherwise PUSHLOCAL runs and stops on the overflow as ever.
  g_vm.line = ReadU16(ip);
  if (ip[2] == uint8_t(Op::PUSHLOCAL)) {
    if (ReadU16(ip + 5) == (uint8_t(Op::INC) | uint8_t(Op::POPLOCAL) << 8) &&
        ReadU16(ip + 7) == ReadU16(ip + 3) && top < limit) {
      if (Item* const v = locals + ReadU16(ip + 3); v->type == ItemType::kInteger && v->v.i != INT32_MAX) {
        ++v->v.i;
        ip += 9;
        if (ip[0] == uint8_t(Op::IDLE)) {
          ++ip;
          if (g_idle_others != 0 || GcDue()) goto op_idle;
          // The FOR's test, on the counter just stepped (SteppedTest);
          // any other test is LoopTest's, after the IDLE's own test.
          if (top + 1 >= limit) LV_NEXT();
          if (const uint8_t* to = SteppedTest(locals, ip, v)) {
            ip = to;
            if (ip[0] == uint8_t(Op::LINE)) {
              ++ip;
              goto op_line;
            }
            LV_NEXT();
          }
          goto idle_tested;
        }
        LV_NEXT();
      }
    }
    ip += 3;
    goto op_pushlocal;
  }
  ip += 2;
  LV_NEXT();
op_nop:
  LV_NEXT();
op_jump:
  ip += 2 + ReadI16(ip);
  LV_NEXT();
op_jumpcond:
  if (top->type == ItemType::kLogical) {
    const bool jump = (top->v.logical != 0) == (ip[-1] == uint8_t(Op::JUMPTRUE));
    top->type = ItemType::kNil;
    --top;
    ip += jump ? 2 + ReadI16(ip) : 2;
    LV_NEXT();
  }
  op_start = ip - 1;
  status = OpErrorWord(GenCode::kArgument, OpName::kConditional, 1);
  goto raise;
op_end:
  // The end of the pcode: the run flag would be cleared here and set again
  // at once on leaving.
  LV_SYNC_OUT();
  goto done;
op_idle:
  if (g_idle_others != 0 || GcDue()) {
    LV_SYNC_OUT();
    IdleProcess();
    LV_NEXT();
  }
  {
    // The compiler puts an IDLE before every loop's test; a test of the
    // form PUSHLOCAL a, operand b, comparison, conditional jump (see
    // LoopTest) runs here as one. A FOR with a variable STEP tests the
    // step's sign first and lands on a second such test, which runs too.
    // The body a test leads back to begins with a LINE, which runs at once.
  idle_tested:
    const uint8_t* to = top + 1 < limit ? LoopTest(locals, ip) : nullptr;
    if (to != nullptr) {
      ip = to;
      if ((to = LoopTest(locals, ip)) != nullptr) ip = to;
      if (ip[0] == uint8_t(Op::LINE)) {
        ++ip;
        goto op_line;
      }
    }
    LV_NEXT();
  }
  // Two numbers compare here as the handlers would after their coercion,
  // each comparison at a label of its own; every other pair goes to the
  // handler.
#define LV_COMPARE(kOp)                                             \
  if (!CompareNumbers(kOp, top - 1, top, &compared)) goto op_table; \
  goto compare_done
op_compare:
  LV_COMPARE(Op::EQ);
op_ne:
  LV_COMPARE(Op::NE);
op_lt:
  LV_COMPARE(Op::LT);
op_le:
  LV_COMPARE(Op::LE);
op_gt:
  LV_COMPARE(Op::GT);
op_ge:
  LV_COMPARE(Op::GE);
op_exacteq:
  LV_COMPARE(Op::EXACTEQ);
#undef LV_COMPARE
compare_done:
  // A conditional jump that follows (or that a JUMP right after leads to:
  // the test of a FOR with a variable STEP) takes the answer at once; the
  // logical it would pop cannot raise its error.
  if (const uint8_t* to = ConditionalTarget(ip, compared); to != nullptr) {
    top[0].type = ItemType::kNil;
    top[-1].type = ItemType::kNil;
    top -= 2;
    ip = to;
    LV_NEXT();
  }
  top->type = ItemType::kNil;
  --top;
  top->SetLogical(compared);
  LV_NEXT();
#define LV_ARITH(kOp)                      \
  if (Arith<kOp>(top - 1, top, top - 1)) { \
    top->type = ItemType::kNil;            \
    --top;                                 \
    LV_NEXT();                             \
  }                                        \
  goto op_table
// Two integers first, with a dispatch of their own: sharing the double's
// tail would cost the integer a move through a vector register.
#define LV_INT_ARITH(kOp)                                                                                  \
  if (top[-1].type == ItemType::kInteger && top->type == ItemType::kInteger) {                             \
    const int64_t r = kOp == Op::PLUS ? int64_t(top[-1].v.i) + top->v.i : int64_t(top[-1].v.i) - top->v.i; \
    if (r > INT32_MIN && r < INT32_MAX) {                                                                  \
      top->type = ItemType::kNil;                                                                          \
      --top;                                                                                               \
      top->SetInt(int32_t(r));                                                                             \
      LV_NEXT();                                                                                           \
    }                                                                                                      \
    goto op_table;                                                                                         \
  }
op_plus:
  LV_INT_ARITH(Op::PLUS)
  if (Arith<Op::PLUS>(top - 1, top, top - 1)) {
    top->type = ItemType::kNil;
    --top;
    LV_NEXT();
  }
  goto plus_strings;
op_minus:
  LV_INT_ARITH(Op::MINUS)
  LV_ARITH(Op::MINUS);
op_mult:
  LV_ARITH(Op::MULT);
op_mod:
  LV_ARITH(Op::MOD);
op_div:
  LV_ARITH(Op::DIV);
#undef LV_ARITH
#undef LV_INT_ARITH
op_arrayget : {
  // An array and an index within it; every error goes to the handler.
  // A logical element with a conditional jump after it (IF a[i]) is
  // taken by the jump at once.
  if (const Item* element = ElementAt(top - 1, top); element != nullptr) {
    if (element->type == ItemType::kLogical &&
        (ip[0] == uint8_t(Op::JUMPFALSE) || ip[0] == uint8_t(Op::JUMPTRUE))) {
      const bool jump = (element->v.logical != 0) == (ip[0] == uint8_t(Op::JUMPTRUE));
      top[0].type = ItemType::kNil;
      top[-1].type = ItemType::kNil;
      top -= 2;
      ip += jump ? 3 + ReadI16(ip + 1) : 3;
      LV_NEXT();
    }
    top->type = ItemType::kNil;
    --top;
    CopyItem(top, element);
    DropMemoBit(top);
    LV_NEXT();
  }
  goto op_table;
}
op_arrayput : {
  // The value, the array and an index within it, as for ARRAYGET.
  if (Item* element = ElementAt(top - 1, top); element != nullptr) {
    CopyItem(element, top - 2);
    DropMemoBit(element);
    top[0].type = ItemType::kNil;
    top[-1].type = ItemType::kNil;
    top[-2].type = ItemType::kNil;
    top -= 3;
    LV_NEXT();
  }
  goto op_table;
}
// INC and DEC of an integer within range; a POPLOCAL after them (the
// step of a FOR, ++ and --) stores the number at once unless its local
// is a reference, whose store POPLOCAL makes.
#define LV_STEP(op, bound)                                      \
  if (top->type == ItemType::kInteger && top->v.i != (bound)) { \
    op top->v.i;                                                \
    if (Item* const target = PlainPopTarget(locals, ip)) {      \
      CopyItem(target, top);                                    \
      LV_STORED_INTO_POPLOCAL();                                \
    }                                                           \
    LV_NEXT();                                                  \
  }                                                             \
  goto op_table
op_inc:
  LV_STEP(++, INT32_MAX);
op_dec:
  LV_STEP(--, INT32_MIN);
#undef LV_STEP
op_frame : {
  const uint16_t params = ip[0];
  const uint16_t count = uint16_t(params + ip[1]);
  ip += 2;
  g_vm.frame_size = count;
  uint16_t passed = g_vm.param_count;
  // As many arguments as declared parameters, and no locals: nothing to
  // drop or push. The LINE that begins the body runs at once.
  if (passed == params && count == params) {
    if (ip[0] == uint8_t(Op::LINE)) {
      ++ip;
      goto op_line;
    }
    LV_NEXT();
  }
  for (; passed > params; --passed) {
    top->type = ItemType::kNil;
    --top;
  }
  for (uint16_t i = passed; i < count; ++i) {
    LV_PUSH();
    top->SetNil();
  }
  // The STATICSBASE of a module with statics after it runs at once (a
  // jump from here to the LINE after it made the loop spill registers).
  if (ip[0] == uint8_t(Op::STATICSBASE)) {
    g_vm.statics = g_temp.top - OperandSymbol(ip + 1)->alias_area - 1;
    ip += 3;
  }
  LV_NEXT();
}
op_aadd : {
  // As OpAAdd for an array whose vector has room for one more element: the
  // value becomes the last element and AADD's answer. A POP after it (AADD
  // as a statement) drops the answer with the array below it at once.
  // Every other case (a full vector, not an array) goes to the handler.
  Item* const array = top - 1;
  if (array->IsArray()) {
    if (GcBody* body = array->v.node; body->length < body->capacity) {
      Item* const last = body->elements + body->length;
      CopyItem(last, top);
      DropMemoBit(last);
      ++body->length;
      if (ip[0] == uint8_t(Op::POP)) {
        top[0].type = ItemType::kNil;
        top[-1].type = ItemType::kNil;
        top -= 2;
        ++ip;
        LV_NEXT();
      }
      CopyItem(array, last);
      top->type = ItemType::kNil;
      --top;
      LV_NEXT();
    }
  }
  goto op_table;
}
// A new string node, the answer of a join, goes into the top slot, or
// into the local of a POPLOCAL after it (s += ...) at once unless that
// local is a reference, whose store POPLOCAL makes. The string is plain,
// so there is no memo bit to drop.
#define LV_PLACE_STRING(body)                            \
  if (Item* const target = PlainPopTarget(locals, ip)) { \
    SetStringItem(target, body);                         \
    LV_STORED_INTO_POPLOCAL();                           \
  }                                                      \
  SetStringItem(top, body);                              \
  LV_NEXT()
plus_strings : {
  // Two strings join as OpPlus joins them. Only plain strings: a memo
  // (whose bit OpPlus clears) and every other pair go to the handler. The
  // node may collect before it is made: the stack is synchronised first,
  // and the operands stay rooted on it until the answer replaces them.
  if (TypePair(top - 1, top) != TypePair(ItemType::kString, ItemType::kString)) goto op_table;
  LV_SYNC_OUT();
  GcBody* const body = JoinedText(top[-1].v.node->text, top[-1].StrLen(), top->v.node->text, top->StrLen());
  top->type = ItemType::kNil;
  --top;
  LV_PLACE_STRING(body);
}
op_fn_int:
  // INT of a double as OpInt answers it; an integer stays as it is; every
  // other type goes to the handler for its error.
  if (top->type == ItemType::kDouble) {
    top->SetDouble(IntOfDouble(top->v.d), 0, 0);
    LV_NEXT();
  }
  if (top->type == ItemType::kInteger) LV_NEXT();
  goto op_table;
op_fn_substr3:
  // SUBSTR(string, start, count) of a plain string with a node and two
  // numbers, by the handler's own rules (Substr); a memo, a string without
  // a node and every error go to the handler with the three arguments. The
  // count is taken and its slot dropped, and the cut runs as for a count
  // that PUSHWORD gives at once (substr_counted).
  if (!SubstrOperands(top - 2, top - 1) || (top->type & ItemType::kNumeric) == 0) goto op_table;
  substr_count = inl::IntValue(top);
  top->type = ItemType::kNil;
  --top;
  goto substr_counted;
substr_counted : {
  // The cut of SUBSTR(string, start, count): top is the start, the string
  // below it (SubstrOperands holds for both) and substr_count the count.
  // A PLUS after it onto a plain string (s += SUBSTR(...)) joins the two
  // at once, as plus_strings would join the substring's node: the
  // substring is copied from its source without a node of its own.
  // Otherwise the substring gets its node, which replaces the string. The
  // new node may collect, as in plus_strings: the stack is synchronised
  // first, and the string (and the text joined onto) stay rooted on it.
  Item* const s = top - 1;
  const uint32_t length = s->StrLen();
  const uint32_t pos = SubstrPosition(length, inl::IntValue(top));
  const uint32_t n = SubstrCount(length - pos, substr_count);
  Item* const left = top - 2;
  if (ip[0] == uint8_t(Op::PLUS) && left->type == ItemType::kString &&
      uint64_t(left->StrLen()) + n <= 0xFFFFFFFFu) {
    LV_SYNC_OUT();
    GcBody* const body = JoinedText(left->v.node->text, left->StrLen(), s->v.node->text + pos, n);
    top[0].type = ItemType::kNil;
    top[-1].type = ItemType::kNil;
    top -= 2;
    ++ip;
    LV_PLACE_STRING(body);
  }
  LV_SYNC_OUT();
  GcBody* const body = JoinedText(s->v.node->text + pos, n, nullptr, 0);
  top->type = ItemType::kNil;
  --top;
  SetStringItem(top, body);
  LV_NEXT();
}
op_fn_str2 : {
  // STR(n, width) of two integers, for a width of up to 32 (0 or below is
  // 10, as OpStr2 has it); a double, a wider field and every error go to
  // the handler. A PUSHSTR and a PLUS after it (STR(i, 10) + "...") join
  // the digits and the literal's text at once into the node that the PLUS
  // would make, without a node for the digits or the literal; the
  // literal's push would fit, since the two arguments it replaces were on
  // the stack. Otherwise the digits get a node of their own, as the
  // handler's. Either node may collect: the stack is synchronised first,
  // and the two numbers are all that it holds of the call.
  if (TypePair(top - 1, top) != TypePair(ItemType::kInteger, ItemType::kInteger) || top->v.i > 32)
    goto op_table;
  const uint32_t width = top->v.i <= 0 ? 10 : uint32_t(top->v.i);
  LV_SYNC_OUT();
  top->type = ItemType::kNil;
  --top;
  if (ip[0] == uint8_t(Op::PUSHSTR) && ip[ip[1] + 3] == uint8_t(Op::PLUS)) {
    const uint8_t length = ip[1];
    GcBody* const body = NumberJoined(top->v.i, width, reinterpret_cast<const char*>(ip + 2), length);
    ip += length + 4;
    LV_PLACE_STRING(body);
  }
  GcBody* const body = NumberJoined(top->v.i, width, nullptr, 0);
  SetStringItem(top, body);
  LV_NEXT();
}
op_pushstr : {
  // A literal text joined onto the plain string below it (line + "item"):
  // with a PLUS after it, the two are joined at once as plus_strings would
  // join them, without the literal's node that OpPushStr makes. The push
  // must fit, so that 667 comes at the literal as before, and a join past
  // 4 GB is left to PLUS for its fatal error. The new node may
  // collect, as in plus_strings: the string stays rooted on the stack and
  // the text in the pcode that is running. Every other case pushes the
  // literal through the handler.
  const uint8_t length = ip[0];
  if (ip[length + 2] == uint8_t(Op::PLUS) && top->type == ItemType::kString && top->v.node != nullptr &&
      top->StrLen() <= 0xFFFFFFFFu - length && top < limit) {
    LV_SYNC_OUT();
    GcBody* const body =
        JoinedText(top->v.node->text, top->StrLen(), reinterpret_cast<const char*>(ip + 1), length);
    ip += length + 3;
    LV_PLACE_STRING(body);
  }
  goto op_table;
}
#undef LV_PLACE_STRING
#undef LV_STORED_INTO_POPLOCAL
op_table:
  op_start = ip - 1;
  LV_SYNC_OUT();
  status = g_op_handlers[*op_start]();
  LV_SYNC_IN();
  if (!g_vm.run) goto done;
  if (status == 0) LV_NEXT();
raise:
  LV_SYNC_OUT();
  g_op_start = op_start;
  answer = VmRaise(status);
  if (answer != 0) goto done;
  LV_SYNC_IN();
  LV_NEXT();
#undef LV_NEXT
#undef LV_PUSH
#undef LV_SYNC_IN
#undef LV_SYNC_OUT

done:
  if (answer == kUnwind) WithUnwindTo(with_depth);
  g_vm.block = saved_block;
  g_vm.ip = saved_ip;
  g_vm.run = true;
  --g_vm.depth;
  return answer;
}

uint16_t VmExecuteMacro(const uint8_t* pcode) {
  // Macro pcode names symbols by handle; the block only has to be valid.
  SymbolEntry* first = kModuleList.count != 0 ? kModuleList.blocks[0]->entries : g_vm.block;
  return VmExecute(pcode, first);
}

// --- the call protocol ------------------------------------------------------------

namespace {

// The registers that a call saves in its caller's record and restores from
// it: ParamCount, the frame size, the flags, the line, the block-locals
// base and the statics base, copied as one block (vm.h lays them out alike).
constexpr size_t kSavedFirst = offsetof(VmRegisters, param_count);
constexpr size_t kSavedBytes = offsetof(VmRegisters, statics) + sizeof(Item*) - kSavedFirst;
constexpr size_t kRecordFirst = offsetof(CallFrame, param_count);
static_assert(offsetof(CallFrame, statics) + sizeof(Item*) - kRecordFirst == kSavedBytes);
static_assert(offsetof(CallFrame, frame_size) - kRecordFirst ==
              offsetof(VmRegisters, frame_size) - kSavedFirst);
static_assert(offsetof(CallFrame, flags) - kRecordFirst == offsetof(VmRegisters, flags) - kSavedFirst);
static_assert(offsetof(CallFrame, line) - kRecordFirst == offsetof(VmRegisters, line) - kSavedFirst);
static_assert(offsetof(CallFrame, block_locals) - kRecordFirst ==
              offsetof(VmRegisters, block_locals) - kSavedFirst);
static_assert(offsetof(CallFrame, statics) - kRecordFirst == offsetof(VmRegisters, statics) - kSavedFirst);

inline void SaveCallerRegisters(CallFrame* record) {
  std::memcpy(reinterpret_cast<char*>(record) + kRecordFirst,
              reinterpret_cast<const char*>(&g_vm) + kSavedFirst, kSavedBytes);
}
// A callee's first registers: ParamCount n, frame size 0, the given flags
// and line 0, written as one 8-byte word (least significant half first).
inline void SetCalleeRegisters(uint16_t n, uint16_t flags) {
  static_assert(offsetof(VmRegisters, frame_size) == kSavedFirst + 2 &&
                offsetof(VmRegisters, flags) == kSavedFirst + 4 &&
                offsetof(VmRegisters, line) == kSavedFirst + 6);
  static_assert(std::endian::native == std::endian::little);
  const uint64_t word = uint64_t(n) | uint64_t(flags) << 32;
  std::memcpy(reinterpret_cast<char*>(&g_vm) + kSavedFirst, &word, sizeof word);
}
inline void RestoreCallerRegisters(const CallFrame* record) {
  std::memcpy(reinterpret_cast<char*>(&g_vm) + kSavedFirst,
              reinterpret_cast<const char*>(record) + kRecordFirst, kSavedBytes);
}

}  // namespace

// The callee's record gets its caller, its symbol and its lookup symbol;
// its saved registers are written when it calls in turn (nothing reads them
// before: the call-stack walk stores the running frame's line and flags
// itself). The caller's registers go into the caller's record, where
// MemvarPrivateInCaller may still mark its flags while the call runs.
template <CallKind kKind>
[[gnu::always_inline]] inline uint16_t CallFrameInline(uint16_t n) {
  NativeStackCheckHere();
  Item* const base = g_stack.base;
  base->SetNil();  // ReturnItem

  const uint32_t caller = g_vm.frame;
  CallFrame* const frames = g_stack.frames;
  CallFrame* const saved = frames + caller;
  SaveCallerRegisters(saved);

  // The frame slot, kept across the call as a pointer (the stack does not
  // move); its index is derived from it again where it is needed.
  Item* const frame_item = g_stack.top - n - 1;
  const uint32_t slot = uint32_t(frame_item - base);
  DynSymbol* const sym = frame_item->v.sym;
  CallFrame& frame = frames[slot];
  frame.caller = caller;
  frame.symbol = sym;
  frame.lookup = sym;
  SetCalleeRegisters(n, kKind == CallKind::kDoQuiet ? VmFlag::kProbe : 0);
  g_vm.frame = slot;
  g_vm.call_status = 0;
  g_vm.caller_block = g_vm.block;

  switch (kKind) {
    case CallKind::kDo:
    case CallKind::kFunction:
    case CallKind::kDoQuiet: {
      if (sym->fn == nullptr) {
        if (kKind == CallKind::kDoQuiet) {
          g_vm.call_status = kUnwind;
          break;
        }
        sym->fn = &ErrorNoFunction;
      }
      g_vm.block_locals = slot;
      sym->fn();
      break;
    }
    case CallKind::kSend: {
      g_vm.block_locals = slot;
      SendRun(base + slot + 1, frame.symbol);
      break;
    }
    case CallKind::kEval:
    case CallKind::kCallFrame: {
      // EVAL: the value goes straight into the frame slot (below).
      uint16_t status =
          DispatchBlock(frame_item, &frame, kKind == CallKind::kEval ? frame_item : g_stack.base);
      if (kKind == CallKind::kCallFrame) g_vm.call_status = status;
      break;
    }
  }

  // Leave the frame.
  g_stack.top = frame_item;
  if (kKind != CallKind::kEval && kKind != CallKind::kCallFrame && frame_item->type == ItemType::kArray)
    BlockDetachFrame(uint32_t(frame_item - g_stack.base));
  if (g_vm.flags & VmFlag::kHasPrivates) PrivateRelease();

  g_vm.frame = caller;
  RestoreCallerRegisters(saved);

  const uint16_t status = g_vm.call_status;
  if (kKind == CallKind::kFunction || kKind == CallKind::kSend || kKind == CallKind::kEval) {
    // An EVAL's value is in the frame slot already: the block's dispatch
    // answers 0, and leaves its value there, exactly when the call status
    // is not kUnwind.
    if (status != kUnwind) {
      Item* const ret = g_stack.base;
      if (kKind != CallKind::kEval) CopyItem(frame_item, ret);
      ret->SetNil();
    }
  } else {
    frame_item->SetNil();
    g_stack.top = frame_item - 1;
  }
  return status;
}

template <CallKind kKind>
uint16_t RunCallFrame(uint16_t n) {
  return CallFrameInline<kKind>(n);
}

// The call opcodes: the argument count, then the protocol of their kind.
uint16_t OpDo() {
  const uint16_t n = ReadU16(g_vm.ip);
  g_vm.ip += 2;
  return CallFrameInline<CallKind::kDo>(n);
}

uint16_t OpFunction() {
  const uint16_t n = ReadU16(g_vm.ip);
  g_vm.ip += 2;
  return CallFrameInline<CallKind::kFunction>(n);
}

uint16_t OpEval() {
  const uint16_t n = ReadU16(g_vm.ip);
  g_vm.ip += 2;
  return CallFrameInline<CallKind::kEval>(n);
}

template uint16_t RunCallFrame<CallKind::kDo>(uint16_t);
template uint16_t RunCallFrame<CallKind::kFunction>(uint16_t);
template uint16_t RunCallFrame<CallKind::kSend>(uint16_t);
template uint16_t RunCallFrame<CallKind::kEval>(uint16_t);
template uint16_t RunCallFrame<CallKind::kCallFrame>(uint16_t);
template uint16_t RunCallFrame<CallKind::kDoQuiet>(uint16_t);

uint16_t VmDo(uint16_t n) { return CallFrameRun(n, CallKind::kDo); }

uint16_t VmDoQuiet(uint16_t n) { return CallFrameRun(n, CallKind::kDoQuiet); }

uint16_t VmCallFrame(uint16_t n) { return CallFrameRun(n, CallKind::kCallFrame); }

uint16_t VmSendFromC(uint16_t n) {
  uint16_t status = CallFrameRun(n, CallKind::kSend);
  Item* slot = g_stack.top;
  if (status != kUnwind) CopyItem(ReturnItem(), slot);
  slot->SetNil();
  --g_stack.top;
  return status;
}

// --- native comparisons -----------------------------------------------------------

namespace {
uint16_t CompareTop(OpHandler handler) {
  uint16_t status = handler();
  if (status != 0) {
    Pop();
    Pop();
    return status;
  }
  CopyItem(ReturnItem(), g_stack.top);
  Pop();
  return 0;
}
}  // namespace

uint16_t VmCompareEqual() { return CompareTop(&OpEq); }
uint16_t VmCompareExact() { return CompareTop(&OpExactEq); }
uint16_t VmCompareLess() { return CompareTop(&OpLt); }

}  // namespace lv
