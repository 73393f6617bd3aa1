// The platform layer on POSIX, keeping Win32's meaning so that the core
// behaves on Linux as it does on Windows.
//
// Sharing modes. Every handle marks what it does and what it forbids with
// shared open-file-description locks on marker bytes far beyond any data:
//
//   kMarkBase + 0   open        held by every handle (delete and rename test it)
//   kMarkBase + 1   has read    held by handles with read access
//   kMarkBase + 2   has write   held by handles with write access
//   kMarkBase + 3   deny read   held by handles that do not share reading
//   kMarkBase + 4   deny write  held by handles that do not share writing
//
// An open tests the markers that clash with it (a test for an exclusive
// lock sees every other handle's shared one) and then places its own, under
// a whole-file flock() so that two opens cannot interleave. Open file
// description locks belong to the handle, not the process, and vanish with
// it, so a crashed process leaves nothing behind.
//
// Byte-range locks are exclusive description locks as well; the handle's own
// list of held ranges refuses a range that overlaps one it already holds, as
// LockFile does, and lets an unlock name only a range exactly as locked.
#ifndef _FILE_OFFSET_BITS
#define _FILE_OFFSET_BITS 64
#endif

#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <limits.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

#include "platform/platform.h"
#include "platform/read_cache.h"

namespace lv::platform {

namespace {

constexpr off_t kMarkBase = off_t(0x7FFFFFFF00000000LL);
enum Mark : int { kMarkOpen = 0, kMarkHasRead, kMarkHasWrite, kMarkDenyRead, kMarkDenyWrite };

uint16_t g_last_error = 0;
WriteFaultHook g_write_fault_hook = nullptr;

// --- errors -------------------------------------------------------------------
uint16_t OsErrorOf(int err, uint16_t fallback) {
  switch (err) {
    case ENOENT:
      return OsError::kFileNotFound;
    case ENOTDIR:
      return OsError::kPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
      return OsError::kAccessDenied;
    case EBADF:
      return OsError::kInvalidHandle;
    case EMFILE:
    case ENFILE:
      return OsError::kTooManyOpenFiles;
    case EXDEV:
      return OsError::kNotSameDevice;
    case EROFS:
      return OsError::kWriteProtect;
    case EEXIST:
      return OsError::kAlreadyExists;
    case EINVAL:
      return OsError::kInvalidParameter;
    case ENOSPC:
    case EDQUOT:
      return OsError::kDiskFull;
    case ENOTEMPTY:
      return OsError::kDirNotEmpty;
    case ENAMETOOLONG:
      return OsError::kPathTooLong;
    case EAGAIN:
      return OsError::kLockViolation;
    default:
      return fallback;
  }
}

void Fail(int err, uint16_t fallback) { g_last_error = OsErrorOf(err, fallback); }

// Win32 says "path not found" when a directory on the way is missing.
void FailOpen(int err, const char* posix_path) {
  if (err == ENOENT) {
    const char* slash = strrchr(posix_path, '/');
    if (slash && slash != posix_path) {
      char dir[PATH_MAX];
      size_t n = size_t(slash - posix_path);
      if (n < sizeof dir) {
        memcpy(dir, posix_path, n);
        dir[n] = 0;
        struct stat st;
        if (stat(dir, &st) != 0 || !S_ISDIR(st.st_mode)) {
          g_last_error = OsError::kPathNotFound;
          return;
        }
      }
    }
  }
  Fail(err, OsError::kAccessDenied);
}

// --- paths ----------------------------------------------------------------------
// A Win32 path as POSIX spells it: backslashes become slashes, and a name
// loses its trailing dots and blanks as Win32 drops them ("TEST." is TEST);
// names of dots alone ("..") stay.
class PosixPath {
 public:
  explicit PosixPath(const char* path) {
    size_t n = path ? strlen(path) : 0;
    ok_ = n < sizeof text_;
    if (!ok_) {
      text_[0] = 0;
      return;
    }
    size_t out = 0, name_start = 0;
    for (size_t i = 0; i <= n; ++i) {
      char c = i < n ? path[i] : 0;
      if (c == '\\' || c == '/' || c == 0) {
        size_t end = out;
        while (end > name_start && (text_[end - 1] == '.' || text_[end - 1] == ' ')) --end;
        bool only_dots = true;
        for (size_t k = name_start; k < out; ++k) only_dots = only_dots && text_[k] == '.';
        if (!only_dots) out = end;
        if (c == 0) break;
        text_[out++] = '/';
        name_start = out;
      } else {
        text_[out++] = c;
      }
    }
    text_[out] = 0;
  }
  [[nodiscard]] bool ok() const { return ok_; }
  [[nodiscard]] const char* c_str() const { return text_; }

