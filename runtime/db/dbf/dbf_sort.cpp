// The DBF driver's Sort: the records in scope go through the record sorter
// and come out, in key order, as new records of the caller's target area.
//
// Numeric fields sort by value: each sorted record carries, behind its
// table bytes, an 8-byte order-preserving key for every numeric key field,
// and that key stands in for the field's text. Equal keys keep record
// order (the sorter keeps flush order).
#include <cstring>

#include "db/dbf/dbf.h"
#include "db/dbf/dbt.h"
#include "db/sort/sorter.h"
#include "rtl/text.h"
#include "vm/api.h"
#include "vm/gc.h"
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
  uint8_t* scratch;  // the record with its memo links blanked
};

bool Truthy(const Item* item) { return item != nullptr && item->IsLogical() && item->v.logical != 0; }

bool EvalTrue(WorkArea* a, const Item* block) {
  return a->methods->EvalBlock(a, block) == 0 && Truthy(a->result);
}

// Numbers sort by value: N fields, and the F fields of drivers that have them.
bool IsNumberField(const AreaField& f) {
  return f.type == FieldType::kNumeric || f.type_ext == FieldType::kExtFloat;
}

// A memo travels as text: its block number means nothing in the target's
// memo file.
uint16_t CopyMemos(SortOutput* out, const uint8_t* record) {
  DbfWorkArea* source = out->source;
  if (!source->has_memo) return 0;
  uint8_t* saved = source->record;
  for (uint16_t i = 0; i < source->field_count; ++i) {
    if (source->fields[i].type != FieldType::kMemo) continue;
    source->record = const_cast<uint8_t*>(record);
    uint32_t length = 0;
    uint16_t status = source->methods->GetVarLen(source, i, &length);
    TempItem text;
    if (status == 0) {
      StringNew(text.get(), std::string_view());
      if (length > 0) {
        char* blank = static_cast<char*>(MemAlloc(length));
        std::memset(blank, ' ', length);
        StringNew(text.get(), std::string_view(blank, length));
        MemFree(blank);
        status = source->methods->GetValue(source, i, text.get());
      }
    }
    source->record = saved;
    if (status == 0) status = out->target->methods->PutValue(out->target, i, text.get());
    if (status != 0) return status;
  }
  return 0;
}

uint16_t Output(void* context, const uint8_t* record) {
  SortOutput* out = static_cast<SortOutput*>(context);
  WorkArea* target = out->target;
  if (uint16_t status = target->methods->Append(target, 1)) return status;
  const uint8_t* bytes = record;
  if (out->source->has_memo) {
    // The target's memo fields start empty; CopyMemos fills them.
    std::memcpy(out->scratch, record, out->source->record_length);
    for (uint16_t i = 0; i < out->source->field_count; ++i) {
      if (out->source->fields[i].type != FieldType::kMemo) continue;
      std::memset(out->scratch + out->source->field_offsets[i], ' ', out->source->fields[i].length);
    }
    bytes = out->scratch;
  }
  if (uint16_t status = target->methods->PutRecord(target, bytes)) return status;
  return CopyMemos(out, record);
}

}  // namespace

uint16_t DbfSort(WorkArea* a, const SortInfo* info) {
  DbfWorkArea* area = AsDbf(a);
  uint16_t numeric = 0;
  for (uint16_t i = 0; i < info->key_count; ++i) {
    if (IsNumberField(a->fields[info->keys[i].field])) ++numeric;
  }
  uint32_t record_size = area->record_length + numeric * kValueKeyBytes;
  RecordSorter sorter{};
  if (SorterCreate(&sorter, area->record_count, record_size, info->key_count, kSorterPageSize) != 0) {
    ErrorFatal(DbfFatal::kSortCreate);
  }
  uint32_t value_offset = area->record_length;
  for (uint16_t i = 0; i < info->key_count; ++i) {
    const SortKey& key = info->keys[i];
    const AreaField& f = a->fields[key.field];
    if (IsNumberField(f)) {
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
    if (scope.while_block != nullptr && !EvalTrue(a, scope.while_block)) break;
    if (scope.for_block == nullptr || EvalTrue(a, scope.for_block)) {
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
        if (!IsNumberField(a->fields[field])) continue;
        const char* text = reinterpret_cast<const char*>(area->record + area->field_offsets[field]);
        SortKeyFromDouble(TextToNumber(std::string_view(text, a->fields[field].length)), value);
        value += kValueKeyBytes;
      }
      ++sorter.work_count;
    }
    if (remaining > 0) --remaining;
    status = a->methods->Skip(a, 1);
    IdleProcess();
  }
  EventPost(kEventBeforeFlush, 0);
  if (SorterFlushWorkPage(&sorter) != 0) ErrorFatal(DbfFatal::kSortFlush);
  EventPost(kEventAfterFlush, 0);
  SortOutput out{area, info->target, static_cast<uint8_t*>(MemAlloc(area->record_length))};
  uint16_t written = info->target != nullptr ? SorterWalk(&sorter, &out, Output) : 0;
  MemFree(out.scratch);
  if (SorterFree(&sorter) != 0) ErrorFatal(DbfFatal::kSortFree);
  return status != 0 ? status : written;
}

}  // namespace lv
