// TPrinter: the process's one printer object. Between BeginDoc and EndDoc
// every page is recorded as an enhanced metafile in page units (2048 per
// inch on both axes); the drawing messages take millimetres. The recorded
// pages are shown by TPreview, printed on a Windows printer (printing.cpp)
// or written as a PDF file.
//
// Ownership and lifetimes:
// - The printer owns its brush, font and pen (bound xBase objects), every
//   page metafile in `pages`, the open page DC, the own-drawing DC, the
//   spooler handle and the DEVMODE block.
// - `g_printer` is the object while it lives (TPRINTER makes it once);
//   Destroy clears it.
// - Page metafiles stay valid until the next BeginDoc or the printer's
//   Destroy; the preview never keeps one beyond, and a PDF export running
//   then keeps the ones it reads until it is done.
// - `previews` lists the previews showing these pages; each preview adds
//   and removes itself, and the printer tells them when pages go away.
#pragma once

#include <windows.h>

#include <cstdint>

#include "gui/core/lists.h"
#include "gui/core/object.h"
#include "gui/graphics/graphic.h"

namespace lv {

// Page units per inch, both axes.
inline constexpr int32_t kPageUnitsPerInch = 2048;

namespace Orientation {
inline constexpr uint8_t kPortrait = 0;
inline constexpr uint8_t kLandscape = 1;
}  // namespace Orientation

// DrawText alignment codes.
namespace TextAlign {
inline constexpr int32_t kLeft = 0;
inline constexpr int32_t kRight = 2;
inline constexpr int32_t kCenter = 6;
inline constexpr int32_t kJustify = 0x4000;
}  // namespace TextAlign

class TPrinter : public TObject {
 public:
  static constexpr const char* kClassName = "TPrinter";

  void Init(TObject* owner) override;  // owner ignored
  void Destroy() override;
  void RegisterMessages(uint16_t handle) override;

  // --- recording -----------------------------------------------------------------
  void BeginDoc();
  void NewPage();  // StartPageMetafile
  void EndDoc();
  [[nodiscard]] HDC BeginEnhHandle();
  void PlayEnhHandle();

  // --- page metrics --------------------------------------------------------------
  // Millimetres to page units, truncated toward zero; beyond the 32-bit
  // range they saturate, and a NaN gives 0.
  [[nodiscard]] int32_t MmToUnitsX(double mm) const;
  [[nodiscard]] int32_t MmToUnitsY(double mm) const;
  [[nodiscard]] bool Landscape() const { return orientation == Orientation::kLandscape; }
  void SetPageSize(uint8_t code);  // codes above 31 are ignored
  void SetOrientation(uint8_t value);
  void SetPageWidth(int16_t mm);  // sizes of 0 or less are ignored
  void SetPageHeight(int16_t mm);
  void SetTransparent(bool value);
  void SetTitle(const char* text);
  void SetShowDialog(bool value) { show_dialog = value; }

  // --- printers (printers.cpp) -----------------------------------------------------
  void LoadPrinterList();
  void SelectPrinter(const char* name);  // a listed name only; ignored while recording
  void OpenPrinterDevMode(const char* name);
  void ClosePrinterHandles();
  // A movable global DEVMODE block of the current printer with the page
  // settings applied, for the print dialog, which owns and frees it; null
  // when no printer is open.
  [[nodiscard]] HGLOBAL CopyDevMode() const;
  void ApplyPageSettings(DEVMODEA* mode) const;

  [[nodiscard]] int32_t PageCount() const { return pages != nullptr ? pages->count : 0; }
  [[nodiscard]] HENHMETAFILE Page(int32_t index) const {  // 0-based; null outside
    return index >= 0 && index < PageCount() ? static_cast<HENHMETAFILE>(pages->items[index]) : nullptr;
  }
  // The orientation each page was started with, and whether the caller
  // drew it (PlayEnhHandle).
  [[nodiscard]] uint8_t PageOrientation(int32_t index) const { return uint8_t(PageFlags(index)); }
  [[nodiscard]] bool CallersOwnPage(int32_t index) const { return (PageFlags(index) & kCallersOwnPage) != 0; }
  // A page's size in units: the printer's, turned when the page was
  // started in the other orientation.
  [[nodiscard]] SIZE PageUnits(int32_t index) const;

