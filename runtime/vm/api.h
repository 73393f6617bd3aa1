// The built-in function interface. Native xBase functions take no C
// arguments and return nothing: they read the current frame's parameters
// (1-based; 0 names SELF, -1 ReturnItem) and leave their result in ReturnItem, which
// is NIL when they start. Nothing here raises an error.
//
// A native function with an xBase name is listed in its library's
// natives.def; one without a name can be given one by a module with
// EXTERNAL Name AS NativeName.
#pragma once

#include <cstdint>
#include <string_view>

#include "vm/gc.h"
#include "vm/item.h"
#include "vm/vm.h"

namespace lv {

namespace ExtendType {
inline constexpr uint16_t kNil = 0;
inline constexpr uint16_t kString = 1;
inline constexpr uint16_t kNumeric = 2;
inline constexpr uint16_t kDoubleFlag = 0x800;
inline constexpr uint16_t kLogical = 4;
inline constexpr uint16_t kDate = 8;
inline constexpr uint16_t kArray = 512;
inline constexpr uint16_t kBlock = 1024;
}  // namespace ExtendType

// --- parameters ----------------------------------------------------------------
[[nodiscard]] uint16_t ParamCount();
[[nodiscard]] uint16_t ParamInfo(int n);
[[nodiscard]] uint16_t ParamInfoArray(int n, uint32_t i);
[[nodiscard]] Item* ParamGet(int n);                 // references followed; shared NIL beyond count
[[nodiscard]] Item* ParamItem(int n, int32_t mask);  // own slot or null
[[nodiscard]] int32_t ParamInt(int n);
[[nodiscard]] const char* ParamStr(int n, uint32_t i = 0);
[[nodiscard]] uint32_t ParamStrSize(int n, uint32_t i = 0);
[[nodiscard]] uint32_t ParamStrLen(int n, uint32_t i = 0);
[[nodiscard]] std::string_view ParamStrView(int n);  // empty view for a non-string
[[nodiscard]] int16_t ParamShort(int n, uint32_t i = 0);
[[nodiscard]] int32_t ParamLong(int n, uint32_t i = 0);
[[nodiscard]] uint32_t ParamDWord(int n, uint32_t i = 0);
[[nodiscard]] double ParamDouble(int n, uint32_t i = 0);
[[nodiscard]] int ParamLogical(int n, uint32_t i = 0);
[[nodiscard]] const char* ParamDate(int n, uint32_t i = 0);  // YYYYMMDD or 8 blanks

// --- results ---------------------------------------------------------------------
void RetString(const char* text);
void RetStringLen(const char* bytes, uint32_t n);
void RetLogical(int flag);
void RetInt(int16_t value);
void RetShort(int16_t value);
void RetLong(int32_t value);
void RetLongAsDouble(int32_t value);
void RetDouble(double value);
void RetDate(const char* yyyymmdd);
Item* RetArray(uint32_t n);
inline void RetNone() {}
void RetItemDeref(const Item* item);  // RetItem of a reference or of null
// A copy, memo bit cleared; a reference answers what it refers to, null NIL.
inline void RetItem(const Item* item) {
  if (item == nullptr || item->IsRef()) return RetItemDeref(item);
  Item* to = ReturnItem();
  *to = *item;
  to->type &= uint16_t(~ItemType::kMemoBit);
}

// --- stores into by-reference parameters -----------------------------------------
uint16_t StoreParam(const Item* value, int n, uint32_t i = 0);
uint16_t StoreParamString(const char* text, int n, uint32_t i = 0);
uint16_t StoreParamStringLen(const char* bytes, uint32_t len, int n, uint32_t i = 0);
uint16_t StoreParamShort(int16_t value, int n, uint32_t i = 0);
uint16_t StoreParamLong(int32_t value, int n, uint32_t i = 0);
uint16_t StoreParamLongAsDouble(int32_t value, int n, uint32_t i = 0);
uint16_t StoreParamDouble(double value, int n, uint32_t i = 0);
uint16_t StoreParamLogical(int flag, int n, uint32_t i = 0);
uint16_t StoreParamDate(const char* yyyymmdd, int n, uint32_t i = 0);

// --- pushes for building call frames ---------------------------------------------
void PushNil();
void PushString(const char* text);
void PushStringLen(const char* bytes, uint32_t n);
void PushInt(int16_t value);
void PushLong(int32_t value);
void PushLongAsDouble(int32_t value);
void PushDouble(double value);
void PushDoubleDec(double value, uint16_t decimals);
void PushLogical(int flag);
void PushDate(int32_t julian);
void PushItem(const Item* item);
void PushItemRef(Item* item);
void PushSymbol(DynSymbol* sym);
void PopToItem(Item* target);

// --- evaluation -------------------------------------------------------------------
[[nodiscard]] uint16_t EvalBlock0(const Item* block);
[[nodiscard]] uint16_t EvalBlock1(const Item* block, const Item* argument);
[[nodiscard]] uint16_t MacroEvaluate(const char* text);
[[nodiscard]] uint16_t MacroEvaluateItem(const Item* item);
// Bound by the macro compiler; compiles and runs the string on the stack
// top, leaving its value there. Null until a macro compiler is linked.
extern uint16_t (*g_macro_compile_and_run)();

// --- conversions and sizes ---------------------------------------------------------
[[nodiscard]] int16_t ItemInt(const Item* item);
[[nodiscard]] int32_t ItemLong(const Item* item);
[[nodiscard]] uint32_t ItemDWord(const Item* item);
[[nodiscard]] uint16_t ItemGetType(const Item* item);
[[nodiscard]] uint32_t ItemSize(const Item* item);
uint16_t NumberDisplaySize(Item* item);
// Display text in a shared buffer overwritten by the next call; null for
// types without one. The length is also kept for ItemToTextLen().
const char* ItemToText(const Item* item, bool dotted);
[[nodiscard]] uint32_t ItemToTextLen();
[[nodiscard]] uint16_t ItemTypeToCode(uint16_t type);
[[nodiscard]] uint16_t CodeToItemType(uint16_t code);

// --- item API over temporary items --------------------------------------------------
Item* ItemNew(const Item* item);
Item* ItemParam(int n);
Item* ItemReturn(Item* item);
uint16_t ItemRelease(Item* item);
Item* ItemPutLogical(Item* item, int flag);
Item* ItemPutString(Item* item, const char* text);
Item* ItemPutStringLen(Item* item, const char* bytes, uint32_t n);
Item* ItemPutLong(Item* item, int32_t value);
Item* ItemPutLongAsDouble(Item* item, int32_t value);
Item* ItemPutDouble(Item* item, double value);
Item* ItemPutDate(Item* item, const char* yyyymmdd);
uint32_t ItemCopyString(const Item* item, char* buffer, uint32_t n);
[[nodiscard]] uint16_t ItemGetWord(const Item* item);
[[nodiscard]] uint32_t ItemGetValue(const Item* item);
[[nodiscard]] int32_t ItemGetLong(const Item* item);
[[nodiscard]] double ItemGetDouble(const Item* item);
char* ItemGetDate(const Item* item, char* buffer);
char* ItemGetStringDup(const Item* item);
uint16_t ItemFreeText(char* text);
Item* ItemArrayNew(uint32_t n);
Item* ItemArrayGet(const Item* array, uint32_t i);
Item* ItemArrayPut(Item* array, uint32_t i, const Item* value);

struct EvalLaunchInfo {
  uint16_t target_type;
  uint16_t count;
  Item* items[10];  // target, then arguments
};
uint16_t EvalNew(EvalLaunchInfo* info, const Item* target);
bool EvalPutParam(EvalLaunchInfo* info, const Item* item);
Item* EvalLaunch(EvalLaunchInfo* info);
uint16_t EvalRelease(EvalLaunchInfo* info);

// --- console position ----------------------------------------------------------------
void ConsoleGetPos(int16_t* row, int16_t* col);
void ConsoleSetPos(int16_t row, int16_t col);

// RAII holder of a temporary item.
class TempItem {
 public:
  explicit TempItem(const Item* value = nullptr) : item_(TempItemNew(value)) {}
  ~TempItem() { TempItemFree(item_); }
  TempItem(const TempItem&) = delete;
  TempItem& operator=(const TempItem&) = delete;
  [[nodiscard]] Item* get() const { return item_; }
  Item* operator->() const { return item_; }

 private:
  Item* item_;
};

}  // namespace lv
