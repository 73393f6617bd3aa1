// The error system: the launcher that hands an ERROR object to the error
// block, the raisers of the virtual machine and the other subsystems, how
// the block's answer is read, fatal internal errors, the generic error
// texts and national texts, and the xBase functions around them.
//
// Every message built here goes through a bounded buffer: a procedure name
// or a number never writes past it.
#include "rtl/error.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/platform.h"
#include "rtl/classes.h"
#include "rtl/console.h"
#include "rtl/text.h"
#include "vm/api.h"
#include "vm/gc.h"
#include "vm/memory.h"
#include "vm/vm.h"

namespace lv {

// With static storage the record starts zeroed, so until something fills it its codes are 0 and
// its texts null.
ErrorRecord g_pending_base_error;

namespace {

// Error-handler state.
Item* g_error_block = nullptr;  // temporary item holding the block, or null
// True only while ErrorDispatch evaluates the error block. A second dispatch in that span ends the
// program.
bool g_in_handler = false;
// Overwritten by each dispatch, so an error whose record carries no system code resets it to 0.
uint16_t g_last_os_code = 0;
bool g_net_err = false;
// Null when none is installed. ErrorNoFunction asks it before raising anything.
UndefinedFunctionHook g_undefined_hook = nullptr;
// Handle of the ERROR class, filled in by ERRORNEW on first use.
uint16_t g_error_class = 0;

constexpr const char* kBase = "BASE";
// Shared by text 9997 and the two recovery reports. An octal escape takes at most three digits, so
// the letter after \363 stays a letter.
constexpr const char* kRecoveryFailed = "Fallo en la recuperaci\363n de un error";

// A message of bounded length; appends that do not fit are cut.
class MessageText {
 public:
  MessageText& Add(std::string_view text) {
    // length_ never exceeds kCapacity, so the subtraction cannot wrap. With 395 characters held, a
    // text of 10 adds only its first 5. The buffer has one byte more than kCapacity for the
    // terminator.
    size_t n = std::min(text.size(), kCapacity - length_);
    std::memcpy(buffer_ + length_, text.data(), n);
    length_ += n;
    buffer_[length_] = '\0';
    return *this;
  }
  MessageText& Add(uint32_t number) {
    char digits[10];
    // Digits come out lowest first and are reversed below: 305 is collected as 5, 0, 3. The
    // do-while makes 0 print as "0", and 10 places hold the largest 32-bit value, 4294967295.
    int n = 0;
    do {
      digits[n++] = char('0' + number % 10);
      number /= 10;
    } while (number != 0);
    char text[10];
    for (int i = 0; i < n; ++i) text[i] = digits[n - 1 - i];
    return Add(std::string_view(text, size_t(n)));
  }
  // ", Name (line)" style: the current procedure's display name and line,
  // when a procedure is running.
  MessageText& AddProcedure(uint32_t frame, uint16_t line) {
    // Writes only the name and the line, as in "NAME (42)". A caller that wants a separator in
    // front adds it first.
    Add(FrameProcName(frame, true)).Add(" (").Add(line).Add(")");
    return *this;
  }
  [[nodiscard]] const char* c_str() const { return buffer_; }

