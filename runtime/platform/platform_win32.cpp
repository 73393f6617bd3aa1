// The platform layer on Windows: thin calls of the Win32 API, with the last
// error word cut to 16 bits.
#include <windows.h>

// windows.h spells some of our names as macros.
#undef MessageBox

#include <stdlib.h>
#include <string.h>

#include "platform/platform.h"
#include "platform/read_cache.h"

namespace lv::platform {

namespace {

// Null until HeapCreate has run and again after HeapDestroy; while it is null, the allocating
// calls below answer null.
HANDLE g_heap = nullptr;
// One word for the whole process, where Win32 keeps one per thread. Most file and directory calls
// zero it first, so a nonzero value afterwards belongs to that call.
uint16_t g_last_error = 0;
WriteFaultHook g_write_fault_hook = nullptr;

// Has to run straight after the failing call, since another Win32 call may overwrite the system's
// error. The cast keeps the low 16 bits.
void TakeError() { g_last_error = uint16_t(::GetLastError()); }

HANDLE Win(FileHandle h) { return reinterpret_cast<HANDLE>(h); }

DWORD AccessBits(Access access) {
  switch (access) {
    case Access::kWrite:
      return GENERIC_WRITE;
    case Access::kReadWrite:
      return GENERIC_READ | GENERIC_WRITE;
    case Access::kRead:
      break;
  }
  return GENERIC_READ;
}

// Win32 share flags name what others may still do, so each denial is turned round: denying writes
// leaves FILE_SHARE_READ. FILE_SHARE_DELETE is not granted in any mode.
DWORD ShareBits(Share share) {
  switch (share) {
    case Share::kExclusive:
      return 0;
    case Share::kDenyWrite:
      return FILE_SHARE_READ;
    case Share::kDenyRead:
      return FILE_SHARE_WRITE;
    case Share::kCompat:
    case Share::kDenyNone:
      break;
  }
  return FILE_SHARE_READ | FILE_SHARE_WRITE;
}

// CreateFileA reports failure as INVALID_HANDLE_VALUE, not as null, so that is the value mapped to
// kNoFile.
FileHandle Handle(HANDLE h) {
  if (h == INVALID_HANDLE_VALUE) {
    TakeError();
    return kNoFile;
  }
  return reinterpret_cast<FileHandle>(h);
}

// Success leaves g_last_error alone, which is why callers zero it before the system call.
bool Result(BOOL ok) {
  if (!ok) TakeError();
  return ok != 0;
}

// Handles that cache their reads (FileCacheReads). Such a handle keeps its
// own position, so that a seek costs no call, and reads and writes at it;
// the system's file pointer is set only for a truncation.
struct CachedFile {
  FileHandle handle;
  // Byte offset of the next read or write; it may lie past the end of the file.
  int64_t position;
  // Size for the cache when it is made. With 0 no cache is made and reads go directly to the file,
  // still at this entry's own position.
  uint32_t kilobytes;
  ReadCache* cache;  // made on the first read
};
// An unordered array: the first g_cached_count entries are in use, g_cached_capacity are
// allocated.
CachedFile* g_cached = nullptr;
uint32_t g_cached_count = 0;
uint32_t g_cached_capacity = 0;

// The cache of a handle whose own sharing keeps other writers out.
constexpr uint32_t kDefaultCacheKb = 64;

// Null means the handle runs on the system's file pointer. The pointer returned holds only until
// the next Forget or FileCacheReads, since either may move entries.
CachedFile* CachedOf(FileHandle h) {
  for (uint32_t i = 0; i < g_cached_count; ++i) {
    if (g_cached[i].handle == h) return &g_cached[i];
  }
  return nullptr;
}

// The last entry fills the gap, so order is not kept: with three entries, forgetting index 0
// copies index 2 there and leaves a count of 2.
void Forget(FileHandle h) {
  CachedFile* c = CachedOf(h);
  if (c == nullptr) return;
  ReadCacheFree(c->cache);
  *c = g_cached[--g_cached_count];
}

// Splits the offset into the two halves Win32 wants: 0x100000002 becomes Offset 2 and OffsetHigh
// 1. The event stays null.
OVERLAPPED At(int64_t offset) {
  OVERLAPPED at = {};
  at.Offset = DWORD(uint64_t(offset));
  at.OffsetHigh = DWORD(uint64_t(offset) >> 32);
  return at;
}

// Reads n bytes at offset, as many as the file holds; the end of the file
// is no error.
int64_t ReadAt(intptr_t h, void* buffer, size_t n, int64_t offset) {
  auto* out = static_cast<char*>(buffer);
  size_t done = 0;
  while (done < n) {
    OVERLAPPED at = At(offset + int64_t(done));
    DWORD got = 0;
    if (!::ReadFile(Win(h), out + done, DWORD(n - done), &got, &at)) {
      // A read at an explicit offset past the end fails with ERROR_HANDLE_EOF, where one through
      // the file pointer succeeds with zero bytes. Either way the loop ends and the bytes gathered
      // so far are returned.
      if (::GetLastError() != ERROR_HANDLE_EOF) TakeError();
      break;
    }
    if (got == 0) break;
    done += got;
  }
  return int64_t(done);
}

uintptr_t g_stack_base = 0;
uintptr_t g_stack_end = 0;

// The stack grows downwards on Windows, so deeper calls give smaller addresses.
uintptr_t StackPosition() { return reinterpret_cast<uintptr_t>(__builtin_frame_address(0)); }

}  // namespace

// --- private heap ---------------------------------------------------------------
bool HeapCreate() {
  // A maximum size of 0 makes the heap growable. A second call keeps the existing heap.
  if (!g_heap) g_heap = ::HeapCreate(0, 4096, 0);
  return g_heap != nullptr;
}

void HeapDestroy() {
  // Releases every block still allocated from the heap at once, so no pointer into it may be used
  // afterwards.
  if (g_heap) ::HeapDestroy(g_heap);
  g_heap = nullptr;
}

void* HeapAlloc(size_t n) { return g_heap ? ::HeapAlloc(g_heap, 0, n) : nullptr; }
void* HeapAllocZero(size_t n) { return g_heap ? ::HeapAlloc(g_heap, HEAP_ZERO_MEMORY, n) : nullptr; }
// On failure the old block stays valid and still belongs to the caller. Bytes added by growing are
// not zeroed.
void* HeapRealloc(void* p, size_t n) { return g_heap ? ::HeapReAlloc(g_heap, 0, p, n) : nullptr; }
void HeapFree(void* p) {
  if (g_heap && p) ::HeapFree(g_heap, 0, p);
}

// --- files ------------------------------------------------------------------------
uint16_t LastError() { return g_last_error; }
void SetLastError(uint16_t code) { g_last_error = code; }

FileHandle FileOpen(const char* path, Access access, Share share) {
  g_last_error = 0;
  FileHandle h = Handle(::CreateFileA(path, AccessBits(access), ShareBits(share), nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
  // Caches only when the handle can read and nobody else may open the file for writing, as their
  // writes would leave cached bytes stale. So kDenyWrite and kExclusive qualify, while kDenyRead
  // does not, because it shares writing.
  if (h != kNoFile && access != Access::kWrite && !(ShareBits(share) & FILE_SHARE_WRITE)) {
    FileCacheReads(h, kDefaultCacheKb);
    g_last_error = 0;
  }
  return h;
}

FileHandle FileCreate(const char* path, uint32_t attributes) {
  g_last_error = 0;
  // CREATE_ALWAYS below empties a file that already exists. Others may write to it too, so no
  // cache is set up here.
  DWORD attr = attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
  return Handle(::CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              CREATE_ALWAYS, attr, nullptr));
}

bool FileClose(FileHandle h) {
  g_last_error = 0;
  // The system may give the same handle value to the next file opened; a leftover entry would then
  // lend that file the old position and cache.
  Forget(h);
  return Result(::CloseHandle(Win(h)));
}

uint32_t FileRead(FileHandle h, void* buffer, uint32_t n) {
  g_last_error = 0;
  if (CachedFile* c = CachedOf(h)) {
    // Made on demand, so a handle that is only written to needs no cache memory. If it can't be
    // made, the size drops to 0 and later reads don't try again.
    if (c->cache == nullptr && c->kilobytes != 0) {
      c->cache = ReadCacheNew(c->kilobytes);
      if (c->cache == nullptr) c->kilobytes = 0;
    }
    int64_t got = c->cache != nullptr ? ReadCacheRead(c->cache, h, ReadAt, buffer, n, c->position)
                                      : ReadAt(h, buffer, n, c->position);
    // A short count at the end of the file is not an error; the position moves only by the bytes
    // delivered.
    uint32_t moved = got > 0 ? uint32_t(got) : 0;
    c->position += moved;
    return moved;
  }
  DWORD done = 0;
  if (!::ReadFile(Win(h), buffer, n, &done, nullptr)) TakeError();
  return done;
}

uint32_t FileWrite(FileHandle h, const void* buffer, uint32_t n) {
  g_last_error = 0;
  DWORD allowed = n;
  // The hook answers how many bytes may go out. With n = 512 and an answer of 100, 100 bytes are
  // written and the call ends with kDiskFull; an answer of 0 writes nothing and gives kWriteFault.
  // Empty writes skip the hook.
  if (g_write_fault_hook && n > 0) {
    allowed = g_write_fault_hook(h, n);
    if (allowed == 0) {
      g_last_error = OsError::kWriteFault;
      return 0;
    }
    if (allowed > n) allowed = n;
  }
  DWORD done = 0;
  CachedFile* c = CachedOf(h);
  BOOL ok;
  if (c != nullptr) {
    // The cache is told of the range about to change, limited to the bytes the hook allowed.
    ReadCacheWritten(c->cache, c->position, allowed);
    OVERLAPPED at = At(c->position);
    ok = ::WriteFile(Win(h), buffer, allowed, &done, &at);
    // Advances by what was really written, even when the call failed partway.
    c->position += done;
  } else {
    ok = ::WriteFile(Win(h), buffer, allowed, &done, nullptr);
  }
  if (!ok) {
    TakeError();
    return done;
  }
  // Compared with n, not with allowed, so a write cut by the hook is reported like one cut by a
  // full disk.
  if (done < n) g_last_error = OsError::kDiskFull;
  return done;
}

uint64_t FileSeek(FileHandle h, int64_t offset, int origin) {
  g_last_error = 0;
  // 3 marks an origin other than 0, 1 or 2. UINT64_MAX is the failure answer throughout.
  DWORD method = origin == 0 ? FILE_BEGIN : origin == 1 ? FILE_CURRENT : origin == 2 ? FILE_END : 3;
  if (method == 3) {
    g_last_error = OsError::kInvalidParameter;
    return UINT64_MAX;
  }
  CachedFile* c = CachedOf(h);
  // Plain arithmetic on the entry's position: from 100, an offset of -30 gives 70, while -101
  // gives -1, which is refused and leaves 100 in place. Seeks from the end go to the system,
  // because the file size is not kept here.
  if (c != nullptr && method != FILE_END) {
    int64_t to = method == FILE_BEGIN ? offset : c->position + offset;
    if (to < 0) {
      g_last_error = OsError::kNegativeSeek;
      return UINT64_MAX;
    }
    c->position = to;
    return uint64_t(to);
  }
  LARGE_INTEGER distance, position;
  distance.QuadPart = offset;
  if (!::SetFilePointerEx(Win(h), distance, &position, method)) {
    TakeError();
    return UINT64_MAX;
  }
  // The system worked out the place from the end; the entry has to take it over, as later reads
  // and writes go by it.
  if (c != nullptr) c->position = position.QuadPart;
  return uint64_t(position.QuadPart);
}

// False means the handle has no entry or the offset doesn't fit a signed 64-bit position; *done is
// then untouched. True says only that the read was tried: its outcome is in *done and LastError.
// The position ends up behind the bytes read.
bool FileReadAt(FileHandle h, uint64_t offset, void* buffer, uint32_t n, uint32_t* done) {
  CachedFile* c = CachedOf(h);
  if (c == nullptr || offset > uint64_t(INT64_MAX)) return false;
  c->position = int64_t(offset);
  *done = FileRead(h, buffer, n);
  return true;
}

// Same contract as FileReadAt. Going through FileWrite keeps the fault hook and the cache notice
// in force.
bool FileWriteAt(FileHandle h, uint64_t offset, const void* buffer, uint32_t n, uint32_t* done) {
  CachedFile* c = CachedOf(h);
  if (c == nullptr || offset > uint64_t(INT64_MAX)) return false;
  c->position = int64_t(offset);
  *done = FileWrite(h, buffer, n);
  return true;
}

bool FileTruncate(FileHandle h) {
  g_last_error = 0;
  if (CachedFile* c = CachedOf(h)) {
    // Dropped before the cut, so no bytes beyond the new end can be served from memory. If the cut
    // then fails, the cost is only reading them again.
    ReadCacheClear(c->cache);
    LARGE_INTEGER distance;
    // SetEndOfFile cuts at the system's file pointer, which cached seeks don't move. With a
    // position of 1000 the file becomes 1000 bytes long, growing if it was shorter.
    distance.QuadPart = c->position;
    if (!::SetFilePointerEx(Win(h), distance, nullptr, FILE_BEGIN)) {
      TakeError();
      return false;
    }
  }
  return Result(::SetEndOfFile(Win(h)));
}

void FileCacheReads(FileHandle h, uint32_t kilobytes) {
  if (CachedFile* c = CachedOf(h)) {
    // The size can change only until the first read has made the cache; after that the call has no
    // effect.
    if (c->cache == nullptr) c->kilobytes = kilobytes;
    return;
  }
  LARGE_INTEGER zero, position;
  zero.QuadPart = 0;
  // Moving by zero from the current place just asks where the pointer is, so the entry carries on
  // where uncached calls left off. On failure the handle stays uncached.
  if (!::SetFilePointerEx(Win(h), zero, &position, FILE_CURRENT)) return;
  if (g_cached_count == g_cached_capacity) {
    // Grows 16, 32, 64 and so on. If realloc fails the old array stays intact and this handle
    // simply keeps using the system's file pointer.
    uint32_t capacity = g_cached_capacity ? g_cached_capacity * 2 : 16;
    auto* grown = static_cast<CachedFile*>(realloc(g_cached, capacity * sizeof(CachedFile)));
    if (grown == nullptr) return;
    g_cached = grown;
    g_cached_capacity = capacity;
  }
  g_cached[g_cached_count++] = CachedFile{h, position.QuadPart, kilobytes, nullptr};
}

bool FileFlush(FileHandle h) {
  g_last_error = 0;
  // FileWrite hands its bytes to the system at once, so only the system's buffers need flushing.
  return Result(::FlushFileBuffers(Win(h)));
}

bool FileLock(FileHandle h, uint64_t offset, uint64_t length) {
  g_last_error = 0;
  // Doesn't wait: if another holder has part of the range, the call fails immediately.
  return Result(::LockFile(Win(h), DWORD(offset), DWORD(offset >> 32), DWORD(length), DWORD(length >> 32)));
}

bool FileUnlock(FileHandle h, uint64_t offset, uint64_t length) {
  g_last_error = 0;
  // The range must be exactly one that was locked; part of it can't be released alone.
  return Result(::UnlockFile(Win(h), DWORD(offset), DWORD(offset >> 32), DWORD(length), DWORD(length >> 32)));
}

bool FileDelete(const char* path) {
  g_last_error = 0;
  return Result(::DeleteFileA(path));
}

bool FileRename(const char* from, const char* to) {
  g_last_error = 0;
  // Fails if the target name already exists; it does not replace it.
  return Result(::MoveFileA(from, to));
}

bool FileExists(const char* path) {
  uint16_t saved = g_last_error;
  WIN32_FIND_DATAA found;
  // Directories count as existing too, and a wildcard pattern is true when anything matches.
  // LastError is left as it was.
  HANDLE h = ::FindFirstFileA(path, &found);
  g_last_error = saved;
  if (h == INVALID_HANDLE_VALUE) return false;
  ::FindClose(h);
  return true;
}

// Null turns the hook off.
void SetWriteFaultHook(WriteFaultHook hook) { g_write_fault_hook = hook; }

// --- directories, volumes, names ------------------------------------------------------
bool DirCreate(const char* path) {
  g_last_error = 0;
  return Result(::CreateDirectoryA(path, nullptr));
}

bool DirRemove(const char* path) {
  g_last_error = 0;
  return Result(::RemoveDirectoryA(path));
}

bool DirChange(const char* path) {
  g_last_error = 0;
  return Result(::SetCurrentDirectoryA(path));
}

bool DirCurrent(std::span<char> out) {
  if (out.empty()) return false;
  DWORD n = ::GetCurrentDirectoryA(DWORD(out.size()), out.data());
  // On success the count excludes the terminator; when the buffer is too small it is the size
  // needed, including it. A 7-character path gives 7 in a buffer of 8, but 8 in a buffer of 7,
  // which is refused.
  if (n == 0 || n >= out.size()) {
    if (n == 0) TakeError();
    out[0] = 0;
    return false;
  }
  return true;
}

double DiskFreeBytes(const char* root) {
  using FreeSpaceEx = BOOL(WINAPI*)(LPCSTR, PULARGE_INTEGER, PULARGE_INTEGER, PULARGE_INTEGER);
  // Keeps the system from showing an error box for a drive with no disk in it. The mode is
  // process-wide, so it is put back before returning.
  UINT previous = ::SetErrorMode(SEM_FAILCRITICALERRORS);
  // Stays -1 if the query fails, which sets it apart from 0 on a full disk.
  double result = -1;
  // Not every Windows has the Ex form: look it up.
  auto ex = reinterpret_cast<FreeSpaceEx>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "GetDiskFreeSpaceExA")));
  if (ex) {
    ULARGE_INTEGER available, total, free_total;
    if (ex(root, &available, &total, &free_total)) {
      result = double(available.LowPart) + double(available.HighPart) * 4294967296.0;
    }
  } else {
    DWORD sectors, bytes, free_clusters, clusters;
    if (::GetDiskFreeSpaceA(root, &sectors, &bytes, &free_clusters, &clusters)) {
      // Converted before multiplying, as the product can exceed 32 bits: 8 sectors of 512 bytes in
      // 2,000,000 clusters make 8,192,000,000.
      result = double(sectors) * double(bytes) * double(free_clusters);
    }
  }
  ::SetErrorMode(previous);
  return result;
}

