// Front-end functions of relations and filters: DBSETRELATION and the
// unnamed relation and filter functions.
#include "db/front_support.h"
#include "rtl/error.h"
#include "vm/gc.h"

namespace lv {

namespace {

constexpr size_t kTextMax = 256;  // filter and relation texts: 255 characters

// True when `target` is `from` or a child of it through relations, at any
// depth. The walk marks each area once, so it ends on any graph.
bool Reaches(const WorkArea* from, const WorkArea* target, bool (&seen)[kMaxAreas + 1]) {
  if (from == target) return true;
  if (from->area > kMaxAreas || seen[from->area]) return false;
  seen[from->area] = true;
  for (const RelationInfo* r = from->relations; r != nullptr; r = r->next) {
    if (Reaches(r->child, target, seen)) return true;
  }
  return false;
}

}  // namespace

// DBSETRELATION(xArea, bKey, cKey)
void DBSETRELATION() {
  WorkArea* parent = AreaInUse();
  if (parent == nullptr) return;
  const int32_t number = AreaFromParam(ParamGet(1));
  if (number == -1) return;
  WorkArea* child = WorkAreaAt(uint32_t(number));
  Item* key = Given(2, ItemType::kBlock);
  if (child == nullptr || key == nullptr) {
    (void)DbCmdArgError(DbCmd::kRelationArgs);
    return;
  }
  // A relation into the area itself, or into any area from which this one
  // is reached, would make the children's repositioning run in a circle.
  bool seen[kMaxAreas + 1] = {};
  if (Reaches(child, parent, seen)) {
    ErrorRecord r{};
    r.severity = 2;
    r.gen_code = GenCode::kArgument;
    r.sub_code = DbCmd::kRelationSelf;
    r.sub_system = kDbCmd;
    r.flags = ErrorFlag::kDefault;
    r.operation = "DBSETRELATION";
    (void)ErrorRaise(&r);
    return;
  }
  RelationInfo info{};
  info.key_block = key;
  info.key_text = Given(3, ItemType::kString);
  info.parent = parent;
  info.child = child;
  if (parent->methods->SetRelation(parent, &info) == kUnwind) return;
  (void)parent->methods->Skip(parent, 0);
}

void AreaClearRelations() {
  if (WorkArea* a = CurrentWorkArea(); a != nullptr && !RefusedWhileHeld(a))
    (void)a->methods->ClearRelations(a);
}

void AreaRelationText() {
  char text[kTextMax] = "";
  WorkArea* a = CurrentWorkArea();
  const Item* n = Given(1, ItemType::kNumeric);
  if (a != nullptr && n != nullptr)
    (void)a->methods->RelationText(a, uint16_t(ItemLong(n)), std::span<char>(text));
  RetString(text);
}

void AreaRelationArea() {
  uint16_t area = 0;
  WorkArea* a = CurrentWorkArea();
  const Item* n = Given(1, ItemType::kNumeric);
  if (a != nullptr && n != nullptr) (void)a->methods->RelationArea(a, uint16_t(ItemLong(n)), &area);
  RetInt(int16_t(area));
}

void AreaSetFilter() {
  WorkArea* a = AreaInUse();
  if (a == nullptr) return;
  FilterInfo info{Given(1, ItemType::kBlock), Given(2, ItemType::kString)};
  (void)a->methods->SetFilter(a, &info);
}

void AreaClearFilter() {
  WorkArea* a = AreaInUse();
  if (a == nullptr) return;
  FilterInfo info{};
  (void)a->methods->SetFilter(a, &info);
}

void AreaFilterText() {
  char text[kTextMax] = "";
  if (WorkArea* a = CurrentWorkArea(); a != nullptr) (void)a->methods->FilterText(a, std::span<char>(text));
  RetString(text);
}

}  // namespace lv
