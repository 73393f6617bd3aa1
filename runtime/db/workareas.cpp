// The work-area table, the current area, area selection, the default
// driver and the start and stop of the layer.
#include <cstring>

#include "db/db.h"
#include "db/workarea.h"
#include "rtl/error.h"
#include "rtl/settings.h"
#include "vm/api.h"
#include "vm/gc.h"
#include "vm/memory.h"

namespace lv {

namespace {

// Before the start and after the stop: no table in use, every element
// null, so that WorkAreaAt reads it as it reads the live table.
WorkArea* g_no_table[kMaxAreas + 1] = {};
// Guards kStart: a repeated start would replace the live table and lose the areas in it.
bool g_started = false;
char* g_default_driver = nullptr;  // heap copy, upper case; null when none was set

// Compares the pointer, not the contents: a live table without open areas is all null too, but may
// be written to. g_no_table must stay all null.
bool TableLive() { return WorkAreaTable != g_no_table; }

}  // namespace

WorkArea** WorkAreaTable = g_no_table;
uint16_t CurrentArea = 1;

void WorkAreaTableSet(uint16_t number, WorkArea* area) {
  if (!TableLive() || number == 0 || number > kMaxAreas) return;
  WorkAreaTable[number] = area;
  // Element 0 mirrors the current area's entry, so CurrentWorkArea reads it without an index.
  if (number == CurrentArea) WorkAreaTable[0] = area;
}

uint16_t SelectArea(uint16_t n) {
  const uint16_t previous = CurrentArea;
  if (!TableLive()) return previous;
  if (n == 0) {
    // With areas 1 and 2 in use and 3 empty this stops at 3; with all 255 in use n ends at 256.
    for (n = 1; n <= kMaxAreas && WorkAreaTable[n] != nullptr; ++n) {
    }
    if (n > kMaxAreas) ErrorFatal(DbFatal::kNoArea);
  }
  // Numbers beyond the table name no area: the selection stays.
  if (n > kMaxAreas) return previous;
  CurrentArea = n;
  WorkAreaTable[0] = WorkAreaTable[n];
  return previous;
}

void SelectFirstArea() { (void)SelectArea(1); }

int32_t AreaFromParam(const Item* item) {
  uint32_t number = 0;
  if (item->IsNumeric()) {
    const int32_t value = ItemLong(item);
    // A negative number becomes too large for the range check at the end and so gives 0; -1 is
    // kept for a handler that broke.
    number = value < 0 ? 0xFFFFFFFF : uint32_t(value);
  } else if (item->IsString()) {
    std::string_view text(ItemString(item), item->StrLen());
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    if (!text.empty() && text.front() >= '0' && text.front() <= '9') {
      for (char c : text) {
        if (c < '0' || c > '9') break;
        number = number * 10 + uint32_t(c - '0');
        // Stops before more digits can overflow: "2560" ends at 256 and gives 0, while "12AB"
        // gives 12.
        if (number > kMaxAreas) break;
      }
    } else {
      DynSymbol* sym = SymbolFind(text);
      // Answer 1 tries the alias again, since the handler may have opened it; any other answer but
      // kUnwind leaves the loop with 0.
      while (sym->alias_area == 0) {
        const uint16_t answer = ErrorNoAlias(sym);
        if (answer == kUnwind) return -1;
        if (answer != 1) break;
      }
      number = sym->alias_area;
    }
  }
  return number > kMaxAreas ? 0 : int32_t(number);
}

uint16_t DbCmdArgError(uint16_t sub_code) { return ErrorArgument(kDbCmd, sub_code, ErrorFlag::kDefault); }

uint16_t AreaNotUsedError() { return ErrorNoWorkArea(kDbCmd, DbCmd::kNotUsed); }

void DefaultDriverName(char* out) {
  if (g_default_driver != nullptr) {
    std::strcpy(out, g_default_driver);
    return;
  }
  if (!RddTypeIs("DBFNTX", RddType::kListed)) ErrorFatal(DbFatal::kNoDbfNtx);
  std::strcpy(out, "DBFNTX");
}

const char* DefaultDriverSet() { return g_default_driver; }

void SetDefaultDriver(std::string_view name) {
  // `name` must not view the string that DefaultDriverSet returned: it is freed before `name` is
  // read.
  MemFree(g_default_driver);
  g_default_driver = static_cast<char*>(MemAlloc(kRddNameMax + 1));
  RddNameNormalize(name, g_default_driver);
}

uint16_t RefuseWhileHeld(WorkArea* a) {
  ErrorRecord r{};
  r.severity = 2;
  r.gen_code = GenCode::kUnsupported;
  r.flags = ErrorFlag::kDefault;
  r.operation = RunningFunctionName();
  const uint16_t answer = a->methods->Error(a, &r);
  // RefuseWhileBuilt's callers read 0 as permission to go on, so a handler's 0 becomes 1.
  return answer != 0 ? answer : 1;
}

void CloseAllAreas() {
  // Looks at the areas before closing one, so a refusal leaves them all open.
  for (uint16_t n = 1; n <= kMaxAreas; ++n) {
    if (WorkArea* a = WorkAreaAt(n); a != nullptr && a->holds != 0) {
      (void)RefuseWhileHeld(a);
      return;
    }
  }
  CloseEveryArea();
}

void CloseEveryArea() {
  for (uint16_t n = 1; n <= kMaxAreas; ++n) {
    WorkArea* a = WorkAreaAt(n);
    if (a == nullptr) continue;
    // The driver closes and releases the area while it is the current one.
    AreaSelector select(n);
    (void)a->methods->Close(a);
    (void)a->methods->Release(a);
  }
  // The guards restored the earlier selection, so area 1 is chosen here.
  SelectFirstArea();
}

void WorkAreasEvent(uint16_t code) {
  if (code == RuntimeEvent::kStart) {
    if (g_started) return;
    g_started = true;
    SetLogicalValue(SetId::kExclusive, true);
    WorkAreaTable = static_cast<WorkArea**>(MemAllocZero(sizeof(WorkArea*) * (kMaxAreas + 1)));
    CurrentArea = 1;
    RegisterFieldOpcodes();
    RegisterDatabaseOpcodes();
  } else if (code == RuntimeEvent::kStop) {
    if (!TableLive()) return;
    // The areas close through their drivers' methods, so this comes before the drivers are
    // unloaded and the table is freed.
    CloseEveryArea();
    UnloadAllDrivers();
    MemFree(WorkAreaTable);
    // Later lookups then find null entries instead of freed memory.
    WorkAreaTable = g_no_table;
    MemFree(g_default_driver);
    g_default_driver = nullptr;
  }
}

}  // namespace lv
