// The Spanish collation, the Latin-1 case maps, character classes,
// identifier rules and the small text routines.
#include <doctest.h>

#include <string>

#include "rtl/text.h"

using namespace lv;

namespace {
// Only the direction of a comparison is checked; its size is left open, so results are cut to -1,
// 0 or 1 first.
int Sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }
}  // namespace

TEST_CASE("collation orders Spanish text") {
  struct Case {
    std::string_view left, right;
    int expected;
  };
  static constexpr auto N = "N"_l1;
  static constexpr auto N_TILDE = "Ñ"_l1;
  static constexpr auto O = "O"_l1;
  static constexpr auto n = "n"_l1;
  static constexpr auto n_tilde = "ñ"_l1;
  static constexpr auto o = "o"_l1;
  static constexpr auto A_ACUTE = "Á"_l1;
  static constexpr auto a_acute = "á"_l1;
  static constexpr auto Z = "Z"_l1;
  static constexpr auto CANA = "caña"_l1;
  static constexpr auto CANON = "canon"_l1;
  static constexpr auto CAFE1 = "café"_l1;
  static constexpr auto CAFE2 = "cafe"_l1;
  static constexpr auto CAFE3 = "cafè"_l1;
  static constexpr auto Y_ACUTE = "ý"_l1;
  static constexpr auto y_diaeresis = "ÿ"_l1;
  static constexpr auto E_ACUTE = "É"_l1;
  static constexpr auto U_DIAERESIS = "Ü"_l1;
  static constexpr auto A_RING = "Å"_l1;
  static constexpr auto AE = "Æ"_l1;
  static constexpr auto C_CEDILLA = "Ç"_l1;
  static constexpr auto MULT = "×"_l1;
  // A shared prefix counts as equal, so "abc" equals "abcdef" and an empty text equals "x".
  // Equality is therefore not transitive: "abc" equals both "abcdef" and "abcx", which differ.
  // Capitals come before all plain small letters ("Z" before "a"), and the pair 0x80 and 0x7F
  // fails if bytes are compared as signed chars.
  const Case cases[] = {
      {N, N_TILDE, -1},      {N_TILDE, O, -1},     {n, n_tilde, -1},      {n_tilde, o, -1},
      {A_ACUTE, "A", 0},     {a_acute, "a", 0},    {a_acute, Z, 1},       {"Z", "a", -1},
      {CANA, CANON, 1},      {CAFE1, CAFE2, 0},    {CAFE3, CAFE1, 0},     {Y_ACUTE, "y", 0},
      {y_diaeresis, "y", 0}, {E_ACUTE, "E", 0},    {U_DIAERESIS, "U", 0}, {A_RING, "B", -1},
      {AE, "z", 1},          {AE, C_CEDILLA, -1},  {MULT, N_TILDE, 1},    {"abc", "abd", -1},
      {"abc", "abcdef", 0},  {"abcdef", "abc", 0}, {"", "x", 0},          {"b", "a", 1},
      {"\x80", "\x7f", 1},   {"Zz", "ZA", 1},
  };
  for (const Case& c : cases) {
    CAPTURE(std::string(c.left));
    CAPTURE(std::string(c.right));
    CHECK(Sign(CollateCompare(c.left, c.right)) == c.expected);
    // Swapping the sides must flip the sign, and equal pairs must stay at 0, so each row tests
    // both directions.
    CHECK(Sign(CollateCompare(c.right, c.left)) == -c.expected);
  }
}

TEST_CASE("collation weights: spot values and order of the plain letters") {
  // Ñ takes the place after N, which moves O from its byte value 79 to 80 and a from 97 to 98. ñ
  // at 112 moves the letters after it by one more, so y, byte 121, weighs 123.
  CHECK(kCollationWeights[uint8_t('N')] == 78);
  CHECK(kCollationWeights[209] == 79);  // Ñ
  CHECK(kCollationWeights[uint8_t('O')] == 80);
  CHECK(kCollationWeights[241] == 112);  // ñ
  CHECK(kCollationWeights[uint8_t('a')] == 98);
  CHECK(kCollationWeights[198] == 200);  // Æ
  CHECK(kCollationWeights[255] == 123);  // ÿ weighs as y
  // The strict rise means no two bytes below 192 share a weight. It can't go on to 255, where
  // accented letters share the weight of a plain one.
  for (int c = 1; c < 192; ++c) CHECK(kCollationWeights[c] > kCollationWeights[c - 1]);
  // No byte weighs 194 to 199.
  for (int c = 0; c < 256; ++c) CHECK((kCollationWeights[c] < 194 || kCollationWeights[c] > 199));
}

