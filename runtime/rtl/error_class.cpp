// The ERROR class: the messages of the object that the error block
// receives. The object is an array (see ErrorElem in error.h); the numeric
// fields live in the record string of element 1, which the setters replace
// with a new string, so that copies of the object never see each other's
// changes. The setters change only the object: the raiser keeps deciding by
// its own record.
#include <cmath>
#include <cstring>

#include "rtl/classes.h"
#include "rtl/error.h"
#include "vm/api.h"
#include "vm/gc.h"
#include "vm/vm.h"

namespace lv {

namespace {

Item* Receiver() { return ItemDeref(CurrentSelf()); }

ErrorRecord ReadRecord(const Item* object) {
  ErrorRecord r{};
  Item bytes{};
  if (ArrayGet(object, ErrorElem::kRecord, ItemType::kString, &bytes)) {
    ErrorRecordUnpack(ItemString(&bytes), bytes.StrLen(), &r);
  }
  return r;
}

void WriteRecord(Item* object, const ErrorRecord& r) {
  char bytes[kErrorRecordBytes];
  ErrorRecordPack(r, bytes);
  ArraySetStringLen(object, ErrorElem::kRecord, bytes, kErrorRecordBytes);
}

// The numeric fields, by their place in the record.
enum class Field : uint8_t { kSeverity, kGenCode, kOsCode, kTries, kSubCode };

uint16_t* FieldOf(ErrorRecord& r, Field f) {
  switch (f) {
    case Field::kSeverity:
      return &r.severity;
    case Field::kGenCode:
      return &r.gen_code;
    case Field::kOsCode:
      return &r.os_code;
    case Field::kTries:
      return &r.tries;
    case Field::kSubCode:
      return &r.sub_code;
  }
  return &r.sub_code;
}

// The setter error: ERROR/0, argument error, can substitute; the
// substituted value is the message's answer.
void SetterError() {
  if (ErrorRaiseGeneric(GenCode::kArgument, "ERROR", 0, ErrorFlag::kSubstitute) == kUnwind) {
    g_vm.call_status = kUnwind;
  }
}

// A numeric argument with a whole, non-negative value that fits the
// 16-bit field; anything else is refused.
bool FieldValue(const Item* arg, uint16_t* out) {
  if (arg->IsInteger()) {
    if (arg->v.i < 0 || arg->v.i > 0xFFFF) return false;
    *out = uint16_t(arg->v.i);
    return true;
  }
  if (arg->IsDouble()) {
    double d = arg->v.d;
    if (!(d >= 0 && d <= 0xFFFF) || std::floor(d) != d) return false;
    *out = uint16_t(d);
    return true;
  }
  return false;
}

// --- getters ---------------------------------------------------------------------

void ClassNameMsg() { RetString("ERROR"); }

template <uint32_t kElement>
void GetElement() {
  Item value{};
  if (ArrayGet(Receiver(), kElement, -1, &value)) RetItem(&value);
}

template <Field kField>
void GetField() {
  ErrorRecord r = ReadRecord(Receiver());
  RetLong(*FieldOf(r, kField));
}

template <uint16_t kFlag>
void GetFlag() {
  RetLogical((ReadRecord(Receiver()).flags & kFlag) != 0);
}

// --- setters ---------------------------------------------------------------------

template <uint32_t kElement>
void SetText() {
  const Item* arg = ParamGet(1);
  if (arg->IsString()) (void)ArraySet(Receiver(), kElement, arg);
  RetItem(arg);
}

void SetArgs() {
  const Item* arg = ParamGet(1);
  if (arg->IsArray()) (void)ArraySet(Receiver(), ErrorElem::kArgs, arg);
  RetItem(arg);
}

void SetCargo() {
  const Item* arg = ParamGet(1);
  (void)ArraySet(Receiver(), ErrorElem::kCargo, arg);
  RetItem(arg);
}

template <Field kField>
void SetField() {
  const Item* arg = ParamGet(1);
  uint16_t value = 0;
  if (!FieldValue(arg, &value)) {
    SetterError();
    return;
  }
  Item* object = Receiver();
  ErrorRecord r = ReadRecord(object);
  *FieldOf(r, kField) = value;
  WriteRecord(object, r);
  if (kField == Field::kGenCode) {
    const char* text = ErrorText(value);
    ArraySetStringLen(object, ErrorElem::kDescription, text, uint32_t(std::strlen(text)));
  }
  RetItem(arg);
}

template <uint16_t kFlag>
void SetFlag() {
  const Item* arg = ParamGet(1);
  if (!arg->IsLogical()) return;
  Item* object = Receiver();
  ErrorRecord r = ReadRecord(object);
  r.flags = arg->v.logical != 0 ? uint16_t(r.flags | kFlag) : uint16_t(r.flags & ~kFlag);
  WriteRecord(object, r);
  RetItem(arg);
}

struct MessageDef {
  const char* name;
  NativeFn handler;
};

// In the order of registration.
constexpr MessageDef kMessages[] = {
    {"CLASSNAME", &ClassNameMsg},
    {"SUBSYSTEM", &GetElement<ErrorElem::kSubSystem>},
    {"DESCRIPTION", &GetElement<ErrorElem::kDescription>},
    {"OPERATION", &GetElement<ErrorElem::kOperation>},
    {"FILENAME", &GetElement<ErrorElem::kFileName>},
    {"ARGS", &GetElement<ErrorElem::kArgs>},
    {"CARGO", &GetElement<ErrorElem::kCargo>},
    {"SUBCODE", &GetField<Field::kSubCode>},
    {"GENCODE", &GetField<Field::kGenCode>},
    {"OSCODE", &GetField<Field::kOsCode>},
    {"SEVERITY", &GetField<Field::kSeverity>},
    {"TRIES", &GetField<Field::kTries>},
    {"CANDEFAULT", &GetFlag<ErrorFlag::kDefault>},
    {"CANRETRY", &GetFlag<ErrorFlag::kRetry>},
    {"CANSUBSTITUTE", &GetFlag<ErrorFlag::kSubstitute>},
    {"_SUBSYSTEM", &SetText<ErrorElem::kSubSystem>},
    {"_DESCRIPTION", &SetText<ErrorElem::kDescription>},
    {"_OPERATION", &SetText<ErrorElem::kOperation>},
    {"_FILENAME", &SetText<ErrorElem::kFileName>},
    {"_ARGS", &SetArgs},
    {"_CARGO", &SetCargo},
    {"_SUBCODE", &SetField<Field::kSubCode>},
    {"_OSCODE", &SetField<Field::kOsCode>},
    {"_SEVERITY", &SetField<Field::kSeverity>},
    {"_TRIES", &SetField<Field::kTries>},
    {"_GENCODE", &SetField<Field::kGenCode>},
    {"_CANDEFAULT", &SetFlag<ErrorFlag::kDefault>},
    {"_CANRETRY", &SetFlag<ErrorFlag::kRetry>},
    {"_CANSUBSTITUTE", &SetFlag<ErrorFlag::kSubstitute>},
};
static_assert(sizeof kMessages / sizeof kMessages[0] == 29);

}  // namespace

uint16_t ErrorClassInit() {
  uint16_t handle = NewClass(29, SymbolFind("ERROR"));
  for (const MessageDef& m : kMessages) AddMessage(handle, SymbolFind(m.name), m.handler);
  return handle;
}

}  // namespace lv
