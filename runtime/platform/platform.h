// The platform layer: the only code that talks to the operating system.
// platform_win32.cpp implements it with Win32; platform_posix.cpp keeps
// Win32's meaning on POSIX (sharing modes, per-handle byte-range locks,
// error codes) and prints message boxes to standard error.
//
// Handles are intptr_t; -1 is "no handle". Every file call clears the last
// error word and sets it to the system's (Win32-numbered) code on failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace lv::platform {

// --- private heap ----------------------------------------------------------------
[[nodiscard]] bool HeapCreate();
void HeapDestroy();
[[nodiscard]] void* HeapAlloc(size_t n);               // null on failure
[[nodiscard]] void* HeapRealloc(void* p, size_t n);    // null on failure, p untouched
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
inline constexpr uint16_t kFileExists = 80;
inline constexpr uint16_t kDiskFull = 112;
}  // namespace OsError

[[nodiscard]] uint16_t LastError();
void SetLastError(uint16_t code);

[[nodiscard]] FileHandle FileOpen(const char* path, Access access, Share share);
[[nodiscard]] FileHandle FileCreate(const char* path, uint32_t attributes);
[[nodiscard]] bool FileClose(FileHandle h);
// Bytes moved; on a failure or a short count LastError() tells why.
[[nodiscard]] uint32_t FileRead(FileHandle h, void* buffer, uint32_t n);
[[nodiscard]] uint32_t FileWrite(FileHandle h, const void* buffer, uint32_t n);
// Positions at offset from origin 0 start, 1 current, 2 end; answers the
// new position, or UINT64_MAX on failure.
[[nodiscard]] uint64_t FileSeek(FileHandle h, int64_t offset, int origin);
[[nodiscard]] bool FileTruncate(FileHandle h);  // at the current position
[[nodiscard]] bool FileFlush(FileHandle h);
// One byte-range lock per call, Win32 semantics (not re-entrant, per handle).
[[nodiscard]] bool FileLock(FileHandle h, uint64_t offset, uint64_t length);
[[nodiscard]] bool FileUnlock(FileHandle h, uint64_t offset, uint64_t length);
[[nodiscard]] bool FileDelete(const char* path);
[[nodiscard]] bool FileRename(const char* from, const char* to);
[[nodiscard]] bool FileExists(const char* path);

// Test seam for failing disks: when set, called before every write with
// the handle and length; answering a smaller count makes the write short
// (0 fails it with kWriteFault). Null in the product.
using WriteFaultHook = uint32_t (*)(FileHandle h, uint32_t n);
void SetWriteFaultHook(WriteFaultHook hook);

// --- process -----------------------------------------------------------------------
[[nodiscard]] const char* CommandLine();   // the whole command line
[[nodiscard]] const char* ModulePath();    // the executable's full path
void Sleep(uint32_t ms);
[[noreturn]] void ExitProcess(int32_t code);
// Native stack: bytes used since the process entry, for the recursion guard.
void MarkStackBase();
[[nodiscard]] size_t StackBytesUsed();
[[nodiscard]] size_t StackBytesAvailable();

// --- clock ---------------------------------------------------------------------------
struct LocalTime {
  int year, month, day, hour, minute, second, millisecond;
};
[[nodiscard]] LocalTime Now();

// --- message boxes ---------------------------------------------------------------------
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
