// Inside the macro compiler: the token list the lexer fills, the expression
// tree the parser builds and the code generator walks.
//
// Ownership: a node owns its children; FreeExpression frees a tree. The
// tokens point into the two working copies of the text, which live as long
// as one MacroCompile call.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vm/memory.h"

namespace lv::macro {

enum class Tk : uint8_t {
  kEnd = 0,  // ends the token list
  kNil,
  kNumber,
  kString,
  kTrue,
  kFalse,
  kIdent,
  kLParen,
  kRParen,
  kLBrace,
  kRBrace,
  kComma,
  kColon,
  kBar,
  kLSub,
  kRSub,  // "[" as subscript, "]"
  kRef,   // @
  kInc,
  kDec,
  kAssign,
  kPlusAssign,
  kMinusAssign,
  kMultAssign,
  kDivAssign,
  kModAssign,
  kPowAssign,
  kOr,
  kAnd,
  kNot,
  kEq,
  kExactEq,
  kLt,
  kGt,
  kLe,
  kGe,
  kNe,
  kInstr,
  kPlus,
  kMinus,
  kMult,
  kDiv,
  kMod,
  kPow,
  kAlias,  // ->
  kMacro,  // &
  kDot,    // a lone "."
};

struct MacroToken {
  Tk kind;
  bool macro;             // identifiers: an "&" inside
  uint16_t length;        // characters of the token in the text
  const char* text;       // in the upper-cased copy
  const char* unchanged;  // the same place in the copy that keeps the case
};

inline constexpr uint32_t kMaxTokens = 255;
struct TokenList {
  MacroToken tokens[kMaxTokens + 1];  // the last used entry is kEnd
  uint32_t count;                     // tokens before the end marker
};

// Cuts the text into tokens; false on a lexing error or a 256th token.
// `upper` and `unchanged` are the same text, the first upper-cased in
// place by the lexer.
[[nodiscard]] bool MacroLex(char* upper, const char* unchanged, uint32_t length, TokenList* out);

using MString = std::basic_string<char, std::char_traits<char>, MemAllocator<char>>;

enum class Nk : uint8_t {
  kNil = 1,
  kZero,
  kOne,
  kWord,
  kInt,
  kDouble,
  kEmptyString,
  kString,
  kBlock,
  kLogical,
  kArray,
  kIdent,
  kRefIdent,
  kSubscript,
  kCall,
  kList,
  kSend,
  kAlias,
  kOperator,
  kNot,
  kNegate,
  kPreInc,
  kPreDec,
};

struct MacroNode;
using NodeList = std::vector<MacroNode*, MemAllocator<MacroNode*>>;

struct MacroNode {
  Nk kind;
  Tk op = Tk::kEnd;           // operator nodes
  bool amp = false;           // "&"-prefixed identifier, call or list
  bool macro_string = false;  // string made from an identifier with "&" inside
  bool macro_var = false;     // the same, preceded by an "&" token
  bool parens = false;        // send: written with parentheses; alias: parenthesised field
  bool amp_field = false;     // alias: alias->&term
  bool logical = false;
  int32_t number = 0;  // word and int constants
  double value = 0;    // double constants
  uint16_t width = 0, decimals = 0;
  uint8_t opcode = 0;                                  // call: the inline opcode, 0 for none
  uint16_t operand = 0;                                // call: EVAL's argument count less one
  MString text;                                        // string text, identifier / function / message name
  std::vector<MString, MemAllocator<MString>> params;  // code block parameters
  // Children by kind: operator left, right; .NOT./negation operand; call
  // arguments; list, array and block body elements; subscript base then
  // indexes; send receiver then arguments; alias part then field part.
  NodeList kids;
};

[[nodiscard]] MacroNode* NodeNew(Nk kind);
void FreeExpression(MacroNode* node);

// Parses the token list into a tree; null when it is not one expression
// that uses every token, or its root may not stand alone.
[[nodiscard]] MacroNode* MacroParse(const TokenList& tokens);

using CodeBuffer = std::vector<uint8_t, MemAllocator<uint8_t>>;

// Appends the code of a root expression to the buffer; false on failure.
// In assignment mode the root is a store target for the item already on
// the stack.
[[nodiscard]] bool GenerateRoot(CodeBuffer* buffer, const MacroNode* root, bool assignment_mode);

}  // namespace lv::macro
