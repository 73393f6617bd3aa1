// Fuzzes the macro compiler: any text, in both modes, must compile to
// pcode that ends with ENDPROC or be refused, without a crash, a hang or
// a leak. Index files carry such texts, so they are outside input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"
#include "rtl/macro/macro.h"
#include "vm/memory.h"
#include "vm/opcodes.h"
#include "vm/vm.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  lv::platform::MarkStackBase();
  if (lv::RuntimeInit() != 0) {
    std::fputs("the runtime did not start\n", stderr);
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (bool assign : {false, true}) {
    uint32_t n = 0;
    uint8_t* code = lv::MacroCompile(text, &n, assign);
    if (code == nullptr) continue;
    if (n == 0 || code[n - 1] != uint8_t(lv::Op::ENDPROC)) std::abort();
    lv::MemFree(code);
  }
  return 0;
}
