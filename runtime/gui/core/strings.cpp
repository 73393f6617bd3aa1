// Runtime-heap texts of the windowing library.
#include "gui/core/strings.h"

#include <cstring>

#include "rtl/text.h"
#include "vm/memory.h"

namespace lv {

char* StrAssign(char* old, const char* text) {
  if (text == nullptr) text = "";
  size_t n = std::strlen(text);
  auto* out = static_cast<char*>(old != nullptr ? MemRealloc(old, n + 1) : MemAlloc(n + 1));
  std::memcpy(out, text, n + 1);
  return out;
}

char* StrAppend(char* text, const char* suffix) {
  if (suffix == nullptr) suffix = "";
  size_t n = text != nullptr ? std::strlen(text) : 0;
  size_t m = std::strlen(suffix);
  auto* out = static_cast<char*>(text != nullptr ? MemRealloc(text, n + m + 1) : MemAlloc(n + m + 1));
  std::memcpy(out + n, suffix, m + 1);
  return out;
}

int StrCompareNoCase(const char* a, const char* b, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) {
    auto x = int8_t(UpperChar(uint8_t(a[i])));
    auto y = int8_t(UpperChar(uint8_t(b[i])));
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

}  // namespace lv
