// The DBF driver's record slots: positioning, field values, and the
// changes that go through the record buffer (GoHot, GoCold, Append,
// Delete, Recall, PutRecord).
#include <cstring>

#include "db/dbf/dbf.h"
#include "db/dbf/dbt.h"
#include "rtl/settings.h"
#include "rtl/text.h"
#include "vm/api.h"
#include "vm/gc.h"
#include "vm/gc_node.h"
#include "vm/memory.h"

namespace lv {

namespace {

// Records the error for this table and returns DbfRaiseError's answer, which callers pass on as
// their own status.
uint16_t Raise(DbfWorkArea* area, uint16_t gen, uint16_t sub, uint16_t flags = 0) {
  DbfSetError(gen, sub, 0, flags, area->table_name);
  return DbfRaiseError(area);
}

uint16_t TypeError(DbfWorkArea* area) { return Raise(area, DbfGenCode::kDataType, DbfError::kDataType); }

// Only a shared table can grow from outside, so only then is the count taken anew. In exclusive
// use the count in memory is the right one: it already includes an appended record that has not
// been written yet.
void RefreshCount(DbfWorkArea* area) {
  if (area->shared) area->record_count = DbfRecCount(area);
}

}  // namespace

// --- flags and position ---------------------------------------------------------------
uint16_t DbfBof(WorkArea* a, uint16_t* out) {
  // A relation still pending may move this area, so it is resolved before the flag is read. DbfEof
  // and DbfFound do the same, and all three fill the output even when resolving fails.
  uint16_t status = DbfResolve(AsDbf(a));
  *out = uint16_t(a->bof);
  return status;
}

uint16_t DbfEof(WorkArea* a, uint16_t* out) {
  uint16_t status = DbfResolve(AsDbf(a));
  *out = uint16_t(a->eof);
  return status;
}

uint16_t DbfFound(WorkArea* a, uint16_t* out) {
  uint16_t status = DbfResolve(AsDbf(a));
  *out = uint16_t(a->found);
  return status;
}

// Moves to record n without reading it: buffer_valid is cleared and the bytes are fetched by the
// first method that calls DbfResolveAndRead. Any n outside 1 to record_count, 0 included, leads to
// a blank position after the last record.
uint16_t DbfGoToRecord(WorkArea* a, uint32_t n) {
  DbfWorkArea* area = AsDbf(a);
  // Changes to the old record are written first, while record_no and the buffer still belong to
  // it. A failed write leaves the area where it was.
  if (uint16_t status = a->methods->GoCold(a)) return status;
  // An explicit move replaces whatever position a pending relation would have given.
  area->pending_relation = nullptr;
  a->found = 0;
  if (area->record == nullptr) return 0;  // no table open
  // Another user may have added records since the last count, so a number past the known end is
  // checked against a fresh count before it is refused.
  if (area->shared && n > area->record_count) RefreshCount(area);
  if (n >= 1 && n <= area->record_count) {
    area->record_no = n;
    area->on_record = 1;
    a->bof = 0;
    a->eof = 0;
    area->buffer_valid = 0;
  } else {
    // With 10 records this position is number 11. Both bof and eof are set, and callers such as
    // DbfSkip clear the one that does not fit their direction.
    area->record_no = area->record_count + 1;
    area->on_record = 0;
    a->bof = 1;
    a->eof = 1;
    area->deleted = 0;
    // The blanks count as a valid buffer, so reading a field here gives an empty value without
    // touching the file.
    std::memset(area->record, ' ', area->record_length);
    area->buffer_valid = 1;
  }
  DbfFireEvent(area, DbfEvent::kAfterGoTo);
  return a->relations != nullptr ? a->methods->SyncChildren(a) : 0;
}

uint16_t DbfGoTo(WorkArea* a, const Item* item) {
  if (!item->IsNumeric()) return TypeError(AsDbf(a));
  int32_t n = ItemGetLong(item);
  // Negative numbers become 0, which GoToRecord treats as no record, instead of wrapping to a huge
  // unsigned number.
  return a->methods->GoToRecord(a, n > 0 ? uint32_t(n) : 0);
}

uint16_t DbfGoTop(WorkArea* a) {
  a->at_top = 1;
  a->at_bottom = 0;
  // On an empty table record 1 does not exist, so this ends in the blank position with eof set.
  if (uint16_t status = a->methods->GoToRecord(a, 1)) return status;
  return a->methods->SkipFilter(a, 1);
}

uint16_t DbfGoBottom(WorkArea* a) {
  DbfWorkArea* area = AsDbf(a);
  // Writing comes before the flags and the count change, so a failed write returns with both
  // untouched.
  if (uint16_t status = a->methods->GoCold(a)) return status;
  RefreshCount(area);
  a->at_top = 0;
  a->at_bottom = 1;
  // An empty table passes 0 here and lands in the blank position, as DbfGoTop does.
  if (uint16_t status = a->methods->GoToRecord(a, area->record_count)) return status;
  return a->methods->SkipFilter(a, -1);
}

uint16_t DbfSkipRaw(WorkArea* a, int32_t n) {
  DbfWorkArea* area = AsDbf(a);
  if (n == 0) {
    // Going to the current record again drops the buffer, so the record is read afresh. GoToRecord
    // also sets bof and eof, so the caller's flags are saved and put back.
    uint32_t bof = a->bof, eof = a->eof;
    uint16_t status = a->methods->GoToRecord(a, area->record_no);
    a->bof = bof;
    a->eof = eof;
    return status;
  }
  // The sum is made in 64 bits so that it cannot wrap. From record 3, a skip of -5 gives -2, which
  // is passed on as 0.
  int64_t target = int64_t(area->record_no) + n;
  return a->methods->GoToRecord(a, target < 1 || target > int64_t(UINT32_MAX) ? 0 : uint32_t(target));
}

uint16_t DbfSkip(WorkArea* a, int32_t n) {
  // The step counts from the position a pending relation gives, so that relation must be resolved
  // first.
  if (uint16_t status = DbfResolve(AsDbf(a))) return status;
  a->at_top = 0;
  a->at_bottom = 0;
  // Plain record arithmetic would count hidden records as steps. With SET DELETED on or a filter
  // set, and for a skip of 0, the base driver's Skip does the work.
  if (n == 0 || SetLogical(SetId::kDeleted) || a->filter_block != nullptr) return DbfSuper.Skip(a, n);
  uint16_t status = a->methods->SkipRaw(a, n);
  // A backward skip past the start left the area in the blank position. It goes to the top
  // instead, and bof is set again because GoTop's move cleared it: a skip of -1 from record 1
  // stays on record 1 with bof true.
  if (status == 0 && n < 0 && a->bof) {
    status = a->methods->GoTop(a);
    a->bof = 1;
  }
  // The blank position sets both flags, so the one opposite to the direction is cleared: running
  // off the end reports eof only.
  if (n < 0) a->eof = 0;
  if (n > 0) a->bof = 0;
  return status;
}

uint16_t DbfRecCountSlot(WorkArea* a, uint32_t* out) {
  RefreshCount(AsDbf(a));
  *out = AsDbf(a)->record_count;
  return 0;
}

uint16_t DbfRecNo(WorkArea* a, Item* item) {
  uint16_t status = DbfResolve(AsDbf(a));
  // An item that is not numeric is left as it is. After the last record the number is the record
  // count plus one.
  if (item->IsNumeric()) item->SetInt(int32_t(AsDbf(a)->record_no));
  return status;
}

// --- fields -------------------------------------------------------------------------
uint16_t DbfAddField(WorkArea* a, const FieldDef* def) {
  DbfWorkArea* area = AsDbf(a);
  // The lengths forced below go into a copy, so the caller's definition is unchanged.
  FieldDef field = *def;
  if (field.type == FieldType::kDate) field.length = 8;
  if (field.type == FieldType::kLogical) field.length = 1;
  if (field.type == FieldType::kMemo) field.length = kDbtLinkLength;
  // The field starts where the record ends so far, so the offset is taken before the length is
  // added. If the record is 1 byte long, a field of 10 gets offset 1 and the next one offset 11.
  if (a->field_count < a->field_capacity) area->field_offsets[a->field_count] = uint16_t(area->record_length);
  area->record_length += field.length;
  return DbfSuper.AddField(a, &field);
}

uint16_t DbfSetFieldExtent(WorkArea* a, uint16_t n) {
  DbfWorkArea* area = AsDbf(a);
  // The base goes first: if it fails, the old offsets are still in place.
  if (uint16_t status = DbfSuper.SetFieldExtent(a, n)) return status;
  MemFree(area->field_offsets);
  // The extra byte keeps the request above zero when n is 0. Old offsets are not carried over;
  // DbfAddField fills the new table.
  area->field_offsets = static_cast<uint16_t*>(MemAllocZero(n * sizeof(uint16_t) + 1));
  return 0;
}

// Reads a field into an item the caller has prepared: its type and, for text, its length decide
// how the value is stored.
uint16_t DbfGetValue(WorkArea* a, uint16_t field, Item* item) {
  DbfWorkArea* area = AsDbf(a);
  if (uint16_t status = DbfResolveAndRead(area)) return status;
  if (field >= a->field_count) return TypeError(area);
  const AreaField& f = a->fields[field];
  const char* text = reinterpret_cast<const char*>(area->record + area->field_offsets[field]);
  switch (f.type) {
    case FieldType::kNumeric: {
      double value = TextToNumber(std::string_view(text, f.length));
      // An integer item stays an integer only if the value is whole and fits 32 bits. A field
      // holding 42 is stored as 42, while 12.50 turns the item into a double that keeps its width
      // and decimals.
      if (item->IsInteger() && value >= INT32_MIN && value <= INT32_MAX && value == double(int32_t(value))) {
        item->v.i = int32_t(value);
      } else {
        uint16_t width = item->width, decimals = item->decimals;
        item->SetDouble(value, width, decimals);
      }
      return 0;
    }
    case FieldType::kDate:
      item->SetDate(DtosToJulian(std::string_view(text, 8)));
      return 0;
    case FieldType::kLogical:
      item->SetLogical(DbfLogicalTrue(uint8_t(text[0])));
      return 0;
    case FieldType::kCharacter:
      if (item->IsString() && item->StrLen() > 0) {
        // The text goes into the string the item already has, so the shorter of the two lengths
        // limits the copy. Bytes beyond the field's length are not changed.
        uint32_t n = item->StrLen() < f.length ? item->StrLen() : f.length;
        std::memcpy(ItemNode(item)->text, text, n);
      }
      return 0;
    case FieldType::kMemo:
      return DbtReadMemo(area, field, item);
    default:
      return TypeError(area);
  }
}

uint16_t DbfGetVarLen(WorkArea* a, uint16_t field, uint32_t* length) {
  return DbtMemoLength(AsDbf(a), field, length);
}

namespace {
[[gnu::noinline]] uint16_t PutValue(WorkArea* a, uint16_t field, const Item* value);
}  // namespace

// A text into a character field of a record that is read and hot (a
// second store into a record, every store after an append) needs none of
// the tests and calls of PutValue: the same copy and padding, at once.
uint16_t DbfPutValue(WorkArea* a, uint16_t field, const Item* value) {
  DbfWorkArea* area = AsDbf(a);
  // A hot record has already passed GoHot's lock and read-only tests or was just appended, so
  // neither is repeated here. Anything that fails one of these conditions goes to PutValue.
  if (area->pending_relation == nullptr && area->buffer_valid && area->on_record && area->hot &&
      field < a->field_count && value->IsString() && value->v.node != nullptr &&
      a->fields[field].type == FieldType::kCharacter) {
    const uint32_t length = a->fields[field].length;
    char* out = reinterpret_cast<char*>(area->record + area->field_offsets[field]);
    const uint32_t size = value->StrLen();
    const uint32_t n = size < length ? size : length;
    CopyNodeText(out, value->v.node->text, n);
    if (n < length) std::memset(out + n, ' ', length - n);
    return 0;
  }
  return PutValue(a, field, value);
}

namespace {
// Every store: a relation pending, a record to read, GoHot, the errors,
// memos, logicals, numbers and dates.
uint16_t PutValue(WorkArea* a, uint16_t field, const Item* value) {
  DbfWorkArea* area = AsDbf(a);
  if (uint16_t status = DbfResolveAndRead(area)) return status;
  // With no current record the store is dropped and still reports success.
  if (!area->on_record) return 0;
  if (!area->hot) {
    if (uint16_t status = a->methods->GoHot(a)) return status;
  }
  if (field >= a->field_count) return TypeError(area);
  const AreaField& f = a->fields[field];
  uint32_t offset = area->field_offsets[field];
  char* out = reinterpret_cast<char*>(area->record + offset);
  if (value->IsString()) {
    const char* bytes = value->v.node != nullptr ? value->v.node->text : ItemString(value);
    std::string_view text(bytes, value->StrLen());
    if (f.type == FieldType::kCharacter) {
      // Cut to the field, or padded with blanks (a text that fills the
      // field, as a key or a line made to its width does, needs none).
      const size_t n = text.size() < f.length ? text.size() : f.length;
      std::memcpy(out, text.data(), n);
      if (n < f.length) std::memset(out + n, ' ', f.length - n);
      return 0;
    }
    if (f.type != FieldType::kMemo) return TypeError(area);
    // Block 0 stays in the link when the text is empty or there is no memo file to write to.
    uint32_t block = 0;
    if (area->has_memo && area->memo_file != kNoHandle && !text.empty()) {
      uint32_t old = DbtFieldBlock(area, offset, f.length);
      // The link in the record changes only after the memo is written, so a failure leaves the old
      // link standing.
      if (uint16_t status = DbtWriteMemo(area, old, text.data(), uint32_t(text.size()), &block))
        return status;
    }
    DbtSetFieldBlock(area, offset, f.length, block);
    return 0;
  }
  if (value->IsLogical()) {
    if (f.type != FieldType::kLogical) return TypeError(area);
    out[0] = value->v.logical ? 'T' : 'F';
    return 0;
  }
  if (value->IsNumeric()) {
    if (f.type != FieldType::kNumeric) return TypeError(area);
    std::span<char> dst(out, f.length);
    if (value->IsInteger()) {
      FormatLong(value->v.i, f.length, f.decimals, dst);
    } else {
      FormatDouble(value->v.d, f.length, f.decimals, dst);
    }
    // A leading star is the formatter's sign that the number does not fit, as with 12345 in a
    // field of width 4.
    if (out[0] == '*') return Raise(area, DbfGenCode::kDataWidth, DbfError::kDataWidth, ErrorFlag::kDefault);
    return 0;
  }
  if (value->IsDate()) {
    if (f.type != FieldType::kDate) return TypeError(area);
    char digits[9];
    JulianToDtos(value->v.julian, digits);
    // Only the eight digits are copied, the width DbfAddField forces for date fields.
    std::memcpy(out, digits, 8);
    return 0;
  }
  return TypeError(area);
}
}  // namespace

// --- changes ---------------------------------------------------------------------------
uint16_t DbfGoHot(WorkArea* a) {
  DbfWorkArea* area = AsDbf(a);
  if (area->shared && !area->file_locked) {
    bool locked = false;
    // Without a file lock, the current record itself must be in this area's lock list; a lock on
    // another record does not count.
    for (uint16_t i = 0; i < area->lock_count && !locked; ++i) locked = area->locks[i] == area->record_no;
    if (!locked) return Raise(area, DbfGenCode::kUnlocked, DbfError::kUnlocked);
  }
  if (area->read_only) return Raise(area, DbfGenCode::kReadOnly, DbfError::kReadOnly);
  area->hot = 1;
  return 0;
}

uint16_t DbfGoCold(WorkArea* a) {
  DbfWorkArea* area = AsDbf(a);
  if (!area->hot) return 0;
  // The record stays hot when its write failed, so that a later GoCold
  // can still write it.
  if (uint16_t status = DbfWriteRecord(area)) return status;
  area->hot = 0;
  area->header_dirty = 1;
  // The mark is saved because it is cleared before the event is considered. The event is sent only
  // for a changed existing record that is not deleted; an append has already sent its own.
  bool appended = area->appended != 0;
  area->appended = 0;
  if (!appended && !area->deleted) DbfFireEvent(area, DbfEvent::kAfterGoCold);
  return 0;
}

uint16_t DbfPutRecord(WorkArea* a, const uint8_t* bytes) {
  DbfWorkArea* area = AsDbf(a);
  if (!area->hot) {
    if (uint16_t status = a->methods->GoHot(a)) return status;
  }
  // The bytes must hold a whole record of this table's layout, because record_length bytes are
  // copied unchecked.
  std::memcpy(area->record, bytes, area->record_length);
  // The first byte is the deletion mark, and the flag has to follow it.
  area->deleted = area->record[0] == kDbfDeleted;
  return 0;
}

uint16_t DbfGetRecord(WorkArea* a, uint8_t** out) {
  DbfWorkArea* area = AsDbf(a);
  *out = area->record;
  // The caller gets the area's own buffer, not a copy, so the next move or append overwrites it.
  // Its content counts only when this returns 0.
  return DbfResolveAndRead(area);
}

namespace {
uint16_t MarkRecord(WorkArea* a, bool deleted) {
  DbfWorkArea* area = AsDbf(a);
  if (uint16_t status = DbfResolveAndRead(area)) return status;
  if (!area->on_record) return 0;
  if (!area->hot) {
    if (uint16_t status = a->methods->GoHot(a)) return status;
  }
  // Mark and flag change together, in the buffer only; the file gets them at the next GoCold.
  area->record[0] = deleted ? kDbfDeleted : kDbfActive;
  area->deleted = deleted;
  if (deleted) DbfFireEvent(area, DbfEvent::kAfterDelete);
  return 0;
}
}  // namespace

uint16_t DbfDelete(WorkArea* a) { return MarkRecord(a, true); }
uint16_t DbfRecall(WorkArea* a) { return MarkRecord(a, false); }

uint16_t DbfDeleted(WorkArea* a, uint16_t* out) {
  // GoToRecord does not set the flag for an existing record, so the record must be read before the
  // flag means anything.
  uint16_t status = DbfResolveAndRead(AsDbf(a));
  *out = uint16_t(AsDbf(a)->deleted);
  return status;
}

namespace {
// The new blank record after the last, hot and not yet written, as the
// current record.
inline void AddBlankRecord(DbfWorkArea* area) {
  std::memset(area->record, ' ', area->record_length);
  area->buffer_valid = 1;
  // The count goes up first, since the new record's number is taken from it.
  area->record_count += 1;
  area->record_no = area->record_count;
  area->header_dirty = 1;
  area->hot = 1;
  area->appended = 1;
  area->on_record = 1;
  area->deleted = 0;
  area->bof = 0;
  area->eof = 0;
  area->found = 0;
}

// DbfAppend after the record went cold, in every case: read only, shared
// (the header lock, the new record's lock, its write while the lock holds)
// and a record beyond what the file services reach.
[[gnu::noinline]] uint16_t AppendCold(WorkArea* a, uint16_t release_locks) {
  DbfWorkArea* area = AsDbf(a);
  if (area->read_only) return Raise(area, DbfGenCode::kReadOnly, DbfError::kReadOnly);
  area->pending_relation = nullptr;
  if (area->shared) {
    if (area->lock_count > 0 && release_locks) DbfReleaseRecordLocks(area);
    for (uint16_t tries = 1;; ++tries) {
      // The header lock keeps others from appending while the number is chosen. On success it is
      // held until the record is written, so two users cannot both take number 11 after counting
      // 10 records.
      DbfLockHeader(area);
      area->record_count = DbfRecCount(area);
      uint32_t n = area->record_count + 1;
      // A file lock, or a lock already held on that number, covers the new record, and no further
      // lock is taken.
      bool held = area->file_locked != 0;
      for (uint16_t i = 0; i < area->lock_count && !held; ++i) held = area->locks[i] == n;
      bool got = held || DbfLockRecordByte(area, n);
      if (got && !held && !DbfLockListAdd(area, n)) {
        DbfUnlockRecordByte(area, n);  // a full lock list refuses like the lock
        got = false;
      }
      if (got) break;
      DbfSetError(DbfGenCode::kAppendLock, DbfError::kAppendLock, FileError(),
                  ErrorFlag::kRetry | ErrorFlag::kDefault, area->table_name);
      g_dbf_pending_error.tries = tries;
      // The header is released before the error is raised, so others are not blocked while a
      // handler decides.
      DbfUnlockHeader(area);
      uint16_t answer = DbfRaiseError(area);
      // Answer 1 means retry, and the loop counts again because the table may have grown
      // meanwhile. Any other answer ends the append.
      if (answer != 1) return answer;
    }
  }
  // The new record, and the end mark after it, must lie where a seek from
  // the start still reaches.
  uint64_t end = area->header_length + (uint64_t(area->record_count) + 1) * area->record_length;
  // A header of 97 bytes and 10 records of 50 bytes put the end at 97 + 11 * 50 = 647. The sum is
  // made in 64 bits, so a large table cannot wrap below the limit.
  if (end > kFileSeekReach) {
    if (area->shared) {
      DbfLockListRemove(area, area->record_count + 1);
      DbfUnlockHeader(area);
    }
    DbfSetError(DbfGenCode::kWrite, DbfError::kWrite, 0, 0, area->table_name);
    return DbfRaiseError(area);
  }
  AddBlankRecord(area);
  if (area->shared) {
    // The blank record is written at once so that others count it as soon as the header lock goes.
    // It stays hot, and the values stored next are written by GoCold.
    uint16_t status = DbfWriteRecord(area);
    DbfUnlockHeader(area);
    // The hot flag must be cleared before the move below, whose GoCold would otherwise try the
    // same write again.
    if (status != 0) {
      // Nothing reached the file: the record does not exist.
      area->hot = 0;
      area->appended = 0;
      area->record_count -= 1;
      // record_no still holds the failed record's number here; the move that follows changes it.
      DbfLockListRemove(area, area->record_no);
      (void)a->methods->GoToRecord(a, 0);
      return status;
    }
  }
  DbfFireEvent(area, DbfEvent::kAfterAppend);
  return 0;
}
}  // namespace

// The usual append, to a table used exclusively and writable, is
// AppendCold's steps for that case, with nothing to save around a call.
uint16_t DbfAppend(WorkArea* a, uint16_t release_locks) {
  DbfWorkArea* area = AsDbf(a);
  // The old record is written before the new one's blanks replace it in the buffer.
  if (uint16_t status = a->methods->GoCold(a)) return status;
  if (area->read_only || area->shared ||
      area->header_length + (uint64_t(area->record_count) + 1) * area->record_length > kFileSeekReach) {
    return AppendCold(a, release_locks);
  }
  area->pending_relation = nullptr;
  AddBlankRecord(area);
  DbfFireEvent(area, DbfEvent::kAfterAppend);
  return 0;
}

}  // namespace lv
