// Roots that only running xBase code creates: PRIVATE variables and the
// locals a code block captured (functions in heap_roots.prg).
#include "stack_fixture.h"
#include "vm/gc_node.h"
#include "vm/memory.h"

namespace lv {

namespace {
uint32_t g_probe_bytes;  // bytes in use after the collection inside the function
}

// HEAPPROBE of heap_roots.prg: collects now and records what is left.
void TestHeapProbe() {
  GcForce();
  g_probe_bytes = MemBytesInUse();
}

namespace test {
namespace {

uint32_t Settled() {
  StringNew(ReturnItem(), "");
  ReturnItem()->SetNil();
  GcForce();
  return MemBytesInUse();
}

uint16_t Call(const char* name) {
  PushSymbol(SymbolFind(name));
  PushNil();
  return VmDo(0);
}

TEST_CASE("an array held only by a PRIVATE variable lives while its function runs, and no longer") {
  StackScope scope;
  for (int round = 0; round < 2; ++round) {  // the first round may grow the variable tables
    CAPTURE(round);
    LV_REQUIRE(Call("PRIVATEARRAYKEPT") == 0);
    CHECK(Text(ReturnItem()) == "kept!");  // the collection inside did not take it
    ReturnItem()->SetNil();
    uint32_t after = Settled();
    if (round == 1) CHECK(g_probe_bytes - after >= sizeof(GcNode) + 2 * sizeof(Item));  // the array went
  }
}

TEST_CASE("a block keeps the locals it captured after their function returned") {
  StackScope scope;
  LV_REQUIRE(Call("CAPTUREDBLOCK") == 0);
  Item* block = Push(Nil());
  *block = *ReturnItem();
  ReturnItem()->SetNil();
  LV_REQUIRE(block->IsBlock());
  GcForce();
  for (int i = 0; i < 1000; ++i) StringNew(ReturnItem(), "garbage");  // reuse what was freed
  GcForce();
  LV_REQUIRE(EvalBlock0(block) == 0);
  CHECK(Text(ReturnItem()) == "captured");
}

}  // namespace
}  // namespace test
}  // namespace lv
