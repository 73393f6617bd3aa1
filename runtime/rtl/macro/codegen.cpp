// The macro code generator: writes the pcode of an expression tree.
// Symbols are named by 32-bit DynSymbol handles (the P opcodes), found or
// created at compile time. The generator keeps the stack depth that the
// code reaches, from the opcode table's effects, so that a form which
// would leave no value or an unbalanced stack fails to compile instead of
// corrupting the stack at run time.
#include <bit>
#include <cstdio>
#include <cstring>

#include "rtl/console.h"
#include "rtl/macro/compiler.h"
#include "vm/opcodes.h"
#include "vm/symbols.h"

namespace lv::macro {

namespace {

// Turns one expression tree into pcode in a single recursive walk, appending bytes to the caller's
// buffer. Push and PushOther generate nodes for their value, while Store generates a target that
// consumes the item already on top of the stack. Both go through the emitters, which add each
// opcode's stack effect to a running depth, and the root is accepted only if that depth ends at
// the expected level. A code block in the tree gets a nested generator with its own depth and
// parameter list but the same buffer. Failure is a false return that leaves partial code behind,
// so the caller must discard the buffer.
bool IsAssignOp(Tk t) {
  return t == Tk::kAssign || t == Tk::kPlusAssign || t == Tk::kMinusAssign || t == Tk::kMultAssign ||
         t == Tk::kDivAssign || t == Tk::kModAssign || t == Tk::kPowAssign;
}

// A compound assignment token maps to the same opcode as its plain operator, so += yields PLUS.
// Plain kAssign has no operator and would fall to NOP; Push routes assignments away first, and
// Assign asks for an opcode only when the operator is compound.
Op BinaryOpcode(Tk t) {
  switch (t) {
    case Tk::kOr:
      return Op::OR;
    case Tk::kAnd:
      return Op::AND;
    case Tk::kEq:
      return Op::EQ;
    case Tk::kExactEq:
      return Op::EXACTEQ;
    case Tk::kLt:
      return Op::LT;
    case Tk::kGt:
      return Op::GT;
    case Tk::kLe:
      return Op::LE;
    case Tk::kGe:
      return Op::GE;
    case Tk::kNe:
      return Op::NE;
    case Tk::kInstr:
      return Op::INSTR;
    case Tk::kPlus:
    case Tk::kPlusAssign:
      return Op::PLUS;
    case Tk::kMinus:
    case Tk::kMinusAssign:
      return Op::MINUS;
    case Tk::kMult:
    case Tk::kMultAssign:
      return Op::MULT;
    case Tk::kDiv:
    case Tk::kDivAssign:
      return Op::DIV;
    case Tk::kMod:
    case Tk::kModAssign:
      return Op::MOD;
    case Tk::kPow:
    case Tk::kPowAssign:
      return Op::POWER;
    default:
      return Op::NOP;
  }
}

// The comparison is exact and case-sensitive, which works for names taken from the lexer's
// upper-cased copy.
bool IsOneOf(std::string_view name, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (name == n) return true;
  return false;
}

class Generator {
 public:
  explicit Generator(CodeBuffer* out) : out_(out) {}

  // Value mode starts at depth 0 and must end with exactly one item. Assignment mode starts with
  // the value already on the stack and must end with none, so a target that leaves something
  // behind is refused.
  bool Root(const MacroNode* root, bool assignment_mode) {
    if (assignment_mode) {
      depth_ = 1;  // the value to store
      return Store(root) && depth_ == 0 && fits_;
    }
    return Push(root) && depth_ == 1 && fits_;
  }

