// Drawing bitmaps with one colour transparent, greyed out for disabled
// controls, and copies of bitmaps with one colour replaced. Menus, the grid
// and pictures draw through these.
//
// A mask is a monochrome bitmap made from the image with the transparent
// colour as the source's background colour: white where the image has that
// colour, black elsewhere. Monochrome sources turn into colour with the
// target's text colour for 0 bits and its background colour for 1 bits,
// so every blit from a mask runs with black text on white.
#include "gui/graphics/pictures.h"

#include <cstring>

namespace lv {

namespace {

// (D xor P) and S xor D: the brush where the source is white, the
// destination elsewhere.
constexpr DWORD kRopBrushWhereWhite = 0x00E20746;  // DSPDxax, 14812998
// (D xor P) and S xor P: the brush where the source is black.
constexpr DWORD kRopBrushWhereBlack = 0x00B8074A;  // PSDPxax

// A memory DC with one bitmap selected, both undone by its scope.
class MemoryDc {
 public:
  MemoryDc(HDC like, HBITMAP bitmap) : dc_(CreateCompatibleDC(like)) {
    if (dc_ != nullptr && bitmap != nullptr) old_ = SelectObject(dc_, bitmap);
  }
  ~MemoryDc() {
    if (dc_ == nullptr) return;
    if (old_ != nullptr) SelectObject(dc_, old_);
    DeleteDC(dc_);
  }
  MemoryDc(const MemoryDc&) = delete;
  MemoryDc& operator=(const MemoryDc&) = delete;
  [[nodiscard]] HDC dc() const { return dc_; }
  [[nodiscard]] bool ok() const { return dc_ != nullptr && old_ != nullptr; }

 private:
  HDC dc_;
  HGDIOBJ old_ = nullptr;
};

// Monochrome blits: black text on white, restored by the scope.
class MonoColors {
 public:
  explicit MonoColors(HDC dc)
      : dc_(dc), text_(SetTextColor(dc, RGB(0, 0, 0))), back_(SetBkColor(dc, RGB(255, 255, 255))) {}
  ~MonoColors() {
    SetTextColor(dc_, text_);
    SetBkColor(dc_, back_);
  }
  MonoColors(const MonoColors&) = delete;
  MonoColors& operator=(const MonoColors&) = delete;

 private:
  HDC dc_;
  COLORREF text_, back_;
};

// A palette selected and realised in a DC for the scope (none: nothing).
class PaletteScope {
 public:
  PaletteScope(HDC dc, HPALETTE palette) : dc_(dc) {
    if (palette == nullptr) return;
    old_ = SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
  }
  ~PaletteScope() {
    if (old_ != nullptr) SelectPalette(dc_, old_, FALSE);
  }
  PaletteScope(const PaletteScope&) = delete;
  PaletteScope& operator=(const PaletteScope&) = delete;

 private:
  HDC dc_;
  HPALETTE old_ = nullptr;
};

// Paints `color` into `target` through `mask` with the raster operation.
void BrushThroughMask(HDC target, int32_t x, int32_t y, int32_t width, int32_t height, HDC mask,
                      COLORREF color, DWORD rop) {
  HBRUSH brush = CreateSolidBrush(color);
  HGDIOBJ old = SelectObject(target, brush);
  MonoColors mono(target);
  BitBlt(target, x, y, width, height, mask, 0, 0, rop);
  SelectObject(target, old);
  DeleteObject(brush);
}

// The monochrome image, `width` x `height`, of a part of `source` (stretched
// to that size) in which `color` is white. The part passes through a
// 24-bit copy first: a 32-bit source may carry an alpha byte (the system's
// decoded JPEG and GIF images do), and the colour match must not see it.
HBITMAP MaskOf(HDC source, int32_t source_x, int32_t source_y, int32_t source_width, int32_t source_height,
               int32_t width, int32_t height, COLORREF color) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = source_width;
  info.bmiHeader.biHeight = source_height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP opaque = CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HBITMAP mask = CreateBitmap(width, height, 1, 1, nullptr);
  bool made = false;
  if (opaque != nullptr && mask != nullptr) {
    MemoryDc opaque_dc(source, opaque);
    MemoryDc mask_dc(source, mask);
    if (opaque_dc.ok() && mask_dc.ok()) {
      BitBlt(opaque_dc.dc(), 0, 0, source_width, source_height, source, source_x, source_y, SRCCOPY);
      SetBkColor(opaque_dc.dc(), color);
      SetStretchBltMode(mask_dc.dc(), COLORONCOLOR);
      StretchBlt(mask_dc.dc(), 0, 0, width, height, opaque_dc.dc(), 0, 0, source_width, source_height,
                 SRCCOPY);
      made = true;
    }
  }
  if (opaque != nullptr) DeleteObject(opaque);
  if (!made && mask != nullptr) {
    DeleteObject(mask);
    mask = nullptr;
  }
  return mask;
}

HBITMAP MaskOf(HDC source, int32_t width, int32_t height, COLORREF color) {
  return MaskOf(source, 0, 0, width, height, width, height, color);
}

}  // namespace

