// The opcode table and instruction lengths, generated from opcodes.def.
#include "vm/opcodes.h"

namespace lv {

namespace {

// Runs at compile time. Every number is first given a null name, and the OP lines then fill in the
// opcodes that exist, so a number missing from opcodes.def stays recognisable as invalid.
constexpr auto BuildTable() {
  struct Table {
    OpInfo info[256];
  } t{};
  for (auto& e : t.info) e = OpInfo{nullptr, Operand::NONE, 0, 0};
#define OP(num, name, operands, pops, pushes) t.info[num] = OpInfo{#name, Operand::operands, pops, pushes};
#include "vm/opcodes.def"
#undef OP
  return t;
}
constexpr auto kTable = BuildTable();
}  // namespace

// An array cannot be initialised from another array, so the macros spell out all 256 elements, in
// four runs of 64.
const OpInfo kOpInfo[256] = {
#define ROW(i) kTable.info[i]
#define R8(i) ROW(i), ROW(i + 1), ROW(i + 2), ROW(i + 3), ROW(i + 4), ROW(i + 5), ROW(i + 6), ROW(i + 7)
#define R64(i) R8(i), R8(i + 8), R8(i + 16), R8(i + 24), R8(i + 32), R8(i + 40), R8(i + 48), R8(i + 56)
    R64(0), R64(64), R64(128), R64(192)
#undef R64
#undef R8
#undef ROW
};

uint32_t InstructionLength(const uint8_t* pc, uint32_t available) {
  if (available == 0) return 0;
  const OpInfo& info = kOpInfo[pc[0]];
  if (info.name == nullptr) return 0;
  uint32_t len = 1;
  switch (info.operands) {
    case Operand::NONE:
      break;
    case Operand::BYTE:
      len = 2;
      break;
    case Operand::SYM:
    case Operand::REL:
    case Operand::N:
    case Operand::I16:
    case Operand::U16:
    case Operand::FRAME:
    case Operand::SEQ:
      len = 3;
      break;
    case Operand::PTR:
      len = 5;
      break;
    case Operand::DBL:
      len = 11;
      break;
    case Operand::STR:
      if (available < 2) return 0;
      // Opcode, length byte, text and one closing byte: a length byte of 5 gives 2 + 5 + 1 = 8.
      len = 2u + pc[1] + 1u;
      break;
    case Operand::BLOCK:
      if (available < 3) return 0;
      // The count is stored low byte first and covers only what follows these three bytes: 0x10
      // 0x01 is 272, so 275 in all.
      len = 3u + (uint32_t(pc[1]) | uint32_t(pc[2]) << 8);
      break;
  }
  return len <= available ? len : 0;
}

}  // namespace lv
