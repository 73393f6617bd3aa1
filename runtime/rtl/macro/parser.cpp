// The macro parser: recursive descent over the token list, building the
// expression tree in one pass. Every token is looked at a bounded number
// of times (an empty argument is recognised by its first token, nothing is
// parsed twice), and no rule reads past the end marker.
//
// Each operator node is joined to the expression on its right by priority
// (see Expression), so that equal priorities group from the left, higher
// ones bind tighter and assignments group from the right; .NOT. takes a
// whole expression and is then moved down its .AND./.OR. chain.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>
#include <new>

#include "rtl/console.h"
#include "rtl/macro/compiler.h"
#include "vm/intrinsics.h"
#include "vm/symbols.h"

namespace lv::macro {

MacroNode* NodeNew(Nk kind) {
  void* at = MemAlloc(sizeof(MacroNode));
  MacroNode* n = new (at) MacroNode{};
  n->kind = kind;
  return n;
}

void FreeExpression(MacroNode* node) {
  if (node == nullptr) return;
  if (uint8_t(node->kind) < uint8_t(Nk::kNil) || uint8_t(node->kind) > uint8_t(Nk::kPreDec)) {
    char text[48];
    std::snprintf(text, sizeof text, "FreeExpression() de tipo: %ld", long(node->kind));
    ErrorOutput(text);
  } else {
    for (MacroNode* kid : node->kids) FreeExpression(kid);
  }
  node->~MacroNode();
  MemFree(node);
}

namespace {

struct NodeFree {
  void operator()(MacroNode* n) const { FreeExpression(n); }
};
using NodePtr = std::unique_ptr<MacroNode, NodeFree>;
using NodeVector = std::vector<MacroNode*, MemAllocator<MacroNode*>>;

NodePtr Make(Nk kind) { return NodePtr(NodeNew(kind)); }

bool IsAssignment(Tk t) {
  switch (t) {
    case Tk::kAssign:
    case Tk::kPlusAssign:
    case Tk::kMinusAssign:
    case Tk::kMultAssign:
    case Tk::kDivAssign:
    case Tk::kModAssign:
    case Tk::kPowAssign:
      return true;
    default:
      return false;
  }
}

// Priority of an infix operator; 0 for a token that is none.
int Priority(Tk t) {
  if (IsAssignment(t)) return 1;
  switch (t) {
    case Tk::kOr:
      return 28;
    case Tk::kAnd:
      return 29;
    case Tk::kEq:
    case Tk::kExactEq:
    case Tk::kLt:
    case Tk::kGt:
    case Tk::kLe:
    case Tk::kGe:
    case Tk::kNe:
    case Tk::kInstr:
      return 31;
    case Tk::kPlus:
    case Tk::kMinus:
      return 39;
    case Tk::kMult:
    case Tk::kDiv:
    case Tk::kMod:
      return 41;
    case Tk::kPow:
      return 44;
    default:
      return 0;
  }
}

bool IsAssignNode(const MacroNode* n) { return n->kind == Nk::kOperator && IsAssignment(n->op); }

// .NOT. placed on the first operand down the .AND./.OR. left chain.
MacroNode* PlaceNot(MacroNode* not_node, MacroNode* operand) {
  MacroNode* result = operand;
  MacroNode** slot = &result;
  while ((*slot)->kind == Nk::kOperator && ((*slot)->op == Tk::kAnd || (*slot)->op == Tk::kOr))
    slot = &(*slot)->kids[0];
  not_node->kids.push_back(*slot);
  *slot = not_node;
  return result;
}

std::string_view Name(const MacroToken& t) {
  return std::string_view(t.text, t.length < kMaxSymbolName ? t.length : kMaxSymbolName);
}

class Parser {
 public:
  explicit Parser(const TokenList& list) : t_(list.tokens), end_(list.count) {}

  MacroNode* Whole() {
    NodePtr root = Expression();
    if (!root || pos_ != end_) return nullptr;
    return root.release();
  }

 private:
  Tk Cur() const { return t_[pos_].kind; }
  Tk Peek() const { return pos_ < end_ ? t_[pos_ + 1].kind : Tk::kEnd; }
  const MacroToken& Take() { return t_[pos_ < end_ ? pos_++ : pos_]; }
  bool Accept(Tk k) {
    if (Cur() != k || k == Tk::kEnd) return false;
    ++pos_;
    return true;
  }

