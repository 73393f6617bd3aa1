// The runtime's allocator. Every block of the runtime, the drivers, the
// windowing library and the PDF writer comes from here. It never answers
// null (MemTryAlloc aside): exhaustion, or a size that does not fit 32 bits with the header, is
// fatal internal error 5304. Every live block can be found again (a large one
// on the list of live blocks, a small one in the chunks it was cut from), so
// that MemShutdown can free whatever is still held at exit.
//
// The heap layer (MemHeap*) is the bare private heap under the allocator:
// its blocks are on no list and are not counted; it may answer null.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

namespace lv {

[[nodiscard]] uint16_t MemHeapCreate();  // 1 when the heap could not be made
void MemHeapDestroy();
// Null for n = 0 or n above 0xFFFFFFE0; the memory is not cleared.
[[nodiscard]] void* MemHeapAlloc(size_t n);
// A null p allocates; n = 0 frees p and answers null; null on failure
// (p untouched).
[[nodiscard]] void* MemHeapRealloc(void* p, size_t n);
void MemHeapFree(void* p);  // null ignored

[[nodiscard]] void* MemAlloc(size_t n);
// MemAlloc for a caller with its own answer to exhaustion: null instead of
// the fatal error. The block is counted and freed with MemFree.
[[nodiscard]] void* MemTryAlloc(size_t n);
[[nodiscard]] void* MemAllocZero(size_t n);
[[nodiscard]] void* MemTryAllocZero(size_t n);  // as MemTryAlloc
// Resizes a block (null data allocates); the contents up to the smaller
// size are kept and the data may move.
[[nodiscard]] void* MemRealloc(void* data, size_t n);
void MemFree(void* data);  // null ignored
// Second entry points with the same contracts, for the callers that use them.
[[nodiscard]] void* MemAllocPlain(size_t n);
void MemFreePlain(void* data);
[[nodiscard]] void* MemAllocShort(uint16_t n);
void MemFreeShort(void* data);

// Requested sizes of the live blocks (kept by the allocator; read inline
// because the idle step tests it on every loop turn).
extern uint32_t g_mem_in_use;
[[nodiscard]] inline uint32_t MemBytesInUse() { return g_mem_in_use; }
// The most bytes ever in use. The count only falls where blocks are freed,
// so the peak is recorded there, before each fall (MemNoteFall), and read
// as the larger of that record and the count now: an allocation adds its
// bytes and tests nothing.
[[nodiscard]] uint32_t MemBytesPeak();
// Frees the evaluation stack, the temporary area and every block still on
// the list, destroys the heap and answers code.
[[nodiscard]] uint16_t MemShutdown(uint16_t code);

// MemAlloc and MemFree with the path of a small block that waits on its
// free list inline, for the item heap, which makes and drops its nodes by
// the thousand; every other case (a new or large block, a block held back
// by MemQuarantine, a build with AddressSanitizer) calls the functions.
namespace mem_small {
struct FreeLink {
  FreeLink* next;
};
inline constexpr size_t kGrain = 16;
inline constexpr size_t kHeaderSize = 16;  // the small block's header: its size
inline constexpr size_t kMax = 512;        // a small block's bytes, header included
inline constexpr size_t kMaxData = kMax - kHeaderSize;
[[nodiscard]] inline size_t Class(size_t n) { return (n + kHeaderSize + kGrain - 1) / kGrain; }
extern FreeLink* g_free[kMax / kGrain + 1];
extern uint32_t g_peak;
extern size_t g_hold_limit;
}  // namespace mem_small

// Records the count as the peak where it is the highest yet, before the
// count falls.
inline void MemNoteFall() {
  if (g_mem_in_use > mem_small::g_peak) mem_small::g_peak = g_mem_in_use;
}

[[nodiscard]] inline void* MemAllocInline(size_t n) {
#if !defined(__SANITIZE_ADDRESS__)
  if (n <= mem_small::kMaxData) {
    const size_t cls = mem_small::Class(n);
    if (mem_small::FreeLink* waiting = mem_small::g_free[cls]) {
      mem_small::g_free[cls] = waiting->next;
      *reinterpret_cast<uint32_t*>(waiting) = uint32_t(n);
      g_mem_in_use += uint32_t(n);
      return reinterpret_cast<char*>(waiting) + mem_small::kHeaderSize;
    }
  }
#endif
  return MemAlloc(n);
}

inline void MemFreeInline(void* data) {
#if !defined(__SANITIZE_ADDRESS__)
  if (data != nullptr && mem_small::g_hold_limit == 0) {
    char* block = static_cast<char*>(data) - mem_small::kHeaderSize;
    const uint32_t n = *reinterpret_cast<uint32_t*>(block);
    if (n <= mem_small::kMaxData) {
      MemNoteFall();
      g_mem_in_use -= n;
      auto* waiting = reinterpret_cast<mem_small::FreeLink*>(block);
      const size_t cls = mem_small::Class(n);
      waiting->next = mem_small::g_free[cls];
      mem_small::g_free[cls] = waiting;
      return;
    }
  }
#endif
  MemFree(data);
}

// Holds freed blocks back: each block freed from now on is filled with
// kFreedFill and kept from reuse until `bytes` of blocks freed after it
// (or 65,536 blocks) are held, so that a pointer kept after its block was
// freed reads the fill rather than a new block's data. 0, the default,
// turns it off and gives the held blocks back. The product never calls
// it; the windowing library's test programs do, before main.
inline constexpr uint8_t kFreedFill = 0xDD;
void MemQuarantine(size_t bytes);

// --- byte functions ---------------------------------------------------------------
void MemSet(void* buffer, uint8_t byte, size_t n);
// 0 for n = 0; otherwise the difference of the first unequal bytes as
// unsigned values (or of the n-th bytes when all earlier ones are equal).
[[nodiscard]] int MemCompare(const void* a, const void* b, size_t n);
void MemMove(void* dst, const void* src, size_t n);    // overlapping ranges allowed
size_t MemCopy(void* dst, const void* src, size_t n);  // answers n

// --- native functions without an xBase name -----------------------------------------
void MemUsedNative();     // the bytes in use, as an integer
void MemPeakNative();     // the peak, as an integer
void ParamWidthNative();  // the display width of parameter 1 (0 without one)

// Allocator for standard containers, so that their memory is counted too.
template <class T>
struct MemAllocator {
  using value_type = T;
  MemAllocator() = default;
  template <class U>
  MemAllocator(const MemAllocator<U>&) {}
  T* allocate(size_t n) { return static_cast<T*>(MemAlloc(n * sizeof(T))); }
  void deallocate(T* p, size_t) { MemFree(p); }
  template <class U>
  bool operator==(const MemAllocator<U>&) const {
    return true;
  }
};

}  // namespace lv