 private:
  static constexpr size_t kCapacity = 400;
  char buffer_[kCapacity + 1] = {};
  size_t length_ = 0;
};

// The frame running now, or 0 before the stack exists or outside any
// procedure.
uint32_t RunningFrame() {
  if (g_stack.base == nullptr) return 0;
  return CallStackFrame(0);
}

// Name of the function whose frame runs now ("" when none).
const char* CurrentFunctionName() {
  if (g_stack.base == nullptr || g_vm.frame == 0) return "";
  const DynSymbol* sym = FrameInfo(g_vm.frame).symbol;
  return sym != nullptr && sym->name != nullptr ? sym->name : "";
}

// The message symbol of the current frame (a send's message).
const char* CurrentMessageName() {
  if (g_stack.base == nullptr || g_vm.frame == 0) return "";
  const DynSymbol* sym = FrameInfo(g_vm.frame).lookup;
  // Without a lookup symbol, the frame's own function symbol supplies the name.
  if (sym == nullptr) sym = FrameInfo(g_vm.frame).symbol;
  return sym != nullptr && sym->name != nullptr ? sym->name : "";
}

// Probe mode of the frame that called the current one.
bool CallerInProbeMode() {
  if (g_stack.base == nullptr || g_vm.frame == 0) return false;
  // The handlers that ask this run in the frame of the failed call itself, so the mode that counts
  // is the one saved in the caller's frame, not g_vm.flags.
  return (FrameInfo(FrameInfo(g_vm.frame).caller).flags & VmFlag::kProbe) != 0;
}

// The arguments of the current frame: count items from parameter 1, never
// past the stack top (a pcode FRAME may have dropped extra arguments).
uint16_t AvailableItems(const Item* first, uint32_t wanted) {
  // A start above the top means there are no arguments at all. Otherwise both ends count: with
  // first one below top, 2 items are available, so a wanted 5 gives 2. The 0xFFFF cap keeps the
  // cast from wrapping.
  if (first > g_stack.top) return 0;
  uint32_t available = uint32_t(g_stack.top - first) + 1;
  return uint16_t(std::min<uint32_t>({wanted, available, 0xFFFF}));
}

// Records the unwinding in g_vm.call_status as well as answering it, because the void raisers have
// no return value to carry it.
uint16_t Unwound() {
  g_vm.call_status = kUnwind;
  return kUnwind;
}

// Reads the block's answer for ErrorRaise and ErrorRaiseArgs: retry, default
// or a failed recovery.
uint16_t RetryOrDefault(const ErrorRecord* record) {
  // The block must answer a logical that the flags permit: true needs kRetry, false needs
  // kDefault. With flags 1, true gives 1, but false, NIL or a number ends the program through
  // ErrorRecoveryFailed, which does not return.
  const Item* answer = ReturnItem();
  if (answer->IsLogical()) {
    if (answer->v.logical != 0 && (record->flags & ErrorFlag::kRetry) != 0) return 1;
    if (answer->v.logical == 0 && (record->flags & ErrorFlag::kDefault) != 0) return 0;
  }
  ErrorRecoveryFailed();
}

// Builds a record of subsystem BASE with the given operation.
ErrorRecord BaseRecord(uint16_t gen_code, uint16_t sub_code, uint16_t flags, const char* operation) {
  // Zeroing leaves description null, which makes ErrorDispatch take the text of gen_code, and
  // leaves os_code and tries at 0.
  ErrorRecord r{};
  r.severity = 2;
  r.gen_code = gen_code;
  r.flags = flags;
  r.sub_code = sub_code;
  r.sub_system = kBase;
  r.operation = operation;
  return r;
}

// Low byte first whatever the host's byte order: 1003 (0x03EB) is stored as EB 03.
void PutU16(char* out, uint16_t value) {
  out[0] = char(value & 0xFF);
  out[1] = char(value >> 8);
}
// The uint8_t casts stop a byte above 0x7F from being sign-extended where char is signed: EB 03
// reads back as 235 + 768 = 1003.
uint16_t GetU16(const char* in) { return uint16_t(uint8_t(in[0]) | uint8_t(in[1]) << 8); }

}  // namespace

const char* RunningFunctionName() { return CurrentFunctionName(); }

// --- texts --------------------------------------------------------------------------

const char* ErrorText(uint16_t code) {
  struct Entry {
    uint16_t code;
    const char* text;
  };
  // Latin-1 texts; octal escapes stand for the accented letters.
  static constexpr Entry kTexts[] = {
      {1, "Error de argumento"},
      {2, "Error de rango"},
      {3, "Desbordamiento en cadena de caracteres"},
      {4, "Desbordamiento num\351rico"},
      {5, "Divisi\363n por cero"},
      {6, "Error num\351rico"},
      {7, "Error de sintaxis"},
      {8, "Operaci\363n demasiado compleja"},
      {11, "Poca memoria"},
      {12, "Funci\363n no definida"},
      {13, "No existe el m\351todo"},
      {14, "No existe la variable"},
      {15, "No existe el alias"},
      {16, "No existe la variable de instancia"},
      {17, "Alias con caracteres no v\341lidos"},
      {18, "Alias actualmente en uso"},
      {20, "Error de creaci\363n"},
      {21, "Error de apertura"},
      {22, "Error de cierre"},
      {23, "Error de lectura"},
      {24, "Error de escritura"},
      {25, "Error de impresi\363n"},
      {30, "Operaci\363n no soportada"},
      {31, "L\355mite excedido"},
      {32, "Se detect\363 corrupci\363n"},
      {33, "Error de tipo de datos"},
      {34, "Error de anchura de datos"},
      {35, "Area de trabajo no usada"},
      {36, "Area de trabajo no indexada"},
      {37, "Se requiere uso exclusivo"},
      {38, "Se requiere bloqueo"},
      {39, "Escritura no autorizada"},
      {40, "Fallo en el bloqueo de adici\363n"},
      {41, "Fallo en bloqueo"},
      {667, "Fallo en la pila de evaluaci\363n"},
      {668, "Fallo en la pila de evaluaci\363n"},
      {669, "Fallo en la pila de evaluaci\363n"},
      {9997, kRecoveryFailed},
      {9998, "Error no recuperable"},
  };
  // A plain scan, so the order of the table does not matter. A code not listed, such as 9, gets
  // the general text below; the answer is never null.
  for (const Entry& e : kTexts) {
    if (e.code == code) return e.text;
  }
  return "Error interno";
}

const char* DayName(int day) {
  // Entry 0 is empty because DayOfWeek answers 0 for the empty date, which therefore has a blank
  // day name.
  static constexpr const char* kDays[] = {"",       "Domingo", "Lunes",    "Martes", "Mi\351rcoles",
                                          "Jueves", "Viernes", "S\341bado"};
  return day >= 0 && day <= 7 ? kDays[day] : "";
}

const char* MonthName(int month) {
  // Entry 0 serves the empty date, whose month from JulianToDate is 0.
  static constexpr const char* kMonths[] = {"",        "Enero",     "Febrero",  "Marzo",  "Abril",
                                            "Mayo",    "Junio",     "Julio",    "Agosto", "Septiembre",
                                            "Octubre", "Noviembre", "Diciembre"};
  return month >= 0 && month <= 12 ? kMonths[month] : "";
}

const char* LanguageName() { return "SPANISH"; }
const char* AnswerLetters() { return "Y/N"; }

// --- the record in element 1 -----------------------------------------------------------

void ErrorRecordPack(const ErrorRecord& record, char out[kErrorRecordBytes]) {
  std::memset(out, 0, kErrorRecordBytes);
  // These offsets are repeated in ErrorRecordUnpack; change both together. The text pointers are
  // not packed.
  PutU16(out + 0, record.severity);
  PutU16(out + 2, record.gen_code);
  PutU16(out + 4, record.os_code);
  PutU16(out + 6, record.flags);
  PutU16(out + 8, record.tries);
  PutU16(out + 10, record.sub_code);
}

void ErrorRecordUnpack(const char* bytes, uint32_t length, ErrorRecord* record) {
  *record = ErrorRecord{};
  // The record is already reset, so a missing or short string gives all zeros. Only the 12 bytes
  // in use are required, not the full kErrorRecordBytes.
  if (bytes == nullptr || length < 12) return;
  record->severity = GetU16(bytes + 0);
  record->gen_code = GetU16(bytes + 2);
  record->os_code = GetU16(bytes + 4);
  record->flags = GetU16(bytes + 6);
  record->tries = GetU16(bytes + 8);
  record->sub_code = GetU16(bytes + 10);
}

// --- the launcher ----------------------------------------------------------------------

uint16_t ErrorDispatch(const ErrorRecord* record, const Item* operands, uint16_t count) {
  // An error raised while the block is handling another one would enter the block again without
  // end, so it ends the program here.
  if (g_in_handler) ExitProgram(1);

  // The default description is filled into a copy; the caller's record is const and stays as it
  // was.
  ErrorRecord copy = *record;
  g_last_os_code = copy.os_code;
  if (copy.description == nullptr && copy.gen_code != 0) copy.description = ErrorText(copy.gen_code);

  // ERRORNEW leaves the object in the return item. It is taken into a temporary before that item
  // is cleared, since the block's answer is read from there later.
  ERRORNEW();
  TempItem object(ReturnItem());
  ReturnItem()->SetNil();
  char bytes[kErrorRecordBytes];
  ErrorRecordPack(copy, bytes);
  ArraySetStringLen(object.get(), ErrorElem::kRecord, bytes, kErrorRecordBytes);
  const struct {
    uint32_t element;
    const char* text;
  } texts[] = {{ErrorElem::kDescription, copy.description},
               {ErrorElem::kSubSystem, copy.sub_system},
               {ErrorElem::kOperation, copy.operation},
               {ErrorElem::kFileName, copy.file_name}};
  for (const auto& t : texts) {
    // A null text is skipped, leaving the empty string that ERRORNEW put in the element.
    if (t.text != nullptr) ArraySetStringLen(object.get(), t.element, t.text, uint32_t(std::strlen(t.text)));
  }
  if (count > 0) {
    TempItem args;
    ArrayNewInto(args.get(), count);
    // Array elements count from 1, so operands[0] becomes element 1 of ARGS. Each operand goes
    // through ItemDeref first.
    for (uint16_t i = 0; i < count; ++i) {
      (void)ArraySet(args.get(), i + 1u, ItemDeref(const_cast<Item*>(operands + i)));
    }
    (void)ArraySet(object.get(), ErrorElem::kArgs, args.get());
  }

  // With no block there is nobody to decide, so the error is reported and the program ends with
  // code 1.
  if (g_error_block == nullptr) {
    MessageText text;
    text.Add("\r\nNo ERRORBLOCK() for error at: ");
    if (uint32_t frame = RunningFrame(); frame != 0) text.AddProcedure(frame, g_vm.line);
    ErrorOutput(text.c_str());
    ExitProgram(1);
  }
  // The block may replace itself (ERRORBLOCK inside the handler): evaluate a
  // copy of its own.
  TempItem block(g_error_block);
  // The flag covers the evaluation alone. A BREAK in the block comes back as a status, so the flag
  // is cleared on that path too and later errors can be dispatched.
  g_in_handler = true;
  uint16_t status = EvalBlock1(block.get(), object.get());
  g_in_handler = false;
  return status;
}

// --- raisers ------------------------------------------------------------------------------

uint16_t ErrorRaiseArgs(const ErrorRecord* record, uint16_t operand_count) {
  // Limits the operands to what the stack holds above its base.
  uint16_t count = uint16_t(std::min<ptrdiff_t>(operand_count, g_stack.top - g_stack.base));
  // top points at the last item itself, hence the + 1: for 2 operands the first is at top - 1.
  // They stay on the stack while the block runs.
  Item* operands = g_stack.top - count + 1;
  uint16_t status = ErrorDispatch(record, operands, count);
  if (status == kUnwind) return kUnwind;
  // Substitution is tested before retry and default, and accepts an answer of any type.
  if ((record->flags & ErrorFlag::kSubstitute) != 0) {
    // The answer is copied first, then replaces the operands: count items are popped and one is
    // pushed. On the other paths the operands stay on the stack for the caller.
    Item value = *ReturnItem();
    value.type &= uint16_t(~ItemType::kMemoBit);
    for (uint16_t i = 0; i < count; ++i) Pop();
    *PushChecked() = value;
    ReturnItem()->SetNil();
    return 0;
  }
  return RetryOrDefault(record);
}

uint16_t ErrorRaise(ErrorRecord* record) {
  // There are no operands here for a value to replace, so substitution is withdrawn before the
  // block sees the flags. The change remains in the caller's record.
  record->flags &= uint16_t(~ErrorFlag::kSubstitute);
  uint16_t status = ErrorDispatch(record, nullptr, 0);
  if (status == kUnwind) return kUnwind;
  return RetryOrDefault(record);
}

uint16_t ErrorRaiseGeneric(uint16_t gen_code, const char* sub_system, uint16_t sub_code, uint16_t flags) {
  ErrorRecord r{};
  r.severity = 2;
  r.gen_code = gen_code;
  // Retry is never offered here, so the answers are 0 and kUnwind only: flags 3 become 2.
  r.flags = uint16_t(flags & ~ErrorFlag::kRetry);
  r.sub_code = sub_code;
  r.sub_system = sub_system;
  r.operation = CurrentFunctionName();
  // Before the stack exists there are no parameters to read, and the error goes out without ARGS.
  const Item* first = g_stack.base == nullptr ? nullptr : FrameLocal(1);
  uint16_t count = first == nullptr ? 0 : AvailableItems(first, g_vm.param_count);
  uint16_t status = ErrorDispatch(&r, first, count);
  if (status == kUnwind) return kUnwind;
  // With either flag any answer is accepted, and a substituted value stays in the return item.
  // With neither, the program ends.
  if ((r.flags & (ErrorFlag::kSubstitute | ErrorFlag::kDefault)) != 0) return 0;
  ErrorRecoveryFailed();
}

uint16_t ErrorArgument(const char* sub_system, uint16_t sub_code, uint16_t flags) {
  return ErrorRaiseGeneric(GenCode::kArgument, sub_system, sub_code, flags);
}

UndefinedFunctionHook SetUndefinedFunctionHook(UndefinedFunctionHook hook) {
  // The former hook is answered so that the caller can put it back. Passing null removes the hook.
  UndefinedFunctionHook old = g_undefined_hook;
  g_undefined_hook = hook;
  return old;
}

void ErrorNoFunction() {
  // In probe mode a missing function quietly unwinds: no hook is asked and no ERROR object is
  // built.
  if (CallerInProbeMode()) {
    Unwound();
    return;
  }
  const char* name = CurrentFunctionName();
  if (g_undefined_hook != nullptr) {
    uint16_t answer = g_undefined_hook(name);
    // 0 means the hook has dealt with the call and kUnwind unwinds. Any other answer goes on to
    // raise the error.
    if (answer == 0) return;
    if (answer == kUnwind) {
      Unwound();
      return;
    }
  }
  ErrorRecord r = BaseRecord(GenCode::kNoFunction, 1001, ErrorFlag::kSubstitute, name);
  uint16_t count = AvailableItems(FrameLocal(1), g_vm.param_count);
  // Only kUnwind needs action. Otherwise the block's answer is left in the return item as the
  // result of the missing function.
  if (ErrorDispatch(&r, FrameLocal(1), count) == kUnwind) Unwound();
}

// Not-found and read-only answers of a send: ARGS are SELF and the arguments.
static void RaiseForMessage(uint16_t gen_code, uint16_t sub_code, const char* operation) {
  ErrorRecord r = BaseRecord(gen_code, sub_code, ErrorFlag::kSubstitute, operation);
  // One more than the parameters, for SELF: a send with 2 arguments gives 3 items. The sum is made
  // in 32 bits so that it cannot wrap.
  uint16_t count = AvailableItems(CurrentSelf(), uint32_t(g_vm.param_count) + 1);
  if (ErrorDispatch(&r, CurrentSelf(), count) == kUnwind) Unwound();
}

void ErrorNoMethod() {
  if (CallerInProbeMode()) {
    Unwound();
    return;
  }
  const char* name = CurrentMessageName();
  // A leading underscore marks an assignment to an instance variable: _NAME is reported as
  // variable NAME with 1005, while NAME is reported as a method with 1004.
  if (name[0] == '_') {
    RaiseForMessage(GenCode::kNoInstanceVar, 1005, name + 1);
  } else {
    RaiseForMessage(GenCode::kNoMethod, 1004, name);
  }
}

void ErrorReadOnly() {
  if (CallerInProbeMode()) {
    Unwound();
    return;
  }
  const char* name = CurrentMessageName();
  // The underscore is dropped here too, so the error names the variable rather than its assignment
  // message.
  RaiseForMessage(GenCode::kReadOnly, 1005, name[0] == '_' ? name + 1 : name);
}

uint16_t ErrorNoAlias(DynSymbol* sym) {
  // The mode tested is that of the code now running, in g_vm.flags, not the one saved in a
  // caller's frame as in ErrorNoFunction.
  if ((g_vm.flags & VmFlag::kProbe) != 0) return Unwound();
  ErrorRecord r = BaseRecord(GenCode::kNoAlias, 1002, ErrorFlag::kRetry, sym->name);
  // Counts the attempts from 1 and stops at 65535 instead of wrapping to 0.
  for (uint16_t tries = 1;; tries = tries == 0xFFFF ? tries : uint16_t(tries + 1)) {
    r.tries = tries;
    uint16_t status = ErrorRaise(&r);
    if (status != 1) return status;
    // A retry is accepted only once the alias has a work area, for instance because the block
    // opened it. Otherwise the error is raised again with the next count.
    if (sym->alias_area != 0) return 1;
  }
}

uint16_t ErrorNoVariable(DynSymbol* sym, uint16_t tries) {
  if ((g_vm.flags & VmFlag::kProbe) != 0) return Unwound();
  ErrorRecord r = BaseRecord(GenCode::kNoVariable, 1003, ErrorFlag::kRetry, sym->name);
  // Raises once only. A caller that retries does its own loop and passes the attempt number.
  r.tries = tries;
  return ErrorRaise(&r);
}

uint16_t ErrorNoWorkArea(const char* sub_system, uint16_t sub_code) {
  ErrorRecord r{};
  r.severity = 2;
  r.gen_code = GenCode::kNoWorkArea;
  // Only the default is offered: false gives 0 and the caller goes on, while true ends the program
  // because kRetry is not set.
  r.flags = ErrorFlag::kDefault;
  r.sub_code = sub_code;
  r.sub_system = sub_system;
  r.operation = CurrentFunctionName();
  return ErrorRaise(&r);
}

// --- ends of the program ----------------------------------------------------------------

void ErrorFatal(uint16_t code) {
  static bool in_fatal = false;
  // Leaves through the platform directly, since ExitProgram or the report may be what failed. The
  // flag is never cleared because this function does not return.
  if (in_fatal) platform::ExitProcess(1);  // a fatal error while reporting one
  in_fatal = true;
  MessageText text;
  text.Add("\r\n");
  if (uint32_t frame = RunningFrame(); frame != 0) text.AddProcedure(frame, g_vm.line);
  // Code 11 reads "Error no recuperable 11: Poca memoria". The text is built in the fixed buffer
  // of MessageText, with no heap allocation of its own.
  text.Add("  ").Add("Error no recuperable").Add(" ").Add(code).Add(": ").Add(ErrorText(code)).Add("\r\n");
  ErrorOutput(text.c_str());
  ExitProgram(1);
}

void ErrorRecoveryFailed() {
  MessageText text;
  text.Add("\r\n").Add(kRecoveryFailed);
  // The separator is added only when a procedure follows it.
  if (uint32_t frame = RunningFrame(); frame != 0) text.Add(", ").AddProcedure(frame, g_vm.line);
  ErrorOutput(text.c_str());
  ExitProgram(1);
}

// --- handler state --------------------------------------------------------------------

void ErrorBlockRelease() {
  if (g_error_block != nullptr) {
    TempItemFree(g_error_block);
    // Cleared so that a second release does nothing and ErrorDispatch sees that no block is
    // installed.
    g_error_block = nullptr;
  }
}

void SetNetErr(bool flag) { g_net_err = flag; }
uint16_t ErrorLastOsCode() { return g_last_os_code; }

// --- the C error API ----------------------------------------------------------------------

ErrorRecord* ErrorRecordNew() { return static_cast<ErrorRecord*>(MemAllocZero(sizeof(ErrorRecord))); }

uint16_t ErrorRecordLaunch(ErrorRecord* record) { return record == nullptr ? 1 : ErrorRaise(record); }

void ErrorRecordFree(ErrorRecord* record) { MemFree(record); }

// Each use defines a setter and a getter, such as ErrorRecordSetSeverity and ErrorRecordSeverity.
// A null record passes through a chain of setters unharmed, and its getters answer 0 or a null
// text.
#define LV_ERROR_FIELD(Name, field, Type)                                 \
  ErrorRecord* ErrorRecordSet##Name(ErrorRecord* record, Type value) {    \
    if (record != nullptr) record->field = value;                         \
    return record;                                                        \
  }                                                                       \
  Type ErrorRecord##Name(const ErrorRecord* record) {                     \
    return record != nullptr ? record->field : decltype(record->field){}; \
  }
