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
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <new>

#include "rtl/console.h"
#include "rtl/macro/compiler.h"
#include "vm/intrinsics.h"
#include "vm/symbols.h"

namespace lv::macro {

MacroNode* NodeNew(Arena* arena, Nk kind) {
  MacroNode* n = new (arena->Take(sizeof(MacroNode))) MacroNode{};
  n->kind = kind;
  return n;
}

void FreeExpression(MacroNode* node) {
  if (node == nullptr) return;
  if (uint8_t(node->kind) < uint8_t(Nk::kNil) || uint8_t(node->kind) > uint8_t(Nk::kPreDec)) {
    char text[48];
    std::snprintf(text, sizeof text, "FreeExpression() de tipo: %ld", long(node->kind));
    ErrorOutput(text);
    return;
  }
  for (MacroNode* kid : node->kids) FreeExpression(kid);
}

namespace {

constexpr bool IsAssignment(Tk t) {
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
constexpr int PriorityOf(Tk t) {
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
// The same, by table: it is asked for every token after a term.
constexpr std::array<uint8_t, 256> BuildPriorities() {
  std::array<uint8_t, 256> t{};
  for (int k = 0; k < 256; ++k) t[k] = uint8_t(PriorityOf(Tk(k)));
  return t;
}
constexpr std::array<uint8_t, 256> kPriorities = BuildPriorities();
int Priority(Tk t) { return kPriorities[uint8_t(t)]; }

bool IsAssignNode(const MacroNode* n) { return n->kind == Nk::kOperator && IsAssignment(n->op); }

// .NOT. placed on the first operand down the .AND./.OR. left chain.
MacroNode* PlaceNot(Arena* arena, MacroNode* not_node, MacroNode* operand) {
  MacroNode* result = operand;
  MacroNode** slot = &result;
  while ((*slot)->kind == Nk::kOperator && ((*slot)->op == Tk::kAnd || (*slot)->op == Tk::kOr))
    slot = &(*slot)->kids[0];
  not_node->kids.Push(arena, *slot);
  *slot = not_node;
  return result;
}

std::string_view Name(const MacroToken& t) {
  return std::string_view(t.text, t.length < kMaxSymbolName ? t.length : kMaxSymbolName);
}

// The value of a number's digits, read as the module compiler reads
// literals: correctly rounded. Digits that make an integer of at most 15
// figures, with a point after at most 22 of them, give the same double by
// exact arithmetic (the integer is exact, and so is the power of ten it is
// divided by, and one division rounds correctly); anything longer is read
// by from_chars.
double NumberValue(const char* first, const char* last) {
  static constexpr double kTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                     1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  uint64_t whole = 0;
  uint32_t figures = 0, decimals = 0;
  bool point = false;
  for (const char* c = first; c < last; ++c) {
    if (*c == '.') {
      point = true;
      continue;
    }
    whole = whole * 10 + uint64_t(*c - '0');
    ++figures;
    if (point) ++decimals;
  }
  if (figures <= 15 && decimals <= 22) {
    const double v = double(whole);
    return decimals == 0 ? v : v / kTens[decimals];
  }
  double v = 0;
  (void)std::from_chars(first, last, v);
  return v;
}

// Each unit of an Expression (a unary term, with the operator that follows
// it) consumes a token at least, so the units of all the expressions being
// read at one time fit one stack of kMaxTokens entries.
constexpr uint32_t kUnitStack = kMaxTokens + 1;

class Parser {
 public:
  Parser(const TokenList& list, Arena* arena) : t_(list.tokens), end_(list.count), arena_(arena) {}

  MacroNode* Whole() {
    MacroNode* root = Expression();
    if (root == nullptr || pos_ != end_) return nullptr;
    return root;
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
  MacroNode* Make(Nk kind) { return NodeNew(arena_, kind); }
  void Add(MacroNode* to, MacroNode* kid) { to->kids.Push(arena_, kid); }

  // Rule 1. The units (unary terms) and the infix operators between them
  // are read left to right; an assignment takes the whole rest as its
  // right-hand side. The tree is then built from the right: each operator
  // node N, with its left unit, is joined to the tree R of what follows it
  // by the priority rule: N goes down R's left spine past the operators of
  // priority at or below its own (assignments and other terms stop it) and
  // takes the place of the first one that stops it, which becomes N's
  // right operand. The spine's priorities never fall going down, so it is
  // kept as a stack and each node is passed over once.
  MacroNode* Expression() {
    const uint32_t base = units_top_;
    MacroNode* tree = ExpressionFrom(base);
    units_top_ = base;
    return tree;
  }

  // The units of this expression go on the unit stack from `base`, each
  // with the operator that follows it; a nested expression stacks its own
  // above them and takes them off again.
  MacroNode* ExpressionFrom(uint32_t base) {
    while (true) {
      MacroNode* u = Unary();
      if (u == nullptr) return nullptr;
      if (Cur() == Tk::kNot) return nullptr;  // .NOT. right after a complete term
      const Tk op = Cur();
      if (Priority(op) == 0) {
        units_[units_top_++] = u;
        break;
      }
      ++pos_;
      if (Cur() == Tk::kNot && !(IsAssignment(op) || op == Tk::kOr || op == Tk::kAnd || op == Tk::kEq))
        return nullptr;
      if (IsAssignment(op)) {
        MacroNode* rest = Expression();
        if (rest == nullptr) return nullptr;
        MacroNode* a = Make(Nk::kOperator);
        a->op = op;
        Add(a, u);
        Add(a, rest);
        units_[units_top_++] = a;
        break;
      }
      units_[units_top_] = u;
      ops_[units_top_] = op;
      ++units_top_;
    }
    MacroNode* tree = units_[units_top_ - 1];
    const uint32_t op_count = units_top_ - 1 - base;
    if (op_count == 0) return tree;
    // The spine holds distinct operator nodes, one per operator token at
    // most, so kUnitStack entries are enough.
    uint32_t spine_top = 0;
    for (MacroNode* at = tree; at->kind == Nk::kOperator && !IsAssignment(at->op); at = at->kids[0])
      spine_[spine_top++] = at;
    for (uint32_t i = op_count; i-- > 0;) {
      MacroNode* n = Make(Nk::kOperator);
      const Tk op = ops_[base + i];
      n->op = op;
      Add(n, units_[base + i]);
      const int priority = Priority(op);
      MacroNode* at = nullptr;
      while (spine_top != 0 && Priority(spine_[spine_top - 1]->op) > priority) at = spine_[--spine_top];
      if (at == nullptr) at = spine_top == 0 ? tree : spine_[spine_top - 1]->kids[0];
      Add(n, at);
      if (spine_top == 0) {
        tree = n;
      } else {
        spine_[spine_top - 1]->kids[0] = n;
      }
      spine_[spine_top++] = n;
    }
    return tree;
  }

  // Rule 2.
  MacroNode* Unary() {
    switch (Cur()) {
      case Tk::kNot: {
        ++pos_;
        MacroNode* operand = Expression();
        if (operand == nullptr || IsAssignNode(operand)) return nullptr;
        return PlaceNot(arena_, Make(Nk::kNot), operand);
      }
      case Tk::kMinus:
      case Tk::kPlus: {
        const bool minus = Take().kind == Tk::kMinus;
        if (Cur() == Tk::kNot) return nullptr;
        MacroNode* operand = Unary();
        if (operand == nullptr || IsAssignNode(operand)) return nullptr;
        if (!minus) return operand;
        MacroNode* n = Make(Nk::kNegate);
        Add(n, operand);
        return n;
      }
      case Tk::kInc:
      case Tk::kDec: {
        const bool inc = Take().kind == Tk::kInc;
        if (Cur() == Tk::kNot || Cur() == Tk::kPlus || Cur() == Tk::kMinus) return nullptr;
        MacroNode* operand = Unary();
        if (operand == nullptr || IsAssignNode(operand)) return nullptr;
        MacroNode* n = Make(inc ? Nk::kPreInc : Nk::kPreDec);
        Add(n, operand);
        return n;
      }
      default:
        break;
    }
    const bool amp = Accept(Tk::kMacro);
    MacroNode* p = Primary(amp);
    if (p == nullptr) return nullptr;
    if (amp) {
      const Nk k = p->kind;
      const bool macro_string = k == Nk::kString && p->macro_string;
      if (!(k == Nk::kNil || k == Nk::kIdent || k == Nk::kCall || k == Nk::kList || macro_string))
        return nullptr;
    }
    return Postfix(p);
  }

  // Rule 3.
  MacroNode* Primary(bool amp) {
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
        MacroNode* n = Make(Nk::kString);
        n->text = std::string_view(tok.unchanged + 1, tok.length - 2u);
        return n;
      }
      case Tk::kTrue:
      case Tk::kFalse: {
        ++pos_;
        MacroNode* n = Make(Nk::kLogical);
        n->logical = tok.kind == Tk::kTrue;
        return n;
      }
      case Tk::kIdent:
        return IdentOrCall(amp);
      case Tk::kLParen: {
        ++pos_;
        MacroNode* n = Make(Nk::kList);
        n->amp = amp;
        while (true) {
          if (Cur() == Tk::kComma || Cur() == Tk::kRParen) {
            Add(n, Make(Nk::kNil));  // an empty element
          } else {
            MacroNode* e = Argument();
            if (e == nullptr) return nullptr;
            Add(n, e);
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

  MacroNode* Number(const MacroToken& tok) {
    std::string_view s(tok.text, tok.length);
    if (s.size() <= 4) {
      // Up to four digits and no point: an integer of at most 9999, which
      // the general path below reads to the same node.
      int32_t i = 0;
      size_t k = 0;
      while (k < s.size() && s[k] != '.') i = i * 10 + (s[k++] - '0');
      if (k == s.size()) {
        MacroNode* n = Make(i == 0 ? Nk::kZero : i == 1 ? Nk::kOne : Nk::kWord);
        n->number = i;
        return n;
      }
    }
    size_t point = 0;  // a number holds one point at most
    while (point < s.size() && s[point] != '.') ++point;
    if (point == s.size()) point = std::string_view::npos;
    double v = 0;
    const char* last = s.data() + s.size();
    if (!s.empty() && s.back() == '.') --last;
    if (last > s.data()) v = NumberValue(s.data(), last);
    if (point == std::string_view::npos) {
      if (v <= 32767) {
        const int32_t i = int32_t(v);
        MacroNode* n = Make(i == 0 ? Nk::kZero : i == 1 ? Nk::kOne : i <= 9999 ? Nk::kWord : Nk::kInt);
        n->number = i;
        return n;
      }
      MacroNode* n = Make(Nk::kDouble);
      n->value = v;
      n->width = uint16_t(std::min<size_t>((s.size() > 9 ? s.size() : 9) + 1, 255));
      return n;
    }
    const size_t decimals = s.size() - point - 1;
    MacroNode* n = Make(Nk::kDouble);
    n->value = v;
    n->decimals = uint16_t(std::min<size_t>(decimals, 255));
    n->width = uint16_t(std::min<size_t>((point > 10 ? point : 10) + decimals + 1, 255));
    return n;
  }

  // Rule 4.
  MacroNode* IdentOrCall(bool amp) {
    const MacroToken& tok = Take();
    MacroNode* n;
    if (tok.macro) {
      n = Make(Nk::kString);
      n->macro_string = true;
      if (amp) {
        n->macro_var = true;
        n->text = AmpText(tok);
      } else {
        n->text = std::string_view(tok.text, tok.length);
      }
    } else {
      n = Make(Nk::kIdent);
      n->amp = amp;
      n->text = Name(tok);
      if (n->text == "IF" && Cur() != Tk::kLParen && Cur() != Tk::kEnd) return nullptr;
    }
    if (amp && Cur() == Tk::kDot) ++pos_;  // the dot that may end a macro name
    if (Cur() != Tk::kLParen) return n;
    ++pos_;
    MacroNode* call = Make(Nk::kCall);
    call->amp = amp;
    call->macro_string = tok.macro;
    call->text = n->text;
    if (!Arguments(call, Tk::kRParen)) return nullptr;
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

  // "&" and the text of the identifier token `tok`, which the "&" token
  // comes before: the two are one piece of the upper-cased copy when
  // nothing stands between them, otherwise they are joined in the arena.
  std::string_view AmpText(const MacroToken& tok) {
    const char* amp = t_[&tok - t_ - 1].text;
    if (amp + 1 == tok.text) return std::string_view(amp, tok.length + 1u);
    char* joined = static_cast<char*>(arena_->Take(tok.length + 1u));
    joined[0] = '&';
    std::memcpy(joined + 1, tok.text, tok.length);
    return std::string_view(joined, tok.length + 1u);
  }

  // Arguments or elements up to `close`: an empty one between commas or
  // before the closer is NIL; nothing at all is no argument.
  bool Arguments(MacroNode* into, Tk close) {
    if (Accept(close)) return true;
    while (true) {
      if (Cur() == Tk::kComma || Cur() == close) {
        Add(into, Make(Nk::kNil));
      } else {
        MacroNode* a = Argument();
        if (a == nullptr) return false;
        Add(into, a);
      }
      if (Accept(Tk::kComma)) continue;
      return Accept(close);
    }
  }

  // Rule 6.
  MacroNode* Argument() {
    if (!Accept(Tk::kRef)) return Expression();
    MacroNode* e = Expression();
    if (e == nullptr || e->kind != Nk::kIdent || e->amp) return nullptr;
    e->kind = Nk::kRefIdent;
    return e;
  }

  // Rule 5, after "{|".
  MacroNode* Block() {
    ++pos_;  // the opening bar
    MacroNode* n = Make(Nk::kBlock);
    if (!Accept(Tk::kBar)) {
      while (true) {
        if (Cur() != Tk::kIdent || t_[pos_].macro) return nullptr;
        const std::string_view name = Name(Take());
        for (const std::string_view p : n->params)
          if (p == name) return nullptr;
        n->params.Push(arena_, name);
        if (Accept(Tk::kComma)) continue;
        if (!Accept(Tk::kBar)) return nullptr;
        break;
      }
    }
    while (true) {
      MacroNode* e = Expression();
      if (e == nullptr) return nullptr;
      Add(n, e);
      if (Accept(Tk::kComma)) continue;
      if (!Accept(Tk::kRBrace)) return nullptr;
      return n;
    }
  }

  MacroNode* ArrayLiteral() {
    MacroNode* n = Make(Nk::kArray);
    if (!Arguments(n, Tk::kRBrace)) return nullptr;
    return n;
  }

  // Rule 7.
  MacroNode* Postfix(MacroNode* base) {
    while (true) {
      if (Cur() == Tk::kLSub) {
        MacroNode* s = Make(Nk::kSubscript);
        Add(s, base);
        while (Accept(Tk::kLSub)) {
          while (true) {
            MacroNode* e = Expression();
            if (e == nullptr) return nullptr;
            Add(s, e);
            if (Accept(Tk::kComma)) continue;
            if (!Accept(Tk::kRSub)) return nullptr;
            break;
          }
        }
        base = s;
        continue;
      }
      if (Accept(Tk::kColon)) {
        if (Cur() != Tk::kIdent || t_[pos_].macro) return nullptr;
        MacroNode* s = Make(Nk::kSend);
        const MacroToken& name = Take();
        s->text =
            std::string_view(name.text, name.length < kMaxSymbolName - 1 ? name.length : kMaxSymbolName - 1);
        Add(s, base);
        if (Accept(Tk::kLParen)) {
          s->parens = true;
          if (!Arguments(s, Tk::kRParen)) return nullptr;
        }
        if (Cur() == Tk::kAlias) return nullptr;
        base = s;
        continue;
      }
      if (Accept(Tk::kAlias)) {
        if (!AliasBaseAllowed(base)) return nullptr;
        MacroNode* a = Make(Nk::kAlias);
        Add(a, base);
        if (Cur() == Tk::kIdent && Peek() != Tk::kLParen) {
          MacroNode* f = IdentOrCall(false);
          if (f == nullptr) return nullptr;
          Add(a, f);
        } else if (Accept(Tk::kLParen)) {
          a->parens = true;
          MacroNode* list = Make(Nk::kList);
          while (true) {
            MacroNode* e = Expression();
            if (e == nullptr) return nullptr;
            Add(list, e);
            if (Accept(Tk::kComma)) continue;
            if (!Accept(Tk::kRParen)) return nullptr;
            break;
          }
          Add(a, list->kids.size() == 1 ? list->kids[0] : list);
        } else if (Accept(Tk::kMacro)) {
          a->amp_field = true;
          MacroNode* term = Unary();
          if (term == nullptr) return nullptr;
          Add(a, term);
        } else {
          return nullptr;
        }
        base = a;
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
  Arena* arena_;
  MacroNode* units_[kUnitStack];
  Tk ops_[kUnitStack];
  uint32_t units_top_ = 0;
  MacroNode* spine_[kUnitStack];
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

MacroNode* MacroParse(const TokenList& tokens, Arena* arena) {
  MacroNode* root = Parser(tokens, arena).Whole();
  if (root != nullptr && !RootAllowed(root)) {
    FreeExpression(root);
    return nullptr;
  }
  return root;
}

}  // namespace lv::macro
