// The pcode checker: see verify.h.
#include "verify.h"

#include <vector>

#include "vm/opcodes.h"

namespace xbc {

namespace {

using lv::Op;
using lv::Operand;

// Puts the low byte first whatever the host's byte order: bytes 34 12 (hex) read as 0x1234.
uint16_t U16At(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// Holds a reference to the caller's limits, so those must outlive it. Nested Check calls share the
// one error string.
struct Checker {
  const VerifyLimits& limits;
  std::string error;

  // The result is false in every case, so a check can report and leave in one statement. The first
  // message wins. Inside an embedded block the offset counts from the start of the block's body,
  // not of the function.
  bool Bad(size_t at, const std::string& what) {
    if (error.empty()) error = "internal error: bad pcode at offset " + std::to_string(at) + ": " + what;
    return false;
  }

  // Checks one run of code. `block` says it ends with ENDBLOCK; `locals`
  // is the number of frame slots PUSHLOCAL may name there.
  bool Check(const uint8_t* code, size_t size, bool block, uint32_t locals) {
    // Instruction starts.
    std::vector<int> depth(size + 1, -1);
    // The extra entry lets a target equal to size be looked up; it stays false, so flow refuses a
    // jump to the very end.
    std::vector<bool> start(size + 1, false);
    // This pass must finish before paths are followed, since a forward jump needs to know the
    // instruction starts ahead of it.
    for (size_t pc = 0; pc < size;) {
      uint32_t len = lv::InstructionLength(code + pc, uint32_t(size - pc));
      if (len == 0) return Bad(pc, "undecodable instruction");
      start[pc] = true;
      const lv::OpInfo& info = lv::kOpInfo[code[pc]];
      if (info.operands == Operand::PTR) return Bad(pc, "pointer operand outside macro pcode");
      if (info.operands == Operand::BLOCK) {
        // The body follows the opcode and two more bytes, so an instruction of 10 bytes carries a
        // body of 7.
        const uint8_t* body = code + pc + 3;
        uint32_t body_len = len - 3;
        // A block with parameters opens with FRAME params 0.
        uint32_t params = 0;
        if (body_len >= 3 && body[0] == uint8_t(Op::FRAME)) {
          params = body[1];
          if (body[2] != 0) return Bad(pc, "block frame with locals");
        }
        // The recursive call has its own depth table, so the block's stack is counted from zero.
        if (!Check(body, body_len, true, params)) return false;
      }
      pc += len;
    }
    std::vector<size_t> work;
    // Queues an instruction only on first arrival; later arrivals must bring the same depth. That
    // is why the work loop ends even when the code jumps backward.
    auto flow = [&](size_t to, int d, size_t from) -> bool {
      // A backward jump past the start wraps round, as the offset is unsigned here: next 3 with
      // displacement -5 becomes a huge value and fails the first test.
      if (to > size || !start[to])
        return Bad(from, "jump into the middle of an instruction or out of the code");
      if (d < 0) return Bad(from, "stack underflow");
      if (depth[to] == -1) {
        depth[to] = d;
        work.push_back(to);
      } else if (depth[to] != d) {
        return Bad(from, "stack depth differs where paths meet");
      }
      return true;
    };
    if (size == 0) return Bad(0, "empty code");
    depth[0] = 0;
    work.push_back(0);
    while (!work.empty()) {
      size_t pc = work.back();
      work.pop_back();
      int d = depth[pc];
      const uint8_t* p = code + pc;
      Op op = Op(p[0]);
      const lv::OpInfo& info = lv::kOpInfo[p[0]];
      uint32_t len = lv::InstructionLength(p, uint32_t(size - pc));
      size_t next = pc + len;
      uint16_t n = len >= 3 ? U16At(p + 1) : 0;
      // Operand ranges.
      if (info.operands == Operand::SYM && (n == 0 || n >= limits.symbols)) return Bad(pc, "symbol index");
      switch (op) {
        case Op::PUSHLOCAL:
        case Op::POPLOCAL:
        case Op::PUSHLOCALREF:
          if (n == 0 || n > locals) return Bad(pc, "local index");
          break;
        case Op::PUSHBLOCKLOCAL:
        case Op::POPBLOCKLOCAL:
        case Op::PUSHBLOCKLOCALREF:
          // The bound is the enclosing function's frame at any nesting depth, not the block's own
          // parameters.
          if (!block || n == 0 || n > limits.frame) return Bad(pc, "block-local index");
          break;
        case Op::PUSHSTATIC:
        case Op::POPSTATIC:
        case Op::PUSHSTATICREF:
          if (n == 0 || n > limits.statics) return Bad(pc, "static index");
          break;
        case Op::FRAME:
          if (pc != 0) return Bad(pc, "FRAME not at the start");
          break;
        default:
          break;
      }
      // Stack effect.
      // VAR (-1) marks an effect computed below.
      int pops = info.pops == lv::VAR ? -1 : int(uint8_t(info.pops));
      int pushes = info.pushes == lv::VAR ? -1 : int(uint8_t(info.pushes));
      switch (op) {
        case Op::DO:
          // With n = 3 this takes five items off the stack.
          pops = n + 2, pushes = 0;
          break;
        case Op::FUNCTION:
        case Op::SEND:
        case Op::EVAL:
          pops = n + 2, pushes = 1;
          break;
        case Op::ARRAYDIM:
        case Op::ARRAYLIT:
          pops = n, pushes = 1;
          break;
        case Op::PARAMETERS:
        case Op::PRIVATE:
        case Op::PUBLIC:
          pops = n, pushes = 0;
          break;
        case Op::WITHOBJ:
          pops = p[1] == 2 ? 1 : 0, pushes = 0;
          break;
        default:
          break;
      }
      if (pops < 0 || pushes < 0) return Bad(pc, "opcode without a known stack effect");
      if (d < pops) return Bad(pc, "stack underflow");
      // For SEND with n = 1 at depth 4, three items go and one comes back, leaving 2.
      int after = d - pops + pushes;
      switch (op) {
        case Op::ENDPROC:
          if (block) return Bad(pc, "ENDPROC in a block");
          if (d != 0) return Bad(pc, "items left on the stack at the end of the function");
          continue;
        case Op::ENDBLOCK:
          if (!block) return Bad(pc, "ENDBLOCK outside a block");
          if (d != 1) return Bad(pc, "a block must leave exactly one value");
          continue;
        case Op::JUMP:
          if (!flow(next + int16_t(n), d, pc)) return false;
          continue;
        case Op::JUMPFALSE:
        case Op::JUMPTRUE:
          if (!flow(next + int16_t(n), after, pc) || !flow(next, after, pc)) return false;
          continue;
        // The value stays on the stack only when the jump is taken: from depth 1 the target gets 1
        // and the next instruction 0.
        case Op::JUMPFALSEKEEP:
        case Op::JUMPTRUEKEEP:
          if (d < 1 || !flow(next + int16_t(n), d, pc) || !flow(next, d - 1, pc)) return false;
          continue;
        case Op::JUMPNE:
          if (!flow(next + int16_t(n), after, pc) || !flow(next, after, pc)) return false;
          continue;
        // The displacement is used unsigned here, unlike the other jumps, so it can only point
        // forward.
        case Op::SEQBEGIN:
          // The RECOVER part starts with the stack as it was here.
          if (!flow(next + n, d, pc) || !flow(next, d, pc)) return false;
          continue;
        case Op::DEBUGSKIP:
          return Bad(pc, "debugger block");
        default:
          if (next >= size) return Bad(pc, "the code runs off its end");
          if (!flow(next, after, pc)) return false;
          continue;
      }
    }
    return true;
  }
};

}  // namespace

std::string VerifyFunction(const uint8_t* code, size_t size, const VerifyLimits& limits) {
  Checker c{limits, {}};
  uint32_t locals = 0;
  // FRAME 2 3 gives five slots. Code without FRAME counts as zero and passes only if limits.frame
  // is zero too.
  if (size >= 3 && code[0] == uint8_t(Op::FRAME)) locals = uint32_t(code[1]) + code[2];
  if (locals != limits.frame) return "internal error: frame size mismatch";
  c.Check(code, size, false, locals);
  return c.error;
}

}  // namespace xbc
