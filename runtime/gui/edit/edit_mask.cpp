// The entry field's mask: which key may stand where, and how a key
// inserts, overwrites or deletes by the value's type.
#include "gui/edit/edit_mask.h"

#include <algorithm>

#include "rtl/text.h"

namespace lv {

namespace {

bool IsDigit(int32_t k) { return k >= '0' && k <= '9'; }
bool IsLetter(int32_t k) { return (k >= 'A' && k <= 'Z') || (k >= 'a' && k <= 'z'); }
bool IsSeparator(char c) { return c == '.' || c == ','; }
bool OneOf(int32_t k, std::string_view set) { return k > 0 && set.find(char(k)) != std::string_view::npos; }

int32_t Length(const EditText& text) { return int32_t(text.size()); }
int32_t TemplateLength(const EditMask& mask) { return int32_t(mask.tmpl.size()); }

void CutToTemplate(const EditMask& mask, EditText* text) {
  if (Length(*text) > TemplateLength(mask)) text->resize(size_t(TemplateLength(mask)));
}

// The first "." or "," of the text, or its end.
int32_t SeparatorAt(const EditText& text) {
  for (int32_t i = 0; i < Length(text); ++i) {
    if (IsSeparator(text[size_t(i)])) return i;
  }
  return Length(text);
}

EditKeyResult Changed(int32_t caret) { return {true, true, caret}; }

// Insert or delete of character and logical values.
EditKeyResult InsertKey(const EditMask& mask, EditText* text, int32_t p, int32_t k) {
  p = std::min(p, Length(*text));
  if (k == kEditDelete) {
    if (p < Length(*text)) text->erase(size_t(p), 1);
    return Changed(p);
  }
  if (mask.upper_case) k = UpperChar(uint8_t(k));
  text->insert(size_t(p), 1, char(k));
  CutToTemplate(mask, text);
  return Changed(p + 1);
}

// Overwrite of dates: the mask's separators stay where they are.
EditKeyResult OverwriteKey(EditText* text, int32_t p, int32_t k) {
  if (p >= Length(*text)) text->resize(size_t(p) + 1, ' ');
  if (k == kEditDelete) {
    (*text)[size_t(p)] = ' ';
  } else {
    (*text)[size_t(p)] = char(k);
    ++p;
  }
  if (p >= Length(*text) || ((*text)[size_t(p)] != ' ' && !IsDigit((*text)[size_t(p)]))) ++p;
  return Changed(p);
}

EditKeyResult NumberKey(const EditMask& mask, EditText* text, int32_t p, int32_t k) {
  if (k == '+') return {};
  p = std::min(p, Length(*text));
  const bool at_char = p < Length(*text);
  if (k != kEditDelete && at_char && (*text)[size_t(p)] == '-') return {};
  if (k == kEditDelete && at_char && IsSeparator((*text)[size_t(p)])) return {};
  if (k == kEditDelete) {
    if (at_char) text->erase(size_t(p), 1);
    CutToTemplate(mask, text);
    return Changed(p);
  }
  const int32_t integer_room = TemplateLength(mask) - mask.decimals - 1;
  if (mask.decimals > 0) {
    const int32_t q = SeparatorAt(*text);
    if (k == '.' || k == ',') return {false, true, std::min(q + 1, Length(*text))};
    if (p <= q && q >= integer_room) return {};
    if (p > q && Length(*text) - q - 1 >= mask.decimals) return {};
  }
  text->insert(size_t(p), 1, char(k));
  CutToTemplate(mask, text);
  ++p;
  if (mask.decimals > 0 && p == integer_room && p < Length(*text) && IsSeparator((*text)[size_t(p)])) ++p;
  return Changed(p);
}

}  // namespace

bool PictureCharAllowed(const EditMask& mask, int32_t p, int32_t* k) {
  if (p < 0 || p >= TemplateLength(mask)) return false;
  const int32_t key = *k;
  const bool del = key == kEditDelete;
  const char t = mask.tmpl[size_t(p)];
  const char type = mask.type;
  switch (t) {
    case '!':
      if (type == 'C' && !del) *k = UpperChar(uint8_t(key));
      return true;
    case '#':
      return (type == 'C' || type == 'N') && (IsDigit(key) || OneOf(key, "+- ") || del);
    case '.':
      return type == 'N' && ((IsDigit(key) && mask.decimals > 0) || del);
    case '9':
      if (IsDigit(key) || del) return true;
      if (type != 'N') return false;
      if (key == '+' && p == 0) return true;
      if (key == '-' && p == 0 && mask.negative_allowed) return true;
      return (key == '.' || key == ',') && mask.decimals > 0;
    case 'A':
      return type == 'C' && IsLetter(key);
    case 'L':
      return type == 'L' && (OneOf(key, "TtFfYyNn") || del);
    case 'N':
      return type == 'C' && (IsLetter(key) || IsDigit(key));
    case 'X':
      return type == 'C';
    case 'Y':
      return type == 'L' && OneOf(key, "YyNn");
    default:
      return type == 'D' && !del && key == uint8_t(t);
  }
}

int32_t DeleteEditRange(const EditMask& mask, EditText* text, int32_t s, int32_t e) {
  s = std::clamp(s, 0, Length(*text));
  e = std::clamp(e, s, Length(*text));
  if (mask.type == 'D') {
    for (int32_t i = s; i < e; ++i) {
      if (IsDigit((*text)[size_t(i)])) (*text)[size_t(i)] = ' ';
    }
    return s;
  }
  if (mask.type == 'N' && mask.decimals > 0) {
    int32_t kept = -1;
    for (int32_t i = s; i < e && kept < 0; ++i) {
      if (IsSeparator((*text)[size_t(i)])) kept = i;
    }
    if (kept < 0) {
      text->erase(size_t(s), size_t(e - s));
      return s;
    }
    text->erase(size_t(kept) + 1, size_t(e - kept - 1));
    text->erase(size_t(s), size_t(kept - s));
    return kept == s ? s + 1 : s;
  }
  text->erase(size_t(s), size_t(e - s));
  return s;
}

EditKeyResult ApplyMaskKey(const EditMask& mask, EditText* text, int32_t s, int32_t e, int32_t k) {
  s = std::clamp(s, 0, Length(*text));
  e = std::clamp(e, 0, Length(*text));
  if (e < s) std::swap(s, e);
  int32_t p = s;
  EditKeyResult moved{};
  EditText original = *text;
  if (s != e) {
    p = DeleteEditRange(mask, text, s, e);
    if (k == kEditDelete || k == kEditBackspace) return Changed(p);
  }
  auto refuse = [&]() {
    *text = original;
    return moved;
  };
  if (k == kEditBackspace) {
    if (p == 0) return refuse();
    --p;
    moved = {false, true, p};
    k = kEditDelete;
  }
  if (mask.alpha_only && mask.type == 'C' && k != kEditDelete &&
      ((k >= 32 && k <= 64) || (k >= 91 && k <= 96) || k > 122)) {
    return refuse();
  }
  if (!PictureCharAllowed(mask, p, &k)) return refuse();
  if (mask.type == 'L' && OneOf(k, "fnty")) k = UpperChar(uint8_t(k));
  EditKeyResult result{};
  switch (mask.type) {
    case 'C':
    case 'L':
      result = InsertKey(mask, text, p, k);
      break;
    case 'D':
      result = OverwriteKey(text, p, k);
      break;
    case 'N':
      result = NumberKey(mask, text, p, k);
      break;
    default:
      return refuse();
  }
  if (!result.changed && !result.move_caret) return refuse();
  if (!result.changed) *text = original;
  return result;
}

}  // namespace lv
