// The runtime's allocator. Every block of the runtime, the drivers, the
// windowing library and the PDF writer comes from here. It never answers
// null: exhaustion, or a size that does not fit 32 bits with the header, is
// fatal internal error 5304. Every live block is on one list, so that
// MemShutdown can free whatever is still held at exit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

namespace lv {

[[nodiscard]] uint16_t MemHeapCreate();  // 1 when the heap could not be made
void MemHeapDestroy();

[[nodiscard]] void* MemAlloc(size_t n);
[[nodiscard]] void* MemAllocZero(size_t n);
[[nodiscard]] void* MemRealloc(void* data, size_t n);
void MemFree(void* data);  // null ignored

[[nodiscard]] uint32_t MemBytesInUse();
[[nodiscard]] uint32_t MemBytesPeak();
[[nodiscard]] uint16_t MemShutdown(uint16_t code);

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
  bool operator==(const MemAllocator<U>&) const { return true; }
};

}  // namespace lv
