// The runtime's allocator over the private heap: every block carries a
// header that records the size the caller asked for, so that the bytes in
// use and their peak can be counted, and every live block can be found
// again, so that MemShutdown can free whatever is left.
//
// Small blocks (up to kSlabMax bytes with their header) are cut in sizes of
// kGrain bytes from chunks taken from the heap, one run of chunks for each
// size; their header is the size alone:
//
//   small:  [ size u32 | padding to kHeaderSize ] [ data ... ]
//
// A freed one waits on the free list of its size for the next request of
// that size (the item heap makes and drops such blocks by the thousand),
// and the chunks go back to the heap when it is destroyed, which frees the
// small blocks still live with them. Larger blocks come from the heap one
// by one and are linked, newest first, into the list of live blocks in
// front of the same header:
//
//   large:  [ next | prev | padding to kLinkSize ] [ size u32 | padding ] [ data ... ]
//
// Freed large blocks of up to kCachedMax bytes wait on free lists of their
// own, up to kCacheMax bytes in all; larger ones go back to the heap.
// Waiting blocks are not counted as in use. Under AddressSanitizer every
// small block has a chunk of its own, so that the sanitizer still sees the
// bounds of each, and waiting blocks are poisoned.
//
// Callers see only the data pointer.
#include "vm/memory.h"

#include <cstdio>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define LV_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define LV_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#define LV_CHUNK_PER_BLOCK 1
#else
#define LV_POISON(p, n) ((void)(p), (void)(n))
#define LV_UNPOISON(p, n) ((void)(p), (void)(n))
#define LV_CHUNK_PER_BLOCK 0
#endif

#include "platform/platform.h"
#include "rtl/console.h"
#include "rtl/error.h"
#include "vm/api.h"
#include "vm/vm.h"

