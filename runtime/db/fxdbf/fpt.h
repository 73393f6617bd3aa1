// FPT memo files: the memo texts of an FXDBF table (version byte F5h).
//
// Numbers are big-endian unless said otherwise. Block n starts at byte
// n x block size; the block size is 64 unless the file says otherwise.
//
//   0    4    next free block: the first block past the used part
//   4    4    block size (only the low 16 bits count)
//   8  504    zero at creation; when 8-14 hold "SIxMemo", the free-block table:
//               8   8  "SIxMemo" and a NUL
//              16   2  dirty word, written as 0
//              18   2  entry count, little-endian, at most 82
//              20 492  82 entries {block count: 2, first block: 4}, little-endian
//   512  9    "FlexFile3" in a new file, then zero up to byte 1023
//
// A new file is 1024 bytes, a zapped one 512. A memo starts at a block
// boundary with 8 bytes {type: 4 (1 = text), length: 4} followed by the
// data, and takes (block size + length + 7) / block size blocks. The
// record's memo field holds the first block as 10 right-aligned digits,
// blanks for none.
//
// Texts are written at the end of the file, or in place over the old
// memo when they fit its blocks. The free-block table is maintained only
// while it is loaded (FptReadHeader with load), which the write path never
// does: blocks given up are not reused.
//
// Numbers read from the file are checked before use: a block size of 0, a
// next-free block inside the header, a block or length that reaches past
// the file or past the 32-bit offsets of the file services all answer
// kCorrupt, and nothing is read or written on their strength.
#pragma once

#include <cstdint>
#include <span>

#include "rtl/files.h"

namespace lv {

inline constexpr uint32_t kFptHeaderSize = 512;
inline constexpr uint32_t kFptNewFileSize = 1024;
inline constexpr uint16_t kFptDefaultBlockSize = 64;
inline constexpr uint32_t kFptMemoHeader = 8;  // type and length before the data
inline constexpr uint32_t kFptTypeText = 1;
inline constexpr uint32_t kFptLockOffset = 1000000000;
inline constexpr uint16_t kFptFreeEntryMax = 82;
inline constexpr uint32_t kFptPiece = 8192;  // memo data moves in pieces of this size
inline constexpr uint32_t kFptLinkLength = 10;

// The memo transfers go through the table's read and write hooks.
using FptReadHook = uint16_t (*)(FHANDLE h, void* buffer, uint16_t count);
using FptWriteHook = uint16_t (*)(FHANDLE h, const void* buffer, uint16_t count);

// The loaded header: the file's first 512 bytes as they will be written back.
struct FptHeader {
  uint8_t bytes[kFptHeaderSize];
  bool dirty;
};

// One open memo file as the FPT operations see it. The driver builds it for
// each call from its work area: the pointed-to header slot and dirty flag
// are the area's, and outlive the call.
struct FptFile {
  FHANDLE handle;
  uint16_t block_size;
  bool shared;           // lock the file's byte at kFptLockOffset around writes
  FptHeader** header;    // the area's loaded header, *header null when not loaded
  uint32_t* memo_dirty;  // set to 1 by every write
  FptReadHook read;
  FptWriteHook write;
};

enum class FptStatus : uint16_t {
  kOk = 0,
  kCorrupt,      // a number of the file is impossible (error 1012)
  kReadFailed,   // 1010
  kWriteFailed,  // 1011
  kNoLock,       // "Lock timeout!" was given up; nothing was written
  kUnwind,       // the error handler broke out
};

[[nodiscard]] uint32_t SwapBytes32(uint32_t value);

// --- whole files -------------------------------------------------------------------
// Writes the 1024 bytes of a new file at offset 0.
[[nodiscard]] FptStatus FptWriteNewFile(FHANDLE h, uint16_t block_size);
// The block size of an open file, from its first 8 bytes.
[[nodiscard]] FptStatus FptReadBlockSize(FHANDLE h, uint16_t* block_size);
// Zap: the loaded header is written back and freed, the file becomes the
// 512-byte header of an empty file.
[[nodiscard]] FptStatus FptZap(const FptFile& file);

// --- the record's link -------------------------------------------------------------
// The block named by the digits of a memo field (other characters are
// skipped); 0 for none. Values past 32 bits answer UINT32_MAX, which no
// memo operation accepts.
[[nodiscard]] uint32_t FptParseLink(std::span<const uint8_t> field);
// The block right-aligned with leading blanks, or all blanks for 0.
void FptFormatLink(uint32_t block, std::span<uint8_t> field);

// --- memos -------------------------------------------------------------------------
// The memo's length: 0 for block 0 or a short read of its header, the
// stored length for a text, 1 for any other type. kCorrupt when the memo
// would reach past the end of the file.
[[nodiscard]] FptStatus FptMemoLength(const FptFile& file, uint32_t block, uint32_t* length);
// Reads min(stored length, capacity) bytes of the memo into buffer;
// *count gets the bytes read (0 for block 0 or a short header).
[[nodiscard]] FptStatus FptReadMemo(const FptFile& file, uint32_t block, std::span<char> buffer,
                                    uint32_t* count);
// Writes a memo of that type; *out_block gets its block (0 for an empty
// text). On any failure *out_block is left alone, so that the field keeps
// its old memo.
[[nodiscard]] FptStatus FptWriteMemo(const FptFile& file, uint32_t old_block, std::span<const char> text,
                                     uint32_t type, uint32_t* out_block);

// --- blocks and the free-block table ----------------------------------------------------
[[nodiscard]] FptStatus FptAllocBlocks(const FptFile& file, uint32_t count, uint32_t* block);
[[nodiscard]] FptStatus FptReleaseBlocks(const FptFile& file, uint32_t block, uint32_t count);
// True when `count` free blocks start at `block` and were taken.
[[nodiscard]] bool FptGrowInPlace(const FptFile& file, uint32_t block, uint32_t count);
// Reads the header into the loaded buffer; only with `load` is a buffer
// created. A header without "SIxMemo" gets an empty table (and is dirty).
[[nodiscard]] FptStatus FptReadHeader(const FptFile& file, bool load);
// Writes the loaded buffer back when dirty or forced.
[[nodiscard]] FptStatus FptWriteHeader(const FptFile& file, bool force);
// Writes the loaded buffer back and frees it.
[[nodiscard]] FptStatus FptCloseHeader(const FptFile& file);

// --- the lock with a timeout ------------------------------------------------------------
// Tries the region 1000 times, with the idle step and a 1 ms sleep after
// each failure, then raises "Lock timeout!" (generic and subcode 680,
// retry allowed); retry starts another series. kOk when held, kNoLock when
// given up, kUnwind when the handler broke out.
[[nodiscard]] FptStatus LockRegionWithTimeout(FHANDLE h, uint32_t offset, uint32_t length);
void UnlockRegion(FHANDLE h, uint32_t offset, uint32_t length);

}  // namespace lv
