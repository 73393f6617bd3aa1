// Compiles one module's tokens into its pcode functions and symbol block.
//
// The symbol block lists, after the empty head entry, the module's own
// functions in the order they are written (then STATICS$ when the module
// has static variables), followed by every other name the pcode uses or
// the module requests, in the order they are met. The name of a static
// function or of an INIT or EXIT procedure that the module also uses as a
// field, alias, memory variable, message or request is listed a second
// time, as an ordinary name, for those uses. Pcode names a symbol by its
// index here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lexer.h"

namespace xbc {

struct ModuleSymbol {
  std::string name;    // upper case; "" for the head
  uint8_t scope = 0;   // 0 public, 1 static, 2 INIT, 4 EXIT
  int function = -1;   // index into ModuleCode::functions, or -1
  std::string native;  // EXTERNAL Name AS native: the C++ function in lv::
};

struct ModuleFunction {
  std::string name;
  int symbol;
  std::vector<uint8_t> pcode;  // verified, ends with ENDPROC
};

struct ModuleCode {
  std::vector<ModuleSymbol> symbols;
  std::vector<ModuleFunction> functions;
  uint32_t statics = 0;
};

// Errors are reported through Fail. With `dump_on_error` a function whose
// pcode fails the check is disassembled to stderr first.
ModuleCode CompileModule(const std::vector<Token>& tokens, bool dump_on_error);

}  // namespace xbc
