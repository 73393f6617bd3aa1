// The class system's native surface: message lookup when two names share a
// key, table growth, and deep copies of deep, shared and cyclic arrays.
#include <doctest.h>

#include <cstdio>

#include "rtl/classes.h"
#include "vm/api.h"
#include "vm/gc.h"
#include "vm/vm.h"

namespace lv {
namespace {

void HandlerA() {}
void HandlerB() {}
void HandlerC() {}

// Two message names whose CRC-32 keys are equal.
constexpr const char* kCollidingA = "M948898";
constexpr const char* kCollidingB = "M1200206";

TEST_CASE("messages whose names share a key keep their own handlers") {
  DynSymbol* a = SymbolFind(kCollidingA);
  DynSymbol* b = SymbolFind(kCollidingB);
  REQUIRE(a != b);
  REQUIRE(a->key == b->key);

  uint16_t handle = NewClass(4, SymbolFind("TCOLLIDE"));
  ClassRecord* cls = ClassRecordOf(handle);
  REQUIRE(cls != nullptr);
  AddMessage(handle, a, &HandlerA);
  CHECK(FindMessage(cls, b) == nullptr);  // same key, not the same message
  AddMessage(handle, b, &HandlerB);
  REQUIRE(FindMessage(cls, a) != nullptr);
  REQUIRE(FindMessage(cls, b) != nullptr);
  CHECK((FindMessage(cls, a)->handler == &HandlerA));
  CHECK((FindMessage(cls, b)->handler == &HandlerB));

  // Adding an existing message replaces only its own handler.
  AddMessage(handle, b, &HandlerC);
  CHECK(cls->count == 2);
  CHECK((FindMessage(cls, a)->handler == &HandlerA));
  CHECK((FindMessage(cls, b)->handler == &HandlerC));
}

TEST_CASE("a class with 200 messages finds every one after growing") {
  uint16_t handle = NewClass(128, SymbolFind("TWIDE"));
  ClassRecord* cls = ClassRecordOf(handle);
  char name[16];
  for (int i = 1; i <= 200; ++i) {
    std::snprintf(name, sizeof name, "MSG%d", i);
    MessageEntry* e = AddMessage(handle, SymbolFind(name), &HandlerA);
    REQUIRE(e != nullptr);
    e->var_index = uint16_t(i);
  }
  CHECK(cls->count == 200);
  CHECK(cls->capacity == 256);  // grew by 128 once
  for (uint16_t i = 1; i < cls->count; ++i) CHECK(cls->messages[i - 1].key >= cls->messages[i].key);
  for (int i = 1; i <= 200; ++i) {
    std::snprintf(name, sizeof name, "MSG%d", i);
    const MessageEntry* e = FindMessage(cls, SymbolFind(name));
    REQUIRE(e != nullptr);
    CHECK(e->var_index == i);
  }
  CHECK(FindMessage(cls, SymbolFind("MSG201")) == nullptr);
}

void AnswerOne() { RetLong(1); }
void AnswerTwo() { RetLong(2); }

TEST_CASE("a send from native code does not take an entry the SEND opcode left for another frame") {
  uint16_t handle = NewClass(4, SymbolFind("THINTED"));
  DynSymbol* one = SymbolFind("HINTONE");
  DynSymbol* two = SymbolFind("HINTTWO");
  AddMessage(handle, one, &AnswerOne);
  AddMessage(handle, two, &AnswerTwo);
  TempItem object;
  ArrayNewInto(object.get(), 0);
  MarkObjectItem(object.get(), handle);
  // As a SEND whose call never ran its step would leave it (a fatal error
  // in the call's prologue that runs sends while the program ends).
  Item elsewhere{};
  g_send_hint = SendHint{FindMessage(ClassRecordOf(handle), one), &elsewhere};
  Item* top = StackTop();
  PushChecked()->SetSymbol(two);
  *PushChecked() = *object.get();
  CHECK(VmSendFromC(0) == 0);
  CHECK(ItemLong(ReturnItem()) == 2);
  CHECK(g_send_hint.entry == nullptr);
  CHECK(StackTop() == top);
}

TEST_CASE("class names and ancestry") {
  uint16_t parent = NewClass(1, SymbolFind("TBASEKIND"));
  uint16_t child = NewClass(1, SymbolFind("TCHILDKIND"));
  ClassRecordOf(child)->super = parent;
  CHECK(std::string_view(ClassNameOf(child)) == "TCHILDKIND");
  CHECK(std::string_view(ClassNameOf(0)) == "");
  CHECK(std::string_view(ClassNameOf(ClassCount() + 1)) == "");
  CHECK(IsKindOf(child, "tbasekind"));
  CHECK(IsKindOf(child, "TChildKind"));
  CHECK_FALSE(IsKindOf(parent, "TCHILDKIND"));
  CHECK_FALSE(IsKindOf(0, "TBASEKIND"));
}

// Builds a chain: element 1 of each array is the next array.
Item* NestedChain(uint32_t depth) {
  Item* root = TempItemNew(nullptr);
  ArrayNewInto(root, 1);
  Item* at = root;
  for (uint32_t i = 1; i < depth; ++i) {
    Item* next = ArrayElement(at, 1);
    ArrayNewInto(next, 1);
    at = next;
  }
  return root;
}

// Far beyond what a recursive copy survives on the native stack. Each level
// is an array with its spare elements (about 1 KB), so 32-bit builds, whose
// address space cannot hold two million of them, go a quarter as deep; a
// build that collects at every allocation makes the chain quadratic to
// build and goes less deep still.
#ifdef LV_GC_STRESS
constexpr uint32_t kDeepNesting = 3000;
#else
constexpr uint32_t kDeepNesting = sizeof(void*) == 8 ? 1000000 : 250000;
#endif

// Long: CTest runs it in a process of its own.
TEST_CASE("deep copies of very deep arrays" * doctest::skip()) {
  constexpr uint32_t kDepth = kDeepNesting;
  Item* original = NestedChain(kDepth);
  ItemNode(original)->class_handle = 1;
  Item* copy = CloneObject(original);
  CHECK(IsObject(copy) == 1);
  uint32_t depth = 0;
  const Item* a = original;
  const Item* b = copy;
  bool distinct = true;
  while (a != nullptr && a->IsArray()) {
    REQUIRE(b->IsArray());
    distinct = distinct && ItemNode(a) != ItemNode(b);
    ++depth;
    a = ArrayElement(a, 1);
    b = ArrayElement(b, 1);
  }
  CHECK(distinct);
  CHECK(depth == kDepth);
  TempItemFree(copy);
  TempItemFree(original);
}

TEST_CASE("deep copies keep shared and cyclic structure") {
  TempItem shared;
  ArrayNewInto(shared.get(), 2);
  TempItem original;
  ArrayNewInto(original.get(), 3);
  (void)ArraySet(original.get(), 1, shared.get());
  (void)ArraySet(original.get(), 2, shared.get());
  (void)ArraySet(original.get(), 3, original.get());  // contains itself
  Item number{};
  number.SetInt(42);
  (void)ArraySet(shared.get(), 1, &number);
  (void)ArraySet(shared.get(), 2, original.get());  // a cycle through another array

  Item* copy = CloneObject(original.get());
  GcBody* top = ItemNode(copy);
  CHECK(top != ItemNode(original.get()));
  const Item* first = ArrayElement(copy, 1);
  const Item* second = ArrayElement(copy, 2);
  CHECK(ItemNode(first) == ItemNode(second));        // still one array
  CHECK(ItemNode(first) != ItemNode(shared.get()));  // but a new one
  CHECK(ItemNode(ArrayElement(copy, 3)) == top);     // the cycle points at the copy
  CHECK(ItemNode(ArrayElement(first, 2)) == top);
  CHECK(ArrayElement(first, 1)->v.i == 42);
  TempItemFree(copy);
}

}  // namespace
}  // namespace lv
