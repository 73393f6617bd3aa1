// The DBFCDX driver: FXDBF tables whose orders live in CDX bags
// (cdx_format.h). The work area is FXDBF's; its order array holds the open
// bags (OrderBag*, 1-based, at most 15) and its order number is the
// controlling bag's, 0 for natural order. A bag's current tag is the
// controlling order within it.
//
// Ownership. A bag and its tags belong to the area from OrdListAdd or
// OrdCreate until OrdListClear, OrdDestroy of its last tag or Close. Tag
// items (key, FOR and scope values) are owned temporary items. The page
// cache's nodes belong to the bag during a bracket and to the process-wide
// pool between brackets; CdxFreeCachePool frees the pool.
//
// Every operation that reads or writes a bag's pages runs, in this order:
// CdxLockBag (shared bags only), CdxCacheBegin, the page work, CdxCacheEnd,
// CdxUnlockBag. Statuses are those of the method table: 0 success, else
// the error system's answer (1 as a rule).
#pragma once

#include <cstdint>

#include "db/cdx/cdx_format.h"
#include "db/fxdbf/fxdbf.h"
#include "db/sort/sorter.h"

namespace lv {

inline constexpr uint16_t kCdxMaxBags = kDbfMaxOrders;
inline constexpr uint16_t kCdxStackDepth = 1024;

// --- errors (subsystem "DBFCDX") --------------------------------------------------------
namespace CdxError {
inline constexpr uint16_t kOpen = 1003;
inline constexpr uint16_t kCreate = 1006;
inline constexpr uint16_t kWrite = 1011;
inline constexpr uint16_t kCorrupt = 1012;
inline constexpr uint16_t kNoOrder = 1020;
inline constexpr uint16_t kKeyLength = 1026;
inline constexpr uint16_t kTooManyBags = 1027;
inline constexpr uint16_t kLockBase = 1030;    // + kind, with an OS code
inline constexpr uint16_t kLockNoCode = 1034;  // + kind, without
inline constexpr uint16_t kKeyMissing = 1210;
}  // namespace CdxError
namespace CdxGenCode {
inline constexpr uint16_t kWrite = 24;
inline constexpr uint16_t kTooMany = 31;
inline constexpr uint16_t kCorrupt = 32;
inline constexpr uint16_t kKeyLength = 34;
inline constexpr uint16_t kNoOrder = 36;
inline constexpr uint16_t kLock = 41;
}  // namespace CdxGenCode
namespace CdxFatal {
inline constexpr uint16_t kKeyEval = 1240;
inline constexpr uint16_t kKeyType = 1242;
}  // namespace CdxFatal
namespace CdxLockKind {
inline constexpr uint16_t kLock = 1;
inline constexpr uint16_t kUnlock = 4;
}  // namespace CdxLockKind

// --- the order condition of ORDCONDSET --------------------------------------------------
struct OrderCondition {
  char* for_text;  // owned copy, null when none
  Item* for_block;
  Item* while_block;
  Item* eval_block;
  uint32_t eval_interval;
  uint32_t start_record;
  int32_t next_count;
  int32_t record;
  uint32_t rest;
  uint32_t descend;
  uint32_t all;
  uint8_t given;
  uint8_t additive;
  uint8_t custom;
};
extern OrderCondition g_cdx_condition;
void CdxConditionClear();

// --- tags and bags ----------------------------------------------------------------------
struct CdxScope {
  Item* value;      // owned temporary item, null when not set
  uint8_t* key;     // K bytes
  uint16_t length;  // significant length
};

struct OrderTag {
  uint8_t unique;
  uint8_t descending;
  uint8_t custom;
  int16_t single_field;  // 0-based character field that is the whole key, or -1
  Item* key_block;
  Item* for_block;
  CdxScope top;
  CdxScope bottom;
  uint8_t empty_range;
  // navigation: the current leaf and the 1-based position in it (0 before
  // the first key, count + 1 after the last); level -1 means no position
  int16_t level;
  uint32_t leaf;
  uint16_t position;
  uint16_t leaf_count;
  uint32_t record;      // of the current key, 0 none
  uint8_t* key;         // the current key, K bytes
  uint8_t* old_key;     // GoHot's key of the record
  uint32_t old_record;  // its record number, 0 = not in the tag
  uint8_t* work;        // key being inserted or searched
  CdxNode nodes[3];     // decoded pages of the operation running
  uint32_t root;
  uint16_t key_length;
  uint16_t key_type;  // item type word of the key values
  uint8_t pad;
  char name[kCdxTagNameMax + 1];
  uint32_t header;  // offset of the tag header
};

struct CacheNode {
  CacheNode* next;
  uint32_t offset;
  uint32_t dirty;
  uint8_t page[kCdxPageSize];
};

struct OrderBag {
  FHANDLE file;
  uint8_t shared;
  uint32_t written;
  uint32_t lock_count;
  uint32_t write_failed;  // a write of this bracket failed
  char path[kPathMax + 1];
  char name[kPathMax + 1];
  OrderTag* directory;
  OrderTag** tags;
  uint16_t tag_count;
  uint32_t bracket;
  CacheNode* pages;
  uint16_t current;  // 0-based index into tags
};

[[nodiscard]] inline OrderBag* CdxBag(WorkArea* a, uint16_t n) {
  return static_cast<OrderBag*>(AsDbf(a)->orders[n]);
}
// The controlling tag, or null under natural order.
[[nodiscard]] OrderTag* CdxCurrentTag(WorkArea* a, OrderBag** bag = nullptr);

// --- the page cache and the bag lock (cdx_cache.cpp) ------------------------------------
void CdxCacheBegin(OrderBag* bag);
// Ends a bracket; the outermost writes the changed pages back. A failed
// write raises error 1011 and answers the handler's answer (non-zero).
[[nodiscard]] uint16_t CdxCacheEnd(WorkArea* a, OrderBag* bag);
void CdxCacheReadPage(WorkArea* a, OrderBag* bag, uint32_t offset, uint8_t* out);
void CdxCacheWritePage(WorkArea* a, OrderBag* bag, uint32_t offset, const uint8_t* page);
// The process-wide short-read flag of the last page load.
[[nodiscard]] bool CdxShortRead();
void CdxFreeCachePool();
[[nodiscard]] bool CdxLockBag(WorkArea* a, OrderBag* bag, OrderTag* tag);
[[nodiscard]] bool CdxUnlockBag(WorkArea* a, OrderBag* bag);
// Raises a DBFCDX error through the area's Error slot; the handler's answer.
[[nodiscard]] uint16_t CdxRaise(WorkArea* a, uint16_t gen, uint16_t sub, uint16_t os, uint16_t flags,
                                const char* file);
[[nodiscard]] uint16_t CdxWriteError(WorkArea* a, OrderBag* bag);
// Direct transfers through the area's hooks; false on failure (writes then
// mark the bag).
[[nodiscard]] bool CdxFileWrite(WorkArea* a, OrderBag* bag, uint32_t offset, const void* bytes, uint16_t n);
[[nodiscard]] uint16_t CdxFileRead(WorkArea* a, OrderBag* bag, uint32_t offset, void* bytes, uint16_t n);
[[nodiscard]] uint32_t CdxFileSize(OrderBag* bag);

// Locks and brackets a bag for the life of the guard (the lock only for a
// shared bag). ok() is false when the lock was refused; finish() ends the
// bracket and unlocks, answering CdxCacheEnd's status.
class CdxFrame {
 public:
  CdxFrame(WorkArea* a, OrderBag* bag, OrderTag* tag);
  ~CdxFrame() { (void)finish(); }
  CdxFrame(const CdxFrame&) = delete;
  CdxFrame& operator=(const CdxFrame&) = delete;
  [[nodiscard]] bool ok() const { return ok_; }
  [[nodiscard]] uint16_t finish();

