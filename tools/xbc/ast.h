// The expression tree built by the parser and walked by the code generator.
// Statements are not kept as a tree: each is compiled as soon as it has
// been read, so only expressions need nodes.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace xbc {

enum class Nk {
  kNil,
  kEmpty,   // a missing argument or element: NIL
  kNumber,  // text, number
  kString,  // text: the Latin-1 bytes
  kTrue,
  kFalse,
  kIdent,      // name
  kRef,        // @kids[0]
  kCall,       // name(kids...)
  kMacroCall,  // &kids[0](kids[1...])
  kSend,       // kids[0]:name(kids[1...]); kids[0] null inside WITH OBJECT
  kIndex,      // kids[0][kids[1], ...]
  kArray,      // {kids...}
  kBlock,      // {|params| kids...}
  kAlias,      // alias->field: see alias_kind
  kBinary,     // kids[0] op kids[1]
  kAnd,
  kOr,
  kNot,
  kNegate,
  kAssign,  // kids[0] op kids[1], op one of := += -= *= /= %= ^=
  kPreInc,  // op "++" or "--"
  kPostInc,
  kSelf,
  kSuper,
  kMacro,  // &kids[0]: the variable named by a string
};

// How an alias names its area.
enum class AliasKind { kMemvar, kField, kNamed, kExpr };

struct Node {
  Nk kind;
  int line;
  std::string name;
  std::string text;
  double number = 0;
  int depth = 0;  // longest path to a leaf
  std::string op;
  bool parens = false;  // kSend: written with (...)
  AliasKind alias_kind = AliasKind::kNamed;
  std::string alias;                // kAlias kNamed: the alias name
  bool field_expr = false;          // kAlias: alias->(expression) in kids.back()
  bool field_macro = false;         // kAlias: FIELD->&name, the name's text in kids[0]
  std::vector<std::string> params;  // kBlock
  std::vector<std::unique_ptr<Node>> kids;
};

using NodePtr = std::unique_ptr<Node>;

}  // namespace xbc
