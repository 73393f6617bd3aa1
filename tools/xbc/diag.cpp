// Compile errors: see diag.h.
#include "diag.h"

#include <cstdio>
#include <cstdlib>

namespace xbc {

namespace {
std::string g_source;
std::string g_output;
}  // namespace

void DiagSetFiles(const std::string& source, const std::string& output) {
  g_source = source;
  g_output = output;
}

std::string Msg(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view p : parts) out += p;
  return out;
}

void Fail(int line, const std::string& message) {
  std::fprintf(stderr, "%s:%d: %s\n", g_source.c_str(), line, message.c_str());
  // The name is empty before DiagSetFiles has run and when main was given no -o, so an error then
  // reports and exits without touching a file.
  if (!g_output.empty()) std::remove(g_output.c_str());
  std::exit(1);
}

}  // namespace xbc
