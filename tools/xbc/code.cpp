// Jump patching for the pcode buffer: see code.h.
#include "code.h"

#include "diag.h"

namespace xbc {

// The distance counts from the byte after the two-byte operand: `at` 10 and `target` 5 give -7.
// The opcode just before `at` picks the range: unsigned for SEQBEGIN, otherwise signed.
void Code::PatchTo(size_t at, size_t target, int line) {
  long dist = long(target) - long(at + 2);
  bool seq = bytes_[at - 1] == uint8_t(lv::Op::SEQBEGIN);
  if (seq ? (dist < 0 || dist > 0xFFFF) : (dist < -32768 || dist > 32767))
    Fail(line, "the code of this statement is too long for a jump (more than 32767 bytes)");
  bytes_[at] = uint8_t(dist);
  bytes_[at + 1] = uint8_t(uint16_t(dist) >> 8);
}

void Code::Backward(lv::Op op, size_t target, int line) {
  size_t at = Forward(op);
  PatchTo(at, target, line);
}

}  // namespace xbc
