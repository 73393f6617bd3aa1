// The FXDBF driver's slots: only where it differs from DBF. Tables with
// memo fields carry the version byte F5h and an FPT file; F fields are
// numbers; the header lock gives up after a timeout. Open, Flush and Close
// are DBF's own code, told these differences by kFxFormat.
#include "db/fxdbf/fxdbf.h"

#include <cstring>

#include "rtl/text.h"
#include "vm/api.h"
#include "vm/gc.h"
#include "vm/memory.h"
#include "vm/vm.h"

namespace lv {

namespace {

constexpr uint16_t kInfoPath = 10;
constexpr uint16_t kInfoMemoExt = 37;
constexpr uint16_t kInfoMemoHandle = 38;
constexpr uint16_t kInfoBlockSize = 39;

// An F field: type 0 with the letter F, as the driver reads an F
// descriptor. A structure's "F" column is a plain number (type N with the
// letter), which DBF's routes write, read and describe as "N".
bool IsFloat(const AreaField& f) { return f.type == FieldType::kOther && f.type_ext == kFxLetterFloat; }

uint16_t Raise(FxDbfWorkArea* area, uint16_t gen, uint16_t sub, uint16_t os, const char* file) {
  DbfSetError(gen, sub, os, 0, file);
  uint16_t status = DbfRaiseError(area);
  return status != 0 ? status : 1;
}
uint16_t Corrupt(FxDbfWorkArea* area, const char* file) {
  return Raise(area, DbfGenCode::kCorrupt, DbfError::kCorrupt, 0, file);
}

// An FPT status as the driver reports it.
uint16_t MemoStatus(FxDbfWorkArea* area, FptStatus status) {
  switch (status) {
    case FptStatus::kOk:
      return 0;
    case FptStatus::kCorrupt:
      return Corrupt(area, area->memo_name);
    case FptStatus::kReadFailed:
      return Raise(area, DbfGenCode::kRead, DbfError::kRead, FileError(), area->memo_name);
    case FptStatus::kWriteFailed:
    case FptStatus::kNoLock:
      return Raise(area, DbfGenCode::kWrite, DbfError::kWrite, FileError(), area->memo_name);
    case FptStatus::kUnwind:
      return kUnwind;
  }
  return 1;
}

bool HasMemoFile(const FxDbfWorkArea* area) { return area->has_memo && area->memo_file != kNoHandle; }

void KeepPath(FxDbfWorkArea* area) {
  MemFree(area->path);
  size_t n = strnlen(area->table_name, kPathMax);
  area->path = static_cast<char*>(MemAlloc(n + 1));
  std::memcpy(area->path, area->table_name, n);
  area->path[n] = '\0';
}

// What FXDBF adds to DBF's open: the path, and the memo file's block size.
uint16_t Opened(DbfWorkArea* a) {
  FxDbfWorkArea* area = static_cast<FxDbfWorkArea*>(a);
  KeepPath(area);
  if (!HasMemoFile(area)) return 0;
  uint16_t size = 0;
  if (FptReadBlockSize(area->memo_file, &size) != FptStatus::kOk) return Corrupt(area, area->memo_name);
  area->block_size = size;
  return 0;
}

// A loaded free-block table goes back to the memo file before it closes.
uint16_t Closing(DbfWorkArea* a) {
  FxDbfWorkArea* area = static_cast<FxDbfWorkArea*>(a);
  return area->fpt_header != nullptr ? MemoStatus(area, FptCloseHeader(FxMemoFile(area))) : 0;
}

uint16_t ReadHeader(DbfWorkArea* a) { return FxReadHeader(static_cast<FxDbfWorkArea*>(a)); }
uint16_t WriteHeader(DbfWorkArea* a) { return FxWriteHeader(static_cast<FxDbfWorkArea*>(a)); }
uint16_t LockHeader(DbfWorkArea* a) { return FxLockHeader(static_cast<FxDbfWorkArea*>(a)); }
void UnlockHeader(DbfWorkArea* a) { FxUnlockHeader(static_cast<FxDbfWorkArea*>(a)); }

// FXDBF's tables: FPT memos under version F5h, F fields, a memo field only
// with its memo file, and the header lock with a timeout.
bool WriteNewMemo(DbfWorkArea* a) {
  FxDbfWorkArea* area = static_cast<FxDbfWorkArea*>(a);
  area->block_size = kFptDefaultBlockSize;
  return FptWriteNewFile(area->memo_file, area->block_size) == FptStatus::kOk;
}

const DbfFormat kFxFormat = {
    .memo_version = kFxVersionWithMemo,
    .memo_extension = ".fpt",
    .memo_link = kFptLinkLength,
    .float_fields = true,
    .memo_needs_file = true,
    .read_header = ReadHeader,
    .write_header = WriteHeader,
    .lock_header = LockHeader,
    .unlock_header = UnlockHeader,
    .opened = Opened,
    .closing = Closing,
    .is_float = IsFloat,
    .write_new_memo = WriteNewMemo,
};

uint16_t ResolveAndRead(FxDbfWorkArea* area) {
  if (uint16_t status = DbfResolve(area)) return status;
  return area->buffer_valid ? 0 : FxReadRecord(area);
}

// --- slots ---------------------------------------------------------------------------
uint16_t FxAddField(WorkArea* a, const FieldDef* def) {
  FieldDef field = *def;
  if (field.type_ext == 'f') field.type_ext = kFxLetterFloat;
  return FxDbfSuper.AddField(a, &field);
}

uint16_t FxGetValue(WorkArea* a, uint16_t field, Item* item) {
  FxDbfWorkArea* area = AsFxDbf(a);
  if (uint16_t status = ResolveAndRead(area)) return status;
  if (field < a->field_count && IsFloat(a->fields[field])) {
    const AreaField& f = a->fields[field];
    const char* text = reinterpret_cast<const char*>(area->record + area->field_offsets[field]);
    item->SetDouble(TextToNumber(std::string_view(text, f.length)), f.length, f.decimals);
    return 0;
  }
  if (field >= a->field_count || a->fields[field].type != FieldType::kMemo)
    return FxDbfSuper.GetValue(a, field, item);
  uint32_t capacity = item->IsString() ? item->StrLen() : 0;
  if (!HasMemoFile(area) || capacity == 0) return 0;
  uint32_t offset = area->field_offsets[field];
  uint32_t block = FptParseLink({area->record + offset, a->fields[field].length});
  if (block == 0) return 0;
  uint32_t count = 0;
  return MemoStatus(area, FptReadMemo(FxMemoFile(area), block, {ItemNode(item)->text, capacity}, &count));
}

uint16_t FxGetVarLen(WorkArea* a, uint16_t field, uint32_t* length) {
  FxDbfWorkArea* area = AsFxDbf(a);
  *length = 0;
  if (uint16_t status = ResolveAndRead(area)) return status;
  if (!HasMemoFile(area) || field >= a->field_count) return 0;
  uint32_t block = FptParseLink({area->record + area->field_offsets[field], a->fields[field].length});
  return MemoStatus(area, FptMemoLength(FxMemoFile(area), block, length));
}

// A float field given a number, or a memo field given a string: the two
// stores that this format makes itself.
[[gnu::noinline]] uint16_t FxPutOwnValue(WorkArea* a, uint16_t field, const Item* value, bool is_float) {
  FxDbfWorkArea* area = AsFxDbf(a);
  const AreaField& f = a->fields[field];
  if (uint16_t status = ResolveAndRead(area)) return status;
  if (!area->on_record) return 0;
  if (!area->hot) {
    if (uint16_t status = a->methods->GoHot(a)) return status;
  }
  uint8_t* out = area->record + area->field_offsets[field];
  if (is_float) {
    std::span<char> dst(reinterpret_cast<char*>(out), f.length);
    if (value->IsInteger()) {
      FormatLong(value->v.i, f.length, f.decimals, dst);
    } else {
      FormatDouble(value->v.d, f.length, f.decimals, dst);
    }
    if (dst[0] == '*') {
      DbfSetError(DbfGenCode::kDataWidth, DbfError::kDataWidth, 0, ErrorFlag::kDefault, nullptr);
      return DbfRaiseError(area);
    }
    return 0;
  }
  std::span<const char> text(ItemString(value), value->StrLen());
  uint32_t block = 0;
  if (HasMemoFile(area) && !text.empty()) {
    uint32_t old = FptParseLink({out, f.length});
    if (old == 0xFFFFFFFFu) old = 0;  // a damaged link is not reused
    FptStatus status = FptWriteMemo(FxMemoFile(area), old, text, kFptTypeText, &block);
    if (status != FptStatus::kOk) return MemoStatus(area, status);  // the field keeps its memo
  }
  FptFormatLink(block, {out, f.length});
  return 0;
}

// Every other store is the table's: the tests come first and the format's
// own work stays out of line, so that a character or number field costs
// only these tests more than the table's own store.
uint16_t FxPutValue(WorkArea* a, uint16_t field, const Item* value) {
  if (field >= a->field_count) return FxDbfSuper.PutValue(a, field, value);
  const AreaField& f = a->fields[field];
  const bool is_float = IsFloat(f) && value->IsNumeric();
  const bool is_memo = f.type == FieldType::kMemo && value->IsString();
  if (!is_float && !is_memo) return FxDbfSuper.PutValue(a, field, value);
  return FxPutOwnValue(a, field, value, is_float);
}

uint16_t FxFlush(WorkArea* a) { return DbfFlushAs(a, kFxFormat); }

uint16_t FxClose(WorkArea* a) {
  FxDbfWorkArea* area = AsFxDbf(a);
  const uint16_t status = DbfCloseAs(a, kFxFormat);
  MemFree(area->fpt_header);
  area->fpt_header = nullptr;
  MemFree(area->path);
  area->path = nullptr;
  return status;
}

uint16_t FxOpen(WorkArea* a, const OpenInfo* info) { return DbfOpenAs(a, info, kFxFormat); }

uint16_t FxCreate(WorkArea* a, const OpenInfo* info) {
  const uint16_t status = DbfCreateAs(a, info, kFxFormat);
  if (status == 0) KeepPath(AsFxDbf(a));
  return status;
}

uint16_t FxInfo(WorkArea* a, uint16_t code, Item* out) {
  FxDbfWorkArea* area = AsFxDbf(a);
  switch (code) {
    case kInfoPath:
      StringNew(out, area->path != nullptr ? area->path : "");
      return 0;
    case kInfoMemoExt:
      StringNew(out, ".fpt");
      return 0;
    case kInfoMemoHandle:
      out->SetInt(area->memo_file);
      return 0;
    case kInfoBlockSize:
      out->SetInt(kFptDefaultBlockSize);
      return 0;
    default:
      return FxDbfSuper.Info(a, code, out);
  }
}

uint16_t FxStructSize(WorkArea*, uint16_t* out) {
  *out = uint16_t(sizeof(FxDbfWorkArea));
  return 0;
}

uint16_t FxSysName(WorkArea*, std::span<char> out) {
  if (out.empty()) return 0;
  size_t n = out.size() - 1 < 5 ? out.size() - 1 : 5;
  std::memcpy(out.data(), "FXDBF", n);
  out[n] = '\0';
  return 0;
}

uint16_t FxZap(WorkArea* a) {
  FxDbfWorkArea* area = AsFxDbf(a);
  if (area->shared) return Raise(area, DbfGenCode::kExclusive, DbfError::kExclusive, 0, area->table_name);
  if (uint16_t status = a->methods->GoCold(a)) return status;
  if (uint16_t status = a->methods->GoToRecord(a, 0)) return status;
  area->header_dirty = 1;
  area->record_count = 0;
  if (!HasMemoFile(area)) return 0;
  return MemoStatus(area, FptZap(FxMemoFile(area)));
}

uint16_t FxGetFuncTable(uint16_t* count, RddMethodTable* table) {
  *count = kRddSlotCount;
  return table != nullptr ? BuildMethodTable(table, FxDbfMethods, &FxDbfSuper, "DBF") : 0;
}

uint16_t FxWep(uint16_t*, RddMethodTable*) { return RddWep("DBF"); }

uint16_t FxModuleInit(uint32_t, uint32_t, uint32_t, uint32_t) { return 1; }

constexpr uint8_t kModuleName[] = {5, 'F', 'X', 'D', 'B', 'F'};
constexpr uint8_t kExportName[] = {12, 'G', 'E', 'T', 'F', 'U', 'N', 'C', 'T', 'A', 'B', 'L', 'E'};
constexpr uint8_t kWepName[] = {3, 'W', 'E', 'P'};

RddMethodTable MakeTable() {
  RddMethodTable t{};
  t.AddField = FxAddField;
  t.Flush = FxFlush;
  t.GetValue = FxGetValue;
  t.GetVarLen = FxGetVarLen;
  t.PutValue = FxPutValue;
  t.Close = FxClose;
  t.Create = FxCreate;
  t.Info = FxInfo;
  t.Open = FxOpen;
  t.StructSize = FxStructSize;
  t.SysName = FxSysName;
  t.Zap = FxZap;
  return t;
}

}  // namespace

FptFile FxMemoFile(FxDbfWorkArea* area) {
  return FptFile{area->memo_file,   area->block_size, area->shared != 0, &area->fpt_header,
                 &area->memo_dirty, area->read_hook,  area->write_hook};
}

uint16_t FxReadHeader(FxDbfWorkArea* area) {
  if (FileSeek(area->table_file, 0, 0) != 0 ||
      FileRead(area->table_file, area->header.bytes, kDbfHeaderSize) != kDbfHeaderSize)
    return Corrupt(area, area->table_name);
  DbfHeaderInfo info = DbfDecodeHeader(area->header);
  // DBF's plausibility check knows 03h and 83h; F5h is checked as 83h.
  if (info.version == kFxVersionWithMemo) info.version = DbfVersion::kWithMemo;
  if (!DbfHeaderPlausible(info)) return Corrupt(area, area->table_name);
  area->header_length = info.header_length;
  area->record_length = info.record_length;
  area->record_count = info.record_count;
  return 0;
}

uint16_t FxWriteHeader(FxDbfWorkArea* area) { return DbfWriteHeaderVersion(area, kFxVersionWithMemo); }

uint16_t FxReadRecord(FxDbfWorkArea* area) {
  if (area->eof) {
    area->buffer_valid = 1;
    return 0;
  }
  if (area->shared && area->record_no > area->record_count) area->record_count = DbfRecCount(area);
  if (area->record_no > area->record_count) {
    area->buffer_valid = 1;
    area->eof = 1;
    return 0;
  }
  return DbfReadRecord(area);
}

uint16_t FxLockHeader(FxDbfWorkArea* area) {
  switch (LockRegionWithTimeout(area->table_file, kDbfLockBase, 1)) {
    case FptStatus::kOk:
      return 0;
    case FptStatus::kUnwind:
      return kUnwind;
    default:
      return Raise(area, DbfGenCode::kWrite, DbfError::kWrite, 0, area->table_name);
  }
}

void FxUnlockHeader(FxDbfWorkArea* area) { UnlockRegion(area->table_file, kDbfLockBase, 1); }

const RddMethodTable FxDbfMethods = MakeTable();
RddMethodTable FxDbfSuper = {};
const RddModuleEntry kFxDbfModuleEntry = {kModuleName,    FxModuleInit, 2,    kExportName,
                                          FxGetFuncTable, kWepName,     FxWep};

}  // namespace lv
