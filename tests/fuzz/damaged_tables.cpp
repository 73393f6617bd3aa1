// Fuzzes the table drivers with damaged DBF, DBT and FPT files (the input
// layout is in tests/unit/damaged_tables.h). Any error is fine; a crash, a
// hang or an allocation beyond what the files' sizes justify is not
// (scripts/fuzz runs this target with a small malloc limit).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "../unit/damaged_tables.h"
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
  (void)lv::RunDamagedInput(data, size);
  return 0;
}
