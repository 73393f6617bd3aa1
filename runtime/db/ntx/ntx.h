// The DBFNTX driver: DBF tables with one order per NTX file. It adds to
// DBF the list of open orders of an area (DbfWorkArea::orders, NtxIndex
// pointers from index 1), navigation in key order with scopes, seeking,
// key maintenance when records change, order creation and rebuilding, the
// order lock for shared files and order information. Everything else is
// DBF's.
//
// Ownership. The orders belong to the area from OrdListAdd or OrdCreate to
// OrdListClear or Close. The pending condition of ORDCONDSET is process
// state owned by the driver until the next OrdCreate or OrdListRebuild.
//
// Statuses are those of the method table: 0 success, otherwise the error
// system's answer (1 as a rule). A page or header write that comes back
// short is error 1011 (generic 24), never success; an update that meets a
// page it cannot read is error 1012 (generic 32), not the end of the
// program.
#pragma once

#include <cstdint>

#include "db/dbf/dbf.h"
#include "db/ntx/ntx_tree.h"

namespace lv {

extern const RddMethodTable DbfNtxMethods;
extern RddMethodTable DbfNtxSuper;  // DBF's resolved table
extern const RddModuleEntry kDbfNtxModuleEntry;

namespace NtxError {
inline constexpr uint16_t kOpen = 1003;
inline constexpr uint16_t kCreate = 1006;
inline constexpr uint16_t kWrite = 1011;
inline constexpr uint16_t kCorrupt = 1012;
inline constexpr uint16_t kDataType = 1020;
inline constexpr uint16_t kKeyLength = 1026;
inline constexpr uint16_t kTooMany = 1027;
inline constexpr uint16_t kLockBase = 1030;    // + kind when the file layer reports an error
inline constexpr uint16_t kLockNoCode = 1034;  // + kind otherwise
inline constexpr uint16_t kHeaderShort = 1137;
inline constexpr uint16_t kKeyMissing = 1210;
}  // namespace NtxError
namespace NtxGenCode {
inline constexpr uint16_t kWrite = 24;
inline constexpr uint16_t kTooMany = 31;
inline constexpr uint16_t kCorrupt = 32;
inline constexpr uint16_t kDataType = 33;
inline constexpr uint16_t kKeyLength = 34;
inline constexpr uint16_t kNoOrder = 36;
inline constexpr uint16_t kLock = 41;
}  // namespace NtxGenCode
namespace NtxFatal {
inline constexpr uint16_t kKeyEval = 1240;
inline constexpr uint16_t kKeyType = 1242;
}  // namespace NtxFatal
namespace NtxLockKind {
inline constexpr uint16_t kLock = 1;
inline constexpr uint16_t kUnlock = 4;
}  // namespace NtxLockKind

// The condition of the next OrdCreate, from ORDCONDSET.
struct NtxOrderCondition {
  uint8_t given;
  char* for_text;   // MemAlloc'd, or null
  Item* for_block;  // temporary items, or null
  Item* while_block;
  Item* eval_block;
  int32_t eval_interval;
  int32_t start_record;
  int32_t next;
  int32_t record;
  int32_t rest;
  int32_t descend;
  uint8_t scoped;
  uint8_t all;
};
extern NtxOrderCondition g_ntx_condition;
void NtxConditionClear();

[[nodiscard]] inline NtxIndex* NtxOrder(DbfWorkArea* area, uint16_t n) {
  return static_cast<NtxIndex*>(area->orders[n]);
}
// The controlling order, or null.
[[nodiscard]] inline NtxIndex* NtxCurrent(DbfWorkArea* area) {
  return area->order != 0 && area->order <= area->order_count ? NtxOrder(area, area->order) : nullptr;
}

// --- errors -----------------------------------------------------------------------------
// Raises (severity 2, subsystem DBFNTX) and answers the handler's answer;
// a failure that the handler let pass still answers non-zero.
[[nodiscard]] uint16_t NtxRaise(DbfWorkArea* area, uint16_t gen, uint16_t sub, uint16_t os, uint16_t flags,
                                const char* file);
// Error 1012 when an update of the order met a page it could not read,
// error 1011 when a write failed, since the last call (the flags are
// cleared); else 0.
[[nodiscard]] uint16_t NtxWriteStatus(DbfWorkArea* area, NtxIndex* index);

// --- the order lock (shared files only; exclusive files answer 0) ----------------------
// Takes the lock (nesting), re-reads the header head and forgets the
// position when another process changed the file. 0, or the failure.
[[nodiscard]] uint16_t NtxLockIndex(DbfWorkArea* area, NtxIndex* index);
[[nodiscard]] uint16_t NtxUnlockIndex(DbfWorkArea* area, NtxIndex* index);
// Holds one order's lock for the life of the guard.
class NtxOrderLock {
 public:
  NtxOrderLock(DbfWorkArea* area, NtxIndex* index) : area_(area), index_(index) {
    status_ = index != nullptr ? NtxLockIndex(area, index) : 0;
  }
  ~NtxOrderLock() {
    if (index_ != nullptr && status_ == 0) (void)NtxUnlockIndex(area_, index_);
  }
  NtxOrderLock(const NtxOrderLock&) = delete;
  NtxOrderLock& operator=(const NtxOrderLock&) = delete;
  [[nodiscard]] uint16_t status() const { return status_; }
  // Unlocks now and answers the unlock's status.
  [[nodiscard]] uint16_t Release() {
    uint16_t s = 0;
    if (index_ != nullptr && status_ == 0) s = NtxUnlockIndex(area_, index_);
    index_ = nullptr;
    return s;
  }

