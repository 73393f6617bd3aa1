// The item heap: collected nodes for strings, arrays (objects included) and
// code blocks, the array primitives, and the mark-and-sweep collector.
//
// Items point at a node's body (GcBody). A node is reclaimed by the first
// collection that cannot reach it from the roots: the memory variables, the
// temporary-item area (statics, error blocks, items held by native code) and
// the evaluation stack. Native code that keeps a value across a call that
// may allocate must hold it in a temporary item or on the stack.
#pragma once

#include <cstdint>
#include <string_view>

#include "vm/item.h"
#include "vm/memory.h"
#include "vm/symbols.h"

namespace lv {

enum class NodeKind : uint8_t { kString = 1, kStaticString = 2, kArray = 3, kBlock = 4 };

// The record a code block's node points to (built by BLOCK, read by
// VmDispatch). The collector marks `detached` and, for kOwnPcode, frees
// `pcode` with the node.
namespace BlockFlag {
inline constexpr uint16_t kModulePcode = 1;  // pcode lies in the module
inline constexpr uint16_t kOwnPcode = 4;     // pcode copied into a MemAlloc block of its own
}  // namespace BlockFlag
struct CodeBlock {
  uint16_t flags;
  uint16_t frame_size;     // the creator's frame size
  uint32_t creator_frame;  // frame slot whose locals the block uses
  const uint8_t* pcode;
  SymbolEntry* symbols;  // the module's symbol block
  Item* statics;         // the creator's statics base
  DynSymbol* symbol;     // the creator's lookup symbol (PROCNAME)
  Item detached;         // NIL, or the frame's detached-locals array
};

struct GcBody {
  uint32_t flags;         // arrays used as detached locals: kDetachedMark
  uint32_t length;        // string length or element count
  uint32_t capacity;      // arrays: elements allocated
  uint16_t class_handle;  // non-zero: the array is an object
  union {
    char* text;  // NUL-terminated
    Item* elements;
    CodeBlock* block;
    void* data;
  };
  void* native_object;  // windowing library object bound to this object
};

inline constexpr uint32_t kDetachedMark = 2;

// --- constructors: each leaves the new value in ReturnItem ------------------
Item* ArrayNew(uint32_t n);         // n NIL elements; answers the vector
char* RetStringBuffer(uint32_t n);  // text of n bytes + NUL to fill in
void StaticStringNew(const char* text, uint32_t n);
CodeBlock* BlockNodeNew();

// Makes `out` a new string holding a copy of the bytes (ReturnItem untouched).
void StringNew(Item* out, std::string_view bytes);
// Makes `out` a new array of n NIL elements (ReturnItem untouched).
Item* ArrayNewInto(Item* out, uint32_t n);

// --- primitives (1-based indexes) --------------------------------------------
[[nodiscard]] inline GcBody* ItemNode(const Item* item) { return item->v.node; }
[[nodiscard]] uint32_t ArrayLen(const Item* item);       // 0 for a non-array
[[nodiscard]] const char* ItemString(const Item* item);  // fatal 660 without text
[[nodiscard]] char* ItemStringDup(const Item* item);     // MemAlloc'd copy or null
// The class handle of an array item's node: 0 for a plain array or a non-array.
[[nodiscard]] inline uint16_t IsObject(const Item* item) {
  return item != nullptr && item->IsArray() && item->v.node != nullptr ? item->v.node->class_handle : 0;
}
bool SetClassHandle(Item* item, uint16_t handle);
bool ArrayGet(const Item* array, uint32_t i, int32_t type_mask, Item* out);
bool ArrayGetNested(const Item* array, uint32_t i, uint32_t j, int32_t type_mask, Item* out);
[[nodiscard]] uint16_t ArraySet(Item* array, uint32_t i, const Item* value);  // 1 on failure
void ArraySetStringLen(Item* array, uint32_t i, const char* bytes, uint32_t n);
uint16_t ArrayGrowBy(Item* array, int32_t delta);
[[nodiscard]] uint16_t ArrayCopyElements(Item* src, Item* dst, uint32_t src_start, uint32_t count,
                                         uint32_t dst_start);
void ArrayFromDims(const Item* dims, uint32_t n);  // result in ReturnItem
// Element pointer for in-place access, or null when out of range.
[[nodiscard]] inline Item* ArrayElement(const Item* array, uint32_t i) {
  if (array == nullptr || !array->IsArray() || array->v.node == nullptr) return nullptr;
  GcBody* body = array->v.node;
  return i != 0 && i <= body->length ? &body->elements[i - 1] : nullptr;
}

// Interpreter hooks: element read replaces the array on the stack top with
// element i; element write stores the item below the array into element i
// and pops both. Both answer an OpErrorWord (0 on success).
[[nodiscard]] uint16_t ArrayReadTop(uint32_t i);
[[nodiscard]] uint16_t ArrayWriteTop(uint32_t i);

// AADD (opcode 155) is OpAAdd in operators.h.
// Natives without an xBase name (a module names them with EXTERNAL ... AS):
void ArrayDims();    // an array built from the numeric parameters as dimension sizes
void ArrayResize();  // resizes the array of parameter 1 to length parameter 2, returns it

// --- collector ---------------------------------------------------------------
// What decides that a collection is due: the bytes in use at the end of the
// last collection, the growth over them that makes the next one due, and
// the flag GcForce sets. A forced collection also sets the step to 0, so
// that the test of GcDue is one compare; the step stays 0 until a
// collection has run with the flag clear.
struct GcTrigger {
  uint32_t baseline;
  uint32_t step;
  bool force;
};
extern GcTrigger g_gc_trigger;
inline constexpr uint32_t kGcCollectBytes = 4000000;
// The growth that makes the next collection due: 4,000,000 bytes, or a
// quarter of what the last one left in use when that is more (past 16 MB),
// so that a program whose live data keeps growing is not marked whole every
// 4 MB, which would make building a large table cost the square of its size.
[[nodiscard]] inline uint32_t GcStepAfter(uint32_t baseline) {
  return baseline / 4 > kGcCollectBytes ? baseline / 4 : kGcCollectBytes;
}
// True when the bytes in use differ from the baseline by the step or more
// (an unsigned difference, so a fall below the baseline counts too: the
// step is never more than a quarter of the baseline or 4,000,000), or when a
// collection is forced (the step is then 0). Inline, so that the idle step
// costs this test when nothing else is due.
[[nodiscard]] inline bool GcDue() { return MemBytesInUse() - g_gc_trigger.baseline >= g_gc_trigger.step; }
void GcCollect();  // collects when due
void GcForce();    // collects now
[[nodiscard]] GcBody* GcAlloc(NodeKind kind);
void GcRegisterListener();  // start step 6
struct EventListener;
void GcIdleListener(EventListener* self);  // the collector's idle listener: GcCollect
// Frees every node (shutdown, after the last collection).
void GcFreeAll();

}  // namespace lv
