// Number text: the fixed-width formatter, rounding, VAL's reader, the
// defined double-to-integer conversion and hexadecimal text.
#include <doctest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "rtl/text.h"

using namespace lv;

namespace {

// Formats into a buffer with guard bytes on both sides, checks the guards
// and that exactly `width` bytes were written.
std::string Format(double value, uint16_t width, uint16_t decimals) {
  // The field starts at byte 8, so the 16 extra bytes give eight guards in front and eight behind.
  // With width 0 the span is empty and only guards remain.
  std::vector<char> buf(size_t(width) + 16, '#');
  FormatDouble(value, width, decimals, std::span<char>(buf.data() + 8, width));
  for (size_t i = 0; i < 8; ++i) {
    CHECK(buf[i] == '#');
    // Walks the back guards from the end: width 6 makes 22 bytes, so i = 0 to 7 looks at bytes 21
    // down to 14, and the field is bytes 8 to 13.
    CHECK(buf[buf.size() - 1 - i] == '#');
  }
  const std::string out(buf.data() + 8, width);
  // No expected text holds a '#', so one left inside the field is a byte the formatter did not
  // write.
  CHECK(out.find('#') == std::string::npos);
  return out;
}

// The guards stand only behind the field here. A byte left unwritten inside it comes back as '#'
// and fails the caller's comparison.
std::string FormatInt(int32_t value, uint16_t width, uint16_t decimals) {
  std::vector<char> buf(size_t(width) + 8, '#');
  FormatLong(value, width, decimals, std::span<char>(buf.data(), width));
  for (size_t i = width; i < buf.size(); ++i) CHECK(buf[i] == '#');
  return std::string(buf.data(), width);
}

}  // namespace

TEST_CASE("FormatDouble over widths, decimals, signs and rounding") {
  struct Case {
    double value;
    uint16_t width, decimals;
    const char* text;
  };
  // Text is right-aligned and ties round away from zero: 0.125 is exact in binary, so two decimals
  // give 0.13. A minus survives rounding to zero when there are decimals (-0.001 gives "-0.00")
  // but not without them (-0.3 gives "  0"), and -0.0 has none. The width is tested after
  // rounding: 99.995 becomes "100.00", which fills six characters and turns to stars in five.
  const Case cases[] = {
      {12.5, 6, 2, " 12.50"},
      {0.125, 5, 2, " 0.13"},
      {-0.125, 5, 2, "-0.13"},
      {4095.0 / 4096.0, 4, 2, "1.00"},  // the rounding carries into the integer part
      {-0.25, 5, 2, "-0.25"},
      {-0.001, 5, 2, "-0.00"},
      {-0.3, 3, 0, "  0"},
      {-0.7, 3, 0, " -1"},
      {2.5, 3, 0, "  3"},
      {-2.5, 3, 0, " -3"},
      {0, 3, 0, "  0"},
      {0, 5, 2, " 0.00"},
      {-0.0, 5, 2, " 0.00"},
      {7, 10, 0, "         7"},
      {-5, 4, 0, "  -5"},
      {1234.5678, 10, 3, "  1234.568"},
      {99.995, 6, 2, "100.00"},
      {99.995, 5, 2, "*****"},
      {123456.5, 6, 2, "******"},
      {123456, 6, 0, "123456"},
      {-123456, 6, 0, "******"},
      {-12345, 6, 0, "-12345"},
      {0.5, 1, 0, "1"},
      {1e9, 10, 0, "1000000000"},
      {-1234567890123.0, 14, 0, "-1234567890123"},
      {2147483648.0 * 1e9, 19, 0, "2147483648000000000"},  // beyond the 10^9 split
      {1e20, 21, 0, "100000000000000000000"},
      {0.1, 20, 15, "   0.100000000000000"},
      {5, 4, 3, "****"},  // "5.000" is five characters
      {5, 5, 3, "5.000"},
      {3.14159, 0, 2, ""},
  };
  for (const Case& c : cases) {
    CAPTURE(c.value);
    CAPTURE(c.width);
    CAPTURE(c.decimals);
    CHECK(Format(c.value, c.width, c.decimals) == c.text);
  }
}

