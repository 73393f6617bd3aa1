// The macro compiler through its public surface: texts and the pcode they
// compile to, texts that must not compile, values of evaluated texts, text
// substitution and its bounds, and the inputs kept in macro_corpus/ that
// once broke the compiler.
#include <doctest.h>

#include <bit>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pcode_asm.h"
#include "rtl/macro/compiler.h"
#include "rtl/macro/macro.h"
#include "stack_fixture.h"
#include "vm/memory.h"

namespace lv::test {
namespace {

// Returns the compiled bytes, or an empty vector when the compiler refuses the text. Emptiness can
// stand for failure because finished code has at least its closing ENDPROC, so a good result is
// never empty. With assign set, the text is compiled as the target of a store instead of as a
// value.
std::vector<uint8_t> Compile(std::string_view text, bool assign = false) {
  uint32_t n = 0;
  uint8_t* code = MacroCompile(text, &n, assign);
  // On a null result there is no buffer to free, so returning here skips both the copy and
  // MemFree.
  if (code == nullptr) return {};
  // The bytes are copied before MemFree, since the buffer belongs to the caller of MacroCompile
  // and must go back to the same allocator. The vector then outlives it.
  std::vector<uint8_t> bytes(code, code + n);
  MemFree(code);
  return bytes;
}

// Gives the handle that symbol operands carry in pcode. Expected code asks for upper-case names
// while the texts mostly use lower case, so a match also shows that the compiler folds the case of
// names: "a" must yield the handle of "A".
uint32_t H(const char* name) { return SymbolHandle(SymbolFind(name)); }

// Takes the Pcode by value, so ENDPROC goes onto a copy. The IIF test depends on this: it passes
// the same p twice, and each result must end in a single ENDPROC.
Pcode Ends(Pcode p) {
  p.Emit(Op::ENDPROC);
  return p;
}

struct CodeCase {
  const char* text;
  // Expected code without its final ENDPROC, which Ends adds at the comparison.
  Pcode code;
};

// Longest match means "**=" is one kPowAssign, not kPow and kEq or two kMult, and "c--" ends in
// kDec, not two kMinus. Several spellings share a kind: "**=" and "^=" are both kPowAssign, and
// "<>", "!=" and "#" are all kNe.
TEST_CASE("the lexer takes the longest operator at each place") {
  using macro::Tk;
  const struct {
    const char* text;
    std::vector<Tk> kinds;
  } cases[] = {
      {"a**=b", {Tk::kIdent, Tk::kPowAssign, Tk::kIdent}},
      {"a**b*c", {Tk::kIdent, Tk::kPow, Tk::kIdent, Tk::kMult, Tk::kIdent}},
      {"a*=b^=c", {Tk::kIdent, Tk::kMultAssign, Tk::kIdent, Tk::kPowAssign, Tk::kIdent}},
      {"a->b-=c--", {Tk::kIdent, Tk::kAlias, Tk::kIdent, Tk::kMinusAssign, Tk::kIdent, Tk::kDec}},
      {"a-b+c++", {Tk::kIdent, Tk::kMinus, Tk::kIdent, Tk::kPlus, Tk::kIdent, Tk::kInc}},
      {"a+=b/=c%=d",
       {Tk::kIdent, Tk::kPlusAssign, Tk::kIdent, Tk::kDivAssign, Tk::kIdent, Tk::kModAssign, Tk::kIdent}},
      {"a<>b<=c>=d<e>f",
       {Tk::kIdent, Tk::kNe, Tk::kIdent, Tk::kLe, Tk::kIdent, Tk::kGe, Tk::kIdent, Tk::kLt, Tk::kIdent,
        Tk::kGt, Tk::kIdent}},
      {"!a!=b#c==d=e",
       {Tk::kNot, Tk::kIdent, Tk::kNe, Tk::kIdent, Tk::kNe, Tk::kIdent, Tk::kExactEq, Tk::kIdent, Tk::kEq,
        Tk::kIdent}},
      {"a:=b:c$d%e/f",
       {Tk::kIdent, Tk::kAssign, Tk::kIdent, Tk::kColon, Tk::kIdent, Tk::kInstr, Tk::kIdent, Tk::kMod,
        Tk::kIdent, Tk::kDiv, Tk::kIdent}},
      {"{|x|@y,&z}",
       {Tk::kLBrace, Tk::kBar, Tk::kIdent, Tk::kBar, Tk::kRef, Tk::kIdent, Tk::kComma, Tk::kMacro, Tk::kIdent,
        Tk::kRBrace}},
      {"a*", {Tk::kIdent, Tk::kMult}},  // an operator that ends the text
  };
  for (const auto& c : cases) {
    CAPTURE(c.text);
    // MacroLex takes a writable buffer beside the original text, so a string literal cannot be
    // passed as the first argument. Here both hold the same characters.
    std::string upper = c.text;
    // One list serves all the cases, so MacroLex has to start its count afresh at each call. If it
    // appended, the loop below would also collect the kinds of earlier texts and the comparison
    // would fail.
    static macro::TokenList tokens;
    // A refused text ends the case here, before the token list is read.
    LV_REQUIRE(macro::MacroLex(upper.data(), c.text, uint32_t(upper.size()), &tokens));
    std::vector<Tk> got;
    for (uint32_t i = 0; i < tokens.count; ++i) got.push_back(tokens.tokens[i].kind);
    CHECK(got == c.kinds);
  }
  // A semicolon belongs to no token, so the lexer itself refuses the text and the parser is not
  // needed to reject it.
  std::string bad = "a;b";
  static macro::TokenList tokens;
  CHECK_FALSE(macro::MacroLex(bad.data(), "a;b", 3, &tokens));
}

// Code is postfix: operands first, then the operator, so the order of opcodes shows how a text was
// grouped. Powers group to the left, 2^3^2 being (2^3)^2, and a sign binds tighter than a power,
// -a^2 being (-a)^2. NOT binds looser than "=" but tighter than AND, so "!a = b" negates the
// comparison. An assignment takes just the operand to its left as target and the whole rest as
// value: "a .AND. b := c .OR. d" stores c .OR. d in b.
TEST_CASE("macro texts compile to the expected pcode") {
  // The value of an integer picks its opcode, not the number of its digits: 0 and 1 have their
  // own, 2 to 9999 use PUSHWORD, 10000 and 32767 use PUSHINT, and 32768 becomes a double. A
  // literal index is folded into ARRAYGETN while a variable one is pushed for ARRAYGET, and
  // x[1][2] gives the same code as x[1, 2]. Inside parentheses an assignment emits DUP before the
  // store, so that its value stays on the stack as the result.
  const CodeCase cases[] = {
      {"a+b*c", Pcode()
                    .Emit(Op::PUSHVARP, H("A"))
                    .Emit(Op::PUSHVARP, H("B"))
                    .Emit(Op::PUSHVARP, H("C"))
                    .Emit(Op::MULT)
                    .Emit(Op::PLUS)},
      {"a*b+c", Pcode()
                    .Emit(Op::PUSHVARP, H("A"))
                    .Emit(Op::PUSHVARP, H("B"))
                    .Emit(Op::MULT)
                    .Emit(Op::PUSHVARP, H("C"))
                    .Emit(Op::PLUS)},
      {"a-b-c", Pcode()
                    .Emit(Op::PUSHVARP, H("A"))
                    .Emit(Op::PUSHVARP, H("B"))
                    .Emit(Op::MINUS)
                    .Emit(Op::PUSHVARP, H("C"))
                    .Emit(Op::MINUS)},
      {"2^3^2", Pcode()
                    .Emit(Op::PUSHWORD, 2)
                    .Emit(Op::PUSHWORD, 3)
                    .Emit(Op::POWER)
                    .Emit(Op::PUSHWORD, 2)
                    .Emit(Op::POWER)},
      {".NOT. a .AND. b",
       Pcode().Emit(Op::PUSHVARP, H("A")).Emit(Op::NOT).Emit(Op::PUSHVARP, H("B")).Emit(Op::AND)},
      {"!a = b", Pcode().Emit(Op::PUSHVARP, H("A")).Emit(Op::PUSHVARP, H("B")).Emit(Op::EQ).Emit(Op::NOT)},
      {"a .OR. b .AND. c", Pcode()
                               .Emit(Op::PUSHVARP, H("A"))
                               .Emit(Op::PUSHVARP, H("B"))
                               .Emit(Op::PUSHVARP, H("C"))
                               .Emit(Op::AND)
                               .Emit(Op::OR)},
      {"a .AND. .NOT. b .OR. c", Pcode()
                                     .Emit(Op::PUSHVARP, H("A"))
                                     .Emit(Op::PUSHVARP, H("B"))
                                     .Emit(Op::NOT)
                                     .Emit(Op::AND)
                                     .Emit(Op::PUSHVARP, H("C"))
                                     .Emit(Op::OR)},
      {"a = .NOT. b .AND. c", Pcode()
                                  .Emit(Op::PUSHVARP, H("A"))
                                  .Emit(Op::PUSHVARP, H("B"))
                                  .Emit(Op::NOT)
                                  .Emit(Op::EQ)
                                  .Emit(Op::PUSHVARP, H("C"))
                                  .Emit(Op::AND)},
      {"x .OR. .NOT. a .AND. b", Pcode()
                                     .Emit(Op::PUSHVARP, H("X"))
                                     .Emit(Op::PUSHVARP, H("A"))
                                     .Emit(Op::NOT)
                                     .Emit(Op::PUSHVARP, H("B"))
                                     .Emit(Op::AND)
                                     .Emit(Op::OR)},
      {"a + b * c ^ d - e", Pcode()
                                .Emit(Op::PUSHVARP, H("A"))
                                .Emit(Op::PUSHVARP, H("B"))
                                .Emit(Op::PUSHVARP, H("C"))
                                .Emit(Op::PUSHVARP, H("D"))
                                .Emit(Op::POWER)
                                .Emit(Op::MULT)
                                .Emit(Op::PLUS)
                                .Emit(Op::PUSHVARP, H("E"))
                                .Emit(Op::MINUS)},
      {"a < b == c $ d", Pcode()
                             .Emit(Op::PUSHVARP, H("A"))
                             .Emit(Op::PUSHVARP, H("B"))
                             .Emit(Op::LT)
                             .Emit(Op::PUSHVARP, H("C"))
                             .Emit(Op::EXACTEQ)
                             .Emit(Op::PUSHVARP, H("D"))
                             .Emit(Op::INSTR)},
      {"a .AND. b := c .OR. d", Pcode()
                                    .Emit(Op::PUSHVARP, H("A"))
                                    .Emit(Op::PUSHVARP, H("C"))
                                    .Emit(Op::PUSHVARP, H("D"))
                                    .Emit(Op::OR)
                                    .Emit(Op::DUP)
                                    .Emit(Op::POPMEMVARP, H("B"))
                                    .Emit(Op::AND)},
      {"a * b + c := d * e", Pcode()
                                 .Emit(Op::PUSHVARP, H("A"))
                                 .Emit(Op::PUSHVARP, H("B"))
                                 .Emit(Op::MULT)
                                 .Emit(Op::PUSHVARP, H("D"))
                                 .Emit(Op::PUSHVARP, H("E"))
                                 .Emit(Op::MULT)
                                 .Emit(Op::DUP)
                                 .Emit(Op::POPMEMVARP, H("C"))
                                 .Emit(Op::PLUS)},
      {"-a^2", Pcode().Emit(Op::PUSHVARP, H("A")).Emit(Op::NEGATE).Emit(Op::PUSHWORD, 2).Emit(Op::POWER)},
      {"1.AND.2", Pcode().Emit(Op::PUSHONE).Emit(Op::PUSHWORD, 2).Emit(Op::AND)},
      {"0 + 10000 + 32768", Pcode()
                                .Emit(Op::PUSHZERO)
                                .Emit(Op::PUSHINT, 10000)
                                .Emit(Op::PLUS)
                                .PushDbl(32768, 10, 0)
                                .Emit(Op::PLUS)},
      // Leading zeros count in the width of a double only.
      {"0000 + 0001 + 0007 + 9999 + 09999 + 032767 + 0032768", Pcode()
                                                                   .Emit(Op::PUSHZERO)
                                                                   .Emit(Op::PUSHONE)
                                                                   .Emit(Op::PLUS)
                                                                   .Emit(Op::PUSHWORD, 7)
                                                                   .Emit(Op::PLUS)
                                                                   .Emit(Op::PUSHWORD, 9999)
                                                                   .Emit(Op::PLUS)
                                                                   .Emit(Op::PUSHWORD, 9999)
                                                                   .Emit(Op::PLUS)
                                                                   .Emit(Op::PUSHINT, 32767)
                                                                   .Emit(Op::PLUS)
                                                                   .PushDbl(32768, 10, 0)
                                                                   .Emit(Op::PLUS)},
      {"3.14", Pcode().PushDbl(3.14, 13, 2)},
      {"1.", Pcode().PushDbl(1, 11, 0)},
      {".5", Pcode().PushDbl(0.5, 12, 1)},
      {"'' + [ab] + \"A&b\"", Pcode()
                                  .Emit(Op::PUSHNULLSTR)
                                  .PushStr("ab")
                                  .Emit(Op::PLUS)
                                  .PushStr("A&b")
                                  .Emit(Op::MACROSUBST)
                                  .Emit(Op::PLUS)},
      {"x[1][2] + x[1, 2] + x[i]", Pcode()
                                       .Emit(Op::PUSHVARP, H("X"))
                                       .Emit(Op::ARRAYGETN, 1)
                                       .Emit(Op::ARRAYGETN, 2)
                                       .Emit(Op::PUSHVARP, H("X"))
                                       .Emit(Op::ARRAYGETN, 1)
                                       .Emit(Op::ARRAYGETN, 2)
                                       .Emit(Op::PLUS)
                                       .Emit(Op::PUSHVARP, H("X"))
                                       .Emit(Op::PUSHVARP, H("I"))
                                       .Emit(Op::ARRAYGET)
                                       .Emit(Op::PLUS)},
      {"{|x| x + 1}",
       Pcode().Block(Pcode()
                         .Emit(Op::FRAME, 1, 0)
                         .Emit(Op::PUSHLOCAL, 1)
                         .Emit(Op::PUSHONE)
                         .Emit(Op::PLUS)
                         .Emit(Op::ENDBLOCK))},
      {"{|| 1, 2}",
       Pcode().Block(Pcode().Emit(Op::PUSHONE).Emit(Op::POP).Emit(Op::PUSHWORD, 2).Emit(Op::ENDBLOCK))},
      // The inner block sees only its own parameters; IIF's jumps inside
      // a body count from where the body lies in the whole code.
      {"{|x| {|y| x + y}, IIF(x, 1, 2)}", Pcode().Block(Pcode()
                                                            .Emit(Op::FRAME, 1, 0)
                                                            .Block(
                                                                Pcode()
                                                                    .Emit(Op::FRAME, 1, 0)
                                                                    .Emit(Op::PUSHVARP, H("X"))
                                                                    .Emit(Op::PUSHLOCAL, 1)
                                                                    .Emit(Op::PLUS)
                                                                    .Emit(Op::ENDBLOCK))
                                                            .Emit(Op::POP)
                                                            .Emit(Op::PUSHLOCAL, 1)
                                                            .Emit(Op::JUMPFALSE, 4)
                                                            .Emit(Op::PUSHONE)
                                                            .Emit(Op::JUMP, 3)
                                                            .Emit(Op::PUSHWORD, 2)
                                                            .Emit(Op::ENDBLOCK))},
      {"{}", Pcode().Emit(Op::ARRAYLIT, 0)},
      {"{1,,}", Pcode().Emit(Op::PUSHONE).Emit(Op::PUSHNIL).Emit(Op::PUSHNIL).Emit(Op::ARRAYLIT, 3)},
      {"f(1,)",
       Pcode().Emit(Op::PUSHSYMNILP, H("F")).Emit(Op::PUSHONE).Emit(Op::PUSHNIL).Emit(Op::FUNCTION, 2)},
      {"f(,)",
       Pcode().Emit(Op::PUSHSYMNILP, H("F")).Emit(Op::PUSHNIL).Emit(Op::PUSHNIL).Emit(Op::FUNCTION, 2)},
      {"f()", Pcode().Emit(Op::PUSHSYMNILP, H("F")).Emit(Op::FUNCTION, 0)},
      {"f(@x)", Pcode().Emit(Op::PUSHSYMNILP, H("F")).Emit(Op::PUSHMEMVARREFP, H("X")).Emit(Op::FUNCTION, 1)},
      {"UPPE(x)", Pcode().Emit(Op::PUSHVARP, H("X")).Emit(Op::FN_UPPER)},
      {"UPP(x)", Pcode().Emit(Op::PUSHSYMNILP, H("UPP")).Emit(Op::PUSHVARP, H("X")).Emit(Op::FUNCTION, 1)},
      {"&upper(x)",
       Pcode().Emit(Op::PUSHSYMNILP, H("UPPER")).Emit(Op::PUSHVARP, H("X")).Emit(Op::FUNCTION, 1)},
      {"SUBSTR(a, 1)", Pcode().Emit(Op::PUSHVARP, H("A")).Emit(Op::PUSHONE).Emit(Op::FN_SUBSTR2)},
      {"SUBS(a, 1, 2)",
       Pcode().Emit(Op::PUSHVARP, H("A")).Emit(Op::PUSHONE).Emit(Op::PUSHWORD, 2).Emit(Op::FN_SUBSTR3)},
      {"SELECT() + SELECT(1)",
       Pcode().Emit(Op::FN_SELECT0).Emit(Op::PUSHONE).Emit(Op::FN_SELECT1).Emit(Op::PLUS)},
      {"EVAL(b, 1, 2)", Pcode()
                            .Emit(Op::PUSHSYMP, H("EVAL"))
                            .Emit(Op::PUSHVARP, H("B"))
                            .Emit(Op::PUSHONE)
                            .Emit(Op::PUSHWORD, 2)
                            .Emit(Op::EVAL, 2)},
      {"f&x(1)",
       Pcode().PushStr("F&X").Emit(Op::MACROSYM).Emit(Op::PUSHNIL).Emit(Op::PUSHONE).Emit(Op::FUNCTION, 1)},
      {"&a&b", Pcode().PushStr("&A&B").Emit(Op::MACROPUSH)},
      {"& a&b", Pcode().PushStr("&A&B").Emit(Op::MACROPUSH)},
      {"&\ta&b()", Pcode().PushStr("&A&B").Emit(Op::MACROSYM).Emit(Op::PUSHNIL).Emit(Op::FUNCTION, 0)},
      {"&(a)", Pcode().Emit(Op::PUSHVARP, H("A")).Emit(Op::MACROPUSH)},
      {"(x := 5)", Pcode().Emit(Op::PUSHWORD, 5).Emit(Op::DUP).Emit(Op::POPMEMVARP, H("X"))},
      {"(x[2] += 1)", Pcode()
                          .Emit(Op::PUSHVARP, H("X"))
                          .Emit(Op::ARRAYGETN, 2)
                          .Emit(Op::PUSHONE)
                          .Emit(Op::PLUS)
                          .Emit(Op::DUP)
                          .Emit(Op::PUSHVARP, H("X"))
                          .Emit(Op::ARRAYPUTN, 2)},
      {"(o:n := 1)",
       Pcode().Emit(Op::PUSHSYMP, H("_N")).Emit(Op::PUSHVARP, H("O")).Emit(Op::PUSHONE).Emit(Op::SEND, 1)},
      {"(o:f(1, 2))", Pcode()
                          .Emit(Op::PUSHSYMP, H("F"))
                          .Emit(Op::PUSHVARP, H("O"))
                          .Emit(Op::PUSHONE)
                          .Emit(Op::PUSHWORD, 2)
                          .Emit(Op::SEND, 2)},
      {"(1, 2)", Pcode().Emit(Op::PUSHONE).Emit(Op::POP).Emit(Op::PUSHWORD, 2)},
      {"()", Pcode().Emit(Op::PUSHNIL)},
      {"M->x + MEMVAR->y + FIELD->z + c->d + 3->e", Pcode()
                                                        .Emit(Op::PUSHMEMVARP, H("X"))
                                                        .Emit(Op::PUSHMEMVARP, H("Y"))
                                                        .Emit(Op::PLUS)
                                                        .Emit(Op::PUSHFIELDP, H("Z"))
                                                        .Emit(Op::PLUS)
                                                        .Emit(Op::PUSHALIASP, H("C"))
                                                        .Emit(Op::PUSHALIASFIELDP, H("D"))
                                                        .Emit(Op::PLUS)
                                                        .Emit(Op::PUSHWORD, 3)
                                                        .Emit(Op::PUSHALIASFIELDP, H("E"))
                                                        .Emit(Op::PLUS)},
      {"(M->x := 1)", Pcode().Emit(Op::PUSHONE).Emit(Op::DUP).Emit(Op::POPMEMVARP, H("X"))},
      {"(MEMVAR->x := 1)", Pcode()
                               .Emit(Op::PUSHONE)
                               .Emit(Op::DUP)
                               .Emit(Op::PUSHALIASP, H("MEMVAR"))
                               .Emit(Op::POPALIASFIELDP, H("X"))},
      {"&al->fld", Pcode().PushStr("AL").Emit(Op::MACROALIAS).PushStr("FLD").Emit(Op::MACROALIASPUSH)},
      {"(&al->fld := 1)",
       Pcode().Emit(Op::PUSHONE).Emit(Op::DUP).PushStr("AL").PushStr("FLD").Emit(Op::MACROALIASPOP)},
      {"c->(x, 1)", Pcode()
                        .Emit(Op::PUSHALIASP, H("C"))
                        .Emit(Op::ALIASBEGIN)
                        .Emit(Op::PUSHVARP, H("X"))
                        .Emit(Op::POP)
                        .Emit(Op::PUSHONE)
                        .Emit(Op::ALIASEND)},
      {"IF", Pcode().Emit(Op::PUSHVARP, H("IF"))},
      {"QSELF()", Pcode().Emit(Op::PUSHSELF)},
  };
  // Built-in functions get their own opcode, also when shortened to four letters: UPPE(x) is
  // FN_UPPER, but UPP(x) is an ordinary call to a symbol UPP. A leading & turns the shortcut off,
  // so &upper(x) is an ordinary call as well. An empty argument counts as NIL, which makes f(1,) a
  // call with two arguments, whereas f() has none.
  for (const CodeCase& c : cases) {
    const std::string shown = c.text;
    CAPTURE(shown);
    // The whole byte stream is compared, so a wrong operand, a stray opcode or a missing ENDPROC
    // fails the case just as a wrong order does.
    CHECK(Compile(c.text) == Ends(c.code).Bytes());
  }
}

// A jump distance counts from the end of the jump instruction. With these branches JUMPFALSE skips
// PUSHONE (1 byte) and JUMP (3 bytes), so it holds 4, and JUMP skips the 3 bytes of PUSHWORD 2.
// The table above writes the same 4 and 3 by hand; here the labels work them out.
TEST_CASE("IIF compiles to a jump over the branch that does not run") {
  // Label other marks the start of the false branch, just past the JUMP that closes the true one,
  // and end marks the point where both branches meet with one value on the stack.
  Label other, end;
  Pcode p;
  p.Emit(Op::PUSHVARP, H("C"))
      .Jump(Op::JUMPFALSE, other)
      .Emit(Op::PUSHONE)
      .Jump(Op::JUMP, end)
      .Bind(other)
      .Emit(Op::PUSHWORD, 2)
      .Bind(end);
  CHECK(Compile("IIF(c, 1, 2)") == Ends(p).Bytes());
  // IF followed by a parenthesis is the same construct as IIF. Without one it is a plain variable
  // name, as the table above has it.
  CHECK(Compile("IF(c, 1, 2)") == Ends(p).Bytes());
}

TEST_CASE("an IIF branch compiles up to the longest distance its jump can hold") {
  // A string of n characters takes n + 4 bytes a piece of 255, less one:
  // 32,260 characters are 32,767 bytes of code.
  const std::string fits(32260, 'x'), over(32261, 'x');
  // The true branch has 3 bytes less to spend, because JUMPFALSE must also clear the JUMP behind
  // it. 32,257 characters make 127 pieces, so 32,257 + 4 * 127 - 1 = 32,764 bytes, and with the
  // JUMP exactly 32,767, the largest signed 16-bit distance.
  const std::string fits_then(32257, 'x'), over_then(32258, 'x');  // with the JUMP after it
  // A string in the false branch is measured by the JUMP at the end of the true branch. One
  // character more gives 32,768 bytes, and the compile has to fail instead of storing a distance
  // that wraps to a negative number.
  CHECK(!Compile("IIF(c, 1, '" + fits + "')").empty());
  CHECK(Compile("IIF(c, 1, '" + over + "')").empty());
  CHECK(!Compile("IIF(c, '" + fits_then + "', 1)").empty());
  CHECK(Compile("IIF(c, '" + over_then + "', 1)").empty());
  // The limit holds inside a block body too, and the failure there must fail the whole text, not
  // just the block.
  CHECK(Compile("{|| IIF(c, 1, '" + over + "')}").empty());
  StackScope scope;
  // MacroEvaluate returns 0 on success and leaves the value in ReturnItem. The condition selects
  // the branch with the long string, so the length shows that its 127 pieces were joined without
  // losing a character.
  REQUIRE(MacroEvaluate(("LEN(IIF(.F., 1, '" + fits + "'))").c_str()) == 0);
  CHECK(ItemGetDouble(ReturnItem()) == 32260);
  REQUIRE(MacroEvaluate(("LEN(IIF(.T., '" + fits_then + "', 1))").c_str()) == 0);
  CHECK(ItemGetDouble(ReturnItem()) == 32257);
}

TEST_CASE("a long string is pushed in pieces of 255 joined by PLUS") {
  const std::string body(300, 'q');
  // 300 characters split into 255 and 45. Each piece is its own push, and a single PLUS joins the
  // two at run time.
  const std::vector<uint8_t> code = Compile("\"" + body + "\"");
  CHECK(code == Ends(Pcode().PushStr(body.substr(0, 255)).PushStr(body.substr(255)).Emit(Op::PLUS)).Bytes());
}

// In this mode the value to store is already on the stack when the code starts, so the code just
// consumes it. That is why no DUP appears, unlike in a parenthesised assignment, which must leave
// a result behind.
TEST_CASE("an assignment-mode root stores the value below it") {
  CHECK(Compile("M->x", true) == Ends(Pcode().Emit(Op::POPMEMVARP, H("X"))).Bytes());
  // In a chain of aliases the last one counts: B selects the area for C, and A leaves no trace in
  // the code.
  CHECK(Compile("a->b->c", true) ==
        Ends(Pcode().Emit(Op::PUSHALIASP, H("B")).Emit(Op::POPALIASFIELDP, H("C"))).Bytes());
  CHECK(Compile("&al->f", true) == Ends(Pcode().PushStr("AL").PushStr("F").Emit(Op::MACROALIASPOP)).Bytes());
  // The array is pushed on top of the waiting value, so ARRAYPUTN finds the array first and the
  // value beneath it.
  CHECK(Compile("arr[3]", true) == Ends(Pcode().Emit(Op::PUSHVARP, H("ARR")).Emit(Op::ARRAYPUTN, 3)).Bytes());
  CHECK(Compile("c->(x)", true).empty());  // a parenthesised field cannot be stored into
  CHECK(Compile("1 + 2", true).empty());   // nothing to store into
}

// Many of these differ by little from a text that compiles. "x := 1" fails at the root but an
// assignment in parentheses is accepted; .NOT. may follow "=" but not "==" or "+"; 3->e works
// while 10000->x does not. Others have a wrong argument count for a built-in, a repeated or
// missing block parameter, an alias that cannot be one, or an unclosed bracket or string.
TEST_CASE("texts that do not compile") {
  const char* const bad[] = {
      "",
      "1..2",
      "1.2.3",
      "\"abc",
      "[abc",
      "a ;",
      "a ?",
      "x := 1",
      "x = 1",
      "o:n",
      "@x",
      "++x",
      "(++x)",
      "a +",
      "a .NOT. b",
      "a + .NOT. b",
      "a == .NOT. b",
      "- .NOT. a",
      ".NOT. x := 1",
      "{|x, x| x}",
      "{|x|}",
      "{|x,| x}",
      "{|| }",
      "IF x",
      "IF + 1",
      "SUBSTR(a)",
      "STR(1, 2, 3, 4)",
      "IIF(c, 1)",
      "BOF(1)",
      "f(1 2)",
      "(1 2)",
      "x[]",
      "NIL->x",
      "\"s\"->x",
      "f()->x",
      "10000->x",
      "1.5->x",
      "o:n->x",
      "a->&b",
      "a[1]->b",
      "c->(x) := 1",
      "(c->(x) := 1)",
      "(f() := 1)",
      "(o:n() := 1)",
      "a)",
      "a]",
      "{1",
      "f(",
      "(",
      "&",
      "&1",
      "&\"x\"",
      "x->",
      "x:",
      "x:1",
      "x\x01",
      "\xe9",
  };
  for (const char* text : bad) {
    const std::string shown = text;
    CAPTURE(shown);
    // Compile is called without assign, so these texts are refused as values. Some of them, such
    // as o:n, say nothing about what assignment mode accepts.
    CHECK(Compile(text).empty());
  }
}

TEST_CASE("a compile that fails half way leaves no memory in use") {
  // Past the first blocks of working memory: a tree of 253 arguments that
  // is never closed, and code too long for a jump, inside a block.
  std::string open_call = "f(";
  // 252 commas separate 253 empty arguments, so the parser has built a large tree by the time it
  // finds no closing parenthesis.
  for (int i = 0; i < 252; ++i) open_call += ",";
  // The texts fail for different reasons: the first is unclosed, the second is well formed but its
  // branch of over 33,000 bytes exceeds a jump, and the third lacks an operand after a long
  // string.
  const std::string texts[] = {
      open_call,
      "{|x| IIF(x, 1, '" + std::string(33000, 'x') + "')}",
      "'" + std::string(5000, 'y') + "' +",
  };
  for (const std::string& text : texts) {
    CAPTURE(text.size());
    // Measured afresh for each text. A refused compile hands back null and Compile then frees
    // nothing, so equal counts before and after mean that the compiler released its own working
    // memory.
    const uint32_t before = MemBytesInUse();
    // Both modes run between the two measurements, so a leak in either one shows in the same
    // check.
    for (const bool assign : {false, true}) CHECK(Compile(text, assign).empty());
    CHECK(MemBytesInUse() == before);
  }
}

TEST_CASE("255 tokens compile and a 256th does not") {
  std::string text = "1";
  Pcode sum;
  sum.Emit(Op::PUSHONE);
  // Each turn adds two tokens, the operator and the number, so 1 + 127 * 2 = 255. Addition groups
  // to the left, hence a PLUS right after each further PUSHONE.
  for (int i = 0; i < 127; ++i) {
    text += "+1";  // 255 tokens
    sum.Emit(Op::PUSHONE).Emit(Op::PLUS);
  }
  CHECK(Compile(text) == Ends(sum).Bytes());
  // 253 empty arguments: more nodes than a short text needs.
  std::string empties = "f(";
  Pcode call;
  call.Emit(Op::PUSHSYMNILP, H("F"));
  for (int i = 0; i < 253; ++i) {
    // The first argument has no comma before it: 253 arguments need 252. Together with the name
    // and the two parentheses that makes 255 tokens, again exactly at the limit.
    if (i != 0) empties += ",";
    call.Emit(Op::PUSHNIL);
  }
  empties += ")";
  CHECK(Compile(empties) == Ends(call.Emit(Op::FUNCTION, 253)).Bytes());
  CHECK(Compile(text + "+").empty());
  // This text of 257 tokens would be a valid sum, so its length alone can be the reason for
  // refusal. The one before it also lacks its last operand.
  CHECK(Compile(text + "+1").empty());
  std::string nested;
  // 127 opening and 127 closing parentheses around one number make 255 tokens again, this time
  // testing depth: the parser must go down 127 levels for a single value.
  for (int i = 0; i < 127; ++i) nested += "(";
  nested += "1";
  for (int i = 0; i < 127; ++i) nested += ")";
  CHECK(!Compile(nested).empty());
  // Failing deep inside nested arguments, elements and lists: a parser that
  // tried the alternatives again at every level would not finish.
  std::string deep;
  // 40 openings in rotation give 54 tokens, and "1 +" brings them to 56, far below the limit, so
  // the failure comes from the missing operand at the innermost level. Two attempts at each level
  // would mean about 2^40 parses.
  for (int i = 0; i < 40; ++i) deep += i % 3 == 0 ? "f(" : i % 3 == 1 ? "{" : "(";
  deep += "1 +";
  CHECK(Compile(deep).empty());
}

TEST_CASE("a number literal has the correctly rounded value of its digits") {
  // Short ones are read by exact arithmetic, long ones by from_chars: both
  // must give the double that from_chars gives for the same digits.
  const char* const texts[] = {
      "0.1",
      "0.3",
      "2.675",
      "1.005",
      ".5",
      "5.",
      "32768",
      "123456789012345",
      "12345678901234.5",
      "1234567890123456",
      "9007199254740993",
      "0.1000000000000000055511151231257827",
      "1.7976931348623157",
      "00000000000000000012.5",
      "3.14159265358979323846",
      "100000000000000000000000",
      "0.0000000000000000000001",
      "1.00000000000000000000001",
      "4.35",
  };
  // Each text either has a decimal point or is above 32767, so each compiles to a double and the
  // byte layout checked below applies throughout. 9007199254740993 is 2^53 + 1, which no double
  // can hold; it lies halfway between two neighbours and rounds to 9007199254740992.
  for (const char* text : texts) {
    std::string digits = text;
    CAPTURE(digits);
    if (digits.back() == '.') digits.pop_back();
    // from_chars leaves its target alone when it fails. No text in the list is zero, so a failed
    // reference conversion would show up as a mismatch instead of passing unnoticed.
    double want = 0;
    (void)std::from_chars(digits.data(), digits.data() + digits.size(), want);
    const std::vector<uint8_t> code = Compile(text);
    // A lone double takes 12 bytes: the opcode, two bytes ahead of the value, eight for the value
    // and ENDPROC. The size is checked first because the bytes are then read by fixed index.
    LV_REQUIRE(code.size() == 12 && code[0] == uint8_t(Op::PUSHDBL));
    uint64_t bits = 0;
    // The value is stored lowest byte first, starting at index 3. Building it by shifts keeps the
    // test independent of the host's byte order, and the cast comes first because shifting an int
    // by 32 or more is undefined.
    for (int i = 0; i < 8; ++i) bits |= uint64_t(code[3 + i]) << (8 * i);
    // Compared exactly and not with Approx, since an error in the last bit is just what this test
    // looks for.
    CHECK(std::bit_cast<double>(bits) == want);
  }
}

// The opcodes are given as raw numbers, and the texts are compiled but not run. The argument count
// chooses between the two for INKEY: 201 without an argument, 202 with one. The four-letter form
// INKE is accepted here as well.
TEST_CASE("DEVPOS, INKEY, PCOL and PROW compile to the opcodes without a handler") {
  CHECK(Compile("INKEY()") == Ends(Pcode().Raw(201)).Bytes());
  CHECK(Compile("INKE(5)") == Ends(Pcode().Emit(Op::PUSHWORD, 5).Raw(202)).Bytes());
  CHECK(Compile("DEVPOS(1, 2)") == Ends(Pcode().Emit(Op::PUSHONE).Emit(Op::PUSHWORD, 2).Raw(200)).Bytes());
  CHECK(Compile("PCOL() + PROW()") == Ends(Pcode().Raw(203).Raw(204).Emit(Op::PLUS)).Bytes());
}

// --- values --------------------------------------------------------------------------

struct ValueCase {
  const char* text;
  // The kind of the expected value selects how strictly the result is checked. An Int accepts any
  // numeric item of equal value, and a Dbl of width 0 leaves the width unchecked.
  Val want;
};

TEST_CASE("evaluated texts give their values") {
  // Some values tell groupings apart: 2 ^ 3 ^ 2 is 8 ^ 2 = 64, where grouping to the right would
  // give 512, and .NOT. .T. .OR. .T. is true, where a NOT over the whole OR would give false. LEN
  // counts a nested array as one element, hence 3.
  const ValueCase cases[] = {
      {"1 + 2 * 3", Int(7, 0)},
      {"(1 + 2) * 3", Int(9, 0)},
      {"2 ^ 3 ^ 2", Dbl(64, 0, 0)},
      {"10 - 4 - 3", Int(3, 0)},
      {"'ab' + \"cd\"", Str("abcd")},
      {"[x] + 'y'", Str("xy")},
      {"UPPER('abc')", Str("ABC")},
      {"LEN({1, 2, {}})", Int(3, 0)},
      {"EVAL({|a, b| a * b}, 6, 7)", Int(42, 0)},
      {".NOT. .T. .OR. .T.", Log(true)},
      {"IIF(.F., 1, 'no')", Str("no")},
      {"NIL", Nil()},
      {"SUBSTR('abcdef', 2, 3)", Str("bcd")},
      {"3.14", Dbl(3.14, 13, 2)},
  };
  for (const ValueCase& c : cases) {
    const std::string shown = c.text;
    CAPTURE(shown);
    // A scope for each case, so that whatever one evaluation leaves on the stack does not reach
    // the next.
    StackScope scope;
    REQUIRE(MacroEvaluate(c.text) == 0);
    // The item type is left open here, because the rule under test is the value and not how the
    // number is stored.
    if (c.want.kind == Val::kInt) {
      CHECK(ReturnItem()->IsNumeric());
      CHECK(ItemGetDouble(ReturnItem()) == c.want.num);
    } else if (c.want.kind == Val::kDbl) {
      CHECK(ReturnItem()->type == ItemType::kDouble);
      CHECK(ReturnItem()->v.d == doctest::Approx(c.want.num));
      // The literal 3.14 must keep its width of 13 through evaluation. The power result is given
      // with width 0 and skips this check.
      if (c.want.width != 0) CHECK(ReturnItem()->width == c.want.width);
    } else {
      CheckItem(ReturnItem(), c.want);
    }
  }
}

TEST_CASE("a text that does not compile is a syntax error with the operand replaced") {
  StackScope scope;
  // Taken before the text is pushed, so top + 1 is the operand's slot. The later check against it
  // proves that the error code replaced the text in place, with nothing pushed or popped.
  Item* const top = g_stack.top;
  StringNew(PushChecked(), "1 +");
  // MacroCompileRun reads its text from the top of the stack. The error comes back as the return
  // value and is also left in the operand's slot as an integer: 0x89C1 is 35265.
  CHECK(MacroCompileRun() == 0x89C1);
  CHECK(g_stack.top == top + 1);
  CHECK(g_stack.top->type == ItemType::kInteger);
  CHECK(g_stack.top->v.i == 35265);
  // Written into the same slot, over the error code, so the second call starts from the same stack
  // depth.
  StringNew(g_stack.top, " \t ");
  CHECK(MacroCompileRun() == 0x89C1);
  CHECK(g_stack.top->IsString());  // a blank text is not compiled, and stays
}

// --- substitution ----------------------------------------------------------------------

void SetMemvar(const char* name, const char* text) {
  DynSymbol* sym = SymbolFind(name);
  // Slot 0 means that the symbol has no memory variable yet, so one is created. Otherwise the
  // existing item is reused, and setting a name a second time replaces its text.
  Item* var = sym->memvar_slot != 0 ? MemvarItem(sym->memvar_slot) : PublicCreate(sym);
  StringNew(var, text);
}

// The text is placed on the evaluation stack and rewritten there in place. The result is copied
// into a std::string before the scope ends, so the caller holds nothing that points into the
// stack.
std::string Substituted(const char* text) {
  StackScope scope;
  Item* item = PushChecked();
  StringNew(item, text);
  MacroTextSubst(item);
  return std::string(Text(item));
}

// A dot ends the name and is swallowed, so "&ms_x.y" gives "abcy", while a space ends it and
// stays. Inserted text is searched again: &ms_r becomes &ms_y and then 1. A name without a
// variable, or an & without a name, is left as written. A variable already being expanded is not
// expanded again, directly or through another. "&ms_amp.ms_d" turns into "&ms_d" and then "ms_x",
// which holds no & and ends the search.
TEST_CASE("references in text are replaced by the variables' text, with bounds") {
  SetMemvar("MS_X", "abc");
  SetMemvar("MS_Y", "1");
  SetMemvar("MS_R", "&ms_y");
  SetMemvar("MS_SELF", "a&ms_self");
  SetMemvar("MS_P", "&ms_q");
  SetMemvar("MS_Q", "[&ms_p]");
  SetMemvar("MS_AMP", "&");
  SetMemvar("MS_D", "ms_x");
  CHECK(Substituted("<&ms_x.>") == "<abc>");
  CHECK(Substituted("<&ms_x.y>") == "<abcy>");
  CHECK(Substituted("<&ms_x y>") == "<abc y>");
  CHECK(Substituted("&ms_r") == "1");
  CHECK(Substituted("&nosuchvar and &") == "&nosuchvar and &");
  CHECK(Substituted("&ms_self") == "a&ms_self");  // no expansion of itself
  CHECK(Substituted("&ms_p") == "[&ms_p]");       // nor through another
  CHECK(Substituted("&ms_amp.ms_d") == "ms_x");   // a reference completed by the text after
  // Doubling at every level: the size bound ends it.
  char name[16], text[40];
  // Each variable names the next one twice, down to MS_G39, which holds 16 characters. Full
  // expansion would be 16 * 2^39, some 8.8 million million characters, although no variable refers
  // back to itself, so the check for cycles cannot stop it.
  for (int i = 0; i < 40; ++i) {
    std::snprintf(name, sizeof name, "MS_G%d", i);
    std::snprintf(text, sizeof text, "&ms_g%d&ms_g%d", i + 1, i + 1);
    SetMemvar(name, i == 39 ? "xxxxxxxxxxxxxxxx" : text);
  }
  const std::string big = Substituted("&ms_g0");
  CHECK(big.size() <= kMacroTextLimit);
  // The lower bound shows that expansion did real work before it stopped; returning the short
  // input untouched would satisfy the upper bound too.
  CHECK(big.size() > 1000);
}

TEST_CASE("TYPE tells a memo from a string") {
  StackScope scope;
  DynSymbol* sym = SymbolFind("MS_MEMO");
  // Same lookup as in SetMemvar, repeated because the test needs the item itself in order to
  // change its type.
  Item* var = sym->memvar_slot != 0 ? MemvarItem(sym->memvar_slot) : PublicCreate(sym);
  StringNew(var, "long text");
  // Set after StringNew, which makes the item a string; in the other order the memo type would be
  // lost.
  var->type = ItemType::kMemo;
  // The variable alone gives M. Adding an empty string to it produces an ordinary string, which
  // gives C, so the joined result is "MC".
  REQUIRE(MacroEvaluate("TYPE('ms_memo') + TYPE('M->ms_memo + \"\"')") == 0);
  CheckItem(ReturnItem(), Str("MC"));
}

TEST_CASE("a get/set block reads and assigns the variable it names") {
  StackScope scope;
  SetMemvar("GS_V", "old");
  Item* const top = g_stack.top;
  // The length is passed separately: 4 for gs_v. The call leaves two results, the current value in
  // ReturnItem and the block on top of the stack.
  REQUIRE(GetSetBlockForName("gs_v", 4));
  CheckItem(ReturnItem(), Str("old"));
  REQUIRE(g_stack.top == top + 1);
  REQUIRE(g_stack.top->IsBlock());
  Item value;
  StringNew(&value, "new");
  TempItem block(g_stack.top);
  // Evaluating the block with one argument assigns that argument to the variable. The value is
  // then read back through the variable's slot, not through the block, to show that the variable
  // itself changed.
  REQUIRE(EvalBlock1(block.get(), &value) == 0);
  CheckItem(MemvarItem(SymbolFind("GS_V")->memvar_slot), Str("new"));
  // Any other text is compiled into the same kind of block.
  REQUIRE(GetSetBlockForName("M->gs_v", 7));
  // The second block is built after the assignment, so its initial read must already give the new
  // value.
  CheckItem(ReturnItem(), Str("new"));
}

// --- the corpus -----------------------------------------------------------------------
// Each file of macro_corpus/ is a text that once crashed, hung or leaked in
// the compiler; it must compile or fail cleanly, in either mode.
TEST_CASE("inputs that once failed compile or fail cleanly") {
  const std::filesystem::path dir = std::filesystem::path(LV_MACRO_CORPUS);
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    // Opened in binary so that line ends and control characters reach the compiler exactly as
    // stored.
    std::ifstream in(entry.path(), std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CAPTURE(entry.path().filename().string());
    for (bool assign : {false, true}) {
      uint32_t n = 0;
      uint8_t* code = MacroCompile(text, &n, assign);
      // Null is an accepted outcome for a corpus text, so nothing is asserted about which texts
      // compile. When code does come back, it must end properly and be freed here.
      if (code != nullptr) {
        CHECK(code[n - 1] == uint8_t(Op::ENDPROC));
        MemFree(code);
      }
    }
    ++files;
  }
  // An empty directory would otherwise pass without testing anything. A missing one makes
  // directory_iterator throw, which fails the test as well.
  CHECK(files > 0);
}

}  // namespace
}  // namespace lv::test
