// Drivers: the method table every open table is reached through, the root
// part of a work area, the argument records of the driver operations, and
// the registry that loads drivers by name and counts their users.
//
// Ownership. A WorkArea is allocated zero-filled by DBUSEAREA at the size
// its driver's StructSize reports, lives until its Release slot frees it,
// and holds one reference on its driver for that whole time. A resolved
// method table belongs to its registry entry; it lives while the driver is
// loaded, and a loaded driver stays loaded while anything holds a
// reference on it: an area that uses it, or a child driver built on it
// (a child takes one reference on its parent when its own table is built
// and gives it back in its WEP). Pointers to argument records are valid
// for the duration of the call only, unless a slot says it keeps a copy.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "rtl/error.h"
#include "vm/item.h"
#include "vm/symbols.h"

namespace lv {

struct WorkArea;
struct SortInfo;        // the DBF driver's Sort argument
struct OrderCondition;  // an index driver's pending ORDCONDSET condition
struct BlockScope;      // a scope given as a code block (db/block_scopes.h)

// --- fields ----------------------------------------------------------------------
// Item type words of the field types.
namespace FieldType {
inline constexpr uint16_t kCharacter = 1024;
inline constexpr uint16_t kDate = 32;
inline constexpr uint16_t kNumeric = 8;
inline constexpr uint16_t kLogical = 128;
inline constexpr uint16_t kMemo = 3072;
inline constexpr uint16_t kOther = 0;
inline constexpr uint16_t kExtFloat = 'F';  // type-extension letter of an F field
}  // namespace FieldType

// The letter of a field type, as FIELDINFO answers it and a new table's
// descriptor carries it: "N" for integer and numeric types, "D", "L", "C",
// "M", and "U" for any other.
[[nodiscard]] constexpr char FieldTypeLetter(uint16_t type) {
  switch (type) {
    case ItemType::kInteger:
    case FieldType::kNumeric:
      return 'N';
    case FieldType::kDate:
      return 'D';
    case FieldType::kLogical:
      return 'L';
    case FieldType::kCharacter:
      return 'C';
    case FieldType::kMemo:
      return 'M';
    default:
      return 'U';
  }
}

inline constexpr uint16_t kFieldNameMax = 10;  // characters of a name the drivers keep

// One defined field of an area. Every DynSymbol heads the list of the
// fields of its name in all open areas (newest first), linked by `next`.
struct AreaField {
  uint16_t type;      // FieldType word
  uint16_t type_ext;  // FieldType::kExtFloat or 0
  uint16_t length;
  uint16_t decimals;
  uint16_t area;    // area number, set when the area opens
  DynSymbol* name;  // the name's symbol
  AreaField* next;  // next field of the same name in another open area
};

// --- argument records -------------------------------------------------------------
struct FieldDef {    // AddField
  const char* name;  // NUL-terminated, upper case
  uint16_t type;     // FieldType word
  uint16_t type_ext;
  uint16_t length;
  uint16_t decimals;
};

struct OpenInfo {  // Open, Create
  uint16_t area;
  const char* file;
  const char* alias;  // null when none
  int32_t shared;
  int32_t read_only;
};

// Seven item pointers, each null when absent.
struct ScopeInfo {
  Item* for_block;
  Item* for_text;
  Item* while_block;
  Item* while_text;
  Item* next;
  Item* record;
  Item* rest;
};
inline constexpr uint16_t kScopeItems = 7;

struct EvalInfo {  // Eval
  Item* block;
  ScopeInfo scope;
};

namespace TransferFlag {
inline constexpr uint16_t kWholeRecordsAllowed = 1;
inline constexpr uint16_t kWholeRecords = 2;  // set by the DBF driver
}  // namespace TransferFlag

struct TransferField {
  uint16_t source;  // 0-based field of the source area
  uint16_t target;  // 0-based field of the target area
};

struct TransferInfo {  // Transfer, TransferRecord
  WorkArea* target;
  ScopeInfo scope;
  uint16_t flags;        // TransferFlag
  uint16_t field_count;  // entries of `fields`
  TransferField* fields;
};

struct FilterInfo {  // SetFilter; either may be null
  Item* block;
  Item* text;
};

namespace LockKind {
inline constexpr uint16_t kRecordOnly = 1;  // lock it, release the area's other record locks
inline constexpr uint16_t kRecordAlso = 2;  // lock it in addition
inline constexpr uint16_t kFile = 3;
}  // namespace LockKind

struct LockInfo {   // Lock
  uint32_t record;  // 0 = the current record
  uint16_t kind;    // LockKind
  int32_t result;   // written by the driver: 1 when the lock is held
};

// A relation, and the argument of the relation slots. The nodes of a
// parent's list are the root's own copies, with owned temporary items.
struct RelationInfo {
  Item* key_block;
  Item* key_text;
  WorkArea* parent;
  WorkArea* child;
  RelationInfo* next;
};

// OrderInfo and the order-list slots. For OrderInfo, `setting` carries the
// new setting in (or null) and comes back pointing to a temporary item
// with the answer, which the caller moves into its result and frees.
struct OrderInfoArgs {
  Item* bag;
  Item* order;  // name or number
  Item* setting;
};

struct OrdCondScratch {  // OrdCondSet: the driver reads the call's parameters itself
  void* slots[14];
};

struct OrderCreateInfo {      // OrdCreate
  OrderCondition* condition;  // left null by the front end
  const char* bag;            // null when none
  const char* tag;            // upper case, or null
  int32_t unique;
  Item* key_block;  // or null
  Item* key_text;
};

// --- the method table -------------------------------------------------------------
#define LV_RDD_SLOT(num, name, ...) using Rdd##name##Fn = uint16_t (*)(WorkArea * __VA_OPT__(, ) __VA_ARGS__);
#include "db/rdd_slots.def"
#undef LV_RDD_SLOT

enum class RddSlot : uint8_t {
#define LV_RDD_SLOT(num, name, ...) name = num,
#include "db/rdd_slots.def"
#undef LV_RDD_SLOT
};
inline constexpr uint16_t kRddSlotCount = 92;

// A driver's operations in slot order. A driver's own table has null in
// every slot it inherits; a resolved table has every slot set.
struct RddMethodTable {
#define LV_RDD_SLOT(num, name, ...) Rdd##name##Fn name;
#include "db/rdd_slots.def"
#undef LV_RDD_SLOT
};
#define LV_RDD_SLOT(num, name, ...) \
  static_assert(offsetof(RddMethodTable, name) == (num) * sizeof(void*), "slot " #name " out of order");
#include "db/rdd_slots.def"
#undef LV_RDD_SLOT
static_assert(sizeof(RddMethodTable) == kRddSlotCount * sizeof(void*));

// "GoTop" for RddSlot::GoTop; "" beyond the table.
[[nodiscard]] const char* RddSlotName(uint16_t slot);

// Copies the slots of `from` into `to`; with `only_set`, only the slots
// that are non-null in `from`.
void RddCopySlots(RddMethodTable* to, const RddMethodTable& from, bool only_set);

// True when the slot of the table is the root's UnsupportedOperation.
[[nodiscard]] bool RddSlotUnsupported(const RddMethodTable& table, RddSlot slot);

// --- the root part of a work area ---------------------------------------------------
// A driver's own record starts with this one (DbfWorkArea, FxDbfWorkArea).
struct WorkArea {
  const RddMethodTable* methods;  // the driver's resolved table
  uint16_t area;                  // 1-255, from the OpenInfo
  DynSymbol* alias;               // null when none; its alias_area is this area while open
  uint16_t field_capacity;
  uint16_t field_count;
  AreaField* fields;  // field_capacity entries
  Item* result;       // temporary item; EvalBlock and Compile answer into it
  uint32_t at_top;    // set by a driver's GoTop, cleared by Skip
  uint32_t at_bottom;
  uint32_t bof;
  uint32_t eof;
  uint32_t found;
  ScopeInfo locate;    // owned temporary items
  Item* filter_block;  // owned temporary item, null when no filter
  Item* filter_text;
  RelationInfo* relations;    // this area is the parent; SetRelation order
  uint16_t parent_relations;  // relations in other areas whose child is this area
  BlockScope* block_scopes;   // the front end's, freed by Close and Release
  uint16_t holds;             // operations that hold the area while program code runs (AreaHold)
};

// Held while the engine runs a program's code (a block, an event, the idle
// step) in the middle of an operation that keeps a pointer to the area: its
// own scope loop, filter, sort, index build or key update, and the other
// areas the operation uses (a sort's or a transfer's target, both ends of
// a relation). The front end refuses to close a held area or to rework
// its orders, records or relations (RefuseWhileHeld, db/workarea.h), so
// the operation never finds its area, its orders or its files gone or
// changed under it. Null holds nothing.
class AreaHold {
 public:
  explicit AreaHold(WorkArea* a) : a_(a) {
    if (a_ != nullptr) ++a_->holds;
  }
  ~AreaHold() {
    if (a_ != nullptr) --a_->holds;
  }
  AreaHold(const AreaHold&) = delete;
  AreaHold& operator=(const AreaHold&) = delete;

 private:
  WorkArea* a_;
};

// The root driver, at the bottom of every driver's table.
extern const RddMethodTable WorkAreaMethods;

// Raises generic error 30 through the area's Error slot and answers the
// handler's answer. The root table holds it, typed for each slot, in every
// slot a driver must fill.
[[nodiscard]] uint16_t UnsupportedOperation(WorkArea* area);

// Removes every relation, in any open area, whose child is `child`.
void RemoveRelationsTo(WorkArea* child);

// --- driver modules -------------------------------------------------------------------
// Export 1 ("GETFUNCTABLE") is called as (count, table); export 2 ("WEP")
// with two nulls.
using RddExportFn = uint16_t (*)(uint16_t* count, RddMethodTable* table);
using RddModuleInitFn = uint16_t (*)(uint32_t, uint32_t, uint32_t, uint32_t);

// One driver module of the executable. Names are counted: a length byte,
// then the characters.
struct RddModuleEntry {
  const uint8_t* name;
  RddModuleInitFn init;  // answers 1
  uint32_t export_count;
  const uint8_t* export1_name;  // "GETFUNCTABLE"
  RddExportFn export1;
  const uint8_t* export2_name;  // "WEP", null when none
  RddExportFn export2;
};

// The module table: the product drivers' entries named in db/drivers.def
// (which links them into every program), then any module that a linked
// object adds with a static RddModuleLink.
struct RddModuleLink {
  explicit RddModuleLink(const RddModuleEntry* entry);
  const RddModuleEntry* entry;
  RddModuleLink* next;
};

[[nodiscard]] bool RddModuleExists(std::string_view name);
// Finds the module; when *entry is still null stores it and runs its init.
// 0 found, 1 not.
[[nodiscard]] uint16_t FindRddModule(const RddModuleEntry** entry, std::string_view name);
[[nodiscard]] uint16_t GetRddModuleExport(const RddModuleEntry* entry, std::string_view name,
                                          RddExportFn* fn);
void UnloadRddModule(const RddModuleEntry* entry);

// --- the registry ---------------------------------------------------------------------
inline constexpr uint16_t kRddMaxDrivers = 32;
inline constexpr uint16_t kRddNameMax = 58;
namespace RddType {
inline constexpr uint16_t kListed = 1;
inline constexpr uint16_t kHidden = 255;  // registered, never listed
}  // namespace RddType

struct RddRegistryEntry {
  const RddModuleEntry* module;  // null while not loaded
  RddMethodTable* table;         // null while not loaded
  uint16_t type;
  uint16_t refs;
  char name[kRddNameMax + 1];  // normalised
};

// Answers of RddLoad and RddAcquire.
namespace RddStatus {
inline constexpr uint16_t kOk = 0;
inline constexpr uint16_t kNotRegistered = 1;
inline constexpr uint16_t kNoModule = 4;
inline constexpr uint16_t kNoTableExport = 5;
inline constexpr uint16_t kTableFailed = 6;
inline constexpr uint16_t kNameUnknown = 7;   // RddReleaseByName
inline constexpr uint16_t kParentFailed = 8;  // BuildMethodTable
}  // namespace RddStatus

// Cut to 58 characters, trailing blanks removed, a-z upper-cased; `out`
// holds at least kRddNameMax + 1 bytes.
void RddNameNormalize(std::string_view name, char* out);

[[nodiscard]] RddRegistryEntry* RddFind(std::string_view name);
[[nodiscard]] uint16_t RddLoad(RddRegistryEntry** entry, std::string_view name);
// Loads and takes one reference; *table is the resolved table.
[[nodiscard]] uint16_t RddAcquire(const RddMethodTable** table, std::string_view name);
// Gives back one reference; the last one unloads the driver. Answers 0.
uint16_t RddRelease(const RddMethodTable* table);
uint16_t RddReleaseByName(std::string_view name);
[[nodiscard]] bool RddTypeIs(std::string_view name, uint16_t type);
// Registers a normalised name (no error for a name already present; a
// full registry drops it). The checks of RDDREGISTER are the caller's.
void RddRegister(std::string_view name, uint16_t type);
// Every entry unloaded, whatever its count (shutdown).
void UnloadAllDrivers();
// Forgets every registration (after UnloadAllDrivers).
void RddRegistryClear();
[[nodiscard]] std::span<RddRegistryEntry> RddRegistry();

// Fills `dest` from the parent's resolved table (the named driver, loaded
// and referenced, or the root table without a name), refills `super` with
// that copy, then lays the non-null slots of `own` over it. 0, or
// kParentFailed. A null dest answers 0.
[[nodiscard]] uint16_t BuildMethodTable(RddMethodTable* dest, const RddMethodTable& own,
                                        RddMethodTable* super, const char* parent);

// The two exports of a driver module, for its GETFUNCTABLE and WEP:
// RddGetFuncTable sets *count to 92 and, given a table, answers
// BuildMethodTable's answer; RddWep releases the parent (which the child's
// table build acquired) and answers 1.
[[nodiscard]] uint16_t RddGetFuncTable(uint16_t* count, RddMethodTable* table, const RddMethodTable& own,
                                       RddMethodTable* super, const char* parent);
uint16_t RddWep(const char* parent);

// xBase functions: RDDREGISTER (db/natives.def) and RddListNames (no name).
void RDDREGISTER();
void RddListNames();

}  // namespace lv
