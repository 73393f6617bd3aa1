// The interpreter on hand-assembled pcode: frames and calls, jumps, the
// raising of opcode errors (retry, substitution, probe mode), BEGIN
// SEQUENCE and BREAK, code blocks and their detached locals, memory
// variables, statics, WITH OBJECT, recursion to the stack limit and the
// idle notification.
//
// The cases marked "ends the program" stop the process with a fatal error;
// they are skipped in the ordinary run and run one per process by CTest.
#include <doctest.h>

#include <cstring>
#include <string>

#include "pcode_asm.h"
#include "rtl/classes.h"
#include "rtl/error.h"
#include "vm/api.h"
#include "vm/gc.h"
#include "vm/vm.h"

namespace lv {

void ERRORBLOCK();
void SetKeyAssign();

namespace {

using test::Call;
using test::DefineFunction;
using test::Label;
using test::Module;
using test::Pcode;

Item Int(int32_t v) {
  Item i;
  i.SetInt(v, 10);
  return i;
}

// The elements of the array in ReturnItem as integers (-999 for NIL,
// 1/0 for logicals).
std::vector<int32_t> ReturnInts() {
  std::vector<int32_t> out;
  const Item* r = ReturnItem();
  for (uint32_t i = 1; i <= ArrayLen(r); ++i) {
    const Item* e = ArrayElement(r, i);
    out.push_back(e->IsNil() ? -999 : e->v.i);
  }
  return out;
}

// Installs an error block from pcode (its parameter 1 is the ERROR object).
void SetErrorBlock(Module& m, const Pcode& body) {
  test::BindNative("ERRORBLOCK", &ERRORBLOCK);
  Pcode f;
  f.Emit(Op::PUSHSYMNIL, m.Sym("ERRORBLOCK"))
      .Block(body)
      .Emit(Op::FUNCTION, 1)
      .Emit(Op::POP)
      .Emit(Op::ENDPROC);
  CHECK(Call(DefineFunction("T_SETERRBLOCK", f, m)) == 0);
}

// {|e| BREAK(e)}
Pcode BreakWithError() {
  Pcode b;
  b.Emit(Op::FRAME, 1, 0).Emit(Op::PUSHLOCAL, 1).Emit(Op::BREAK).Emit(Op::ENDBLOCK);
  return b;
}

// {|e| ++N, <tail>} with N a PUBLIC counter.
Pcode CountingBlock(Module& m, const Pcode& tail) {
  Pcode b;
  b.Emit(Op::FRAME, 1, 0).Emit(Op::PUSHMEMVAR, m.Sym("T_N")).Emit(Op::INC).Emit(Op::POPMEMVAR, m.Sym("T_N"));
  b.Append(tail);
  return b;
}

void ResetCounter(Module& m) {
  Pcode f;
  f.Emit(Op::PUSHSYM, m.Sym("T_N"))
      .Emit(Op::PUBLIC, 1)
      .Emit(Op::PUSHZERO)
      .Emit(Op::POPMEMVAR, m.Sym("T_N"))
      .Emit(Op::ENDPROC);
  CHECK(Call(DefineFunction("T_RESETN", f, m)) == 0);
}

int32_t Counter() { return MemvarItem(SymbolFind("T_N")->memvar_slot)->v.i; }

// A function with two locals: BEGIN SEQUENCE <body> RECOVER <recover> END.
Pcode Sequence(const Pcode& body, const Pcode& recover) {
  Pcode f;
  Label r, end;
  f.Emit(Op::FRAME, 0, 2).Jump(Op::SEQBEGIN, r).Append(body).Emit(Op::SEQEND).Jump(Op::JUMP, end);
  f.Bind(r).Append(recover).Bind(end).Emit(Op::ENDPROC);
  return f;
}

TEST_CASE("a frame keeps PCOUNT, drops extra arguments and pads missing ones") {
  Module m;
  Pcode f;
  f.Emit(Op::FRAME, 2, 1)
      .Emit(Op::PCOUNT)
      .Emit(Op::PUSHLOCAL, 1)
      .Emit(Op::PUSHLOCAL, 2)
      .Emit(Op::PUSHLOCAL, 3)
      .Emit(Op::ARRAYLIT, 4)
      .Emit(Op::RETVALUE)
      .Emit(Op::ENDPROC);
  DynSymbol* fn = DefineFunction("T_FRAME", f, m);
  Item* top = StackTop();
  CHECK(Call(fn, {Int(10), Int(20), Int(30)}) == 0);
  CHECK(ReturnInts() == std::vector<int32_t>{3, 10, 20, -999});
  CHECK(Call(fn, {Int(10)}) == 0);
  CHECK(ReturnInts() == std::vector<int32_t>{1, 10, -999, -999});
  CHECK(StackTop() == top);
}

TEST_CASE("a counted loop, its idle steps and the literals") {
  static int idle_calls = 0;
  EventAdd([](EventListener*) { ++idle_calls; }, RuntimeEvent::kIdle);
  Module m;
  Pcode f;
  Label head, done;
  f.Emit(Op::FRAME, 0, 2)
      .Emit(Op::PUSHZERO)
      .Emit(Op::POPLOCAL, 1)
      .Emit(Op::PUSHONE)
      .Emit(Op::POPLOCAL, 2)
      .Bind(head)
      .Emit(Op::IDLE)
      .Emit(Op::PUSHLOCAL, 2)
      .Emit(Op::PUSHINT, 100)
      .Emit(Op::LE)
      .Jump(Op::JUMPFALSE, done)
      .Emit(Op::PUSHLOCAL, 1)
      .Emit(Op::PUSHLOCAL, 2)
      .Emit(Op::PLUS)
      .Emit(Op::POPLOCAL, 1)
      .Emit(Op::PUSHLOCAL, 2)
      .Emit(Op::INC)
      .Emit(Op::POPLOCAL, 2)
      .Jump(Op::JUMP, head)
      .Bind(done)
      .Emit(Op::PUSHLOCAL, 1)
      .Emit(Op::PUSHINT, -7)
      .Emit(Op::PUSHWORD, 65535)
      .PushDbl(2.5, 6, 1)
      .PushStr("abc")
      .Emit(Op::PUSHNULLSTR)
      .Emit(Op::ARRAYLIT, 6)
      .Emit(Op::RETVALUE)
      .Emit(Op::ENDPROC);
  idle_calls = 0;
  CHECK(Call(DefineFunction("T_LOOP", f, m)) == 0);
  CHECK(idle_calls == 101);
  const Item* r = ReturnItem();
  CHECK(ArrayElement(r, 1)->IsInteger());
  CHECK(ArrayElement(r, 1)->v.i == 5050);
  CHECK(ArrayElement(r, 2)->v.i == -7);
  CHECK(ArrayElement(r, 3)->v.i == 65535);
  CHECK(ArrayElement(r, 2)->width == 10);
  const Item* d = ArrayElement(r, 4);
  CHECK((d->IsDouble() && d->v.d == 2.5 && d->width == 6 && d->decimals == 1));
  CHECK(std::string(ItemString(ArrayElement(r, 5))) == "abc");
  CHECK(ArrayElement(r, 6)->StrLen() == 0);
}

TEST_CASE("the loop's own arithmetic and comparisons answer as the operator handlers") {
  Module m;
  struct Num {
    bool is_double;
    double value;
    uint8_t width, decimals;
  };
  const Num nums[] = {
      {false, 7, 0, 0},  {false, -3, 0, 0},  {false, 2147483646, 0, 0}, {false, -2147483647, 0, 0},
      {true, 1.5, 0, 1}, {true, 2.25, 6, 2}, {true, -0.125, 10, 3},     {true, 4503599627370496.0, 0, 0},
      {true, 0.5, 0, 7}};
  const Op ops[] = {Op::PLUS, Op::MINUS, Op::MULT, Op::LT, Op::LE,
                    Op::GT,   Op::GE,    Op::EQ,   Op::NE, Op::EXACTEQ};
  auto make = [](const Num& n) {
    Item i;
    if (n.is_double) {
      i.SetDouble(n.value, n.width, n.decimals);
    } else {
      i.SetInt(int32_t(n.value));
    }
    return i;
  };
  for (const Num& a : nums) {
    for (const Num& b : nums) {
      for (Op op : ops) {
        // Through the loop: the operands come in as parameters.
        Pcode f;
        f.Emit(Op::FRAME, 2, 0)
            .Emit(Op::PUSHLOCAL, 1)
            .Emit(Op::PUSHLOCAL, 2)
            .Emit(op)
            .Emit(Op::RETVALUE)
            .Emit(Op::ENDPROC);
        CHECK(Call(DefineFunction("T_ARITH", f, m), {make(a), make(b)}) == 0);
        Item loop = *ReturnItem();
        // Through the handler.
        Item l = make(a), r = make(b);
        PushItem(&l);
        PushItem(&r);
        CHECK(test::Handler(op)() == 0);
        Item handler = *StackTop();
        Pop();
        CAPTURE(a.value);
        CAPTURE(b.value);
        CAPTURE(int(op));
        CHECK(loop.type == handler.type);
        CHECK(loop.width == handler.width);
        CHECK(loop.decimals == handler.decimals);
        CHECK(std::memcmp(&loop.v, &handler.v, sizeof loop.v) == 0);
      }
    }
  }
}

TEST_CASE("short-circuit jumps keep the tested value and skip the call") {
  Module m;
  for (bool and_op : {true, false}) {
    Pcode f;
    Label end;
    // .F. .AND. NOSUCH() / .T. .OR. NOSUCH(): the undefined function would end the program.
    f.Emit(and_op ? Op::PUSHFALSE : Op::PUSHTRUE)
        .Jump(and_op ? Op::JUMPFALSEKEEP : Op::JUMPTRUEKEEP, end)
        .Emit(Op::PUSHSYMNIL, m.Sym("T_NOSUCH"))
        .Emit(Op::FUNCTION, 0)
        .Bind(end)
        .Emit(Op::RETVALUE)
        .Emit(Op::ENDPROC);
    CHECK(Call(DefineFunction("T_SHORT", f, m)) == 0);
    CHECK(ReturnItem()->IsLogical());
    CHECK(ReturnItem()->v.logical == (and_op ? 0 : 1));
  }
  // JUMPNE compares a truncated double with the integer on top.
  Pcode g;
  Label differ;
  g.PushDbl(3.9, 0, 1)
      .Emit(Op::PUSHINT, 3)
      .Jump(Op::JUMPNE, differ)
      .Emit(Op::PUSHTRUE)
      .Emit(Op::RETVALUE)
      .Emit(Op::ENDPROC)
      .Bind(differ)
      .Emit(Op::PUSHFALSE)
      .Emit(Op::RETVALUE)
      .Emit(Op::ENDPROC);
  CHECK(Call(DefineFunction("T_JUMPNE", g, m)) == 0);
  CHECK(ReturnItem()->v.logical == 1);
}

TEST_CASE("a string condition raises BASE/1066 \"conditional\"") {
  Module m;
  SetErrorBlock(m, BreakWithError());
  Pcode body, recover;
  Label l;
  body.PushStr("x").Jump(Op::JUMPFALSE, l).Bind(l);
  recover.Emit(Op::PUSHRETVAL)
      .Emit(Op::POPLOCAL, 1)
      .Emit(Op::PUSHSYM, m.Sym("SUBCODE"))
      .Emit(Op::PUSHLOCAL, 1)
      .Emit(Op::SEND, 0)
      .Emit(Op::PUSHSYM, m.Sym("GENCODE"))
      .Emit(Op::PUSHLOCAL, 1)
      .Emit(Op::SEND, 0)
      .Emit(Op::PUSHSYM, m.Sym("OPERATION"))
      .Emit(Op::PUSHLOCAL, 1)
      .Emit(Op::SEND, 0)
      .Emit(Op::ARRAYLIT, 3)
      .Emit(Op::RETVALUE);
  CHECK(Call(DefineFunction("T_COND", Sequence(body, recover), m)) == 0);
  const Item* r = ReturnItem();
  CHECK(ArrayElement(r, 1)->v.i == 1066);
  CHECK(ArrayElement(r, 2)->v.i == 1);
  CHECK(std::string(ItemString(ArrayElement(r, 3))) == "conditional");
}

TEST_CASE("a retry answer runs the failing opcode again") {
  Module m;
  ResetCounter(m);
  // {|e| ++N, IIF(N < 3, .T., BREAK(e))}
  Pcode tail;
  Label brk;
  tail.Emit(Op::PUSHMEMVAR, m.Sym("T_N"))
      .Emit(Op::PUSHINT, 3)
      .Emit(Op::LT)
      .Jump(Op::JUMPFALSE, brk)
      .Emit(Op::PUSHTRUE)
      .Emit(Op::ENDBLOCK)
      .Bind(brk)
      .Emit(Op::PUSHLOCAL, 1)
      .Emit(Op::BREAK)
      .Emit(Op::ENDBLOCK);
  SetErrorBlock(m, CountingBlock(m, tail));
  // a := {1}; a[0] := 5 (BASE/1133, can retry)
  Pcode body, recover;
  body.Emit(Op::PUSHONE)
      .Emit(Op::ARRAYLIT, 1)
      .Emit(Op::POPLOCAL, 1)
      .Emit(Op::PUSHINT, 5)
      .Emit(Op::PUSHLOCAL, 1)
      .Emit(Op::PUSHZERO)
      .Emit(Op::ARRAYPUT);
  recover.Emit(Op::PUSHRETVAL)
      .Emit(Op::POPLOCAL, 2)
      .Emit(Op::PUSHSYM, m.Sym("SUBCODE"))
      .Emit(Op::PUSHLOCAL, 2)
      .Emit(Op::SEND, 0)
      .Emit(Op::RETVALUE);
  CHECK(Call(DefineFunction("T_RETRY", Sequence(body, recover), m)) == 0);
  CHECK(ReturnItem()->v.i == 1133);
  CHECK(Counter() == 3);
}

TEST_CASE("array element errors: substitution for index 0, bound error past the end") {
  Module m;
  // {|e| 99}
  Pcode subst;
  subst.Emit(Op::FRAME, 1, 0).Emit(Op::PUSHINT, 99).Emit(Op::ENDBLOCK);
  SetErrorBlock(m, subst);
  Pcode f;
  f.Emit(Op::PUSHONE)
      .Emit(Op::PUSHINT, 2)
      .Emit(Op::ARRAYLIT, 2)
      .Emit(Op::PUSHZERO)
      .Emit(Op::ARRAYGET)
      .Emit(Op::PUSHINT, 7)
      .Emit(Op::ARRAYGETN, 1)
      .Emit(Op::ARRAYLIT, 2)
      .Emit(Op::RETVALUE)
      .Emit(Op::ENDPROC);
  CHECK(Call(DefineFunction("T_AGET0", f, m)) == 0);
  CHECK(ReturnInts() == std::vector<int32_t>{99, 99});  // 7[1] is not an array: substituted too

  SetErrorBlock(m, BreakWithError());
  Pcode body, recover;
  body.Emit(Op::PUSHONE).Emit(Op::ARRAYLIT, 1).Emit(Op::PUSHINT, 2).Emit(Op::ARRAYGET);
  recover.Emit(Op::PUSHRETVAL)
      .Emit(Op::POPLOCAL, 1)
      .Emit(Op::PUSHSYM, m.Sym("SUBCODE"))
      .Emit(Op::PUSHLOCAL, 1)
      .Emit(Op::SEND, 0)
      .Emit(Op::PUSHSYM, m.Sym("CANSUBSTITUTE"))
      .Emit(Op::PUSHLOCAL, 1)
      .Emit(Op::SEND, 0)
      .Emit(Op::ARRAYLIT, 2)
      .Emit(Op::RETVALUE);
  CHECK(Call(DefineFunction("T_AGETEND", Sequence(body, recover), m)) == 0);
  CHECK(ReturnInts() == std::vector<int32_t>{1132, 0});
}

TEST_CASE("BREAK in a callee reaches the caller's RECOVER with the stack as it was") {
  Module m;
  Pcode g;
  g.Emit(Op::FRAME, 0, 1).Emit(Op::PUSHINT, 1).Emit(Op::PUSHINT, 42).Emit(Op::BREAK).Emit(Op::ENDPROC);
  DefineFunction("T_BREAKER", g, m);
  Pcode f;
  Label r, end;
  f.Emit(Op::PUSHINT, 7)
      .Jump(Op::SEQBEGIN, r)
      .Emit(Op::PUSHINT, 1)
      .Emit(Op::PUSHINT, 2)
      .Emit(Op::PUSHSYMNIL, m.Sym("T_BREAKER"))
      .Emit(Op::FUNCTION, 0)
      .Emit(Op::POP)
      .Emit(Op::POP)
      .Emit(Op::POP)
      .Emit(Op::SEQEND)
      .Jump(Op::JUMP, end)
      .Bind(r)
      .Emit(Op::PUSHRETVAL)
      .Emit(Op::ARRAYLIT, 2)
      .Emit(Op::RETVALUE)
      .Bind(end)
      .Emit(Op::ENDPROC);
  Item* top = StackTop();
  CHECK(Call(DefineFunction("T_CATCHER", f, m)) == 0);
  CHECK(ReturnInts() == std::vector<int32_t>{7, 42});
  CHECK(StackTop() == top);

  // With no sequence anywhere the unwinding reaches native code; the next
  // call runs normally.
  CHECK(Call(SymbolFind("T_BREAKER")) == kUnwind);
  CHECK(ReturnItem()->v.i == 42);
  CHECK(StackTop() == top);
  CHECK(Call(DefineFunction("T_CATCHER2", f, m)) == 0);
  CHECK(ReturnInts() == std::vector<int32_t>{7, 42});
}

TEST_CASE("fifteen nested sequences work") {
  Module m;
  Pcode f;
  Label r[15], end;
  for (Label& l : r) f.Jump(Op::SEQBEGIN, l);
  f.Emit(Op::PUSHINT, 15).Emit(Op::BREAK);
  for (int i = 14; i >= 0; --i) {
    f.Bind(r[i]);
    if (i == 0) break;
    // Each RECOVER passes the value outward, one higher.
    f.Emit(Op::PUSHRETVAL).Emit(Op::PUSHONE).Emit(Op::PLUS).Emit(Op::BREAK);
  }
  f.Emit(Op::PUSHRETVAL).Emit(Op::RETVALUE).Bind(end).Emit(Op::ENDPROC);
  CHECK(Call(DefineFunction("T_SEQ15", f, m)) == 0);
  CHECK(ReturnItem()->v.i == 29);
}

TEST_CASE("probe mode raises nothing") {
  Module m;
  ResetCounter(m);
  Pcode tail;
  tail.Emit(Op::PUSHLOCAL, 1).Emit(Op::BREAK).Emit(Op::ENDBLOCK);
  SetErrorBlock(m, CountingBlock(m, tail));
  Pcode f;
  Label l;
  f.PushStr("x").Jump(Op::JUMPFALSE, l).Bind(l).Emit(Op::PUSHONE).Emit(Op::RETVALUE).Emit(Op::ENDPROC);
  DynSymbol* fn = DefineFunction("T_PROBE", f, m);
  Item* top = StackTop();
  PushSymbol(fn);
  PushNil();
  CHECK(VmDoQuiet(0) == kUnwind);
  PushSymbol(SymbolFind("T_NO_FUNCTION_HERE"));
  PushNil();
  CHECK(VmDoQuiet(0) == kUnwind);
  CHECK((SymbolFind("T_NO_FUNCTION_HERE")->fn == nullptr));
  CHECK(Counter() == 0);
  CHECK(StackTop() == top);
  // Outside probe mode the same function raises.
  CHECK(Call(fn) == kUnwind);
  CHECK(Counter() == 1);
}

TEST_CASE("blocks share their creator's locals, live or detached") {
  Module m;
  // LOCAL x := 10; b1 := {|| x}; b2 := {|v| x := v}; x := 11; RETURN {b1, b2}
  Pcode get, set, f;
  get.Emit(Op::PUSHBLOCKLOCAL, 1).Emit(Op::ENDBLOCK);
  set.Emit(Op::FRAME, 1, 0)
      .Emit(Op::PUSHLOCAL, 1)
      .Emit(Op::POPBLOCKLOCAL, 1)
      .Emit(Op::PUSHNIL)
      .Emit(Op::ENDBLOCK);
  f.Emit(Op::FRAME, 0, 1)
      .Emit(Op::PUSHINT, 10)
      .Emit(Op::POPLOCAL, 1)
      .Block(get)
      .Emit(Op::BLOCKLOCALS)
      .Block(set)
      .Emit(Op::BLOCKLOCALS)
      .Emit(Op::PUSHINT, 11)
      .Emit(Op::POPLOCAL, 1)
      .Emit(Op::ARRAYLIT, 2)
      .Emit(Op::RETVALUE)
      .Emit(Op::ENDPROC);
  CHECK(Call(DefineFunction("T_MAKEBLOCKS", f, m)) == 0);
  TempItem blocks(ReturnItem());
  TempItem b1(ArrayElement(blocks.get(), 1));
  TempItem b2(ArrayElement(blocks.get(), 2));
  GcForce();  // the detached array lives through the blocks alone
  CHECK(EvalBlock0(b1.get()) == 0);
  CHECK(ReturnItem()->v.i == 11);
  Item five = Int(5);
  CHECK(EvalBlock1(b2.get(), &five) == 0);
  CHECK(EvalBlock0(b1.get()) == 0);
  CHECK(ReturnItem()->v.i == 5);

  // While the creator runs, a block writes its stack slot directly.
  Pcode poke, g;
  poke.Emit(Op::PUSHINT, 9).Emit(Op::POPBLOCKLOCAL, 1).Emit(Op::PUSHNIL).Emit(Op::ENDBLOCK);
  g.Emit(Op::FRAME, 0, 1)
      .Emit(Op::PUSHONE)
      .Emit(Op::POPLOCAL, 1)
      .Emit(Op::PUSHSYM, m.Sym("EVAL"))
      .Block(poke)
      .Emit(Op::BLOCKLOCALS)
      .Emit(Op::EVAL, 0)
      .Emit(Op::POP)
      .Emit(Op::PUSHLOCAL, 1)
      .Emit(Op::RETVALUE)
      .Emit(Op::ENDPROC);
  CHECK(Call(DefineFunction("T_POKE", g, m)) == 0);
  CHECK(ReturnItem()->v.i == 9);
  // The same with the frame beyond item 65,535: frame links never wrap.
  Item* top = StackTop();
  for (int i = 0; i < 70000; ++i) PushNil();
  CHECK(Call(SymbolFind("T_POKE")) == 0);
  CHECK(ReturnItem()->v.i == 9);
  while (StackTop() > top) Pop();

  // A detached local passed by reference passes NIL.
  Pcode ref, h;
  ref.Emit(Op::PUSHBLOCKLOCALREF, 1).Emit(Op::ENDBLOCK);
  h.Emit(Op::FRAME, 0, 1)
      .Emit(Op::PUSHONE)
      .Emit(Op::POPLOCAL, 1)
      .Block(ref)
      .Emit(Op::BLOCKLOCALS)
      .Emit(Op::RETVALUE)
      .Emit(Op::ENDPROC);
  CHECK(Call(DefineFunction("T_REFBLOCK", h, m)) == 0);
  TempItem rb(ReturnItem());
  CHECK(EvalBlock0(rb.get()) == 0);
  CHECK(ReturnItem()->IsNil());
}

TEST_CASE("memory variables: PUBLIC, PRIVATE shadowing, undeclared assignment, PARAMETERS") {
  Module m;
  const uint16_t x = m.Sym("T_X"), y = m.Sym("T_Y"), clipper = m.Sym("CLIPPER");
  // PUBLIC CLIPPER, T_X; second PUBLIC keeps the value.
  Pcode p;
  p.Emit(Op::PUSHSYM, clipper)
      .Emit(Op::PUSHSYM, x)
      .Emit(Op::PUBLIC, 2)
      .Emit(Op::PUSHMEMVAR, clipper)
      .Emit(Op::PUSHMEMVAR, x)
      .Emit(Op::PUSHINT, 1)
      .Emit(Op::POPMEMVAR, x)
      .Emit(Op::PUSHSYM, x)
      .Emit(Op::PUBLIC, 1)
      .Emit(Op::PUSHMEMVAR, x)
      .Emit(Op::ARRAYLIT, 3)
      .Emit(Op::RETVALUE)
      .Emit(Op::ENDPROC);
  CHECK(Call(DefineFunction("T_PUBLICS", p, m)) == 0);
  CHECK(ReturnInts() == std::vector<int32_t>{1, 0, 1});

  Pcode reader, shadow, outer;
  reader.Emit(Op::PUSHMEMVAR, x).Emit(Op::RETVALUE).Emit(Op::ENDPROC);
  DefineFunction("T_READX", reader, m);
  shadow.Emit(Op::PUSHSYM, x)
      .Emit(Op::PRIVATE, 1)
      .Emit(Op::PUSHINT, 2)
      .Emit(Op::POPMEMVAR, x)
      .Emit(Op::PUSHINT, 3)
      .Emit(Op::POPMEMVAR, y)  // undeclared: a PRIVATE of this function
      .Emit(Op::PUSHSYMNIL, m.Sym("T_READX"))
      .Emit(Op::FUNCTION, 0)
      .Emit(Op::RETVALUE)
      .Emit(Op::ENDPROC);
  DefineFunction("T_SHADOW", shadow, m);
  outer.Emit(Op::PUSHSYMNIL, m.Sym("T_SHADOW"))
      .Emit(Op::FUNCTION, 0)
      .Emit(Op::PUSHMEMVAR, x)
      .Emit(Op::ARRAYLIT, 2)
      .Emit(Op::RETVALUE)
      .Emit(Op::ENDPROC);
  CHECK(Call(DefineFunction("T_OUTER", outer, m)) == 0);
  CHECK(ReturnInts() == std::vector<int32_t>{2, 1});
  CHECK(SymbolFind("T_Y")->memvar_slot == 0);

  // PARAMETERS a, b: privates holding the arguments.
  Pcode params;
  params.Emit(Op::FRAME, 2, 0)
      .Emit(Op::PUSHSYM, m.Sym("T_PA"))
      .Emit(Op::PUSHSYM, m.Sym("T_PB"))
      .Emit(Op::PARAMETERS, 2)
      .Emit(Op::PUSHMEMVAR, m.Sym("T_PA"))
      .Emit(Op::PUSHMEMVAR, m.Sym("T_PB"))
      .Emit(Op::ARRAYLIT, 2)
      .Emit(Op::RETVALUE)
      .Emit(Op::ENDPROC);
  CHECK(Call(DefineFunction("T_PARAMS", params, m), {Int(4), Int(5)}) == 0);
  CHECK(ReturnInts() == std::vector<int32_t>{4, 5});
  CHECK(SymbolFind("T_PA")->memvar_slot == 0);
}

TEST_CASE("statics are reserved once and shared by a module's functions") {
  Module m;
  const uint16_t s = m.Sym("T_STATICS$");
  Pcode init, bump, read;
  init.Emit(Op::PUSHINT, 2)
      .Emit(Op::STATICSALLOC, s)
      .Emit(Op::STATICSBASE, s)
      .Emit(Op::PUSHZERO)
      .Emit(Op::POPSTATIC, 1)
      .Emit(Op::PUSHINT, 100)
      .Emit(Op::POPSTATIC, 2)
      .Emit(Op::ENDPROC);
  bump.Emit(Op::STATICSBASE, s)
      .Emit(Op::PUSHSTATIC, 1)
      .Emit(Op::INC)
      .Emit(Op::POPSTATIC, 1)
      .Emit(Op::PUSHSTATIC, 1)
      .Emit(Op::RETVALUE)
      .Emit(Op::ENDPROC);
  read.Emit(Op::STATICSBASE, s)
      .Emit(Op::PUSHSTATIC, 1)
      .Emit(Op::PUSHSTATIC, 2)
      .Emit(Op::ARRAYLIT, 2)
      .Emit(Op::RETVALUE)
      .Emit(Op::ENDPROC);
  CHECK(Call(DefineFunction("T_STATINIT", init, m)) == 0);
  DynSymbol* b = DefineFunction("T_BUMP", bump, m);
  CHECK(Call(b) == 0);
  CHECK(Call(b) == 0);
  GcForce();
  CHECK(Call(DefineFunction("T_STATREAD", read, m)) == 0);
  CHECK(ReturnInts() == std::vector<int32_t>{2, 100});
}

TEST_CASE("WITH OBJECT: no open target is harmless, BREAK closes it") {
  Module m;
  Pcode f;
  f.Emit(Op::PUSHWITH)
      .Emit(Op::WITHOBJ, 3)  // nothing open: NIL, and the close does nothing
      .Emit(Op::WITHOBJ, 1)
      .Emit(Op::PUSHINT, 5)
      .Emit(Op::WITHOBJ, 2)
      .Emit(Op::PUSHWITH)
      .Emit(Op::WITHOBJ, 3)
      .Emit(Op::ARRAYLIT, 2)
      .Emit(Op::RETVALUE)
      .Emit(Op::ENDPROC);
  CHECK(Call(DefineFunction("T_WITH", f, m)) == 0);
  CHECK(ReturnInts() == std::vector<int32_t>{-999, 5});

  Pcode body, recover;
  body.Emit(Op::WITHOBJ, 1).Emit(Op::PUSHINT, 6).Emit(Op::WITHOBJ, 2).Emit(Op::PUSHINT, 8).Emit(Op::BREAK);
  recover.Emit(Op::PUSHRETVAL).Emit(Op::PUSHWITH).Emit(Op::ARRAYLIT, 2).Emit(Op::RETVALUE);
  CHECK(Call(DefineFunction("T_WITHBREAK", Sequence(body, recover), m)) == 0);
  CHECK(ReturnInts() == std::vector<int32_t>{8, -999});

  // A BREAK out of a callee's WITH OBJECT that reaches native code.
  Pcode g;
  g.Emit(Op::WITHOBJ, 1)
      .Emit(Op::PUSHINT, 6)
      .Emit(Op::WITHOBJ, 2)
      .Emit(Op::PUSHINT, 8)
      .Emit(Op::BREAK)
      .Emit(Op::ENDPROC);
  CHECK(Call(DefineFunction("T_WITHOUT", g, m)) == kUnwind);
  Pcode h;
  h.Emit(Op::PUSHWITH).Emit(Op::RETVALUE).Emit(Op::ENDPROC);
  CHECK(Call(DefineFunction("T_WITHNONE", h, m)) == 0);
  CHECK(ReturnItem()->IsNil());
}

TEST_CASE("events reach the listeners whose mask shares a bit") {
  static int idle = 0, sort = 0;
  const uint16_t before = EventAdd(nullptr, 0);  // only makes room
  CHECK(EventAdd([](EventListener*) { ++idle; }, RuntimeEvent::kIdle) == before + 1);
  CHECK(EventAdd([](EventListener* self) { sort += self->mask == RuntimeEvent::kSortBefore; },
                 RuntimeEvent::kSortBefore) == before + 2);
  idle = sort = 0;
  IdleProcess();
  CHECK(idle == 1);
  CHECK(sort == 0);
  (void)EventBroadcast(RuntimeEvent::kSortBefore);
  CHECK(sort == 1);
  EventPost(RuntimeEvent::kSortBefore, -1);  // posted events reach no one
  CHECK(sort == 1);
  CHECK(ServiceRequest(14, nullptr, 0) == 0xFFFF);
  CHECK(ServiceRequest(4, nullptr, 0) == 0);
}

bool g_key_answer = false;
void KeyNative() { g_key_answer = KeyBlockRun(65, true); }

TEST_CASE("a SET KEY block runs with the calling procedure, its line and an empty text") {
  Module m;
  test::BindNative("T_SETKEY", &SetKeyAssign);
  SymbolFind("T_KEYNATIVE")->fn = &KeyNative;
  // SetKeyAssign(65, {|name, line, empty| T_KNAME := name, T_KLINE := line, T_KEMPTY := empty, answer})
  for (bool answer : {true, false}) {
    Pcode block, set, caller;
    block.Emit(Op::FRAME, 3, 0)
        .Emit(Op::PUSHLOCAL, 1)
        .Emit(Op::POPMEMVAR, m.Sym("T_KNAME"))
        .Emit(Op::PUSHLOCAL, 2)
        .Emit(Op::POPMEMVAR, m.Sym("T_KLINE"))
        .Emit(Op::PUSHLOCAL, 3)
        .Emit(Op::POPMEMVAR, m.Sym("T_KEMPTY"))
        .Emit(answer ? Op::PUSHTRUE : Op::PUSHFALSE)
        .Emit(Op::ENDBLOCK);
    set.Emit(Op::PUSHSYM, m.Sym("T_KNAME"))
        .Emit(Op::PUSHSYM, m.Sym("T_KLINE"))
        .Emit(Op::PUSHSYM, m.Sym("T_KEMPTY"))
        .Emit(Op::PUBLIC, 3)
        .Emit(Op::PUSHSYMNIL, m.Sym("T_SETKEY"))
        .Emit(Op::PUSHINT, 65)
        .Block(block)
        .Emit(Op::DO, 2)
        .Emit(Op::ENDPROC);
    CHECK(Call(DefineFunction("T_KEYSET", set, m)) == 0);
    CHECK(KeyBlockRun(65, false));
    CHECK_FALSE(KeyBlockRun(66, false));
    CHECK_FALSE(KeyBlockRun(0, false));
    caller.Emit(Op::LINE, 77).Emit(Op::PUSHSYMNIL, m.Sym("T_KEYNATIVE")).Emit(Op::DO, 0).Emit(Op::ENDPROC);
    CHECK(Call(DefineFunction("T_KEYCALLER", caller, m)) == 0);
    CHECK(g_key_answer == !answer);  // a block answering .T. lets the key through
    const Item* name = MemvarItem(SymbolFind("T_KNAME")->memvar_slot);
    CHECK(std::string(ItemString(name)) == "T_KEYCALLER");
    CHECK(MemvarItem(SymbolFind("T_KLINE")->memvar_slot)->v.i == 77);
    CHECK(MemvarItem(SymbolFind("T_KEMPTY")->memvar_slot)->StrLen() == 0);
  }
}

TEST_CASE("a message sent from native code leaves its answer in ReturnItem") {
  Module m;
  Item* top = StackTop();
  CHECK(Call(SymbolFind("ERRORNEW")) == 0);
  TempItem error(ReturnItem());
  PushSymbol(SymbolFind("SUBSYSTEM"));
  PushItem(error.get());
  CHECK(VmSendFromC(0) == 0);
  CHECK(ReturnItem()->IsString());
  CHECK(StackTop() == top);
}

// R(n): IIF(n == 0, 0, R(n - 1) + 1), with 200 locals per level.
DynSymbol* Recursive(Module& m, int locals) {
  Pcode f;
  Label base;
  f.Emit(Op::FRAME, 1, locals)
      .Emit(Op::PUSHLOCAL, 1)
      .Emit(Op::PUSHZERO)
      .Emit(Op::EQ)
      .Jump(Op::JUMPTRUE, base)
      .Emit(Op::PUSHSYMNIL, m.Sym("T_R"))
      .Emit(Op::PUSHLOCAL, 1)
      .Emit(Op::PUSHONE)
      .Emit(Op::MINUS)
      .Emit(Op::FUNCTION, 1)
      .Emit(Op::PUSHONE)
      .Emit(Op::PLUS)
      .Emit(Op::RETVALUE)
      .Emit(Op::ENDPROC)
      .Bind(base)
      .Emit(Op::PUSHZERO)
      .Emit(Op::RETVALUE)
      .Emit(Op::ENDPROC);
  return DefineFunction("T_R", f, m);
}

// Items each level of Recursive(m, 200) holds: frame slot, SELF, the
// parameter and the locals.
constexpr int kLevelItems = 3 + 200;

int32_t DeepestLevel() {
  // The deepest frame starts at slot s with s + 2 + 200 (its last local)
  // and s + 204 (the two items of its test) within the limit.
  const int32_t first_slot = int32_t(StackTop() - ReturnItem()) + 1;
  return (int32_t(kStackItems - 1) - 204 - first_slot) / kLevelItems;
}

TEST_CASE("recursion right up to the stack limit gives the right value") {
  Module m;
  DynSymbol* r = Recursive(m, 200);
  const int32_t deepest = DeepestLevel();
  CHECK(deepest > 600);
  CHECK(Call(r, {Int(deepest)}) == 0);
  CHECK(ReturnItem()->v.i == deepest);
}

// --- cases that end the program (run one per process) -----------------------------

TEST_CASE("recursion past the stack limit ends the program with 667" * doctest::skip()) {
  Module m;
  (void)Call(Recursive(m, 200), {Int(DeepestLevel() + 1)});
}

// A literal that its operator takes at once is still a push: with the
// stack full up to the literal's slot, the program ends with 667 at the
// literal as it would without the shortcut. The stack is filled with NILs
// so that the call's symbol and SELF, its local and the local's push leave
// no room for the literal.
// The local starts as `first` (1 or ""); `free` is the number of items
// left free above the stack's top before the call.
void LiteralAtTheLimit(const Pcode& literal_and_operator, Op first = Op::PUSHONE, int free = 4) {
  Module m;
  Pcode f;
  f.Emit(Op::FRAME, 0, 1)
      .Emit(first)
      .Emit(Op::POPLOCAL, 1)
      .Emit(Op::PUSHLOCAL, 1)
      .Append(literal_and_operator)
      .Emit(Op::POPLOCAL, 1)
      .Emit(Op::ENDPROC);
  DynSymbol* fn = DefineFunction("T_LITERAL_LIMIT", f, m);
  while (g_stack.top < g_stack.limit - free) PushNil();
  (void)Call(fn);
}

TEST_CASE("a literal divisor at the stack limit ends the program with 667" * doctest::skip()) {
  LiteralAtTheLimit(Pcode().PushDbl(1000003.0, 10, 0).Emit(Op::MOD));
}

TEST_CASE("a literal factor at the stack limit ends the program with 667" * doctest::skip()) {
  LiteralAtTheLimit(Pcode().Emit(Op::PUSHWORD, 3).Emit(Op::MULT));
}

TEST_CASE("a literal one added at the stack limit ends the program with 667" * doctest::skip()) {
  LiteralAtTheLimit(Pcode().Emit(Op::PUSHONE).Emit(Op::PLUS));
}

// SUBSTR's count taken at once is still a push: with the stack full up to
// the count's slot (the string and the start take the last items), the
// program ends with 667 at the count.
TEST_CASE("a literal count of SUBSTR at the stack limit ends the program with 667" * doctest::skip()) {
  LiteralAtTheLimit(Pcode().Emit(Op::PUSHONE).Emit(Op::PUSHWORD, 2).Emit(Op::FN_SUBSTR3), Op::PUSHNULLSTR, 5);
}

// A literal text joined at once is still a push: with the stack full up to
// its slot, the program ends with 667 at the literal.
TEST_CASE("a literal text joined at the stack limit ends the program with 667" * doctest::skip()) {
  LiteralAtTheLimit(Pcode().PushStr("ab").Emit(Op::PLUS), Op::PUSHNULLSTR);
}

// A literal stored into a local at once is still a push: with the stack
// full up to its slot (the local's push before it takes the last item),
// the program ends with 667 at the literal.
void StoreAtTheLimit(Op literal) {
  Module m;
  Pcode f;
  f.Emit(Op::FRAME, 0, 1)
      .Emit(Op::PUSHLOCAL, 1)
      .Emit(literal)
      .Emit(Op::POPLOCAL, 1)
      .Emit(Op::POP)
      .Emit(Op::ENDPROC);
  DynSymbol* fn = DefineFunction("T_STORE_LIMIT", f, m);
  while (g_stack.top < g_stack.limit - 4) PushNil();
  (void)Call(fn);
}

TEST_CASE("a zero stored at the stack limit ends the program with 667" * doctest::skip()) {
  StoreAtTheLimit(Op::PUSHZERO);
}

TEST_CASE("an empty string stored at the stack limit ends the program with 667" * doctest::skip()) {
  StoreAtTheLimit(Op::PUSHNULLSTR);
}

// The push functions of native code stop at the stack's last item as the
// interpreter's pushes do.
TEST_CASE("native pushes past the stack limit end the program with 667" * doctest::skip()) {
  for (;;) PushNil();
}

// A native function with a large frame that calls pcode calling it again:
// few items per level, so the native stack runs out first.
void NativeDeep() {
  volatile char pad[32768];
  pad[0] = 1;
  pad[sizeof pad - 1] = pad[0];
  PushSymbol(SymbolFind("T_PCODE_DEEP"));
  PushNil();
  (void)VmDo(0);
}

TEST_CASE("recursion that would exhaust the native stack ends the program with 667" * doctest::skip()) {
  Module m;
  SymbolFind("T_NATIVE_DEEP")->fn = &NativeDeep;
  Pcode f;
  f.Emit(Op::PUSHSYMNIL, m.Sym("T_NATIVE_DEEP")).Emit(Op::DO, 0).Emit(Op::ENDPROC);
  (void)Call(DefineFunction("T_PCODE_DEEP", f, m));
}

TEST_CASE("the sixteenth nested sequence ends the program" * doctest::skip()) {
  Module m;
  Pcode f;
  Label r;
  for (int i = 0; i < 16; ++i) f.Jump(Op::SEQBEGIN, r);
  f.Bind(r).Emit(Op::ENDPROC);
  (void)Call(DefineFunction("T_SEQ16", f, m));
}

void RunInvalid(uint8_t byte) {
  Module m;
  Pcode f;
  f.Emit(Op::NOP).Raw(byte).Emit(Op::ENDPROC);
  (void)Call(DefineFunction("T_INVALID", f, m));
}
TEST_CASE("invalid opcode 4 ends the program" * doctest::skip()) { RunInvalid(4); }
TEST_CASE("invalid opcode 208 ends the program" * doctest::skip()) { RunInvalid(208); }
TEST_CASE("invalid opcode 255 ends the program" * doctest::skip()) { RunInvalid(255); }

}  // namespace
}  // namespace lv

