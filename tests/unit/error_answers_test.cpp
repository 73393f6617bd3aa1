// How the raisers read an error block's answer (retry, default, substitute)
// for the records that native code launches, and the reports of the ends
// of the program. The cases marked "ends the program" stop the process;
// they are skipped in the ordinary run and run one per process by CTest,
// which checks the report.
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

TEST_CASE("an answer the error does not allow ends the program" * doctest::skip()) {
  AnswerScope scope(Logical(true));
  ErrorRecord r = Record(ErrorFlag::kDefault);
  (void)ErrorRaise(&r);
}

TEST_CASE("an error without an error block ends the program" * doctest::skip()) {
  PushSymbol(SymbolFind("NOSUCHFUNCTION"));
  PushNil();
  (void)VmDo(0);
}

TEST_CASE("a fatal internal error ends the program" * doctest::skip()) { ErrorFatal(5304); }

TEST_CASE("a fatal stack error ends the program" * doctest::skip()) { ErrorFatal(667); }

}  // namespace
}  // namespace lv
