// Collation and character classes of Latin-1 text, number formatting and
// dates. Text is 8-bit Latin-1 throughout; upper-casing and ordering never
// consult the system locale.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace lv {

// --- collation ---------------------------------------------------------------
extern const uint8_t kCollationWeights[256];  // Spanish weights
[[nodiscard]] int CollateCompare(std::string_view a, std::string_view b);  // -1, 0, 1 over min length
[[nodiscard]] uint8_t UpperChar(uint8_t c);
[[nodiscard]] uint8_t LowerChar(uint8_t c);
[[nodiscard]] bool IsAlphaChar(uint8_t c);
[[nodiscard]] bool IsDigitChar(uint8_t c);

// --- numbers -------------------------------------------------------------------
// Writes value right-aligned into exactly `width` bytes with `decimals`
// decimals; a value that does not fit (or NaN, infinity) is all '*'.
// The field may be any size: the output never exceeds out.size().
void FormatDouble(double value, uint16_t width, uint16_t decimals, std::span<char> out);
void FormatLong(int32_t value, uint16_t width, std::span<char> out);
[[nodiscard]] double RoundHalfAway(double value, int decimals);
// Converts a double to int32 with defined results for NaN and out-of-range values.
[[nodiscard]] int32_t DoubleToInt32(double value);

// --- dates -----------------------------------------------------------------------
// Julian day numbers; 0 is the empty date.
[[nodiscard]] int32_t YmdToJulian(int year, int month, int day);  // 0 when invalid
void JulianToYmd(int32_t julian, int* year, int* month, int* day);
// Date text by SET DATEFORMAT into out (size >= 11); answers the length.
uint32_t JulianToText(int32_t julian, char* out);
[[nodiscard]] int32_t TextToJulian(std::string_view text);  // by SET DATEFORMAT and EPOCH
void JulianToDtos(int32_t julian, char out[9]);              // YYYYMMDD, blanks when empty
[[nodiscard]] int32_t DtosToJulian(std::string_view yyyymmdd);  // 0 when invalid
[[nodiscard]] int DayOfWeek(int32_t julian);                  // 1 = Sunday, 0 when empty

// --- procedure names ---------------------------------------------------------------
// Display name of the procedure of a call frame (a frame slot index as
// CallStackFrame answers it): "(b)" first when block_prefix is set and the
// frame's receiver is a code block, else "Class:" for an object receiver
// ("obj:" for a plain array), then the symbol name. "" for frame 0. The
// text lives in a static buffer overwritten by the next call.
[[nodiscard]] const char* FrameProcName(uint32_t frame, bool block_prefix);

}  // namespace lv
