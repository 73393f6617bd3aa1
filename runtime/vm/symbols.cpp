// The run-time symbol table: every name that xBase code uses resolves to
// one DynSymbol, found through a sorted index of 64-byte name records.
//
// A name record is a SymbolEntry: the executable's own entries (the modules'
// symbol blocks, walked once at start-up) and name slots made at run time
// for names that no module spells. Once a record is in the index its
// function word holds the record's DynSymbol. DynSymbols and name slots come
// in zeroed blocks of 128 and live until shutdown; a DynSymbol's 32-bit
// handle is its creation number plus one, so that macro pcode can name a
// symbol on every pointer size.
#include <cstring>

#include "rtl/text.h"
#include "vm/memory.h"
#include "vm/symbols.h"
#include "vm/vm.h"

namespace lv {
namespace {

constexpr uint32_t kBlockRecords = 128;
constexpr uint32_t kIndexGrowth = 128;

// A growable array of pointers on the runtime heap.
template <class T>
struct PtrArray {
  T** items = nullptr;
  uint32_t count = 0;
  uint32_t capacity = 0;

  void Reserve(uint32_t n) {
    if (n <= capacity) return;
    items = static_cast<T**>(MemRealloc(items, size_t(n) * sizeof(T*)));
    capacity = n;
  }
  void Push(T* p, uint32_t growth) {
    if (count == capacity) Reserve(capacity + growth);
    items[count++] = p;
  }
  void Insert(uint32_t pos, T* p, uint32_t growth) {
    if (count == capacity) Reserve(capacity + growth);
    std::memmove(items + pos + 1, items + pos, size_t(count - pos) * sizeof(T*));
    items[pos] = p;
    ++count;
  }
  void Free() {
    MemFree(items);
    *this = PtrArray{};
  }
};

// Growth of the block lists: +4 while small, then +16, then a quarter.
uint32_t BlockListGrowth(uint32_t capacity) {
  if (capacity <= 8) return 4;
  if (capacity <= 64) return 16;
  return capacity / 4;
}

struct SymbolTable {
  PtrArray<SymbolEntry> index;  // sorted by name
  PtrArray<DynSymbol> dyn_blocks;
  uint32_t dyn_used = kBlockRecords;  // records taken in the last block
  PtrArray<SymbolEntry> slot_blocks;
  uint32_t slots_used = kBlockRecords;
  const char* first_name = nullptr;
  // SymbolMatchFirst / SymbolMatchNext
  char pattern[kMaxSymbolName + 1] = {};
  bool include = true;
  uint32_t match_pos = 0;
};
SymbolTable g_table;

// The name as a symbol spells it: upper case, at most 58 characters.
struct Name {
  char text[kMaxSymbolName + 1];
};

Name MakeName(std::string_view text) {
  Name n{};
  size_t len = 0;
  while (len < text.size() && len < size_t(kMaxSymbolName) && text[len] != '\0') {
    n.text[len] = char(UpperChar(uint8_t(text[len])));
    ++len;
  }
  return n;
}

// Binary search; answers whether the name is present and, in *pos, its
// position or the position of the first name greater than it.
bool Search(const char* name, uint32_t* pos) {
  uint32_t low = 0;
  uint32_t high = g_table.index.count;
  while (low < high) {
    uint32_t probe = low + (high - low) / 2;
    int c = std::strcmp(name, g_table.index.items[probe]->name);
    if (c == 0) {
      *pos = probe;
      return true;
    }
    if (c < 0) {
      high = probe;
    } else {
      low = probe + 1;
    }
  }
  *pos = low;
  return false;
}

DynSymbol* NewDynSymbol(const char* name, NativeFn fn) {
  if (g_table.dyn_used == kBlockRecords) {
    auto* block = static_cast<DynSymbol*>(MemAllocZero(kBlockRecords * sizeof(DynSymbol)));
    g_table.dyn_blocks.Push(block, BlockListGrowth(g_table.dyn_blocks.capacity));
    g_table.dyn_used = 0;
  }
  uint32_t number = (g_table.dyn_blocks.count - 1) * kBlockRecords + g_table.dyn_used;
  DynSymbol* s = &g_table.dyn_blocks.items[g_table.dyn_blocks.count - 1][g_table.dyn_used++];
  s->name = name;
  s->fn = fn;
  s->key = SymbolKey(name);
  s->handle = number + 1;
  return s;
}

SymbolEntry* NewNameSlot() {
  if (g_table.slots_used == kBlockRecords) {
    auto* block = static_cast<SymbolEntry*>(MemAllocZero(kBlockRecords * sizeof(SymbolEntry)));
    g_table.slot_blocks.Push(block, BlockListGrowth(g_table.slot_blocks.capacity));
    g_table.slots_used = 0;
  }
  return &g_table.slot_blocks.items[g_table.slot_blocks.count - 1][g_table.slots_used++];
}

DynSymbol* FindOrCreate(const Name& name) {
  uint32_t pos;
  if (Search(name.text, &pos)) return g_table.index.items[pos]->dyn;
  SymbolEntry* slot = NewNameSlot();
  std::memcpy(slot->name, name.text, sizeof slot->name);
  g_table.index.Insert(pos, slot, kIndexGrowth);
  slot->dyn = NewDynSymbol(slot->name, nullptr);
  return slot->dyn;
}

DynSymbol* Lookup(const Name& name) {
  uint32_t pos;
  return Search(name.text, &pos) ? g_table.index.items[pos]->dyn : nullptr;
}

// "?" matches any character and "*" the rest of the name; a name that ends
// before the pattern does matches too.
bool Matches(const char* name, const char* pattern) {
  for (size_t i = 0;; ++i) {
    char p = pattern[i];
    char c = name[i];
    if (p == '\0') return c == '\0';
    if (p == '*' || c == '\0') return true;
    if (p != '?' && p != c) return false;
  }
}

struct CrcTable {
  uint32_t v[256];
};
constexpr CrcTable MakeCrcTable() {
  CrcTable t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t.v[i] = c;
  }
  return t;
}
constexpr CrcTable kCrc = MakeCrcTable();

}  // namespace

