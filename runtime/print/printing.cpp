// Print: the print dialog, when ShowDialog asks for it, then the job: the
// recorded page metafiles played onto a printer DC, in the order that the
// range, the copies and collation give. Copies are made by the loop, never
// by the driver.
#include <cstring>

#include "gui/core/strings.h"
#include "gui/dialogs/dialogs.h"
#include "print/printer.h"
#include "vm/memory.h"

namespace lv {

namespace {

// The system's text for the last error in a box captioned "Error";
// nothing when the system has none.
void ShowLastError() {
  DWORD code = GetLastError();
  char* text = nullptr;
  DWORD n = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  if (n > 0 && text != nullptr) MessageBoxA(nullptr, text, "Error", MB_OK | MB_ICONINFORMATION);
  if (text != nullptr) LocalFree(text);
}

// A copy of the open DEVMODE for one job, freed with the job.
class JobDevMode {
 public:
  explicit JobDevMode(const TPrinter& printer) {
    SIZE_T size = GlobalSize(printer.dev_mode_handle);
    block_ = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (block_ == nullptr) return;
    mode_ = static_cast<DEVMODEA*>(GlobalLock(block_));
    if (mode_ == nullptr) return;
    std::memcpy(mode_, printer.dev_mode, size);
    mode_->dmFields |= DM_ORIENTATION | DM_COPIES | DM_COLLATE;
    mode_->dmCopies = 1;
    mode_->dmCollate = DMCOLLATE_FALSE;
    printer.ApplyPageSettings(mode_);
  }
  ~JobDevMode() {
    if (mode_ != nullptr) GlobalUnlock(block_);
    if (block_ != nullptr) GlobalFree(block_);
  }
  JobDevMode(const JobDevMode&) = delete;
  JobDevMode& operator=(const JobDevMode&) = delete;
  [[nodiscard]] DEVMODEA* get() const { return mode_; }

 private:
  HGLOBAL block_ = nullptr;
  DEVMODEA* mode_ = nullptr;
};

// One page of the job. A page recorded in the other orientation turns the
// paper first, so that it is printed as it was drawn.
void PrintPage(TPrinter& printer, DEVMODEA* mode, int32_t index) {
  short wanted =
      printer.PageOrientation(index) == Orientation::kLandscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  if (mode->dmOrientation != wanted) {
    mode->dmOrientation = wanted;
    (void)ResetDCA(printer.printer_dc, mode);
  }
  StartPage(printer.printer_dc);
  PlayPageOnDevice(printer, printer.printer_dc, printer.Page(index));
  EndPage(printer.printer_dc);
}

}  // namespace

void PrintPages(TPrinter& printer) {
  if (printer.recording) return;
  if (printer.dev_mode == nullptr) printer.OpenPrinterDevMode(printer.active_name);
  if (printer.dev_mode == nullptr) return;
  // The dialog is the printer's own, unbound: xBase code never reaches it.
  TPrintDialog* dialog = ObjMake<TPrintDialog>();
  dialog->Init(nullptr);
  if (int32_t n = printer.PageCount(); n > 0) {
    dialog->from_page = 1;
    dialog->to_page = int16_t(n < 0x7FFF ? n : 0x7FFF);
    dialog->all_pages = 1;
    dialog->copies = 1;
  }
  bool confirmed = true;
  bool chosen = printer.show_dialog;
  if (chosen) {
    // While the dialog runs, the program's timers and paints go on: one of
    // them may destroy the printer or start recording again.
    ObjectWatch alive(&printer);
    confirmed = dialog->Execute();
    if (!alive.Alive()) {
      ObjDelete(dialog);
      return;
    }
  }
  char* remembered = nullptr;
  if (confirmed && chosen && dialog->name != nullptr && std::strcmp(dialog->name, printer.active_name) != 0) {
    remembered = StrAssign(nullptr, printer.active_name);
    printer.SelectPrinter(dialog->name);
  }
  if (confirmed) {
    PrintRange range;
    range.all_pages = dialog->all_pages != 0;
    range.from_page = dialog->from_page;
    range.to_page = dialog->to_page;
    range.copies = dialog->copies;
    range.collate = dialog->collate != 0;
    PrintJob(printer, range);
  }
  if (remembered != nullptr) {
    printer.SelectPrinter(remembered);
    MemFree(remembered);
  }
  ObjDelete(dialog);
}

void PrintJob(TPrinter& printer, const PrintRange& range) {
  if (printer.recording || printer.dev_mode == nullptr) return;
  JobDevMode mode(printer);
  if (mode.get() == nullptr) return;
  printer.printer_dc = CreateDCA("WINSPOOL", printer.active_name, nullptr, mode.get());
  if (printer.printer_dc == nullptr) {
    ShowLastError();
    return;
  }
  DOCINFOA doc = {};
  doc.cbSize = sizeof doc;
  doc.lpszDocName = printer.title;
  if (StartDocA(printer.printer_dc, &doc) > 0) {
    int32_t n = printer.PageCount();
    int32_t copies = range.copies > 1 ? range.copies : 1;
    auto in_range = [&](int32_t page) {
      return range.all_pages || (range.from_page <= page && page <= range.to_page);
    };
    if (range.collate) {
      for (int32_t copy = 0; copy < copies; ++copy)
        for (int32_t page = 1; page <= n; ++page)
          if (in_range(page)) PrintPage(printer, mode.get(), page - 1);
    } else {
      for (int32_t page = 1; page <= n; ++page)
        if (in_range(page))
          for (int32_t copy = 0; copy < copies; ++copy) PrintPage(printer, mode.get(), page - 1);
    }
    EndDoc(printer.printer_dc);
  }
  DeleteDC(printer.printer_dc);
  printer.printer_dc = nullptr;
}

void PlayPageOnDevice(const TPrinter& printer, HDC dc, HENHMETAFILE page) {
  int32_t index = printer.pages->IndexOf(page);
  SIZE units =
      index >= 0 ? printer.PageUnits(index) : SIZE{printer.page_width_units, printer.page_height_units};
  int previous = SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, units.cx, units.cy, nullptr);
  SetViewportOrgEx(dc, -GetDeviceCaps(dc, PHYSICALOFFSETX), -GetDeviceCaps(dc, PHYSICALOFFSETY), nullptr);
  SetViewportExtEx(dc, GetDeviceCaps(dc, PHYSICALWIDTH), GetDeviceCaps(dc, PHYSICALHEIGHT), nullptr);
  RECT frame = {0, 0, units.cx, units.cy};
  PlayEnhMetaFile(dc, page, &frame);
  SetMapMode(dc, previous);
}

}  // namespace lv
