// The Spanish collation of Latin-1 text, the Latin-1 case maps, the
// character classes, identifier rules and the small text routines that the
// rest of the runtime shares. Every table here is fixed: no setting and no
// locale selects another.
#include <cstring>

#include "rtl/text.h"
#include "vm/api.h"

namespace lv {
namespace {

// Weights of the bytes 192-255, one by one: accented vowels weigh as their
// plain letter of the same case; the rest sit above the letters.
constexpr uint8_t kHighWeights[64] = {
    65,  65,  65,  65,  65,  65,  200, 201, 69,  69,  69,  69,  73,  73,  73,  73,   // 192-207
    210, 79,  80,  80,  80,  80,  80,  216, 217, 86,  86,  86,  86,  90,  223, 224,  // 208-223
    98,  98,  98,  98,  98,  98,  231, 232, 102, 102, 102, 102, 106, 106, 106, 106,  // 224-239
    241, 112, 113, 113, 113, 113, 113, 247, 248, 119, 119, 119, 119, 123, 254, 123,  // 240-255
};

// Below 192: the byte itself, moved up one past "N" (room for "Ñ") and one
// more past "n" (room for "ñ").
constexpr uint8_t Weight(int c) {
  if (c >= 192) return kHighWeights[c - 192];
  return uint8_t(c <= 'N' ? c : c <= 'n' ? c + 1 : c + 2);
}

constexpr bool IsLowerLatin1(int c) { return (c >= 'a' && c <= 'z') || (c >= 224 && c <= 254 && c != 247); }
constexpr bool IsUpperLatin1(int c) { return (c >= 'A' && c <= 'Z') || (c >= 192 && c <= 222 && c != 215); }
constexpr uint8_t Upper(int c) { return uint8_t(IsLowerLatin1(c) ? c - 32 : c); }
constexpr uint8_t Lower(int c) { return uint8_t(IsUpperLatin1(c) ? c + 32 : c); }

// The accented letters of the DOS code page 437 that the picture code
// still counts as letters.
constexpr bool IsDosLetter(int c) {
  for (int d : {129, 130, 132, 134, 142, 143, 144, 148, 151, 153, 154, 160, 161, 162, 164, 165}) {
    if (c == d) return true;
  }
  return false;
}

constexpr bool IsAsciiLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

constexpr uint8_t Class(int c) {
  using namespace CharClassBit;
  switch (c) {
    case 'S':
    case 'T':
    case 'Y':
    case 's':
    case 't':
    case 'y':
      return kLetter | kTrue;
    case 'F':
    case 'N':
    case 'f':
    case 'n':
      return kLetter | kFalse;
    case '\t':
    case ' ':
      return kBlank;
    case '$':
      return kDollar;
    default:
      break;
  }
  if (IsAsciiLetter(c) || IsDosLetter(c)) return kLetter;
  if (c >= '0' && c <= '9') return kDigit;
  return 0;
}

constexpr bool IsIdentStart(uint8_t c) { return IsAsciiLetter(c) || c == '_'; }
constexpr bool IsIdentPart(uint8_t c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }
constexpr bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

static_assert(Weight('N') == 78 && Weight(209) == 79 && Weight('O') == 80);
static_assert(Weight('n') == 111 && Weight(241) == 112 && Weight('o') == 113);
static_assert(Weight('Z') == 91 && Weight('a') == 98);

}  // namespace

// The 256-entry tables, each entry computed by the function of its name.
#define LV_X4(f, b) f(b), f(b + 1), f(b + 2), f(b + 3)
#define LV_X16(f, b) LV_X4(f, b), LV_X4(f, b + 4), LV_X4(f, b + 8), LV_X4(f, b + 12)
#define LV_X64(f, b) LV_X16(f, b), LV_X16(f, b + 16), LV_X16(f, b + 32), LV_X16(f, b + 48)
#define LV_X256(f) LV_X64(f, 0), LV_X64(f, 64), LV_X64(f, 128), LV_X64(f, 192)
const uint8_t kCollationWeights[256] = {LV_X256(Weight)};
const uint8_t kUpperMap[256] = {LV_X256(Upper)};
const uint8_t kLowerMap[256] = {LV_X256(Lower)};
const uint8_t kCharClass[256] = {LV_X256(Class)};
#undef LV_X256
#undef LV_X64
#undef LV_X16
#undef LV_X4

int CollateCompare(std::string_view a, std::string_view b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  const auto* l = reinterpret_cast<const uint8_t*>(a.data());
  const auto* r = reinterpret_cast<const uint8_t*>(b.data());
  size_t i = 0;
  while (i < n && l[i] == r[i]) ++i;
  for (; i < n; ++i) {
    const uint8_t wl = kCollationWeights[l[i]];
    const uint8_t wr = kCollationWeights[r[i]];
    if (wl != wr) return wl > wr ? 1 : -1;
  }
  return 0;
}

void UpperCopy(char* dst, const char* src, size_t count) {
  for (size_t i = 0; i < count; ++i) dst[i] = char(kUpperMap[uint8_t(src[i])]);
}

void LowerCopy(char* dst, const char* src, size_t count) {
  for (size_t i = 0; i < count; ++i) dst[i] = char(kLowerMap[uint8_t(src[i])]);
}

bool IsAlphaChar(uint8_t c) { return IsAsciiLetter(c); }
bool IsDigitChar(uint8_t c) { return c >= '0' && c <= '9'; }

bool IsIdentifier(std::string_view text) {
  const size_t nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);
  size_t i = LeftBlankCount(text);
  if (i == text.size() || !IsIdentStart(uint8_t(text[i]))) return false;
  while (i < text.size() && IsIdentPart(uint8_t(text[i]))) ++i;
  while (i < text.size() && IsBlankOrTab(text[i])) ++i;
  return i == text.size();
}