 private:
  char text_[PATH_MAX];
  bool ok_;
};

// --- open files ---------------------------------------------------------------------
struct LockedRange {
  uint64_t offset;
  uint64_t length;
};

struct OpenFile {
  bool used;
  bool may_read;  // the access the handle was opened with
  bool may_write;
  bool fd_reads;  // what the descriptor itself allows
  LockedRange* locks;
  uint32_t lock_count;
  uint32_t lock_capacity;
  // The handle's file position, kept here for descriptors that can seek, so
  // that a seek costs no call and a read or write is one pread or pwrite;
  // the descriptor's own offset is then never used.
  bool positioned;
  int64_t position;
  // Reads go through a cache of this many kilobytes when no other handle
  // can write the file (0: none); it is made on the first read.
  uint32_t cache_kb;
  ReadCache* cache;
};

// The cache of a handle whose own sharing keeps other writers out.
constexpr uint32_t kDefaultCacheKb = 64;

OpenFile* g_files = nullptr;
size_t g_file_slots = 0;

OpenFile* FileOf(FileHandle h) {
  if (h < 0 || size_t(h) >= g_file_slots || !g_files[h].used) return nullptr;
  return &g_files[h];
}

bool Register(int fd, bool may_read, bool may_write, bool fd_reads, bool others_write) {
  if (size_t(fd) >= g_file_slots) {
    size_t slots = g_file_slots ? g_file_slots : 64;
    while (slots <= size_t(fd)) slots *= 2;
    auto* grown = static_cast<OpenFile*>(realloc(g_files, slots * sizeof(OpenFile)));
    if (!grown) return false;
    memset(grown + g_file_slots, 0, (slots - g_file_slots) * sizeof(OpenFile));
    g_files = grown;
    g_file_slots = slots;
  }
  off_t at = lseek(fd, 0, SEEK_CUR);
  g_files[fd] = OpenFile{true,
                         may_read,
                         may_write,
                         fd_reads,
                         nullptr,
                         0,
                         0,
                         at >= 0,
                         at >= 0 ? int64_t(at) : 0,
                         others_write ? 0 : kDefaultCacheKb,
                         nullptr};
  return true;
}

int Fcntl(int fd, int cmd, struct flock* fl) {
  int r;
  do r = fcntl(fd, cmd, fl);
  while (r < 0 && errno == EINTR);
  return r;
}

// True when some other handle holds a lock on the marker byte.
bool Marked(int fd, Mark mark) {
  struct flock fl = {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = kMarkBase + mark;
  fl.l_len = 1;
  if (Fcntl(fd, F_OFD_GETLK, &fl) < 0) return false;
  return fl.l_type != F_UNLCK;
}

void PlaceMark(int fd, Mark mark) {
  struct flock fl = {};
  fl.l_type = F_RDLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = kMarkBase + mark;
  fl.l_len = 1;
  (void)Fcntl(fd, F_OFD_SETLK, &fl);
}

// Holds flock(LOCK_EX) on a descriptor for the duration of an open.
class OpenGate {
 public:
  explicit OpenGate(int fd) : fd_(fd) {
    while (flock(fd_, LOCK_EX) < 0 && errno == EINTR) {
    }
  }
  ~OpenGate() { (void)flock(fd_, LOCK_UN); }
  OpenGate(const OpenGate&) = delete;
  OpenGate& operator=(const OpenGate&) = delete;

 private:
  int fd_;
};

struct Sharing {
  bool read;
  bool write;
};

Sharing SharingOf(Share share) {
  switch (share) {
    case Share::kExclusive:
      return {false, false};
    case Share::kDenyWrite:
      return {true, false};
    case Share::kDenyRead:
      return {false, true};
    case Share::kCompat:
    case Share::kDenyNone:
      break;
  }
  return {true, true};
}

// Opens (create: creates when missing, then truncates) with Win32 sharing.
FileHandle OpenShared(const char* path, bool want_read, bool want_write, Sharing sharing, bool create,
                      mode_t create_mode) {
  PosixPath p(path);
  if (!p.ok()) {
    g_last_error = OsError::kPathTooLong;
    return kNoFile;
  }
  int extra = O_CLOEXEC | (create ? O_CREAT : 0);
  // The descriptor reads and writes whenever the file permits, so that it
  // can hold exclusive locks and markers; the handle's own access is
  // enforced by FileRead and FileWrite.
  bool fd_reads = true;
  int fd = open(p.c_str(), O_RDWR | extra, create_mode);
  if (fd < 0 && (errno == EACCES || errno == EROFS) && !want_write) {
    fd = open(p.c_str(), O_RDONLY | extra, create_mode);
  } else if (fd < 0 && errno == EACCES && !want_read) {
    fd = open(p.c_str(), O_WRONLY | extra, create_mode);
    fd_reads = false;
  }
  if (fd < 0) {
    FailOpen(errno, p.c_str());
    return kNoFile;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    close(fd);
    g_last_error = OsError::kAccessDenied;
    return kNoFile;
  }
  {
    OpenGate gate(fd);
    bool clash = (want_read && Marked(fd, kMarkDenyRead)) || (want_write && Marked(fd, kMarkDenyWrite)) ||
                 (!sharing.read && Marked(fd, kMarkHasRead)) || (!sharing.write && Marked(fd, kMarkHasWrite));
    if (clash) {
      close(fd);
      g_last_error = OsError::kSharingViolation;
      return kNoFile;
    }
    if (fd_reads) {
      PlaceMark(fd, kMarkOpen);
      if (want_read) PlaceMark(fd, kMarkHasRead);
      if (want_write) PlaceMark(fd, kMarkHasWrite);
      if (!sharing.read) PlaceMark(fd, kMarkDenyRead);
      if (!sharing.write) PlaceMark(fd, kMarkDenyWrite);
    }
    if (create && ftruncate(fd, 0) != 0) {
      Fail(errno, OsError::kAccessDenied);
      close(fd);
      return kNoFile;
    }
  }
  if (!Register(fd, want_read, want_write, fd_reads, sharing.write)) {
    close(fd);
    g_last_error = OsError::kTooManyOpenFiles;
    return kNoFile;
  }
  return fd;
}

// Win32 refuses to delete or rename a file that any handle holds open.
bool HeldOpen(const char* posix_path) {
  int fd = open(posix_path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool held = Marked(fd, kMarkOpen);
  close(fd);
  return held;
}

bool Overlaps(const LockedRange& r, uint64_t offset, uint64_t length) {
  return length != 0 && r.length != 0 && offset < r.offset + r.length && r.offset < offset + length;
}

bool SetRangeLock(int fd, short type, uint64_t offset, uint64_t length) {
  if (length == 0) return true;  // a zero-length range clashes with nothing
  struct flock fl = {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = off_t(offset);
  fl.l_len = off_t(length);
  return Fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// Reads n bytes at offset, as many as the file holds; on an error the bytes
// read before it count and the error stays in the last error word.
int64_t ReadAt(intptr_t h, void* buffer, size_t n, int64_t offset) {
  auto* out = static_cast<char*>(buffer);
  size_t done = 0;
  while (done < n) {
    ssize_t r = pread(int(h), out + done, n - done, off_t(offset + int64_t(done)));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      Fail(errno, OsError::kReadFault);
      break;
    }
    if (r == 0) break;
    done += size_t(r);
  }
  return int64_t(done);
}

// --- native stack ---------------------------------------------------------------------
uintptr_t g_stack_base = 0;
uintptr_t g_stack_end = 0;  // lowest usable address

uintptr_t StackPosition() { return reinterpret_cast<uintptr_t>(__builtin_frame_address(0)); }

}  // namespace

// --- private heap ---------------------------------------------------------------
bool HeapCreate() { return true; }
void HeapDestroy() {}
void* HeapAlloc(size_t n) { return malloc(n ? n : 1); }
void* HeapAllocZero(size_t n) { return calloc(n ? n : 1, 1); }
void* HeapRealloc(void* p, size_t n) { return realloc(p, n ? n : 1); }
void HeapFree(void* p) { free(p); }

// --- files ------------------------------------------------------------------------
uint16_t LastError() { return g_last_error; }
void SetLastError(uint16_t code) { g_last_error = code; }

FileHandle FileOpen(const char* path, Access access, Share share) {
  g_last_error = 0;
  bool want_read = access != Access::kWrite;
  bool want_write = access != Access::kRead;
  return OpenShared(path, want_read, want_write, SharingOf(share), false, 0);
}

FileHandle FileCreate(const char* path, uint32_t attributes) {
  g_last_error = 0;
  mode_t mode = (attributes & FileAttr::kReadOnly) ? 0444 : 0666;
  return OpenShared(path, true, true, {true, true}, true, mode);
}

bool FileClose(FileHandle h) {
  g_last_error = 0;
  if (OpenFile* f = FileOf(h)) {
    free(f->locks);
    ReadCacheFree(f->cache);
    *f = OpenFile{};
  }
  if (h < 0 || close(int(h)) != 0) {
    g_last_error = OsError::kInvalidHandle;
    return false;
  }
  return true;
}

namespace {
// FileRead on the handle's slot `f` (null for a descriptor opened elsewhere).
uint32_t ReadOpen(FileHandle h, OpenFile* f, void* buffer, uint32_t n) {
  g_last_error = 0;
  if (f && (!f->may_read || !f->fd_reads)) {
    g_last_error = OsError::kAccessDenied;
    return 0;
  }
  const bool positioned = f && f->positioned;
  if (positioned && f->cache_kb != 0 && f->cache == nullptr) {
    f->cache = ReadCacheNew(f->cache_kb);
    if (f->cache == nullptr) f->cache_kb = 0;
  }
  if (positioned && f->cache != nullptr) {
    int64_t got = ReadCacheRead(f->cache, h, ReadAt, buffer, n, f->position);
    uint32_t done = got > 0 ? uint32_t(got) : 0;
    f->position += done;
    return done;
  }
  auto* out = static_cast<char*>(buffer);
  uint32_t done = 0;
  while (done < n) {
    ssize_t r = positioned ? pread(int(h), out + done, n - done, off_t(f->position + done))
                           : read(int(h), out + done, n - done);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      Fail(errno, OsError::kReadFault);
      break;
    }
    if (r == 0) break;
    done += uint32_t(r);
  }
  if (positioned) f->position += done;
  return done;
}
}  // namespace

uint32_t FileRead(FileHandle h, void* buffer, uint32_t n) { return ReadOpen(h, FileOf(h), buffer, n); }

bool FileReadAt(FileHandle h, uint64_t offset, void* buffer, uint32_t n, uint32_t* done) {
  OpenFile* f = FileOf(h);
  if (f == nullptr || !f->positioned || offset > uint64_t(INT64_MAX)) return false;
  f->position = int64_t(offset);
  *done = ReadOpen(h, f, buffer, n);
  return true;
}

namespace {
// FileWrite on the handle's slot `f` (null for a descriptor opened elsewhere).
uint32_t WriteOpen(FileHandle h, OpenFile* f, const void* buffer, uint32_t n) {
  g_last_error = 0;
  if (f && !f->may_write) {
    g_last_error = OsError::kAccessDenied;
    return 0;
  }
  uint32_t allowed = n;
  if (g_write_fault_hook && n > 0) {
    allowed = g_write_fault_hook(h, n);
    if (allowed == 0) {
      g_last_error = OsError::kWriteFault;
      return 0;
    }
    if (allowed > n) allowed = n;
  }
  const auto* in = static_cast<const char*>(buffer);
  uint32_t done = 0;
  const bool positioned = f && f->positioned;
  if (positioned) ReadCacheWritten(f->cache, f->position, allowed);
  while (done < allowed) {
    ssize_t r = positioned ? pwrite(int(h), in + done, allowed - done, off_t(f->position + done))
                           : write(int(h), in + done, allowed - done);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      Fail(errno, OsError::kWriteFault);
      break;
    }
    done += uint32_t(r);
  }
  if (positioned) f->position += done;
  if (g_last_error != 0) return done;
  if (done < n) g_last_error = OsError::kDiskFull;
  return done;
}

// WriteOpen's loop on a positioned handle whose first pwrite of all n
// bytes answered r instead of n: on from there, as that loop goes on.
[[gnu::noinline]] uint32_t WriteRest(FileHandle h, OpenFile* f, const char* in, uint32_t n, ssize_t r) {
  uint32_t done = 0;
  for (;;) {
    if (r < 0 && errno != EINTR) {
      Fail(errno, OsError::kWriteFault);
      break;
    }
    if (r >= 0) done += uint32_t(r);
    if (done >= n) break;
    r = pwrite(int(h), in + done, n - done, off_t(f->position + done));
  }
  f->position += done;
  if (g_last_error != 0) return done;
  if (done < n) g_last_error = OsError::kDiskFull;
  return done;
}

// FileWriteAt's cases that WriteOpen's loop handles: a handle that may not
// write, a fault hook, nothing to write. Out of line, so that the usual case
// saves few registers.
[[gnu::noinline]] uint32_t WriteOpenAt(FileHandle h, OpenFile* f, const void* buffer, uint32_t n) {
  return WriteOpen(h, f, buffer, n);
}
}  // namespace

uint32_t FileWrite(FileHandle h, const void* buffer, uint32_t n) {
  return WriteOpen(h, FileOf(h), buffer, n);
}

bool FileWriteAt(FileHandle h, uint64_t offset, const void* buffer, uint32_t n, uint32_t* done) {
  OpenFile* f = FileOf(h);
  if (f == nullptr || !f->positioned || offset > uint64_t(INT64_MAX)) return false;
  f->position = int64_t(offset);
  if (!f->may_write || g_write_fault_hook != nullptr || n == 0) {
    *done = WriteOpenAt(h, f, buffer, n);
    return true;
  }
  // WriteOpen's steps for this case, with the loop's first turn written
  // out: one pwrite of the whole is the usual end.
  g_last_error = 0;
  ReadCacheWritten(f->cache, f->position, n);
  const auto* in = static_cast<const char*>(buffer);
  const ssize_t r = pwrite(int(h), in, n, off_t(f->position));
  if (r == ssize_t(n)) {
    f->position += n;
    *done = n;
    return true;
  }
  *done = WriteRest(h, f, in, n, r);
  return true;
}

uint64_t FileSeek(FileHandle h, int64_t offset, int origin) {
  g_last_error = 0;
  int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : -1;
  if (whence < 0) {
    g_last_error = OsError::kInvalidParameter;
    return UINT64_MAX;
  }
  OpenFile* f = FileOf(h);
  if (f && f->positioned && whence != SEEK_END) {
    // Where lseek would refuse a position before the start.
    int64_t to = whence == SEEK_SET ? offset : f->position + offset;
    if (to < 0) {
      g_last_error = OsError::kNegativeSeek;
      return UINT64_MAX;
    }
    f->position = to;
    return uint64_t(to);
  }
  off_t r = lseek(int(h), off_t(offset), whence);
  if (f && f->positioned && r >= 0) f->position = r;
  if (r < 0) {
    g_last_error = errno == EINVAL ? OsError::kNegativeSeek : OsErrorOf(errno, OsError::kInvalidHandle);
    return UINT64_MAX;
  }
  return uint64_t(r);
}

bool FileTruncate(FileHandle h) {
  g_last_error = 0;
  OpenFile* f = FileOf(h);
  off_t at = f && f->positioned ? off_t(f->position) : lseek(int(h), 0, SEEK_CUR);
  if (f) ReadCacheClear(f->cache);
  if (at < 0 || ftruncate(int(h), at) != 0) {
    Fail(errno, OsError::kAccessDenied);
    return false;
  }
  return true;
}

void FileCacheReads(FileHandle h, uint32_t kilobytes) {
  OpenFile* f = FileOf(h);
  if (f == nullptr || f->cache != nullptr || !f->positioned) return;
  f->cache_kb = kilobytes;
}

bool FileFlush(FileHandle h) {
  g_last_error = 0;
  if (fsync(int(h)) != 0 && errno != EINVAL) {
    Fail(errno, OsError::kWriteFault);
    return false;
  }
  return true;
}

bool FileLock(FileHandle h, uint64_t offset, uint64_t length) {
  g_last_error = 0;
  OpenFile* f = FileOf(h);
  if (!f) {
    g_last_error = OsError::kInvalidHandle;
    return false;
  }
  if (offset > uint64_t(kMarkBase) || length > uint64_t(kMarkBase) - offset) {
    g_last_error = OsError::kInvalidParameter;
    return false;
  }
  for (uint32_t i = 0; i < f->lock_count; ++i) {
    if (Overlaps(f->locks[i], offset, length)) {
      g_last_error = OsError::kLockViolation;
      return false;
    }
  }
  if (f->lock_count == f->lock_capacity) {
    uint32_t capacity = f->lock_capacity ? f->lock_capacity * 2 : 8;
    auto* grown = static_cast<LockedRange*>(realloc(f->locks, capacity * sizeof(LockedRange)));
    if (!grown) {
      g_last_error = OsError::kLockViolation;
      return false;
    }
    f->locks = grown;
    f->lock_capacity = capacity;
  }
  // A descriptor that cannot write can hold only shared locks.
  short type = f->fd_reads && (fcntl(int(h), F_GETFL) & O_ACCMODE) == O_RDONLY ? F_RDLCK : F_WRLCK;
  if (!SetRangeLock(int(h), type, offset, length)) {
    g_last_error = errno == EAGAIN || errno == EACCES ? OsError::kLockViolation
                                                      : OsErrorOf(errno, OsError::kLockViolation);
    return false;
  }
  f->locks[f->lock_count++] = LockedRange{offset, length};
  return true;
}

bool FileUnlock(FileHandle h, uint64_t offset, uint64_t length) {
  g_last_error = 0;
  OpenFile* f = FileOf(h);
  if (!f) {
    g_last_error = OsError::kInvalidHandle;
    return false;
  }
  for (uint32_t i = 0; i < f->lock_count; ++i) {
    if (f->locks[i].offset == offset && f->locks[i].length == length) {
      (void)SetRangeLock(int(h), F_UNLCK, offset, length);
      f->locks[i] = f->locks[--f->lock_count];
      return true;
    }
  }
  g_last_error = OsError::kNotLocked;
  return false;
}

bool FileDelete(const char* path) {
  g_last_error = 0;
  PosixPath p(path);
  if (!p.ok()) {
    g_last_error = OsError::kPathTooLong;
    return false;
  }
  if (HeldOpen(p.c_str())) {
    g_last_error = OsError::kSharingViolation;
    return false;
  }
  if (unlink(p.c_str()) != 0) {
    FailOpen(errno, p.c_str());
    return false;
  }
  return true;
}

bool FileRename(const char* from, const char* to) {
  g_last_error = 0;
  PosixPath a(from), b(to);
  if (!a.ok() || !b.ok()) {
    g_last_error = OsError::kPathTooLong;
    return false;
  }
  if (HeldOpen(a.c_str())) {
    g_last_error = OsError::kSharingViolation;
    return false;
  }
  if (renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno == ENOSYS || errno == EINVAL) {
    // No atomic form here: test, then rename.
    struct stat st;
    if (lstat(b.c_str(), &st) == 0) {
      g_last_error = OsError::kAlreadyExists;
      return false;
    }
    if (rename(a.c_str(), b.c_str()) == 0) return true;
  }
  FailOpen(errno, a.c_str());
  return false;
}

bool FileExists(const char* path) {
  PosixPath p(path);
  if (!p.ok() || !*p.c_str()) return false;
  const char* slash = strrchr(p.c_str(), '/');
  const char* mask = slash ? slash + 1 : p.c_str();
  if (!strpbrk(mask, "*?")) {
    struct stat st;
    return stat(p.c_str(), &st) == 0;
  }
  char dir[PATH_MAX];
  if (!slash) {
    strcpy(dir, ".");
  } else if (slash == p.c_str()) {
    strcpy(dir, "/");
  } else {
    size_t n = size_t(slash - p.c_str());
    memcpy(dir, p.c_str(), n);
    dir[n] = 0;
  }
  // "*.*" matches every name, with or without a dot, as on Windows.
  const char* pattern = strcmp(mask, "*.*") == 0 ? "*" : mask;
  DIR* d = opendir(dir);
  if (!d) return false;
  bool found = false;
  while (struct dirent* e = readdir(d)) {
    if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0) continue;
    if (fnmatch(pattern, e->d_name, FNM_CASEFOLD | FNM_PERIOD) == 0) {
      found = true;
      break;
    }
  }
  closedir(d);
  return found;
}

void SetWriteFaultHook(WriteFaultHook hook) { g_write_fault_hook = hook; }

// --- directories, volumes, names ------------------------------------------------------
bool DirCreate(const char* path) {
  g_last_error = 0;
  PosixPath p(path);
  if (!p.ok() || mkdir(p.c_str(), 0777) != 0) {
    if (!p.ok()) errno = ENAMETOOLONG;
    FailOpen(errno, p.c_str());
    if (g_last_error == OsError::kFileNotFound) g_last_error = OsError::kPathNotFound;
    return false;
  }
  return true;
}

bool DirRemove(const char* path) {
  g_last_error = 0;
  PosixPath p(path);
  if (!p.ok() || rmdir(p.c_str()) != 0) {
    if (!p.ok()) errno = ENAMETOOLONG;
    FailOpen(errno, p.c_str());
    return false;
  }
  return true;
}

bool DirChange(const char* path) {
  g_last_error = 0;
  PosixPath p(path);
  if (!p.ok() || chdir(p.c_str()) != 0) {
    if (!p.ok()) errno = ENAMETOOLONG;
    FailOpen(errno, p.c_str());
    return false;
  }
  return true;
}

bool DirCurrent(std::span<char> out) {
  if (out.empty()) return false;
  if (!getcwd(out.data(), out.size())) {
    out[0] = 0;
    Fail(errno, OsError::kPathTooLong);
    return false;
  }
  return true;
}

double DiskFreeBytes(const char* root) {
  PosixPath p(root ? root : ".");
  struct statvfs vfs;
  if (!p.ok() || statvfs(p.c_str(), &vfs) != 0) return -1;
  return double(vfs.f_bavail) * double(vfs.f_frsize);
}

namespace {
bool CopyName(const char* name, std::span<char> out) {
  if (out.empty()) return false;
  size_t n = name ? strlen(name) : 0;
  if (n == 0 || n >= out.size()) {
    out[0] = 0;
    return false;
  }
  memcpy(out.data(), name, n + 1);
  return true;
}
}  // namespace

bool ComputerName(std::span<char> out) {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0) name[0] = 0;
  return CopyName(name, out);
}

