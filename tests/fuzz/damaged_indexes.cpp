// Fuzzes the index drivers with damaged NTX files and CDX bags (the input
// layout is in tests/unit/damaged_indexes.h): they are opened, walked,
// sought and updated. Any error is fine; a crash or a hang is not: loops
// of pages and of siblings must end.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "../unit/damaged_indexes.h"
#include "platform/platform.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  lv::platform::MarkStackBase();
  if (lv::RuntimeInit() != 0) {
    std::fputs("the runtime did not start\n", stderr);
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)lv::RunDamagedIndex(data, size);
  return 0;
}
