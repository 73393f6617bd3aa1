// Statements: declarations, control structures and expression statements,
// compiled as soon as they are read (see compiler_internal.h).
#include "compiler_internal.h"

#include "diag.h"

namespace xbc::internal {

void Compiler::Statement() {
  int line = Cur().line;
  int scope;
  std::string name;
  {
    // Header only tries whether a function starts here. The position is restored, so BeginFunction
    // finds the header's first token again.
    size_t save = pos_;
    bool header = Header(&scope, &name);
    pos_ = save;
    if (header) {
      BeginFunction();
      code_ = &fn_->code;
      return;
    }
  }
  // Tested before fn_, as EXTERNAL is allowed both inside and outside a function.
  if (Kw("EXTERNAL") && StatementWord()) return External();
  if (!fn_) {
    if ((Kw("STATIC") || Kw("MEMVAR") || Kw("FIELD")) && StatementWord()) return Declaration(line);
    Fail(line, "statement outside a function");
  }
  code_ = &fn_->code;
  // A statement after a RETURN at the outer level means that the function no longer ends with that
  // RETURN.
  if (fn_->ended && fn_->ctrl.empty()) fn_->ended = false;
  bool word = StatementWord();
  if (word || ExpressionWord()) {
    // These may be followed by a parenthesised expression.
    if (Kw("IF")) return If(line);
    if (Kw("ELSEIF")) return ElseIf(line);
    if (Kw("CASE")) return Case(line);
    if (Kw("WHILE")) return While(line);
    if (Kw("RETURN")) return Return(line);
  }
  if (word) {
    if (Kw("LOCAL") || Kw("STATIC") || Kw("MEMVAR") || Kw("FIELD") || Kw("PUBLIC") || Kw("PRIVATE") ||
        Kw("PARAMETERS"))
      return Declaration(line);
    if (Kw("ELSE")) return Else(line);
    if (Kw("ENDIF")) return End(line, Ctrl::kIf, "ENDIF");
    if (Kw("DO") && Kw("CASE", 1)) return DoCase(line);
    if (Kw("OTHERWISE")) return Otherwise(line);
    if (Kw("ENDCASE")) return End(line, Ctrl::kCase, "ENDCASE");
    if (Kw("DO") && Kw("WHILE", 1)) return While(line);
    if (Kw("ENDDO")) return End(line, Ctrl::kWhile, "ENDDO");
    if (Kw("FOR")) return For(line);
    if (Kw("NEXT")) return Next(line);
    if (Kw("EXIT")) return ExitLoop(line, false);
    if (Kw("LOOP")) return ExitLoop(line, true);
    if (Kw("BEGIN") && Kw("SEQUENCE", 1)) return BeginSequence(line);
    if (Kw("RECOVER")) return Recover(line);
    if (Kw("WITH") && Kw("OBJECT", 1)) return WithObject(line);
    if (Kw("ENDWITH")) return End(line, Ctrl::kWith, "ENDWITH");
    if (Kw("END")) return EndAny(line);
    // `BREAK(` is left to the expression code below as a function call.
    if (Kw("BREAK") && !IsOp("(", 1)) return Break(line);
    if (Kw("DO")) Fail(line, "DO is only DO WHILE or DO CASE here");
  }
  Line(line);
  NodePtr e = Expression();
  EndOfStatement();
  ExprStatement(e.get());
}

// The operand has 16 bits, so lines past 65535 get no LINE instruction rather than a wrapped
// number.
void Compiler::Line(int line) {
  if (line <= 0xFFFF) C().Op16(Op::LINE, uint16_t(line));
}

void Compiler::External() {
  ++pos_;
  do {
    int line = Cur().line;
    std::string name = Name("a name");
    std::string native;
    if (Kw("AS")) {
      ++pos_;
      if (Cur().kind != Tok::kIdent) Fail(Cur().line, "expected a native function name " + Where());
      native = NativeName(line);
    }
    int index = NameSym(name, line);
    ModuleSymbol& s = out_.symbols[index];
    if (!native.empty()) {
      if (s.scope != 0 || IsModuleFunction(name)) Fail(line, name + " is a function of this module");
      // Repeating the same native name is accepted; only a different one is an error.
      if (!s.native.empty() && s.native != native) Fail(line, name + " is given two native functions");
      s.native = native;
    }
  } while (AcceptOp(","));
  EndOfStatement();
}

// Takes raw and not text, because the case of a native name must survive.
std::string Compiler::NativeName(int line) {
  std::string n = Cur().raw;
  if (n.size() > 200) Fail(line, "native function name too long");
  ++pos_;
  return n;
}

void Compiler::Declaration(int line) {
  std::string kw = Cur().text;
  bool local = Kw("LOCAL"), is_static = Kw("STATIC"), memvar = Kw("MEMVAR"), field = Kw("FIELD"),
       pub = Kw("PUBLIC"), priv = Kw("PRIVATE"), params = Kw("PARAMETERS");
  ++pos_;
  // Outside a function the names go to the module's scope. Statement lets only STATIC, MEMVAR and
  // FIELD through in that case.
  std::map<std::string, Var>& scope = fn_ ? fn_->scope : module_scope_;
  if (field) {
    // Names are collected first, since the alias that applies to all of them comes last, after IN.
    std::vector<std::string> names;
    do names.push_back(Name("a field name"));
    while (AcceptOp(","));
    std::string alias;
    if (Kw("IN")) {
      ++pos_;
      alias = Name("an alias name");
    }
    EndOfStatement();
    for (auto& n : names) scope[n] = {VarKind::kField, 0, alias};
    return;
  }
  if (memvar) {
    do scope[Name("a variable name")] = {VarKind::kMemvar, 0, ""};
    while (AcceptOp(","));
    EndOfStatement();
    return;
  }
  if (params) {
    std::vector<std::string> names;
    do names.push_back(Name("a parameter name"));
    while (AcceptOp(","));
    EndOfStatement();
    Line(line);
    // `PARAMETERS a, b` emits PUSHSYM a, PUSHSYM b, PARAMETERS 2; the count tells how many symbols
    // were pushed.
    for (auto& n : names) C().Op16(Op::PUSHSYM, uint16_t(NameSym(n, line)));
    C().Op16(Op::PARAMETERS, Count(names.size(), line, "parameters"));
    for (auto& n : names) scope[n] = {VarKind::kMemvar, 0, ""};
    return;
  }
  // LOCAL, STATIC, PUBLIC, PRIVATE: names with an initialiser or
  // dimensions.
  struct Decl {
    std::string name;
    int line;
    NodePtr init;
    std::vector<NodePtr> dims;
  };
  // The whole statement is read into trees before code is emitted, so the names can be checked
  // first.
  std::vector<Decl> decls;
  do {
    Decl d;
    d.line = Cur().line;
    d.name = Name("a variable name");
    if (AcceptOp("[")) {
      for (;;) {
        d.dims.push_back(Expression());
        if (AcceptOp(",")) continue;
        ExpectOp("]");
        // `a[2][3]` and `a[2,3]` give the same list of dimensions.
        if (AcceptOp("[")) continue;
        break;
      }
    } else if (AcceptOp(":=")) {
      d.init = Expression();
    }
    decls.push_back(std::move(d));
  } while (AcceptOp(","));
  EndOfStatement();
  std::set<std::string> seen;
  for (const Decl& d : decls)
    if (!seen.insert(d.name).second) Fail(d.line, d.name + " is declared twice");
  if (local || (is_static && fn_)) {
    for (auto& d : decls) {
      auto it = fn_->scope.find(d.name);
      // A name known only as a field or memvar may be declared again and is replaced; a second
      // local or static of that name is an error.
      if (it != fn_->scope.end() &&
          (it->second.kind == VarKind::kLocal || it->second.kind == VarKind::kStatic))
        Fail(d.line, d.name + " is declared twice");
    }
  }
  if (local) {
    for (auto& d : decls) {
      // A bare LOCAL at the outer level needs no code. Inside a control structure it may be
      // reached again, so it must store NIL on each pass or the old value would remain.
      bool code = d.init || !d.dims.empty() || !fn_->ctrl.empty();
      if (code) {
        Line(d.line);
        // Compiled before the name enters the scope, but after the names to its left: in `LOCAL a
        // := 1, b := a` the second a is the new local.
        EmitInitialiser(d.init.get(), d.dims, d.line);
      }
      // Locals are numbered after the parameters: with FrameParams() at 2 and no local so far, the
      // first gets index 3.
      int index = FrameParams() + ++fn_->locals;
      if (code) C().Op16(Op::POPLOCAL, uint16_t(index));
      fn_->scope[d.name] = {VarKind::kLocal, index, ""};
    }
    return;
  }
  if (is_static) {
    for (auto& d : decls) {
      // Statics are numbered through the whole module, not per function. The limit is checked
      // before the index is cut to 16 bits.
      int index = int(++out_.statics);
      if (index > 0xFFFF) Fail(d.line, "too many static variables (at most 65535)");
      if (d.init || !d.dims.empty()) {
        Code* save = code_;
        // Sends the initialiser and its POPSTATIC to the module's static initialisation code.
        // code_ must be put back afterwards, or the rest of the function would land there as well.
        code_ = &statics_init_;
        in_static_init_ = true;
        EmitInitialiser(d.init.get(), d.dims, d.line);
        in_static_init_ = false;
        C().Op16(Op::POPSTATIC, uint16_t(index));
        code_ = save;
      }
      scope[d.name] = {VarKind::kStatic, index, ""};
    }
    return;
  }
  // PUBLIC and PRIVATE.
  Line(line);
  for (auto& d : decls) C().Op16(Op::PUSHSYM, uint16_t(NameSym(d.name, d.line)));
  // One instruction creates all the names, and the initialisers follow: `PRIVATE a, b := 1` emits
  // both symbols, PRIVATE 2, then the value and POPMEMVAR for b.
  C().Op16(pub ? Op::PUBLIC : Op::PRIVATE, Count(decls.size(), line, "variables"));
  for (auto& d : decls) {
    scope[d.name] = {VarKind::kMemvar, 0, ""};
    if (d.init || !d.dims.empty()) {
      EmitInitialiser(d.init.get(), d.dims, d.line);
      C().Op16(Op::POPMEMVAR, uint16_t(NameSym(d.name, d.line)));
    }
  }
  (void)kw;
  (void)priv;
}

// Leaves exactly one value on the stack for the caller's pop instruction: the initialiser, a new
// array, or NIL. Dimensions 2 and 3 are pushed in that order, followed by ARRAYDIM 2.
void Compiler::EmitInitialiser(Node* init, const std::vector<NodePtr>& dims, int line) {
  if (init) {
    Expr(init);
  } else if (!dims.empty()) {
    for (auto& d : dims) Expr(d.get());
    C().Op16(Op::ARRAYDIM, Count(dims.size(), line, "array dimensions"));
  } else {
    C().Op(Op::PUSHNIL);
  }
}

// Checks a count before it becomes a 16-bit operand, where 65536 would wrap to 0.
uint16_t Compiler::Count(size_t n, int line, const char* what) {
  if (n > 0xFFFF) Fail(line, std::string("too many ") + what + " (at most 65535)");
  return uint16_t(n);
}

// Returns a reference into fn_->ctrl, to be used before another structure is opened or closed.
Ctrl& Compiler::Open(Ctrl::Kind kind, int line) {
  fn_->ctrl.push_back(Ctrl{});
  fn_->ctrl.back().kind = kind;
  fn_->ctrl.back().line = line;
  return fn_->ctrl.back();
}

// Looks only at the innermost structure, so an ELSE inside an unclosed WHILE fails even when an IF
// lies around it.
Ctrl& Compiler::Top(Ctrl::Kind kind, int line, const char* what) {
  if (fn_->ctrl.empty() || fn_->ctrl.back().kind != kind)
    Fail(line, std::string(what) + " without a matching opening");
  return fn_->ctrl.back();
}

// Reads the condition to the end of the line, then emits it; its value is left on the stack for
// the JUMPFALSE that each caller adds.
void Compiler::Condition(int line) {
  NodePtr cond = Expression();
  EndOfStatement();
  Line(line);
  Expr(cond.get());
}

void Compiler::If(int line) {
  ++pos_;
  Condition(line);
  Ctrl& c = Open(Ctrl::kIf, line);
  // next holds the one false jump still without a target. The following ELSEIF or ELSE, or else
  // the closing END, patches it.
  c.next = C().Forward(Op::JUMPFALSE);
}

void Compiler::ElseIf(int line) {
  ++pos_;
  Ctrl& c = Top(Ctrl::kIf, line, "ELSEIF");
  if (c.otherwise) Fail(line, "ELSEIF after ELSE");
  // The jump out of the finished branch must be emitted before the patch, so that the false jump
  // lands behind it, on the new condition.
  c.ends.push_back(C().Forward(Op::JUMP));
  C().Patch(c.next, c.line);
  Condition(line);
  fn_->ctrl.back().next = C().Forward(Op::JUMPFALSE);
}

void Compiler::Else(int line) {
  ++pos_;
  EndOfStatement();
  Ctrl& c = Top(Ctrl::kIf, line, "ELSE");
  if (c.otherwise) Fail(line, "a second ELSE");
  c.otherwise = true;
  c.ends.push_back(C().Forward(Op::JUMP));
  C().Patch(c.next, c.line);
  // The ELSE branch has no condition, so End is told that no false jump is left to patch.
  c.next = kNone;
}

void Compiler::DoCase(int line) {
  pos_ += 2;
  EndOfStatement();
  Open(Ctrl::kCase, line);
  while (Cur().kind == Tok::kNewline) ++pos_;
  // Code placed before the first CASE would belong to no branch, so it is refused here. The word
  // is only looked at, not consumed.
  if (!(Kw("CASE") || Kw("OTHERWISE") || Kw("ENDCASE") || Kw("END")))
    Fail(Cur().line, "only CASE, OTHERWISE or ENDCASE may follow DO CASE");
}

void Compiler::Case(int line) {
  ++pos_;
  Ctrl& c = Top(Ctrl::kCase, line, "CASE");
  if (c.otherwise) Fail(line, "CASE after OTHERWISE");
  // The first CASE has no earlier branch to leave and no false jump to patch.
  if (c.any_case) {
    c.ends.push_back(C().Forward(Op::JUMP));
    C().Patch(c.next, c.line);
  }
  c.any_case = true;
  Condition(line);
  fn_->ctrl.back().next = C().Forward(Op::JUMPFALSE);
}

void Compiler::Otherwise(int line) {
  ++pos_;
  EndOfStatement();
  Ctrl& c = Top(Ctrl::kCase, line, "OTHERWISE");
  if (c.otherwise) Fail(line, "a second OTHERWISE");
  c.otherwise = true;
  if (c.any_case) {
    c.ends.push_back(C().Forward(Op::JUMP));
    C().Patch(c.next, c.line);
    c.next = kNone;
  }
}

void Compiler::While(int line) {
  pos_ += Kw("DO") ? 2 : 1;
  NodePtr cond = Expression();
  EndOfStatement();
  Ctrl& c = Open(Ctrl::kWhile, line);
  // Taken before IDLE, so both ENDDO and LOOP jump back through IDLE and the condition.
  c.head = C().Size();
  C().Op(Op::IDLE);
  Line(line);
  Expr(cond.get());
  // The exit jump joins those of EXIT in ends; Close gives them all the same target.
  fn_->ctrl.back().ends.push_back(C().Forward(Op::JUMPFALSE));
}

void Compiler::For(int line) {
  ++pos_;
  int vline = Cur().line;
  // The node is built from a bare name, so only a plain variable can be the loop variable.
  NodePtr var = std::make_unique<Node>();
  var->kind = Nk::kIdent;
  var->line = vline;
  var->name = Name("the loop variable");
  if (!AcceptOp(":=")) ExpectOp("=");
  NodePtr start = Expression();
  if (!Kw("TO")) Fail(Cur().line, "expected TO " + Where());
  ++pos_;
  NodePtr limit = Expression();
  NodePtr step;
  if (Kw("STEP")) {
    ++pos_;
    step = Expression();
  }
  EndOfStatement();
  Line(line);
  Store(var.get(), start.get(), false);
  Ctrl& c = Open(Ctrl::kFor, line);
  // The trees move into the control entry because Next compiles them, after the body. The limit
  // and a step expression are thus evaluated on each pass, not once.
  c.var = std::move(var);
  c.limit = std::move(limit);
  c.step = std::move(step);
  // 1 for a rising loop, -1 for a falling one, 0 when the direction is known only at run time.
  // `STEP -1` is a single number node and gives -1; `STEP n` gives 0.
  c.step_sign = 1;
  if (c.step) {
    const Node* s = c.step.get();
    if (s->kind == Nk::kNumber)
      c.step_sign = s->number < 0 ? -1 : 1;
    else
      c.step_sign = 0;
  }
  // Entering at the test lets the body run zero times: FOR i := 5 TO 1 tests 5 <= 1 first and
  // leaves. In a FOR entry seq holds this jump.
  c.seq = C().Forward(Op::JUMP);  // to the test
  c.head = C().Size();
}

// Emits the end of the loop in the order step, test, jump back to the body. For FOR i := 1 TO 3
// the body runs with 1, 2 and 3; then i becomes 4, the test fails and control falls through.
void Compiler::Next(int line) {
  ++pos_;
  Ctrl& c = Top(Ctrl::kFor, line, "NEXT");
  if (Cur().kind == Tok::kIdent) {
    std::string n = Name("the loop variable");
    if (n != c.var->name) Fail(line, "NEXT " + n + " does not match FOR " + c.var->name);
  }
  EndOfStatement();
  // LOOP jumps land here, before the step; any later target would skip the step and could repeat
  // the same pass forever.
  for (size_t at : c.loops) C().Patch(at, c.line);
  Line(c.line);
  // var := var + step
  Node* var = c.var.get();
  if (!c.step) {
    IncDec(var, "++", false, false, c.line);
  } else {
    Node* step = c.step.get();
    Expr(var);
    Expr(step);
    C().Op(Op::PLUS);
    StoreTop(var, false, c.line);
  }
  // The first entry from FOR arrives here, past the step, so the start value is tested unchanged.
  C().Patch(c.seq, c.line);
  C().Op(Op::IDLE);
  // Test: var <= limit for a rising loop, var >= limit for a falling one.
  if (c.step_sign != 0) {
    Expr(var);
    Expr(c.limit.get());
    C().Op(c.step_sign > 0 ? Op::LE : Op::GE);
  } else {
    // Chooses the test by the sign of the step at run time. Both paths leave one logical value on
    // the stack for the shared JUMPTRUE: a step of 0 or more uses LE, a negative one GE.
    Expr(c.step.get());
    C().Op(Op::PUSHZERO);
    C().Op(Op::GE);
    size_t falling = C().Forward(Op::JUMPFALSE);
    Expr(var);
    Expr(c.limit.get());
    C().Op(Op::LE);
    size_t join = C().Forward(Op::JUMP);
    C().Patch(falling, c.line);
    Expr(var);
    Expr(c.limit.get());
    C().Op(Op::GE);
    C().Patch(join, c.line);
  }
  C().Backward(Op::JUMPTRUE, c.head, c.line);
  Close(c);
}

void Compiler::ExitLoop(int line, bool loop) {
  ++pos_;
  EndOfStatement();
  Line(line);
  // Walks outwards from the innermost structure and emits leaving code for each one passed, until
  // it meets a loop. The jump comes last, after all of that code.
  for (size_t i = fn_->ctrl.size(); i-- > 0;) {
    Ctrl& c = fn_->ctrl[i];
    if (c.kind == Ctrl::kWhile || c.kind == Ctrl::kFor) {
      // EXIT waits for Close to set its target. LOOP in a WHILE can jump back at once, as the head
      // is known; in a FOR the step is not emitted yet, so the jump waits for Next.
      if (!loop)
        c.ends.push_back(C().Forward(Op::JUMP));
      else if (c.kind == Ctrl::kWhile)
        C().Backward(Op::JUMP, c.head, line);
      else
        c.loops.push_back(C().Forward(Op::JUMP));
      return;
    }
    Unwind(c);
  }
  Fail(line, std::string(loop ? "LOOP" : "EXIT") + " outside a loop");
}

// Emits the code for leaving a structure early, without closing it: the statements that follow
// still belong to it. Once RECOVER has begun, SEQEND has been emitted already and must not come
// again.
void Compiler::Unwind(const Ctrl& c) {
  if (c.kind == Ctrl::kSeq && !c.recover) C().Op(Op::SEQEND);
  if (c.kind == Ctrl::kWith) {
    C().Op(Op::WITHOBJ);
    C().U8(3);
  }
}

void Compiler::BeginSequence(int line) {
  pos_ += 2;
  EndOfStatement();
  Line(line);
  Ctrl& c = Open(Ctrl::kSeq, line);
  // The target is the RECOVER part, or the end of the sequence when there is none.
  c.seq = C().Forward(Op::SEQBEGIN);
}

void Compiler::Recover(int line) {
  ++pos_;
  Ctrl& c = Top(Ctrl::kSeq, line, "RECOVER");
  if (c.recover) Fail(line, "a second RECOVER");
  NodePtr var;
  if (Kw("USING")) {
    ++pos_;
    var = std::make_unique<Node>();
    var->kind = Nk::kIdent;
    var->line = Cur().line;
    var->name = Name("a variable name");
  }
  EndOfStatement();
  // The normal way out of the body: end the sequence and jump over the RECOVER part. The patch
  // after it makes a BREAK land in that part.
  C().Op(Op::SEQEND);
  c.ends.push_back(C().Forward(Op::JUMP));
  C().Patch(c.seq, c.line);
  c.recover = true;
  if (var) {
    Line(line);
    // Supplies the value that is stored in the USING variable; without USING nothing is pushed.
    C().Op(Op::PUSHRETVAL);
    StoreTop(var.get(), false, line);
  }
}

void Compiler::WithObject(int line) {
  pos_ += 2;
  // Read and compiled before Open, so a leading `:` in the target refers to an outer WITH OBJECT,
  // or fails when there is none.
  NodePtr target = Expression();
  EndOfStatement();
  Line(line);
  Expr(target.get());
  C().Op(Op::WITHOBJ);
  C().U8(1);
  C().Op(Op::WITHOBJ);
  C().U8(2);
  Open(Ctrl::kWith, line);
}

void Compiler::EndAny(int line) {
  ++pos_;
  if (fn_->ctrl.empty()) Fail(line, "END without a matching opening");
  // A bare END closes whatever is innermost. With a second word, as in `END IF`, that word sets
  // the kind, and End fails if it does not match.
  Ctrl::Kind kind = fn_->ctrl.back().kind;
  if (Kw("SEQUENCE")) {
    ++pos_;
    kind = Ctrl::kSeq;
  } else if (Kw("WITH")) {
    ++pos_;
    kind = Ctrl::kWith;
  } else if (Kw("IF")) {
    ++pos_;
    kind = Ctrl::kIf;
  } else if (Kw("CASE")) {
    ++pos_;
    kind = Ctrl::kCase;
  } else if (Kw("DO")) {
    ++pos_;
    kind = Ctrl::kWhile;
  }
  // End skips one token itself, so this steps back to the last word of the closing: END alone, or
  // IF in `END IF`.
  --pos_;
  End(line, kind, "END");
}

void Compiler::End(int line, Ctrl::Kind kind, const char* what) {
  ++pos_;
  EndOfStatement();
  if (fn_->ctrl.empty() || fn_->ctrl.back().kind != kind)
    Fail(line, std::string(what) + " without a matching opening");
  Ctrl& c = fn_->ctrl.back();
  if (c.kind == Ctrl::kFor) Fail(line, "FOR is closed by NEXT");
  switch (c.kind) {
    case Ctrl::kIf:
    case Ctrl::kCase:
      // Without an ELSE or OTHERWISE the last false jump is still open and lands here, behind the
      // final branch.
      if (c.next != kNone) C().Patch(c.next, c.line);
      break;
    case Ctrl::kWhile:
      C().Backward(Op::JUMP, c.head, c.line);
      break;
    case Ctrl::kSeq:
      // Recover has already emitted SEQEND and patched seq, so a sequence with a RECOVER part
      // needs only Close.
      if (!c.recover) {
        C().Op(Op::SEQEND);
        // Without RECOVER a BREAK resumes after the sequence.
        C().Patch(c.seq, c.line);
      }
      break;
    case Ctrl::kWith:
      C().Op(Op::WITHOBJ);
      C().U8(3);
      break;
    case Ctrl::kFor:
      break;
  }
  Close(c);
}

// Points all the collected jumps at the current end of the code, so it must run after the closing
// instructions are emitted. The entry is gone afterwards and c may not be used again.
void Compiler::Close(Ctrl& c) {
  for (size_t at : c.ends) C().Patch(at, c.line);
  fn_->ctrl.pop_back();
}

// Skips the keyword and leaves exactly one value on the stack: the expression, or NIL when the
// line ends there.
void Compiler::PushOptionalValue(int line) {
  ++pos_;
  NodePtr value;
  if (Cur().kind != Tok::kNewline && Cur().kind != Tok::kEnd) value = Expression();
  EndOfStatement();
  Line(line);
  if (value)
    Expr(value.get());
  else
    C().Op(Op::PUSHNIL);
}

void Compiler::Return(int line) {
  PushOptionalValue(line);
  // Comes before the unwinding, so that `RETURN :x` is evaluated while its WITH OBJECT is still in
  // force.
  C().Op(Op::RETVALUE);
  for (size_t i = fn_->ctrl.size(); i-- > 0;) Unwind(fn_->ctrl[i]);
  C().Op(Op::ENDPROC);
  // Only a RETURN outside all structures ends the function for certain; one inside an IF may be
  // passed by.
  if (fn_->ctrl.empty()) fn_->ended = true;
}

void Compiler::Break(int line) {
  PushOptionalValue(line);
  C().Op(Op::BREAK);
}

}  // namespace xbc::internal
