// Images of the PDF writer: the bitmap records of a page (BITBLT,
// STRETCHBLT, SETDIBITSTODEVICE, STRETCHDIBITS) become image XObjects.
//
// Whatever the bitmap's depth, compression or colour table, the system
// draws it 1:1 into a 32-bit top-down bitmap, from which the source
// rectangle's pixels are taken as red, green, blue bytes, top row first.
// The image is placed with
//   q  a 0 0 d e f cm  /In Do  Q
// mapping its top row to the top of the box (a and d are the box's width
// and height in points, negative for a mirrored copy).
//
// An icon arrives as two blits into one box, as a screen draws it: its
// mask ANDed (SRCAND), then its colours XORed (SRCINVERT). The white of an
// ANDed bitmap and the black of an ORed one leave what lies below, so
// those images carry a colour-key /Mask of white or black. An XORed bitmap
// is drawn in the Difference blend: its black leaves the page, its white
// inverts it, and a colour lands as itself on the black an AND left; a
// colour XORed onto a colour is the XOR wherever one of them has each
// channel at 0 or 255, and near it elsewhere.
//
// A blit without a bitmap paints its box with the brush (PATCOPY), black
// (BLACKNESS) or white (WHITENESS), inverts what lies below (DSTINVERT) or
// XORs the brush onto it (PATINVERT), both in the Difference blend; other
// raster operations on the page alone paint nothing.
#include <windows.h>

#include <cstdio>
#include <utility>

#include "print/pdf/pdf_doc.h"
#include "vm/memory.h"

