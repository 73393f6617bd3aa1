// MacroCompile: text to pcode. Two working copies of the trimmed text are
// made (the lexer upper-cases names in the first; strings are taken from
// the second), the tokens are parsed into a tree, and the tree is written
// into a code buffer that ends with ENDPROC.
#include <cstring>

#include "rtl/macro/compiler.h"
#include "rtl/macro/macro.h"
#include "vm/opcodes.h"

namespace lv {

uint8_t* MacroCompile(std::string_view text, uint32_t* code_length, bool assignment_mode) {
  using namespace macro;
  *code_length = 0;
  size_t start = 0, end = text.size();
  while (start < end && (text[start] == ' ' || text[start] == '\t')) ++start;
  while (end > start && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  const uint32_t length = uint32_t(end - start);
  if (end - start > 0xFFFFFFF0u) return nullptr;

  char* copies = static_cast<char*>(MemAlloc(size_t(length) * 2 + 2));
  std::memcpy(copies, text.data() + start, length);
  std::memcpy(copies + length + 1, text.data() + start, length);
  copies[length] = copies[2 * length + 1] = '\0';

  auto* tokens = static_cast<TokenList*>(MemAlloc(sizeof(TokenList)));
  uint8_t* result = nullptr;
  if (MacroLex(copies, copies + length + 1, length, tokens)) {
    if (MacroNode* root = MacroParse(*tokens)) {
      CodeBuffer code;
      if (GenerateRoot(&code, root, assignment_mode)) {
        code.push_back(uint8_t(Op::ENDPROC));
        result = static_cast<uint8_t*>(MemAlloc(code.size()));
        std::memcpy(result, code.data(), code.size());
        *code_length = uint32_t(code.size());
      }
      FreeExpression(root);
    }
  }
  MemFree(tokens);
  MemFree(copies);
  return result;
}

}  // namespace lv
