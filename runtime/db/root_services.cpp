// The root driver's services for drivers: compiling expression text into a
// block, evaluating a block in an area, and raising errors under the
// driver's name.
#include <cstring>

#include "db/root_driver.h"
#include "db/workarea.h"
#include "vm/api.h"

namespace lv {

namespace {
constexpr uint32_t kCompileMax = 256;
constexpr uint16_t kMacroFailed = 2;
}  // namespace

// Goes through the area's own table, so a driver that replaces Error also receives these.
uint16_t UnsupportedOperation(WorkArea* area) {
  ErrorRecord r{};
  r.severity = 2;
  r.gen_code = GenCode::kUnsupported;
  return area->methods->Error(area, &r);
}

uint16_t RootError(WorkArea* a, ErrorRecord* record) {
  char name[kRddNameMax + 1] = "???DRIVE";
  const bool named_here = record->sub_system == nullptr;
  if (named_here) {
    // The test prevents endless recursion: an unsupported SysName would raise through Error and
    // come straight back here.
    if (!RddSlotUnsupported(*a->methods, RddSlot::SysName))
      (void)a->methods->SysName(a, std::span<char>(name));
    record->sub_system = name;
  }
  const uint16_t status = ErrorRaise(record);
  // The name lives in this call's stack frame, so the record must not keep pointing at it.
  if (named_here) record->sub_system = nullptr;
  return status;
}

uint16_t RootCompile(WorkArea* a, const char* text) {
  if (text == nullptr) ErrorFatal(DbFatal::kCompileNull);
  const size_t n = std::strlen(text);
  if (n > kCompileMax) ErrorFatal(DbFatal::kCompileLong);
  // The longest text needs 3 + 256 + 2 = 261 bytes, which fits in the 264.
  static char buffer[kCompileMax + 8];
  std::memcpy(buffer, "{||", 3);
  std::memcpy(buffer + 3, text, n);
  buffer[3 + n] = '}';
  buffer[4 + n] = '\0';
  // A failed compile thus leaves NIL as the result, not an earlier block.
  a->result->SetNil();
  if (MacroEvaluate(buffer) != 0) return kMacroFailed;
  *a->result = *ReturnItem();
  return 0;
}

uint16_t RootEvalBlock(WorkArea* a, const Item* block) {
  uint16_t status = 0;
  {
    AreaHold hold(a);
    AreaSelector select(a->area);
    status = EvalBlock0(block);
  }
  if (status != 0) {
    // ScopeLoop and other readers of a->result must not find the previous answer after a failure.
    a->result->SetNil();
    return status;
  }
  Item* answer = ReturnItem();
  // Done before the copy, so that whatever it sets in the item reaches a->result too.
  if (answer->IsNumeric() && answer->width == 0) (void)NumberDisplaySize(answer);
  *a->result = *answer;
  return 0;
}

}  // namespace lv
