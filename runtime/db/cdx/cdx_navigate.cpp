// Moving through a table in the order of its controlling CDX tag: top,
// bottom, skips and seeks within the scopes, locating the current record's
// key, and key numbers. A descending tag is stored ascending and read
// backward: its top scope bounds the high end of the stored order.
#include <cstring>

#include "db/cdx/cdx.h"
#include "db/index_seek.h"
#include "db/workarea.h"
#include "rtl/settings.h"
#include "vm/api.h"

namespace lv {

namespace {

// Key numbers, key counts and key gotos count deleted records like any
// other, whatever SET DELETED says (ORDKEYGOTO turns it off around its
// move): the setting is off while one of them moves the table.
class DeletedCounted {
 public:
  DeletedCounted() : was_(SetLogical(SetId::kDeleted)) {
    if (was_) SetLogicalValue(SetId::kDeleted, false);
  }
  ~DeletedCounted() {
    if (was_) SetLogicalValue(SetId::kDeleted, true);
  }
  DeletedCounted(const DeletedCounted&) = delete;
  DeletedCounted& operator=(const DeletedCounted&) = delete;

 private:
  bool was_;
};

// The scopes as bounds of the stored (ascending) order.
const CdxScope& Low(const OrderTag* tag) { return tag->descending ? tag->bottom : tag->top; }
const CdxScope& High(const OrderTag* tag) { return tag->descending ? tag->top : tag->bottom; }

// A scope whose value is a block takes the block's value now, in the area
// of the parent whose relation into this area has that key block, else of
// any parent, else in this area.
void RefreshScope(WorkArea* a, OrderTag* tag, CdxScope& s) {
  if (s.value == nullptr || !s.value->IsBlock()) return;
  uint16_t parent = a->area;
  bool same_block = false;
  for (uint16_t n = 1; n <= kMaxAreas && !same_block; ++n) {
    WorkArea* w = WorkAreaAt(n);
    for (RelationInfo* r = w != nullptr ? w->relations : nullptr; r != nullptr; r = r->next) {
      if (r->child != a) continue;
      same_block =
          r->key_block != nullptr && r->key_block->IsBlock() && r->key_block->v.node == s.value->v.node;
      if (same_block || parent == a->area) parent = n;
      if (same_block) break;
    }
  }
  uint16_t status = 0;
  {
    AreaHold hold(a);
    AreaSelector select(parent);
    status = EvalBlock0(s.value);
  }
  int n = status == 0 ? CdxKeyFromItem(s.key, ReturnItem(), tag->key_length) : -1;
  if (n < 0) {
    std::memset(s.key, tag->pad, tag->key_length);
    n = 0;
  }
  s.length = uint16_t(n);
}

}  // namespace

void CdxRefreshScopes(WorkArea* a, OrderTag* tag) {
  RefreshScope(a, tag, tag->top);
  RefreshScope(a, tag, tag->bottom);
  if (tag->top.value != nullptr && tag->bottom.value != nullptr &&
      (tag->top.value->IsBlock() || tag->bottom.value->IsBlock()))
    tag->empty_range = CdxRangeEmpty(tag);
}

bool CdxKeyInScope(const OrderTag* tag) {
  const CdxScope& low = Low(tag);
  const CdxScope& high = High(tag);
  if (low.value != nullptr && CdxCompare(tag->key, low.key, low.length, tag->pad) < 0) return false;
  if (high.value != nullptr && CdxCompare(tag->key, high.key, high.length, tag->pad) > 0) return false;
  return true;
}

namespace {

// The first stored key not below the low bound, and the last not above the
// high bound; the record, 0 when there is none.
uint32_t LowEnd(WorkArea* a, OrderBag* bag, OrderTag* tag) {
  const CdxScope& low = Low(tag);
  if (low.value == nullptr) return CdxDescend(a, bag, tag, nullptr, 0, CdxMode::kFirst, 0);
  (void)CdxDescend(a, bag, tag, low.key, low.length, CdxMode::kSoft, 0);
  return tag->level >= 0 ? tag->record : 0;
}

uint32_t HighEnd(WorkArea* a, OrderBag* bag, OrderTag* tag) {
  const CdxScope& high = High(tag);
  if (high.value == nullptr) return CdxDescend(a, bag, tag, nullptr, 0, CdxMode::kLast, 0);
  (void)CdxDescend(a, bag, tag, high.key, high.length, CdxMode::kAfter, 0);
  return CdxNextKey(a, bag, tag, -1);
}

uint32_t InScope(OrderTag* tag, uint32_t record) {
  if (record == 0 || tag->level < 0) return 0;
  return CdxKeyInScope(tag) ? record : 0;
}

}  // namespace

uint32_t CdxFirstInScope(WorkArea* a, OrderBag* bag, OrderTag* tag) {
  return InScope(tag, tag->descending ? HighEnd(a, bag, tag) : LowEnd(a, bag, tag));
}

uint32_t CdxLastInScope(WorkArea* a, OrderBag* bag, OrderTag* tag) {
  return InScope(tag, tag->descending ? LowEnd(a, bag, tag) : HighEnd(a, bag, tag));
}

bool CdxLocateRecord(WorkArea* a, OrderBag* bag, OrderTag* tag) {
  DbfWorkArea* area = AsDbf(a);
  CdxRecordKey(a, tag, tag->work);
  return CdxFindRecordKey(a, bag, tag, tag->work, area->record_no) != 0;
}

// --- slots ----------------------------------------------------------------------------------
namespace {

// The record reached moves the table through the parent's GoToRecord.
uint16_t MoveTo(WorkArea* a, uint32_t record) { return DbfCdxSuper.GoToRecord(a, record); }

enum class End { kTop, kBottom };

uint16_t GoEnd(WorkArea* a, End end) {
  OrderBag* bag = nullptr;
  OrderTag* tag = CdxCurrentTag(a, &bag);
  if (tag == nullptr) return end == End::kTop ? DbfCdxSuper.GoTop(a) : DbfCdxSuper.GoBottom(a);
  if (uint16_t status = a->methods->GoCold(a)) return status;
  a->at_top = end == End::kTop;
  a->at_bottom = end == End::kBottom;
  uint32_t record = 0;
  {
    CdxFrame frame(a, bag, tag);
    if (!frame.ok()) return 1;
    CdxRefreshScopes(a, tag);
    tag->level = -1;
    if (!tag->empty_range)
      record = end == End::kTop ? CdxFirstInScope(a, bag, tag) : CdxLastInScope(a, bag, tag);
    if (uint16_t status = frame.finish()) return status;
  }
  uint16_t status = MoveTo(a, record);
  if (status == 0 && record != 0) status = a->methods->SkipFilter(a, end == End::kTop ? 1 : -1);
  return status;
}

}  // namespace

uint16_t CdxGoTop(WorkArea* a) { return GoEnd(a, End::kTop); }
uint16_t CdxGoBottom(WorkArea* a) { return GoEnd(a, End::kBottom); }

uint16_t CdxSkipRaw(WorkArea* a, int32_t n) {
  OrderBag* bag = nullptr;
  OrderTag* tag = CdxCurrentTag(a, &bag);
  if (tag == nullptr || n == 0) return DbfCdxSuper.SkipRaw(a, n);
  if (uint16_t status = a->methods->GoCold(a)) return status;
  DbfWorkArea* area = AsDbf(a);
  uint32_t record = 0;
  {
    CdxFrame frame(a, bag, tag);
    if (!frame.ok()) return 1;
    CdxRefreshScopes(a, tag);
    if (!tag->empty_range) {
      bool go = true;
      if (area->on_record) {
        if (tag->level < 0) (void)CdxLocateRecord(a, bag, tag);
        // A record the tag leaves out: the position is on the next stored
        // key, which is already the first step when the steps go that way
        // (forward on an ascending tag, backward on a descending one).
        const bool ahead = tag->descending ? n < 0 : n > 0;
        if (tag->record != area->record_no && ahead) n += n > 0 ? -1 : 1;
        record = tag->record;
      } else if (n < 0) {
        record = CdxLastInScope(a, bag, tag);
        ++n;
      } else {
        go = false;
      }
      if (go && n != 0) record = CdxNextKey(a, bag, tag, tag->descending ? -n : n);
      record = go ? InScope(tag, record) : 0;
    }
    if (uint16_t status = frame.finish()) return status;
  }
  return MoveTo(a, record);
}

uint16_t CdxSeek(WorkArea* a, uint16_t soft, const Item* key, uint16_t find_last) {
  OrderBag* bag = nullptr;
  OrderTag* tag = CdxCurrentTag(a, &bag);
  if (tag == nullptr) {
    uint16_t s = CdxRaise(a, CdxGenCode::kNoOrder, CdxError::kNoOrder, 0, 0, nullptr);
    return s != 0 ? s : 1;
  }
  if (uint16_t status = a->methods->GoCold(a)) return status;
  DbfWorkArea* area = AsDbf(a);
  uint32_t record = 0;
  bool equal = false;
  uint8_t wanted[kCdxMaxKey];
  int length = CdxKeyFromItem(wanted, key, tag->key_length);
  if (length < 0) {
    length = 0;
    std::memset(wanted, tag->pad, tag->key_length);
  }
  const uint16_t n = uint16_t(length);
  {
    CdxFrame frame(a, bag, tag);
    if (!frame.ok()) return 0;
    std::memcpy(tag->work, wanted, tag->key_length);
    tag->level = -1;
    if (find_last) {
      (void)CdxDescend(a, bag, tag, tag->work, n, CdxMode::kAfter, 0);
      uint32_t after = tag->level >= 0 ? tag->record : 0;
      uint32_t last = CdxNextKey(a, bag, tag, -1);
      equal = last != 0 && CdxCompare(tag->key, tag->work, n, tag->pad) == 0;
      if (equal) {
        record = last;
      } else if (soft && after != 0) {
        (void)CdxDescend(a, bag, tag, tag->work, n, CdxMode::kSoft, 0);
        record = tag->record;
      }
    } else {
      record = CdxDescend(a, bag, tag, tag->work, n, soft ? CdxMode::kSoft : CdxMode::kExact, 0);
      if (soft) record = tag->level >= 0 ? tag->record : 0;
      equal = record != 0 && CdxCompare(tag->key, wanted, n, tag->pad) == 0;
    }
    if (uint16_t status = frame.finish()) return status;
  }
  // The rest of the equal keys lie after the first stored one, before the
  // last; a descending tag reads them the other way.
  int32_t rest = find_last ? -1 : 1;
  if (tag->descending) rest = -rest;
  uint32_t found = 0;
  uint8_t here[kCdxMaxKey];
  uint16_t status = IndexSeekSettle(
      area, DbfCdxSuper.GoToRecord, record, equal, soft != 0, rest,
      [&] {
        CdxRecordKey(a, tag, here);
        return CdxCompare(here, wanted, n, tag->pad) == 0;
      },
      &found);
  if (!area->on_record) tag->level = -1;
  uint32_t count = 0;
  (void)a->methods->RecCount(a, &count);
  a->bof = count == 0;
  a->found = found;
  return status;
}

// Key number of the current record in reading order, 0 outside the scopes.
// Under the controlling order the count starts at the first record that
// GoTop shows (a filter applies there; deleted records count).
uint32_t CdxKeyNumber(WorkArea* a, OrderBag* bag, OrderTag* tag) {
  DeletedCounted deleted;
  // A changed record's keys go into the tags first: it is counted where
  // its new key stands.
  if (a->methods->GoCold(a) != 0) return 0;
  DbfWorkArea* area = AsDbf(a);
  if (!area->on_record) return 0;
  const uint32_t here = area->record_no;
  const bool controlling = CdxCurrentTag(a) == tag;
  uint32_t answer = 0;
  if (controlling && tag->top.value != nullptr && a->filter_block != nullptr) {
    if (a->methods->GoTop(a) != 0) return 0;
    for (uint32_t n = 1; !a->eof; ++n) {
      if (area->record_no == here) {
        answer = n;
        break;
      }
      if (a->methods->Skip(a, 1) != 0) break;
    }
    (void)a->methods->GoToRecord(a, here);
    return answer;
  }
  uint32_t leaf = 0;
  uint16_t pos = 0;
  bool have = false;
  {
    CdxFrame frame(a, bag, tag);
    if (!frame.ok()) return 0;
    CdxRefreshScopes(a, tag);
    if (CdxLocateRecord(a, bag, tag) && CdxKeyInScope(tag) && !tag->empty_range) {
      leaf = tag->leaf;
      pos = tag->position;
      have = true;
    }
    if (have && !controlling && CdxFirstInScope(a, bag, tag) != 0) {
      int64_t d = tag->descending ? CdxDistance(a, bag, tag, leaf, pos, tag->leaf, tag->position)
                                  : CdxDistance(a, bag, tag, tag->leaf, tag->position, leaf, pos);
      answer = d >= 0 ? uint32_t(d + 1) : 0;
    }
    tag->level = -1;
    if (frame.finish() != 0) return 0;
  }
  if (!have || !controlling) return answer;
  if (a->methods->GoTop(a) != 0 || a->eof) {
    (void)a->methods->GoToRecord(a, here);
    return 0;
  }
  {
    CdxFrame frame(a, bag, tag);
    if (frame.ok() && CdxLocateRecord(a, bag, tag)) {
      int64_t d = tag->descending ? CdxDistance(a, bag, tag, leaf, pos, tag->leaf, tag->position)
                                  : CdxDistance(a, bag, tag, tag->leaf, tag->position, leaf, pos);
      answer = d >= 0 ? uint32_t(d + 1) : 0;
    }
    (void)frame.finish();
  }
  (void)a->methods->GoToRecord(a, here);
  return answer;
}

uint32_t CdxKeyCount(WorkArea* a, OrderBag* bag, OrderTag* tag) {
  DeletedCounted deleted;
  if (a->methods->GoCold(a) != 0) return 0;
  const uint32_t here = AsDbf(a)->record_no;
  uint32_t last = 0;
  if (CdxCurrentTag(a) == tag) {
    if (a->methods->GoBottom(a) != 0) return 0;
  } else {
    CdxFrame frame(a, bag, tag);
    if (!frame.ok()) return 0;
    CdxRefreshScopes(a, tag);
    last = tag->empty_range ? 0 : CdxLastInScope(a, bag, tag);
    if (frame.finish() != 0) return 0;
    if (DbfCdxSuper.GoToRecord(a, last) != 0) return 0;
  }
  uint32_t n = CdxKeyNumber(a, bag, tag);
  (void)a->methods->GoToRecord(a, here);
  return n;
}

// Goes to key number n, counted as CdxKeyNumber counts: under the
// controlling order from the record that GoTop shows (through the visible
// records when a top scope and a filter are both set), else from the
// tag's first key within the scopes.
uint16_t CdxKeyGoto(WorkArea* a, OrderBag* bag, OrderTag* tag, int32_t n) {
  DeletedCounted deleted;
  if (uint16_t status = a->methods->GoCold(a)) return status;
  if (n <= 0) return a->methods->GoToRecord(a, 0);
  const bool controlling = CdxCurrentTag(a) == tag;
  if (controlling) {
    if (uint16_t status = a->methods->GoTop(a)) return status;
    if (a->eof || n == 1) return 0;
    if (tag->top.value != nullptr && a->filter_block != nullptr) return a->methods->Skip(a, n - 1);
  }
  uint32_t record = 0;
  {
    CdxFrame frame(a, bag, tag);
    if (!frame.ok()) return 1;
    CdxRefreshScopes(a, tag);
    tag->level = -1;
    if (!tag->empty_range) {
      if (controlling) {
        (void)CdxLocateRecord(a, bag, tag);
        record = tag->level >= 0 ? tag->record : 0;
      } else {
        record = CdxFirstInScope(a, bag, tag);
      }
      if (record != 0 && n > 1)
        record = InScope(tag, CdxNextKey(a, bag, tag, tag->descending ? 1 - n : n - 1));
    }
    if (uint16_t status = frame.finish()) return status;
  }
  return MoveTo(a, record);
}

}  // namespace lv
