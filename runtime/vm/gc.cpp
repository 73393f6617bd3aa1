// The item heap's nodes and its mark-and-sweep collector.
//
// Every node is on the live list, newest first (but the one empty string
// that PUSHNULLSTR pushes, which is permanent and on no list). A collection moves the
// whole list to the condemned list, marks from the roots (each node reached
// moves back to the live list), frees what is left condemned and flips the
// mark sense, so survivors need no second pass. Marking is iterative over
// an explicit stack, so arrays nested any depth deep, or containing
// themselves, cost heap and never native stack.
//
// A collection is due when the runtime heap's bytes in use differ from the
// baseline of the last collection by 4,000,000 or more (by a quarter of the
// baseline once that is larger: GcStepAfter; an unsigned 32-bit difference,
// so a fall below the baseline counts too), or when forced.
// Builds with LV_GC_STRESS collect at every allocation.
#include <cstring>

#include "rtl/console.h"
#include "rtl/error.h"
#include "vm/gc_node.h"
#include "vm/memory.h"
#include "vm/vm.h"

namespace lv {

namespace {

constexpr uint16_t kListenerMask = 8193;
// The marker's work stack keeps this many entries between collections, so
// that a collection usually allocates nothing; a deeper one is given back.
constexpr uint32_t kWorkKept = 1024;

struct Heap {
  GcNodeList condemned;
  bool collecting = false;
  // The marker's work stack: bodies whose contents still need a visit.
  struct Pending {
    GcBody* body;
  };
  Pending* work = nullptr;
  uint32_t work_count = 0;
  uint32_t work_capacity = 0;
};
Heap g_heap;

void WorkResize(uint32_t capacity) {
  g_heap.work = static_cast<Heap::Pending*>(
      MemRealloc(g_heap.work, CheckedSize(uint64_t(capacity) * sizeof(Heap::Pending))));
  g_heap.work_capacity = capacity;
}

void WorkPush(GcBody* body) {
  if (g_heap.work_count == g_heap.work_capacity) WorkResize(g_heap.work_capacity * 2);
  g_heap.work[g_heap.work_count++].body = body;
}

// Marks the node an item refers to, following references first; arrays and
// blocks go on the work stack for their contents.
void Visit(const Item* item) {
  // References do not chain in practice; the bound only guards a loop.
  for (int hops = 0; item && item->IsRef() && hops < 16; ++hops) {
    item = item->type == ItemType::kItemRef ? item->v.ref : MemvarItem(item->v.slot);
  }
  if (!item || !(item->type & ItemType::kHasNode) || !item->v.node) return;
  GcNode* node = NodeOf(item->v.node);
  // Reached already this collection, or the permanent empty string.
  if (node->mark != g_gc_nodes.sense) return;
  node->mark = uint8_t(!g_gc_nodes.sense);
  g_heap.condemned.Unlink(node);
  g_gc_nodes.live.PushFront(node);
  if (node->kind == uint8_t(NodeKind::kArray) || node->kind == uint8_t(NodeKind::kBlock)) {
    WorkPush(&node->body);
  }
}

void Drain() {
  while (g_heap.work_count) {
    GcBody* body = g_heap.work[--g_heap.work_count].body;
    if (NodeOf(body)->kind == uint8_t(NodeKind::kBlock)) {
      Visit(&body->block->detached);
      continue;
    }
    Item* e = body->elements;
    for (uint32_t i = 0, n = body->length; i < n; ++i) {
      if (e[i].type & (ItemType::kHasNode | ItemType::kAnyRef)) Visit(&e[i]);
    }
  }
}

void MarkRoot(Item* item) {
  Visit(item);
  Drain();
}

// What a node owns beside its own block: an array's vector or a block's
// pcode that lives apart from the node. A string owns nothing apart: every
// string node is made with its text inline (StringBodyNew and the joins),
// and no text is ever moved out of its node; a static string's text is
// the module's.
void FreeOwnedPart(GcNode* node) {
  GcBody* body = &node->body;
  const uint8_t kind = node->kind;
  if (kind == uint8_t(NodeKind::kString)) return;
  if (kind == uint8_t(NodeKind::kArray)) {
    if (!ArrayVectorInline(body)) MemFree(body->elements);
  } else if (kind == uint8_t(NodeKind::kBlock)) {
    if (body->block->flags & BlockFlag::kOwnPcode) MemFree(const_cast<uint8_t*>(body->block->pcode));
  }
}

void NodeFree(GcNode* node) {
  FreeOwnedPart(node);
  MemFreeInline(node);
}

// Frees the condemned nodes from `node` on. A node that is a small block
// goes straight back onto its size's free list, as MemFreeInline would put
// it, with the bytes the nodes held counted off once at the end.
void Sweep(GcNode* node) {
#if !defined(__SANITIZE_ADDRESS__)
  if (mem_small::g_hold_limit == 0) {
    uint32_t freed = 0;
    while (node != &g_nodes_end) {
      GcNode* next = node->next;
      FreeOwnedPart(node);
      char* block = reinterpret_cast<char*>(node) - mem_small::kHeaderSize;
      const uint32_t n = *reinterpret_cast<uint32_t*>(block);
      if (n <= mem_small::kMaxData) {
        freed += n;
        auto* waiting = reinterpret_cast<mem_small::FreeLink*>(block);
        const size_t cls = mem_small::Class(n);
        waiting->next = mem_small::g_free[cls];
        mem_small::g_free[cls] = waiting;
      } else {
        MemFree(node);
      }
      node = next;
    }
    MemNoteFall();
    g_mem_in_use -= freed;
    return;
  }
#endif
  while (node != &g_nodes_end) {
    GcNode* next = node->next;
    NodeFree(node);
    node = next;
  }
}

// The trigger after a collection or after freeing everything: the bytes
// in use now are the baseline; a force raised since the collection began
// (or while there was nothing to collect) keeps the next one due.
void ResetTrigger() {
  g_gc_trigger.baseline = MemBytesInUse();
  g_gc_trigger.step = g_gc_trigger.force ? 0 : GcStepAfter(g_gc_trigger.baseline);
}

void Collect() {
  g_gc_trigger.force = false;
  g_heap.collecting = true;
  if (g_heap.work_capacity != kWorkKept) WorkResize(kWorkKept);
  g_heap.condemned.head = g_gc_nodes.live.head;
  g_gc_nodes.live.head = &g_nodes_end;

  MemvarRoots(MarkRoot);  // PUBLIC, then PRIVATE from the highest slot down
  if (g_temp.ptr) {
    for (Item* it = g_temp.top; it > g_temp.ptr; --it) MarkRoot(it);
  }
  WithStackRoots(MarkRoot);
  KeyBlockRoots(MarkRoot);
  if (g_stack.base) {
    for (Item* it = g_stack.base; it <= g_stack.top; ++it) MarkRoot(it);
  }

  Sweep(g_heap.condemned.head);
  g_heap.condemned.head = &g_nodes_end;
  if (g_heap.work_capacity != kWorkKept) WorkResize(kWorkKept);
  g_gc_nodes.sense = uint8_t(!g_gc_nodes.sense);
  g_heap.collecting = false;
  ResetTrigger();
}

}  // namespace

GcTrigger g_gc_trigger = {0, kGcCollectBytes, false};
GcNode g_nodes_end = {0, kMarkPermanent, nullptr, nullptr, {}};
GcNodes g_gc_nodes;
EmptyStringNode g_empty_string = {{uint8_t(NodeKind::kString),
                                   kMarkPermanent,
                                   nullptr,
                                   nullptr,
                                   {0, 0, 0, 0, {g_empty_string.text}, nullptr}},
                                  {}};

size_t CheckedSize(uint64_t bytes) {
  if (bytes > 0xFFFFFFFFu) ErrorFatal(kFatalNoMemory);
  return size_t(bytes);
}

void GcCollect() {
  if (g_gc_nodes.live.Empty() || g_heap.collecting) return;
  if (!GcDue()) return;
  Collect();
}

void GcForce() {
  g_gc_trigger.force = true;
  g_gc_trigger.step = 0;
  GcCollect();
}

GcBody* NodeNewSlow(NodeKind kind, size_t extra) {
#ifdef LV_GC_STRESS
  GcForce();
#else
  if (GcDue()) GcCollect();
#endif
  auto* node = static_cast<GcNode*>(MemAllocInline(CheckedSize(uint64_t(sizeof(GcNode)) + extra)));
  node->kind = uint8_t(kind);
  node->mark = g_gc_nodes.sense;
  std::memset(&node->body, 0, sizeof node->body);
  g_gc_nodes.live.PushFront(node);
  return &node->body;
}

GcBody* GcAlloc(NodeKind kind) { return NodeNew(kind, 0); }

void GcIdleListener(EventListener*) { GcCollect(); }

void GcRegisterListener() { (void)EventAdd(GcIdleListener, kListenerMask); }

void GcFreeAll() {
  GcNode* node = g_gc_nodes.live.head;
  g_gc_nodes.live.head = &g_nodes_end;
  while (node != &g_nodes_end) {
    GcNode* next = node->next;
    NodeFree(node);
    node = next;
  }
  MemFree(g_heap.work);
  g_heap.work = nullptr;
  g_heap.work_count = g_heap.work_capacity = 0;
  ResetTrigger();
}

// --- constructors ---------------------------------------------------------------

GcBody* StringBodyNewSlow(uint64_t n) {
  if (n > 0xFFFFFFFFu) ErrorFatal(kFatalNoMemory);
  GcBody* body = NodeNewSlow(NodeKind::kString, CheckedSize(n + 1));
  body->length = uint32_t(n);
  body->text = static_cast<char*>(NodeInline(NodeOf(body)));
  body->text[n] = '\0';
  return body;
}

char* RetStringBuffer(uint32_t n) {
  GcBody* body = StringBodyNew(n);
  SetStringItem(ReturnItem(), body);
  return body->text;
}

void StringNew(Item* out, std::string_view bytes) {
  GcBody* body = StringBodyNew(bytes.size());
  if (!bytes.empty()) std::memcpy(body->text, bytes.data(), bytes.size());
  SetStringItem(out, body);
}

void StaticStringNew(const char* text, uint32_t n) {
  GcBody* body = NodeNew(NodeKind::kStaticString, 0);
  body->length = n;
  body->text = const_cast<char*>(text);
  SetStringItem(ReturnItem(), body);
}

Item* ArrayNewInto(Item* out, uint32_t n) {
  GcBody* body = NodeNew(NodeKind::kArray, CheckedSize(uint64_t(n) * sizeof(Item)));
  body->length = n;
  body->capacity = n;
  body->elements = static_cast<Item*>(NodeInline(NodeOf(body)));
  std::memset(static_cast<void*>(body->elements), 0, size_t(n) * sizeof(Item));
  out->Clear();
  out->type = ItemType::kArray;
  out->v.node = body;
  return body->elements;
}

Item* ArrayNew(uint32_t n) { return ArrayNewInto(ReturnItem(), n); }

CodeBlock* BlockNodeNew() {
  GcBody* body = NodeNew(NodeKind::kBlock, sizeof(CodeBlock));
  body->block = static_cast<CodeBlock*>(NodeInline(NodeOf(body)));
  std::memset(static_cast<void*>(body->block), 0, sizeof(CodeBlock));
  Item* ret = ReturnItem();
  ret->Clear();
  ret->type = ItemType::kBlock;
  ret->v.node = body;
  return body->block;
}

}  // namespace lv
