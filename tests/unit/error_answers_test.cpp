// How the raisers read an error block's answer: retry, default, substitute
// or a BREAK, for the records that native code launches.
#include <doctest.h>

#include "rtl/error.h"
#include "vm/api.h"
#include "vm/vm.h"

namespace lv {
namespace {

// Installs an error block that answers `answer` (built by the xBase module
// error_answers.prg) and removes it when the scope ends.
class AnswerScope {
 public:
  explicit AnswerScope(const Item& answer) {
    PushSymbol(SymbolFind("ANSWERBLOCK"));
    PushNil();
    PushItem(&answer);
    (void)VmDo(1);
    TempItem block(ReturnItem());
    PushSymbol(SymbolFind("ERRORBLOCK"));
    PushNil();
    PushItem(block.get());
    (void)VmDo(1);
    ReturnItem()->SetNil();
  }
  ~AnswerScope() { ErrorBlockRelease(); }
};

Item Logical(bool flag) {
  Item item{};
  item.SetLogical(flag);
  return item;
}

ErrorRecord Record(uint16_t flags) {
  ErrorRecord r{};
  r.severity = 2;
  r.gen_code = GenCode::kOpen;
  r.flags = flags;
  r.sub_code = 1001;
  r.sub_system = "TEST";
  return r;
}

TEST_CASE("a retry answer is 1 where retry is allowed") {
  AnswerScope scope(Logical(true));
  ErrorRecord r = Record(ErrorFlag::kRetry | ErrorFlag::kDefault);
  CHECK(ErrorRaise(&r) == 1);
  CHECK(ErrorRecordLaunch(&r) == 1);
}

TEST_CASE("a default answer is 0 where default is allowed") {
  AnswerScope scope(Logical(false));
  ErrorRecord r = Record(ErrorFlag::kRetry | ErrorFlag::kDefault);
  CHECK(ErrorRaise(&r) == 0);
  CHECK(ErrorNoWorkArea("DBCMD", 1001) == 0);
  CHECK(ErrorRaiseGeneric(GenCode::kArgument, "TEST", 1, ErrorFlag::kDefault) == 0);
}

TEST_CASE("a substituting raiser leaves the block's value in the return item") {
  Item value{};
  value.SetInt(42);
  AnswerScope scope(value);
  CHECK(ErrorArgument("TEST", 2, ErrorFlag::kSubstitute) == 0);
  CHECK(ReturnItem()->IsNumeric());
  CHECK(ItemLong(ReturnItem()) == 42);
  ReturnItem()->SetNil();
}

TEST_CASE("ERRORBLOCK answers the block installed before") {
  AnswerScope scope(Logical(false));
  PushSymbol(SymbolFind("ERRORBLOCK"));
  PushNil();
  (void)VmDo(0);
  CHECK(ReturnItem()->IsBlock());
  ReturnItem()->SetNil();
}

}  // namespace
}  // namespace lv
