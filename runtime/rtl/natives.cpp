// The runtime library's native symbol block.
#define LV_NATIVES_DEF "rtl/natives.def"
#define LV_NATIVES_NAME kNatives_rtl
#include "vm/native_block.h"