size_t IdentifierCopy(std::string_view text, char* out) {
  size_t n = 0;
  if (!text.empty() && IsIdentStart(uint8_t(text[0]))) {
    while (n < text.size() && n < kMaxIdentifier && IsIdentPart(uint8_t(text[n]))) {
      out[n] = text[n];
      ++n;
    }
  }
  out[n] = '\0';
  return n;
}

size_t RightTrimLength(std::string_view text) {
  size_t n = text.size();
  while (n > 0 && text[n - 1] == ' ') --n;
  return n;
}

size_t LeftBlankCount(std::string_view text) {
  size_t n = 0;
  while (n < text.size() && IsBlankOrTab(text[n])) ++n;
  return n;
}

const char* SkipWhite(const char* text) {
  while (*text == ' ' || *text == '\t' || *text == '\n') ++text;
  return text;
}

size_t CharIndex(std::string_view bytes, char c) {
  const size_t i = bytes.find(c);
  return i == std::string_view::npos ? bytes.size() : i;
}

size_t CopyPadded(std::span<char> dst, std::string_view src) {
  const size_t n = src.size() < dst.size() ? src.size() : dst.size();
  std::memcpy(dst.data(), src.data(), n);
  std::memset(dst.data() + n, ' ', dst.size() - n);
  return n;
}

const char* FindText(const char* text, const char* pattern) { return std::strstr(text, pattern); }

// --- the four character tests ---------------------------------------------------------

namespace {
// The first byte of parameter 1, or -1 for a missing, non-string or empty one.
int FirstParamByte() {
  const Item* p = ParamGet(1);
  if (!p->IsString() || p->StrLen() == 0) return -1;
  return uint8_t(ItemString(p)[0]);
}
}  // namespace

void IsLowerFirst() {
  const int c = FirstParamByte();
  RetLogical(c >= 0 && kUpperMap[c] != c);
}

void IsUpperFirst() {
  const int c = FirstParamByte();
  RetLogical(c >= 0 && kLowerMap[c] != c);
}

void IsDigitFirst() {
  const int c = FirstParamByte();
  RetLogical(c >= 0 && IsDigitChar(uint8_t(c)));
}

void IsAlphaFirst() {
  const int c = FirstParamByte();
  RetLogical(c >= 0 && IsAsciiLetter(c));
}

}  // namespace lv
