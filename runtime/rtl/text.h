// Collation and character classes of Latin-1 text, number formatting and
// dates. Text is 8-bit Latin-1 throughout; upper-casing and ordering never
// consult the system locale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace lv {

// --- Latin-1 literals in C++ -----------------------------------------------------
// Sources are UTF-8; "Año"_l1 is the Latin-1 text of the literal, converted at
// compile time (a character outside Latin-1 does not compile).
template <size_t N>
struct Utf8Literal {
  char bytes[N];
  consteval Utf8Literal(const char (&s)[N]) {
    for (size_t i = 0; i < N; ++i) bytes[i] = s[i];
  }
};
template <size_t N>
struct Latin1Text {
  char bytes[N + 1] = {};
  size_t length = 0;
  [[nodiscard]] constexpr std::string_view view() const { return {bytes, length}; }
  [[nodiscard]] constexpr const char* c_str() const { return bytes; }
  constexpr operator std::string_view() const { return view(); }
};
void NotALatin1Character();  // never defined: a call stops compilation
template <Utf8Literal S>
consteval auto operator""_l1() {
  constexpr size_t n = sizeof S.bytes - 1;
  Latin1Text<n> out;
  for (size_t i = 0; i < n;) {
    auto c = static_cast<unsigned char>(S.bytes[i]);
    unsigned code = c;
    if (c >= 0x80) {
      if ((c & 0xE0) != 0xC0 || i + 1 >= n) NotALatin1Character();
      code = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(S.bytes[i + 1]) & 0x3Fu);
      if (code > 0xFF) NotALatin1Character();
      i += 2;
    } else {
      ++i;
    }
    out.bytes[out.length++] = static_cast<char>(code);
  }
  return out;
}

// --- collation ---------------------------------------------------------------
// Spanish weights: "Ñ" between "N" and "O", accented vowels weigh as their
// plain letter, every upper-case letter before every lower-case one.
extern const uint8_t kCollationWeights[256];
// -1, 0 or 1 over the first min(a.size(), b.size()) bytes only; the lengths
// never decide (callers that need it compare lengths themselves).
[[nodiscard]] int CollateCompare(std::string_view a, std::string_view b);

// Latin-1 case maps: a-z and 224-254 to upper case except 247; "ß" and "ÿ" stay.
extern const uint8_t kUpperMap[256];
extern const uint8_t kLowerMap[256];
[[nodiscard]] inline uint8_t UpperChar(uint8_t c) { return kUpperMap[c]; }
[[nodiscard]] inline uint8_t LowerChar(uint8_t c) { return kLowerMap[c]; }
// Copy count bytes through a map; no terminator is added.
void UpperCopy(char* dst, const char* src, size_t count);
void LowerCopy(char* dst, const char* src, size_t count);

// Character classes (used by pictures and macro text substitution).
namespace CharClassBit {
inline constexpr uint8_t kLetter = 1;
inline constexpr uint8_t kDigit = 2;
inline constexpr uint8_t kBlank = 4;
inline constexpr uint8_t kTrue = 8;    // S T Y s t y, with kLetter
inline constexpr uint8_t kFalse = 16;  // F N f n, with kLetter
inline constexpr uint8_t kDollar = 64;
}  // namespace CharClassBit
extern const uint8_t kCharClass[256];
[[nodiscard]] inline uint8_t CharClass(uint8_t c) { return kCharClass[c]; }
// ASCII letters and digits only; accented letters are neither.
[[nodiscard]] bool IsAlphaChar(uint8_t c);
[[nodiscard]] bool IsDigitChar(uint8_t c);

// --- identifiers and small text routines -------------------------------------------
inline constexpr size_t kMaxIdentifier = 58;  // the length of a symbol name
// True when the text, blanks and tabs around it aside, is exactly one
// identifier (letter or "_", then letters, digits, "_"); a NUL ends it early.
[[nodiscard]] bool IsIdentifier(std::string_view text);
// Copies the identifier that starts the text (at most kMaxIdentifier
// characters) into out and terminates it; out holds kMaxIdentifier + 1
// bytes. Answers its length, 0 when the text does not start with one.
size_t IdentifierCopy(std::string_view text, char* out);
[[nodiscard]] size_t RightTrimLength(std::string_view text);     // trailing blanks (32) off
[[nodiscard]] size_t LeftBlankCount(std::string_view text);      // leading blanks and tabs
[[nodiscard]] const char* SkipWhite(const char* text);           // past blanks, tabs, line feeds
[[nodiscard]] size_t CharIndex(std::string_view bytes, char c);  // size() when absent
// Copies min(dst.size(), src.size()) bytes, blank-fills the rest of dst;
// answers the bytes copied.
size_t CopyPadded(std::span<char> dst, std::string_view src);
[[nodiscard]] inline size_t NextPosition(size_t length, size_t pos) {
  return pos < length ? pos + 1 : length;
}
[[nodiscard]] inline uint8_t CharAt(const char* text, size_t pos) { return uint8_t(text[pos]); }
// First occurrence of pattern in text, or null.
[[nodiscard]] const char* FindText(const char* text, const char* pattern);

