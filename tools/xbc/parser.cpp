// Expressions: the recursive-descent parser that builds the trees of
// ast.h, lowest precedence first (see compiler_internal.h).
#include "compiler_internal.h"

#include "diag.h"

namespace xbc::internal {

// Keeps a node's depth above that of its deepest kid and limits it. A long chain such as 1+1+1 is
// built by a loop, so it grows the tree without nesting Expression calls, and only this limit
// catches it. A null kid is allowed and still takes its place in kids.
void Compiler::Add(Node* parent, NodePtr kid) {
  if (kid && kid->depth + 1 > parent->depth) parent->depth = kid->depth + 1;
  if (parent->depth > kMaxDepth) Fail(parent->line, "expression too complex");
  parent->kids.push_back(std::move(kid));
}

NodePtr Compiler::Make(Nk kind, int line) {
  NodePtr n = std::make_unique<Node>();
  n->kind = kind;
  n->line = line;
  return n;
}

// Tells whether a tree can be stored to. `o:x` can, but `o:x()` is a call; `a->b` can, but
// `a->(expr)` is a value.
bool Compiler::Assignable(const Node* n) {
  switch (n->kind) {
    case Nk::kIdent:
    case Nk::kIndex:
    case Nk::kMacro:
      return true;
    case Nk::kSend:
      return !n->parens;
    case Nk::kAlias:
      return !n->field_expr;
    default:
      return false;
  }
}

NodePtr Compiler::Expression() {
  // Counts the Expression calls now active. The destructor lowers the count on each way out, so
  // brackets side by side do not add up, while deeply nested ones fail before the recursion grows
  // too far.
  struct Nesting {
    int& depth;
    explicit Nesting(int& d, int line) : depth(d) {
      if (++depth > kMaxNesting) Fail(line, "expression nested too deeply");
    }
    ~Nesting() { --depth; }
  } nesting(nesting_, Cur().line);
  NodePtr left = OrExpr();
  static const char* const kAssign[] = {":=", "+=", "-=", "*=", "/=", "%=", "^="};
  for (const char* op : kAssign) {
    if (IsOp(op)) {
      int line = Cur().line;
      ++pos_;
      // The left side was read as a full operator expression, so `a + b := 1` arrives here as a
      // sum and is refused.
      if (!Assignable(left.get())) Fail(line, std::string("cannot assign to the left side of '") + op + "'");
      NodePtr n = Make(Nk::kAssign, line);
      n->op = op;
      Add(n, std::move(left));
      // Recursing on the right makes assignment group from the right: `a := b := 1` stores 1 in b,
      // then in a.
      Add(n, Expression());
      return n;
    }
  }
  return left;
}

NodePtr Compiler::Binary(Nk kind, const std::string& op, NodePtr l, NodePtr r, int line) {
  NodePtr n = Make(kind, line);
  n->op = op;
  Add(n, std::move(l));
  Add(n, std::move(r));
  return n;
}

NodePtr Compiler::OrExpr() {
  NodePtr l = AndExpr();
  // The loop groups from the left: `a .OR. b .OR. c` becomes (a .OR. b) .OR. c. The other binary
  // levels work the same way.
  while (IsOp(".OR.")) {
    int line = Cur().line;
    ++pos_;
    l = Binary(Nk::kOr, ".OR.", std::move(l), AndExpr(), line);
  }
  return l;
}

NodePtr Compiler::AndExpr() {
  NodePtr l = NotExpr();
  while (IsOp(".AND.")) {
    int line = Cur().line;
    ++pos_;
    l = Binary(Nk::kAnd, ".AND.", std::move(l), NotExpr(), line);
  }
  return l;
}

// Sits between .AND. and the comparisons, so `.NOT. a = b` negates the whole comparison.
NodePtr Compiler::NotExpr() {
  if (IsOp(".NOT.")) {
    NodePtr n = Make(Nk::kNot, Cur().line);
    ++pos_;
    Add(n, NotExpr());
    return n;
  }
  return Relational();
}

NodePtr Compiler::Relational() {
  NodePtr l = Additive();
  // All comparisons share one level and group from the left: `a < b = c` is (a < b) = c.
  static const char* const kOps[] = {"==", "=", "<>", "<=", ">=", "<", ">", "$"};
  for (;;) {
    const char* found = nullptr;
    for (const char* op : kOps)
      if (IsOp(op)) found = op;
    if (!found) return l;
    int line = Cur().line;
    ++pos_;
    l = Binary(Nk::kBinary, found, std::move(l), Additive(), line);
  }
}

NodePtr Compiler::Additive() {
  NodePtr l = Multiplicative();
  while (IsOp("+") || IsOp("-")) {
    // The operator is copied before pos_ moves on, because Cur() then gives another token.
    std::string op = Cur().text;
    int line = Cur().line;
    ++pos_;
    l = Binary(Nk::kBinary, op, std::move(l), Multiplicative(), line);
  }
  return l;
}

NodePtr Compiler::Multiplicative() {
  NodePtr l = Power();
  while (IsOp("*") || IsOp("/") || IsOp("%")) {
    std::string op = Cur().text;
    int line = Cur().line;
    ++pos_;
    l = Binary(Nk::kBinary, op, std::move(l), Power(), line);
  }
  return l;
}

// Groups from the left and takes signed operands: `2^3^2` is (2^3)^2 = 64, and `-2^2` is (-2)^2.
NodePtr Compiler::Power() {
  NodePtr l = Unary();
  while (IsOp("^")) {
    int line = Cur().line;
    ++pos_;
    l = Binary(Nk::kBinary, "^", std::move(l), Unary(), line);
  }
  return l;
}

NodePtr Compiler::Unary() {
  int line = Cur().line;
  if (AcceptOp("-")) {
    NodePtr operand = Unary();
    // A minus before a number is folded into the literal, text and value together, so `-1` is a
    // kNumber node. For relies on this to see the direction of `STEP -1` while compiling.
    if (operand->kind == Nk::kNumber) {
      operand->number = -operand->number;
      operand->text = "-" + operand->text;
      return operand;
    }
    NodePtr n = Make(Nk::kNegate, line);
    Add(n, std::move(operand));
    return n;
  }
  if (AcceptOp("+")) return Unary();
  if (IsOp("++") || IsOp("--")) {
    NodePtr n = Make(Nk::kPreInc, line);
    n->op = Cur().text;
    ++pos_;
    NodePtr operand = Unary();
    if (!Assignable(operand.get())) Fail(line, "'" + n->op + "' needs a variable");
    Add(n, std::move(operand));
    return n;
  }
  // Reached when .NOT. follows another operator, as in `a = .NOT. b`; here it takes just one
  // operand, unlike in NotExpr.
  if (IsOp(".NOT.")) {
    NodePtr n = Make(Nk::kNot, line);
    ++pos_;
    Add(n, Unary());
    return n;
  }
  // Arguments takes a legal `@` before it parses the argument, so one that gets this far is
  // misplaced.
  if (IsOp("@")) Fail(line, "'@' passes a variable by reference only as an argument");
  return Postfix(Primary());
}

// Wraps p in one node per suffix, so `a[1]:b` is a send whose receiver is the index node.
NodePtr Compiler::Postfix(NodePtr p) {
  for (;;) {
    int line = Cur().line;
    if (AcceptOp("[")) {
      NodePtr n = Make(Nk::kIndex, line);
      Add(n, std::move(p));
      for (;;) {
        Add(n, Expression());
        if (AcceptOp(",")) continue;
        ExpectOp("]");
        // `a[1][2]` continues the same node as `a[1,2]`: one kIndex with the kids a, 1 and 2.
        if (AcceptOp("[")) continue;
        break;
      }
      p = std::move(n);
    } else if (AcceptOp(":")) {
      p = Send(std::move(p), line);
    } else if (AcceptOp("->")) {
      p = Alias(std::move(p), line);
    } else if (IsOp("++") || IsOp("--")) {
      if (!Assignable(p.get())) Fail(line, "'" + Cur().text + "' needs a variable");
      NodePtr n = Make(Nk::kPostInc, line);
      n->op = Cur().text;
      ++pos_;
      Add(n, std::move(p));
      p = std::move(n);
    } else {
      return p;
    }
  }
}

// The receiver is kid 0 even when it is null, as for `:x` inside WITH OBJECT, so arguments start
// at kid 1. The parens flag tells `o:x()` from `o:x`, which can be assigned to.
NodePtr Compiler::Send(NodePtr receiver, int line) {
  NodePtr n = Make(Nk::kSend, line);
  n->name = Name("a message name");
  Add(n, std::move(receiver));
  if (AcceptOp("(")) {
    n->parens = true;
    Arguments(n.get());
  }
  return n;
}

NodePtr Compiler::Alias(NodePtr left, int line) {
  NodePtr n = Make(Nk::kAlias, line);
  // Parentheses are tested before the kind of node, since `(M)->x` uses the value of M while
  // `M->x` has the memvar prefix.
  if (left->parens || left->kind == Nk::kNumber) {
    // (expression)->field and 2->field: the area is a value.
    n->alias_kind = AliasKind::kExpr;
    Add(n, std::move(left));
  } else if (left->kind == Nk::kIdent) {
    // The lexer has put names in upper case, so these comparisons ignore the case in the source.
    const std::string& a = left->name;
    if (a == "M" || a == "MEMV" || a == "MEMVA" || a == "MEMVAR")
      n->alias_kind = AliasKind::kMemvar;
    else if (a == "FIEL" || a == "FIELD" || a == "_FIE" || a == "_FIEL" || a == "_FIELD")
      n->alias_kind = AliasKind::kField;
    else
      n->alias_kind = AliasKind::kNamed, n->alias = a;
  } else {
    Fail(line, "the left side of '->' must be an alias name or an expression in parentheses");
  }
  if (n->alias_kind == AliasKind::kField && AcceptOp("&")) {
    // FIELD->&name: the field of the current area that the text names.
    NodePtr macro = Macro(line);
    if (macro->kind != Nk::kMacro) Fail(line, "a function cannot be called through an alias");
    n->field_macro = true;
    // Only the macro's name expression is kept; the kMacro node around it is dropped, as
    // field_macro already records it.
    Add(n, std::move(macro->kids[0]));
    return n;
  }
  if (AcceptOp("(")) {
    if (n->alias_kind == AliasKind::kMemvar || n->alias_kind == AliasKind::kField)
      Fail(line, "M-> and FIELD-> take a name, not an expression");
    // The expression becomes the last kid: kid 1 after an area expression, kid 0 after a plain
    // alias name.
    n->field_expr = true;
    NodePtr list = ExpressionList(line);
    ExpectOp(")");
    Add(n, std::move(list));
  } else {
    n->name = Name("a field name after '->'");
    if (IsOp("(")) Fail(line, "a function cannot be called through an alias");
  }
  return n;
}

// A single expression comes back as itself, so `(a)` adds no node, while `(a, b)` gets one node
// with two kids.
NodePtr Compiler::ExpressionList(int line) {
  NodePtr first = Expression();
  if (!IsOp(",")) return first;
  NodePtr n = Make(Nk::kCall, line);
  n->name = "";  // a list: see Expr
  Add(n, std::move(first));
  while (AcceptOp(",")) Add(n, Expression());
  return n;
}

// Called with the opening parenthesis already taken. `f()` adds no kid, but an omitted argument
// holds its place: `f(,1)` adds kEmpty and 1, `f(1,)` adds 1 and kEmpty.
void Compiler::Arguments(Node* call) {
  if (AcceptOp(")")) return;
  for (;;) {
    int line = Cur().line;
    if (IsOp(",") || IsOp(")")) {
      Add(call, Make(Nk::kEmpty, line));
    } else if (AcceptOp("@")) {
      NodePtr r = Make(Nk::kRef, line);
      // Suffixes are read along with the name, so `@a[1]` is refused with a clear message rather
      // than failing at the bracket.
      NodePtr target = Postfix(Primary());
      if (target->kind != Nk::kIdent) Fail(line, "only a variable can be passed by reference");
      Add(r, std::move(target));
      Add(call, std::move(r));
    } else {
      Add(call, Expression());
    }
    if (AcceptOp(",")) continue;
    ExpectOp(")");
    return;
  }
}

NodePtr Compiler::Primary() {
  const Token& t = Cur();
  int line = t.line;
  switch (t.kind) {
    case Tok::kNumber: {
      NodePtr n = Make(Nk::kNumber, line);
      n->text = t.text;
      n->number = t.number;
      ++pos_;
      return n;
    }
    case Tok::kString: {
      NodePtr n = Make(Nk::kString, line);
      n->text = t.bytes;
      ++pos_;
      return n;
    }
    case Tok::kIdent: {
      std::string name = t.text;
      if (name.size() > kMaxName) Fail(line, "name longer than 58 characters: " + name);
      ++pos_;
      // Before a parenthesis NIL, SELF and SUPER are ordinary function names and go on to the call
      // branch below.
      if (name == "NIL" && !IsOp("(")) return Make(Nk::kNil, line);
      if (name == "SELF" && !IsOp("(")) return Make(Nk::kSelf, line);
      if (name == "SUPER" && !IsOp("(")) {
        if (!fn_ || !fn_->method) Fail(line, "SUPER outside a method");
        return Make(Nk::kSuper, line);
      }
      if (AcceptOp("(")) {
        NodePtr n = Make(Nk::kCall, line);
        n->name = name;
        Arguments(n.get());
        return n;
      }
      NodePtr n = Make(Nk::kIdent, line);
      n->name = name;
      return n;
    }
    case Tok::kOp:
      break;
    default:
      Fail(line, "expected an expression " + Where());
  }
  if (AcceptOp(".T.")) return Make(Nk::kTrue, line);
  if (AcceptOp(".F.")) return Make(Nk::kFalse, line);
  if (AcceptOp("(")) {
    NodePtr n = ExpressionList(line);
    ExpectOp(")");
    // Marks the node as bracketed; Alias needs this to take `(a)->x` as a computed area.
    n->parens = true;
    return n;
  }
  if (AcceptOp("{")) return BraceLiteral(line);
  if (AcceptOp("&")) return Macro(line);
  if (AcceptOp("::")) {
    if (!fn_ || !fn_->method) Fail(line, "'::' outside a method");
    // `::x` is short for a send to SELF.
    return Send(Make(Nk::kSelf, line), line);
  }
  if (AcceptOp(":")) {
    if (!InWith()) Fail(line, "':' without a receiver outside WITH OBJECT");
    return Send(nullptr, line);
  }
  Fail(line, "expected an expression " + Where());
}

// Searches every open structure and not just the innermost, so `:x` also works in an IF within a
// WITH OBJECT.
bool Compiler::InWith() const {
  if (!fn_) return false;
  for (const Ctrl& c : fn_->ctrl)
    if (c.kind == Ctrl::kWith) return true;
  return false;
}

NodePtr Compiler::BraceLiteral(int line) {
  if (AcceptOp("|")) {
    NodePtr n = Make(Nk::kBlock, line);
    // `{|| 1}` has no parameters; the lexer delivers the two bars as separate tokens.
    if (!IsOp("|")) {
      do {
        int pl = Cur().line;
        std::string p = Name("a block parameter");
        for (const auto& q : n->params)
          if (q == p) Fail(pl, "block parameter " + p + " is declared twice");
        n->params.push_back(p);
      } while (AcceptOp(","));
    }
    ExpectOp("|");
    if (IsOp("}")) Fail(line, "a code block needs an expression");
    // Expressions separated by commas become the block's kids in source order.
    do Add(n, Expression());
    while (AcceptOp(","));
    ExpectOp("}");
    if (n->params.size() > 255) Fail(line, "too many block parameters (at most 255)");
    return n;
  }
  NodePtr n = Make(Nk::kArray, line);
  if (AcceptOp("}")) return n;
  for (;;) {
    // A gap counts as an element: `{1,,2}` has three kids, the middle one kEmpty. Only `{}` has
    // none.
    if (IsOp(",") || IsOp("}"))
      Add(n, Make(Nk::kEmpty, Cur().line));
    else
      Add(n, Expression());
    if (AcceptOp(",")) continue;
    ExpectOp("}");
    return n;
  }
}

NodePtr Compiler::Macro(int line) {
  NodePtr name;
  if (AcceptOp("(")) {
    name = Expression();
    ExpectOp(")");
  } else {
    if (Cur().kind != Tok::kIdent) Fail(line, "expected a name or '(' after '&'");
    name = Make(Nk::kIdent, line);
    name->name = Name("a name");
    // A dot directly after the name ends the macro and is dropped; one with a blank before it is
    // left for the caller.
    if (IsOp(".") && !Cur().space_before) ++pos_;
  }
  if (AcceptOp("(")) {
    NodePtr n = Make(Nk::kMacroCall, line);
    Add(n, std::move(name));
    // The arguments follow the name expression, which is kid 0.
    Arguments(n.get());
    return n;
  }
  NodePtr n = Make(Nk::kMacro, line);
  Add(n, std::move(name));
  return n;
}

}  // namespace xbc::internal