  // Rule 1. The units (unary terms) and the infix operators between them
  // are read left to right; an assignment takes the whole rest as its
  // right-hand side. The tree is then built from the right: each operator
  // node N, with its left unit, is joined to the tree R of what follows it
  // by the priority rule: N goes down R's left spine past the operators of
  // priority at or below its own (assignments and other terms stop it) and
  // takes the place of the first one that stops it, which becomes N's
  // right operand. The spine's priorities never fall going down, so it is
  // kept as a stack and each node is passed over once.
  NodePtr Expression() {
    NodeVector units, spine;
    std::vector<Tk, MemAllocator<Tk>> ops;
    struct Guard {
      NodeVector& units;
      ~Guard() {
        for (MacroNode* u : units) FreeExpression(u);
      }
    } guard{units};
    while (true) {
      NodePtr u = Unary();
      if (!u) return nullptr;
      if (Cur() == Tk::kNot) return nullptr;  // .NOT. right after a complete term
      const Tk op = Cur();
      if (Priority(op) == 0) {
        units.push_back(u.release());
        break;
      }
      ++pos_;
      if (Cur() == Tk::kNot && !(IsAssignment(op) || op == Tk::kOr || op == Tk::kAnd || op == Tk::kEq))
        return nullptr;
      if (IsAssignment(op)) {
        NodePtr rest = Expression();
        if (!rest) return nullptr;
        NodePtr a = Make(Nk::kOperator);
        a->op = op;
        a->kids.push_back(u.release());
        a->kids.push_back(rest.release());
        units.push_back(a.release());
        break;
      }
      units.push_back(u.release());
      ops.push_back(op);
    }
    MacroNode* tree = units.back();
    if (!ops.empty()) {
      for (MacroNode* at = tree; at->kind == Nk::kOperator && !IsAssignment(at->op); at = at->kids[0])
        spine.push_back(at);
    }
    for (size_t i = ops.size(); i-- > 0;) {
      MacroNode* n = NodeNew(Nk::kOperator);
      n->op = ops[i];
      n->kids.push_back(units[i]);
      const int priority = Priority(ops[i]);
      MacroNode* at = nullptr;
      while (!spine.empty() && Priority(spine.back()->op) > priority) {
        at = spine.back();
        spine.pop_back();
      }
      if (at == nullptr) at = spine.empty() ? tree : spine.back()->kids[0];
      n->kids.push_back(at);
      if (spine.empty()) {
        tree = n;
      } else {
        spine.back()->kids[0] = n;
      }
      spine.push_back(n);
    }
    units.clear();
    return NodePtr(tree);
  }

  // Rule 2.
  NodePtr Unary() {
    switch (Cur()) {
      case Tk::kNot: {
        ++pos_;
        NodePtr operand = Expression();
        if (!operand || IsAssignNode(operand.get())) return nullptr;
        NodePtr n = Make(Nk::kNot);
        return NodePtr(PlaceNot(n.release(), operand.release()));
      }
      case Tk::kMinus:
      case Tk::kPlus: {
        const bool minus = Take().kind == Tk::kMinus;
        if (Cur() == Tk::kNot) return nullptr;
        NodePtr operand = Unary();
        if (!operand || IsAssignNode(operand.get())) return nullptr;
        if (!minus) return operand;
        NodePtr n = Make(Nk::kNegate);
        n->kids.push_back(operand.release());
        return n;
      }
      case Tk::kInc:
      case Tk::kDec: {
        const bool inc = Take().kind == Tk::kInc;
        if (Cur() == Tk::kNot || Cur() == Tk::kPlus || Cur() == Tk::kMinus) return nullptr;
        NodePtr operand = Unary();
        if (!operand || IsAssignNode(operand.get())) return nullptr;
        NodePtr n = Make(inc ? Nk::kPreInc : Nk::kPreDec);
        n->kids.push_back(operand.release());
        return n;
      }
      default:
        break;
    }
    const bool amp = Accept(Tk::kMacro);
    NodePtr p = Primary(amp);
    if (!p) return nullptr;
    if (amp) {
      const Nk k = p->kind;
      const bool macro_string = k == Nk::kString && p->macro_string;
      if (!(k == Nk::kNil || k == Nk::kIdent || k == Nk::kCall || k == Nk::kList || macro_string))
        return nullptr;
    }
    return Postfix(std::move(p));
  }

