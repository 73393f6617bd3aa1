// The operator opcodes: a table of operands, results (type, value, width,
// decimals) and error words, run on a pushed stack.
#include "vm/operators.h"
#include "rtl/settings.h"
#include "stack_fixture.h"

namespace lv::test {
namespace {

constexpr int32_t kMax = 2147483647;
// Written as a subtraction because 2147483648 alone does not fit int.
constexpr int32_t kMin = -2147483647 - 1;

struct BinaryCase {
  const char* name;
  uint16_t (*op)();
  Val left, right;
  Val result;          // when error == 0
  uint16_t error = 0;  // the error word; both operands then stay on the stack
};

// Read when a table is built, so the expected decimals follow the current SET DECIMALS and not a
// fixed number.
uint16_t Dec() { return SetNumber(SetId::kDecimals); }

// Runs one row on a freshly pushed pair. An operator that succeeds replaces both operands with one
// result; one that fails leaves both in place.
void RunBinary(const BinaryCase& c) {
  CAPTURE(c.name);
  StackScope scope;
  Item* base = g_stack.top;
  Push(c.left);
  Push(c.right);
  uint16_t status = c.op();
  CHECK(status == c.error);
  if (c.error == 0) {
    LV_REQUIRE(g_stack.top == base + 1);
    CheckItem(g_stack.top, c.result);
  } else {
    LV_REQUIRE(g_stack.top == base + 2);
    // Both operands are compared in full, so an operator that coerced or joined one in place
    // before refusing would be caught.
    CheckItem(g_stack.top - 1, c.left);
    CheckItem(g_stack.top, c.right);
  }
}

// Integer sums widen at the limits themselves, not just beyond them: (max - 1) + 1 is 2147483647,
// which int32_t could hold, and still becomes a double. Addition takes the larger decimals and
// multiplication their sum, both capped at 9: 5 + 6 gives 9. A widened sum takes SET DECIMALS,
// while the widened difference has none and keeps the left width.
TEST_CASE("arithmetic operators: results, widths, decimals and error words") {
  // The order of operands matters for dates: date + integer is a date and integer + date is
  // refused, but double + date is a double. Minus on strings moves the trailing blanks of the left
  // one to the end, so the length stays the sum of both: "ab  " - "cd" is "abcd  ".
  const BinaryCase cases[] = {
      {"1 + 2", OpPlus, Int(1, 10), Int(2, 10), Int(3)},
      {"max + 1 widens", OpPlus, Int(kMax), Int(1), Dbl(2147483648.0, 0, Dec())},
      {"sum equal to max widens", OpPlus, Int(kMax - 1), Int(1), Dbl(2147483647.0, 0, Dec())},
      {"sum equal to min widens", OpPlus, Int(-kMax), Int(-1), Dbl(-2147483648.0, 0, Dec())},
      {"doubles keep the larger decimals", OpPlus, Dbl(1.5, 5, 1), Dbl(2.25, 6, 2), Dbl(3.75, 0, 2)},
      {"decimals at most 9", OpPlus, Dbl(1, 0, 12), Dbl(2, 0, 3), Dbl(3, 0, 9)},
      {"integer + double", OpPlus, Int(1), Dbl(2.5, 0, 1), Dbl(3.5, 0, 1)},
      {"double + integer", OpPlus, Dbl(2.5, 0, 1), Int(1), Dbl(3.5, 0, 1)},
      {"date + integer", OpPlus, Date(2450000), Int(5), Date(2450005)},
      {"date + double truncates", OpPlus, Date(2450000), Dbl(1.9, 0, 1), Date(2450001)},
      {"date + date", OpPlus, Date(100), Date(200), Date(300)},
      {"double + date coerces", OpPlus, Dbl(1.0, 0, 0), Date(100), Dbl(101, 0, 0)},
      {"integer + date is refused", OpPlus, Int(1), Date(100), {}, 0x9051},
      {"strings join", OpPlus, Str("ab "), Str("cd"), Str("ab cd")},
      {"memo + string is a string", OpPlus, Memo("ab"), Str("c"), Str("abc")},
      {"empty strings", OpPlus, Str(""), Str(""), Str("")},
      {"NIL + 1", OpPlus, Nil(), Int(1), {}, 0x9051},
      {"logicals", OpPlus, Log(true), Log(true), {}, 0x9051},
      {"string + number", OpPlus, Str("a"), Int(1), {}, 0x9051},

      {"5 - 3", OpMinus, Int(5), Int(3), Int(2)},
      {"below min widens, left width kept", OpMinus, Int(-kMax, 10), Int(2), Dbl(-2147483649.0, 10, 0)},
      {"doubles", OpMinus, Dbl(3.5, 4, 1), Int(1), Dbl(2.5, 0, 1)},
      {"date - date", OpMinus, Date(2450005), Date(2450000), Int(5)},
      {"date - integer", OpMinus, Date(2450005), Int(5), Date(2450000)},
      {"date - double truncates", OpMinus, Date(100), Dbl(1.9, 0, 1), Date(99)},
      {"integer - date is refused", OpMinus, Int(1), Date(100), {}, 0x9052},
      {"string - moves trailing blanks", OpMinus, Str("ab  "), Str("cd"), Str("abcd  ")},
      {"string - all blanks", OpMinus, Str("   "), Str("x"), Str("x   ")},
      {"string - memo", OpMinus, Str("a "), Memo("b"), Str("ab ")},
      {"logical - logical", OpMinus, Log(true), Log(false), {}, 0x9052},

      {"3 * 2 is a double", OpMult, Int(3), Int(2), Dbl(6, 0, 0)},
      {"decimals add up", OpMult, Dbl(1.5, 0, 1), Dbl(2.25, 0, 2), Dbl(3.375, 0, 3)},
      {"decimals at most 9", OpMult, Dbl(1, 0, 5), Dbl(1, 0, 6), Dbl(1, 0, 9)},
      {"date * 2", OpMult, Date(10), Int(2), {}, 0x9053},

      {"7 / 2", OpDiv, Int(7), Int(2), Dbl(3.5, 0, Dec())},
      {"1 / 0", OpDiv, Int(1), Int(0), {}, 0x9154},
      {"1 / 0.0", OpDiv, Int(1), Dbl(0.0, 0, 1), {}, 0x9154},
      {"string / 2", OpDiv, Str("a"), Int(2), {}, 0x9054},

      {".T. .AND. .F.", OpAnd, Log(true), Log(false), Log(false)},
      {".T. .AND. .T.", OpAnd, Log(true), Log(true), Log(true)},
      {"1 .AND. .T.", OpAnd, Int(1), Log(true), {}, 0x904E},
      {".F. .OR. .T.", OpOr, Log(false), Log(true), Log(true)},
      {".F. .OR. NIL", OpOr, Log(false), Nil(), {}, 0x904F},
  };
  // The low byte of an error word tells the operator, 0x51 for plus and 0x54 for division. A zero
  // divisor (0x9154) differs from a wrong type (0x9054) only in the high byte.
  for (const BinaryCase& c : cases) RunBinary(c);
}

TEST_CASE("relational operators") {
  // The equality operators accept NIL on either side and answer a logical, while the ordering ones
  // refuse it, even NIL >= NIL. A date on the left compares with a double but not with an integer.
  // Each operator has its own error word, from 0x9046 for == to 0x904C for >=.
  const BinaryCase cases[] = {
      {"NIL == NIL", OpExactEq, Nil(), Nil(), Log(true)},
      {"NIL = NIL", OpEq, Nil(), Nil(), Log(true)},
      {"NIL <> NIL", OpNe, Nil(), Nil(), Log(false)},
      {"NIL = 0", OpEq, Nil(), Int(0), Log(false)},
      {"0 == NIL", OpExactEq, Int(0), Nil(), Log(false)},
      {"NIL <> 0", OpNe, Nil(), Int(0), Log(true)},
      {"NIL < 0", OpLt, Nil(), Int(0), {}, 0x9049},
      {"NIL < NIL", OpLt, Nil(), Nil(), {}, 0x9049},
      {"NIL >= NIL", OpGe, Nil(), Nil(), {}, 0x904C},
      {"1 < 2", OpLt, Int(1), Int(2), Log(true)},
      {"-1 > 2 is signed", OpGt, Int(-1), Int(2), Log(false)},
      {"2 <= 2", OpLe, Int(2), Int(2), Log(true)},
      {"1.5 > 1 coerces", OpGt, Dbl(1.5, 0, 1), Int(1), Log(true)},
      {"1 = 1.0 coerces", OpEq, Int(1), Dbl(1.0, 0, 1), Log(true)},
      {"dates", OpLt, Date(5), Date(6), Log(true)},
      {"date < double", OpLt, Date(5), Dbl(6.0, 0, 0), Log(true)},
      {"date == integer is refused", OpExactEq, Date(5), Int(5), {}, 0x9046},
      {"integer < date is refused", OpLt, Int(5), Date(6), {}, 0x9049},
      {".F. < .T.", OpLt, Log(false), Log(true), Log(true)},
      {".T. == .T.", OpExactEq, Log(true), Log(true), Log(true)},
      {"string = number", OpEq, Str("1"), Int(1), {}, 0x9047},
      {"logical >= number", OpGe, Log(true), Int(1), {}, 0x904C},
      {"logical <> number", OpNe, Log(true), Int(1), {}, 0x9048},
      {"string > number", OpGt, Str("1"), Int(1), {}, 0x904B},
      {"string <= number", OpLe, Str("1"), Int(1), {}, 0x904A},
      {"memo == string", OpExactEq, Memo("ab"), Str("ab"), Log(true)},
  };
  for (const BinaryCase& c : cases) RunBinary(c);
}

TEST_CASE("string comparison under SET EXACT") {
  struct Case {
    const char* left;
    uint16_t (*op)();
    const char* right;
    bool off, on;  // result with SET EXACT off and on
  };
  // With SET EXACT off the comparison ends with the right string: "abc" = "ab" is true and "abc" >
  // "ab" is false, but "ab" = "abc" is false. An empty right side is a case of its own, equal to
  // any left string shown here under both settings. == ignores the setting and compares bytes, so
  // "ab " differs from "ab". The other operators use a collation order, where \xE1 equals "a" and
  // \xD1 falls between "N" and "O".
  const Case cases[] = {
      {"abc", OpEq, "ab", true, false},
      {"ab", OpEq, "abc", false, false},
      {"abc", OpExactEq, "ab", false, false},
      {"abc", OpEq, "", true, true},
      {"", OpEq, "abc", false, false},
      {"", OpEq, "", true, true},
      {"", OpExactEq, "a", false, false},
      {"ab ", OpExactEq, "ab", false, false},
      {"ab", OpExactEq, "ab", true, true},
      {"abc", OpNe, "ab", false, true},
      {"abc", OpGe, "ab", true, true},
      {"abc", OpGt, "ab", false, true},
      {"ab", OpLt, "abc", true, true},
      {"abc", OpLe, "ab", true, false},
      {"abd", OpGt, "abc", true, true},
      {"a", OpGt, "B", true, true},
      {"\xE1", OpEq, "a", true, true},
      {"\xE1", OpExactEq, "a", false, false},
      {"Z", OpLt, "a", true, true},
      {"\xD1", OpLt, "O", true, true},
      {"N", OpLt, "\xD1", true, true},
      {"a", OpLt, "", false, false},
      {"a", OpGe, "", true, true},
  };
  // The setting is shared by the whole program, so its value is put back after the loop for the
  // tests that follow.
  bool saved = SetLogical(SetId::kExact);
  for (bool exact : {false, true}) {
    SetLogicalValue(SetId::kExact, exact);
    for (const Case& c : cases) {
      CAPTURE(c.left);
      CAPTURE(c.right);
      CAPTURE(exact);
      StackScope scope;
      Push(Str(c.left));
      Push(Str(c.right));
      LV_REQUIRE(c.op() == 0);
      // The expected column is chosen by the setting in force, so each row runs twice with the
      // same operands.
      CheckItem(g_stack.top, Log(exact ? c.on : c.off));
    }
  }
  SetLogicalValue(SetId::kExact, saved);
}

TEST_CASE("arrays compare only by identity with ==, other types not at all") {
  StackScope scope;
  Item* base = g_stack.top;
  Item a{}, b{};
  Push(Nil());
  // The pushed NIL only makes the slot, which the new array then overwrites. Both arrays stay in
  // their slots for the whole test, so the copies a and b refer to live arrays.
  ArrayNewInto(base + 1, 1);
  a = base[1];
  Push(Nil());
  ArrayNewInto(base + 2, 1);
  b = base[2];
  struct Case {
    uint16_t (*op)();
    const Item* left;
    const Item* right;
    uint16_t status;
    bool result;
  };
  // a and b are made in the same way, so a false a == b shows that contents are not compared. = is
  // refused even for an array and itself.
  const Case cases[] = {
      {OpExactEq, &a, &a, 0, true},  {OpExactEq, &a, &b, 0, false}, {OpEq, &a, &a, 0x9047, false},
      {OpNe, &a, &b, 0x9048, false}, {OpLt, &a, &a, 0x9049, false},
  };
  for (const Case& c : cases) {
    *PushChecked() = *c.left;
    *PushChecked() = *c.right;
    // A refusal leaves two operands and a success one result, so the clean-up pops by depth, down
    // to the two arrays, and not by a fixed count.
    CHECK(c.op() == c.status);
    if (c.status == 0) CheckItem(g_stack.top, Log(c.result));
    while (g_stack.top > base + 2) Pop();
  }

  // Blocks, symbols and aliases of equal type: the operator's own error.
  Item block{}, sym{}, alias{};
  (void)BlockNodeNew();
  // The new block is handed over in the return item, so it is copied from there before anything
  // else runs.
  block = *ReturnItem();
  *PushChecked() = block;  // keep it rooted
  DynSymbol dyn{};
  sym.SetSymbol(&dyn);
  alias.SetAlias(1);
  for (const Item* it : {&block, &sym, &alias}) {
    const std::pair<uint16_t (*)(), uint16_t> ops[] = {
        {OpExactEq, 0x9046}, {OpEq, 0x9047}, {OpNe, 0x9048}, {OpGe, 0x904C}};
    // The same item is pushed twice, so both sides are identical and even == still refuses these
    // types.
    for (auto [op, word] : ops) {
      Item* before = g_stack.top;
      *PushChecked() = *it;
      *PushChecked() = *it;
      CHECK(op() == word);
      CHECK(g_stack.top == before + 2);
      Pop();
      Pop();
    }
  }
}

TEST_CASE("unary operators") {
  struct Case {
    const char* name;
    uint16_t (*op)();
    Val operand, result;
    uint16_t error = 0;
  };
  // Negation drops the width (10 becomes 0) and ABS keeps it. The magnitude of min, 2147483648,
  // does not fit int32_t, so both give a double. ++ and -- widen too, with 0 decimals where OpPlus
  // would take SET DECIMALS.
  const Case cases[] = {
      {"-5", OpNegate, Int(5, 10), Int(-5, 0)},
      {"-(min) is a double", OpNegate, Int(kMin, 10), Dbl(2147483648.0, 0, 0)},
      {"-double keeps decimals", OpNegate, Dbl(2.5, 5, 1), Dbl(-2.5, 0, 1)},
      {"-string", OpNegate, Str("a"), {}, 0x8850},
      {"ABS -5 keeps width", OpAbs, Int(-5, 4), Int(5, 4)},
      {"ABS min is a double", OpAbs, Int(kMin, 10), Dbl(2147483648.0, 10, 0)},
      {"ABS -2.5", OpAbs, Dbl(-2.5, 5, 1), Dbl(2.5, 5, 1)},
      {"ABS .T.", OpAbs, Log(true), {}, 0x8859},
      {"++1", OpInc, Int(1), Int(2)},
      {"++max", OpInc, Int(kMax), Dbl(2147483648.0, 0, 0)},
      {"++date", OpInc, Date(10), Date(11)},
      {"++1.5", OpInc, Dbl(1.5, 0, 1), Dbl(2.5, 0, 1)},
      {"++string", OpInc, Str("a"), {}, 0x8856},
      {"--min", OpDec, Int(kMin), Dbl(-2147483649.0, 0, 0)},
      {"--date", OpDec, Date(10), Date(9)},
      {"--NIL", OpDec, Nil(), {}, 0x8857},
      {".NOT. .T.", OpNot, Log(true), Log(false)},
      {".NOT. 1", OpNot, Int(1), {}, 0x884D},
  };
  for (const Case& c : cases) {
    CAPTURE(c.name);
    StackScope scope;
    Item* base = g_stack.top;
    Push(c.operand);
    CHECK(c.op() == c.error);
    // One operand in and one item out, so the depth is the same after success and after failure.
    LV_REQUIRE(g_stack.top == base + 1);
    // After an error the operand must be unchanged, so it is the expected item itself.
    CheckItem(g_stack.top, c.error ? c.operand : c.result);
  }
}

TEST_CASE("operand errors go through the operator hooks") {
  StackScope scope;
  // Static, because a lambda converts to a plain function pointer only when it captures nothing,
  // and static locals need no capture.
  static uint8_t seen_op;
  static uint16_t seen_word;
  OperatorHook binary = g_binary_operator_hook, unary = g_unary_operator_hook;
  g_binary_operator_hook = g_unary_operator_hook = [](uint8_t op, uint16_t word) -> uint16_t {
    seen_op = op;
    seen_word = word;
    return 0x1234;
  };
  Push(Nil());
  Push(Int(1));
  // The hook's answer becomes the operator's status in place of the error word, which the hook
  // received as its second argument.
  CHECK(OpPlus() == 0x1234);
  CHECK(seen_op == 117);
  CHECK(seen_word == 0x9051);
  // The refused OpPlus left NIL and 1 on the stack, so OpLt gets the same pair without a new push.
  CHECK(OpLt() == 0x1234);
  CHECK(seen_op == 105);
  // Drops the 1, so that the NIL below becomes the operand OpInc refuses.
  Pop();
  CHECK(OpInc() == 0x1234);
  CHECK(seen_op == 103);
  CHECK(seen_word == 0x8856);
  g_binary_operator_hook = binary;
  g_unary_operator_hook = unary;
}

}  // namespace
}  // namespace lv::test
