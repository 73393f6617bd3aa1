// The operator opcodes (see operators.h for the stack protocol).
//
// Numbers keep their display width and decimals:
//   + and - of integers   an integer while strictly inside the 32-bit range,
//                         else a double (+: width 0, SET DECIMALS decimals;
//                         -: the left width, the larger decimals)
//   + and - of doubles    width 0, the larger decimals, at most 9
//   *                     always a double, width 0, the sum of decimals (<= 9)
//   /                     always a double, width 0, SET DECIMALS decimals
//   unary -               width 0, decimals kept; ABS keeps both
// Dates: date + number and date - number are dates (a double is truncated),
// date - date is an integer. Strings: + joins, - moves the left operand's
// trailing blanks behind the right one.
//
// Operands that the operator does not define raise its own error word:
// that covers two blocks, symbols or aliases compared, NIL ordered against
// NIL, arrays compared by anything but "==", and an integer mixed with a
// date outside date +/- number (comparing them would read an integer as
// a double).
#include <cmath>
#include <cstring>
#include <limits>

#include "rtl/error.h"
#include "rtl/settings.h"
#include "rtl/text.h"
#include "vm/gc_node.h"
#include "vm/opcodes.h"
#include "vm/operators.h"

namespace lv {

uint16_t OperatorHookDefault(uint8_t, uint16_t error_word) { return error_word; }
OperatorHook g_unary_operator_hook = OperatorHookDefault;
OperatorHook g_binary_operator_hook = OperatorHookDefault;

namespace {

constexpr uint16_t kMaxDecimals = 9;
constexpr OpError kSub = {.substitute = true};
constexpr uint16_t kOneOperand = 1;
constexpr uint16_t kTwoOperands = 2;

constexpr uint16_t kErrPlus = OpErrorWord(GenCode::kArgument, OpName::kPlus, kTwoOperands, kSub);
constexpr uint16_t kErrMinus = OpErrorWord(GenCode::kArgument, OpName::kMinus, kTwoOperands, kSub);
constexpr uint16_t kErrMult = OpErrorWord(GenCode::kArgument, OpName::kMult, kTwoOperands, kSub);
constexpr uint16_t kErrDiv = OpErrorWord(GenCode::kArgument, OpName::kDiv, kTwoOperands, kSub);
constexpr uint16_t kErrZeroDiv = OpErrorWord(GenCode::kZeroDiv, OpName::kDiv, kTwoOperands, kSub);
constexpr uint16_t kErrNegate = OpErrorWord(GenCode::kArgument, OpName::kNegate, kOneOperand, kSub);
constexpr uint16_t kErrAbs = OpErrorWord(GenCode::kArgument, OpName::kAbs, kOneOperand, kSub);
constexpr uint16_t kErrInc = OpErrorWord(GenCode::kArgument, OpName::kInc, kOneOperand, kSub);
constexpr uint16_t kErrDec = OpErrorWord(GenCode::kArgument, OpName::kDec, kOneOperand, kSub);
constexpr uint16_t kErrNot = OpErrorWord(GenCode::kArgument, OpName::kNot, kOneOperand, kSub);
constexpr uint16_t kErrAnd = OpErrorWord(GenCode::kArgument, OpName::kAnd, kTwoOperands, kSub);
constexpr uint16_t kErrOr = OpErrorWord(GenCode::kArgument, OpName::kOr, kTwoOperands, kSub);
static_assert(kErrPlus == 0x9051 && kErrMinus == 0x9052 && kErrMult == 0x9053 && kErrDiv == 0x9054);
static_assert(kErrZeroDiv == 0x9154 && kErrNegate == 0x8850 && kErrAbs == 0x8859);
static_assert(kErrInc == 0x8856 && kErrDec == 0x8857 && kErrNot == 0x884D);
static_assert(kErrAnd == 0x904E && kErrOr == 0x904F);

[[nodiscard]] uint16_t Binary(Op op, uint16_t word) { return g_binary_operator_hook(uint8_t(op), word); }
[[nodiscard]] uint16_t Unary(Op op, uint16_t word) { return g_unary_operator_hook(uint8_t(op), word); }

void ClearMemo(Item* a, Item* b) {
  a->type &= uint16_t(~ItemType::kMemoBit);
  b->type &= uint16_t(~ItemType::kMemoBit);
}

[[nodiscard]] uint16_t MaxDecimals(const Item* a, const Item* b) {
  uint16_t d = a->decimals > b->decimals ? a->decimals : b->decimals;
  return d > kMaxDecimals ? kMaxDecimals : d;
}

// True when an exact integer result fits strictly inside the 32-bit range.
[[nodiscard]] bool FitsInteger(int64_t v) {
  return v > std::numeric_limits<int32_t>::min() && v < std::numeric_limits<int32_t>::max();
}

[[nodiscard]] double NumberValue(const Item* item) {
  return item->IsDouble() ? item->v.d : double(item->v.i);
}

// The whole-day offset of a number added to or taken from a date.
[[nodiscard]] int64_t DayOffset(const Item* item) {
  return item->IsDouble() ? int64_t(DoubleToInt32(item->v.d)) : int64_t(item->v.i);
}

void SetDateResult(Item* left, int64_t julian) { left->SetDate(int32_t(uint32_t(uint64_t(julian)))); }

void ToDouble(Item* item) { item->SetDouble(double(item->v.i), item->width, 0); }

// Writes a logical over the left operand and pops the right one.
uint16_t Answer(Item* left, bool value) {
  left->SetLogical(value);
  Pop();
  return 0;
}

enum class Rel : uint8_t { kExactEq, kEq, kNe, kLt, kLe, kGt, kGe };

struct RelInfo {
  Op op;
  OpName name;
  uint16_t mode;  // StringCompare mode
};
constexpr RelInfo kRel[] = {
    {Op::EXACTEQ, OpName::kExactEq, 0}, {Op::EQ, OpName::kEq, 1}, {Op::NE, OpName::kNe, 2},
    {Op::LT, OpName::kLt, 4},           {Op::LE, OpName::kLe, 8}, {Op::GT, OpName::kGt, 16},
    {Op::GE, OpName::kGe, 32},
};

[[nodiscard]] bool FromOrder(Rel rel, int c) {
  switch (rel) {
    case Rel::kExactEq:
    case Rel::kEq:
      return c == 0;
    case Rel::kNe:
      return c != 0;
    case Rel::kLt:
      return c < 0;
    case Rel::kLe:
      return c <= 0;
    case Rel::kGt:
      return c > 0;
    case Rel::kGe:
      return c >= 0;
  }
  return false;
}

template <class T>
[[nodiscard]] int Order(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

uint16_t Compare(Rel rel) {
  const RelInfo& info = kRel[int(rel)];
  Item* right = StackTop();
  Item* left = right - 1;
  ClearMemo(left, right);
  bool equality = rel == Rel::kExactEq || rel == Rel::kEq || rel == Rel::kNe;

  if (left->type != right->type) {
    if (equality && (left->IsNil() || right->IsNil())) return Answer(left, rel == Rel::kNe);
    if (!NumericCoerce()) {
      return Binary(info.op, OpErrorWord(GenCode::kArgument, info.name, kTwoOperands, kSub));
    }
    return Answer(left, FromOrder(rel, Order(left->v.d, right->v.d)));
  }

  switch (left->type) {
    case ItemType::kNil:
      if (equality) return Answer(left, rel != Rel::kNe);
      break;
    case ItemType::kInteger:
    case ItemType::kDate:
    case ItemType::kLogical:
      return Answer(left, FromOrder(rel, Order(left->v.i, right->v.i)));
    case ItemType::kDouble:
      return Answer(left, FromOrder(rel, Order(left->v.d, right->v.d)));
    case ItemType::kString: {
      int c = StringCompare(info.mode);
      return Answer(left, FromOrder(rel, c));
    }
    case ItemType::kArray:
      if (rel == Rel::kExactEq) return Answer(left, left->v.node == right->v.node);
      break;
    default:
      break;
  }
  return Binary(info.op, OpErrorWord(GenCode::kArgument, info.name, kTwoOperands, kSub));
}

}  // namespace

// --- comparison helpers ------------------------------------------------------------

bool NumericCoerce() {
  Item* right = StackTop();
  Item* left = right - 1;
  constexpr uint16_t kComparable = ItemType::kInteger | ItemType::kDouble | ItemType::kDate;
  auto comparable = [](const Item* it) {
    return it->type == ItemType::kInteger || it->type == ItemType::kDouble || it->type == ItemType::kDate;
  };
  static_assert(kComparable == 0x2A);
  if (!comparable(left) || !comparable(right)) return false;
  // Of two 32-bit types (integer and date) only one would be converted, and
  // the other read as a double: such a mix is not comparable.
  if (!left->IsDouble() && !right->IsDouble()) return false;
  if (!left->IsDouble()) ToDouble(left);
  if (!right->IsDouble()) ToDouble(right);
  return true;
}

int StringCompare(uint16_t mode) {
  const Item* right = StackTop();
  const Item* left = right - 1;
  uint32_t l = left->StrLen(), r = right->StrLen();
  uint32_t n = l < r ? l : r;
  if (n == 0) {
    if (l == r) return 0;
    if (mode == 0) return l < r ? -1 : 1;
    return r == 0 ? 0 : -1;
  }
  const char* a = left->v.node->text;
  const char* b = right->v.node->text;
  if (mode == 0) {
    int c = std::memcmp(a, b, n);
    if (c != 0) return c < 0 ? -1 : 1;
    return l < r ? -1 : (l > r ? 1 : 0);
  }
  int c = CollateCompare(std::string_view(a, n), std::string_view(b, n));
  if (c != 0) return c < 0 ? -1 : 1;
  if (SetLogical(SetId::kExact)) return l < r ? -1 : (l > r ? 1 : 0);
  return l < r ? -1 : 0;
}

// --- arithmetic ---------------------------------------------------------------------

uint16_t OpPlus() {
  Item* right = StackTop();
  Item* left = right - 1;
  if (left->type == ItemType::kInteger && right->type == ItemType::kInteger) {
    int64_t sum = int64_t(left->v.i) + right->v.i;
    if (FitsInteger(sum))
      left->SetInt(int32_t(sum));
    else
      left->SetDouble(double(sum), 0, SetNumber(SetId::kDecimals));
    Pop();
    return 0;
  }
  ClearMemo(left, right);
  if (left->IsDate() && (right->type & (ItemType::kInteger | ItemType::kDate | ItemType::kDouble))) {
    SetDateResult(left, int64_t(left->v.julian) + DayOffset(right));
    Pop();
    return 0;
  }
  if (left->IsString() && right->IsString()) {
    uint32_t l = left->StrLen(), r = right->StrLen();
    GcBody* body = StringBodyNew(uint64_t(l) + r);  // the operands stay rooted on the stack
    CopyNodeText(body->text, left->v.node->text, l);
    CopyNodeText(body->text + l, right->v.node->text, r);
    SetStringItem(left, body);
    Pop();
    return 0;
  }
  if (left->type != right->type && !NumericCoerce()) return Binary(Op::PLUS, kErrPlus);
  if (!left->IsDouble()) return Binary(Op::PLUS, kErrPlus);
  left->SetDouble(left->v.d + right->v.d, 0, MaxDecimals(left, right));
  Pop();
  return 0;
}

uint16_t OpMinus() {
  Item* right = StackTop();
  Item* left = right - 1;
  if (left->type == ItemType::kInteger && right->type == ItemType::kInteger) {
    int64_t diff = int64_t(left->v.i) - right->v.i;
    if (FitsInteger(diff))
      left->SetInt(int32_t(diff));
    else
      left->SetDouble(double(diff), left->width, MaxDecimals(left, right));
    Pop();
    return 0;
  }
  ClearMemo(left, right);
  if (left->IsDate()) {
    if (right->IsDate()) {
      int64_t days = int64_t(left->v.julian) - right->v.julian;
      left->SetInt(int32_t(uint32_t(uint64_t(days))));
      Pop();
      return 0;
    }
    if (right->IsInteger() || right->IsDouble()) {
      SetDateResult(left, int64_t(left->v.julian) - DayOffset(right));
      Pop();
      return 0;
    }
  }
  if (left->IsString() && right->IsString()) {
    uint32_t l = left->StrLen(), r = right->StrLen();
    const char* a = left->v.node->text;
    uint32_t kept = l;
    while (kept > 0 && a[kept - 1] == ' ') --kept;
    GcBody* body = StringBodyNew(uint64_t(l) + r);
    a = left->v.node->text;
    std::memcpy(body->text, a, kept);
    std::memcpy(body->text + kept, right->v.node->text, r);
    std::memset(body->text + kept + r, ' ', l - kept);
    SetStringItem(left, body);
    Pop();
    return 0;
  }
  if (left->type != right->type && !NumericCoerce()) return Binary(Op::MINUS, kErrMinus);
  if (!left->IsDouble()) return Binary(Op::MINUS, kErrMinus);
  left->SetDouble(left->v.d - right->v.d, 0, MaxDecimals(left, right));
  Pop();
  return 0;
}

uint16_t OpMult() {
  Item* right = StackTop();
  Item* left = right - 1;
  if (!left->IsNumeric() || !right->IsNumeric()) return Binary(Op::MULT, kErrMult);
  uint32_t dec = uint32_t(left->decimals) + right->decimals;
  left->SetDouble(NumberValue(left) * NumberValue(right), 0,
                  uint16_t(dec > kMaxDecimals ? kMaxDecimals : dec));
  Pop();
  return 0;
}

uint16_t OpDiv() {
  Item* right = StackTop();
  Item* left = right - 1;
  if (!left->IsNumeric() || !right->IsNumeric()) return Binary(Op::DIV, kErrDiv);
  double divisor = NumberValue(right);
  if (divisor == 0.0) return kErrZeroDiv;
  left->SetDouble(NumberValue(left) / divisor, 0, SetNumber(SetId::kDecimals));
  Pop();
  return 0;
}

uint16_t OpNegate() {
  Item* top = StackTop();
  if (top->IsInteger()) {
    if (top->v.i == std::numeric_limits<int32_t>::min())
      top->SetDouble(2147483648.0, 0, 0);
    else
      top->SetInt(-top->v.i, 0);
    return 0;
  }
  if (top->IsDouble()) {
    top->v.d = -top->v.d;
    top->width = 0;
    return 0;
  }
  return kErrNegate;
}

uint16_t OpAbs() {
  Item* top = StackTop();
  if (top->IsInteger()) {
    if (top->v.i == std::numeric_limits<int32_t>::min())
      top->SetDouble(2147483648.0, top->width, top->decimals);
    else if (top->v.i < 0)
      top->v.i = -top->v.i;
    return 0;
  }
  if (top->IsDouble()) {
    if (std::signbit(top->v.d)) top->v.d = -top->v.d;
    return 0;
  }
  return kErrAbs;
}

uint16_t OpInc() {
  Item* top = StackTop();
  if (top->IsInteger()) {
    if (top->v.i == std::numeric_limits<int32_t>::max())
      top->SetDouble(2147483648.0, top->width, 0);
    else
      ++top->v.i;
    return 0;
  }
  if (top->IsDate()) {
    top->v.julian = int32_t(uint32_t(top->v.julian) + 1u);
    return 0;
  }
  if (top->IsDouble()) {
    top->v.d += 1.0;
    return 0;
  }
  return Unary(Op::INC, kErrInc);
}

uint16_t OpDec() {
  Item* top = StackTop();
  if (top->IsInteger()) {
    if (top->v.i == std::numeric_limits<int32_t>::min())
      top->SetDouble(-2147483649.0, top->width, 0);
    else
      --top->v.i;
    return 0;
  }
  if (top->IsDate()) {
    top->v.julian = int32_t(uint32_t(top->v.julian) - 1u);
    return 0;
  }
  if (top->IsDouble()) {
    top->v.d -= 1.0;
    return 0;
  }
  return Unary(Op::DEC, kErrDec);
}

// --- logical ---------------------------------------------------------------------------

uint16_t OpNot() {
  Item* top = StackTop();
  if (top->type != ItemType::kLogical) return kErrNot;
  top->v.logical = 1 - top->v.logical;
  return 0;
}

uint16_t OpAnd() {
  Item* right = StackTop();
  Item* left = right - 1;
  if (!left->IsLogical() || !right->IsLogical()) return Binary(Op::AND, kErrAnd);
  left->v.logical &= right->v.logical;
  Pop();
  return 0;
}

uint16_t OpOr() {
  Item* right = StackTop();
  Item* left = right - 1;
  if (!left->IsLogical() || !right->IsLogical()) return Binary(Op::OR, kErrOr);
  left->v.logical |= right->v.logical;
  Pop();
  return 0;
}

// --- relational -------------------------------------------------------------------------

uint16_t OpExactEq() { return Compare(Rel::kExactEq); }
uint16_t OpEq() { return Compare(Rel::kEq); }
uint16_t OpNe() { return Compare(Rel::kNe); }
uint16_t OpLt() { return Compare(Rel::kLt); }
uint16_t OpLe() { return Compare(Rel::kLe); }
uint16_t OpGt() { return Compare(Rel::kGt); }
uint16_t OpGe() { return Compare(Rel::kGe); }

}  // namespace lv
