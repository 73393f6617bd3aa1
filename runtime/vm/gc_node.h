// The heap node behind every string, array and code block: a small header
// that the collector owns, followed by the GcBody that items point at.
//
//   GcNode   kind (1 string, 2 static string, 3 array, 4 block), mark,
//            links of the live or condemned list
//   GcBody   flags, length, capacity, class handle, data, native object
//   inline   kind 1: the text and its NUL; kind 3: the first vector of
//            elements (capacity items); kind 4: the CodeBlock record
//
// One runtime-heap block holds all three, so a string costs one
// allocation. An array whose vector outgrows its capacity moves the vector
// to a block of its own; `elements` then no longer points at the inline
// part. Internal to the item heap (gc.cpp, arrays.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "vm/gc.h"
#include "vm/memory.h"

namespace lv {

struct GcNode {
  uint8_t kind;  // NodeKind
  uint8_t mark;
  GcNode* prev;
  GcNode* next;
  GcBody body;
};

inline constexpr uint16_t kFatalNoMemory = 5304;
inline constexpr uint16_t kFatalNoText = 660;
// A new array's vector holds exactly its elements; a vector that has to grow
// moves to one of the new count plus the old capacity plus kArrayGrowth
// elements, so that its size at least doubles and AADD costs amortised
// constant time without every small array carrying spares.
inline constexpr uint32_t kArrayGrowth = 4;

[[nodiscard]] inline GcNode* NodeOf(GcBody* body) {
  return reinterpret_cast<GcNode*>(reinterpret_cast<char*>(body) - offsetof(GcNode, body));
}
[[nodiscard]] inline void* NodeInline(GcNode* node) { return node + 1; }
[[nodiscard]] inline bool ArrayVectorInline(GcBody* body) {
  return body->elements == static_cast<Item*>(NodeInline(NodeOf(body)));
}

// A byte count for MemAlloc, or fatal 5304 when it does not fit 32 bits.
[[nodiscard]] size_t CheckedSize(uint64_t bytes);

// The node after the last of every list (the live list and the condemned
// one): a dummy that no item refers to and no sweep reaches, so that a
// node linked in front of it, or unlinked from before it, needs no test
// for the end of its list. Its prev is written and never read.
extern GcNode g_nodes_end;

// A list of nodes linked both ways, newest first, ending at g_nodes_end.
struct GcNodeList {
  GcNode* head = &g_nodes_end;

