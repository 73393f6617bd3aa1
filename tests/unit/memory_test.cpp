// The runtime's allocator: counts, peak, resizing, the heap layer's limits
// and the byte functions. Shutdown and the fatal overflow end a process, so
// they are programs of their own (tests/native, tests/death).
#include <doctest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "vm/memory.h"

namespace lv {

TEST_CASE("allocations are counted by their requested size, and the peak stays") {
  uint32_t before = MemBytesInUse();
  void* a = MemAlloc(100);
  void* b = MemAlloc(0);  // the header alone: a real, distinct block
  CHECK(a != nullptr);
  CHECK(b != nullptr);
  CHECK(a != b);
  CHECK(MemBytesInUse() == before + 100);
  void* c = MemAllocZero(1000);
  CHECK(MemBytesInUse() == before + 1100);
  uint32_t peak = MemBytesPeak();
  CHECK(peak >= before + 1100);
  bool all_zero = true;
  for (int i = 0; i < 1000; ++i) all_zero = all_zero && static_cast<uint8_t*>(c)[i] == 0;
  CHECK(all_zero);
  MemFree(c);
  MemFree(b);
  MemFree(a);
  MemFree(nullptr);
  CHECK(MemBytesInUse() == before);
  CHECK(MemBytesPeak() == peak);
}

TEST_CASE("a large zeroed block is zero even where a freed block of the same size was written") {
  constexpr size_t kLarge = 256 * 1024;  // past the sizes kept for reuse
  uint32_t before = MemBytesInUse();
  auto* dirty = static_cast<uint8_t*>(MemAlloc(kLarge));
  std::memset(dirty, 0xA5, kLarge);
  MemFree(dirty);
  auto* zeroed = static_cast<uint8_t*>(MemAllocZero(kLarge));
  CHECK(MemBytesInUse() == before + kLarge);
  bool all_zero = true;
  for (size_t i = 0; i < kLarge; ++i) all_zero = all_zero && zeroed[i] == 0;
  CHECK(all_zero);
  void* newer = MemAlloc(8);  // the zeroed block is linked among the others
  MemFree(zeroed);
  MemFree(newer);
  CHECK(MemBytesInUse() == before);
}

TEST_CASE("a resized block keeps its bytes and its neighbours stay linked") {
  uint32_t before = MemBytesInUse();
  auto* oldest = static_cast<char*>(MemAlloc(16));
  auto* middle = static_cast<char*>(MemAlloc(16));
  auto* newest = static_cast<char*>(MemAlloc(16));
  strcpy(middle, "middle");
  strcpy(newest, "newest");

  // Grow past any in-place room so that the blocks move.
  middle = static_cast<char*>(MemRealloc(middle, 100000));
  CHECK(strcmp(middle, "middle") == 0);
  CHECK(MemBytesInUse() == before + 16 + 100000 + 16);
  newest = static_cast<char*>(MemRealloc(newest, 200000));
  CHECK(strcmp(newest, "newest") == 0);
  CHECK(MemBytesPeak() >= before + 16 + 100000 + 200000);
  newest = static_cast<char*>(MemRealloc(newest, 8));
  CHECK(MemBytesInUse() == before + 16 + 100000 + 8);

  auto* fresh = static_cast<char*>(MemRealloc(nullptr, 10));
  CHECK(MemBytesInUse() == before + 16 + 100000 + 8 + 10);
  // Freeing in an order that walks every link; a stale link would fault
  // under the sanitizers.
  MemFree(middle);
  MemFree(oldest);
  MemFree(fresh);
  MemFree(newest);
  CHECK(MemBytesInUse() == before);
}

TEST_CASE("small blocks resized within and across sizes keep their bytes and their counts") {
  uint32_t before = MemBytesInUse();
  auto* text = static_cast<char*>(MemAlloc(40));
  strcpy(text, "kept across every resize");
  for (size_t n : std::initializer_list<size_t>{41, 47, 30, 200, 495, 496, 497, 1500, 2000, 2016, 2017, 3000,
                                                497, 496, 90, 25}) {
    text = static_cast<char*>(MemRealloc(text, n));
    CHECK(strcmp(text, "kept across every resize") == 0);
    CHECK(MemBytesInUse() == before + n);
  }
  // A block freed and made again many times over stays counted once.
  for (int i = 0; i < 1000; ++i) MemFree(MemAlloc(size_t(i % 300)));
  CHECK(MemBytesInUse() == before + 25);
  MemFree(text);
  CHECK(MemBytesInUse() == before);
}

TEST_CASE("many small blocks of one size are distinct and keep their bytes") {
  uint32_t before = MemBytesInUse();
  constexpr int kCount = 3000;  // several chunks' worth
  static uint8_t* blocks[kCount];
  for (int i = 0; i < kCount; ++i) {
    blocks[i] = static_cast<uint8_t*>(MemAlloc(40 + i % 3));
    std::memset(blocks[i], uint8_t(i), 40 + i % 3);
  }
  CHECK(MemBytesInUse() == before + 40 * kCount + (kCount / 3) * 3);
  bool kept = true;
  for (int i = 0; i < kCount; ++i) {
    for (int k = 0; k < 40 + i % 3; ++k) kept = kept && blocks[i][k] == uint8_t(i);
  }
  CHECK(kept);
  for (int i = 0; i < kCount; i += 2) MemFree(blocks[i]);
  // The freed ones are handed out again; the live ones are untouched.
  for (int i = 0; i < kCount; i += 2) {
    blocks[i] = static_cast<uint8_t*>(MemAlloc(40 + i % 3));
    std::memset(blocks[i], 0xEE, 40 + i % 3);
  }
  for (int i = 1; i < kCount; i += 2) {
    for (int k = 0; k < 40 + i % 3; ++k) kept = kept && blocks[i][k] == uint8_t(i);
  }
  CHECK(kept);
  for (uint8_t* b : blocks) MemFree(b);
  CHECK(MemBytesInUse() == before);
}

TEST_CASE("the second entry points share the list and the counts") {
  uint32_t before = MemBytesInUse();
  void* a = MemAllocPlain(10);
  void* b = MemAllocShort(65535);
  CHECK(MemBytesInUse() == before + 10 + 65535);
  MemFreeShort(a);  // any free takes any block
  MemFreePlain(b);
  CHECK(MemBytesInUse() == before);
}

TEST_CASE("the heap layer refuses empty and oversized blocks") {
  CHECK(MemHeapAlloc(0) == nullptr);
  CHECK(MemHeapAlloc(size_t(0xFFFFFFE1u)) == nullptr);
  void* p = MemHeapAlloc(32);
  REQUIRE(p != nullptr);
  p = MemHeapRealloc(p, 64);
  REQUIRE(p != nullptr);
  CHECK(MemHeapRealloc(p, 0) == nullptr);  // frees p
  void* q = MemHeapRealloc(nullptr, 8);
  CHECK(q != nullptr);
  MemHeapFree(q);
  MemHeapFree(nullptr);
}

TEST_CASE("MemCompare answers the difference of the first unequal bytes") {
  struct Case {
    const char* a;
    const char* b;
    size_t n;
    int want;
  };
  const Case cases[] = {
      {"abc", "abd", 3, -1}, {"abc", "abd", 2, 0},      {"abc", "xyz", 0, 0},
      {"b", "a", 1, 1},      {"\xFF", "\x01", 1, 0xFE}, {"a\x80", "a\x7F", 2, 1},
  };
  for (const Case& c : cases) {
    CAPTURE(c.a);
    CAPTURE(c.n);
    CHECK(MemCompare(c.a, c.b, c.n) == c.want);
  }
}

TEST_CASE("MemMove handles overlap both ways; MemSet and MemCopy") {
  char up[] = "abcdefgh";
  MemMove(up + 2, up, 5);  // destination inside the source: copies backwards
  CHECK(strcmp(up, "ababcdeh") == 0);
  char down[] = "abcdefgh";
  MemMove(down, down + 3, 5);
  CHECK(strcmp(down, "defghfgh") == 0);
  char buf[8];
  MemSet(buf, 'x', 7);
  buf[7] = 0;
  CHECK(strcmp(buf, "xxxxxxx") == 0);
  CHECK(MemCopy(buf, "12345", 5) == 5);
  CHECK(strcmp(buf, "12345xx") == 0);
  CHECK(MemCopy(buf, "", 0) == 0);
}

}  // namespace lv

