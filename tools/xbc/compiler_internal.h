// The module compiler's internal state, shared by its parts: compiler.cpp
// (tokens, symbols, functions), statements.cpp, parser.cpp (expressions to
// trees) and codegen.cpp (trees to pcode). Only compiler.h is public.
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
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ast.h"
#include "code.h"
#include "compiler.h"
#include "lexer.h"
#include "vm/opcodes.h"

namespace xbc::internal {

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
  ModuleCode Run();

 private:
  // --- tokens --------------------------------------------------------------------
  const Token& Cur() const { return t_[pos_]; }
  const Token& Ahead(size_t k) const;
  bool IsOp(const char* op, size_t k = 0) const;
  bool AcceptOp(const char* op);
  void ExpectOp(const char* op);
  std::string Where() const;
  // A statement keyword, also abbreviated to four letters or more.
  static bool KwMatch(const Token& t, const char* kw);
  bool Kw(const char* kw, size_t k = 0) const { return KwMatch(Ahead(k), kw); }
  std::string Name(const char* what);
  void EndOfStatement();
  // A keyword that starts a statement only when it is not used as a
  // variable: `exit := 1` and `loop[1]` are expressions.
  bool StatementWord() const;

  // For the keywords followed by an expression (IF, RETURN ...): the word is
  // a variable only when an assignment, subscript, send or alias follows,
  // or a postfix ++ or -- that ends the line.
  bool ExpressionWord() const;

  // --- symbols -------------------------------------------------------------------
  // The entry of a name, shared by all its uses; a function of this module
  // is called through it.
  int Sym(const std::string& name, int line);

  // The entry of a name used as anything but a call of this module's own
  // function: a field, alias, memory variable, message or request. A static
  // function or an INIT or EXIT procedure gets a run-time symbol that only
  // this module's calls see, so its name is given an ordinary entry of its
  // own for these uses; any other name answers its one entry.
  int NameSym(const std::string& name, int line);

  // Function headers, static declarations and PARAMETERS counts are read
  // before anything is compiled, so that the module's functions come first
  // in its symbol block and frames know their PARAMETERS slots.
  void Prescan();

  // Reads a function header's keywords and name, leaving pos_ after the
  // name. Answers false (pos_ unchanged) when the line is no header.
  bool Header(int* scope, std::string* name);

  // --- functions -----------------------------------------------------------------
  void BeginFunction();
  int FrameParams() const { return int(fn_->params.size()) + fn_->hidden_params; }
  void EndFunction();
  void AddFunction(const std::string& name, int symbol, const Code& code, uint32_t frame, int line);

  // STATICS$: reserve the module's statics, select them and run their
  // initialisers.
  void FinishStatics();

  // --- statements ----------------------------------------------------------------
  Code& C() { return *code_; }
  void Statement();
  void Line(int line);
  void External();

  // The C++ name keeps the case it was written in.
  std::string NativeName(int line);
  bool IsModuleFunction(const std::string& name) const { return function_names_.count(name) != 0; }
  void Declaration(int line);
  void EmitInitialiser(Node* init, const std::vector<NodePtr>& dims, int line);
  uint16_t Count(size_t n, int line, const char* what);
  Ctrl& Open(Ctrl::Kind kind, int line);
  Ctrl& Top(Ctrl::Kind kind, int line, const char* what);
  void Condition(int line);
  void If(int line);
  void ElseIf(int line);
  void Else(int line);
  void DoCase(int line);
  void Case(int line);
  void Otherwise(int line);
  void While(int line);
  void For(int line);
  void Next(int line);
  void ExitLoop(int line, bool loop);

  // Leaving a construct by a jump: close what it opened at run time.
  void Unwind(const Ctrl& c);
  void BeginSequence(int line);
  void Recover(int line);
  void WithObject(int line);
  void EndAny(int line);
  void End(int line, Ctrl::Kind kind, const char* what);
  void Close(Ctrl& c);
  void Return(int line);
  void Break(int line);
  // The rest of a RETURN or BREAK: its optional value, pushed (NIL without one).
  void PushOptionalValue(int line);