 private:
  // --- emitting ----------------------------------------------------------------
  void Byte(uint8_t b) { out_->push_back(b); }
  // Operands are written low byte first: 0x012C becomes 2C 01. Put does no capacity check, so the
  // Reserve before it must cover each byte that follows.
  void U16(uint16_t v) {
    out_->Reserve(2);
    out_->Put(uint8_t(v));
    out_->Put(uint8_t(v >> 8));
  }
  void U32(uint32_t v) {
    out_->Reserve(4);
    out_->Put(uint8_t(v));
    out_->Put(uint8_t(v >> 8));
    out_->Put(uint8_t(v >> 16));
    out_->Put(uint8_t(v >> 24));
  }
  // An opcode with the table's fixed stack effect.
  void Emit(Op op) {
    const OpInfo& info = kOpInfo[uint8_t(op)];
    Byte(uint8_t(op));
    depth_ += info.pushes - info.pops;
  }
  // Reserves the opcode and its operand together, so there is one growth check for three bytes.
  // The operand does not influence the depth; opcodes whose effect varies with a count go through
  // EmitN.
  void Emit16(Op op, uint16_t v) {
    const OpInfo& info = kOpInfo[uint8_t(op)];
    out_->Reserve(3);
    out_->Put(uint8_t(op));
    out_->Put(uint8_t(v));
    out_->Put(uint8_t(v >> 8));
    depth_ += info.pushes - info.pops;
  }
  // An opcode whose effect depends on its operand, a count. A count that
  // does not fit the operand makes the text fail to compile.
  void EmitN(Op op, size_t n, int pops, int pushes) {
    // Generation carries on with a truncated count; the flag makes Root, or Block for a nested
    // generator, reject the result at the end.
    if (n > 0xFFFF) fits_ = false;
    Byte(uint8_t(op));
    U16(uint16_t(n));
    depth_ += pushes - pops;
  }
  void EmitSym(Op op, std::string_view name) {
    Emit(op);
    U32(SymbolHandle(SymbolFind(name)));
  }
  void PushString(std::string_view text) {
    if (text.empty()) {
      Emit(Op::PUSHNULLSTR);
      return;
    }
    // PUSHSTR holds its length in one byte, so long text is cut into pieces of at most 255
    // characters that are joined at run time. A text of 600 characters becomes pieces of 255, 255
    // and 90, with a PLUS after the second and the third.
    size_t at = 0;
    do {
      const size_t n = text.size() - at < 255 ? text.size() - at : 255;
      Emit(Op::PUSHSTR);
      // Room for the length byte, the characters and a closing zero; the length byte does not
      // count the zero.
      out_->Reserve(n + 2);
      out_->Put(uint8_t(n));
      for (size_t i = 0; i < n; ++i) out_->Put(uint8_t(text[at + i]));
      out_->Put(0);
      if (at != 0) Emit(Op::PLUS);
      at += n;
    } while (at < text.size());
  }
  // Callers must have checked the kind with IsSmallConstant or a case label, because any other
  // kind lands in the default branch and has its number cut to 16 bits.
  void PushWordConstant(const MacroNode* n) {
    switch (n->kind) {
      case Nk::kZero:
        Emit(Op::PUSHZERO);
        break;
      case Nk::kOne:
        Emit(Op::PUSHONE);
        break;
      default:
        Emit16(Op::PUSHWORD, uint16_t(n->number));
        break;
    }
  }
  static bool IsSmallConstant(const MacroNode* n) {
    return n->kind == Nk::kZero || n->kind == Nk::kOne || n->kind == Nk::kWord;
  }

  // The innermost block's parameter n (1-based), or 0.
  uint16_t Param(std::string_view name) const {
    // Outside a code block there is no list, so names resolve through symbols. Only the current
    // block's list is searched: in {|a| {|b| a + b}} the inner block finds b here, but a is
    // emitted as a symbol lookup.
    if (params_ == nullptr) return 0;
    // With a duplicated name the first position wins. Positions start at 1 so that 0 can mean "not
    // a parameter", which lets callers test the result directly in an if.
    for (size_t i = 0; i < params_->size(); ++i)
      if ((*params_)[i] == name) return uint16_t(i + 1);
    return 0;
  }

