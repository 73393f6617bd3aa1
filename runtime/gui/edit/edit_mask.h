// The PICTURE mask of the entry field as a pure function: what one key
// does to the field's text at its selection, position by position through
// the edit template. TEdit reads the window's text and selection, calls
// this, and sets the text and caret it answers.
//
// Template characters and what they let stand at their position:
//   !  anything (a character value's letter upper-cased)
//   #  digits, "+", "-", blank           (character and numeric values)
//   .  digits when there are decimals    (numeric)
//   9  digits; for numbers also "+" and (when allowed) "-" at position 0,
//      "." and "," when there are decimals
//   A  letters        N  letters and digits        X  anything (character)
//   L  T F Y N        Y  Y N                       (logical, either case)
//   any other character: only itself, in a date (a separator of its mask)
// Character and logical values insert, dates overwrite, numbers insert
// with their integer and decimal parts kept apart.
//
// Positions are clamped to the text: a caret or selection beyond the text,
// or a text longer than the template (pasted), never reaches outside it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "vm/memory.h"

namespace lv {

using EditText = std::basic_string<char, std::char_traits<char>, MemAllocator<char>>;

inline constexpr int32_t kEditBackspace = 8;
inline constexpr int32_t kEditDelete = -46;

struct EditMask {
  char type = 'C';        // the value type: 'C', 'N', 'D' or 'L' (any other accepts nothing)
  std::string_view tmpl;  // the edit template; its length is the template length
  uint16_t decimals = 0;
  bool negative_allowed = false;
  bool alpha_only = false;
  bool upper_case = false;
};

struct EditKeyResult {
  bool changed = false;     // the text changed: show it and notify the change
  bool move_caret = false;  // place the caret at `caret`
  int32_t caret = 0;
};

// Whether key k may stand at position p; k may be changed in place (a
// character value's "!" upper-cases it). False at or beyond the template.
[[nodiscard]] bool PictureCharAllowed(const EditMask& mask, int32_t p, int32_t* k);

// Removes the range [s, e) as the value's type does; answers the new caret.
[[nodiscard]] int32_t DeleteEditRange(const EditMask& mask, EditText* text, int32_t s, int32_t e);

// Key k (a character code, kEditBackspace or kEditDelete) typed with the
// selection [s, e): `text` holds the result when `changed` is answered.
[[nodiscard]] EditKeyResult ApplyMaskKey(const EditMask& mask, EditText* text, int32_t s, int32_t e,
                                         int32_t k);

}  // namespace lv
