// The database layer as the interpreter and the runtime library see it:
// the start and stop of the work-area table and the field variables that
// the field and macro opcodes read and assign. Nothing else of runtime/db
// is reached from vm or rtl.
//
// Field functions answer a status: 0, or kUnwind when the error handler
// broke out of the no-variable loop.
#pragma once

#include <cstdint>

#include "vm/symbols.h"

namespace lv {

// 20747 starts the table (the first time only) and installs the database
// opcodes; 20748 closes every area, unloads the drivers and frees the table.
void WorkAreasEvent(uint16_t code);

// The current area's number when `sym` names one of its fields, else 0.
[[nodiscard]] uint16_t FieldInCurrentArea(DynSymbol* sym);

// Push or assign (popping the value) the field of that name in the current
// area; the no-variable error is raised until it is found.
[[nodiscard]] uint16_t PushField(DynSymbol* sym);
[[nodiscard]] uint16_t PopField(DynSymbol* sym);
// The same in the area whose number is the top item; the number is popped
// once the field is found (under the value for PopAliasField).
[[nodiscard]] uint16_t PushAliasField(DynSymbol* sym);
[[nodiscard]] uint16_t PopAliasField(DynSymbol* sym);
// The current area's field, else the symbol's memory variable.
[[nodiscard]] uint16_t PushFieldOrMemvar(DynSymbol* sym);

}  // namespace lv