  // --- values ---------------------------------------------------------------------
  // The commonest nodes, constants and the operators between them, here;
  // the rest in PushOther, whose larger frame they do not pay for.
  bool Push(const MacroNode* n) {
    switch (n->kind) {
      case Nk::kZero:
      case Nk::kOne:
      case Nk::kWord:
        PushWordConstant(n);
        return true;
      case Nk::kOperator:
        // Assignments share the operator node kind but must not push their left side as a plain
        // operand; leaving the switch hands them to PushOther, which calls Assign.
        if (IsAssignOp(n->op)) break;
        if (!Push(n->kids[0]) || !Push(n->kids[1])) return false;
        Emit(BinaryOpcode(n->op));
        return true;
      default:
        break;
    }
    return PushOther(n);
  }

  bool PushOther(const MacroNode* n) {
    switch (n->kind) {
      case Nk::kNil:
        Emit(Op::PUSHNIL);
        return true;
      case Nk::kZero:
      case Nk::kOne:
      case Nk::kWord:
        PushWordConstant(n);
        return true;
      case Nk::kInt:
        Emit16(Op::PUSHINT, uint16_t(n->number));
        return true;
      case Nk::kDouble: {
        Emit(Op::PUSHDBL);
        Byte(uint8_t(n->width));
        Byte(uint8_t(n->decimals));
        // The double travels as its raw 64-bit pattern, lowest byte first, after one byte each for
        // width and decimals.
        const auto bits = std::bit_cast<uint64_t>(n->value);
        for (int i = 0; i < 8; ++i) Byte(uint8_t(bits >> (8 * i)));
        return true;
      }
      case Nk::kEmptyString:
        Emit(Op::PUSHNULLSTR);
        return true;
      case Nk::kString:
        PushString(n->text);
        // Only text under 256 characters, which fits a single PUSHSTR, gets macro handling. A
        // macro variable's string is evaluated, and a literal containing "&" has its text
        // substituted; a string marked macro_string is pushed as it stands. Longer text stays a
        // plain string.
        if (n->text.size() < 256) {
          if (n->macro_var) {
            Emit(Op::MACROPUSH);
          } else if (!n->macro_string && n->text.find('&') != std::string_view::npos) {
            Emit(Op::MACROSUBST);
          }
        }
        return true;
      case Nk::kLogical:
        Emit(n->logical ? Op::PUSHTRUE : Op::PUSHFALSE);
        return true;
      case Nk::kArray:
        for (const MacroNode* e : n->kids)
          if (!Push(e)) return false;
        // The elements are left on the stack in order and ARRAYLIT replaces them all with one
        // array, so an empty list still yields one item.
        EmitN(Op::ARRAYLIT, n->kids.size(), int(n->kids.size()), 1);
        return true;
      case Nk::kIdent:
        if (uint16_t p = Param(n->text)) {
          Emit16(Op::PUSHLOCAL, p);
        } else {
          EmitSym(Op::PUSHVARP, n->text);
        }
        return true;
      case Nk::kRefIdent:
        if (uint16_t p = Param(n->text)) {
          Emit16(Op::PUSHLOCALREF, p);
        } else {
          EmitSym(Op::PUSHMEMVARREFP, n->text);
        }
        return true;
      case Nk::kSubscript:
        if (!Push(n->kids[0])) return false;
        for (size_t i = 1; i < n->kids.size(); ++i)
          if (!Index(n->kids[i], false)) return false;
        return true;
      case Nk::kCall:
        return Call(n);
      case Nk::kList:
        // Each value except the last is dropped before the next is generated, so the list is worth
        // its last expression. An empty list emits nothing and leaves the depth one short, which
        // the depth checks then catch.
        for (size_t i = 0; i < n->kids.size(); ++i) {
          if (i != 0) Emit(Op::POP);
          if (!Push(n->kids[i])) return false;
        }
        if (n->amp) Emit(Op::MACROPUSH);
        return true;
      case Nk::kSend: {
        // The message symbol goes below the receiver and the arguments. With two arguments there
        // are three kids, the operand is 2, and SEND takes four items and leaves one.
        EmitSym(Op::PUSHSYMP, n->text);
        for (const MacroNode* k : n->kids)
          if (!Push(k)) return false;
        const size_t args = n->kids.size() - 1;
        EmitN(Op::SEND, args, int(args) + 2, 1);
        return true;
      }
      case Nk::kAlias:
        return AliasPush(n);
      case Nk::kOperator:
        if (IsAssignOp(n->op)) return Assign(n);
        if (!Push(n->kids[0]) || !Push(n->kids[1])) return false;
        Emit(BinaryOpcode(n->op));
        return true;
      case Nk::kNot:
        if (!Push(n->kids[0])) return false;
        Emit(Op::NOT);
        return true;
      case Nk::kNegate:
        if (NegatedConstant(n->kids[0])) return true;
        if (!Push(n->kids[0])) return false;
        Emit(Op::NEGATE);
        return true;
      case Nk::kPreInc:
      case Nk::kPreDec:
        // Prefix increment and decrement have no code here; the compile fails without the message
        // below.
        return false;
      case Nk::kBlock:
        return Block(n);
    }
    // Each kind in Nk returns from the switch, so this point is reached only by a node whose kind
    // is outside the enumeration.
    char text[48];
    std::snprintf(text, sizeof text, "PushExpression() de tipo: %ld", long(n->kind));
    ErrorOutput(text);
    return false;
  }