TEST_CASE("Latin-1 case maps") {
  struct Case {
    uint8_t lower, upper;
  };
  const Case pairs[] = {{'a', 'A'}, {'z', 'Z'}, {224, 192}, {233, 201}, {241, 209}, {254, 222}, {246, 214}};
  for (const Case& c : pairs) {
    CAPTURE(int(c.lower));
    CHECK(UpperChar(c.lower) == c.upper);
    CHECK(LowerChar(c.upper) == c.lower);
  }
  // Bytes without a partner map to themselves both ways.
  for (uint8_t c : {uint8_t(223), uint8_t(255), uint8_t(247), uint8_t(215), uint8_t('1'), uint8_t('['),
                    uint8_t(0), uint8_t(191), uint8_t(170)}) {
    CAPTURE(int(c));
    // 247 and 215 lie 32 apart, as do 255 and 223, just like the real letter pairs. A map that
    // shifts the whole upper range by 32 fails here.
    CHECK(UpperChar(c) == c);
    CHECK(LowerChar(c) == c);
  }
  // Every byte: the maps only move letters, and undo each other.
  for (int c = 0; c < 256; ++c) {
    const uint8_t u = UpperChar(uint8_t(c));
    // Bytes that UpperChar leaves alone are skipped. For the rest the way back must hit the same
    // byte, 241 to 209 to 241, so no two small letters may share a capital.
    if (u != c) CHECK(LowerChar(u) == c);
  }
  // The text is seven bytes in Latin-1, one per character, and ß keeps its single byte. The checks
  // read by length and need no terminator.
  char out[8];
  const auto text = "ñandú ß"_l1;
  UpperCopy(out, text.c_str(), text.length);
  CHECK(std::string_view(out, text.length) == "ÑANDÚ ß"_l1.view());
  LowerCopy(out, "ÑANDÚ ß"_l1.c_str(), text.length);
  CHECK(std::string_view(out, text.length) == text.view());
}

TEST_CASE("character classes") {
  using namespace CharClassBit;
  CHECK(CharClass('A') == kLetter);
  CHECK(CharClass('z') == kLetter);
  // Comparing the whole value, not one bit, also proves that no other class is set.
  CHECK(CharClass('n') == (kLetter | kFalse));
  CHECK(CharClass('Y') == (kLetter | kTrue));
  CHECK(CharClass('t') == (kLetter | kTrue));
  CHECK(CharClass('F') == (kLetter | kFalse));
  CHECK(CharClass('5') == kDigit);
  CHECK(CharClass(' ') == kBlank);
  CHECK(CharClass('\t') == kBlank);
  CHECK(CharClass('$') == kDollar);
  CHECK(CharClass(233) == 0);        // é in Latin-1
  CHECK(CharClass(164) == kLetter);  // ñ in the DOS code page
  CHECK(CharClass(163) == 0);
  CHECK(CharClass('_') == 0);
  CHECK(IsAlphaChar('q'));
  // The case maps pair 233 with 201, yet it is no letter here: the two tables read high bytes
  // differently.
  CHECK_FALSE(IsAlphaChar(233));
  CHECK(IsDigitChar('0'));
  CHECK_FALSE(IsDigitChar('a'));
}

TEST_CASE("identifiers") {
  struct Case {
    std::string_view text;
    bool identifier;
  };
  // Blanks and tabs may surround a name but not split it. The explicit length 6 carries the bytes
  // after the NUL into the call, and the result shows that the NUL ends the text.
  const Case cases[] = {
      {" _a1 ", true}, {"\tName\t", true},
      {"x", true},     {"two words", false},
      {"1abc", false}, {"$abc", false},
      {"", false},     {"   ", false},
      {"ab-c", false}, {std::string_view("abc\0 x", 6), true},
      {"ab\t ", true},
  };
  for (const Case& c : cases) {
    CAPTURE(std::string(c.text));
    CHECK(IsIdentifier(c.text) == c.identifier);
  }
  // One byte more than the longest identifier, for the terminator that the views below rely on.
  char out[kMaxIdentifier + 1];
  CHECK(IdentifierCopy("_abc9+x", out) == 5);
  CHECK(std::string_view(out) == "_abc9");
  // A leading digit copies nothing, but the terminator is still written.
  CHECK(IdentifierCopy("9abc", out) == 0);
  CHECK(out[0] == '\0');
  const std::string longer(70, 'k');
  CHECK(IdentifierCopy(longer, out) == kMaxIdentifier);
  CHECK(std::string_view(out).size() == kMaxIdentifier);
}

TEST_CASE("small text routines") {
  CHECK(RightTrimLength("ab  ") == 2);
  CHECK(RightTrimLength("ab\t") == 3);  // only blanks count
  CHECK(RightTrimLength("   ") == 0);
  CHECK(LeftBlankCount(" \t x ") == 3);
  CHECK(LeftBlankCount("") == 0);
  CHECK(std::string_view(SkipWhite(" \t\n\nx y")) == "x y");
  CHECK(CharIndex("hello", 'l') == 2);
  // A missing character gives the text's length, not a negative number.
  CHECK(CharIndex("hello", 'z') == 5);
  char field[6];
  CHECK(CopyPadded(field, "abc") == 3);
  CHECK(std::string_view(field, 6) == "abc   ");
  // The result counts copied characters without padding. A text that fills the field leaves no
  // room for a terminator, so the field is read by its size.
  CHECK(CopyPadded(field, "abcdefgh") == 6);
  CHECK(std::string_view(field, 6) == "abcdef");
  CHECK(NextPosition(3, 1) == 2);
  CHECK(NextPosition(3, 3) == 3);
  // The position stops at 3, however far past it the start lies.
  CHECK(NextPosition(3, 7) == 3);
  CHECK(CharAt("xyz", 2) == 'z');
  // Held in one variable because the result is compared as a pointer into this same text.
  const char* hay = "a needle in a haystack";
  CHECK(FindText(hay, "needle") == hay + 2);
  CHECK(FindText(hay, "pin") == nullptr);
}
