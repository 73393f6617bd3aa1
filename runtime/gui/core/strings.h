// Texts on the runtime heap (NUL-terminated, MemAlloc), as the windowing
// library keeps its names and captions.
#pragma once

#include <cstdint>

namespace lv {

// A copy of text (null counts as ""), reusing and resizing `old` when given.
[[nodiscard]] char* StrAssign(char* old, const char* text);
// `text` (null counts as "") resized with `suffix` appended.
[[nodiscard]] char* StrAppend(char* text, const char* suffix);
// -1, 0 or 1 over n bytes, each upper-cased with the runtime's Latin-1 map
// and compared as a signed 8-bit value.
[[nodiscard]] int StrCompareNoCase(const char* a, const char* b, uint32_t n);

}  // namespace lv