  // A minus sign before a number is part of the literal, as in compiled
  // code: the constant keeps its width and decimals.
  bool NegatedConstant(const MacroNode* k) {
    if (k->kind == Nk::kZero || k->kind == Nk::kOne || k->kind == Nk::kWord || k->kind == Nk::kInt) {
      if (k->number == 0) {
        Emit(Op::PUSHZERO);
      } else {
        // The negative number is stored in two's complement: 5 becomes 65531, which is 0xFFFB.
        Emit16(Op::PUSHINT, uint16_t(-k->number));
      }
      return true;
    }
    if (k->kind != Nk::kDouble) return false;
    // 32768 does not fit a positive signed 16-bit operand and arrives as a double, but -32768 does
    // fit, so this one value is brought back to an integer constant.
    if (k->value == 32768 && k->decimals == 0 && k->width == 10) {
      Emit16(Op::PUSHINT, uint16_t(-32768));
      return true;
    }
    // The tree is const, so the sign is changed in a local node. It can live on the C++ stack
    // because generating it only copies its values into the buffer.
    MacroNode copy;
    copy.kind = Nk::kDouble;
    copy.value = -k->value;
    copy.width = k->width;
    copy.decimals = k->decimals;
    return Push(&copy);
  }

  // Expects the array on the stack. A small constant index goes into the opcode's operand; any
  // other index is pushed as an item first. With store set, the value to be stored lies below the
  // array.
  bool Index(const MacroNode* index, bool store) {
    if (IsSmallConstant(index)) {
      Emit16(store ? Op::ARRAYPUTN : Op::ARRAYGETN, uint16_t(index->number));
      return true;
    }
    if (!Push(index)) return false;
    Emit(store ? Op::ARRAYPUT : Op::ARRAYGET);
    return true;
  }

  // The body is written in place after BLOCK and its length, which is
  // filled in when the body is complete.
  bool Block(const MacroNode* n) {
    if (n->params.size() > 0xFF) return false;
    Emit16(Op::BLOCK, 0);
    // Kept as an offset, not a pointer, since the buffer may move as it grows. The two bytes just
    // before it are the length operand to be filled in.
    const size_t start = out_->size();
    // The body runs on a stack level of its own, so its depth is counted from 0 and does not
    // disturb the enclosing count.
    Generator inner(out_);
    inner.params_ = &n->params;
    if (!n->params.empty()) {
      inner.Byte(uint8_t(Op::FRAME));
      inner.Byte(uint8_t(n->params.size()));
      inner.Byte(0);
    }
    for (size_t i = 0; i < n->kids.size(); ++i) {
      if (i != 0) inner.Emit(Op::POP);
      // The depth must be exactly 1 after each body expression; the POP before the next one brings
      // it back to 0, so the block ends with one value.
      if (!inner.Push(n->kids[i]) || inner.depth_ != 1) return false;
    }
    inner.Emit(Op::ENDBLOCK);
    const size_t length = out_->size() - start;
    // The nested generator's flag is separate from the outer one and would be lost if it were not
    // tested here. The length covers FRAME and ENDBLOCK as well and must fit 16 bits.
    if (!inner.fits_ || length > 0xFFFF) return false;
    (*out_)[start - 2] = uint8_t(length);
    (*out_)[start - 1] = uint8_t(length >> 8);
    return true;
  }

