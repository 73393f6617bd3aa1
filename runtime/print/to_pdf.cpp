// ToPDF: the recorded pages handed to the PDF writer with their paper
// sizes and orientations, the application's Title as the file's creator,
// and the application's message pump between pages.
//
// An event run by that pump may call BeginDoc, or Destroy on the printer,
// which release the recorded pages while the export still reads them, or
// change the printer's font. So the export works on what it took at the
// start: its own list of the page metafiles, its own copy of the font, and
// the texts already in the document; a page released meanwhile passes to
// the export (ReleasePageMetafile), which deletes it when done.
#include "gui/forms/application.h"
#include "print/pdf/pdf_export.h"
#include "print/printer.h"
#include "vm/api.h"
#include "vm/memory.h"

namespace lv {

namespace {

// Between pages: the application's queued messages, so that its windows
// stay responsive during a long export. Nothing without an application.
void PumpApplication() {
  if (Application != nullptr) Application->ProcessMessages();
}

// The exports running, innermost first (an event of one may start another),
// each with the pages it reads and which of them it now owns.
struct RunningExport {
  const PdfPageSource* pages;
  bool* owned;
  int32_t count;
  RunningExport* outer;
};
RunningExport* g_exports = nullptr;

// A copy of a font that the export owns; null when there is none.
HFONT CopyFont(HFONT font) {
  LOGFONTW lf{};
  if (font == nullptr || GetObjectW(font, sizeof lf, &lf) == 0) return nullptr;
  return CreateFontIndirectW(&lf);
}

}  // namespace

void ReleasePageMetafile(HENHMETAFILE page) {
  for (RunningExport* e = g_exports; e != nullptr; e = e->outer) {
    for (int32_t i = 0; i < e->count; ++i) {
      if (e->pages[i].metafile == page && !e->owned[i]) {
        e->owned[i] = true;
        return;
      }
    }
  }
  DeleteEnhMetaFile(page);
}

// ToPDF(cFile) -> .T. when the whole file was written; .F. for an empty or
// missing name and for a file that could not be created or written. The
// page still open, if any, is not exported.
void ToPdfMessage(TPrinter& self) {
  const Item* name = ParamGet(1);
  if (!name->IsString() || name->StrLen() == 0) {
    RetLogical(0);
    return;
  }
  int32_t n = self.PageCount();
  auto* sources = static_cast<PdfPageSource*>(MemAllocZero(sizeof(PdfPageSource) * size_t(n > 0 ? n : 1)));
  auto* owned = static_cast<bool*>(MemAllocZero(sizeof(bool) * size_t(n > 0 ? n : 1)));
  for (int32_t i = 0; i < n; ++i) {
    PdfPageSource& page = sources[i];
    page.metafile = self.Page(i);
    page.paper_code = self.page_size;
    page.landscape = self.PageOrientation(i) == Orientation::kLandscape ? 1 : 0;
    page.width_mm = self.page_width;
    page.height_mm = self.page_height;
    page.callers_own = self.CallersOwnPage(i);
  }
  PdfExportJob job;
  job.file_name = ItemString(name);
  job.title = self.title;
  job.creator = Application != nullptr ? Application->title : nullptr;
  job.pump = &PumpApplication;
  job.pages = std::span<const PdfPageSource>(sources, size_t(n));
  HFONT font = CopyFont(self.font != nullptr ? self.font->GetHandle() : nullptr);
  job.default_font = font;
  RunningExport running{sources, owned, n, g_exports};
  g_exports = &running;
  // From here on the printer may be gone: only the job is read.
  bool written = SaveAsPdf(job);
  g_exports = running.outer;
  // Pages released during the export go now, or to an export still
  // running that reads them too.
  for (int32_t i = 0; i < n; ++i) {
    if (owned[i]) ReleasePageMetafile(sources[i].metafile);
  }
  if (font != nullptr) DeleteObject(font);
  MemFree(owned);
  MemFree(sources);
  RetLogical(written ? 1 : 0);
}

}  // namespace lv
