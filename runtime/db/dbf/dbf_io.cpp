// The DBF driver's file work: the pending error record, the event blocks,
// header, descriptor and record transfers, opening files with retry, and
// the byte-range locks that let several processes share a table.
#include <cstring>

#include "db/dbf/dbf.h"
#include "platform/platform.h"
#include "rtl/text.h"
#include "vm/api.h"
#include "vm/memory.h"
#include "vm/vm.h"

namespace lv {

// Moves headers, descriptors and records between a DBF file and its work area, and arbitrates
// access with byte-range locks. DbfReadHeader has to run before DbfReadFields, which takes the
// header and record lengths from the area. Record transfers turn the current record number into a
// file offset and keep the area's buffer flags in step. A failure is described in the pending
// record below by DbfSetError and then handed to the area's Error method by DbfRaiseError. Lock
// requests settle a pending relation and write out a changed buffer before they give up any lock.
ErrorRecord g_dbf_pending_error = {};

// Starts from an empty record, so nothing of an earlier error shows through. Only the pointer to
// file_name is kept: the name must stay alive until the error has been raised.
void DbfSetError(uint16_t gen_code, uint16_t sub_code, uint16_t os_code, uint16_t flags,
                 const char* file_name) {
  g_dbf_pending_error = ErrorRecord{};
  g_dbf_pending_error.gen_code = gen_code;
  g_dbf_pending_error.sub_code = sub_code;
  g_dbf_pending_error.os_code = os_code;
  g_dbf_pending_error.flags = flags;
  g_dbf_pending_error.file_name = file_name;
}

// Works on a copy and empties the pending record before the call, so an Error method that causes
// another DBF error does not mix the two.
uint16_t DbfRaiseError(WorkArea* area) {
  ErrorRecord record = g_dbf_pending_error;
  record.severity = 2;
  g_dbf_pending_error = ErrorRecord{};
  return area->methods->Error(area, &record);
}

// --- event blocks ------------------------------------------------------------------
namespace {
Item* g_pending_events[DbfEvent::kCount] = {};
}  // namespace

// Events are numbered from 1, so n = 1 fills slot 0; a number out of range is ignored. A null or
// NIL block just clears the slot, and the block held before is freed in either case.
void SetPendingEventBlock(uint16_t n, const Item* block) {
  if (n < 1 || n > DbfEvent::kCount) return;
  Item*& slot = g_pending_events[n - 1];
  if (slot != nullptr) TempItemFree(slot);
  slot = block != nullptr && !block->IsNil() ? TempItemNew(block) : nullptr;
}

// Hands the blocks over to the area: its old ones are freed and the pending slots emptied, so each
// block has one owner and the next area does not inherit it.
void TakePendingEventBlocks(DbfWorkArea* area) {
  for (uint16_t i = 0; i < DbfEvent::kCount; ++i) {
    if (area->events[i] != nullptr) TempItemFree(area->events[i]);
    area->events[i] = g_pending_events[i];
    g_pending_events[i] = nullptr;
  }
}

// Out of line (as DbfTableWriteError below), so that the paths that test
// for an event or an error keep few registers.
[[gnu::noinline]] void DbfRunEvent(DbfWorkArea* area, uint16_t event) {
  AreaHold hold(area);
  (void)EvalBlock0(area->events[event]);
}

// --- header and descriptors --------------------------------------------------------------
namespace {
uint16_t Corrupt(DbfWorkArea* area) {
  DbfSetError(DbfGenCode::kCorrupt, DbfError::kCorrupt, 0, 0, area->table_name);
  return DbfRaiseError(area);
}

// Records count from 1: with a 98-byte header and 21-byte records, record 3 starts at 98 + 2 x 21
// = 140. The product is taken in 64 bits so that callers can see an offset that is too large.
// Record 0 wraps to 4294967295 before the multiplication and so lands beyond 32 bits.
uint64_t RecordOffset(const DbfWorkArea* area, uint32_t record) {
  return area->header_length + uint64_t(record - 1) * area->record_length;
}
}  // namespace

// An answer of 0 from the Error method becomes 1, so no caller can take a failed write for a
// success.
[[gnu::noinline]] uint16_t DbfTableWriteError(DbfWorkArea* area) {
  DbfSetError(DbfGenCode::kWrite, DbfError::kWrite, FileError(), 0, area->table_name);
  const uint16_t answer = DbfRaiseError(area);
  return answer != 0 ? answer : 1;
}

uint16_t DbfReadHeader(DbfWorkArea* area) {
  if (FileSeek(area->table_file, 0, 0) != 0 ||
      FileRead(area->table_file, area->header.bytes, kDbfHeaderSize) != kDbfHeaderSize) {
    return Corrupt(area);
  }
  DbfHeaderInfo info = DbfDecodeHeader(area->header);
  if (!DbfHeaderPlausible(info)) return Corrupt(area);
  // The area takes the lengths and the count only from a header that passed the check.
  area->header_length = info.header_length;
  area->record_length = info.record_length;
  area->record_count = info.record_count;
  return 0;
}

// memo_version counts only when the area has a memo file; otherwise the plain version is written.
// The stored header is updated in place, so its kept bytes go back to the file unchanged.
uint16_t DbfWriteHeaderVersion(DbfWorkArea* area, uint8_t memo_version) {
  int year = 0, month = 0, day = 0;
  JulianToYmd(DateToday(), &year, &month, &day);
  DbfEncodeHeader(&area->header, area->has_memo ? memo_version : DbfVersion::kPlain, year, month, day,
                  area->record_count, uint16_t(area->header_length), uint16_t(area->record_length));
  bool ok = FileSeek(area->table_file, 0, 0) == 0 &&
            FileWrite(area->table_file, area->header.bytes, kDbfHeaderSize) == kDbfHeaderSize;
  // Set even when the write failed, since part of the header may have reached the file.
  // header_dirty is cleared only on success, so the header still counts as unwritten after a
  // failure.
  area->table_dirty = 1;
  if (!ok) return DbfTableWriteError(area);
  area->header_dirty = 0;
  return 0;
}

uint16_t DbfWriteHeader(DbfWorkArea* area) { return DbfWriteHeaderVersion(area, DbfVersion::kWithMemo); }

// Counts from the file's size, not from the header, and leaves the file position at the end. The
// division drops the end mark or a partial record: a size of 204 with a 98-byte header and 21-byte
// records gives 106 / 21 = 5.
uint32_t DbfRecCount(DbfWorkArea* area) {
  uint32_t size = FileSeek(area->table_file, 0, 2);
  if (size == kFileSeekError || size < area->header_length || area->record_length == 0) return 0;
  return (size - area->header_length) / area->record_length;
}

namespace {
// An F descriptor (formats with F fields): a number with the
// descriptor's length and decimals.
bool DecodeFloat(const uint8_t* raw, DbfDescriptor* out) {
  std::memcpy(out->name, raw, kDbfFieldNameBytes - 1);
  out->name[kDbfFieldNameBytes - 1] = '\0';
  out->type = 'F';
  out->length = raw[16];
  out->decimals = raw[17];
  return out->length > 0;
}
}  // namespace

// Rebuilds the area's fields from the descriptors by way of the SetFieldExtent and AddField
// methods. A non-zero status from AddField is returned as it is; the other failures are raised as
// a corrupt table.
uint16_t DbfReadFields(DbfWorkArea* area, const DbfFormat& format) {
  // A 98-byte header gives 66 / 32 = 2 slots, the two odd bytes being ignored. A 16-bit header
  // length allows at most 2046 slots, so the byte count fits the 16-bit read below.
  uint32_t slots = (area->header_length - kDbfHeaderSize) / kDbfDescriptorSize;
  uint32_t bytes = slots * kDbfDescriptorSize;
  uint8_t* raw = static_cast<uint8_t*>(MemAlloc(bytes));
  bool ok = FileSeek(area->table_file, int32_t(kDbfHeaderSize), 0) == kDbfHeaderSize &&
            FileRead(area->table_file, raw, uint16_t(bytes)) == bytes;
  // Descriptors end at the 0Dh terminator or at the header's length.
  uint32_t count = 0;
  while (ok && count < slots && raw[count * kDbfDescriptorSize] != kDbfHeaderEnd[0]) ++count;
  // The extent is set before the first AddField, and a table without fields is refused.
  ok = ok && count > 0 && area->methods->SetFieldExtent(area, uint16_t(count)) == 0;
  uint16_t status = 0;
  if (ok) {
    area->record_length_read = area->record_length;
    // Restarts at 1 for the deleted byte and has to grow with each AddField. Fields of 10, 8 and 2
    // bytes must end at 21, the length the header gave.
    area->record_length = 1;
    for (uint32_t i = 0; ok && i < count; ++i) {
      const uint8_t* at = raw + i * kDbfDescriptorSize;
      DbfDescriptor d{};
      // Where the format has no float fields, an F descriptor goes to DbfDecodeDescriptor, which
      // rejects the letter.
      ok =
          format.float_fields && at[11] == 'F'
              ? DecodeFloat(at, &d)
              : DbfDecodeDescriptor(std::span<const uint8_t, kDbfDescriptorSize>(at, kDbfDescriptorSize), &d);
      if (!ok) break;
      UpperCopy(d.name, d.name, strlen(d.name));
      FieldDef def{d.name, 0, 0, d.length, d.decimals};
      switch (d.type) {
        case 'C':
          def.type = FieldType::kCharacter;
          break;
        case 'D':
          def.type = FieldType::kDate;
          break;
        case 'L':
          def.type = FieldType::kLogical;
          break;
        case 'M':
          def.type = FieldType::kMemo;
          // A memo field without a memo file is an error only for formats that insist on the file.
          ok = area->has_memo != 0 || !format.memo_needs_file;
          break;
        case 'F':
          def.type = FieldType::kOther;
          def.type_ext = FieldType::kExtFloat;
          break;
        default:
          def.type = FieldType::kNumeric;
          break;
      }
      ok = ok && area->record_length + d.length <= kDbfMaxRecordLength;
      if (ok) status = area->methods->AddField(area, &def);
      ok = ok && status == 0;
    }
    // The record must be exactly the fields' bytes, or offsets would run
    // past the buffer.
    ok = ok && area->record_length == area->record_length_read;
  }
  // Failures inside the loop leave by way of ok, not by return, so the buffer is freed on these
  // paths too.
  MemFree(raw);
  if (status != 0) return status;
  return ok ? 0 : Corrupt(area);
}

// --- records -------------------------------------------------------------------------
uint16_t DbfReadRecord(DbfWorkArea* area) {
  uint64_t offset = RecordOffset(area, area->record_no);
  uint16_t got = 0;
  if (offset < kFileSeekError) {
    // The plain service reads at a given offset in one call. A hook has no offset parameter, so
    // the file has to be positioned first. An offset out of range leaves got at 0 and ends as a
    // read error.
    if (area->read_hook == FileRead) {
      got = FileReadAt(area->table_file, uint32_t(offset), area->record, uint16_t(area->record_length));
    } else if (FileSeek(area->table_file, int32_t(uint32_t(offset)), 0) == offset) {
      got = area->read_hook(area->table_file, area->record, uint16_t(area->record_length));
    }
  }
  if (got != area->record_length) {
    DbfSetError(DbfGenCode::kRead, DbfError::kRead, FileError(), 0, area->table_name);
    return DbfRaiseError(area);
  }
  // The flags are set only after a complete read and before the event, so that a block which uses
  // the record finds the buffer valid and does not read it again.
  area->on_record = 1;
  area->buffer_valid = 1;
  area->deleted = area->record[0] == kDbfDeleted;
  DbfFireEvent(area, DbfEvent::kAfterRead);
  return 0;
}

namespace {
// DbfWriteRecord through a hook of the table's own (a driver's transfer),
// called after the seek, or of a record beyond what the file services reach.
[[gnu::noinline]] uint16_t WriteRecordHooked(DbfWorkArea* area, uint64_t offset) {
  uint16_t put = 0;
  if (offset + area->record_length < kFileSeekError &&
      FileSeek(area->table_file, int32_t(uint32_t(offset)), 0) == offset) {
    put = area->write_hook(area->table_file, area->record, uint16_t(area->record_length));
  }
  if (put != area->record_length) return DbfTableWriteError(area);
  area->table_dirty = 1;
  DbfFireEvent(area, DbfEvent::kAfterWrite);
  return 0;
}
}  // namespace
uint16_t DbfWriteRecord(DbfWorkArea* area) {
  const uint64_t offset = RecordOffset(area, area->record_no);
  // A record out of range goes to the hooked path as well: the test there fails, put stays 0 and a
  // write error follows, where FileWriteAt would have been given a truncated offset.
  if (area->write_hook != FileWrite || offset + area->record_length >= kFileSeekError) {
    return WriteRecordHooked(area, offset);
  }
  // The plain write seeks and writes in one call.
  if (FileWriteAt(area->table_file, uint32_t(offset), area->record, uint16_t(area->record_length)) !=
      area->record_length) {
    return DbfTableWriteError(area);
  }
  area->table_dirty = 1;
  DbfFireEvent(area, DbfEvent::kAfterWrite);
  return 0;
}

// Moves to related records are put off until someone needs the record; this carries out the one
// that is waiting, if there is one.
uint16_t DbfResolve(DbfWorkArea* area) {
  return area->pending_relation != nullptr ? area->methods->ForceRelation(area) : 0;
}

uint16_t DbfResolveAndReadSlow(DbfWorkArea* area) {
  // The relation comes first because it may change the current record, and with it whether the
  // buffer is valid.
  if (uint16_t status = DbfResolve(area)) return status;
  return area->buffer_valid ? 0 : DbfReadRecord(area);
}

// --- opening ----------------------------------------------------------------------------
FHANDLE DbfOpenTableFile(DbfWorkArea* area, const char* name, const char* extension, bool is_table,
                         uint16_t mode, uint16_t sub_code) {
  char* remembered = is_table ? area->table_name : area->memo_name;
  // Each round starts with a fresh error record and reports its number in tries. Only the answer 1
  // from the Error method tries again.
  for (uint16_t tries = 1;; ++tries) {
    ErrorRecord record{};
    FHANDLE h = OpenFileInPath(name, extension, mode, nullptr, &record);
    // The name is copied into the area, which outlives this call, and the error record is then
    // pointed at that copy.
    if (record.file_name != nullptr) {
      size_t n = strnlen(record.file_name, kPathMax);
      std::memcpy(remembered, record.file_name, n);
      remembered[n] = '\0';
    }
    if (h != kNoHandle) return h;
    record.severity = 2;
    record.sub_code = sub_code;
    record.flags = ErrorFlag::kRetry | ErrorFlag::kDefault;
    record.tries = tries;
    record.file_name = remembered;
    if (area->methods->Error(area, &record) != 1) return kNoHandle;
  }
}

// A base name longer than kRddNameMax is cut; out needs room for one byte more, the NUL.
void AliasFromFileName(const char* path, char* out) {
  char name[kPathPartMax + 1];
  SplitPath(path, nullptr, nullptr, name, nullptr);
  size_t n = strnlen(name, kRddNameMax);
  std::memcpy(out, name, n);
  out[n] = '\0';
}

// --- locks ------------------------------------------------------------------------------
bool LockRegionRetry(FHANDLE h, uint32_t offset, uint32_t length, uint16_t tries) {
  // Sleeps between attempts only: 3 tries sleep at most twice, and 0 tries fail without asking for
  // the lock.
  for (uint16_t i = 0; i < tries; ++i) {
    if (i > 0) platform::Sleep(1);
    if (FileLock(h, offset, length, 0)) return true;
  }
  return false;
}

// Waits without limit, calling IdleProcess between attempts. The header's byte is kDbfLockBase
// itself and record n uses kDbfLockBase + n, so the two never meet, as records start at 1.
void DbfLockHeader(DbfWorkArea* area) {
  while (!FileLock(area->table_file, kDbfLockBase, 1, 0)) IdleProcess();
}

void DbfUnlockHeader(DbfWorkArea* area) { (void)FileLock(area->table_file, kDbfLockBase, 1, 1); }

namespace {
bool InLockList(const DbfWorkArea* area, uint32_t record) {
  for (uint16_t i = 0; i < area->lock_count; ++i) {
    if (area->locks[i] == record) return true;
  }
  return false;
}

}  // namespace

// Only keeps the list; the caller must already hold the record's byte and has to release it when
// this returns false.
bool DbfLockListAdd(DbfWorkArea* area, uint32_t record) {
  if (area->lock_count == area->lock_capacity) {
    if (area->lock_capacity == UINT16_MAX) return false;
    // Grows 0, 8, 16 and so on; 32768 would double to 65536 and is held at 65535, the most a
    // 16-bit count can express.
    uint32_t grown = area->lock_capacity < 8 ? 8u : area->lock_capacity * 2u;
    if (grown > UINT16_MAX) grown = UINT16_MAX;
    area->locks = static_cast<uint32_t*>(MemRealloc(area->locks, grown * sizeof(uint32_t)));
    area->lock_capacity = uint16_t(grown);
  }
  area->locks[area->lock_count++] = record;
  return true;
}

namespace {

// The buffer is read again on next use, or the phantom record rebuilt.
uint16_t Refresh(DbfWorkArea* area) {
  if (!area->on_record) return area->methods->GoToRecord(area, area->record_no);
  area->buffer_valid = 0;
  return 0;
}
}  // namespace

bool DbfLockRecordByte(DbfWorkArea* area, uint32_t record) {
  return FileLock(area->table_file, kDbfLockBase + record, 1, 0) != 0;
}

void DbfUnlockRecordByte(DbfWorkArea* area, uint32_t record) {
  (void)FileLock(area->table_file, kDbfLockBase + record, 1, 1);
}

void DbfReleaseRecordLocks(DbfWorkArea* area) {
  while (area->lock_count > 0) DbfUnlockRecordByte(area, area->locks[--area->lock_count]);
}

// Releases the byte and closes the gap, keeping the order. Removing 9 from {5, 9, 12} moves 3 - 1
// - 1 = 1 entry. A record not in the list is left alone, byte included.
void DbfLockListRemove(DbfWorkArea* area, uint32_t record) {
  for (uint16_t i = 0; i < area->lock_count; ++i) {
    if (area->locks[i] != record) continue;
    DbfUnlockRecordByte(area, record);
    std::memmove(area->locks + i, area->locks + i + 1, (area->lock_count - i - 1) * sizeof(uint32_t));
    --area->lock_count;
    return;
  }
}

// The return value is an error status, while info->result tells whether the lock is held: a record
// locked by someone else gives result 0 without raising an error here. A record number of 0 means
// the current record.
uint16_t DbfLockRecord(DbfWorkArea* area, LockInfo* info) {
  info->result = 0;
  if (uint16_t status = DbfResolve(area)) return status;
  uint32_t record = info->record != 0 ? info->record : area->record_no;
  // Another process may have appended since the count was taken, so a number beyond it is checked
  // against the file's size first.
  if (info->record != 0 && area->shared && record > area->record_count)
    area->record_count = DbfRecCount(area);
  if (record == 0 || record > area->record_count) return 0;
  // An unshared table needs no lock, and a record already listed is not locked twice.
  if (!area->shared || InLockList(area, record)) {
    info->result = 1;
    return 0;
  }
  // A change in the buffer is written before any lock goes, so that it is
  // neither lost nor written without its lock.
  if (uint16_t status = area->methods->GoCold(area)) return status;
  if (info->kind == LockKind::kRecordOnly) {
    if (area->file_locked) {
      (void)FileLock(area->table_file, kDbfFileLockOffset, kDbfFileLockLength, 1);
      area->file_locked = 0;
    }
    // The new byte is taken before the old record locks go, so a refusal leaves those in place.
    if (!DbfLockRecordByte(area, record)) return Refresh(area);
    DbfReleaseRecordLocks(area);
  } else if (!DbfLockRecordByte(area, record)) {
    return Refresh(area);
  }
  if (!DbfLockListAdd(area, record)) {
    DbfUnlockRecordByte(area, record);
    return Refresh(area);
  }
  info->result = 1;
  // Others could change the record until the lock was granted, so the buffer's copy can no longer
  // be relied on.
  return Refresh(area);
}

// Takes one range in place of single record locks. The area's own record locks are released before
// the attempt, so after a refusal it holds neither kind.
uint16_t DbfLockFile(DbfWorkArea* area, LockInfo* info) {
  if (!area->shared || area->file_locked) {
    info->result = 1;
    return 0;
  }
  if (uint16_t status = DbfResolve(area)) return status;
  if (area->lock_count > 0) {
    if (uint16_t status = area->methods->GoCold(area)) return status;
    DbfReleaseRecordLocks(area);
  } else if (uint16_t status = area->methods->GoCold(area)) {
    return status;
  }
  area->file_locked = FileLock(area->table_file, kDbfFileLockOffset, kDbfFileLockLength, 0) != 0;
  info->result = int32_t(area->file_locked);
  return Refresh(area);
}

}  // namespace lv
