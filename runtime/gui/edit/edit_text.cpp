// Window text, TRANSFORM and number text for the entry fields.
#include "gui/edit/edit_text.h"

#include "rtl/inline.h"
#include "rtl/text.h"
#include "rtl/transform.h"

namespace lv {

namespace {

constexpr uint32_t kShortIntegerText = 10;  // VAL gives an integer below this length

EditText Format(const PictureValue& value, std::string_view tmpl) {
  EditText out(TransformSize(value, tmpl), '\0');
  size_t n = Transform(value, tmpl, std::span<char>(out.data(), out.size()));
  out.resize(n);
  return out;
}

}  // namespace

EditText WindowText(HWND window) {
  int n = GetWindowTextLengthA(window);
  EditText text(size_t(n > 0 ? n : 0) + 1, '\0');
  int got = n > 0 ? GetWindowTextA(window, text.data(), n + 1) : 0;
  text.resize(size_t(got > 0 ? got : 0));
  return text;
}

void EditSelection(HWND window, int32_t* start, int32_t* end) {
  DWORD s = 0, e = 0;
  if (window != nullptr)
    SendMessageA(window, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  *start = int32_t(s);
  *end = int32_t(e);
}

void SetEditSelLength(HWND window, int32_t n) {
  if (window == nullptr) return;
  int32_t s = 0, e = 0;
  EditSelection(window, &s, &e);
  e = n == -1 ? GetWindowTextLengthA(window) : s + n;
  SendMessageA(window, EM_SETSEL, WPARAM(s), LPARAM(e));
  SendMessageA(window, EM_SCROLLCARET, 0, 0);
}

EditText TransformItem(const Item* value, std::string_view tmpl) {
  PictureValue v;
  if (value == nullptr || !ToPictureValue(value, &v)) return {};
  return Format(v, tmpl);
}

EditText TransformString(std::string_view value, std::string_view tmpl) {
  PictureValue v;
  v.kind = PictureKind::kString;
  v.text = value;
  return Format(v, tmpl);
}

EditText DateEditMask() { return EditText(DatePictureMask()); }

void ShowNumberText(EditText* text, bool has_decimals) {
  size_t last_stop = has_decimals ? text->rfind('.') : EditText::npos;
  for (size_t i = 0; i < text->size(); ++i) {
    char& c = (*text)[i];
    if (i == last_stop) {
      c = ',';
    } else if (c == ',') {
      c = '.';
    }
  }
}

EditText NormalizeNumberText(std::string_view text, bool european, bool has_decimals) {
  const char decimal = european ? ',' : '.';
  const char grouping = european ? '.' : ',';
  size_t point = std::string_view::npos;
  if (has_decimals) {
    for (size_t i = text.size(); i-- > 0;) {
      if (text[i] == grouping) break;
      if (text[i] == decimal) {
        point = i;
        break;
      }
    }
  }
  EditText out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (i == point) {
      out.push_back('.');
    } else if (text[i] != grouping) {
      out.push_back(text[i]);
    }
  }
  return out;
}

void NumberTextToItem(std::string_view text, Item* out) {
  const NumberRead read = NumberFromText(text);
  if (read.decimals == 0 && text.size() < kShortIntegerText) {
    out->SetInt(DoubleToInt32(read.value), uint16_t(kShortIntegerText));
  } else {
    out->SetDouble(read.value, read.width, read.decimals);
  }
}

}  // namespace lv
