// Helpers for tests that drive the item heap, the operators and the
// built-in function interface directly on the evaluation stack.
#pragma once

#include <doctest.h>

#include <cstring>
#include <string_view>

#include "vm/api.h"
#include "vm/gc.h"
#include "vm/vm.h"

// The build has no exceptions, so doctest's REQUIRE is not available: this
// records the failure and leaves the enclosing function.
#define LV_REQUIRE(...)                      \
  do {                                       \
    if (!(__VA_ARGS__)) {                    \
      FAIL_CHECK("required: " #__VA_ARGS__); \
      return;                                \
    }                                        \
  } while (0)

namespace lv::test {

// Restores the stack top and ReturnItem when a test case ends.
class StackScope {
 public:
  StackScope() : top_(g_stack.top), frame_(g_vm.frame), params_(g_vm.param_count) {}
  ~StackScope() {
    while (g_stack.top > top_) Pop();
    g_vm.frame = frame_;
    g_vm.param_count = params_;
    ReturnItem()->SetNil();
  }

 private:
  Item* top_;
  uint32_t frame_;
  uint16_t params_;
};

// A value to push, written as a table entry.
struct Val {
  enum Kind { kNil, kInt, kDbl, kDate, kLog, kStr, kMemo } kind = kNil;
  double num = 0;
  uint16_t width = 0;
  uint16_t dec = 0;
  const char* text = "";
};
inline Val Nil() { return {}; }
inline Val Int(int32_t v, uint16_t w = 0) { return {Val::kInt, double(v), w, 0, ""}; }
inline Val Dbl(double v, uint16_t w, uint16_t d) { return {Val::kDbl, v, w, d, ""}; }
inline Val Date(int32_t julian) { return {Val::kDate, double(julian), 0, 0, ""}; }
inline Val Log(bool b) { return {Val::kLog, b ? 1.0 : 0.0, 0, 0, ""}; }
inline Val Str(const char* s) { return {Val::kStr, 0, 0, 0, s}; }
inline Val Memo(const char* s) { return {Val::kMemo, 0, 0, 0, s}; }

inline Item* Push(const Val& v) {
  Item* slot = PushChecked();
  slot->Clear();
  switch (v.kind) {
    case Val::kNil:
      break;
    case Val::kInt:
      slot->SetInt(int32_t(v.num), v.width);
      break;
    case Val::kDbl:
      slot->SetDouble(v.num, v.width, v.dec);
      break;
    case Val::kDate:
      slot->SetDate(int32_t(v.num));
      break;
    case Val::kLog:
      slot->SetLogical(v.num != 0);
      break;
    case Val::kStr:
    case Val::kMemo:
      StringNew(slot, v.text);
      if (v.kind == Val::kMemo) slot->type = ItemType::kMemo;
      break;
  }
  return slot;
}

[[nodiscard]] inline std::string_view Text(const Item* item) {
  return std::string_view(item->v.node->text, item->StrLen());
}

// Checks that an item holds the value a table entry describes.
inline void CheckItem(const Item* got, const Val& want) {
  switch (want.kind) {
    case Val::kNil:
      CHECK(got->type == ItemType::kNil);
      break;
    case Val::kInt:
      LV_REQUIRE(got->type == ItemType::kInteger);
      CHECK(got->v.i == int32_t(want.num));
      CHECK(got->width == want.width);
      break;
    case Val::kDbl:
      LV_REQUIRE(got->type == ItemType::kDouble);
      CHECK(got->v.d == doctest::Approx(want.num));
      CHECK(got->width == want.width);
      CHECK(got->decimals == want.dec);
      break;
    case Val::kDate:
      LV_REQUIRE(got->type == ItemType::kDate);
      CHECK(got->v.julian == int32_t(want.num));
      break;
    case Val::kLog:
      LV_REQUIRE(got->type == ItemType::kLogical);
      CHECK(got->v.logical == int32_t(want.num));
      break;
    case Val::kStr:
    case Val::kMemo:
      LV_REQUIRE(got->type == (want.kind == Val::kMemo ? ItemType::kMemo : ItemType::kString));
      CHECK(Text(got) == want.text);
      break;
  }
}

// Runs a native function on a frame holding the given arguments, as the
// call protocol lays it out (symbol slot, SELF, parameters).
template <class Fn>
void WithParams(std::initializer_list<Val> args, Fn&& body) {
  StackScope scope;
  PushChecked()->Clear();  // the frame's symbol slot
  uint32_t frame = uint32_t(g_stack.top - g_stack.base);
  PushChecked()->Clear();  // SELF
  for (const Val& a : args) Push(a);
  g_vm.frame = frame;
  g_vm.param_count = uint16_t(args.size());
  body();
}

}  // namespace lv::test
