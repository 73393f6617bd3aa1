// SET's argument rules for each kind of setting, called as xBase calls it.
#include <doctest.h>

#include <string>

#include "rtl/settings.h"
#include "rtl/text.h"
#include "vm/api.h"
#include "vm/gc.h"
#include "vm/symbols.h"
#include "vm/vm.h"

using namespace lv;

namespace {

// Tag that selects the PushArg overload for NIL. Set(8, Nil{}) passes two parameters, the second
// of them NIL, while Set(8) passes just one.
struct Nil {};
// Wraps the day number in a type of its own, since a bare int32_t would be pushed as a number.
struct Date {
  int32_t julian;
};

// The C++ type of the argument decides the item type pushed. The const char* overload is needed
// because a pointer would otherwise convert to bool and be pushed as a logical.
void PushArg(int value) { PushLong(value); }
void PushArg(double value) { PushDouble(value); }
void PushArg(bool value) { PushLogical(value); }
void PushArg(const char* text) { PushString(text); }
void PushArg(Nil) { PushNil(); }
void PushArg(Date d) { PushDate(d.julian); }

// SET(args...) through the symbol table; the answer is in ReturnItem.
template <class... Args>
const Item* Set(Args... args) {
  // The call layout is the symbol, a NIL in the SELF slot, then the arguments. The comma fold
  // pushes them left to right, and the count given to VmDo leaves out the symbol and the NIL.
  PushSymbol(SymbolFind("SET"));
  PushNil();
  (PushArg(args), ...);
  CHECK(VmDo(uint16_t(sizeof...(Args))) == 0);
  // The answer stays in ReturnItem, where the next call puts its own, so callers read it out
  // through Str, Logical or Int first.
  return ReturnItem();
}

// Copies the text out by its length, so the result outlives later calls. A wrong type records a
// failure and lets the test go on with an empty string.
std::string Str(const Item* item) {
  if (!item->IsString()) {
    FAIL_CHECK("not a string");
    return {};
  }
  return std::string(ItemString(item), item->StrLen());
}

bool Logical(const Item* item) {
  if (!item->IsLogical()) {
    FAIL_CHECK("not a logical");
    return false;
  }
  return item->v.logical != 0;
}

// Besides the type, this checks that the integer carries no display width. The -1 only lets the
// test continue after the failure is recorded.
int32_t Int(const Item* item) {
  if (!item->IsInteger()) {
    FAIL_CHECK("not an integer");
    return -1;
  }
  CHECK(item->width == 0);
  return item->v.i;
}

}  // namespace

TEST_CASE("SET: the setting number") {
  // The checks are written relative to the starting value, so they hold whether it was on or off.
  const bool exact = SetLogical(SetId::kExact);
  CHECK(Logical(Set(1, !exact)) == exact);
  CHECK(Logical(Set(257)) == !exact);         // only the low byte counts
  CHECK(Logical(Set(1.9, exact)) == !exact);  // a double is truncated
  // In two's complement -255 is 0xFFFFFF01, whose low byte is 1, just as 257 is 0x101. Both
  // therefore reach setting 1.
  CHECK(Logical(Set(-255)) == exact);
  CHECK(Set("1")->IsNil());  // a non-numeric id reads as 0
  CHECK(Set()->IsNil());
  CHECK(Set(0)->IsNil());
  CHECK(Set(47)->IsNil());
  for (int id = 39; id <= 44; ++id) CHECK(Set(id, true)->IsNil());
  CHECK(Set(40)->IsNil());
  // Setting 1 was put back by the call with 1.9, so this shows that the unusable numbers after it
  // changed nothing there.
  CHECK(SetLogical(SetId::kExact) == exact);
}

