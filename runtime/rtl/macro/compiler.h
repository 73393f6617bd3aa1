// Inside the macro compiler: the token list the lexer fills, the expression
// tree the parser builds and the code generator walks.
//
// Ownership: the nodes of a tree, their child lists and the texts they make
// are taken from one Arena, which a compile holds for its length and frees
// as a whole, whether the compile succeeds or fails half way. The tokens,
// and the names and strings of the nodes, point into the two working copies
// of the text, which live as long as one MacroCompile call.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

// Under AddressSanitizer the arena's free part is poisoned (the compilers
// say so in two ways).
#if defined(__SANITIZE_ADDRESS__)
#define LV_MACRO_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LV_MACRO_ASAN 1
#endif
#endif
#if defined(LV_MACRO_ASAN)
#include <sanitizer/asan_interface.h>
#endif

#include "vm/memory.h"

namespace lv::macro {

enum class Tk : uint8_t {
  kEnd = 0,  // ends the token list
  kNil,
  kNumber,
  kString,
  kTrue,
  kFalse,
  kIdent,
  kLParen,
  kRParen,
  kLBrace,
  kRBrace,
  kComma,
  kColon,
  kBar,
  kLSub,
  kRSub,  // "[" as subscript, "]"
  kRef,   // @
  kInc,
  kDec,
  kAssign,
  kPlusAssign,
  kMinusAssign,
  kMultAssign,
  kDivAssign,
  kModAssign,
  kPowAssign,
  kOr,
  kAnd,
  kNot,
  kEq,
  kExactEq,
  kLt,
  kGt,
  kLe,
  kGe,
  kNe,
  kInstr,
  kPlus,
  kMinus,
  kMult,
  kDiv,
  kMod,
  kPow,
  kAlias,  // ->
  kMacro,  // &
  kDot,    // a lone "."
};

struct MacroToken {
  Tk kind;
  bool macro;             // identifiers: an "&" inside
  uint16_t length;        // characters of the token in the text
  const char* text;       // in the upper-cased copy
  const char* unchanged;  // the same place in the copy that keeps the case
};

inline constexpr uint32_t kMaxTokens = 255;
struct TokenList {
  MacroToken tokens[kMaxTokens + 1];  // the last used entry is kEnd
  uint32_t count;                     // tokens before the end marker
};

// Cuts the text into tokens; false on a lexing error or a 256th token.
// `upper` and `unchanged` are the same text, the first upper-cased in
// place by the lexer.
[[nodiscard]] bool MacroLex(char* upper, const char* unchanged, uint32_t length, TokenList* out);

using MString = std::basic_string<char, std::char_traits<char>, MemAllocator<char>>;

// Memory for one compile, taken in bumps from a block the caller gives and,
// past it, from blocks of MemAlloc that go when the arena does. Nothing
// taken is freed on its own.
class Arena {
 public:
  Arena(void* first, size_t size) : at_(static_cast<char*>(first)), end_(static_cast<char*>(first) + size) {}
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;
  ~Arena();

  // n bytes aligned for any node field; never null (MemAlloc ends the
  // program when memory is used up).
  void* Take(size_t n) {
    n = (n + 7) & ~size_t(7);
    if (size_t(end_ - at_) < n) return TakeFresh(n);
    void* p = at_;
    at_ += n;
#if defined(LV_MACRO_ASAN)
    ASAN_UNPOISON_MEMORY_REGION(p, n);
#endif
    return p;
  }

 private:
  void* TakeFresh(size_t n);
  char* at_;
  char* end_;
  void* blocks_ = nullptr;  // the MemAlloc blocks, each linked to the one before
};

// A growable list in an arena: grown by doubling, the old storage left to
// the arena.
template <class T>
struct ArenaList {
  T* items = nullptr;
  uint32_t count = 0;
  uint32_t capacity = 0;

  void Push(Arena* arena, T value) {
    if (count == capacity) Grow(arena);
    items[count++] = value;
  }
  size_t size() const { return count; }
  bool empty() const { return count == 0; }
  T& operator[](size_t i) { return items[i]; }
  const T& operator[](size_t i) const { return items[i]; }
  T& back() { return items[count - 1]; }
  const T& back() const { return items[count - 1]; }
  T* begin() { return items; }
  T* end() { return items + count; }
  const T* begin() const { return items; }
  const T* end() const { return items + count; }
  void clear() { count = 0; }

