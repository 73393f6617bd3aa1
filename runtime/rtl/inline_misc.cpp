// The inline functions that fit no family: EMPTY, VALTYPE, TRANSFORM, the
// cursor position (ROW, COL, SETPOS), and the built-in AEVAL.
#include <cstdio>
#include <cstring>

#include "rtl/inline.h"
#include "rtl/inline_support.h"
#include "rtl/settings.h"
#include "rtl/transform.h"
#include "vm/memory.h"

namespace lv {

using inl::Arg;
using inl::ArgError;
using inl::IntValue;

namespace {

// An empty text counts as blank because the loop finds nothing to reject. Only spaces and tabs
// pass, so a text holding a line break is not blank.
bool BlankText(std::string_view text) {
  for (char c : text) {
    if (c != ' ' && c != '\t') return false;
  }
  return true;
}

// Numbers and dates are empty at zero, strings and memos when blank, arrays at length 0. A code
// block is never empty, while NIL and the remaining types always are.
bool IsEmptyValue(const Item* x) {
  switch (x->type) {
    case ItemType::kInteger:
    case ItemType::kDate:
      // Dates are tested through the integer member, so this relies on the empty date being stored
      // as 0 in the same place.
      return x->v.i == 0;
    case ItemType::kDouble:
      return x->v.d == 0;
    case ItemType::kLogical:
      return x->v.logical == 0;
    case ItemType::kString:
    case ItemType::kMemo:
      return BlankText(inl::Text(x));
    case ItemType::kArray:
      return ArrayLen(x) == 0;
    case ItemType::kBlock:
      return false;
    default:
      return true;  // NIL, symbols, references, the reserved numeric type
  }
}

// Memos get their own letter here although IsString accepts them too, so the switch goes by the
// exact type. Objects share the array type and are told apart only by IsObject.
char TypeLetter(const Item* x) {
  switch (x->type) {
    case ItemType::kNumericReserved:
    case ItemType::kInteger:
    case ItemType::kDouble:
      return 'N';
    case ItemType::kDate:
      return 'D';
    case ItemType::kLogical:
      return 'L';
    case ItemType::kString:
      return 'C';
    case ItemType::kMemo:
      return 'M';
    case ItemType::kBlock:
      return 'B';
    case ItemType::kArray:
      return IsObject(x) ? 'O' : 'A';
    default:
      return 'U';
  }
}

}  // namespace

// Fills the value that Transform formats and returns false for a type that has no picture form,
// such as an array or NIL. The text is a view into the item, not a copy, so the item must stay
// alive and unchanged while the result is in use.
bool ToPictureValue(const Item* x, PictureValue* out) {
  *out = PictureValue{};
  if (x->IsString()) {
    out->kind = PictureKind::kString;
    out->memo = x->type == ItemType::kMemo;
    out->text = inl::Text(x);
  } else if (x->IsLogical()) {
    out->kind = PictureKind::kLogical;
    out->logical = x->v.logical != 0;
  } else if (x->IsDate()) {
    out->kind = PictureKind::kDate;
    out->julian = x->v.julian;
  } else if (x->IsNumeric()) {
    // The conversion and sizing work on a copy, so the caller's operand keeps its type and width.
    // An integer becomes a double with its width kept and 0 decimals.
    Item n = *x;
    static_cast<void>(AsDouble(&n));
    // A width of 0 means that the number carries no display width yet, as after INT or ROUND, so
    // one is worked out here. SET FIXED forces this even when a width is present.
    if (SetLogical(SetId::kFixed) || n.width == 0) NumberDisplaySize(&n);
    out->kind = PictureKind::kNumber;
    out->number = n.v.d;
    out->width = n.width;
    out->decimals = n.decimals;
  } else {
    return false;
  }
  return true;
}

uint16_t OpEmpty() {
  Item* x = Arg(1, 0);
  x->SetLogical(IsEmptyValue(x));
  return 0;
}

uint16_t OpValType() {
  Item* x = Arg(1, 0);
  const char letter = TypeLetter(x);
  inl::ResultString(1, std::string_view(&letter, 1));
  return 0;
}

// A NIL picture is accepted and treated as an empty one; another non-string picture is an argument
// error, as is a value that ToPictureValue rejects.
uint16_t OpTransform() {
  Item* x = Arg(2, 0);
  Item* picture = Arg(2, 1);
  PictureValue value;
  if ((!picture->IsString() && !picture->IsNil()) || !ToPictureValue(x, &value)) {
    return ArgError(OpName::kTransform, 2);
  }
  const std::string_view pic = picture->IsString() ? inl::Text(picture) : std::string_view();
  // TransformSize gives the room to reserve, and Transform then reports the length really written,
  // which is what the result uses.
  const size_t size = TransformSize(value, pic);
  char local[256];
  // Results of up to 256 bytes are built on the C++ stack; a size of 257 or more takes a heap
  // block, which must be freed below once the text has been copied.
  char* buffer = size <= sizeof local ? local : static_cast<char*>(MemAlloc(size));
  const size_t n = Transform(value, pic, std::span<char>(buffer, size));
  // Both operands stay on the stack (and alive) until the copy is made.
  inl::ResultString(2, std::string_view(buffer, n));
  if (buffer != local) MemFree(buffer);
  return 0;
}

uint16_t OpCol() {
  int16_t row = 0;
  int16_t col = 0;
  ConsoleGetPos(&row, &col);
  // The cast through uint16_t drops the sign, so a column of -1 would be pushed as 65535.
  PushChecked()->SetInt(uint16_t(col), 10);
  return 0;
}

uint16_t OpRow() {
  int16_t row = 0;
  int16_t col = 0;
  ConsoleGetPos(&row, &col);
  PushChecked()->SetInt(uint16_t(row), 10);
  return 0;
}

// Operands that are not both numeric leave the cursor where it is and raise no error. Popping one
// operand leaves the row on the stack as the function's result.
uint16_t OpSetPos() {
  Item* row = Arg(2, 0);
  Item* col = Arg(2, 1);
  if (row->IsNumeric() && col->IsNumeric()) {
    // Only the low 16 bits of each coordinate are kept: 65537 becomes 1, and 65535 becomes -1,
    // which OpRow and OpCol report as 65535 again.
    ConsoleSetPos(int16_t(uint16_t(uint32_t(IntValue(row)))), int16_t(uint16_t(uint32_t(IntValue(col)))));
  }
  inl::PopN(1);
  return 0;
}

// AEVAL(aArray, bBlock [, nStart [, nCount]]) evaluates the block with each
// element and its index and answers the array. The array may change under
// the block: each element is read when its turn comes, and the loop stops
// when the array has shrunk below the next index.
void AEVAL() {
  Item* array_param = ParamGet(1);
  Item* block_param = ParamGet(2);
  if (!array_param->IsArray() || !block_param->IsBlock()) {
    static_cast<void>(ErrorArgument("BASE", 2017, ErrorFlag::kSubstitute));
    return;
  }
  // Held outside the frame: the block may assign a parameter passed by reference.
  TempItem array(array_param);
  TempItem block(block_param);
  DynSymbol* eval_symbol = SymbolFind("EVAL");

  // The length is taken once, before the first call, so elements that the block appends are not
  // visited.
  const uint32_t count = ArrayLen(array.get());
  int64_t start = 1;
  if (ParamCount() >= 3 && ParamGet(3)->IsNumeric()) start = inl::CountValue(ParamGet(3));
  if (start < 1) start = 1;
  int64_t n = count;
  if (ParamCount() >= 4 && ParamGet(4)->IsNumeric()) n = inl::CountValue(ParamGet(4));
  // A start beyond the end visits nothing. Otherwise the count is cut to what remains: with 5
  // elements, start 4 and count 10, n becomes 5 - 4 + 1 = 2 and the loop runs for 4 and 5. A
  // negative count also runs no turn.
  if (start > count) n = 0;
  if (n > int64_t(count) - start + 1) n = int64_t(count) - start + 1;

  for (int64_t i = start; i < start + n; ++i) {
    const Item* element = ArrayElement(array.get(), uint32_t(i));
    if (element == nullptr) break;  // the block shrank the array
    // The call frame expects this order: the symbol, the block as the receiver, then the two
    // arguments counted in VmCallFrame.
    PushSymbol(eval_symbol);
    PushItem(block.get());
    PushItem(element);
    PushLong(int32_t(i));
    // On an unwind the loop ends at once and no return value is set.
    if (VmCallFrame(2) == kUnwind) return;
  }
  // The held array is returned, so the answer is the original one even if the block assigned
  // something else to the parameter.
  RetItem(array.get());
}

// --- the family's table --------------------------------------------------------------

const InlineOpcode kInlineOpcodes[] = {
    {Op::FN_ASC, OpAsc},
    {Op::FN_AT, OpAt},
    {Op::FN_CDOW, OpCDow},
    {Op::FN_CHR, OpChr},
    {Op::FN_CMONTH, OpCMonth},
    {Op::FN_CTOD, OpCtod},
    {Op::FN_DATE, OpDate},
    {Op::FN_DAY, OpDay},
    {Op::FN_DOW, OpDow},
    {Op::FN_DTOC, OpDtoc},
    {Op::FN_DTOS, OpDtos},
    {Op::FN_EMPTY, OpEmpty},
    {Op::FN_EXP, OpExp},
    {Op::POWER, OpPower},
    {Op::INSTR, OpInstr},
    {Op::FN_INT, OpInt},
    {Op::FN_LEFT, OpLeft},
    {Op::FN_LEN, OpLen},
    {Op::FN_LOG, OpLog},
    {Op::FN_LOWER, OpLower},
    {Op::FN_LTRIM, OpLTrim},
    {Op::FN_MAX, OpMax},
    {Op::FN_MIN, OpMin},
    {Op::MOD, OpMod},
    {Op::FN_MONTH, OpMonth},
    {Op::FN_REPLICATE, OpReplicate},
    {Op::FN_ROUND, OpRound},
    {Op::FN_SECONDS, OpSeconds},
    {Op::FN_SPACE, OpSpace},
    {Op::FN_SQRT, OpSqrt},
    {Op::FN_STR1, OpStr1},
    {Op::FN_STR2, OpStr2},
    {Op::FN_STR3, OpStr3},
    {Op::FN_SUBSTR2, OpSubstr2},
    {Op::FN_SUBSTR3, OpSubstr3},
    {Op::FN_TIME, OpTime},
    {Op::FN_TRIM, OpTrim},
    {Op::FN_UPPER, OpUpper},
    {Op::FN_VAL, OpVal},
    {Op::FN_VALTYPE, OpValType},
    {Op::FN_WORD, OpWord},
    {Op::FN_YEAR, OpYear},
    {Op::FN_TRANSFORM, OpTransform},
    {Op::FN_COL, OpCol},
    {Op::FN_ROW, OpRow},
    {Op::FN_SETPOS, OpSetPos},
};
const uint32_t kInlineOpcodeCount = sizeof kInlineOpcodes / sizeof kInlineOpcodes[0];

void RegisterInlineOpcodes() {
  // The opcode is narrowed to one byte, so an entry whose value exceeds 255 would land on another
  // opcode's slot.
  for (const InlineOpcode& entry : kInlineOpcodes) RegisterOpcode(uint8_t(entry.op), entry.handler);
}

// The result points to static storage and must not be freed. The text with the language is rebuilt
// in one shared buffer on each such call, so an earlier pointer then shows the new text.
const char* RuntimeVersionText(int with_language) {
  static constexpr char kBanner[] = "Lumivar 3.0 (" __DATE__ " " __TIME__ ")";
  // The 64 spare bytes hold the suffix. Its fixed part takes 21 characters, which leaves 43 for
  // the language name; snprintf cuts off anything longer.
  static char with[sizeof kBanner + 64];
  if (!with_language) return kBanner;
  std::snprintf(with, sizeof with, "%s %s - SPANISH Collation", kBanner, LanguageName());
  return with;
}

}  // namespace lv
