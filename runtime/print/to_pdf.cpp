// ToPDF: the recorded pages handed to the PDF writer with their paper
// sizes and orientations, the application's Title as the file's creator,
// and the application's message pump between pages.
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

}  // namespace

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
  job.default_font = self.font != nullptr ? self.font->GetHandle() : nullptr;
  bool written = SaveAsPdf(job);
  MemFree(sources);
  RetLogical(written ? 1 : 0);
}

}  // namespace lv
