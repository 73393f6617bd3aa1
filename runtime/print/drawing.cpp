// The printer's drawing messages. Each takes millimetres, draws into the
// open page's metafile in page units, and does nothing, silently, when an
// argument is missing or of the wrong type or when no page is open.
#include <cstdint>
#include <cstring>

#include "gui/core/lists.h"
#include "print/printer.h"
#include "vm/api.h"
#include "vm/memory.h"

namespace lv {

namespace {

// A box: an array whose first four elements are numbers, in millimetres.
struct Box {
  double a, b, c, d;
};

[[nodiscard]] bool ReadBox(int n, Box* box) {
  const Item* array = ParamGet(n);
  if (!array->IsArray() || ArrayLen(array) < 4) return false;
  double v[4];
  for (uint32_t i = 0; i < 4; ++i) {
    const Item* e = ArrayElement(array, i + 1);
    if (e == nullptr || !e->IsNumeric()) return false;
    v[i] = ItemGetDouble(e);
  }
  *box = {v[0], v[1], v[2], v[3]};
  return true;
}

// Page units reached by adding to or subtracting from saturated ones stay
// within 32 bits as well.
[[nodiscard]] int32_t Units(int64_t value) {
  return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : int32_t(value);
}
[[nodiscard]] int32_t Sum(int32_t a, int32_t b) { return Units(int64_t(a) + b); }
[[nodiscard]] int32_t Span(int32_t from, int32_t to) { return Units(int64_t(to) - from); }

// {left, top, right, bottom} in page units.
[[nodiscard]] RECT UnitsRect(const TPrinter& p, const Box& box) {
  return {p.MmToUnitsX(box.a), p.MmToUnitsY(box.b), p.MmToUnitsX(box.c), p.MmToUnitsY(box.d)};
}

// A GDI handle passed as a number.
template <class H>
[[nodiscard]] H ParamHandle(int n) {
  const Item* value = ParamGet(n);
  if (!value->IsNumeric()) return nullptr;
  return reinterpret_cast<H>(uintptr_t(uint64_t(ItemGetDouble(value))));
}

// The DC's text alignment for one call.
class AlignGuard {
 public:
  AlignGuard(HDC dc, UINT align) : dc_(dc), saved_(SetTextAlign(dc, align)) {}
  ~AlignGuard() { SetTextAlign(dc_, saved_); }
  AlignGuard(const AlignGuard&) = delete;
  AlignGuard& operator=(const AlignGuard&) = delete;

