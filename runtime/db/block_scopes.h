// Scopes given as code blocks. An index driver keeps a scope as a value and
// makes its key when the scope is set, so a block cannot go to it as it is.
// The front end keeps a block scope here, beside the area, and hands the
// driver the block's value whenever the scope is about to be used: when it
// is set, before the area moves in key order (DBGOTOP, DBGOBOTTOM, DBSKIP,
// DBEVAL and the DBORDERINFO questions), and when a parent of the area
// moves (SyncChildren). The block is evaluated as a relation's key: in the
// area of the parent whose relation into this area has the same key block
// (ORDSETRELATION gives both scopes the relation's key block), else of the
// first parent found, else in the area itself.
//
// A block scope belongs to one order, named when it was set. It is
// forgotten when the scope is cleared or set to a value, when the area
// closes, and when the driver no longer holds the value last handed to it
// (the order was closed, rebuilt or reopened, or its scope set by other
// means).
#pragma once

#include <cstdint>

#include "db/rdd.h"

namespace lv {

// DBORDERINFO codes of the scopes.
namespace ScopeCode {
inline constexpr uint16_t kSetTop = 39;
inline constexpr uint16_t kSetBottom = 40;
inline constexpr uint16_t kClearTop = 41;
inline constexpr uint16_t kClearBottom = 42;
}  // namespace ScopeCode

// OrderInfo for a scope code (39 to 42) with {bag, order, setting}. A block
// setting is kept and its value goes to the driver; the answer (the old
// scope, a block scope's block) is left in ReturnItem. Answers false, and
// does nothing, for other codes.
[[nodiscard]] bool BlockScopeOrderInfo(WorkArea* a, uint16_t code, Item* bag, Item* order,
                                       const Item* setting);

// Hands the driver the current value of each block scope of the area. 0, or
// the status of a failed evaluation (that scope keeps its value).
[[nodiscard]] uint16_t RefreshBlockScopes(WorkArea* a);

// Frees the area's block scopes (Close, Release).
void FreeBlockScopes(WorkArea* a);

}  // namespace lv
