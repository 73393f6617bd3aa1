// The driver registry: finding driver modules by name, loading them,
// building their method tables by inheritance, and counting their users.
//
// A driver's table is resolved once per load: its parent's resolved table
// (loaded first, and held by one reference until the child unloads), with
// the driver's own slots laid over it. The reference on the parent is what
// keeps the parent loaded, and its table alive, while a child is loaded.
#include <cstring>

#include "db/rdd.h"
#include "db/workarea.h"
#include "rtl/text.h"
#include "vm/api.h"
#include "vm/gc.h"
#include "vm/memory.h"

namespace lv {

#define LV_RDD_MODULE(entry) extern const RddModuleEntry entry;
#include "db/drivers.def"
#undef LV_RDD_MODULE

namespace {

const RddModuleEntry* const kProductModules[] = {
#define LV_RDD_MODULE(entry) &entry,
#include "db/drivers.def"
#undef LV_RDD_MODULE
    nullptr,
};

// Constant-initialised, so it is already null when static RddModuleLink objects in other source
// files run their constructors; a run-time initialisation here could wipe links they had pushed.
constinit RddModuleLink* g_module_links = nullptr;

// Entries 0 to g_registry_count - 1 are in use, in registration order. Entries are not removed one
// by one, so a pointer from RddFind stays good across loads and unloads until RddRegistryClear.
RddRegistryEntry g_registry[kRddMaxDrivers];
uint16_t g_registry_count = 0;

constexpr uint16_t kExportNameMax = 64;

// Counted name equal to `name`, upper-cased, over the whole length.
bool CountedEquals(const uint8_t* counted, std::string_view name) {
  // Only `name` is upper-cased, so a counted name must be stored in capitals to match at all. A
  // null counted name, such as that of an absent WEP, matches nothing.
  if (counted == nullptr || counted[0] != name.size()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    if (counted[1 + i] != UpperChar(uint8_t(name[i]))) return false;
  }
  return true;
}

// Product modules are tried before linked ones, so a linked module with a product driver's name is
// reached only when `accept` turns the product one down.
template <class Visit>
const RddModuleEntry* FindModule(std::string_view name, Visit accept) {
  for (const RddModuleEntry* const* p = kProductModules; *p != nullptr; ++p) {
    if (CountedEquals((*p)->name, name) && accept(*p)) return *p;
  }
  for (RddModuleLink* link = g_module_links; link != nullptr; link = link->next) {
    if (CountedEquals(link->entry->name, name) && accept(link->entry)) return link->entry;
  }
  return nullptr;
}

std::string_view Normalized(std::string_view name, char* buffer) {
  RddNameNormalize(name, buffer);
  return buffer;
}

void Unload(RddRegistryEntry& e) {
  // Local copies survive the clearing below: the module for its WEP, the table for MemFree.
  // Through RddWep the WEP can come back into Unload for the parent, when this driver held the
  // parent's last reference.
  const RddModuleEntry* module = e.module;
  RddMethodTable* table = e.table;
  // Cleared first: the WEP releases the parent by name, and a driver that
  // is its own ancestor must find itself unloaded.
  e.module = nullptr;
  e.table = nullptr;
  e.refs = 0;
  if (module != nullptr) UnloadRddModule(module);
  MemFree(table);
}

}  // namespace

// Pushed at the head, so the link constructed last is searched first. Nothing takes a link off
// again, so the object must live as long as modules are looked up.
RddModuleLink::RddModuleLink(const RddModuleEntry* e) : entry(e), next(g_module_links) {
  g_module_links = this;
}

void RddNameNormalize(std::string_view name, char* out) {
  // The cut comes before the trim, so blanks that the cut leaves at the end go too. For example,
  // "dbfx  " becomes "DBFX".
  if (name.size() > kRddNameMax) name = name.substr(0, kRddNameMax);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  size_t i = 0;
  for (char c : name) out[i++] = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
  out[i] = '\0';
}

bool RddModuleExists(std::string_view name) {
  char buffer[kRddNameMax + 1];
  name = Normalized(name, buffer);
  return FindModule(name, [](const RddModuleEntry* e) {
           return e->init != nullptr && uint16_t(e->export_count) > 0 &&
                  CountedEquals(e->export1_name, "GETFUNCTABLE");
         }) != nullptr;
}

uint16_t FindRddModule(const RddModuleEntry** entry, std::string_view name) {
  char buffer[kRddNameMax + 1];
  const RddModuleEntry* found =
      FindModule(Normalized(name, buffer), [](const RddModuleEntry*) { return true; });
  if (found == nullptr) return 1;
  if (*entry == nullptr) {
    *entry = found;
    if (found->init != nullptr) (void)found->init(0, 0, 0, 0);
  }
  return 0;
}

// Answers 0 when the name matches, even if the function pointer stored in *fn is null, so callers
// test both. On 1, *fn is untouched.
uint16_t GetRddModuleExport(const RddModuleEntry* entry, std::string_view name, RddExportFn* fn) {
  char upper[kExportNameMax + 1];
  if (name.size() > kExportNameMax) name = name.substr(0, kExportNameMax);
  UpperCopy(upper, name.data(), name.size());
  upper[name.size()] = '\0';
  const std::string_view wanted(upper, name.size());
  const uint16_t count = uint16_t(entry->export_count);
  if (count >= 1 && CountedEquals(entry->export1_name, wanted)) {
    *fn = entry->export1;
    return 0;
  }
  if (count >= 2 && CountedEquals(entry->export2_name, wanted)) {
    *fn = entry->export2;
    return 0;
  }
  return 1;
}

void UnloadRddModule(const RddModuleEntry* entry) {
  RddExportFn wep = nullptr;
  if (GetRddModuleExport(entry, "WEP", &wep) == 0 && wep != nullptr) (void)wep(nullptr, nullptr);
}

RddRegistryEntry* RddFind(std::string_view name) {
  char buffer[kRddNameMax + 1];
  name = Normalized(name, buffer);
  for (uint16_t i = 0; i < g_registry_count; ++i) {
    if (name == g_registry[i].name) return &g_registry[i];
  }
  return nullptr;
}

uint16_t RddLoad(RddRegistryEntry** out, std::string_view name) {
  if (name.empty()) return RddStatus::kNotRegistered;
  RddRegistryEntry* e = RddFind(name);
  if (e == nullptr) return RddStatus::kNotRegistered;
  if (e->module != nullptr && e->table != nullptr) {
    *out = e;
    return RddStatus::kOk;
  }
  // The module is still set here after a load whose table fill failed; it is then used again
  // without a second init.
  if (e->module == nullptr && FindRddModule(&e->module, e->name) != 0) {
    e->module = nullptr;
    return RddStatus::kNoModule;
  }
  RddExportFn get_table = nullptr;
  const bool exported = GetRddModuleExport(e->module, "GETFUNCTABLE", &get_table) == 0;
  if (!exported || get_table == nullptr) {
    UnloadRddModule(e->module);
    e->module = nullptr;
    return exported ? RddStatus::kTableFailed : RddStatus::kNoTableExport;
  }
  // The first call passes no table and only asks for the slot count. The buffer below has room for
  // exactly 92 slots, so a driver that counts otherwise is turned away before it can write to it.
  uint16_t count = 0;
  (void)get_table(&count, nullptr);
  if (count != kRddSlotCount) {
    UnloadRddModule(e->module);
    e->module = nullptr;
    return RddStatus::kTableFailed;
  }
  // A failed fill leaves the module loaded and no table: the next load
  // fills a fresh one, and no caller is ever given a half-built table.
  auto* table = static_cast<RddMethodTable*>(MemAllocZero(sizeof(RddMethodTable)));
  if (get_table(&count, table) != 0) {
    MemFree(table);
    return RddStatus::kTableFailed;
  }
  e->table = table;
  *out = e;
  return RddStatus::kOk;
}

uint16_t RddAcquire(const RddMethodTable** table, std::string_view name) {
  RddRegistryEntry* e = nullptr;
  const uint16_t status = RddLoad(&e, name);
  if (status != RddStatus::kOk) return status;
  if (e->refs < 0xFFFF) ++e->refs;
  *table = e->table;
  return RddStatus::kOk;
}

// Finds the entry by table address, which differs for each loaded driver. An address on no entry,
// such as the root table's, changes nothing, and neither does an entry whose count is already 0.
uint16_t RddRelease(const RddMethodTable* table) {
  if (table == nullptr) return 0;
  for (uint16_t i = 0; i < g_registry_count; ++i) {
    RddRegistryEntry& e = g_registry[i];
    if (e.table != table) continue;
    if (e.refs > 0 && --e.refs == 0) Unload(e);
    break;
  }
  return 0;
}

uint16_t RddReleaseByName(std::string_view name) {
  RddRegistryEntry* e = RddFind(name);
  if (e == nullptr) return RddStatus::kNameUnknown;
  if (e->refs > 0 && --e->refs == 0) Unload(*e);
  return 0;
}

bool RddTypeIs(std::string_view name, uint16_t type) {
  const RddRegistryEntry* e = RddFind(name);
  return type != 0 && e != nullptr && e->type == type;
}

void RddRegister(std::string_view name, uint16_t type) {
  if (RddFind(name) != nullptr || g_registry_count >= kRddMaxDrivers) return;
  RddRegistryEntry& e = g_registry[g_registry_count++];
  e = RddRegistryEntry{};
  RddNameNormalize(name, e.name);
  e.type = type;
}

void UnloadAllDrivers() {
  // Parents may go before their children here. Unload leaves the parent's count at 0, so a child's
  // WEP that releases it later finds nothing to give back.
  for (uint16_t i = 0; i < g_registry_count; ++i) Unload(g_registry[i]);
}

void RddRegistryClear() {
  UnloadAllDrivers();
  g_registry_count = 0;
}

std::span<RddRegistryEntry> RddRegistry() { return {g_registry, g_registry_count}; }

uint16_t BuildMethodTable(RddMethodTable* dest, const RddMethodTable& own, RddMethodTable* super,
                          const char* parent) {
  if (dest == nullptr) return 0;
  const RddMethodTable* base = &WorkAreaMethods;
  if (parent != nullptr && RddAcquire(&base, parent) != RddStatus::kOk) return RddStatus::kParentFailed;
  *dest = *base;
  // Taken before the driver's own slots go in, so `super` still reaches the parent's method where
  // the driver overrides it. If `own` sets GoTop alone, `dest` gets that GoTop and the parent's
  // other 91 slots, while `super` has all 92 of the parent's.
  if (super != nullptr) *super = *dest;
  RddCopySlots(dest, own, true);
  return 0;
}

uint16_t RddGetFuncTable(uint16_t* count, RddMethodTable* table, const RddMethodTable& own,
                         RddMethodTable* super, const char* parent) {
  *count = kRddSlotCount;
  // Without a table nothing is built and no parent is acquired, so RddLoad's count query leaves no
  // extra reference behind.
  return table == nullptr ? 0 : BuildMethodTable(table, own, super, parent);
}

uint16_t RddWep(const char* parent) {
  if (parent != nullptr) (void)RddReleaseByName(parent);
  return 1;
}

// --- xBase functions ---------------------------------------------------------------------

// RDDREGISTER(cName, nType)
void RDDREGISTER() {
  const Item* name = ParamGet(1);
  if (!name->IsString() || name->StrLen() == 0) ErrorFatal(DbFatal::kRegisterName);
  const std::string_view text(ItemString(name), name->StrLen());
  if (text.size() > kRddNameMax) ErrorFatal(DbFatal::kRegisterLong);
  if (!RddModuleExists(text)) ErrorFatal(DbFatal::kRegisterModule);
  const Item* type = ParamGet(2);
  RddRegister(text, type->IsNumeric() ? uint16_t(ItemLong(type)) : 0);
}

// RddListNames([nType]): the names registered with that type (default 1).
void RddListNames() {
  const Item* param = ParamGet(1);
  const uint16_t type = param->IsNumeric() ? uint16_t(ItemLong(param)) : RddType::kListed;
  // Counts first, because the array is created at its final size; the second pass must use the
  // same test or `i` would run past `n`. Type 255 gives an empty array.
  uint32_t n = 0;
  for (const RddRegistryEntry& e : RddRegistry()) n += (e.type == type && type != RddType::kHidden);
  (void)ArrayNew(n);  // into ReturnItem
  uint32_t i = 0;
  for (const RddRegistryEntry& e : RddRegistry()) {
    if (e.type == type && type != RddType::kHidden)
      ArraySetStringLen(ReturnItem(), ++i, e.name, uint32_t(std::strlen(e.name)));
  }
}

}  // namespace lv
