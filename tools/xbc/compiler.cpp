// The module compiler proper: reads statements and expressions from the
// token list and emits pcode for them as it goes (see compiler.h).
//
// Frames: a function's frame holds its parameters (or, with PARAMETERS,
// as many hidden slots as the statement names), then its locals in the
// order they are declared, then hidden locals the compiler needs (SELF for
// the code blocks of a method). The FRAME, STATICSBASE and SELF-capture
// prologue is put in front of the body once the body has been compiled,
// when the number of locals is known; jumps are relative, so nothing moves.
//
// Code blocks reach their creator's locals through the block-local opcodes
// and bind to them with BLOCKLOCALS; a block's own parameters are its
// frame's locals. Blocks cannot reach an enclosing block's parameters: the
// interpreter gives a nested block the function's locals only.
#include "compiler.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>

#include "ast.h"
#include "code.h"
#include "diag.h"
#include "verify.h"
#include "vm/intrinsics.h"
#include "vm/opcodes.h"
#include "writer.h"

namespace xbc {

namespace {

using lv::Op;

constexpr size_t kMaxName = 58;
constexpr size_t kNone = size_t(-1);

enum class VarKind { kLocal, kStatic, kMemvar, kField };

struct Var {
  VarKind kind;
  int index = 0;      // kLocal, kStatic
  std::string alias;  // kField with IN alias
};

// One open control structure of the function being compiled.
struct Ctrl {
  enum Kind { kIf, kCase, kWhile, kFor, kSeq, kWith } kind;
  int line;
  size_t next = kNone;        // pending JUMPFALSE to the next branch
  std::vector<size_t> ends;   // jumps to the end (EXIT, branch ends)
  std::vector<size_t> loops;  // FOR: LOOP jumps to the increment
  size_t head = 0;            // WHILE: the loop head (LOOP target)
  bool otherwise = false;     // IF: ELSE seen; CASE: OTHERWISE seen
  bool recover = false;       // SEQ: in the RECOVER part
  bool any_case = false;      // CASE: a CASE seen
  size_t seq = 0;             // SEQ: the SEQBEGIN operand
  NodePtr var, limit, step;   // FOR
  int step_sign = 0;          // FOR: sign of a constant step, 0 unknown
};

struct BlockCtx {
  std::vector<std::string> params;
  bool uses_locals = false;
};

struct Function {
  std::string name;
  int symbol = 0;
  int line = 0;
  bool method = false;
  std::vector<std::string> params;
  int hidden_params = 0;  // PARAMETERS slots
  int locals = 0;         // declared and hidden locals
  int self_local = 0;     // hidden local holding SELF for blocks, 0 none
  std::map<std::string, Var> scope;
  Code code;
  std::vector<Ctrl> ctrl;
  bool ended = false;  // the last statement was a RETURN at the top level
  bool executable = false;
};

class Compiler {
 public:
  Compiler(const std::vector<Token>& t, bool dump_on_error) : t_(t), dump_on_error_(dump_on_error) {}

  ModuleCode Run() {
    out_.symbols.push_back({});  // the head entry
    Prescan();
    pos_ = 0;
    while (Cur().kind != Tok::kEnd) {
      if (Cur().kind == Tok::kNewline) {
        ++pos_;
        continue;
      }
      Statement();
    }
    EndFunction();
    FinishStatics();
    return std::move(out_);
  }

