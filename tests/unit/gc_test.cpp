// The item heap and its collector: what survives a collection, what is
// freed, deep and cyclic arrays, growth and AADD, and the size limits.
#include <cstdio>
#include <cstring>
#include <string>

#include "stack_fixture.h"
#include "vm/gc_node.h"
#include "vm/interp.h"
#include "vm/memory.h"
#include "vm/operators.h"

namespace lv::test {
namespace {

#ifdef LV_GC_STRESS
constexpr uint32_t kDeep = 2000;  // every allocation collects: keep the build quadratic but small
constexpr uint32_t kShortStrings = 100000;
#else
constexpr uint32_t kDeep = 1000000;
constexpr uint32_t kShortStrings = 10000000;
#endif

// Bytes in use after a forced collection (one runs even on an empty heap,
// so that the collector's own buffers are counted alike every time).
uint32_t Settled() {
  StringNew(ReturnItem(), "");
  ReturnItem()->SetNil();
  GcForce();
  return MemBytesInUse();
}

TEST_CASE("unreachable nodes are freed, reachable ones kept") {
  StackScope scope;
  uint32_t before = Settled();
  (void)ArrayNew(100);
  ReturnItem()->SetNil();
  StringNew(PushChecked(), "dropped");
  Pop();
  CHECK(Settled() == before);

  Item* kept = Push(Str("kept"));
  uint32_t with_string = Settled();
  CHECK(with_string > before);
  CHECK(Text(kept) == "kept");
  Pop();
  CHECK(Settled() == before);
}

TEST_CASE("a string held only by a block's detached locals survives while the block is reachable") {
  StackScope scope;
  uint32_t before = Settled();
  CodeBlock* block = BlockNodeNew();
  Item* held = PushChecked();
  *held = *ReturnItem();  // the block, rooted on the stack
  ReturnItem()->SetNil();
  ArrayNewInto(&block->detached, 2);
  ArraySetStringLen(&block->detached, 2, "captured", 8);
  GcForce();
  GcForce();
  Item* e = ArrayElement(&block->detached, 2);
  LV_REQUIRE(e != nullptr);
  CHECK(Text(e) == "captured");
  Pop();
  CHECK(Settled() == before);
}

TEST_CASE("a block that owns its pcode frees it with the node") {
  StackScope scope;
  uint32_t before = Settled();
  CodeBlock* block = BlockNodeNew();
  auto* pcode = static_cast<uint8_t*>(MemAlloc(32));
  block->pcode = pcode;
  block->flags = BlockFlag::kOwnPcode;
  ReturnItem()->SetNil();
  CHECK(Settled() == before);
}

TEST_CASE("arrays that contain themselves are marked once and freed") {
  StackScope scope;
  uint32_t before = Settled();
  Item* a = Push(Nil());
  ArrayNewInto(a, 2);
  LV_REQUIRE(ArraySet(a, 1, a) == 0);
  Item* b = Push(Nil());
  ArrayNewInto(b, 1);
  LV_REQUIRE(ArraySet(a, 2, b) == 0);
  LV_REQUIRE(ArraySet(b, 1, a) == 0);
  Pop();  // b now reachable only through a
  uint32_t live = Settled();
  CHECK(live > before);
  Item inner{};
  LV_REQUIRE(ArrayGet(a, 2, ItemType::kArray, &inner));
  CHECK(ArrayElement(&inner, 1)->v.node == a->v.node);
  Pop();
  CHECK(Settled() == before);
}

TEST_CASE("arrays nested very deep are marked without native recursion") {
  StackScope scope;
  uint32_t before = Settled();
  Item* root = Push(Nil());
  ArrayNewInto(root, 1);
  Item* cur = root;
  for (uint32_t depth = 1; depth < kDeep; ++depth) {
    Item* e = ArrayElement(cur, 1);
    ArrayNewInto(e, 1);
    cur = e;
  }
  LV_REQUIRE(ArraySet(cur, 1, root) == 0);  // and the deepest one refers back to the top
  uint32_t live = Settled();
  CHECK(live > before);
  // Every level survived: walk down again.
  uint32_t depth = 1;
  for (Item* it = root; depth < kDeep; ++depth) it = ArrayElement(it, 1);
  CHECK(depth == kDeep);
  Pop();
  CHECK(Settled() == before);
}

TEST_CASE("ArrayFromDims builds every level") {
  StackScope scope;
  Item* dims = Push(Int(2));
  Push(Dbl(3.9, 0, 1));  // truncated
  Push(Int(4));
  ArrayFromDims(dims, 3);
  Item result = *ReturnItem();
  *PushChecked() = result;
  GcForce();
  CHECK(ArrayLen(&result) == 2);
  Item level1{}, level2{};
  LV_REQUIRE(ArrayGet(&result, 2, ItemType::kArray, &level1));
  CHECK(ArrayLen(&level1) == 3);
  LV_REQUIRE(ArrayGet(&level1, 3, ItemType::kArray, &level2));
  CHECK(ArrayLen(&level2) == 4);
  CHECK(ArrayElement(&level2, 4)->IsNil());
}

TEST_CASE("AADD grows in place within the capacity and moves the vector beyond it") {
  StackScope scope;
  Item* a = Push(Nil());
  ArrayNewInto(a, 64);
  GcBody* body = ItemNode(a);
  CHECK(body->capacity == 64);  // a new vector holds just its elements
  auto aadd = [&](int32_t v) {
    *PushChecked() = *a;
    Push(Int(v));
    LV_REQUIRE(OpAAdd() == 0);
    CheckItem(g_stack.top, Int(v));  // the added value replaces the array
    Pop();
  };
  aadd(65);  // leaves the node for a vector with room for as many again
  const uint32_t grown = 65 + 64 + kArrayGrowth;
  CHECK(body->capacity == grown);
  Item* vector = body->elements;
  for (int32_t v = 66; v <= int32_t(grown); ++v) aadd(v);
  CHECK(ArrayLen(a) == grown);
  CHECK(body->elements == vector);
  aadd(int32_t(grown) + 1);
  CHECK(ArrayLen(a) == grown + 1);
  CHECK(body->capacity == grown + 1 + grown + kArrayGrowth);
  Item e{};
  LV_REQUIRE(ArrayGet(a, grown + 1, ItemType::kInteger, &e));
  CHECK(e.v.i == int32_t(grown) + 1);
  LV_REQUIRE(ArrayGet(a, 64, -1, &e));
  CHECK(e.IsNil());
  GcForce();  // the moved vector is marked through its new place
  LV_REQUIRE(ArrayGet(a, 100, ItemType::kInteger, &e));
  CHECK(e.v.i == 100);
  LV_REQUIRE(ArrayGet(a, 65, ItemType::kInteger, &e));
  CHECK(e.v.i == 65);

  // A run of AADD from empty moves the vector a logarithmic number of times.
  Item* b = Push(Nil());
  ArrayNewInto(b, 0);
  int moves = 0;
  for (int32_t v = 1; v <= 100000; ++v) {
    Item* before = ItemNode(b)->elements;
    *PushChecked() = *b;
    Push(Int(v));
    LV_REQUIRE(OpAAdd() == 0);
    Pop();
    if (ItemNode(b)->elements != before) ++moves;
  }
  CHECK(moves <= 20);
  LV_REQUIRE(ArrayGet(b, 100000, ItemType::kInteger, &e));
  CHECK(e.v.i == 100000);

  Push(Int(1));
  Push(Int(2));
  CHECK(OpAAdd() == 0x907B);
}

TEST_CASE("array primitives") {
  StackScope scope;
  Item* a = Push(Nil());
  ArrayNewInto(a, 3);
  Item copy = *a;  // a second item holding the same array
  Item v{};
  v.SetInt(7);
  CHECK(ArraySet(a, 0, &v) == 1);
  CHECK(ArraySet(a, 4, &v) == 1);
  Item not_array{};
  not_array.SetInt(1);
  CHECK(ArraySet(&not_array, 1, &v) == 1);
  for (uint32_t i = 1; i <= 3; ++i) CHECK(ArrayElement(a, i)->IsNil());
  CHECK(ArraySet(a, 2, &v) == 0);
  CHECK(ArrayElement(&copy, 2)->v.i == 7);

  Item* memo = Push(Memo("m"));
  CHECK(ArraySet(a, 3, memo) == 0);
  CHECK(ArrayElement(a, 3)->type == ItemType::kString);

  Item d{};
  d.SetDouble(3.7, 6, 1);
  CHECK(ArraySet(a, 1, &d) == 0);
  Item out{};
  LV_REQUIRE(ArrayGet(a, 1, ItemType::kInteger, &out));
  CHECK(out.type == ItemType::kInteger);
  CHECK(out.v.i == 3);
  CHECK(out.width == 6);
  CHECK_FALSE(ArrayGet(a, 3, ItemType::kInteger, &out));
  CHECK_FALSE(ArrayGet(a, 0, -1, &out));
  CHECK_FALSE(ArrayGet(a, 4, -1, &out));

  CHECK(ArrayGrowBy(a, -10) == 1);
  CHECK(ArrayLen(a) == 0);
  CHECK(ArrayGrowBy(a, 2) == 1);
  CHECK(ArrayElement(a, 2)->IsNil());  // old contents do not come back

  CHECK(IsObject(a) == 0);
  CHECK(SetClassHandle(a, 5));
  CHECK(IsObject(&copy) == 5);
  CHECK_FALSE(SetClassHandle(&not_array, 5));

  Item* src = Push(Nil());
  ArrayNewInto(src, 3);
  for (uint32_t i = 1; i <= 3; ++i) {
    v.SetInt(int32_t(i * 10));
    LV_REQUIRE(ArraySet(src, i, &v) == 0);
  }
  Item* dst = Push(Nil());
  ArrayNewInto(dst, 4);
  CHECK(ArrayCopyElements(src, dst, 1, 2, 2) == 0);  // elements 2, 3 to 3, 4
  CHECK(ArrayElement(dst, 3)->v.i == 20);
  CHECK(ArrayElement(dst, 4)->v.i == 30);
  CHECK(ArrayCopyElements(src, dst, 2, 2, 0) == 0x0084);  // the source runs out at its 4th element
  CHECK(ArrayElement(dst, 1)->v.i == 30);
  CHECK(ArrayCopyElements(src, dst, 0, 3, 2) == 0x0085);  // the destination runs out at its 5th
}

TEST_CASE("array element hooks") {
  StackScope scope;
  Item* a = Push(Nil());
  ArrayNewInto(a, 2);
  Item arr = *a;
  Push(Str("value"));
  *PushChecked() = arr;
  CHECK(ArrayWriteTop(2) == 0);
  CHECK(g_stack.top == a);
  CHECK(Text(ArrayElement(a, 2)) == "value");
  *PushChecked() = arr;
  CHECK(ArrayReadTop(2) == 0);
  CHECK(Text(g_stack.top) == "value");
  Pop();
  *PushChecked() = arr;
  CHECK(ArrayReadTop(3) == 0x0084);
  CHECK(ArrayReadTop(0) == 0x0084);
  Push(Int(1));
  *PushChecked() = arr;
  CHECK(ArrayWriteTop(0) == 0x0085);
}

TEST_CASE("strings: static text is referenced, not copied; duplicates are the caller's") {
  StackScope scope;
  static const char kText[] = "in the pcode";
  StaticStringNew(kText, 12);
  Item s = *ReturnItem();
  *PushChecked() = s;
  GcForce();
  CHECK(ItemString(&s) == kText);
  char* dup = ItemStringDup(&s);
  CHECK(std::string_view(dup) == "in the pcode");
  MemFree(dup);
  Item n{};
  n.SetInt(1);
  CHECK(ItemStringDup(&n) == nullptr);

  char* text = RetStringBuffer(3);
  CHECK(text[3] == '\0');
  std::memcpy(text, "xyz", 3);
  CHECK(Text(ReturnItem()) == "xyz");
}

TEST_CASE("a node counts the same bytes whether its block is new or waited on its free list") {
  // Strings of the sizes about the largest node that is a small block (and
  // the empty one and a large one), a static string, arrays and a block,
  // each made twice: the second takes the block that the first gave back.
  // Both count the node and its inline part, are freed alike, and have the
  // body and text of a new node.
  StackScope scope;
  const size_t largest = mem_small::kMaxData - sizeof(GcNode) - 1;
  for (size_t n : {size_t(0), size_t(1), size_t(20), largest - 1, largest, largest + 1, size_t(4000)}) {
    CAPTURE(n);
    for (int round = 0; round < 2; ++round) {
      const uint32_t before = Settled();
      GcBody* body = StringBodyNew(n);
      CHECK(MemBytesInUse() - before == sizeof(GcNode) + n + 1);
      CHECK(body->length == n);
      CHECK(body->flags == 0);
      CHECK(body->class_handle == 0);
      CHECK(body->native_object == nullptr);
      CHECK(body->text == NodeInline(NodeOf(body)));
      CHECK(body->text[n] == '\0');
      std::memset(body->text, 'q', n);
      SetStringItem(PushChecked(), body);
      GcForce();
      CHECK(Text(StackTop()) == std::string(n, 'q'));
      Pop();
      CHECK(Settled() == before);
    }
  }
  static const char kText[] = "literal";
  for (int round = 0; round < 2; ++round) {
    const uint32_t before = Settled();
    StaticStringNew(kText, 7);
    CHECK(MemBytesInUse() - before == sizeof(GcNode));
    CHECK(ItemString(ReturnItem()) == kText);
    for (uint32_t count : {0u, 3u, 40u}) {
      Item* e = ArrayNewInto(PushChecked(), count);
      for (uint32_t i = 0; i < count; ++i) CHECK(e[i].IsNil());
      CHECK(ArrayLen(StackTop()) == count);
    }
    (void)BlockNodeNew();
    ReturnItem()->SetNil();
    for (int i = 0; i < 3; ++i) Pop();
    CHECK(Settled() == before);
  }
}

TEST_CASE("PUSHNULLSTR pushes the one shared empty string, which no collection moves or frees") {
  // The empty string is on no list: reached by the marker through the
  // stack, under either mark sense, it must neither be moved to the live
  // list nor keep the garbage around it from being freed; it counts no
  // bytes and stays empty across every collection.
  StackScope scope;
  const uint32_t before = Settled();
  for (int round = 0; round < 3; ++round) {
    CAPTURE(round);
    REQUIRE(OpPushNullStr() == 0);
    REQUIRE(OpPushNullStr() == 0);
    CHECK(MemBytesInUse() == before);
    CHECK(StackTop()->type == ItemType::kString);
    CHECK(StackTop()->StrLen() == 0);
    CHECK(StackTop()->v.node == StackTop()[-1].v.node);
    for (int i = 0; i < 50; ++i) StringNew(ReturnItem(), "garbage between the empty strings");
    StringNew(PushChecked(), "kept");
    for (int i = 0; i < 50; ++i) StringNew(ReturnItem(), "more garbage");
    ReturnItem()->SetNil();
    GcForce();
    CHECK(Text(StackTop()) == "kept");
    Pop();
    CHECK(Settled() == before);  // the garbage went, the empty strings held nothing
    CHECK(Text(StackTop()) == "");
    CHECK(StackTop()->v.node->text[0] == '\0');
    Pop();
    Pop();
  }
  CHECK(Settled() == before);
}

#ifndef LV_GC_STRESS
TEST_CASE("a collection runs once 4,000,000 bytes have been allocated since the last one") {
  StackScope scope;
  uint32_t before = Settled();
  for (int i = 0; i < 1000; ++i) (void)ArrayNew(128);  // about 2 MB of garbage
  ReturnItem()->SetNil();
  uint32_t grown = MemBytesInUse();
  CHECK(grown - before > 1000000);
  StringNew(PushChecked(), "x");  // below the threshold: nothing is collected
  Pop();
  CHECK(MemBytesInUse() >= grown);
  uint32_t collected_at = 0;
  for (int i = 0; i < 2000 && !collected_at; ++i) {
    uint32_t used = MemBytesInUse();
    (void)ArrayNew(128);
    ReturnItem()->SetNil();
    if (MemBytesInUse() < used) collected_at = used;
  }
  CHECK(collected_at != 0);
  CHECK(collected_at - before >= 4000000 - 4000);  // at the threshold, not before
  CHECK(collected_at - before < 4000000 + 4000);
}

TEST_CASE("with much live data the next collection waits for a quarter of it to be allocated again") {
  StackScope scope;
  Item* keep = Push(Nil());
  ArrayNewInto(keep, 40000);  // 40,000 live arrays of 64 elements: about 43 MB
  for (uint32_t i = 1; i <= 40000; ++i) ArrayNewInto(ArrayElement(keep, i), 64);
  const uint32_t baseline = Settled();
  LV_REQUIRE(baseline / 4 > 8000000);
  uint32_t collected_at = 0;
  for (int i = 0; i < 20000 && !collected_at; ++i) {
    uint32_t used = MemBytesInUse();
    (void)ArrayNew(128);
    ReturnItem()->SetNil();
    if (MemBytesInUse() < used) collected_at = used;
  }
  CHECK(collected_at != 0);
  CHECK(collected_at - baseline >= baseline / 4 - 4000);  // not at 4,000,000
  CHECK(collected_at - baseline < baseline / 4 + 4000);
  CHECK(ArrayLen(ArrayElement(keep, 40000)) == 64);  // the live data survived
}

TEST_CASE("the peak keeps the highest count reached through nodes, the sweep and freed blocks") {
  // Every route that makes nodes and blocks lifts the count past the peak
  // of everything before: strings held by a chain of pairs, all of them
  // small blocks, made twice (the second round from the blocks the first
  // gave back), then a large block and a small one. Each is freed after the
  // peak is read, by the sweep, MemFreeInline and MemFree, and the peak
  // stays.
  StackScope scope;
  for (int round = 0; round < 2; ++round) {
    CAPTURE(round);
    const uint32_t before = Settled();
    const uint32_t pairs = (MemBytesPeak() - before) / (2 * sizeof(GcNode) + 2 * sizeof(Item) + 21) + 10000;
    Item* keep = Push(Nil());
    Item* cell = Push(Nil());
    for (uint32_t i = 0; i < pairs; ++i) {
      Item* pair = ArrayNewInto(cell, 2);
      pair[1] = *keep;
      StringNew(&pair[0], "twenty bytes of text");
      *keep = *cell;
    }
    cell->SetNil();
    const uint32_t high = MemBytesInUse();
    CHECK(MemBytesPeak() == high);
    Pop();
    Pop();
    GcForce();
    CHECK(MemBytesInUse() < high);
    CHECK(MemBytesPeak() == high);
  }
  const uint32_t before = Settled();
  void* block = MemAlloc(MemBytesPeak() - before + 1000);
  void* small = MemAllocInline(100);
  const uint32_t high = MemBytesInUse();
  CHECK(MemBytesPeak() == high);
  MemFreeInline(small);
  CHECK(MemBytesPeak() == high);
  MemFree(block);
  CHECK(MemBytesPeak() == high);
}
#endif

TEST_CASE("ten million short strings stay within 40 MB") {
  StackScope scope;
  uint32_t start = Settled();
  uint32_t highest = 0;
  Item* slot = Push(Nil());
  char text[16];
  for (uint32_t i = 0; i < kShortStrings; ++i) {
    int n = std::snprintf(text, sizeof text, "s%u", i);
    StringNew(slot, std::string_view(text, size_t(n)));
    uint32_t used = MemBytesInUse() - start;
    if (used > highest) highest = used;
  }
  CHECK(highest < 40u * 1024 * 1024);
}

}  // namespace
}  // namespace lv::test
