// The platform layer: the only code that talks to the operating system.
// platform_win32.cpp implements it with Win32; platform_posix.cpp keeps
// Win32's meaning on POSIX (sharing modes, per-handle byte-range locks,
// error codes) and prints message boxes to standard error.
//
// Handles are intptr_t; -1 is "no handle". Every file call clears the last
// error word and sets it to the system's (Win32-numbered) code on failure.
// Paths are Latin-1 text; both "\" and "/" separate directories.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace lv::platform {

// --- private heap ----------------------------------------------------------------
[[nodiscard]] bool HeapCreate();
void HeapDestroy();
[[nodiscard]] void* HeapAlloc(size_t n);             // null on failure
[[nodiscard]] void* HeapAllocZero(size_t n);         // the same, every byte 0
[[nodiscard]] void* HeapRealloc(void* p, size_t n);  // null on failure, p untouched
void HeapFree(void* p);

// --- files -------------------------------------------------------------------------
using FileHandle = intptr_t;
inline constexpr FileHandle kNoFile = -1;

// Access and sharing as Win32 spells them.
enum class Access : uint8_t { kRead = 0, kWrite = 1, kReadWrite = 2 };
enum class Share : uint8_t { kCompat = 0, kExclusive = 1, kDenyWrite = 2, kDenyRead = 3, kDenyNone = 4 };

namespace OsError {
inline constexpr uint16_t kFileNotFound = 2;
inline constexpr uint16_t kPathNotFound = 3;
inline constexpr uint16_t kAccessDenied = 5;
inline constexpr uint16_t kInvalidHandle = 6;
inline constexpr uint16_t kWriteFault = 29;
inline constexpr uint16_t kReadFault = 30;
inline constexpr uint16_t kSharingViolation = 32;
inline constexpr uint16_t kLockViolation = 33;
inline constexpr uint16_t kTooManyOpenFiles = 4;
inline constexpr uint16_t kNotSameDevice = 17;
inline constexpr uint16_t kWriteProtect = 19;
inline constexpr uint16_t kFileExists = 80;
inline constexpr uint16_t kInvalidParameter = 87;
inline constexpr uint16_t kDiskFull = 112;
inline constexpr uint16_t kNegativeSeek = 131;
inline constexpr uint16_t kDirNotEmpty = 145;
inline constexpr uint16_t kNotLocked = 158;
inline constexpr uint16_t kAlreadyExists = 183;
inline constexpr uint16_t kPathTooLong = 206;
}  // namespace OsError

// File attributes of FileCreate, as Win32 numbers them.
namespace FileAttr {
inline constexpr uint32_t kReadOnly = 0x01;
inline constexpr uint32_t kHidden = 0x02;
inline constexpr uint32_t kSystem = 0x04;
inline constexpr uint32_t kNormal = 0x80;
}  // namespace FileAttr

[[nodiscard]] uint16_t LastError();
void SetLastError(uint16_t code);

// Opens an existing file. The sharing of every handle open on the file, in
// this process or another, is honoured as Win32 does: a clash fails with
// kSharingViolation.
[[nodiscard]] FileHandle FileOpen(const char* path, Access access, Share share);
// Creates or truncates a file for reading and writing, shared both ways.
[[nodiscard]] FileHandle FileCreate(const char* path, uint32_t attributes);
[[nodiscard]] bool FileClose(FileHandle h);
// Bytes moved; on a failure or a short count LastError() tells why.
[[nodiscard]] uint32_t FileRead(FileHandle h, void* buffer, uint32_t n);
[[nodiscard]] uint32_t FileWrite(FileHandle h, const void* buffer, uint32_t n);
// Positions at offset from origin 0 start, 1 current, 2 end; answers the
// new position, or UINT64_MAX on failure.
[[nodiscard]] uint64_t FileSeek(FileHandle h, int64_t offset, int origin);
// Where the handle keeps its own position (so that a seek makes no call),
// positions at `offset` from the start and writes there, as FileSeek and
// FileWrite would, and answers true with the count in *done; otherwise
// does nothing and answers false.
[[nodiscard]] bool FileWriteAt(FileHandle h, uint64_t offset, const void* buffer, uint32_t n, uint32_t* done);
// The same for a read there, as FileSeek and FileRead would.
[[nodiscard]] bool FileReadAt(FileHandle h, uint64_t offset, void* buffer, uint32_t n, uint32_t* done);
[[nodiscard]] bool FileTruncate(FileHandle h);  // at the current position
// The caller holds the file so that no other handle writes it (the files
// of a table used exclusively): small reads may then be served from up to
// `kilobytes` of blocks the handle read before, or read ahead. A handle
// whose own sharing denies writing does so without asking. Writes still
// reach the file at once.
void FileCacheReads(FileHandle h, uint32_t kilobytes);
[[nodiscard]] bool FileFlush(FileHandle h);
// One byte-range lock per call, Win32 semantics: exclusive, per handle, not
// re-entrant (a handle that locks a range overlapping one it holds is
// refused), released when the handle closes. A refused lock fails with
// kLockViolation; an unlock must name a range exactly as it was locked
// (else kNotLocked).
[[nodiscard]] bool FileLock(FileHandle h, uint64_t offset, uint64_t length);
[[nodiscard]] bool FileUnlock(FileHandle h, uint64_t offset, uint64_t length);
// Delete and rename fail with kSharingViolation while any handle is open on
// the file; rename does not replace an existing target (kAlreadyExists).
[[nodiscard]] bool FileDelete(const char* path);
[[nodiscard]] bool FileRename(const char* from, const char* to);
// True when at least one file matches the path or wildcard mask ("*", "?"
// in the last component). Leaves the last error word alone.
[[nodiscard]] bool FileExists(const char* path);

