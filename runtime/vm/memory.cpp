// The runtime's allocator over the private heap: every block carries a
// header that links it into one list of live blocks, newest first, and
// records the size the caller asked for, so that the bytes in use and
// their peak can be counted and MemShutdown can free whatever is left.
//
//   block:  [ size u32 | next | prev | padding to kHeaderSize ] [ data ... ]
//
// Callers see only the data pointer.
//
// Small blocks (header included, up to kSmallMax bytes) are made in sizes of
// kGrain bytes, and a freed one waits on the free list of its size for the
// next request of that size, up to kCacheMax bytes in all: the item heap
// makes and drops such blocks by the thousand. Waiting blocks are on no
// list and are not counted as in use; they go back to the heap when it is
// destroyed. Under AddressSanitizer they are poisoned while they wait.
#include "vm/memory.h"

#include <cstdio>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define LV_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define LV_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define LV_POISON(p, n) ((void)(p), (void)(n))
#define LV_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

#include "platform/platform.h"
#include "rtl/console.h"
#include "rtl/error.h"
#include "vm/api.h"
#include "vm/vm.h"

namespace lv {

uint32_t g_mem_in_use = 0;

namespace {

constexpr uint16_t kFatalMemory = 5304;
constexpr size_t kHeapMax = 0xFFFFFFE0u;

struct BlockHeader {
  uint32_t size;
  BlockHeader* next;
  BlockHeader* prev;
};
// Data stays aligned for any value the runtime stores.
constexpr size_t kHeaderSize = (sizeof(BlockHeader) + 15) & ~size_t(15);

bool g_heap = false;
BlockHeader* g_blocks = nullptr;
uint32_t g_peak = 0;

constexpr size_t kGrain = 16;
constexpr size_t kSmallMax = 2048;
constexpr size_t kCacheMax = size_t(8) << 20;

// A waiting small block: the link overlays its header.
struct FreeBlock {
  FreeBlock* next;
};
FreeBlock* g_free[kSmallMax / kGrain + 1] = {};
size_t g_cached = 0;

// The size class of a block of `total` bytes with its header; 0 for a
// large block, which the heap sizes exactly.
size_t SizeClass(size_t total) { return total <= kSmallMax ? (total + kGrain - 1) / kGrain : 0; }

BlockHeader* TakeBlock(size_t total) {
  const size_t cls = SizeClass(total);
  if (cls == 0) return static_cast<BlockHeader*>(MemHeapAlloc(total));
  if (FreeBlock* waiting = g_free[cls]; waiting != nullptr) {
    LV_UNPOISON(waiting, cls * kGrain);
    g_free[cls] = waiting->next;
    g_cached -= cls * kGrain;
    return reinterpret_cast<BlockHeader*>(waiting);
  }
  return static_cast<BlockHeader*>(MemHeapAlloc(cls * kGrain));
}

void GiveBlock(BlockHeader* block, size_t total) {
  const size_t cls = SizeClass(total);
  if (cls == 0 || !g_heap || g_cached + cls * kGrain > kCacheMax) return MemHeapFree(block);
  auto* waiting = reinterpret_cast<FreeBlock*>(block);
  waiting->next = g_free[cls];
  g_free[cls] = waiting;
  g_cached += cls * kGrain;
  LV_POISON(waiting, cls * kGrain);
}

void ReleaseWaiting() {
  for (size_t cls = 1; cls <= kSmallMax / kGrain; ++cls) {
    while (FreeBlock* waiting = g_free[cls]) {
      LV_UNPOISON(waiting, cls * kGrain);
      g_free[cls] = waiting->next;
      MemHeapFree(waiting);
    }
  }
  g_cached = 0;
}

// The blocks held back by MemQuarantine, oldest first, in a ring taken
// from the heap when the first block is held.
constexpr size_t kHeldMax = 65536;
size_t g_hold_limit = 0;
BlockHeader** g_held = nullptr;
size_t g_held_first = 0, g_held_count = 0, g_held_bytes = 0;

size_t HeldSize(const BlockHeader* block);

void ReleaseOldestHeld() {
  BlockHeader* block = g_held[g_held_first];
  g_held_first = (g_held_first + 1) % kHeldMax;
  --g_held_count;
  g_held_bytes -= HeldSize(block);
  GiveBlock(block, HeldSize(block));
}

void ReleaseHeld() {
  while (g_held_count > 0) ReleaseOldestHeld();
  MemHeapFree(g_held);
  g_held = nullptr;
  g_held_first = 0;
}

BlockHeader* HeaderOf(void* data) {
  return reinterpret_cast<BlockHeader*>(static_cast<char*>(data) - kHeaderSize);
}
void* DataOf(BlockHeader* block) { return reinterpret_cast<char*>(block) + kHeaderSize; }

// The size with its header, or fatal when that does not fit 32 bits.
size_t WithHeader(size_t n) {
  if (n > size_t(UINT32_MAX) - kHeaderSize) ErrorFatal(kFatalMemory);
  return n + kHeaderSize;
}

size_t HeldSize(const BlockHeader* block) { return WithHeader(block->size); }

// Fills a freed block and holds it back; false when it cannot be held.
bool Hold(BlockHeader* block) {
  if (g_held == nullptr) {
    g_held = static_cast<BlockHeader**>(MemHeapAlloc(kHeldMax * sizeof(BlockHeader*)));
    if (g_held == nullptr) return false;
  }
  std::memset(reinterpret_cast<char*>(block) + sizeof(BlockHeader), kFreedFill,
              HeldSize(block) - sizeof(BlockHeader));
  while (g_held_count > 0 && (g_held_count == kHeldMax || g_held_bytes + HeldSize(block) > g_hold_limit))
    ReleaseOldestHeld();
  g_held[(g_held_first + g_held_count) % kHeldMax] = block;
  ++g_held_count;
  g_held_bytes += HeldSize(block);
  return true;
}

void Count(uint32_t added, uint32_t removed) {
  g_mem_in_use = g_mem_in_use - removed + added;
  if (g_mem_in_use > g_peak) g_peak = g_mem_in_use;
}

void Unlink(BlockHeader* block) {
  if (block->prev) {
    block->prev->next = block->next;
  } else {
    g_blocks = block->next;
  }
  if (block->next) block->next->prev = block->prev;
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
void* MemAlloc(size_t n) {
  void* data = MemTryAlloc(n);
  if (!data) ErrorFatal(kFatalMemory);
  return data;
}

namespace {
// Links a new block of n data bytes into the live list and counts it.
void* Adopt(BlockHeader* block, size_t n) {
  block->size = uint32_t(n);
  block->prev = nullptr;
  block->next = g_blocks;
  if (g_blocks) g_blocks->prev = block;
  g_blocks = block;
  Count(uint32_t(n), 0);
  return DataOf(block);
}
}  // namespace

void* MemTryAlloc(size_t n) {
  BlockHeader* block = TakeBlock(WithHeader(n));
  return block != nullptr ? Adopt(block, n) : nullptr;
}

void* MemAllocZero(size_t n) {
  void* data = MemTryAllocZero(n);
  if (!data) ErrorFatal(kFatalMemory);
  return data;
}

void* MemTryAllocZero(size_t n) {
  const size_t total = WithHeader(n);
  if (SizeClass(total) != 0) {
    void* data = MemTryAlloc(n);
    if (data) memset(data, 0, n);
    return data;
  }
  // A large block comes zeroed from the heap, which gives fresh pages
  // without writing them (the stacks and tables made at start-up).
  void* block = total <= kHeapMax && g_heap ? platform::HeapAllocZero(total) : nullptr;
  return block != nullptr ? Adopt(static_cast<BlockHeader*>(block), n) : nullptr;
}

void* MemRealloc(void* data, size_t n) {
  if (!data) return MemAlloc(n);
  BlockHeader* block = HeaderOf(data);
  size_t total = WithHeader(n);
  uint32_t old_size = block->size;
  const size_t old_class = SizeClass(WithHeader(old_size));
  if (old_class != 0 || SizeClass(total) != 0) {
    // A small block keeps its place while the size stays in its class;
    // otherwise the data moves to a block of the new size.
    if (old_class == SizeClass(total)) {
      block->size = uint32_t(n);
      Count(uint32_t(n), old_size);
      return data;
    }
    void* grown = MemAlloc(n);
    std::memcpy(grown, data, n < old_size ? n : old_size);
    MemFree(data);
    return grown;
  }
  auto* moved = static_cast<BlockHeader*>(MemHeapRealloc(block, total));
  if (!moved) ErrorFatal(kFatalMemory);
  // The neighbours still point at the old place.
  if (moved->prev) {
    moved->prev->next = moved;
  } else {
    g_blocks = moved;
  }
  if (moved->next) moved->next->prev = moved;
  moved->size = uint32_t(n);
  Count(uint32_t(n), old_size);
  return DataOf(moved);
}

void MemFree(void* data) {
  if (!data) return;
  BlockHeader* block = HeaderOf(data);
  g_mem_in_use -= block->size;
  Unlink(block);
  if (g_hold_limit != 0 && g_heap && Hold(block)) return;
  GiveBlock(block, WithHeader(block->size));
}

void MemQuarantine(size_t bytes) {
  g_hold_limit = bytes;
  if (bytes == 0 && g_held != nullptr) ReleaseHeld();
}

void* MemAllocPlain(size_t n) { return MemAlloc(n); }
void MemFreePlain(void* data) { MemFree(data); }
void* MemAllocShort(uint16_t n) { return MemAlloc(n); }
void MemFreeShort(void* data) { MemFree(data); }

uint32_t MemBytesPeak() { return g_peak; }

uint16_t MemShutdown(uint16_t code) {
  MemFree(g_temp.floor);
  g_temp = TempArea{};
  MemFree(g_stack.base);
  g_stack.base = g_stack.top = g_stack.limit = nullptr;
  while (g_blocks) MemFree(DataOf(g_blocks));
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
void MemPeakNative() { RetLong(int32_t(g_peak)); }
void ParamWidthNative() { RetLong(ParamCount() >= 1 ? ParamGet(1)->width : 0); }

}  // namespace lv
