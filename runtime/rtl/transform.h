// Pictures: TRANSFORM's formatting of a number, date, logical or string
// through a picture, and the date edit mask that the edit control shares.
//
// A picture is an optional function group and a template:
//
//   "@" letters [digits] (blank | tab)  template
//
// The group's letters (compared upper-cased) set PictureFunctions; "S" is
// followed by the decimal digits of a minimum result width. Template
// characters that are placeholders for the value's kind take the value's
// characters; every other character is a literal:
//
//   number, date   9 # * $
//   logical        L # Y
//   string         9 # A L N X Y !
//
// Everything here is a pure function of its arguments and the settings
// (SET FIXED, SET DECIMALS, SET DATE): no item, no heap node, so that the
// formatter can be driven from raw bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace lv {

enum class PictureKind : uint8_t { kNumber, kDate, kLogical, kString };

struct PictureFunctions {
  bool upper = false;        // !  placeholders take upper-cased characters
  bool paren = false;        // (  negatives in parentheses, "(" at the first position
  bool paren_right = false;  // )  the same, "(" just before the first non-blank
  bool credit = false;       // C  " CR" after positive numbers
  bool debit = false;        // X  " DB" after negative numbers, shown unsigned
  bool left = false;         // B  left-aligned over the leading blanks
  bool zero = false;         // Z  blanks when the sign is 0
  bool date = false;         // D  the template is the date edit mask
  bool european = false;     // E  "." and "," exchanged; other kinds: day/month swap
  bool insert = false;       // R  literals are inserted, not laid over the value
  uint16_t width = 0;        // S  minimum result width
};

// The empty date in the SET DATE format with every blank turned into "9"
// ("99/99/99" for the default format). The view points into a static
// buffer that the next call rewrites.
[[nodiscard]] std::string_view DatePictureMask();

// Reads the function group at the start of `picture` into `functions` and
// answers the index at which the template starts (picture.size() when the
// group runs to the end; 0 when there is no group).
[[nodiscard]] size_t PictureParse(std::string_view picture, PictureFunctions* functions);

// True when the template character at `index` is no placeholder for the
// kind, or when `index` is at or past the template's end.
[[nodiscard]] bool PictureIsLiteral(PictureKind kind, std::string_view tmpl, size_t index);

// Width and decimals of a numeric template: p placeholders before the first
// "." and q after it give width p + q + 1 (p without decimals) and q decimals.
struct PictureSize {
  uint32_t width;
  uint32_t decimals;
};
[[nodiscard]] PictureSize PictureNumberSize(std::string_view tmpl);

// Merges the prepared value text into `buffer` through the template and
// applies the functions. `sign` is -1, 0 or 1 (0 for everything but
// non-zero numbers). `buffer` must be zero-filled. Answers the output length
// + 1 (the output is followed by a NUL), or buffer.size() + 1 when the
// output did not fit, in which case the whole buffer is the output.
[[nodiscard]] size_t PictureFormat(PictureKind kind, int sign, std::string_view value, std::string_view tmpl,
                                   const PictureFunctions& functions, std::span<char> buffer);

// A value for TRANSFORM, taken out of its item.
struct PictureValue {
  PictureKind kind = PictureKind::kString;
  bool memo = false;           // strings: a memo field's text
  double number = 0;           // numbers: the value ...
  uint16_t width = 0;          // ... with its display width and decimals,
  uint16_t decimals = 0;       //     already filled in by the display rule
  int32_t julian = 0;          // dates
  bool logical = false;        // logicals
  std::string_view text = {};  // strings; borrowed for the call
};

// Bytes that Transform needs in `out` for this value and picture: the work
// buffer, max(64, the picture's length, a string value's length), or the S
// width when that is larger.
[[nodiscard]] size_t TransformSize(const PictureValue& value, std::string_view picture);

// TRANSFORM(value, picture): writes the result into `out` (at least
// TransformSize bytes) and answers its length. An output that does not fit
// the work buffer is cut to it; a result shorter than the S width is
// extended to it with NUL bytes.
[[nodiscard]] size_t Transform(const PictureValue& value, std::string_view picture, std::span<char> out);

}  // namespace lv
