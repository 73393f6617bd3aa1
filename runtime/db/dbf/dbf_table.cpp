// The DBF driver's table slots: open, create, flush, close, pack and zap,
// the area's life (NewArea, Release) and the record and file locks.
#include <cstring>

#include "db/dbf/dbf.h"
#include "db/dbf/dbt.h"
#include "vm/api.h"
#include "vm/memory.h"
#include "vm/vm.h"

namespace lv {

namespace {

namespace Mode {
// The open modes are combined with FileOpenMode::kReadWrite in DbfOpenAs unless the area is
// read-only; the two create modes are passed as they stand.
inline constexpr uint16_t kTableShared = 0x10C0;
inline constexpr uint16_t kTableExclusive = 0x1090;
inline constexpr uint16_t kMemoShared = 0x18C0;
inline constexpr uint16_t kMemoExclusive = 0x1890;
inline constexpr uint16_t kTableCreate = 0x1182;
inline constexpr uint16_t kMemoCreate = 0x1982;
}  // namespace Mode

// 1Ah after the last record, the file cut there.
uint16_t WriteEnd(DbfWorkArea* area) {
  // The sum is made in 64 bits so that a big table cannot wrap to a small offset and be cut there.
  // With a header of 66 bytes and 3 records of 11 bytes, the mark goes to offset 66 + 33 = 99.
  uint64_t end = area->header_length + uint64_t(area->record_count) * area->record_length;
  bool ok = end < kFileSeekError && FileSeek(area->table_file, int32_t(uint32_t(end)), 0) == end;
  ok = ok && FileWrite(area->table_file, &kDbfEndOfFile, 1) == 1;
  // A write of no bytes cuts the file at the current position, just after the mark. Its expected
  // count is 0, so the count alone shows little and FileError is asked as well.
  ok = ok && FileWrite(area->table_file, "", 0) == 0 && FileError() == 0;
  // Set even after a failure, since part of the work may have reached the file and Commit should
  // still flush it.
  area->table_dirty = 1;
  return ok ? 0 : DbfTableWriteError(area);
}

// Flushes only the files written since the last commit. Both flags are cleared on the way out, so
// a second call with no write in between does nothing.
void Commit(DbfWorkArea* area) {
  if (area->table_dirty && area->table_file != kNoHandle) (void)FileCommit(area->table_file);
  if (area->memo_dirty && area->memo_file != kNoHandle) (void)FileCommit(area->memo_file);
  area->table_dirty = 0;
  area->memo_dirty = 0;
}

// Gives DbfLockHeader the status that the lock_header slot must return; the callers go on to
// unlock_header only after a 0.
uint16_t LockHeader(DbfWorkArea* area) {
  DbfLockHeader(area);
  return 0;
}

bool WriteNewMemo(DbfWorkArea* area) { return DbtWriteNewHeader(area->memo_file); }

}  // namespace

// What sets this format apart for DbfOpenAs, DbfCreateAs, DbfFlushAs and DbfCloseAs. Those test
// opened and closing before calling them, and a null is_float means that no field becomes type F.
// The header functions and write_new_memo are called without a test, so a format must supply them.
const DbfFormat kDbfFormat = {
    .memo_version = DbfVersion::kWithMemo,
    .memo_extension = ".dbt",
    .memo_link = kDbtLinkLength,
    .float_fields = false,
    .memo_needs_file = false,
    .read_header = DbfReadHeader,
    .write_header = DbfWriteHeader,
    .lock_header = LockHeader,
    .unlock_header = DbfUnlockHeader,
    .opened = nullptr,
    .closing = nullptr,
    .is_float = nullptr,
    .write_new_memo = WriteNewMemo,
};

// Needs the final record_length, so open and create call it once the structure is known. The
// blanks are no record's content: buffer_valid stays 0 until a record is really read.
void DbfAllocateBuffer(DbfWorkArea* area) {
  MemFree(area->record);
  area->record = static_cast<uint8_t*>(MemAlloc(area->record_length));
  std::memset(area->record, ' ', area->record_length);
  area->buffer_valid = 0;
}

// Each pointer is nulled after its free because DbfCloseAs and DbfRelease both come through here,
// and the second call must not free the same memory again.
void DbfFreeBuffers(DbfWorkArea* area) {
  MemFree(area->field_offsets);
  area->field_offsets = nullptr;
  MemFree(area->record);
  area->record = nullptr;
  MemFree(area->locks);
  area->locks = nullptr;
  area->lock_count = 0;
  area->lock_capacity = 0;
  area->buffer_valid = 0;
}

uint16_t DbfNewArea(WorkArea* a) {
  DbfWorkArea* area = AsDbf(a);
  if (uint16_t status = DbfSuper.NewArea(a)) return status;
  // DbfCloseAs decides by these handles what there is to close, so they must say "none" before the
  // first open can fail.
  area->table_file = kNoHandle;
  area->memo_file = kNoHandle;
  // One byte for the deletion flag that precedes the fields; DbfBuildDescriptors starts its sum
  // from the same 1.
  area->record_length = 1;
  area->read_hook = FileRead;
  area->write_hook = FileWrite;
  return 0;
}

uint16_t DbfRelease(WorkArea* a) {
  DbfWorkArea* area = AsDbf(a);
  DbfFreeBuffers(area);
  // The event blocks outlive a close and go only here, before the root's Release, because their
  // pointers lie in the area itself.
  for (Item*& block : area->events) {
    if (block != nullptr) TempItemFree(block);
    block = nullptr;
  }
  return DbfSuper.Release(a);
}

uint16_t DbfStructSize(WorkArea*, uint16_t* out) {
  *out = uint16_t(sizeof(DbfWorkArea));
  return 0;
}

uint16_t DbfSysName(WorkArea*, std::span<char> out) {
  if (out.empty()) return 0;
  // Keeps room for the terminator and shortens the name if need be: a buffer of 3 receives "DB"
  // and a zero byte, one of 4 or more the whole name.
  size_t n = out.size() - 1 < 3 ? out.size() - 1 : 3;
  std::memcpy(out.data(), "DBF", n);
  out[n] = '\0';
  return 0;
}

// Writes the pending record, then the header if it is dirty, then commits. A failing step does not
// stop the commit, and the first failure is the one returned.
uint16_t DbfFlushAs(WorkArea* a, const DbfFormat& format) {
  DbfWorkArea* area = AsDbf(a);
  uint16_t status = a->methods->GoCold(a);
  if (area->header_dirty) {
    uint16_t write = 0;
    if (area->shared) {
      write = format.lock_header(area);
      // Other stations may have appended since this area last counted, so the count is taken again
      // under the header lock. Writing the remembered one could hide their records.
      if (write == 0) area->record_count = DbfRecCount(area);
    } else {
      // With exclusive use the count in memory rules, and the file is cut to it. This is where the
      // space freed by DbfPack or DbfZap leaves the file.
      write = WriteEnd(area);
    }
    if (write == 0) {
      write = format.write_header(area);
      // Reached only when lock_header gave 0, so the unlock always matches a lock that was taken.
      if (area->shared) format.unlock_header(area);
    }
    if (status == 0) status = write;
  }
  Commit(area);
  return status;
}

// Also the cleanup for a failed DbfOpenAs or DbfCreateAs, so it must cope with an area that has
// one file, both or none. No error ends it early: everything is released and the first failure is
// returned.
uint16_t DbfCloseAs(WorkArea* a, const DbfFormat& format) {
  DbfWorkArea* area = AsDbf(a);
  (void)a->methods->ClearRelations(a);
  uint16_t status = 0;
  if (area->memo_file != kNoHandle && format.closing != nullptr) status = format.closing(area);
  if (area->table_file != kNoHandle) {
    // The pending record is written before Unlock gives up the locks that protect it, and before
    // the header and the commit that depend on it.
    const uint16_t cold = a->methods->GoCold(a);
    if (status == 0) status = cold;
    (void)a->methods->Unlock(a, 0);
    if (area->header_dirty) {
      uint16_t write = 0;
      if (area->shared) {
        write = format.lock_header(area);
        if (write == 0) area->record_count = DbfRecCount(area);
      }
      if (write == 0) {
        // In shared use the fresh count, the header and the end mark all fall under one header
        // lock, so the three agree with each other.
        write = format.write_header(area);
        if (write == 0) write = WriteEnd(area);
        if (area->shared) format.unlock_header(area);
      }
      if (status == 0) status = write;
    }
    Commit(area);
    (void)FileClose(area->table_file);
    // Marks the file as gone, so another Close skips this whole branch.
    area->table_file = kNoHandle;
  }
  if (area->memo_file != kNoHandle) {
    // After the table branch both flags are already clear and this does nothing; it matters only
    // when there was no table handle.
    Commit(area);
    (void)FileClose(area->memo_file);
    area->memo_file = kNoHandle;
  }
  // The root's close detaches this area from its parents' relations; a
  // closed table must not be repositioned by them.
  area->pending_relation = nullptr;
  DbfFreeBuffers(area);
  // Fired when files and buffers are gone but before the root's Close.
  DbfFireEvent(area, DbfEvent::kAfterClose);
  uint16_t root = DbfSuper.Close(a);
  return status != 0 ? status : root;
}

// Opens the table, checks its header, opens the memo file, reads the fields and only then lets the
// root open the area. From the first file on, each failure before that point goes through the
// Close slot of the area's own method table, so a driver with its own Close gets to undo its part.
uint16_t DbfOpenAs(WorkArea* a, const OpenInfo* given, const DbfFormat& format) {
  DbfWorkArea* area = AsDbf(a);
  // A copy, so that the default alias can be filled in without touching the caller's structure.
  // That alias lives in this frame and is good only until the return.
  OpenInfo info = *given;
  char alias[kRddNameMax + 1];
  if (info.alias == nullptr || info.alias[0] == '\0') {
    AliasFromFileName(info.file, alias);
    info.alias = alias;
  }
  area->shared = info.shared != 0;
  area->read_only = info.read_only != 0;
  uint16_t plus = area->read_only ? 0 : FileOpenMode::kReadWrite;
  area->table_file = DbfOpenTableFile(
      area, info.file, ".dbf", true,
      uint16_t((area->shared ? Mode::kTableShared : Mode::kTableExclusive) | plus), DbfError::kOpen);
  if (area->table_file == kNoHandle) {
    (void)a->methods->Close(a);
    return 1;
  }
  // Reads are cached in exclusive use only: in a shared table a cache could keep serving bytes
  // that another station has since changed.
  if (!area->shared) FileCacheReads(area->table_file, kTableReadCacheKb);
  uint16_t status = format.read_header(area);
  const uint8_t version = area->header.bytes[0];
  // Only the plain version byte and this format's own memo version are accepted; a table of
  // another memo format is refused before its memo file is looked for.
  if (status == 0 && version != DbfVersion::kPlain && version != format.memo_version) {
    DbfSetError(DbfGenCode::kCorrupt, DbfError::kCorrupt, 0, 0, area->table_name);
    status = DbfRaiseError(a);
    // The error handler may answer so that DbfRaiseError gives 0, but this open cannot go on, so
    // the status is forced to a failure. The same step follows the other errors raised in open and
    // create.
    if (status == 0) status = 1;
  }
  if (status == 0 && version == format.memo_version) {
    area->has_memo = 1;
    area->memo_file = DbfOpenTableFile(
        area, area->table_name, format.memo_extension, false,
        uint16_t((area->shared ? Mode::kMemoShared : Mode::kMemoExclusive) | plus), DbfError::kMemoOpen);
    if (area->memo_file == kNoHandle) {
      (void)a->methods->Close(a);
      return 1;
    }
    if (!area->shared) FileCacheReads(area->memo_file, kTableReadCacheKb);
  }
  // The hook runs with the files open but before DbfReadFields, so it cannot rely on the area's
  // fields yet.
  if (status == 0 && format.opened != nullptr) status = format.opened(area);
  if (status == 0) status = DbfReadFields(area, format);
  // A file too large for a 32-bit seek to tell its size (past 4 GB) holds
  // records that cannot be counted or reached: it is refused, rather than
  // taken for an empty table that the next write would cut.
  if (status == 0 && FileSeek(area->table_file, 0, 2) == kFileSeekError) {
    DbfSetError(DbfGenCode::kCorrupt, DbfError::kCorrupt, 0, 0, area->table_name);
    status = DbfRaiseError(a);
    if (status == 0) status = 1;
  }
  // A count beyond the records the file holds would send reads past its end.
  if (status == 0 && area->record_count > DbfRecCount(area)) area->record_count = DbfRecCount(area);
  if (status == 0) status = DbfSuper.Open(a, &info);
  if (status != 0) {
    (void)a->methods->Close(a);
    return status;
  }
  DbfAllocateBuffer(area);
  // The blocks must be in the area before the next line, or the open event would find none to
  // call.
  TakePendingEventBlocks(area);
  DbfFireEvent(area, DbfEvent::kAfterOpen);
  return a->methods->GoTop(a);
}

uint16_t DbfFlush(WorkArea* a) { return DbfFlushAs(a, kDbfFormat); }
uint16_t DbfClose(WorkArea* a) { return DbfCloseAs(a, kDbfFormat); }
uint16_t DbfOpen(WorkArea* a, const OpenInfo* info) { return DbfOpenAs(a, info, kDbfFormat); }

// Builds the descriptor bytes for the area's fields, followed by the 3 end bytes, and sums the
// record length. The caller frees bytes and must check fits and the length. Example: C 10, N 8 and
// a memo with a 10-byte link give 1 + 10 + 8 + 10 = 29.
DbfNewDescriptors DbfBuildDescriptors(WorkArea* a, uint16_t memo_link, bool (*is_float)(const AreaField&)) {
  const uint16_t count = a->field_count;
  DbfNewDescriptors out{nullptr, uint32_t(count) * kDbfDescriptorSize, 1, false, true};
  out.bytes = static_cast<uint8_t*>(MemAllocZero(out.descriptor_bytes + 3));
  for (uint16_t i = 0; i < count; ++i) {
    const AreaField& f = a->fields[i];
    const bool is_f = is_float != nullptr && is_float(f);
    DbfDescriptor d{};
    (void)a->methods->FieldName(a, uint16_t(i + 1), std::span<char>(d.name, sizeof d.name));
    d.length = f.length;
    d.type = is_f ? 'F' : FieldTypeLetter(f.type);
    switch (d.type) {
      case 'M':
        // The record holds only the link to the memo, so the width asked for is replaced by the
        // format's link length. Types L and D likewise get their fixed widths below.
        d.length = memo_link;
        out.has_memo = true;
        break;
      case 'L':
        d.length = 1;
        break;
      case 'N':
        d.decimals = uint8_t(f.decimals);
        break;
      case 'D':
        d.length = 8;
        break;
      default:
        break;
    }
    // A character field's length takes two bytes, any other one byte, and
    // a numeric field's decimals one byte.
    if ((d.type != 'C' && d.length > 0xFF) || (f.type == FieldType::kNumeric && f.decimals > 0xFF))
      out.fits = false;
    // Summed even when a field does not fit; the caller refuses the whole structure afterwards. A
    // character field of 300 passes and adds 300, a numeric one of 300 clears fits.
    out.record_length += d.length;
    uint8_t* raw = out.bytes + i * kDbfDescriptorSize;
    DbfEncodeDescriptor(d, std::span<uint8_t, kDbfDescriptorSize>(raw, kDbfDescriptorSize));
    // The switch fills in decimals for type N only, so for F the descriptor's decimals byte is set
    // here, after the encoding that would overwrite it.
    if (d.type == 'F') raw[17] = uint8_t(f.decimals);
  }
  std::memcpy(out.bytes + out.descriptor_bytes, kDbfHeaderEnd, 3);
  return out;
}

// Checks the structure before touching the disk, then writes header, descriptors and memo header
// in turn. The two created flags record which files are this call's own, for the cleanup at the
// end.
uint16_t DbfCreateAs(WorkArea* a, const OpenInfo* info, const DbfFormat& format) {
  DbfWorkArea* area = AsDbf(a);
  if (uint16_t status = DbfSuper.Create(a, info)) return status;
  const uint16_t count = a->field_count;
  const DbfNewDescriptors built = DbfBuildDescriptors(a, format.memo_link, format.is_float);
  uint8_t* descriptors = built.bytes;
  const uint32_t descriptor_bytes = built.descriptor_bytes;
  const uint64_t record_length = built.record_length;
  area->has_memo = built.has_memo ? 1 : 0;
  uint16_t status = 0;
  bool table_created = false, memo_created = false;
  if (count == 0 || count > kDbfMaxFields || record_length > kDbfMaxRecordLength || !built.fits) {
    // The file services move 16-bit counts: such a record could not be
    // read back.
    DbfSetError(DbfGenCode::kCreate, DbfError::kCreate, 0, 0, info->file);
    status = DbfRaiseError(a);
    if (status == 0) status = 1;
  }
  if (status == 0) {
    area->record_length = uint32_t(record_length);
    // The header length counts 2 of the 3 end bytes. The third lands at header_length itself,
    // where the first record will start and where WriteEnd puts its mark in an empty table.
    area->header_length = descriptor_bytes + kDbfHeaderSize + 2;
    area->record_count = 0;
    std::memset(area->header.bytes, 0, kDbfHeaderSize);
    area->table_file =
        DbfOpenTableFile(area, info->file, ".dbf", true, Mode::kTableCreate, DbfError::kCreate);
    table_created = area->table_file != kNoHandle;
    if (!table_created) status = 1;
  }
  if (status == 0) status = format.write_header(area);
  if (status == 0) {
    bool ok =
        FileSeek(area->table_file, int32_t(kDbfHeaderSize), 0) == kDbfHeaderSize &&
        FileWrite(area->table_file, descriptors, uint16_t(descriptor_bytes + 3)) == descriptor_bytes + 3;
    if (!ok) status = DbfTableWriteError(area);
    if (!ok && status == 0) status = 1;
  }
  if (status == 0 && area->has_memo) {
    area->memo_file = DbfOpenTableFile(area, area->table_name, format.memo_extension, false,
                                       Mode::kMemoCreate, DbfError::kMemoCreate);
    memo_created = area->memo_file != kNoHandle;
    if (!memo_created) {
      status = 1;
    } else if (!format.write_new_memo(area)) {
      DbfSetError(DbfGenCode::kCreate, DbfError::kMemoCreate, FileError(), ErrorFlag::kDefault,
                  area->memo_name);
      status = DbfRaiseError(a);
      if (status == 0) status = 1;
    }
  }
  // Freed here, ahead of both the failure and the success exit, as neither needs the descriptors
  // any more.
  MemFree(descriptors);
  if (status != 0) {
    // Only what this call created goes: a name that failed may well be
    // someone's existing file.
    char table[kPathMax + 1], memo[kPathMax + 1];
    std::memcpy(table, area->table_name, sizeof table);
    std::memcpy(memo, area->memo_name, sizeof memo);
    // Keeps Close from writing a header and an end mark into a table that is about to be deleted.
    // The names were copied first and the deletes come after, because the files stay open until
    // Close.
    area->header_dirty = 0;
    (void)a->methods->Close(a);
    if (memo_created) (void)FileDelete(memo);
    if (table_created) (void)FileDelete(table);
    return status;
  }
  // The header on disk already matches the new table, so the next flush has nothing to write for
  // it.
  area->header_dirty = 0;
  DbfAllocateBuffer(area);
  return a->methods->GoTop(a);
}

uint16_t DbfCreate(WorkArea* a, const OpenInfo* info) { return DbfCreateAs(a, info, kDbfFormat); }

// Moves the kept records down over the deleted ones within the same file. With 5 records and the
// 2nd deleted, 3 goes to 2, 4 to 3 and 5 to 4, and the count becomes 4. As kept never passes j, no
// record is overwritten before it has been read.
uint16_t DbfPack(WorkArea* a) {
  DbfWorkArea* area = AsDbf(a);
  if (area->shared) {
    DbfSetError(DbfGenCode::kExclusive, DbfError::kExclusive, 0, 0, area->table_name);
    return DbfRaiseError(a);
  }
  // A change still in the buffer must reach its record before the loop reads the records back and
  // moves them.
  if (uint16_t status = a->methods->GoCold(a)) return status;
  area->header_dirty = 1;
  uint32_t kept = 0;
  uint32_t count = area->record_count;
  for (uint32_t j = 1; j <= count; ++j) {
    if (uint16_t status = a->methods->GoToRecord(a, j)) return status;
    // Loads the record now, as the deleted flag and the bytes to be moved both come from the
    // buffer.
    if (uint16_t status = DbfReadRecord(area)) return status;
    if (area->deleted) continue;
    ++kept;
    // Records ahead of the first deleted one already stand in their place and are not rewritten.
    if (kept != j) {
      // DbfWriteRecord writes the buffer to the record that record_no names, so changing the
      // number is what moves the record.
      area->record_no = kept;
      if (uint16_t status = DbfWriteRecord(area)) {
        // The records up to `kept` - 1 are final and the rest are still
        // there: keep the count that covers both.
        return status;
      }
    }
  }
  // Only the count in memory drops here; the file keeps its length until the next flush or close
  // cuts it.
  area->record_count = kept;
  return a->methods->GoToRecord(a, 1);
}

uint16_t DbfZap(WorkArea* a) {
  DbfWorkArea* area = AsDbf(a);
  if (area->shared) {
    DbfSetError(DbfGenCode::kExclusive, DbfError::kExclusive, 0, 0, area->table_name);
    return DbfRaiseError(a);
  }
  if (uint16_t status = a->methods->GoCold(a)) return status;
  // Leaves the current record before the count falls to 0, so the area does not stay on a record
  // that no longer exists.
  if (uint16_t status = a->methods->GoToRecord(a, 0)) return status;
  area->header_dirty = 1;
  area->record_count = 0;
  // The memo file is emptied at once, while the table itself is cut by the next flush or close.
  if (area->has_memo && area->memo_file != kNoHandle) return DbtZap(area);
  return 0;
}

uint16_t DbfLock(WorkArea* a, LockInfo* info) {
  DbfWorkArea* area = AsDbf(a);
  switch (info->kind) {
    case LockKind::kRecordOnly:
    case LockKind::kRecordAlso:
      return DbfLockRecord(area, info);
    case LockKind::kFile:
      return DbfLockFile(area, info);
    default:
      return 0;
  }
}

// Record 0 releases all record locks, another number just that one. A file lock is looked at only
// when there are no record locks, and it goes as a whole whatever record was named. In exclusive
// use there is nothing to release.
uint16_t DbfUnlock(WorkArea* a, uint32_t record) {
  DbfWorkArea* area = AsDbf(a);
  if (!area->shared) return 0;
  if (area->lock_count > 0) {
    // Writes the pending change while the lock still holds. The lock goes even if that write
    // fails, and the failure is returned.
    uint16_t status = a->methods->GoCold(a);
    if (record == 0) {
      DbfReleaseRecordLocks(area);
    } else {
      DbfLockListRemove(area, record);
    }
    return status;
  }
  if (area->file_locked) {
    uint16_t status = a->methods->GoCold(a);
    (void)FileLock(area->table_file, kDbfFileLockOffset, kDbfFileLockLength, 1);
    area->file_locked = 0;
    return status;
  }
  return 0;
}

}  // namespace lv
