// TRANSFORM's pictures: reading the function group, preparing the value
// text and merging it with the template. See transform.h for the picture
// syntax. Every write goes through Output, which refuses to pass the end of
// the buffer, so no picture or value can write outside it.
#include "rtl/transform.h"

#include <algorithm>
#include <cstring>

#include "rtl/error.h"
#include "rtl/text.h"

namespace lv {

namespace {

// Turns a value and a picture into display text. Transform has PictureParse split off the "@"
// functions, writes the value as plain text with its sign kept apart, and passes both to
// PictureFormat, which walks value and template together and then applies the sign, fill and
// alignment functions. PictureNumberSize and PictureFormat share one placeholder test, so a number
// is formatted to the width the template will consume. TransformSize gives the buffer size by the
// same rules that Transform uses to limit its work area, so the two must change together.
constexpr size_t kWorkMinimum = 64;    // the smallest work buffer
// Also bounds the local field array in Transform, which adds two bytes to it.
constexpr uint32_t kNumberField = 64;  // widest number text

// The same character can be a placeholder for one kind and a literal for another: "*" takes a
// digit in a number but is copied as it stands in a string template. Letters match in either case.
bool IsPlaceholder(PictureKind kind, uint8_t c) {
  switch (UpperChar(c)) {
    case '#':
      return true;
    case '9':
      return kind != PictureKind::kLogical;
    case '*':
    case '$':
      return kind == PictureKind::kNumber || kind == PictureKind::kDate;
    case 'L':
      return kind == PictureKind::kLogical || kind == PictureKind::kString;
    case 'Y':
      return kind == PictureKind::kLogical || kind == PictureKind::kString;
    case 'A':
    case 'N':
    case 'X':
    case '!':
      return kind == PictureKind::kString;
    default:
      return false;
  }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The output being composed: a bounded cursor over the buffer.
class Output {
 public:
  explicit Output(std::span<char> buffer) : buf_(buffer) {}
  // Appends c; false (and the output no longer fits) at the buffer's end.
  bool Put(char c) {
    if (j_ >= buf_.size()) {
      overflow_ = true;
      return false;
    }
    buf_[j_++] = c;
    return true;
  }
  bool PutText(std::string_view text) {
    for (char c : text) {
      if (!Put(c)) return false;
    }
    return true;
  }
  [[nodiscard]] bool Full() const { return j_ >= buf_.size(); }
  [[nodiscard]] size_t Length() const { return j_; }
  void SetLength(size_t n) { j_ = n; }
  // Differs from Full: a buffer filled exactly is full, but only a refused character sets this,
  // and nothing clears it again.
  [[nodiscard]] bool Overflow() const { return overflow_; }
  char& operator[](size_t i) { return buf_[i]; }
  [[nodiscard]] size_t Capacity() const { return buf_.size(); }

 private:
  std::span<char> buf_;
  size_t j_ = 0;
  bool overflow_ = false;
};

// A "," literal of a numeric template: a separator after a digit; after a
// sign the sign moves one place right; otherwise the fill before it ("*",
// a blank) runs on, a blank after a "$".
void NumericComma(Output& out, std::string_view tmpl, bool european) {
  const size_t j = out.Length();
  const char prev = out[j - 1];
  auto tmpl_at = [&](size_t k) { return k < tmpl.size() ? tmpl[k] : '\0'; };
  if (IsDigit(prev)) {
    out.Put(european ? '.' : ',');
  } else if (prev == '+' || prev == '-') {
    // With "9,999.99" and -123.5 the output is "-" when the comma comes; the sign is written again
    // and the old place blanked, giving " -" and at last " -123.50".
    if (!out.Put(prev)) return;
    const bool first = j == 1;
    out[j - 1] = (first || tmpl_at(j - 2) == '$') ? ' ' : out[j - 2];
  } else {
    out.Put(tmpl_at(j - 1) == '$' ? ' ' : prev);
  }
}

}  // namespace

// Follows the current SET DATEFORMAT: the blanks in the empty date's text become "9", so
// "mm/dd/yy" gives "99/99/99". The view points into a static buffer that the next call overwrites.
std::string_view DatePictureMask() {
  static char mask[16];
  const uint32_t n = JulianToText(0, mask);
  for (uint32_t i = 0; i < n; ++i) {
    if (mask[i] == ' ') mask[i] = '9';
  }
  return {mask, n};
}

// Answers the index where the template starts, 0 when there is no "@" group. Functions may come in
// any order and either case.
size_t PictureParse(std::string_view picture, PictureFunctions* functions) {
  *functions = PictureFunctions{};
  if (picture.empty() || picture[0] != '@') return 0;
  size_t i = 1;
  while (i < picture.size() && picture[i] != ' ' && picture[i] != '\t') {
    const uint8_t c = UpperChar(uint8_t(picture[i++]));
    switch (c) {
      case '!':
        functions->upper = true;
        break;
      case '(':
        functions->paren = true;
        break;
      case ')':
        functions->paren_right = true;
        break;
      case 'C':
        functions->credit = true;
        break;
      case 'X':
        functions->debit = true;
        break;
      case 'B':
        functions->left = true;
        break;
      case 'Z':
        functions->zero = true;
        break;
      case 'D':
        functions->date = true;
        break;
      case 'E':
        functions->european = true;
        break;
      case 'R':
        functions->insert = true;
        break;
      case 'S': {
        uint32_t width = 0;
        while (i < picture.size() && IsDigit(picture[i])) {
          // Capping at every digit keeps the product from overflowing and the result within 16
          // bits.
          width = std::min<uint32_t>(width * 10 + uint32_t(picture[i++] - '0'), 0xFFFF);
        }
        functions->width = uint16_t(width);
        break;
      }
      default:
        break;  // A, K and unknown letters change nothing here
    }
  }
  // Skips only the one blank or tab that ends the group; further blanks belong to the template as
  // literals.
  return i < picture.size() ? i + 1 : picture.size();
}

// An index past the end counts as a literal here, while PictureFormat treats such positions as
// "#", so it checks the size before asking.
bool PictureIsLiteral(PictureKind kind, std::string_view tmpl, size_t index) {
  return index >= tmpl.size() || !IsPlaceholder(kind, uint8_t(tmpl[index]));
}

// "9,999.99" gives width 7 and 2 decimals: commas are not counted, since they take no character of
// the number text.
PictureSize PictureNumberSize(std::string_view tmpl) {
  uint32_t before = 0;
  uint32_t after = 0;
  bool point = false;
  for (size_t i = 0; i < tmpl.size(); ++i) {
    if (!point && tmpl[i] == '.') {
      point = true;
    } else if (!PictureIsLiteral(PictureKind::kNumber, tmpl, i)) {
      ++(point ? after : before);
    }
  }
  // The point counts only when placeholders follow it: "999." gives width 3 and no decimals, and
  // PictureFormat copies the trailing point from the template.
  return {after > 0 ? before + after + 1 : before, after};
}

// Answers the length including the terminator, or buffer.size() + 1 when text and terminator do
// not both fit; what did fit stays in the buffer.
size_t PictureFormat(PictureKind kind, int sign, std::string_view value, std::string_view tmpl,
                     const PictureFunctions& f, std::span<char> buffer) {
  const bool number = kind == PictureKind::kNumber;
  Output out(buffer);
  size_t p = 0;
  size_t i = 0;
  while (p < value.size() && !out.Full()) {
    if (i < tmpl.size() && PictureIsLiteral(kind, tmpl, i)) {
      const char c = tmpl[i++];
      if (number && c == '.') {
        out.Put(f.european ? ',' : '.');
        // The number text carries its own point, which the template's point replaces.
        ++p;
      } else if (number && c == ',' && out.Length() > 0) {
        NumericComma(out, tmpl, f.european);
      } else {
        out.Put(c);
        // Without "R" a literal covers a value character: "1234" in "99-99" gives "12-4", with "R"
        // it gives "12-34".
        if (!number && !f.insert) ++p;
      }
      continue;
    }
    // A placeholder; past the template's end every position counts as "#".
    const uint8_t placeholder = i < tmpl.size() ? uint8_t(tmpl[i++]) : uint8_t('#');
    const uint8_t v = uint8_t(value[p++]);
    const uint8_t upper_placeholder = UpperChar(placeholder);
    if (upper_placeholder == 'Y') {
      out.Put((CharClass(v) & CharClassBit::kTrue) ? AnswerLetters()[0] : AnswerLetters()[2]);
    } else if (v == ' ' && (placeholder == '*' || placeholder == '$')) {
      out.Put(char(placeholder));
    } else if (f.european && number && v == '.') {
      // Reached when the point falls on a placeholder, as with "@E" and no template, where 12.5
      // shows as "12,5".
      out.Put(',');
    } else if (f.upper || placeholder == '!') {
      out.Put(char(UpperChar(v)));
    } else {
      out.Put(char(v));
    }
  }
  // Numbers and inserting pictures show the rest of the template, with
  // blanks in place of its placeholders.
  if (number || f.insert) {
    for (; i < tmpl.size() && !out.Overflow(); ++i) {
      out.Put(PictureIsLiteral(kind, tmpl, i) ? tmpl[i] : ' ');
    }
  }
  bool paren_at_start = false;
  if (sign < 0 && (f.paren || f.paren_right) && !out.Overflow()) {
    size_t at = 0;
    // "(" goes to the first place, ")" alone puts it on the last leading blank: -12 in "9999"
    // gives "( 12)" or " (12)".
    if (!f.paren) {
      size_t first = 0;
      while (first < out.Length() && out[first] == ' ') ++first;
      at = first > 0 ? first - 1 : 0;
    }
    paren_at_start = at == 0;
    if (out.Length() == 0) {
      out.Put('(');
    } else {
      out[at] = '(';
    }
    out.Put(')');
  }
  if (f.credit && sign > 0) {
    out.PutText(" CR");
  } else if (f.debit && sign < 0) {
    out.PutText(" DB");
  }
  if (out.Overflow()) return buffer.size() + 1;
  const size_t n = out.Length();
  if (f.zero && sign == 0) std::memset(buffer.data(), ' ', n);
  if (f.left) {
    // An opening parenthesis in the first place stays put and only the text behind it moves: "(
    // 12)" becomes "(12) ".
    const size_t from = paren_at_start && n > 0 && buffer[0] == '(' ? 1 : 0;
    size_t blanks = 0;
    while (from + blanks < n && buffer[from + blanks] == ' ') ++blanks;
    if (blanks > 0) {
      std::memmove(buffer.data() + from, buffer.data() + from + blanks, n - from - blanks);
      std::memset(buffer.data() + n - blanks, ' ', blanks);
    }
  }
  if (f.european && !number) {
    if (buffer.size() < 5) return buffer.size() + 1;
    // Exchanges the first two characters with the fourth and fifth, so "12/31/99" becomes
    // "31/12/99". A shorter text then counts as five long, or the terminator would overwrite the
    // swapped characters.
    std::swap(buffer[0], buffer[3]);
    std::swap(buffer[1], buffer[4]);
    out.SetLength(std::max<size_t>(n, 5));
  }
  // The terminator needs a place too.
  if (!out.Put('\0')) return buffer.size() + 1;
  return out.Length();
}

size_t TransformSize(const PictureValue& value, std::string_view picture) {
  size_t work = std::max(kWorkMinimum, picture.size());
  if (value.kind == PictureKind::kString) work = std::max(work, value.text.size());
  PictureFunctions f;
  static_cast<void>(PictureParse(picture, &f));
  return std::max<size_t>(work, f.width);
}

size_t Transform(const PictureValue& value, std::string_view picture, std::span<char> out) {
  PictureFunctions f;
  const size_t start = PictureParse(picture, &f);
  std::string_view tmpl = picture.substr(start);
  const PictureKind kind = value.kind;
  // A date ignores the picture's own template. A number with "D" runs through the mask too: 123199
  // gives "12/31/99".
  if (kind == PictureKind::kDate || f.date || (f.european && kind != PictureKind::kNumber)) {
    tmpl = DatePictureMask();
  }

  // The value's text and sign.
  char field[kNumberField + 2];
  char date_text[16];
  std::string_view text;
  int sign = 0;
  switch (kind) {
    case PictureKind::kNumber: {
      double x = value.number;
      sign = x > 0 ? 1 : x < 0 ? -1 : 0;
      // Parentheses or "DB" will show the sign, so the minus is dropped from the digits; sign
      // still remembers it.
      if (x < 0 && (f.paren || f.paren_right || f.debit)) x = -x;
      uint32_t width = value.width;
      uint32_t decimals = value.decimals;
      if (!tmpl.empty()) {
        const PictureSize size = PictureNumberSize(tmpl);
        width = size.width;
        decimals = size.decimals;
      }
      // Keeps the text inside field, with room for the extra leading "0" below.
      width = std::min(width, kNumberField);
      decimals = std::min(decimals, kNumberField);
      if (decimals + 1 == width && x >= 0 && x < 1) {
        // ".99" shows 0.5 as ".50": format with the leading "0" and drop it.
        FormatDouble(x, uint16_t(width + 1), uint16_t(decimals), std::span<char>(field, width + 1));
        text = std::string_view(field + 1, width);
      } else {
        FormatDouble(x, uint16_t(width), uint16_t(decimals), std::span<char>(field, width));
        text = std::string_view(field, width);
      }
      break;
    }
    case PictureKind::kDate:
      text = std::string_view(date_text, JulianToText(value.julian, date_text));
      break;
    case PictureKind::kLogical:
      text = value.logical ? "T" : "F";
      break;
    case PictureKind::kString:
      text = value.text;
      if (!tmpl.empty()) {
        if (tmpl.size() < text.size()) text = text.substr(0, tmpl.size());
        // Characters beyond the placeholders would run on after the template: "12345" in "99-99"
        // would give "12-345". A memo is not cut this way.
        if (f.insert && !value.memo) {
          size_t placeholders = 0;
          for (size_t k = 0; k < tmpl.size(); ++k) placeholders += !PictureIsLiteral(kind, tmpl, k);
          text = text.substr(0, std::min(text.size(), placeholders));
        }
      }
      break;
  }

  size_t work = std::max(kWorkMinimum, picture.size());
  if (kind == PictureKind::kString) work = std::max(work, value.text.size());
  work = std::min(work, out.size());
  std::memset(out.data(), 0, out.size());
  const size_t answer = PictureFormat(kind, sign, text, tmpl, f, out.first(work));
  // A text that fills the work area exactly leaves no place for the terminator and is reported as
  // too long, yet all its characters are there, so the whole area counts. Otherwise the terminator
  // is taken off.
  const size_t length = answer > work ? work : answer - 1;
  // With an "S" width beyond the text, the answer also covers the zero bytes set above.
  return std::min(out.size(), std::max<size_t>(length, f.width));
}

}  // namespace lv