  bool Args(const MacroNode* n) {
    for (const MacroNode* a : n->kids)
      if (!Push(a)) return false;
    return true;
  }

  // Handles three forms in turn: functions with an inline opcode, IF/IIF as jumps, and ordinary
  // calls through FUNCTION. In each of them a call ends up leaving one item.
  bool Call(const MacroNode* n) {
    const size_t argc = n->kids.size();
    if (n->opcode != 0) {
      const Op op = Op(n->opcode);
      // The block's frame slot holds the EVAL symbol, as in every call.
      if (op == Op::EVAL) EmitSym(Op::PUSHSYMP, "EVAL");
      if (!Args(n)) return false;
      if (op == Op::EVAL) {
        // The kids are the block followed by its arguments, while the operand counts only the
        // arguments. EVAL with a block and two arguments has operand 2 and takes four items: the
        // symbol, the block and both arguments.
        EmitN(Op::EVAL, n->operand, int(argc) + 1, 1);
      } else if (kOpInfo[n->opcode].name == nullptr || op == Op::BREAK) {
        // BREAK never returns; the opcodes without a handler stop the
        // program. Either way nothing follows at run time.
        Byte(n->opcode);
        // Counts the call as if it had returned one value, so the surrounding expression still
        // balances: two arguments raise the depth by 2 and this lowers it by 1.
        depth_ += 1 - int(argc);
      } else {
        Emit(op);
      }
      return true;
    }
    // The branches become jumps so that only the chosen one is evaluated. This needs exactly three
    // arguments, and a name built by a macro does not qualify because it is known only at run
    // time.
    if (!n->amp && !n->macro_string && (n->text == "IF" || n->text == "IIF")) {
      if (argc != 3 || !Push(n->kids[0])) return false;
      const size_t to_else = Forward(Op::JUMPFALSE);
      if (!Push(n->kids[1])) return false;
      const size_t to_end = Forward(Op::JUMP);
      --depth_;  // only one branch runs
      // The false jump is patched after the JUMP that closes the true branch, so it lands on the
      // first byte of the third argument.
      if (!Patch(to_else) || !Push(n->kids[2])) return false;
      return Patch(to_end);
    }
    // Both branches leave two items below the arguments, the function symbol and a NIL, which is
    // why FUNCTION takes argc + 2. For a macro name the symbol is made from the string at run
    // time.
    if (n->macro_string) {
      PushString(n->text);
      Emit(Op::MACROSYM);
      Emit(Op::PUSHNIL);
    } else {
      EmitSym(Op::PUSHSYMNILP, n->text);
    }
    if (!Args(n)) return false;
    EmitN(Op::FUNCTION, argc, int(argc) + 2, 1);
    return true;
  }
  size_t Forward(Op op) {
    Emit(op);
    U16(0);
    // Answers the offset of the empty operand, to be handed to Patch once the target is reached.
    return out_->size() - 2;
  }
  // Points the forward jump whose operand is at `at` to the end of the
  // code; false when the distance does not fit the signed 16-bit operand.
  [[nodiscard]] bool Patch(size_t at) {
    // The distance counts from the byte after the operand: with the operand at 10 and the code
    // ending at 40, it is 28.
    const size_t rel = out_->size() - (at + 2);
    if (rel > 0x7FFF) return false;
    (*out_)[at] = uint8_t(rel);
    (*out_)[at + 1] = uint8_t(rel >> 8);
    return true;
  }

