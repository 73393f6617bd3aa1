// The code block record: what a block's heap node (NodeKind::kBlock) holds
// beside its GcBody. Built by BlockNew (the BLOCK opcode), bound to its
// creator's locals by BLOCKLOCALS and evaluated by VmDispatch.
//
// A block reads and writes its creator's locals in place while the creator
// runs. When the creator returns, its final values are copied into the
// `detached` array (shared by every block of that frame, marked with
// kDetachedMark); the first evaluation after that switches the block to the
// array for good (creator = kDetachedLocals).
//
// The collector marks `detached`; a block with kOwnPcode frees `pcode`
// (MemFree) with the node. Module pcode is never freed.
#pragma once

#include <cstdint>

#include "vm/item.h"
#include "vm/symbols.h"

namespace lv {

namespace BlockFlag {
inline constexpr uint16_t kModulePcode = 1;  // pcode inside the module's code
inline constexpr uint16_t kOwnPcode = 4;     // macro pcode copied into a block of its own
}  // namespace BlockFlag

struct CodeBlock {
  uint16_t flags;         // BlockFlag
  uint16_t frame_size;    // the creator's parameters + locals
  uint32_t creator;       // frame slot of the creator, or kDetachedLocals (vm.h)
  const uint8_t* pcode;   // the block's own pcode (ends with ENDBLOCK)
  SymbolEntry* block;     // the module's symbol block
  Item* statics;          // the creator's statics base
  DynSymbol* symbol;      // the creator's lookup symbol (PROCNAME)
  Item detached;          // NIL, or the shared array of detached locals
};

}  // namespace lv
