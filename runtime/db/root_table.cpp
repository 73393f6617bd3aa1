// WorkAreaMethods: the root driver's table. Every slot the root does not
// implement holds UnsupportedOperation, typed for that slot.
#include "db/root_driver.h"

namespace lv {

namespace {

// Left undefined, so a slot whose type does not return uint16_t and take a WorkArea* first fails
// to compile.
template <class Fn>
struct Unsupported;
template <class... Args>
struct Unsupported<uint16_t (*)(WorkArea*, Args...)> {
  // Each slot signature gets a function of exactly its type; the further arguments are ignored.
  static uint16_t Slot(WorkArea* area, Args...) { return UnsupportedOperation(area); }
};

constexpr RddMethodTable BuildRootTable() {
  RddMethodTable t{};
// The filler goes in first and the root's own operations replace it below; in the other order it
// would wipe them out. A slot added to the list is filled without further work here.
#define LV_RDD_SLOT(num, name, ...) t.name = &Unsupported<Rdd##name##Fn>::Slot;
#include "db/rdd_slots.def"
#undef LV_RDD_SLOT
  t.Bof = &RootBof;
  t.Eof = &RootEof;
  t.Found = &RootFound;
  t.Skip = &RootSkip;
  t.SkipFilter = &RootSkipFilter;
  t.AddField = &RootAddField;
  t.CreateFields = &RootCreateFields;
  t.FieldCount = &RootFieldCount;
  t.FieldInfo = &RootFieldInfo;
  t.FieldName = &RootFieldName;
  t.RecInfo = &RootRecInfo;
  t.SetFieldExtent = &RootSetFieldExtent;
  t.Alias = &RootAlias;
  t.Close = &RootClose;
  // Create and Open share one function, so the two slots must keep the same signature.
  t.Create = &RootOpen;
  t.Info = &RootInfo;
  t.NewArea = &RootNewArea;
  t.Open = &RootOpen;
  t.Release = &RootRelease;
  t.StructSize = &RootStructSize;
  t.Eval = &RootEval;
  t.Transfer = &RootTransfer;
  t.TransferRecord = &RootTransferRecord;
  t.ChildEnd = &RootChildEnd;
  t.ChildStart = &RootChildStart;
  t.SyncChildren = &RootSyncChildren;
  t.ClearRelations = &RootClearRelations;
  t.RelationArea = &RootRelationArea;
  t.RelationEval = &RootRelationEval;
  t.RelationText = &RootRelationText;
  t.SetRelation = &RootSetRelation;
  t.OrderInfo = &RootOrderInfo;
  t.ClearFilter = &RootClearFilter;
  t.ClearLocate = &RootClearLocate;
  t.FilterText = &RootFilterText;
  t.SetFilter = &RootSetFilter;
  t.SetLocate = &RootSetLocate;
  t.Compile = &RootCompile;
  t.Error = &RootError;
  t.EvalBlock = &RootEvalBlock;
  return t;
}

}  // namespace

// Built at compile time, so it is complete before any dynamic initialiser runs.
constinit const RddMethodTable WorkAreaMethods = BuildRootTable();

// Compares the entry with the filler of that slot's type, so it is also true for a table that took
// the entry over from this one. SysName, for example, is not set above, so the root's own table
// answers true for it.
bool RddSlotUnsupported(const RddMethodTable& table, RddSlot slot) {
  switch (slot) {
#define LV_RDD_SLOT(num, name, ...) \
  case RddSlot::name:               \
    return table.name == &Unsupported<Rdd##name##Fn>::Slot;
#include "db/rdd_slots.def"
#undef LV_RDD_SLOT
  }
  return false;
}

}  // namespace lv