 private:
  // --- tokens --------------------------------------------------------------------
  const Token& Cur() const { return t_[pos_]; }
  const Token& Ahead(size_t k) const {
    size_t i = pos_ + k;
    return i < t_.size() ? t_[i] : t_.back();
  }
  bool IsOp(const char* op, size_t k = 0) const {
    const Token& t = Ahead(k);
    return t.kind == Tok::kOp && t.text == op;
  }
  bool AcceptOp(const char* op) {
    if (!IsOp(op)) return false;
    ++pos_;
    return true;
  }
  void ExpectOp(const char* op) {
    if (!AcceptOp(op)) Fail(Cur().line, std::string("expected '") + op + "' " + Where());
  }
  std::string Where() const {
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
  // A statement keyword, also abbreviated to four letters or more.
  static bool KwMatch(const Token& t, const char* kw) {
    if (t.kind != Tok::kIdent) return false;
    std::string k = kw;
    if (t.text == k) return true;
    if (k == "ELSEIF") return false;  // ELSE is a keyword of its own
    return t.text.size() >= 4 && k.size() > 4 && k.compare(0, t.text.size(), t.text) == 0;
  }
  bool Kw(const char* kw, size_t k = 0) const { return KwMatch(Ahead(k), kw); }
  std::string Name(const char* what) {
    if (Cur().kind != Tok::kIdent) Fail(Cur().line, std::string("expected ") + what + " " + Where());
    std::string n = Cur().text;
    if (n.size() > kMaxName) Fail(Cur().line, "name longer than 58 characters: " + n);
    ++pos_;
    return n;
  }
  void EndOfStatement() {
    if (Cur().kind == Tok::kNewline) {
      ++pos_;
      return;
    }
    if (Cur().kind == Tok::kEnd) return;
    Fail(Cur().line, "unexpected " + Where().substr(7) + " after the statement");
  }
  // A keyword that starts a statement only when it is not used as a
  // variable: `exit := 1` and `loop[1]` are expressions.
  bool StatementWord() const {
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

  // For the keywords followed by an expression (IF, RETURN ...): the word is
  // a variable only when an assignment, subscript, send or alias follows,
  // or a postfix ++ or -- that ends the line.
  bool ExpressionWord() const {
    const Token& n = Ahead(1);
    if (n.kind != Tok::kOp) return true;
    static const char* const kVarOps[] = {":=", "+=", "-=", "*=", "/=", "%=", "^=", "=", "[", "->"};
    for (const char* op : kVarOps)
      if (n.text == op) return false;
    if (n.text == ":") return n.space_before && InWith();
    if (n.text == "++" || n.text == "--") return Ahead(2).kind != Tok::kNewline && Ahead(2).kind != Tok::kEnd;
    return true;
  }

  // --- symbols -------------------------------------------------------------------
  int Sym(const std::string& name, int line) {
    auto it = sym_index_.find(name);
    if (it != sym_index_.end()) return it->second;
    if (name.size() > kMaxName) Fail(line, "name longer than 58 characters: " + name);
    if (out_.symbols.size() > 0xFFFF) Fail(line, "too many names in one module (at most 65535)");
    ModuleSymbol s;
    s.name = name;
    out_.symbols.push_back(s);
    int index = int(out_.symbols.size() - 1);
    sym_index_[name] = index;
    return index;
  }

  // Function headers, static declarations and PARAMETERS counts are read
  // before anything is compiled, so that the module's functions come first
  // in its symbol block and frames know their PARAMETERS slots.
  void Prescan() {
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
        if (sym_index_.count(name)) Fail(line, "function " + name + " is defined twice");
        int index = Sym(name, line);
        out_.symbols[index].scope = uint8_t(scope);
        function_names_.insert(name);
        current = name;
      } else if (Kw("STATIC") && StatementWord()) {
        statics = true;
      } else if (Kw("PARAMETERS") && StatementWord() && !current.empty()) {
        int n = 0;
        for (size_t k = 1; Ahead(k).kind != Tok::kNewline && Ahead(k).kind != Tok::kEnd; ++k)
          if (Ahead(k).kind == Tok::kIdent) ++n;
        if (n > param_slots_[current]) param_slots_[current] = n;
      }
      while (Cur().kind != Tok::kNewline && Cur().kind != Tok::kEnd) ++pos_;
    }
    if (statics) {
      statics_symbol_ = Sym("STATICS$", 1);
      out_.symbols[statics_symbol_].scope = 2;
    }
  }

  // Reads a function header's keywords and name, leaving pos_ after the
  // name. Answers false (pos_ unchanged) when the line is no header.
  bool Header(int* scope, std::string* name) {
    size_t save = pos_;
    *scope = 0;
    bool method = false;
    if (Kw("STATIC") && (Kw("FUNCTION", 1) || Kw("PROCEDURE", 1))) {
      *scope = 1;
      ++pos_;
    } else if ((Kw("INIT") || Kw("EXIT")) && Kw("PROCEDURE", 1)) {
      *scope = Kw("INIT") ? 2 : 4;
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
      ++pos_;
    } else if (IsOp("$") && !Cur().space_before) {
      // Names such as CLIPINIT$ are written with the dollar attached.
      *name += "$";
      ++pos_;
    }
    if (name->size() > kMaxName) Fail(t_[save].line, "name longer than 58 characters: " + *name);
    return true;
  }

  // --- functions -----------------------------------------------------------------
  void BeginFunction() {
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
    if (fn_->hidden_params && !fn_->params.empty())
      Fail(line, "a function with declared parameters cannot use PARAMETERS");
    for (size_t i = 0; i < fn_->params.size(); ++i)
      fn_->scope[fn_->params[i]] = {VarKind::kLocal, int(i + 1), ""};
  }

  int FrameParams() const { return int(fn_->params.size()) + fn_->hidden_params; }

  void EndFunction() {
    if (!fn_) return;
    if (!fn_->ctrl.empty()) {
      const Ctrl& c = fn_->ctrl.back();
      static const char* const kOpen[] = {"IF without ENDIF",           "DO CASE without ENDCASE",
                                          "DO WHILE without ENDDO",     "FOR without NEXT",
                                          "BEGIN SEQUENCE without END", "WITH OBJECT without END"};
      Fail(c.line, kOpen[c.kind]);
    }
    Code& code = fn_->code;
    if (!fn_->ended) {
      code.Op(Op::PUSHNIL);
      code.Op(Op::RETVALUE);
      code.Op(Op::ENDPROC);
    }
    int params = FrameParams();
    if (params > 255) Fail(fn_->line, "too many parameters (at most 255)");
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
    AddFunction(fn_->name, fn_->symbol, code, uint32_t(params + fn_->locals), fn_->line);
    fn_.reset();
  }

  void AddFunction(const std::string& name, int symbol, const Code& code, uint32_t frame, int line) {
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
    out_.symbols[symbol].function = int(out_.functions.size());
    out_.functions.push_back({name, symbol, code.Bytes()});
  }

  // STATICS$: reserve the module's statics, select them and run their
  // initialisers.
  void FinishStatics() {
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
    statics_init_.Prepend(frame.Bytes());
    AddFunction("STATICS$", statics_symbol_, statics_init_, 0, 1);
  }

