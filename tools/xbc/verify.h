// Checks generated pcode before it is written: every instruction decodes,
// every jump lands on an instruction of the same code, the stack depth
// (from the opcode table's effects) agrees wherever paths meet and never
// goes below zero, operands stay inside the symbol block, the frame and
// the statics, and the code ends as a function (ENDPROC with an empty
// stack) or a block (ENDBLOCK with its one value) must end. Embedded
// blocks are checked as code of their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace xbc {

struct VerifyLimits {
  uint32_t symbols;  // entries in the module block, head included
  uint32_t statics;  // static variables of the module
  uint32_t frame;    // parameters + locals of the function
};

// Answers "" when the code is sound, otherwise what is wrong.
std::string VerifyFunction(const uint8_t* code, size_t size, const VerifyLimits& limits);

}  // namespace xbc
