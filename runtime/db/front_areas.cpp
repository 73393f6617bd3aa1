// Front-end functions that open, close and select areas and name drivers:
// DBUSEAREA, RDDSETDEFAULT, USED and the unnamed area functions.
#include <cstring>

#include "db/front_support.h"
#include "platform/platform.h"
#include "rtl/error.h"
#include "rtl/files.h"
#include "rtl/settings.h"
#include "vm/gc.h"
#include "vm/memory.h"

namespace lv {

namespace {

// Closes and releases the area's table; the first failure. A held area
// (AreaHold) stays open and the refusal counts as a failure.
uint16_t CloseArea(WorkArea* a) {
  if (a->holds != 0) return RefuseWhileHeld(a);
  uint16_t status = a->methods->Close(a);
  if (status != 0) return status;
  return a->methods->Release(a);
}

// The driver DBUSEAREA opens with, acquired; null after raising 1015.
const RddMethodTable* AcquireDriver() {
  const Item* driver = ParamGet(2);
  char name[kRddNameMax + 1];
  if (driver->IsString() && driver->StrLen() >= 2) {
    const std::string_view text(ItemString(driver), driver->StrLen());
    RddNameNormalize(text, name);
  } else if (const char* set = DefaultDriverSet(); set != nullptr) {
    std::strcpy(name, set);
  } else {
    std::strcpy(name, "DBFNTX");
  }
  const RddMethodTable* table = nullptr;
  if (!RddModuleExists(name) || RddAcquire(&table, name) != RddStatus::kOk) {
    (void)DbCmdArgError(DbCmd::kDriver);
    return nullptr;
  }
  return table;
}

// Default driver's table, acquired (internal error 9005 when it cannot be).
const RddMethodTable* AcquireDefaultDriver() {
  char name[kRddNameMax + 1];
  DefaultDriverName(name);
  const RddMethodTable* table = nullptr;
  if (RddAcquire(&table, name) != RddStatus::kOk) ErrorFatal(DbFatal::kDefaultDriver);
  return table;
}

}  // namespace

// DBUSEAREA(lNewArea, cDriver, cFile, cAlias, lShared, lReadOnly)
void DBUSEAREA() {
  SetNetErr(false);
  if (const Item* fresh = Given(1, ItemType::kLogical); fresh != nullptr && fresh->v.logical != 0)
    (void)SelectArea(0);
  if (WorkArea* held = CurrentWorkArea(); held != nullptr && CloseArea(held) != 0) return;

  const RddMethodTable* table = AcquireDriver();
  if (table == nullptr) return;
  const Item* file = Given(3, ItemType::kString);
  if (file == nullptr) {
    (void)DbCmdArgError(DbCmd::kNoFileName);
    (void)RddRelease(table);
    return;
  }
  char* file_copy = ItemStringDup(file);
  const Item* alias = Given(4, ItemType::kString);
  char* alias_copy = alias != nullptr ? ItemStringDup(alias) : nullptr;
  const Item* shared = Given(5, ItemType::kLogical);
  const Item* read_only = Given(6, ItemType::kLogical);
  OpenInfo info{};
  info.area = CurrentArea;
  info.file = file_copy;
  info.alias = alias_copy;
  info.shared = shared != nullptr ? shared->v.logical != 0 : !SetLogical(SetId::kExclusive);
  info.read_only = read_only != nullptr && read_only->v.logical != 0;

  uint16_t size = 0;
  (void)table->StructSize(nullptr, &size);
  if (size < sizeof(WorkArea)) size = uint16_t(sizeof(WorkArea));
  auto* area = static_cast<WorkArea*>(MemAllocZero(size));
  area->methods = table;
  if (table->NewArea(area) != 0) {
    TempItemFree(area->result);
    MemFree(area);
    (void)RddRelease(table);
    WorkAreaTableSet(CurrentArea, nullptr);
  } else {
    const uint16_t status = table->Open(area, &info);
    // An open counts only when the area was registered: a driver whose
    // error handler took the default may answer 0 for a failed open.
    if (status != 0 || WorkAreaAt(info.area) != area) (void)table->Release(area);
  }
  MemFree(file_copy);
  MemFree(alias_copy);
}

// RDDSETDEFAULT([cDriver]) -> the default driver's name before the call
void RDDSETDEFAULT() {
  char previous[kRddNameMax + 1] = "";
  if (const char* set = DefaultDriverSet(); set != nullptr) std::strcpy(previous, set);
  if (const Item* name = Given(1, ItemType::kString); name != nullptr) {
    const std::string_view text(ItemString(name), name->StrLen());
    if (RddModuleExists(text))
      SetDefaultDriver(text);
    else
      (void)DbCmdArgError(DbCmd::kDriver);
  }
  RetString(previous);
}

void USED() { RetLogical(CurrentWorkArea() != nullptr); }

void AreaDriverName() {
  WorkArea* a = AreaInUse();
  if (a == nullptr) return;
  char name[kRddNameMax + 1] = "";
  (void)a->methods->SysName(a, std::span<char>(name));
  RetString(name);
}

void CloseCurrentArea() {
  if (WorkArea* a = CurrentWorkArea(); a != nullptr) (void)CloseArea(a);
}

void TableExtension() {
  TempItem answer;
  if (WorkArea* a = CurrentWorkArea(); a != nullptr) {
    (void)a->methods->Info(a, 9, answer.get());
  } else {
    const RddMethodTable* table = AcquireDefaultDriver();
    (void)table->Info(nullptr, 9, answer.get());
    (void)RddRelease(table);
  }
  RetItem(answer.get());
}

// ORDBAGEXT() -> the default index file extension
void ORDBAGEXT() {
  OrderInfoArgs args{};
  if (WorkArea* a = CurrentWorkArea(); a != nullptr) {
    (void)a->methods->OrderInfo(a, 8, &args);
  } else {
    const RddMethodTable* table = AcquireDefaultDriver();
    (void)table->OrderInfo(nullptr, 8, &args);
    (void)RddRelease(table);
  }
  if (args.setting != nullptr) {
    RetItem(args.setting);
    TempItemFree(args.setting);
  }
}

void AreaAliasName() {
  const Item* n = Given(1, ItemType::kNumeric);
  uint32_t number = n != nullptr ? uint16_t(ItemLong(n)) : 0;
  if (number == 0) number = CurrentArea;
  WorkArea* a = WorkAreaAt(number);
  char name[kMaxSymbolName + 1] = "";
  if (a != nullptr) (void)a->methods->Alias(a, std::span<char>(name));
  RetString(name);
}

void SelectAreaParam() {
  const int32_t n = AreaFromParam(ParamGet(1));
  if (n != -1 && n != CurrentArea) (void)SelectArea(uint16_t(n));
}

void NetComputerName() {
  char name[33];
  RetString(ComputerName(name) != 0 ? name : "");
}

void NetUserName() {
  char name[64];
  RetString(platform::UserName(name) ? name : "");
}

}  // namespace lv
