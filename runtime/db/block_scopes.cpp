// Block scopes: kept beside the area, evaluated as a relation's key and
// handed to the index driver as values (see block_scopes.h).
#include "db/block_scopes.h"

#include <cstring>

#include "db/workarea.h"
#include "vm/api.h"
#include "vm/gc.h"
#include "vm/memory.h"
#include "vm/vm.h"

namespace lv {

struct BlockScope {
  uint16_t which;  // 0 top, 1 bottom
  Item* order;     // owned: the order's name when the scope was set
  Item* bag;       // owned: the order's bag as the driver names it
  Item* block;     // owned
  Item* value;     // owned: the value last handed to the driver
  BlockScope* next;
};

namespace {

// OrderInfo with its own copy of the setting; the answer goes to `out`.
void Ask(WorkArea* a, uint16_t code, Item* bag, Item* order, const Item* setting, Item* out) {
  Item* in = setting != nullptr ? TempItemNew(setting) : nullptr;
  OrderInfoArgs args{bag, order, in};
  (void)a->methods->OrderInfo(a, code, &args);
  if (args.setting != nullptr)
    *out = *args.setting;
  else
    out->SetNil();
  if (args.setting != in) TempItemFree(args.setting);
  TempItemFree(in);
}

bool SameValue(const Item* x, const Item* y) {
  if (x->IsNil() || y->IsNil()) return x->IsNil() && y->IsNil();
  if (x->IsString() && y->IsString())
    return x->StrLen() == y->StrLen() && std::memcmp(ItemString(x), ItemString(y), x->StrLen()) == 0;
  if (x->IsNumeric() && y->IsNumeric()) return ItemGetDouble(x) == ItemGetDouble(y);
  if (x->IsDate() && y->IsDate()) return x->v.julian == y->v.julian;
  if (x->IsLogical() && y->IsLogical()) return (x->v.logical != 0) == (y->v.logical != 0);
  if (x->IsBlock() && y->IsBlock()) return x->v.node == y->v.node;
  return false;
}

bool KeyValue(const Item* value) {
  return value->IsString() || value->IsNumeric() || value->IsDate() || value->IsLogical();
}

// The area in which a block scope of `child` is evaluated.
uint16_t EvaluationArea(const WorkArea* child, const Item* block) {
  uint16_t first = 0;
  for (uint16_t n = 1; n <= kMaxAreas; ++n) {
    const WorkArea* parent = WorkAreaAt(n);
    if (parent == nullptr) continue;
    for (const RelationInfo* r = parent->relations; r != nullptr; r = r->next) {
      if (r->child != child) continue;
      if (r->key_block != nullptr && r->key_block->IsBlock() && r->key_block->v.node == block->v.node)
        return n;
      if (first == 0) first = n;
    }
  }
  return first != 0 ? first : child->area;
}

// The block's value into `out`; 0 or the evaluation's status.
uint16_t Evaluate(WorkArea* a, const Item* block, Item* out) {
  AreaHold hold(a);
  AreaSelector select(EvaluationArea(a, block));
  const uint16_t status = EvalBlock0(block);
  if (status == 0) *out = *ReturnItem();
  return status;
}

// The name of the order that {bag, order} selects, into `out`.
void OrderName(WorkArea* a, Item* bag, Item* order, Item* out) { Ask(a, 5, bag, order, nullptr, out); }

BlockScope** Find(WorkArea* a, uint16_t which, const Item* name) {
  for (BlockScope** p = &a->block_scopes; *p != nullptr; p = &(*p)->next) {
    if ((*p)->which == which && SameValue((*p)->order, name)) return p;
  }
  return nullptr;
}

void Free(BlockScope* s) {
  TempItemFree(s->order);
  TempItemFree(s->bag);
  TempItemFree(s->block);
  TempItemFree(s->value);
  MemFree(s);
}

// The entry for `which` of the order that {bag, order} selects, unlinked
// from the area's list (null when there is none).
BlockScope* Take(WorkArea* a, uint16_t which, Item* bag, Item* order) {
  if (a->block_scopes == nullptr) return nullptr;
  TempItem name;
  OrderName(a, bag, order, name.get());
  BlockScope** p = Find(a, which, name.get());
  if (p == nullptr) return nullptr;
  BlockScope* s = *p;
  *p = s->next;
  return s;
}

// Hands the block's current value to the driver, unless it is the value
// the driver holds already. False when the entry no longer applies.
bool Refresh(WorkArea* a, BlockScope* s, uint16_t* status) {
  TempItem check;
  OrderName(a, s->bag, s->order, check.get());
  if (!SameValue(check.get(), s->order)) return false;
  Ask(a, uint16_t(ScopeCode::kSetTop + s->which), s->bag, s->order, nullptr, check.get());
  if (!SameValue(check.get(), s->value)) return false;
  TempItem value;
  *status = Evaluate(a, s->block, value.get());
  if (*status != 0 || !KeyValue(value.get()) || SameValue(value.get(), s->value)) return true;
  Ask(a, uint16_t(ScopeCode::kSetTop + s->which), s->bag, s->order, value.get(), check.get());
  *s->value = *value.get();
  return true;
}

}  // namespace

bool BlockScopeOrderInfo(WorkArea* a, uint16_t code, Item* bag, Item* order, const Item* setting) {
  if (code < ScopeCode::kSetTop || code > ScopeCode::kClearBottom) return false;
  const bool set = code <= ScopeCode::kSetBottom;
  const uint16_t which = set ? code - ScopeCode::kSetTop : code - ScopeCode::kClearTop;
  const bool block = set && setting != nullptr && setting->IsBlock();
  if (!block && a->block_scopes == nullptr) return false;

  if (set && setting == nullptr) {  // a question: a block scope answers its block
    (void)RefreshBlockScopes(a);
    TempItem name;
    OrderName(a, bag, order, name.get());
    BlockScope** p = Find(a, which, name.get());
    if (p == nullptr) return false;
    RetItem((*p)->block);
    return true;
  }
  TempItem value(setting);
  if (block && Evaluate(a, setting, value.get()) != 0) return true;
  // A block whose value cannot be a key only asks the driver.
  const Item* given = set && (!block || KeyValue(value.get())) ? value.get() : nullptr;
  BlockScope* old = Take(a, which, bag, order);
  TempItem answer;
  Ask(a, code, bag, order, given, answer.get());
  RetItem(old != nullptr ? old->block : answer.get());
  if (old != nullptr) Free(old);
  if (!block || given == nullptr) return true;

  auto* s = static_cast<BlockScope*>(MemAllocZero(sizeof(BlockScope)));
  s->which = which;
  s->order = TempItemNew(nullptr);
  OrderName(a, bag, order, s->order);
  s->bag = TempItemNew(nullptr);
  Ask(a, 7, bag, order, nullptr, s->bag);
  s->block = TempItemNew(setting);
  s->value = TempItemNew(given);
  s->next = a->block_scopes;
  a->block_scopes = s;
  return true;
}

uint16_t RefreshBlockScopes(WorkArea* a) {
  uint16_t result = 0;
  BlockScope** p = &a->block_scopes;
  while (*p != nullptr) {
    BlockScope* s = *p;
    uint16_t status = 0;
    if (!Refresh(a, s, &status)) {
      *p = s->next;
      Free(s);
      continue;
    }
    if (status != 0 && result == 0) result = status;
    p = &s->next;
  }
  return result;
}

void FreeBlockScopes(WorkArea* a) {
  while (BlockScope* s = a->block_scopes) {
    a->block_scopes = s->next;
    Free(s);
  }
}

}  // namespace lv