namespace lv {
namespace {

void PrivateNative() { MemvarPrivateInCaller(SymbolFind("T_PIC")); }

// Last in the file: it clears every memory variable.
TEST_CASE("the native facilities without callers: comparisons, cancel, memory variables") {
  Module m;
  Item* top = StackTop();
  const struct {
    uint16_t (*compare)();
    int a, b;
    bool result;
  } compares[] = {{&VmCompareLess, 1, 2, true},
                  {&VmCompareLess, 2, 1, false},
                  {&VmCompareEqual, 3, 3, true},
                  {&VmCompareExact, 3, 4, false}};
  for (const auto& c : compares) {
    PushLong(c.a);
    PushLong(c.b);
    CHECK(c.compare() == 0);
    CHECK(ReturnItem()->IsLogical());
    CHECK(ReturnItem()->v.logical == int(c.result));
    CHECK(StackTop() == top);
  }

  SymbolFind("T_CANCEL")->fn = &CancelSetting;
  Item no;
  no.SetLogical(false);
  CHECK(Call(SymbolFind("T_CANCEL"), {no}) == 0);
  CHECK(ReturnItem()->v.logical == 1);  // the flag starts .T.
  CHECK(Call(SymbolFind("T_CANCEL")) == 0);
  CHECK(ReturnItem()->v.logical == 0);

  // A PRIVATE made by a native function belongs to its caller.
  SymbolFind("T_PRIVNATIVE")->fn = &PrivateNative;
  Pcode f;
  f.Emit(Op::PUSHSYMNIL, m.Sym("T_PRIVNATIVE"))
      .Emit(Op::PUSHINT, 9)
      .Emit(Op::DO, 1)
      .Emit(Op::PUSHMEMVAR, m.Sym("T_PIC"))
      .Emit(Op::RETVALUE)
      .Emit(Op::ENDPROC);
  CHECK(Call(DefineFunction("T_PRIVCALLER", f, m)) == 0);
  CHECK(ReturnItem()->v.i == 9);
  CHECK(SymbolFind("T_PIC")->memvar_slot == 0);

  PushString("t_pfn");
  MemvarPublicFromName();
  CHECK(StackTop() == top);
  const uint32_t slot = SymbolFind("T_PFN")->memvar_slot;
  CHECK(slot != 0);
  CHECK(MemvarItem(slot)->IsLogical());

  // Clearing keeps GETLIST alone, as the first PUBLIC.
  PushString("GETLIST");
  MemvarPublicFromName();
  MemvarItem(SymbolFind("GETLIST")->memvar_slot)->SetInt(5);
  MemvarClearAll();
  CHECK(SymbolFind("T_PFN")->memvar_slot == 0);
  CHECK(SymbolFind("GETLIST")->memvar_slot == 1);
  CHECK(MemvarItem(1)->v.i == 5);
}

}  // namespace
}  // namespace lv