 private:
  DbfWorkArea* area_;
  NtxIndex* index_;
  uint16_t status_;
};

// --- header writes ------------------------------------------------------------------
// The 12 head bytes with the version raised (after a shared update).
[[nodiscard]] uint16_t NtxWriteHeaderHead(DbfWorkArea* area, NtxIndex* index);
// Version 1, root and free list, when the order is exclusive and dirty.
[[nodiscard]] uint16_t NtxFlushHeader(DbfWorkArea* area, NtxIndex* index);

// --- keys -----------------------------------------------------------------------------
// Evaluates the order's key for the current record into `out` (K bytes);
// a failure is internal error 1240.
void NtxEvalKey(DbfWorkArea* area, NtxIndex* index, char* out);
// The FOR condition of the current record (true without one).
[[nodiscard]] bool NtxIncluded(DbfWorkArea* area, NtxIndex* index);
// Positions the order on the area's current record (its key found, or
// the place where it would be); answers the record of the key reached.
uint32_t NtxLocateCurrent(DbfWorkArea* area, NtxIndex* index);
// Scope keys of a setting (the key text and its significant length).
void NtxScopeKey(NtxIndex* index, const Item* value, char* out, uint16_t* length);

// --- the bulk build ------------------------------------------------------------------
// Builds the order from every record of the table through the sorter,
// writing pages from the end of the file. Answers 0 or the failure.
[[nodiscard]] uint16_t NtxBuildIndex(DbfWorkArea* area, NtxIndex* index);

// Native function without an xBase name: .F., since new order files never
// take their lock byte at 4,294,967,295.
void NtxHighLockChosen();

// Closes every order of the area (headers written first), without GoCold.
uint16_t NtxCloseOrders(DbfWorkArea* area);

// --- slots of the other files ----------------------------------------------------------
uint16_t NtxOrdListAdd(WorkArea* a, OrderInfoArgs* args);
uint16_t NtxOrdListClear(WorkArea* a);
uint16_t NtxOrdSetFocus(WorkArea* a, OrderInfoArgs* args);
uint16_t NtxOrdListRebuild(WorkArea* a);
uint16_t NtxOrdCondSet(WorkArea* a, OrdCondScratch* scratch);
uint16_t NtxOrdCreate(WorkArea* a, OrderCreateInfo* info);
uint16_t NtxOrderInfo(WorkArea* a, uint16_t code, OrderInfoArgs* args);
uint16_t NtxGoTop(WorkArea* a);

}  // namespace lv