// Native bodies without an xBase name (give them one with EXTERNAL ... AS):
// the first character of parameter 1 tested, .F. for a missing, non-string
// or empty argument.
void IsLowerFirst();  // upper-casing changes it
void IsUpperFirst();  // lower-casing changes it
void IsDigitFirst();  // "0"-"9"
void IsAlphaFirst();  // "A"-"Z", "a"-"z"

// --- numbers -------------------------------------------------------------------
// Writes value right-aligned into exactly `width` bytes with `decimals`
// decimals; a value that does not fit (or NaN, infinity) is all '*'.
// The field may be any size: the output never exceeds out.size() (a width
// beyond it is cut to out.size()). No terminator is written.
void FormatDouble(double value, uint16_t width, uint16_t decimals, std::span<char> out);
// The same for an integer, through the double path (decimals give zeros).
void FormatLong(int32_t value, uint16_t width, uint16_t decimals, std::span<char> out);
inline void FormatLong(int32_t value, uint16_t width, std::span<char> out) {
  FormatLong(value, width, 0, out);
}
// The shortest text of value with `decimals` decimals ("-0.25", "12.50",
// "1000"), rounded as FormatDouble rounds; answers its length, or 0 when
// it does not fit out (or the value is NaN or infinite).
size_t NumberText(double value, uint16_t decimals, std::span<char> out);
[[nodiscard]] double RoundHalfAway(double value, int decimals);
[[nodiscard]] double Pow10(double base, int exponent);  // base ** exponent by squaring
// Converts a double to int32 with defined results: NaN gives 0, values
// beyond the range saturate, others truncate toward zero.
[[nodiscard]] int32_t DoubleToInt32(double value);

// VAL's reader: blanks and tabs, one optional "-", digits, "." and digits;
// stops at anything else. A text of 64 or more bytes reads as 0.
[[nodiscard]] double TextToNumber(std::string_view text);
struct NumberRead {
  double value;
  uint16_t width;     // the text's length
  uint16_t decimals;  // characters after the first "."
};
[[nodiscard]] NumberRead NumberFromText(std::string_view text);

// Upper-case hexadecimal without leading zeros ("0" for 0); static buffer,
// overwritten by the next call.
[[nodiscard]] const char* LongToHex(uint32_t value);
// Value of hexadecimal digits; any other character makes it 0.
[[nodiscard]] uint32_t HexToLong(const char* text);

// --- dates -----------------------------------------------------------------------
// Julian day numbers; 0 is the empty date.
struct DateParts {
  int day, month, year, day_of_week;  // all 0 for the empty date; 1 = Sunday
};
// Day, month, year to a julian day; 0 when invalid (year 0 or from 3000,
// month outside 1-12, a day the month lacks). A year below 100 is placed
// in the SET EPOCH window (1900 by default: 5 is 1905).
[[nodiscard]] int32_t DateToJulian(int day, int month, int year);
[[nodiscard]] DateParts JulianToDate(int32_t julian);
[[nodiscard]] int32_t DateToday();                                // the local date
[[nodiscard]] int32_t YmdToJulian(int year, int month, int day);  // DateToJulian in another order
void JulianToYmd(int32_t julian, int* year, int* month, int* day);
// Date text by SET DATEFORMAT into out (size >= 11), terminated; answers the
// length (that of the format).
uint32_t JulianToText(int32_t julian, char* out);
[[nodiscard]] int32_t TextToJulian(std::string_view text);  // by SET DATEFORMAT and EPOCH
// YYYYMMDD, 8 blanks for the empty date; writes 8 bytes and a terminator.
void JulianToDtos(int32_t julian, char out[9]);
// YYYYMMDD text to a julian day; 0 when shorter than 8, not digits or invalid.
[[nodiscard]] int32_t DtosToJulian(std::string_view yyyymmdd);
[[nodiscard]] int DayOfWeek(int32_t julian);  // 1 = Sunday, 0 when empty
// Spanish day and month names of a date ("" for the empty date).
[[nodiscard]] const char* DateDayName(int32_t julian);
[[nodiscard]] const char* DateMonthName(int32_t julian);

// --- procedure names ---------------------------------------------------------------
// Display name of the procedure of a call frame (a frame slot index as
// CallStackFrame answers it): "(b)" first when block_prefix is set and the
// frame's receiver is a code block, else "Class:" for an object receiver
// ("obj:" for a plain array), then the symbol name. "" for frame 0. The
// text lives in a static buffer overwritten by the next call.
[[nodiscard]] const char* FrameProcName(uint32_t frame, bool block_prefix);

}  // namespace lv
