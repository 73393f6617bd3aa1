// Searching, stepping, inserting and deleting in the B-tree of one NTX
// order. The stack holds the path from the root to the position; a search
// walks down without recursion, so a page loop in a damaged file ends at
// the stack's depth.
#include "db/ntx/ntx_tree.h"

#include <cstring>
#include <string_view>

#include "rtl/console.h"
#include "rtl/error.h"
#include "rtl/text.h"
#include "vm/memory.h"
#include "vm/vm.h"

namespace lv {

namespace {

constexpr uint16_t kMaxSlots = 128;  // more than any page of 1024 bytes holds
constexpr char kStackFault[] = "Error DBFNTX, stack fault.";

NtxCursor& Cur(NtxIndex* x) { return x->cursor; }

// Pushes a level; a stack already 1023 deep reports the fault and empties.
bool Push(NtxIndex* x, uint32_t page, uint16_t pos, uint16_t count) {
  NtxCursor& c = Cur(x);
  if (c.depth >= kNtxStackDepth - 1) {
    ErrorOutputWrite(kStackFault, uint16_t(sizeof kStackFault - 1));
    c.depth = 0;
    return false;
  }
  c.stack[c.depth++] = NtxStackEntry{page, pos, count};
  return true;
}

NtxStackEntry& Top(NtxIndex* x) { return Cur(x).stack[Cur(x).depth - 1]; }

uint32_t Take(NtxIndex* x, const NtxPage& p, uint16_t slot) {
  NtxCursor& c = Cur(x);
  c.current_record = p.Record(slot);
  std::memcpy(c.current_key, p.Key(slot), c.key_size);
  return c.current_record;
}

uint32_t Fail(NtxIndex* x) {
  NtxClearStack(x);
  return 0;
}

// An update that met a page it cannot read.
void Unreadable(NtxIndex* x) {
  x->read_failed = 1;
  NtxClearStack(x);
}

// Pops levels until one has a key at its position: the next key after a
// subtree that is done.
uint32_t AscendForward(NtxIndex* x) {
  uint8_t bytes[kNtxPageSize];
  NtxPage p = NtxPageView(x, bytes);
  for (;;) {
    if (--Cur(x).depth == 0) return 0;
    NtxStackEntry& e = Top(x);
    if (!NtxReadPage(x, e.page, bytes)) return Fail(x);
    e.count = p.Count();
    if (e.pos < e.count) return Take(x, p, e.pos);
  }
}

// The key before the top's position, not entering the child at the
// position: the previous key of the page, or of a level above.
uint32_t AscendBackward(NtxIndex* x) {
  uint8_t bytes[kNtxPageSize];
  NtxPage p = NtxPageView(x, bytes);
  for (;;) {
    NtxStackEntry& e = Top(x);
    if (e.pos > 0) {
      if (!NtxReadPage(x, e.page, bytes)) return Fail(x);
      e.count = p.Count();
      if (e.pos > e.count) e.pos = e.count;
      if (e.pos > 0) {
        --e.pos;
        return Take(x, p, e.pos);
      }
    }
    if (--Cur(x).depth == 0) return 0;
  }
}

// The first key of the subtree at `page`.
uint32_t DescendFirst(NtxIndex* x, uint32_t page) {
  uint8_t bytes[kNtxPageSize];
  NtxPage p = NtxPageView(x, bytes);
  for (;;) {
    if (!NtxReadPage(x, page, bytes)) return Fail(x);
    const uint16_t n = p.Count();
    if (!Push(x, page, 0, n)) return 0;
    if (uint32_t child = p.Child(0); child != 0) {
      page = child;
      continue;
    }
    if (n > 0) return Take(x, p, 0);
    return AscendForward(x);  // an empty page: the keys go on above it
  }
}

// The last key of the subtree at `page`. Under a slot n without a child
// the last key is the page's own last key, not one of its subtree.
uint32_t DescendLast(NtxIndex* x, uint32_t page) {
  uint8_t bytes[kNtxPageSize];
  NtxPage p = NtxPageView(x, bytes);
  for (;;) {
    if (!NtxReadPage(x, page, bytes)) return Fail(x);
    const uint16_t n = p.Count();
    if (uint32_t child = p.Child(n); child != 0) {
      if (!Push(x, page, n, n)) return 0;
      page = child;
      continue;
    }
    if (n > 0) {
      if (!Push(x, page, uint16_t(n - 1), n)) return 0;
      return Take(x, p, uint16_t(n - 1));
    }
    if (!Push(x, page, 0, 0)) return 0;
    return AscendBackward(x);
  }
}

// Slot of the first key >= key over len (upper: the first key > key).
uint16_t PageBound(const NtxCursor& c, const NtxPage& p, const char* key, uint16_t len, bool upper) {
  uint16_t lo = 0, hi = p.Count();
  while (lo < hi) {
    const uint16_t mid = uint16_t((lo + hi) / 2);
    const int cmp = NtxCompare(c, p.Key(mid), key, len);
    if (cmp < 0 || (upper && cmp == 0)) {
      lo = uint16_t(mid + 1);
    } else {
      hi = mid;
    }
  }
  return lo;
}

// Inserts (key, record) at slot a of a page that has room: the key's item
// leads to `left`, the slot after it to `right`.
void InsertInPage(NtxPage& p, uint16_t a, const char* key, uint32_t record, uint32_t left, uint32_t right) {
  const uint16_t n = p.Count();
  const uint16_t spare = p.SlotOffset(uint16_t(n + 1));
  for (uint16_t i = uint16_t(n + 1); i > a; --i) p.SetSlotOffset(i, p.SlotOffset(uint16_t(i - 1)));
  p.SetSlotOffset(a, spare);
  p.SetItem(a, left, record, key);
  p.SetChild(uint16_t(a + 1), right);
  p.SetCount(uint16_t(n + 1));
}

void FreePage(NtxIndex* x, uint32_t page, NtxPage& p) {
  p.SetChild(0, x->free_head);
  x->free_head = page;
  NtxWritePage(x, page, p.bytes);
}

}  // namespace

NtxIndex* NtxIndexNew(uint16_t key_size) {
  auto* x = static_cast<NtxIndex*>(MemAllocZero(sizeof(NtxIndex)));
  x->file = kNoHandle;
  x->cursor.single_field = -1;
  x->cursor.stack = static_cast<NtxStackEntry*>(MemAllocZero(sizeof(NtxStackEntry) * kNtxStackDepth));
  x->cursor.lock.file = kNoHandle;
  NtxSetKeySize(x, key_size);
  return x;
}

void NtxSetKeySize(NtxIndex* x, uint16_t key_size, uint16_t half) {
  NtxCursor& c = x->cursor;
  c.key_size = key_size;
  c.item_size = uint16_t(key_size + 8);
  c.half = half != 0 ? half : NtxHalf(key_size);
  c.max_keys = uint16_t(2 * c.half);
  for (char** buffer : {&c.current_key, &c.search_key, &c.scope_key[0], &c.scope_key[1]}) {
    MemFree(*buffer);
    *buffer = static_cast<char*>(MemAllocZero(key_size + 5u));
  }
}

void NtxIndexFree(NtxIndex* x) {
  if (x == nullptr) return;
  NtxCursor& c = x->cursor;
  for (Item* item : {c.key_block, c.for_block, c.scope_item[0], c.scope_item[1]}) {
    if (item != nullptr) TempItemFree(item);
  }
  for (char* buffer : {c.current_key, c.search_key, c.scope_key[0], c.scope_key[1]}) MemFree(buffer);
  MemFree(c.stack);
  MemFree(x->path);
  MemFree(x);
}

NtxPage NtxPageView(const NtxIndex* x, uint8_t* bytes) {
  return NtxPage{bytes, x->cursor.max_keys, x->cursor.item_size, x->cursor.key_size};
}

int NtxCompare(const NtxCursor& c, const char* a, const char* b, uint16_t len) {
  const int cmp = CollateCompare(std::string_view(a, len), std::string_view(b, len));
  return c.descending ? -cmp : cmp;
}

bool NtxReadPage(NtxIndex* x, uint32_t offset, uint8_t* bytes) {
  if (offset < kNtxPageSize || offset > kFileSeekError - kNtxPageSize) return false;
  if (FileSeek(x->file, int32_t(offset), 0) != offset) return false;
  if (FileRead(x->file, bytes, uint16_t(kNtxPageSize)) != kNtxPageSize) return false;
  return NtxPageView(x, bytes).Valid();
}

void NtxWritePage(NtxIndex* x, uint32_t offset, const uint8_t* bytes) {
  const bool ok = FileSeek(x->file, int32_t(offset), 0) == offset &&
                  FileWrite(x->file, bytes, uint16_t(kNtxPageSize)) == kNtxPageSize;
  if (!ok) x->write_failed = 1;
}

uint32_t NtxSeekKey(NtxIndex* x, const char* key, uint16_t len, NtxMode mode) {
  NtxCursor& c = Cur(x);
  NtxClearStack(x);
  if (len > c.key_size) len = c.key_size;
  if (mode == NtxMode::kFirst) return DescendFirst(x, c.root);
  if (mode == NtxMode::kLast) return DescendLast(x, c.root);
  uint8_t bytes[kNtxPageSize];
  NtxPage p = NtxPageView(x, bytes);
  const bool insert = mode == NtxMode::kInsert;
  uint16_t found_depth = 0;
  uint32_t found_record = 0;
  char found_key[kNtxKeyMax];
  for (uint32_t page = c.root;;) {
    if (!NtxReadPage(x, page, bytes)) return Fail(x);
    const uint16_t n = p.Count();
    const uint16_t slot = PageBound(c, p, key, len, insert);
    if (!Push(x, page, slot, n)) return 0;
    // The first key >= the search key is this slot's, unless the child
    // before it holds one: that is found further down.
    if (slot < n && !insert) {
      found_depth = c.depth;
      found_record = p.Record(slot);
      std::memcpy(found_key, p.Key(slot), c.key_size);
    }
    const uint32_t child = p.Child(slot);
    if (child == 0) break;
    page = child;
  }
  if (insert || found_depth == 0) return 0;
  if (mode == NtxMode::kExact && NtxCompare(c, found_key, key, len) != 0) return 0;
  c.depth = found_depth;
  c.current_record = found_record;
  std::memcpy(c.current_key, found_key, c.key_size);
  return found_record;
}

uint32_t NtxNextKey(NtxIndex* x, int direction) {
  if (Cur(x).depth == 0) return 0;
  uint8_t bytes[kNtxPageSize];
  NtxPage p = NtxPageView(x, bytes);
  NtxStackEntry& e = Top(x);
  if (!NtxReadPage(x, e.page, bytes)) return Fail(x);
  e.count = p.Count();
  if (e.pos > e.count) e.pos = e.count;
  if (direction > 0) {
    if (e.pos >= e.count) return AscendForward(x);
    ++e.pos;
    if (uint32_t child = p.Child(e.pos); child != 0) return DescendFirst(x, child);
    if (e.pos < e.count) return Take(x, p, e.pos);
    return AscendForward(x);
  }
  if (uint32_t child = p.Child(e.pos); child != 0) return DescendLast(x, child);
  return AscendBackward(x);
}

uint32_t NtxSkip(NtxIndex* x, int32_t n) {
  uint32_t record = Cur(x).current_record;
  const int direction = n > 0 ? 1 : -1;
  for (int64_t left = n > 0 ? n : -int64_t(n); left > 0; --left) {
    record = NtxNextKey(x, direction);
    if (record == 0) break;
  }
  return record;
}

uint32_t NtxSeekLastAtMost(NtxIndex* x, const char* key, uint16_t len) {
  (void)NtxSeekKey(x, key, len, NtxMode::kInsert);
  if (Cur(x).depth == 0) return 0;
  return AscendBackward(x);
}

uint32_t NtxFindRecord(NtxIndex* x, const char* key, uint16_t len, uint32_t record) {
  NtxCursor& c = Cur(x);
  if (len > c.key_size) len = c.key_size;
  uint32_t r = NtxSeekKey(x, key, len, NtxMode::kExact);
  // Equal keys stand together: past them the record is not under this key.
  while (r != 0 && r != record) {
    r = NtxNextKey(x, 1);
    if (r != 0 && NtxCompare(c, c.current_key, key, len) != 0) r = 0;
  }
  return r;
}

uint32_t NtxFindRecordFromFirst(NtxIndex* x, uint32_t record) {
  uint32_t r = NtxSeekKey(x, nullptr, 0, NtxMode::kFirst);
  while (r != 0 && r != record) r = NtxNextKey(x, 1);
  return r;
}

uint32_t NtxNewPage(NtxIndex* x, uint8_t* bytes) {
  NtxPage p = NtxPageView(x, bytes);
  uint32_t page = 0;
  if (x->free_head != 0) {
    // A free page that cannot be read ends the list: it is not reused.
    if (x->free_head < x->end && NtxReadPage(x, x->free_head, bytes)) {
      page = x->free_head;
      x->free_head = p.Child(0);
    } else {
      x->free_head = 0;
    }
  }
  if (page == 0) {
    page = x->end;
    x->end += kNtxPageSize;
  }
  p.Reset();
  return page;
}

void NtxWriteEmptyRoot(NtxIndex* x) {
  uint8_t bytes[kNtxPageSize];
  NtxPage p = NtxPageView(x, bytes);
  p.Reset();
  NtxWritePage(x, x->end, bytes);
  x->cursor.root = x->end;
  x->end += kNtxPageSize;
}

void NtxInsertKey(NtxIndex* x) {
  NtxCursor& c = Cur(x);
  c.dirty = 1;
  if (c.depth == 0) {
    x->read_failed = 1;
    return;
  }
  uint8_t bytes[kNtxPageSize], fresh[kNtxPageSize];
  NtxPage p = NtxPageView(x, bytes);
  NtxPage q = NtxPageView(x, fresh);
  char key[kNtxKeyMax];
  std::memcpy(key, c.search_key, c.key_size);
  uint32_t record = c.current_record;
  uint32_t left = 0, right = 0;
  bool leaf = true;
  for (int level = c.depth - 1;; --level) {
    const NtxStackEntry& e = c.stack[level];
    if (!NtxReadPage(x, e.page, bytes)) {
      x->read_failed = 1;
      NtxClearStack(x);
      return;
    }
    const uint16_t n = p.Count();
    const uint16_t a = e.pos < n ? e.pos : n;
    if (leaf) {
      left = 0;
      right = p.Child(a);
      leaf = false;
    }
    if (n < c.max_keys) {
      InsertInPage(p, a, key, record, left, right);
      NtxWritePage(x, e.page, bytes);
      return;
    }
    // Split: the n + 1 keys in order, with the n + 2 children between them.
    uint32_t records[kMaxSlots] = {}, children[kMaxSlots + 1] = {};
    char keys[kMaxSlots * 8 + 2 * kNtxPageSize];
    const uint16_t k = c.key_size;
    for (uint16_t i = 0, j = 0; i <= n; ++i) {
      if (i == a) {
        records[i] = record;
        std::memcpy(keys + i * k, key, k);
        children[i] = left;
        children[i + 1] = right;
        continue;
      }
      j = i < a ? i : uint16_t(i - 1);
      records[i] = p.Record(j);
      std::memcpy(keys + i * k, p.Key(j), k);
      if (i < a)
        children[i] = p.Child(j);
      else
        children[i + 1] = p.Child(uint16_t(j + 1));
    }
    const uint16_t h = c.half;
    const uint32_t right_page = NtxNewPage(x, fresh);
    for (uint16_t i = 0; i < h; ++i) {
      InsertInPage(q, i, keys + (h + 1 + i) * k, records[h + 1 + i], children[h + 1 + i], 0);
    }
    q.SetChild(h, children[n + 1]);
    p.Reset();
    for (uint16_t i = 0; i < h; ++i) InsertInPage(p, i, keys + i * k, records[i], children[i], 0);
    p.SetChild(h, children[h]);
    NtxWritePage(x, e.page, bytes);
    NtxWritePage(x, right_page, fresh);
    std::memcpy(key, keys + h * k, k);
    record = records[h];
    left = e.page;
    right = right_page;
    if (level == 0) {
      const uint32_t root = NtxNewPage(x, bytes);
      InsertInPage(p, 0, key, record, left, right);
      NtxWritePage(x, root, bytes);
      c.root = root;
      return;
    }
  }
}

void NtxDeleteKey(NtxIndex* x) {
  NtxCursor& c = Cur(x);
  if (c.depth == 0) return;
  c.dirty = 1;
  uint8_t bytes[kNtxPageSize], other[kNtxPageSize];
  NtxPage p = NtxPageView(x, bytes);
  NtxPage q = NtxPageView(x, other);
  for (;;) {
    NtxStackEntry& e = Top(x);
    if (!NtxReadPage(x, e.page, bytes)) return Unreadable(x);
    const uint16_t n = p.Count();
    if (e.pos >= n) return;
    const uint32_t child = p.Child(e.pos);
    if (child == 0) break;
    // An inner key gives way to the greatest key of the subtree before
    // it; the deletion goes on there.
    const uint16_t level = c.depth;
    uint32_t page = child;
    bool found = false;
    while (!found) {
      if (!NtxReadPage(x, page, other)) return Unreadable(x);
      const uint16_t m = q.Count();
      if (uint32_t next = q.Child(m); next != 0) {
        if (!Push(x, page, m, m)) return;
        page = next;
      } else if (m > 0) {
        if (!Push(x, page, uint16_t(m - 1), m)) return;
        found = true;
      } else {
        // An empty page at the end of the path: the greatest key is the
        // last one of a page above it.
        while (!found && c.depth > level) {
          NtxStackEntry& up = Top(x);
          if (!NtxReadPage(x, up.page, other)) return Unreadable(x);
          if (up.pos > 0) {
            --up.pos;
            found = true;
          } else {
            --c.depth;
          }
        }
        if (!found) break;
      }
    }
    if (!found) {
      // The subtree leads to no key at all: the key is removed on its own.
      p.SetChild(e.pos, 0);
      NtxWritePage(x, e.page, bytes);
      c.depth = level;
      break;
    }
    const NtxStackEntry& last = Top(x);
    (void)NtxReadPage(x, last.page, other);
    p.SetItem(e.pos, child, q.Record(last.pos), q.Key(last.pos));
    NtxWritePage(x, e.page, bytes);
  }
  NtxStackEntry& e = Top(x);
  const uint16_t n = p.Count();
  const uint16_t removed = p.SlotOffset(e.pos);
  for (uint16_t i = e.pos; i < c.max_keys; ++i) p.SetSlotOffset(i, p.SlotOffset(uint16_t(i + 1)));
  p.SetSlotOffset(c.max_keys, removed);
  p.SetCount(uint16_t(n - 1));
  if (n - 1 > 0) {
    NtxWritePage(x, e.page, bytes);
    return;
  }
  // An empty page goes to the free list; what it still leads to takes its
  // place, so no key below it is lost.
  const uint32_t rest = p.Child(0);
  if (e.page == c.root) {
    if (rest == 0) {
      NtxWritePage(x, e.page, bytes);
    } else {
      c.root = rest;
      FreePage(x, e.page, p);
    }
    return;
  }
  FreePage(x, e.page, p);
  if (c.depth < 2) return;
  const NtxStackEntry& parent = c.stack[c.depth - 2];
  if (!NtxReadPage(x, parent.page, bytes)) return Unreadable(x);
  p.SetChild(parent.pos, rest);
  NtxWritePage(x, parent.page, bytes);
}

}  // namespace lv
