// The numbered settings of SET (1 to 46), kept in one process-global
// record that native code reads directly. String settings own their text
// on the runtime heap; a null text stands for "".
//
// Some settings only call a hook that the console or the event layer
// installs; SET answers what the hook answers (NIL when none is installed).
// The date code works from the derived state kept by the date-format and
// epoch hooks (g_date_format, g_epoch_window), not from the stored text.
#pragma once

#include <cstdint>

#include "vm/item.h"

namespace lv {

// clang-format off
enum class SetId : uint8_t {
  kExact = 1, kFixed, kDecimals, kDateFormat, kEpoch, kPath, kDefault, kExclusive, kSoftSeek,
  kUnique, kDeleted, kCancel, kDebug, kTypeAhead, kColor, kCursor, kConsole, kAlternate,
  kAltFile, kDevice, kExtra, kExtraFile, kPrinter, kPrintFile, kMargin, kBell, kConfirm,
  kEscape, kInsert, kExit, kIntensity, kScoreboard, kDelimiters, kDelimChars, kWrap,
  kMessage, kMCenter, kScrollBreak, kAutoOpen = 45, kAutoOrder = 46,
};
// clang-format on
inline constexpr int kSetCount = 46;

struct SetValues {
  bool logical[kSetCount + 1];
  uint16_t number[kSetCount + 1];
  char* text[kSetCount + 1];
  char delimiters[2];
};
extern SetValues g_set;

[[nodiscard]] inline bool SetLogical(SetId id) { return g_set.logical[int(id)]; }
[[nodiscard]] inline uint16_t SetNumber(SetId id) { return g_set.number[int(id)]; }
[[nodiscard]] inline const char* SetText(SetId id) {
  const char* t = g_set.text[int(id)];
  return t ? t : "";
}
// Plain stores, no hooks and no checks (start-up code and drivers).
void SetLogicalValue(SetId id, bool value);
void SetNumberValue(SetId id, uint16_t value);
void SetTextValue(SetId id, const char* text);  // a copy; null for ""

using SetValueHook = void (*)(const Item* new_value);  // sets ReturnItem itself
using SetFileHook = void (*)(int open, int additive);
using DateFormatValidator = bool (*)(const char* text);
using EpochChangeHook = void (*)();
void SetInstallValueHook(SetId id, SetValueHook hook);  // 12-16, 38
void SetInstallFileHook(SetId id, SetFileHook hook);    // 19, 20, 22, 24
void SetInstallDateFormatHook(DateFormatValidator hook);
void SetInstallEpochHook(EpochChangeHook hook);
// Calls every installed file hook with (open, additive).
void SetCallFileHooks(int open, int additive);
void SetFreeText(SetId id);  // frees one setting's text, leaving ""
void SetFreeTexts();         // frees every setting's text

// --- the setters behind SET ----------------------------------------------------------
// Each first makes ReturnItem the old value, then applies new_value (null
// for none); a type the setting does not take changes nothing.
// Logical: a logical is stored, a string is .T. when it starts with "ON"
// in any case.
void SetLogicalValue(const Item* new_value, bool& value);
// Number: truncated to a 32-bit integer; above 65535 raises BASE/2020 and
// keeps the value (the answer stays the old value); otherwise the low 16
// bits are stored (-1 stores 65535). Answers the raise's status: 0, or
// kUnwind when the error handler broke out.
[[nodiscard]] uint16_t SetNumericValue(const Item* new_value, uint16_t& value);
// Text: a string replaces the text, cut at its first blank when `cut`.
void SetStringValue(const Item* new_value, char*& text, bool cut);

// --- start and stop --------------------------------------------------------------------
// The VM start's part: decimals 2, path and default "", date format
// "mm/dd/yy", epoch 1900; runs and installs the date-format and epoch hooks.
void SetVmStart();
void SetVmStop();  // frees the texts of settings 4, 6 and 7

// --- date state --------------------------------------------------------------------------
// The working date format: the accepted format's first 10 characters,
// upper-cased, and their count.
struct DateFormatText {
  char text[11];
  uint8_t length;
};
extern DateFormatText g_date_format;
// The epoch as the date code sees it, with its last two digits.
struct EpochWindow {
  uint16_t epoch;
  uint16_t last_two;
};
extern EpochWindow g_epoch_window;
// The hooks of settings 4 and 5, in place from load (SetVmStart installs
// them again). DateFormatHook refuses only a null text; an empty text is
// accepted and changes nothing.
[[nodiscard]] bool DateFormatHook(const char* text);
void EpochHook();

// SET(nId [, xNew [, lAdditive]]), the xBase function.
void SET();

}  // namespace lv
