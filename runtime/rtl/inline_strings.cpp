// The inline string functions: ASC, AT, $, CHR, LEFT, LEN, LOWER, UPPER,
// LTRIM, TRIM, REPLICATE, SPACE and SUBSTR, and the string form of "-".
#include <cstring>

#include "rtl/inline.h"
#include "rtl/inline_support.h"

namespace lv {

using inl::Arg;
using inl::ArgError;
using inl::IntValue;
using inl::NewString;
using inl::ResultString;
using inl::Text;

namespace {

// 0-based position of the first occurrence of `needle`, or -1 (also for an
// empty needle). After a partial match the search restarts one position
// after the partial match began.
int64_t Find(std::string_view needle, std::string_view hay) {
  // string_view::find would report an empty needle at position 0, so it is turned away first. That
  // makes AT answer 0 and "$" answer false for it.
  if (needle.empty()) return -1;
  const size_t at = hay.find(needle);
  return at == std::string_view::npos ? -1 : int64_t(at);
}

bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// Maps byte by byte, so the result has exactly the operand's length. The operand stays on the
// stack until Finish, which keeps the text being read alive.
uint16_t CaseMap(OpName name, uint8_t (*map)(uint8_t)) {
  Item* s = Arg(1, 0);
  if (!s->IsString()) return ArgError(name, 1);
  std::string_view text = Text(s);
  NewString out(uint32_t(text.size()));
  for (size_t i = 0; i < text.size(); ++i) out.data()[i] = char(map(uint8_t(text[i])));
  out.Finish(1);
  return 0;
}

// Serves both forms of SUBSTR: `count` is the number of operands, and without a third one the
// result runs to the end of the text.
uint16_t Substr(int count) {
  Item* s = Arg(count, 0);
  Item* start = Arg(count, 1);
  Item* len = count == 3 ? Arg(count, 2) : nullptr;
  if (!s->IsString() || !start->IsNumeric() || (len && !len->IsNumeric())) {
    return ArgError(OpName::kSubstr, uint16_t(count));
  }
  std::string_view text = Text(s);
  uint32_t pos = SubstrPosition(uint32_t(text.size()), IntValue(start));
  // This needs a position no greater than the length, since the unsigned subtraction would wrap
  // otherwise. A position equal to the length gives an empty result.
  uint32_t rest = uint32_t(text.size()) - pos;
  uint32_t n = rest;
  if (len) {
    n = SubstrCount(rest, IntValue(len));
  }
  NewString out(n);
  CopyNodeText(out.data(), text.data() + pos, n);
  out.Finish(count);
  return 0;
}

}  // namespace

// Joins the strings and moves the left one's trailing spaces to the end: "ab  " minus "cd" keeps 2
// characters, adds "cd" and then 2 spaces, giving "abcd  ". The total length is that of both
// operands. False means the result would be too long, and `left` is then unchanged.
bool StringMinus(Item* left, const Item* right) {
  std::string_view a = Text(left);
  std::string_view b = Text(right);
  // The sum is formed in 64 bits so that it cannot wrap before the comparison.
  if (uint64_t(a.size()) + b.size() > kMaxStringLength) return false;
  size_t kept = a.size();
  while (kept > 0 && a[kept - 1] == ' ') --kept;
  NewString out(uint32_t(a.size() + b.size()));
  char* d = out.data();
  std::memcpy(d, a.data(), kept);
  if (!b.empty()) std::memcpy(d + kept, b.data(), b.size());
  std::memset(d + kept + b.size(), ' ', a.size() - kept);
  *left = out.Take();
  return true;
}

uint16_t OpAsc() {
  Item* s = Arg(1, 0);
  if (!s->IsString()) return ArgError(OpName::kAsc, 1);
  std::string_view text = Text(s);
  // The cast to uint8_t keeps bytes above 127 positive, so byte 200 answers 200 even where char is
  // signed.
  s->SetInt(text.empty() ? 0 : uint8_t(text[0]), 10);
  return 0;
}

uint16_t OpAt() {
  Item* needle = Arg(2, 0);
  Item* hay = Arg(2, 1);
  if (!needle->IsString() || !hay->IsString()) return ArgError(OpName::kAt, 2);
  Item r;
  // Adding 1 turns the 0-based position into AT's 1-based one and "not found" (-1) into 0: "b" in
  // "abc" gives 2.
  r.SetInt(int32_t(Find(Text(needle), Text(hay)) + 1), 10);
  inl::Result(2, r);
  return 0;
}

uint16_t OpInstr() {
  Item* needle = Arg(2, 0);
  Item* hay = Arg(2, 1);
  if (!needle->IsString() || !hay->IsString()) return ArgError(OpName::kInstr, 2);
  Item r;
  r.SetLogical(Find(Text(needle), Text(hay)) >= 0);
  inl::Result(2, r);
  return 0;
}

uint16_t OpChr() {
  Item* n = Arg(1, 0);
  if (!n->IsNumeric()) return ArgError(OpName::kChr, 1);
  // The code wraps modulo 256: 321 gives byte 65 and -1 gives byte 255.
  const char byte = char(uint8_t(uint32_t(IntValue(n)) & 0xFF));
  ResultString(1, std::string_view(&byte, 1));
  return 0;
}

uint16_t OpLeft() {
  Item* s = Arg(2, 0);
  Item* n = Arg(2, 1);
  if (!s->IsString() || !n->IsNumeric()) return ArgError(OpName::kLeft, 2);
  std::string_view text = Text(s);
  int32_t k = IntValue(n);
  // The sign is tested first because a negative count cast to unsigned would look huge and return
  // the whole string. Zero and negative counts fall through to an empty result.
  if (k > 0 && uint32_t(k) >= text.size()) {
    // The string itself is the answer; as a result it is no memo.
    s->type = ItemType::kString;
    inl::PopN(1);
    return 0;
  }
  ResultString(2, text.substr(0, k > 0 ? uint32_t(k) : 0));
  return 0;
}

uint16_t OpLen() {
  Item* x = Arg(1, 0);
  uint32_t n;
  if (x->IsString()) {
    n = x->StrLen();
  } else if (x->IsArray()) {
    n = ArrayLen(x);
  } else {
    return ArgError(OpName::kLen, 1);
  }
  // The length is capped before the cast, which matters for arrays, as their element count is not
  // bound by the string limit.
  x->SetInt(int32_t(n > kMaxStringLength ? kMaxStringLength : n), 10);
  return 0;
}

uint16_t OpLower() { return CaseMap(OpName::kLower, LowerChar); }
uint16_t OpUpper() { return CaseMap(OpName::kUpper, UpperChar); }

// Strips tabs as well as spaces, unlike OpTrim, which removes spaces only and stops at a trailing
// tab.
uint16_t OpLTrim() {
  Item* s = Arg(1, 0);
  if (!s->IsString()) return ArgError(OpName::kLTrim, 1);
  std::string_view text = Text(s);
  size_t i = 0;
  while (i < text.size() && IsBlankOrTab(text[i])) ++i;
  ResultString(1, text.substr(i));
  return 0;
}

uint16_t OpTrim() {
  Item* s = Arg(1, 0);
  if (!s->IsString()) return ArgError(OpName::kTrim, 1);
  std::string_view text = Text(s);
  size_t n = text.size();
  while (n > 0 && text[n - 1] == ' ') --n;
  ResultString(1, text.substr(0, n));
  return 0;
}

uint16_t OpReplicate() {
  Item* s = Arg(2, 0);
  Item* n = Arg(2, 1);
  if (!s->IsString() || !n->IsNumeric()) return ArgError(OpName::kReplicate, 2);
  const int64_t times = inl::CountValue(n);
  const uint64_t unit = s->StrLen();
  // An empty unit must leave here, because the limit check below divides by its length.
  if (times <= 0 || unit == 0) {
    ResultString(2, {});
    return 0;
  }
  // Dividing the limit avoids a product that could overflow for a huge count. If the limit were 10
  // and the unit 3 bytes, 10 / 3 = 3 repeats would pass and 4 would be refused.
  if (uint64_t(times) > kMaxStringLength / unit) return ArgError(OpName::kReplicate, 2);
  NewString out(uint32_t(unit * uint64_t(times)));
  const char* src = ItemString(s);
  for (int64_t i = 0; i < times; ++i) std::memcpy(out.data() + uint64_t(i) * unit, src, unit);
  out.Finish(2);
  return 0;
}

uint16_t OpSpace() {
  Item* n = Arg(1, 0);
  if (!n->IsNumeric()) return ArgError(OpName::kSpace, 1);
  int64_t count = inl::CountValue(n);
  if (count < 0) count = 0;
  // The check comes before the count is narrowed to 32 bits, so a huge request is refused and does
  // not wrap to a small one. Negative counts have already become 0 and give an empty string.
  if (count > int64_t(kMaxStringLength)) return ArgError(OpName::kSpace, 1);
  NewString out{uint32_t(count)};
  std::memset(out.data(), ' ', uint32_t(count));
  out.Finish(1);
  return 0;
}

uint16_t OpSubstr2() { return Substr(2); }
uint16_t OpSubstr3() { return Substr(3); }

}  // namespace lv
