// The unit-test executable: starts the runtime as a program would (its INIT
// procedures included, but no start procedure), runs the test cases and
// shuts the runtime down again.
#define DOCTEST_CONFIG_IMPLEMENT
#include <doctest.h>

#include <cstdio>

#include "platform/platform.h"
#include "vm/vm.h"

int main(int argc, char** argv) {
  lv::platform::MarkStackBase();
  if (lv::RuntimeInit() != 0) {
    std::fputs("the runtime did not start\n", stderr);
    return 1;
  }
  (void)lv::RunMain(false);
  doctest::Context context(argc, argv);
  int result = context.run();
  (void)lv::RuntimeExit(0);
  return result;
}