  // --- aliases ------------------------------------------------------------------------
  // a->b->c is generated as b->c.
  static const MacroNode* Innermost(const MacroNode* alias_part) {
    // For a->b->c the alias part is itself the node a->b, and its field b is returned. A
    // parenthesised, "&" or otherwise non-identifier field cannot serve as an alias, so the result
    // is null.
    while (alias_part->kind == Nk::kAlias) {
      const MacroNode* field = alias_part->kids[1];
      if (alias_part->parens || alias_part->amp_field || field->kind != Nk::kIdent) return nullptr;
      alias_part = field;
    }
    return alias_part;
  }

  bool AliasPush(const MacroNode* n) {
    const MacroNode* a = Innermost(n->kids[0]);
    const MacroNode* f = n->kids[1];
    if (a == nullptr || n->amp_field) return false;  // alias->&term has no code
    enum { kArea, kMemvar, kField, kMacro } kind = kArea;
    // The reserved alias words count only before a plain field name. Before a parenthesised
    // expression they are treated like any other alias, since a work area has to be selected for
    // it.
    const bool plain_field = !n->parens;
    if (IsSmallConstant(a)) {
      PushWordConstant(a);
    } else if (a->kind == Nk::kIdent && plain_field && IsOneOf(a->text, {"M", "MEMV", "MEMVA", "MEMVAR"})) {
      kind = kMemvar;
    } else if (a->kind == Nk::kIdent && plain_field &&
               IsOneOf(a->text, {"FIEL", "FIELD", "_FIE", "_FIEL", "_FIELD"})) {
      kind = kField;
    } else if (a->kind == Nk::kIdent && a->amp) {
      PushString(a->text);
      Emit(Op::MACROALIAS);
      kind = kMacro;
    } else if (a->kind == Nk::kIdent) {
      EmitSym(Op::PUSHALIASP, a->text);
    } else if (a->kind == Nk::kList) {
      if (!Push(a)) return false;
      kind = kMacro;
    } else {
      return false;
    }
    if (n->parens) {
      // The alias is already on the stack; the expression is generated between the two opcodes so
      // that it runs while that alias is in effect.
      Emit(Op::ALIASBEGIN);
      if (!Push(f)) return false;
      Emit(Op::ALIASEND);
      return true;
    }
    if (f->kind != Nk::kIdent || f->amp) return false;
    switch (kind) {
      case kMemvar:
        EmitSym(Op::PUSHMEMVARP, f->text);
        break;
      case kField:
        EmitSym(Op::PUSHFIELDP, f->text);
        break;
      case kArea:
        EmitSym(Op::PUSHALIASFIELDP, f->text);
        break;
      case kMacro:
        // The alias value is already on the stack from above, so only the field name is added
        // before the run-time lookup.
        PushString(f->text);
        Emit(Op::MACROALIASPUSH);
        break;
    }
    return true;
  }

  // Stores the item on the stack top into an alias target.
  bool AliasStore(const MacroNode* n) {
    const MacroNode* a = Innermost(n->kids[0]);
    const MacroNode* f = n->kids[1];
    if (a == nullptr || n->parens || n->amp_field || f->kind != Nk::kIdent || f->amp) return false;
    if (a->kind == Nk::kIdent && a->text == "M") {
      EmitSym(Op::POPMEMVARP, f->text);
      return true;
    }
    if (a->kind == Nk::kIdent && (a->text == "FIELD" || a->text == "_FIELD")) {
      EmitSym(Op::POPFIELDP, f->text);
      return true;
    }
    if ((a->kind == Nk::kIdent && a->amp) || a->kind == Nk::kList) {
      // The alias is known only at run time: the store is compiled then,
      // from the alias text and the field name.
      if (a->kind == Nk::kList) {
        if (!Push(a)) return false;
      } else {
        PushString(a->text);
      }
      // The stack now holds the value to store, the alias text and the field name, in that order
      // from the bottom up.
      PushString(f->text);
      Emit(Op::MACROALIASPOP);
      return true;
    }
    if (IsSmallConstant(a)) {
      PushWordConstant(a);
    } else if (a->kind == Nk::kIdent) {
      EmitSym(Op::PUSHALIASP, a->text);
    } else {
      return false;
    }
    EmitSym(Op::POPALIASFIELDP, f->text);
    return true;
  }

