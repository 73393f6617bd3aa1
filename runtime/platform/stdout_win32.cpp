// The standard-output handle on Windows; a program without a console has
// none, and writes to it then fail quietly.
#include <windows.h>

#include "platform/platform.h"

namespace lv::platform {

FileHandle StdOutput() { return FileHandle(GetStdHandle(STD_OUTPUT_HANDLE)); }

}  // namespace lv::platform
