// The DBF driver's method table and module entry, with the slots that
// mostly defer to the root: Info, relations, filters and transfers.
#include <cstring>

#include "db/dbf/dbf.h"
#include "rtl/text.h"
#include "vm/api.h"
#include "vm/gc.h"

namespace lv {

// Slots of dbf_records.cpp and dbf_table.cpp.
uint16_t DbfBof(WorkArea*, uint16_t*);
uint16_t DbfEof(WorkArea*, uint16_t*);
uint16_t DbfFound(WorkArea*, uint16_t*);
uint16_t DbfGoBottom(WorkArea*);
uint16_t DbfGoToRecord(WorkArea*, uint32_t);
uint16_t DbfGoTo(WorkArea*, const Item*);
uint16_t DbfGoTop(WorkArea*);
uint16_t DbfSkip(WorkArea*, int32_t);
uint16_t DbfSkipRaw(WorkArea*, int32_t);
uint16_t DbfAddField(WorkArea*, const FieldDef*);
uint16_t DbfAppend(WorkArea*, uint16_t);
uint16_t DbfDelete(WorkArea*);
uint16_t DbfDeleted(WorkArea*, uint16_t*);
uint16_t DbfFlush(WorkArea*);
uint16_t DbfGetRecord(WorkArea*, uint8_t**);
uint16_t DbfGetValue(WorkArea*, uint16_t, Item*);
uint16_t DbfGetVarLen(WorkArea*, uint16_t, uint32_t*);
uint16_t DbfGoCold(WorkArea*);
uint16_t DbfGoHot(WorkArea*);
uint16_t DbfPutRecord(WorkArea*, const uint8_t*);
uint16_t DbfPutValue(WorkArea*, uint16_t, const Item*);
uint16_t DbfRecall(WorkArea*);
uint16_t DbfRecCountSlot(WorkArea*, uint32_t*);
uint16_t DbfRecNo(WorkArea*, Item*);
uint16_t DbfSetFieldExtent(WorkArea*, uint16_t);
uint16_t DbfClose(WorkArea*);
uint16_t DbfCreate(WorkArea*, const OpenInfo*);
uint16_t DbfNewArea(WorkArea*);
uint16_t DbfOpen(WorkArea*, const OpenInfo*);
uint16_t DbfRelease(WorkArea*);
uint16_t DbfStructSize(WorkArea*, uint16_t*);
uint16_t DbfSysName(WorkArea*, std::span<char>);
uint16_t DbfPack(WorkArea*);
uint16_t DbfZap(WorkArea*);
uint16_t DbfLock(WorkArea*, LockInfo*);
uint16_t DbfUnlock(WorkArea*, uint32_t);
uint16_t DbfSort(WorkArea*, const SortInfo*);

namespace {

// Answers from the area's own state; a code not listed here goes on to the parent driver's Info.
uint16_t DbfInfo(WorkArea* a, uint16_t code, Item* out) {
  DbfWorkArea* area = AsDbf(a);
  switch (code) {
    // DbfTransfer puts code 2 to its target and copies whole records only when the answer is true.
    case 1:
    case 2:
      out->SetLogical(true);
      return 0;
    case 3:
      out->SetInt(int32_t(area->header_length));
      return 0;
    case 4: {
      // The header keeps the year's last two digits; below 80 they are
      // read as this century.
      int year = area->header.bytes[1];
      // Byte 24 gives 2024 and 79 gives 2079, while 80 gives 1980 and 95 gives 1995.
      year += year < 80 ? 2000 : 1900;
      out->SetDate(YmdToJulian(year, area->header.bytes[2], area->header.bytes[3]));
      return 0;
    }
    case 7:
      out->SetInt(int32_t(area->record_length));
      return 0;
    case 8: {
      (void)ArrayNewInto(out, area->lock_count);
      // Array elements count from 1 and the lock list from 0, so locks[0] goes to element 1.
      for (uint16_t i = 0; i < area->lock_count; ++i)
        ArrayElement(out, i + 1u)->SetInt(int32_t(area->locks[i]));
      return 0;
    }
    case 9:
      StringNew(out, ".dbf");
      return 0;
    case 20:
      out->SetLogical(area->file_locked != 0);
      return 0;
    case 23:
      out->SetInt(area->table_file);
      return 0;
    case 31:
      out->SetInt(area->lock_count);
      return 0;
    case 32:
      out->SetLogical(area->buffer_valid != 0);
      return 0;
    case 36:
      out->SetLogical(area->shared != 0);
      return 0;
    case 101:
      StringNew(out, "3.19");
      return 0;
    default:
      return DbfSuper.Info(a, code, out);
  }
}

// Carries out the move that DbfChildSync left waiting: evaluates the relation's expression and
// goes to the record it names.
uint16_t DbfForceRelation(WorkArea* a) {
  DbfWorkArea* area = AsDbf(a);
  RelationInfo* relation = area->pending_relation;
  if (relation == nullptr) return 0;
  // Cleared before the evaluation and the move, so that a DbfResolve reached from either finds
  // nothing waiting and does not come back here.
  area->pending_relation = nullptr;
  // Stays 0 when the evaluation fails, the parent is at its end, or the result is not a number or
  // not above 0. The move is still made then, so the area does not stay on the record of an
  // earlier parent position.
  uint32_t record = 0;
  if (a->methods->RelationEval(a, relation) == 0 && !relation->parent->eof && a->result->IsNumeric()) {
    int32_t n = ItemGetLong(a->result);
    record = n > 0 ? uint32_t(n) : 0;
  }
  uint16_t status = a->methods->GoToRecord(a, record);
  // The relation acts as a lookup: found tells whether the move ended on a real record.
  a->found = area->on_record;
  a->bof = 0;
  return status;
}

// Only notes the relation; the move itself waits for DbfResolve, so a parent that skips over many
// records costs no reads here. A changed buffer is written first, while the area still stands on
// its record. The area's own children are then told, since their position depends on this one.
uint16_t DbfChildSync(WorkArea* a, RelationInfo* relation) {
  if (uint16_t status = a->methods->GoCold(a)) return status;
  AsDbf(a)->pending_relation = relation;
  return a->methods->SyncChildren(a);
}

// Calls ChildSync through the method table, so a driver built on this one gets its own version. If
// that fails, the parent driver's ChildStart is not called.
uint16_t DbfChildStart(WorkArea* a, RelationInfo* relation) {
  if (uint16_t status = a->methods->ChildSync(a, relation)) return status;
  return DbfSuper.ChildStart(a, relation);
}

uint16_t DbfChildEnd(WorkArea* a, RelationInfo* relation) {
  // A waiting move that belongs to the ending relation is made now; otherwise pending_relation
  // would still point to it afterwards.
  if (AsDbf(a)->pending_relation == relation) {
    if (uint16_t status = a->methods->ForceRelation(a)) return status;
  }
  return DbfSuper.ChildEnd(a, relation);
}

// The waiting move is made under the old filter before the new one is set.
uint16_t DbfSetFilter(WorkArea* a, const FilterInfo* filter) {
  if (uint16_t status = DbfResolve(AsDbf(a))) return status;
  return DbfSuper.SetFilter(a, filter);
}

}  // namespace

// Compares count, kind, length and decimals in field order; names do not matter, as only the bytes
// must line up. Fields that DbfIsNumberField accepts count as one kind, so their types may differ.
// A C field of 10 against one of 12 ends the comparison with false.
bool DbfSameLayout(const WorkArea* source, const WorkArea* target) {
  if (source->field_count != target->field_count) return false;
  for (uint16_t i = 0; i < source->field_count; ++i) {
    const AreaField& s = source->fields[i];
    const AreaField& t = target->fields[i];
    const bool same_kind =
        DbfIsNumberField(s) ? DbfIsNumberField(t) : s.type == t.type && !DbfIsNumberField(t);
    if (!same_kind || s.length != t.length || s.decimals != t.decimals) return false;
  }
  return true;
}

bool DbfHasMemoFields(const WorkArea* area) {
  for (uint16_t i = 0; i < area->field_count; ++i) {
    if (area->fields[i].type == FieldType::kMemo) return true;
  }
  return false;
}

namespace {

// Decides once, before the transfer starts, whether records can be copied as raw bytes, and leaves
// the loop over the records to the parent driver.
uint16_t DbfTransfer(WorkArea* a, TransferInfo* info) {
  if (uint16_t status = DbfResolve(AsDbf(a))) return status;
  // A whole record goes only where its bytes mean the same: memo links
  // (a table without its memo file has them too) would point into the
  // target's memo file, and another layout would take bytes of other
  // fields or beyond the record.
  if ((info->flags & TransferFlag::kWholeRecordsAllowed) && !AsDbf(a)->has_memo && !DbfHasMemoFields(a) &&
      DbfSameLayout(a, info->target)) {
    Item answer{};
    // The target has the last word. An error or an answer that is not logical leaves the flag
    // unset, and the parent driver then transfers without whole records.
    if (info->target->methods->Info(info->target, 2, &answer) == 0 && answer.IsLogical() &&
        answer.v.logical) {
      info->flags |= TransferFlag::kWholeRecords;
    }
  }
  return DbfSuper.Transfer(a, info);
}

// Without the flag that DbfTransfer sets, the parent driver transfers the record. With it, the
// source's buffer is passed on in one piece.
uint16_t DbfTransferRecord(WorkArea* a, TransferInfo* info) {
  if (!(info->flags & TransferFlag::kWholeRecords)) return DbfSuper.TransferRecord(a, info);
  DbfWorkArea* area = AsDbf(a);
  WorkArea* target = info->target;
  // The target needs a new current record before PutRecord can fill it. The source is read next,
  // since its buffer may be stale or a relation waiting.
  if (uint16_t status = target->methods->Append(target, 1)) return status;
  if (uint16_t status = DbfResolveAndRead(area)) return status;
  if (uint16_t status = target->methods->PutRecord(target, area->record)) return status;
  // The deleted state is passed on through the target's own Delete, so the target's driver takes
  // part in the change.
  return area->deleted ? target->methods->Delete(target) : 0;
}

// A null table asks for the slot count only. Otherwise the table is built from DbfMethods, and
// DbfSuper is handed over to receive the parent's slots.
uint16_t DbfGetFuncTable(uint16_t* count, RddMethodTable* table) {
  *count = kRddSlotCount;
  return table != nullptr ? BuildMethodTable(table, DbfMethods, &DbfSuper, nullptr) : 0;
}

uint16_t DbfModuleInit(uint32_t, uint32_t, uint32_t, uint32_t) { return 1; }

// The first byte is the length of the name that follows, with no NUL at the end: 3 for this one
// and 12 for the next. It must change along with the letters.
constexpr uint8_t kModuleName[] = {3, 'D', 'B', 'F'};
constexpr uint8_t kExportName[] = {12, 'G', 'E', 'T', 'F', 'U', 'N', 'C', 'T', 'A', 'B', 'L', 'E'};

// A slot that is not assigned here stays null in DbfMethods, so a new DBF method takes effect only
// once it has its line below.
RddMethodTable MakeTable() {
  RddMethodTable t{};
  t.Bof = DbfBof;
  t.Eof = DbfEof;
  t.Found = DbfFound;
  t.GoBottom = DbfGoBottom;
  t.GoToRecord = DbfGoToRecord;
  t.GoTo = DbfGoTo;
  t.GoTop = DbfGoTop;
  t.Skip = DbfSkip;
  t.SkipRaw = DbfSkipRaw;
  t.AddField = DbfAddField;
  t.Append = DbfAppend;
  t.Delete = DbfDelete;
  t.Deleted = DbfDeleted;
  t.Flush = DbfFlush;
  t.GetRecord = DbfGetRecord;
  t.GetValue = DbfGetValue;
  t.GetVarLen = DbfGetVarLen;
  t.GoCold = DbfGoCold;
  t.GoHot = DbfGoHot;
  t.PutRecord = DbfPutRecord;
  t.PutValue = DbfPutValue;
  t.Recall = DbfRecall;
  t.RecCount = DbfRecCountSlot;
  t.RecNo = DbfRecNo;
  t.SetFieldExtent = DbfSetFieldExtent;
  t.Close = DbfClose;
  t.Create = DbfCreate;
  t.Info = DbfInfo;
  t.NewArea = DbfNewArea;
  t.Open = DbfOpen;
  t.Release = DbfRelease;
  t.StructSize = DbfStructSize;
  t.SysName = DbfSysName;
  t.Pack = DbfPack;
  t.Zap = DbfZap;
  t.Sort = DbfSort;
  t.Transfer = DbfTransfer;
  t.TransferRecord = DbfTransferRecord;
  t.ChildEnd = DbfChildEnd;
  t.ChildStart = DbfChildStart;
  t.ChildSync = DbfChildSync;
  t.ForceRelation = DbfForceRelation;
  t.SetFilter = DbfSetFilter;
  t.Lock = DbfLock;
  t.Unlock = DbfUnlock;
  return t;
}

}  // namespace

const RddMethodTable DbfMethods = MakeTable();
// Empty at start. The methods above call through it without a test, so it must be filled before an
// area uses them.
RddMethodTable DbfSuper = {};
const RddModuleEntry kDbfModuleEntry = {kModuleName,     DbfModuleInit, 1,      kExportName,
                                        DbfGetFuncTable, nullptr,       nullptr};

}  // namespace lv
