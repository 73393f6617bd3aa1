// TPrinter: the object, its class function, page recording (BeginDoc,
// NewPage, EndDoc, the caller's own metafile) and the properties. The
// drawing messages are in drawing.cpp, the printers in printers.cpp.
#include "print/printer.h"

#include <cstring>

#include "gui/core/messages.h"
#include "gui/core/strings.h"
#include "print/paper.h"
#include "print/preview.h"
#include "rtl/text.h"
#include "vm/api.h"
#include "vm/memory.h"

namespace lv {

// Set by TPRINTER before the object is registered and cleared by TPrinter::Destroy. Previews and
// the print dialog link reach the printer through it and must expect null.
TPrinter* g_printer = nullptr;

namespace {

constexpr int32_t kPenWidthUnits = 6;

// The graphics' change hooks: the open page takes the new attributes.
void PrinterBrushChanged(TObject* object, TGraphic*) {
  auto* printer = static_cast<TPrinter*>(object);
  // With no page open there is nothing to update: SelectPageObjects applies the current attributes
  // when NewPage opens one. The same holds for the font and pen hooks.
  if (printer->handle == nullptr) return;
  SetBkColor(printer->handle, ResolveColor(printer->brush->color));
  // The object this replaces is not saved; the DC's original one is already in saved_brush, and
  // ClosePage puts that back.
  SelectObject(printer->handle, printer->brush->GetHandle());
}

void PrinterFontChanged(TObject* object, TGraphic*) {
  auto* printer = static_cast<TPrinter*>(object);
  if (printer->handle == nullptr) return;
  SetTextColor(printer->handle, ResolveColor(printer->font->color));
  SelectObject(printer->handle, printer->font->GetHandle());
}

void PrinterPenChanged(TObject* object, TGraphic*) {
  auto* printer = static_cast<TPrinter*>(object);
  if (printer->handle == nullptr) return;
  SelectObject(printer->handle, printer->pen->GetHandle());
}

TItemList* NewList() {
  TItemList* list = ObjMake<TItemList>();
  list->Init(nullptr);
  return list;
}

// A DC or handle as a whole number.
void RetHandle(const void* handle) {
  // A double holds whole numbers exactly up to 2^53, and the item is formatted 20 wide without
  // decimals.
  ReturnItem()->SetDouble(double(reinterpret_cast<uintptr_t>(handle)), 20, 0);
}

void RetBound(const TObject* object) {
  if (object != nullptr && object->bound != nullptr) RetItem(object->bound);
}

// --- message functions -------------------------------------------------------------
void BeginDocMessage(TPrinter& self) { self.BeginDoc(); }
void NewPageMessage(TPrinter& self) { self.NewPage(); }
void EndDocMessage(TPrinter& self) { self.EndDoc(); }
void BeginEnhHandleMessage(TPrinter& self) { RetHandle(self.BeginEnhHandle()); }
void PlayEnhHandleMessage(TPrinter& self) { self.PlayEnhHandle(); }

void BrushGet(const TPrinter& self) { RetBound(self.brush); }
void FontGet(const TPrinter& self) { RetBound(self.font); }
void PenGet(const TPrinter& self) { RetBound(self.pen); }
void HandleGet(const TPrinter& self) { RetHandle(self.handle); }
void PageNumberMessage(TPrinter& self) { RetLong(self.page_number); }
const char* ActiveGet(const TPrinter& self) { return self.active_name; }
const char* DefaultGet(const TPrinter& self) { return self.default_name; }
const char* TitleGet(const TPrinter& self) { return self.title; }

void PrintersGet(const TPrinter& self) {
  int32_t n = self.printer_names->count;
  Item* array = RetArray(uint32_t(n));
  (void)array;
  for (int32_t i = 0; i < n; ++i) {
    const char* name = self.printer_names->Get(i);
    // Array elements count from 1, the name list from 0.
    ArraySetStringLen(ReturnItem(), uint32_t(i + 1), name, uint32_t(strlen(name)));
  }
}

void PreviewMessage(TPrinter& self) {
  if (self.recording) return;
  // ResetPreviews can run OnPageChanged blocks, and one of them may destroy the printer, so self
  // is checked before on_preview is read.
  ObjectWatch alive(&self);
  ResetPreviews(self);
  if (!alive.Alive()) return;
  if (self.on_preview != nullptr) (void)EvalBlock0(self.on_preview);
}

void PrintMessage(TPrinter& self) { PrintPages(self); }

}  // namespace

// Drawing messages (drawing.cpp).
void DrawBitmapMessage(TPrinter& self);
void DrawBoxMessage(TPrinter& self);
void DrawIconMessage(TPrinter& self);
void DrawLineMessage(TPrinter& self);
void DrawShadowMessage(TPrinter& self);
void DrawTextMessage(TPrinter& self);
void Millimeter2PrinterMessage(TPrinter& self);
void SplitTextMessage(TPrinter& self);
void ToPdfMessage(TPrinter& self);  // to_pdf.cpp

void TPRINTER() {
  static uint16_t handle = 0;
  // A later call answers the same object for as long as the printer exists, unlike TPREVIEW, which
  // makes a new one each time.
  if (g_printer != nullptr && g_printer->bound != nullptr) {
    RetItem(g_printer->bound);
    return;
  }
  g_printer = ObjMake<TPrinter>();
  handle = RegisterGuiObject(g_printer, TPrinter::kClassName, handle, &TPRINTER);
}

// --- object ------------------------------------------------------------------------------

void TPrinter::Init(TObject* owner) {
  // The one printer is made once, by the GUI start-up module; a program's
  // own Create on it changes nothing.
  if (pages != nullptr) return;
  TObject::Init(owner);
  class_name = kClassName;
  title = StrAssign(title, "");
  page_size = 4;
  UpdatePageMetrics(*this);
  printer_names = ObjMake<TTextList>();
  printer_names->Init(nullptr);
  pages = NewList();
  LendPrinterToDialogs(true);
  page_orientations = NewList();
  previews = NewList();
  show_dialog = true;
  transparent = true;

  // The brush, font and pen are the printer's parts: an xBase Destroy
  // leaves them to it.
  brush = MakeBound<TBrush>(this);
  brush->holder = this;
  brush->SetChangeHook({&PrinterBrushChanged, this});
  // The font's point size becomes a height in page units.
  uint16_t screen_ppi = g_pixels_per_inch;
  g_pixels_per_inch = kPageUnitsPerInch;
  font = MakeBound<TFont>(this);
  font->holder = this;
  // The resolution is a global shared with screen fonts, so it is put back as soon as the
  // printer's font has been made.
  g_pixels_per_inch = screen_ppi;
  font->SetChangeHook({&PrinterFontChanged, this});
  pen = MakeBound<TPen>(this);
  pen->holder = this;
  // The width is set before the hook is installed, so this first change does not call it.
  pen->SetWidth(kPenWidthUnits);
  pen->SetChangeHook({&PrinterPenChanged, this});

  LoadPrinterList();
  // The first name in the list becomes both the default and the active printer; with no printers
  // found, both are empty strings, not null.
  const char* first = printer_names->count > 0 ? printer_names->Get(0) : "";
  default_name = StrAssign(default_name, first);
  active_name = StrAssign(active_name, first);
}

void TPrinter::Destroy() {
  if (on_preview != nullptr) TempItemFree(on_preview);
  on_preview = nullptr;
  // A recording DC is released only by closing it, which yields a metafile that must then be
  // deleted in turn.
  if (own_drawing_dc != nullptr) DeleteEnhMetaFile(CloseEnhMetaFile(own_drawing_dc));
  own_drawing_dc = nullptr;
  // An open page must be closed before the brush, font and pen are freed below, because their GDI
  // objects are still selected in its DC.
  if (handle != nullptr) ClosePage(false);
  if (pages != nullptr) DeletePages();
  if (previews != nullptr) DetachPreviews(*this);
  ClosePrinterHandles();
  ObjDelete(pages);
  ObjDelete(page_orientations);
  ObjDelete(printer_names);
  ObjDelete(previews);
  // A null list tells TPreview::Destroy that there is nothing left to remove itself from.
  pages = page_orientations = previews = nullptr;
  printer_names = nullptr;
  FreePart(brush);
  FreePart(font);
  FreePart(pen);
  MemFree(title);
  MemFree(default_name);
  MemFree(active_name);
  title = default_name = active_name = nullptr;
  // The global and the dialog link are withdrawn together, so the print dialog no longer asks a
  // freed printer for its settings.
  if (g_printer == this) {
    g_printer = nullptr;
    LendPrinterToDialogs(false);
  }
  TObject::Destroy();
}

void TPrinter::RegisterMessages(uint16_t handle) {
  TObject::RegisterMessages(handle);
  Messages<TPrinter> messages(handle);
  messages.Property<&ActiveGet, &TPrinter::SelectPrinter>("Active");
  messages.Method<&BeginDocMessage>("BeginDoc");
  messages.Method<&BeginEnhHandleMessage>("BeginEnhHandle");
  messages.ReadOnly<&BrushGet>("Brush");
  messages.ReadOnly<&DefaultGet>("Default");
  messages.Method<&DrawBitmapMessage>("DrawBitmap");
  messages.Method<&DrawBoxMessage>("DrawBox");
  messages.Method<&DrawIconMessage>("DrawIcon");
  messages.Method<&DrawLineMessage>("DrawLine");
  messages.Method<&DrawShadowMessage>("DrawShadow");
  messages.Method<&DrawTextMessage>("DrawText");
  messages.Method<&EndDocMessage>("EndDoc");
  messages.ReadOnly<&FontGet>("Font");
  messages.ReadOnly<&HandleGet>("Handle");
  messages.Method<&Millimeter2PrinterMessage>("Millimeter2Printer");
  messages.Method<&NewPageMessage>("NewPage");
  messages.Event<&TPrinter::on_preview>("OnPreview");
  messages.Property<&TPrinter::orientation, &TPrinter::SetOrientation>("Orientation");
  messages.Property<&TPrinter::page_height, &TPrinter::SetPageHeight>("PageHeight");
  messages.Method<&PageNumberMessage>("PageNumber");
  messages.Property<&TPrinter::page_size, &TPrinter::SetPageSize>("PageSize");
  messages.Property<&TPrinter::page_width, &TPrinter::SetPageWidth>("PageWidth");
  messages.ReadOnly<&PenGet>("Pen");
  messages.Method<&PlayEnhHandleMessage>("PlayEnhHandle");
  messages.Method<&PreviewMessage>("Preview");
  messages.Method<&PrintMessage>("Print");
  messages.ReadOnly<&PrintersGet>("Printers");
  messages.Property<&TPrinter::show_dialog, &TPrinter::SetShowDialog>("ShowDialog");
  messages.Method<&SplitTextMessage>("SplitText");
  messages.Property<&TitleGet, &TPrinter::SetTitle>("Title");
  messages.Method<&ToPdfMessage>("ToPDF");
  messages.Property<&TPrinter::transparent, &TPrinter::SetTransparent>("Transparent");
}

// --- recording -------------------------------------------------------------------------------

void TPrinter::ClosePage(bool keep) {
  SetTextColor(handle, saved_text_color);
  SetBkColor(handle, saved_back_color);
  SetBkMode(handle, saved_back_mode);
  SelectObject(handle, saved_font);
  SelectObject(handle, saved_brush);
  SelectObject(handle, saved_pen);
  HENHMETAFILE page = CloseEnhMetaFile(handle);
  handle = nullptr;
  if (page == nullptr) return;
  if (keep) {
    pages->Add(page);
  } else {
    DeleteEnhMetaFile(page);
  }
}

void TPrinter::DeletePages() {
  // The list stores bare handles, so each metafile is released before Clear drops the pointers.
  // Both lists are emptied together because one index is used for a page and its flags.
  for (int32_t i = 0; i < pages->count; ++i) ReleasePageMetafile(static_cast<HENHMETAFILE>(pages->items[i]));
  pages->Clear();
  page_orientations->Clear();
}

// Applies the printer's attributes to a newly opened page and keeps the DC's original ones for
// ClosePage. The two must stay in step: anything selected here has to be restored there.
void TPrinter::SelectPageObjects() {
  saved_text_color = SetTextColor(handle, ResolveColor(font->color));
  saved_back_color = SetBkColor(handle, ResolveColor(brush->color));
  saved_back_mode = SetBkMode(handle, transparent ? TRANSPARENT : OPAQUE);
  saved_font = SelectObject(handle, font->GetHandle());
  saved_brush = SelectObject(handle, brush->GetHandle());
  saved_pen = SelectObject(handle, pen->GetHandle());
}

void TPrinter::BeginDoc() {
  if (recording) return;
  if (handle != nullptr) ClosePage(false);
  DeletePages();
  // The previews are repainted after the pages are gone, so they find nothing to show and do not
  // play a deleted metafile.
  ForgetPages(*this);
  page_number = 0;
  recording = true;
}

void TPrinter::NewPage() {
  if (!recording) return;
  if (handle != nullptr) ClosePage(true);
  // The frame of a page-sized drawing on the screen, in the header's
  // hundredths of a millimetre.
  HDC probe = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
  if (probe == nullptr) return;
  // The rectangle exists for its bounds alone: the probe's header reports them as rclFrame, which
  // CreateEnhMetaFileA accepts as the frame of the real page. The probe is deleted once it has
  // been read.
  Rectangle(probe, 0, 0, page_width_units, page_height_units);
  HENHMETAFILE probe_file = CloseEnhMetaFile(probe);
  ENHMETAHEADER header = {};
  header.nSize = sizeof header;
  if (probe_file != nullptr) {
    (void)GetEnhMetaFileHeader(probe_file, sizeof header, &header);
    DeleteEnhMetaFile(probe_file);
  }
  RECT frame = {header.rclFrame.left, header.rclFrame.top, header.rclFrame.right, header.rclFrame.bottom};
  handle = CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
  // When no DC can be made, the previous page has already been kept, no page is open, and neither
  // the counter nor the flags list has changed.
  if (handle == nullptr) return;
  SelectPageObjects();
  ++page_number;
  // The orientation is stored when the page opens, the metafile when it closes. With the second
  // page open, page_number is 2 and there are two flags entries, but the pages list holds one
  // metafile. The value itself is kept in the pointer-sized slot; it points to nothing.
  page_orientations->Add(reinterpret_cast<void*>(uintptr_t(orientation)));
}

void TPrinter::EndDoc() {
  if (!recording) return;
  if (handle != nullptr) ClosePage(true);
  recording = false;
}

HDC TPrinter::BeginEnhHandle() {
  // A DC opened before and never played goes: one caller's drawing at a time.
  if (own_drawing_dc != nullptr) DeleteEnhMetaFile(CloseEnhMetaFile(own_drawing_dc));
  own_drawing_dc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, "");
  return own_drawing_dc;
}

