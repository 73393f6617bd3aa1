// The database layer's native symbol block.
#define LV_NATIVES_DEF "db/natives.def"
#define LV_NATIVES_NAME kNatives_db
#include "vm/native_block.h"