bool ComputerName(std::span<char> out) {
  // Passes the buffer size in; a name that doesn't fit makes the call fail, and the output becomes
  // an empty string.
  DWORD n = DWORD(out.size());
  if (out.empty() || !::GetComputerNameA(out.data(), &n)) {
    if (!out.empty()) out[0] = 0;
    return false;
  }
  return true;
}

bool UserName(std::span<char> out) {
  DWORD n = DWORD(out.size());
  if (out.empty() || !::GetUserNameA(out.data(), &n)) {
    if (!out.empty()) out[0] = 0;
    return false;
  }
  return true;
}

// --- process -----------------------------------------------------------------------
const char* CommandLine() { return ::GetCommandLineA(); }

const char* ModulePath() {
  // Read whole, however long: a name cut at MAX_PATH names another file,
  // and the callers measure it against their own limits. A name that
  // fills even this buffer is cut, and none is answered.
  static char path[32768];
  // Looked up once and kept. An empty path also stands for a failed lookup, so the next call tries
  // again.
  if (!path[0]) {
    DWORD n = ::GetModuleFileNameA(nullptr, path, DWORD(sizeof path));
    // Failure gives 0 and a cut name gives the full buffer size; both end as an empty string.
    path[n < sizeof path ? n : 0] = 0;
  }
  return path;
}