void TPrinter::PlayEnhHandle() {
  if (own_drawing_dc == nullptr) return;
  HENHMETAFILE own = CloseEnhMetaFile(own_drawing_dc);
  own_drawing_dc = nullptr;
  if (own == nullptr) return;
  // The caller's drawing can only take the place of an open page; without one it is thrown away.
  if (handle == nullptr) {
    DeleteEnhMetaFile(own);
    return;
  }
  // The open page's own recording is dropped and the caller's metafile is added in its stead,
  // under the flags entry NewPage made. No page is open afterwards, until the next NewPage.
  ClosePage(false);
  pages->Add(own);
  int32_t last = page_orientations->count - 1;
  // The mark is combined with the flags already there, so the page keeps its orientation.
  if (last >= 0) page_orientations->items[last] = reinterpret_cast<void*>(PageFlags(last) | kCallersOwnPage);
}

// The printer stores one width and height, for its present orientation. A page recorded the other
// way gets them swapped: with the printer now at 2970 by 2100 landscape, a portrait page answers
// 2100 by 2970.
SIZE TPrinter::PageUnits(int32_t index) const {
  bool page_landscape = PageOrientation(index) == Orientation::kLandscape;
  if (page_landscape == Landscape()) return {page_width_units, page_height_units};
  return {page_height_units, page_width_units};
}