LV_ERROR_FIELD(Severity, severity, uint16_t)
LV_ERROR_FIELD(GenCode, gen_code, uint16_t)
LV_ERROR_FIELD(OsCode, os_code, uint16_t)
LV_ERROR_FIELD(Flags, flags, uint16_t)
LV_ERROR_FIELD(Tries, tries, uint16_t)
LV_ERROR_FIELD(SubCode, sub_code, uint16_t)
LV_ERROR_FIELD(SubSystem, sub_system, const char*)
LV_ERROR_FIELD(Description, description, const char*)
LV_ERROR_FIELD(Operation, operation, const char*)
LV_ERROR_FIELD(FileName, file_name, const char*)
#undef LV_ERROR_FIELD

// --- xBase functions -------------------------------------------------------------------------

void ERRORBLOCK() {
  // The old block must reach the return item before ErrorBlockRelease frees the temporary that
  // holds it.
  if (g_error_block != nullptr) RetItem(g_error_block);
  if (ParamCount() > 0) {
    const Item* block = ParamGet(1);
    ErrorBlockRelease();
    // An argument that is not a block, such as NIL, just removes the current one.
    if (block->IsBlock()) g_error_block = TempItemNew(block);
  }
}

void ERRORNEW() {
  // Creates the class on first use, and again if the handle no longer leads to a class record.
  if (ClassRecordOf(g_error_class) == nullptr) g_error_class = ErrorClassInit();
  ArrayNew(kErrorElements);
  Item* object = ReturnItem();
  MarkObjectItem(object, g_error_class);
  const char zeros[kErrorRecordBytes] = {};
  ArraySetStringLen(object, ErrorElem::kRecord, zeros, kErrorRecordBytes);
  // Elements 3 to 6 start as empty strings, so the text fields are character values even when a
  // record has none. ARGS and CARGO are not set here.
  for (uint32_t e = ErrorElem::kSubSystem; e <= ErrorElem::kFileName; ++e)
    ArraySetStringLen(object, e, "", 0);
}

void NETERR() {
  // The old flag is answered before the argument changes it. An argument that is not logical
  // leaves it alone.
  RetLogical(g_net_err ? 1 : 0);
  const Item* flag = ParamGet(1);
  if (flag->IsLogical()) g_net_err = flag->v.logical != 0;
}

void ERRORINHANDLE() {
  MessageText text;
  text.Add("\r\n").Add(kRecoveryFailed).Add(", ");
  // Frame 0 is this function, so the report names frame 1, its caller, with the line saved in that
  // frame rather than g_vm.line.
  if (uint32_t caller = CallStackFrame(1); caller != 0) text.AddProcedure(caller, FrameInfo(caller).line);
  ErrorOutput(text.c_str());
  ExitProgram(1);
}

// No xBase name: the operating-system code of the last error, set from a
// numeric argument.
void OsErrorCode() {
  RetLong(g_last_os_code);
  const Item* code = ParamGet(1);
  // The old code has already been answered. Only the low 16 bits are kept: 65537 is stored as 1.
  if (code->IsNumeric()) g_last_os_code = uint16_t(ItemLong(code));
}

}  // namespace lv