void Sleep(uint32_t ms) { ::Sleep(ms); }

// The C library's exit, so atexit handlers and static destructors run first.
void ExitProcess(int32_t code) { exit(code); }

void MarkStackBase() {
  // Usage is counted from the depth of this call, so stack used by its callers is not included.
  g_stack_base = StackPosition();
  MEMORY_BASIC_INFORMATION info;
  // The stack is one reservation; its lowest pages are the guard.
  constexpr uintptr_t kGuard = 64 * 1024;
  if (::VirtualQuery(reinterpret_cast<void*>(g_stack_base), &info, sizeof info)) {
    // AllocationBase is the lowest address of the reservation: at 0x100000 the usable end is
    // 0x110000, 64 KB above it.
    g_stack_end = reinterpret_cast<uintptr_t>(info.AllocationBase) + kGuard;
  }
}

size_t StackBytesUsed() {
  uintptr_t here = StackPosition();
  // Zero when called from a shallower frame than the marked one, where the subtraction would wrap.
  return g_stack_base > here ? g_stack_base - here : 0;
}

size_t StackBytesAvailable() {
  // Marks the base on first use, so a later StackBytesUsed counts from here if nobody marked it
  // earlier.
  if (!g_stack_base) MarkStackBase();
  uintptr_t here = StackPosition();
  return here > g_stack_end ? here - g_stack_end : 0;
}

