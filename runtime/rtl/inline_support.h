// What the inline function handlers share: operand access on the stack,
// numeric reads that leave the operands untouched (so that a rejected
// opcode finds them as they were), error words and result strings.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "rtl/error.h"
#include "rtl/text.h"
#include "vm/api.h"
#include "vm/gc.h"
#include "vm/gc_node.h"
#include "vm/vm.h"

namespace lv::inl {

// Operand `index` (0 = first) of a handler with `count` operands.
[[nodiscard]] inline Item* Arg(int count, int index) { return g_stack.top - (count - 1 - index); }

// The text of a string item; every other item takes ItemString, with its
// fatal error for an item without text.
[[nodiscard]] inline std::string_view Text(const Item* item) {
  const bool node_text = item->IsString() && item->v.node != nullptr;
  return {node_text ? item->v.node->text : ItemString(item), item->StrLen()};
}

// A count, width or position: doubles truncate toward zero, values out of
// the 32-bit range saturate.
[[nodiscard]] inline int32_t IntValue(const Item* item) {
  if (!item->IsDouble()) return item->v.i;
  const double d = item->v.d;
#if defined(__SSE2__)
  // The processor's truncation is DoubleToInt32's own answer wherever it
  // is not INT32_MIN, which it answers for NaN and every value beyond the
  // range; those take the function, as does INT32_MIN itself.
  const int32_t truncated = _mm_cvttsd_si32(_mm_set_sd(d));
  if (truncated != INT32_MIN) return truncated;
#else
  // Within the range the cast is DoubleToInt32's own answer; NaN and the
  // values beyond it take the function.
  if (d > -2147483649.0 && d < 2147483648.0) return int32_t(d);
#endif
  return DoubleToInt32(d);
}
// A repeat count or length, kept exact beyond the 32-bit range so that
// huge requests are refused instead of wrapped.
[[nodiscard]] inline int64_t CountValue(const Item* item) {
  if (!item->IsDouble()) return item->v.i;
  const double d = item->v.d;
  if (d != d) return 0;
  if (d >= 9.0e18) return INT64_MAX;
  if (d <= -9.0e18) return INT64_MIN;
  return int64_t(d);
}
[[nodiscard]] inline double DoubleValue(const Item* item) {
  return item->IsDouble() ? item->v.d : double(item->v.i);
}

// The family's usual error word: argument error, can substitute.
[[nodiscard]] constexpr uint16_t ArgError(OpName name, uint16_t operands) {
  return OpErrorWord(GenCode::kArgument, name, operands, {.substitute = true});
}

inline void PopN(int n) {
  while (n-- > 0) Pop();
}

// The handler's result replaces its `count` operands.
inline void Result(int count, const Item& value) {
  Item* first = Arg(count, 0);
  *first = value;
  PopN(count - 1);
}

// A new string of n bytes for the caller to fill, then moved into a stack
// slot. The node may collect before it is made, while the operands (which
// the caller may still read while filling) are rooted on the stack; the
// new node itself is rooted by nothing until it is placed, so nothing may
// allocate between making it and placing the answer.
class NewString {
 public:
  explicit NewString(uint32_t n) : body_(StringBodyNew(n)) {}
  NewString(const NewString&) = delete;
  NewString& operator=(const NewString&) = delete;
  [[nodiscard]] char* data() const { return body_->text; }
  // The finished string, to be placed before anything else allocates.
  [[nodiscard]] Item Take() {
    Item made;
    SetStringItem(&made, body_);
    return made;
  }
  // The string replaces the handler's `count` operands.
  void Finish(int count) {
    SetStringItem(Arg(count, 0), body_);
    PopN(count - 1);
  }

 private:
  GcBody* body_;
};

// A new string holding a copy of `bytes` replaces the `count` operands;
// `bytes` may point into one of them.
inline void ResultString(int count, std::string_view bytes) {
  NewString s(uint32_t(bytes.size()));
  if (!bytes.empty()) std::memcpy(s.data(), bytes.data(), bytes.size());
  s.Finish(count);
}

}  // namespace lv::inl
