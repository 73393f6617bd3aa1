// The class system: classes built at run time by native registrars and by
// compiled class functions (__CLASSDEF and its kin); a message send finds
// its handler by binary search in the class through which the receiver is
// viewed, comparing the symbol as well as its key.
#pragma once

#include <cstdint>

#include "vm/item.h"
#include "vm/symbols.h"

namespace lv {

struct ClassRecord;
struct MessageEntry;

using CreateHook = void (*)(Item* instance, void* native_object);
using NativeFactory = void (*)(ClassRecord* cls);

uint16_t NewClass(uint16_t capacity, DynSymbol* name);
[[nodiscard]] ClassRecord* ClassRecordOf(uint16_t handle);
[[nodiscard]] const char* ClassNameOf(uint16_t handle);
[[nodiscard]] bool IsKindOf(uint16_t handle, const char* name);
MessageEntry* AddMessage(uint16_t handle, DynSymbol* message, NativeFn handler);
void SetClassNotFoundHandler(uint16_t handle, NativeFn handler);
void SetClassNativeHooks(uint16_t handle, NativeFactory factory, CreateHook hook);
void MarkObjectItem(Item* array, uint16_t handle);
Item* CloneObject(const Item* array);  // a temporary item holding the copy
// The SEND opcode's lookup: receiver in the SELF slot, message in the
// frame's lookup symbol. Never null.
[[nodiscard]] NativeFn FindMessageHandler();
void ClassTableFree();
void ClassRoots(void (*mark)(Item*));

}  // namespace lv
