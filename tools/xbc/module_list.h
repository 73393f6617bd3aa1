// The generated module list of a program.
#pragma once

#include <string>
#include <vector>

namespace xbc {

// The list holds the program's own modules, then the library modules, then
// the native blocks. Answers false (after reporting on stderr and removing
// the file) when the file could not be written.
[[nodiscard]] bool WriteModuleList(const char* out_path, const std::vector<std::string>& program,
                                   const std::vector<std::string>& library,
                                   const std::vector<std::string>& natives);

}  // namespace xbc
