// Expressions: the code for each tree node, name resolution and the
// stores of assignments (see compiler_internal.h).
#include "compiler_internal.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include "diag.h"
#include "vm/intrinsics.h"

namespace xbc::internal {

// Finds what a name means at this point, innermost first: the current block's parameters, the
// function's scope, then the module's. A name found nowhere is kUndeclared, which the callers turn
// into a lookup by name at run time.
Compiler::Resolved Compiler::Resolve(const std::string& name, int line) {
  if (InBlock()) {
    const auto& own = blocks_.back()->params;
    // Parameters are numbered from 1, as the operands of the local opcodes expect.
    for (size_t i = 0; i < own.size(); ++i)
      if (own[i] == name) return {Loc::kBlockParam, int(i + 1), ""};
    // The last entry of `blocks_` is the current block, already searched, so this covers the
    // enclosing ones. A parameter that the inner block redeclares was found above and never gets
    // here.
    for (size_t b = 0; b + 1 < blocks_.size(); ++b)
      for (const auto& p : blocks_[b]->params)
        if (p == name) Fail(line, "a code block cannot use " + name + ", a parameter of an enclosing block");
  }
  const Var* v = nullptr;
  if (fn_ && !in_static_init_) {
    auto it = fn_->scope.find(name);
    if (it != fn_->scope.end()) v = &it->second;
  } else if (fn_ && in_static_init_) {
    auto it = fn_->scope.find(name);
    if (it != fn_->scope.end()) {
      // Refused here instead of falling through, since the search would otherwise go on to a
      // module variable of the same name.
      if (it->second.kind == VarKind::kLocal) Fail(line, "a static initialiser cannot use the local " + name);
      v = &it->second;
    }
  }
  if (!v) {
    auto it = module_scope_.find(name);
    if (it != module_scope_.end()) v = &it->second;
  }
  if (!v) return {Loc::kUndeclared, 0, ""};
  switch (v->kind) {
    case VarKind::kLocal:
      return {Loc::kLocal, v->index, ""};
    case VarKind::kStatic:
      return {Loc::kStatic, v->index, ""};
    case VarKind::kMemvar:
      return {Loc::kMemvar, 0, ""};
    case VarKind::kField:
      return {Loc::kField, 0, v->alias};
  }
  return {Loc::kUndeclared, 0, ""};
}

// Marks every open block, not just the innermost: an inner block gets its creator's locals through
// the blocks around it, so each of those must be joined to them as well.
void Compiler::UsesCreatorLocals() {
  for (BlockCtx* b : blocks_) b->uses_locals = true;
}

// Emits the code that leaves the variable's value on the stack. A block's parameters live in its
// own frame and use the plain local opcodes; a local of the function read from inside a block
// needs the block-local form.
void Compiler::PushVar(const std::string& name, int line) {
  Resolved r = Resolve(name, line);
  switch (r.where) {
    case Loc::kBlockParam:
      C().Op16(Op::PUSHLOCAL, uint16_t(r.index));
      break;
    case Loc::kLocal:
      if (InBlock()) {
        UsesCreatorLocals();
        C().Op16(Op::PUSHBLOCKLOCAL, uint16_t(r.index));
      } else {
        C().Op16(Op::PUSHLOCAL, uint16_t(r.index));
      }
      break;
    case Loc::kStatic:
      C().Op16(Op::PUSHSTATIC, uint16_t(r.index));
      break;
    case Loc::kMemvar:
      C().Op16(Op::PUSHMEMVAR, uint16_t(NameSym(name, line)));
      break;
    case Loc::kField:
      if (!r.alias.empty()) {
        // The area goes on the stack first; the next opcode reads the field from it.
        C().Op16(Op::PUSHALIAS, uint16_t(NameSym(r.alias, line)));
        C().Op16(Op::PUSHALIASFIELD, uint16_t(NameSym(name, line)));
      } else {
        C().Op16(Op::PUSHFIELD, uint16_t(NameSym(name, line)));
      }
      break;
    case Loc::kUndeclared:
      // An undeclared name is read through PUSHVAR, while a store to it in PopVar goes to a memory
      // variable.
      C().Op16(Op::PUSHVAR, uint16_t(NameSym(name, line)));
      break;
  }
}

// Stores the top of the stack into the variable, with the same cases as PushVar except that
// declared memory variables and undeclared names share one opcode.
void Compiler::PopVar(const std::string& name, int line) {
  Resolved r = Resolve(name, line);
  switch (r.where) {
    case Loc::kBlockParam:
      C().Op16(Op::POPLOCAL, uint16_t(r.index));
      break;
    case Loc::kLocal:
      if (InBlock()) {
        UsesCreatorLocals();
        C().Op16(Op::POPBLOCKLOCAL, uint16_t(r.index));
      } else {
        C().Op16(Op::POPLOCAL, uint16_t(r.index));
      }
      break;
    case Loc::kStatic:
      C().Op16(Op::POPSTATIC, uint16_t(r.index));
      break;
    case Loc::kMemvar:
    case Loc::kUndeclared:
      C().Op16(Op::POPMEMVAR, uint16_t(NameSym(name, line)));
      break;
    case Loc::kField:
      if (!r.alias.empty()) {
        C().Op16(Op::PUSHALIAS, uint16_t(NameSym(r.alias, line)));
        C().Op16(Op::POPALIASFIELD, uint16_t(NameSym(name, line)));
      } else {
        C().Op16(Op::POPFIELD, uint16_t(NameSym(name, line)));
      }
      break;
  }
}

// Like PushVar, but leaves a reference, for arguments written with `@`. A field has no such form
// and is a compile error.
void Compiler::PushRef(const std::string& name, int line) {
  Resolved r = Resolve(name, line);
  switch (r.where) {
    case Loc::kBlockParam:
      C().Op16(Op::PUSHLOCALREF, uint16_t(r.index));
      break;
    case Loc::kLocal:
      if (InBlock()) {
        UsesCreatorLocals();
        C().Op16(Op::PUSHBLOCKLOCALREF, uint16_t(r.index));
      } else {
        C().Op16(Op::PUSHLOCALREF, uint16_t(r.index));
      }
      break;
    case Loc::kStatic:
      C().Op16(Op::PUSHSTATICREF, uint16_t(r.index));
      break;
    case Loc::kMemvar:
    case Loc::kUndeclared:
      C().Op16(Op::PUSHMEMVARREF, uint16_t(NameSym(name, line)));
      break;
    case Loc::kField:
      Fail(line, "the field " + name + " cannot be passed by reference");
  }
}

// The hidden local is reserved at the first use and numbered after the parameters and the locals
// counted so far: with 2 parameters and 3 locals it becomes 6. Later blocks of the same method
// share it.
void Compiler::PushSelf() {
  if (InBlock() && fn_ && fn_->method) {
    // Inside a block SELF is the block: a method's blocks reach the
    // method's SELF through a hidden local.
    if (!fn_->self_local) fn_->self_local = FrameParams() + ++fn_->locals;
    UsesCreatorLocals();
    C().Op16(Op::PUSHBLOCKLOCAL, uint16_t(fn_->self_local));
  } else {
    C().Op(Op::PUSHSELF);
  }
}

// Picks an opcode by range: 0 and 1 need no operand, 2 to 9999 go through PUSHWORD, and other
// values that fit 16 signed bits through PUSHINT, so that -5 is stored as 0xFFFB. Anything else
// becomes a double.
void Compiler::EmitInteger(Code& c, int64_t v) {
  if (v == 0)
    c.Op(Op::PUSHZERO);
  else if (v == 1)
    c.Op(Op::PUSHONE);
  else if (v >= 2 && v <= 9999)
    c.Op16(Op::PUSHWORD, uint16_t(v));
  else if (v >= -32768 && v <= 32767)
    c.Op16(Op::PUSHINT, uint16_t(int16_t(v)));
  else
    EmitDouble(c, double(v), 0, 0);
}

void Compiler::EmitDouble(Code& c, double v, int width, int decimals) {
  c.Op(Op::PUSHDBL);
  c.U8(uint8_t(width));
  c.U8(uint8_t(decimals));
  // Copying the bits and shifting them out writes the low byte first whatever the byte order of
  // the machine running the compiler.
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  for (int i = 0; i < 8; ++i) c.U8(uint8_t(bits >> (8 * i)));
}

// Emits a numeric literal with the width and decimals its spelling implies. The value comes from
// `number`; `text` serves only to measure, so its minus signs are removed first.
void Compiler::Number(const Node* n) {
  std::string text = n->text;
  bool negative = !text.empty() && text[0] == '-';
  while (!text.empty() && text[0] == '-') text.erase(0, 1);
  size_t point = text.find('.');
  if (point == std::string::npos) {
    // Integers below 32768 are integer items; larger ones doubles.
    if (text.size() <= 5 && n->number >= -32768 && n->number <= 32767 && n->number == std::floor(n->number)) {
      EmitInteger(C(), int64_t(n->number));
      return;
    }
    // At least ten places: 40000 gets width 10, a number of ten digits 11. The limit of 255 is
    // there because the width is stored in one byte.
    int width = int(std::max<size_t>(text.size(), 9) + 1);
    EmitDouble(C(), n->number, std::min(width, 255), 0);
    return;
  }
  int decimals = int(text.size() - point - 1);
  int before = int(point);
  // At least ten places before the point, then the point and the decimals: 3.14 gets 10 + 2 + 1 =
  // 13.
  int width = std::max(before, 10) + decimals + 1;
  (void)negative;
  EmitDouble(C(), n->number, std::min(width, 255), std::min(decimals, 255));
}

// A piece's length is one byte, so a long string is pushed in pieces of up to 255 bytes and joined
// at run time: 600 bytes become 255, 255 and 90 with two PLUS.
void Compiler::String(const std::string& s) {
  if (s.empty()) {
    C().Op(Op::PUSHNULLSTR);
    return;
  }
  size_t first = std::min<size_t>(s.size(), 255);
  StringPiece(s.substr(0, first));
  for (size_t at = first; at < s.size(); at += 255) {
    StringPiece(s.substr(at, 255));
    C().Op(Op::PLUS);
  }
  // A string that contains a macro name is expanded at run time, after it has been pushed.
  if (s.size() <= 255 && HasMacroName(s)) C().Op(Op::MACROSUBST);
}

// Looks for `&` directly followed by a letter or underscore: "R&D" qualifies, "a & b" and a
// closing `&` do not.
bool Compiler::HasMacroName(const std::string& s) {
  for (size_t i = 0; i + 1 < s.size(); ++i) {
    // std::isalpha is undefined for negative values, which Latin-1 bytes above 127 could be as
    // plain char.
    unsigned char c = (unsigned char)s[i + 1];
    if (s[i] == '&' && (std::isalpha(c) || c == '_')) return true;
  }
  return false;
}

// Writes the length, the bytes and a closing zero that the length does not count: "ab" becomes 2,
// a, b, 0. The caller keeps `s` within 255 bytes.
void Compiler::StringPiece(const std::string& s) {
  C().Op(Op::PUSHSTR);
  C().U8(uint8_t(s.size()));
  for (char ch : s) C().U8(uint8_t(ch));
  C().U8(0);
}

// Emits code that leaves the expression's value on the stack. Parents rely on this: operands are
// emitted left to right and the operator's opcode follows them.
void Compiler::Expr(Node* n) {
  switch (n->kind) {
    case Nk::kNil:
    case Nk::kEmpty:
      C().Op(Op::PUSHNIL);
      return;
    case Nk::kNumber:
      Number(n);
      return;
    case Nk::kString:
      String(n->text);
      return;
    case Nk::kTrue:
      C().Op(Op::PUSHTRUE);
      return;
    case Nk::kFalse:
      C().Op(Op::PUSHFALSE);
      return;
    case Nk::kIdent:
      PushVar(n->name, n->line);
      return;
    case Nk::kSelf:
      PushSelf();
      return;
    case Nk::kSuper:
      if (InBlock()) Fail(n->line, "SUPER cannot be used inside a code block");
      C().Op(Op::SUPER);
      return;
    case Nk::kRef:
      Fail(n->line, "'@' passes a variable by reference only as an argument");
    case Nk::kCall:
      Call(n, true);
      return;
    case Nk::kMacroCall:
      // The text gives the symbol at run time; the NIL after it fills the same place as in an
      // ordinary call, below the arguments.
      Expr(n->kids[0].get());
      C().Op(Op::MACROSYM);
      C().Op(Op::PUSHNIL);
      Args(n, 1);
      C().Op16(Op::FUNCTION, Count(n->kids.size() - 1, n->line, "arguments"));
      return;
    case Nk::kSend:
      SendCode(n, true);
      return;
    case Nk::kIndex:
      Expr(n->kids[0].get());
      // Each subscript is applied to the result of the one before, so `a[1, 2]` reads `a[1]` and
      // then element 2 of that.
      for (size_t i = 1; i < n->kids.size(); ++i) Index(n->kids[i].get(), false);
      return;
    case Nk::kArray:
      for (auto& k : n->kids) Expr(k.get());
      C().Op16(Op::ARRAYLIT, Count(n->kids.size(), n->line, "array elements"));
      return;
    case Nk::kBlock:
      Block(n);
      return;
    case Nk::kAlias:
      AliasPush(n);
      return;
    case Nk::kBinary: {
      Expr(n->kids[0].get());
      Expr(n->kids[1].get());
      static const std::pair<const char*, Op> kOps[] = {
          {"==", Op::EXACTEQ}, {"=", Op::EQ},  {"<>", Op::NE},   {"<", Op::LT},   {"<=", Op::LE},
          {">", Op::GT},       {">=", Op::GE}, {"$", Op::INSTR}, {"+", Op::PLUS}, {"-", Op::MINUS},
          {"*", Op::MULT},     {"/", Op::DIV}, {"%", Op::MOD},   {"^", Op::POWER}};
      for (const auto& [text, op] : kOps)
        if (n->op == text) {
          C().Op(op);
          return;
        }
      Fail(n->line, "internal error: operator " + n->op);
    }
    case Nk::kAnd:
    case Nk::kOr: {
      Expr(n->kids[0].get());
      // When the left side decides, the jump passes over the right side and the left value stays
      // as the result, so the right side is not evaluated.
      size_t at = C().Forward(n->kind == Nk::kAnd ? Op::JUMPFALSEKEEP : Op::JUMPTRUEKEEP);
      Expr(n->kids[1].get());
      C().Patch(at, n->line);
      return;
    }
    case Nk::kNot:
      Expr(n->kids[0].get());
      C().Op(Op::NOT);
      return;
    case Nk::kNegate:
      Expr(n->kids[0].get());
      C().Op(Op::NEGATE);
      return;
    case Nk::kAssign:
      Assign(n, true);
      return;
    case Nk::kPreInc:
      IncDec(n->kids[0].get(), n->op, true, true, n->line);
      return;
    case Nk::kPostInc:
      IncDec(n->kids[0].get(), n->op, false, true, n->line);
      return;
    case Nk::kMacro:
      Expr(n->kids[0].get());
      C().Op(Op::MACROPUSH);
      return;
  }
}

// Compiles an expression whose value nobody uses, leaving nothing on the stack. Assignments, steps
// and ordinary calls have forms without a result; the rest is evaluated and popped.
void Compiler::ExprStatement(Node* n) {
  // `x = 1` on its own is an assignment.
  if (n->kind == Nk::kBinary && n->op == "=" && Assignable(n->kids[0].get()))
    n->kind = Nk::kAssign, n->op = ":=";
  switch (n->kind) {
    case Nk::kAssign:
      Assign(n, false);
      return;
    case Nk::kPreInc:
    case Nk::kPostInc:
      // Both forms are compiled as prefix: without a use for the old value there is no need to
      // copy it.
      IncDec(n->kids[0].get(), n->op, true, false, n->line);
      return;
    case Nk::kCall:
      // Inline code leaves a value even as a statement, so it takes the path with the POP below.
      if (!n->name.empty() && !Inline(n)) {
        Call(n, false);
        return;
      }
      break;
    default:
      break;
  }
  Expr(n);
  C().Op(Op::POP);
}

// Pushes the arguments from kid `from` on; sends and macro calls pass 1, because their kid 0 is
// the receiver or the macro text. This is where `@name` is accepted, and it pushes a reference.
void Compiler::Args(Node* call, size_t from) {
  for (size_t i = from; i < call->kids.size(); ++i) {
    Node* a = call->kids[i].get();
    if (a->kind == Nk::kRef) {
      Node* target = a->kids[0].get();
      PushRef(target->name, target->line);
    } else {
      Expr(a);
    }
  }
}

// Tells whether Call will emit code in place instead of calling a function. A wrong argument count
// for an intrinsic counts too, and Call then reports it.
bool Compiler::Inline(const Node* n) const {
  if (n->name == "IIF" || n->name == "IF") return true;
  return lv::IntrinsicLookup(n->name, uint32_t(n->kids.size())).match != lv::IntrinsicMatch::kNotIntrinsic;
}

// `value` matters only to an ordinary call, where it chooses between FUNCTION, which leaves the
// result, and DO, which does not.
void Compiler::Call(Node* n, bool value) {
  if (n->name.empty()) {
    // A parenthesised list: every element, the last one's value.
    for (size_t i = 0; i < n->kids.size(); ++i) {
      Expr(n->kids[i].get());
      if (i + 1 < n->kids.size()) C().Op(Op::POP);
    }
    return;
  }
  uint16_t argc = Count(n->kids.size(), n->line, "arguments");
  if (n->name == "IIF" || n->name == "IF") {
    if (argc != 3) Fail(n->line, n->name + " needs three arguments");
    // Condition, JUMPFALSE to the third argument, second argument, JUMP to the end, third
    // argument. Only one of the two is evaluated, and either way one value is left.
    Expr(n->kids[0].get());
    size_t other = C().Forward(Op::JUMPFALSE);
    Expr(n->kids[1].get());
    size_t end = C().Forward(Op::JUMP);
    C().Patch(other, n->line);
    Expr(n->kids[2].get());
    C().Patch(end, n->line);
    return;
  }
  lv::IntrinsicResult in = lv::IntrinsicLookup(n->name, argc);
  if (in.match == lv::IntrinsicMatch::kWrongArgCount)
    Fail(n->line, "wrong number of arguments for " + n->name + "()");
  if (in.match == lv::IntrinsicMatch::kOpcode) {
    for (auto& k : n->kids)
      if (k->kind == Nk::kRef) Fail(n->line, n->name + "() takes no argument by reference");
    if (Op(in.opcode) == Op::EVAL) {
      // The block's frame slot holds the EVAL symbol, like every call.
      C().Op16(Op::PUSHSYM, uint16_t(NameSym("EVAL", n->line)));
      Args(n, 0);
      C().Op16(Op::EVAL, in.operand);
      return;
    }
    Args(n, 0);
    C().Op(Op(in.opcode));
    // BREAK leaves nothing; as a value it stands for a NIL never used.
    if (Op(in.opcode) == Op::BREAK) C().Op(Op::PUSHNIL);
    return;
  }
  C().Op16(Op::PUSHSYMNIL, uint16_t(Sym(n->name, n->line)));
  Args(n, 0);
  C().Op16(value ? Op::FUNCTION : Op::DO, argc);
}

void Compiler::Receiver(Node* send) {
  if (send->kids[0])
    Expr(send->kids[0].get());
  else
    C().Op(Op::PUSHWITH);
}

// The stack order is message symbol, receiver, arguments. The count leaves out the receiver, kid
// 0. SEND always answers a value, so a statement has to pop it.
void Compiler::SendCode(Node* n, bool value) {
  C().Op16(Op::PUSHSYM, uint16_t(NameSym(n->name, n->line)));
  Receiver(n);
  Args(n, 1);
  C().Op16(Op::SEND, Count(n->kids.size() - 1, n->line, "arguments"));
  if (!value) C().Op(Op::POP);
}

// Applies one subscript to the array on the stack. A whole literal from 0 to 9999 goes into the
// operand; any other subscript, `1.0` included, is pushed first.
void Compiler::Index(Node* index, bool store) {
  if (index->kind == Nk::kNumber && index->text.find('.') == std::string::npos && index->number >= 0 &&
      index->number <= 9999) {
    C().Op16(store ? Op::ARRAYPUTN : Op::ARRAYGETN, uint16_t(index->number));
    return;
  }
  Expr(index);
  C().Op(store ? Op::ARRAYPUT : Op::ARRAYGET);
}

void Compiler::AliasArea(Node* n) {
  if (n->alias_kind == AliasKind::kExpr)
    Expr(n->kids[0].get());
  else
    C().Op16(Op::PUSHALIAS, uint16_t(NameSym(n->alias, n->line)));
}

void Compiler::AliasPush(Node* n) {
  if (n->field_macro) {
    // Read as the macro text FIELD->name.
    String("FIELD->");
    Expr(n->kids[0].get());
    C().Op(Op::PLUS);
    C().Op(Op::MACROPUSH);
    return;
  }
  // For `alias->(expression)` the area is pushed, then the expression runs between the two alias
  // opcodes. It is the last kid, since kid 0 holds the area when that is an expression too.
  if (n->field_expr) {
    AliasArea(n);
    C().Op(Op::ALIASBEGIN);
    Expr(n->kids.back().get());
    C().Op(Op::ALIASEND);
    return;
  }
  uint16_t field = uint16_t(NameSym(n->name, n->line));
  switch (n->alias_kind) {
    case AliasKind::kMemvar:
      C().Op16(Op::PUSHMEMVAR, field);
      return;
    case AliasKind::kField:
      C().Op16(Op::PUSHFIELD, field);
      return;
    default:
      AliasArea(n);
      C().Op16(Op::PUSHALIASFIELD, field);
  }
}

// Compiles the block into a buffer of its own, because its size must be written before its code.
// While `code_` points there, everything Expr emits lands in the body; nested blocks repeat the
// same steps.
void Compiler::Block(Node* n) {
  BlockCtx ctx;
  ctx.params = n->params;
  Code body;
  Code* save = code_;
  code_ = &body;
  blocks_.push_back(&ctx);
  // The second operand is zero as a block declares no locals; without parameters it needs no
  // frame.
  if (!n->params.empty()) {
    body.Op(Op::FRAME);
    body.U8(uint8_t(n->params.size()));
    body.U8(0);
  }
  for (size_t i = 0; i < n->kids.size(); ++i) {
    Expr(n->kids[i].get());
    if (i + 1 < n->kids.size()) body.Op(Op::POP);
  }
  body.Op(Op::ENDBLOCK);
  // Both are restored before anything more is emitted, so that BLOCK goes into the enclosing code
  // and InBlock() below asks about the enclosing blocks.
  blocks_.pop_back();
  code_ = save;
  if (body.Size() > 0xFFFF) Fail(n->line, "code block too long (more than 65535 bytes of pcode)");
  C().Op16(Op::BLOCK, uint16_t(body.Size()));
  C().Append(body.Bytes());
  if (ctx.uses_locals) {
    // Resolve has already refused locals used by name; SELF in a method's block also marks the
    // block, through the hidden local, and is caught here.
    if (in_static_init_ && !InBlock()) Fail(n->line, "a static initialiser cannot use local variables");
    C().Op(Op::BLOCKLOCALS);
  }
}

// The first character is enough to tell the compound operators apart; the default is `^=`.
Op Compiler::CompoundOp(const std::string& op) {
  switch (op[0]) {
    case '+':
      return Op::PLUS;
    case '-':
      return Op::MINUS;
    case '*':
      return Op::MULT;
    case '/':
      return Op::DIV;
    case '%':
      return Op::MOD;
    default:
      return Op::POWER;
  }
}

// Compiles an assignment; `keep` leaves its value on the stack. A compound form reads the target,
// applies the operator and stores the result, so `x += 2` becomes push x, push 2, PLUS, store.
void Compiler::Assign(Node* n, bool keep) {
  Node* target = n->kids[0].get();
  Node* value = n->kids[1].get();
  if (n->op == ":=") {
    Store(target, value, keep);
    return;
  }
  Op op = CompoundOp(n->op);
  if (target->kind == Nk::kSend) {
    // The setter's symbol and receiver must lie below its argument, so they are pushed before the
    // old value is fetched.
    SetterHead(target);
    SendCode(target, true);
    Expr(value);
    C().Op(op);
    SetterTail(target, keep);
    return;
  }
  Expr(target);
  Expr(value);
  C().Op(op);
  StoreTop(target, keep, n->line);
}

// Assigning to `name` sends the message `_name` with the new value. The underscore takes one
// character of the longest name allowed.
void Compiler::SetterHead(Node* send) {
  if (send->name.size() + 1 > kMaxName) Fail(send->line, "message name too long for an assignment");
  C().Op16(Op::PUSHSYM, uint16_t(NameSym("_" + send->name, send->line)));
  Receiver(send);
}

// Sends the value on top as the single argument. What the setter answers becomes the value of the
// assignment when `keep` is set.
void Compiler::SetterTail(Node* send, bool keep) {
  C().Op16(Op::SEND, 1);
  if (!keep) C().Op(Op::POP);
  (void)send;
}

void Compiler::Store(Node* target, Node* value, bool keep) {
  if (target->kind == Nk::kSend) {
    SetterHead(target);
    Expr(value);
    SetterTail(target, keep);
    return;
  }
  Expr(value);
  StoreTop(target, keep, target->line);
}

// Stores the value on top of the stack. The store uses it up, so DUP comes first when the value is
// still needed.
void Compiler::StoreTop(Node* target, bool keep, int line) {
  if (keep) C().Op(Op::DUP);
  switch (target->kind) {
    case Nk::kIdent:
      PopVar(target->name, target->line);
      return;
    case Nk::kIndex:
      // The array goes above the value and all subscripts but the last are read: `a[1, 2] := v`
      // pushes v and a, gets element 1 and puts into element 2.
      Expr(target->kids[0].get());
      for (size_t i = 1; i + 1 < target->kids.size(); ++i) Index(target->kids[i].get(), false);
      Index(target->kids.back().get(), true);
      return;
    case Nk::kAlias: {
      if (target->field_macro) {
        Expr(target->kids[0].get());
        C().Op(Op::MACROPOPFIELD);
        return;
      }
      uint16_t field = uint16_t(NameSym(target->name, target->line));
      switch (target->alias_kind) {
        case AliasKind::kMemvar:
          C().Op16(Op::POPMEMVAR, field);
          return;
        case AliasKind::kField:
          C().Op16(Op::POPFIELD, field);
          return;
        default:
          AliasArea(target);
          C().Op16(Op::POPALIASFIELD, field);
          return;
      }
    }
    case Nk::kMacro:
      Expr(target->kids[0].get());
      C().Op(Op::MACROPOP);
      return;
    default:
      Fail(line, "cannot assign to this expression");
  }
}

// Steps a target by one. With x at 5, a used `x++` copies the 5, steps the copy to 6 and stores
// it, leaving 5; a used `++x` steps first and StoreTop copies the 6.
void Compiler::IncDec(Node* target, const std::string& op, bool pre, bool keep, int line) {
  Op step = op == "++" ? Op::INC : Op::DEC;
  if (target->kind == Nk::kSend) {
    // A kept result here is whatever the setter answers, which cannot stand for the value before
    // the step.
    if (keep && !pre) Fail(line, "the value of a postfix '" + op + "' on a message cannot be used");
    SetterHead(target);
    SendCode(target, true);
    C().Op(step);
    SetterTail(target, keep);
    return;
  }
  Expr(target);
  if (keep && !pre) C().Op(Op::DUP);
  C().Op(step);
  StoreTop(target, keep && pre, line);
}

}  // namespace xbc::internal
