// Events of the windowing library: each is a code block that the native
// object keeps in a temporary item (null while none is set), fired with
// the bound xBase object as its first argument.
#pragma once

#include <cstdint>

#include "gui/core/object.h"
#include "vm/item.h"

namespace lv {

// The event setter's rule: the block held is released; a block is kept as
// a copy; NIL leaves the event clear; anything else leaves it clear and
// raises GUI error 1. Answers the error's status (0 when none).
uint16_t SetEventBlock(Item*& field, const Item* value);

// Evaluates the event's block with the object's xBase object, when both
// exist. Answers the status (kUnwind: leave at once), 0 when not fired.
uint16_t FireEvent(const Item* block, const TObject& self);
// The same with a second argument passed by reference, so the block can
// change it (a close action, a key), or by value.
uint16_t EvalEvent(const Item* block, const Item* self, Item* argument);
uint16_t EvalEventByValue(const Item* block, const Item* self, const Item* argument);

}  // namespace lv
