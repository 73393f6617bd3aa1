// Built-ins of the DBF driver without an xBase name (a module gives them
// one with EXTERNAL ... AS): creating a table from a structure array and
// sorting the current area's records into another area.
#include <cstring>

#include "db/dbf/dbf.h"
#include "db/front_support.h"
#include "vm/gc.h"
#include "vm/memory.h"

namespace lv {

// (cFile, aStruct [, cDriver]) -> .T. when the table was created. The
// structure holds {cName, cType, nLength, nDecimals} rows. The new table
// is closed again; DBUSEAREA opens it.
void TableCreate() {
  RetLogical(false);
  const Item* file = Given(1, ItemType::kString);
  const Item* structure = Given(2, ItemType::kArray);
  if (file == nullptr || structure == nullptr) {
    (void)DbCmdArgError(DbCmd::kNoFileName);
    return;
  }
  char name[kRddNameMax + 1];
  if (const Item* driver = Given(3, ItemType::kString); driver != nullptr) {
    RddNameNormalize(std::string_view(ItemString(driver), driver->StrLen()), name);
  } else {
    DefaultDriverName(name);
  }
  const RddMethodTable* table = nullptr;
  if (!RddModuleExists(name) || RddAcquire(&table, name) != RddStatus::kOk) {
    (void)DbCmdArgError(DbCmd::kDriver);
    return;
  }
  uint16_t size = 0;
  (void)table->StructSize(nullptr, &size);
  if (size < sizeof(WorkArea)) size = uint16_t(sizeof(WorkArea));
  auto* area = static_cast<WorkArea*>(MemAllocZero(size));
  area->methods = table;
  if (table->NewArea(area) != 0) {
    TempItemFree(area->result);
    MemFree(area);
    (void)RddRelease(table);
    return;
  }
  char* file_copy = ItemStringDup(file);
  OpenInfo info{};
  info.file = file_copy;
  uint16_t status = table->CreateFields(area, structure);
  if (status == 0) status = table->Create(area, &info);
  if (status == 0) status = table->Close(area);
  (void)table->Release(area);
  MemFree(file_copy);
  if (!Unwinding()) RetLogical(status == 0);
}

// (target, aKeys [, bFor, bWhile, nNext, nRecord, lRest]) -> .T. when
// done. The target is an area number or alias; aKeys holds {nField,
// nFlags} rows (fields from 1; flag 4 sorts that key downwards). The
// sorted records are appended to the target.
void AreaSortTo() {
  RetLogical(false);
  WorkArea* source = AreaInUse();
  if (source == nullptr) return;
  const int32_t number = ParamCount() >= 1 ? AreaFromParam(ParamGet(1)) : 0;
  WorkArea* target = number > 0 ? WorkAreaAt(uint32_t(number)) : nullptr;
  const Item* keys = Given(2, ItemType::kArray);
  if (target == nullptr || target == source || keys == nullptr || ArrayLen(keys) == 0) {
    (void)DbCmdArgError(DbCmd::kEvalArgs);
    return;
  }
  const uint32_t count = ArrayLen(keys);
  auto* sort_keys = static_cast<SortKey*>(MemAllocZero(count * sizeof(SortKey)));
  bool ok = true;
  for (uint32_t i = 0; i < count && ok; ++i) {
    const Item* row = ArrayElement(keys, i + 1);
    const Item* field = row != nullptr && row->IsArray() ? ArrayElement(row, 1) : row;
    const Item* flags = row != nullptr && row->IsArray() ? ArrayElement(row, 2) : nullptr;
    int32_t n = field != nullptr && field->IsNumeric() ? ItemGetLong(field) : 0;
    ok = n >= 1 && n <= source->field_count;
    if (ok) {
      sort_keys[i].field = uint16_t(n - 1);
      sort_keys[i].flags = flags != nullptr && flags->IsNumeric() ? uint16_t(ItemGetLong(flags)) : 0;
    }
  }
  if (!ok) {
    MemFree(sort_keys);
    (void)DbCmdArgError(DbCmd::kEvalArgs);
    return;
  }
  SortInfo info{};
  info.scope.for_block = Given(3, ItemType::kBlock);
  info.scope.while_block = Given(4, ItemType::kBlock);
  info.scope.next = Given(5, ItemType::kNumeric);
  info.scope.record = Given(6, ItemType::kNumeric);
  info.scope.rest = Given(7, ItemType::kLogical);
  info.keys = sort_keys;
  info.key_count = uint16_t(count);
  info.target = target;
  const uint16_t status = source->methods->Sort(source, &info);
  MemFree(sort_keys);
  if (!Unwinding()) RetLogical(status == 0);
}

}  // namespace lv
