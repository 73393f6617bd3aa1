// The inline string functions, driven on a pushed stack.
#include "inline_cases.h"

namespace lv::test {

// Each row gives a label, the handler, its argument count, the pushed items in order and the
// expected answer; a row for a bad argument leaves the answer empty and ends with the error word
// instead. CHR keeps the low byte, so 321 - 256 = 65 gives "A". AT must retry one byte on: "aab"
// fails in "aaab" at 1 and matches at 2. REPLICATE is limited by the resulting length, not by the
// count: 2 * 0x40000000 is 2^31 bytes and raises 1106, while the empty string repeated 1e12 times
// stays empty.
TEST_CASE("inline string functions: values, widths and error words") {
  RunCases({
      {"ASC of the empty string", OpAsc, 1, {Str("")}, Int(0, 10)},
      {"ASC reads the byte unsigned", OpAsc, 1, {Str("\351a")}, Int(233, 10)},
      {"ASC of a number", OpAsc, 1, {Int(5)}, {}, 1107},
      {"AT of an empty needle", OpAt, 2, {Str(""), Str("abc")}, Int(0, 10)},
      {"AT finds the first of two", OpAt, 2, {Str("bc"), Str("abcbc")}, Int(2, 10)},
      {"AT restarts after a partial match", OpAt, 2, {Str("aab"), Str("aaab")}, Int(2, 10)},
      {"AT of a longer needle", OpAt, 2, {Str("abcd"), Str("abc")}, Int(0, 10)},
      {"AT of an absent needle", OpAt, 2, {Str("x"), Str("abc")}, Int(0, 10)},
      {"AT with a number", OpAt, 2, {Str("a"), Int(1)}, {}, 1108},
      {"$ of the empty string", OpInstr, 2, {Str(""), Str("abc")}, Log(false)},
      {"$ finds", OpInstr, 2, {Str("bc"), Str("abc")}, Log(true)},
      {"$ of a memo", OpInstr, 2, {Str("b"), Memo("abc")}, Log(true)},
      {"$ with a date", OpInstr, 2, {Date(1), Str("abc")}, {}, 1109},
      {"CHR wraps modulo 256", OpChr, 1, {Int(321)}, Str("A")},
      {"CHR of -1 is byte 255", OpChr, 1, {Int(-1)}, Str("\xFF")},
      {"CHR truncates a double", OpChr, 1, {Dbl(65.9, 0, 1)}, Str("A")},
      {"CHR of a string", OpChr, 1, {Str("A")}, {}, 1104},
      {"LEFT past the end", OpLeft, 2, {Str("abc"), Int(5)}, Str("abc")},
      {"LEFT of a memo is a string", OpLeft, 2, {Memo("abc"), Int(5)}, Str("abc")},
      {"LEFT with -1", OpLeft, 2, {Str("abc"), Int(-1)}, Str("")},
      {"LEFT truncates its count", OpLeft, 2, {Str("abc"), Dbl(2.9, 0, 1)}, Str("ab")},
      {"LEFT of a number", OpLeft, 2, {Int(1), Int(2)}, {}, 1124},
      {"LEN of a string", OpLen, 1, {Str("abc")}, Int(3, 10)},
      {"LEN of a memo", OpLen, 1, {Memo("abcd")}, Int(4, 10)},
      {"LEN of a number", OpLen, 1, {Int(5)}, {}, 1111},
      {"LOWER maps Latin-1", OpLower, 1, {Str("AB\311x")}, Str("ab\351x")},
      {"LOWER of a date", OpLower, 1, {Date(1)}, {}, 1103},
      {"UPPER maps Latin-1", OpUpper, 1, {Str("a\xF1\xFF\xDF")}, Str("A\xD1\xFF\xDF")},
      {"UPPER of NIL", OpUpper, 1, {Nil()}, {}, 1102},
      {"LTRIM drops blanks and tabs", OpLTrim, 1, {Str(" \t ab ")}, Str("ab ")},
      {"LTRIM of a number", OpLTrim, 1, {Int(1)}, {}, 1101},
      {"TRIM drops trailing blanks only", OpTrim, 1, {Str(" ab  ")}, Str(" ab")},
      {"TRIM keeps a trailing tab", OpTrim, 1, {Str("ab\t")}, Str("ab\t")},
      {"TRIM of a logical", OpTrim, 1, {Log(true)}, {}, 1100},
      {"REPLICATE three times", OpReplicate, 2, {Str("ab"), Int(3)}, Str("ababab")},
      {"REPLICATE with -2", OpReplicate, 2, {Str("ab"), Int(-2)}, Str("")},
      {"REPLICATE of the empty string many times", OpReplicate, 2, {Str(""), Dbl(1e12, 0, 0)}, Str("")},
      {"REPLICATE beyond the longest string", OpReplicate, 2, {Str("ab"), Int(0x40000000)}, {}, 1106},
      {"REPLICATE beyond 32 bits", OpReplicate, 2, {Str("abc"), Dbl(1e12, 0, 0)}, {}, 1106},
      {"REPLICATE with a string count", OpReplicate, 2, {Str("ab"), Str("3")}, {}, 1106},
      {"SPACE of 3", OpSpace, 1, {Int(3)}, Str("   ")},
      {"SPACE of -1", OpSpace, 1, {Int(-1)}, Str("")},
      {"SPACE beyond 32 bits", OpSpace, 1, {Dbl(1e10, 0, 0)}, {}, 1105},
      {"SPACE of a string", OpSpace, 1, {Str("3")}, {}, 1105},
  });
}

// With five characters, start -2 means position 4 and gives "de"; start 0 acts as 1, and a start
// before the beginning, such as -9, is also clamped to 1. Doubles are truncated toward zero, so
// -2.5 and 1.9 become -2 and 1 and pick "d". The huge doubles guard the conversion to 32 bits: 3e9
// wrapped would be negative and select from the beginning, where the right answer is empty. A bad
// start and a bad count raise the same word, 1110.
TEST_CASE("SUBSTR starts and counts") {
  RunCases({
      {"a negative start counts from the end", OpSubstr2, 2, {Str("abcde"), Int(-2)}, Str("de")},
      {"start 0 with a count", OpSubstr3, 3, {Str("abcde"), Int(0), Int(2)}, Str("ab")},
      {"a start past the end", OpSubstr2, 2, {Str("abcde"), Int(9)}, Str("")},
      {"a start inside", OpSubstr3, 3, {Str("abcde"), Int(2), Int(2)}, Str("bc")},
      {"a negative count", OpSubstr3, 3, {Str("abcde"), Int(2), Int(-1)}, Str("")},
      {"a start before the beginning", OpSubstr3, 3, {Str("abcde"), Int(-9), Int(2)}, Str("ab")},
      {"a count past the end", OpSubstr3, 3, {Str("abcde"), Int(3), Int(100)}, Str("cde")},
      {"a huge count", OpSubstr3, 3, {Str("abcde"), Int(3), Dbl(1e15, 0, 0)}, Str("cde")},
      {"a double start", OpSubstr2, 2, {Str("abcde"), Dbl(4.9, 0, 1)}, Str("de")},
      {"a negative double start and count",
       OpSubstr3,
       3,
       {Str("abcde"), Dbl(-2.5, 0, 1), Dbl(1.9, 0, 1)},
       Str("d")},
      {"a double start far before the beginning",
       OpSubstr3,
       3,
       {Str("abcde"), Dbl(-1e15, 0, 0), Int(2)},
       Str("ab")},
      {"a double start far past the end", OpSubstr2, 2, {Str("abcde"), Dbl(3e9, 0, 0)}, Str("")},
      {"a string start", OpSubstr2, 2, {Str("abcde"), Str("1")}, {}, 1110},
      {"a string count", OpSubstr3, 3, {Str("abcde"), Int(1), Str("1")}, {}, 1110},
  });
}

// The array is built directly in a freshly pushed slot, so this case calls OpLen itself instead of
// going through the table. The handler returns 0 for success and leaves its answer on the stack's
// top, with width 10 as for strings.
TEST_CASE("LEN counts the elements of an array") {
  StackScope scope;
  ArrayNewInto(PushChecked(), 4);
  REQUIRE(OpLen() == 0);
  CheckItem(g_stack.top, Int(4, 10));
}

// The result replaces the left operand in place, which is why left is checked after the call. No
// length is lost: "ab  " gives up two blanks, "cd " follows with its own one, and the two come
// last, making 4 + 3 = 7 characters with three blanks at the end.
TEST_CASE("string minus moves the trailing blanks of the left string to the end") {
  StackScope scope;
  Item* left = Push(Str("ab  "));
  Item* right = Push(Str("cd "));
  REQUIRE(StringMinus(left, right));
  CheckItem(left, Str("abcd   "));
}

}  // namespace lv::test
