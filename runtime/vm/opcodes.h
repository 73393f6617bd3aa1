// Opcode numbers and operand formats, derived from opcodes.def.
// Shared by the interpreter, the module compiler and the macro compiler.
#pragma once

#include <cstdint>

namespace lv {

enum class Operand : uint8_t { NONE, SYM, PTR, REL, N, I16, U16, BYTE, FRAME, STR, DBL, BLOCK, SEQ };

// Marks a stack effect that depends on the operand (see opcodes.def).
inline constexpr int8_t VAR = -1;

enum class Op : uint8_t {
#define OP(num, name, operands, pops, pushes) name = num,
#include "vm/opcodes.def"
#undef OP
};

struct OpInfo {
  const char* name;  // null for an invalid opcode number
  Operand operands;
  int8_t pops;
  int8_t pushes;
};

// Indexed by opcode byte; invalid numbers have a null name.
extern const OpInfo kOpInfo[256];

// Bytes an instruction occupies, opcode included, or 0 when the opcode is
// invalid or its operand runs past `available` bytes.
uint32_t InstructionLength(const uint8_t* pc, uint32_t available);

}  // namespace lv