TEST_CASE("FormatDouble: what cannot be shown is stars, never a write outside the field") {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  CHECK(Format(nan, 6, 2) == "******");
  CHECK(Format(inf, 6, 2) == "******");
  CHECK(Format(-inf, 3, 0) == "***");
  CHECK(Format(nan, 1, 0) == "*");
  CHECK(Format(1.7976931348623157e308, 10, 2) == "**********");
  // The largest double, all 309 digits, and no more room than it needs.
  const std::string max = Format(1.7976931348623157e308, 309, 0);
  // A double is good for about 17 digits, but 20 are compared: the digits after the 17th must come
  // from the exact binary value and not be filled with zeros.
  CHECK(max.substr(0, 20) == "17976931348623157081");
  CHECK(max.find_first_not_of("0123456789") == std::string::npos);
  // The minus would be the 310th character, so the whole field turns to stars.
  CHECK(Format(-1.7976931348623157e308, 309, 0) == std::string(309, '*'));
  // Widths and decimals far beyond any composition field.
  const std::string wide = Format(-1.5, 1000, 0);
  // -1.5 is a tie and goes away from zero to -2; its two characters leave 998 blanks.
  CHECK(wide == std::string(998, ' ') + "-2");
  CHECK(Format(0.5, 1003, 1000) == " 0.5" + std::string(999, '0'));
  // The double nearest to 0.1 goes on as 0.1000000000000000055, yet zeros are expected: decimals
  // stop at the digits that matter, unlike the whole digits of the largest double above.
  CHECK(Format(0.1, 33, 30) == " 0.1" + std::string(29, '0'));
  CHECK(Format(1, 65535, 65533) == "1." + std::string(65533, '0'));
  // One digit, the point and 65534 decimals need 65536 characters. Held in 16 bits that sum would
  // wrap to 0 and seem to fit, so it has to be computed in a wider type.
  CHECK(Format(1, 65535, 65534) == std::string(65535, '*'));
  CHECK(Format(1e-300, 353, 350) == " 0." + std::string(350, '0'));
  CHECK(Format(-1e-300, 353, 350) == "-0." + std::string(350, '0'));
  // A width beyond the buffer is cut to the buffer.
  char small[4];
  // The array becomes a span of four bytes, and that size replaces the width of 100 for the
  // alignment too.
  FormatDouble(12, 100, 0, small);
  CHECK(std::string_view(small, 4) == "  12");
}

TEST_CASE("FormatLong writes what FormatDouble writes for the same whole number") {
  // The values sit where the digit count changes, such as 99999 and 100000, and at INT32_MIN,
  // whose magnitude does not fit int32_t.
  const int32_t values[] = {0,          1,         -1,         9,         -9,        10,
                            99,         100,       -100,       99999,     -99999,    100000,
                            1234567,    -1234567,  12345678,   -12345678, 999999999, 100000000,
                            1234567890, INT32_MAX, -INT32_MAX, INT32_MIN};
  for (int32_t v : values) {
    // The narrow widths compare the stars as well. INT32_MIN with 9 decimals takes 11 + 1 + 9 = 21
    // characters, so it is stars even at width 20.
    for (uint16_t width = 1; width <= 20; ++width) {
      for (uint16_t decimals : {uint16_t(0), uint16_t(1), uint16_t(3), uint16_t(9)}) {
        CAPTURE(v);
        CAPTURE(width);
        CAPTURE(decimals);
        CHECK(FormatInt(v, width, decimals) == Format(double(v), width, decimals));
      }
    }
  }
  // A width beyond the buffer is cut to the buffer, as FormatDouble cuts it.
  char a[4], b[4];
  FormatLong(-12, 100, 1, a);
  FormatDouble(-12, 100, 1, b);
  // "-12.0" needs five characters and the buffers have four. Only agreement between the two
  // formatters is asked for here.
  CHECK(std::string_view(a, 4) == std::string_view(b, 4));
  FormatLong(7, 100, 0, a);
  CHECK(std::string_view(a, 4) == "   7");
  // A buffer of eight or more bytes narrower than the width: the digits end
  // at the buffer's end, whatever path writes them.
  char nine[9];
  const std::pair<int32_t, std::string_view> cut[] = {{12345, "    12345"},
                                                      {-12345, "   -12345"},
                                                      {12, "       12"},
                                                      {1, "        1"},
                                                      {123456789, "123456789"}};
  for (const auto& [value, text] : cut) {
    CAPTURE(value);
    // The buffer is not cleared between rows, so the blanks before "12" also show that the digits
    // of -12345 were overwritten.
    FormatLong(value, 100, 0, nine);
    CHECK(std::string_view(nine, 9) == text);
  }
}

