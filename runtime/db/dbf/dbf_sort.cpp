// The DBF driver's Sort: the records in scope go through the record sorter
// and come out, in key order, as new records of the caller's target area.
//
// A sorted record is the table record, then an 8-byte order-preserving key
// for every numeric key field (it stands in for the field's text, so that
// numbers sort by value), then, when the table has memos, the record's
// number: its memo texts are read from that record, in the source's own
// buffer, when it is written out. Equal keys keep record order (the sorter
// keeps flush order). The target must have the source's field layout; the
// record bytes are copied whole.
#include <cstring>

#include "db/dbf/dbf.h"
#include "db/sort/sorter.h"
#include "db/workarea.h"
#include "rtl/text.h"
#include "vm/api.h"
#include "vm/memory.h"
#include "vm/vm.h"

namespace lv {

uint16_t DbfSort(WorkArea* a, const SortInfo* info);

namespace {

inline constexpr uint16_t kEventBeforeFlush = 16643;
inline constexpr uint16_t kEventAfterFlush = 16644;
inline constexpr uint32_t kValueKeyBytes = 8;

struct SortOutput {
  DbfWorkArea* source;
  WorkArea* target;
  uint32_t record_no_at;  // where a sorted record keeps its record number (memo tables)
  uint8_t* scratch;       // the record with its memo links blanked
  bool memos;             // the source has memo fields
  bool moved;             // the source was moved to read memos
};

bool Truthy(const Item* item) { return item != nullptr && item->IsLogical() && item->v.logical != 0; }

// A memo travels as text (its block number means nothing in the target's
// memo file), read from its own record: the source goes to that record
// through its driver, like any other read.
uint16_t CopyMemos(SortOutput* out, const uint8_t* record) {
  WorkArea* source = out->source;
  out->moved = true;
  if (uint16_t status = source->methods->GoToRecord(source, LoadLe32(record + out->record_no_at)))
    return status;
  for (uint16_t i = 0; i < source->field_count; ++i) {
    if (source->fields[i].type != FieldType::kMemo) continue;
    if (uint16_t status = PushFieldValue(source, i)) return status;
    if (uint16_t status = PutFieldValue(out->target, i)) {
      Pop();  // the value the target refused
      return status;
    }
  }
  return 0;
}

uint16_t Output(void* context, const uint8_t* record) {
  SortOutput* out = static_cast<SortOutput*>(context);
  WorkArea* target = out->target;
  if (uint16_t status = target->methods->Append(target, 1)) return status;
  if (!out->memos) return target->methods->PutRecord(target, record);
  // The target's memo fields start empty; CopyMemos fills them.
  std::memcpy(out->scratch, record, out->source->record_length);
  for (uint16_t i = 0; i < out->source->field_count; ++i) {
    if (out->source->fields[i].type != FieldType::kMemo) continue;
    std::memset(out->scratch + out->source->field_offsets[i], ' ', out->source->fields[i].length);
  }
  if (uint16_t status = target->methods->PutRecord(target, out->scratch)) return status;
  return CopyMemos(out, record);
}

// A FOR or WHILE block's answer: 0 with `*yes`, or the failure (a BREAK
// or an error the handler did not mend), which ends the sort.
uint16_t Ask(WorkArea* a, const Item* block, bool* yes) {
  const uint16_t status = a->methods->EvalBlock(a, block);
  *yes = status == 0 && Truthy(a->result);
  return status;
}

}  // namespace

uint16_t DbfSort(WorkArea* a, const SortInfo* info) {
  DbfWorkArea* area = AsDbf(a);
  AreaHold source(a);
  AreaHold target(info->target);
  if (info->target != nullptr && !DbfSameLayout(a, info->target)) {
    const uint16_t answer = DbCmdArgError(DbCmd::kEvalArgs);
    return answer != 0 ? answer : 1;
  }
  uint16_t numeric = 0;
  for (uint16_t i = 0; i < info->key_count; ++i) {
    if (DbfIsNumberField(a->fields[info->keys[i].field])) ++numeric;
  }
  const uint32_t record_no_at = area->record_length + numeric * kValueKeyBytes;
  const bool memos = DbfHasMemoFields(a);
  const uint32_t record_size = record_no_at + (memos ? 4 : 0);
  RecordSorter sorter{};
  if (SorterCreate(&sorter, area->record_count, record_size, info->key_count, kSorterPageSize) != 0) {
    ErrorFatal(DbfFatal::kSortCreate);
  }
  uint32_t value_offset = area->record_length;
  for (uint16_t i = 0; i < info->key_count; ++i) {
    const SortKey& key = info->keys[i];
    const AreaField& f = a->fields[key.field];
    if (DbfIsNumberField(f)) {
      SorterDefineKey(&sorter, i, uint16_t(value_offset), kValueKeyBytes,
                      uint16_t(SortFlag::kBytes | (key.flags & SortFlag::kDescending)));
      value_offset += kValueKeyBytes;
    } else {
      SorterDefineKey(&sorter, i, area->field_offsets[key.field], f.length, key.flags);
    }
  }
  if (SorterResetWorkPage(&sorter) != 0) ErrorFatal(DbfFatal::kSortReset);

  const ScopeInfo& scope = info->scope;
  uint16_t status = 0;
  int64_t remaining = -1;  // records the scope still takes; -1 for no limit
  if (scope.record != nullptr && scope.record->IsNumeric()) {
    int32_t n = ItemGetLong(scope.record);
    status = a->methods->GoToRecord(a, n > 0 ? uint32_t(n) : 0);
    remaining = 1;
  } else if (scope.next != nullptr && scope.next->IsNumeric()) {
    int32_t n = ItemGetLong(scope.next);
    remaining = n < 1 ? 0 : n;
  } else if (scope.while_block == nullptr && !Truthy(scope.rest)) {
    status = a->methods->GoTop(a);
  }
  while (status == 0 && !a->eof && remaining != 0) {
    bool take = true;
    if (scope.while_block != nullptr) {
      if ((status = Ask(a, scope.while_block, &take)) != 0 || !take) break;
    }
    if (scope.for_block != nullptr && (status = Ask(a, scope.for_block, &take)) != 0) break;
    if (take) {
      if (sorter.work_count == sorter.records_per_page) {
        EventPost(kEventBeforeFlush, 0);
        if (SorterFlushWorkPage(&sorter) != 0) ErrorFatal(DbfFatal::kSortFlush);
        EventPost(kEventAfterFlush, 0);
        if (SorterResetWorkPage(&sorter) != 0) ErrorFatal(DbfFatal::kSortWalk);
      }
      if (DbfResolveAndRead(area) != 0) ErrorFatal(DbfFatal::kSortRead);
      uint8_t* slot = sorter.work_records + size_t(sorter.work_count) * record_size;
      std::memcpy(slot, area->record, area->record_length);
      uint8_t* value = slot + area->record_length;
      for (uint16_t i = 0; i < info->key_count; ++i) {
        uint16_t field = info->keys[i].field;
        if (!DbfIsNumberField(a->fields[field])) continue;
        const char* text = reinterpret_cast<const char*>(area->record + area->field_offsets[field]);
        SortKeyFromDouble(TextToNumber(std::string_view(text, a->fields[field].length)), value);
        value += kValueKeyBytes;
      }
      if (memos) StoreLe32(slot + record_no_at, area->record_no);
      ++sorter.work_count;
    }
    if (remaining > 0) --remaining;
    status = a->methods->Skip(a, 1);
    IdleProcess();
  }
  // A failed block or move ends the sort before the target gets a record.
  uint16_t written = 0;
  if (status == 0 && info->target != nullptr) {
    EventPost(kEventBeforeFlush, 0);
    if (SorterFlushWorkPage(&sorter) != 0) ErrorFatal(DbfFatal::kSortFlush);
    EventPost(kEventAfterFlush, 0);
    const uint32_t end = area->record_no;
    SortOutput out{area,  info->target, record_no_at, static_cast<uint8_t*>(MemAlloc(area->record_length)),
                   memos, false};
    written = SorterWalk(&sorter, &out, Output);
    MemFree(out.scratch);
    // Back where the scope ended, as without memos.
    if (out.moved) {
      const uint16_t back = a->methods->GoToRecord(a, end);
      if (written == 0) written = back;
    }
  }
  if (SorterFree(&sorter) != 0) ErrorFatal(DbfFatal::kSortFree);
  return status != 0 ? status : written;
}

}  // namespace lv
