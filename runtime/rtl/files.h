// File services: the one way the runtime opens, reads, writes, positions,
// locks and closes files (tables, memos, indexes, the error log, pictures,
// PDF files), in the conventions of the xBase language's file layer:
//
// - FHANDLE is the system's file handle as a 32-bit value, -1 for none; the
//   caller owns it and closes it with FileClose.
// - Transfers count 16 bits; 0xFFFF is the failure value (a successful
//   transfer of exactly 65535 bytes looks the same: ask FileError). A write
//   of 0 bytes truncates the file at the current position. A full disk is
//   no failure: the write answers the short count and FileError stays 0.
// - Three process-global error words. Every operation clears all three on
//   entry, except FileCommit, FileExists and DiskFreeBytes, which leave
//   them alone. A refused lock, a failed seek and a failed rename leave
//   them clear.
//
// Paths are NUL-terminated Latin-1 text.
#pragma once

#include <cstdint>

#include "rtl/error.h"

namespace lv {

using FHANDLE = int32_t;
inline constexpr FHANDLE kNoHandle = -1;
inline constexpr uint16_t kFileTransferError = 0xFFFF;
inline constexpr uint32_t kFileLargeError = 0xFFFFFFFF;
inline constexpr uint32_t kFileSeekError = 0xFFFFFFFF;
// The farthest offset that a seek from the start reaches (its offset is a
// signed 32-bit number).
inline constexpr uint32_t kFileSeekReach = 0x7FFFFFFF;

// The error words.
extern int16_t FileOsError;    // system code of the last failed open, create, read or write;
                               // -1 after a failed delete or directory operation
extern int16_t FileCritError;  // cleared by every operation, set by none
extern int16_t FileExtError;   // -1 after a failed close, otherwise 0

// The mode word of FileOpen and OpenFileInPath. Access: neither access bit
// reads only. Sharing: both ways unless 0x0010 (no shared reading; writing
// stays shared) or 0x0020 (no sharing) is set; 0x0040 states the default.
// Other bits (the drivers also pass 0x0080) do not change the open.
namespace FileOpenMode {
inline constexpr uint16_t kWrite = 0x0001;
inline constexpr uint16_t kReadWrite = 0x0002;
inline constexpr uint16_t kNoReadShare = 0x0010;
inline constexpr uint16_t kNoShare = 0x0020;
inline constexpr uint16_t kShareAll = 0x0040;
// OpenFileInPath only:
inline constexpr uint16_t kCreate = 0x0100;        // create instead of opening
inline constexpr uint16_t kOpenOrCreate = 0x0200;  // create when the open fails; an opened file is at its end
inline constexpr uint16_t kReplaceExt = 0x0800;    // the default extension replaces the name's own
inline constexpr uint16_t kSearchPath = 0x1000;    // SET DEFAULT in front, then the SET PATH list
}  // namespace FileOpenMode

// FileCreate attributes: 0 is a normal file.
namespace FileAttribute {
inline constexpr uint16_t kReadOnly = 0x01;
inline constexpr uint16_t kHidden = 0x02;
inline constexpr uint16_t kSystem = 0x04;
}  // namespace FileAttribute

// --- handles --------------------------------------------------------------------
[[nodiscard]] FHANDLE FileOpen(const char* name, uint16_t mode);
// Creates or truncates, for reading and writing, shared both ways.
[[nodiscard]] FHANDLE FileCreate(const char* name, uint16_t attributes);
int FileClose(FHANDLE h);                                                  // non-zero on success
[[nodiscard]] uint16_t FileRead(FHANDLE h, void* buffer, uint16_t count);  // 0 at the end of the file
uint16_t FileWrite(FHANDLE h, const void* buffer, uint16_t count);
[[nodiscard]] uint32_t FileReadLarge(FHANDLE h, void* buffer, uint32_t count);  // kFileLargeError on failure
uint32_t FileWriteLarge(FHANDLE h, const void* buffer, uint32_t count);
// Origin 0 start, 1 current position, 2 end. Answers the new position, or
// kFileSeekError (a position must fit 32 bits).
uint32_t FileSeek(FHANDLE h, int32_t offset, uint16_t origin);
namespace platform {
// The system layer's positioned write (platform/platform.h), which the
// inline FileWriteAt below calls.
using FileHandle = intptr_t;
[[nodiscard]] bool FileWriteAt(FileHandle h, uint64_t offset, const void* buffer, uint32_t n, uint32_t* done);
}  // namespace platform
namespace file_at {
// FileWrite's answer to a write of `count` that moved `done` bytes.
[[nodiscard]] uint16_t WroteShort(uint32_t done, uint16_t count);
// The seek, then the write.
[[nodiscard]] uint16_t SeekAndWrite(FHANDLE h, uint32_t offset, const void* buffer, uint16_t count);
}  // namespace file_at
// FileSeek(h, offset, 0) and, where it lands at offset, FileWrite there:
// FileWrite's answer, or 0 (with no error) where the seek fails. Inline,
// so that a record's write is one call of the system layer: a handle that
// keeps its own position writes there at once; the rest is out of line.
inline uint16_t FileWriteAt(FHANDLE h, uint32_t offset, const void* buffer, uint16_t count) {
  if (count != 0 && offset <= uint32_t(INT32_MAX)) {
    FileOsError = FileCritError = FileExtError = 0;
    uint32_t done = 0;
    if (platform::FileWriteAt(platform::FileHandle(h), offset, buffer, count, &done)) {
      return done == count ? count : file_at::WroteShort(done, count);
    }
  }
  return file_at::SeekAndWrite(h, offset, buffer, count);
}
// The same for FileRead.
[[nodiscard]] uint16_t FileReadAt(FHANDLE h, uint32_t offset, void* buffer, uint16_t count);
// flag 0 locks the range, any other value unlocks it. Offsets reach
// 4,294,967,295. Non-zero when granted.
[[nodiscard]] int FileLock(FHANDLE h, uint32_t offset, uint32_t length, uint16_t flag);
int FileCommit(FHANDLE h);  // flushes to the disk; non-zero on success
// Nobody but this handle writes the file while it is open: reads may come
// from a cache of about `kilobytes` in the file layer
// (platform::FileCacheReads).
void FileCacheReads(FHANDLE h, uint32_t kilobytes);

// --- names ----------------------------------------------------------------------
int FileDelete(const char* name);
int FileRename(const char* old_name, const char* new_name);
// True when a file matches the name or wildcard mask; trailing blanks are
// cut, and a mask still longer than 260 characters matches nothing.
[[nodiscard]] bool FileExists(const char* mask);
// The error of the last operation: FileExtError when set (83: a critical
// error, FileCritError / 256 + 19), else FileOsError.
[[nodiscard]] uint16_t FileError();

// --- paths ----------------------------------------------------------------------
inline constexpr int kPathMax = 260;
inline constexpr int kPathPartMax = 255;
// Splits a path into drive ("C:", room for 3 bytes), directory (with its
// trailing separator), name and extension (with its dot); each part holds
// at most 255 characters (room for 256 bytes). Any output may be null.
void SplitPath(const char* path, char* drive, char* directory, char* name, char* extension);

// Opens (or creates, by the mode) a file, adding the default extension
// (null: "." for none) and, for a name without drive or directory,
// searching SET DEFAULT (with kSearchPath) and the path list (null: "";
// with kSearchPath the SET PATH text). Answers the handle or -1. On failure
// the error record, when given, is filled (generic code 20 or 21, OS code,
// tries) but not raised; its file name points at a buffer of this layer
// that stays valid until the next call. A name longer than 260 characters
// (trailing blanks aside) is refused as too long.
[[nodiscard]] FHANDLE OpenFileInPath(const char* name, const char* default_extension, uint16_t mode,
                                     const char* path_list, ErrorRecord* record);

// --- volumes, directories, names ------------------------------------------------
// Free bytes available to the caller on drive (0 current, 1 A:, 2 B: ...),
// -1 on failure.
void DiskFreeBytes(uint16_t drive, double* out);
// The computer's name into buffer (at least 33 bytes); a name shorter than
// 15 characters is padded with blanks to 15. Non-zero on success.
int ComputerName(char* buffer);
int DirCreate(const char* path);  // 1 or 0
int DirRemove(const char* path);
int DirChange(const char* path);
// The current directory in a buffer of this layer (overwritten by the next
// call); "" on failure.
[[nodiscard]] const char* DirCurrent();
// Changes to the root of drive letter; answers FileOsError afterwards.
int16_t DriveChange(char letter);
// Tries a change to the root of drive letter and changes back; answers the
// trial's FileOsError (0 when the drive is usable).
int16_t DriveCheck(char letter);
[[nodiscard]] char DriveCurrent();  // upper-case letter of the current drive

// Native function without an xBase name: .T. when the stack top is a string
// naming an existing file.
void FileExistsNative();

}  // namespace lv