 private:
  void Grow(Arena* arena) {
    const uint32_t grown = capacity == 0 ? 2 : capacity * 2;
    T* fresh = static_cast<T*>(arena->Take(sizeof(T) * grown));
    for (uint32_t i = 0; i < count; ++i) fresh[i] = items[i];
    items = fresh;
    capacity = grown;
  }
};

enum class Nk : uint8_t {
  kNil = 1,
  kZero,
  kOne,
  kWord,
  kInt,
  kDouble,
  kEmptyString,
  kString,
  kBlock,
  kLogical,
  kArray,
  kIdent,
  kRefIdent,
  kSubscript,
  kCall,
  kList,
  kSend,
  kAlias,
  kOperator,
  kNot,
  kNegate,
  kPreInc,
  kPreDec,
};

struct MacroNode;
using NodeList = ArenaList<MacroNode*>;

struct MacroNode {
  Nk kind;
  Tk op = Tk::kEnd;           // operator nodes
  bool amp = false;           // "&"-prefixed identifier, call or list
  bool macro_string = false;  // string made from an identifier with "&" inside
  bool macro_var = false;     // the same, preceded by an "&" token
  bool parens = false;        // send: written with parentheses; alias: parenthesised field
  bool amp_field = false;     // alias: alias->&term
  bool logical = false;
  int32_t number = 0;  // word and int constants
  double value = 0;    // double constants
  uint16_t width = 0, decimals = 0;
  uint8_t opcode = 0;                  // call: the inline opcode, 0 for none
  uint16_t operand = 0;                // call: EVAL's argument count less one
  std::string_view text;               // string text, identifier / function / message name
  ArenaList<std::string_view> params;  // code block parameters
  // Children by kind: operator left, right; .NOT./negation operand; call
  // arguments; list, array and block body elements; subscript base then
  // indexes; send receiver then arguments; alias part then field part.
  NodeList kids;
};
static_assert(std::is_trivially_destructible_v<MacroNode>);

[[nodiscard]] MacroNode* NodeNew(Arena* arena, Nk kind);
// Releases a tree: its memory goes with the arena, so this only looks the
// nodes over and reports a node whose kind is none of the known ones.
void FreeExpression(MacroNode* node);

// Parses the token list into a tree in the arena; null when it is not one
// expression that uses every token, or its root may not stand alone.
[[nodiscard]] MacroNode* MacroParse(const TokenList& tokens, Arena* arena);

// The pcode bytes of a compile: they start in a block the caller gives and
// move to blocks of MemAlloc, twice as large each time, when they outgrow
// it; the last of those goes with the buffer.
class CodeBuffer {
 public:
  CodeBuffer(uint8_t* first, size_t size) : data_(first), first_(first), capacity_(size) {}
  CodeBuffer(const CodeBuffer&) = delete;
  CodeBuffer& operator=(const CodeBuffer&) = delete;
  ~CodeBuffer() {
    if (data_ != first_) MemFree(data_);
  }

  void push_back(uint8_t b) {
    if (size_ == capacity_) Grow(1);
    data_[size_++] = b;
  }
  // Room for n more bytes, to be written with Put.
  void Reserve(size_t n) {
    if (capacity_ - size_ < n) Grow(n);
  }
  void Put(uint8_t b) { data_[size_++] = b; }
  size_t size() const { return size_; }
  uint8_t* data() { return data_; }
  uint8_t& operator[](size_t i) { return data_[i]; }

 private:
  void Grow(size_t n);
  uint8_t* data_;
  uint8_t* first_;
  size_t size_ = 0;
  size_t capacity_;
};

// Appends the code of a root expression to the buffer; false on failure.
// In assignment mode the root is a store target for the item already on
// the stack.
[[nodiscard]] bool GenerateRoot(CodeBuffer* buffer, const MacroNode* root, bool assignment_mode);

}  // namespace lv::macro