uint32_t SymbolKey(std::string_view name) {
  uint32_t crc = 0xFFFFFFFFu;
  for (char ch : name) {
    if (ch == '\0') break;
    crc = kCrc.v[(crc ^ uint8_t(ch)) & 0xFF] ^ (crc >> 8);
  }
  return crc;
}

uint16_t SymbolTableInit() {
  uint32_t used = 0;
  for (uint32_t b = 0; b < kModuleList.count; ++b) {
    const ModuleBlock* block = kModuleList.blocks[b];
    for (uint32_t i = 0; i < block->count; ++i) used += block->entries[i].name[0] != '\0';
  }
  g_table.index.Reserve(used ? used : 1);

  // The functions that the application's modules define, given to their
  // symbols again once the whole list has been walked: no library module or
  // native block replaces them.
  struct Definition {
    DynSymbol* symbol;
    NativeFn fn;
  };
  auto* own = static_cast<Definition*>(MemAlloc((used ? used : 1) * sizeof(Definition)));
  uint32_t own_count = 0;

  for (uint32_t b = 0; b < kModuleList.count; ++b) {
    const ModuleBlock* block = kModuleList.blocks[b];
    for (uint32_t i = 0; i < block->count; ++i) {
      SymbolEntry* e = &block->entries[i];
      if (e->name[0] == '\0') continue;
      if (!g_table.first_name) g_table.first_name = e->name;
      NativeFn fn = e->fn;
      if (e->scope != uint8_t(SymbolScope::kOrdinary)) {
        // Static functions and INIT/EXIT procedures stay private to their
        // module: they get a symbol of their own, outside the index.
        DynSymbol* s = NewDynSymbol(e->name, fn);
        if (e->scope == uint8_t(SymbolScope::kInit)) (void)AddInitProcedure(s);
        if (e->scope == uint8_t(SymbolScope::kExit)) (void)AddExitProcedure(s);
        e->dyn = s;
        continue;
      }
      uint32_t pos;
      if (Search(e->name, &pos)) {
        DynSymbol* s = g_table.index.items[pos]->dyn;
        if (fn) s->fn = fn;  // the last module that defines it wins
        e->dyn = s;
      } else {
        g_table.index.Insert(pos, e, kIndexGrowth);
        e->dyn = NewDynSymbol(e->name, fn);
      }
      if (fn && b < kModuleList.program) own[own_count++] = Definition{e->dyn, fn};
    }
  }
  for (uint32_t i = 0; i < own_count; ++i) own[i].symbol->fn = own[i].fn;
  MemFree(own);

  for (char c = 'A'; c <= 'K'; ++c) SymbolFind(std::string_view(&c, 1))->alias_area = uint32_t(c - 'A' + 1);
  SymbolFind("M")->alias_area = kAliasMemvar;
  return 0;
}

void SymbolTableFree() {
  for (uint32_t i = 0; i < g_table.dyn_blocks.count; ++i) MemFree(g_table.dyn_blocks.items[i]);
  for (uint32_t i = 0; i < g_table.slot_blocks.count; ++i) MemFree(g_table.slot_blocks.items[i]);
  g_table.dyn_blocks.Free();
  g_table.slot_blocks.Free();
  g_table.index.Free();
  g_table = SymbolTable{};
}

DynSymbol* SymbolFind(std::string_view text) {
  size_t start = 0;
  while (start < text.size() && text[start] == ' ') ++start;
  size_t end = start;
  while (end < text.size() && text[end] != ' ' && text[end] != '\0') ++end;
  return FindOrCreate(MakeName(text.substr(start, end - start)));
}

DynSymbol* SymbolLookup(std::string_view text) { return Lookup(MakeName(text)); }

DynSymbol* SymbolFindTrimmed(std::string_view text) {
  size_t nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);
  size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return Lookup(MakeName({}));
  size_t end = text.find_last_not_of(' ');
  return Lookup(MakeName(text.substr(start, end - start + 1)));
}

DynSymbol* SymbolMatchFirst(std::string_view pattern, bool include) {
  Name p = MakeName(pattern);
  std::memcpy(g_table.pattern, p.text, sizeof g_table.pattern);
  g_table.include = include;
  g_table.match_pos = 0;
  return SymbolMatchNext();
}

DynSymbol* SymbolMatchNext() {
  while (g_table.match_pos < g_table.index.count) {
    SymbolEntry* e = g_table.index.items[g_table.match_pos++];
    if (Matches(e->name, g_table.pattern) == g_table.include) return e->dyn;
  }
  return nullptr;
}

DynSymbol* SymbolFromHandle(uint32_t handle) {
  if (handle == 0) return nullptr;
  uint32_t number = handle - 1;
  uint32_t block = number / kBlockRecords;
  uint32_t offset = number % kBlockRecords;
  if (block >= g_table.dyn_blocks.count) return nullptr;
  if (block == g_table.dyn_blocks.count - 1 && offset >= g_table.dyn_used) return nullptr;
  return &g_table.dyn_blocks.items[block][offset];
}

const char* FirstSymbolName() { return g_table.first_name; }

}  // namespace lv
