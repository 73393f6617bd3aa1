// Reporting a compile error: every error is `file:line: message` on stderr
// and ends the compiler with exit code 1, after removing the output file so
// that a failed build never leaves stale or partial C++ behind.
#pragma once

#include <string>

namespace xbc {

// Set once by main before compiling.
void DiagSetFiles(const std::string& source, const std::string& output);

[[noreturn]] void Fail(int line, const std::string& message);

}  // namespace xbc
