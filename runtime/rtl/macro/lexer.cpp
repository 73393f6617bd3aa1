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

// The operators by their first byte, each list in the order of kOperators,
// so that the first match of a list is the first match of the whole table.
struct OperatorsOf {
  uint8_t count;
  uint8_t index[5];
  uint8_t length[5];
};
constexpr std::array<OperatorsOf, 256> BuildOperatorsByFirst() {
  std::array<OperatorsOf, 256> t{};
  for (uint32_t i = 0; i < kOperatorCount; ++i) {
    OperatorsOf& list = t[uint8_t(kOperators[i].text[0])];
    uint8_t n = 0;
    while (kOperators[i].text[n] != '\0') ++n;
    list.index[list.count] = uint8_t(i);
    list.length[list.count] = n;
    ++list.count;
  }
  return t;
}
constexpr std::array<OperatorsOf, 256> kOperatorsByFirst = BuildOperatorsByFirst();

class Lexer {
 public:
  Lexer(char* upper, const char* unchanged, uint32_t length, TokenList* out)
      : up_(upper), raw_(unchanged), len_(length), out_(out) {}

  bool Run() {
    out_->count = 0;
    while (true) {
      while (pos_ < len_ && (up_[pos_] == ' ' || up_[pos_] == '\t')) ++pos_;
      if (pos_ >= len_) break;
      if (!Next()) return false;
    }
    MacroToken& end = out_->tokens[out_->count];
    end = MacroToken{Tk::kEnd, false, 0, up_ + len_, raw_ + len_};
    return true;
  }

 private:
  Tk Previous() const { return out_->count == 0 ? Tk::kEnd : out_->tokens[out_->count - 1].kind; }

  bool Add(Tk kind, uint32_t start, bool macro = false) {
    if (out_->count == kMaxTokens) return false;  // a 256th token
    if (pos_ - start > 0xFFFF) return false;
    out_->tokens[out_->count++] = MacroToken{kind, macro, uint16_t(pos_ - start), up_ + start, raw_ + start};
    return true;
  }

  bool Next() {
    const uint32_t start = pos_;
    const char c = up_[pos_];
    if (c == '"' || c == '\'') return String(c);
    if (c == '[') {
      const Tk p = Previous();
      if (p == Tk::kIdent || p == Tk::kNil || p == Tk::kRSub || p == Tk::kRParen || p == Tk::kRBrace ||
          p == Tk::kDot) {
        ++pos_;
        return Add(Tk::kLSub, start);
      }
      return String(']');
    }
    if ((c == 'N' || c == 'n') && IsNil()) {
      for (int i = 0; i < 3; ++i) up_[pos_ + i] = Upper(up_[pos_ + i]);
      pos_ += 3;
      return Add(Tk::kNil, start);
    }
    if (IsLetter(c) || c == '_') return Identifier();
    if (IsDigit(c)) return Number();
    if (c != '.') {
      const OperatorsOf& list = kOperatorsByFirst[uint8_t(c)];
      for (uint32_t k = 0; k < list.count; ++k) {
        const Operator& o = kOperators[list.index[k]];
        const uint32_t n = list.length[k];
        if (len_ - pos_ >= n && std::memcmp(up_ + pos_, o.text, n) == 0) {
          pos_ += n;
          return Add(o.kind, start);
        }
      }
      return false;  // ";", "?", line breaks, bytes above 127 ...
    }
    if (pos_ + 1 < len_ && IsDigit(up_[pos_ + 1])) return Number();
    if (const DottedWord* w = DottedAt(up_, pos_, len_)) {
      const uint32_t n = uint32_t(std::strlen(w->text));
      for (uint32_t i = 0; i < n; ++i) up_[pos_ + i] = Upper(up_[pos_ + i]);
      pos_ += n;
      return Add(w->kind, start);
    }
    ++pos_;
    return Add(Tk::kDot, start);
  }

  // "NIL" in any case, not right after "&", not followed by a name character.
  bool IsNil() const {
    if (len_ - pos_ < 3 || Upper(up_[pos_ + 1]) != 'I' || Upper(up_[pos_ + 2]) != 'L') return false;
    if (Previous() == Tk::kMacro) return false;
    if (pos_ + 3 < len_) {
      const char n = up_[pos_ + 3];
      if (IsIdentChar(n) || n == '&') return false;
    }
    return true;
  }

  bool String(char close) {
    const uint32_t start = pos_++;
    while (pos_ < len_ && up_[pos_] != close) ++pos_;
    if (pos_ >= len_) return false;  // unterminated
    ++pos_;
    return Add(Tk::kString, start);
  }

  bool Identifier() {
    const uint32_t start = pos_;
    bool macro = false;
    while (pos_ < len_) {
      const char c = up_[pos_];
      if (c == '&') {
        macro = true;
      } else if (!(IsIdentChar(c) || (macro && c == '.'))) {
        break;
      }
      up_[pos_] = Upper(c);
      ++pos_;
    }
    return Add(Tk::kIdent, start, macro);
  }

  bool Number() {
    const uint32_t start = pos_;
    bool point = false;
    while (pos_ < len_) {
      const char c = up_[pos_];
      if (IsDigit(c)) {
        ++pos_;
        continue;
      }
      if (c != '.') break;
      // A dotted word after the number ends it; any other "." belongs to
      // it, and a number holds one at most.
      if (!(pos_ + 1 < len_ && IsDigit(up_[pos_ + 1])) && DottedAt(up_, pos_, len_) != nullptr) break;
      if (point) return false;
      point = true;
      ++pos_;
    }
    return Add(Tk::kNumber, start);
  }

  char* up_;
  const char* raw_;
  uint32_t len_;
  uint32_t pos_ = 0;
  TokenList* out_;
};

}  // namespace

bool MacroLex(char* upper, const char* unchanged, uint32_t length, TokenList* out) {
  return Lexer(upper, unchanged, length, out).Run();
}

}  // namespace lv::macro
