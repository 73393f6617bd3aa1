// Numbers and their text: VAL's reader, the fixed-width formatter behind
// STR() and every number display, ROUND's half-away rounding, hexadecimal
// text and the defined double-to-integer conversion.
//
// The formatter splits |x| into an integer part c and a fraction f scaled
// to the decimals, rounds f half up (a carry moves into c) and writes the
// digits of both exactly, whatever their size: there is no composition
// field that a width, a number of decimals or a huge value could pass.
#include <bit>
#include <cmath>
#include <cstring>

#include "rtl/text.h"

namespace lv {
namespace {

// The fraction is scaled by at most 10^22, the largest power of ten that a
// double holds exactly; a double has no digits left to show beyond that,
// so further places are written as zeros.
constexpr int kMaxScaledDecimals = 21;

// Decimal digits of a non-negative integral double, exact for every
// magnitude (the largest double has 309 digits).
struct Digits {
  char text[320];
  size_t length = 0;
};

void IntegralDigits(double v, Digits& out) {
  char rev[320];
  size_t n = 0;
  if (v < 18446744073709551616.0) {
    auto u = static_cast<uint64_t>(v);
    do {
      rev[n++] = char('0' + u % 10);
      u /= 10;
    } while (u != 0);
  } else {
    // v = m * 2^e with a 53-bit m: multiply out in base-10^9 limbs.
    int e = 0;
    const double frac = std::frexp(v, &e);
    auto m = static_cast<uint64_t>(std::ldexp(frac, 53));
    e -= 53;
    uint32_t limbs[40] = {uint32_t(m % 1000000000), uint32_t(m / 1000000000 % 1000000000),
                          uint32_t(m / 1000000000000000000)};
    size_t count = 3;
    while (e > 0) {
      const int step = e < 29 ? e : 29;
      e -= step;
      uint64_t carry = 0;
      for (size_t i = 0; i < count; ++i) {
        const uint64_t x = (uint64_t(limbs[i]) << step) + carry;
        limbs[i] = uint32_t(x % 1000000000);
        carry = x / 1000000000;
      }
      while (carry != 0) {
        limbs[count++] = uint32_t(carry % 1000000000);
        carry /= 1000000000;
      }
    }
    while (count > 1 && limbs[count - 1] == 0) --count;
    for (size_t i = 0; i < count; ++i) {
      uint32_t limb = limbs[i];
      const bool last = i + 1 == count;
      for (int k = 0; k < 9 && (!last || limb != 0); ++k) {
        rev[n++] = char('0' + limb % 10);
        limb /= 10;
      }
    }
  }
  for (size_t i = 0; i < n; ++i) out.text[i] = rev[n - 1 - i];
  out.length = n;
}

// The parts of a number's text: sign, integer digits, fraction digits
// (the first `scaled` of `decimals` places; the rest are zeros).
struct NumberParts {
  bool minus = false;
  Digits integer;
  Digits fraction;  // scaled digits, without their leading zeros
  int scaled = 0;
  int decimals = 0;
  [[nodiscard]] size_t Length() const {
    return (minus ? 1 : 0) + integer.length + (decimals > 0 ? size_t(decimals) + 1 : 0);
  }
};

void Split(double x, int decimals, NumberParts& p) {
  const double ax = std::fabs(x);
  double c = std::floor(ax);
  double f = 0;
  double unrounded = 0;
  p.decimals = decimals;
  p.scaled = decimals < kMaxScaledDecimals ? decimals : kMaxScaledDecimals;
  if (ax != c) {  // |x| < 2^52 here, so the scaled values stay finite and below 2^127
    const double scale = Pow10(10, p.scaled + 1);
    unrounded = (ax * scale - c * scale) / 10;
    f = std::floor(unrounded);
    if (unrounded - f >= 0.5) f += 1;
    if (f * 10 >= scale) {
      c += 1;
      f = 0;
    }
  }
  IntegralDigits(c, p.integer);
  IntegralDigits(f, p.fraction);
  if (f == 0) p.fraction.length = 0;  // f < 10^scaled: at most `scaled` digits
  // A negative number shows its sign when its integer part does, or, with
  // decimals, whenever it had a fraction at all (-0.001 reads -0.00).
  p.minus = x < 0 && (c != 0 || (decimals > 0 && unrounded != 0));
}

// Writes the parts into exactly p.Length() bytes at out.
void Emit(const NumberParts& p, char* out) {
  if (p.minus) *out++ = '-';
  std::memcpy(out, p.integer.text, p.integer.length);
  out += p.integer.length;
  if (p.decimals == 0) return;
  *out++ = '.';
  const size_t lead = size_t(p.scaled) - p.fraction.length;
  std::memset(out, '0', lead);
  std::memcpy(out + lead, p.fraction.text, p.fraction.length);
  std::memset(out + p.scaled, '0', size_t(p.decimals - p.scaled));
}

}  // namespace

size_t NumberText(double value, uint16_t decimals, std::span<char> out) {
  if (!std::isfinite(value)) return 0;
  NumberParts p;
  Split(value, decimals, p);
  const size_t n = p.Length();
  if (n > out.size()) return 0;
  Emit(p, out.data());
  return n;
}

void FormatDouble(double value, uint16_t width, uint16_t decimals, std::span<char> out) {
  const size_t w = width < out.size() ? width : out.size();
  if (w == 0) return;
  NumberParts p;
  if (std::isfinite(value)) Split(value, decimals, p);
  const size_t n = std::isfinite(value) ? p.Length() : w + 1;
  if (n > w) {
    std::memset(out.data(), '*', w);
    return;
  }
  std::memset(out.data(), ' ', w - n);
  Emit(p, out.data() + (w - n));
}

// The text of a whole number is FormatDouble's: the sign when negative, the
// digits, then the point and zeros for the decimals, right-aligned, or stars
// when it does not fit.
namespace {
// "00" to "99", for writing a whole number two digits at a time.
constexpr char kDigitPairs[] =
    "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243444546474849"
    "5051525354555657585960616263646566676869707172737475767778798081828384858687888990919293949596979899";
// 10^0 to 10^9: a number from kPowers[k] up to below kPowers[k + 1] has k + 1 digits.
constexpr uint32_t kPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

// The decimal digits of u (1 for 0): its bit length times log10(2)
// (1233 / 4096) is the count or one more, which one compare with the
// power of ten settles; u | 1 has the digits of u.
size_t DigitCount(uint32_t u) {
  const uint32_t v = u | 1u;
  const uint32_t t = (uint32_t(32 - std::countl_zero(v)) * 1233u) >> 12;
  return size_t(t) + 1 - (v < kPowers[t] ? 1 : 0);
}

// The digits are counted first, so that a number too wide for the field
// fills it with stars before anything else is written, and then written
// from the right; the padding in front is one 8-byte store of blanks where
// the field has room for it (the digits overwrite what lands on them).
[[gnu::noinline]] void FormatLongAny(int32_t value, uint16_t width, uint16_t decimals, std::span<char> out) {
  const size_t w = width < out.size() ? width : out.size();
  if (w == 0) return;
  uint32_t u = value < 0 ? 0u - uint32_t(value) : uint32_t(value);
  const size_t count = DigitCount(u);
  const size_t minus = value < 0 ? 1 : 0;
  const size_t tail = decimals > 0 ? size_t(decimals) + 1 : 0;
  const size_t n = minus + count + tail;
  char* const d = out.data();
  if (n > w) {
    std::memset(d, '*', w);
    return;
  }
  const size_t pad = w - n;
  if (pad != 0) {
    if (pad <= 8 && w >= 8) {
      const uint64_t blanks = 0x2020202020202020u;
      std::memcpy(d, &blanks, 8);
    } else {
      std::memset(d, ' ', pad);
    }
  }
  char* p = d + (w - tail);
  if (tail != 0) {
    *p = '.';
    std::memset(p + 1, '0', decimals);
  }
  while (u >= 100) {
    const uint32_t pair = u % 100;
    u /= 100;
    p -= 2;
    std::memcpy(p, kDigitPairs + 2 * pair, 2);
  }
  if (u >= 10) {
    p -= 2;
    std::memcpy(p, kDigitPairs + 2 * u, 2);
  } else {
    *--p = char('0' + u);
  }
  if (minus) p[-1] = '-';
}
}  // namespace

// A whole number with no decimals in a field of at least 8 whose padding
// fits one 8-byte store of blanks (STR(n, 10) of most numbers, an integer
// into a numeric field) is FormatLongAny's steps for that case, with no
// call, so that nothing is saved around one; every other is FormatLongAny.
void FormatLong(int32_t value, uint16_t width, uint16_t decimals, std::span<char> out) {
  const size_t w = width < out.size() ? width : out.size();
  uint32_t u = value < 0 ? 0u - uint32_t(value) : uint32_t(value);
  const size_t n = (value < 0 ? 1 : 0) + DigitCount(u);
  if (decimals != 0 || w < 8 || n > w || w - n > 8) {
    FormatLongAny(value, width, decimals, out);
    return;
  }
  // The blanks land before the digits; where there is no padding the
  // digits and the sign overwrite them all.
  const uint64_t blanks = 0x2020202020202020u;
  std::memcpy(out.data(), &blanks, 8);
  // Four digits a turn, then two, then the last one or two.
  char* p = out.data() + w;
  while (u >= 10000) {
    const uint32_t four = u % 10000;
    u /= 10000;
    const uint32_t high = four / 100;
    p -= 4;
    std::memcpy(p, kDigitPairs + 2 * high, 2);
    std::memcpy(p + 2, kDigitPairs + 2 * (four - high * 100), 2);
  }
  if (u >= 100) {
    const uint32_t high = u / 100;
    p -= 2;
    std::memcpy(p, kDigitPairs + 2 * (u - high * 100), 2);
    u = high;
  }
  if (u >= 10) {
    p -= 2;
    std::memcpy(p, kDigitPairs + 2 * u, 2);
  } else {
    *--p = char('0' + u);
  }
  if (value < 0) p[-1] = '-';
}

double Pow10(double base, int exponent) {
  int64_t e = exponent;
  const bool reciprocal = e < 0;
  if (reciprocal) e = -e;
  double result = 1;
  while (e != 0) {
    if (e & 1) result *= base;
    base *= base;
    e >>= 1;
  }
  return reciprocal ? 1 / result : result;
}

double RoundHalfAway(double value, int decimals) {
  if (value == 0) return 0;
  if (decimals >= 0) {
    const double k = Pow10(10, decimals);
    const double scaled = value * k;
    // No digit left to round at this scale: the value is its own rounding.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 4503599627370496.0) return value;
    return (value > 0 ? std::floor(scaled + 0.5) : std::ceil(scaled - 0.5)) / k;
  }
  const double k = Pow10(10, -decimals);
  if (!std::isfinite(k)) return std::isfinite(value) ? 0 : value;
  const double scaled = value / k;
  return (value > 0 ? std::floor(scaled + 0.5) : std::ceil(scaled - 0.5)) * k;
}

int32_t DoubleToInt32(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483648.0) return INT32_MAX;
  if (value <= -2147483649.0) return INT32_MIN;
  return static_cast<int32_t>(value);
}

