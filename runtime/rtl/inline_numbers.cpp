// The inline numeric functions: EXP, LOG, SQRT, INT, ROUND, MIN, MAX, STR,
// VAL, WORD and the "%" and "^" operators, and the conversions between
// integer and double items that the operators share.
#include <cmath>

#include "rtl/inline.h"
#include "rtl/inline_support.h"
#include "rtl/settings.h"
#include "vm/operators.h"

namespace lv {

using inl::Arg;
using inl::ArgError;
using inl::DoubleValue;
using inl::IntValue;
using inl::NewString;

namespace {

uint16_t SetDecimals() { return SetNumber(SetId::kDecimals); }

// x replaced by f(x) as a double of width 0 with SET DECIMALS decimals.
uint16_t Unary(OpName name, double (*f)(double)) {
  Item* x = Arg(1, 0);
  if (!x->IsNumeric()) return ArgError(name, 1);
  x->SetDouble(f(DoubleValue(x)), 0, SetDecimals());
  return 0;
}

double Exp(double x) { return std::exp(x); }
double Log(double x) { return std::log(x); }
double Sqrt(double x) { return std::sqrt(x); }

// The "%" and "^" operators: a left operand that is no number goes to the
// binary operator hook (objects may overload the operator).
uint16_t Arithmetic(Op op, OpName name, double (*f)(double, double), bool zero_divides) {
  Item* x = Arg(2, 0);
  Item* y = Arg(2, 1);
  const uint16_t word = ArgError(name, 2);
  if (!x->IsNumeric()) return g_binary_operator_hook(uint8_t(op), word);
  if (!y->IsNumeric()) return word;
  const double b = DoubleValue(y);
  if (zero_divides && b == 0) return OpErrorWord(GenCode::kZeroDiv, name, 2, {.substitute = true});
  Item r;
  r.SetDouble(f(DoubleValue(x), b), 0, SetDecimals());
  inl::Result(2, r);
  return 0;
}

double Power(double a, double b) {
  if (a == 0) return 0;  // 0 ^ 0 is 0 as well
  if (b == 0) return 1;
  return std::pow(a, b);
}

// MIN and MAX: the first operand keeps its type word, width and decimals;
// only the value moves, and only when the second is strictly beyond it.
uint16_t Extreme(OpName name, bool want_larger) {
  Item* a = Arg(2, 0);
  Item* b = Arg(2, 1);
  const uint16_t word = ArgError(name, 2);
  const bool orderable = a->IsNumeric() || a->IsDate() || a->IsLogical();
  if (!orderable) return word;
  if (a->type != b->type) {
    if (!a->IsNumeric() || !b->IsNumeric()) return word;
    if (!MatchNumeric(a, b)) return word;
  }
  bool beyond;
  if (a->IsDouble()) {
    beyond = want_larger ? b->v.d > a->v.d : b->v.d < a->v.d;
  } else {
    beyond = want_larger ? b->v.i > a->v.i : b->v.i < a->v.i;
  }
  if (beyond) a->v = b->v;
  inl::PopN(1);
  return 0;
}

// STR's text of the number in `width` characters with `decimals` decimals.
uint16_t StrResult(int count, const Item* n, uint16_t width, uint16_t decimals) {
  NewString out(width);
  std::span<char> field(out.data(), width);
  if (n->IsDouble()) {
    FormatDouble(n->v.d, width, decimals, field);
  } else {
    FormatLong(n->v.i, width, decimals, field);
  }
  out.Finish(count);
  return 0;
}

// A width or decimal count of STR: 16-bit, saturating instead of wrapping.
uint16_t Field16(int32_t v) { return v <= 0 ? 0 : v > 0xFFFF ? 0xFFFF : uint16_t(v); }

}  // namespace

// --- shared conversions -------------------------------------------------------------

bool AsDouble(Item* item) {
  if (item->IsDouble()) return true;
  if (!item->IsInteger()) return false;
  item->SetDouble(double(item->v.i), item->width, 0);
  return true;
}

bool AsInteger(Item* item) {
  if (item->IsInteger()) return true;
  if (!item->IsDouble()) return false;
  const uint16_t width = item->width;
  const uint16_t decimals = item->decimals;
  item->SetInt(DoubleToInt32(item->v.d), width);
  item->decimals = decimals;
  return true;
}

bool MatchNumeric(Item* a, Item* b) {
  if (a->type == b->type) return true;
  if (a->IsInteger() && b->IsDouble()) return AsDouble(a);
  if (a->IsDouble() && b->IsInteger()) return AsDouble(b);
  return false;
}

// --- the handlers ---------------------------------------------------------------------

uint16_t OpExp() { return Unary(OpName::kExp, Exp); }
uint16_t OpLog() { return Unary(OpName::kLog, Log); }
uint16_t OpSqrt() { return Unary(OpName::kSqrt, Sqrt); }

uint16_t OpMod() { return Arithmetic(Op::MOD, OpName::kMod, Remainder, true); }
uint16_t OpPower() { return Arithmetic(Op::POWER, OpName::kPower, Power, false); }

uint16_t OpInt() {
  Item* x = Arg(1, 0);
  if (x->IsInteger()) return 0;
  if (!x->IsDouble()) return ArgError(OpName::kInt, 1);
  x->SetDouble(IntOfDouble(x->v.d), 0, 0);
  return 0;
}

uint16_t OpMax() { return Extreme(OpName::kMax, true); }
uint16_t OpMin() { return Extreme(OpName::kMin, false); }

uint16_t OpRound() {
  Item* x = Arg(2, 0);
  Item* n = Arg(2, 1);
  if (!x->IsNumeric() || !n->IsNumeric()) return ArgError(OpName::kRound, 2);
  int32_t d = IntValue(n);
  if (d > INT16_MAX) d = INT16_MAX;
  if (d < INT16_MIN) d = INT16_MIN;
  Item r;
  r.SetDouble(RoundHalfAway(DoubleValue(x), d), 0, uint16_t(d > 0 ? d : 0));
  inl::Result(2, r);
  return 0;
}

uint16_t OpStr1() {
  Item* n = Arg(1, 0);
  if (!n->IsNumeric()) return ArgError(OpName::kStr, 1);
  Item sized = *n;
  if (sized.width == 0) static_cast<void>(NumberDisplaySize(&sized));
  return StrResult(1, n, sized.width, n->IsDouble() ? sized.decimals : 0);
}

uint16_t OpStr2() {
  Item* n = Arg(2, 0);
  Item* w = Arg(2, 1);
  if (!n->IsNumeric() || !w->IsNumeric()) return ArgError(OpName::kStr, 2);
  const uint16_t width = Field16(IntValue(w));
  return StrResult(2, n, width == 0 ? 10 : width, 0);
}

uint16_t OpStr3() {
  Item* n = Arg(3, 0);
  Item* w = Arg(3, 1);
  Item* d = Arg(3, 2);
  if (!n->IsNumeric() || !w->IsNumeric() || !d->IsNumeric()) return ArgError(OpName::kStr, 3);
  uint16_t width = Field16(IntValue(w));
  if (width == 0) width = 10;
  uint16_t decimals = Field16(IntValue(d));
  if (decimals > width - 1) decimals = uint16_t(width - 1);
  return StrResult(3, n, width, decimals);
}

uint16_t OpVal() {
  Item* s = Arg(1, 0);
  if (!s->IsString()) return ArgError(OpName::kVal, 1);
  const NumberRead read = NumberFromText(inl::Text(s));
  if (read.decimals == 0 && s->StrLen() < 10) {
    s->SetInt(DoubleToInt32(read.value), 10);
  } else {
    s->SetDouble(read.value, read.width, read.decimals);
  }
  return 0;
}

uint16_t OpWord() {
  Item* n = Arg(1, 0);
  if (!n->IsNumeric()) return OpErrorWord(GenCode::kArgument, OpName::kWord, 1);
  const int32_t value = IntValue(n);
  *n = Item{};
  n->type = ItemType::kNumericReserved;
  n->v.i = value;
  return 0;
}

}  // namespace lv