TEST_CASE("FormatLong: signs, zero, decimals and the narrowest fields") {
  CHECK(FormatInt(-5, 4, 0) == "  -5");
  CHECK(FormatInt(0, 3, 0) == "  0");
  CHECK(FormatInt(42, 6, 2) == " 42.00");
  CHECK(FormatInt(INT32_MIN, 11, 0) == "-2147483648");
  CHECK(FormatInt(INT32_MIN, 10, 0) == "**********");
  char out[5];
  FormatLong(123, 5, out);
  CHECK(std::string_view(out, 5) == "  123");
}

TEST_CASE("NumberText answers the shortest text") {
  char out[32];
  // The text has no terminator to rely on; the answered length bounds the view. An answer of 0
  // means that no text was made.
  CHECK(std::string_view(out, NumberText(-0.25, 2, out)) == "-0.25");
  CHECK(std::string_view(out, NumberText(1000, 0, out)) == "1000");
  CHECK(std::string_view(out, NumberText(12.5, 2, out)) == "12.50");
  CHECK(NumberText(1e40, 0, out) == 0);  // 41 digits do not fit 32 bytes
  CHECK(NumberText(std::numeric_limits<double>::quiet_NaN(), 2, out) == 0);
}

TEST_CASE("RoundHalfAway") {
  struct Case {
    double value;
    int decimals;
    double rounded;
  };
  // Negative decimals round left of the point: 1250 at -2 is 12.5 hundreds and gives 1300. 1.005
  // is stored slightly below the tie, so it gives 1.0. 4503599627370497 is 2^52 + 1, where adding
  // 0.5 would already round to the next even number, so whole values must pass unchanged. At 400
  // decimals the scale 10^400 is infinite, and the value must still come back.
  const Case cases[] = {
      {2.5, 0, 3},         {-2.5, 0, -3},
      {2.4999, 0, 2},      {1234, -2, 1200},
      {1250, -2, 1300},    {-1250, -2, -1300},
      {0.125, 2, 0.13},    {-0.125, 2, -0.13},
      {0, 5, 0},           {1.005, 2, 1.0},
      {123.456, 1, 123.5}, {49, -2, 0},
      {50, -2, 100},       {4503599627370497.0, 0, 4503599627370497.0},
      {1.5, 400, 1.5},     {12345, -400, 0},
  };
  for (const Case& c : cases) {
    CAPTURE(c.value);
    CAPTURE(c.decimals);
    CHECK(RoundHalfAway(c.value, c.decimals) == c.rounded);
  }
  CHECK(std::isnan(RoundHalfAway(std::numeric_limits<double>::quiet_NaN(), 2)));
  CHECK(RoundHalfAway(std::numeric_limits<double>::infinity(), 2) == std::numeric_limits<double>::infinity());
}

TEST_CASE("Pow10 by repeated squaring") {
  CHECK(Pow10(10, 0) == 1);
  CHECK(Pow10(10, 3) == 1000);
  // 1e22 is the largest power of ten that a double holds exactly, so == is fair here, while 0.01
  // is inexact and needs Approx.
  CHECK(Pow10(10, 22) == 1e22);
  CHECK(Pow10(10, -2) == doctest::Approx(0.01));
  CHECK(Pow10(2, 10) == 1024);
  CHECK(Pow10(10, 400) == std::numeric_limits<double>::infinity());
  // The smallest int has no positive counterpart in int, so the exponent cannot simply be negated.
  // The true result is far below the smallest double and becomes 0.
  CHECK(Pow10(10, std::numeric_limits<int>::min()) == 0);
}

