// The macro lexer: cuts expression text into at most 255 tokens. Blanks
// and tabs separate tokens; identifiers and dotted words are upper-cased
// in place in the first working copy, strings keep the case of the second.
#include <array>
#include <cstring>

#include "rtl/macro/compiler.h"

namespace lv::macro {

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsIdentChar(char c) { return IsLetter(c) || IsDigit(c) || c == '_'; }
char Upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

struct DottedWord {
  const char* text;
  Tk kind;
};
constexpr DottedWord kDottedWords[] = {
    {".AND.", Tk::kAnd}, {".OR.", Tk::kOr},   {".NOT.", Tk::kNot}, {".T.", Tk::kTrue},
    {".Y.", Tk::kTrue},  {".F.", Tk::kFalse}, {".N.", Tk::kFalse},
};

// The dotted word at text[at], or null.
const DottedWord* DottedAt(const char* text, uint32_t at, uint32_t length) {
  for (const DottedWord& w : kDottedWords) {
    const uint32_t n = uint32_t(std::strlen(w.text));
    if (length - at < n) continue;
    bool same = true;
    for (uint32_t i = 0; i < n && same; ++i) same = Upper(text[at + i]) == w.text[i];
    if (same) return &w;
  }
  return nullptr;
}

struct Operator {
  const char* text;
  Tk kind;
};
// Longest first, so that the first match is the longest.
constexpr Operator kOperators[] = {
    {"**=", Tk::kPowAssign}, {"++", Tk::kInc},         {"--", Tk::kDec},        {":=", Tk::kAssign},
    {"+=", Tk::kPlusAssign}, {"-=", Tk::kMinusAssign}, {"*=", Tk::kMultAssign}, {"/=", Tk::kDivAssign},
    {"%=", Tk::kModAssign},  {"^=", Tk::kPowAssign},   {"**", Tk::kPow},        {"==", Tk::kExactEq},
    {"<=", Tk::kLe},         {">=", Tk::kGe},          {"<>", Tk::kNe},         {"!=", Tk::kNe},
    {"->", Tk::kAlias},      {"(", Tk::kLParen},       {")", Tk::kRParen},      {"{", Tk::kLBrace},
    {"}", Tk::kRBrace},      {",", Tk::kComma},        {":", Tk::kColon},       {"|", Tk::kBar},
    {"]", Tk::kRSub},        {"@", Tk::kRef},          {"!", Tk::kNot},         {"=", Tk::kEq},
    {"<", Tk::kLt},          {">", Tk::kGt},           {"#", Tk::kNe},          {"$", Tk::kInstr},
    {"+", Tk::kPlus},        {"-", Tk::kMinus},        {"*", Tk::kMult},        {"/", Tk::kDiv},
    {"%", Tk::kMod},         {"^", Tk::kPow},          {"&", Tk::kMacro},
};
constexpr uint32_t kOperatorCount = sizeof kOperators / sizeof kOperators[0];

// The operators by their first byte: the one-byte operator, and those of
// two bytes by their second byte, each with the three-byte operator that
// goes on from it. Taking the longest that matches gives what the first
// match in kOperators gives, since that table is longest first.
struct OperatorsOf {
  Tk alone = Tk::kEnd;  // kEnd: none
  uint8_t pairs = 0;
  char second[4] = {};
  Tk pair[4] = {};     // kEnd: only the start of a three-byte one
  char third[4] = {};  // 0: none
  Tk triple[4] = {};
};
constexpr std::array<OperatorsOf, 256> BuildOperatorsByFirst() {
  std::array<OperatorsOf, 256> t{};
  for (uint32_t i = 0; i < kOperatorCount; ++i) {
    const char* text = kOperators[i].text;
    OperatorsOf& o = t[uint8_t(text[0])];
    if (text[1] == '\0') {
      o.alone = kOperators[i].kind;
      continue;
    }
    uint32_t k = 0;
    while (k < o.pairs && o.second[k] != text[1]) ++k;
    if (k == o.pairs) {
      o.second[k] = text[1];
      o.pair[k] = Tk::kEnd;
      ++o.pairs;
    }
    if (text[2] == '\0') {
      o.pair[k] = kOperators[i].kind;
    } else {
      o.third[k] = text[2];
      o.triple[k] = kOperators[i].kind;
    }
  }
  return t;
}
constexpr std::array<OperatorsOf, 256> kOperatorsByFirst = BuildOperatorsByFirst();

// What a byte can start, for the first test of each token.
enum class Starts : uint8_t { kOperator, kBlank, kQuote, kBracket, kN, kLetter, kDigit, kDot };
constexpr std::array<Starts, 256> BuildStarts() {
  std::array<Starts, 256> t{};
  t[' '] = t['\t'] = Starts::kBlank;
  t['"'] = t['\''] = Starts::kQuote;
  t['['] = Starts::kBracket;
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = t[c + 'a' - 'A'] = Starts::kLetter;
  t['_'] = Starts::kLetter;
  t['N'] = t['n'] = Starts::kN;
  for (int c = '0'; c <= '9'; ++c) t[c] = Starts::kDigit;
  t['.'] = Starts::kDot;
  return t;
}
constexpr std::array<Starts, 256> kStarts = BuildStarts();

// The lexer keeps its place and token count in locals: the text is
// upper-cased through a char pointer, which the compiler must assume can
// change any member it would otherwise read again.
class Lexer {
 public:
  Lexer(char* upper, const char* unchanged, uint32_t length, TokenList* out)
      : up_(upper), raw_(unchanged), len_(length), out_(out) {}

