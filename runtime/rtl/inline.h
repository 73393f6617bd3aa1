// The inline built-in functions: the opcodes that the compilers emit for
// the most frequent functions (ASC, AT, LEN, STR, SUBSTR, TRANSFORM ...),
// the numeric conversions they share with the operator opcodes, AEVAL and
// the runtime's version text.
//
// Handler contract: an opcode with k arguments finds them in the k top
// stack items, the first argument deepest, and replaces them with its
// result (it pops k - 1 items and overwrites the remaining one); an opcode
// without arguments pushes its result. A handler that rejects its operands
// answers an operation error word and leaves the stack exactly as it found
// it, so that the interpreter can raise the error with the operands as
// ARGS, substitute a value for them or run the opcode again.
#pragma once

#include <cmath>
#include <cstdint>

#include "vm/item.h"
#include "vm/opcodes.h"
#include "vm/vm.h"

namespace lv {

// --- shared conversions (in place; false when the item does not fit) -----------
// An integer becomes a double of the same value, decimals 0, width kept.
[[nodiscard]] bool AsDouble(Item* item);
// A double becomes an integer truncated toward zero (out-of-range values
// saturate), width and decimals kept.
[[nodiscard]] bool AsInteger(Item* item);
// Of an integer and a double, the integer is widened to a double with
// decimals 0; true when the two now have the same type.
[[nodiscard]] bool MatchNumeric(Item* a, Item* b);
// The "%" operator's value: fmod's answer, a zero keeping the sign of a.
// Inline, as the interpreter loop runs it for two numbers itself.
// Whole operands below 2^53 take the integer remainder, which is exact and
// equals fmod's (a zero keeps the sign of a, as fmod's does) at a fraction
// of its cost.
// RemainderWide is its part beyond the first case, for the caller that has
// made that case's test itself and found that it does not hold.
//
// WholeRemainder is either case: the remainder of two whole numbers below
// `limit` taken in the integer type I; false when either is not whole or
// the divisor is 0.
template <class I>
[[nodiscard]] inline bool WholeRemainder(double a, double b, double limit, double* r) {
  if (!(std::fabs(a) < limit && std::fabs(b) < limit)) return false;
  const auto whole_a = I(a), whole_b = I(b);
  if (double(whole_a) != a || double(whole_b) != b || whole_b == 0) return false;
  const auto q = double(whole_a % whole_b);
  *r = q == 0 ? std::copysign(0.0, a) : q;
  return true;
}
[[nodiscard]] inline double RemainderWide(double a, double b) {
  double r;
  if (WholeRemainder<int64_t>(a, b, 9007199254740992.0, &r)) return r;  // below 2^53
  return std::fmod(a, b);
}
[[nodiscard]] inline double Remainder(double a, double b) {
  // Within 32 bits the narrower division is several times quicker.
  double r;
  if (WholeRemainder<int32_t>(a, b, 2147483648.0, &r)) return r;  // below 2^31
  return RemainderWide(a, b);
}

// Remainder's answer for a dividend `a` and a whole divisor of magnitude
// `m`, 0 < m < 2^53 (the sign of a divisor takes no part in a remainder):
// the exact remainder of a whole a below 2^53, with the sign of a (a zero
// too), and fmod's otherwise. The remainder is taken of a's magnitude,
// within 32 bits by the narrower division, and of a power of two by a mask.
[[nodiscard]] inline double RemainderByWhole(double a, uint64_t m) {
  const double size = std::fabs(a);
  if (size < 9007199254740992.0) {
    const auto n = uint64_t(int64_t(size));
    if (double(int64_t(n)) == size) {
      uint64_t r;
      if ((n | m) >> 32 == 0) {
        r = uint32_t(n) % uint32_t(m);
      } else if ((m & (m - 1)) == 0) {
        r = n & (m - 1);
      } else {
        r = n % m;
      }
      const auto d = double(int64_t(r));
      return std::signbit(a) ? -d : d;
    }
  }
  return std::fmod(a, double(int64_t(m)));
}

// INT's value of a double. The factor lifts values such as 0.29 * 100, a
// unit in the last place short of a whole number, to that number before
// truncating. From 2^52 up every double is whole, and the factor would only
// move it to another whole number, so it is left out there (an infinity
// and a NaN too). Below 2^52 the lifted value is below 2^52 + 1, so the
// 64-bit conversion truncates it exactly, and the sign put back keeps the
// negative zero of a value between -1 and 0: the truncation's own answer
// without its test of the range. Inline, as the interpreter loop runs INT
// of a number itself.
[[nodiscard]] inline double IntOfDouble(double d) {
  if (!(std::fabs(d) < 4503599627370496.0)) return d;
  return std::copysign(double(int64_t(d * 1.0000000000000002)), d);
}

// SUBSTR's start rule: 1-based s > 0 counts from the left, s < 0 from the
// right end, 0 is the first character; the answer lies in [0, length].
[[nodiscard]] inline uint32_t SubstrPosition(uint32_t length, int32_t s) {
  int64_t pos;
  if (s > 0) {
    pos = int64_t(s) - 1;
    if (pos > length) pos = length;
  } else if (s < 0) {
    pos = int64_t(length) + s;
  } else {
    pos = 0;
  }
  return pos < 0 ? 0 : uint32_t(pos);
}
// SUBSTR's count rule: a negative count takes nothing, one beyond the
// `rest` after the start takes the rest.
[[nodiscard]] inline uint32_t SubstrCount(uint32_t rest, int32_t k) {
  return k < 0 ? 0 : (uint32_t(k) > rest ? rest : uint32_t(k));
}

// The string "-" operator: `left` becomes its text without trailing blanks,
// then the right text, then the removed blanks. Both must be strings; the
// result replaces `left`. False when the result would be too long.
[[nodiscard]] bool StringMinus(Item* left, const Item* right);

// The value of an item as TRANSFORM takes it (strings borrowed from the
// item); false for the types TRANSFORM refuses.
struct PictureValue;
[[nodiscard]] bool ToPictureValue(const Item* x, PictureValue* out);

// Longest string an inline function makes; longer results are an operand
// error of the function rather than a wrapped size. It also keeps every
// length representable as LEN's 32-bit signed answer.
inline constexpr uint32_t kMaxStringLength = 0x7FFFFFFF;

// --- the handlers, by family -----------------------------------------------------
// Strings (inline_strings.cpp).
[[nodiscard]] uint16_t OpAsc();
[[nodiscard]] uint16_t OpAt();
[[nodiscard]] uint16_t OpChr();
[[nodiscard]] uint16_t OpInstr();
[[nodiscard]] uint16_t OpLeft();
[[nodiscard]] uint16_t OpLen();
[[nodiscard]] uint16_t OpLower();
[[nodiscard]] uint16_t OpLTrim();
[[nodiscard]] uint16_t OpReplicate();
[[nodiscard]] uint16_t OpSpace();
[[nodiscard]] uint16_t OpSubstr2();
[[nodiscard]] uint16_t OpSubstr3();
[[nodiscard]] uint16_t OpTrim();
[[nodiscard]] uint16_t OpUpper();
// Numbers (inline_numbers.cpp).
[[nodiscard]] uint16_t OpExp();
[[nodiscard]] uint16_t OpPower();
[[nodiscard]] uint16_t OpInt();
[[nodiscard]] uint16_t OpLog();
[[nodiscard]] uint16_t OpMax();
[[nodiscard]] uint16_t OpMin();
[[nodiscard]] uint16_t OpMod();
[[nodiscard]] uint16_t OpRound();
[[nodiscard]] uint16_t OpSqrt();
[[nodiscard]] uint16_t OpStr1();
[[nodiscard]] uint16_t OpStr2();
[[nodiscard]] uint16_t OpStr3();
[[nodiscard]] uint16_t OpVal();
[[nodiscard]] uint16_t OpWord();
// Dates and the clock (inline_dates.cpp).
[[nodiscard]] uint16_t OpCDow();
[[nodiscard]] uint16_t OpCMonth();
[[nodiscard]] uint16_t OpCtod();
[[nodiscard]] uint16_t OpDate();
[[nodiscard]] uint16_t OpDay();
[[nodiscard]] uint16_t OpDow();
[[nodiscard]] uint16_t OpDtoc();
[[nodiscard]] uint16_t OpDtos();
[[nodiscard]] uint16_t OpMonth();
[[nodiscard]] uint16_t OpYear();
[[nodiscard]] uint16_t OpSeconds();
[[nodiscard]] uint16_t OpTime();
// Everything else (inline_misc.cpp). AADD (155) is the item heap's
// (vm/operators.h), installed with the interpreter's own opcodes.
[[nodiscard]] uint16_t OpEmpty();
[[nodiscard]] uint16_t OpValType();
[[nodiscard]] uint16_t OpTransform();
[[nodiscard]] uint16_t OpCol();
[[nodiscard]] uint16_t OpRow();
[[nodiscard]] uint16_t OpSetPos();

// The family as one table: opcode and handler (AADD aside).
struct InlineOpcode {
  Op op;
  OpHandler handler;
};
extern const InlineOpcode kInlineOpcodes[];
extern const uint32_t kInlineOpcodeCount;

// Installs every handler of the family into the interpreter's dispatch
// table; called once by VmInit.
void RegisterInlineOpcodes();

// The product banner ("Lumivar 3.0" with the build date and time) as a
// static text; with `with_language` the banner is followed by the language
// of the runtime's texts and the collation's name.
[[nodiscard]] const char* RuntimeVersionText(int with_language);

}  // namespace lv
