// The numbered settings of SET (1 to 46), kept in one process-global
// record that native code reads directly. String settings own their text
// on the runtime heap; a null text stands for "".
#pragma once

#include <cstdint>

#include "vm/item.h"

namespace lv {

enum class SetId : uint8_t {
  kExact = 1, kFixed, kDecimals, kDateFormat, kEpoch, kPath, kDefault, kExclusive, kSoftSeek,
  kUnique, kDeleted, kCancel, kDebug, kTypeAhead, kColor, kCursor, kConsole, kAlternate,
  kAltFile, kDevice, kExtra, kExtraFile, kPrinter, kPrintFile, kMargin, kBell, kConfirm,
  kEscape, kInsert, kExit, kIntensity, kScoreboard, kDelimiters, kDelimChars, kWrap,
  kMessage, kMCenter, kScrollBreak, kAutoOpen = 45, kAutoOrder = 46,
};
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
void SetLogicalValue(SetId id, bool value);
void SetNumberValue(SetId id, uint16_t value);
void SetTextValue(SetId id, const char* text);  // a copy; null for ""

using SetValueHook = void (*)(const Item* new_value);   // sets ReturnItem itself
using SetFileHook = void (*)(int open, int additive);
using DateFormatValidator = bool (*)(const char* text);
using EpochChangeHook = void (*)();
void SetInstallValueHook(SetId id, SetValueHook hook);
void SetInstallFileHook(SetId id, SetFileHook hook);
void SetInstallDateFormatHook(DateFormatValidator hook);
void SetInstallEpochHook(EpochChangeHook hook);
void SetCallFileHooks(int open, int additive);
void SetFreeTexts();

}  // namespace lv
