// Natives that the table tests use to break and watch things: a failing
// disk (the platform's write-fault hook), byte patches of a file, a file's
// bytes, a handle that holds a file open without sharing, a byte locked
// as another process would, and the DBF driver's pending event blocks.
#include <string>

#include "db/dbf/dbf.h"
#include "platform/platform.h"
#include "rtl/files.h"
#include "vm/api.h"

namespace lv {

namespace {
uint32_t g_writes = 0;
uint32_t g_fail_at = 0;
uint32_t g_short = 0;
FHANDLE g_held = kNoHandle;

uint32_t Fault(platform::FileHandle, uint32_t n) {
  if (++g_writes != g_fail_at) return n;
  return g_short == 0 || n == 0 ? 0 : n - 1;
}
}  // namespace

// (nFailAt, lShort): the nFailAt-th write from now fails (or, with lShort,
// is one byte short); 0 turns the disk sound again.
void TestWriteFault() {
  g_writes = 0;
  g_fail_at = uint32_t(ItemGetLong(ParamGet(1)));
  g_short = ParamGet(2)->IsLogical() && ParamGet(2)->v.logical ? 1 : 0;
  platform::SetWriteFaultHook(g_fail_at != 0 ? Fault : nullptr);
}

// () -> the writes counted since TestWriteFault.
void TestWriteCount() { RetLong(int32_t(g_writes)); }

// (cFile, nOffset, cBytes): overwrites bytes of the file.
void TestPatchFile() {
  FHANDLE h = FileOpen(ItemString(ParamGet(1)), FileOpenMode::kReadWrite);
  if (h == kNoHandle) return;
  (void)FileSeek(h, ItemGetLong(ParamGet(2)), 0);
  (void)FileWrite(h, ItemString(ParamGet(3)), uint16_t(ParamGet(3)->StrLen()));
  (void)FileClose(h);
}

// (cFile, cText): the file made anew with that text.
void TestWriteFile() {
  FHANDLE h = FileCreate(ItemString(ParamGet(1)), 0);
  if (h == kNoHandle) return;
  (void)FileWrite(h, ItemString(ParamGet(2)), uint16_t(ParamGet(2)->StrLen()));
  (void)FileClose(h);
}

// (cFile) -> its bytes, or NIL when it cannot be opened.
void TestFileBytes() {
  FHANDLE h = FileOpen(ItemString(ParamGet(1)), 0);
  if (h == kNoHandle) return;
  std::string bytes;
  char piece[4096];
  for (uint16_t n; (n = FileRead(h, piece, sizeof piece)) > 0 && n != kFileTransferError;)
    bytes.append(piece, n);
  (void)FileClose(h);
  RetStringLen(bytes.data(), uint32_t(bytes.size()));
}

// (n, bBlock): the pending event block n for the next open.
void TestPendingEvent() { SetPendingEventBlock(uint16_t(ItemGetLong(ParamGet(1))), ParamGet(2)); }

// (cFile): opens it without sharing until TestReleaseFile.
void TestHoldFile() {
  g_held = FileOpen(ItemString(ParamGet(1)), FileOpenMode::kReadWrite | FileOpenMode::kNoShare);
}
void TestReleaseFile() {
  if (g_held != kNoHandle) (void)FileClose(g_held);
  g_held = kNoHandle;
}

// (cFile, nOffset, lLock): a handle of its own locks (or unlocks) one byte
// of the file, as another process would; .T. when granted.
void TestLockByte() {
  static FHANDLE h = kNoHandle;
  const bool lock = ParamGet(3)->IsLogical() && ParamGet(3)->v.logical;
  if (h == kNoHandle)
    h = FileOpen(ItemString(ParamGet(1)), FileOpenMode::kReadWrite | FileOpenMode::kShareAll);
  const uint32_t offset = uint32_t(ItemGetLong(ParamGet(2)));
  RetLogical(h != kNoHandle && FileLock(h, offset, 1, lock ? 0 : 1) != 0);
  if (!lock && h != kNoHandle) {
    (void)FileClose(h);
    h = kNoHandle;
  }
}

}  // namespace lv
