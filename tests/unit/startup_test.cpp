// Start-up: the command line, calls with the command words, the order of
// the INIT procedures and ERRORLEVEL.
#include <doctest.h>

#include <string>
#include <vector>

#include "peer_run.h"
#include "symbol_blocks.h"
#include "vm/api.h"
#include "vm/memory.h"
#include "vm/vm.h"

namespace lv {
namespace {

std::vector<std::string> Split(const char* line) {
  uint16_t n = SplitCommandLine(line, nullptr, false);
  std::vector<char*> words(n + 1, nullptr);
  CHECK(SplitCommandLine(line, words.data(), true) == n);
  std::vector<std::string> out;
  for (uint16_t i = 0; i < n; ++i) {
    out.emplace_back(words[i]);
    MemFree(words[i]);
  }
  return out;
}

TEST_CASE("the command line splits into words") {
  using W = std::vector<std::string>;
  struct Case {
    const char* line;
    W words;
  } cases[] = {
      {"prog.exe", {"prog.exe"}},
      {"", {}},
      {"   ", {}},
      {"prog one \"two three\" four", {"prog", "one", "\"two three\"", "four"}},
      {"prog\t a \t\tb  ", {"prog", "a", "b"}},
      {"\"C:\\My Programs\\p.exe\" x", {"\"C:\\My Programs\\p.exe\"", "x"}},
      {"p \"quoted\"next", {"p", "\"quoted\"", "next"}},  // a word may follow the quote directly
      {"p \"unclosed to the end", {"p", "\"unclosed to the end"}},
      {"p a\"b c", {"p", "a\"b", "c"}},  // a quote inside a word is an ordinary character
      {"p \"\"", {"p", "\"\""}},
  };
  for (const Case& c : cases) {
    CAPTURE(c.line);
    CHECK(Split(c.line) == c.words);
  }
}

#ifndef _WIN32
// Where the system hands out words, not a line, the line is rebuilt from
// them. Each empty word comes back as "" and takes three bytes where the
// system gave one: a line of many of them is rebuilt whole, within its
// buffer.
TEST_CASE("a command line of many empty words is rebuilt whole") {
  std::string words = "line";
  for (int i = 0; i < 300; ++i) words += " \"\"";
  CHECK(test::RunPeer("lv_file_peer", words));
}
#endif

std::vector<std::string> g_received;
void RecordArguments() {
  g_received.clear();
  for (uint16_t i = 1; i <= ParamCount(); ++i) g_received.emplace_back(ParamStr(i));
}

TEST_CASE("the command words reach a procedure as character parameters") {
  DynSymbol* target = SymbolFind("UNIT_RECORD_ARGS");
  target->fn = RecordArguments;
  char prog[] = "prog", a[] = "alpha", slash[] = "/NOLOGO", second[] = "x/y", quoted[] = "\"b c\"",
       tail[] = "b/", last[] = "z";
  char* words[] = {prog, a, slash, second, quoted, tail, last};

  CHECK(CallSymbol(target, 7, words));
  CHECK(g_received == std::vector<std::string>{"alpha", "\"b c\"", "z"});
  CHECK(CallSymbol(target, 1, words));  // only the program's path: no parameters
  CHECK(g_received.empty());

  CHECK_FALSE(CallSymbol(nullptr, 7, words));
  CHECK_FALSE(CallSymbol(SymbolFind("UNIT_NO_FUNCTION"), 7, words));
}

TEST_CASE("INIT procedures: static initialisers, then CLIPINIT$, then the rest, the last module first") {
  CHECK(test::InitLog() ==
        "second STATICS$\n"
        "first STATICS$\n"
        "CLIPINIT$\n"
        "second INIT\n"
        "first INIT\n");
}

TEST_CASE("ERRORLEVEL answers the value before the call and takes the last argument") {
  NativeFn errorlevel = SymbolLookup("ERRORLEVEL")->fn;
  auto call = [&](std::initializer_list<Item> args) {
    return test::CallNative("ERRORLEVEL", errorlevel, args);
  };
  Item r = call({test::Int(3)});
  CHECK(r.IsInteger());
  CHECK(r.width == 0);
  CHECK(ErrorLevelValue() == 3);
  CHECK(call({}).v.i == 3);
  CHECK(ErrorLevelValue() == 3);

  call({test::Int(-1)});
  CHECK(ErrorLevelValue() == -1);
  CHECK(call({}).v.i == -1);
  call({test::Int(70000)});  // the low 16 bits
  CHECK(ErrorLevelValue() == 4464);
  call({test::Dbl(2.9)});  // truncated
  CHECK(ErrorLevelValue() == 2);
  call({test::Dbl(-2.9)});
  CHECK(ErrorLevelValue() == -2);
  call({test::Int(1), test::Int(5)});  // the last argument
  CHECK(ErrorLevelValue() == 5);
  call({test::Str("7")});  // not a number
  CHECK(ErrorLevelValue() == 0);
  CHECK(StartLevel() == 17);
}

}  // namespace
}  // namespace lv
