// Hand assembly helpers of the opcode tests: functions bound to pcode.
#include "pcode_asm.h"

#include <array>
#include <deque>
#include <utility>

#include "vm/interp.h"

namespace lv::test {

namespace {

// The code is a copy, so the caller's Pcode may go away. The symbol block is only pointed to, so
// its Module must outlive the calls.
struct Bound {
  std::vector<uint8_t> code;
  SymbolEntry* block = nullptr;
};
constexpr size_t kSlots = 256;
std::deque<Bound> g_bound;  // stable addresses
std::array<Bound*, kSlots> g_slot{};
size_t g_used = 0;

// A NativeFn takes no arguments, so each slot needs a function of its own, with the slot number
// compiled in.
template <size_t I>
void Entry() {
  (void)VmExecute(g_slot[I]->code.data(), g_slot[I]->block);
}

template <size_t... I>
constexpr std::array<NativeFn, kSlots> Entries(std::index_sequence<I...>) {
  return {&Entry<I>...};
}
constexpr std::array<NativeFn, kSlots> kEntries = Entries(std::make_index_sequence<kSlots>());

}  // namespace

DynSymbol* DefineFunction(std::string_view name, const Pcode& code, Module& module) {
  DynSymbol* sym = SymbolFind(name);
  Bound& b = g_bound.emplace_back();
  b.code = code.Bytes();
  b.block = module.block();
  // Slots are reused in turn: definition 257 takes slot 0 again, and the first symbol's function
  // then runs the new code.
  size_t slot = g_used++ % kSlots;
  g_slot[slot] = &b;
  sym->fn = kEntries[slot];
  return sym;
}

uint16_t Call(DynSymbol* sym, std::initializer_list<Item> args) {
  PushSymbol(sym);
  PushNil();
  for (const Item& a : args) PushItem(&a);
  return VmDo(uint16_t(args.size()));
}

OpHandler Handler(Op op) { return g_op_handlers[uint8_t(op)]; }

void BindNative(const char* name, NativeFn fn) {
  DynSymbol* sym = SymbolFind(name);
  // A function already bound is kept.
  if (sym->fn == nullptr) sym->fn = fn;
}

}  // namespace lv::test
