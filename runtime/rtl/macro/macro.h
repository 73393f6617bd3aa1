// The macro compiler: turns expression text into pcode at run time, and the
// opcodes that give compiled code the "&" operator and TYPE().
//
// Macro pcode is ordinary pcode except that symbols are named by 32-bit
// DynSymbol handles (the P opcodes); it ends with ENDPROC and, run by
// VmExecuteMacro, leaves the expression's value on the stack.
#pragma once

#include <cstdint>
#include <string_view>

#include "vm/item.h"

namespace lv {

// Compiles text (blanks and tabs around it ignored). Answers a pcode block
// from MemAlloc that the caller frees with MemFree after running it, and
// its length in *code_length; null when the text does not compile (no
// message is produced). With assignment_mode the root expression is a
// store target: the code stores the item that is on the stack top when it
// starts, and pushes nothing.
[[nodiscard]] uint8_t* MacroCompile(std::string_view text, uint32_t* code_length, bool assignment_mode);

// Replaces, in place, each "&name" or "&name." inside the string item by
// the text of the memory variable of that name, when there is one holding
// a string; substituted text is scanned again. A reference inside the
// expansion of the same name is left as it stands, and expansion stops at
// kMacroSubstLimit substitutions or when the text would pass
// kMacroTextLimit bytes. A non-string item is left alone.
void MacroTextSubst(Item* item);
inline constexpr uint32_t kMacroSubstLimit = 1024;
inline constexpr uint32_t kMacroTextLimit = 1u << 20;

// Compiles the string on the stack top and runs it, leaving one value in
// its place. Answers 0, an operation error word (the operand stays, or is
// replaced by the integer 35265 when the text does not compile), or
// kUnwind. Consumes the pending assignment mode (see below): the value
// under the string is then stored and both items leave the stack.
[[nodiscard]] uint16_t MacroCompileRun();

// Set by the assignment opcodes just before MacroCompileRun.
extern bool g_macro_assign_pending;
// Set only while TYPE() evaluates: an undefined memory variable named by
// a macro reads as NIL.
extern bool g_macro_probe;

// Leaves on the stack a get/set block for the variable or field name and
// puts its current value into ReturnItem. False when an evaluation ended
// by unwinding.
[[nodiscard]] bool GetSetBlockForName(const char* name, uint32_t length);

// Installs the macro opcode handlers (144-154 without 147 and 149) and binds
// g_macro_compile_and_run; called by VmInit.
void RegisterMacroOpcodes();

}  // namespace lv