// --- clock ---------------------------------------------------------------------------
LocalTime Now() {
  SYSTEMTIME t;
  ::GetLocalTime(&t);
  return LocalTime{t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
}

// --- message boxes ---------------------------------------------------------------------
void MessageBox(const char* text, const char* caption, BoxStyle style) {
  UINT flags = MB_OK;
  switch (style) {
    case BoxStyle::kOk:
      break;
    case BoxStyle::kError:
      flags |= MB_ICONERROR;
      break;
    case BoxStyle::kTaskModal:
      // The box has no owner window, so this flag is what disables the thread's other top-level
      // windows while it is open.
      flags |= MB_TASKMODAL;
      break;
    case BoxStyle::kSystemModalError:
      flags |= MB_ICONERROR | MB_SYSTEMMODAL;
      break;
  }
  ::MessageBoxA(nullptr, text ? text : "", caption ? caption : "", flags);
}

// --- libraries ---------------------------------------------------------------------------
Library LibraryLoad(const char* name) { return name ? ::LoadLibraryA(name) : nullptr; }
void* LibrarySymbol(Library lib, const char* name) {
  if (!lib || !name) return nullptr;
  return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(lib), name));
}
void LibraryFree(Library lib) {
  // Drops one reference; once the last is gone, addresses from LibrarySymbol are no longer valid.
  if (lib) ::FreeLibrary(static_cast<HMODULE>(lib));
}

}  // namespace lv::platform
