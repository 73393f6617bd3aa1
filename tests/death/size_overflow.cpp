// Sizes that do not fit 32 bits end the program with the allocator's fatal
// error 5304 instead of making a small block. Run with the case name; the
// test expects the fatal error's text, so surviving the call fails it.
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "vm/api.h"
#include "vm/operators.h"

int main(int argc, char** argv) {
  using namespace lv;
  platform::MarkStackBase();
  if (argc < 2 || RuntimeInit() != 0) return 2;
  static const char kText[] = "x";
  const char* which = argv[1];
  if (!std::strcmp(which, "buffer")) {
    (void)RetStringBuffer(0xFFFFFFFFu);
  } else if (!std::strcmp(which, "concat")) {
    // Two strings whose lengths add up past 32 bits; their bytes are never read.
    for (int i = 0; i < 2; ++i) {
      StaticStringNew(kText, 0x80000000u);
      *PushChecked() = *ReturnItem();
    }
    (void)OpPlus();
  } else if (!std::strcmp(which, "array")) {
    (void)ArrayNew(0x10000000u);  // 16-byte items: 4 GB
  } else if (!std::strcmp(which, "grow")) {
    (void)ArrayNew(1);
    Item* a = PushChecked();
    *a = *ReturnItem();
    (void)ArrayGrowBy(a, 0x7FFFFFFF);
  }
  std::printf("survived %s\n", which);
  return 0;
}
