// Helpers of the unit tests of start-up, symbols and the console: the call
// log of the test blocks' functions (symbol_blocks.cpp) and a way to call a
// native function through the interpreter.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "vm/api.h"
#include "vm/symbols.h"

namespace lv::test {

// The calls the test blocks' functions made, one line each, in order.
inline std::string& CallLog() {
  static std::string log;
  return log;
}
inline void RecordCall(std::string_view what) { CallLog().append(what).append("\n"); }
// The INIT procedures of the test blocks, as the start-up ran them.
inline std::string& InitLog() {
  static std::string log;
  return log;
}

SymbolEntry* FirstBlock();
SymbolEntry* SecondBlock();
NativeFn FunctionOf(const char* which);

// Calls `fn` under the symbol `name` with the given arguments and answers
// a copy of the return item (valid until the next collection).
inline Item CallNative(const char* name, NativeFn fn, std::initializer_list<Item> args) {
  DynSymbol* s = SymbolFind(name);
  s->fn = fn;
  PushSymbol(s);
  PushNil();
  for (const Item& a : args) PushItem(&a);
  (void)VmDo(uint16_t(args.size()));
  return *ReturnItem();
}

inline Item Int(int32_t v) {
  Item i{};
  i.SetInt(v);
  return i;
}
inline Item Dbl(double v) {
  Item i{};
  i.SetDouble(v, 10, 2);
  return i;
}
inline Item Str(std::string_view text) {
  Item i{};
  StringNew(&i, text);
  return i;
}

}  // namespace lv::test
