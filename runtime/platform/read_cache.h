// A cache of a file's bytes for a handle that no other handle can write
// (opened exclusive or deny-write): reads of small ranges are served from
// 512-byte blocks read earlier (pages, which are whole blocks, are kept when
// read; parts of a block only when they come in a run), and a read that
// continues where the last ones ended reads a larger run ahead. Writes still go to the file at once;
// the handle's own writes drop the blocks they touch, so the cache only
// ever holds bytes the file holds. Only whole blocks are kept, so a read
// near the end of the file still sees the file's own end.
//
// The cache is a set-associative table of blocks (from 2 KB to 2 MB, as
// asked), allocated on the first read through it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lv::platform {

// Reads n bytes at offset into out; answers the bytes read or -1 on error
// (the caller's error state says which).
using PositionedRead = int64_t (*)(intptr_t file, void* out, size_t n, int64_t offset);

// Kept in the header so that a write can tell at once whether it changes
// anything (ReadCacheWritten); only read_cache.cpp uses the rest.
inline constexpr uint32_t kReadCacheBlock = 512;
struct ReadCache {
  uint32_t sets;   // a power of two
  uint32_t slots;  // sets * the ways of a set
  uint64_t* tags;  // of each slot: block number + 1; 0 for an empty slot
  uint32_t held;   // slots that hold a block (tags not 0)
  uint32_t* used;  // when the slot was last used
  uint32_t clock;
  int64_t next;     // where the last read ended
  uint32_t streak;  // reads in a row that went on from the one before
  uint8_t* bytes;   // the slots' blocks, then a run of blocks read ahead from the file
};

// A cache of about `kilobytes` (rounded up to a power of two); null when
// memory is short: the handle then reads uncached.
[[nodiscard]] ReadCache* ReadCacheNew(uint32_t kilobytes);
void ReadCacheFree(ReadCache* cache);

// Reads n bytes at offset through the cache; answers as `read` does.
[[nodiscard]] int64_t ReadCacheRead(ReadCache* cache, intptr_t file, PositionedRead read, void* out, size_t n,
                                    int64_t offset);
// The handle wrote (or tried to write) n bytes at offset: the blocks it
// touches go, and all of them when the range is beyond what the cache can
// drop block by block. A cache that holds no block loses nothing by a write
// of a few blocks, which is told here without a call.
void ReadCacheWrittenSlow(ReadCache* cache, int64_t offset, size_t n);
inline void ReadCacheWritten(ReadCache* cache, int64_t offset, size_t n) {
  if (cache == nullptr || n == 0) return;
  if (cache->held == 0 && offset >= 0 &&
      (uint64_t(offset) + n - 1) / kReadCacheBlock - uint64_t(offset) / kReadCacheBlock < cache->slots) {
    return;
  }
  ReadCacheWrittenSlow(cache, offset, n);
}
// The file's length changed other than by a write: everything goes.
void ReadCacheClear(ReadCache* cache);

}  // namespace lv::platform