void DrawBitmapTransparent(HDC dc, HBITMAP bitmap, HPALETTE palette, int32_t x, int32_t y, int32_t width,
                           int32_t height, int32_t background, int32_t mask_color, bool disabled) {
  if (dc == nullptr || bitmap == nullptr || width <= 0 || height <= 0) return;
  PaletteScope palette_scope(dc, palette);
  MemoryDc source(dc, bitmap);
  if (!source.ok()) return;
  if (mask_color == 0) {
    BitBlt(dc, x, y, width, height, source.dc(), 0, 0, SRCCOPY);
    return;
  }
  COLORREF back = ResolveColor(background);
  COLORREF transparent = ResolveColor(mask_color);
  HBITMAP mask = MaskOf(source.dc(), width, height, transparent);
  HBITMAP copy = CreateCompatibleBitmap(dc, width, height);
  if (mask != nullptr && copy != nullptr) {
    MemoryDc mask_dc(dc, mask);
    MemoryDc copy_dc(dc, copy);
    BitBlt(copy_dc.dc(), 0, 0, width, height, source.dc(), 0, 0, SRCCOPY);
    BrushThroughMask(copy_dc.dc(), 0, 0, width, height, mask_dc.dc(), back, kRopBrushWhereWhite);
    if (disabled) {
      // The shape: every pixel but the background (and, on white, but the
      // button shadow too), in the shadow, lit by the highlight one pixel
      // right and down.
      COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
      HBITMAP shape = MaskOf(copy_dc.dc(), width, height, back);
      if (shape != nullptr) {
        MemoryDc shape_dc(dc, shape);
        if (back == RGB(255, 255, 255)) {
          HBITMAP shadows = MaskOf(copy_dc.dc(), width, height, shadow);
          if (shadows != nullptr) {
            MemoryDc shadows_dc(dc, shadows);
            BitBlt(shape_dc.dc(), 0, 0, width, height, shadows_dc.dc(), 0, 0, SRCPAINT);
          }
          if (shadows != nullptr) DeleteObject(shadows);
        }
        BrushThroughMask(copy_dc.dc(), 1, 1, width - 1, height - 1, shape_dc.dc(),
                         GetSysColor(COLOR_BTNHIGHLIGHT), kRopBrushWhereBlack);
        BrushThroughMask(copy_dc.dc(), 0, 0, width, height, shape_dc.dc(), shadow, kRopBrushWhereBlack);
      }
      if (shape != nullptr) DeleteObject(shape);
    }
    BitBlt(dc, x, y, width, height, copy_dc.dc(), 0, 0, SRCCOPY);
  }
  if (mask != nullptr) DeleteObject(mask);
  if (copy != nullptr) DeleteObject(copy);
}

