// The inline date functions, driven on a pushed stack, under the default
// date format (MM/DD/YY, epoch 1900).
#include "inline_cases.h"

namespace lv::test {

namespace {
// Checks the date handlers against two fixed Julian day numbers, then the clock handlers against
// ranges, since their values change from run to run. The table rows go through RunCases, which
// pushes the operand, calls the handler and compares either the result or, for a nonzero subcode,
// the error word and the untouched operand. Date(0) is the empty date, which is valid input: DAY,
// MONTH, YEAR and DOW turn it into 0, and the text functions into an empty or blank string.
constexpr int32_t k2000Jan1 = 2451545;  // a Saturday
constexpr int32_t k1924Feb1 = 2423817;  // a Friday
}  // namespace

TEST_CASE("inline date functions: values, widths and error words") {
  // The second number of an expected Int is its display width, so YEAR gives 1924 in 5 columns.
  // CTOD answers text that is no date with the empty date, not with an error word; only an operand
  // of the wrong type gives one.
  RunCases({
      {"DAY", OpDay, 1, {Date(k1924Feb1)}, Int(1, 3)},
      {"DAY of the empty date", OpDay, 1, {Date(0)}, Int(0, 3)},
      {"DAY of a number", OpDay, 1, {Int(1)}, {}, 1114},
      {"MONTH", OpMonth, 1, {Date(k1924Feb1)}, Int(2, 3)},
      {"MONTH of the empty date", OpMonth, 1, {Date(0)}, Int(0, 3)},
      {"MONTH of a string", OpMonth, 1, {Str("x")}, {}, 1113},
      {"YEAR", OpYear, 1, {Date(k1924Feb1)}, Int(1924, 5)},
      {"YEAR of the empty date", OpYear, 1, {Date(0)}, Int(0, 5)},
      {"YEAR of NIL", OpYear, 1, {Nil()}, {}, 1112},
      {"DOW of a Saturday", OpDow, 1, {Date(k2000Jan1)}, Int(7, 2)},
      {"DOW of a Friday", OpDow, 1, {Date(k1924Feb1)}, Int(6, 2)},
      {"DOW of the empty date", OpDow, 1, {Date(0)}, Int(0, 2)},
      {"DOW of a logical", OpDow, 1, {Log(true)}, {}, 1115},
      {"CDOW", OpCDow, 1, {Date(k2000Jan1)}, Str("S\341bado")},
      {"CDOW of the empty date", OpCDow, 1, {Date(0)}, Str("")},
      {"CDOW of a number", OpCDow, 1, {Int(1)}, {}, 1117},
      {"CMONTH", OpCMonth, 1, {Date(k1924Feb1)}, Str("Febrero")},
      {"CMONTH of the empty date", OpCMonth, 1, {Date(0)}, Str("")},
      {"CMONTH of a number", OpCMonth, 1, {Int(1)}, {}, 1116},
      {"DTOC", OpDtoc, 1, {Date(k1924Feb1)}, Str("02/01/24")},
      {"DTOC of the empty date", OpDtoc, 1, {Date(0)}, Str("  /  /  ")},
      {"DTOC of a string", OpDtoc, 1, {Str("02/01/24")}, {}, 1118},
      {"DTOS", OpDtos, 1, {Date(k2000Jan1)}, Str("20000101")},
      {"DTOS of the empty date", OpDtos, 1, {Date(0)}, Str("        ")},
      {"DTOS of a number", OpDtos, 1, {Int(20000101)}, {}, 1120},
      {"CTOD", OpCtod, 1, {Str("02/01/24")}, Date(k1924Feb1)},
      {"CTOD of an invalid text", OpCtod, 1, {Str("13/45/24")}, Date(0)},
      {"CTOD of a date", OpCtod, 1, {Date(1)}, {}, 1119},
  });
}

TEST_CASE("DATE, TIME and SECONDS push the clock's reading") {
  StackScope scope;
  Item* base = g_stack.top;
  REQUIRE(OpDate() == 0);
  REQUIRE(OpTime() == 0);
  REQUIRE(OpSeconds() == 0);
  // Each handler takes no operand and adds one item, so the readings lie at base[1] to base[3] in
  // call order.
  REQUIRE(g_stack.top == base + 3);
  CHECK(base[1].type == ItemType::kDate);
  CHECK(base[1].v.julian > k2000Jan1);
  REQUIRE(base[2].IsString());
  const std::string_view time = Text(&base[2]);
  // The length must hold before the separators at 2 and 5 are indexed.
  REQUIRE(time.size() == 8);
  CHECK(time[2] == ':');
  CHECK(time[5] == ':');
  CHECK(base[3].type == ItemType::kDouble);
  CHECK(base[3].decimals == 2);
  CHECK(base[3].v.d >= 0);
  CHECK(base[3].v.d < 86400);
}

}  // namespace lv::test
