// Export of recorded pages as a PDF 1.4 file: the one entry point through
// which the printer's ToPDF reaches the PDF writer.
//
// Each page is an enhanced metafile drawn in page units (2048 per inch,
// y downward). The writer reads the metafiles and owns none of them: the
// caller keeps every handle, and the font, alive until the call returns,
// whatever `pump` runs.
//
// Records that the printer's own drawing messages leave are all
// converted, whatever the system recorded for them; a page the caller
// drew itself (BeginEnhHandle, PlayEnhHandle) may hold records the writer
// does not know, and one of those stops that page's conversion after the
// diagnostic boxes "PDF Code" and the record's type.
#pragma once

#include <windows.h>

#include <cstdint>
#include <span>

namespace lv {

struct PdfPageSource {
  HENHMETAFILE metafile = nullptr;  // borrowed; null gives an empty page
  uint8_t paper_code = 4;           // 1 to 31 as the printer numbers them; 0 custom
  uint8_t landscape = 0;            // the orientation in force when the page was started
  // The printer's PageWidth and PageHeight in whole millimetres, portrait
  // sense; they size a page of a code without a size of its own (0, and
  // any code above 31), rounded to whole points.
  int16_t width_mm = 0;
  int16_t height_mm = 0;
  bool callers_own = false;  // true for a metafile from PlayEnhHandle
};

struct PdfExportJob {
  const char* file_name = nullptr;  // the file to create or replace
  // Both texts are copied into the document before the first page (and
  // the first call of `pump`).
  const char* creator = nullptr;  // the application's Title: Info Creator and Producer (null: "")
  const char* title = nullptr;    // the printer's Title: Info Title (null: "")
  std::span<const PdfPageSource> pages;
  // The printer's font (its Font's handle): text met before any font was
  // selected in a page is written in it. Null: that text uses Arial,
  // 10 points.
  HFONT default_font = nullptr;
  // Called before each page so that the application stays responsive
  // (the application's ProcessMessages); null calls nothing.
  void (*pump)() = nullptr;
};

// Writes the pages, one PDF page each, in order (no page gives one empty
// A4 portrait page). True when the whole file was created and written;
// false for a null or empty file name, for a file that cannot be created
// (found before any page is converted) and for one that could not be
// written in full (what was written then stays on the disk).
[[nodiscard]] bool SaveAsPdf(const PdfExportJob& job);

}  // namespace lv
