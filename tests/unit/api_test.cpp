// The built-in function interface: parameters, results, stores into
// by-reference parameters, display sizes and text, the item API.
#include "rtl/settings.h"
#include "stack_fixture.h"
#include "vm/memory.h"

namespace lv::test {
namespace {

// Runs the body with SET FIXED and SET DECIMALS set, restoring them after.
template <class Fn>
void WithFixed(bool fixed, uint16_t decimals, Fn&& body) {
  // Both settings are global, so they are read before the change and put back after the body; a
  // body that leaves by an exception would skip that.
  bool old_fixed = SetLogical(SetId::kFixed);
  uint16_t old_dec = SetNumber(SetId::kDecimals);
  SetLogicalValue(SetId::kFixed, fixed);
  SetNumberValue(SetId::kDecimals, decimals);
  body();
  SetLogicalValue(SetId::kFixed, old_fixed);
  SetNumberValue(SetId::kDecimals, old_dec);
}

TEST_CASE("parameters by number and type") {
  WithParams({Str("abc"), Dbl(3.7, 0, 1), Date(0), Log(true), Int(-70000)}, [] {
    CHECK(ParamCount() == 5);
    // Parameter 0 asks for the count; other numbers give a type code, or 0 beyond the last
    // parameter.
    CHECK(ParamInfo(0) == 5);
    CHECK(ParamInfo(1) == 1);
    CHECK(ParamInfo(2) == 2);
    CHECK(ParamInfo(3) == 8);
    CHECK(ParamInfo(4) == 4);
    CHECK(ParamInfo(6) == 0);
    CHECK(std::string_view(ParamStr(1)) == "abc");
    CHECK(ParamStrLen(1) == 3);
    // The size counts the terminator, one more than the length.
    CHECK(ParamStrSize(1) == 4);
    CHECK(ParamStr(2) == nullptr);
    CHECK(ParamStr(6) == nullptr);
    CHECK(ParamStrView(1) == "abc");
    // The fraction is cut off, not rounded: 3.7 gives 3.
    CHECK(ParamInt(2) == 3);
    CHECK(ParamDouble(2) == doctest::Approx(3.7));
    CHECK(ParamLong(5) == -70000);
    // Just the low 16 bits remain: -70000 + 131072 = 61072, which is -4464 as a signed number.
    CHECK(ParamShort(5) == int16_t(uint16_t(uint32_t(-70000))));
    CHECK(ParamLogical(4) == 1);
    CHECK(ParamLogical(1) == 0);
    CHECK(std::string_view(ParamDate(3)) == "        ");
    // A parameter of another type reads like an empty date, as eight spaces.
    CHECK(std::string_view(ParamDate(1)) == "        ");
    // Beyond the last parameter ParamGet still gives an item to read, a nil one, while ParamItem
    // gives null.
    CHECK(ParamGet(6)->IsNil());
    CHECK(ParamItem(6, -1) == nullptr);
    CHECK(ParamItem(1, ItemType::kInteger) == nullptr);
    // Parameter -1 is the result item, and -1 as the type accepts any type.
    CHECK(ParamItem(-1, -1) == ReturnItem());
    CHECK(ParamItem(0, -1) == CurrentSelf());  // parameter 0 is SELF
    CHECK(ParamItem(0, ItemType::kArray) == nullptr);

    Item* slot = ParamItem(2, ItemType::kInteger);  // the double becomes an integer in place
    LV_REQUIRE(slot != nullptr);
    CHECK(slot->type == ItemType::kInteger);
    CHECK(slot->v.i == 3);
    CHECK(ParamInfo(2) == 2);
  });
}

TEST_CASE("array parameters give their elements") {
  StackScope scope;
  Item* a = Push(Nil());
  ArrayNewInto(a, 3);
  ArraySetStringLen(a, 1, "first", 5);
  Item v{};
  v.SetInt(42);
  LV_REQUIRE(ArraySet(a, 2, &v) == 0);
  // The copy refers to the same array, so the store made through the parameter below is visible
  // through it.
  Item arr = *a;
  WithParams({}, [&] {
    *PushChecked() = arr;
    // The argument was pushed by hand, so the count has to be set by hand too.
    g_vm.param_count = 1;
    CHECK(ParamInfo(1) == 512);
    // Index 0 asks for the array's length, and an index past the end gives 0.
    CHECK(ParamInfoArray(1, 0) == 3);
    CHECK(ParamInfoArray(1, 1) == 1);
    CHECK(ParamInfoArray(1, 2) == 2);
    CHECK(ParamInfoArray(1, 4) == 0);
    CHECK(std::string_view(ParamStr(1, 1)) == "first");
    CHECK(ParamStr(1, 0) == nullptr);
    CHECK(ParamStr(1, 9) == nullptr);
    CHECK(ParamStrLen(1, 1) == 5);
    CHECK(ParamStrSize(1, 1) == 0);
    CHECK(ParamLong(1, 2) == 42);
    CHECK(StoreParamLong(7, 1, 3) == 0);
    CHECK(ArrayElement(&arr, 3)->v.i == 7);
    // The stored number gets the usual display width of 10.
    CHECK(ArrayElement(&arr, 3)->width == 10);
    CHECK(StoreParamLong(7, 1, 4) == 1);  // beyond the length
  });
}

TEST_CASE("stores reach a variable passed by reference") {
  StackScope scope;
  Item* variable = Push(Int(1));
  WithParams({}, [&] {
    PushItemRef(variable);
    Push(Int(5));  // passed by value
    g_vm.param_count = 2;
    // Stores answer 0 for success, and the one beyond the parameter count further down answers 0
    // as well.
    CHECK(StoreParamString("new", 1) == 0);
    CHECK(Text(variable) == "new");
    CHECK(StoreParamDouble(2.5, 2) == 0);
    CheckItem(variable, Str("new"));
    CHECK(ParamGet(2)->IsDouble());       // only the local copy changed
    CHECK(StoreParamLogical(1, 3) == 0);  // beyond the count: nothing happens
    // A number other than 0 becomes true.
    CHECK(StoreParamLogical(7, 1) == 0);
    CheckItem(variable, Log(true));
  });
}

TEST_CASE("a store without an index replaces a variable that holds an array") {
  StackScope scope;
  Item* variable = Push(Int(1));
  (void)ArrayNewInto(variable, 2);
  WithParams({}, [&] {
    PushItemRef(variable);
    g_vm.param_count = 1;
    CHECK(StoreParamLong(9, 1, 2) == 0);  // with an index: the element
    CHECK(ArrayElement(variable, 2)->v.i == 9);
    CHECK(StoreParamString("whole", 1) == 0);  // without: the variable
    CHECK(Text(variable) == "whole");
  });
}

TEST_CASE("result setters") {
  StackScope scope;
  RetString(nullptr);
  CheckItem(ReturnItem(), Str(""));
  // The given length keeps the text behind the zero byte.
  RetStringLen("a\0b", 3);
  CHECK(Text(ReturnItem()) == std::string_view("a\0b", 3));
  RetLogical(5);
  CheckItem(ReturnItem(), Log(true));
  RetLong(-3);
  CheckItem(ReturnItem(), Int(-3, 0));
  RetLongAsDouble(4);
  CheckItem(ReturnItem(), Dbl(4, 0, 0));
  RetDouble(1.25);
  // RetDouble takes its decimals from SET DECIMALS, whereas RetLongAsDouble above has none.
  CheckItem(ReturnItem(), Dbl(1.25, 0, SetNumber(SetId::kDecimals)));
  // A text that is not a full eight-digit date gives the empty date.
  RetDate("2024");
  CheckItem(ReturnItem(), Date(0));
  Item* v = RetArray(2);
  CHECK(ReturnItem()->IsArray());
  CHECK(v[1].IsNil());
  Item memo{};
  Push(Memo("m"));
  memo = *g_stack.top;
  RetItem(&memo);
  // A memo is turned into a plain string on its way into the result.
  CHECK(ReturnItem()->type == ItemType::kString);
}

TEST_CASE("pushes and PopToItem") {
  StackScope scope;
  Item* base = g_stack.top;
  PushInt(-2);
  CheckItem(g_stack.top, Int(-2, 10));
  PushDoubleDec(1.5, 1);
  // The width is 10 digits, the point and one decimal: 10 + 1 + 1 = 12.
  CheckItem(g_stack.top, Dbl(1.5, 12, 1));
  PushString(nullptr);
  CheckItem(g_stack.top, Str(""));
  Item target{};
  target.SetInt(1);
  Item* ref = PushChecked();
  ref->SetItemRef(&target);
  PushItemRef(ref);  // a reference is pushed unchanged
  CHECK(g_stack.top->v.ref == &target);
  PushItem(ref);  // a copy of what it refers to
  CheckItem(g_stack.top, Int(1));
  Push(Memo("text"));
  Item out{};
  PopToItem(&out);
  CheckItem(&out, Str("text"));
  WithFixed(true, 3, [&] {
    PushDoubleDec(2.5, 1);
    PopToItem(ref);  // through the reference
    // With SET FIXED on, the decimals become the 3 of SET DECIMALS, not the 1 that was pushed.
    CheckItem(&target, Dbl(2.5, 0, 3));
  });
  // Eight values were pushed and two popped, so a call that left or took one too many would show
  // here.
  CHECK(g_stack.top == base + 6);
}

TEST_CASE("numeric display sizes") {
  struct Case {
    bool fixed;
    uint16_t dec;
    Val in;
    // An integer without a width takes 10, and SET FIXED with 2 decimals makes that 10 + 1 + 2 =
    // 13. The double -5.5 starts from 12 for its sign, giving 12 + 1 + 1 = 14, and -1e9 from 20,
    // giving 20 + 1 + 2 = 23.
    uint16_t width, decimals;
  };
  const Case cases[] = {
      {false, 2, Int(5), 10, 0},          {true, 2, Int(5), 13, 2},
      {false, 2, Int(1000000000), 20, 0}, {false, 2, Int(-999999999), 10, 0},
      {false, 2, Int(5, 4), 4, 0},        {false, 2, Dbl(-5.5, 0, 1), 14, 1},
      {false, 2, Dbl(5.5, 0, 1), 12, 1},  {false, 2, Dbl(1e9, 0, 0), 20, 0},
      {false, 2, Dbl(-1e9, 0, 2), 23, 2}, {true, 4, Dbl(5.5, 6, 2), 8, 4},  // 6 - 3 = 3, then 3 + 4 + 1
      {true, 0, Dbl(5.5, 6, 2), 3, 0},
  };
  for (const Case& c : cases) {
    CAPTURE(c.in.num);
    CAPTURE(c.fixed);
    WithFixed(c.fixed, c.dec, [&] {
      StackScope scope;
      Item* item = Push(c.in);
      // The call answers the decimals and also writes width and decimals into the item, which the
      // next two checks read.
      CHECK(NumberDisplaySize(item) == c.decimals);
      CHECK(item->width == c.width);
      CHECK(item->decimals == c.decimals);
    });
  }
}

TEST_CASE("display text") {
  StackScope scope;
  WithFixed(false, 2, [] {
    Item it{};
    CHECK(std::string_view(ItemToText(&it, true)) == "NIL");
    it.SetLogical(true);
    // The flag chooses the form with full stops around the letter.
    CHECK(std::string_view(ItemToText(&it, true)) == ".T.");
    CHECK(std::string_view(ItemToText(&it, false)) == "T");
    it.SetLogical(false);
    CHECK(std::string_view(ItemToText(&it, false)) == "F");
    it.SetInt(42);
    CHECK(std::string_view(ItemToText(&it, false)) == "        42");
    CHECK(ItemToTextLen() == 10);
    it.SetInt(42, 4);
    CHECK(std::string_view(ItemToText(&it, false)) == "  42");
    it.SetDouble(-5.5, 0, 1);
    CHECK(std::string_view(ItemToText(&it, false)) == "          -5.5");
    it.SetDouble(1.0, 60000, 2);  // wider than the text buffer: cut to it
    CHECK(ItemToText(&it, false) != nullptr);
    // The text buffer limits the length, whatever width the item asks for.
    CHECK(ItemToTextLen() < 320);
    Item* s = Push(Memo("memo"));
    CHECK(std::string_view(ItemToText(s, false)) == "memo");
    CHECK(ItemToTextLen() == 4);
    it.SetAlias(1);
    // An alias has no display text: the answer is null and the length 0.
    CHECK(ItemToText(&it, false) == nullptr);
    CHECK(ItemToTextLen() == 0);
  });
  WithFixed(true, 2, [] {
    Item it{};
    it.SetInt(5);
    // The width grows from 10 to 13 for the point and two decimals.
    CHECK(std::string_view(ItemToText(&it, false)) == "         5.00");
  });
}

TEST_CASE("type codes") {
  const std::pair<uint16_t, uint16_t> table[] = {
      {0x0001, 128}, {0x0002, 2}, {0x0008, 2048}, {0x0020, 8},    {0x0080, 4},
      {0x0200, 16},  {0x0400, 1}, {0x0C00, 65},   {0x1000, 1024}, {0x8000, 512},
  };
  for (auto [type, code] : table) {
    CHECK(ItemTypeToCode(type) == code);
    CHECK(CodeToItemType(code) == type);
  }
  // A type or code outside the table gives 0; 3 is a sum of two codes, not a code itself.
  CHECK(ItemTypeToCode(0x0100) == 0);
  CHECK(CodeToItemType(3) == 0);

  StackScope scope;
  // A double reports 2050, which is 2048 with the numeric code 2 added, and a memo reports the
  // same 1 as a string.
  const std::pair<Val, uint16_t> kinds[] = {
      {Nil(), 0},   {Int(1), 2},   {Dbl(1, 0, 0), 2050}, {Log(true), 4},
      {Date(1), 8}, {Str("a"), 1}, {Memo("a"), 1},
  };
  for (auto& [v, code] : kinds) CHECK(ItemGetType(Push(v)) == code);
}

TEST_CASE("item API over temporary items") {
  StackScope scope;
  Item* first = ItemPutString(nullptr, "one");
  CHECK(Text(first) == "one");
  // The given item is used up, so first must not be touched again and is absent from the releases
  // at the end.
  Item* second = ItemPutLong(first, 9);  // releases the first
  CheckItem(second, Int(9, 10));
  Item* third = ItemPutDouble(nullptr, 2.0);
  CHECK(third->decimals == SetNumber(SetId::kDecimals));
  char buffer[8] = {};
  Item* str = ItemPutStringLen(nullptr, "abcdef", 6);
  CHECK(ItemCopyString(str, buffer, 3) == 3);
  CHECK(std::string_view(buffer, 3) == "abc");
  // A count of 0 asks for the whole text, so the buffer must have room for it; here 6 of 8 bytes
  // are used.
  CHECK(ItemCopyString(str, buffer, 0) == 6);
  CHECK(ItemCopyString(str, buffer, 100) == 6);  // never past the text
  // The copy belongs to the caller and is given back with ItemFreeText.
  char* dup = ItemGetStringDup(str);
  CHECK(std::string_view(dup) == "abcdef");
  CHECK(ItemFreeText(dup) == 1);
  GcForce();  // temporary items are roots
  CHECK(Text(str) == "abcdef");

  Item* array = ItemArrayNew(2);
  CHECK(ItemArrayPut(array, 1, str) == array);
  Item* element = ItemArrayGet(array, 1);
  CHECK(Text(element) == "abcdef");
  // An index past the end still makes a temporary item, a nil one, which has to be released like
  // the others.
  Item* missing = ItemArrayGet(array, 3);
  CHECK(missing->IsNil());
  CHECK(ItemReturn(element) == element);
  CHECK(Text(ReturnItem()) == "abcdef");
  for (Item* t : {second, third, str, array, element, missing}) CHECK(ItemRelease(t) == 1);
  // Null is accepted and answered with 0, as nothing was released.
  CHECK(ItemRelease(nullptr) == 0);
}

TEST_CASE("EvalLaunchInfo takes at most nine arguments") {
  StackScope scope;
  Item* target = Push(Str("SOMEFUNCTION"));
  EvalLaunchInfo info{};
  CHECK(EvalNew(&info, target) == 1);
  // 1 is the type code of a string: the target is given by name.
  CHECK(info.target_type == 1);
  Item arg{};
  for (int i = 1; i <= 10; ++i) {
    arg.SetInt(i);
    CHECK(EvalPutParam(&info, &arg) == (i <= 9));
  }
  CHECK(info.count == 9);
  // Arguments are counted from 1 in this array, so the ninth sits at index 9 and the refused tenth
  // did not overwrite it.
  CHECK(info.items[9]->v.i == 9);
  CHECK(EvalRelease(&info) == 1);
  // Once released, the same structure can be set up again, as happens below.
  CHECK(info.count == 0);

  Item number{};
  number.SetInt(3);
  CHECK(EvalNew(&info, &number) == 1);
  Item* none = EvalLaunch(&info);  // neither a name nor a block: nothing is called
  CHECK(none->IsNil());
  (void)ItemRelease(none);
  CHECK(EvalRelease(&info) == 1);
}

TEST_CASE("console position") {
  StackScope scope;
  ConsoleSetPos(3, 7);
  int16_t row = 0, col = 0;
  ConsoleGetPos(&row, &col);
  CHECK(row == 3);
  CHECK(col == 7);
  // The position outlasts the test, so it goes back to the corner.
  ConsoleSetPos(0, 0);
}

}  // namespace
}  // namespace lv::test