// Test seam for failing disks: when set, called before every write with
// the handle and length; answering a smaller count makes the write short
// (0 fails it with kWriteFault). Null in the product.
using WriteFaultHook = uint32_t (*)(FileHandle h, uint32_t n);
void SetWriteFaultHook(WriteFaultHook hook);

// --- directories, volumes, names ------------------------------------------------------
[[nodiscard]] bool DirCreate(const char* path);
[[nodiscard]] bool DirRemove(const char* path);
[[nodiscard]] bool DirChange(const char* path);
// The current directory, NUL-terminated in out; false (out = "") when it
// failed or does not fit.
[[nodiscard]] bool DirCurrent(std::span<char> out);
// Free bytes available to the caller on the volume of root ("C:\"), or
// of the current directory for null; -1 on failure. Never shows a
// critical-error box.
[[nodiscard]] double DiskFreeBytes(const char* root);
// The computer's and the user's names, NUL-terminated; false when the
// system gives none or it does not fit.
[[nodiscard]] bool ComputerName(std::span<char> out);
[[nodiscard]] bool UserName(std::span<char> out);

// --- process -----------------------------------------------------------------------
[[nodiscard]] const char* CommandLine();  // the whole command line
[[nodiscard]] const char* ModulePath();   // the executable's full path
void Sleep(uint32_t ms);
[[noreturn]] void ExitProcess(int32_t code);
// Native stack, for the interpreter's recursion guard. MarkStackBase is
// called once at the process entry; StackBytesUsed answers the bytes used
// since then and StackBytesAvailable the bytes left between the caller's
// position and the end of the stack (64 MB on Windows; the thread's stack
// or the stack rlimit on POSIX).
void MarkStackBase();
[[nodiscard]] size_t StackBytesUsed();
[[nodiscard]] size_t StackBytesAvailable();

// --- clock ---------------------------------------------------------------------------
struct LocalTime {
  int year, month, day, hour, minute, second, millisecond;
};
[[nodiscard]] LocalTime Now();

// --- message boxes ---------------------------------------------------------------------
// Modal on Windows; on POSIX "caption: text" and a line break go to
// standard error.
enum class BoxStyle : uint8_t { kOk, kError, kTaskModal, kSystemModalError };
void MessageBox(const char* text, const char* caption, BoxStyle style);

// --- libraries ---------------------------------------------------------------------------
using Library = void*;
[[nodiscard]] Library LibraryLoad(const char* name);
[[nodiscard]] void* LibrarySymbol(Library lib, const char* name);
void LibraryFree(Library lib);

// --- standard output and faults ---------------------------------------------------
// The process's standard-output handle (GetStdHandle on Win32, descriptor 1
// on POSIX), for FileWrite.
[[nodiscard]] FileHandle StdOutput();
// Installs the handler run when the processor raises an exception that
// nothing handles (an access violation, a stack overflow, a division by
// zero). It runs once, on a stack of its own; the process ends when it
// returns.
using FaultHandler = void (*)();
void InstallFaultHandler(FaultHandler handler);

}  // namespace lv::platform
