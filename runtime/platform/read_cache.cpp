// The read cache of handles that only they can write: sets of four 512-byte
// blocks, a block's set chosen by its number, so that a run of blocks read
// ahead spreads over the sets; within a set the block used longest ago
// makes room.
#include "platform/read_cache.h"

#include <stdlib.h>
#include <string.h>

namespace lv::platform {

namespace {

constexpr uint32_t kBlock = kReadCacheBlock;
constexpr uint32_t kWays = 4;
constexpr size_t kLargest = 4096;      // larger reads go straight to the file
constexpr uint32_t kAheadBlocks = 64;  // a read that goes on from the last one reads 32 KB

}  // namespace

namespace {

uint8_t* BlockAt(ReadCache* c, uint32_t slot) { return c->bytes + size_t(slot) * kBlock; }
uint8_t* RunBuffer(ReadCache* c) { return c->bytes + size_t(c->slots) * kBlock; }

uint32_t FirstSlot(const ReadCache* c, uint64_t block) { return uint32_t(block & (c->sets - 1)) * kWays; }

// The slot holding `block`, or c->slots.
uint32_t Find(const ReadCache* c, uint64_t block) {
  uint32_t first = FirstSlot(c, block);
  for (uint32_t slot = first; slot < first + kWays; ++slot) {
    if (c->tags[slot] == block + 1) return slot;
  }
  return c->slots;
}

void Keep(ReadCache* c, uint64_t block, const uint8_t* data) {
  uint32_t slot = Find(c, block);
  if (slot == c->slots) {
    uint32_t first = FirstSlot(c, block);
    slot = first;
    for (uint32_t s = first; s < first + kWays; ++s) {
      if (c->tags[s] == 0) {
        slot = s;
        break;
      }
      if (c->used[s] < c->used[slot]) slot = s;
    }
    if (c->tags[slot] == 0) ++c->held;
    c->tags[slot] = block + 1;
  }
  c->used[slot] = ++c->clock;
  memcpy(BlockAt(c, slot), data, kBlock);
}

// Copies the range out of cached blocks when every one of them is held.
bool FromBlocks(ReadCache* c, uint8_t* out, size_t n, int64_t offset) {
  uint64_t first = uint64_t(offset) / kBlock;
  uint64_t last = (uint64_t(offset) + n - 1) / kBlock;
  uint32_t slots[kLargest / kBlock + 1];
  for (uint64_t b = first; b <= last; ++b) {
    uint32_t slot = Find(c, b);
    if (slot == c->slots) return false;
    slots[b - first] = slot;
  }
  size_t done = 0;
  for (uint64_t b = first; b <= last; ++b) {
    uint32_t slot = slots[b - first];
    c->used[slot] = ++c->clock;
    size_t from = b == first ? size_t(uint64_t(offset) % kBlock) : 0;
    size_t take = kBlock - from < n - done ? kBlock - from : n - done;
    memcpy(out + done, BlockAt(c, slot) + from, take);
    done += take;
  }
  return true;
}

}  // namespace

ReadCache* ReadCacheNew(uint32_t kilobytes) {
  uint32_t sets = 1;
  while (sets < 1024 && sets * kWays * kBlock < kilobytes * 1024u) sets *= 2;
  auto* c = static_cast<ReadCache*>(calloc(1, sizeof(ReadCache)));
  if (c == nullptr) return nullptr;
  c->sets = sets;
  c->slots = sets * kWays;
  c->tags = static_cast<uint64_t*>(calloc(c->slots, sizeof(uint64_t)));
  c->used = static_cast<uint32_t*>(calloc(c->slots, sizeof(uint32_t)));
  c->bytes = static_cast<uint8_t*>(malloc(size_t(c->slots + kAheadBlocks) * kBlock));
  c->next = -1;
  if (c->tags == nullptr || c->used == nullptr || c->bytes == nullptr) {
    ReadCacheFree(c);
    return nullptr;
  }
  return c;
}

void ReadCacheFree(ReadCache* cache) {
  if (cache == nullptr) return;
  free(cache->bytes);
  free(cache->used);
  free(cache->tags);
  free(cache);
}

int64_t ReadCacheRead(ReadCache* c, intptr_t file, PositionedRead read, void* out, size_t n, int64_t offset) {
  auto* to = static_cast<uint8_t*>(out);
  c->streak = offset == c->next ? c->streak + 1 : 0;
  if (n == 0 || n > kLargest || offset < 0) {
    int64_t got = read(file, out, n, offset);
    c->next = got > 0 ? offset + got : -1;
    return got;
  }
  if (FromBlocks(c, to, n, offset)) {
    c->next = offset + int64_t(n);
    return int64_t(n);
  }
  // A read of part of a block, out of a run, is a record fetched at
  // random: it reads only its bytes, since whole blocks would cost more to
  // copy than their rare reuse saves.
  const bool whole_blocks = offset % kBlock == 0 && n % kBlock == 0;
  if (c->streak < 2 && !whole_blocks) {
    int64_t got = read(file, out, n, offset);
    c->next = got > 0 ? offset + got : -1;
    return got;
  }
  // Read the blocks the range covers, and further ahead when this is the
  // third read in a row that goes on from the last (one such read is
  // often a page's neighbour by chance); keep every whole block that came.
  uint64_t first = uint64_t(offset) / kBlock;
  uint64_t last = (uint64_t(offset) + n - 1) / kBlock;
  uint64_t count = last - first + 1;
  if (c->streak >= 2 && count < kAheadBlocks) count = kAheadBlocks;
  uint8_t* run = RunBuffer(c);
  int64_t got = read(file, run, size_t(count * kBlock), int64_t(first * kBlock));
  if (got < 0) {
    c->next = -1;
    return got;
  }
  for (uint64_t i = 0; i < uint64_t(got) / kBlock; ++i) Keep(c, first + i, run + i * kBlock);
  int64_t skip = offset - int64_t(first * kBlock);
  int64_t take = got > skip ? got - skip : 0;
  if (take > int64_t(n)) take = int64_t(n);
  memcpy(to, run + skip, size_t(take));
  c->next = offset + take;
  return take;
}

// A cache that holds no block has nothing a write could make stale (the
// appends to a table read nothing back).
void ReadCacheWrittenSlow(ReadCache* c, int64_t offset, size_t n) {
  if (c == nullptr || n == 0) return;
  if (offset < 0) {
    ReadCacheClear(c);
    return;
  }
  uint64_t first = uint64_t(offset) / kBlock;
  uint64_t last = (uint64_t(offset) + n - 1) / kBlock;
  if (last - first >= c->slots) {
    ReadCacheClear(c);
    return;
  }
  if (c->held == 0) return;
  for (uint64_t b = first; b <= last; ++b) {
    uint32_t slot = Find(c, b);
    if (slot != c->slots) {
      c->tags[slot] = 0;
      --c->held;
    }
  }
}

void ReadCacheClear(ReadCache* c) {
  if (c == nullptr) return;
  memset(c->tags, 0, c->slots * sizeof(uint64_t));
  c->held = 0;
  c->next = -1;
  c->streak = 0;
}

}  // namespace lv::platform