  // --- expressions: parsing ------------------------------------------------------
  // Trees are kept shallow enough that walking and freeing them cannot
  // exhaust the native stack.
  static constexpr int kMaxDepth = 1024;
  static constexpr int kMaxNesting = 256;
  void Add(Node* parent, NodePtr kid);
  void Add(const NodePtr& parent, NodePtr kid) { Add(parent.get(), std::move(kid)); }
  NodePtr Make(Nk kind, int line);
  static bool Assignable(const Node* n);
  NodePtr Expression();
  NodePtr Binary(Nk kind, const std::string& op, NodePtr l, NodePtr r, int line);
  NodePtr OrExpr();
  NodePtr AndExpr();
  NodePtr NotExpr();
  NodePtr Relational();
  NodePtr Additive();
  NodePtr Multiplicative();
  NodePtr Power();
  NodePtr Unary();
  NodePtr Postfix(NodePtr p);

  // After the ':' of a send; receiver null means the WITH OBJECT target.
  NodePtr Send(NodePtr receiver, int line);
  NodePtr Alias(NodePtr left, int line);

  // One or more comma-separated expressions: the value is the last one's.
  NodePtr ExpressionList(int line);
  void Arguments(Node* call);
  NodePtr Primary();
  bool InWith() const;
  NodePtr BraceLiteral(int line);

  // After '&': &name, &name. or &( expression ), optionally called.
  NodePtr Macro(int line);

  // --- expressions: code ---------------------------------------------------------
  bool InBlock() const { return !blocks_.empty(); }

  // Where a name lives, as seen from the code being compiled.
  enum class Loc { kBlockParam, kLocal, kStatic, kMemvar, kField, kUndeclared };
  struct Resolved {
    Loc where;
    int index = 0;
    std::string alias;
  };
  Resolved Resolve(const std::string& name, int line);
  void UsesCreatorLocals();
  void PushVar(const std::string& name, int line);

  // Pops the top item into the variable.
  void PopVar(const std::string& name, int line);
  void PushRef(const std::string& name, int line);
  void PushSelf();
  static void EmitInteger(Code& c, int64_t v);
  static void EmitDouble(Code& c, double v, int width, int decimals);
  void Number(const Node* n);
  void String(const std::string& s);
  static bool HasMacroName(const std::string& s);
  void StringPiece(const std::string& s);

  // Pushes the value of an expression.
  void Expr(Node* n);

  // A statement made of an expression: its value is not kept.
  void ExprStatement(Node* n);
  void Args(Node* call, size_t from);

  // Whether a call compiles to its own code rather than a symbol call.
  bool Inline(const Node* n) const;
  void Call(Node* n, bool value);
  void Receiver(Node* send);
  void SendCode(Node* n, bool value);
  void Index(Node* index, bool store);
  void AliasArea(Node* n);
  void AliasPush(Node* n);
  void Block(Node* n);

  // --- assignments ---------------------------------------------------------------
  static Op CompoundOp(const std::string& op);
  void Assign(Node* n, bool keep);
  void SetterHead(Node* send);
  void SetterTail(Node* send, bool keep);

  // target := value
  void Store(Node* target, Node* value, bool keep);

  // Stores the top item into the target (popping it, or keeping a copy).
  void StoreTop(Node* target, bool keep, int line);

  // ++ and --: `pre` gives the new value, otherwise the old one.
  void IncDec(Node* target, const std::string& op, bool pre, bool keep, int line);
  const std::vector<Token>& t_;
  bool dump_on_error_;
  size_t pos_ = 0;
  ModuleCode out_;
  std::map<std::string, int> sym_index_;
  std::map<std::string, int> name_index_;  // NameSym entries beside a private function's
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

}  // namespace xbc::internal