 private:
  WorkArea* a_;
  OrderBag* bag_;
  bool ok_;
  bool locked_;
  bool open_;
};

// --- tree operations (cdx_tree.cpp) -----------------------------------------------------
namespace CdxMode {
inline constexpr uint16_t kFirst = 1;
inline constexpr uint16_t kLast = 2;
inline constexpr uint16_t kSoft = 4;    // first key >= the search key over L
inline constexpr uint16_t kExact = 8;   // as kSoft, 0 unless equal
inline constexpr uint16_t kFind = 16;   // the entry (key, record)
inline constexpr uint16_t kPlace = 32;  // the insertion place of (key, record)
inline constexpr uint16_t kAfter = 64;  // first key > the search key over L
}  // namespace CdxMode

// Answers the record of the key reached, or 0; sets the tag's position,
// current key and record (the key reached also when the answer is 0, as
// long as one was reached).
uint32_t CdxDescend(WorkArea* a, OrderBag* bag, OrderTag* tag, const uint8_t* key, uint16_t length,
                    uint16_t mode, uint32_t record);
// Moves n keys in physical order (n < 0 backward); the new record, or 0
// with no position when the chain ends.
uint32_t CdxNextKey(WorkArea* a, OrderBag* bag, OrderTag* tag, int32_t n);
// Inserts tag->work with the record (a unique tag keeps an existing key).
void CdxInsertKey(WorkArea* a, OrderBag* bag, OrderTag* tag, uint32_t record);
// Removes (tag->work, record) when present; false when absent.
bool CdxDeleteKey(WorkArea* a, OrderBag* bag, OrderTag* tag, uint32_t record);
// Record when (key, record) is in the tag (positioned there), else 0.
uint32_t CdxFindRecordKey(WorkArea* a, OrderBag* bag, OrderTag* tag, const uint8_t* key, uint32_t record);
[[nodiscard]] uint32_t CdxNewPage(WorkArea* a, OrderBag* bag);
void CdxFreePage(WorkArea* a, OrderBag* bag, uint32_t page);
// Keys counted from (leaf a, position pa) to (leaf b, position pb) walking
// right; -1 when b is not reached.
[[nodiscard]] int64_t CdxDistance(WorkArea* a, OrderBag* bag, OrderTag* tag, uint32_t from_leaf,
                                  uint16_t from_pos, uint32_t to_leaf, uint16_t to_pos);

// --- tags, bags and building (cdx_bags.cpp, cdx_build.cpp) -----------------------------
[[nodiscard]] OrderTag* CdxTagNew(uint16_t key_length, uint16_t key_type);
void CdxTagFree(OrderTag* tag);
void CdxBagFree(OrderBag* bag);
// Opens a bag file and loads its tags; null (after the error) on failure.
[[nodiscard]] OrderBag* CdxOpenBag(WorkArea* a, const char* name, const char* full, bool retry,
                                   uint16_t* status);
// Closes a bag's file (committing it when written) and frees it.
void CdxCloseBag(WorkArea* a, OrderBag* bag);
// Writes the first 1536 bytes of a new bag; answers the directory tag, or
// null when a write failed.
[[nodiscard]] OrderTag* CdxCreateBag(WorkArea* a, OrderBag* bag);
// Builds a tag from the table into its bag (no cache); answers 0 or the
// write error's status; sets the tag's root and the end of its pages.
[[nodiscard]] uint16_t CdxBuildTag(WorkArea* a, OrderBag* bag, OrderTag* tag, bool condition, bool pad,
                                   uint32_t* page_position);
[[nodiscard]] uint16_t CdxCreateTag(WorkArea* a, OrderCreateInfo* info, bool structural);
// The sorter's output function of a build: places one sorted key (K bytes,
// then the record number little-endian) into the build of `context`.
[[nodiscard]] SorterOutputFn CdxGetSortCallback();
// The character field of K bytes whose name is the whole key text (its
// key is then copied from the record), or -1.
[[nodiscard]] int16_t CdxSingleField(WorkArea* a, const char* key_text, uint16_t k);
// The key of the current record into `out` (K bytes). Evaluation failures
// end the program (1240, 1242).
void CdxRecordKey(WorkArea* a, OrderTag* tag, uint8_t* out);
// True when the record belongs to the tag (no FOR block, or it answers .T.).
[[nodiscard]] bool CdxRecordIncluded(WorkArea* a, OrderTag* tag);
// The bag name of a file name: its name part, upper case, at most 10.
void CdxBagName(const char* file, char* out);
// The bag's tag of that name (cut to 10, upper case) or 1-based number.
[[nodiscard]] int CdxFindTag(OrderBag* bag, const Item* order);
// The open bag of that name (1-based), or 0.
[[nodiscard]] uint16_t CdxFindBag(WorkArea* a, const char* bag_name);
// Sets the scope (0 top, 1 bottom) keys from a value; recomputes the empty range.
void CdxSetScope(OrderTag* tag, int which, const Item* value);
void CdxClearScope(OrderTag* tag, int which);
// With both scopes' keys made: true when no key lies inside them (the low
// bound of the stored order above the high one).
[[nodiscard]] bool CdxRangeEmpty(const OrderTag* tag);

// --- navigation (cdx_navigate.cpp) --------------------------------------------------------
// The record of the first (reading order) key in the scopes, 0 none.
uint32_t CdxFirstInScope(WorkArea* a, OrderBag* bag, OrderTag* tag);
uint32_t CdxLastInScope(WorkArea* a, OrderBag* bag, OrderTag* tag);
// True when the tag's current key lies in its scopes.
[[nodiscard]] bool CdxKeyInScope(const OrderTag* tag);
// Finds the current record's key and positions the tag there (or where
// the search stopped); answers true when it was found.
bool CdxLocateRecord(WorkArea* a, OrderBag* bag, OrderTag* tag);
// Scopes whose value is a block take its value now.
void CdxRefreshScopes(WorkArea* a, OrderTag* tag);
// Key number of the current record (0 outside the scopes), the key count,
// and going to key n, in reading order.
[[nodiscard]] uint32_t CdxKeyNumber(WorkArea* a, OrderBag* bag, OrderTag* tag);
[[nodiscard]] uint32_t CdxKeyCount(WorkArea* a, OrderBag* bag, OrderTag* tag);
[[nodiscard]] uint16_t CdxKeyGoto(WorkArea* a, OrderBag* bag, OrderTag* tag, int32_t n);
// The navigation slots.
uint16_t CdxGoTop(WorkArea* a);
uint16_t CdxGoBottom(WorkArea* a);
uint16_t CdxSkipRaw(WorkArea* a, int32_t n);
uint16_t CdxSeek(WorkArea* a, uint16_t soft, const Item* key, uint16_t find_last);

// --- the driver ------------------------------------------------------------------------------
extern const RddMethodTable DbfCdxMethods;
extern RddMethodTable DbfCdxSuper;
extern const RddModuleEntry kDbfCdxModuleEntry;

}  // namespace lv