  TBrush* brush = nullptr;
  HGDIOBJ saved_brush = nullptr;
  TFont* font = nullptr;
  HGDIOBJ saved_font = nullptr;
  TPen* pen = nullptr;
  HGDIOBJ saved_pen = nullptr;
  COLORREF saved_text_color = 0;
  COLORREF saved_back_color = 0;
  int32_t saved_back_mode = 0;
  HANDLE printer_handle = nullptr;
  bool show_dialog = false;
  bool transparent = false;
  HDC handle = nullptr;          // metafile DC of the open page
  HDC printer_dc = nullptr;      // only while printing
  HDC own_drawing_dc = nullptr;  // opened by BeginEnhHandle
  int32_t page_number = 0;
  uint8_t page_size = 0;
  int16_t system_paper = 0;
  int16_t page_width = 0;  // whole mm, portrait sense
  int16_t page_height = 0;
  int32_t page_width_units = 0;  // after orientation
  int32_t page_height_units = 0;
  double page_width_mm = 0;  // after orientation
  double page_height_mm = 0;
  bool recording = false;
  uint8_t orientation = 0;
  TItemList* pages = nullptr;  // HENHMETAFILE per page
  // Per page: the orientation it started with, kCallersOwnPage for one
  // that PlayEnhHandle gave.
  TItemList* page_orientations = nullptr;
  TTextList* printer_names = nullptr;
  char* title = nullptr;
  char* default_name = nullptr;
  char* active_name = nullptr;
  HGLOBAL dev_mode_handle = nullptr;
  DEVMODEA* dev_mode = nullptr;  // the locked block while a printer is open
  TItemList* previews = nullptr;
  Item* on_preview = nullptr;

 protected:
  ~TPrinter() = default;

 private:
  static constexpr uintptr_t kCallersOwnPage = 0x100;
  [[nodiscard]] uintptr_t PageFlags(int32_t index) const {
    return index >= 0 && index < page_orientations->count
               ? reinterpret_cast<uintptr_t>(page_orientations->items[index])
               : 0;
  }
  void ClosePage(bool keep);  // restores the open page DC and closes it
  void SelectPageObjects();
  void DeletePages();
};

extern TPrinter* g_printer;

// The print dialog's view of the current printer's DEVMODE and name, given
// while the printer lives (print_dialog_link.cpp).
void LendPrinterToDialogs(bool lend);

// What a print job prints: a range of pages (1-based, both ends in range)
// unless `all_pages`, each `copies` times, collated or page by page.
struct PrintRange {
  bool all_pages = true;
  int32_t from_page = 1;
  int32_t to_page = 1;
  int32_t copies = 1;
  bool collate = false;
};

// Print: the recorded pages on the current printer. With ShowDialog the
// print dialog asks for the range, the copies, collation and the printer
// (Cancel prints nothing; a printer chosen there prints this job only);
// without it every page prints once. Ignored while recording or when no
// printer can be opened.
void PrintPages(TPrinter& printer);
// The job itself, on the current printer with `range`.
void PrintJob(TPrinter& printer, const PrintRange& range);
// Plays a page metafile on a printer DC so that page unit (0, 0) falls on
// the physical corner of the paper.
void PlayPageOnDevice(const TPrinter& printer, HDC dc, HENHMETAFILE page);

// Deletes a recorded page's metafile, unless a PDF export that is running
// (its message pump ran the caller) still reads it: that export deletes it
// when it is done (to_pdf.cpp).
void ReleasePageMetafile(HENHMETAFILE page);

// Word wrap on blanks, measuring with the DC's font: the lines of `text`
// (Latin-1) that fit in `width` units, into `lines`. Ends for every width:
// a word wider than the width stands on a line of its own.
void SplitTextLines(HDC dc, const char* text, int32_t width, TTextList& lines);

// Class function (xBase TPRINTER).
void TPRINTER();

}  // namespace lv
