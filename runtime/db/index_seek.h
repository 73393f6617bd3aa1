// How a key seek of an index driver ends, the same under NTX and CDX: the
// table goes to the record that the tree search reached, and when SET
// DELETED or a filter hides it the search goes on to the visible records
// around it. A hard seek is found on the first visible record whose key
// equals the search key (over the search length), in the direction in
// which the rest of the equal keys lie from the one reached; when none is
// visible it fails at the phantom record. A soft seek that finds no
// visible equal key stops on the next visible record after the equal
// keys.
#pragma once

#include <cstdint>

#include "db/dbf/dbf.h"
#include "rtl/settings.h"

namespace lv {

// `go` moves the table first (the driver's parent GoToRecord, which keeps
// the order's position on the key reached); `record` is the
// search's answer (0 past the end); `equal` tells whether its key equals
// the search key; `rest` is the reading direction (+1 or -1) from it to
// the other equal keys; `matches` answers whether the current record's
// key equals the search key. Sets *found; answers a status.
template <class Matches>
uint16_t IndexSeekSettle(DbfWorkArea* area, uint16_t (*go)(WorkArea*, uint32_t), uint32_t record, bool equal,
                         bool soft, int32_t rest, Matches matches, uint32_t* found) {
  *found = 0;
  uint16_t status = go(area, record);
  if (status != 0) return status;
  const bool filtered = SetLogical(SetId::kDeleted) || area->filter_block != nullptr;
  if (filtered && area->on_record) {
    status = area->methods->SkipFilter(area, equal ? rest : 1);
    if (status != 0) return status;
    if (equal && rest < 0 && soft && !(area->on_record && matches())) {
      // No visible equal key before: the next visible key after them (the
      // order's own GoToRecord, which forgets where the order stands).
      status = area->methods->GoToRecord(area, record);
      if (status == 0) status = area->methods->SkipFilter(area, 1);
      if (status != 0) return status;
    }
  }
  // Off every record: the phantom record, at eof. A search backward for
  // the last visible equal key that runs past the first record goes to the
  // top, and when nothing is visible there the top is the phantom record,
  // where the backward skip leaves eof clear.
  if (!area->on_record) return area->eof != 0 ? 0 : area->methods->GoToRecord(area, 0);
  *found = (filtered || soft) ? (matches() ? 1 : 0) : 1;
  if (*found == 0 && !soft) status = area->methods->GoToRecord(area, 0);
  return status;
}

}  // namespace lv