bool UserName(std::span<char> out) {
  const char* name = getenv("USER");
  if (!name || !*name) name = getenv("LOGNAME");
  return CopyName(name, out);
}

// --- process -----------------------------------------------------------------------
namespace {
char* g_command_line = nullptr;
char g_module_path[PATH_MAX];

// The words of /proc/self/cmdline joined by blanks; a word with a blank or
// tab in it is quoted, as a Windows command line would carry it.
void BuildCommandLine() {
  int fd = open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
  size_t size = 0, capacity = 0;
  char* raw = nullptr;
  if (fd >= 0) {
    for (;;) {
      if (size == capacity) {
        capacity = capacity ? capacity * 2 : 4096;
        char* grown = static_cast<char*>(realloc(raw, capacity));
        if (!grown) break;
        raw = grown;
      }
      ssize_t r = read(fd, raw + size, capacity - size);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) break;
      size += size_t(r);
    }
    close(fd);
  }
  // A word of n bytes and its NUL come back as at most n + 3 bytes (a
  // blank and two quotes): an empty word takes three where it took one.
  g_command_line = static_cast<char*>(malloc(size * 3 + 1));
  if (!g_command_line) return;
  char* out = g_command_line;
  for (size_t i = 0; i < size;) {
    const char* word = raw + i;
    size_t n = strnlen(word, size - i);
    bool quote = n == 0 || strpbrk(word, " \t") != nullptr;
    if (out != g_command_line) *out++ = ' ';
    if (quote) *out++ = '"';
    memcpy(out, word, n);
    out += n;
    if (quote) *out++ = '"';
    i += n + 1;
  }
  *out = 0;
  free(raw);
}
}  // namespace

