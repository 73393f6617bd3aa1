// The page cache of CDX bags and the bag lock. A bracket collects every
// page an operation touches in the bag's list and writes the changed ones
// back when the outermost bracket ends, so each operation sees the pages
// as they are on disk when it starts. The lock (one byte at 7FFFFFFEh)
// serialises the processes that share a bag. Misusing the bracket is a
// programming error that ends the program after a message box.
#include <cstring>

#include "db/cdx/cdx.h"
#include "platform/platform.h"
#include "rtl/console.h"
#include "rtl/text.h"
#include "vm/memory.h"
#include "vm/vm.h"

namespace lv {

namespace {

// Free nodes shared by all bags. CdxCacheEnd returns a bag's nodes here, and they go back to the
// heap in CdxFreeCachePool.
CacheNode* g_pool = nullptr;
// Describes the last page that Lookup read from the file; finding a page already in the list
// leaves it unchanged.
bool g_short_read = false;

constexpr uint16_t kLockTries = 1000;

[[noreturn]] void Misuse(const char* text) {
  szMsg(text);
  ExitProgram(1);
}

DbfReadHook ReadHook(WorkArea* a) {
  DbfReadHook hook = a != nullptr ? AsDbf(a)->read_hook : nullptr;
  return hook != nullptr ? hook : FileRead;
}
DbfWriteHook WriteHook(WorkArea* a) {
  DbfWriteHook hook = a != nullptr ? AsDbf(a)->write_hook : nullptr;
  return hook != nullptr ? hook : FileWrite;
}

// Finds the page in the bag's list or reads it in and appends it. The node stays valid until the
// outermost bracket ends, when it moves to the pool.
CacheNode* Lookup(WorkArea* a, OrderBag* bag, uint32_t offset) {
  CacheNode* last = nullptr;
  for (CacheNode* n = bag->pages; n != nullptr; n = n->next) {
    if (n->offset == offset) return n;
    last = n;
  }
  CacheNode* node = g_pool;
  if (node != nullptr) {
    g_pool = node->next;
  } else {
    node = static_cast<CacheNode*>(MemAlloc(sizeof(CacheNode)));
    std::memset(node->page, 0, kCdxPageSize);
  }
  node->next = nullptr;
  // A node from the pool still carries the flag of its last use.
  node->dirty = 0;
  node->offset = offset;
  uint16_t got = CdxFileRead(a, bag, offset, node->page, kCdxPageSize);
  g_short_read = got != kCdxPageSize;
  if (last != nullptr) {
    last->next = node;
  } else {
    bag->pages = node;
  }
  return node;
}

// Returns the handler's answer, where 1 means try again. The sub code depends on whether the
// system gave an error number.
uint16_t LockError(WorkArea* a, OrderBag* bag, uint16_t kind) {
  uint16_t os = uint16_t(FileOsError);
  uint16_t sub = os != 0 ? uint16_t(CdxError::kLockBase + kind) : uint16_t(CdxError::kLockNoCode + kind);
  return CdxRaise(a, CdxGenCode::kLock, sub, os, ErrorFlag::kRetry, bag->path);
}

}  // namespace

uint16_t CdxRaise(WorkArea* a, uint16_t gen, uint16_t sub, uint16_t os, uint16_t flags, const char* file) {
  DbfSetError(gen, sub, os, flags, file);
  if (flags & ErrorFlag::kRetry) g_dbf_pending_error.tries = 1;
  return DbfRaiseError(a);
}

// The handler's answer can be 0, but a write error must not look like success, so 0 becomes 1.
uint16_t CdxWriteError(WorkArea* a, OrderBag* bag) {
  uint16_t status = CdxRaise(a, CdxGenCode::kWrite, CdxError::kWrite, FileError(), 0, bag->path);
  return status != 0 ? status : 1;
}

// Returns the number of bytes read, which is short at the end of the file and 0 when the seek or
// the transfer failed.
uint16_t CdxFileRead(WorkArea* a, OrderBag* bag, uint32_t offset, void* bytes, uint16_t n) {
  if (offset > 0x7FFFFFFFu || FileSeek(bag->file, int32_t(offset), 0) != offset) return 0;
  uint16_t got = ReadHook(a)(bag->file, bytes, n);
  return got == kFileTransferError ? 0 : got;
}

bool CdxFileWrite(WorkArea* a, OrderBag* bag, uint32_t offset, const void* bytes, uint16_t n) {
  bag->written = 1;
  // Subtracting n avoids an overflow that offset + n could have. For 512 bytes the highest offset
  // accepted is 7FFFFDFFh.
  bool ok = offset <= 0x7FFFFFFFu - n && FileSeek(bag->file, int32_t(offset), 0) == offset &&
            WriteHook(a)(bag->file, bytes, n) == n;
  if (!ok) bag->write_failed = 1;
  return ok;
}

uint32_t CdxFileSize(OrderBag* bag) {
  uint32_t size = FileSeek(bag->file, 0, 2);
  return size == kFileSeekError ? 0 : size;
}

bool CdxShortRead() { return g_short_read; }

// Brackets nest. The outermost must find an empty list, since pages left over could differ from
// the file.
void CdxCacheBegin(OrderBag* bag) {
  if (bag->bracket == 0 && bag->pages != nullptr) Misuse("Caché inconsistente."_l1.c_str());
  ++bag->bracket;
}

uint16_t CdxCacheEnd(WorkArea* a, OrderBag* bag) {
  if (bag->bracket == 0) Misuse("Caché finalizado."_l1.c_str());
  if (--bag->bracket != 0) return 0;
  CacheNode* last = nullptr;
  for (CacheNode* n = bag->pages; n != nullptr; n = n->next) {
    // A failure here sets write_failed and the loop goes on, so the remaining pages are still
    // written and the error is raised once at the end.
    if (n->dirty) (void)CdxFileWrite(a, bag, n->offset, n->page, kCdxPageSize);
    last = n;
  }
  if (last != nullptr) {
    // Hangs the old pool behind the last node, so the whole list moves over without being copied.
    last->next = g_pool;
    g_pool = bag->pages;
    bag->pages = nullptr;
  }
  if (!bag->write_failed) return 0;
  bag->write_failed = 0;
  return CdxWriteError(a, bag);
}

// Gives out a copy, so a change reaches the file only after CdxCacheWritePage.
void CdxCacheReadPage(WorkArea* a, OrderBag* bag, uint32_t offset, uint8_t* out) {
  if (bag->bracket == 0) Misuse("Caché no inicializado al leer."_l1.c_str());
  std::memcpy(out, Lookup(a, bag, offset)->page, kCdxPageSize);
}

void CdxCacheWritePage(WorkArea* a, OrderBag* bag, uint32_t offset, const uint8_t* page) {
  if (bag->bracket == 0) Misuse("Caché no inicializado al guardar."_l1.c_str());
  CacheNode* node = Lookup(a, bag, offset);
  node->dirty = 1;
  std::memcpy(node->page, page, kCdxPageSize);
}

void CdxFreeCachePool() {
  while (g_pool != nullptr) {
    CacheNode* next = g_pool->next;
    MemFree(g_pool);
    g_pool = next;
  }
}

// The lock is counted, and only the first call locks the file. After kLockTries attempts, or at
// once on a critical error, the handler decides whether to start over.
bool CdxLockBag(WorkArea* a, OrderBag* bag, OrderTag* tag) {
  if (bag->lock_count == 0) {
    // Pages read before the lock could be changed by another process while this one waits.
    if (bag->bracket != 0) Misuse("Caché inicializado prematuramente."_l1.c_str());
    for (;;) {
      bool held = false;
      for (uint16_t i = 0; i < kLockTries && !held; ++i) {
        held = FileLock(bag->file, kCdxLockOffset, 1, 0) != 0;
        if (held || FileCritError != 0) break;
        IdleProcess();
        platform::Sleep(1);
      }
      if (held) break;
      if (LockError(a, bag, CdxLockKind::kLock) != 1) return false;
    }
  }
  ++bag->lock_count;
  if (tag != nullptr) tag->level = -1;
  return true;
}

bool CdxUnlockBag(WorkArea* a, OrderBag* bag) {
  if (bag->lock_count == 0) return true;
  if (--bag->lock_count != 0) return true;
  // An open bracket would write its pages back after the lock is gone.
  if (bag->bracket != 0) Misuse("Caché no finalizado."_l1.c_str());
  while (FileLock(bag->file, kCdxLockOffset, 1, 1) == 0) {
    if (LockError(a, bag, CdxLockKind::kUnlock) != 1) return false;
  }
  return true;
}

// Lock first, then bracket, so pages are read under the lock. If the lock fails, neither is held
// and finish has nothing to undo.
CdxFrame::CdxFrame(WorkArea* a, OrderBag* bag, OrderTag* tag)
    : a_(a), bag_(bag), ok_(true), locked_(false), open_(false) {
  if (bag->shared) {
    ok_ = CdxLockBag(a, bag, tag);
    locked_ = ok_;
  }
  if (ok_) {
    CdxCacheBegin(bag);
    open_ = true;
  }
}

// Undoes the constructor in reverse, so the pages are written before the lock is released. The
// flags are cleared first, which makes a second call do nothing and return 0.
uint16_t CdxFrame::finish() {
  uint16_t status = 0;
  if (open_) {
    open_ = false;
    status = CdxCacheEnd(a_, bag_);
  }
  if (locked_) {
    locked_ = false;
    if (!CdxUnlockBag(a_, bag_) && status == 0) status = 1;
  }
  return status;
}

}  // namespace lv