// --- metrics and properties --------------------------------------------------------------

int32_t TPrinter::MmToUnitsX(double mm) const { return DoubleToInt32(page_width_units * mm / page_width_mm); }
int32_t TPrinter::MmToUnitsY(double mm) const {
  return DoubleToInt32(page_height_units * mm / page_height_mm);
}

void TPrinter::SetPageSize(uint8_t code) {
  // The size is fixed while recording because PageUnits derives every page's extents from this one
  // size. Out-of-range codes are ignored without an error.
  if (recording || code == page_size || code >= kPaperCodes) return;
  page_size = code;
  UpdatePageMetrics(*this);
}

// Unlike the size, the orientation may change during recording, since NewPage notes it for each
// page. The change counts from the next page; one already open keeps the value noted for it.
void TPrinter::SetOrientation(uint8_t value) {
  if (value == orientation) return;
  orientation = value;
  if (dev_mode != nullptr) {
    // Windows reads dmOrientation only when its bit is set in dmFields.
    dev_mode->dmFields |= DM_ORIENTATION;
    dev_mode->dmOrientation = Landscape() ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  }
  UpdatePageMetrics(*this);
}

void TPrinter::SetPageWidth(int16_t mm) {
  if (recording || mm <= 0) return;
  // Giving one side in millimetres switches to the custom paper code and leaves the other side as
  // it was.
  page_size = kPaperCustom;
  page_width = mm;
  UpdatePageMetrics(*this);
}

void TPrinter::SetPageHeight(int16_t mm) {
  if (recording || mm <= 0) return;
  page_size = kPaperCustom;
  page_height = mm;
  UpdatePageMetrics(*this);
}

void TPrinter::SetTransparent(bool value) {
  if (value == transparent) return;
  transparent = value;
  // An open page takes the new mode at once; otherwise SelectPageObjects applies it to the next
  // one.
  if (handle != nullptr) SetBkMode(handle, value ? TRANSPARENT : OPAQUE);
}

void TPrinter::SetTitle(const char* text) { title = StrAssign(title, text); }

}  // namespace lv