TEST_CASE("DoubleToInt32 is defined for every double") {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double value;
    int32_t result;
  };
  // A plain C++ cast is undefined for NaN and for values whose whole part does not fit. Here the
  // fraction is dropped toward zero, values out of range stop at the nearer limit and NaN gives 0.
  const Case cases[] = {
      {0, 0},
      {1.9, 1},
      {-1.9, -1},
      {2147483647.0, INT32_MAX},
      {2147483647.9, INT32_MAX},
      {2147483648.0, INT32_MAX},
      {1e300, INT32_MAX},
      {inf, INT32_MAX},
      {-2147483648.0, INT32_MIN},
      {-2147483648.9, INT32_MIN},
      {-2147483649.0, INT32_MIN},
      {-inf, INT32_MIN},
      {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const Case& c : cases) {
    CAPTURE(c.value);
    CHECK(DoubleToInt32(c.value) == c.result);
  }
}

TEST_CASE("VAL's reader gives the double nearest to the text") {
  // 1 + 14/100 is one bit away from 1.14; an index key must see 1.14
  for (const char* text : {"1.14", "1.36", "-1.39", "1.57", "12345.59", "9999.99"}) {
    CAPTURE(text);
    CHECK(TextToNumber(text) == std::strtod(text, nullptr));
  }
}

TEST_CASE("VAL's reader on odd texts") {
  struct Case {
    std::string_view text;
    double value;
  };
  // The digit is character 63 in the first text and character 64 in the second, where it is no
  // longer read. Both strings are named because Case keeps only a view of them.
  const std::string sixty_three = std::string(62, ' ') + "7";
  const std::string sixty_four = std::string(63, ' ') + "7";
  // Blanks and tabs in front are skipped and a minus must touch the number. A plus is not
  // accepted, and reading ends at the first character that does not belong, so "1e5" gives 1 and
  // "1,5" gives 1.
  const Case cases[] = {
      {"  12.50", 12.5}, {"1,5", 1},      {"-.5", -0.5},    {"abc", 0},
      {"-", 0},          {"1.2.3", 1.2},  {"\t 42xyz", 42}, {"+5", 0},
      {"1e5", 1},        {"- 5", 0},      {"", 0},          {"007", 7},
      {".25", 0.25},     {"5.", 5},       {"--5", 0},       {"123456789012345678", 123456789012345678.0},
      {sixty_three, 7},  {sixty_four, 0},
  };
  for (const Case& c : cases) {
    CAPTURE(std::string(c.text));
    CHECK(TextToNumber(c.text) == doctest::Approx(c.value).epsilon(1e-15));
  }
  // -0.0 == 0.0 holds, so only the sign bit can show that "-0" reads as plain zero.
  CHECK_FALSE(std::signbit(TextToNumber("-0")));
  // A field's text reads as the double nearest to it, the one a literal
  // gives, so that a number read from a table equals the number written.
  for (const auto& [text, value] : {std::pair{"-1.36", -1.36},
                                    {"   -1.36", -1.36},
                                    {"1234.57", 1234.57},
                                    {"0.07", 0.07},
                                    {"-9999.99", -9999.99},
                                    {"4.35", 4.35},
                                    {"0.3", 0.3},
                                    {"123456789.12", 123456789.12}}) {
    CAPTURE(std::string(text));
    CHECK(TextToNumber(text) == value);
  }
  const NumberRead r = NumberFromText(" 12.500");
  CHECK(r.value == 12.5);
  // The width counts the leading blank: one blank and six characters of number. Trailing zeros
  // count as decimals.
  CHECK(r.width == 7);
  CHECK(r.decimals == 3);
  CHECK(NumberFromText("42").decimals == 0);
  CHECK(NumberFromText("1.2x").decimals == 2);
}

TEST_CASE("hexadecimal text") {
  CHECK(std::string_view(LongToHex(0)) == "0");
  CHECK(std::string_view(LongToHex(255)) == "FF");
  CHECK(std::string_view(LongToHex(0xDEADBEEF)) == "DEADBEEF");
  CHECK(std::string_view(LongToHex(16)) == "10");
  CHECK(HexToLong("ff") == 255);
  CHECK(HexToLong("DeadBeef") == 0xDEADBEEF);
  // One wrong character makes the whole text 0; the digits before it are not kept, as VAL's reader
  // would keep them. A leading blank is wrong too.
  CHECK(HexToLong("12G4") == 0);
  CHECK(HexToLong("") == 0);
  CHECK(HexToLong(" 1") == 0);
}
