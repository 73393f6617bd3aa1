// Writes a compiled module as C++: its pcode arrays, its symbol block and
// one entry function per xBase function, and the module's block
// `lvmod_NAME` that the program's module list points at. Also the
// developer's disassembly of a module (--dump).
#pragma once

#include <cstdio>
#include <string>

#include "compiler.h"

namespace xbc {

// Answers false (after reporting) when the file could not be written; a
// partial file is removed.
[[nodiscard]] bool WriteModule(const ModuleCode& module, const std::string& name, const std::string& source,
                               const std::string& out_path);

void DumpModule(const ModuleCode& module, FILE* out);

}  // namespace xbc
