// The built-in function interface: parameters of the current frame, result
// setters, stores into by-reference parameters, pushes for calls from
// native code, block and macro evaluation, the item API over temporary
// items, numeric display sizes and display text.
//
// Values that are built here (strings, arrays) are rooted on the stack, in
// a temporary item or in ReturnItem before anything else allocates, because
// every allocation may collect.
#include <cstring>

#include "rtl/error.h"
#include "rtl/settings.h"
#include "rtl/text.h"
#include "vm/api.h"
#include "vm/gc_node.h"
#include "vm/memory.h"

namespace lv {

// Connects native functions with the VM. Readers turn a parameter number into an item of the
// current frame and convert it; setters write ReturnItem. A store into a parameter pushes the
// finished value first and lets StoreTop move it to its target and pop it, so a number outside the
// frame is refused before the push. Evaluation pushes a symbol, the SELF position and the
// arguments in that order, and its value ends up in ReturnItem. Display text, date text and the
// console position sit in static storage, so a later call may overwrite an earlier answer.
uint16_t (*g_macro_compile_and_run)() = nullptr;

namespace {

constexpr uint16_t kFatalNoMacroCompiler = 3314;
// Display width given to integers that are pushed, stored or put into temporary items. It equals
// the width that NumberDisplaySize picks for integers of fewer than ten digits.
constexpr uint16_t kStoredIntWidth = 10;
constexpr uint32_t kTextBufferSize = 320;

// Stands in for parameters beyond the count. StoreTop recognizes it by address, so that a store
// can't change the NIL that callers share.
const Item kNilItem{};

// The length is kept beside the bytes because ItemToTextLen reports it after ItemToText has
// returned, also when the text itself lies in a string node and not in the buffer.
struct DisplayText {
  char buffer[kTextBufferSize];
  uint32_t length;
};
DisplayText g_text;
char g_date_buffer[9];
int16_t g_console_row, g_console_col;
DynSymbol* g_eval_symbol;

// Follows item references by pointer and memvar references by slot. The limit of 16 hops ends a
// circular chain; a longer chain answers the item reached so far, which is still a reference. Null
// passes through.
[[nodiscard]] Item* Deref(Item* item) {
  for (int hops = 0; item && item->IsRef() && hops < 16; ++hops) {
    item = item->type == ItemType::kItemRef ? item->v.ref : MemvarItem(item->v.slot);
  }
  return item;
}

// The slot of parameter n (0: SELF, -1: ReturnItem), or null beyond the
// count.
[[nodiscard]] Item* Slot(int n) {
  if (n == -1) return ReturnItem();
  if (n < 0 || n > g_vm.param_count) return nullptr;
  return FrameLocal(uint32_t(n));
}

// Parameter n after references, or its element i when it is an array.
[[nodiscard]] const Item* Value(int n, uint32_t i) {
  const Item* item = Deref(Slot(n));
  if (item && item->IsArray()) return ArrayElement(item, i);
  return item;
}

// Integers and doubles share one code here, without the double flag that ItemGetType adds. Null,
// NIL and blocks give 0.
[[nodiscard]] uint16_t InfoCode(const Item* item) {
  if (!item) return 0;
  if (item->IsNumeric()) return ExtendType::kNumeric;
  if (item->IsString()) return ExtendType::kString;
  if (item->IsLogical()) return ExtendType::kLogical;
  if (item->IsDate()) return ExtendType::kDate;
  if (item->IsArray()) return ExtendType::kArray;
  return 0;
}

// A date counts as no number here and gives 0; LongValue is the variant that answers its day
// number.
[[nodiscard]] int32_t Truncated(const Item* item) {
  if (!item) return 0;
  if (item->IsInteger()) return item->v.i;
  if (item->IsDouble()) return DoubleToInt32(item->v.d);
  return 0;
}

[[nodiscard]] int32_t LongValue(const Item* item) {
  if (item && item->IsDate()) return item->v.julian;
  return Truncated(item);
}

// The copy loses the memo bit, so a memo field's text arrives in variables and results as an
// ordinary string.
void StoreCopy(Item* target, const Item* value) {
  *target = *value;
  target->type &= uint16_t(~ItemType::kMemoBit);
}

// Stores the value on the stack top into parameter n (or its element i)
// and pops it.
uint16_t StoreTop(int n, uint32_t i) {
  uint16_t status = 0;
  // The value stays on the stack until the store is done, which keeps it rooted while ArraySet
  // runs. An index given for a parameter that holds no array is ignored and the variable itself is
  // overwritten.
  Item* value = StackTop();
  Item* target = ParamGet(n);
  if (target->IsArray() && i != 0)  // i 0: the variable itself, whatever it holds
    status = ArraySet(target, i, value);
  else if (target != &kNilItem)
    StoreCopy(target, value);
  Pop();
  return status;
}

// Leaves out SELF (0) and ReturnItem (-1), which Slot would accept. The store functions test this
// before pushing, so a refused store leaves the stack as it was; it answers 0, the same as a plain
// store that worked.
[[nodiscard]] bool Storable(int n) { return n >= 1 && n <= g_vm.param_count; }

// The slot is cleared before StringNew allocates, so that a collection at that moment finds NIL in
// it and not a half-built value.
Item* PushedNil() {
  Item* slot = PushChecked();
  slot->Clear();
  return slot;
}

// Null or a text shorter than 8 characters gives day 0, the empty date. Characters after the
// eighth are ignored: "20240229xyz" is read as "20240229".
void SetDateFromText(Item* out, const char* yyyymmdd) {
  int32_t julian = 0;
  if (yyyymmdd && std::strlen(yyyymmdd) >= 8) julian = DtosToJulian(std::string_view(yyyymmdd, 8));
  out->SetDate(julian);
}

// The lookup happens on first use and is cached for later block calls.
[[nodiscard]] DynSymbol* EvalSymbol() {
  if (!g_eval_symbol) g_eval_symbol = SymbolFind("EVAL");
  return g_eval_symbol;
}

// Releases `old` (when given) and answers a new temporary item.
Item* Renew(Item* old) {
  if (old) TempItemFree(old);
  return TempItemNew(nullptr);
}

}  // namespace

// --- parameters ---------------------------------------------------------------------

uint16_t ParamCount() { return g_vm.param_count; }

// Number 0 asks for the parameter count, not for the type of SELF.
uint16_t ParamInfo(int n) {
  if (n == 0) return g_vm.param_count;
  return InfoCode(Deref(Slot(n)));
}

// For an array, index 0 asks for its length and other indexes for an element's type. For other
// values the index has no effect.
uint16_t ParamInfoArray(int n, uint32_t i) {
  const Item* item = Deref(Slot(n));
  if (item && item->IsArray()) {
    if (i == 0) return uint16_t(ArrayLen(item));
    return InfoCode(ArrayElement(item, i));
  }
  return InfoCode(item);
}

// The answer is never null, but it may be the shared kNilItem, which was declared const and must
// not be written through this pointer.
Item* ParamGet(int n) {
  Item* item = Deref(Slot(n));
  return item ? item : const_cast<Item*>(&kNilItem);
}

// Looks at the slot itself, so a by-reference parameter is tested as a reference. A mask of -1
// accepts every type. Asking for kInteger when the slot holds a double converts the slot in place
// and keeps its width, so later readers of this parameter see the integer.
Item* ParamItem(int n, int32_t mask) {
  Item* item = Slot(n);
  if (!item) return nullptr;
  if (mask == -1) return item;
  if (mask == ItemType::kInteger && item->IsDouble()) {
    item->SetInt(DoubleToInt32(item->v.d), item->width);
    return item;
  }
  return (item->type & uint32_t(mask)) ? item : nullptr;
}

// Reads the slot as it stands: unlike ParamLong, it follows no reference, picks no array element
// and gives 0 for a date.
int32_t ParamInt(int n) { return Truncated(Slot(n)); }

// The pointer borrows the string node's text, so the caller must not free it. Null tells a
// non-string from an empty string.
const char* ParamStr(int n, uint32_t i) {
  const Item* item = Value(n, i);
  return item && item->IsString() ? item->v.node->text : nullptr;
}

// Counts the terminating NUL: "abc" gives 4 and an empty string 1, so 0 means no string. The index
// is ignored, and an array gives 0.
uint32_t ParamStrSize(int n, uint32_t) {
  const Item* item = Deref(Slot(n));
  return item && item->IsString() ? item->StrLen() + 1 : 0;
}

uint32_t ParamStrLen(int n, uint32_t i) {
  const Item* item = Value(n, i);
  return item && item->IsString() ? item->StrLen() : 0;
}

std::string_view ParamStrView(int n) {
  const Item* item = Deref(Slot(n));
  if (!item || !item->IsString()) return {};
  return std::string_view(item->v.node->text, item->StrLen());
}

// Keeps the low 16 bits without saturating: 70000 becomes 4464 and 40000 becomes -25536.
int16_t ParamShort(int n, uint32_t i) { return int16_t(uint16_t(uint32_t(Truncated(Value(n, i))))); }
int32_t ParamLong(int n, uint32_t i) { return LongValue(Value(n, i)); }
uint32_t ParamDWord(int n, uint32_t i) { return uint32_t(LongValue(Value(n, i))); }

double ParamDouble(int n, uint32_t i) {
  const Item* item = Value(n, i);
  if (!item) return 0;
  if (item->IsDouble()) return item->v.d;
  // A date's day number is read through v.i, which relies on v.i and v.julian sharing storage;
  // ParamDate relies on the same in the other direction.
  if (item->IsInteger() || item->IsDate()) return double(item->v.i);
  return 0;
}

int ParamLogical(int n, uint32_t i) {
  const Item* item = Value(n, i);
  return item && item->IsLogical() && item->v.logical ? 1 : 0;
}

// Every call fills the same static buffer, so a caller that needs two dates must copy the first
// before asking for the second. A value that is neither date nor integer is treated as day 0.
const char* ParamDate(int n, uint32_t i) {
  const Item* item = Value(n, i);
  int32_t julian = item && (item->IsDate() || item->IsInteger()) ? item->v.julian : 0;
  JulianToDtos(julian, g_date_buffer);
  return g_date_buffer;
}

// --- results -------------------------------------------------------------------------

void RetString(const char* text) { RetStringLen(text ? text : "", text ? uint32_t(std::strlen(text)) : 0); }
void RetStringLen(const char* bytes, uint32_t n) { StringNew(ReturnItem(), std::string_view(bytes, n)); }
void RetLogical(int flag) { ReturnItem()->SetLogical(flag != 0); }
// Width 0 leaves the display width open; NumberDisplaySize later settles on 10 or 20 from the
// value.
void RetInt(int16_t value) { ReturnItem()->SetInt(value, 0); }
void RetShort(int16_t value) { ReturnItem()->SetInt(value, 0); }
void RetLong(int32_t value) { ReturnItem()->SetInt(value, 0); }
void RetLongAsDouble(int32_t value) { ReturnItem()->SetDouble(value, 0, 0); }
// The decimals are those of SET DECIMALS at this moment and stay with the item when the setting
// changes.
void RetDouble(double value) { ReturnItem()->SetDouble(value, 0, SetNumber(SetId::kDecimals)); }
void RetDate(const char* yyyymmdd) { SetDateFromText(ReturnItem(), yyyymmdd); }
Item* RetArray(uint32_t n) { return ArrayNew(n); }

void RetItemDeref(const Item* item) {
  const Item* value = Deref(const_cast<Item*>(item));
  if (value)
    StoreCopy(ReturnItem(), value);
  else
    ReturnItem()->SetNil();
}

// --- stores into by-reference parameters ---------------------------------------------

uint16_t StoreParam(const Item* value, int n, uint32_t i) {
  if (!Storable(n)) return 0;
  *PushChecked() = *value;
  return StoreTop(n, i);
}

uint16_t StoreParamString(const char* text, int n, uint32_t i) {
  return StoreParamStringLen(text ? text : "", text ? uint32_t(std::strlen(text)) : 0, n, i);
}

// The string is built directly in its stack slot, so it is rooted from the start and StoreTop
// finds it on top.
uint16_t StoreParamStringLen(const char* bytes, uint32_t len, int n, uint32_t i) {
  if (!Storable(n)) return 0;
  StringNew(PushedNil(), std::string_view(bytes, len));
  return StoreTop(n, i);
}

uint16_t StoreParamShort(int16_t value, int n, uint32_t i) { return StoreParamLong(value, n, i); }

uint16_t StoreParamLong(int32_t value, int n, uint32_t i) {
  if (!Storable(n)) return 0;
  PushChecked()->SetInt(value, kStoredIntWidth);
  return StoreTop(n, i);
}

uint16_t StoreParamLongAsDouble(int32_t value, int n, uint32_t i) {
  if (!Storable(n)) return 0;
  PushChecked()->SetDouble(value, 0, 0);
  return StoreTop(n, i);
}

uint16_t StoreParamDouble(double value, int n, uint32_t i) {
  if (!Storable(n)) return 0;
  PushChecked()->SetDouble(value, 0, SetNumber(SetId::kDecimals));
  return StoreTop(n, i);
}

uint16_t StoreParamLogical(int flag, int n, uint32_t i) {
  if (!Storable(n)) return 0;
  PushChecked()->SetLogical(flag != 0);
  return StoreTop(n, i);
}

uint16_t StoreParamDate(const char* yyyymmdd, int n, uint32_t i) {
  if (!Storable(n)) return 0;
  SetDateFromText(PushChecked(), yyyymmdd);
  return StoreTop(n, i);
}

// --- pushes ------------------------------------------------------------------------------

void PushNil() { PushedNil(); }

void PushString(const char* text) { PushStringLen(text ? text : "", text ? uint32_t(std::strlen(text)) : 0); }
void PushStringLen(const char* bytes, uint32_t n) { StringNew(PushedNil(), std::string_view(bytes, n)); }
void PushInt(int16_t value) { PushChecked()->SetInt(value, kStoredIntWidth); }
void PushLong(int32_t value) { PushChecked()->SetInt(value, kStoredIntWidth); }
void PushLongAsDouble(int32_t value) { PushChecked()->SetDouble(value, 0, 0); }
void PushDouble(double value) { PushChecked()->SetDouble(value, 0, SetNumber(SetId::kDecimals)); }

// Sizes the number at once, so the slot carries a final width: 12.5 with 2 decimals and SET FIXED
// off gets 10 + 3 = 13.
void PushDoubleDec(double value, uint16_t decimals) {
  Item* slot = PushChecked();
  slot->SetDouble(value, 0, decimals);
  NumberDisplaySize(slot);
}

void PushLogical(int flag) { PushChecked()->SetLogical(flag != 0); }
void PushDate(int32_t julian) { PushChecked()->SetDate(julian); }

// Null pushes NIL. The plain assignment keeps the memo bit, unlike the copies made by StoreCopy.
void PushItem(const Item* item) {
  const Item* value = Deref(const_cast<Item*>(item));
  *PushChecked() = value ? *value : kNilItem;
}

// An item that is already a reference is pushed as it is, so passing it on through several calls
// does not lengthen the chain Deref has to follow.
void PushItemRef(Item* item) {
  Item* slot = PushChecked();
  if (item->IsRef())
    *slot = *item;
  else
    slot->SetItemRef(item);
}

void PushSymbol(DynSymbol* sym) { PushChecked()->SetSymbol(sym); }

// The target must not be null. Under SET FIXED a double drops its own width and takes the current
// SET DECIMALS, so its display size is worked out anew.
void PopToItem(Item* target) {
  Item* to = Deref(target);
  Item* top = StackTop();
  StoreCopy(to, top);
  if (to->IsDouble() && SetLogical(SetId::kFixed)) {
    to->width = 0;
    to->decimals = SetNumber(SetId::kDecimals);
  }
  Pop();
}

// --- evaluation ------------------------------------------------------------------------

uint16_t EvalBlock0(const Item* block) {
  // The block takes the position where an ordinary call has SELF, and the count given to
  // VmCallFrame covers the arguments alone, here none.
  PushSymbol(EvalSymbol());
  *PushChecked() = *block;
  return VmCallFrame(0);
}

uint16_t EvalBlock1(const Item* block, const Item* argument) {
  PushSymbol(EvalSymbol());
  *PushChecked() = *block;
  *PushChecked() = *argument;
  return VmCallFrame(1);
}

namespace {
// Expects the source string on the stack top. On success the compiler has left the value there,
// and it is moved to ReturnItem; on a non-zero status nothing is copied or popped here.
uint16_t RunMacroOnTop() {
  if (!g_macro_compile_and_run) ErrorFatal(kFatalNoMacroCompiler);
  uint16_t status = g_macro_compile_and_run();
  if (status == 0) {
    *ReturnItem() = *StackTop();
    Pop();
  }
  return status;
}
}  // namespace

uint16_t MacroEvaluate(const char* text) {
  PushString(text);
  return RunMacroOnTop();
}

uint16_t MacroEvaluateItem(const Item* item) {
  *PushChecked() = *item;
  return RunMacroOnTop();
}

// --- conversions and sizes ---------------------------------------------------------------

int16_t ItemInt(const Item* item) { return int16_t(uint16_t(uint32_t(Truncated(item)))); }
int32_t ItemLong(const Item* item) { return Truncated(item); }
uint32_t ItemDWord(const Item* item) { return uint32_t(Truncated(item)); }

// Matches exact type values and follows no reference, so a reference gives kNil. A double gives 2
// + 0x800 = 2050.
uint16_t ItemGetType(const Item* item) {
  if (!item) return ExtendType::kNil;
  switch (item->type) {
    case ItemType::kString:
    case ItemType::kMemo:
      return ExtendType::kString;
    case ItemType::kInteger:
      return ExtendType::kNumeric;
    case ItemType::kDouble:
      return ExtendType::kNumeric | ExtendType::kDoubleFlag;
    case ItemType::kLogical:
      return ExtendType::kLogical;
    case ItemType::kDate:
      return ExtendType::kDate;
    case ItemType::kArray:
      return ExtendType::kArray;
    case ItemType::kBlock:
      return ExtendType::kBlock;
    default:
      return ExtendType::kNil;
  }
}

// For a number this is the stored width, which may still be 0; no size is computed. Dates and
// logicals give 0.
uint32_t ItemSize(const Item* item) {
  if (!item) return 0;
  if (item->IsNumeric()) return item->width;
  if (item->IsString()) return item->StrLen();
  if (item->IsArray()) return ArrayLen(item);
  return 0;
}

namespace {
struct TypeCode {
  uint16_t type;
  uint16_t code;
};
// Searched in both directions, so types and codes must both stay unique. Codes are matched whole:
// a double is 2048 here, and the 2050 of ItemGetType is not found.
constexpr TypeCode kTypeCodes[] = {
    {ItemType::kNumericReserved, 128},
    {ItemType::kInteger, 2},
    {ItemType::kDouble, 2048},
    {ItemType::kDate, 8},
    {ItemType::kLogical, 4},
    {ItemType::kAlias, 16},
    {ItemType::kString, 1},
    {ItemType::kMemo, 65},
    {ItemType::kBlock, 1024},
    {ItemType::kArray, 512},
};
}  // namespace

uint16_t ItemTypeToCode(uint16_t type) {
  for (const TypeCode& t : kTypeCodes) {
    if (t.type == type) return t.code;
  }
  return 0;
}

uint16_t CodeToItemType(uint16_t code) {
  for (const TypeCode& t : kTypeCodes) {
    if (t.code == code) return t.type;
  }
  return 0;
}

// Settles width and decimals in the item itself and answers the decimals. Callers that must keep
// the item unchanged pass a copy, as ItemToText does.
uint16_t NumberDisplaySize(Item* item) {
  if (!item || !item->IsNumeric()) return 0;
  bool fixed = SetLogical(SetId::kFixed);
  uint16_t dec = SetNumber(SetId::kDecimals);
  uint32_t w = item->width;
  uint32_t d;
  if (item->IsDouble()) {
    d = item->decimals;
    double value = item->v.d;
    if (fixed) {
      // Takes the old decimals and point off, so that the new ones can be added below. With SET
      // DECIMALS 4, width 13 with 2 decimals becomes 13 - 3 = 10 and then 15. A width too small
      // for its decimals becomes 0 and gets a default.
      if (d > 0 && w > 0) w = w > d + 1 ? w - (d + 1) : 0;
      d = dec;
    }
    if (w == 0) {
      // Zero up to below 1e9 gets 10 places, negatives above -1e9 get d + 11. Everything else gets
      // 20, including exactly -1e9 and NaN, which fails each comparison.
      if (value >= 0 && value < 1e9)
        w = 10;
      else if (value > -1e9 && value < 0)
        w = d + 11;
      else
        w = 20;
    }
  } else {
    d = fixed ? dec : 0;
    if (w == 0) w = item->v.i > -1000000000 && item->v.i < 1000000000 ? 10 : 20;
  }
  // Until here w leaves out the decimals; their digits and the point are added now. -5 with 2
  // decimals gets 13 + 3 = 16.
  if (d > 0) w += d + 1;
  item->width = uint16_t(w > 0xFFFF ? 0xFFFF : w);
  item->decimals = uint16_t(d);
  return uint16_t(d);
}

// Numbers, dates, logicals and NIL are written to the shared buffer, while a string or memo
// answers its node's own text. Callers must neither free nor change the result. The length is
// reset first, so null and types without text leave 0.
const char* ItemToText(const Item* item, bool dotted) {
  g_text.length = 0;
  if (!item) return nullptr;
  // One byte is held back for the NUL, which limits a number to 319 characters.
  std::span<char> out(g_text.buffer, kTextBufferSize - 1);
  switch (item->type & uint16_t(~ItemType::kMemoBit)) {
    case ItemType::kNil:
      std::memcpy(g_text.buffer, "NIL", 4);
      g_text.length = 3;
      return g_text.buffer;
    case ItemType::kInteger:
    case ItemType::kDouble: {
      Item sized = *item;
      // With SET FIXED off and a width present, NumberDisplaySize is not called, so the decimals
      // are zeroed here to send the integer to FormatLong.
      if (sized.IsInteger()) sized.decimals = 0;
      if (SetLogical(SetId::kFixed) || sized.width == 0) NumberDisplaySize(&sized);
      // The buffer bounds the field: a wider number is cut to the buffer.
      uint16_t width = sized.width < out.size() ? sized.width : uint16_t(out.size());
      // An integer that received decimals from SET FIXED goes through FormatDouble instead.
      if (sized.IsInteger() && sized.decimals == 0)
        FormatLong(sized.v.i, width, out);
      else
        FormatDouble(sized.IsInteger() ? double(sized.v.i) : sized.v.d, width, sized.decimals, out);
      g_text.length = width;
      g_text.buffer[width] = '\0';
      return g_text.buffer;
    }
    case ItemType::kDate:
      g_text.length = JulianToText(item->v.julian, g_text.buffer);
      g_text.buffer[g_text.length] = '\0';
      return g_text.buffer;
    case ItemType::kLogical: {
      const char* text = dotted ? (item->v.logical ? ".T." : ".F.") : (item->v.logical ? "T" : "F");
      g_text.length = uint32_t(std::strlen(text));
      std::memcpy(g_text.buffer, text, g_text.length + 1);
      return g_text.buffer;
    }
    case ItemType::kString:
      g_text.length = item->StrLen();
      return item->v.node->text;
    default:
      return nullptr;
  }
}

uint32_t ItemToTextLen() { return g_text.length; }

// --- item API over temporary items ---------------------------------------------------------

Item* ItemNew(const Item* item) { return TempItemNew(item); }

Item* ItemParam(int n) { return TempItemNew(Slot(n)); }

// Copies the value, so the temporary item still has to be released by the caller. Null leaves
// ReturnItem untouched.
Item* ItemReturn(Item* item) {
  if (item) StoreCopy(ReturnItem(), item);
  return item;
}

uint16_t ItemRelease(Item* item) {
  if (!item) return 0;
  TempItemFree(item);
  return 1;
}

// Renew releases the item passed in, so the caller must go on with the returned pointer, as with
// the other put functions. Null simply creates a new item.
Item* ItemPutLogical(Item* item, int flag) {
  Item* t = Renew(item);
  t->SetLogical(flag != 0);
  return t;
}

Item* ItemPutString(Item* item, const char* text) {
  return ItemPutStringLen(item, text ? text : "", text ? uint32_t(std::strlen(text)) : 0);
}

// The old item is released before the bytes are read, so they must not depend on it to stay alive.
Item* ItemPutStringLen(Item* item, const char* bytes, uint32_t n) {
  Item* t = Renew(item);
  StringNew(t, std::string_view(bytes, n));
  return t;
}

Item* ItemPutLong(Item* item, int32_t value) {
  Item* t = Renew(item);
  t->SetInt(value, kStoredIntWidth);
  return t;
}

Item* ItemPutLongAsDouble(Item* item, int32_t value) {
  Item* t = Renew(item);
  t->SetDouble(value, 0, 0);
  return t;
}

Item* ItemPutDouble(Item* item, double value) {
  Item* t = Renew(item);
  t->SetDouble(value, 0, SetNumber(SetId::kDecimals));
  return t;
}

Item* ItemPutDate(Item* item, const char* yyyymmdd) {
  Item* t = Renew(item);
  SetDateFromText(t, yyyymmdd);
  return t;
}

// A count of 0, or one beyond the length, copies the whole string, so the buffer needs room for
// it. For "hello", 0 and 9 copy 5 bytes and 3 copies 3. No NUL is added.
uint32_t ItemCopyString(const Item* item, char* buffer, uint32_t n) {
  if (!item || !item->IsString()) return 0;
  uint32_t len = item->StrLen();
  if (n == 0 || n > len) n = len;
  std::memcpy(buffer, item->v.node->text, n);
  return n;
}

// Reads v.i without looking at the type, so the caller has to know that the item holds a value
// kept there.
uint16_t ItemGetWord(const Item* item) { return uint16_t(uint32_t(item->v.i)); }
uint32_t ItemGetValue(const Item* item) { return uint32_t(item->v.i); }
int32_t ItemGetLong(const Item* item) { return LongValue(item); }

double ItemGetDouble(const Item* item) {
  if (item->IsDouble()) return item->v.d;
  if (item->IsInteger() || item->IsDate()) return double(item->v.i);
  return 0;
}

// For anything but a date the buffer is returned untouched, so the caller must not assume that it
// was filled.
char* ItemGetDate(const Item* item, char* buffer) {
  if (item->IsDate()) JulianToDtos(item->v.julian, buffer);
  return buffer;
}

char* ItemGetStringDup(const Item* item) { return ItemStringDup(item); }

uint16_t ItemFreeText(char* text) {
  MemFree(text);
  return 1;
}

// The temporary item exists before the array is allocated, so the new array has a root at once.
Item* ItemArrayNew(uint32_t n) {
  Item* t = TempItemNew(nullptr);
  ArrayNewInto(t, n);
  return t;
}

Item* ItemArrayGet(const Item* array, uint32_t i) { return TempItemNew(ArrayElement(array, i)); }

// The status of ArraySet is dropped; the returned array does not tell whether the element was
// stored.
Item* ItemArrayPut(Item* array, uint32_t i, const Item* value) {
  (void)ArraySet(array, i, value);
  return array;
}

// --- evaluation through EvalLaunchInfo -------------------------------------------------------

uint16_t EvalNew(EvalLaunchInfo* info, const Item* target) {
  // Must run before the other Eval functions, since it gives info its first valid contents. A null
  // target is recorded as kNil, for which EvalLaunch answers an empty temporary item.
  info->count = 0;
  info->target_type = ItemGetType(target);
  info->items[0] = TempItemNew(target);
  return 1;
}

// Entry 0 is the target, so arguments fill entries 1 to 9; a tenth is refused and the earlier ones
// stay.
bool EvalPutParam(EvalLaunchInfo* info, const Item* item) {
  if (info->count >= 9) return false;
  info->items[++info->count] = TempItemNew(item);
  return true;
}

// A string target names a function, called through VmDo with NIL as SELF; a block is called
// through VmCallFrame with itself in that position. The items in info are copied to the stack and
// remain there for EvalRelease.
Item* EvalLaunch(EvalLaunchInfo* info) {
  uint16_t status;
  const Item* target = info->items[0];
  if (info->target_type == ExtendType::kString) {
    PushSymbol(SymbolFind(std::string_view(target->v.node->text, target->StrLen())));
    PushNil();
    for (uint16_t k = 1; k <= info->count; ++k) *PushChecked() = *info->items[k];
    status = VmDo(info->count);
  } else if (info->target_type == ExtendType::kBlock) {
    PushSymbol(EvalSymbol());
    *PushChecked() = *target;
    for (uint16_t k = 1; k <= info->count; ++k) *PushChecked() = *info->items[k];
    status = VmCallFrame(info->count);
  } else {
    return TempItemNew(nullptr);
  }
  // The caller owns this item separately from info. A failed call gives the same item as an
  // unsupported target, so the status is not visible.
  return TempItemNew(status == 0 ? ReturnItem() : nullptr);
}

// Entries 0 to count are released and the target is nulled, so a second call releases nothing.
uint16_t EvalRelease(EvalLaunchInfo* info) {
  if (info->items[0]) {
    for (uint16_t k = 0; k <= info->count; ++k) TempItemFree(info->items[k]);
  }
  info->items[0] = nullptr;
  info->count = 0;
  info->target_type = 0;
  return 1;
}

// --- console position ------------------------------------------------------------------------

void ConsoleGetPos(int16_t* row, int16_t* col) {
  *row = g_console_row;
  *col = g_console_col;
}

// Only records the pair for ConsoleGetPos; nothing is moved on a screen here.
void ConsoleSetPos(int16_t row, int16_t col) {
  g_console_row = row;
  g_console_col = col;
}

// --- shutdown of the item system ----------------------------------------------------------------

uint16_t VmShutdown(uint16_t code) {
  // Memvars, temporary items and ReturnItem are emptied before GcForce, so the collection no
  // longer finds values through them. The memvar storage and setting texts are freed after it. The
  // code is handed back unchanged.
  MemvarClearAll();
  g_temp.ptr = g_temp.top;  // an empty area
  g_temp.free_list = nullptr;
  ReturnItem()->SetNil();
  GcForce();
  MemvarFree();
  SetFreeTexts();
  return code;
}

}  // namespace lv
