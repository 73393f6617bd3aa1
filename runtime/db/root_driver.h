// The root driver's operations, one per slot it implements, shared by the
// files that implement them and the file that builds WorkAreaMethods.
// Internal to runtime/db: drivers reach these through the resolved tables.
#pragma once

#include "db/rdd.h"

namespace lv {

// --- flags, fields and registration (root_driver.cpp) -------------------------
uint16_t RootBof(WorkArea* a, uint16_t* flag);
uint16_t RootEof(WorkArea* a, uint16_t* flag);
uint16_t RootFound(WorkArea* a, uint16_t* flag);
uint16_t RootAddField(WorkArea* a, const FieldDef* def);
uint16_t RootCreateFields(WorkArea* a, const Item* structure);
uint16_t RootFieldCount(WorkArea* a, uint16_t* count);
uint16_t RootFieldInfo(WorkArea* a, uint16_t field, uint16_t code, Item* out);
uint16_t RootFieldName(WorkArea* a, uint16_t field, std::span<char> out);
uint16_t RootRecInfo(WorkArea* a, const Item* id, uint16_t code, Item* out);
uint16_t RootSetFieldExtent(WorkArea* a, uint16_t count);
uint16_t RootAlias(WorkArea* a, std::span<char> out);
uint16_t RootClose(WorkArea* a);
uint16_t RootOpen(WorkArea* a, const OpenInfo* info);
uint16_t RootInfo(WorkArea* a, uint16_t code, Item* out);
uint16_t RootNewArea(WorkArea* a);
uint16_t RootRelease(WorkArea* a);
uint16_t RootStructSize(WorkArea* a, uint16_t* size);
uint16_t RootOrderInfo(WorkArea* a, uint16_t code, OrderInfoArgs* args);

// --- navigation and scopes (root_scope.cpp) ------------------------------------
uint16_t RootSkip(WorkArea* a, int32_t count);
uint16_t RootSkipFilter(WorkArea* a, int32_t direction);
uint16_t RootEval(WorkArea* a, const EvalInfo* info);
uint16_t RootTransfer(WorkArea* a, TransferInfo* info);
uint16_t RootTransferRecord(WorkArea* a, TransferInfo* info);

// --- relations, filter and locate (root_relations.cpp) -------------------------
uint16_t RootChildEnd(WorkArea* a, RelationInfo* rel);
uint16_t RootChildStart(WorkArea* a, RelationInfo* rel);
uint16_t RootSyncChildren(WorkArea* a);
uint16_t RootClearRelations(WorkArea* a);
uint16_t RootRelationArea(WorkArea* a, uint16_t n, uint16_t* area);
uint16_t RootRelationEval(WorkArea* a, RelationInfo* rel);
uint16_t RootRelationText(WorkArea* a, uint16_t n, std::span<char> out);
uint16_t RootSetRelation(WorkArea* a, const RelationInfo* rel);
uint16_t RootClearFilter(WorkArea* a);
uint16_t RootClearLocate(WorkArea* a);
uint16_t RootFilterText(WorkArea* a, std::span<char> out);
uint16_t RootSetFilter(WorkArea* a, const FilterInfo* info);
uint16_t RootSetLocate(WorkArea* a, const ScopeInfo* scope);

// --- services (root_services.cpp) --------------------------------------------
uint16_t RootCompile(WorkArea* a, const char* text);
uint16_t RootError(WorkArea* a, ErrorRecord* record);
uint16_t RootEvalBlock(WorkArea* a, const Item* block);

// Copies text into a span, cut to fit, NUL-terminated (nothing for an
// empty span).
void CopyText(std::span<char> out, std::string_view text);

}  // namespace lv
