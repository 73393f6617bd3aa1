// The lexer: see lexer.h.
#include "lexer.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "diag.h"

namespace xbc {

namespace {

// Decodes UTF-8 into code points; a line feed keeps its place so that line
// numbers can be counted. Invalid sequences are errors.
std::vector<uint32_t> DecodeUtf8(const std::string& text) {
  std::vector<uint32_t> out;
  out.reserve(text.size());
  int line = 1;
  size_t i = 0;
  // A leading byte order mark is stepped over, so the lexer does not meet it as an unexpected
  // character.
  if (text.size() >= 3 && (uint8_t)text[0] == 0xEF && (uint8_t)text[1] == 0xBB && (uint8_t)text[2] == 0xBF)
    i = 3;
  while (i < text.size()) {
    uint8_t c = text[i];
    uint32_t cp;
    int extra;
    // The lead byte's high bits give the sequence length: 0xC3 starts with 110, so it carries 5
    // value bits and one byte follows. A continuation byte (0x80 to 0xBF) found here matches no
    // branch and fails.
    if (c < 0x80) {
      cp = c;
      extra = 0;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      extra = 3;
    } else {
      Fail(line, "invalid UTF-8 in the source");
    }
    for (int k = 1; k <= extra; ++k) {
      if (i + k >= text.size() || ((uint8_t)text[i + k] & 0xC0) != 0x80)
        Fail(line, "invalid UTF-8 in the source");
      // Each following byte adds 6 bits: 0xC3 0xA9 gives 3 << 6 | 0x29 = 0xE9.
      cp = cp << 6 | ((uint8_t)text[i + k] & 0x3F);
    }
    // Smallest code point allowed for each count of extra bytes, which rejects overlong forms:
    // 0xC0 0xAF decodes to 0x2F, below 0x80. Surrogates and values past 0x10FFFF fail too.
    static const uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
      Fail(line, "invalid UTF-8 in the source");
    if (cp == '\n') ++line;
    out.push_back(cp);
    i += extra + 1;
  }
  return out;
}

// The c < 0x80 test must come first: std::isalpha is defined only for unsigned char values and
// EOF, and c may be any code point. Letters beyond ASCII therefore cannot occur in names.
bool IsIdentStart(uint32_t c) { return c < 0x80 && (std::isalpha((int)c) || c == '_'); }
bool IsIdentChar(uint32_t c) { return c < 0x80 && (std::isalnum((int)c) || c == '_'); }
bool IsDigit(uint32_t c) { return c >= '0' && c <= '9'; }
bool IsBlank(uint32_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// Names a character for an error message: visible ASCII in quotes, the rest by number, so 0xE9
// becomes U+00E9.
std::string Describe(uint32_t c) {
  char buf[32];
  if (c >= 0x21 && c < 0x7F)
    std::snprintf(buf, sizeof buf, "'%c'", (char)c);
  else
    std::snprintf(buf, sizeof buf, "U+%04X", (unsigned)c);
  return buf;
}

// A cursor over the code points. Each turn of the loop in Run must move pos_ forward or fail, and
// whatever steps over a line feed must also raise line_, or later errors name the wrong line.
class Lexer {
 public:
  explicit Lexer(std::vector<uint32_t> cps) : s_(std::move(cps)) {}

  std::vector<Token> Run() {
    // Cleared by the first character that is not blank, and not set again by a continuation, so a
    // `*` that begins a continued line is a multiplication and not a comment.
    bool line_start = true;  // at the start of a logical line
    bool space = true;
    while (pos_ < s_.size()) {
      uint32_t c = s_[pos_];
      if (c == '\n') {
        // Called before line_ is raised, so that the kNewline token carries the number of the line
        // it ends.
        EndLine();
        ++line_;
        ++pos_;
        line_start = true;
        space = true;
        continue;
      }
      if (IsBlank(c)) {
        ++pos_;
        space = true;
        continue;
      }
      if (line_start && c == '*') {
        SkipToEol();
        continue;
      }
      line_start = false;
      if (c == '/' && Peek(1) == '/') {
        SkipToEol();
        continue;
      }
      // Must be tested before Operator, which would otherwise read `&&` as two macro operators.
      if (c == '&' && Peek(1) == '&') {
        SkipToEol();
        continue;
      }
      if (c == '/' && Peek(1) == '*') {
        SkipBlockComment();
        space = true;
        continue;
      }
      if (c == ';') {
        Continuation();
        space = true;
        continue;
      }
      Token t{};
      t.line = line_;
      t.space_before = space;
      space = false;
      if (c == '"' || c == '\'' || (c == '[' && !SubscriptContext())) {
        String(t, c == '[' ? ']' : c);
      } else if (IsIdentStart(c)) {
        // Keywords and names are compared in upper case through text, while raw keeps the
        // spelling: `cName` gives CNAME and cName.
        t.kind = Tok::kIdent;
        while (pos_ < s_.size() && IsIdentChar(s_[pos_])) t.raw += (char)s_[pos_++];
        for (char ch : t.raw) t.text += (char)std::toupper((unsigned char)ch);
      } else if (IsDigit(c) || (c == '.' && IsDigit(Peek(1)))) {
        Number(t);
      } else if (c == '.') {
        Dotted(t);
      } else {
        Operator(t, c);
      }
      out_.push_back(std::move(t));
    }
    // Closes a last line that has no line feed, so a kNewline stands before kEnd whenever there
    // are tokens.
    EndLine();
    Token end{};
    end.kind = Tok::kEnd;
    end.line = line_;
    out_.push_back(end);
    // Moves the tokens out, so Run can be used once per Lexer.
    return std::move(out_);
  }

 private:
  // Gives 0 past the end, which equals none of the characters it is compared with, so lookahead
  // needs no bounds test of its own.
  uint32_t Peek(size_t k) const { return pos_ + k < s_.size() ? s_[pos_ + k] : 0; }

  // Adds nothing at the start of the list or after another kNewline, so blank and comment lines
  // leave no trace in the tokens.
  void EndLine() {
    if (!out_.empty() && out_.back().kind != Tok::kNewline) {
      Token t{};
      t.kind = Tok::kNewline;
      t.line = line_;
      out_.push_back(t);
    }
  }

  void SkipToEol() {
    while (pos_ < s_.size() && s_[pos_] != '\n') ++pos_;
  }

  void SkipBlockComment() {
    int start = line_;
    pos_ += 2;
    while (pos_ < s_.size()) {
      if (s_[pos_] == '*' && Peek(1) == '/') {
        pos_ += 2;
        return;
      }
      if (s_[pos_] == '\n') ++line_;
      ++pos_;
    }
    Fail(start, "unterminated /* comment");
  }

  // `;` joins this line to the next: only blanks and comments may follow.
  void Continuation() {
    int start = line_;
    ++pos_;
    for (;;) {
      while (pos_ < s_.size() && IsBlank(s_[pos_])) ++pos_;
      if (pos_ >= s_.size()) Fail(start, "';' continues a line at the end of the file");
      uint32_t c = s_[pos_];
      if (c == '\n') {
        ++line_;
        ++pos_;
        // Looks ahead without moving pos_ or line_: the line feeds passed here are still to be
        // counted by Run.
        size_t k = pos_;
        while (k < s_.size() && (IsBlank(s_[k]) || s_[k] == '\n')) ++k;
        if (k >= s_.size()) Fail(start, "';' continues a line at the end of the file");
        return;
      }
      if ((c == '/' && Peek(1) == '/') || (c == '&' && Peek(1) == '&')) {
        SkipToEol();
        continue;
      }
      if (c == '/' && Peek(1) == '*') {
        SkipBlockComment();
        continue;
      }
      Fail(start, "';' must end the line (it continues the statement on the next line)");
    }
  }

  // Decides by the last token: in `a[1]` it is a name, so the bracket is a subscript; after `:=`
  // or a kNewline it opens a string.
  bool SubscriptContext() const {
    if (out_.empty()) return false;
    const Token& p = out_.back();
    if (p.kind == Tok::kIdent) return true;
    return p.kind == Tok::kOp && (p.text == "]" || p.text == ")" || p.text == "}");
  }

  void String(Token& t, uint32_t close) {
    t.kind = Tok::kString;
    ++pos_;
    while (pos_ < s_.size() && s_[pos_] != close && s_[pos_] != '\n') {
      uint32_t c = s_[pos_++];
      // Each character must fit one byte, as bytes holds Latin-1: U+00E9 becomes the byte 0xE9,
      // U+20AC fails.
      if (c > 0xFF) Fail(line_, Msg({"character ", Describe(c), " in a string is outside Latin-1"}));
      t.bytes += (char)(uint8_t)c;
    }
    // The loop also stops at a line feed, so a string cannot run on to the next line.
    if (pos_ >= s_.size() || s_[pos_] != close) Fail(t.line, "unterminated string");
    ++pos_;
  }

  // Collects digits with at most one point. A point counts when a digit follows or when it does
  // not start a dotted word, so `1.5` and `1.` are whole numbers tokens.
  void Number(Token& t) {
    t.kind = Tok::kNumber;
    bool point = false;
    size_t dotted;
    while (pos_ < s_.size()) {
      uint32_t c = s_[pos_];
      if (IsDigit(c)) {
        t.text += (char)c;
      } else if (c == '.' && !point && (IsDigit(Peek(1)) || !DottedWordAt(pos_, &dotted))) {
        point = true;  // "1." is a number; "1.AND." is 1 and .AND.
        t.text += '.';
      } else {
        break;
      }
      ++pos_;
    }
    // A letter right after the digits is an error, not a new token: `0x1F` stops after 0 and fails
    // at x.
    if (pos_ < s_.size() && IsIdentChar(s_[pos_])) Fail(t.line, Msg({"malformed number '", t.text, "'"}));
    if (t.text.size() > 256) Fail(t.line, "number too long");
    t.number = std::strtod(t.text.c_str(), nullptr);
  }

  // The dotted word (.T. .F. .Y. .N. .AND. .OR. .NOT.) starting at `at`,
  // normalised, with its length; null when there is none.
  const char* DottedWordAt(size_t at, size_t* length) const {
    // Pairs of the word to match and the operator text to return; `.Y.` and `.N.` turn into `.T.`
    // and `.F.`, so the parser knows only one spelling.
    static const char* const kWords[][2] = {{"T", ".T."},     {"Y", ".T."},   {"F", ".F."},    {"N", ".F."},
                                            {"AND", ".AND."}, {"OR", ".OR."}, {"NOT", ".NOT."}};
    auto at_k = [&](size_t k) -> uint32_t { return at + k < s_.size() ? s_[at + k] : 0; };
    for (const auto& w : kWords) {
      size_t n = std::strlen(w[0]), k = 0;
      while (k < n && at_k(1 + k) < 0x80 && std::toupper((int)at_k(1 + k)) == w[0][k]) ++k;
      // The closing dot is required: `.TRUE.` matches T but then has R in place of the dot, so it
      // is no dotted word.
      if (k == n && at_k(1 + k) == '.') {
        *length = n + 2;
        return w[1];
      }
    }
    return nullptr;
  }

  // A dotted word, or a lone dot.
  void Dotted(Token& t) {
    // Stays 1 when no word is found, which makes a lone dot a token of its own; Macro in the
    // parser accepts it after `&name`.
    size_t length = 1;
    const char* word = DottedWordAt(pos_, &length);
    t.kind = Tok::kOp;
    t.text.assign(word ? word : ".");
    pos_ += length;
  }

  void Operator(Token& t, uint32_t c) {
    // The first match wins, so a longer operator must stand before its own prefixes: `**=` before
    // `**`, and `**` before `*`.
    static const char* const kOps[] = {"**=", ":=", "::", "->", "==", "!=", "<>", "<=", ">=", "++", "--",
                                       "+=",  "-=", "*=", "/=", "%=", "^=", "**", "+",  "-",  "*",  "/",
                                       "%",   "^",  "=",  "<",  ">",  "#",  "!",  "$",  "(",  ")",  "[",
                                       "]",   "{",  "}",  ",",  "|",  ":",  "@",  "&"};
    for (const char* op : kOps) {
      size_t n = 0;
      while (op[n] && Peek(n) == (uint8_t)op[n]) ++n;
      if (op[n] == 0) {
        pos_ += n;
        t.kind = Tok::kOp;
        t.text = op;
        // Synonyms are folded here, so the parser tests one text for each operator: `**` is `^`,
        // `#` is `<>`, `!` is `.NOT.`.
        if (t.text == "**=") t.text = "^=";
        if (t.text == "**") t.text = "^";
        if (t.text == "!=" || t.text == "#") t.text = "<>";
        if (t.text == "!") t.text = ".NOT.";
        return;
      }
    }
    Fail(line_, Msg({"unexpected character ", Describe(c)}));
  }

  std::vector<uint32_t> s_;
  size_t pos_ = 0;
  int line_ = 1;
  std::vector<Token> out_;
};

}  // namespace

std::vector<Token> LexText(const std::string& text) { return Lexer(DecodeUtf8(text)).Run(); }

std::vector<Token> LexFile(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) Fail(0, "cannot open the source file");
  std::string text;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  // The error state has to be read before fclose, after which f may no longer be used.
  bool bad = std::ferror(f) != 0;
  std::fclose(f);
  if (bad) Fail(0, "cannot read the source file");
  return LexText(text);
}

}  // namespace xbc
