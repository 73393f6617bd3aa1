// The inline numeric functions, driven on a pushed stack.
#include <cmath>

#include "inline_cases.h"
#include "vm/operators.h"

namespace lv::test {

// Checks the numeric handlers for value, type, width, decimals and error word, mostly as RunCases
// rows. Cases that need another kind of check, such as the sign of a zero, a NaN or an error word
// without the substitution bit, push their operands and call the handler themselves. The remainder
// is tested both through OpMod and through the helper RemainderByWhole. Settings and the operator
// hook are global, so tests that change them put the old value back.
TEST_CASE("inline numeric functions: values, widths and error words") {
  // The setting shows up in the results: EXP, LOG, SQRT, ^ and % give doubles with 3 decimals
  // here, whatever their operands had. SetScope restores the old value at the end.
  SetScope decimals(SetId::kDecimals);
  decimals.Number(3);
  // Some rows differ from what the C library or plain truncation would give. 0 ^ 0 is 0, where pow
  // gives 1. 0.29 * 100 is stored just below 29, and INT must still give 29, not 28. MIN of Int(2,
  // 10) and 1.5 returns the value 1.5 but with width 10 and 0 decimals. VAL gives an integer of
  // width 10 for "12", but eleven digits exceed 32 bits and come back as a double of width 11.
  RunCases({
      {"EXP of 0", OpExp, 1, {Int(0, 10)}, Dbl(1, 0, 3)},
      {"EXP of a string", OpExp, 1, {Str("1")}, {}, 1096},
      {"LOG of 1", OpLog, 1, {Dbl(1, 10, 0)}, Dbl(0, 0, 3)},
      {"LOG of a date", OpLog, 1, {Date(5)}, {}, 1095},
      {"SQRT of 16", OpSqrt, 1, {Int(16, 10)}, Dbl(4, 0, 3)},
      {"SQRT of NIL", OpSqrt, 1, {Nil()}, {}, 1097},
      {"0 ^ 0 is 0", OpPower, 2, {Int(0), Int(0)}, Dbl(0, 0, 3)},
      {"2 ^ 0 is 1", OpPower, 2, {Int(2), Int(0)}, Dbl(1, 0, 3)},
      {"2 ^ 10", OpPower, 2, {Int(2), Dbl(10, 0, 0)}, Dbl(1024, 0, 3)},
      {"^ with a string exponent", OpPower, 2, {Int(2), Str("1")}, {}, 1088},
      {"^ with a string base goes to the hook", OpPower, 2, {Str("1"), Int(2)}, {}, 1088},
      {"-7 % 3 keeps the sign of x", OpMod, 2, {Int(-7), Int(3)}, Dbl(-1, 0, 3)},
      {"7.5 % 2", OpMod, 2, {Dbl(7.5, 0, 1), Int(2)}, Dbl(1.5, 0, 3)},
      {"% with a logical", OpMod, 2, {Int(7), Log(true)}, {}, 1085},
      {"INT of a negative double", OpInt, 1, {Dbl(-2.7, 0, 1)}, Dbl(-2, 0, 0)},
      {"INT of an integer stays", OpInt, 1, {Int(5, 7)}, Int(5, 7)},
      {"INT lifts a value one unit short", OpInt, 1, {Dbl(0.29 * 100, 0, 2)}, Dbl(29, 0, 0)},
      {"INT of a string", OpInt, 1, {Str("5")}, {}, 1090},
      {"MIN widens the integer", OpMin, 2, {Int(2, 10), Dbl(1.5, 0, 1)}, Dbl(1.5, 10, 0)},
      {"MIN keeps the first on equality", OpMin, 2, {Dbl(3, 6, 2), Dbl(3, 0, 0)}, Dbl(3, 6, 2)},
      {"MAX of logicals", OpMax, 2, {Log(false), Log(true)}, Log(true)},
      {"MAX of dates", OpMax, 2, {Date(2451545), Date(2451544)}, Date(2451545)},
      {"MIN of dates", OpMin, 2, {Date(2451545), Date(2451544)}, Date(2451544)},
      {"MAX of strings", OpMax, 2, {Str("a"), Str("b")}, {}, 1093},
      {"MIN of a number and a date", OpMin, 2, {Int(1), Date(1)}, {}, 1092},
      {"ROUND half away from zero", OpRound, 2, {Dbl(2.5, 0, 1), Int(0)}, Dbl(3, 0, 0)},
      {"ROUND to hundreds", OpRound, 2, {Int(1234), Int(-2)}, Dbl(1200, 0, 0)},
      {"ROUND to two decimals", OpRound, 2, {Dbl(-3.14159, 0, 5), Int(2)}, Dbl(-3.14, 0, 2)},
      {"ROUND with a string", OpRound, 2, {Dbl(1, 0, 0), Str("2")}, {}, 1094},
      {"VAL of two digits", OpVal, 1, {Str("12")}, Int(12, 10)},
      {"VAL with decimals", OpVal, 1, {Str("12.50")}, Dbl(12.5, 5, 2)},
      {"VAL of eleven digits", OpVal, 1, {Str("12345678901")}, Dbl(12345678901.0, 11, 0)},
      {"VAL of a number", OpVal, 1, {Int(1)}, {}, 1098},
  });
}

TEST_CASE("STR: width, decimals and overflow") {
  // A number that does not fit becomes a field of asterisks as wide as asked. The decimals are
  // first cut to the width less 1: STR(5, 3, 5) uses 2, and "5.00" needs 4 columns where 3 are
  // given, hence "***". With width 4 the same text fits. A width of 0 means 10, and without a
  // decimals operand -2.5 is rounded away from zero to -3.
  RunCases({
      {"STR(3.14159, 6, 2)", OpStr3, 3, {Dbl(3.14159, 0, 5), Int(6), Int(2)}, Str("  3.14")},
      {"STR(1234, 3) does not fit", OpStr2, 2, {Int(1234), Int(3)}, Str("***")},
      {"STR(5, 3, 5) cuts the decimals to 2", OpStr3, 3, {Int(5), Int(3), Int(5)}, Str("***")},
      {"STR(5, 4, 2) of an integer", OpStr3, 3, {Int(5), Int(4), Int(2)}, Str("5.00")},
      {"STR of a width 0 is 10 wide", OpStr2, 2, {Dbl(-2.5, 0, 1), Int(0)}, Str("        -3")},
      {"STR(n) of an integer uses its width", OpStr1, 1, {Int(42, 4)}, Str("  42")},
      {"STR(n) of a sized double", OpStr1, 1, {Dbl(1.25, 6, 2)}, Str("  1.25")},
      {"STR of a string", OpStr1, 1, {Str("1")}, {}, 1099},
      {"STR with a string width", OpStr2, 2, {Int(1), Str("1")}, {}, 1099},
      {"STR with string decimals", OpStr3, 3, {Int(1), Int(5), Str("1")}, {}, 1099},
  });
}

TEST_CASE("STR(n) of an unsized number follows the display rule") {
  SetScope fixed(SetId::kFixed);
  fixed.Flag(false);
  // A width of 0 marks the number as unsized. The integer then fills 10 columns, and the double
  // gets 10 for the whole part plus the point and its one decimal, 12 in all.
  RunCases({
      {"an integer", OpStr1, 1, {Int(5, 0)}, Str("         5")},
      {"a double with one decimal", OpStr1, 1, {Dbl(1.5, 0, 1)}, Str("         1.5")},
  });
}

TEST_CASE("STR's width is 16-bit at most and never wraps") {
  StackScope scope;
  Push(Int(5));
  // 1e12 must be held at 65535; keeping just its low 16 bits would give a width of 4096.
  Push(Dbl(1e12, 0, 0));
  REQUIRE(OpStr2() == 0);
  REQUIRE(g_stack.top->IsString());
  CHECK(g_stack.top->StrLen() == 0xFFFF);
  CHECK(Text(g_stack.top).substr(0xFFFF - 2) == " 5");
}

TEST_CASE("WORD makes the reserved numeric type; its error cannot be substituted") {
  StackScope scope;
  Push(Dbl(-7.9, 0, 1));
  REQUIRE(OpWord() == 0);
  CHECK(g_stack.top->type == ItemType::kNumericReserved);
  // The fraction is dropped toward zero, so -7.9 gives -7 and not -8.
  CHECK(g_stack.top->v.i == -7);
  Push(Str("x"));
  // This can't be a RunCases row, because RunCase expects the substitution bit in every error
  // word.
  const uint16_t word = OpWord();
  CHECK(WordSubcode(word) == 1091);
  CHECK(WordOperands(word) == 1);
  CHECK_FALSE(WordSubstitutes(word));
}

TEST_CASE("out-of-range doubles convert to defined integers") {
  // In C++ converting a double to an integer type that can't hold it is undefined, so the handlers
  // need a limit of their own. A huge count then takes the whole string and a huge negative one
  // takes nothing.
  RunCases({
      {"CHR of a huge double saturates to byte 255", OpChr, 1, {Dbl(1e300, 0, 0)}, Str("\xFF")},
      {"LEFT with a huge count", OpLeft, 2, {Str("abc"), Dbl(1e300, 0, 0)}, Str("abc")},
      {"LEFT with a huge negative count", OpLeft, 2, {Str("abc"), Dbl(-1e300, 0, 0)}, Str("")},
  });
}

TEST_CASE("INT leaves whole numbers from 2^52 up as they are") {
  // From 2^52 up a double has no fraction bits, so INT has nothing to cut. The lift that turns
  // 0.29 * 100 into 29 must not push such a value to the next one, hence the exact comparison.
  for (double whole : {4503599627370496.0, 9007199254740992.0, -9007199254740992.0, 1e300}) {
    CAPTURE(whole);
    StackScope scope;
    Push(Dbl(whole, 0, 0));
    REQUIRE(OpInt() == 0);
    CHECK(g_stack.top->v.d == whole);
  }
}

TEST_CASE("CHR of NaN is the byte 0") {
  StackScope scope;
  Push(Dbl(std::nan(""), 0, 0));
  REQUIRE(OpChr() == 0);
  // The explicit length is needed, since a view built from the literal alone would stop at the
  // zero byte and be empty.
  CHECK(Text(g_stack.top) == std::string_view("\0", 1));
}

TEST_CASE("% of whole numbers gives fmod's value, the sign of a zero included") {
  struct Row {
    double x, y;
  };
  for (const Row& row : {Row{-6, 3}, Row{6, -3}, Row{-7, 3}, Row{7, -3}, Row{1e15 + 7, 1000003},
                         Row{-9007199254740991.0, 2}, Row{1e17 + 8, 7}, Row{-1e300, 3}, Row{5, 1e300}}) {
    StackScope scope;
    Push(Dbl(row.x, 0, 0));
    Push(Dbl(row.y, 0, 0));
    REQUIRE(OpMod() == 0);
    const double want = std::fmod(row.x, row.y);
    CHECK(g_stack.top->v.d == want);
    // -0.0 == 0.0 holds, so the comparison above can't tell them apart. For -6 % 3, fmod gives
    // -0.0, and the sign has to be checked by itself.
    CHECK(std::signbit(g_stack.top->v.d) == std::signbit(want));
  }
}

TEST_CASE("the remainder by a whole divisor is Remainder's, the sign of a zero included") {
  // Dividends within 32 bits, within 2^53 and beyond, fractions, zeros of
  // both signs, NaN and infinity; divisors within 32 bits and beyond, and
  // powers of two, which are masked.
  const double nan = std::nan(""), inf = HUGE_VAL;
  for (const double x : {0.0,
                         -0.0,
                         7.0,
                         -7.0,
                         676.0,
                         -1352.0,
                         2147483647.0,
                         -2147483648.0,
                         4294967295.0,
                         4294967296.0,
                         -4294967297.0,
                         296649096098355.0,
                         -9007199254740991.0,
                         9007199254740992.0,
                         1e17 + 8,
                         12.75,
                         -0.5,
                         123456789.5,
                         1e300,
                         nan,
                         inf,
                         -inf}) {
    for (const uint64_t m : {uint64_t(1), uint64_t(2), uint64_t(3), uint64_t(4), uint64_t(676),
                             uint64_t(65535), uint64_t(1000003), uint64_t(2147483648), uint64_t(4294967295),
                             uint64_t(4294967296), uint64_t(68719476736), uint64_t(9007199254740991)}) {
      CAPTURE(x);
      CAPTURE(m);
      // The largest divisor is 2^53 - 1, so double(m) is exact for each one and both functions
      // divide by the same number.
      const double want = Remainder(x, double(m)), got = RemainderByWhole(x, m);
      // NaN is unequal even to itself, so the two results must first agree on being NaN; value and
      // sign are compared just for real numbers.
      CHECK(std::isnan(got) == std::isnan(want));
      if (!std::isnan(want)) {
        CHECK(got == want);
        CHECK(std::signbit(got) == std::signbit(want));
      }
    }
  }
}

TEST_CASE("a zero divisor gives the zero-divide error word") {
  StackScope scope;
  Push(Int(7));
  Push(Int(0));
  const uint16_t word = OpMod();
  CHECK(WordSubcode(word) == 1341);
  // The low 11 bits hold 341, which is 5 * 64 + 21, so bits 6 to 10 read 5. For the type error
  // 1085 the same bits would read 1.
  CHECK(((word >> 6) & 0x1F) == 5);
  CHECK(WordOperands(word) == 2);
}

}  // namespace lv::test