  // --- statements ----------------------------------------------------------------
  Code& C() { return *code_; }

  void Statement() {
    int line = Cur().line;
    int scope;
    std::string name;
    {
      size_t save = pos_;
      bool header = Header(&scope, &name);
      pos_ = save;
      if (header) {
        BeginFunction();
        code_ = &fn_->code;
        return;
      }
    }
    if (Kw("EXTERNAL") && StatementWord()) return External();
    if (!fn_) {
      if ((Kw("STATIC") || Kw("MEMVAR") || Kw("FIELD")) && StatementWord()) return Declaration(line);
      Fail(line, "statement outside a function");
    }
    code_ = &fn_->code;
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
      if (Kw("BREAK") && !IsOp("(", 1)) return Break(line);
      if (Kw("DO")) Fail(line, "DO is only DO WHILE or DO CASE here");
    }
    Line(line);
    NodePtr e = Expression();
    EndOfStatement();
    ExprStatement(e.get());
  }

  void Line(int line) {
    if (line <= 0xFFFF) C().Op16(Op::LINE, uint16_t(line));
  }

  void External() {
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
      int index = Sym(name, line);
      ModuleSymbol& s = out_.symbols[index];
      if (!native.empty()) {
        if (s.scope != 0 || IsModuleFunction(name)) Fail(line, name + " is a function of this module");
        if (!s.native.empty() && s.native != native) Fail(line, name + " is given two native functions");
        s.native = native;
      }
    } while (AcceptOp(","));
    EndOfStatement();
  }

  // The C++ name keeps the case it was written in.
  std::string NativeName(int line) {
    std::string n = Cur().raw;
    if (n.size() > 200) Fail(line, "native function name too long");
    ++pos_;
    return n;
  }

  bool IsModuleFunction(const std::string& name) const { return function_names_.count(name) != 0; }

