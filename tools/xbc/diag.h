// Reporting a compile error: every error is `file:line: message` on stderr
// and ends the compiler with exit code 1, after removing the output file so
// that a failed build never leaves stale or partial C++ behind.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace xbc {

// Set once by main before compiling.
void DiagSetFiles(const std::string& source, const std::string& output);

[[noreturn]] void Fail(int line, const std::string& message);

// Joins message pieces (kept out of line: GCC 12 warns falsely about
// inlined string concatenation).
std::string Msg(std::initializer_list<std::string_view> parts);

}  // namespace xbc