namespace lv::test {

namespace {
// The hook is a plain function, so it leaves what it was given in these globals for the test to
// read. Its return value 0 becomes the handler's status.
uint8_t g_hook_opcode = 0;
uint16_t g_hook_word = 0;
uint16_t RecordingHook(uint8_t opcode, uint16_t word) {
  g_hook_opcode = opcode;
  g_hook_word = word;
  return 0;
}
}  // namespace

TEST_CASE("% and ^ hand a left operand that is no number to the binary operator hook") {
  // The hook is shared by the whole program, so the old one is kept here and put back after the
  // loop.
  const OperatorHook saved = g_binary_operator_hook;
  g_binary_operator_hook = RecordingHook;
  struct Row {
    OpHandler handler;
    Op opcode;
    uint16_t subcode;
  };
  for (const Row& row : {Row{OpMod, Op::MOD, 1085}, Row{OpPower, Op::POWER, 1088}}) {
    const OpHandler handler = row.handler;
    const Op opcode = row.opcode;
    const uint16_t subcode = row.subcode;
    StackScope scope;
    Push(Str("object"));
    Push(Int(2));
    // Cleared before each call, so that an opcode recorded earlier can't pass for a new one.
    g_hook_opcode = 0;
    CHECK(handler() == 0);  // the hook's answer
    CHECK(g_hook_opcode == uint8_t(opcode));
    CHECK(WordSubcode(g_hook_word) == subcode);
    CHECK(WordOperands(g_hook_word) == 2);
    // A right operand that is no number never reaches the hook.
    Push(Int(2));
    Push(Str("x"));
    g_hook_opcode = 0;
    // The handler returns the type error itself this time, and the opcode still being 0 shows that
    // the hook was not called.
    CHECK(WordSubcode(handler()) == subcode);
    CHECK(g_hook_opcode == 0);
  }
  g_binary_operator_hook = saved;
}

}  // namespace lv::test
