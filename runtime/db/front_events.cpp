// SetEventBlocks: hands up to eight event blocks to the DBF driver, which
// gives them to the next area it opens or creates.
#include "db/dbf/dbf.h"
#include "db/front_support.h"

namespace lv {

void SetEventBlocks() {
  for (uint16_t i = 1; i <= 8; ++i) SetPendingEventBlock(i, ParamGet(i));
}

}  // namespace lv
