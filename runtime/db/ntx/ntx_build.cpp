// The bulk build of an NTX order: every record's key (and record number)
// goes through the record sorter, and the sorted keys fill the tree
// bottom-up, each page written once at the end of the file.
//
// The builder holds back one key, so that it knows which key is the last
// one placed even when a unique order skips the keys that follow: the last
// leaf is never left empty, and an inner level that ends with no key of
// its own is left out, its one child taking its place.
#include <cstring>

#include "db/ntx/ntx.h"
#include "db/sort/sorter.h"
#include "vm/api.h"
#include "vm/memory.h"
#include "vm/vm.h"

namespace lv {

namespace {

constexpr uint16_t kEventBeforeFlush = 16643;
constexpr uint16_t kEventAfterFlush = 16644;
constexpr uint16_t kMaxLevels = 32;  // 3^31 leaves of the smallest pages: more than any table holds

struct Builder {
  NtxIndex* index;
  uint8_t* pages;   // kMaxLevels pages; level 0 is the leaf
  uint16_t levels;  // in use, at least 1
  bool has_prev;
  bool has_pending;
  uint32_t pending_record;
  char prev[kNtxKeyMax];
  char pending[kNtxKeyMax];

  NtxPage Level(uint16_t i) { return NtxPageView(index, pages + i * kNtxPageSize); }

  uint32_t WriteAtEnd(const NtxPage& p) {
    const uint32_t at = index->end;
    NtxWritePage(index, at, p.bytes);
    index->end += kNtxPageSize;
    return at;
  }

  // A full leaf is written and the key goes up as a separator.
  void Separator(const char* key, uint32_t record) {
    NtxPage leaf = Level(0);
    uint32_t written = WriteAtEnd(leaf);
    leaf.Reset();
    for (uint16_t i = 1; i < kMaxLevels; ++i) {
      NtxPage level = Level(i);
      if (i >= levels) {
        level.Reset();
        levels = uint16_t(i + 1);
      }
      const uint16_t n = level.Count();
      if (n < index->cursor.max_keys) {
        level.SetItem(n, written, record, key);
        level.SetCount(uint16_t(n + 1));
        level.SetChild(uint16_t(n + 1), 0);
        return;
      }
      level.SetChild(n, written);
      written = WriteAtEnd(level);
      level.Reset();
    }
  }

  void Place(const char* key, uint32_t record, bool last) {
    NtxPage leaf = Level(0);
    const uint16_t n = leaf.Count();
    if (n < index->cursor.max_keys) {
      leaf.SetItem(n, 0, record, key);
      leaf.SetCount(uint16_t(n + 1));
      return;
    }
    if (!last) {
      Separator(key, record);
      return;
    }
    // The last key: the leaf's own last key goes up, so that this key
    // fills a leaf of its own.
    char up[kNtxKeyMax];
    std::memcpy(up, leaf.Key(uint16_t(n - 1)), index->cursor.key_size);
    const uint32_t up_record = leaf.Record(uint16_t(n - 1));
    leaf.SetCount(uint16_t(n - 1));
    Separator(up, up_record);
    leaf = Level(0);
    leaf.SetItem(0, 0, record, key);
    leaf.SetCount(1);
  }

  void Add(const char* key, uint32_t record) {
    const NtxCursor& c = index->cursor;
    if (c.unique && has_prev && NtxCompare(c, key, prev, c.key_size) == 0) return;
    std::memcpy(prev, key, c.key_size);
    has_prev = true;
    if (has_pending) Place(pending, pending_record, false);
    std::memcpy(pending, key, c.key_size);
    pending_record = record;
    has_pending = true;
  }

