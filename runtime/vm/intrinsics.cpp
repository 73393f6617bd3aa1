// The table of functions that compile to one opcode.
#include "vm/intrinsics.h"

namespace lv {

namespace {
struct Intrinsic {
  std::string_view name;
  uint8_t min_args;
  uint8_t max_args;
  uint8_t opcode;
  bool abbreviable;
};
constexpr Intrinsic kIntrinsics[] = {
#define INTRINSIC(name, min, max, op, abbrev) {name, min, max, op, abbrev != 0},
#include "vm/intrinsics.def"
#undef INTRINSIC
};
constexpr uint8_t kEvalOpcode = 61;

bool NameMatches(const Intrinsic& e, std::string_view name) {
  if (name == e.name) return true;
  // An abbreviation is a proper prefix of at least four characters: a seven-character entry also
  // answers to its first four, five or six.
  return e.abbreviable && e.name.size() >= 5 && name.size() >= 4 && name.size() < e.name.size() &&
         e.name.substr(0, name.size()) == name;
}
}  // namespace

IntrinsicResult IntrinsicLookup(std::string_view name, uint32_t arg_count) {
  // The first matching entry decides, even if its argument range then fails, so table order
  // settles a prefix that two entries share.
  for (const Intrinsic& e : kIntrinsics) {
    if (!NameMatches(e, name)) continue;
    if (arg_count < e.min_args || arg_count > e.max_args) return {IntrinsicMatch::kWrongArgCount, 0, 0};
    // One opcode serves every argument count here, so the count travels in the operand.
    if (e.opcode == kEvalOpcode) return {IntrinsicMatch::kOpcode, e.opcode, uint16_t(arg_count - 1)};
    // Other entries own a run of consecutive opcodes, one per count: min_args 1 and opcode 40 give
    // 42 for three arguments.
    return {IntrinsicMatch::kOpcode, uint8_t(e.opcode + (arg_count - e.min_args)), 0};
  }
  return {IntrinsicMatch::kNotIntrinsic, 0, 0};
}

}  // namespace lv
