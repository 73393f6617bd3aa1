// The operator opcodes: arithmetic, logical and relational operators.
//
// Each handler works on the evaluation stack top in place: a binary operator
// reads the item below the top (left) and the top (right), writes its result
// into the left slot and pops the right one; a unary operator replaces the
// top. A handler answers 0, or, when the operands do not fit, the answer of
// the operator hook it calls with (its opcode, its OpErrorWord); the default
// hooks answer the error word itself, so the interpreter raises it with the
// operands still on the stack. The memo bit is cleared on the operands of
// PLUS, MINUS and the relational operators, so a memo behaves as a string.
//
// Results: integers stay integers while they fit strictly inside the 32-bit
// range, otherwise they become doubles; display width and decimals travel
// with every number as each handler documents in operators.cpp.
#pragma once

#include <cstdint>

#include "vm/vm.h"

namespace lv {

// --- handlers (opcode numbers from opcodes.def) -------------------------------
[[nodiscard]] uint16_t OpPlus();     // 117 "+"
[[nodiscard]] uint16_t OpMinus();    // 106 binary "-"
[[nodiscard]] uint16_t OpMult();     // 107 "*"
[[nodiscard]] uint16_t OpDiv();      // 92 "/"
[[nodiscard]] uint16_t OpNegate();   // 110 unary "-"
[[nodiscard]] uint16_t OpAbs();      // 86 ABS
[[nodiscard]] uint16_t OpInc();      // 103 "++"
[[nodiscard]] uint16_t OpDec();      // 91 "--"
[[nodiscard]] uint16_t OpNot();      // 112 .NOT.
[[nodiscard]] uint16_t OpAnd();      // 87 .AND.
[[nodiscard]] uint16_t OpOr();       // 115 .OR.
[[nodiscard]] uint16_t OpExactEq();  // 94 "=="
[[nodiscard]] uint16_t OpEq();       // 98 "="
[[nodiscard]] uint16_t OpNe();       // 108 "<>"
[[nodiscard]] uint16_t OpLt();       // 105 "<"
[[nodiscard]] uint16_t OpLe();       // 104 "<="
[[nodiscard]] uint16_t OpGt();       // 102 ">"
[[nodiscard]] uint16_t OpGe();       // 101 ">="
[[nodiscard]] uint16_t OpAAdd();     // 155 AADD(array, value), see gc.h

// --- operator hooks --------------------------------------------------------------
// Called with (opcode, error word) when the operands do not fit; binary
// operators use the binary hook, INC and DEC the unary one. The interpreter
// keeps them in its hook slots; both start as OperatorHookDefault.
extern OperatorHook g_unary_operator_hook;
extern OperatorHook g_binary_operator_hook;
[[nodiscard]] uint16_t OperatorHookDefault(uint8_t opcode, uint16_t error_word);  // answers error_word

// --- comparison helpers ------------------------------------------------------------
// Compares the item below the top (left) with the top (right), both strings.
// mode 0 is exact ("=="): bytes, then lengths. The other modes ("=" 1,
// "<>" 2, "<" 4, "<=" 8, ">" 16, ">=" 32) use the collation and SET EXACT;
// an empty right operand compares equal in them. Answers -1, 0 or 1.
[[nodiscard]] int StringCompare(uint16_t mode);
// When both top items are numbers or dates of different types, converts one
// of them to a double (decimals 0) and answers true; false for other mixes.
[[nodiscard]] bool NumericCoerce();

}  // namespace lv
