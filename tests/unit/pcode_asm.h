// Hand assembly of pcode for the opcode tests. Operands are laid out from
// the opcode table (kOpInfo), so an instruction is written by its name:
//
//   Module m;
//   Pcode f;
//   f.Emit(Op::FRAME, 1, 0).Emit(Op::PUSHLOCAL, 1).Emit(Op::PUSHONE).Emit(Op::PLUS)
//    .Emit(Op::RETVALUE).Emit(Op::ENDPROC);
//   DynSymbol* inc = DefineFunction("INC1", f, m);
//
// Jumps take a Label that Bind places in the same Pcode; a block literal
// takes the Pcode of its body. DefineFunction gives a symbol a function that
// runs the pcode with the module's symbol block, as a compiled entry
// function would.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "vm/api.h"
#include "vm/opcodes.h"
#include "vm/symbols.h"
#include "vm/vm.h"

namespace lv::test {

// A module's symbol block: entry 0 is the empty head.
class Module {
 public:
  Module() {
    entries_.reserve(256);  // the block must not move once pcode runs
    entries_.push_back(SymbolEntry{});
  }
  // Index of the entry for name, added on first use.
  uint16_t Sym(std::string_view name) {
    DynSymbol* dyn = SymbolFind(name);
    for (size_t i = 1; i < entries_.size(); ++i)
      if (entries_[i].dyn == dyn) return uint16_t(i);
    SymbolEntry e{};
    std::memcpy(e.name, dyn->name, std::min<size_t>(std::strlen(dyn->name), kMaxSymbolName));
    e.dyn = dyn;
    entries_.push_back(e);
    return uint16_t(entries_.size() - 1);
  }
  SymbolEntry* block() { return entries_.data(); }

 private:
  std::vector<SymbolEntry> entries_;
};

struct Label {
  size_t at = SIZE_MAX;
  std::vector<size_t> uses;  // offsets of rel16 operands
};

class Pcode {
 public:
  Pcode& Byte(uint8_t v) {
    bytes_.push_back(v);
    return *this;
  }
  Pcode& U16(uint16_t v) { return Byte(uint8_t(v)).Byte(uint8_t(v >> 8)); }
  Pcode& U32(uint32_t v) { return U16(uint16_t(v)).U16(uint16_t(v >> 16)); }

  // An instruction with no operand, or with one numeric operand (SYM, N,
  // I16, U16, REL as a raw distance, BYTE, PTR, SEQ) as the table says.
  Pcode& Emit(Op op, int64_t a = 0) {
    Byte(uint8_t(op));
    switch (kOpInfo[uint8_t(op)].operands) {
      case Operand::NONE:
        break;
      case Operand::BYTE:
        Byte(uint8_t(a));
        break;
      case Operand::PTR:
        U32(uint32_t(a));
        break;
      default:
        U16(uint16_t(a));
        break;
    }
    return *this;
  }
  // FRAME params, locals.
  Pcode& Emit(Op op, int a, int b) { return Byte(uint8_t(op)).Byte(uint8_t(a)).Byte(uint8_t(b)); }
  // Any byte, valid opcode or not.
  Pcode& Raw(uint8_t byte) { return Byte(byte); }
  Pcode& Append(const Pcode& code) {
    bytes_.insert(bytes_.end(), code.bytes_.begin(), code.bytes_.end());
    return *this;
  }

  Pcode& PushStr(std::string_view text) {
    Byte(uint8_t(Op::PUSHSTR)).Byte(uint8_t(text.size()));
    for (char c : text) Byte(uint8_t(c));
    return Byte(0);
  }
  Pcode& PushDbl(double value, uint8_t width, uint8_t decimals) {
    Byte(uint8_t(Op::PUSHDBL)).Byte(width).Byte(decimals);
    const auto bits = std::bit_cast<uint64_t>(value);
    for (int i = 0; i < 8; ++i) Byte(uint8_t(bits >> (8 * i)));
    return *this;
  }
  Pcode& Block(const Pcode& body) {
    Byte(uint8_t(Op::BLOCK)).U16(uint16_t(body.bytes_.size()));
    return Append(body);
  }
  // Jumps and SEQBEGIN (whose distance is forward to its RECOVER part).
  // Each use is patched as soon as both ends are known.
  Pcode& Jump(Op op, Label& target) {
    Byte(uint8_t(op));
    target.uses.push_back(bytes_.size());
    U16(0);
    if (target.at != SIZE_MAX) Patch(target);
    return *this;
  }
  Pcode& Bind(Label& label) {
    label.at = bytes_.size();
    Patch(label);
    return *this;
  }

  [[nodiscard]] const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  void Patch(const Label& l) {
    for (size_t use : l.uses) {
      const auto rel = uint16_t(int64_t(l.at) - int64_t(use + 2));
      bytes_[use] = uint8_t(rel);
      bytes_[use + 1] = uint8_t(rel >> 8);
    }
  }
  std::vector<uint8_t> bytes_;
};

// Gives `name` a function that runs the pcode with the module's block.
DynSymbol* DefineFunction(std::string_view name, const Pcode& code, Module& module);

// Calls sym with the arguments (pushed as given) through VmDo; answers the
// status, the result is in ReturnItem.
uint16_t Call(DynSymbol* sym, std::initializer_list<Item> args = {});

// The dispatch table's handler of an opcode.
OpHandler Handler(Op op);

// Makes sure a native xBase function can be called by name (the symbol
// table fills these at start-up; tests that run before it use this).
void BindNative(const char* name, NativeFn fn);

}  // namespace lv::test
