// A size that overflows 32 bits together with the block header ends the
// program with fatal error 5304 instead of making a small block. Run with
// the case name; the test expects the fatal error's text, so surviving the
// call fails it.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "vm/memory.h"
#include "vm/vm.h"

int main(int argc, char** argv) {
  using namespace lv;
  platform::MarkStackBase();
  if (argc < 2 || RuntimeInit() != 0) return 2;
  const size_t size = size_t(UINT32_MAX) - 4;  // fits 32 bits alone, not with the header
  const char* which = argv[1];
  void* p = nullptr;
  if (!std::strcmp(which, "alloc")) {
    p = MemAlloc(size);
  } else if (!std::strcmp(which, "zero")) {
    p = MemAllocZero(size);
  } else if (!std::strcmp(which, "realloc")) {
    p = MemRealloc(MemAlloc(8), size);
  }
  std::printf("survived %s: %p\n", which, p);
  return 0;
}