  bool Run() {
    char* const up = up_;
    const uint32_t len = len_;
    MacroToken* const tokens = out_->tokens;
    uint32_t pos = 0, count = 0;
    bool ok = true;
    while (true) {
      while (pos < len && kStarts[uint8_t(up[pos])] == Starts::kBlank) ++pos;
      if (pos >= len) break;
      const uint32_t start = pos;
      const char c = up[pos];
      Tk kind = Tk::kEnd;
      bool macro = false;
      switch (kStarts[uint8_t(c)]) {
        case Starts::kQuote:
          ok = String(&pos, c);
          kind = Tk::kString;
          break;
        case Starts::kBracket: {
          const Tk previous = count == 0 ? Tk::kEnd : tokens[count - 1].kind;
          if (previous == Tk::kIdent || previous == Tk::kNil || previous == Tk::kRSub ||
              previous == Tk::kRParen || previous == Tk::kRBrace || previous == Tk::kDot) {
            ++pos;
            kind = Tk::kLSub;
          } else {
            ok = String(&pos, ']');
            kind = Tk::kString;
          }
          break;
        }
        case Starts::kN:
          if (IsNil(pos, count == 0 ? Tk::kEnd : tokens[count - 1].kind)) {
            for (int i = 0; i < 3; ++i) up[pos + i] = Upper(up[pos + i]);
            pos += 3;
            kind = Tk::kNil;
            break;
          }
          [[fallthrough]];
        case Starts::kLetter:
          macro = Identifier(&pos);
          kind = Tk::kIdent;
          break;
        case Starts::kDigit:
          ok = Number(&pos);
          kind = Tk::kNumber;
          break;
        case Starts::kDot:
          if (pos + 1 < len && IsDigit(up[pos + 1])) {
            ok = Number(&pos);
            kind = Tk::kNumber;
          } else if (const DottedWord* w = DottedAt(up, pos, len)) {
            const uint32_t n = uint32_t(std::strlen(w->text));
            for (uint32_t i = 0; i < n; ++i) up[pos + i] = Upper(up[pos + i]);
            pos += n;
            kind = w->kind;
          } else {
            ++pos;
            kind = Tk::kDot;
          }
          break;
        case Starts::kOperator:
        case Starts::kBlank: {
          // The longest operator that starts here; none for ";", "?",
          // line breaks, bytes above 127 ...
          const OperatorsOf& o = kOperatorsByFirst[uint8_t(c)];
          if (pos + 1 < len) {
            const char second = up[pos + 1];
            for (uint32_t k = 0; k < o.pairs; ++k) {
              if (o.second[k] != second) continue;
              if (o.third[k] != 0 && pos + 2 < len && up[pos + 2] == o.third[k]) {
                kind = o.triple[k];
                pos += 3;
              } else if (o.pair[k] != Tk::kEnd) {
                kind = o.pair[k];
                pos += 2;
              }
              break;
            }
          }
          if (kind == Tk::kEnd && o.alone != Tk::kEnd) {
            kind = o.alone;
            pos += 1;
          }
          ok = kind != Tk::kEnd;
          break;
        }
      }
      // A failed token, a 256th one, or one longer than a length can hold.
      if (!ok || count == kMaxTokens || pos - start > 0xFFFF) {
        out_->count = count;
        return false;
      }
      tokens[count++] = MacroToken{kind, macro, uint16_t(pos - start), up + start, raw_ + start};
    }
    tokens[count] = MacroToken{Tk::kEnd, false, 0, up + len, raw_ + len};
    out_->count = count;
    return true;
  }

 private:
  // "NIL" in any case, not right after "&", not followed by a name character.
  bool IsNil(uint32_t pos, Tk previous) const {
    if (len_ - pos < 3 || Upper(up_[pos + 1]) != 'I' || Upper(up_[pos + 2]) != 'L') return false;
    if (previous == Tk::kMacro) return false;
    if (pos + 3 < len_) {
      const char n = up_[pos + 3];
      if (IsIdentChar(n) || n == '&') return false;
    }
    return true;
  }

  bool String(uint32_t* at, char close) const {
    uint32_t pos = *at + 1;
    while (pos < len_ && up_[pos] != close) ++pos;
    if (pos >= len_) return false;  // unterminated
    *at = pos + 1;
    return true;
  }

  // Answers whether the identifier holds an "&".
  bool Identifier(uint32_t* at) const {
    char* const up = up_;
    const uint32_t len = len_;
    uint32_t pos = *at;
    bool macro = false;
    while (pos < len) {
      const char c = up[pos];
      if (c == '&') {
        macro = true;
      } else if (!(IsIdentChar(c) || (macro && c == '.'))) {
        break;
      }
      up[pos] = Upper(c);
      ++pos;
    }
    *at = pos;
    return macro;
  }

  bool Number(uint32_t* at) const {
    const char* const up = up_;
    const uint32_t len = len_;
    uint32_t pos = *at;
    while (pos < len && IsDigit(up[pos])) ++pos;
    bool point = false;
    while (pos < len) {
      const char c = up[pos];
      if (IsDigit(c)) {
        ++pos;
        continue;
      }
      if (c != '.') break;
      // A dotted word after the number ends it; any other "." belongs to
      // it, and a number holds one at most.
      if (!(pos + 1 < len && IsDigit(up[pos + 1])) && DottedAt(up, pos, len) != nullptr) break;
      if (point) return false;
      point = true;
      ++pos;
    }
    *at = pos;
    return true;
  }

  char* up_;
  const char* raw_;
  uint32_t len_;
  TokenList* out_;
};

}  // namespace

bool MacroLex(char* upper, const char* unchanged, uint32_t length, TokenList* out) {
  return Lexer(upper, unchanged, length, out).Run();
}

}  // namespace lv::macro
