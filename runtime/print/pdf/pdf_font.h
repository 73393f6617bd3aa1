// TPdfFont: a TrueType font of a PDF file, its widths for the codes 32 to
// 255 of WinAnsiEncoding, its FontDescriptor and, where the system's font
// subsetter is there, its font program (FontFile2).
//
// Fonts are indirect objects owned by the document's cross-reference
// table; the document lists them in creation order and names the n-th
// "F" n.
#pragma once

#include <cstdint>

#include "print/pdf/pdf_objects.h"

namespace lv {

inline constexpr int kFirstChar = 32;
inline constexpr int kLastChar = 255;
inline constexpr int kCharCount = kLastChar - kFirstChar + 1;  // 224

class TPdfFont : public TPdfDictionary {
 public:
  void Destroy() override;
  // Registers the font and its descriptor and measures the face.
  void InitFont(TPdfDoc* doc, const char* face, const char* key, bool bold, bool italic);

  // The WinAnsiEncoding code whose character the font draws with glyph
  // `glyph` (text recorded by glyph index), 0 for a glyph that is none of
  // the 224; the font's character map is read on first use.
  [[nodiscard]] uint8_t CodeOfGlyph(uint16_t glyph);

  char* style_key = nullptr;  // face, then " Bold Italic", " Bold", " Italic" or nothing
  char* face = nullptr;
  bool bold = false, italic = false;
  TPdfDictionary* descriptor = nullptr;
  TPdfName* resource_name = nullptr;  // the value of "Name" (F0, F1 ...)
  // Metrics for placing text, in thousandths of an em: the cell ascent and
  // descent above and below the baseline, and the underline and
  // strike-out bars (position of the bar's top above the baseline, and
  // thickness).
  int32_t cell_ascent = 905, cell_descent = 212;
  int32_t underline_top = -106, underline_size = 73;
  int32_t strike_top = 307, strike_size = 49;
  uint16_t* glyphs = nullptr;  // by code - 32: the glyph of each code, 0xFFFF for none; null until read

 protected:
  ~TPdfFont() = default;
};

// The WinAnsiEncoding code of a UTF-16 unit, '?' for one it lacks.
[[nodiscard]] uint8_t WinAnsiCode(wchar_t unit);
// The UTF-16 unit of a WinAnsiEncoding code.
[[nodiscard]] wchar_t WinAnsiUnit(uint8_t code);

}  // namespace lv
