// The process entry of every program: hands over to the runtime.
#include "platform/platform.h"
#include "vm/vm.h"

int main(int argc, char** argv) {
  lv::platform::MarkStackBase();
  lv::ProgramEntry(argc, argv);
}