  // Writes the open pages bottom-up; the last one is the root.
  void Finish() {
    if (has_pending) Place(pending, pending_record, true);
    uint32_t written = WriteAtEnd(Level(0));
    for (uint16_t i = 1; i < levels; ++i) {
      NtxPage level = Level(i);
      if (level.Count() == 0) continue;
      level.SetChild(level.Count(), written);
      written = WriteAtEnd(level);
    }
    index->cursor.root = written;
  }
};

uint16_t AddSortedKey(void* context, const uint8_t* record) {
  auto* b = static_cast<Builder*>(context);
  const uint16_t k = b->index->cursor.key_size;
  b->Add(reinterpret_cast<const char*>(record), LoadLe32(record + k));
  return 0;
}

}  // namespace

uint16_t NtxBuildIndex(DbfWorkArea* area, NtxIndex* index) {
  NtxCursor& c = index->cursor;
  const uint16_t k = c.key_size;
  if (area->shared) area->record_count = DbfRecCount(area);
  const uint32_t count = area->record_count;
  RecordSorter sorter{};
  bool stopped = false;
  bool have_keys = false;
  if (count > 0) {
    EventPost(kEventBeforeFlush, 0);
    if (SorterCreate(&sorter, count, k + 4u, 2, kSorterPageSize) != 0) ErrorFatal(DbfFatal::kSortCreate);
    EventPost(kEventAfterFlush, 0);
    SorterDefineKey(&sorter, 0, 0, k, uint16_t(SortFlag::kUsed | (c.descending ? SortFlag::kDescending : 0)));
    SorterDefineKey(&sorter, 1, k, 4, uint16_t(SortFlag::kInt32 | SortFlag::kUsed));
    if (SorterResetWorkPage(&sorter) != 0) ErrorFatal(DbfFatal::kSortReset);
    const NtxOrderCondition& cond = g_ntx_condition;
    const bool has_eval = cond.given && cond.eval_block != nullptr && cond.eval_block->IsBlock();
    const int32_t interval = cond.eval_interval > 0 ? cond.eval_interval : 1;
    int32_t countdown = interval;
    for (uint32_t r = 1; r <= count && !stopped; ++r) {
      if (DbfNtxSuper.GoToRecord(area, r) != 0) {
        stopped = true;
        break;
      }
      if (sorter.work_count >= sorter.records_per_page) {
        EventPost(kEventBeforeFlush, 0);
        if (SorterFlushWorkPage(&sorter) != 0) ErrorFatal(DbfFatal::kSortFlush);
        if (SorterResetWorkPage(&sorter) != 0) ErrorFatal(DbfFatal::kSortWalk);
        EventPost(kEventAfterFlush, 0);
      }
      bool included = true;
      if (c.for_block != nullptr) included = NtxIncluded(area, index);
      if (included) {
        uint8_t* slot = sorter.work_records + sorter.work_count * sorter.record_size;
        NtxEvalKey(area, index, reinterpret_cast<char*>(slot));
        StoreLe32(slot + k, r);
        ++sorter.work_count;
      }
      if (has_eval && --countdown <= 0) {
        countdown = interval;
        uint16_t status = area->methods->EvalBlock(area, cond.eval_block);
        if (status != 0 || !area->result->IsLogical() || area->result->v.logical == 0) stopped = true;
      }
      IdleProcess();
    }
    EventPost(kEventBeforeFlush, 0);
    if (!stopped && sorter.work_count > 0 && SorterFlushWorkPage(&sorter) != 0)
      ErrorFatal(DbfFatal::kSortFlush);
    have_keys = !stopped && sorter.total > 0;
  }
  NtxOrderLock lock(area, index->shared ? index : nullptr);
  uint16_t status = lock.status();
  if (status == 0) {
    if (have_keys) {
      Builder b{};
      b.index = index;
      b.pages = static_cast<uint8_t*>(MemAllocZero(kMaxLevels * kNtxPageSize));
      b.levels = 1;
      b.Level(0).Reset();
      if (SorterWalk(&sorter, &b, AddSortedKey) != 0) ErrorFatal(DbfFatal::kSortWalk);
      b.Finish();
      MemFree(b.pages);
    } else {
      NtxWriteEmptyRoot(index);
    }
    c.dirty = 1;
    status = NtxWriteHeaderHead(area, index);
    if (status == 0) c.dirty = 0;
    if (status == 0) status = NtxWriteStatus(area, index);
    const uint16_t unlocked = lock.Release();
    if (status == 0) status = unlocked;
  }
  if (count > 0) {
    if (SorterFree(&sorter) != 0) ErrorFatal(DbfFatal::kSortFree);
    EventPost(kEventAfterFlush, 0);
  }
  NtxClearStack(index);
  return status;
}

}  // namespace lv