  // Rule 3.
  NodePtr Primary(bool amp) {
    const MacroToken& tok = t_[pos_];
    switch (tok.kind) {
      case Tk::kNil:
        ++pos_;
        return Make(Nk::kNil);
      case Tk::kNumber:
        ++pos_;
        return Number(tok);
      case Tk::kString: {
        ++pos_;
        if (tok.length == 2) return Make(Nk::kEmptyString);
        NodePtr n = Make(Nk::kString);
        n->text.assign(tok.unchanged + 1, tok.length - 2u);
        return n;
      }
      case Tk::kTrue:
      case Tk::kFalse: {
        ++pos_;
        NodePtr n = Make(Nk::kLogical);
        n->logical = tok.kind == Tk::kTrue;
        return n;
      }
      case Tk::kIdent:
        return IdentOrCall(amp);
      case Tk::kLParen: {
        ++pos_;
        NodePtr n = Make(Nk::kList);
        n->amp = amp;
        while (true) {
          if (Cur() == Tk::kComma || Cur() == Tk::kRParen) {
            n->kids.push_back(NodeNew(Nk::kNil));  // an empty element
          } else {
            NodePtr e = Argument();
            if (!e) return nullptr;
            n->kids.push_back(e.release());
          }
          if (Accept(Tk::kComma)) continue;
          if (!Accept(Tk::kRParen)) return nullptr;
          return n;
        }
      }
      case Tk::kLBrace:
        ++pos_;
        return Cur() == Tk::kBar ? Block() : ArrayLiteral();
      default:
        return nullptr;
    }
  }

  NodePtr Number(const MacroToken& tok) {
    std::string_view s(tok.text, tok.length);
    const size_t point = s.find('.');
    double v = 0;
    // Read as the module compiler reads literals, correctly rounded.
    const char* last = s.data() + s.size();
    if (!s.empty() && s.back() == '.') --last;
    if (last > s.data()) (void)std::from_chars(s.data(), last, v);
    if (point == std::string_view::npos) {
      if (v <= 32767) {
        const int32_t i = int32_t(v);
        NodePtr n = Make(i == 0 ? Nk::kZero : i == 1 ? Nk::kOne : i <= 9999 ? Nk::kWord : Nk::kInt);
        n->number = i;
        return n;
      }
      NodePtr n = Make(Nk::kDouble);
      n->value = v;
      n->width = uint16_t(std::min<size_t>((s.size() > 9 ? s.size() : 9) + 1, 255));
      return n;
    }
    const size_t decimals = s.size() - point - 1;
    NodePtr n = Make(Nk::kDouble);
    n->value = v;
    n->decimals = uint16_t(std::min<size_t>(decimals, 255));
    n->width = uint16_t(std::min<size_t>((point > 10 ? point : 10) + decimals + 1, 255));
    return n;
  }

  // Rule 4.
  NodePtr IdentOrCall(bool amp) {
    const MacroToken& tok = Take();
    NodePtr n;
    if (tok.macro) {
      n = Make(Nk::kString);
      n->macro_string = true;
      if (amp) {
        n->macro_var = true;
        n->text.push_back('&');
      }
      n->text.append(tok.text, tok.length);
    } else {
      n = Make(Nk::kIdent);
      n->amp = amp;
      n->text.assign(Name(tok));
      if (n->text == "IF" && Cur() != Tk::kLParen && Cur() != Tk::kEnd) return nullptr;
    }
    if (amp && Cur() == Tk::kDot) ++pos_;  // the dot that may end a macro name
    if (Cur() != Tk::kLParen) return n;
    ++pos_;
    NodePtr call = Make(Nk::kCall);
    call->amp = amp;
    call->macro_string = tok.macro;
    call->text = std::move(n->text);
    if (!Arguments(call.get(), Tk::kRParen)) return nullptr;
    if (!amp && !tok.macro) {
      const IntrinsicResult r = IntrinsicLookup(call->text, uint32_t(call->kids.size()));
      if (r.match == IntrinsicMatch::kWrongArgCount) return nullptr;
      if (r.match == IntrinsicMatch::kOpcode) {
        call->opcode = r.opcode;
        call->operand = r.operand;
      }
    }
    return call;
  }

  // Arguments or elements up to `close`: an empty one between commas or
  // before the closer is NIL; nothing at all is no argument.
  bool Arguments(MacroNode* into, Tk close) {
    if (Accept(close)) return true;
    while (true) {
      if (Cur() == Tk::kComma || Cur() == close) {
        into->kids.push_back(NodeNew(Nk::kNil));
      } else {
        NodePtr a = Argument();
        if (!a) return false;
        into->kids.push_back(a.release());
      }
      if (Accept(Tk::kComma)) continue;
      return Accept(close);
    }
  }

  // Rule 6.
  NodePtr Argument() {
    if (!Accept(Tk::kRef)) return Expression();
    NodePtr e = Expression();
    if (!e || e->kind != Nk::kIdent || e->amp) return nullptr;
    e->kind = Nk::kRefIdent;
    return e;
  }

