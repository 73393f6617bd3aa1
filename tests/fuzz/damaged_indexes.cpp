// Fuzzes the index drivers with damaged NTX files and CDX bags (the input
// layout is in tests/unit/damaged_indexes.h): they are opened, walked,
// sought and updated. Any error is fine; a crash or a hang is not: loops
// of pages and of siblings must end. LV_FUZZ_INDEX=ntx or cdx keeps every
// input to one driver.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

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
  static const char* only = std::getenv("LV_FUZZ_INDEX");
  if (only != nullptr && size > 0) {
    std::vector<uint8_t> copy(data, data + size);
    copy[0] = std::strcmp(only, "cdx") == 0 ? 1 : 0;
    (void)lv::RunDamagedIndex(copy.data(), copy.size());
    return 0;
  }
  (void)lv::RunDamagedIndex(data, size);
  return 0;
}