 private:
  HDC dc_;
  UINT saved_;
};

void TextAt(HDC dc, UINT align, int x, int y, UINT options, const RECT& box, const char* text, int n) {
  AlignGuard guard(dc, align | TA_TOP);
  ExtTextOutA(dc, x, y, options, &box, text, UINT(n), nullptr);
}

// Justified text: when the text is narrower than the box, the missing
// width is spread over its blanks, the first ones taking a unit more when
// it does not divide evenly. The advances go into the text's own record,
// which every player of the page honours (a metafile's justification
// record is not replayed by every system). False when there is nothing to
// spread: the caller draws the text left aligned.
bool JustifyAt(HDC dc, const RECT& r, UINT options, const char* text, int n) {
  auto* ends = static_cast<INT*>(MemAlloc(sizeof(INT) * size_t(n) * 2));
  INT* advances = ends + n;
  SIZE extent = {};
  bool measured = GetTextExtentExPointA(dc, text, n, 0, nullptr, ends, &extent) != 0;
  int missing = Units(int64_t(r.right) - r.left - extent.cx);
  int blanks = 0;
  for (int i = 0; i < n; ++i) blanks += text[i] == ' ' ? 1 : 0;
  bool spread = measured && missing > 0 && blanks > 0;
  if (spread) {
    int per_blank = missing / blanks;
    int remainder = missing % blanks;
    int seen = 0;
    for (int i = 0; i < n; ++i) {
      advances[i] = ends[i] - (i > 0 ? ends[i - 1] : 0);
      if (text[i] != ' ') continue;
      advances[i] += per_blank + (seen < remainder ? 1 : 0);
      ++seen;
    }
    AlignGuard guard(dc, TA_LEFT | TA_TOP);
    ExtTextOutA(dc, r.left, r.top, options, &r, text, UINT(n), advances);
  }
  MemFree(ends);
  return spread;
}

}  // namespace

// DrawText(cText, aRect, nAlign)
void DrawTextMessage(TPrinter& self) {
  const Item* text_item = ParamGet(1);
  Box box;
  if (!text_item->IsString() || text_item->StrLen() == 0 || !ReadBox(2, &box) || self.handle == nullptr)
    return;
  const char* text = ItemString(text_item);
  int n = int(text_item->StrLen());
  HDC dc = self.handle;
  RECT r = UnitsRect(self, box);
  UINT options = ETO_CLIPPED | (self.transparent ? 0 : ETO_OPAQUE);
  switch (ParamLong(3)) {
    case TextAlign::kLeft:
      return TextAt(dc, TA_LEFT, r.left, r.top, options, r, text, n);
    case TextAlign::kRight:
      return TextAt(dc, TA_RIGHT, r.right, r.top, options, r, text, n);
    case TextAlign::kCenter:
      return TextAt(dc, TA_CENTER, Units((int64_t(r.right) - r.left) / 2 + r.left), r.top, options, r, text,
                    n);
    case TextAlign::kJustify: {
      while (n > 0 && text[n - 1] == ' ') --n;
      if (n > 0 && JustifyAt(dc, r, options, text, n)) return;
      return TextAt(dc, TA_LEFT, r.left, r.top, options, r, text, n);
    }
    default:
      return;
  }
}

// DrawBox(aRect): outline with the pen, filled with the brush.
void DrawBoxMessage(TPrinter& self) {
  Box box;
  if (!ReadBox(1, &box) || self.handle == nullptr) return;
  RECT r = UnitsRect(self, box);
  Rectangle(self.handle, r.left, r.top, r.right, r.bottom);
}

// DrawLine(aLine): {x1, y1, x2, y2} with the pen.
void DrawLineMessage(TPrinter& self) {
  Box line;
  if (!ReadBox(1, &line) || self.handle == nullptr) return;
  RECT r = UnitsRect(self, line);
  MoveToEx(self.handle, r.left, r.top, nullptr);
  LineTo(self.handle, r.right, r.bottom);
}

// DrawShadow(aRect): black strips 1 mm wide right of and below the box.
void DrawShadowMessage(TPrinter& self) {
  Box box;
  if (!ReadBox(1, &box) || self.handle == nullptr) return;
  RECT r = UnitsRect(self, box);
  int dx = self.MmToUnitsX(1);
  int dy = self.MmToUnitsY(1);
  int32_t color = self.brush->color;
  self.brush->SetColor(0);
  Rectangle(self.handle, Sum(r.left, dx), r.bottom, Sum(r.right, dx), Sum(r.bottom, dy));
  Rectangle(self.handle, r.right, Sum(r.top, dy), Sum(r.right, dx), Sum(r.bottom, dy));
  self.brush->SetColor(color);
}

// DrawIcon(hIcon, aRect): the icon stretched into the box. A metafile
// keeps no record of DrawIconEx on every system, so the icon goes in as
// its two bitmaps: the mask ANDed, then the colours XORed, as an icon is
// drawn on a screen.
void DrawIconMessage(TPrinter& self) {
  HICON icon = ParamHandle<HICON>(1);
  Box box;
  if (icon == nullptr || !ReadBox(2, &box) || self.handle == nullptr) return;
  ICONINFO parts = {};
  if (!GetIconInfo(icon, &parts)) return;
  BITMAP mask = {};
  if (GetObjectA(parts.hbmMask, sizeof mask, &mask) != 0 && mask.bmWidth > 0 && mask.bmHeight > 0) {
    RECT r = UnitsRect(self, box);
    // A monochrome icon holds its mask over its colours in one bitmap.
    int height = parts.hbmColor != nullptr ? mask.bmHeight : mask.bmHeight / 2;
    HDC memory = CreateCompatibleDC(self.handle);
    if (memory != nullptr) {
      HGDIOBJ old = SelectObject(memory, parts.hbmMask);
      int width = Span(r.left, r.right), box_height = Span(r.top, r.bottom);
      StretchBlt(self.handle, r.left, r.top, width, box_height, memory, 0, 0, mask.bmWidth, height, SRCAND);
      if (parts.hbmColor != nullptr) SelectObject(memory, parts.hbmColor);
      StretchBlt(self.handle, r.left, r.top, width, box_height, memory, 0,
                 parts.hbmColor != nullptr ? 0 : height, mask.bmWidth, height, SRCINVERT);
      SelectObject(memory, old);
      DeleteDC(memory);
    }
  }
  DeleteObject(parts.hbmMask);
  if (parts.hbmColor != nullptr) DeleteObject(parts.hbmColor);
}

// DrawBitmap(hBitmap, aBox): {left, top, width, height}; a width or
// height of 0 keeps the bitmap's aspect ratio.
void DrawBitmapMessage(TPrinter& self) {
  HBITMAP bitmap = ParamHandle<HBITMAP>(1);
  Box box;
  if (bitmap == nullptr || !ReadBox(2, &box) || self.handle == nullptr) return;
  BITMAP info = {};
  if (GetObjectA(bitmap, sizeof info, &info) == 0 || info.bmWidth <= 0 || info.bmHeight <= 0) return;
  int x = self.MmToUnitsX(box.a);
  int y = self.MmToUnitsY(box.b);
  int w = self.MmToUnitsX(box.c);
  int h = self.MmToUnitsY(box.d);
  if (w == 0) {
    w = Units(int64_t(h) * info.bmWidth / info.bmHeight);
  } else if (h == 0) {
    h = Units(int64_t(w) * info.bmHeight / info.bmWidth);
  }
  HDC memory = CreateCompatibleDC(self.handle);
  if (memory == nullptr) return;
  HGDIOBJ old = SelectObject(memory, bitmap);
  StretchBlt(self.handle, x, y, w, h, memory, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
}

// Millimeter2Printer(aValues): odd positions converted as x, even as y, to
// integer page units; an element that is not a number becomes NIL.
void Millimeter2PrinterMessage(TPrinter& self) {
  const Item* values = ParamGet(1);
  if (!values->IsArray()) {
    (void)RetArray(0);
    return;
  }
  TempItem source(values);
  uint32_t n = ArrayLen(source.get());
  (void)RetArray(n);
  for (uint32_t i = 1; i <= n; ++i) {
    const Item* e = ArrayElement(source.get(), i);
    if (e == nullptr || !e->IsNumeric()) continue;
    double mm = ItemGetDouble(e);
    Item units;
    units.SetInt(i % 2 == 1 ? self.MmToUnitsX(mm) : self.MmToUnitsY(mm), 10);
    (void)ArraySet(ReturnItem(), i, &units);
  }
}

// SplitText(cText, nWidth): the lines that fit in nWidth millimetres with
// the page's font; an empty array without an open page.
void SplitTextMessage(TPrinter& self) {
  const Item* text = ParamGet(1);
  if (self.handle == nullptr || !text->IsString()) {
    (void)RetArray(0);
    return;
  }
  TTextList* lines = ObjMake<TTextList>();
  lines->Init(nullptr);
  SplitTextLines(self.handle, ItemString(text), self.MmToUnitsX(ParamDouble(2)), *lines);
  (void)RetArray(uint32_t(lines->count));
  for (int32_t i = 0; i < lines->count; ++i) {
    const char* line = lines->Get(i);
    ArraySetStringLen(ReturnItem(), uint32_t(i + 1), line, uint32_t(std::strlen(line)));
  }
  ObjDelete(lines);
}

}  // namespace lv
