// EMPTY, VALTYPE and the cursor position, driven on a pushed stack.
#include "inline_cases.h"

namespace lv::test {

// Checks EMPTY, VALTYPE, the cursor handlers, the version text and the handler table. Simple
// values go through RunCases; arrays and the reserved numeric type are built on the stack by hand,
// since a handler or ArrayNewInto has to make them. The one-operand handlers replace the top item
// by their result, so each check reads g_stack.top. The cursor position outlives a single call,
// which is why the SETPOS steps build on each other and must keep their order.
TEST_CASE("EMPTY and VALTYPE of every simple type") {
  RunCases({
      {"EMPTY of two blanks", OpEmpty, 1, {Str("  ")}, Log(true)},
      {"EMPTY of blanks and a tab", OpEmpty, 1, {Memo(" \t")}, Log(true)},
      {"EMPTY of the empty string", OpEmpty, 1, {Str("")}, Log(true)},
      {"EMPTY of a letter", OpEmpty, 1, {Str(" a")}, Log(false)},
      {"EMPTY of 0", OpEmpty, 1, {Int(0)}, Log(true)},
      {"EMPTY of 0.0", OpEmpty, 1, {Dbl(0, 0, 1)}, Log(true)},
      {"EMPTY of 1", OpEmpty, 1, {Int(1)}, Log(false)},
      {"EMPTY of 0.5", OpEmpty, 1, {Dbl(0.5, 0, 1)}, Log(false)},
      {"EMPTY of .F.", OpEmpty, 1, {Log(false)}, Log(true)},
      {"EMPTY of .T.", OpEmpty, 1, {Log(true)}, Log(false)},
      {"EMPTY of the empty date", OpEmpty, 1, {Date(0)}, Log(true)},
      {"EMPTY of a date", OpEmpty, 1, {Date(2451545)}, Log(false)},
      {"EMPTY of NIL", OpEmpty, 1, {Nil()}, Log(true)},
      {"VALTYPE of an integer", OpValType, 1, {Int(1)}, Str("N")},
      {"VALTYPE of a double", OpValType, 1, {Dbl(1, 0, 0)}, Str("N")},
      {"VALTYPE of a date", OpValType, 1, {Date(1)}, Str("D")},
      {"VALTYPE of a logical", OpValType, 1, {Log(true)}, Str("L")},
      {"VALTYPE of a string", OpValType, 1, {Str("")}, Str("C")},
      {"VALTYPE of a memo", OpValType, 1, {Memo("")}, Str("M")},
      {"VALTYPE of NIL", OpValType, 1, {Nil()}, Str("U")},
  });
}

TEST_CASE("EMPTY and VALTYPE of arrays and the reserved numeric type") {
  StackScope scope;
  ArrayNewInto(PushChecked(), 0);
  REQUIRE(OpEmpty() == 0);
  CheckItem(g_stack.top, Log(true));
  ArrayNewInto(PushChecked(), 1);
  REQUIRE(OpEmpty() == 0);
  CheckItem(g_stack.top, Log(false));
  ArrayNewInto(PushChecked(), 1);
  REQUIRE(OpValType() == 0);
  CheckItem(g_stack.top, Str("A"));
  // OpWord turns the integer on top into the reserved numeric type, which VALTYPE still reports as
  // "N".
  Push(Int(3));
  REQUIRE(OpWord() == 0);
  REQUIRE(OpValType() == 0);
  CheckItem(g_stack.top, Str("N"));
  Push(Int(3));
  REQUIRE(OpWord() == 0);
  REQUIRE(OpEmpty() == 0);
  // EMPTY is true for this type even though the item was made from 3, unlike an ordinary nonzero
  // integer.
  CheckItem(g_stack.top, Log(true));
}

TEST_CASE("SETPOS stores the low 16 bits of numeric operands only") {
  StackScope scope;
  // Reads the position back: OpRow pushes first, so the row lies one below the column, and both
  // are popped to leave the stack as it was.
  auto row_col = [] {
    REQUIRE(OpRow() == 0);
    REQUIRE(OpCol() == 0);
    const int32_t row = g_stack.top[-1].v.i;
    const int32_t col = g_stack.top[0].v.i;
    Pop();
    Pop();
    return std::pair(row, col);
  };
  Push(Dbl(3.9, 0, 1));
  Push(Int(4));
  REQUIRE(OpSetPos() == 0);
  CheckItem(g_stack.top, Dbl(3.9, 0, 1));  // the first operand is the result
  Pop();
  CHECK(row_col() == std::pair(3, 4));
  // One operand that is no number blocks the whole move: the row 5 is not stored either, and the
  // position stays 3, 4.
  Push(Int(5));
  Push(Str("x"));
  REQUIRE(OpSetPos() == 0);
  CheckItem(g_stack.top, Int(5));
  Pop();
  CHECK(row_col() == std::pair(3, 4));
  // 65537 is 0x10001, whose low 16 bits are 1, and -1 becomes 0xFFFF, which is 65535.
  Push(Int(65537));
  Push(Int(-1));
  REQUIRE(OpSetPos() == 0);
  Pop();
  CHECK(row_col() == std::pair(1, 65535));
  // Puts the cursor at 0, 0 so that the extreme position does not stay behind after the test.
  Push(Int(0));
  Push(Int(0));
  REQUIRE(OpSetPos() == 0);
  Pop();
}

TEST_CASE("the version text names the product, and the language when asked") {
  const std::string_view banner = RuntimeVersionText(0);
  CHECK(banner.substr(0, 11) == "Lumivar 3.0");
  const std::string_view full = RuntimeVersionText(1);
  // The first view is read again after the second call, so asking for the long text must not
  // disturb the short one.
  CHECK(full.substr(0, banner.size()) == banner);
  CHECK(full.substr(banner.size()) == " SPANISH - SPANISH Collation");
}

TEST_CASE("the family's table installs every handler once") {
  bool seen[256] = {};
  for (uint32_t i = 0; i < kInlineOpcodeCount; ++i) {
    const uint8_t op = uint8_t(kInlineOpcodes[i].op);
    CHECK_FALSE(seen[op]);
    seen[op] = true;
    CHECK(bool(kInlineOpcodes[i].handler != nullptr));
  }
  // Within 156 to 206 the table must cover 156 to 199 and 205 to 206, and must leave out 200 to
  // 204.
  for (int op = 156; op <= 206; ++op) CHECK(seen[op] == (op <= 199 || op >= 205));
}

}  // namespace lv::test
