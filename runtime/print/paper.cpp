// The paper-size table and the page metrics derived from it.
#include "print/paper.h"

#include "print/printer.h"

namespace lv {

namespace {

// Indexed by paper code. Ledger (12) and envelope B6 (24) are wider than
// high, as their system sizes are.
constexpr PaperSize kPapers[kPaperCodes] = {
    {0, 0, 0},            // 0 custom: PageWidth x PageHeight
    {1, 215.9, 279.4},    // Letter
    {5, 215.9, 355.6},    // Legal
    {8, 297, 420},        // A3
    {9, 210, 297},        // A4
    {11, 148, 210},       // A5
    {12, 257, 364},       // B4
    {13, 182, 257},       // B5
    {24, 431.8, 558.8},   // C sheet
    {25, 558.8, 863.6},   // D sheet
    {26, 863.6, 1117.6},  // E sheet
    {3, 279.4, 431.8},    // Tabloid
    {4, 431.8, 279.4},    // Ledger
    {6, 139.7, 215.9},    // Statement
    {7, 184.1, 266.7},    // Executive
    {14, 215.9, 330.2},   // Folio
    {15, 215, 275},       // Quarto
    {29, 324, 458},       // envelope C3
    {30, 229, 324},       // envelope C4
    {28, 162, 229},       // envelope C5
    {31, 114, 162},       // envelope C6
    {32, 114, 229},       // envelope C65
    {33, 250, 353},       // envelope B4
    {34, 176, 250},       // envelope B5
    {35, 176, 125},       // envelope B6
    {27, 110, 220},       // envelope DL
    {36, 110, 230},       // envelope Italy
    {37, 98.4, 190.5},    // envelope Monarch
    {38, 92, 165},        // envelope 6 3/4
    {39, 377.8, 279.4},   // US standard fanfold
    {40, 215.9, 304.8},   // German standard fanfold
    {41, 215.9, 330.2},   // German legal fanfold
};

constexpr double kMmPerInch = 25.4;

}  // namespace

const PaperSize* PaperSizeOf(uint8_t code) { return code < kPaperCodes ? &kPapers[code] : nullptr; }

PageMetrics PaperSizeInfo(uint8_t code, int16_t custom_width, int16_t custom_height, bool landscape,
                          int32_t resolution_x, int32_t resolution_y) {
  const PaperSize* paper = PaperSizeOf(code);
  if (paper == nullptr) paper = &kPapers[kPaperA4];
  double width_mm = paper->width_mm;
  double height_mm = paper->height_mm;
  if (code == kPaperCustom) {
    width_mm = custom_width;
    height_mm = custom_height;
  }
  PageMetrics m;
  m.system_paper = paper->system_paper;
  m.width = int16_t(width_mm);
  m.height = int16_t(height_mm);
  int32_t width_units = int32_t(width_mm / kMmPerInch * resolution_x);
  int32_t height_units = int32_t(height_mm / kMmPerInch * resolution_y);
  if (landscape) {
    m.width_units = int32_t(height_mm / kMmPerInch * resolution_y);
    m.height_units = int32_t(width_mm / kMmPerInch * resolution_x);
    m.width_mm = height_mm;
    m.height_mm = width_mm;
  } else {
    m.width_units = width_units;
    m.height_units = height_units;
    m.width_mm = width_mm;
    m.height_mm = height_mm;
  }
  return m;
}

void UpdatePageMetrics(TPrinter& printer) {
  PageMetrics m = PaperSizeInfo(printer.page_size, printer.page_width, printer.page_height,
                                printer.Landscape(), kPageUnitsPerInch, kPageUnitsPerInch);
  printer.system_paper = m.system_paper;
  printer.page_width = m.width;
  printer.page_height = m.height;
  printer.page_width_units = m.width_units;
  printer.page_height_units = m.height_units;
  printer.page_width_mm = m.width_mm;
  printer.page_height_mm = m.height_mm;
}

}  // namespace lv
