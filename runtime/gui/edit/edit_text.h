// The text helpers of the entry fields: a window's text, a value through
// a template (TRANSFORM), and numbers between their shown text and their
// value with the ordinary or the European separators.
#pragma once

#include <windows.h>

#include <string_view>

#include "gui/edit/edit_mask.h"
#include "vm/item.h"

namespace lv {

// The whole window text.
[[nodiscard]] EditText WindowText(HWND window);

// The selection of a system edit (EM_GETSEL), 0 and 0 without a window.
void EditSelection(HWND window, int32_t* start, int32_t* end);
// SelLength := n: the start stays, the end is start + n or, for -1, the
// end of the text; the caret is scrolled into view.
void SetEditSelLength(HWND window, int32_t n);

// TRANSFORM(value, template) of an item of the four types ("" for others),
// and of a text.
[[nodiscard]] EditText TransformItem(const Item* value, std::string_view tmpl);
[[nodiscard]] EditText TransformString(std::string_view value, std::string_view tmpl);

// The date mask of the SET DATE format with "9" for its digits.
[[nodiscard]] EditText DateEditMask();

// A number's text in the European form: with decimals the last full stop
// becomes the decimal comma; every comma becomes a full stop.
void ShowNumberText(EditText* text, bool has_decimals);

// The text as VAL reads it: the decimal separator ("," in the European
// form, else ".") nearest the end, before any grouping separator, becomes
// "." when there are decimals; grouping separators go.
[[nodiscard]] EditText NormalizeNumberText(std::string_view text, bool european, bool has_decimals);

// VAL(text) into `out`: an integer for a short text without decimals,
// else a double with the text's width and decimals.
void NumberTextToItem(std::string_view text, Item* out);

}  // namespace lv