  [[nodiscard]] bool Empty() const { return head == &g_nodes_end; }
  void PushFront(GcNode* n) {
    n->prev = nullptr;
    n->next = head;
    head->prev = n;
    head = n;
  }
  void Unlink(GcNode* n) {
    if (n->prev)
      n->prev->next = n->next;
    else
      head = n->next;
    n->next->prev = n->prev;
  }
};

// The live list and the mark a new node takes (flipped by each collection).
struct GcNodes {
  GcNodeList live;
  uint8_t sense = 1;
};
extern GcNodes g_gc_nodes;

// The node of `bytes` bytes (sizeof(GcNode) and its inline part) from the
// head of its size's free list, counted as MemAllocInline counts it, and
// linked at the head of the live list with the current mark and a zeroed
// body; null, with nothing done, when a collection is due, the node is no
// small block or no block of its size waits. Inline, so that the joins,
// conversions and small arrays that make nodes by the million make them
// without a call; never in the builds that collect at every allocation or
// check every block.
[[nodiscard]] inline GcNode* NodeFromFreeList(NodeKind kind, size_t bytes) {
#if !defined(__SANITIZE_ADDRESS__) && !defined(LV_GC_STRESS)
  if (bytes <= mem_small::kMaxData && !GcDue()) {
    const size_t cls = mem_small::Class(bytes);
    if (mem_small::FreeLink* waiting = mem_small::g_free[cls]) {
      mem_small::g_free[cls] = waiting->next;
      *reinterpret_cast<uint32_t*>(waiting) = uint32_t(bytes);
      g_mem_in_use += uint32_t(bytes);
      auto* node = reinterpret_cast<GcNode*>(reinterpret_cast<char*>(waiting) + mem_small::kHeaderSize);
      node->kind = uint8_t(kind);
      node->mark = g_gc_nodes.sense;
      std::memset(&node->body, 0, sizeof node->body);
      g_gc_nodes.live.PushFront(node);
      return node;
    }
  }
#else
  (void)kind;
  (void)bytes;
#endif
  return nullptr;
}

// The one empty string node that PUSHNULLSTR pushes: a plain string of
// length 0 with its NUL inline, made once and never freed. It is on no
// list, so no sweep reaches it; its mark is one that no collection's sense
// takes (the sense is 0 or 1), so that the marker takes it as reached
// already and never moves it. A text is never changed in its node, so
// every "" may share it.
struct EmptyStringNode {
  GcNode node;
  char text[8];
};
extern EmptyStringNode g_empty_string;
inline constexpr uint8_t kMarkPermanent = 2;
[[nodiscard]] inline GcBody* EmptyStringBody() { return &g_empty_string.node.body; }

// NodeNew past the free list: collects first when due, then allocates.
[[nodiscard]] GcBody* NodeNewSlow(NodeKind kind, size_t extra);

// Allocates a node with `extra` inline bytes (uninitialised), links it at
// the head of the live list and answers its zeroed body. May collect first.
[[nodiscard]] inline GcBody* NodeNew(NodeKind kind, size_t extra) {
  if (extra <= mem_small::kMaxData - sizeof(GcNode)) {
    if (GcNode* node = NodeFromFreeList(kind, sizeof(GcNode) + extra)) return &node->body;
  }
  return NodeNewSlow(kind, extra);
}

// StringBodyNew past the free list (and fatal 5304 beyond 32 bits).
[[nodiscard]] GcBody* StringBodyNewSlow(uint64_t n);

// A new string node of n bytes (fatal 5304 beyond 32 bits) whose text the
// caller fills; the NUL at n is set. SetStringItem makes `out` refer to it.
[[nodiscard]] inline GcBody* StringBodyNew(uint64_t n) {
  if (n < mem_small::kMaxData - sizeof(GcNode)) {
    if (GcNode* node = NodeFromFreeList(NodeKind::kString, sizeof(GcNode) + size_t(n) + 1)) {
      GcBody* body = &node->body;
      body->length = uint32_t(n);
      body->text = static_cast<char*>(NodeInline(node));
      body->text[n] = '\0';
      return body;
    }
  }
  return StringBodyNewSlow(n);
}

// Copies at most 32 bytes without a call: a head and a tail that overlap
// where n is no power of two, of 16, 8, 4 or 2 bytes, or one byte. The
// two texts never overlap.
inline void CopyShortText(char* dst, const char* src, size_t n) {
  if (n >= 8) {
    if (n >= 16) {
      char head[16], tail[16];
      std::memcpy(head, src, 16);
      std::memcpy(tail, src + n - 16, 16);
      std::memcpy(dst, head, 16);
      std::memcpy(dst + n - 16, tail, 16);
    } else {
      uint64_t head, tail;
      std::memcpy(&head, src, 8);
      std::memcpy(&tail, src + n - 8, 8);
      std::memcpy(dst, &head, 8);
      std::memcpy(dst + n - 8, &tail, 8);
    }
  } else if (n >= 4) {
    uint32_t head, tail;
    std::memcpy(&head, src, 4);
    std::memcpy(&tail, src + n - 4, 4);
    std::memcpy(dst, &head, 4);
    std::memcpy(dst + n - 4, &tail, 4);
  } else if (n >= 2) {
    uint16_t head, tail;
    std::memcpy(&head, src, 2);
    std::memcpy(&tail, src + n - 2, 2);
    std::memcpy(dst, &head, 2);
    std::memcpy(dst + n - 2, &tail, 2);
  } else if (n != 0) {
    dst[0] = src[0];
  }
}
// Copies n bytes into a new node's text (the two never overlap): the short
// runs that keys and lines are joined from inline, longer ones through
// memcpy.
inline void CopyNodeText(char* dst, const char* src, size_t n) {
  if (n > 32) {
    std::memcpy(dst, src, n);
  } else {
    CopyShortText(dst, src, n);
  }
}
// Makes `out` a plain string item of the node: written as the item's two
// words, its header (the type, the length's low half as the width and its
// high half as the decimals, a view of 0) and its value (the node, zero
// above a 32-bit pointer), as the setters of item.h write an item.
inline void SetStringItem(Item* out, GcBody* body) {
  const uint64_t head = uint64_t(ItemType::kString) | uint64_t(body->length) << 16;
  const uint64_t value = uintptr_t(body);
  std::memcpy(static_cast<void*>(out), &head, sizeof head);
  std::memcpy(static_cast<void*>(&out->v), &value, sizeof value);
}

}  // namespace lv
