// FPT memo files: block allocation, memo transfer, the free-block table and
// the header lock with a timeout. The byte layout is in fpt.h.
#include "db/fxdbf/fpt.h"

#include <cstring>

#include "platform/platform.h"
#include "rtl/error.h"
#include "vm/memory.h"
#include "vm/vm.h"

namespace lv {

namespace {

// The highest byte offset that 32 bits can hold; BlockOffset and FptWriteMemo check against it.
constexpr uint32_t kOffsetLimit = 0xFFFFFFFFu;
constexpr char kTableMark[] = "SIxMemo";  // with its NUL: 8 bytes at offset 8
constexpr uint32_t kTableMarkAt = 8;
constexpr uint32_t kDirtyWordAt = 16;
constexpr uint32_t kEntryCountAt = 18;
// An entry is a 2-byte block count followed by the 4-byte number of its first block, both
// little-endian. The next-free block, the block size and the memo headers are big-endian, so the
// two groups of load and store helpers must not be mixed.
constexpr uint32_t kEntriesAt = 20;
constexpr uint32_t kEntrySize = 6;
constexpr uint32_t kFlexMarkAt = 512;
constexpr char kFlexMark[] = "FlexFile3";
constexpr uint32_t kLockTries = 1000;
constexpr uint16_t kLockTimeoutCode = 680;

uint32_t LoadBe32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
void StoreBe32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24), p[1] = uint8_t(v >> 16), p[2] = uint8_t(v >> 8), p[3] = uint8_t(v);
}
uint16_t LoadLe16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
void StoreLe16(uint8_t* p, uint16_t v) { p[0] = uint8_t(v), p[1] = uint8_t(v >> 8); }
uint32_t LoadLe32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
void StoreLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// Blocks that a memo of `length` bytes takes.
uint64_t BlocksFor(uint64_t length, uint16_t block_size) {
  // Rounds up, counting the 8-byte memo header. With 64-byte blocks, 56 bytes give 127 / 64 = 1
  // block and 57 bytes give 128 / 64 = 2. The sum is 64 bits wide, so a huge stored length cannot
  // wrap. The block size must not be 0.
  return (block_size + length + kFptMemoHeader - 1) / block_size;
}

// Byte offset of a block, when blocks [block, block + count) lie within
// the 32-bit offsets.
bool BlockOffset(uint32_t block, uint64_t count, uint16_t block_size, uint32_t* offset) {
  // Computed in 64 bits so that the check itself cannot wrap. With 64-byte blocks, block
  // 0x03FFFFFF and count 1 end at 0x100000000 and are refused. Once this passes, the 32-bit
  // product below is exact.
  uint64_t end = (uint64_t(block) + count) * block_size;
  if (block_size == 0 || end > kOffsetLimit) return false;
  *offset = block * uint32_t(block_size);
  return true;
}

uint32_t FileSize(FHANDLE h) { return FileSeek(h, 0, 2); }

bool ReadAt(FHANDLE h, uint32_t offset, void* buffer, uint16_t n) {
  // A seek that ends anywhere but at the wanted offset counts as a failure, so no bytes are moved
  // at a wrong place.
  return FileSeek(h, int32_t(offset), 0) == offset && FileRead(h, buffer, n) == n;
}
bool WriteAt(FHANDLE h, uint32_t offset, const void* buffer, uint16_t n) {
  return FileSeek(h, int32_t(offset), 0) == offset && FileWrite(h, buffer, n) == n;
}

// Moves n bytes through a hook in pieces; false on a short transfer.
bool HookWrite(const FptFile& f, const char* data, uint32_t n) {
  while (n > 0) {
    // The hooks take a 16-bit count, so longer data must go in pieces. Pieces already written stay
    // in the file when a later one fails.
    uint16_t piece = uint16_t(n < kFptPiece ? n : kFptPiece);
    if (f.write(f.handle, data, piece) != piece) return false;
    data += piece, n -= piece;
  }
  return true;
}

