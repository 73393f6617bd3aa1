// The FXDBF driver: the DBF driver with memo texts in an FPT file (fpt.h),
// the version byte F5h for a table with one, numeric fields of type F, and
// a header lock that gives up after a timeout. Its own slots are AddField,
// Flush, GetValue, GetVarLen, PutValue, Close, Create, Info, Open,
// StructSize, SysName and Zap; every other slot is DBF's. It registers as
// a hidden driver (type 255) and is the parent of DBFCDX.
//
// Ownership. The area's full path is heap text from Open or Create until
// Close; the loaded FPT header (never loaded by the write path) is freed
// at Close and Zap.
#pragma once

#include <cstdint>

#include "db/dbf/dbf.h"
#include "db/fxdbf/fpt.h"

namespace lv {

inline constexpr uint8_t kFxVersionWithMemo = 0xF5;
inline constexpr uint16_t kFxLetterFloat = 'F';

struct FxDbfWorkArea : DbfWorkArea {
  char* path;             // the table's full path
  uint16_t block_size;    // of the memo file
  FptHeader* fpt_header;  // loaded free-block table, or null
};

[[nodiscard]] inline FxDbfWorkArea* AsFxDbf(WorkArea* area) { return static_cast<FxDbfWorkArea*>(area); }

// The driver's own slots, and DBF's resolved table once built.
extern const RddMethodTable FxDbfMethods;
extern RddMethodTable FxDbfSuper;
extern const RddModuleEntry kFxDbfModuleEntry;  // in the module table (drivers.def)

// The FPT file of an open area, for the FPT operations.
[[nodiscard]] FptFile FxMemoFile(FxDbfWorkArea* area);

// --- internal operations, for DBFCDX ------------------------------------------------
// Reads the table header; versions 03h, 83h and F5h pass, Open refuses 83h.
[[nodiscard]] uint16_t FxReadHeader(FxDbfWorkArea* area);
// Writes it with F5h when the table has a memo file; a failed write is
// error 1011.
[[nodiscard]] uint16_t FxWriteHeader(FxDbfWorkArea* area);
// The current record into the buffer; past the count it is the phantom
// record (eof), without an error.
[[nodiscard]] uint16_t FxReadRecord(FxDbfWorkArea* area);
// The header lock with the timeout of LockRegionWithTimeout: 0 when held,
// otherwise the status to return (the handler broke out).
[[nodiscard]] uint16_t FxLockHeader(FxDbfWorkArea* area);
void FxUnlockHeader(FxDbfWorkArea* area);

}  // namespace lv
