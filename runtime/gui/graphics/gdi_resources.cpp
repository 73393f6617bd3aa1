// The three shared-resource lists. Searches run linearly from the newest
// record; a release that drops the count to 0 deletes the GDI object.
#include "gui/graphics/gdi_resources.h"

#include <cstring>

#include "gui/graphics/graphic.h"
#include "vm/memory.h"

namespace lv {

namespace {

// Shares GDI fonts, brushes and pens among users that ask for the same attributes. An Acquire
// function searches its list and either raises the count of a matching record or pushes a new one
// with count 1 and creates the handle. Each Acquire needs one matching Release, since the last one
// deletes the handle and frees the record.
FontResource* g_fonts = nullptr;
BrushResource* g_brushes = nullptr;
PenResource* g_pens = nullptr;

// A hit counts as a new use, so a caller must release what it gets back; this isn't a plain
// lookup.
template <class R, class Match>
R* Find(R* head, Match match) {
  for (R* r = head; r != nullptr; r = r->next) {
    if (match(*r)) {
      ++r->count;
      return r;
    }
  }
  return nullptr;
}

// The zeroed memory gives the new head a null `prev` and a null handle. The caller fills in the
// handle and the key fields that Find compares.
template <class R>
R* Push(R*& head) {
  auto* r = static_cast<R*>(MemAllocZero(sizeof(R)));
  r->count = 1;
  r->next = head;
  if (head != nullptr) head->prev = r;
  head = r;
  return r;
}

// With two users the count goes from 2 to 1 and the record stays; the next call brings it to 0,
// deletes the handle and unlinks the record. A null record is ignored, so owners can pass an empty
// field.
template <class R>
void Release(R*& head, R* r) {
  if (r == nullptr || --r->count > 0) return;
  if (r->handle != nullptr) DeleteObject(r->handle);
  if (r->prev != nullptr) r->prev->next = r->next;
  if (r->next != nullptr) r->next->prev = r->prev;
  if (head == r) head = r->next;
  MemFree(r);
}

template <class R>
int32_t Count(const R* head) {
  int32_t n = 0;
  for (; head != nullptr; head = head->next) ++n;
  return n;
}

}  // namespace

// The face is compared over the 31 characters that a record and the GDI font
// hold: fonts whose names agree that far are one GDI font and share it (a
// longer name compared whole would match no record and make a font each time).
FontResource* AcquireFontResource(const FontKey& key) {
  // Zero-filled and copied one byte short, so the name stays terminated however long the key's
  // face is.
  char face[kFaceNameBytes] = {};
  if (key.face != nullptr) std::strncpy(face, key.face, kFaceNameBytes - 1);
  FontResource* found = Find(g_fonts, [&](const FontResource& r) {
    return r.height == key.height && (r.bold != 0) == key.bold && (r.italic != 0) == key.italic &&
           (r.underline != 0) == key.underline && (r.strike_out != 0) == key.strike_out &&
           r.char_set == key.char_set && lstrcmpiA(r.face, face) == 0;
  });
  if (found != nullptr) return found;
  LOGFONTA lf;
  std::memset(&lf, 0, sizeof lf);
  lf.lfHeight = key.height;
  lf.lfWeight = key.bold ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = key.italic;
  lf.lfUnderline = key.underline;
  lf.lfStrikeOut = key.strike_out;
  lf.lfCharSet = key.char_set;
  std::memcpy(lf.lfFaceName, face, kFaceNameBytes);
  FontResource* r = Push(g_fonts);
  r->handle = CreateFontIndirectA(&lf);
  r->height = key.height;
  r->bold = key.bold ? 1 : 0;
  r->italic = key.italic;
  r->underline = key.underline;
  r->strike_out = key.strike_out;
  r->char_set = key.char_set;
  std::memcpy(r->face, face, kFaceNameBytes);
  return r;
}

BrushResource* AcquireBrushResource(int32_t color, uint8_t style) {
  // Matches the colour as given, before it is resolved: -9 and the RGB value it stands for get
  // separate records.
  BrushResource* found =
      Find(g_brushes, [&](const BrushResource& r) { return r.color == color && r.style == style; });
  if (found != nullptr) return found;
  LOGBRUSH lb;
  lb.lbColor = ResolveColor(color);
  lb.lbHatch = 0;
  if (style == 0) {
    lb.lbStyle = BS_SOLID;
  } else if (style == 1) {
    lb.lbStyle = BS_NULL;
  } else {
    lb.lbStyle = BS_HATCHED;
    // Hatched styles start at 2, while GDI's hatch numbers start at 0: style 2 gives 0
    // (horizontal) and style 7 gives 5 (diagonal cross).
    lb.lbHatch = ULONG_PTR(style - 2);
  }
  BrushResource* r = Push(g_brushes);
  r->handle = CreateBrushIndirect(&lb);
  r->color = color;
  r->style = style;
  return r;
}

PenResource* AcquirePenResource(int32_t color, int32_t width, uint8_t style) {
  PenResource* found = Find(
      g_pens, [&](const PenResource& r) { return r.color == color && r.width == width && r.style == style; });
  if (found != nullptr) return found;
  PenResource* r = Push(g_pens);
  r->handle = CreatePen(style, width, ResolveColor(color));
  r->color = color;
  r->width = width;
  r->style = style;
  return r;
}

void ReleaseFontResource(FontResource* record) { Release(g_fonts, record); }
void ReleaseBrushResource(BrushResource* record) { Release(g_brushes, record); }
void ReleasePenResource(PenResource* record) { Release(g_pens, record); }

// Counts records, not users: two fonts sharing one record add 1.
int32_t FontResourceCount() { return Count(g_fonts); }
int32_t BrushResourceCount() { return Count(g_brushes); }
int32_t PenResourceCount() { return Count(g_pens); }

// Negative values name system colours, shifted by one so that index 0 can be expressed: -1 gives
// index 0 and -9 gives index 8. Other values are used as RGB unchanged.
COLORREF ResolveColor(int32_t color) { return color < 0 ? GetSysColor(-color - 1) : COLORREF(color); }

}  // namespace lv