// The 8-byte memo header at a block: false for a short read.
bool ReadMemoHeader(const FptFile& f, uint32_t offset, uint32_t* type, uint32_t* length) {
  // On success the file position is left just after the header; FptReadMemo relies on this and
  // reads the text without another seek.
  uint8_t head[kFptMemoHeader];
  if (FileSeek(f.handle, int32_t(offset), 0) != offset) return false;
  if (f.read(f.handle, head, kFptMemoHeader) != kFptMemoHeader) return false;
  *type = LoadBe32(head);
  *length = LoadBe32(head + 4);
  return true;
}

bool WriteEmptyMemoHeader(const FptFile& f, uint32_t block) {
  uint32_t offset;
  if (!BlockOffset(block, 1, f.block_size, &offset)) return false;
  // A zero type and zero length mark the start of a free run, so an old memo's bytes are not read
  // there as a header.
  const uint8_t zero[kFptMemoHeader] = {};
  return WriteAt(f.handle, offset, zero, kFptMemoHeader);
}

// --- the loaded free-block table -------------------------------------------------------
struct FreeTable {
  // Refers to the loaded header and does not own it. The setters change memory only and set the
  // dirty flag; the file gets the changes through FptWriteHeader. Entries are kept in ascending
  // order of first block, which FptReleaseBlocks needs for finding neighbours.
  FptHeader& h;
  uint16_t Count() const {
    uint16_t n = LoadLe16(h.bytes + kEntryCountAt);
    // A damaged count is read as the maximum, so loops over the entries stay within the table.
    return n > kFptFreeEntryMax ? kFptFreeEntryMax : n;
  }
  void SetCount(uint16_t n) { StoreLe16(h.bytes + kEntryCountAt, n), h.dirty = true; }
  uint8_t* At(uint16_t i) { return h.bytes + kEntriesAt + i * kEntrySize; }
  uint16_t Blocks(uint16_t i) { return LoadLe16(At(i)); }
  uint32_t First(uint16_t i) { return LoadLe32(At(i) + 2); }
  void Set(uint16_t i, uint16_t blocks, uint32_t first) {
    StoreLe16(At(i), blocks), StoreLe32(At(i) + 2, first), h.dirty = true;
  }
  void Remove(uint16_t i) {
    // Entry i must exist. With 3 entries and i = 1, entry 2 moves down one place, its old place is
    // zeroed and the count becomes 2.
    uint16_t n = Count();
    MemMove(At(i), At(i + 1), (n - i - 1) * kEntrySize);
    MemSet(At(n - 1), 0, kEntrySize);
    SetCount(n - 1);
  }
  // Inserts at i; with a full table the last entry is lost.
  void Insert(uint16_t i, uint16_t blocks, uint32_t first) {
    uint16_t n = Count();
    // Leaves room for the new entry: the last one is not moved up, and the count ends at the
    // maximum again.
    if (n == kFptFreeEntryMax) --n;
    MemMove(At(i + 1), At(i), (n - i) * kEntrySize);
    SetCount(n + 1);
    Set(i, blocks, first);
  }
  uint32_t NextFree() const { return LoadBe32(h.bytes); }
  void SetNextFree(uint32_t block) { StoreBe32(h.bytes, block), h.dirty = true; }
};

// Takes `count` blocks from the front of entry i (which holds at least as many).
bool TakeFromEntry(const FptFile& f, FreeTable& t, uint16_t i, uint32_t count) {
  // From 10 blocks at 100, taking 3 leaves 7 at 103 and writes an empty memo header at block 103.
  // The entry changes or disappears, so a caller that needs the old first block must read it
  // beforehand.
  uint16_t blocks = t.Blocks(i);
  uint32_t first = t.First(i);
  if (blocks == count) {
    t.Remove(i);
    return true;
  }
  t.Set(i, uint16_t(blocks - count), first + count);
  return WriteEmptyMemoHeader(f, first + count);
}

