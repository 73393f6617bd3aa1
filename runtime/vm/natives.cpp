// The virtual machine's native symbol block.
#define LV_NATIVES_DEF "vm/natives.def"
#define LV_NATIVES_NAME kNatives_vm
#include "vm/native_block.h"
