// The console: the error log beside the program, the SET KEY table and the
// console's settings.
#include <doctest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/platform.h"
#include "program_copy.h"
#include "rtl/console.h"
#include "rtl/settings.h"
#include "symbol_blocks.h"
#include "vm/api.h"

namespace lv {
namespace {

std::string ReadFile(const std::string& path) {
  std::string text;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    std::fclose(f);
  }
  return text;
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

const char kChildCase[] = "error output of one run";

// Run as a program of its own by the next test case.
TEST_CASE(kChildCase* doctest::skip()) {
  ErrorOutput("run");
  ErrorOutputWrite("\r\n", 2);
  test::CallNative("OUTERR", SymbolLookup("OUTERR")->fn, {test::Str("a"), test::Int(1)});
}

TEST_CASE("each run's first error output replaces Error.txt beside the program, later pieces append") {
  test::ProgramCopy program("console_error_log.d");
  REQUIRE(program.ok());
  const std::string log = program.Beside("Error.txt");
  const std::string boxes = program.Beside("boxes.txt");

  Item one = test::Int(1);
  const std::string number = ItemToText(&one, true);
  const std::string expected = "run\r\na " + number;

  REQUIRE(program.RunCase(kChildCase, "2>\"" + boxes + "\"") == 0);
  CHECK(ReadFile(log) == expected);
  // One box per piece but the bare line break: "run", "a", " " and the number.
  CHECK(Count(ReadFile(boxes), "Error") == 4);

  REQUIRE(program.RunCase(kChildCase, "2>\"" + boxes + "\"") == 0);
  CHECK(ReadFile(log) == expected);  // the second run replaced the first's text
}

#ifndef _WIN32
// The Windows shell starts no program from a path this long.
TEST_CASE("a program whose path is too long for the path splitter keeps no log, nor one under a cut name") {
  // Two folders of 120 characters: the program's path passes the 260
  // characters that the splitter reads, and its directory the 255.
  const std::filesystem::path top =
      std::filesystem::path(platform::ModulePath()).parent_path() / "console_deep_log.d";
  const std::string deep = "console_deep_log.d/" + std::string(120, 'a') + "/" + std::string(120, 'b');
  test::ProgramCopy program(deep.c_str());
  REQUIRE(program.ok());
  const std::string boxes = program.Beside("boxes.txt");
  REQUIRE(program.RunCase(kChildCase, "2>\"" + boxes + "\"") == 0);
  CHECK(Count(ReadFile(boxes), "Error") == 4);  // the boxes are shown all the same
  int logs = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(top)) {
    if (entry.path().filename().string().find("Error.txt") != std::string::npos) ++logs;
  }
  CHECK(logs == 0);
  std::error_code ec;
  std::filesystem::remove_all(top, ec);
}
#endif

const char kBoxesCase[] = "console and diagnostic boxes of one run";

// Run as a program of its own by the next test case.
TEST_CASE(kBoxesCase* doctest::skip()) {
  Item yes{};
  yes.SetLogical(true);
  test::CallNative("UNIT_CONSOLEOUT", ConsoleOut, {test::Str("x"), test::Int(12), yes});
  lMsg(-5);
  hMsg(255);
  dMsg(3.14159, 2);
  szMsg("cdx");
  ErrorOutputNumber("code ", 65535);
}

TEST_CASE("console output and the diagnostic boxes show one value per box") {
  test::ProgramCopy program("console_boxes.d");
  REQUIRE(program.ok());
  const std::string boxes = program.Beside("boxes.txt");
  REQUIRE(program.RunCase(kBoxesCase, "2>\"" + boxes + "\"") == 0);

  Item twelve = test::Int(12);
  const std::string number = ItemToText(&twelve, true);
  CHECK(ReadFile(boxes) == "QOUT: x\nQOUT:  \nQOUT: " + number +
                               "\nQOUT:  \nQOUT: .T.\n"
                               "lMsg: -5\nhMsg: FF\ndMsg: " +
                               std::string(26, ' ') +
                               "3.14\nszMsg: cdx\n"
                               "Error: code \nError: 65535\n");
}

struct KeyCall {
  Item operator()(int32_t key) const {
    return test::CallNative("UNIT_SETKEY", SetKeyAssign, {test::Int(key)});
  }
  Item operator()(int32_t key, const Item& block) const {
    return test::CallNative("UNIT_SETKEY", SetKeyAssign, {test::Int(key), block});
  }
};

TempItem NewBlock() {
  (void)BlockNodeNew();
  return TempItem(ReturnItem());
}

TEST_CASE("SET KEY: 32 keys at most, one block per key, a key alone takes its block back") {
  KeyCall set_key;
  TempItem first = NewBlock();
  TempItem second = NewBlock();
  REQUIRE(first->IsBlock());

  for (int32_t key = 1001; key <= 1032; ++key) CHECK(set_key(key, *first.get()).IsNil());
  CHECK(set_key(1033, *first.get()).IsNil());  // the table is full
  CHECK(KeyBlockFor(1033) == nullptr);
  CHECK(SetKeyFind(1033) == 255);
  REQUIRE(KeyBlockFor(1001) != nullptr);
  CHECK(ItemNode(KeyBlockFor(1001)) == ItemNode(first.get()));

  Item answer = set_key(1002, *second.get());  // replaces, answering the old block
  CHECK(answer.IsBlock());
  CHECK(ItemNode(&answer) == ItemNode(first.get()));
  CHECK(ItemNode(KeyBlockFor(1002)) == ItemNode(second.get()));

  answer = set_key(1001);  // a key alone removes its block
  CHECK(ItemNode(&answer) == ItemNode(first.get()));
  CHECK(KeyBlockFor(1001) == nullptr);
  CHECK(set_key(1001).IsNil());
  CHECK(SetKeyFind(1033) == SetKeyFind(1001));  // the freed pair is the first free one
  CHECK(set_key(1033, *first.get()).IsNil());
  CHECK(KeyBlockFor(1033) != nullptr);

  CHECK(set_key(0, *first.get()).IsNil());
  CHECK(KeyBlockFor(0) == nullptr);
  CHECK(test::CallNative("UNIT_SETKEY", SetKeyAssign, {test::Str("x"), *first.get()}).IsNil());

  for (int32_t key = 1001; key <= 1033; ++key) (void)set_key(key);
  CHECK(SetKeyFind(1001) == 0);
}

TEST_CASE("the console's start sets its settings") {
  CHECK(SetLogical(SetId::kConsole));
  CHECK(SetLogical(SetId::kEscape));
  CHECK(SetLogical(SetId::kIntensity));
  CHECK(SetLogical(SetId::kScoreboard));
  CHECK(g_set.delimiters[0] == ':');
  CHECK(g_set.delimiters[1] == ':');
  CHECK(std::string(SetText(SetId::kDevice)) == "SCREEN");
  CHECK(std::string(SetText(SetId::kAltFile)).empty());
}

}  // namespace
}  // namespace lv
