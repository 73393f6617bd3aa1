// Shutdown frees every block still held: allocates, resizes and frees
// blocks, leaves some held, shuts the allocator down, and exits 0 when
// nothing is counted as held afterwards. Under the sanitizers the leak
// check at exit also fails the program if a block was not returned.
#include <cstdint>

#include "platform/platform.h"
#include "vm/memory.h"

int main() {
  lv::platform::MarkStackBase();
  if (lv::MemHeapCreate() != 0) return 1;
  void* held[64];
  for (int i = 0; i < 64; ++i) held[i] = lv::MemAlloc(size_t(i) * 37);
  for (int i = 0; i < 64; i += 3) held[i] = lv::MemRealloc(held[i], 5000);
  for (int i = 1; i < 64; i += 4) lv::MemFree(held[i]);
  if (lv::MemBytesInUse() == 0) return 1;
  if (lv::MemShutdown(7) != 7) return 1;
  return lv::MemBytesInUse() == 0 ? 0 : 1;
}
