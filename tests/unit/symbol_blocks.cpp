// Two native symbol blocks that the unit-test executable links after the
// runtime's own, standing for two modules: they hold same-named static
// functions, a function defined in both, names only referenced in one of
// them, INIT procedures and a name of the longest length.
#include "symbol_blocks.h"
#include "vm/symbols.h"

namespace lv {
namespace {

using test::InitLog;
using test::RecordCall;

void FirstDefError() { RecordCall("first DEFERROR"); }
void SecondDefError() { RecordCall("second DEFERROR"); }
void FirstShared() {}
void SecondShared() {}
void FirstKeep() {}
void SecondRefOnly() {}
void LongName() {}
void FirstStatics() { InitLog().append("first STATICS$\n"); }
void SecondStatics() { InitLog().append("second STATICS$\n"); }
void FirstClipInit() { InitLog().append("CLIPINIT$\n"); }
void FirstInit() { InitLog().append("first INIT\n"); }
void SecondInit() { InitLog().append("second INIT\n"); }

constexpr uint8_t kStatic = uint8_t(SymbolScope::kStatic);
constexpr uint8_t kInit = uint8_t(SymbolScope::kInit);

SymbolEntry g_first[] = {
    {"", 0, {nullptr}},
    {"UNIT_INIT", kInit, {&FirstInit}},
    {"DEFERROR", kStatic, {&FirstDefError}},
    {"UNIT_SHARED", 0, {&FirstShared}},
    {"UNIT_KEEP", 0, {&FirstKeep}},
    {"UNIT_REFONLY", 0, {nullptr}},
    {"STATICS$", kInit, {&FirstStatics}},
    {"CLIPINIT$", kInit, {&FirstClipInit}},
    {"UNIT_LONG_NAME_OF_FIFTY_EIGHT_CHARACTERS_FOR_THE_TABLE_XYZ", 0, {&LongName}},
};
SymbolEntry g_second[] = {
    {"", 0, {nullptr}},
    {"UNIT_INIT", kInit, {&SecondInit}},
    {"DEFERROR", kStatic, {&SecondDefError}},
    {"UNIT_SHARED", 0, {&SecondShared}},
    {"UNIT_KEEP", 0, {nullptr}},
    {"UNIT_REFONLY", 0, {&SecondRefOnly}},
    {"STATICS$", kInit, {&SecondStatics}},
};

}  // namespace

extern const ModuleBlock kNatives_unit_first;
extern const ModuleBlock kNatives_unit_second;
const ModuleBlock kNatives_unit_first = {g_first, sizeof g_first / sizeof g_first[0]};
const ModuleBlock kNatives_unit_second = {g_second, sizeof g_second / sizeof g_second[0]};

namespace test {
SymbolEntry* FirstBlock() { return g_first; }
SymbolEntry* SecondBlock() { return g_second; }
NativeFn FunctionOf(const char* which) {
  std::string_view w = which;
  if (w == "FirstShared") return &FirstShared;
  if (w == "SecondShared") return &SecondShared;
  if (w == "FirstKeep") return &FirstKeep;
  if (w == "SecondRefOnly") return &SecondRefOnly;
  if (w == "LongName") return &LongName;
  return nullptr;
}
}  // namespace test

}  // namespace lv