  // --- assignments ----------------------------------------------------------------------
  // Stores the item on the stack top into target.
  bool Store(const MacroNode* t) {
    switch (t->kind) {
      case Nk::kIdent:
        if (t->amp) {
          // The variable's content names the real target, so it is read first and MACROPOP
          // performs the store at run time.
          EmitSym(Op::PUSHVARP, t->text);
          Emit(Op::MACROPOP);
        } else if (uint16_t p = Param(t->text)) {
          Emit16(Op::POPLOCAL, p);
        } else {
          EmitSym(Op::POPMEMVARP, t->text);
        }
        return true;
      case Nk::kString:
        if (!t->macro_string) return false;
        PushString(t->text);
        Emit(Op::MACROPOP);
        return true;
      case Nk::kSubscript:
        if (!Push(t->kids[0])) return false;
        // All indexes but the last are reads that walk down to the innermost array; only the last
        // one stores. For x[1, 2] that is ARRAYGETN 1, then ARRAYPUTN 2.
        for (size_t i = 1; i + 1 < t->kids.size(); ++i)
          if (!Index(t->kids[i], false)) return false;
        return Index(t->kids.back(), true);
      case Nk::kList:
        // Parentheses around a single target are transparent; a longer list or one prefixed with
        // "&" cannot be stored into.
        return t->kids.size() == 1 && !t->amp && Store(t->kids[0]);
      case Nk::kAlias:
        return AliasStore(t);
      default:
        return false;
    }
  }

  bool Assign(const MacroNode* n) {
    const MacroNode* target = n->kids[0];
    const MacroNode* value = n->kids[1];
    const bool compound = n->op != Tk::kAssign;
    // Assigning to a message sends a setter named with a leading underscore, so o:x := 5 sends _X
    // with 5. What that send returns is the value of the assignment, hence no DUP here.
    if (target->kind == Nk::kSend) {
      if (target->parens) return false;
      // The message name has at most kMaxSymbolName - 1 characters.
      char setter[kMaxSymbolName + 1];
      setter[0] = '_';
      std::memcpy(setter + 1, target->text.data(), target->text.size());
      EmitSym(Op::PUSHSYMP, std::string_view(setter, target->text.size() + 1));
      if (!Push(target->kids[0])) return false;
      // The setter symbol and receiver stay on the stack while the current value is fetched by a
      // second send. The receiver's code is generated twice, so an expression such as f():x += 1
      // calls f twice.
      if (compound) {
        EmitSym(Op::PUSHSYMP, target->text);
        if (!Push(target->kids[0])) return false;
        EmitN(Op::SEND, 0, 2, 1);
      }
      if (!Push(value)) return false;
      if (compound) Emit(BinaryOpcode(n->op));
      EmitN(Op::SEND, 1, 3, 1);
      return true;
    }
    if (compound && !Push(target)) return false;
    if (!Push(value)) return false;
    if (compound) Emit(BinaryOpcode(n->op));
    // Store consumes one item, so the copy remains as the value of the assignment expression and
    // allows it to be nested in another one.
    Emit(Op::DUP);
    return Store(target);
  }

  CodeBuffer* out_;
  int depth_ = 0;
  bool fits_ = true;  // every count fitted its operand
  const ArenaList<std::string_view>* params_ = nullptr;
};

}  // namespace

bool GenerateRoot(CodeBuffer* buffer, const MacroNode* root, bool assignment_mode) {
  return Generator(buffer).Root(root, assignment_mode);
}

}  // namespace lv::macro