  void Declaration(int line) {
    std::string kw = Cur().text;
    bool local = Kw("LOCAL"), is_static = Kw("STATIC"), memvar = Kw("MEMVAR"), field = Kw("FIELD"),
         pub = Kw("PUBLIC"), priv = Kw("PRIVATE"), params = Kw("PARAMETERS");
    ++pos_;
    std::map<std::string, Var>& scope = fn_ ? fn_->scope : module_scope_;
    if (field) {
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
      for (auto& n : names) C().Op16(Op::PUSHSYM, uint16_t(Sym(n, line)));
      C().Op16(Op::PARAMETERS, uint16_t(names.size()));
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
          if (AcceptOp("[")) continue;
          break;
        }
      } else if (AcceptOp(":=")) {
        d.init = Expression();
      }
      decls.push_back(std::move(d));
    } while (AcceptOp(","));
    EndOfStatement();
    for (size_t i = 0; i < decls.size(); ++i)
      for (size_t k = 0; k < i; ++k)
        if (decls[k].name == decls[i].name) Fail(decls[i].line, decls[i].name + " is declared twice");
    if (local || (is_static && fn_)) {
      for (auto& d : decls) {
        auto it = fn_->scope.find(d.name);
        if (it != fn_->scope.end() &&
            (it->second.kind == VarKind::kLocal || it->second.kind == VarKind::kStatic))
          Fail(d.line, d.name + " is declared twice");
      }
    }
    if (local) {
      for (auto& d : decls) {
        bool code = d.init || !d.dims.empty() || !fn_->ctrl.empty();
        if (code) {
          Line(d.line);
          EmitInitialiser(d.init.get(), d.dims, d.line);
        }
        int index = FrameParams() + ++fn_->locals;
        if (code) C().Op16(Op::POPLOCAL, uint16_t(index));
        fn_->scope[d.name] = {VarKind::kLocal, index, ""};
      }
      return;
    }
    if (is_static) {
      for (auto& d : decls) {
        int index = int(++out_.statics);
        if (index > 0xFFFF) Fail(d.line, "too many static variables (at most 65535)");
        if (d.init || !d.dims.empty()) {
          Code* save = code_;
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
    for (auto& d : decls) C().Op16(Op::PUSHSYM, uint16_t(Sym(d.name, d.line)));
    C().Op16(pub ? Op::PUBLIC : Op::PRIVATE, uint16_t(decls.size()));
    for (auto& d : decls) {
      scope[d.name] = {VarKind::kMemvar, 0, ""};
      if (d.init || !d.dims.empty()) {
        EmitInitialiser(d.init.get(), d.dims, d.line);
        C().Op16(Op::POPMEMVAR, uint16_t(Sym(d.name, d.line)));
      }
    }
    (void)kw;
    (void)priv;
  }

  void EmitInitialiser(Node* init, const std::vector<NodePtr>& dims, int line) {
    if (init) {
      Expr(init);
    } else if (!dims.empty()) {
      for (auto& d : dims) Expr(d.get());
      C().Op16(Op::ARRAYDIM, Count(dims.size(), line, "array dimensions"));
    } else {
      C().Op(Op::PUSHNIL);
    }
  }

  uint16_t Count(size_t n, int line, const char* what) {
    if (n > 0xFFFF) Fail(line, std::string("too many ") + what + " (at most 65535)");
    return uint16_t(n);
  }

  Ctrl& Open(Ctrl::Kind kind, int line) {
    fn_->ctrl.push_back(Ctrl{});
    fn_->ctrl.back().kind = kind;
    fn_->ctrl.back().line = line;
    return fn_->ctrl.back();
  }

  Ctrl& Top(Ctrl::Kind kind, int line, const char* what) {
    if (fn_->ctrl.empty() || fn_->ctrl.back().kind != kind)
      Fail(line, std::string(what) + " without a matching opening");
    return fn_->ctrl.back();
  }

  void Condition(int line) {
    NodePtr cond = Expression();
    EndOfStatement();
    Line(line);
    Expr(cond.get());
  }

  void If(int line) {
    ++pos_;
    Condition(line);
    Ctrl& c = Open(Ctrl::kIf, line);
    c.next = C().Forward(Op::JUMPFALSE);
  }

  void ElseIf(int line) {
    ++pos_;
    Ctrl& c = Top(Ctrl::kIf, line, "ELSEIF");
    if (c.otherwise) Fail(line, "ELSEIF after ELSE");
    c.ends.push_back(C().Forward(Op::JUMP));
    C().Patch(c.next, c.line);
    Condition(line);
    fn_->ctrl.back().next = C().Forward(Op::JUMPFALSE);
  }

  void Else(int line) {
    ++pos_;
    EndOfStatement();
    Ctrl& c = Top(Ctrl::kIf, line, "ELSE");
    if (c.otherwise) Fail(line, "a second ELSE");
    c.otherwise = true;
    c.ends.push_back(C().Forward(Op::JUMP));
    C().Patch(c.next, c.line);
    c.next = kNone;
  }

  void DoCase(int line) {
    pos_ += 2;
    EndOfStatement();
    Open(Ctrl::kCase, line);
    while (Cur().kind == Tok::kNewline) ++pos_;
    if (!(Kw("CASE") || Kw("OTHERWISE") || Kw("ENDCASE") || Kw("END")))
      Fail(Cur().line, "only CASE, OTHERWISE or ENDCASE may follow DO CASE");
  }

  void Case(int line) {
    ++pos_;
    Ctrl& c = Top(Ctrl::kCase, line, "CASE");
    if (c.otherwise) Fail(line, "CASE after OTHERWISE");
    if (c.any_case) {
      c.ends.push_back(C().Forward(Op::JUMP));
      C().Patch(c.next, c.line);
    }
    c.any_case = true;
    Condition(line);
    fn_->ctrl.back().next = C().Forward(Op::JUMPFALSE);
  }

  void Otherwise(int line) {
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

  void While(int line) {
    pos_ += Kw("DO") ? 2 : 1;
    NodePtr cond = Expression();
    EndOfStatement();
    Ctrl& c = Open(Ctrl::kWhile, line);
    c.head = C().Size();
    C().Op(Op::IDLE);
    Line(line);
    Expr(cond.get());
    fn_->ctrl.back().ends.push_back(C().Forward(Op::JUMPFALSE));
  }

  void For(int line) {
    ++pos_;
    int vline = Cur().line;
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
    c.var = std::move(var);
    c.limit = std::move(limit);
    c.step = std::move(step);
    c.step_sign = 1;
    if (c.step) {
      const Node* s = c.step.get();
      if (s->kind == Nk::kNumber)
        c.step_sign = s->number < 0 ? -1 : 1;
      else
        c.step_sign = 0;
    }
    c.seq = C().Forward(Op::JUMP);  // to the test
    c.head = C().Size();
  }

  void Next(int line) {
    ++pos_;
    Ctrl& c = Top(Ctrl::kFor, line, "NEXT");
    if (Cur().kind == Tok::kIdent) {
      std::string n = Name("the loop variable");
      if (n != c.var->name) Fail(line, "NEXT " + n + " does not match FOR " + c.var->name);
    }
    EndOfStatement();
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
    C().Patch(c.seq, c.line);
    C().Op(Op::IDLE);
    // Test: var <= limit for a rising loop, var >= limit for a falling one.
    if (c.step_sign != 0) {
      Expr(var);
      Expr(c.limit.get());
      C().Op(c.step_sign > 0 ? Op::LE : Op::GE);
    } else {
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

  void ExitLoop(int line, bool loop) {
    ++pos_;
    EndOfStatement();
    Line(line);
    for (size_t i = fn_->ctrl.size(); i-- > 0;) {
      Ctrl& c = fn_->ctrl[i];
      if (c.kind == Ctrl::kWhile || c.kind == Ctrl::kFor) {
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

  // Leaving a construct by a jump: close what it opened at run time.
  void Unwind(const Ctrl& c) {
    if (c.kind == Ctrl::kSeq && !c.recover) C().Op(Op::SEQEND);
    if (c.kind == Ctrl::kWith) {
      C().Op(Op::WITHOBJ);
      C().U8(3);
    }
  }

  void BeginSequence(int line) {
    pos_ += 2;
    EndOfStatement();
    Line(line);
    Ctrl& c = Open(Ctrl::kSeq, line);
    c.seq = C().Forward(Op::SEQBEGIN);
  }

  void Recover(int line) {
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
    C().Op(Op::SEQEND);
    c.ends.push_back(C().Forward(Op::JUMP));
    C().Patch(c.seq, c.line);
    c.recover = true;
    if (var) {
      Line(line);
      C().Op(Op::PUSHRETVAL);
      StoreTop(var.get(), false, line);
    }
  }

  void WithObject(int line) {
    pos_ += 2;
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

  void EndAny(int line) {
    ++pos_;
    if (fn_->ctrl.empty()) Fail(line, "END without a matching opening");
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
    --pos_;
    End(line, kind, "END");
  }

  void End(int line, Ctrl::Kind kind, const char* what) {
    ++pos_;
    EndOfStatement();
    if (fn_->ctrl.empty() || fn_->ctrl.back().kind != kind)
      Fail(line, std::string(what) + " without a matching opening");
    Ctrl& c = fn_->ctrl.back();
    if (c.kind == Ctrl::kFor) Fail(line, "FOR is closed by NEXT");
    switch (c.kind) {
      case Ctrl::kIf:
      case Ctrl::kCase:
        if (c.next != kNone) C().Patch(c.next, c.line);
        break;
      case Ctrl::kWhile:
        C().Backward(Op::JUMP, c.head, c.line);
        break;
      case Ctrl::kSeq:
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

  void Close(Ctrl& c) {
    for (size_t at : c.ends) C().Patch(at, c.line);
    fn_->ctrl.pop_back();
  }

  void Return(int line) {
    ++pos_;
    NodePtr value;
    if (Cur().kind != Tok::kNewline && Cur().kind != Tok::kEnd) value = Expression();
    EndOfStatement();
    Line(line);
    if (value)
      Expr(value.get());
    else
      C().Op(Op::PUSHNIL);
    C().Op(Op::RETVALUE);
    for (size_t i = fn_->ctrl.size(); i-- > 0;) Unwind(fn_->ctrl[i]);
    C().Op(Op::ENDPROC);
    if (fn_->ctrl.empty()) fn_->ended = true;
  }

  void Break(int line) {
    ++pos_;
    NodePtr value;
    if (Cur().kind != Tok::kNewline && Cur().kind != Tok::kEnd) value = Expression();
    EndOfStatement();
    Line(line);
    if (value)
      Expr(value.get());
    else
      C().Op(Op::PUSHNIL);
    C().Op(Op::BREAK);
  }

  // --- expressions: parsing ------------------------------------------------------
  // Trees are kept shallow enough that walking and freeing them cannot
  // exhaust the native stack.
  static constexpr int kMaxDepth = 1024;
  static constexpr int kMaxNesting = 256;

  void Add(Node* parent, NodePtr kid) {
    if (kid && kid->depth + 1 > parent->depth) parent->depth = kid->depth + 1;
    if (parent->depth > kMaxDepth) Fail(parent->line, "expression too complex");
    parent->kids.push_back(std::move(kid));
  }
  void Add(const NodePtr& parent, NodePtr kid) { Add(parent.get(), std::move(kid)); }

  NodePtr Make(Nk kind, int line) {
    NodePtr n = std::make_unique<Node>();
    n->kind = kind;
    n->line = line;
    return n;
  }

  static bool Assignable(const Node* n) {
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

  NodePtr Expression() {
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
        if (!Assignable(left.get()))
          Fail(line, std::string("cannot assign to the left side of '") + op + "'");
        NodePtr n = Make(Nk::kAssign, line);
        n->op = op;
        Add(n, std::move(left));
        Add(n, Expression());
        return n;
      }
    }
    return left;
  }

  NodePtr Binary(Nk kind, const std::string& op, NodePtr l, NodePtr r, int line) {
    NodePtr n = Make(kind, line);
    n->op = op;
    Add(n, std::move(l));
    Add(n, std::move(r));
    return n;
  }

  NodePtr OrExpr() {
    NodePtr l = AndExpr();
    while (IsOp(".OR.")) {
      int line = Cur().line;
      ++pos_;
      l = Binary(Nk::kOr, ".OR.", std::move(l), AndExpr(), line);
    }
    return l;
  }

  NodePtr AndExpr() {
    NodePtr l = NotExpr();
    while (IsOp(".AND.")) {
      int line = Cur().line;
      ++pos_;
      l = Binary(Nk::kAnd, ".AND.", std::move(l), NotExpr(), line);
    }
    return l;
  }

  NodePtr NotExpr() {
    if (IsOp(".NOT.")) {
      NodePtr n = Make(Nk::kNot, Cur().line);
      ++pos_;
      Add(n, NotExpr());
      return n;
    }
    return Relational();
  }

  NodePtr Relational() {
    NodePtr l = Additive();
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

  NodePtr Additive() {
    NodePtr l = Multiplicative();
    while (IsOp("+") || IsOp("-")) {
      std::string op = Cur().text;
      int line = Cur().line;
      ++pos_;
      l = Binary(Nk::kBinary, op, std::move(l), Multiplicative(), line);
    }
    return l;
  }

  NodePtr Multiplicative() {
    NodePtr l = Power();
    while (IsOp("*") || IsOp("/") || IsOp("%")) {
      std::string op = Cur().text;
      int line = Cur().line;
      ++pos_;
      l = Binary(Nk::kBinary, op, std::move(l), Power(), line);
    }
    return l;
  }

  NodePtr Power() {
    NodePtr l = Unary();
    while (IsOp("^")) {
      int line = Cur().line;
      ++pos_;
      l = Binary(Nk::kBinary, "^", std::move(l), Unary(), line);
    }
    return l;
  }

  NodePtr Unary() {
    int line = Cur().line;
    if (AcceptOp("-")) {
      NodePtr operand = Unary();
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
    if (IsOp(".NOT.")) {
      NodePtr n = Make(Nk::kNot, line);
      ++pos_;
      Add(n, Unary());
      return n;
    }
    if (IsOp("@")) Fail(line, "'@' passes a variable by reference only as an argument");
    return Postfix(Primary());
  }

  NodePtr Postfix(NodePtr p) {
    for (;;) {
      int line = Cur().line;
      if (AcceptOp("[")) {
        NodePtr n = Make(Nk::kIndex, line);
        Add(n, std::move(p));
        for (;;) {
          Add(n, Expression());
          if (AcceptOp(",")) continue;
          ExpectOp("]");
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

  // After the ':' of a send; receiver null means the WITH OBJECT target.
  NodePtr Send(NodePtr receiver, int line) {
    NodePtr n = Make(Nk::kSend, line);
    n->name = Name("a message name");
    Add(n, std::move(receiver));
    if (AcceptOp("(")) {
      n->parens = true;
      Arguments(n.get());
    }
    return n;
  }

  NodePtr Alias(NodePtr left, int line) {
    NodePtr n = Make(Nk::kAlias, line);
    if (left->parens || left->kind == Nk::kNumber) {
      // (expression)->field and 2->field: the area is a value.
      n->alias_kind = AliasKind::kExpr;
      Add(n, std::move(left));
    } else if (left->kind == Nk::kIdent) {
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
    if (AcceptOp("(")) {
      if (n->alias_kind == AliasKind::kMemvar || n->alias_kind == AliasKind::kField)
        Fail(line, "M-> and FIELD-> take a name, not an expression");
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

  // One or more comma-separated expressions: the value is the last one's.
  NodePtr ExpressionList(int line) {
    NodePtr first = Expression();
    if (!IsOp(",")) return first;
    NodePtr n = Make(Nk::kCall, line);
    n->name = "";  // a list: see Expr
    Add(n, std::move(first));
    while (AcceptOp(",")) Add(n, Expression());
    return n;
  }

  void Arguments(Node* call) {
    if (AcceptOp(")")) return;
    for (;;) {
      int line = Cur().line;
      if (IsOp(",") || IsOp(")")) {
        Add(call, Make(Nk::kEmpty, line));
      } else if (AcceptOp("@")) {
        NodePtr r = Make(Nk::kRef, line);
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

  NodePtr Primary() {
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
      n->parens = true;
      return n;
    }
    if (AcceptOp("{")) return BraceLiteral(line);
    if (AcceptOp("&")) return Macro(line);
    if (AcceptOp("::")) {
      if (!fn_ || !fn_->method) Fail(line, "'::' outside a method");
      return Send(Make(Nk::kSelf, line), line);
    }
    if (AcceptOp(":")) {
      if (!InWith()) Fail(line, "':' without a receiver outside WITH OBJECT");
      return Send(nullptr, line);
    }
    Fail(line, "expected an expression " + Where());
  }

  bool InWith() const {
    if (!fn_) return false;
    for (const Ctrl& c : fn_->ctrl)
      if (c.kind == Ctrl::kWith) return true;
    return false;
  }

  NodePtr BraceLiteral(int line) {
    if (AcceptOp("|")) {
      NodePtr n = Make(Nk::kBlock, line);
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
      do Add(n, Expression());
      while (AcceptOp(","));
      ExpectOp("}");
      if (n->params.size() > 255) Fail(line, "too many block parameters (at most 255)");
      return n;
    }
    NodePtr n = Make(Nk::kArray, line);
    if (AcceptOp("}")) return n;
    for (;;) {
      if (IsOp(",") || IsOp("}"))
        Add(n, Make(Nk::kEmpty, Cur().line));
      else
        Add(n, Expression());
      if (AcceptOp(",")) continue;
      ExpectOp("}");
      return n;
    }
  }

  // After '&': &name, &name. or &( expression ), optionally called.
  NodePtr Macro(int line) {
    NodePtr name;
    if (AcceptOp("(")) {
      name = Expression();
      ExpectOp(")");
    } else {
      if (Cur().kind != Tok::kIdent) Fail(line, "expected a name or '(' after '&'");
      name = Make(Nk::kIdent, line);
      name->name = Name("a name");
      if (IsOp(".") && !Cur().space_before) ++pos_;
    }
    if (AcceptOp("(")) {
      NodePtr n = Make(Nk::kMacroCall, line);
      Add(n, std::move(name));
      Arguments(n.get());
      return n;
    }
    NodePtr n = Make(Nk::kMacro, line);
    Add(n, std::move(name));
    return n;
  }

  // --- expressions: code ---------------------------------------------------------
  bool InBlock() const { return !blocks_.empty(); }

  // Where a name lives, as seen from the code being compiled.
  enum class Loc { kBlockParam, kLocal, kStatic, kMemvar, kField, kUndeclared };
  struct Resolved {
    Loc where;
    int index = 0;
    std::string alias;
  };

  Resolved Resolve(const std::string& name, int line) {
    if (InBlock()) {
      const auto& own = blocks_.back()->params;
      for (size_t i = 0; i < own.size(); ++i)
        if (own[i] == name) return {Loc::kBlockParam, int(i + 1), ""};
      for (size_t b = 0; b + 1 < blocks_.size(); ++b)
        for (const auto& p : blocks_[b]->params)
          if (p == name)
            Fail(line, "a code block cannot use " + name + ", a parameter of an enclosing block");
    }
    const Var* v = nullptr;
    if (fn_ && !in_static_init_) {
      auto it = fn_->scope.find(name);
      if (it != fn_->scope.end()) v = &it->second;
    } else if (fn_ && in_static_init_) {
      auto it = fn_->scope.find(name);
      if (it != fn_->scope.end()) {
        if (it->second.kind == VarKind::kLocal)
          Fail(line, "a static initialiser cannot use the local " + name);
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

  void UsesCreatorLocals() {
    for (BlockCtx* b : blocks_) b->uses_locals = true;
  }

  void PushVar(const std::string& name, int line) {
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
        C().Op16(Op::PUSHMEMVAR, uint16_t(Sym(name, line)));
        break;
      case Loc::kField:
        if (!r.alias.empty()) {
          C().Op16(Op::PUSHALIAS, uint16_t(Sym(r.alias, line)));
          C().Op16(Op::PUSHALIASFIELD, uint16_t(Sym(name, line)));
        } else {
          C().Op16(Op::PUSHFIELD, uint16_t(Sym(name, line)));
        }
        break;
      case Loc::kUndeclared:
        C().Op16(Op::PUSHVAR, uint16_t(Sym(name, line)));
        break;
    }
  }

  // Pops the top item into the variable.
  void PopVar(const std::string& name, int line) {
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
        C().Op16(Op::POPMEMVAR, uint16_t(Sym(name, line)));
        break;
      case Loc::kField:
        if (!r.alias.empty()) {
          C().Op16(Op::PUSHALIAS, uint16_t(Sym(r.alias, line)));
          C().Op16(Op::POPALIASFIELD, uint16_t(Sym(name, line)));
        } else {
          C().Op16(Op::POPFIELD, uint16_t(Sym(name, line)));
        }
        break;
    }
  }

  void PushRef(const std::string& name, int line) {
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
        C().Op16(Op::PUSHMEMVARREF, uint16_t(Sym(name, line)));
        break;
      case Loc::kField:
        Fail(line, "the field " + name + " cannot be passed by reference");
    }
  }

  void PushSelf() {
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

  static void EmitInteger(Code& c, int64_t v) {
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

  static void EmitDouble(Code& c, double v, int width, int decimals) {
    c.Op(Op::PUSHDBL);
    c.U8(uint8_t(width));
    c.U8(uint8_t(decimals));
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    for (int i = 0; i < 8; ++i) c.U8(uint8_t(bits >> (8 * i)));
  }

  void Number(const Node* n) {
    std::string text = n->text;
    bool negative = !text.empty() && text[0] == '-';
    while (!text.empty() && text[0] == '-') text.erase(0, 1);
    size_t point = text.find('.');
    if (point == std::string::npos) {
      // Integers below 32768 are integer items; larger ones doubles.
      if (text.size() <= 5 && n->number >= -32768 && n->number <= 32767 &&
          n->number == std::floor(n->number)) {
        EmitInteger(C(), int64_t(n->number));
        return;
      }
      int width = int(std::max<size_t>(text.size(), 9) + 1);
      EmitDouble(C(), n->number, std::min(width, 255), 0);
      return;
    }
    int decimals = int(text.size() - point - 1);
    int before = int(point);
    int width = std::max(before, 10) + decimals + 1;
    (void)negative;
    EmitDouble(C(), n->number, std::min(width, 255), std::min(decimals, 255));
  }

  void String(const std::string& s) {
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
    if (s.size() <= 255 && HasMacroName(s)) C().Op(Op::MACROSUBST);
  }

  static bool HasMacroName(const std::string& s) {
    for (size_t i = 0; i + 1 < s.size(); ++i) {
      unsigned char c = (unsigned char)s[i + 1];
      if (s[i] == '&' && (std::isalpha(c) || c == '_')) return true;
    }
    return false;
  }

  void StringPiece(const std::string& s) {
    C().Op(Op::PUSHSTR);
    C().U8(uint8_t(s.size()));
    for (char ch : s) C().U8(uint8_t(ch));
    C().U8(0);
  }

  // Pushes the value of an expression.
  void Expr(Node* n) {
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

  // A statement made of an expression: its value is not kept.
  void ExprStatement(Node* n) {
    // `x = 1` on its own is an assignment.
    if (n->kind == Nk::kBinary && n->op == "=" && Assignable(n->kids[0].get()))
      n->kind = Nk::kAssign, n->op = ":=";
    switch (n->kind) {
      case Nk::kAssign:
        Assign(n, false);
        return;
      case Nk::kPreInc:
      case Nk::kPostInc:
        IncDec(n->kids[0].get(), n->op, true, false, n->line);
        return;
      case Nk::kCall:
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

  void Args(Node* call, size_t from) {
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

  // Whether a call compiles to its own code rather than a symbol call.
  bool Inline(const Node* n) const {
    if (n->name == "IIF" || n->name == "IF") return true;
    return lv::IntrinsicLookup(n->name, uint32_t(n->kids.size())).match != lv::IntrinsicMatch::kNotIntrinsic;
  }

  void Call(Node* n, bool value) {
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
        C().Op16(Op::PUSHSYM, uint16_t(Sym("EVAL", n->line)));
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

  void Receiver(Node* send) {
    if (send->kids[0])
      Expr(send->kids[0].get());
    else
      C().Op(Op::PUSHWITH);
  }

  void SendCode(Node* n, bool value) {
    C().Op16(Op::PUSHSYM, uint16_t(Sym(n->name, n->line)));
    Receiver(n);
    Args(n, 1);
    C().Op16(Op::SEND, Count(n->kids.size() - 1, n->line, "arguments"));
    if (!value) C().Op(Op::POP);
  }

  void Index(Node* index, bool store) {
    if (index->kind == Nk::kNumber && index->text.find('.') == std::string::npos && index->number >= 0 &&
        index->number <= 9999) {
      C().Op16(store ? Op::ARRAYPUTN : Op::ARRAYGETN, uint16_t(index->number));
      return;
    }
    Expr(index);
    C().Op(store ? Op::ARRAYPUT : Op::ARRAYGET);
  }

  void AliasArea(Node* n) {
    if (n->alias_kind == AliasKind::kExpr)
      Expr(n->kids[0].get());
    else
      C().Op16(Op::PUSHALIAS, uint16_t(Sym(n->alias, n->line)));
  }

  void AliasPush(Node* n) {
    if (n->field_expr) {
      AliasArea(n);
      C().Op(Op::ALIASBEGIN);
      Expr(n->kids.back().get());
      C().Op(Op::ALIASEND);
      return;
    }
    uint16_t field = uint16_t(Sym(n->name, n->line));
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

  void Block(Node* n) {
    BlockCtx ctx;
    ctx.params = n->params;
    Code body;
    Code* save = code_;
    code_ = &body;
    blocks_.push_back(&ctx);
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
    blocks_.pop_back();
    code_ = save;
    if (body.Size() > 0xFFFF) Fail(n->line, "code block too long (more than 65535 bytes of pcode)");
    C().Op16(Op::BLOCK, uint16_t(body.Size()));
    C().Append(body.Bytes());
    if (ctx.uses_locals) {
      if (in_static_init_ && !InBlock()) Fail(n->line, "a static initialiser cannot use local variables");
      C().Op(Op::BLOCKLOCALS);
    }
  }

  // --- assignments ---------------------------------------------------------------
  static Op CompoundOp(const std::string& op) {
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

  void Assign(Node* n, bool keep) {
    Node* target = n->kids[0].get();
    Node* value = n->kids[1].get();
    if (n->op == ":=") {
      Store(target, value, keep);
      return;
    }
    Op op = CompoundOp(n->op);
    if (target->kind == Nk::kSend) {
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

  void SetterHead(Node* send) {
    if (send->name.size() + 1 > kMaxName) Fail(send->line, "message name too long for an assignment");
    C().Op16(Op::PUSHSYM, uint16_t(Sym("_" + send->name, send->line)));
    Receiver(send);
  }
  void SetterTail(Node* send, bool keep) {
    C().Op16(Op::SEND, 1);
    if (!keep) C().Op(Op::POP);
    (void)send;
  }

  // target := value
  void Store(Node* target, Node* value, bool keep) {
    if (target->kind == Nk::kSend) {
      SetterHead(target);
      Expr(value);
      SetterTail(target, keep);
      return;
    }
    Expr(value);
    StoreTop(target, keep, target->line);
  }

  // Stores the top item into the target (popping it, or keeping a copy).
  void StoreTop(Node* target, bool keep, int line) {
    if (keep) C().Op(Op::DUP);
    switch (target->kind) {
      case Nk::kIdent:
        PopVar(target->name, target->line);
        return;
      case Nk::kIndex:
        Expr(target->kids[0].get());
        for (size_t i = 1; i + 1 < target->kids.size(); ++i) Index(target->kids[i].get(), false);
        Index(target->kids.back().get(), true);
        return;
      case Nk::kAlias: {
        uint16_t field = uint16_t(Sym(target->name, target->line));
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

  // ++ and --: `pre` gives the new value, otherwise the old one.
  void IncDec(Node* target, const std::string& op, bool pre, bool keep, int line) {
    Op step = op == "++" ? Op::INC : Op::DEC;
    if (target->kind == Nk::kSend) {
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

  const std::vector<Token>& t_;
  bool dump_on_error_;
  size_t pos_ = 0;
  ModuleCode out_;
  std::map<std::string, int> sym_index_;
  std::map<std::string, int> param_slots_;
  std::set<std::string> function_names_;
  int statics_symbol_ = 0;
  Code statics_init_;
  bool in_static_init_ = false;
  int nesting_ = 0;
  std::map<std::string, Var> module_scope_;
  std::unique_ptr<Function> fn_;
  Code* code_ = nullptr;
  std::vector<BlockCtx*> blocks_;
};

}  // namespace

ModuleCode CompileModule(const std::vector<Token>& tokens, bool dump_on_error) {
  return Compiler(tokens, dump_on_error).Run();
}

}  // namespace xbc
