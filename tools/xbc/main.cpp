// xbc: the module compiler's command line.
//
//   xbc --module NAME -o OUT.cpp FILE.prg     compile one module
//   xbc --module NAME --dump FILE.prg         print its symbols and pcode
//   xbc --list -o OUT.cpp [--library a,b] [--natives a,b] MODULE...
//                                             write a program's module list
//
// Errors are written as `file:line: message`; the exit code is then 1 and
// no output file is left behind.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "compiler.h"
#include "diag.h"
#include "lexer.h"
#include "module_list.h"
#include "writer.h"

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

bool IsCName(const char* s) {
  if (!*s || std::isdigit((unsigned char)*s)) return false;
  for (; *s; ++s)
    if (!std::isalnum((unsigned char)*s) && *s != '_') return false;
  return true;
}

int Usage() {
  std::fprintf(stderr,
               "usage: xbc --module NAME -o OUT.cpp FILE.prg\n"
               "       xbc --module NAME --dump FILE.prg\n"
               "       xbc --list -o OUT.cpp [--library a,b] [--natives a,b] MODULE...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool list = false;
  bool dump = false;
  const char* out = nullptr;
  const char* module = nullptr;
  std::vector<std::string> natives;
  std::vector<std::string> library;
  std::vector<std::string> rest;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--list")) {
      list = true;
    } else if (!std::strcmp(argv[i], "--dump")) {
      dump = true;
    } else if (!std::strcmp(argv[i], "-o") && i + 1 < argc) {
      out = argv[++i];
    } else if (!std::strcmp(argv[i], "--module") && i + 1 < argc) {
      module = argv[++i];
    } else if (!std::strcmp(argv[i], "--natives") && i + 1 < argc) {
      natives = SplitCommas(argv[++i]);
    } else if (!std::strcmp(argv[i], "--library") && i + 1 < argc) {
      library = SplitCommas(argv[++i]);
    } else {
      rest.push_back(argv[i]);
    }
  }
  if (list) {
    if (!out) return Usage();
    return xbc::WriteModuleList(out, rest, library, natives) ? 0 : 1;
  }
  if (!module || rest.size() != 1 || (!out && !dump) || !IsCName(module)) return Usage();
  xbc::DiagSetFiles(rest[0], out ? out : "");
  xbc::ModuleCode code = xbc::CompileModule(xbc::LexFile(rest[0]), dump);
  if (dump) xbc::DumpModule(code, stdout);
  if (!out) return 0;
  return xbc::WriteModule(code, module, rest[0], out) ? 0 : 1;
}
