// Reading, writing, creating and zapping DBT memo files (layout in dbt.h).
#include "db/dbf/dbt.h"

#include <cstring>

#include "vm/gc.h"
#include "vm/vm.h"

namespace lv {

namespace {

// Transfers go through the hooks in pieces that fit their 16-bit counts.
constexpr uint32_t kPiece = 32768;

// Sends 70000 bytes as 32768, 32768 and 4464. A short count is a failure. A length of 0 makes no
// call at all, which matters because a write of no bytes would cut the file.
bool WriteAll(DbfWorkArea* area, const void* data, uint32_t n) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  while (n > 0) {
    uint16_t part = uint16_t(n < kPiece ? n : kPiece);
    if (area->write_hook(area->memo_file, p, part) != part) return false;
    p += part;
    n -= part;
  }
  return true;
}

uint16_t MemoWriteError(DbfWorkArea* area) {
  DbfSetError(DbfGenCode::kWrite, DbfError::kWrite, FileError(), 0, area->memo_name);
  return DbfRaiseError(area);
}

// Passes 0 instead of FileError because the fault is in the link, not in a file operation.
uint16_t MemoCorrupt(DbfWorkArea* area) {
  DbfSetError(DbfGenCode::kCorrupt, DbfError::kCorrupt, 0, 0, area->memo_name);
  return DbfRaiseError(area);
}

// Waits without a limit, giving way to IdleProcess between tries. One locked byte stands for the
// whole memo file, and UnlockMemo must name the same byte.
void LockMemo(DbfWorkArea* area) {
  while (!FileLock(area->memo_file, kDbfLockBase, 1, 0)) IdleProcess();
}

void UnlockMemo(DbfWorkArea* area) { (void)FileLock(area->memo_file, kDbfLockBase, 1, 1); }

}  // namespace

uint32_t DbtFieldBlock(const DbfWorkArea* area, uint32_t offset, uint32_t length) {
  uint64_t block = 0;
  for (uint32_t i = 0; i < length; ++i) {
    uint8_t c = area->record[offset + i];
    if (c >= '0' && c <= '9') {
      block = block * 10 + uint32_t(c - '0');
      // Tested after every digit, so the 64-bit value cannot overflow however long the field is.
      // The limit is 8388607: the digits 8388608 would start a block at exactly 4 GB and are
      // refused.
      if (block > kDbtMaxBlock) return kDbtBadBlock;
    }
  }
  return uint32_t(block);
}

void DbtSetFieldBlock(DbfWorkArea* area, uint32_t offset, uint32_t length, uint32_t block) {
  uint8_t* field = area->record + offset;
  std::memset(field, ' ', length);
  // Fills from the right: block 12 in 10 characters gives 8 blanks and "12". Block 0 never enters
  // the loop and leaves the blanks.
  for (uint32_t i = length; block != 0 && i > 0; --i, block /= 10) field[i - 1] = uint8_t('0' + block % 10);
}

uint16_t DbtMemoLength(DbfWorkArea* area, uint16_t field, uint32_t* length) {
  *length = 0;
  if (uint16_t status = DbfResolveAndRead(area)) return status;
  if (!area->has_memo || area->memo_file == kNoHandle) return 0;
  uint32_t block = DbtFieldBlock(area, area->field_offsets[field], area->fields[field].length);
  if (block == 0) return 0;
  if (block == kDbtBadBlock) return MemoCorrupt(area);
  // DbtFieldBlock has bounded the block, so the product fits 32 bits: at most 8388607 x 512 =
  // 4294966784.
  if (FileSeek(area->memo_file, int32_t(block * kDbtBlockSize), 0) == kFileSeekError)
    return MemoCorrupt(area);
  uint8_t piece[kDbtBlockSize];
  uint32_t total = 0;
  for (;;) {
    uint16_t got = area->read_hook(area->memo_file, piece, kDbtBlockSize);
    // A failed read counts as no bytes, so it ends the text as the end of the file does. A text of
    // 600 bytes takes two reads: 512 without a mark, then the mark at 88.
    if (got == kFileTransferError) got = 0;
    const void* end = std::memchr(piece, kDbtEndOfText, got);
    if (end != nullptr) {
      total += uint32_t(static_cast<const uint8_t*>(end) - piece);
      break;
    }
    total += got;
    if (got < kDbtBlockSize) break;  // the end of the file ends the text
  }
  *length = total;
  return 0;
}

