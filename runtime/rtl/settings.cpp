// The SET settings: the global record, its hooks, and SET itself, which
// answers a setting's old value and applies a new one by the rules of the
// setting's kind. kSettingKinds is the one list of what each number is.
#include "rtl/settings.h"

#include <cstring>

#include "rtl/error.h"
#include "rtl/text.h"
#include "vm/api.h"
#include "vm/memory.h"
#include "vm/vm.h"

namespace lv {

// Everything is off, zero or empty at load except cancel and auto open.
constinit SetValues g_set = [] {
  SetValues s{};
  s.logical[int(SetId::kCancel)] = true;
  s.logical[int(SetId::kAutoOpen)] = true;
  return s;
}();

constinit DateFormatText g_date_format = {"MM/DD/YY", 8};
constinit EpochWindow g_epoch_window = {1900, 0};

namespace {

enum class Kind : uint8_t {
  kNone,  // SET answers NIL and changes nothing
  kLogical,
  kNumber,
  kDateFormat,  // text, validated
  kEpoch,       // number, then the epoch hook
  kPathText,    // text cut at its first blank
  kFileText,    // text cut at its first blank, then the file hook
  kHook,        // only the value hook
  kDelimiters,  // two characters
};

constexpr Kind kSettingKinds[kSetCount + 1] = {
    Kind::kNone,
    Kind::kLogical,     // 1 exact
    Kind::kLogical,     // 2 fixed
    Kind::kNumber,      // 3 decimals
    Kind::kDateFormat,  // 4 date format
    Kind::kEpoch,       // 5 epoch
    Kind::kPathText,    // 6 path
    Kind::kPathText,    // 7 default
    Kind::kLogical,     // 8 exclusive
    Kind::kLogical,     // 9 softseek
    Kind::kLogical,     // 10 unique
    Kind::kLogical,     // 11 deleted
    Kind::kHook,        // 12 cancel
    Kind::kHook,        // 13 debug
    Kind::kHook,        // 14 typeahead
    Kind::kHook,        // 15 color
    Kind::kHook,        // 16 cursor
    Kind::kLogical,     // 17 console
    Kind::kLogical,     // 18 alternate
    Kind::kFileText,    // 19 alternate file
    Kind::kFileText,    // 20 device
    Kind::kLogical,     // 21 extra
    Kind::kFileText,    // 22 extra file
    Kind::kLogical,     // 23 printer
    Kind::kFileText,    // 24 print file
    Kind::kNumber,      // 25 margin
    Kind::kLogical,     // 26 bell
    Kind::kLogical,     // 27 confirm
    Kind::kLogical,     // 28 escape
    Kind::kLogical,     // 29 insert
    Kind::kLogical,     // 30 exit
    Kind::kLogical,     // 31 intensity
    Kind::kLogical,     // 32 scoreboard
    Kind::kLogical,     // 33 delimiters
    Kind::kDelimiters,  // 34 delimiter characters
    Kind::kLogical,     // 35 wrap
    Kind::kNumber,      // 36 message
    Kind::kLogical,     // 37 message centre
    Kind::kHook,        // 38 scroll break
    Kind::kNone,        // 39
    Kind::kNone,        // 40
    Kind::kNone,        // 41
    Kind::kNone,        // 42
    Kind::kNone,        // 43
    Kind::kNone,        // 44
    Kind::kLogical,     // 45 auto open
    Kind::kNumber,      // 46 auto order
};

inline constexpr uint16_t kSubcodeNumberRange = 2020;
inline constexpr uint16_t kSubcodeDateFormat = 1126;
inline constexpr size_t kDateFormatProbe = 12;  // characters shown to the validator

SetValueHook g_value_hooks[kSetCount + 1];
SetFileHook g_file_hooks[kSetCount + 1];
// The date hooks are in place from load, so that the date state follows
// settings 4 and 5 whichever start code sets them.
DateFormatValidator g_date_format_hook = &DateFormatHook;
EpochChangeHook g_epoch_hook = &EpochHook;

char* CopyText(const char* bytes, size_t n) {
  auto* t = static_cast<char*>(MemAlloc(n + 1));
  std::memcpy(t, bytes, n);
  t[n] = '\0';
  return t;
}

int32_t NumberToInt32(const Item* item) { return item->IsInteger() ? item->v.i : DoubleToInt32(item->v.d); }

// The bytes of a string item, shorter when it holds a NUL.
std::string_view StringBytes(const Item* item) {
  const char* t = ItemString(item);
  return {t, strnlen(t, item->StrLen())};
}

bool IsSettingId(SetId id) { return int(id) >= 1 && int(id) <= kSetCount; }

}  // namespace

// --- plain stores ------------------------------------------------------------------------

void SetLogicalValue(SetId id, bool value) {
  if (IsSettingId(id)) g_set.logical[int(id)] = value;
}

void SetNumberValue(SetId id, uint16_t value) {
  if (IsSettingId(id)) g_set.number[int(id)] = value;
}

void SetTextValue(SetId id, const char* text) {
  if (!IsSettingId(id)) return;
  MemFree(g_set.text[int(id)]);
  g_set.text[int(id)] = text ? CopyText(text, std::strlen(text)) : nullptr;
}

void SetFreeText(SetId id) {
  if (!IsSettingId(id)) return;
  MemFree(g_set.text[int(id)]);
  g_set.text[int(id)] = nullptr;
}

void SetFreeTexts() {
  for (int id = 1; id <= kSetCount; ++id) SetFreeText(SetId(id));
}

// --- hooks ---------------------------------------------------------------------------------

void SetInstallValueHook(SetId id, SetValueHook hook) {
  if (IsSettingId(id) && kSettingKinds[int(id)] == Kind::kHook) g_value_hooks[int(id)] = hook;
}

void SetInstallFileHook(SetId id, SetFileHook hook) {
  if (IsSettingId(id) && kSettingKinds[int(id)] == Kind::kFileText) g_file_hooks[int(id)] = hook;
}

void SetInstallDateFormatHook(DateFormatValidator hook) { g_date_format_hook = hook; }
void SetInstallEpochHook(EpochChangeHook hook) { g_epoch_hook = hook; }

void SetCallFileHooks(int open, int additive) {
  for (SetFileHook hook : g_file_hooks) {
    if (hook) hook(open, additive);
  }
}

bool DateFormatHook(const char* text) {
  if (!text) return false;
  if (*text == '\0') return true;
  const size_t n = strnlen(text, sizeof g_date_format.text - 1);
  UpperCopy(g_date_format.text, text, n);
  g_date_format.text[n] = '\0';
  g_date_format.length = uint8_t(n);
  return true;
}

void EpochHook() {
  const uint16_t epoch = g_set.number[int(SetId::kEpoch)];
  g_epoch_window = {epoch, uint16_t(epoch % 100)};
}

void SetVmStart() {
  SetNumberValue(SetId::kDecimals, 2);
  SetTextValue(SetId::kPath, "");
  SetTextValue(SetId::kDefault, "");
  SetTextValue(SetId::kDateFormat, "mm/dd/yy");
  SetNumberValue(SetId::kEpoch, 1900);
  (void)DateFormatHook(SetText(SetId::kDateFormat));
  EpochHook();
  SetInstallDateFormatHook(&DateFormatHook);
  SetInstallEpochHook(&EpochHook);
}

void SetVmStop() {
  SetFreeText(SetId::kDateFormat);
  SetFreeText(SetId::kPath);
  SetFreeText(SetId::kDefault);
}

// --- the setters behind SET ------------------------------------------------------------

void SetLogicalValue(const Item* new_value, bool& value) {
  ReturnItem()->SetLogical(value);
  if (!new_value) return;
  if (new_value->IsLogical()) {
    value = new_value->v.logical != 0;
  } else if (new_value->IsString()) {
    const std::string_view s = StringBytes(new_value);
    value = s.size() >= 2 && UpperChar(uint8_t(s[0])) == 'O' && UpperChar(uint8_t(s[1])) == 'N';
  }
}

uint16_t SetNumericValue(const Item* new_value, uint16_t& value) {
  const uint16_t old = value;
  ReturnItem()->SetInt(old, 0);
  if (!new_value || !new_value->IsNumeric()) return 0;
  const int32_t n = NumberToInt32(new_value);
  if (n <= 0xFFFF) {
    value = uint16_t(n);
    return 0;
  }
  const uint16_t status = ErrorArgument("BASE", kSubcodeNumberRange, ErrorFlag::kDefault);
  if (status != kUnwind) ReturnItem()->SetInt(old, 0);
  return status;
}

void SetStringValue(const Item* new_value, char*& text, bool cut) {
  if (!text) text = CopyText("", 0);
  RetStringLen(text, uint32_t(std::strlen(text)));
  if (!new_value || !new_value->IsString()) return;
  std::string_view s = StringBytes(new_value);
  if (cut) s = s.substr(0, CharIndex(s, ' '));
  char* replacement = CopyText(s.data(), s.size());
  MemFree(text);
  text = replacement;
}

// --- SET -------------------------------------------------------------------------------------

namespace {

[[nodiscard]] uint16_t SetDateFormat(const Item* new_value) {
  char*& text = g_set.text[int(SetId::kDateFormat)];
  if (!g_date_format_hook || (new_value && !new_value->IsString())) {
    SetStringValue(nullptr, text, false);
    return 0;
  }
  char probe[kDateFormatProbe + 1] = {};
  if (new_value) {
    const std::string_view s = StringBytes(new_value);
    std::memcpy(probe, s.data(), s.size() < kDateFormatProbe ? s.size() : kDateFormatProbe);
  }
  if (g_date_format_hook(probe)) {
    SetStringValue(new_value, text, false);
    return 0;
  }
  SetStringValue(nullptr, text, false);
  TempItem old(ReturnItem());
  const uint16_t status = ErrorArgument("BASE", kSubcodeDateFormat, ErrorFlag::kDefault);
  if (status != kUnwind) *ReturnItem() = *old.get();
  return status;
}

void SetDelimiters(const Item* new_value) {
  if (new_value && new_value->IsString()) {
    const std::string_view s = StringBytes(new_value);
    if (!s.empty()) {
      g_set.delimiters[0] = s[0];
      g_set.delimiters[1] = s.size() > 1 ? s[1] : s[0];
    }
  }
  RetStringLen(g_set.delimiters, 2);
}

}  // namespace

void SET() {
  const Item* id_item = ParamGet(1);
  const int id = (id_item->IsNumeric() ? NumberToInt32(id_item) : 0) & 0xFF;
  if (id < 1 || id > kSetCount) return;

  const Item* new_value = ParamGet(2);
  if (!new_value->IsString() && !new_value->IsLogical() && !new_value->IsDate() && !new_value->IsNumeric()) {
    new_value = nullptr;
  }

  switch (kSettingKinds[id]) {
    case Kind::kNone:
      return;
    case Kind::kLogical:
      SetLogicalValue(new_value, g_set.logical[id]);
      return;
    case Kind::kNumber:
      (void)SetNumericValue(new_value, g_set.number[id]);
      return;
    case Kind::kDateFormat:
      (void)SetDateFormat(new_value);
      return;
    case Kind::kEpoch:
      if (SetNumericValue(new_value, g_set.number[id]) == kUnwind) return;
      if (g_epoch_hook) g_epoch_hook();
      return;
    case Kind::kPathText:
      SetStringValue(new_value, g_set.text[id], true);
      return;
    case Kind::kFileText: {
      SetStringValue(new_value, g_set.text[id], true);
      const Item* additive = ParamGet(3);
      if (new_value && g_file_hooks[id])
        g_file_hooks[id](1, additive->IsLogical() && additive->v.logical != 0);
      return;
    }
    case Kind::kHook:
      if (g_value_hooks[id]) g_value_hooks[id](new_value);
      return;
    case Kind::kDelimiters:
      SetDelimiters(new_value);
      return;
  }
}

}  // namespace lv
