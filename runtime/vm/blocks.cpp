// Code blocks: their creation (BLOCK, BLOCKLOCALS), the detaching of a
// returning frame's locals, their evaluation (VmDispatch) and the walk up
// the call stack.
//
// A block built in a function records that function's frame as its
// creator; one built while a block runs records the frame whose locals the
// running block uses. BLOCKLOCALS turns the creator's frame slot into an
// array of frame-size elements, shared by all blocks of that frame. When
// the frame returns, its parameters and locals are copied into the array
// (marked kDetachedMark); the next evaluation of each block then switches
// it to the array for good.
#include <cstring>

#include "rtl/error.h"
#include "vm/api.h"
#include "vm/gc.h"
#include "vm/interp.h"
#include "vm/memory.h"

namespace lv {

void BlockNew(const uint8_t* pcode, uint32_t length, SymbolEntry* block) {
  CodeBlock* cb = BlockNodeNew();  // the new block is in ReturnItem
  if (g_vm.flags & VmFlag::kMacroPcode) {
    auto* copy = static_cast<uint8_t*>(MemAlloc(length));
    std::memcpy(copy, pcode, length);
    cb->pcode = copy;
    cb->flags = BlockFlag::kOwnPcode;
  } else {
    cb->pcode = pcode;
    cb->flags = BlockFlag::kModulePcode;
  }
  cb->creator_frame = CurrentSelf()->IsBlock() ? g_vm.block_locals : g_vm.frame;
  cb->frame_size = g_vm.frame_size;
  cb->statics = g_vm.statics;
  cb->symbols = block;
  cb->symbol = FrameInfo(g_vm.frame).lookup;
  cb->detached.SetNil();
  CopyItem(PushChecked(), ReturnItem());
}

uint16_t OpBlock() {
  const uint16_t length = ReadU16(g_vm.ip);
  const uint8_t* pcode = g_vm.ip + 2;
  g_vm.ip += 2u + length;
  BlockNew(pcode, length, g_vm.block);
  return 0;
}

uint16_t OpBlockLocals() {
  CodeBlock* cb = ItemNode(g_stack.top)->block;
  Item* locals;
  if (cb->creator_frame == kDetachedLocals) {
    // Built inside a detached block: share that block's array.
    locals = FrameSlot(g_vm.frame);
  } else {
    locals = FrameSlot(cb->creator_frame);
    if (locals->type != ItemType::kArray) ArrayNewInto(locals, cb->frame_size);
  }
  CopyItem(&cb->detached, locals);
  return 0;
}

void BlockDetachFrame(uint32_t frame) {
  Item* array = FrameSlot(frame);
  GcBody* body = ItemNode(array);
  body->flags = kDetachedMark;
  const uint32_t n = ArrayLen(array);
  for (uint32_t i = 1; i <= n; ++i) {
    Item* element = ArrayElement(array, i);
    CopyItem(element, ItemDeref(FrameSlot(frame) + 1 + i));
    DropMemoBit(element);
  }
}

uint16_t VmDispatch() { return DispatchBlock(FrameSlot(g_vm.frame), &FrameInfo(g_vm.frame), ReturnItem()); }

uint32_t CallStackFrame(uint32_t n) {
  uint32_t frame = g_vm.frame;
  CallFrame& current = FrameInfo(frame);
  current.line = g_vm.line;
  current.flags = g_vm.flags;
  for (; n > 0 && frame != 0; --n) frame = FrameInfo(frame).caller;
  return frame;
}

}  // namespace lv
