// xbc: the module compiler's command line.
//
//   xbc --module NAME -o OUT.cpp FILE.prg     compile one module
//   xbc --list -o OUT.cpp [--natives a,b] MODULE...
//                                             write a program's module list
//
// Errors are written as `file:line: message`; the exit code is then 1 and
// no output file is left behind.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "module_list.h"

namespace {

std::vector<std::string> SplitCommas(const char* text) {
  std::vector<std::string> out;
  std::string cur;
  for (const char* p = text; *p; ++p) {
    if (*p == ',') {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += *p;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

int Usage() {
  std::fprintf(stderr,
               "usage: xbc --module NAME -o OUT.cpp FILE.prg\n"
               "       xbc --list -o OUT.cpp [--natives a,b] MODULE...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool list = false;
  const char* out = nullptr;
  const char* module = nullptr;
  std::vector<std::string> natives;
  std::vector<std::string> rest;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--list")) {
      list = true;
    } else if (!std::strcmp(argv[i], "-o") && i + 1 < argc) {
      out = argv[++i];
    } else if (!std::strcmp(argv[i], "--module") && i + 1 < argc) {
      module = argv[++i];
    } else if (!std::strcmp(argv[i], "--natives") && i + 1 < argc) {
      natives = SplitCommas(argv[++i]);
    } else {
      rest.push_back(argv[i]);
    }
  }
  if (!out) return Usage();
  if (list) return xbc::WriteModuleList(out, rest, natives) ? 0 : 1;
  if (!module || rest.size() != 1) return Usage();
  std::fprintf(stderr, "%s:1: the compiler is not built yet\n", rest[0].c_str());
  return 1;
}
