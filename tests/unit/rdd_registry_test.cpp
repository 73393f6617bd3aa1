// The driver registry: registration and names, inheritance of method
// tables by copy through three generations, loading and unloading with
// reference counts, and the failures of each loading step. The drivers
// here are test modules that join the module table through links of
// their own.
#include <doctest.h>

#include "db/rdd.h"
#include "db/workarea.h"
#include "vm/api.h"
#include "vm/gc.h"

namespace lv {
namespace {

struct Counters {
  int init = 0;
  int wep = 0;
};
Counters g_root, g_mid, g_leaf, g_orphan;

uint16_t RootGoTop(WorkArea*) { return 11; }
uint16_t MidGetValue(WorkArea*, uint16_t, Item*) { return 22; }
uint16_t LeafSeek(WorkArea*, uint16_t, const Item*, uint16_t) { return 33; }
uint16_t LeafGoTop(WorkArea*) { return 44; }

RddMethodTable OwnTable(int which) {
  RddMethodTable t{};
  if (which == 0) t.GoTop = &RootGoTop;
  if (which == 1) t.GetValue = &MidGetValue;
  if (which == 2) {
    t.Seek = &LeafSeek;
    t.GoTop = &LeafGoTop;
  }
  return t;
}
const RddMethodTable kRootOwn = OwnTable(0), kMidOwn = OwnTable(1), kLeafOwn = OwnTable(2), kNone{};
RddMethodTable g_root_super, g_mid_super, g_leaf_super, g_orphan_super;

template <Counters* C>
uint16_t Init(uint32_t, uint32_t, uint32_t, uint32_t) {
  ++C->init;
  return 1;
}

uint16_t RootTable(uint16_t* n, RddMethodTable* t) {
  return RddGetFuncTable(n, t, kRootOwn, &g_root_super, nullptr);
}
uint16_t MidTable(uint16_t* n, RddMethodTable* t) {
  return RddGetFuncTable(n, t, kMidOwn, &g_mid_super, "TROOT");
}
uint16_t LeafTable(uint16_t* n, RddMethodTable* t) {
  return RddGetFuncTable(n, t, kLeafOwn, &g_leaf_super, "TMID");
}
uint16_t OrphanTable(uint16_t* n, RddMethodTable* t) {
  return RddGetFuncTable(n, t, kNone, &g_orphan_super, "TGHOST");
}
uint16_t MidWep(uint16_t*, RddMethodTable*) {
  ++g_mid.wep;
  return RddWep("TROOT");
}
uint16_t LeafWep(uint16_t*, RddMethodTable*) {
  ++g_leaf.wep;
  return RddWep("TMID");
}

// A driver whose open fails through its Error slot, answering whatever the
// handler answers (0 when it takes the default), and never registers the area.
int g_fail_releases = 0;
uint16_t FailOpen(WorkArea* a, const OpenInfo*) {
  ErrorRecord r{};
  r.severity = 2;
  r.gen_code = GenCode::kOpen;
  r.sub_code = 1001;
  r.sub_system = "TFAIL";
  r.flags = ErrorFlag::kDefault;
  return a->methods->Error(a, &r);
}
RddMethodTable g_fail_super;
uint16_t FailRelease(WorkArea* a) {
  ++g_fail_releases;
  return g_fail_super.Release(a);
}
RddMethodTable FailOwn() {
  RddMethodTable t{};
  t.Open = &FailOpen;
  t.Release = &FailRelease;
  return t;
}
const RddMethodTable kFailOwn = FailOwn();
uint16_t FailTable(uint16_t* n, RddMethodTable* t) {
  return RddGetFuncTable(n, t, kFailOwn, &g_fail_super, nullptr);
}

constexpr uint8_t kGet[] = {12, 'G', 'E', 'T', 'F', 'U', 'N', 'C', 'T', 'A', 'B', 'L', 'E'};
constexpr uint8_t kWep[] = {3, 'W', 'E', 'P'};
constexpr uint8_t kOther[] = {5, 'O', 'T', 'H', 'E', 'R'};
constexpr uint8_t kRootName[] = {5, 'T', 'R', 'O', 'O', 'T'};
constexpr uint8_t kMidName[] = {4, 'T', 'M', 'I', 'D'};
constexpr uint8_t kLeafName[] = {5, 'T', 'L', 'E', 'A', 'F'};
constexpr uint8_t kOrphanName[] = {7, 'T', 'O', 'R', 'P', 'H', 'A', 'N'};
constexpr uint8_t kFailName[] = {5, 'T', 'F', 'A', 'I', 'L'};
constexpr uint8_t kNoExportName[] = {6, 'T', 'N', 'O', 'E', 'X', 'P'};

const RddModuleEntry kRoot = {kRootName, &Init<&g_root>, 1, kGet, &RootTable, nullptr, nullptr};
const RddModuleEntry kMid = {kMidName, &Init<&g_mid>, 2, kGet, &MidTable, kWep, &MidWep};
const RddModuleEntry kLeaf = {kLeafName, &Init<&g_leaf>, 2, kGet, &LeafTable, kWep, &LeafWep};
const RddModuleEntry kOrphan = {kOrphanName, &Init<&g_orphan>, 1, kGet, &OrphanTable, nullptr, nullptr};
const RddModuleEntry kNoExport = {kNoExportName, &Init<&g_orphan>, 1, kOther, &RootTable, nullptr, nullptr};
const RddModuleEntry kFail = {kFailName, &Init<&g_orphan>, 1, kGet, &FailTable, nullptr, nullptr};
const RddModuleLink kLinks[] = {RddModuleLink(&kRoot),   RddModuleLink(&kMid),      RddModuleLink(&kLeaf),
                                RddModuleLink(&kOrphan), RddModuleLink(&kNoExport), RddModuleLink(&kFail)};

// RDDREGISTER(name, type) as a program calls it.
void Register(const char* name, int16_t type) {
  PushSymbol(SymbolFind("RDDREGISTER"));
  PushNil();
  PushString(name);
  PushInt(type);
  (void)VmDo(2);
}

uint16_t Refs(const char* name) { return RddFind(name)->refs; }
bool Loaded(const char* name) { return RddFind(name)->table != nullptr; }

void RegisterAll() {
  Register("troot", 1);
  Register("tmid", 1);
  Register("tleaf ", 1);
}

TEST_CASE("registration normalises the name, keeps the first type and lists by type") {
  Register("tleaf ", 255);
  REQUIRE(RddFind("TLEAF") != nullptr);
  CHECK(std::string_view(RddFind("tleaf")->name) == "TLEAF");
  Register("TLEAF", 1);
  CHECK(RddFind("TLEAF")->type == 255);
  CHECK(RddTypeIs("TLEAF", 255));
  CHECK_FALSE(RddTypeIs("TLEAF", 0));
  CHECK(RddModuleExists("troot  "));
  CHECK_FALSE(RddModuleExists("TNOEXP"));  // its first export is no GETFUNCTABLE
  CHECK_FALSE(RddModuleExists("TRO"));
  RegisterAll();
  RddListNames();  // type 1: the hidden TLEAF is not among them
  bool root_listed = false;
  for (uint32_t i = 1; i <= ArrayLen(ReturnItem()); ++i) {
    const std::string_view name = ItemString(ArrayElement(ReturnItem(), i));
    CHECK(name != "TLEAF");
    root_listed |= name == "TROOT";
  }
  CHECK(root_listed);
  ReturnItem()->SetNil();
}

TEST_CASE("a table is its ancestors' copied with each generation's own slots on top") {
  RegisterAll();
  const int inits_before = g_root.init + g_mid.init;
  const RddMethodTable* leaf = nullptr;
  REQUIRE(RddAcquire(&leaf, "TLEAF") == 0);
  CHECK(g_root.init + g_mid.init == inits_before + 2);  // the parents were loaded for the build
  WorkArea* none = nullptr;
  CHECK(leaf->Seek(none, 0, nullptr, 0) == 33);
  CHECK(leaf->GoTop(none) == 44);
  CHECK(leaf->GetValue(none, 0, nullptr) == 22);
  CHECK(g_leaf_super.GoTop(none) == 11);  // the inherited GoTop, through the super table
  CHECK((leaf->Skip == WorkAreaMethods.Skip));
  CHECK((leaf->SkipFilter == WorkAreaMethods.SkipFilter));
  CHECK(RddSlotUnsupported(*leaf, RddSlot::Reserved17));
  CHECK(RddSlotUnsupported(*leaf, RddSlot::GoBottom));
  CHECK_FALSE(RddSlotUnsupported(*leaf, RddSlot::Seek));
  CHECK(std::string_view(RddSlotName(uint16_t(RddSlot::OrderInfo))) == "OrderInfo");

  // Each loaded child holds its parent: the chain stays loaded while the
  // leaf is in use and goes with its last release.
  CHECK(Refs("TLEAF") == 1);
  CHECK(Refs("TMID") == 1);
  CHECK(Refs("TROOT") == 1);
  const int weps = g_leaf.wep + g_mid.wep;
  (void)RddRelease(leaf);
  CHECK(g_leaf.wep + g_mid.wep == weps + 2);
  CHECK_FALSE(Loaded("TLEAF"));
  CHECK_FALSE(Loaded("TMID"));
  CHECK_FALSE(Loaded("TROOT"));
  CHECK(Refs("TMID") == 0);
}

TEST_CASE("closing the last area of a child driver leaves the parent's table in use alone") {
  RegisterAll();
  const RddMethodTable* root = nullptr;
  const RddMethodTable* mid = nullptr;
  REQUIRE(RddAcquire(&root, "TROOT") == 0);  // an open area of the parent driver
  REQUIRE(RddAcquire(&mid, "TMID") == 0);    // and one of the child
  CHECK(Refs("TROOT") == 2);
  (void)RddRelease(mid);
  CHECK_FALSE(Loaded("TMID"));
  REQUIRE(Loaded("TROOT"));
  CHECK((RddFind("TROOT")->table == root));
  CHECK(Refs("TROOT") == 1);
  CHECK(root->GoTop(nullptr) == 11);
  (void)RddRelease(root);
  CHECK_FALSE(Loaded("TROOT"));
  CHECK(RddReleaseByName("TROOT") == 0);  // a count at zero stays there
  CHECK(Refs("TROOT") == 0);
}

TEST_CASE("an acquire after an unload loads the module again") {
  RegisterAll();
  const RddMethodTable* t = nullptr;
  REQUIRE(RddAcquire(&t, "TROOT") == 0);
  (void)RddRelease(t);
  const int inits = g_root.init;
  REQUIRE(RddAcquire(&t, "TROOT") == 0);
  CHECK(g_root.init == inits + 1);
  (void)RddRelease(t);
}

TEST_CASE("each failing step of a load has its answer and gives no table") {
  RegisterAll();
  const RddMethodTable* t = nullptr;
  CHECK(RddAcquire(&t, "") == RddStatus::kNotRegistered);
  CHECK(RddAcquire(&t, "NOTREGISTERED") == RddStatus::kNotRegistered);
  RddRegister("TGHOST", 1);  // registered, but no module provides it
  CHECK(RddAcquire(&t, "TGHOST") == RddStatus::kNoModule);
  RddRegister("TNOEXP", 1);
  CHECK(RddAcquire(&t, "TNOEXP") == RddStatus::kNoTableExport);
  CHECK(RddFind("TNOEXP")->module == nullptr);
  RddRegister("TORPHAN", 1);  // its parent cannot be loaded
  CHECK(RddAcquire(&t, "TORPHAN") == RddStatus::kTableFailed);
  CHECK(RddFind("TORPHAN")->table == nullptr);
  CHECK(RddFind("TORPHAN")->refs == 0);
  CHECK(RddAcquire(&t, "TORPHAN") == RddStatus::kTableFailed);  // tried again, not half-built
  CHECK((t == nullptr));
  CHECK(RddReleaseByName("NOTREGISTERED") == RddStatus::kNameUnknown);
  CHECK(RddRelease(&WorkAreaMethods) == 0);  // a table of no entry changes nothing
}

// Calls a function by name with the given arguments.
void Call(const char* name, std::initializer_list<Item> args) {
  PushSymbol(SymbolFind(name));
  PushNil();
  for (const Item& a : args) PushItem(&a);
  (void)VmDo(uint16_t(args.size()));
}

TEST_CASE("an open that fails through a default answer leaves the area empty and the driver released") {
  Register("tfail", 1);
  Item logical_false{};
  logical_false.SetLogical(false);
  Call("ANSWERBLOCK", {logical_false});  // an error block that takes the default
  TempItem block(ReturnItem());
  Call("ERRORBLOCK", {*block.get()});
  Item fresh{};
  fresh.SetLogical(true);
  // The strings live in temporary items: an item held only by C++ is no root.
  TempItem driver, file;
  StringNew(driver.get(), "TFAIL");
  StringNew(file.get(), "nothing.dbf");
  const int releases = g_fail_releases;
  Call("DBUSEAREA", {fresh, *driver.get(), *file.get()});
  ErrorBlockRelease();
  CHECK(g_fail_releases == releases + 1);
  CHECK(CurrentWorkArea() == nullptr);
  CHECK(RddFind("TFAIL")->refs == 0);
  CHECK_FALSE(Loaded("TFAIL"));
}

}  // namespace
}  // namespace lv
