// A growing buffer of pcode with the helpers the code generator needs:
// little-endian operands and jumps whose distances are patched once the
// target is known. A distance that does not fit its operand is a compile
// error at the line of the construct that needed the jump.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "vm/opcodes.h"

namespace xbc {

class Code {
 public:
  void Op(lv::Op op) { bytes_.push_back(uint8_t(op)); }
  void U8(uint8_t v) { bytes_.push_back(v); }
  void U16(uint16_t v) {
    bytes_.push_back(uint8_t(v));
    bytes_.push_back(uint8_t(v >> 8));
  }
  void Op16(lv::Op op, uint16_t v) {
    Op(op);
    U16(v);
  }
  void Append(const std::vector<uint8_t>& more) { bytes_.insert(bytes_.end(), more.begin(), more.end()); }
  void Prepend(const std::vector<uint8_t>& head) { bytes_.insert(bytes_.begin(), head.begin(), head.end()); }

  size_t Size() const { return bytes_.size(); }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  uint8_t Last() const { return bytes_.empty() ? 0 : bytes_.back(); }

  // Emits a jump (REL or SEQ operand) to a later place; answers the
  // operand's position for Patch.
  size_t Forward(lv::Op op) {
    Op(op);
    size_t at = bytes_.size();
    U16(0);
    return at;
  }
  // Points the operand at `at` to the current end of the code.
  void Patch(size_t at, int line) { PatchTo(at, bytes_.size(), line); }
  void PatchTo(size_t at, size_t target, int line);
  // Emits a jump back to an earlier position.
  void Backward(lv::Op op, size_t target, int line);

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace xbc