TEST_CASE("SET: logical settings") {
  struct Case {
    const char* text;
    bool stored;
  };
  // A text that begins with "on" in either case stores true and other text stores false. "O" is
  // too short and " on" starts with a blank, so both switch the setting off.
  const Case texts[] = {{"on", true},   {"ON", true}, {"oN ", true},  {"onward", true}, {"O", false},
                        {"OFF", false}, {"", false},  {"YES", false}, {" on", false}};
  for (const Case& c : texts) {
    CAPTURE(c.text);
    (void)Set(8, !c.stored);
    // The opposite value was stored just before, so the answer must be the old value and the text
    // has to change it.
    CHECK(Logical(Set(8, c.text)) == !c.stored);
    CHECK(SetLogical(SetId::kExclusive) == c.stored);
  }
  // Other types are queries.
  (void)Set(8, true);
  // The setting is true here, so a 0 taken as false would show up in the checks that follow.
  CHECK(Logical(Set(8, 0)));
  CHECK(Logical(Set(8, Date{2451545})));
  CHECK(Logical(Set(8, Nil{})));
  CHECK(SetLogical(SetId::kExclusive));
  // Every logical setting keeps its own byte.
  for (int id : {1, 2, 9, 10, 11, 17, 18, 21, 23, 26, 27, 28, 29, 30, 31, 32, 33, 35, 37, 45}) {
    CAPTURE(id);
    const bool before = Logical(Set(id));
    CHECK(Logical(Set(id, !before)) == before);
    // The setting number is itself the index into g_set.logical.
    CHECK(g_set.logical[id] == !before);
    CHECK(Logical(Set(id, before)) == !before);
  }
}

TEST_CASE("SET: numeric settings") {
  const int32_t decimals = Int(Set(3));
  CHECK(Int(Set(3, 4.9)) == decimals);  // truncated toward zero
  CHECK(SetNumber(SetId::kDecimals) == 4);
  // The value is kept in 16 unsigned bits: -1 becomes 65535, and is answered as that, not as -1.
  CHECK(Int(Set(3, -1)) == 4);  // a negative value wraps
  CHECK(SetNumber(SetId::kDecimals) == 65535);
  CHECK(Int(Set(3, 65535)) == 65535);
  CHECK(Int(Set(3, "7")) == 65535);  // a string changes nothing
  CHECK(Int(Set(3, true)) == 65535);
  // The old value answered here is still 65535, which shows that the string and the logical stored
  // nothing.
  CHECK(Int(Set(3, decimals)) == 65535);
  CHECK(SetNumber(SetId::kDecimals) == decimals);
  for (int id : {25, 36, 46}) {
    CAPTURE(id);
    const int32_t before = Int(Set(id));
    CHECK(Int(Set(id, 12)) == before);
    CHECK(g_set.number[id] == 12);
    (void)Set(id, before);
  }
}

TEST_CASE("SET: date format and epoch") {
  // SET answers the previous value, so one call both saves the old format and installs the new
  // one.
  const std::string format = Str(Set(4, "mm/dd/yy"));
  const int32_t epoch = Int(Set(5, 1900));
  CHECK(Str(Set(4)) == "mm/dd/yy");
  CHECK(Str(Set(4, "dd/mm/yyyy")) == "mm/dd/yy");
  CHECK(Str(Set(4)) == "dd/mm/yyyy");  // kept as given
  // Room for the 10 characters of a date and the terminating zero that the string_view comparison
  // relies on.
  char text[11];
  // The arguments are day, month, year: 5, 6, 2024 prints as 05/06/2024 under dd/mm/yyyy.
  CHECK(JulianToText(DateToJulian(5, 6, 2024), text) == 10);
  CHECK(std::string_view(text) == "05/06/2024");
  CHECK(Str(Set(4, 5)) == "dd/mm/yyyy");  // not a string: nothing changes
  CHECK(Str(Set(4)) == "dd/mm/yyyy");
  // An empty format is stored but leaves the working format alone.
  CHECK(Str(Set(4, "")) == "dd/mm/yyyy");
  CHECK(Str(Set(4)) == "");
  // Two forms are kept: the text as given, which SET answers, and an upper-cased working format,
  // which still holds the last usable value.
  CHECK(std::string_view(g_date_format.text) == "DD/MM/YYYY");
  // A long format is stored whole; dates use its first 10 characters.
  CHECK(Str(Set(4, "yyyy.mm.dd (ISO)")) == "");
  CHECK(Str(Set(4)) == "yyyy.mm.dd (ISO)");
  CHECK(JulianToText(DateToJulian(1, 2, 2024), text) == 10);
  CHECK(std::string_view(text) == "2024.02.01");
  CHECK(Str(Set(4, format.c_str())) == "yyyy.mm.dd (ISO)");

  CHECK(Int(Set(5, 1950)) == 1900);
  // The epoch starts a window of 100 years. With 1950, the years 50 to 99 fall in 1950-1999 and 00
  // to 49 in 2000-2049, so 49 reads as 2049 and 50 as 1950.
  CHECK(g_epoch_window.epoch == 1950);
  CHECK(g_epoch_window.last_two == 50);
  CHECK(TextToJulian("01/01/49") == DateToJulian(1, 1, 2049));
  CHECK(TextToJulian("01/01/50") == DateToJulian(1, 1, 1950));
  CHECK(Int(Set(5, 1900)) == 1950);
  // With the window back at 1900-1999, the same text reads as 1949.
  CHECK(TextToJulian("01/01/49") == DateToJulian(1, 1, 1949));
  CHECK(g_epoch_window.epoch == 1900);
  (void)Set(5, epoch);
}

