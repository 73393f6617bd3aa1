// Builds a library's native symbol block from its natives.def.
//
// A natives.def lists the library's native functions that have xBase
// names, one line each:
//
//   LV_NATIVE("ERRORLEVEL", ERRORLEVEL)     // xBase name, C++ function in lv::
//
// Functions without an xBase name are not listed; a module gives one a name
// with EXTERNAL Name AS NativeName. The block enters the symbol table after
// the xBase modules (see symbols.h): a function of that name in one of the
// application's own modules is the one that runs, and otherwise, as with
// library modules, the last block that defines a name gives it its function.
//
// Usage, in the library's natives.cpp:
//
//   #define LV_NATIVES_DEF "vm/natives.def"
//   #define LV_NATIVES_NAME kNatives_vm
//   #include "vm/native_block.h"
#pragma once

#include "vm/symbols.h"

namespace lv {

#define LV_NATIVE(name, fn) void fn();
#include LV_NATIVES_DEF
#undef LV_NATIVE

namespace {
SymbolEntry g_native_entries[] = {
    {"", 0, {nullptr}},
#define LV_NATIVE(name, fn) {name, 0, {&fn}},
#include LV_NATIVES_DEF
#undef LV_NATIVE
};
}  // namespace

extern const ModuleBlock LV_NATIVES_NAME;
const ModuleBlock LV_NATIVES_NAME = {g_native_entries, sizeof g_native_entries / sizeof g_native_entries[0]};

}  // namespace lv
