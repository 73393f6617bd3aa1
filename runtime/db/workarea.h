// The work-area layer: the table of areas and the current area, the
// default driver, the field variables and the helpers that the front-end
// functions and the drivers share.
//
// WorkAreaTable holds 256 pointers: element n (1-255) is area n's
// WorkArea or null, element 0 the current area's (null when it holds no
// table). Before the layer starts and after it stops, the table is a
// static table whose elements are all null, so every operation
// finds no table in use. The areas belong to the table from their Open
// until their Release.
#pragma once

#include <cstdint>

#include "db/rdd.h"

namespace lv {

inline constexpr uint16_t kMaxAreas = 255;

extern WorkArea** WorkAreaTable;
extern uint16_t CurrentArea;

[[nodiscard]] inline WorkArea* CurrentWorkArea() { return WorkAreaTable[0]; }
// The area of that number, or null (also for 0 and numbers above 255).
[[nodiscard]] inline WorkArea* WorkAreaAt(uint32_t number) {
  return number - 1u < kMaxAreas ? WorkAreaTable[number] : nullptr;
}
// Sets area `number`'s entry (and element 0 when it is current).
void WorkAreaTableSet(uint16_t number, WorkArea* area);

// Makes area n current and answers the previous number; 0 picks the
// lowest area that holds no table (none free: internal error 1101).
uint16_t SelectArea(uint16_t n);
// Area number from an item (number, digits, or alias name with the
// no-alias error loop); -1 when the handler broke; 0 for other types and
// numbers of 256 or more.
[[nodiscard]] int32_t AreaFromParam(const Item* item);

// Selects an area for the life of the guard and restores the previous
// current area at its end.
class AreaSelector {
 public:
  explicit AreaSelector(uint16_t area) : previous_(SelectArea(area)) {}
  ~AreaSelector() { (void)SelectArea(previous_); }
  AreaSelector(const AreaSelector&) = delete;
  AreaSelector& operator=(const AreaSelector&) = delete;

 private:
  uint16_t previous_;
};

// --- errors of the front end (subsystem "DBCMD") ------------------------------------
namespace DbCmd {
inline constexpr uint16_t kSeekArgs = 1001;
inline constexpr uint16_t kGoToArgs = 1003;
inline constexpr uint16_t kRelationArgs = 1004;
inline constexpr uint16_t kNoFileName = 1005;
inline constexpr uint16_t kNoIndexKey = 1006;
inline constexpr uint16_t kOrderBag = 1008;
inline constexpr uint16_t kFieldNameArg = 1009;
inline constexpr uint16_t kAliasInUse = 1011;
inline constexpr uint16_t kRelationSelf = 1013;  // also a cycle of relations
inline constexpr uint16_t kDriver = 1015;
inline constexpr uint16_t kOrderBagName = 1021;
inline constexpr uint16_t kOrderFor = 1022;
inline constexpr uint16_t kOrderKey = 1023;
inline constexpr uint16_t kOrderName = 1024;
inline constexpr uint16_t kOrderNumber = 1025;
inline constexpr uint16_t kFieldInfoArgs = 1031;
inline constexpr uint16_t kOrderInfoArgs = 1033;
inline constexpr uint16_t kInfoArgs = 1034;
inline constexpr uint16_t kNotUsed = 2001;
inline constexpr uint16_t kEvalArgs = 2019;
}  // namespace DbCmd
inline constexpr char kDbCmd[] = "DBCMD";

// Internal errors of the layer (the program ends).
namespace DbFatal {
inline constexpr uint16_t kNoArea = 1101;
inline constexpr uint16_t kCompileNull = 1254;
inline constexpr uint16_t kCompileLong = 1255;
inline constexpr uint16_t kRegisterName = 9001;
inline constexpr uint16_t kRegisterModule = 9002;
inline constexpr uint16_t kRegisterLong = 9003;
inline constexpr uint16_t kDefaultDriver = 9005;
inline constexpr uint16_t kNoDbfNtx = 9006;
}  // namespace DbFatal

// Argument error (generic code 1) with the subcode; the handler's answer.
[[nodiscard]] uint16_t DbCmdArgError(uint16_t sub_code);
// Subcode 2001, generic code 35, with the running function's name.
[[nodiscard]] uint16_t AreaNotUsedError();

// While an operation holds an area (AreaHold), the program's code that it
// runs can neither close the area nor rework what the operation reads:
// its orders (ORDLISTADD, ORDLISTCLEAR, ORDLISTREBUILD, ORDCREATE, their
// destruction), its records (PACK, ZAP) or its relations. Such a request
// raises generic error 30 through the area's Error slot, with the running
// function as the operation, and is not done. Never 0.
[[nodiscard]] uint16_t RefuseWhileHeld(WorkArea* a);
// True, after refusing, when an operation holds the area.
[[nodiscard]] inline bool RefusedWhileHeld(WorkArea* a) {
  if (a->holds == 0) return false;
  (void)RefuseWhileHeld(a);
  return true;
}

// While an order of an area is built (ORDCREATE, ORDLISTREBUILD), the key,
// FOR and EVAL blocks that the build runs cannot change that area's
// records, which the build reads: a field store, an append, a delete or a
// recall there raises generic error 30 as in a held area and is not done.
// Answers that error's status, or 0 when the area is not being built.
// Inline, since every field store asks it.
extern WorkArea* g_order_built_area;  // the area being built, or null
[[nodiscard]] inline uint16_t RefuseWhileBuilt(WorkArea* a) {
  return a != nullptr && a == g_order_built_area ? RefuseWhileHeld(a) : 0;
}

// --- the default driver --------------------------------------------------------------
// The name set by RDDSETDEFAULT, else "DBFNTX" (which must be registered
// with type 1: internal error 9006). `out` holds kRddNameMax + 1 bytes.
void DefaultDriverName(char* out);
// The name RDDSETDEFAULT stored (null when none), and storing one.
[[nodiscard]] const char* DefaultDriverSet();
void SetDefaultDriver(std::string_view name);

// --- field values ---------------------------------------------------------------------
// Pushes the value of field `field` (0-based) of `area`; 0 or the driver's
// answer (the item popped again).
[[nodiscard]] uint16_t PushFieldValue(WorkArea* area, uint16_t field);
// Assigns the top item to the field; popped when the driver answers 0.
[[nodiscard]] uint16_t PutFieldValue(WorkArea* area, uint16_t field);

// --- start (workareas.cpp, fields.cpp, db_opcodes.cpp) ------------------------------
void RegisterFieldOpcodes();
void RegisterDatabaseOpcodes();
// The xBase function without a name: every area closed, then area 1
// selected. While an operation holds an area, nothing is closed and the
// close is refused (RefuseWhileHeld).
void CloseAllAreas();
// Closes every area whatever holds it: the program is ending and no held
// operation will run again.
void CloseEveryArea();
void SelectFirstArea();

}  // namespace lv
