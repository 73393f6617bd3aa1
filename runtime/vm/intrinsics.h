// Lookup in the table of functions that compile to one opcode
// (intrinsics.def), shared by the module compiler and the macro compiler.
#pragma once

#include <cstdint>
#include <string_view>

namespace lv {

enum class IntrinsicMatch : uint8_t { kNotIntrinsic, kOpcode, kWrongArgCount };

struct IntrinsicResult {
  IntrinsicMatch match;
  uint8_t opcode;    // valid for kOpcode
  uint16_t operand;  // EVAL: the argument count less one; otherwise 0
};

// `name` is upper case.
[[nodiscard]] IntrinsicResult IntrinsicLookup(std::string_view name, uint32_t arg_count);

}  // namespace lv