  // Rule 5, after "{|".
  NodePtr Block() {
    ++pos_;  // the opening bar
    NodePtr n = Make(Nk::kBlock);
    if (!Accept(Tk::kBar)) {
      while (true) {
        if (Cur() != Tk::kIdent || t_[pos_].macro) return nullptr;
        MString name(Name(Take()));
        for (const MString& p : n->params)
          if (p == name) return nullptr;
        n->params.push_back(std::move(name));
        if (Accept(Tk::kComma)) continue;
        if (!Accept(Tk::kBar)) return nullptr;
        break;
      }
    }
    while (true) {
      NodePtr e = Expression();
      if (!e) return nullptr;
      n->kids.push_back(e.release());
      if (Accept(Tk::kComma)) continue;
      if (!Accept(Tk::kRBrace)) return nullptr;
      return n;
    }
  }

  NodePtr ArrayLiteral() {
    NodePtr n = Make(Nk::kArray);
    if (!Arguments(n.get(), Tk::kRBrace)) return nullptr;
    return n;
  }

  // Rule 7.
  NodePtr Postfix(NodePtr base) {
    while (true) {
      if (Cur() == Tk::kLSub) {
        NodePtr s = Make(Nk::kSubscript);
        s->kids.push_back(base.release());
        while (Accept(Tk::kLSub)) {
          while (true) {
            NodePtr e = Expression();
            if (!e) return nullptr;
            s->kids.push_back(e.release());
            if (Accept(Tk::kComma)) continue;
            if (!Accept(Tk::kRSub)) return nullptr;
            break;
          }
        }
        base = std::move(s);
        continue;
      }
      if (Accept(Tk::kColon)) {
        if (Cur() != Tk::kIdent || t_[pos_].macro) return nullptr;
        NodePtr s = Make(Nk::kSend);
        const MacroToken& name = Take();
        s->text.assign(name.text, name.length < kMaxSymbolName - 1 ? name.length : kMaxSymbolName - 1);
        s->kids.push_back(base.release());
        if (Accept(Tk::kLParen)) {
          s->parens = true;
          if (!Arguments(s.get(), Tk::kRParen)) return nullptr;
        }
        if (Cur() == Tk::kAlias) return nullptr;
        base = std::move(s);
        continue;
      }
      if (Accept(Tk::kAlias)) {
        if (!AliasBaseAllowed(base.get())) return nullptr;
        NodePtr a = Make(Nk::kAlias);
        a->kids.push_back(base.release());
        if (Cur() == Tk::kIdent && Peek() != Tk::kLParen) {
          NodePtr f = IdentOrCall(false);
          if (!f) return nullptr;
          a->kids.push_back(f.release());
        } else if (Accept(Tk::kLParen)) {
          a->parens = true;
          NodePtr list = Make(Nk::kList);
          while (true) {
            NodePtr e = Expression();
            if (!e) return nullptr;
            list->kids.push_back(e.release());
            if (Accept(Tk::kComma)) continue;
            if (!Accept(Tk::kRParen)) return nullptr;
            break;
          }
          if (list->kids.size() == 1) {
            a->kids.push_back(list->kids[0]);
            list->kids.clear();
          } else {
            a->kids.push_back(list.release());
          }
        } else if (Accept(Tk::kMacro)) {
          a->amp_field = true;
          NodePtr term = Unary();
          if (!term) return nullptr;
          a->kids.push_back(term.release());
        } else {
          return nullptr;
        }
        base = std::move(a);
        continue;
      }
      return base;
    }
  }

  static bool AliasBaseAllowed(const MacroNode* n) {
    switch (n->kind) {
      case Nk::kNil:
      case Nk::kInt:
      case Nk::kDouble:
      case Nk::kString:
      case Nk::kEmptyString:
      case Nk::kBlock:
      case Nk::kLogical:
      case Nk::kArray:
      case Nk::kCall:
        return false;
      default:
        return true;
    }
  }

  const MacroToken* t_;
  uint32_t end_;
  uint32_t pos_ = 0;
};

// The roots that may stand alone; assignments, "=", sends, references and
// increments must be wrapped in parentheses.
bool RootAllowed(const MacroNode* n) {
  switch (n->kind) {
    case Nk::kSend:
    case Nk::kRefIdent:
    case Nk::kPreInc:
    case Nk::kPreDec:
      return false;
    case Nk::kOperator:
      return !IsAssignment(n->op) && n->op != Tk::kEq;
    default:
      return true;
  }
}

}  // namespace

MacroNode* MacroParse(const TokenList& tokens) {
  MacroNode* root = Parser(tokens).Whole();
  if (root != nullptr && !RootAllowed(root)) {
    FreeExpression(root);
    return nullptr;
  }
  return root;
}

}  // namespace lv::macro