// With blocks at [start, ..) now in entry i: when that run reaches the
// end of the used part, the used part shrinks to its start.
FptStatus TrimAtEnd(const FptFile& f, FreeTable& t, uint16_t i) {
  // With next-free 120, an entry of 20 blocks at 100 reaches the end: next-free becomes 100 and
  // the entry goes away. The first block is read before Remove, after which i may name another
  // entry.
  uint32_t first = t.First(i);
  if (uint64_t(first) + t.Blocks(i) != t.NextFree()) return FptStatus::kOk;
  t.SetNextFree(first);
  t.Remove(i);
  uint32_t offset;
  if (!BlockOffset(first, 0, f.block_size, &offset)) return FptStatus::kCorrupt;
  // Writing no bytes cuts the file at the current position, so the seek must come first.
  if (FileSeek(f.handle, int32_t(offset), 0) != offset || FileWrite(f.handle, "", 0) != 0)
    return FptStatus::kWriteFailed;
  return FptStatus::kOk;
}

}  // namespace

uint32_t SwapBytes32(uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

// --- whole files ------------------------------------------------------------------------
FptStatus FptWriteNewFile(FHANDLE h, uint16_t block_size) {
  uint8_t bytes[kFptNewFileSize] = {};
  // The first memo block is the first one after the header area, or block 1 when a single block is
  // larger than that area. The block size must not be 0. No free-block table is made here;
  // FptReadHeader sets one up when it finds no mark.
  StoreBe32(bytes, block_size <= kFptNewFileSize ? kFptNewFileSize / block_size : 1);
  StoreBe32(bytes + 4, block_size);
  MemCopy(bytes + kFlexMarkAt, kFlexMark, sizeof kFlexMark - 1);
  return WriteAt(h, 0, bytes, kFptNewFileSize) ? FptStatus::kOk : FptStatus::kWriteFailed;
}

FptStatus FptReadBlockSize(FHANDLE h, uint16_t* block_size) {
  uint8_t head[8];
  if (!ReadAt(h, 0, head, sizeof head)) return FptStatus::kCorrupt;
  // Only the low 16 bits are kept, so a stored 65536 counts as 0 and is refused. Zero must not get
  // through, as the block size is used as a divisor.
  uint16_t size = uint16_t(LoadBe32(head + 4));
  if (size == 0) return FptStatus::kCorrupt;
  *block_size = size;
  return FptStatus::kOk;
}

FptStatus FptZap(const FptFile& f) {
  // The loaded table is written and dropped first. If it stayed in memory, a later FptWriteHeader
  // would put the old next-free block and free entries over the new header.
  FptStatus status = FptCloseHeader(f);
  if (status != FptStatus::kOk) return status;
  uint8_t bytes[kFptHeaderSize] = {};
  StoreBe32(bytes, f.block_size <= kFptHeaderSize ? kFptHeaderSize / f.block_size : 1);
  StoreBe32(bytes + 4, f.block_size);
  // The position is just after the new header here, so the empty write cuts off all the memos
  // behind it.
  if (!WriteAt(f.handle, 0, bytes, kFptHeaderSize) || FileWrite(f.handle, "", 0) != 0)
    return FptStatus::kWriteFailed;
  *f.memo_dirty = 1;
  return FptStatus::kOk;
}

// --- the record's link ----------------------------------------------------------------
uint32_t FptParseLink(std::span<const uint8_t> field) {
  uint64_t block = 0;
  for (uint8_t c : field) {
    // Characters other than digits are skipped, so a blank field gives 0, which means no memo.
    if (c < '0' || c > '9') continue;
    block = block * 10 + (c - '0');
    // Stopping here keeps the 64-bit value from overflowing on a long field. The answer 0xFFFFFFFF
    // is a block that BlockOffset refuses for each block size, so it cannot reach a real memo.
    if (block > 0xFFFFFFFEu) return 0xFFFFFFFFu;
  }
  return uint32_t(block);
}

void FptFormatLink(uint32_t block, std::span<uint8_t> field) {
  MemSet(field.data(), ' ', field.size());
  // Digits are filled in from the right: 12 in a field of ten gives eight spaces and then 12.
  // Block 0 leaves the field blank, which FptParseLink reads back as 0.
  for (size_t i = field.size(); block != 0 && i > 0; block /= 10) field[--i] = uint8_t('0' + block % 10);
}

// --- memos ------------------------------------------------------------------------------
FptStatus FptMemoLength(const FptFile& f, uint32_t block, uint32_t* length) {
  *length = 0;
  if (block == 0) return FptStatus::kOk;
  uint32_t offset, type, stored;
  if (!BlockOffset(block, 1, f.block_size, &offset)) return FptStatus::kCorrupt;
  // A header that cannot be read, such as one past the end of the file, counts as an empty memo
  // and not as an error.
  if (!ReadMemoHeader(f, offset, &type, &stored)) return FptStatus::kOk;
  // For a memo of another type the answer is 1 and not the stored length.
  if (type != kFptTypeText) {
    *length = 1;
    return FptStatus::kOk;
  }
  // A damaged length is caught here, before a caller can size a buffer by it. The sum is 64 bits
  // wide so that it cannot wrap.
  if (uint64_t(offset) + kFptMemoHeader + stored > FileSize(f.handle)) return FptStatus::kCorrupt;
  *length = stored;
  return FptStatus::kOk;
}

FptStatus FptReadMemo(const FptFile& f, uint32_t block, std::span<char> buffer, uint32_t* count) {
  *count = 0;
  if (block == 0) return FptStatus::kOk;
  uint32_t offset, type, stored;
  if (!BlockOffset(block, 1, f.block_size, &offset)) return FptStatus::kCorrupt;
  if (!ReadMemoHeader(f, offset, &type, &stored)) return FptStatus::kOk;
  // A memo longer than the buffer is cut to the buffer's size; the caller learns from count how
  // much arrived.
  uint32_t want = stored < buffer.size() ? stored : uint32_t(buffer.size());
  char* at = buffer.data();
  while (want > 0) {
    uint16_t piece = uint16_t(want < kFptPiece ? want : kFptPiece);
    uint16_t got = f.read(f.handle, at, piece);
    // Pieces read before the error stay counted in count.
    if (got == kFileTransferError) return FptStatus::kReadFailed;
    *count += got;
    if (got != piece) break;  // the file ends early: what was there
    at += piece, want -= piece;
  }
  return FptStatus::kOk;
}

namespace {

// The write itself, with the lock (if any) held.
FptStatus WriteMemoLocked(const FptFile& f, uint32_t old_block, std::span<const char> text, uint32_t type,
                          uint32_t* out_block) {
  // Other users may have changed a shared file since the last write, so a loaded table is read
  // again under the lock. In exclusive use the copy in memory is the newest.
  FptStatus status = f.shared ? FptReadHeader(f, false) : FptStatus::kOk;
  if (status != FptStatus::kOk) return status;
  uint64_t needed = BlocksFor(text.size(), f.block_size);
  uint32_t block = 0;
  if (old_block != 0) {
    // The old memo is reused only when its header is sound: its blocks lie
    // before the next-free block, past the file's header.
    uint8_t head[8];
    uint32_t offset, old_type, old_length;
    if (!ReadAt(f.handle, 0, head, sizeof head)) return FptStatus::kReadFailed;
    // A loaded table can be ahead of the file in exclusive use, so its next-free block is
    // preferred to the one just read.
    uint32_t next_free = *f.header ? FreeTable{**f.header}.NextFree() : LoadBe32(head);
    uint64_t used = 0;
    if (BlockOffset(old_block, 1, f.block_size, &offset) && offset >= kFptHeaderSize &&
        ReadMemoHeader(f, offset, &old_type, &old_length)) {
      used = BlocksFor(old_length, f.block_size);
      // With used at 0 the old blocks are neither reused nor released, so a damaged length cannot
      // hand another memo's blocks to the free table.
      if (old_block + used > next_free) used = 0;
    }
    // With 64-byte blocks, an old memo of 200 bytes at block 50 has 4 blocks. A new text of 100
    // bytes needs 2, so it stays at 50 and blocks 52 and 53 are released. One of 300 bytes needs 5
    // and stays only if block 54 can be taken from the free table.
    if (used >= needed) {
      block = old_block;
      if (used > needed) {
        status = FptReleaseBlocks(f, uint32_t(old_block + needed), uint32_t(used - needed));
        if (status != FptStatus::kOk) return status;
      }
    } else if (used > 0 && FptGrowInPlace(f, uint32_t(old_block + used), uint32_t(needed - used))) {
      block = old_block;
    }
    if (block == 0) {
      if (needed > 0xFFFFFFFFu) return FptStatus::kWriteFailed;
      // The new blocks are taken before the old ones are released, so a failed allocation leaves
      // the old memo's blocks in use.
      status = FptAllocBlocks(f, uint32_t(needed), &block);
      if (status != FptStatus::kOk) return status;
      if (used > 0) {
        status = FptReleaseBlocks(f, old_block, uint32_t(used));
        if (status != FptStatus::kOk) return status;
      }
    }
  } else {
    if (needed > 0xFFFFFFFFu) return FptStatus::kWriteFailed;
    status = FptAllocBlocks(f, uint32_t(needed), &block);
    if (status != FptStatus::kOk) return status;
  }
  uint32_t offset;
  // Checks the whole run, whether reused, grown or newly allocated, before any of it is written.
  if (!BlockOffset(block, needed, f.block_size, &offset)) return FptStatus::kCorrupt;
  uint8_t head[kFptMemoHeader];
  StoreBe32(head, type);
  StoreBe32(head + 4, uint32_t(text.size()));
  *f.memo_dirty = 1;
  if (FileSeek(f.handle, int32_t(offset), 0) != offset ||
      !HookWrite(f, reinterpret_cast<const char*>(head), kFptMemoHeader) ||
      !HookWrite(f, text.data(), uint32_t(text.size())))
    return FptStatus::kWriteFailed;
  // In shared use the table must reach the file before the caller unlocks, or another user would
  // allocate from old data. In exclusive use it stays dirty in memory until FptWriteHeader or
  // FptCloseHeader.
  if (f.shared) {
    status = FptWriteHeader(f, false);
    if (status != FptStatus::kOk) return status;
  }
  *out_block = block;
  return FptStatus::kOk;
}

}  // namespace

FptStatus FptWriteMemo(const FptFile& f, uint32_t old_block, std::span<const char> text, uint32_t type,
                       uint32_t* out_block) {
  // An empty text is stored as link 0, without a lock or any file access.
  if (text.empty()) {
    *out_block = 0;
    return FptStatus::kOk;
  }
  if (text.size() > kOffsetLimit) return FptStatus::kWriteFailed;
  if (f.shared) {
    FptStatus locked = LockRegionWithTimeout(f.handle, kFptLockOffset, 1);
    if (locked != FptStatus::kOk) return locked;
  }
  // The work is a separate function so that each of its early returns still passes through the
  // unlock below.
  FptStatus status = WriteMemoLocked(f, old_block, text, type, out_block);
  if (f.shared) UnlockRegion(f.handle, kFptLockOffset, 1);
  return status;
}

// --- blocks ------------------------------------------------------------------------------
FptStatus FptAllocBlocks(const FptFile& f, uint32_t count, uint32_t* block) {
  uint32_t unused;
  // Without a loaded table only the next-free block in the file is used, and it is moved on at
  // once. Only its 4 bytes are written back.
  if (*f.header == nullptr) {
    uint8_t head[8];
    if (!ReadAt(f.handle, 0, head, sizeof head)) return FptStatus::kReadFailed;
    uint32_t next_free = LoadBe32(head);
    // A next-free block inside the header area means a damaged header; using it would write a memo
    // over the header.
    if (uint64_t(next_free) * f.block_size < kFptHeaderSize ||
        !BlockOffset(next_free, count, f.block_size, &unused))
      return FptStatus::kCorrupt;
    StoreBe32(head, next_free + count);
    if (!WriteAt(f.handle, 0, head, 4)) return FptStatus::kWriteFailed;
    *f.memo_dirty = 1;
    *block = next_free;
    return FptStatus::kOk;
  }
  FreeTable t{**f.header};
  for (uint16_t i = 0; i < t.Count(); ++i) {
    // First fit: the lowest run that is long enough is used, even if a later one fits exactly.
    if (t.Blocks(i) < count) continue;
    uint32_t first = t.First(i);
    // Block 0 is where the header starts, and as a link it means no memo, so an entry that begins
    // there is damaged.
    if (first == 0 || !BlockOffset(first, count, f.block_size, &unused)) return FptStatus::kCorrupt;
    if (!TakeFromEntry(f, t, i, count)) return FptStatus::kWriteFailed;
    *block = first;
    return FptStatus::kOk;
  }
  uint32_t next_free = t.NextFree();
  if (uint64_t(next_free) * f.block_size < kFptHeaderSize ||
      !BlockOffset(next_free, count, f.block_size, &unused))
    return FptStatus::kCorrupt;
  // Changed in memory only; FptWriteHeader brings it to the file.
  t.SetNextFree(next_free + count);
  *block = next_free;
  return FptStatus::kOk;
}

FptStatus FptReleaseBlocks(const FptFile& f, uint32_t block, uint32_t count) {
  if (*f.header == nullptr || count == 0) return FptStatus::kOk;  // not recorded without the table
  if (count > 0xFFFF) return FptStatus::kOk;                      // beyond an entry: left unused
  FreeTable t{**f.header};
  uint16_t n = t.Count();
  int found = -1;
  // Finds the last entry that starts before the released run. Its place decides both the possible
  // neighbours and where a new entry keeps the order.
  for (int i = n - 1; i >= 0; --i) {
    if (t.First(uint16_t(i)) < block) {
      found = i;
      break;
    }
  }
  uint16_t at;
  if (found < 0) {
    // A full table does not take a run that lies before all its entries; the blocks are then left
    // unused.
    if (n >= kFptFreeEntryMax) return FptStatus::kOk;
    t.Insert(0, uint16_t(count), block);
    at = 0;
  } else {
    uint16_t i = uint16_t(found);
    // Releasing 3 blocks at 105 after an entry of 5 at 100 makes it 8 at 100. If instead an entry
    // starts at 108, that one is extended down to 105. The joined count must fit in 16 bits. A run
    // touching both neighbours joins the earlier one, and the two entries remain separate.
    if (uint64_t(t.First(i)) + t.Blocks(i) == block && t.Blocks(i) + count <= 0xFFFF) {
      t.Set(i, uint16_t(t.Blocks(i) + count), t.First(i));
      at = i;
    } else if (i + 1 < n && t.First(uint16_t(i + 1)) == uint64_t(block) + count &&
               t.Blocks(uint16_t(i + 1)) + count <= 0xFFFF) {
      at = uint16_t(i + 1);
      t.Set(at, uint16_t(t.Blocks(at) + count), block);
    } else {
      // In a full table the index stays within the last place, and Insert gives up the last entry.
      at = uint16_t(i + 1 < kFptFreeEntryMax ? i + 1 : kFptFreeEntryMax - 1);
      t.Insert(at, uint16_t(count), block);
    }
  }
  return TrimAtEnd(f, t, at);
}

bool FptGrowInPlace(const FptFile& f, uint32_t block, uint32_t count) {
  if (*f.header == nullptr) return false;
  FreeTable t{**f.header};
  for (uint16_t i = 0; i < t.Count(); ++i) {
    // Only an entry that starts exactly at the block after the memo will do, since a memo's blocks
    // must be contiguous.
    if (t.First(i) == block && t.Blocks(i) >= count) return TakeFromEntry(f, t, i, count);
  }
  return false;
}

FptStatus FptReadHeader(const FptFile& f, bool load) {
  if (*f.header == nullptr) {
    // Without load, a table that is not in memory stays that way, and FptAllocBlocks works on the
    // file's header directly.
    if (!load) return FptStatus::kOk;
    *f.header = static_cast<FptHeader*>(MemAllocZero(sizeof(FptHeader)));
  }
  FptHeader& h = **f.header;
  if (!ReadAt(f.handle, 0, h.bytes, kFptHeaderSize)) return FptStatus::kReadFailed;
  h.dirty = false;
  // Without the mark the bytes from offset 8 on are not a table, so they are cleared and an empty
  // one is set up. The next-free block and block size before them are kept. The dirty flag makes
  // the next FptWriteHeader store the new table.
  if (std::memcmp(h.bytes + kTableMarkAt, kTableMark, 7) != 0) {
    MemSet(h.bytes + kTableMarkAt, 0, kFptHeaderSize - kTableMarkAt);
    MemCopy(h.bytes + kTableMarkAt, kTableMark, sizeof kTableMark);
    h.dirty = true;
  }
  return FptStatus::kOk;
}

FptStatus FptWriteHeader(const FptFile& f, bool force) {
  FptHeader* h = *f.header;
  if (h == nullptr || !(h->dirty || force)) return FptStatus::kOk;
  StoreLe16(h->bytes + kDirtyWordAt, 0);
  if (!WriteAt(f.handle, 0, h->bytes, kFptHeaderSize)) return FptStatus::kWriteFailed;
  // Cleared only after a full write, so after a failure the next call tries again.
  h->dirty = false;
  return FptStatus::kOk;
}

FptStatus FptCloseHeader(const FptFile& f) {
  FptStatus status = FptWriteHeader(f, false);
  // The memory is freed even when the write failed; the status returned is then the only sign that
  // the changes were lost.
  MemFree(*f.header);
  *f.header = nullptr;
  return status;
}

// --- the lock with a timeout -------------------------------------------------------------
FptStatus LockRegionWithTimeout(FHANDLE h, uint32_t offset, uint32_t length) {
  // Each series makes 1000 tries with a short sleep after each failure, then raises an error.
  // Answer 1 starts another series, an unwind is passed on as kUnwind, and any other answer gives
  // kNoLock.
  for (uint16_t series = 1;; ++series) {
    for (uint32_t i = 0; i < kLockTries; ++i) {
      if (FileLock(h, offset, length, 0)) return FptStatus::kOk;
      IdleProcess();
      platform::Sleep(1);
    }
    ErrorRecord record{};
    record.severity = 2;
    record.gen_code = kLockTimeoutCode;
    record.sub_code = kLockTimeoutCode;
    record.flags = ErrorFlag::kRetry;
    // Tells the error handler how many series have failed, so that it can stop retrying.
    record.tries = series;
    record.description = "Lock timeout!";
    uint16_t answer = ErrorRaise(&record);
    if (answer == kUnwind) return FptStatus::kUnwind;
    if (answer != 1) return FptStatus::kNoLock;
  }
}

// Mode 1 unlocks, where 0 locks. The offset and length must be those given to the lock.
void UnlockRegion(FHANDLE h, uint32_t offset, uint32_t length) { (void)FileLock(h, offset, length, 1); }

}  // namespace lv
