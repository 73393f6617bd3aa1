// The printing library's native symbol block.
#define LV_NATIVES_DEF "print/natives.def"
#define LV_NATIVES_NAME kNatives_print
#include "vm/native_block.h"
