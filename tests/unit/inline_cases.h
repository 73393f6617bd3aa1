// A table row for the inline function handlers: the operands to push, the
// handler, and either the expected result or the expected error subcode.
// A rejected opcode must leave its operands on the stack as they were.
#pragma once

#include <doctest.h>

#include "rtl/inline.h"
#include "rtl/settings.h"
#include "stack_fixture.h"

namespace lv::test {

struct OpCase {
  const char* what;
  OpHandler op;
  int argc;
  Val args[3];
  Val want;              // the result, when subcode is 0
  uint16_t subcode = 0;  // BASE subcode of the expected error word
};

// Fields of an operation error word.
inline uint16_t WordSubcode(uint16_t word) { return uint16_t(1000 + (word & 0x7FF)); }
inline uint16_t WordOperands(uint16_t word) { return uint16_t((word >> 11) & 7); }
inline bool WordSubstitutes(uint16_t word) { return (word & 0x8000) != 0; }

inline void RunCase(const OpCase& c) {
  CAPTURE(c.what);
  StackScope scope;
  for (int i = 0; i < c.argc; ++i) Push(c.args[i]);
  Item* top = g_stack.top;
  const uint16_t status = c.op();
  if (c.subcode != 0) {
    CHECK(WordSubcode(status) == c.subcode);
    CHECK(WordOperands(status) == c.argc);
    CHECK(WordSubstitutes(status));
    REQUIRE(g_stack.top == top);
    for (int i = 0; i < c.argc; ++i) CheckItem(top - (c.argc - 1 - i), c.args[i]);
    return;
  }
  REQUIRE(status == 0);
  REQUIRE(g_stack.top == top - (c.argc > 0 ? c.argc - 1 : -1));
  CheckItem(g_stack.top, c.want);
}

inline void RunCases(std::initializer_list<OpCase> cases) {
  for (const OpCase& c : cases) RunCase(c);
}

// Restores one setting when a test ends.
class SetScope {
 public:
  explicit SetScope(SetId id) : id_(id), number_(g_set.number[int(id)]), logical_(g_set.logical[int(id)]) {}
  SetScope(const SetScope&) = delete;
  SetScope& operator=(const SetScope&) = delete;
  ~SetScope() {
    g_set.number[int(id_)] = number_;
    g_set.logical[int(id_)] = logical_;
  }
  void Number(uint16_t n) { g_set.number[int(id_)] = n; }
  void Flag(bool b) { g_set.logical[int(id_)] = b; }

 private:
  SetId id_;
  uint16_t number_;
  bool logical_;
};

}  // namespace lv::test