void StretchDrawTransparent(HDC dc, HBITMAP bitmap, HPALETTE palette, int32_t x, int32_t y, int32_t width,
                            int32_t height, int32_t source_x, int32_t source_y, int32_t source_width,
                            int32_t source_height, int32_t mask_color) {
  if (dc == nullptr || bitmap == nullptr || width <= 0 || height <= 0) return;
  PaletteScope palette_scope(dc, palette);
  MemoryDc source(dc, bitmap);
  if (!source.ok()) return;
  int old_mode = SetStretchBltMode(dc, COLORONCOLOR);
  if (mask_color == 0) {
    StretchBlt(dc, x, y, width, height, source.dc(), source_x, source_y, source_width, source_height,
               SRCCOPY);
  } else {
    HBITMAP mask = MaskOf(source.dc(), source_x, source_y, source_width, source_height, width, height,
                          ResolveColor(mask_color));
    if (mask != nullptr) {
      MemoryDc mask_dc(dc, mask);
      MonoColors mono(dc);
      StretchBlt(dc, x, y, width, height, source.dc(), source_x, source_y, source_width, source_height,
                 SRCINVERT);
      BitBlt(dc, x, y, width, height, mask_dc.dc(), 0, 0, SRCAND);
      StretchBlt(dc, x, y, width, height, source.dc(), source_x, source_y, source_width, source_height,
                 SRCINVERT);
    }
    if (mask != nullptr) DeleteObject(mask);
  }
  SetStretchBltMode(dc, old_mode);
}

namespace {

// An empty bitmap of the size and format of `bitmap`: a DIB section with its
// header, masks and colour table; a monochrome bitmap; or, for any other
// device bitmap, one compatible with the screen, which is its own format.
HBITMAP BlankLike(HDC screen, HBITMAP bitmap, const BITMAP& info) {
  DIBSECTION section = {};
  if (GetObjectA(bitmap, sizeof section, &section) == int(sizeof section)) {
    struct {
      BITMAPINFOHEADER header;
      RGBQUAD colors[256];
    } layout = {};
    layout.header = section.dsBmih;
    layout.header.biSize = sizeof layout.header;
    layout.header.biSizeImage = 0;
    if (layout.header.biCompression == BI_BITFIELDS) {
      static_assert(sizeof section.dsBitfields == 3 * sizeof(RGBQUAD));
      std::memcpy(layout.colors, section.dsBitfields, sizeof section.dsBitfields);
    } else if (layout.header.biBitCount <= 8) {
      MemoryDc source(screen, bitmap);
      UINT n = source.ok() ? GetDIBColorTable(source.dc(), 0, 256, layout.colors) : 0;
      layout.header.biClrUsed = n;
      layout.header.biClrImportant = 0;
    }
    void* bits = nullptr;
    return CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&layout), DIB_RGB_COLORS, &bits, nullptr,
                            0);
  }
  if (info.bmBitsPixel == 1 && info.bmPlanes == 1)
    return CreateBitmap(info.bmWidth, info.bmHeight, 1, 1, nullptr);
  return CreateCompatibleBitmap(screen, info.bmWidth, info.bmHeight);
}

}  // namespace

HBITMAP ReplaceBitmapColor(HBITMAP bitmap, int32_t from, int32_t to) {
  BITMAP info = {};
  if (bitmap == nullptr || GetObjectA(bitmap, sizeof info, &info) == 0 || info.bmWidth <= 0 ||
      info.bmHeight <= 0)
    return nullptr;
  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return nullptr;
  HBITMAP copy = BlankLike(screen, bitmap, info);
  bool done = false;
  {
    MemoryDc source(screen, bitmap);
    MemoryDc target(screen, copy);
    if (source.ok() && target.ok()) {
      BitBlt(target.dc(), 0, 0, info.bmWidth, info.bmHeight, source.dc(), 0, 0, SRCCOPY);
      HBITMAP mask = MaskOf(source.dc(), info.bmWidth, info.bmHeight, ResolveColor(from));
      if (mask != nullptr) {
        {
          MemoryDc mask_dc(screen, mask);
          BrushThroughMask(target.dc(), 0, 0, info.bmWidth, info.bmHeight, mask_dc.dc(), ResolveColor(to),
                           kRopBrushWhereWhite);
        }  // the mask leaves its DC first: a bitmap still selected is not deleted
        DeleteObject(mask);
        done = true;
      }
    }
  }
  ReleaseDC(nullptr, screen);
  if (!done && copy != nullptr) {
    DeleteObject(copy);
    copy = nullptr;
  }
  return copy;
}

}  // namespace lv