const char* CommandLine() {
  if (!g_command_line) BuildCommandLine();
  return g_command_line ? g_command_line : "";
}

const char* ModulePath() {
  if (!g_module_path[0]) {
    ssize_t n = readlink("/proc/self/exe", g_module_path, sizeof g_module_path - 1);
    g_module_path[n > 0 ? n : 0] = 0;
  }
  return g_module_path;
}

void Sleep(uint32_t ms) {
  struct timespec t = {time_t(ms / 1000), long(ms % 1000) * 1000000L};
  while (nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}

void ExitProcess(int32_t code) { exit(code); }

void MarkStackBase() {
  g_stack_base = StackPosition();
  pthread_attr_t attr;
  void* low = nullptr;
  size_t size = 0;
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    if (pthread_attr_getstack(&attr, &low, &size) != 0) low = nullptr;
    pthread_attr_destroy(&attr);
  }
  if (low && reinterpret_cast<uintptr_t>(low) < g_stack_base) {
    g_stack_end = reinterpret_cast<uintptr_t>(low);
    return;
  }
  struct rlimit rl;
  size_t limit = 8u << 20;
  if (getrlimit(RLIMIT_STACK, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY) limit = size_t(rl.rlim_cur);
  g_stack_end = g_stack_base > limit ? g_stack_base - limit : 0;
}

size_t StackBytesUsed() {
  uintptr_t here = StackPosition();
  return g_stack_base > here ? g_stack_base - here : 0;
}

size_t StackBytesAvailable() {
  if (!g_stack_base) MarkStackBase();
  uintptr_t here = StackPosition();
  return here > g_stack_end ? here - g_stack_end : 0;
}

// --- clock ---------------------------------------------------------------------------
LocalTime Now() {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  struct tm tm;
  localtime_r(&ts.tv_sec, &tm);
  return LocalTime{tm.tm_year + 1900,        tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                   int(ts.tv_nsec / 1000000)};
}

// --- message boxes ---------------------------------------------------------------------
void MessageBox(const char* text, const char* caption, BoxStyle) {
  const char* parts[] = {caption ? caption : "", ": ", text ? text : "", "\n"};
  for (const char* part : parts) {
    size_t n = strlen(part);
    while (n > 0) {
      ssize_t r = write(2, part, n);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) break;
      part += r;
      n -= size_t(r);
    }
  }
}

// --- libraries ---------------------------------------------------------------------------
Library LibraryLoad(const char* name) { return name ? dlopen(name, RTLD_NOW | RTLD_LOCAL) : nullptr; }
void* LibrarySymbol(Library lib, const char* name) { return lib && name ? dlsym(lib, name) : nullptr; }
void LibraryFree(Library lib) {
  if (lib) dlclose(lib);
}

}  // namespace lv::platform