namespace lv {

// The mode of the windowing test programs: a freed block is filled and is
// not the next block of its size; turned off, the held blocks are reused.
TEST_CASE("freed blocks held back are filled and not handed out again until released") {
  constexpr size_t kSize = 48;
  uint32_t before = MemBytesInUse();
  MemQuarantine(size_t(1) << 20);
  auto* first = static_cast<uint8_t*>(MemAlloc(kSize));
  std::memset(first, 0x11, kSize);
  MemFree(first);
  CHECK(MemBytesInUse() == before);
  bool filled = true;
  for (size_t i = 0; i < kSize; ++i) filled = filled && first[i] == kFreedFill;  // held, so still readable
  CHECK(filled);
  void* again = MemAlloc(kSize);
  CHECK(again != first);
  MemFree(again);
  // A block too large for the small sizes is held the same way.
  constexpr size_t kLarge = 3000;
  auto* large = static_cast<uint8_t*>(MemAlloc(kLarge));
  std::memset(large, 0x22, kLarge);
  MemFree(large);
  filled = true;
  for (size_t i = 0; i < kLarge; ++i) filled = filled && large[i] == kFreedFill;
  CHECK(filled);
  CHECK(MemBytesInUse() == before);
  MemQuarantine(0);
  // Released: the free list of the size hands the newest block out first.
  void* reused = MemAlloc(kSize);
  CHECK((reused == first || reused == again));
  MemFree(reused);
  CHECK(MemBytesInUse() == before);
}

}  // namespace lv
