// TRANSFORM through its opcode: a table of values and pictures, then the
// cases that need a closer look (NUL bytes, buffers, errors).
#include <string>

#include "inline_cases.h"
#include "rtl/text.h"
#include "rtl/transform.h"

namespace lv::test {

namespace {

// One row of the table. A null `picture` and an empty one are different inputs: the first pushes
// NIL, the second an empty string.
struct PictureCase {
  Val value;
  const char* picture;  // null: NIL
  const char* want;
};

// Pushes the value, then the picture, and runs the opcode, which must answer 0 and leave a string
// on top. The view refers to that stack item, so callers compare it before the item goes.
std::string_view RunTransform(const Val& value, const char* picture) {
  Push(value);
  if (picture) {
    Push(Str(picture));
  } else {
    Push(Nil());
  }
  REQUIRE(OpTransform() == 0);
  REQUIRE(g_stack.top->type == ItemType::kString);
  return Text(g_stack.top);
}

}  // namespace

TEST_CASE("TRANSFORM: numbers, dates, logicals and strings through pictures") {
  // With SET FIXED off a number keeps its own width and decimals, which the rows with an empty or
  // NIL picture depend on.
  SetScope fixed(SetId::kFixed);
  fixed.Flag(false);
  // Some rows show what happens when a value does not fit: 1234 in `999` gives three asterisks,
  // and 1.5 in `.99` gives `.**` because there is no place for the 1. With `@R X-X` a string stops
  // where the template ends, while a memo runs on to `a-bc`.
  const PictureCase cases[] = {
      // numbers
      {Dbl(1234.5, 0, 1), "9,999.99", "1,234.50"},
      {Dbl(34.5, 0, 1), "9,999.99", "   34.50"},
      {Dbl(1234.5, 0, 1), "@E 9,999.99", "1.234,50"},
      {Dbl(5.5, 0, 1), "**,***.99", "*****5.50"},
      {Dbl(5.5, 0, 1), "$9,999.99", "$    5.50"},
      {Int(-123), "9,999", " -123"},
      {Int(-5), "@( 999", "( 5)"},
      {Int(-5), "@) 999", " (5)"},
      {Int(-5), "@(B 999", "(5) "},
      {Int(5), "@C 99", " 5 CR"},
      {Int(-5), "@C 99", "-5"},
      {Int(-5), "@X 99", " 5 DB"},
      {Int(5), "@X 99", " 5"},
      {Int(0), "@Z 999", "   "},
      {Dbl(0.5, 0, 1), ".99", ".50"},
      {Dbl(1.5, 0, 1), ".99", ".**"},
      {Int(1234), "999", "***"},
      {Int(42, 10), "", "        42"},
      {Int(42, 10), nullptr, "        42"},
      {Int(42, 10), "@B", "42        "},
      {Dbl(1234.5, 10, 2), "@E", "   1234,50"},
      {Int(7), "99 units", " 7 units"},
      {Int(7), "@R 9-9", " -7"},
      {Dbl(3.25, 0, 2), "@! 9.9", "3.3"},
      // dates (default format MM/DD/YY)
      {Date(2423817), "", "02/01/24"},
      {Date(2423817), "@E", "01/02/24"},
      {Date(2423817), "@Z", "        "},
      {Date(0), "@D", "  /  /  "},
      // logicals
      {Log(true), "Y", "Y"},
      {Log(false), "Y", "N"},
      {Log(false), "", "F"},
      {Log(true), "L", "T"},
      {Log(true), "@Z", " "},
      {Log(true), "#", "T"},
      {Log(false), "@R [#]", "[F]"},
      {Log(true), "y", "Y"},
      // strings
      {Str("abcdef"), "!!!", "ABC"},
      {Str("abc"), "@R 9-9-9", "a-b-c"},
      {Str("abcde"), "X-X", "a-c"},
      {Str("abc"), "@Z", "   "},
      {Str("abc"), "@!", "ABC"},
      {Str("ab"), "@R 9 (9) 9", "a (b)  "},
      {Str("ab"), "XXXXX", "ab"},
      {Str("\xE9t"), "!X", "\xC9t"},
      {Str("sn"), "YY", "YN"},
      {Str("ab"), "@ak X", "a"},
      {Str("ab"), "K", "K"},
      {Str("abcd"), "@R X-X", "a-b"},
      {Memo("abcd"), "@R X-X", "a-bc"},
      {Str("  ab"), "@B", "ab  "},
  };
  for (const PictureCase& c : cases) {
    CAPTURE(c.picture ? c.picture : "NIL");
    CAPTURE(c.want);
    // Declared inside the loop so that it lasts for one row and outlives the view compared below.
    StackScope scope;
    CHECK(RunTransform(c.value, c.picture) == std::string_view(c.want));
  }
}

TEST_CASE("TRANSFORM sizes numbers by SET FIXED and SET DECIMALS") {
  SetScope fixed(SetId::kFixed);
  SetScope decimals(SetId::kDecimals);
  fixed.Flag(true);
  decimals.Number(2);
  StackScope scope;
  // Ten places for the whole part, then the point and two decimals: 13 characters.
  CHECK(RunTransform(Int(5, 10), "") == "         5.00");
  // Width 6 with one decimal leaves four places before the point; with the point and two decimals
  // that makes 7 characters.
  CHECK(RunTransform(Dbl(-1.5, 6, 1), "") == "  -1.50");
  // A template in the picture overrides both settings.
  CHECK(RunTransform(Int(5, 10), "999") == "  5");
}

TEST_CASE("TRANSFORM's S function pads the result with NUL bytes") {
  StackScope scope;
  // The explicit length of 5 keeps the NUL bytes in the comparison; a plain literal would end
  // after "ab".
  CHECK(RunTransform(Str("ab"), "@S5") == std::string_view("ab\0\0\0", 5));
  // The width is a minimum: a longer text is not cut.
  CHECK(RunTransform(Str("abcdef"), "@S3") == "abcdef");
}

TEST_CASE("TRANSFORM keeps a long string whole") {
  StackScope scope;
  const std::string long_text(300, 'x');
  const std::string_view got = RunTransform(Str(long_text.c_str()), "@!");
  CHECK(got == std::string(300, 'X'));
}

TEST_CASE("TRANSFORM's output may fill its whole buffer") {
  StackScope scope;
  // 61 placeholders, "(" and ")" and " DB": 65 characters in a buffer of
  // the picture's 65, with no room left for a terminator.
  const std::string picture = "@(X " + std::string(61, '9');
  const std::string_view got = RunTransform(Int(-5), picture.c_str());
  // Must hold before the substr calls, which throw when the start lies beyond the end.
  REQUIRE(got.size() == 65);
  CHECK(got.substr(0, 2) == "( ");
  // The opening parenthesis takes the first placeholder, so 61 places, `)` and ` DB` make 65. The
  // digit stands in the last place, at 60.
  CHECK(got.substr(59) == " 5) DB");
}

TEST_CASE("TRANSFORM of a wide number keeps to its 64-character field") {
  StackScope scope;
  const std::string picture(100, '9');
  const std::string_view got = RunTransform(Dbl(5, 0, 0), picture.c_str());
  CHECK(got.size() == 100);
  // The digit is right-aligned in the first 64 places, at index 63; the other 36 placeholders come
  // out blank.
  CHECK(got.substr(63, 1) == "5");
  CHECK(got.substr(64) == std::string(36, ' '));
}

TEST_CASE("TRANSFORM rejects values and pictures it cannot format") {
  StackScope scope;
  for (const Val& bad_value : {Nil()}) {
    Push(bad_value);
    Push(Str("999"));
    const uint16_t word = OpTransform();
    CHECK(WordSubcode(word) == 1122);
    CHECK(WordOperands(word) == 2);
    CHECK(WordSubstitutes(word));
    // The failed opcode has left both operands on the stack, so the test removes them.
    Pop();
    Pop();
  }
  // An array as the value with a valid picture; further down, a valid value with a number as its
  // picture.
  ArrayNewInto(PushChecked(), 1);
  Push(Str("999"));
  CHECK(WordSubcode(OpTransform()) == 1122);
  Pop();
  Pop();
  Push(Int(5));
  Push(Int(5));
  CHECK(WordSubcode(OpTransform()) == 1122);
}

TEST_CASE("each kind of value has its own placeholders, in either case") {
  struct Row {
    PictureKind kind;
    const char* placeholders;
  };
  const Row rows[] = {
      {PictureKind::kNumber, "9#*$"},
      {PictureKind::kDate, "9#*$"},
      {PictureKind::kLogical, "L#Y"},
      {PictureKind::kString, "9#ALNXY!"},
  };
  for (const Row& row : rows) {
    CAPTURE(row.placeholders);
    for (int c = 1; c < 256; ++c) {
      const char ch = char(c);
      // The character is folded to upper case before the search, so `x` counts as the `X` of the
      // string row.
      const bool listed =
          std::string_view(row.placeholders).find(char(UpperChar(uint8_t(c)))) != std::string_view::npos;
      CAPTURE(c);
      CHECK(PictureIsLiteral(row.kind, std::string_view(&ch, 1), 0) == !listed);
    }
    CHECK(PictureIsLiteral(row.kind, std::string_view("\0", 1), 0));
  }
}

TEST_CASE("the date edit mask follows the date format") { CHECK(DatePictureMask() == "99/99/99"); }

TEST_CASE("picture helpers") {
  PictureFunctions f;
  // The answer is where the template starts: seven characters, the blank included, come before
  // `999`.
  CHECK(PictureParse("@!S12B 999", &f) == 7);
  CHECK(f.upper);
  CHECK(f.left);
  CHECK(f.width == 12);
  CHECK(PictureParse("@S99999999", &f) == 10);
  // A width too large for 16 bits stops at the largest value.
  CHECK(f.width == 0xFFFF);
  CHECK(PictureParse("999", &f) == 0);
  // The comma takes no place in the number: nine characters less one make 8.
  CHECK(PictureNumberSize("$9,999.99").width == 8);
  CHECK(PictureNumberSize("$9,999.99").decimals == 2);
  CHECK(PictureNumberSize("999").width == 3);
  CHECK(PictureIsLiteral(PictureKind::kNumber, "9X", 1));
  CHECK_FALSE(PictureIsLiteral(PictureKind::kString, "9x", 1));
  // A position past the end counts as a literal.
  CHECK(PictureIsLiteral(PictureKind::kString, "9x", 2));
  CHECK(PictureIsLiteral(PictureKind::kLogical, "9", 0));
  // A buffer too small for the output and its terminator.
  char small[4] = {};
  // The answer is the size needed, four characters and a terminator, whether or not the buffer
  // holds it.
  CHECK(PictureFormat(PictureKind::kString, 0, "abcd", "", PictureFunctions{}, small) == 5);
  char fits[5] = {};
  CHECK(PictureFormat(PictureKind::kString, 0, "abcd", "", PictureFunctions{}, fits) == 5);
  CHECK(std::string_view(fits, 4) == "abcd");
}

}  // namespace lv::test
