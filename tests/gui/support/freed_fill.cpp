// Linked into the windowing library's test programs only: every block
// freed is filled and held back from reuse for a while (MemQuarantine),
// so that a list, link or field still pointing at a destroyed object reads
// the fill and fails at once in the make-and-destroy loops, rather than
// reading a new object that took the same place.
#include <cstddef>

#include "vm/memory.h"

namespace {

constexpr size_t kHeldBytes = size_t(8) << 20;

const bool g_holding = [] {
  lv::MemQuarantine(kHeldBytes);
  return true;
}();

}  // namespace