namespace lv {

uint32_t g_mem_in_use = 0;
namespace mem_small {
FreeLink* g_free[kMax / kGrain + 1] = {};
uint32_t g_peak = 0;
size_t g_hold_limit = 0;
}  // namespace mem_small

namespace {

constexpr uint16_t kFatalMemory = 5304;
constexpr size_t kHeapMax = 0xFFFFFFE0u;

// Data stays aligned for any value the runtime stores.
constexpr size_t kGrain = 16;
struct BlockHeader {
  uint32_t size;
};
constexpr size_t kHeaderSize = 16;
struct Links {
  Links* next;
  Links* prev;
};
constexpr size_t kLinkSize = (sizeof(Links) + kGrain - 1) & ~(kGrain - 1);
static_assert(sizeof(BlockHeader) <= kHeaderSize && kLinkSize == 16);
static_assert(kHeaderSize == mem_small::kHeaderSize && kGrain == mem_small::kGrain);

// Small blocks: data of up to kSlabData bytes.
constexpr size_t kSlabMax = mem_small::kMax;
constexpr size_t kSlabData = kSlabMax - kHeaderSize;
constexpr size_t kChunkBytes = 16384;
// Large blocks kept for reuse: up to kCachedMax bytes with both headers.
constexpr size_t kCachedMax = 2048;
constexpr size_t kCacheMax = size_t(8) << 20;

bool g_heap = false;
Links* g_blocks = nullptr;  // the live large blocks
using mem_small::g_peak;

// A waiting block: the link overlays its header (for a large block, its
// links).
using FreeBlock = mem_small::FreeLink;

// A chunk of small blocks: its link to the chunk taken before it and its
// size, then the blocks.
struct Chunk {
  Chunk* next;
  size_t bytes;
};
static_assert(sizeof(Chunk) <= kGrain);
Chunk* g_chunks = nullptr;
auto& g_slab_free = mem_small::g_free;
// The part of the newest chunk of each size not cut yet.
char* g_carve[kSlabMax / kGrain + 1] = {};
char* g_carve_end[kSlabMax / kGrain + 1] = {};

FreeBlock* g_free[kCachedMax / kGrain + 1] = {};
size_t g_cached = 0;

[[nodiscard]] inline bool IsSmall(size_t n) { return n <= kSlabData; }
// The size class of a small block of n data bytes: its size in grains.
[[nodiscard]] inline size_t SlabClass(size_t n) { return (n + kHeaderSize + kGrain - 1) / kGrain; }

inline BlockHeader* HeaderOf(void* data) {
  return reinterpret_cast<BlockHeader*>(static_cast<char*>(data) - kHeaderSize);
}
inline void* DataOf(BlockHeader* block) { return reinterpret_cast<char*>(block) + kHeaderSize; }
inline Links* LinksOf(BlockHeader* block) {
  return reinterpret_cast<Links*>(reinterpret_cast<char*>(block) - kLinkSize);
}
inline BlockHeader* HeaderAfter(Links* links) {
  return reinterpret_cast<BlockHeader*>(reinterpret_cast<char*>(links) + kLinkSize);
}

// A small block of class cls from a chunk; null when the heap has no room.
// Its size's free list is empty when it is asked for, so the rest of the
// chunk is cut at once and waits on that list, lowest address first (the
// order in which the blocks were cut one at a time), for the inline paths
// to take: a program that makes thousands of new nodes then calls here
// once a chunk instead of once a block.
BlockHeader* CarveSmall(size_t cls) {
  const size_t bytes = cls * kGrain;
  if (size_t(g_carve_end[cls] - g_carve[cls]) < bytes) {
    const size_t chunk_bytes = LV_CHUNK_PER_BLOCK ? kGrain + bytes : kChunkBytes;
    auto* chunk = static_cast<Chunk*>(MemHeapAlloc(chunk_bytes));
    if (chunk == nullptr) return nullptr;
    chunk->next = g_chunks;
    chunk->bytes = chunk_bytes;
    g_chunks = chunk;
    g_carve[cls] = reinterpret_cast<char*>(chunk) + kGrain;
    g_carve_end[cls] = reinterpret_cast<char*>(chunk) + chunk_bytes;
  }
  auto* block = reinterpret_cast<BlockHeader*>(g_carve[cls]);
  g_carve[cls] += bytes;
#if !LV_CHUNK_PER_BLOCK
  const size_t rest = size_t(g_carve_end[cls] - g_carve[cls]) / bytes;
  FreeBlock* waiting = g_slab_free[cls];
  for (size_t i = rest; i > 0; --i) {
    auto* cut = reinterpret_cast<FreeBlock*>(g_carve[cls] + (i - 1) * bytes);
    cut->next = waiting;
    waiting = cut;
  }
  g_slab_free[cls] = waiting;
  g_carve[cls] += rest * bytes;
#endif
  return block;
}

inline void GiveSmall(BlockHeader* block) {
  const size_t cls = SlabClass(block->size);
  auto* waiting = reinterpret_cast<FreeBlock*>(block);
  waiting->next = g_slab_free[cls];
  g_slab_free[cls] = waiting;
  LV_POISON(waiting, cls * kGrain);
}

// The reuse class of a large block of `total` bytes with its headers; 0
// for one that the heap sizes exactly.
size_t CachedClass(size_t total) { return total <= kCachedMax ? (total + kGrain - 1) / kGrain : 0; }

Links* TakeLarge(size_t total) {
  const size_t cls = CachedClass(total);
  if (cls == 0) return static_cast<Links*>(MemHeapAlloc(total));
  if (FreeBlock* waiting = g_free[cls]; waiting != nullptr) {
    LV_UNPOISON(waiting, cls * kGrain);
    g_free[cls] = waiting->next;
    g_cached -= cls * kGrain;
    return reinterpret_cast<Links*>(waiting);
  }
  return static_cast<Links*>(MemHeapAlloc(cls * kGrain));
}

void GiveLarge(Links* block, size_t total) {
  const size_t cls = CachedClass(total);
  if (cls == 0 || !g_heap || g_cached + cls * kGrain > kCacheMax) return MemHeapFree(block);
  auto* waiting = reinterpret_cast<FreeBlock*>(block);
  waiting->next = g_free[cls];
  g_free[cls] = waiting;
  g_cached += cls * kGrain;
  LV_POISON(waiting, cls * kGrain);
}

void ReleaseWaiting() {
  for (size_t cls = 1; cls <= kCachedMax / kGrain; ++cls) {
    while (FreeBlock* waiting = g_free[cls]) {
      LV_UNPOISON(waiting, cls * kGrain);
      g_free[cls] = waiting->next;
      MemHeapFree(waiting);
    }
  }
  g_cached = 0;
  // The chunks take the small blocks with them, waiting or live.
  while (Chunk* chunk = g_chunks) {
    g_chunks = chunk->next;
    LV_UNPOISON(chunk, chunk->bytes);
    MemHeapFree(chunk);
  }
  for (size_t cls = 0; cls <= kSlabMax / kGrain; ++cls) {
    g_slab_free[cls] = nullptr;
    g_carve[cls] = g_carve_end[cls] = nullptr;
  }
}

// The size of a large block of n data bytes with its headers, or fatal when
// that does not fit 32 bits.
size_t LargeTotal(size_t n) {
  if (n > size_t(UINT32_MAX) - kLinkSize - kHeaderSize) ErrorFatal(kFatalMemory);
  return n + kLinkSize + kHeaderSize;
}

// The blocks held back by MemQuarantine, oldest first, in a ring taken
// from the heap when the first block is held.
constexpr size_t kHeldMax = 65536;
using mem_small::g_hold_limit;
BlockHeader** g_held = nullptr;
size_t g_held_first = 0, g_held_count = 0, g_held_bytes = 0;

// The bytes a held block occupies, headers included.
size_t HeldSize(const BlockHeader* block) {
  return IsSmall(block->size) ? SlabClass(block->size) * kGrain : LargeTotal(block->size);
}

// A block freed and no longer held goes where a freed block goes.
void Release(BlockHeader* block) {
  if (IsSmall(block->size)) return GiveSmall(block);
  GiveLarge(LinksOf(block), LargeTotal(block->size));
}

void ReleaseOldestHeld() {
  BlockHeader* block = g_held[g_held_first];
  g_held_first = (g_held_first + 1) % kHeldMax;
  --g_held_count;
  g_held_bytes -= HeldSize(block);
  Release(block);
}

void ReleaseHeld() {
  while (g_held_count > 0) ReleaseOldestHeld();
  MemHeapFree(g_held);
  g_held = nullptr;
  g_held_first = 0;
}

// Fills a freed block and holds it back; false when it cannot be held.
bool Hold(BlockHeader* block) {
  if (g_held == nullptr) {
    g_held = static_cast<BlockHeader**>(MemHeapAlloc(kHeldMax * sizeof(BlockHeader*)));
    if (g_held == nullptr) return false;
  }
  const size_t data_bytes =
      IsSmall(block->size) ? SlabClass(block->size) * kGrain - kHeaderSize : block->size;
  std::memset(DataOf(block), kFreedFill, data_bytes);
  while (g_held_count > 0 && (g_held_count == kHeldMax || g_held_bytes + HeldSize(block) > g_hold_limit))
    ReleaseOldestHeld();
  g_held[(g_held_first + g_held_count) % kHeldMax] = block;
  ++g_held_count;
  g_held_bytes += HeldSize(block);
  return true;
}

inline void Count(uint32_t added, uint32_t removed) {
  if (removed != 0) MemNoteFall();
  g_mem_in_use = g_mem_in_use - removed + added;
}

void Unlink(Links* block) {
  if (block->prev) {
    block->prev->next = block->next;
  } else {
    g_blocks = block->next;
  }
  if (block->next) block->next->prev = block->prev;
}

// Links a new large block of n data bytes into the live list and counts it.
void* Adopt(Links* links, size_t n) {
  links->prev = nullptr;
  links->next = g_blocks;
  if (g_blocks) g_blocks->prev = links;
  g_blocks = links;
  BlockHeader* block = HeaderAfter(links);
  block->size = uint32_t(n);
  Count(uint32_t(n), 0);
  return DataOf(block);
}

void* TryAllocLarge(size_t n) {
  Links* links = TakeLarge(LargeTotal(n));
  return links != nullptr ? Adopt(links, n) : nullptr;
}

void FreeLarge(BlockHeader* block) {
  Unlink(LinksOf(block));
  if (g_hold_limit != 0 && g_heap && Hold(block)) return;
  GiveLarge(LinksOf(block), LargeTotal(block->size));
}

}  // namespace

// --- heap layer -------------------------------------------------------------------
uint16_t MemHeapCreate() {
  g_heap = platform::HeapCreate();
  return g_heap ? 0 : 1;
}

void MemHeapDestroy() {
  if (g_held != nullptr) ReleaseHeld();
  ReleaseWaiting();
  if (g_heap) platform::HeapDestroy();
  g_heap = false;
}

void* MemHeapAlloc(size_t n) {
  if (n == 0 || n > kHeapMax || !g_heap) return nullptr;
  return platform::HeapAlloc(n);
}

void* MemHeapRealloc(void* p, size_t n) {
  if (!p) return MemHeapAlloc(n);
  if (n == 0) {
    MemHeapFree(p);
    return nullptr;
  }
  if (n > kHeapMax || !g_heap) return nullptr;
  return platform::HeapRealloc(p, n);
}

void MemHeapFree(void* p) {
  if (p) platform::HeapFree(p);
}

// --- allocator --------------------------------------------------------------------
namespace {
// Everything but a small block taken from its free list: a new one cut from
// a chunk, or a large one.
[[gnu::noinline]] void* TryAllocSlow(size_t n) {
  if (!IsSmall(n)) return TryAllocLarge(n);
  BlockHeader* block = CarveSmall(SlabClass(n));
  if (block == nullptr) return nullptr;
  block->size = uint32_t(n);
  Count(uint32_t(n), 0);
  return DataOf(block);
}

[[gnu::noinline]] void* AllocSlow(size_t n) {
  void* data = TryAllocSlow(n);
  if (!data) ErrorFatal(kFatalMemory);
  return data;
}

// A small block of n bytes from its free list, or null when none waits.
inline void* TakeWaiting(size_t n) {
  if (!IsSmall(n)) return nullptr;
  const size_t cls = SlabClass(n);
  FreeBlock* waiting = g_slab_free[cls];
  if (waiting == nullptr) return nullptr;
  LV_UNPOISON(waiting, cls * kGrain);
  g_slab_free[cls] = waiting->next;
  auto* block = reinterpret_cast<BlockHeader*>(waiting);
  block->size = uint32_t(n);
  Count(uint32_t(n), 0);
  return DataOf(block);
}
}  // namespace

void* MemAlloc(size_t n) {
  if (void* data = TakeWaiting(n)) return data;
  return AllocSlow(n);
}

void* MemTryAlloc(size_t n) {
  if (void* data = TakeWaiting(n)) return data;
  return TryAllocSlow(n);
}

void* MemAllocZero(size_t n) {
  void* data = MemTryAllocZero(n);
  if (!data) ErrorFatal(kFatalMemory);
  return data;
}

void* MemTryAllocZero(size_t n) {
  if (IsSmall(n) || CachedClass(LargeTotal(n)) != 0) {
    void* data = MemTryAlloc(n);
    if (data) memset(data, 0, n);
    return data;
  }
  // A large block comes zeroed from the heap, which gives fresh pages
  // without writing them (the stacks and tables made at start-up).
  const size_t total = LargeTotal(n);
  void* block = total <= kHeapMax && g_heap ? platform::HeapAllocZero(total) : nullptr;
  return block != nullptr ? Adopt(static_cast<Links*>(block), n) : nullptr;
}

void* MemRealloc(void* data, size_t n) {
  if (!data) return MemAlloc(n);
  BlockHeader* block = HeaderOf(data);
  const uint32_t old_size = block->size;
  if (IsSmall(old_size) || IsSmall(n)) {
    // A small block keeps its place while the size stays in its class;
    // otherwise the data moves to a block of the new size.
    if (IsSmall(old_size) && IsSmall(n) && SlabClass(old_size) == SlabClass(n)) {
      block->size = uint32_t(n);
      Count(uint32_t(n), old_size);
      return data;
    }
  } else {
    const size_t total = LargeTotal(n);
    const size_t old_class = CachedClass(LargeTotal(old_size));
    if (old_class == 0 && CachedClass(total) == 0) {
      auto* moved = static_cast<Links*>(MemHeapRealloc(LinksOf(block), total));
      if (!moved) ErrorFatal(kFatalMemory);
      // The neighbours still point at the old place.
      if (moved->prev) {
        moved->prev->next = moved;
      } else {
        g_blocks = moved;
      }
      if (moved->next) moved->next->prev = moved;
      HeaderAfter(moved)->size = uint32_t(n);
      Count(uint32_t(n), old_size);
      return DataOf(HeaderAfter(moved));
    }
    // A large block kept for reuse keeps its place within its class.
    if (old_class == CachedClass(total)) {
      block->size = uint32_t(n);
      Count(uint32_t(n), old_size);
      return data;
    }
  }
  void* grown = MemAlloc(n);
  std::memcpy(grown, data, n < old_size ? n : old_size);
  MemFree(data);
  return grown;
}

namespace {
[[gnu::noinline]] void FreeSlow(BlockHeader* block) {
  if (!IsSmall(block->size)) return FreeLarge(block);
  if (g_hold_limit != 0 && g_heap && Hold(block)) return;
  GiveSmall(block);
}
}  // namespace

void MemFree(void* data) {
  if (!data) return;
  BlockHeader* block = HeaderOf(data);
  MemNoteFall();
  g_mem_in_use -= block->size;
  if (IsSmall(block->size) && g_hold_limit == 0) return GiveSmall(block);
  FreeSlow(block);
}

void MemQuarantine(size_t bytes) {
  g_hold_limit = bytes;
  if (bytes == 0 && g_held != nullptr) ReleaseHeld();
}

void* MemAllocPlain(size_t n) { return MemAlloc(n); }
void MemFreePlain(void* data) { MemFree(data); }
void* MemAllocShort(uint16_t n) { return MemAlloc(n); }
void MemFreeShort(void* data) { MemFree(data); }

uint32_t MemBytesPeak() { return g_mem_in_use > g_peak ? g_mem_in_use : g_peak; }

uint16_t MemShutdown(uint16_t code) {
  MemFree(g_temp.floor);
  g_temp = TempArea{};
  MemFree(g_stack.base);
  g_stack.base = g_stack.top = g_stack.limit = nullptr;
  while (g_blocks) MemFree(DataOf(HeaderAfter(g_blocks)));
  // What is still counted now is the small blocks still live: they are
  // freed with their chunks when the heap is destroyed.
  MemNoteFall();
  g_mem_in_use = 0;
  MemHeapDestroy();
  if (g_mem_in_use != 0 && ClassSystemStarted()) {
    char text[48];
    snprintf(text, sizeof text, "Bytes sin liberar: %ld", long(g_mem_in_use));
    ErrorOutput(text);
  }
  return code;
}

// --- byte functions ---------------------------------------------------------------
void MemSet(void* buffer, uint8_t byte, size_t n) {
  if (n) memset(buffer, byte, n);
}

int MemCompare(const void* a, const void* b, size_t n) {
  const auto* x = static_cast<const uint8_t*>(a);
  const auto* y = static_cast<const uint8_t*>(b);
  for (size_t i = 0; i < n; ++i) {
    if (x[i] != y[i]) return int(x[i]) - int(y[i]);
  }
  return 0;
}

void MemMove(void* dst, const void* src, size_t n) {
  if (n) memmove(dst, src, n);
}

size_t MemCopy(void* dst, const void* src, size_t n) {
  if (n) memcpy(dst, src, n);
  return n;
}

// --- native functions ---------------------------------------------------------------
void MemUsedNative() { RetLong(int32_t(g_mem_in_use)); }
void MemPeakNative() { RetLong(int32_t(MemBytesPeak())); }
void ParamWidthNative() { RetLong(ParamCount() >= 1 ? ParamGet(1)->width : 0); }

}  // namespace lv