namespace lv {

namespace {

constexpr DWORD kPatCopy = 0x00F00021;
constexpr DWORD kBlackness = 0x00000042;
constexpr DWORD kWhiteness = 0x00FF0062;
constexpr DWORD kSrcAnd = 0x008800C6;
constexpr DWORD kSrcInvert = 0x00660046;
constexpr DWORD kSrcPaint = 0x00EE0086;
constexpr DWORD kDstInvert = 0x00550009;
constexpr DWORD kPatInvert = 0x005A0049;

const uint8_t* Inside(const ENHMETARECORD* record, uint32_t offset, uint32_t n) {
  if (offset == 0 || n == 0 || offset > record->nSize || n > record->nSize - offset) return nullptr;
  return reinterpret_cast<const uint8_t*>(record) + offset;
}

// The fields the four bitmap records share.
struct Blit {
  double x, y, cx, cy;            // destination, page units
  RECT source;                    // source rectangle as the record gives it
  bool bottom_up_source = false;  // source y counted from the bitmap's bottom row (DIB records)
  DWORD rop = 0;
  uint32_t off_bmi = 0, cb_bmi = 0, off_bits = 0, cb_bits = 0, usage = DIB_RGB_COLORS;
};

// The source rectangle at (x, y), its far corner kept within 32 bits.
RECT SourceRect(LONG x, LONG y, LONG cx, LONG cy) {
  auto end = [](LONG a, LONG b) {
    int64_t v = int64_t(a) + b;
    return LONG(v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : v);
  };
  return RECT{x, y, end(x, cx), end(y, cy)};
}

bool ReadBlit(const ENHMETARECORD* record, Blit* b) {
  switch (record->iType) {
    case EMR_BITBLT: {
      if (record->nSize < sizeof(EMRBITBLT)) return false;
      auto* r = reinterpret_cast<const EMRBITBLT*>(record);
      *b = Blit{double(r->xDest), double(r->yDest), double(r->cxDest), double(r->cyDest),
                SourceRect(r->xSrc, r->ySrc, r->cxDest, r->cyDest)};
      b->rop = r->dwRop;
      b->off_bmi = r->offBmiSrc, b->cb_bmi = r->cbBmiSrc, b->off_bits = r->offBitsSrc,
      b->cb_bits = r->cbBitsSrc;
      b->usage = r->iUsageSrc;
      return true;
    }
    case EMR_STRETCHBLT: {
      if (record->nSize < sizeof(EMRSTRETCHBLT)) return false;
      auto* r = reinterpret_cast<const EMRSTRETCHBLT*>(record);
      *b = Blit{double(r->xDest), double(r->yDest), double(r->cxDest), double(r->cyDest),
                SourceRect(r->xSrc, r->ySrc, r->cxSrc, r->cySrc)};
      b->rop = r->dwRop;
      b->off_bmi = r->offBmiSrc, b->cb_bmi = r->cbBmiSrc, b->off_bits = r->offBitsSrc,
      b->cb_bits = r->cbBitsSrc;
      b->usage = r->iUsageSrc;
      return true;
    }
    case EMR_SETDIBITSTODEVICE: {
      if (record->nSize < sizeof(EMRSETDIBITSTODEVICE)) return false;
      auto* r = reinterpret_cast<const EMRSETDIBITSTODEVICE*>(record);
      *b = Blit{double(r->xDest), double(r->yDest), double(r->cxSrc), double(r->cySrc),
                SourceRect(r->xSrc, r->ySrc, r->cxSrc, r->cySrc)};
      b->bottom_up_source = true;
      b->rop = SRCCOPY;
      b->off_bmi = r->offBmiSrc, b->cb_bmi = r->cbBmiSrc, b->off_bits = r->offBitsSrc,
      b->cb_bits = r->cbBitsSrc;
      b->usage = r->iUsageSrc;
      return true;
    }
    case EMR_STRETCHDIBITS: {
      if (record->nSize < sizeof(EMRSTRETCHDIBITS)) return false;
      auto* r = reinterpret_cast<const EMRSTRETCHDIBITS*>(record);
      *b = Blit{double(r->xDest), double(r->yDest), double(r->cxDest), double(r->cyDest),
                SourceRect(r->xSrc, r->ySrc, r->cxSrc, r->cySrc)};
      b->bottom_up_source = true;
      b->rop = r->dwRop;
      b->off_bmi = r->offBmiSrc, b->cb_bmi = r->cbBmiSrc, b->off_bits = r->offBitsSrc,
      b->cb_bits = r->cbBitsSrc;
      b->usage = r->iUsageSrc;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

void TPdfDoc::EMRStretchBlt(const ENHMETARECORD* record) {
  Blit b;
  if (!ReadBlit(record, &b)) return;
  double x = b.x + state.offset_x, y = b.y + state.offset_y;
  const uint8_t* bmi = Inside(record, b.off_bmi, b.cb_bmi);
  const uint8_t* bits = Inside(record, b.off_bits, b.cb_bits);
  if (bmi == nullptr || bits == nullptr || b.cb_bmi < sizeof(BITMAPINFOHEADER)) {
    double left = b.cx < 0 ? x + b.cx : x, top = b.cy < 0 ? y + b.cy : y;
    double right = left + (b.cx < 0 ? -b.cx : b.cx), bottom = top + (b.cy < 0 ? -b.cy : b.cy);
    bool invert = b.rop == kDstInvert || b.rop == kPatInvert;
    if (invert) {
      Out("q\r\n/");
      Out(DifferenceState());
      Out(" gs\r\n");
    }
    if (b.rop == kDstInvert) FillBox(left, top, right, bottom, 0xFFFFFF);
    if ((b.rop == kPatCopy || b.rop == kPatInvert) && state.brush_style != BS_NULL) {
      OutBrush();
      OutNumber(left / kUnitsPerPoint);
      Out(" ");
      OutNumber(page_height - top / kUnitsPerPoint);
      Out(" ");
      OutNumber((right - left) / kUnitsPerPoint);
      Out(" ");
      OutNumber((top - bottom) / kUnitsPerPoint);
      Out(" re\r\nf\r\n");
    }
    if (invert) Out("Q\r\n");
    if (b.rop == kBlackness) FillBox(left, top, right, bottom, 0);
    if (b.rop == kWhiteness) FillBox(left, top, right, bottom, 0xFFFFFF);
    return;
  }
  ImageKey key = b.rop == kSrcAnd      ? ImageKey::kWhite
                 : b.rop == kSrcInvert ? ImageKey::kXor
                 : b.rop == kSrcPaint  ? ImageKey::kBlack
                                       : ImageKey::kNone;
  DrawImage(reinterpret_cast<const BITMAPINFO*>(bmi), b.cb_bmi, bits, b.cb_bits, b.usage, b.source,
            b.bottom_up_source, x, y, b.cx, b.cy, key);
}

namespace {
// Whether the record's header, colour table and bits hold what the header
// announces, so that the system reads nothing beyond the record.
bool BitmapFits(const BITMAPINFOHEADER& h, uint32_t info_size, uint32_t bits_size) {
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > info_size || h.biPlanes != 1) return false;
  uint64_t colors = h.biClrUsed != 0 ? h.biClrUsed : h.biBitCount <= 8 ? 1u << h.biBitCount : 0;
  uint64_t masks = h.biCompression == BI_BITFIELDS && h.biSize == sizeof(BITMAPINFOHEADER) ? 12 : 0;
  if (h.biSize + masks + colors * 4 > info_size && h.biBitCount <= 8) return false;
  if (h.biSize + masks > info_size) return false;
  if (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS)
    return true;  // run-length data: the system checks
  uint64_t height = h.biHeight < 0 ? -int64_t(h.biHeight) : h.biHeight;
  uint64_t stride = (uint64_t(h.biWidth) * h.biBitCount + 31) / 32 * 4;
  return stride * height <= bits_size;
}
}  // namespace

void TPdfDoc::DrawImage(const BITMAPINFO* info, uint32_t info_size, const uint8_t* bits, uint32_t bits_size,
                        uint32_t usage, RECT source, bool source_bottom_up, double x, double y, double cx,
                        double cy, ImageKey key) {
  const BITMAPINFOHEADER& h = info->bmiHeader;
  int32_t width = h.biWidth, height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  if (width <= 0 || height <= 0 || int64_t(width) * height > 64 * 1024 * 1024) return;
  if (!BitmapFits(h, info_size, bits_size)) return;

  // The whole bitmap, drawn by the system into 32-bit pixels, top row first.
  BITMAPINFO out{};
  out.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  out.bmiHeader.biWidth = width;
  out.bmiHeader.biHeight = -height;
  out.bmiHeader.biPlanes = 1;
  out.bmiHeader.biBitCount = 32;
  out.bmiHeader.biCompression = BI_RGB;
  void* pixels = nullptr;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP dib = CreateDIBSection(screen, &out, DIB_RGB_COLORS, &pixels, nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (dib == nullptr || pixels == nullptr) {
    DeleteDC(memory);
    return;
  }
  HGDIOBJ old = SelectObject(memory, dib);
  (void)StretchDIBits(memory, 0, 0, width, height, 0, 0, width, height, bits, info, usage, SRCCOPY);
  GdiFlush();

  // The source rectangle in top-down rows, within the bitmap.
  RECT s = source;
  if (s.right < s.left) std::swap(s.left, s.right);
  if (s.bottom < s.top) std::swap(s.top, s.bottom);
  // Cut to the bitmap first, which the turn of the rows maps onto itself,
  // so that no sum below passes 32 bits.
  auto within = [](LONG v, LONG high) { return v < 0 ? 0 : v > high ? high : v; };
  s = RECT{within(s.left, width), within(s.top, height), within(s.right, width), within(s.bottom, height)};
  if (source_bottom_up && h.biHeight > 0) {
    LONG top = height - s.bottom, bottom = height - s.top;
    s.top = top;
    s.bottom = bottom;
  }
  int32_t w = s.right - s.left, ht = s.bottom - s.top;
  if (w <= 0 || ht <= 0) {
    SelectObject(memory, old);
    DeleteObject(dib);
    DeleteDC(memory);
    return;
  }
  uint32_t n = uint32_t(w) * uint32_t(ht) * 3;
  auto* rgb = static_cast<uint8_t*>(MemAlloc(n));
  const auto* src = static_cast<const uint8_t*>(pixels);
  uint8_t* p = rgb;
  for (int32_t row = s.top; row < s.bottom; ++row) {
    const uint8_t* q = src + (size_t(row) * width + s.left) * 4;
    for (int32_t col = 0; col < w; ++col, q += 4) {
      *p++ = q[2];
      *p++ = q[1];
      *p++ = q[0];
    }
  }
  SelectObject(memory, old);
  DeleteObject(dib);
  DeleteDC(memory);

  char name[16];
  std::snprintf(name, sizeof name, "I%d", int(image_counter++));
  TPdfStream* image = ObjMake<TPdfStream>();
  image->InitImage(this, nullptr, name, w, ht, rgb, n);
  if (key == ImageKey::kWhite || key == ImageKey::kBlack) {
    TPdfArray* mask = image->attributes->AddArray("Mask");
    for (int i = 0; i < 6; ++i) mask->AddNumber(key == ImageKey::kWhite ? 255 : 0);
  }
  image->Pack();
  MemFree(rgb);
  auto* xobjects = static_cast<TPdfDictionary*>(page_resources->ValueByName("XObject"));
  if (xobjects->ValueByName(name) == nullptr) xobjects->AddItem(name, image);

  Out("q\r\n");
  if (key == ImageKey::kXor) {
    Out("/");
    Out(DifferenceState());
    Out(" gs\r\n");
  }
  OutNumber(cx / kUnitsPerPoint);
  Out(" 0 0 ");
  OutNumber(cy / kUnitsPerPoint);
  Out(" ");
  OutNumber(x / kUnitsPerPoint);
  Out(" ");
  OutNumber(page_height - (y + cy) / kUnitsPerPoint);
  Out(" cm\r\n/");
  Out(name);
  Out(" Do\r\nQ\r\n");
}

void TPdfStream::InitImage(TPdfDoc* doc, TPdfObjectMgr* object_manager, const char* image_name, int32_t width,
                           int32_t height, const uint8_t* bytes, uint32_t n) {
  InitStream(doc, object_manager);
  doc->xref->AddObject(this);
  attributes->AddName("Type", "XObject");
  attributes->AddName("Subtype", "Image");
  attributes->AddName("Name", image_name);
  attributes->AddNumber("Width", width);
  attributes->AddNumber("Height", height);
  attributes->AddNumber("BitsPerComponent", 8);
  attributes->AddName("ColorSpace", "DeviceRGB");
  doc->images->AddItem(this);
  Append(bytes, n);
}

}  // namespace lv
