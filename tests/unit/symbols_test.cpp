// The run-time symbol table: names, keys, module blocks, aliases, handles
// and the match enumeration.
#include <doctest.h>

#include <cstring>
#include <string>

#include "symbol_blocks.h"
#include "vm/symbols.h"

namespace lv {
namespace {

// The register starts as all ones and is left as it stands after the last byte, so an empty name
// answers 0xFFFFFFFF. The `key` stored in a symbol must equal what SymbolKey computes for the same
// spelling.
TEST_CASE("a symbol's key is the CRC-32 of its name without the final inversion") {
  CHECK(SymbolKey("A") == 0x2C266174u);
  // 0xCBF43926 is the well-known CRC-32 check value of these nine digits; inverting it takes back
  // the final step that SymbolKey leaves out.
  CHECK(SymbolKey("123456789") == (~0xCBF43926u));
  CHECK(SymbolKey("") == 0xFFFFFFFFu);
  CHECK(SymbolFind("A")->key == 0x2C266174u);
}

TEST_CASE("SymbolFind takes the name as the interpreter spells it") {
  // Two characters more than a name can hold, so the last two must be dropped.
  const std::string long_name(60, 'Q');
  struct Case {
    std::string text;
    const char* name;
  } cases[] = {
      {"  abc def", "ABC"},
      {"unit_Mixed", "UNIT_MIXED"},
      {"\xF1"
       "and\xFA",
       "\xD1"
       "AND\xDA"},  // Latin-1 letters upper-case too
      {long_name, "QQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQ"},
      {std::string("NUL\0TAIL", 8), "NUL"},
  };
  for (const Case& c : cases) {
    CAPTURE(c.text);
    DynSymbol* s = SymbolFind(c.text);
    CHECK(std::string(s->name) == c.name);
    // The expected name is already in its final spelling: looking it up must answer the same
    // record instead of making a second one.
    CHECK(SymbolFind(c.name) == s);
    CHECK(SymbolLookup(c.name) == s);
    CHECK(!s->fn);
  }
  CHECK(std::strlen(SymbolFind(long_name)->name) == 58);
}

TEST_CASE("lookups never create, and keep or trim blanks as documented") {
  CHECK(SymbolLookup("UNIT_NEVER_MADE") == nullptr);
  CHECK(SymbolFindTrimmed(" UNIT_NEVER_MADE ") == nullptr);
  DynSymbol* field = SymbolFind("FIELD1");
  CHECK(SymbolFindTrimmed(" FIELD1 ") == field);
  CHECK(SymbolFindTrimmed("field1") == field);
  CHECK(SymbolLookup("FIELD1 ") == nullptr);  // the blank is part of the name
  CHECK(SymbolLookup("field1") == field);
}

TEST_CASE("module blocks: statics stay private, the last definition wins") {
  // The subscripts below follow the tables in symbol_blocks.cpp: in both blocks entry 2 is
  // DEFERROR and entry 3 is UNIT_SHARED, so those entries cannot move without a change here.
  SymbolEntry* first = test::FirstBlock();
  SymbolEntry* second = test::SecondBlock();
  // Each entry now holds its DynSymbol.
  DynSymbol* first_deferror = first[2].dyn;
  DynSymbol* second_deferror = second[2].dyn;
  CHECK(first_deferror != second_deferror);
  CHECK(std::string(first_deferror->name) == "DEFERROR");
  test::CallLog().clear();
  first_deferror->fn();
  second_deferror->fn();
  CHECK(test::CallLog() == "first DEFERROR\nsecond DEFERROR\n");
  CHECK(SymbolLookup("DEFERROR") == nullptr);  // neither entered the index

  CHECK(first[3].dyn == second[3].dyn);
  CHECK(SymbolLookup("UNIT_SHARED") == first[3].dyn);
  // The bool() hands doctest a finished truth value instead of two function pointers to take apart
  // and print.
  CHECK(bool(first[3].dyn->fn == test::FunctionOf("SecondShared")));
  CHECK(bool(SymbolLookup("UNIT_KEEP")->fn ==
             test::FunctionOf("FirstKeep")));  // a bare reference changes nothing
  CHECK(bool(SymbolLookup("UNIT_REFONLY")->fn == test::FunctionOf("SecondRefOnly")));
  CHECK(first[3].dyn->key == SymbolKey("UNIT_SHARED"));

  // The runtime's own natives share one symbol with every module's reference.
  DynSymbol* errorlevel = SymbolLookup("ERRORLEVEL");
  REQUIRE(errorlevel != nullptr);
  CHECK(bool(errorlevel->fn));
}

TEST_CASE("a name of 58 characters is found by any text that begins with it") {
  const std::string name = "UNIT_LONG_NAME_OF_FIFTY_EIGHT_CHARACTERS_FOR_THE_TABLE_XYZ";
  REQUIRE(name.size() == 58);
  DynSymbol* s = SymbolLookup(name);
  REQUIRE(s != nullptr);
  CHECK(bool(s->fn == test::FunctionOf("LongName")));
  // Both texts are cut to their first 58 characters, which leaves the same name.
  CHECK(SymbolLookup(name + "_AND_MORE") == s);
  CHECK(SymbolFind(name + "TAIL") == s);
}

TEST_CASE("alias letters A to K name work areas 1 to 11, M the memory variables") {
  for (char c = 'A'; c <= 'K'; ++c) {
    CAPTURE(c);
    // K is ten letters after A, so it gives 10 + 1 = 11.
    CHECK(SymbolFind(std::string(1, c))->alias_area == uint32_t(c - 'A' + 1));
  }
  CHECK(SymbolFind("M")->alias_area == kAliasMemvar);
  CHECK(SymbolFind("L")->alias_area == 0);
  CHECK(SymbolFind("AA")->alias_area == 0);
}

TEST_CASE("the index stays sorted and handles stay valid as names are created") {
  DynSymbol* made[300];
  // 7919 leaves 119 modulo 300, which shares no factor with 300, so the numbers run 0, 119, 238,
  // 57 and on through 300 different names.
  for (int i = 0; i < 300; ++i) {
    // Created out of order, across several blocks of records.
    made[i] = SymbolFind("UNIT_GROW_" + std::to_string((i * 7919) % 300));
  }
  for (int i = 0; i < 300; ++i) {
    CHECK(SymbolFromHandle(SymbolHandle(made[i])) == made[i]);
    CHECK(SymbolFind(made[i]->name) == made[i]);
  }
  CHECK(SymbolFromHandle(0) == nullptr);
  CHECK(SymbolFromHandle(0xFFFFFFFFu) == nullptr);

  int count = 0;
  std::string previous;
  // SymbolMatchNext takes no argument and goes on with the pattern given to SymbolMatchFirst. The
  // strict comparison also rules out a name listed twice.
  for (DynSymbol* s = SymbolMatchFirst("*", true); s; s = SymbolMatchNext()) {
    if (count > 0) CHECK(std::strcmp(previous.c_str(), s->name) < 0);
    previous = s->name;
    ++count;
  }
  // Names of the runtime and of other tests may be in the table too, so only a lower bound holds.
  CHECK(count >= 300);
}

TEST_CASE("the match enumeration walks the index in order") {
  SymbolFind("ZZMATCH_ONE");
  SymbolFind("ZZMATCH_TWO");
  SymbolFind("ZZMATCHLESS");
  // Excluding a pattern answers the rest of the whole table, so the lambda keeps only names that
  // begin with ZZMATCH.
  auto matches = [](const char* pattern, bool include) {
    std::string out;
    for (DynSymbol* s = SymbolMatchFirst(pattern, include); s; s = SymbolMatchNext()) {
      if (std::strncmp(s->name, "ZZMATCH", 7) == 0) out.append(s->name).append(" ");
    }
    return out;
  };
  CHECK(matches("zzmatch_*", true) == "ZZMATCH_ONE ZZMATCH_TWO ");
  CHECK(matches("ZZMATCH_?NE", true) == "ZZMATCH_ONE ");
  CHECK(matches("ZZMATCH_*", false) == "ZZMATCHLESS ");
  CHECK(matches("ZZMATCH_ON", true) == "");  // the whole name must match
}

}  // namespace
}  // namespace lv
