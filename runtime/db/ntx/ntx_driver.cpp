// The DBFNTX driver's method table and module entry, its errors, the order
// lock, header writes, and the slots that move the table in key order or
// keep the keys up to date (GoTop, GoBottom, SkipRaw, Seek, GoHot, GoCold
// and the table slots that touch the orders).
#include <cstring>

#include "db/index_seek.h"
#include "db/ntx/ntx.h"
#include "db/root_driver.h"
#include "platform/platform.h"
#include "rtl/settings.h"
#include "vm/api.h"
#include "vm/memory.h"
#include "vm/vm.h"

namespace lv {

NtxOrderCondition g_ntx_condition = {};
RddMethodTable DbfNtxSuper = {};

namespace {

constexpr uint16_t kFlagNone = 0;

bool OnShared(const NtxIndex* x) { return x->shared != 0; }

// The order's own comparison of a key against a scope bound.
int CompareBound(const NtxIndex* x, const char* key, int which) {
  const NtxCursor& c = x->cursor;
  return NtxCompare(c, key, c.scope_key[which], c.scope_len[which]);
}

bool HasScope(const NtxIndex* x, int which) { return x->cursor.scope_item[which] != nullptr; }

// A scope whose setting is a block takes its key when it is used.
void RefreshScope(DbfWorkArea* area, NtxIndex* x, int which) {
  NtxCursor& c = x->cursor;
  if (!HasScope(x, which) || !c.scope_item[which]->IsBlock()) return;
  TempItem value;
  if (area->methods->EvalBlock(area, c.scope_item[which]) == 0) *value.get() = *area->result;
  NtxScopeKey(x, value.get(), c.scope_key[which], &c.scope_len[which]);
}

// The record reached, inside the scopes: 0 when the current key is not.
uint32_t InsideScopes(const NtxIndex* x, uint32_t record) {
  if (record == 0) return 0;
  const char* key = x->cursor.current_key;
  if (HasScope(x, 0) && CompareBound(x, key, 0) < 0) return 0;
  if (HasScope(x, 1) && CompareBound(x, key, 1) > 0) return 0;
  return record;
}

uint16_t LockError(DbfWorkArea* area, NtxIndex* x, uint16_t kind, uint16_t flags, uint16_t tries) {
  const uint16_t os = uint16_t(FileOsError);
  const uint16_t sub = uint16_t((os != 0 ? NtxError::kLockBase : NtxError::kLockNoCode) + kind);
  DbfSetError(NtxGenCode::kLock, sub, os, flags, x->path);
  g_dbf_pending_error.tries = tries;
  return DbfRaiseError(area);
}

bool TryLock(NtxIndex* x) {
  const NtxLock& lock = x->cursor.lock;
  if (!x->cursor.alt_lock) return LockRegionRetry(lock.file, lock.offset, 1, lock.tries);
  for (uint16_t i = 0; i < lock.tries; ++i) {
    if (i > 0) {
      IdleProcess();
      platform::Sleep(1);
    }
    if (FileLock(lock.file, kNtxAltLockOffset, 1, 0)) return true;
  }
  return false;
}

uint32_t LockOffset(const NtxIndex* x) {
  return x->cursor.alt_lock ? kNtxAltLockOffset : x->cursor.lock.offset;
}

// The flags of a header written after a shared update: the condition
// bit for a FOR condition or a descending order (a file created with a
// scope condition alone has it from its creation, and loses it here).
uint16_t HeaderFlags(const NtxIndex* x) {
  const NtxCursor& c = x->cursor;
  uint16_t flags = NtxFlag::kBase;
  if (c.has_for || c.descending) flags |= NtxFlag::kCondition;
  if (c.scoped) flags |= NtxFlag::kScoped;
  if (c.alt_lock) flags |= NtxFlag::kAltLock;
  if (c.lock.offset == kNtxHighLockOffset) flags |= NtxFlag::kHighLock;
  return flags;
}

bool WriteAt(NtxIndex* x, uint32_t at, const uint8_t* bytes, uint16_t count) {
  return FileSeek(x->file, int32_t(at), 0) == at && FileWrite(x->file, bytes, count) == count;
}

// --- moving in key order ---------------------------------------------------------------
uint16_t GoToFound(WorkArea* a, uint32_t record, int32_t filter_direction) {
  uint16_t status = DbfNtxSuper.GoToRecord(a, record);
  if (status == 0 && filter_direction != 0) status = a->methods->SkipFilter(a, filter_direction);
  return status;
}

uint16_t NtxGoBottom(WorkArea* a) {
  DbfWorkArea* area = AsDbf(a);
  if (uint16_t status = a->methods->GoCold(a)) return status;
  NtxIndex* x = NtxCurrent(area);
  if (x == nullptr) return DbfNtxSuper.GoBottom(a);
  NtxOrderLock lock(area, x);
  if (lock.status() != 0) return lock.status();
  a->at_top = 0;
  a->at_bottom = 1;
  RefreshScope(area, x, 0);
  RefreshScope(area, x, 1);
  uint32_t record = 0;
  if (!x->cursor.empty_range) {
    if (HasScope(x, 1)) {
      record = NtxSeekLastAtMost(x, x->cursor.scope_key[1], x->cursor.scope_len[1]);
    } else {
      record = NtxSeekKey(x, nullptr, 0, NtxMode::kLast);
    }
    record = InsideScopes(x, record);
  }
  if (record == 0) NtxClearStack(x);
  uint16_t status = GoToFound(a, record, record != 0 ? -1 : 0);
  uint16_t unlocked = lock.Release();
  return status != 0 ? status : unlocked;
}

uint16_t NtxGoToRecord(WorkArea* a, uint32_t record) {
  DbfWorkArea* area = AsDbf(a);
  if (uint16_t status = a->methods->GoCold(a)) return status;
  if (NtxIndex* x = NtxCurrent(area); x != nullptr) NtxClearStack(x);
  return DbfNtxSuper.GoToRecord(a, record);
}

uint16_t NtxGoTo(WorkArea* a, const Item* item) {
  if (!item->IsNumeric()) {
    DbfSetError(NtxGenCode::kDataType, NtxError::kDataType, 0, kFlagNone, nullptr);
    return DbfRaiseError(a);
  }
  const int32_t n = ItemGetLong(item);
  return a->methods->GoToRecord(a, n > 0 ? uint32_t(n) : 0);
}

uint16_t NtxSkipRaw(WorkArea* a, int32_t n) {
  DbfWorkArea* area = AsDbf(a);
  NtxIndex* x = NtxCurrent(area);
  if (x == nullptr || n == 0) return DbfNtxSuper.SkipRaw(a, n);
  if (uint16_t status = a->methods->GoCold(a)) return status;
  NtxOrderLock lock(area, x);
  if (lock.status() != 0) return lock.status();
  NtxCursor& c = x->cursor;
  uint32_t record = 0;
  bool moved = false;
  if (!c.empty_range) {
    if (area->on_record) {
      if (c.depth == 0 || c.current_record != area->record_no) {
        char key[kNtxKeyMax];
        NtxEvalKey(area, x, key);
        const uint32_t located = NtxLocateCurrent(area, x);
        if (located == 0) {
          // Past every key: forward is the end, backward the last key.
          if (n < 0) {
            record = NtxSeekKey(x, nullptr, 0, NtxMode::kLast);
            ++n;
          } else {
            n = 0;
          }
          moved = true;
        } else if (located != area->record_no && n > 0 &&
                   (c.has_for || NtxCompare(c, c.current_key, key, c.key_size) > 0)) {
          --n;  // already on the key after the record
          record = located;
          moved = true;
        } else {
          record = located;
          moved = true;
        }
      } else {
        record = c.current_record;
        moved = true;
      }
    } else if (n < 0) {
      record = NtxSeekKey(x, nullptr, 0, NtxMode::kLast);
      ++n;
      moved = true;
    }
    if (moved && record != 0 && n != 0) record = NtxSkip(x, n);
  }
  uint16_t status = DbfNtxSuper.GoToRecord(a, record);
  uint16_t unlocked = lock.Release();
  return status != 0 ? status : unlocked;
}

uint16_t NtxSeek(WorkArea* a, uint16_t soft, const Item* value, uint16_t find_last) {
  DbfWorkArea* area = AsDbf(a);
  if (uint16_t status = a->methods->GoCold(a)) return status;
  NtxIndex* x = NtxCurrent(area);
  if (x == nullptr) {
    DbfSetError(NtxGenCode::kNoOrder, NtxError::kDataType, 0, kFlagNone, nullptr);
    return DbfRaiseError(a);
  }
  NtxOrderLock lock(area, x);
  if (lock.status() != 0) return lock.status();
  NtxCursor& c = x->cursor;
  uint16_t len = 0;
  NtxScopeKey(x, value, c.search_key, &len);  // a seek's key is made as a scope's
  if (OnShared(x)) c.current_record = 0;
  char wanted[kNtxKeyMax];
  std::memcpy(wanted, c.search_key, c.key_size);
  uint32_t record = NtxSeekKey(x, wanted, len, soft ? NtxMode::kSoft : NtxMode::kExact);
  if (find_last && record != 0 && NtxCompare(c, c.current_key, wanted, len) == 0) {
    uint32_t next = 0;
    do {
      next = NtxNextKey(x, 1);
    } while (next != 0 && NtxCompare(c, c.current_key, wanted, len) == 0);
    // One step too far (or the end): back to the last equal key.
    record = next != 0 ? NtxNextKey(x, -1) : NtxSeekLastAtMost(x, wanted, len);
  }
  const bool equal = record != 0 && NtxCompare(c, c.current_key, wanted, len) == 0;
  uint32_t found = 0;
  char here[kNtxKeyMax];
  uint16_t status = IndexSeekSettle(
      area, DbfNtxSuper.GoToRecord, record, equal, soft != 0, find_last ? -1 : 1,
      [&] {
        NtxEvalKey(area, x, here);
        return NtxCompare(c, here, wanted, len) == 0;
      },
      &found);
  if (!area->on_record) NtxClearStack(x);
  uint16_t unlocked = lock.Release();
  a->bof = area->record_count == 0;
  a->found = found;
  return status != 0 ? status : unlocked;
}

// --- keeping the keys --------------------------------------------------------------------
uint16_t NtxGoHot(WorkArea* a) {
  DbfWorkArea* area = AsDbf(a);
  if (uint16_t status = DbfNtxSuper.GoHot(a)) return status;
  for (uint16_t i = 1; i <= area->order_count; ++i) {
    NtxIndex* x = NtxOrder(area, i);
    NtxEvalKey(area, x, x->cursor.current_key);
    x->cursor.current_record = area->record_no;
  }
  return 0;
}

// What an order is to hold for the changed record, made from the record
// buffer before the record is written (an event block of the write may
// move the area).
struct FreshKey {
  bool included;
  char key[kNtxKeyMax];
};

// Moves the written record's key in one order (under its lock). The old
// key is the one GoHot noted. *missing is set when an order that must
// hold the record lacks its old key; the record is then taken out of any
// other place the order holds it and treated as new.
uint16_t UpdateKey(DbfWorkArea* area, NtxIndex* x, const FreshKey& now, uint32_t record, bool appended,
                   bool* missing) {
  NtxCursor& c = x->cursor;
  NtxOrderLock lock(area, x);
  if (lock.status() != 0) return lock.status();
  std::memcpy(c.search_key, now.key, c.key_size);
  char old_key[kNtxKeyMax];
  std::memcpy(old_key, c.current_key, c.key_size);
  bool is_new = appended;
  bool changed = false;
  if (!appended) {
    changed = std::memcmp(old_key, c.search_key, c.key_size) != 0;
    if (NtxFindRecord(x, old_key, c.key_size, record) == record) {
      if (changed || !now.included) NtxDeleteKey(x);
    } else {
      if (!c.unique && !c.has_for && !c.scoped) {
        *missing = true;
        if (NtxFindRecordFromFirst(x, record) == record) NtxDeleteKey(x);
      }
      is_new = true;
    }
    NtxClearStack(x);
  }
  if ((is_new || changed) && now.included) {
    // A unique order keeps the key it has; it takes this one only when
    // no equal key is there.
    const bool held = c.unique && NtxSeekKey(x, c.search_key, c.key_size, NtxMode::kExact) != 0;
    if (!held) {
      c.current_record = record;
      (void)NtxSeekKey(x, c.search_key, c.key_size, NtxMode::kInsert);
      NtxInsertKey(x);
    }
    NtxClearStack(x);
  }
  c.current_record = record;
  std::memcpy(c.current_key, c.search_key, c.key_size);
  uint16_t status = NtxWriteStatus(area, x);
  if (status == 0 && OnShared(x)) status = NtxWriteHeaderHead(area, x);
  const uint16_t unlocked = lock.Release();
  return status != 0 ? status : unlocked;
}

// Every shared order is locked first and the record written next: a
// refused lock or a failed write leaves the record hot and every order as
// it was, so that a later GoCold does the whole update once. A missing
// old key is reported after every order holds the record as it is now.
[[gnu::noinline]] uint16_t NtxGoColdOrdered(WorkArea* a) {
  DbfWorkArea* area = AsDbf(a);
  const uint16_t count = area->order_count;
  const uint32_t record = area->record_no;
  const bool appended = area->appended != 0;
  uint16_t locked = 0;
  uint16_t status = 0;
  while (locked < count && status == 0) {
    status = NtxLockIndex(area, NtxOrder(area, uint16_t(locked + 1)));
    if (status == 0) ++locked;
  }
  FreshKey fresh[kDbfMaxOrders];
  if (status == 0) {
    for (uint16_t i = 0; i < count; ++i) {
      NtxIndex* x = NtxOrder(area, uint16_t(i + 1));
      fresh[i].included = NtxIncluded(area, x);
      NtxEvalKey(area, x, fresh[i].key);
    }
    status = DbfNtxSuper.GoCold(a);
  }
  NtxIndex* missing_in = nullptr;
  for (uint16_t i = 0; status == 0 && i < count; ++i) {
    NtxIndex* x = NtxOrder(area, uint16_t(i + 1));
    bool missing = false;
    status = UpdateKey(area, x, fresh[i], record, appended, &missing);
    if (missing && missing_in == nullptr) missing_in = x;
  }
  for (uint16_t i = locked; i >= 1; --i) {
    const uint16_t unlocked = NtxUnlockIndex(area, NtxOrder(area, i));
    if (status == 0) status = unlocked;
  }
  if (status == 0 && missing_in != nullptr) {
    DbfSetError(NtxGenCode::kCorrupt, NtxError::kKeyMissing, 0, ErrorFlag::kDefault, missing_in->path);
    g_dbf_pending_error.tries = 1;
    status = DbfRaiseError(area);
  }
  return status;
}

// A cold record has nothing to write, and a table with no order open has
// no key to keep: its record goes to the file as the table writes it. The
// work of the orders stays out of line, so that an append to a table with
// none costs only these tests.
uint16_t NtxGoCold(WorkArea* a) {
  DbfWorkArea* area = AsDbf(a);
  if (!area->hot) return 0;
  if (area->order_count == 0) return DbfNtxSuper.GoCold(a);
  return NtxGoColdOrdered(a);
}

// --- table slots ------------------------------------------------------------------------
uint16_t NtxFlush(WorkArea* a) {
  DbfWorkArea* area = AsDbf(a);
  uint16_t status = DbfNtxSuper.Flush(a);
  for (uint16_t i = 1; i <= area->order_count; ++i) {
    NtxIndex* x = NtxOrder(area, i);
    const uint16_t written = NtxFlushHeader(area, x);
    if (status == 0) status = written;
    (void)FileCommit(x->file);
  }
  return status;
}

uint16_t NtxClose(WorkArea* a) {
  uint16_t status = a->methods->OrdListClear(a);
  // A record that could not go cold keeps the list; the table closes all
  // the same, and its orders with it.
  if (AsDbf(a)->order_count > 0) (void)NtxCloseOrders(AsDbf(a));
  uint16_t parent = DbfNtxSuper.Close(a);
  return status != 0 ? status : parent;
}

uint16_t NtxSysName(WorkArea*, std::span<char> out) {
  CopyText(out, "DBFNTX");
  return 0;
}

uint16_t NtxPack(WorkArea* a) {
  if (uint16_t status = DbfNtxSuper.Pack(a)) return status;
  return a->methods->OrdListRebuild(a);
}

uint16_t NtxZap(WorkArea* a) {
  if (uint16_t status = DbfNtxSuper.Zap(a)) return status;
  return a->methods->OrdListRebuild(a);
}

uint16_t NtxSort(WorkArea* a, const SortInfo* info) {
  DbfWorkArea* area = AsDbf(a);
  const uint16_t order = area->order;
  area->order = 0;
  uint16_t status = DbfNtxSuper.Sort(a, info);
  area->order = order;
  if (NtxIndex* x = NtxCurrent(area); x != nullptr) NtxClearStack(x);
  return status;
}

uint16_t NtxForceRelation(WorkArea* a) {
  DbfWorkArea* area = AsDbf(a);
  RelationInfo* relation = area->pending_relation;
  if (relation == nullptr) return 0;
  if (NtxCurrent(area) == nullptr) return DbfNtxSuper.ForceRelation(a);
  area->pending_relation = nullptr;
  if (a->methods->RelationEval(a, relation) != 0 || relation->parent->eof)
    return a->methods->GoToRecord(a, 0);
  TempItem key(a->result);
  return a->methods->Seek(a, 0, key.get(), 0);
}

RddMethodTable MakeTable() {
  RddMethodTable t{};
  t.GoBottom = NtxGoBottom;
  t.GoToRecord = NtxGoToRecord;
  t.GoTo = NtxGoTo;
  t.GoTop = NtxGoTop;
  t.Seek = NtxSeek;
  t.SkipRaw = NtxSkipRaw;
  t.Flush = NtxFlush;
  t.GoCold = NtxGoCold;
  t.GoHot = NtxGoHot;
  t.Close = NtxClose;
  t.SysName = NtxSysName;
  t.Pack = NtxPack;
  t.Sort = NtxSort;
  t.Zap = NtxZap;
  t.ForceRelation = NtxForceRelation;
  t.OrdListAdd = NtxOrdListAdd;
  t.OrdListClear = NtxOrdListClear;
  t.OrdSetFocus = NtxOrdSetFocus;
  t.OrdListRebuild = NtxOrdListRebuild;
  t.OrdCondSet = NtxOrdCondSet;
  t.OrdCreate = NtxOrdCreate;
  t.OrderInfo = NtxOrderInfo;
  return t;
}

uint16_t NtxGetFuncTable(uint16_t* count, RddMethodTable* table) {
  return RddGetFuncTable(count, table, DbfNtxMethods, &DbfNtxSuper, "DBF");
}

uint16_t NtxWep(uint16_t*, RddMethodTable*) { return RddWep("DBF"); }

uint16_t NtxModuleInit(uint32_t, uint32_t, uint32_t, uint32_t) { return 1; }

constexpr uint8_t kModuleName[] = {6, 'D', 'B', 'F', 'N', 'T', 'X'};
constexpr uint8_t kExportName[] = {12, 'G', 'E', 'T', 'F', 'U', 'N', 'C', 'T', 'A', 'B', 'L', 'E'};
constexpr uint8_t kWepName[] = {3, 'W', 'E', 'P'};

}  // namespace

const RddMethodTable DbfNtxMethods = MakeTable();
const RddModuleEntry kDbfNtxModuleEntry = {kModuleName,     NtxModuleInit, 2,     kExportName,
                                           NtxGetFuncTable, kWepName,      NtxWep};

// --- errors, lock and header -------------------------------------------------------------
uint16_t NtxRaise(DbfWorkArea* area, uint16_t gen, uint16_t sub, uint16_t os, uint16_t flags,
                  const char* file) {
  DbfSetError(gen, sub, os, flags, file);
  const uint16_t status = DbfRaiseError(area);
  return status != 0 ? status : 1;
}

uint16_t NtxWriteStatus(DbfWorkArea* area, NtxIndex* x) {
  const bool unreadable = x->read_failed != 0, unwritten = x->write_failed != 0;
  x->read_failed = 0;
  x->write_failed = 0;
  if (unreadable) return NtxRaise(area, NtxGenCode::kCorrupt, NtxError::kCorrupt, 0, kFlagNone, x->path);
  if (unwritten) return NtxRaise(area, NtxGenCode::kWrite, NtxError::kWrite, FileError(), kFlagNone, x->path);
  return 0;
}

uint16_t NtxLockIndex(DbfWorkArea* area, NtxIndex* x) {
  if (!OnShared(x)) return 0;
  if (x->lock_count == 0) {
    for (uint16_t series = 1; !TryLock(x); ++series) {
      const uint16_t answer = LockError(area, x, NtxLockKind::kLock, ErrorFlag::kRetry, series);
      if (answer != 1) return answer == kUnwind ? kUnwind : 1;
    }
    NtxCursor& c = x->cursor;
    uint8_t head[kNtxHeaderHead];
    if (FileSeek(x->file, 0, 0) == 0 && FileRead(x->file, head, kNtxHeaderHead) == kNtxHeaderHead) {
      const uint16_t version = LoadLe16(head + NtxHeaderAt::kVersion);
      if (version != c.version) {
        const uint32_t end = FileSeek(x->file, 0, 2);
        if (end != kFileSeekError) x->end = end;
        NtxClearStack(x);
      }
      c.version = version;
      c.root = LoadLe32(head + NtxHeaderAt::kRoot);
      x->free_head = LoadLe32(head + NtxHeaderAt::kFree);
    }
  }
  ++x->lock_count;
  return 0;
}

uint16_t NtxUnlockIndex(DbfWorkArea* area, NtxIndex* x) {
  if (!OnShared(x) || x->lock_count == 0) return 0;
  if (--x->lock_count != 0) return 0;
  if (FileLock(x->file, LockOffset(x), 1, 1)) return 0;
  return LockError(area, x, NtxLockKind::kUnlock, kFlagNone, 1);
}

uint16_t NtxWriteHeaderHead(DbfWorkArea* area, NtxIndex* x) {
  NtxCursor& c = x->cursor;
  if (OnShared(x)) ++c.version;
  uint8_t head[kNtxHeaderHead];
  StoreLe16(head + NtxHeaderAt::kFlags, HeaderFlags(x));
  StoreLe16(head + NtxHeaderAt::kVersion, c.version);
  StoreLe32(head + NtxHeaderAt::kRoot, c.root);
  StoreLe32(head + NtxHeaderAt::kFree, x->free_head);
  if (!WriteAt(x, 0, head, kNtxHeaderHead)) {
    return NtxRaise(area, NtxGenCode::kWrite, NtxError::kWrite, FileError(), kFlagNone, x->path);
  }
  c.dirty = 0;
  return 0;
}

uint16_t NtxFlushHeader(DbfWorkArea* area, NtxIndex* x) {
  NtxCursor& c = x->cursor;
  if (OnShared(x) || !c.dirty) return 0;
  c.version = 1;
  uint8_t head[kNtxHeaderHead - NtxHeaderAt::kVersion];
  StoreLe16(head, c.version);
  StoreLe32(head + 2, c.root);
  StoreLe32(head + 6, x->free_head);
  if (!WriteAt(x, NtxHeaderAt::kVersion, head, uint16_t(sizeof head))) {
    return NtxRaise(area, NtxGenCode::kWrite, NtxError::kWrite, FileError(), kFlagNone, x->path);
  }
  c.dirty = 0;
  return 0;
}

void NtxHighLockChosen() { RetLogical(0); }

// --- keys ---------------------------------------------------------------------------------
void NtxEvalKey(DbfWorkArea* area, NtxIndex* x, char* out) {
  const NtxCursor& c = x->cursor;
  if (area->methods->EvalBlock(area, c.key_block) != 0) ErrorFatal(NtxFatal::kKeyEval);
  if (!KeyValueToText(area->result, c.key_size, c.decimals, out)) ErrorFatal(NtxFatal::kKeyType);
}

bool NtxIncluded(DbfWorkArea* area, NtxIndex* x) {
  const NtxCursor& c = x->cursor;
  if (c.for_block == nullptr) return true;
  if (area->methods->EvalBlock(area, c.for_block) != 0) ErrorFatal(NtxFatal::kKeyEval);
  return area->result->IsLogical() && area->result->v.logical != 0;
}

uint32_t NtxLocateCurrent(DbfWorkArea* area, NtxIndex* x) {
  NtxCursor& c = x->cursor;
  const uint32_t record = area->record_no;
  char key[kNtxKeyMax];
  NtxEvalKey(area, x, key);
  // A record that the FOR condition leaves out has no key to find.
  const bool included = NtxIncluded(area, x);
  uint32_t found = included ? NtxFindRecord(x, key, c.key_size, record) : 0;
  // Not under its own key: under another one, when no key equals its own
  // (the file was changed behind the order's back).
  if (found == 0 && included && NtxSeekKey(x, key, c.key_size, NtxMode::kExact) == 0) {
    found = NtxFindRecordFromFirst(x, record);
  }
  // A record without its key (a FOR condition, a unique order): the
  // position is where its key would be.
  if (found == 0) found = NtxSeekKey(x, key, c.key_size, NtxMode::kSoft);
  return found;
}

void NtxScopeKey(NtxIndex* x, const Item* value, char* out, uint16_t* length) {
  const NtxCursor& c = x->cursor;
  if (!KeyValueToText(value, c.key_size, c.decimals, out)) ErrorFatal(NtxFatal::kKeyType);
  *length = c.key_size;
  if (value->IsString() && value->StrLen() < c.key_size) *length = uint16_t(value->StrLen());
}

uint16_t NtxGoTop(WorkArea* a) {
  DbfWorkArea* area = AsDbf(a);
  if (uint16_t status = a->methods->GoCold(a)) return status;
  NtxIndex* x = NtxCurrent(area);
  if (x == nullptr) return DbfNtxSuper.GoTop(a);
  NtxOrderLock lock(area, x);
  if (lock.status() != 0) return lock.status();
  a->at_top = 1;
  a->at_bottom = 0;
  RefreshScope(area, x, 0);
  RefreshScope(area, x, 1);
  uint32_t record = 0;
  if (!x->cursor.empty_range) {
    if (HasScope(x, 0)) {
      record = NtxSeekKey(x, x->cursor.scope_key[0], x->cursor.scope_len[0], NtxMode::kSoft);
    } else {
      record = NtxSeekKey(x, nullptr, 0, NtxMode::kFirst);
    }
    record = InsideScopes(x, record);
  }
  if (record == 0) NtxClearStack(x);
  uint16_t status = GoToFound(a, record, record != 0 ? 1 : 0);
  uint16_t unlocked = lock.Release();
  return status != 0 ? status : unlocked;
}

}  // namespace lv
