// The DBF driver: its work area, its method table and the operations that
// the inheriting drivers (DBFNTX, FXDBF) call. The file format is in
// dbf_format.h, the memo files in dbt.h.
//
// Ownership. The area's field offsets, record buffer, lock list and event
// blocks belong to the area; Close frees the first three, Release the
// rest. Handles are -1 while closed. Every record read and write, and every
// memo read and write, goes through the area's read and write hooks (the
// header, the descriptors and index files use the file services directly).
//
// Statuses are those of the method table: 0 success, otherwise the error
// system's answer (1 as a rule).
#pragma once

#include <cstdint>

#include "db/dbf/dbf_format.h"
#include "db/rdd.h"
#include "rtl/files.h"

namespace lv {

using DbfReadHook = uint16_t (*)(FHANDLE h, void* buffer, uint16_t count);
using DbfWriteHook = uint16_t (*)(FHANDLE h, const void* buffer, uint16_t count);

// The event blocks of an area, in this order.
namespace DbfEvent {
inline constexpr uint16_t kAfterOpen = 0;
inline constexpr uint16_t kAfterClose = 1;
inline constexpr uint16_t kAfterAppend = 2;
inline constexpr uint16_t kAfterGoCold = 3;
inline constexpr uint16_t kAfterDelete = 4;
inline constexpr uint16_t kAfterRead = 5;
inline constexpr uint16_t kAfterWrite = 6;
inline constexpr uint16_t kAfterGoTo = 7;
inline constexpr uint16_t kCount = 8;
}  // namespace DbfEvent

inline constexpr uint16_t kDbfMaxOrders = 15;

// What the file layer may keep of the files of a table used exclusively
// (FileCacheReads): a table's records are read ahead in runs, an index
// keeps the pages near its root that every search reads again.
inline constexpr uint32_t kTableReadCacheKb = 64;
inline constexpr uint32_t kIndexReadCacheKb = 512;

struct DbfWorkArea : WorkArea {
  DbfHeader header;         // the file's first 32 bytes
  uint16_t* field_offsets;  // offset of each field in the record (the first at 1)
  uint32_t header_length;
  uint32_t record_length;
  uint32_t record_count;
  uint32_t record_no;
  FHANDLE table_file;
  uint32_t has_memo;
  FHANDLE memo_file;
  uint32_t shared;
  uint32_t read_only;
  uint32_t on_record;  // 0 on the phantom record past the end
  uint32_t deleted;
  uint32_t file_locked;
  uint32_t* locks;  // locked record numbers, in lock order
  uint16_t lock_count;
  uint16_t lock_capacity;
  uint32_t header_dirty;
  uint32_t hot;
  uint32_t appended;
  uint8_t* record;  // record_length bytes
  uint32_t buffer_valid;
  RelationInfo* pending_relation;  // through which this child must be repositioned
  uint16_t order;                  // index drivers: current order, 0 = natural
  uint16_t order_count;
  void* orders[kDbfMaxOrders + 1];  // used from index 1
  uint32_t table_dirty;
  uint32_t memo_dirty;
  DbfReadHook read_hook;
  DbfWriteHook write_hook;
  Item* events[DbfEvent::kCount];  // owned temporary items, null when absent
  char table_name[kPathMax + 1];   // full names, for error records
  char memo_name[kPathMax + 1];
  uint32_t record_length_read;  // the header's record length, checked against the fields
};

[[nodiscard]] inline DbfWorkArea* AsDbf(WorkArea* area) { return static_cast<DbfWorkArea*>(area); }

// The driver's own slots, and the parent's resolved table once built.
extern const RddMethodTable DbfMethods;
extern RddMethodTable DbfSuper;

// --- error codes (subsystem: the driver's SysName) ------------------------------------
namespace DbfError {
inline constexpr uint16_t kOpen = 1001;
inline constexpr uint16_t kMemoOpen = 1002;
inline constexpr uint16_t kCreate = 1004;
inline constexpr uint16_t kMemoCreate = 1005;
inline constexpr uint16_t kRead = 1010;
inline constexpr uint16_t kWrite = 1011;
inline constexpr uint16_t kCorrupt = 1012;
inline constexpr uint16_t kDataType = 1020;
inline constexpr uint16_t kDataWidth = 1021;
inline constexpr uint16_t kUnlocked = 1022;
inline constexpr uint16_t kExclusive = 1023;
inline constexpr uint16_t kAppendLock = 1024;
inline constexpr uint16_t kReadOnly = 1025;
}  // namespace DbfError
namespace DbfGenCode {
inline constexpr uint16_t kCreate = 20;
inline constexpr uint16_t kOpen = 21;
inline constexpr uint16_t kRead = 23;
inline constexpr uint16_t kWrite = 24;
inline constexpr uint16_t kCorrupt = 32;
inline constexpr uint16_t kDataType = 33;
inline constexpr uint16_t kDataWidth = 34;
inline constexpr uint16_t kExclusive = 37;
inline constexpr uint16_t kUnlocked = 38;
inline constexpr uint16_t kReadOnly = 39;
inline constexpr uint16_t kAppendLock = 40;
}  // namespace DbfGenCode
// Internal errors of Sort (the program ends).
namespace DbfFatal {
inline constexpr uint16_t kSortCreate = 4110;
inline constexpr uint16_t kSortReset = 4412;
inline constexpr uint16_t kSortFlush = 4413;
inline constexpr uint16_t kSortWalk = 4414;
inline constexpr uint16_t kSortFree = 4415;
inline constexpr uint16_t kSortRead = 1280;
}  // namespace DbfFatal

// --- lock offsets -------------------------------------------------------------------
inline constexpr uint32_t kDbfLockBase = 1000000000;  // the header's byte; record n at base + n
inline constexpr uint32_t kDbfFileLockOffset = 1000000001;
inline constexpr uint32_t kDbfFileLockLength = 1000000000;

// --- the pending error record ----------------------------------------------------------
// The driver fills it as it detects an error; DbfRaiseError raises a copy
// (severity 2) through the area's Error slot and clears it.
extern ErrorRecord g_dbf_pending_error;
void DbfSetError(uint16_t gen_code, uint16_t sub_code, uint16_t os_code, uint16_t flags,
                 const char* file_name);
[[nodiscard]] uint16_t DbfRaiseError(WorkArea* area);

// --- pending event blocks -------------------------------------------------------------
// n 1-8; the old block is freed; a null block clears it.
void SetPendingEventBlock(uint16_t n, const Item* block);
// Moves the pending blocks into the area (replacing and freeing its own)
// and clears them.
void TakePendingEventBlocks(DbfWorkArea* area);
// Runs the block the area holds for `event`, if any, while holding the area.
void DbfRunEvent(DbfWorkArea* area, uint16_t event);
inline void DbfFireEvent(DbfWorkArea* area, uint16_t event) {
  if (area->events[event] != nullptr) DbfRunEvent(area, event);
}
// The record buffer of an open table, made afresh (blank, not yet read),
// and every buffer the area holds, freed; FXDBF shares both.
void DbfAllocateBuffer(DbfWorkArea* area);
void DbfFreeBuffers(DbfWorkArea* area);

// --- internal operations ------------------------------------------------------------------
[[nodiscard]] uint16_t DbfReadHeader(DbfWorkArea* area);
[[nodiscard]] uint16_t DbfWriteHeader(DbfWorkArea* area);
// The header with this version byte for a table with a memo file (03h
// without one), today's date, the count and lengths; header-dirty cleared.
[[nodiscard]] uint16_t DbfWriteHeaderVersion(DbfWorkArea* area, uint8_t memo_version);
[[nodiscard]] uint32_t DbfRecCount(DbfWorkArea* area);  // from the file size
[[nodiscard]] uint16_t DbfReadRecord(DbfWorkArea* area);
[[nodiscard]] uint16_t DbfWriteRecord(DbfWorkArea* area);
// Error 1011 for a failed write of the table file (with the OS code and
// the table's name); never 0, since the write did not happen.
[[nodiscard]] uint16_t DbfTableWriteError(DbfWorkArea* area);
// Opens or creates a table (is_table) or memo file by `mode` (the file
// services' mode word), with `extension` as the default extension,
// repeating while the Error slot answers retry. The full name goes to the
// area's table_name or memo_name. Answers the handle, or -1 when the
// handler gave up.
[[nodiscard]] FHANDLE DbfOpenTableFile(DbfWorkArea* area, const char* name, const char* extension,
                                       bool is_table, uint16_t mode, uint16_t sub_code);

// --- the table formats on DBF ------------------------------------------------------------
// A driver whose tables are DBF files with a memo file of another kind
// (FXDBF) opens, flushes and closes them with the DBF driver's code and
// this record of what differs.
struct DbfFormat {
  uint8_t memo_version;        // the version byte of a table with a memo file
  const char* memo_extension;  // the memo file's default extension
  uint16_t memo_link;          // record bytes of a memo field
  bool float_fields;           // F descriptors are numbers: type 0 with the letter F
  bool memo_needs_file;        // a memo field of a table without a memo file is damage
  // Reads the header (versions 03h, memo_version and what the format
  // tolerates; the open refuses all but 03h and memo_version).
  uint16_t (*read_header)(DbfWorkArea* area);
  uint16_t (*write_header)(DbfWorkArea* area);
  // The header lock of flush and close: 0 when held, else the status.
  uint16_t (*lock_header)(DbfWorkArea* area);
  void (*unlock_header)(DbfWorkArea* area);
  // After the table (and memo) file opened, before the fields are read;
  // null for nothing.
  uint16_t (*opened)(DbfWorkArea* area);
  // First thing in a close while the files are still open; null for nothing.
  uint16_t (*closing)(DbfWorkArea* area);
  // A field that keeps the letter F in a new table's descriptor (null: none).
  bool (*is_float)(const AreaField& field);
  // Writes what a new memo file starts with; true when it was written.
  bool (*write_new_memo)(DbfWorkArea* area);
};
extern const DbfFormat kDbfFormat;

[[nodiscard]] uint16_t DbfOpenAs(WorkArea* a, const OpenInfo* info, const DbfFormat& format);
[[nodiscard]] uint16_t DbfCreateAs(WorkArea* a, const OpenInfo* info, const DbfFormat& format);
[[nodiscard]] uint16_t DbfFlushAs(WorkArea* a, const DbfFormat& format);
[[nodiscard]] uint16_t DbfCloseAs(WorkArea* a, const DbfFormat& format);
// The field descriptors into field definitions (part of the open).
[[nodiscard]] uint16_t DbfReadFields(DbfWorkArea* area, const DbfFormat& format);
// Tries a byte range `tries` times with a 1 ms sleep between tries (the
// index drivers' lock primitive); true when it is held.
[[nodiscard]] bool LockRegionRetry(FHANDLE h, uint32_t offset, uint32_t length, uint16_t tries);
void DbfLockHeader(DbfWorkArea* area);  // tries until it holds, with the idle step
void DbfUnlockHeader(DbfWorkArea* area);
[[nodiscard]] uint16_t DbfLockRecord(DbfWorkArea* area, LockInfo* info);
[[nodiscard]] uint16_t DbfLockFile(DbfWorkArea* area, LockInfo* info);
[[nodiscard]] bool DbfLockRecordByte(DbfWorkArea* area, uint32_t record);  // one try
void DbfUnlockRecordByte(DbfWorkArea* area, uint32_t record);
void DbfReleaseRecordLocks(DbfWorkArea* area);                          // every record lock, newest first
void DbfLockListRemove(DbfWorkArea* area, uint32_t record);             // releases its lock
[[nodiscard]] bool DbfLockListAdd(DbfWorkArea* area, uint32_t record);  // false when full
// The file name without directory and extension, at most 58 characters,
// into `out` (kRddNameMax + 1 bytes).
void AliasFromFileName(const char* path, char* out);
// Resolves a pending relation (ForceRelation) and reads the record when
// the buffer is not valid.
[[nodiscard]] uint16_t DbfResolve(DbfWorkArea* area);
[[nodiscard]] uint16_t DbfResolveAndReadSlow(DbfWorkArea* area);
// A record already in its buffer with no relation pending needs no call.
[[nodiscard]] inline uint16_t DbfResolveAndRead(DbfWorkArea* area) {
  if (area->pending_relation == nullptr && area->buffer_valid) return 0;
  return DbfResolveAndReadSlow(area);
}

// --- Create ---------------------------------------------------------------------------
// The field descriptors of a new table, built from the area's field
// definitions and followed by the 0Dh terminator and two zero bytes: the
// part of Create that DBF and FXDBF share. A memo field takes `memo_link`
// record bytes; a field for which `is_float` answers true (null: none)
// keeps the type F with its decimals. `bytes` comes from MemAlloc.
struct DbfNewDescriptors {
  uint8_t* bytes;
  uint32_t descriptor_bytes;  // without the terminator
  uint64_t record_length;     // the deleted flag included
  bool has_memo;
  bool fits;  // every length and decimals fits its descriptor byte(s)
};
[[nodiscard]] DbfNewDescriptors DbfBuildDescriptors(WorkArea* a, uint16_t memo_link,
                                                    bool (*is_float)(const AreaField&));

// --- whole-record copies ----------------------------------------------------------------
// A field that holds a number as text: N, and the F fields of the drivers
// that have them.
[[nodiscard]] inline bool DbfIsNumberField(const AreaField& f) {
  return f.type == FieldType::kNumeric || f.type_ext == FieldType::kExtFloat;
}
// True when `target` stores its records exactly as `source` does: the same
// fields in the same order, each of the same kind (N and F alike), length
// and decimals, so that a record's bytes mean the same in both. Names may
// differ.
[[nodiscard]] bool DbfSameLayout(const WorkArea* source, const WorkArea* target);
// True when the area has a memo field (with or without a memo file): its
// record bytes hold links that mean nothing in another table.
[[nodiscard]] bool DbfHasMemoFields(const WorkArea* area);

// --- Sort ----------------------------------------------------------------------------
namespace SortKeyFlag {
inline constexpr uint16_t kNumeric = 0x20;  // added by the driver for numeric fields
}
struct SortKey {
  uint16_t field;  // 0-based
  uint16_t flags;
};
// The sorted records go to `target`, appended in key order.
struct SortInfo {
  ScopeInfo scope;
  SortKey* keys;
  uint16_t key_count;
  WorkArea* target;
};

// --- the driver module ----------------------------------------------------------------
// Named in db/drivers.def: one export (GETFUNCTABLE), no WEP.
extern const RddModuleEntry kDbfModuleEntry;

}  // namespace lv
