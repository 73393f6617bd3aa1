// The standard-output handle on POSIX: descriptor 1.
#include "platform/platform.h"

namespace lv::platform {

FileHandle StdOutput() { return 1; }

}  // namespace lv::platform
