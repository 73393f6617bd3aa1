// The windowing library's native symbol block.
#define LV_NATIVES_DEF "gui/natives.def"
#define LV_NATIVES_NAME kNatives_gui
#include "vm/native_block.h"
