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
[[nodiscard]] uint32_t MemBytesPeak();
// Frees the evaluation stack, the temporary area and every block still on
// the list, destroys the heap and answers code.
[[nodiscard]] uint16_t MemShutdown(uint16_t code);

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