uint16_t DbtReadMemo(DbfWorkArea* area, uint16_t field, Item* item) {
  if (uint16_t status = DbfResolveAndRead(area)) return status;
  uint32_t length = item->IsString() ? item->StrLen() : 0;
  if (!area->has_memo || area->memo_file == kNoHandle || length == 0) return 0;
  uint32_t block = DbtFieldBlock(area, area->field_offsets[field], area->fields[field].length);
  if (block == 0) return 0;
  if (block == kDbtBadBlock) return MemoCorrupt(area);
  if (FileSeek(area->memo_file, int32_t(block * kDbtBlockSize), 0) == kFileSeekError)
    return MemoCorrupt(area);
  char* text = ItemNode(item)->text;
  while (length > 0) {
    uint16_t part = uint16_t(length < kPiece ? length : kPiece);
    uint16_t got = area->read_hook(area->memo_file, text, part);
    // The length came from DbtMemoLength, so the bytes should be there; fewer mean an error rather
    // than a shorter text.
    if (got != part) {
      DbfSetError(DbfGenCode::kRead, DbfError::kRead, FileError(), 0, area->memo_name);
      return DbfRaiseError(area);
    }
    text += part;
    length -= part;
  }
  return 0;
}

uint16_t DbtWriteMemo(DbfWorkArea* area, uint32_t old_block, const char* text, uint32_t length,
                      uint32_t* new_block) {
  // Taken before the end of the file is looked up, or two stations could append at the same place.
  if (area->shared) LockMemo(area);
  // A text of up to 510 bytes reuses the old first block, even if the old memo was longer. A bad
  // old link is never written to: the text is appended and gets a new block.
  bool in_place = old_block != 0 && old_block != kDbtBadBlock && length <= kDbtInPlaceMax;
  uint32_t block = old_block;
  uint32_t end = 0;
  uint32_t filler = 0;
  bool ok = true;
  if (in_place) {
    ok = FileSeek(area->memo_file, int32_t(block * kDbtBlockSize), 0) != kFileSeekError;
  } else {
    end = FileSeek(area->memo_file, 0, 2);
    filler = kDbtBlockSize - end % kDbtBlockSize;
    uint64_t last = uint64_t(end) + filler + length + 1;
    // The file services reach 32-bit offsets only: refuse, never cut.
    ok = end != kFileSeekError && last < kFileSeekError;
    // An end of 1000 takes 24 bytes of filler and gives block 2. An end of 1024, already on a
    // boundary, takes a full 512 and gives block 3.
    block = (end - end % kDbtBlockSize + kDbtBlockSize) / kDbtBlockSize;
    if (ok) {
      uint8_t zeros[kDbtBlockSize] = {};
      ok = area->write_hook(area->memo_file, zeros, uint16_t(filler)) == filler;
    }
  }
  static constexpr uint8_t kEnd[1] = {kDbtEndOfText};
  if (in_place) {
    // One write for text and end mark: a write that fails leaves the old
    // memo whole rather than half overwritten.
    uint8_t block_bytes[kDbtBlockSize];
    std::memcpy(block_bytes, text, length);
    block_bytes[length] = kDbtEndOfText;
    ok = ok && WriteAll(area, block_bytes, length + 1);
  } else {
    ok = ok && WriteAll(area, text, length) && WriteAll(area, kEnd, 1);
  }
  // The next free block is recorded only once the text is in the file. With an end of 1000 and 600
  // bytes of text the new end is 1625, and the header gets block 4.
  if (ok && !in_place) {
    uint32_t e = end + filler + length + 1;
    uint8_t next[4];
    StoreLe32(next, (e - e % kDbtBlockSize + kDbtBlockSize) / kDbtBlockSize);
    ok = FileSeek(area->memo_file, 0, 0) == 0 && FileWrite(area->memo_file, next, 4) == 4;
  }
  // Released before an error is raised, so that other stations do not wait while the handler runs.
  if (area->shared) UnlockMemo(area);
  if (!ok) return MemoWriteError(area);
  area->memo_dirty = 1;
  *new_block = block;
  return 0;
}

// Block 0 is the header, so 1 is the first free block. The write leaves the file position at 512,
// which DbtZap needs.
bool DbtWriteNewHeader(FHANDLE memo) {
  uint8_t header[kDbtBlockSize] = {};
  StoreLe32(header, 1);
  return FileSeek(memo, 0, 0) == 0 && FileWrite(memo, header, kDbtBlockSize) == kDbtBlockSize;
}

uint16_t DbtZap(DbfWorkArea* area) {
  bool ok = DbtWriteNewHeader(area->memo_file);
  // Cuts the file at the position the header write left. No memo lock is taken: DbfZap has already
  // refused shared tables.
  ok = ok && FileWrite(area->memo_file, "", 0) == 0 && FileError() == 0;
  area->memo_dirty = 1;
  return ok ? 0 : MemoWriteError(area);
}

}  // namespace lv
