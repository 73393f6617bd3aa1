// The root driver's relations between areas (this area as the parent,
// nodes kept in SetRelation order), and the stored filter and locate
// condition. Every item kept here is an owned temporary copy.
#include "db/root_driver.h"
#include "db/workarea.h"
#include "vm/api.h"
#include "vm/gc.h"
#include "vm/memory.h"

namespace lv {

namespace {

Item* OwnedCopy(const Item* item) { return item != nullptr ? TempItemNew(item) : nullptr; }

void FreeOwned(Item*& item) {
  TempItemFree(item);
  item = nullptr;
}

// The child forgets the node first (so no relation is left pending in it),
// then the node and its items are freed.
uint16_t DropRelation(RelationInfo* node) {
  WorkArea* child = node->child;
  // The end call goes through the child's own table while the node and its items are still whole.
  // A failing status is kept for the answer but does not stop the freeing below.
  const uint16_t status = child->methods->ChildEnd(child, node);
  FreeOwned(node->key_block);
  FreeOwned(node->key_text);
  MemFree(node);
  return status;
}

// Counts from 1: in a list of three, n = 3 takes two steps to the last node, and n = 4 runs off
// the end and answers null.
const RelationInfo* Nth(const WorkArea* a, uint16_t n) {
  const RelationInfo* r = a->relations;
  for (uint16_t i = 1; r != nullptr && i < n; ++i) r = r->next;
  return r;
}

}  // namespace

// The new node goes on the tail, so the numbers by which Nth finds the older relations do not
// change. Its next pointer is null from the zeroed allocation, which ends the list.
uint16_t RootSetRelation(WorkArea* a, const RelationInfo* rel) {
  auto* node = static_cast<RelationInfo*>(MemAllocZero(sizeof(RelationInfo)));
  node->key_block = OwnedCopy(rel->key_block);
  node->key_text = OwnedCopy(rel->key_text);
  node->parent = a;
  node->child = rel->child;
  RelationInfo** end = &a->relations;
  while (*end != nullptr) end = &(*end)->next;
  *end = node;
  // The node is linked and filled in before the child hears of it, so a driver's ChildStart can
  // already use its parent, child and key.
  return node->child->methods->ChildStart(node->child, node);
}

uint16_t RootChildStart(WorkArea* a, RelationInfo*) {
  // Sticks at 0xFFFF, since a wrap to 0 would read as no parent at all.
  if (a->parent_relations < 0xFFFF) ++a->parent_relations;
  return 0;
}

uint16_t RootChildEnd(WorkArea* a, RelationInfo*) {
  if (a->parent_relations > 0) --a->parent_relations;
  return 0;
}

uint16_t RootSyncChildren(WorkArea* a) {
  AreaHold parent(a);
  // The step to r->next comes after ChildSync returns, so ChildSync must not free the node it is
  // given. The first failure ends the loop and leaves later children unsynced.
  for (RelationInfo* r = a->relations; r != nullptr; r = r->next) {
    AreaHold child(r->child);
    const uint16_t status = r->child->methods->ChildSync(r->child, r);
    if (status != 0) return status;
  }
  return 0;
}

uint16_t RootClearRelations(WorkArea* a) {
  uint16_t status = 0;
  RelationInfo* r = a->relations;
  // The list is detached before the first ChildEnd, so nothing called from there can reach a freed
  // node through this area.
  a->relations = nullptr;
  while (r != nullptr) {
    RelationInfo* next = r->next;
    status = DropRelation(r);
    r = next;
  }
  return status;
}

void RemoveRelationsTo(WorkArea* child) {
  for (uint16_t n = 1; n <= kMaxAreas; ++n) {
    WorkArea* parent = WorkAreaAt(n);
    if (parent == nullptr) continue;
    RelationInfo** p = &parent->relations;
    // After a removal p stays where it is, because *p already holds the following node. Two
    // neighbouring relations to the same child are therefore both dropped.
    while (*p != nullptr) {
      RelationInfo* r = *p;
      if (r->child == child) {
        *p = r->next;
        (void)DropRelation(r);
      } else {
        p = &r->next;
      }
    }
  }
}

// Past the end of the list *area is left as it was and the answer is still 0, so the caller
// presets it to tell the cases apart.
uint16_t RootRelationArea(WorkArea* a, uint16_t n, uint16_t* area) {
  if (const RelationInfo* r = Nth(a, n)) *area = r->child->area;
  return 0;
}

uint16_t RootRelationText(WorkArea* a, uint16_t n, std::span<char> out) {
  const RelationInfo* r = Nth(a, n);
  if (r != nullptr && r->key_text != nullptr && r->key_text->IsString())
    CopyText(out, std::string_view(ItemString(r->key_text), r->key_text->StrLen()));
  else
    CopyText(out, "");
  return 0;
}

uint16_t RootRelationEval(WorkArea* a, RelationInfo* rel) {
  uint16_t status = 0;
  {
    AreaHold parent(rel->parent);
    AreaHold child(rel->child);
    // The key is evaluated with the relation's parent selected, whichever area a is; only the
    // answer goes to a. On failure a->result keeps its former value.
    AreaSelector select(rel->parent->area);
    status = EvalBlock0(rel->key_block);
  }
  if (status != 0) return status;
  *a->result = *ReturnItem();
  return 0;
}

// --- filter and locate --------------------------------------------------------------------

uint16_t RootSetFilter(WorkArea* a, const FilterInfo* info) {
  (void)a->methods->ClearFilter(a);
  // The old copies were released just above, so info must not point at the area's own filter
  // items.
  a->filter_block = OwnedCopy(info->block);
  a->filter_text = OwnedCopy(info->text);
  return 0;
}

uint16_t RootClearFilter(WorkArea* a) {
  FreeOwned(a->filter_block);
  FreeOwned(a->filter_text);
  return 0;
}

uint16_t RootFilterText(WorkArea* a, std::span<char> out) {
  if (a->filter_text != nullptr && a->filter_text->IsString())
    CopyText(out, std::string_view(ItemString(a->filter_text), a->filter_text->StrLen()));
  else
    CopyText(out, "");
  return 0;
}

uint16_t RootSetLocate(WorkArea* a, const ScopeInfo* scope) {
  (void)a->methods->ClearLocate(a);
  a->locate.for_block = OwnedCopy(scope->for_block);
  a->locate.for_text = OwnedCopy(scope->for_text);
  a->locate.while_block = OwnedCopy(scope->while_block);
  a->locate.while_text = OwnedCopy(scope->while_text);
  a->locate.next = OwnedCopy(scope->next);
  a->locate.record = OwnedCopy(scope->record);
  a->locate.rest = OwnedCopy(scope->rest);
  return 0;
}

// Must free the same seven items that RootSetLocate copies; one added there needs a line here.
uint16_t RootClearLocate(WorkArea* a) {
  FreeOwned(a->locate.for_block);
  FreeOwned(a->locate.for_text);
  FreeOwned(a->locate.while_block);
  FreeOwned(a->locate.while_text);
  FreeOwned(a->locate.next);
  FreeOwned(a->locate.record);
  FreeOwned(a->locate.rest);
  return 0;
}

}  // namespace lv
