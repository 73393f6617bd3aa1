// Symbols: the static symbol entries that modules carry and the run-time
// DynSymbol that every name resolves to.
//
// A module's symbol block is a run of SymbolEntry records that begins with an
// empty head entry; pcode names a symbol by its u16 index into the block
// (index 0 is the head). The executable's symbol table is the list of all
// blocks in build order (ModuleList), the application's first, then the
// xBase library modules, then the native blocks of the runtime libraries.
// SymbolTableInit walks it once, in that order, and replaces each entry's
// function pointer with its DynSymbol.
//
// A name has one function, the one that the program links: a function that
// one of the application's own modules defines, or else the last library
// module or native block in the list that defines it. So a program's own
// NETERR, AEVAL or ERRORSYS is what every module calls by that name, the
// library modules too; among the application's modules the last one wins.
#pragma once

#include <cstdint>
#include <string_view>

namespace lv {

using NativeFn = void (*)();

struct DynSymbol;
struct AreaField;  // owned by the work-area layer (db/rdd.h)

enum class SymbolScope : uint8_t { kOrdinary = 0, kStatic = 1, kInit = 2, kExit = 4 };

inline constexpr int kMaxSymbolName = 58;

struct SymbolEntry {
  char name[kMaxSymbolName + 1];  // upper case, NUL-padded; "" for a head entry
  uint8_t scope;                  // SymbolScope
  union {
    NativeFn fn;     // before start-up: the function, or null
    DynSymbol* dyn;  // after start-up: the entry's run-time symbol
  };
};

// One module's block: entries[0] is the empty head.
struct ModuleBlock {
  SymbolEntry* entries;
  uint32_t count;
};

// The executable's table of blocks, in build order; generated at build time.
struct ModuleList {
  const ModuleBlock* const* blocks;
  uint32_t count;
  uint32_t program;  // blocks[0 .. program-1] are the application's own modules
};
extern const ModuleList kModuleList;

struct DynSymbol {
  AreaField* fields;     // head of this name's field list in open work areas
  uint32_t memvar_slot;  // 1-based memory-variable slot, 0 for none
  uint32_t alias_area;   // work-area number, 0 none, 0xFFFF for M
  const char* name;      // upper case, NUL-terminated
  NativeFn fn;           // null when the name has no function
  uint32_t key;          // SymbolKey(name)
  uint32_t handle;       // 32-bit handle used by macro pcode
};

inline constexpr uint32_t kAliasMemvar = 0xFFFF;

// CRC-32 (reflected polynomial 0xEDB88320, initial 0xFFFFFFFF, no final
// inversion) over the upper-case name.
[[nodiscard]] uint32_t SymbolKey(std::string_view name);

// Builds the run-time table from kModuleList; fills the INIT and EXIT lists.
[[nodiscard]] uint16_t SymbolTableInit();
void SymbolTableFree();

// Finds or creates: leading blanks skipped, ends at blank/NUL/58 chars, upper-cased.
DynSymbol* SymbolFind(std::string_view text);
// Finds without creating: first 58 characters, blanks included, upper-cased.
DynSymbol* SymbolLookup(std::string_view text);
// Finds without creating after trimming blanks on both sides.
DynSymbol* SymbolFindTrimmed(std::string_view text);
DynSymbol* SymbolMatchFirst(std::string_view pattern, bool include);
DynSymbol* SymbolMatchNext();

// 32-bit handles for macro pcode; SymbolFromHandle answers null for a
// handle that names no symbol.
[[nodiscard]] inline uint32_t SymbolHandle(const DynSymbol* s) { return s->handle; }
DynSymbol* SymbolFromHandle(uint32_t handle);

// The name of the first non-empty entry of the table (start of last resort).
const char* FirstSymbolName();

}  // namespace lv
