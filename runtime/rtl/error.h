// The error system: ErrorRecord, the launcher and raisers, fatal internal
// errors and the generic error texts.
//
// Raisers answer 0 (go on: a value was substituted or the default applies),
// 1 (retry) or kUnwind (the handler did BREAK; the caller must unwind).
// Text fields of a record are borrowed pointers: the caller keeps them alive
// until the launch returns.
#pragma once

#include <cstdint>

#include "vm/item.h"

namespace lv {

namespace ErrorFlag {
inline constexpr uint16_t kRetry = 1;
inline constexpr uint16_t kSubstitute = 2;
inline constexpr uint16_t kDefault = 4;
}  // namespace ErrorFlag

struct ErrorRecord {
  uint16_t severity;
  uint16_t gen_code;
  uint16_t os_code;
  uint16_t flags;
  uint16_t tries;
  uint16_t sub_code;
  const char* sub_system;
  const char* description;  // null: the text of gen_code
  const char* operation;
  const char* file_name;
};

// Generic codes used by name in the runtime.
namespace GenCode {
inline constexpr uint16_t kArgument = 1;
inline constexpr uint16_t kBound = 2;
inline constexpr uint16_t kZeroDiv = 5;
inline constexpr uint16_t kSyntax = 7;
inline constexpr uint16_t kNoFunction = 12;
inline constexpr uint16_t kNoMethod = 13;
inline constexpr uint16_t kNoVariable = 14;
inline constexpr uint16_t kNoAlias = 15;
inline constexpr uint16_t kNoInstanceVar = 16;
inline constexpr uint16_t kCreate = 20;
inline constexpr uint16_t kOpen = 21;
inline constexpr uint16_t kRead = 23;
inline constexpr uint16_t kWrite = 24;
inline constexpr uint16_t kUnsupported = 30;
inline constexpr uint16_t kCorruption = 32;
inline constexpr uint16_t kNoWorkArea = 35;
inline constexpr uint16_t kReadOnly = 39;
inline constexpr uint16_t kLock = 41;
}  // namespace GenCode

// The pending BASE record filled by ErrorFromOpcode.
extern ErrorRecord g_pending_base_error;

[[nodiscard]] const char* ErrorText(uint16_t code);
[[nodiscard]] uint16_t ErrorDispatch(const ErrorRecord* record, const Item* operands, uint16_t count);
[[nodiscard]] uint16_t ErrorRaiseArgs(const ErrorRecord* record, uint16_t operand_count);
[[nodiscard]] uint16_t ErrorRaise(ErrorRecord* record);
[[nodiscard]] uint16_t ErrorRaiseGeneric(uint16_t gen_code, const char* sub_system, uint16_t sub_code,
                                         uint16_t flags);
[[nodiscard]] uint16_t ErrorArgument(const char* sub_system, uint16_t sub_code, uint16_t flags);
void ErrorNoFunction();  // the function of a symbol that has none
[[nodiscard]] uint16_t ErrorNoAlias(DynSymbol* sym);
[[nodiscard]] uint16_t ErrorNoVariable(DynSymbol* sym, uint16_t tries);
void ErrorNoMethod();  // the class system's not-found handler
void ErrorReadOnly();
[[nodiscard]] uint16_t ErrorNoWorkArea(const char* sub_system, uint16_t sub_code);
[[noreturn]] void ErrorFatal(uint16_t code);
// The name of the function whose frame runs now ("" when none).
[[nodiscard]] const char* RunningFunctionName();
[[noreturn]] void ErrorRecoveryFailed();
void SetNetErr(bool flag);

using UndefinedFunctionHook = uint16_t (*)(const char* name);
UndefinedFunctionHook SetUndefinedFunctionHook(UndefinedFunctionHook hook);

// The error block and handler state, for the collector and shutdown.
void ErrorBlockRelease();

// --- the ERROR object -----------------------------------------------------------
// An array of kErrorElements marked with the ERROR class. Element 1 holds the
// record's numeric fields as a kErrorRecordBytes string:
//
//   bytes 0-1 severity, 2-3 genCode, 4-5 osCode, 6-7 flags, 8-9 tries,
//   10-11 subCode (little-endian), 12-27 zero (the texts live in
//   elements 3-6)
namespace ErrorElem {
inline constexpr uint32_t kRecord = 1;
inline constexpr uint32_t kArgs = 2;
inline constexpr uint32_t kSubSystem = 3;
inline constexpr uint32_t kDescription = 4;
inline constexpr uint32_t kOperation = 5;
inline constexpr uint32_t kFileName = 6;
inline constexpr uint32_t kCargo = 7;
}  // namespace ErrorElem
inline constexpr uint32_t kErrorElements = 7;
inline constexpr uint32_t kErrorRecordBytes = 28;

// Creates the ERROR class (29 messages) and answers its handle.
uint16_t ErrorClassInit();
// The record bytes of element 1 <-> the numeric fields of a record.
void ErrorRecordPack(const ErrorRecord& record, char out[kErrorRecordBytes]);
void ErrorRecordUnpack(const char* bytes, uint32_t length, ErrorRecord* record);

// --- C error API over records on the runtime heap ---------------------------------
// Text fields are stored as pointers; the caller keeps the texts alive
// until the launch. Setters answer the record.
[[nodiscard]] ErrorRecord* ErrorRecordNew();                    // zeroed
[[nodiscard]] uint16_t ErrorRecordLaunch(ErrorRecord* record);  // ErrorRaise's answer; 1 for null
void ErrorRecordFree(ErrorRecord* record);                      // null ignored
ErrorRecord* ErrorRecordSetSeverity(ErrorRecord* record, uint16_t value);
ErrorRecord* ErrorRecordSetGenCode(ErrorRecord* record, uint16_t value);
ErrorRecord* ErrorRecordSetOsCode(ErrorRecord* record, uint16_t value);
ErrorRecord* ErrorRecordSetFlags(ErrorRecord* record, uint16_t value);
ErrorRecord* ErrorRecordSetTries(ErrorRecord* record, uint16_t value);
ErrorRecord* ErrorRecordSetSubCode(ErrorRecord* record, uint16_t value);
ErrorRecord* ErrorRecordSetSubSystem(ErrorRecord* record, const char* text);
ErrorRecord* ErrorRecordSetDescription(ErrorRecord* record, const char* text);
ErrorRecord* ErrorRecordSetOperation(ErrorRecord* record, const char* text);
ErrorRecord* ErrorRecordSetFileName(ErrorRecord* record, const char* text);
[[nodiscard]] uint16_t ErrorRecordSeverity(const ErrorRecord* record);
[[nodiscard]] uint16_t ErrorRecordGenCode(const ErrorRecord* record);
[[nodiscard]] uint16_t ErrorRecordOsCode(const ErrorRecord* record);
[[nodiscard]] uint16_t ErrorRecordFlags(const ErrorRecord* record);
[[nodiscard]] uint16_t ErrorRecordTries(const ErrorRecord* record);
[[nodiscard]] uint16_t ErrorRecordSubCode(const ErrorRecord* record);
[[nodiscard]] const char* ErrorRecordSubSystem(const ErrorRecord* record);
[[nodiscard]] const char* ErrorRecordDescription(const ErrorRecord* record);
[[nodiscard]] const char* ErrorRecordOperation(const ErrorRecord* record);
[[nodiscard]] const char* ErrorRecordFileName(const ErrorRecord* record);

// The operating-system code of the last error raised.
[[nodiscard]] uint16_t ErrorLastOsCode();

// --- xBase functions (native calling convention) ------------------------------------
void ERRORBLOCK();     // ([block]) -> the block installed before
void ERRORNEW();       // () -> a new ERROR object
void NETERR();         // ([lFlag]) -> the network-error flag
void ERRORINHANDLE();  // reports a failed recovery and ends the program
void OsErrorCode();    // no xBase name: ([nCode]) -> the last OS error code

// National texts.
[[nodiscard]] const char* DayName(int day);      // 1 = Sunday; 0 (or out of range) gives ""
[[nodiscard]] const char* MonthName(int month);  // 1-12; 0 (or out of range) gives ""
[[nodiscard]] const char* LanguageName();        // "SPANISH"
[[nodiscard]] const char* AnswerLetters();       // "Y/N"

}  // namespace lv