double TextToNumber(std::string_view text) {
  if (text.size() >= 64) return 0;
  size_t i = LeftBlankCount(text);
  bool negative = false;
  if (i < text.size() && text[i] == '-') {
    negative = true;
    ++i;
  }
  double integer = 0;
  for (; i < text.size() && IsDigitChar(uint8_t(text[i])); ++i) integer = integer * 10 + (text[i] - '0');
  double fraction = 0;
  int places = 0;
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && IsDigitChar(uint8_t(text[i])); ++i, ++places) {
      fraction = fraction * 10 + (text[i] - '0');
    }
  }
  // Integer and fraction as one whole number, divided once, give the
  // double nearest to the text while that number is exact.
  const double scale = Pow10(10, places);
  const double whole = integer * scale + fraction;
  const double value =
      places <= 22 && whole < 9007199254740992.0 ? whole / scale : integer + fraction / scale;
  if (value == 0) return 0;  // never a negative zero
  return negative ? -value : value;
}

NumberRead NumberFromText(std::string_view text) {
  NumberRead r{TextToNumber(text), uint16_t(text.size() < 0xFFFF ? text.size() : 0xFFFF), 0};
  const size_t dot = text.find('.');
  if (dot != std::string_view::npos) {
    const size_t after = text.size() - dot - 1;
    r.decimals = uint16_t(after < 0xFFFF ? after : 0xFFFF);
  }
  return r;
}

const char* LongToHex(uint32_t value) {
  static char text[9];
  char rev[8];
  int n = 0;
  do {
    rev[n++] = "0123456789ABCDEF"[value & 15];
    value >>= 4;
  } while (value != 0);
  for (int i = 0; i < n; ++i) text[i] = rev[n - 1 - i];
  text[n] = '\0';
  return text;
}

uint32_t HexToLong(const char* text) {
  uint32_t value = 0;
  for (; *text != '\0'; ++text) {
    const char c = *text;
    uint32_t digit;
    if (c >= '0' && c <= '9') {
      digit = uint32_t(c - '0');
    } else if (c >= 'A' && c <= 'F') {
      digit = uint32_t(c - 'A' + 10);
    } else if (c >= 'a' && c <= 'f') {
      digit = uint32_t(c - 'a' + 10);
    } else {
      return 0;
    }
    value = value << 4 | digit;
  }
  return value;
}

}  // namespace lv
