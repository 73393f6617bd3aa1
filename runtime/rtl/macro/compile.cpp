// MacroCompile: text to pcode. Two working copies of the trimmed text are
// made (the lexer upper-cases names in the first; strings are taken from
// the second), the tokens are parsed into a tree, and the tree is written
// into a code buffer that ends with ENDPROC.
//
// A compile takes one block of working memory for its tokens, the first
// nodes of its tree, the first bytes of its code and the copies of a short
// text; what outgrows a part of it comes from the allocator and goes back
// when the compile ends, whether it succeeded or not.
#include <cstring>

#include "rtl/macro/compiler.h"
#include "rtl/macro/macro.h"
#include "vm/opcodes.h"

#if defined(LV_MACRO_ASAN)
#define LV_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define LV_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define LV_POISON(p, n) ((void)(p), (void)(n))
#define LV_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace lv {

namespace macro {

namespace {

// A block of its own for what a compile takes past its working memory,
// large enough for a few hundred nodes.
constexpr size_t kArenaBlock = 16384;

struct BlockLink {
  void* previous;
};
constexpr size_t kLinkSize = (sizeof(BlockLink) + 7) & ~size_t(7);

struct Workspace {
  TokenList tokens;
  // Enough for the nodes of most texts; one of 255 tokens of one character
  // and the operators between them takes about 22 KB.
  alignas(8) char arena[16384];
  uint8_t code[4096];
  char copies[2048];
};

}  // namespace

Arena::~Arena() {
  while (blocks_ != nullptr) {
    void* previous = static_cast<BlockLink*>(blocks_)->previous;
    MemFree(blocks_);
    blocks_ = previous;
  }
}

void* Arena::TakeFresh(size_t n) {
  const size_t size = kLinkSize + (n > kArenaBlock ? n : kArenaBlock);
  char* block = static_cast<char*>(MemAlloc(size));
  static_cast<BlockLink*>(static_cast<void*>(block))->previous = blocks_;
  blocks_ = block;
  at_ = block + kLinkSize + n;
  end_ = block + size;
  return block + kLinkSize;
}

void CodeBuffer::Grow(size_t n) {
  size_t capacity = capacity_ * 2;
  if (capacity - size_ < n) capacity = size_ + n;
  auto* grown = static_cast<uint8_t*>(MemAlloc(capacity));
  std::memcpy(grown, data_, size_);
  if (data_ != first_) MemFree(data_);
  data_ = grown;
  capacity_ = capacity;
}

}  // namespace macro

uint8_t* MacroCompile(std::string_view text, uint32_t* code_length, bool assignment_mode) {
  using namespace macro;
  *code_length = 0;
  size_t start = 0, end = text.size();
  while (start < end && (text[start] == ' ' || text[start] == '\t')) ++start;
  while (end > start && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  const uint32_t length = uint32_t(end - start);
  if (end - start > 0xFFFFFFF0u) return nullptr;

  auto* work = static_cast<Workspace*>(MemAlloc(sizeof(Workspace)));
  const size_t copies_size = size_t(length) * 2 + 2;
  char* copies =
      copies_size <= sizeof work->copies ? work->copies : static_cast<char*>(MemAlloc(copies_size));
  std::memcpy(copies, text.data() + start, length);
  std::memcpy(copies + length + 1, text.data() + start, length);
  copies[length] = copies[2 * length + 1] = '\0';

  uint8_t* result = nullptr;
  if (MacroLex(copies, copies + length + 1, length, &work->tokens)) {
    // The arena's free part is poisoned while the compile runs, so that a
    // read past what a list or node took is caught under the sanitizer.
    LV_POISON(work->arena, sizeof work->arena);
    {
      Arena arena(work->arena, sizeof work->arena);
      if (MacroNode* root = MacroParse(work->tokens, &arena)) {
        CodeBuffer code(work->code, sizeof work->code);
        if (GenerateRoot(&code, root, assignment_mode)) {
          code.push_back(uint8_t(Op::ENDPROC));
          result = static_cast<uint8_t*>(MemAlloc(code.size()));
          std::memcpy(result, code.data(), code.size());
          *code_length = uint32_t(code.size());
        }
        FreeExpression(root);
      }
    }
    LV_UNPOISON(work->arena, sizeof work->arena);
  }
  if (copies != work->copies) MemFree(copies);
  MemFree(work);
  return result;
}

}  // namespace lv
