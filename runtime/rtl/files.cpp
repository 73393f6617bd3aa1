// File services over the platform layer: the xBase conventions of modes,
// 16-bit counts, truncating zero-byte writes and the three error words.
// The path splitter and OpenFileInPath are in file_paths.cpp.
#include "rtl/files.h"

#include <cstring>

#include "platform/platform.h"
#include "rtl/text.h"
#include "vm/api.h"
#include "vm/gc.h"

namespace lv {

// Passes file, directory and drive requests on to the platform layer and turns its results into
// 32-bit handles, counts and three error words shared by the whole process. An operation typically
// clears the words, makes its platform call and records a failure in one of them, which FileError
// later condenses into a single code. That code has to be fetched before the next operation wipes
// it. The 16-bit and 32-bit transfers share one read and one write helper and differ only in the
// failure value they hand in.
int16_t FileOsError = 0;
int16_t FileCritError = 0;
int16_t FileExtError = 0;

namespace {

void ClearErrors() { FileOsError = FileCritError = FileExtError = 0; }
void TakeOsError() { FileOsError = int16_t(platform::LastError()); }

// The widening is signed, so kNoHandle (-1) stays -1 in the wider platform type.
platform::FileHandle Os(FHANDLE h) { return platform::FileHandle(h); }

FHANDLE Handle(platform::FileHandle h) { return h == platform::kNoFile ? kNoHandle : FHANDLE(h); }

// Start from both sharing bits; 0x0020 clears write sharing; either of
// 0x0010 and 0x0020 clears read sharing.
platform::Share ShareOf(uint16_t mode) {
  // For example, 0x0042 gives kDenyNone, 0x0012 gives kDenyRead and 0x0022 gives kExclusive.
  bool share_write = !(mode & FileOpenMode::kNoShare);
  bool share_read = !(mode & (FileOpenMode::kNoShare | FileOpenMode::kNoReadShare));
  if (share_read && share_write) return platform::Share::kDenyNone;
  if (share_write) return platform::Share::kDenyRead;
  return platform::Share::kExclusive;
}

platform::Access AccessOf(uint16_t mode) {
  // The write bit is tested first, so a mode with both access bits (0x0003) opens for writing
  // only.
  if (mode & FileOpenMode::kWrite) return platform::Access::kWrite;
  if (mode & FileOpenMode::kReadWrite) return platform::Access::kReadWrite;
  return platform::Access::kRead;
}

// The answer of a write of n bytes that moved `done`: a full disk answers
// the short count, another failure `failure` with its error.
uint32_t Wrote(uint32_t done, uint32_t n, uint32_t failure) {
  if (done == n) return done;
  // A full disk returns before TakeOsError, so FileOsError stays 0 and only a count below n tells
  // the caller that data is missing.
  if (platform::LastError() == platform::OsError::kDiskFull) return done;
  TakeOsError();
  return failure;
}

// A write of n bytes: 0 truncates; a full disk answers the short count.
// Answers the count, or `failure`.
uint32_t Write(FHANDLE h, const void* buffer, uint32_t n, uint32_t failure) {
  ClearErrors();
  // Zero bytes must not reach FileWrite: here they mean cutting the file at its current position.
  if (n == 0) {
    if (!platform::FileTruncate(Os(h))) {
      TakeOsError();
      return failure;
    }
    return 0;
  }
  return Wrote(platform::FileWrite(Os(h), buffer, n), n, failure);
}

uint32_t Read(FHANDLE h, void* buffer, uint32_t n, uint32_t failure) {
  ClearErrors();
  uint32_t done = platform::FileRead(Os(h), buffer, n);
  // The platform's error decides, not the count: fewer bytes than asked for is a normal answer at
  // the end of the file.
  if (platform::LastError() != 0) {
    TakeOsError();
    return failure;
  }
  return done;
}

}  // namespace

// --- handles --------------------------------------------------------------------
FHANDLE FileOpen(const char* name, uint16_t mode) {
  ClearErrors();
  platform::FileHandle h = platform::FileOpen(name, AccessOf(mode), ShareOf(mode));
  if (h == platform::kNoFile) TakeOsError();
  return Handle(h);
}

FHANDLE FileCreate(const char* name, uint16_t attributes) {
  ClearErrors();
  uint32_t attr = platform::FileAttr::kNormal;
  if (attributes != 0) {
    // kNormal stands only when no attribute is asked for; otherwise the bits are gathered from
    // zero.
    attr = 0;
    if (attributes & FileAttribute::kReadOnly) attr |= platform::FileAttr::kReadOnly;
    if (attributes & FileAttribute::kHidden) attr |= platform::FileAttr::kHidden;
    if (attributes & FileAttribute::kSystem) attr |= platform::FileAttr::kSystem;
  }
  platform::FileHandle h = platform::FileCreate(name, attr);
  if (h == platform::kNoFile) TakeOsError();
  return Handle(h);
}

int FileClose(FHANDLE h) {
  ClearErrors();
  if (platform::FileClose(Os(h))) return 1;
  // A failed close is kept apart from the system codes; FileError then answers 65535, which is -1
  // as 16 bits.
  FileExtError = -1;
  return 0;
}

uint16_t FileRead(FHANDLE h, void* buffer, uint16_t count) {
  return uint16_t(Read(h, buffer, count, kFileTransferError));
}

uint16_t FileWrite(FHANDLE h, const void* buffer, uint16_t count) {
  return uint16_t(Write(h, buffer, count, kFileTransferError));
}

uint32_t FileReadLarge(FHANDLE h, void* buffer, uint32_t count) {
  return Read(h, buffer, count, kFileLargeError);
}

uint32_t FileWriteLarge(FHANDLE h, const void* buffer, uint32_t count) {
  return Write(h, buffer, count, kFileLargeError);
}

uint32_t FileSeek(FHANDLE h, int32_t offset, uint16_t origin) {
  ClearErrors();
  // The position is taken in 64 bits, so that one of 4,294,967,295 or more becomes kFileSeekError
  // instead of wrapping to a small, plausible offset.
  uint64_t at = platform::FileSeek(Os(h), offset, origin);
  return at >= kFileSeekError ? kFileSeekError : uint32_t(at);
}

namespace file_at {
uint16_t SeekAndWrite(FHANDLE h, uint32_t offset, const void* buffer, uint16_t count) {
  // FileWriteAt also sends a count of 0 here, because truncation acts at the file position, which
  // the seek has to set first.
  if (FileSeek(h, int32_t(offset), 0) != offset) return 0;
  return FileWrite(h, buffer, count);
}

// Lets the inline FileWriteAt reach Wrote, which is local to this unit. The caller has already
// cleared the error words, and no other platform call may come between the write and this one,
// since Wrote reads the last error.
uint16_t WroteShort(uint32_t done, uint16_t count) {
  return uint16_t(Wrote(done, count, kFileTransferError));
}
}  // namespace file_at

uint16_t FileReadAt(FHANDLE h, uint32_t offset, void* buffer, uint16_t count) {
  // Offsets beyond the signed 32-bit range skip the positioned read and take the seek below.
  if (offset <= uint32_t(INT32_MAX)) {
    ClearErrors();
    uint32_t done = 0;
    // A false answer is not treated as an error: the read is done again as a seek followed by
    // FileRead.
    if (platform::FileReadAt(Os(h), offset, buffer, count, &done)) {
      if (platform::LastError() == 0) return uint16_t(done);
      TakeOsError();
      return kFileTransferError;
    }
  }
  if (FileSeek(h, int32_t(offset), 0) != offset) return 0;
  return FileRead(h, buffer, count);
}

int FileLock(FHANDLE h, uint32_t offset, uint32_t length, uint16_t flag) {
  ClearErrors();
  bool done =
      flag == 0 ? platform::FileLock(Os(h), offset, length) : platform::FileUnlock(Os(h), offset, length);
  return done ? 1 : 0;
}

int FileCommit(FHANDLE h) { return platform::FileFlush(Os(h)) ? 1 : 0; }

void FileCacheReads(FHANDLE h, uint32_t kilobytes) { platform::FileCacheReads(Os(h), kilobytes); }

// --- names ----------------------------------------------------------------------
int FileDelete(const char* name) {
  ClearErrors();
  if (platform::FileDelete(name)) return 1;
  FileOsError = -1;
  return 0;
}

int FileRename(const char* old_name, const char* new_name) {
  ClearErrors();
  return platform::FileRename(old_name, new_name) ? 1 : 0;
}

bool FileExists(const char* mask) {
  // The whole mask is measured: one longer than the limit names no file,
  // and its first 260 characters may name another one.
  size_t n = mask ? strlen(mask) : 0;
  while (n > 0 && mask[n - 1] == ' ') --n;
  if (n == 0 || n > size_t(kPathMax)) return false;
  char text[kPathMax + 1];
  memcpy(text, mask, n);
  text[n] = 0;
  return platform::FileExists(text);
}

uint16_t FileError() {
  constexpr int16_t kCriticalError = 83;
  // FileExtError outranks FileOsError, which is looked at only while the former is 0.
  if (FileExtError == 0) return uint16_t(FileOsError);
  // The division keeps the high byte: a FileCritError of 0x0200 gives 2 + 19 = 21.
  if (FileExtError == kCriticalError) return uint16_t(FileCritError / 256 + 19);
  return uint16_t(FileExtError);
}

// --- volumes, directories, names ------------------------------------------------
void DiskFreeBytes(uint16_t drive, double* out) {
  // 64 is the character before 'A', so drive 3 gives "C:\". For drive 0 the text is built but a
  // null goes to the platform instead.
  char root[4] = {char(64 + drive), ':', '\\', 0};
  *out = platform::DiskFreeBytes(drive == 0 ? nullptr : root);
}

int ComputerName(char* buffer) {
  constexpr size_t kBuffer = 33;
  constexpr size_t kPadded = 15;
  if (!platform::ComputerName({buffer, kBuffer})) return 0;
  size_t n = strlen(buffer);
  // A 6-character name gets 9 blanks and its terminator at index 15; a name of 15 or more is left
  // as it is.
  if (n < kPadded) {
    memset(buffer + n, ' ', kPadded - n);
    buffer[kPadded] = 0;
  }
  return 1;
}

namespace {
int DirResult(bool ok) {
  if (ok) return 1;
  // Directory failures record -1 rather than the system's code, so callers learn that the call
  // failed but not why.
  FileOsError = -1;
  return 0;
}
// One buffer serves every DirCurrent call, so an earlier answer changes with the next call.
char g_current_dir[kPathMax + 1];
}  // namespace

int DirCreate(const char* path) {
  ClearErrors();
  return DirResult(platform::DirCreate(path));
}

int DirRemove(const char* path) {
  ClearErrors();
  return DirResult(platform::DirRemove(path));
}

int DirChange(const char* path) {
  ClearErrors();
  return DirResult(platform::DirChange(path));
}

const char* DirCurrent() {
  ClearErrors();
  if (!platform::DirCurrent(g_current_dir)) {
    g_current_dir[0] = 0;
    FileOsError = -1;
  }
  return g_current_dir;
}

int16_t DriveChange(char letter) {
  char root[4] = {letter, ':', '\\', 0};
  (void)DirChange(root);
  // DirChange has just set this word, so the answer is 0 or -1.
  return FileOsError;
}

int16_t DriveCheck(char letter) {
  char saved[kPathMax + 1];
  // The copy outlives later DirCurrent calls, and both buffers hold kPathMax + 1 bytes, so the
  // text fits.
  strcpy(saved, DirCurrent());
  // The result is kept before changing back, because that second DirChange clears the error words
  // and would replace the trial's outcome with its own.
  int16_t trial = DriveChange(letter);
  (void)DirChange(saved);
  return trial;
}

char DriveCurrent() { return char(UpperChar(uint8_t(DirCurrent()[0]))); }

void FileExistsNative() {
  const Item* top = StackTop();
  // The type test comes first, so ItemString is asked only of a string; other types answer false.
  RetLogical(top->IsString() && FileExists(ItemString(top)));
}

}  // namespace lv
