// The root driver's navigation frame and record scopes: Skip over the
// driver's SkipRaw with filter and deleted-record skipping, and the scope
// loop under Eval and Transfer.
#include "db/root_driver.h"
#include "db/workarea.h"
#include "rtl/settings.h"
#include "vm/api.h"
#include "vm/vm.h"

namespace lv {

namespace {

bool IsBlockItem(const Item* item) { return item != nullptr && item->IsBlock(); }

// Runs `process` on every record of the scope; answers the first failure.
template <class Process>
uint16_t ScopeLoop(WorkArea* a, const ScopeInfo& scope, Process process) {
  AreaHold hold(a);
  uint16_t status = 0;
  bool counted = false;
  uint32_t count = 0;
  // A record number wins over a next count, and both win over rest and while. Setting count to 1
  // makes the loop end after that single record.
  if (scope.record != nullptr && scope.record->IsNumeric()) {
    status = a->methods->GoToRecord(a, ItemDWord(scope.record));
    counted = true;
    count = 1;
  } else if (scope.next != nullptr && scope.next->IsNumeric()) {
    // Compared unsigned: a negative count is in effect unlimited.
    count = ItemDWord(scope.next);
    counted = true;
    // Without this return the first record would be processed and --count would wrap around to a
    // huge number.
    if (count == 0) return 0;
  } else {
    const bool rest = scope.rest != nullptr && scope.rest->IsLogical() && scope.rest->v.logical != 0;
    // A while condition or rest starts from the current record; otherwise the scope starts at the
    // top.
    if (!IsBlockItem(scope.while_block) && !rest) status = a->methods->GoTop(a);
  }
  bool goes_on = true;
  while (status == 0 && a->eof == 0 && goes_on) {
    if (IsBlockItem(scope.while_block)) {
      status = a->methods->EvalBlock(a, scope.while_block);
      if (status != 0) break;
      // A false while ends the scope on this record, before the for condition or process sees it.
      goes_on = uint8_t(a->result->v.i) != 0;
    }
    bool qualifies = goes_on;
    if (qualifies && scope.for_block != nullptr) {
      status = a->methods->EvalBlock(a, scope.for_block);
      if (status != 0) break;
      // An answer that is not logical counts as no match here, whereas RootSkipFilter keeps such a
      // record visible.
      qualifies = a->result->IsLogical() && a->result->v.logical != 0;
    }
    if (qualifies) {
      status = process();
      if (status != 0) break;
    }
    // Counts records visited, not records that matched. With a count of 3 there are at most two
    // skips, so the area stays on the third record instead of moving past it.
    if (counted && --count == 0) goes_on = false;
    if (status == 0 && goes_on) {
      IdleProcess();
      status = a->methods->Skip(a, 1);
    }
  }
  return status;
}

}  // namespace

uint16_t RootSkip(WorkArea* a, int32_t count) {
  if (count == 0) return a->methods->SkipRaw(a, 0);
  // Cleared so that SkipFilter does not take this move for one that began at either end of the
  // file.
  a->at_top = a->at_bottom = 0;
  const int32_t direction = count > 0 ? 1 : -1;
  uint16_t status = 0;
  // One raw step and then the filter, so count is in visible records: -2 runs as two rounds with
  // direction -1, unless a boundary or a failure comes first.
  do {
    status = a->methods->SkipRaw(a, direction);
    if (status == 0) status = a->methods->SkipFilter(a, direction);
    count -= direction;
  } while (a->bof == 0 && a->eof == 0 && count != 0 && status == 0);
  // Only the flag of the direction travelled can remain set after a skip.
  if (direction < 0)
    a->eof = 0;
  else
    a->bof = 0;
  return status;
}

uint16_t RootSkipFilter(WorkArea* a, int32_t direction) {
  AreaHold hold(a);
  // Both flags are read at entry, before SkipRaw below has a chance to change them.
  const bool from_top = a->at_top != 0;
  const bool from_bottom = a->at_bottom != 0;
  uint16_t status = 0;
  while (a->bof == 0 && a->eof == 0) {
    bool hidden = false;
    if (a->filter_block != nullptr) {
      AreaSelector select(a->area);
      status = EvalBlock0(a->filter_block);
      if (status != 0) break;
      const Item* answer = ReturnItem();
      hidden = answer->IsLogical() && answer->v.logical == 0;
    }
    // Deleted is asked only for a record that the filter let through, and only while the setting
    // is on.
    if (!hidden && SetLogical(SetId::kDeleted)) {
      uint16_t deleted = 0;
      status = a->methods->Deleted(a, &deleted);
      if (status != 0) break;
      hidden = deleted != 0;
    }
    if (!hidden) break;
    status = a->methods->SkipRaw(a, direction);
    if (status != 0) break;
  }
  if (status != 0) return status;
  if (from_top && a->eof != 0) {
    a->bof = 1;  // nothing is visible
  } else if (from_bottom && a->bof != 0) {
    a->eof = 1;
  } else if (a->bof != 0 && direction < 0) {
    // Running off the start puts the area back through GoTop. The flags are set after that call,
    // so the caller still learns that the start was hit whatever GoTop left in them.
    status = a->methods->GoTop(a);
    a->bof = 1;
    a->eof = 0;
  }
  return status;
}

uint16_t RootEval(WorkArea* a, const EvalInfo* info) {
  return ScopeLoop(a, info->scope, [&] { return a->methods->EvalBlock(a, info->block); });
}

uint16_t RootTransfer(WorkArea* a, TransferInfo* info) {
  AreaHold target(info->target);
  return ScopeLoop(a, info->scope, [&] { return a->methods->TransferRecord(a, info); });
}

uint16_t RootTransferRecord(WorkArea* a, TransferInfo* info) {
  WorkArea* target = info->target;
  uint16_t status = target->methods->Append(target, 1);
  if (status != 0) return status;
  for (uint16_t i = 0; i < info->field_count; ++i) {
    status = PushFieldValue(a, info->fields[i].source);
    if (status != 0) return status;
    // A successful put has taken the pushed value off the stack; only a refusal leaves it there to
    // be popped.
    status = PutFieldValue(target, info->fields[i].target);
    if (status != 0) {
      Pop();  // the value the target refused
      return status;
    }
  }
  uint16_t deleted = 0;
  status = a->methods->Deleted(a, &deleted);
  // The new record takes over the source's deleted mark, after its fields are written.
  if (status == 0 && deleted != 0) status = target->methods->Delete(target);
  return status;
}

}  // namespace lv
