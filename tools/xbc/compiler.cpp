// The module compiler: the token helpers, the symbol block, function
// headers and the frame prologue of each function (see compiler_internal.h).
#include "compiler_internal.h"

#include <cctype>
#include "diag.h"
#include "verify.h"
#include "writer.h"

namespace xbc::internal {

// Moves `out_` into the result, so a Compiler object is good for one run.
ModuleCode Compiler::Run() {
  // Index 0 is taken by the head, so a `statics_symbol_` of 0 can mean that the module has no
  // statics.
  out_.symbols.push_back({});  // the head entry
  Prescan();
  // Prescan leaves `pos_` on the end token; the second pass has to start over from the first
  // token.
  pos_ = 0;
  while (Cur().kind != Tok::kEnd) {
    if (Cur().kind == Tok::kNewline) {
      ++pos_;
      continue;
    }
    Statement();
  }
  // The last function has no following header to close it. It must be closed before FinishStatics,
  // which needs the final number of statics.
  EndFunction();
  FinishStatics();
  return std::move(out_);
}

// Looking past the end answers the last token. Cur has no such check, so the token list must end
// with a kEnd token, where the loops stop.
const Token& Compiler::Ahead(size_t k) const {
  size_t i = pos_ + k;
  return i < t_.size() ? t_[i] : t_.back();
}

bool Compiler::IsOp(const char* op, size_t k) const {
  const Token& t = Ahead(k);
  return t.kind == Tok::kOp && t.text == op;
}

bool Compiler::AcceptOp(const char* op) {
  if (!IsOp(op)) return false;
  ++pos_;
  return true;
}

void Compiler::ExpectOp(const char* op) {
  if (!AcceptOp(op)) Fail(Cur().line, std::string("expected '") + op + "' " + Where());
}

std::string Compiler::Where() const {
  const Token& t = Cur();
  switch (t.kind) {
    case Tok::kNewline:
      return "at the end of the line";
    case Tok::kEnd:
      return "at the end of the file";
    case Tok::kString:
      return "before a string";
    default:
      return "before '" + t.text + "'";
  }
}

// A word of four letters or more matches as a prefix of a longer keyword: PROC matches PROCEDURE,
// but PRO does not.
bool Compiler::KwMatch(const Token& t, const char* kw) {
  if (t.kind != Tok::kIdent) return false;
  std::string k = kw;
  if (t.text == k) return true;
  // Without this, ELSE would pass as a four-letter abbreviation of ELSEIF.
  if (k == "ELSEIF") return false;  // ELSE is a keyword of its own
  return t.text.size() >= 4 && k.size() > 4 && k.compare(0, t.text.size(), t.text) == 0;
}

std::string Compiler::Name(const char* what) {
  if (Cur().kind != Tok::kIdent) Fail(Cur().line, std::string("expected ") + what + " " + Where());
  std::string n = Cur().text;
  if (n.size() > kMaxName) Fail(Cur().line, "name longer than 58 characters: " + n);
  ++pos_;
  return n;
}

void Compiler::EndOfStatement() {
  if (Cur().kind == Tok::kNewline) {
    ++pos_;
    return;
  }
  // The end token is not consumed, so the loop in Run still sees it and stops.
  if (Cur().kind == Tok::kEnd) return;
  // Drops the seven characters of "before ", leaving for example 'X'. The two texts that begin
  // differently belong to the newline and end tokens, which have returned above.
  Fail(Cur().line, "unexpected " + Where().substr(7) + " after the statement");
}

bool Compiler::StatementWord() const {
  const Token& n = Ahead(1);
  if (n.kind != Tok::kOp) return true;
  // `RETURN :name` inside WITH OBJECT sends to the WITH target.
  if (n.text == ":" && n.space_before && InWith()) return true;
  static const char* const kExprOps[] = {
      ":=", "+=", "-=", "*=", "/=", "%=", "^=", "=", "[", ":", "->", "++", "--", "("};
  for (const char* op : kExprOps)
    if (n.text == op) return false;
  return true;
}

// Unlike StatementWord, an opening parenthesis does not make the word a variable, since `IF (a)`
// is a condition in parentheses.
bool Compiler::ExpressionWord() const {
  const Token& n = Ahead(1);
  if (n.kind != Tok::kOp) return true;
  static const char* const kVarOps[] = {":=", "+=", "-=", "*=", "/=", "%=", "^=", "=", "[", "->"};
  for (const char* op : kVarOps)
    if (n.text == op) return false;
  if (n.text == ":") return n.space_before && InWith();
  // `RETURN ++x` has more after the operator, so RETURN is the keyword; in `return++` the line
  // ends there and the word is a variable.
  if (n.text == "++" || n.text == "--") return Ahead(2).kind != Tok::kNewline && Ahead(2).kind != Tok::kEnd;
  return true;
}

int Compiler::Sym(const std::string& name, int line) {
  auto it = sym_index_.find(name);
  if (it != sym_index_.end()) return it->second;
  if (name.size() > kMaxName) Fail(line, "name longer than 58 characters: " + name);
  // The size counts the head entry. A size of 65535 still passes and gives index 65535, the
  // largest that fits the 16-bit operands.
  if (out_.symbols.size() > 0xFFFF) Fail(line, "too many names in one module (at most 65535)");
  ModuleSymbol s;
  s.name = name;
  out_.symbols.push_back(s);
  int index = int(out_.symbols.size() - 1);
  sym_index_[name] = index;
  return index;
}

int Compiler::NameSym(const std::string& name, int line) {
  int index = Sym(name, line);
  // Scope 0 means the shared entry will do. This relies on Prescan having set the scopes of the
  // module's functions before any name is used.
  if (out_.symbols[index].scope == 0) return index;
  auto it = name_index_.find(name);
  if (it != name_index_.end()) return it->second;
  if (out_.symbols.size() > 0xFFFF) Fail(line, "too many names in one module (at most 65535)");
  ModuleSymbol s;
  s.name = name;
  out_.symbols.push_back(s);
  index = int(out_.symbols.size() - 1);
  name_index_[name] = index;
  return index;
}

void Compiler::Prescan() {
  bool statics = false;
  std::string current;
  for (pos_ = 0; Cur().kind != Tok::kEnd;) {
    if (Cur().kind == Tok::kNewline) {
      ++pos_;
      continue;
    }
    int scope = 0;
    std::string name;
    int line = Cur().line;
    if (Header(&scope, &name)) {
      // Only function names have been entered in `sym_index_` at this point, so finding the name
      // there means a duplicate.
      if (sym_index_.count(name)) Fail(line, "function " + name + " is defined twice");
      int index = Sym(name, line);
      out_.symbols[index].scope = uint8_t(scope);
      function_names_.insert(name);
      current = name;
    } else if (Kw("STATIC") && StatementWord()) {
      statics = true;
    } else if (Kw("PARAMETERS") && StatementWord() && !current.empty()) {
      int n = 0;
      // Counts the identifiers up to the end of the line: `PARAMETERS a, b` gives 2.
      for (size_t k = 1; Ahead(k).kind != Tok::kNewline && Ahead(k).kind != Tok::kEnd; ++k)
        if (Ahead(k).kind == Tok::kIdent) ++n;
      // Several PARAMETERS statements in one function share the same slots, so the largest count
      // is kept, not the sum.
      if (n > param_slots_[current]) param_slots_[current] = n;
    }
    while (Cur().kind != Tok::kNewline && Cur().kind != Tok::kEnd) ++pos_;
  }
  // Entered after the loop so that STATICS$ follows the module's own functions in the symbol
  // block.
  if (statics) {
    statics_symbol_ = Sym("STATICS$", 1);
    out_.symbols[statics_symbol_].scope = 2;
  }
}

bool Compiler::Header(int* scope, std::string* name) {
  size_t save = pos_;
  *scope = 0;
  bool method = false;
  if (Kw("STATIC") && (Kw("FUNCTION", 1) || Kw("PROCEDURE", 1))) {
    *scope = 1;
    ++pos_;
  } else if ((Kw("INIT") || Kw("EXIT")) && Kw("PROCEDURE", 1)) {
    *scope = Kw("INIT") ? 2 : 4;
    // Steps over the leading word, so that the shared step below skips FUNCTION, PROCEDURE or
    // METHOD in every case.
    ++pos_;
  } else if (Kw("METHOD") && Ahead(1).kind == Tok::kIdent && IsOp(":", 2)) {
    method = true;
    *scope = 1;
  } else if (!((Kw("FUNCTION") || Kw("PROCEDURE")) && Ahead(1).kind == Tok::kIdent)) {
    pos_ = save;
    return false;
  }
  ++pos_;
  if (Cur().kind != Tok::kIdent) Fail(Cur().line, "expected a function name " + Where());
  *name = Cur().text;
  ++pos_;
  if (method) {
    ++pos_;  // ':'
    if (Cur().kind != Tok::kIdent) Fail(Cur().line, "expected a method name " + Where());
    *name += ":" + Cur().text;
    // The name is now in the form CLASS:METHOD; BeginFunction recognises a method by that colon.
    ++pos_;
  } else if (IsOp("$") && !Cur().space_before) {
    // Names such as CLIPINIT$ are written with the dollar attached.
    *name += "$";
    ++pos_;
  }
  if (name->size() > kMaxName) Fail(t_[save].line, "name longer than 58 characters: " + *name);
  return true;
}

// Expects `pos_` on a line that Header accepts, and Prescan to have entered its name. Closes the
// previous function first, as `fn_` holds one at a time.
void Compiler::BeginFunction() {
  EndFunction();
  int line = Cur().line;
  int scope;
  std::string name;
  Header(&scope, &name);
  fn_ = std::make_unique<Function>();
  fn_->name = name;
  fn_->line = line;
  fn_->symbol = sym_index_[name];
  fn_->method = name.find(':') != std::string::npos;
  if (AcceptOp("(")) {
    if (!IsOp(")")) {
      do {
        int pl = Cur().line;
        std::string p = Name("a parameter name");
        for (const auto& q : fn_->params)
          if (q == p) Fail(pl, "parameter " + p + " is declared twice");
        fn_->params.push_back(p);
      } while (AcceptOp(","));
    }
    ExpectOp(")");
  }
  EndOfStatement();
  if (fn_->params.size() > 255) Fail(line, "too many parameters (at most 255)");
  fn_->hidden_params = param_slots_[name];
  // Both kinds of parameter would occupy the start of the frame, so at most one may be present.
  if (fn_->hidden_params && !fn_->params.empty())
    Fail(line, "a function with declared parameters cannot use PARAMETERS");
  // Frame slots count from 1: the first parameter is local 1, the second local 2.
  for (size_t i = 0; i < fn_->params.size(); ++i)
    fn_->scope[fn_->params[i]] = {VarKind::kLocal, int(i + 1), ""};
}

void Compiler::EndFunction() {
  // Lets the first header of a module, and a module without functions, come through here
  // harmlessly.
  if (!fn_) return;
  if (!fn_->ctrl.empty()) {
    // The innermost open structure is reported, at the line where it began. The texts below are
    // indexed by Ctrl::Kind and must stay in its order.
    const Ctrl& c = fn_->ctrl.back();
    static const char* const kOpen[] = {"IF without ENDIF",           "DO CASE without ENDCASE",
                                        "DO WHILE without ENDDO",     "FOR without NEXT",
                                        "BEGIN SEQUENCE without END", "WITH OBJECT without END"};
    Fail(c.line, kOpen[c.kind]);
  }
  Code& code = fn_->code;
  // A body that does not finish with a top-level RETURN answers NIL.
  if (!fn_->ended) {
    code.Op(Op::PUSHNIL);
    code.Op(Op::RETVALUE);
    code.Op(Op::ENDPROC);
  }
  int params = FrameParams();
  if (params > 255) Fail(fn_->line, "too many parameters (at most 255)");
  // The counts are written as single bytes in the FRAME instruction, so a larger one would be cut
  // off.
  if (fn_->locals > 255) Fail(fn_->line, "too many local variables (at most 255)");
  Code head;
  head.Op(Op::FRAME);
  head.U8(uint8_t(params));
  head.U8(uint8_t(fn_->locals));
  if (statics_symbol_) head.Op16(Op::STATICSBASE, uint16_t(statics_symbol_));
  if (fn_->self_local) {
    head.Op(Op::PUSHSELF);
    head.Op16(Op::POPLOCAL, uint16_t(fn_->self_local));
  }
  code.Prepend(head.Bytes());
  // The frame size given to the verifier covers both parts: 2 parameters and 3 locals make 5.
  AddFunction(fn_->name, fn_->symbol, code, uint32_t(params + fn_->locals), fn_->line);
  fn_.reset();
}

void Compiler::AddFunction(const std::string& name, int symbol, const Code& code, uint32_t frame, int line) {
  // The limits are those reached so far. Symbols are only appended, so indexes accepted here stay
  // valid as the module grows.
  VerifyLimits limits{uint32_t(out_.symbols.size()), out_.statics, frame};
  std::string why = VerifyFunction(code.Bytes().data(), code.Size(), limits);
  if (!why.empty()) {
    if (dump_on_error_) {
      ModuleCode m;
      m.symbols = out_.symbols;
      m.functions.push_back({name, symbol, code.Bytes()});
      DumpModule(m, stderr);
    }
    Fail(line, why + " in " + name);
  }
  // Taken before the push, when the size is still the index the new function will get.
  out_.symbols[symbol].function = int(out_.functions.size());
  out_.functions.push_back({name, symbol, code.Bytes()});
}

// Must run after the last function, when `out_.statics` is final and the initialisers have been
// collected.
void Compiler::FinishStatics() {
  if (!statics_symbol_) return;
  Code head;
  EmitInteger(head, out_.statics);
  head.Op16(Op::STATICSALLOC, uint16_t(statics_symbol_));
  head.Op16(Op::STATICSBASE, uint16_t(statics_symbol_));
  statics_init_.Prepend(head.Bytes());
  statics_init_.Op(Op::ENDPROC);
  Code frame;
  frame.Op(Op::FRAME);
  frame.U8(0);
  frame.U8(0);
  // Prepended last, so it comes first. The finished order is FRAME, the count, STATICSALLOC,
  // STATICSBASE, the initialisers, ENDPROC.
  statics_init_.Prepend(frame.Bytes());
  AddFunction("STATICS$", statics_symbol_, statics_init_, 0, 1);
}

}  // namespace xbc::internal

namespace xbc {

ModuleCode CompileModule(const std::vector<Token>& tokens, bool dump_on_error) {
  return internal::Compiler(tokens, dump_on_error).Run();
}

}  // namespace xbc