TEST_CASE("SET: path and default are cut at a blank") {
  const std::string path = Str(Set(6, "data;my docs;other"));
  // Everything from the first blank on is dropped, including the later entry "other", not just the
  // rest of "my docs".
  CHECK(Str(Set(6)) == "data;my");
  CHECK(std::string_view(SetText(SetId::kPath)) == "data;my");
  CHECK(Str(Set(6, path.c_str())) == "data;my");
  const std::string dir = Str(Set(7, "Sub\\Dir"));
  CHECK(Str(Set(7, 12)) == "Sub\\Dir");  // neither upper-cased nor changed by a number
  CHECK(Str(Set(7, dir.c_str())) == "Sub\\Dir");
}

namespace {
// The hook is a plain function without a context argument, so it reports to the test through these
// globals.
int g_file_hook_calls;
int g_file_hook_open;
int g_file_hook_additive;
void RecordFileHook(int open, int additive) {
  ++g_file_hook_calls;
  g_file_hook_open = open;
  g_file_hook_additive = additive;
}
void NoFileHook(int, int) {}

int g_value_hook_calls;
bool g_value_hook_saw_value;
void RecordValueHook(const Item* new_value) {
  ++g_value_hook_calls;
  g_value_hook_saw_value = new_value != nullptr;
  // Writes a value SET would not produce from the arguments used, so that a 77 in the answer can
  // only come from the hook.
  ReturnItem()->SetInt(77);
}
void NoValueHook(const Item*) {}
}  // namespace

TEST_CASE("SET: file settings call their hook after a new value") {
  SetInstallFileHook(SetId::kExtraFile, &RecordFileHook);
  g_file_hook_calls = 0;
  const std::string before = Str(Set(22, "extra file.txt", true));
  CHECK(g_file_hook_calls == 1);
  CHECK(g_file_hook_open == 1);
  CHECK(g_file_hook_additive == 1);
  CHECK(Str(Set(22)) == "extra");
  CHECK(g_file_hook_calls == 1);         // a query does not call it
  // The number 5 leaves the stored name alone but still triggers the hook. The third argument is
  // the number 1, not a logical, so additive is 0.
  CHECK(Str(Set(22, 5, 1)) == "extra");  // any accepted type calls it; only a logical is additive
  CHECK(g_file_hook_calls == 2);
  CHECK(g_file_hook_additive == 0);
  (void)Set(22, before.c_str());
  // Replaces the recorder with a hook that does nothing, so later SET calls do not touch the
  // counters.
  SetInstallFileHook(SetId::kExtraFile, &NoFileHook);
}

TEST_CASE("SET: hook settings answer what their hook answers") {
  SetInstallValueHook(SetId::kDebug, &RecordValueHook);
  g_value_hook_calls = 0;
  CHECK(Int(Set(13, "x")) == 77);
  CHECK(g_value_hook_saw_value);
  // An explicit NIL reaches the hook as a null pointer, and the hook still supplies the answer.
  CHECK(Int(Set(13, Nil{})) == 77);
  CHECK_FALSE(g_value_hook_saw_value);
  CHECK(g_value_hook_calls == 2);
  SetInstallValueHook(SetId::kDebug, &NoValueHook);
  // This hook leaves ReturnItem untouched, so the NIL shows that the 77 of the previous call does
  // not linger.
  CHECK(Set(13, true)->IsNil());
}

TEST_CASE("SET: the delimiter characters answer their new value") {
  // Saved by a plain query, because a call with a new value would answer that value and lose the
  // old one.
  const std::string before = Str(Set(34));
  // A single character serves as both delimiters, so "[" becomes "[[". Longer text is cut to two
  // characters, and an empty string or a number keeps the current pair.
  CHECK(Str(Set(34, "[")) == "[[");
  CHECK(Str(Set(34, "[]")) == "[]");
  CHECK(Str(Set(34)) == "[]");
  CHECK(Str(Set(34, "")) == "[]");
  CHECK(Str(Set(34, "<>x")) == "<>");
  CHECK(Str(Set(34, 5)) == "<>");
  (void)Set(34, before.c_str());
}
