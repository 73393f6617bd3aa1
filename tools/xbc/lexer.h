// The lexer of xBase module source: UTF-8 text in, a flat list of tokens
// out, one kNewline token ending each logical line.
//
// Comments are `//` and `&&` to the end of the line, `/* ... */` (may span
// lines) and a line whose first non-blank character is `*`. A `;` ends a
// physical line that continues on the next one; only blanks or a comment
// may follow it. String literals are "...", '...' or [...] (a `[` directly
// after a name, `]`, `)` or `}` is a subscript instead); they have no
// escapes and are converted to Latin-1 bytes here.
#pragma once

#include <string>
#include <vector>

namespace xbc {

enum class Tok { kIdent, kNumber, kString, kOp, kNewline, kEnd };

struct Token {
  Tok kind;
  int line;
  bool space_before;  // blank (or line start) right before the token
  std::string text;   // kIdent: upper case; kOp: the operator (normalised);
                      // kNumber: the digits as written
  std::string raw;    // kIdent: as written
  std::string bytes;  // kString: the Latin-1 value
  double number = 0;  // kNumber
};

// Reads and tokenises a whole file; reports errors through Fail.
std::vector<Token> LexFile(const std::string& path);

// Tokenises UTF-8 text already in memory.
std::vector<Token> LexText(const std::string& text);

}  // namespace xbc
