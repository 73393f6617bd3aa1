// TPdfDoc: the fixed objects, pages and their sizes, the file's layout and
// the counted, buffered byte writers. The file, byte for byte:
//
//   %PDF-1.4\r\n
//   n 0 obj\r\n value \r\nendobj\r\n        for n = 1 .. entries-1, in order
//   xref\r\n0 N\r\n                        N = entries, the free entry 0 included
//   oooooooooo ggggg n\r\n                  20 bytes per entry (entry 0: 0000000000 65535 f)
//   trailer\r\n<<\r\n/Size N\r\n/Root 1 0 R\r\n/Info 2 0 R\r\n>>
//   \r\nstartxref\r\n offset of "xref" \r\n%%EOF\r\n
//
// Objects 1 Catalog, 2 Info, 3 Pages; each page then adds three: the page,
// its resources and its content stream, before the fonts and images that
// the page's content makes.
#include "print/pdf/pdf_doc.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "gui/core/strings.h"
#include "platform/platform.h"
#include "print/pdf/pdf_font.h"
#include "rtl/console.h"
#include "vm/memory.h"

namespace lv {

namespace {

// The cross-reference table writes each offset in ten digits.
constexpr uint64_t kMaxXrefOffset = 9999999999;

// One file write; below 65,535, whose count is also the file layer's failure value.
constexpr uint32_t kOutputBuffer = 32768;

struct PageSize {
  int16_t width, height;
};
// Points of paper codes 1 to 31 (portrait).
constexpr PageSize kPageSizes[32] = {
    {0, 0},       {612, 792},   {612, 1008},  {842, 1191}, {595, 842},  {420, 595},  {729, 1032}, {516, 729},
    {1224, 1584}, {1584, 2448}, {2448, 3168}, {792, 1224}, {1224, 792}, {396, 612},  {522, 756},  {612, 936},
    {609, 780},   {918, 1298},  {649, 918},   {459, 649},  {323, 459},  {323, 649},  {709, 1001}, {499, 709},
    {499, 354},   {312, 624},   {312, 652},   {279, 540},  {261, 468},  {1071, 792}, {612, 864},  {612, 936},
};

int32_t MmToPoints(int16_t mm) { return int32_t(std::lround(mm * 72.0 / 25.4)); }

}  // namespace

bool PdfPageSize(uint8_t code, bool landscape, int32_t* width, int32_t* height) {
  if (code == 0 || code > 31) return false;
  *width = kPageSizes[code].width;
  *height = kPageSizes[code].height;
  if (landscape) {
    int32_t t = *width;
    *width = *height;
    *height = t;
  }
  return true;
}

void PdfDiagnostic(const char* text) { szMsg(text); }
void PdfDiagnostic(const char* text, int32_t value) {
  szMsg(text);
  lMsg(value);
}

// --- creation and destruction ---------------------------------------------------------------

void TPdfDoc::Init(TObject* owner) {
  TObject::Init(owner);
  class_name = kClassName;
  xref = ObjMake<TPdfXref>();
  xref->Init(this);
  header = ObjMake<TPdfHeader>();
  header->Init(nullptr);
  header->document = this;
  trailer = ObjMake<TPdfTrailer>();
  trailer->Init(nullptr);
  trailer->document = this;
  trailer->dictionary = PdfMake<TPdfDictionary>(this);
  trailer->dictionary->AddNumber("Size", 0);
  fonts = ObjMake<TItemList>();
  fonts->Init(nullptr);
  images = PdfMake<TPdfArray>(this);
  objects = ObjMake<TItemList>();
  objects->Init(nullptr);
  saved_states = ObjMake<TItemList>();
  saved_states->Init(nullptr);
  handles = ObjMake<TItemList>();
  handles->Init(nullptr);
  patterns = ObjMake<TItemList>();
  patterns->Init(nullptr);
  buffer_ = static_cast<char*>(MemAlloc(kOutputBuffer));

  catalog = PdfMake<TPdfDictionary>(this);
  catalog->manager = xref;
  xref->AddObject(catalog);
  catalog->AddName("Type", "Catalog");
  trailer->dictionary->AddItem("Root", catalog);
  objects->Add(catalog);

  info = PdfMake<TPdfDictionary>(this);
  info->manager = xref;
  xref->AddObject(info);
  info->AddString("Producer", producer != nullptr ? producer : "");
  platform::LocalTime now = platform::Now();
  char date[32];
  std::snprintf(date, sizeof date, "D:%04d%02d%02d%02d%02d%02d", now.year, now.month, now.day, now.hour,
                now.minute, now.second);
  info->AddString("CreationDate", date);
  trailer->dictionary->AddItem("Info", info);
  objects->Add(info);

  pages = PdfMake<TPdfDictionary>(this);
  pages->manager = xref;
  xref->AddObject(pages);
  pages->AddName("Type", "Pages");
  (void)pages->AddArray("Kids");
  pages->AddNumber("Count", 0);
  catalog->AddItem("Pages", pages);

  font_subsetter = LoadLibraryA("FontSub.dll");
  if (font_subsetter != nullptr) {
    create_font_package = reinterpret_cast<CreateFontPackageFn>(
        reinterpret_cast<void*>(GetProcAddress(font_subsetter, "CreateFontPackage")));
  }
}

void TPdfDoc::Destroy() {
  MemFree(file_name);
  file_name = nullptr;
  if (handles != nullptr) {
    for (int32_t i = 0; i < handles->count; ++i) MemFree(handles->items[i]);
    ObjDelete(handles);
    handles = nullptr;
  }
  if (saved_states != nullptr) {
    for (int32_t i = 0; i < saved_states->count; ++i) MemFree(saved_states->items[i]);
    ObjDelete(saved_states);
    saved_states = nullptr;
  }
  if (patterns != nullptr) {
    for (int32_t i = 0; i < patterns->count; ++i) MemFree(patterns->items[i]);  // streams: the table's
    ObjDelete(patterns);
    patterns = nullptr;
  }
  ObjDelete(fonts);  // the fonts themselves are indirect objects of the table
  fonts = nullptr;
  ObjDelete(objects);
  objects = nullptr;
  ObjDelete(images);
  images = nullptr;
  ObjDelete(xref);
  xref = nullptr;
  ObjDelete(header);
  header = nullptr;
  ObjDelete(trailer);
  trailer = nullptr;
  MemFree(buffer_);
  buffer_ = nullptr;
  if (font_subsetter != nullptr) FreeLibrary(font_subsetter);
  font_subsetter = nullptr;
  create_font_package = nullptr;
  TObject::Destroy();
}

void TPdfDoc::SetFileName(const char* name) {
  if (name != nullptr) file_name = StrAssign(file_name, name);
}

void TPdfDoc::SetCustomSize(int16_t width_mm, int16_t height_mm) {
  custom_width_mm = width_mm;
  custom_height_mm = height_mm;
}

// --- pages ------------------------------------------------------------------------------------

void TPdfDoc::AddPage(uint8_t paper_code, bool landscape) {
  if (content != nullptr) content->Pack();  // the previous page is complete
  current_page = PdfMake<TPdfDictionary>(this);
  current_page->manager = xref;
  xref->AddObject(current_page);
  auto* kids = static_cast<TPdfArray*>(pages->ValueByName("Kids"));
  kids->AddItem(current_page);
  pages->AddNumber("Count", kids->Count());

  int32_t width = 0, height = 0;
  if (PdfPageSize(paper_code, landscape, &width, &height)) {
    page_width = width;
    page_height = height;
  } else if (custom_width_mm > 0 && custom_height_mm > 0) {
    page_width = MmToPoints(landscape ? custom_height_mm : custom_width_mm);
    page_height = MmToPoints(landscape ? custom_width_mm : custom_height_mm);
  }
  current_page->AddName("Type", "Page");
  current_page->AddItem("Parent", pages);
  TPdfArray* box = current_page->AddArray("MediaBox");
  box->AddNumber(0);
  box->AddNumber(0);
  box->AddNumber(page_width);
  box->AddNumber(page_height);

  page_resources = PdfMake<TPdfDictionary>(this);
  page_resources->manager = xref;
  xref->AddObject(page_resources);
  TPdfDictionary* font = PdfMake<TPdfDictionary>(this);
  font->manager = xref;
  page_resources->AddItem("Font", font);
  TPdfDictionary* xobject = PdfMake<TPdfDictionary>(this);
  xobject->manager = xref;
  page_resources->AddItem("XObject", xobject);
  TPdfArray* procset = page_resources->AddArray("ProcSet");
  procset->AddName("PDF");
  procset->AddName("Text");
  procset->AddName("ImageC");
  current_page->AddItem("Resources", page_resources);

  content = ObjMake<TPdfStream>();
  content->InitStream(this, xref);
  xref->AddObject(content);
  current_page->AddArray("Contents")->AddItem(content);
}

// --- hatch patterns ----------------------------------------------------------------------------
// A coloured tiling pattern of 6 x 6 points (a hatch's 8 pixels on a
// screen of 96 per inch), its lines 0.5 points wide:
//   << /Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1
//      /BBox [0 0 6 6 ] /XStep 6 /YStep 6 /Resources << >> >>
//   stream: r g b RG 0.5 w, then the hatch's lines, S

const char* TPdfDoc::HatchPattern(int32_t hatch, uint32_t color) {
  PdfPattern* found = nullptr;
  for (int32_t i = 0; i < patterns->count && found == nullptr; ++i) {
    auto* p = static_cast<PdfPattern*>(patterns->items[i]);
    if (p->hatch == hatch && p->color == color) found = p;
  }
  if (found == nullptr) {
    found = static_cast<PdfPattern*>(MemAllocZero(sizeof(PdfPattern)));
    found->hatch = hatch;
    found->color = color;
    std::snprintf(found->name, sizeof found->name, "P%d", int(patterns->count));
    patterns->Add(found);
    TPdfStream* stream = ObjMake<TPdfStream>();
    stream->InitStream(this, xref);
    xref->AddObject(stream);
    TPdfDictionary* d = stream->attributes;
    d->AddName("Type", "Pattern");
    d->AddNumber("PatternType", 1);
    d->AddNumber("PaintType", 1);
    d->AddNumber("TilingType", 1);
    TPdfArray* box = d->AddArray("BBox");
    for (int32_t v : {0, 0, 6, 6}) box->AddNumber(v);
    d->AddNumber("XStep", 6);
    d->AddNumber("YStep", 6);
    d->AddItem("Resources", PdfMake<TPdfDictionary>(this));
    char text[64];
    int n = std::snprintf(text, sizeof text, "%.4f %.4f %.4f RG\r\n0.5 w\r\n", (color & 0xFF) / 255.0,
                          ((color >> 8) & 0xFF) / 255.0, ((color >> 16) & 0xFF) / 255.0);
    stream->Append(text, uint32_t(n));
    static constexpr const char* kLines[] = {
        "0 3 m 6 3 l S",                // HS_HORIZONTAL
        "3 0 m 3 6 l S",                // HS_VERTICAL
        "0 6 m 6 0 l S",                // HS_FDIAGONAL: down to the right on the page
        "0 0 m 6 6 l S",                // HS_BDIAGONAL
        "0 3 m 6 3 l S 3 0 m 3 6 l S",  // HS_CROSS
        "0 6 m 6 0 l S 0 0 m 6 6 l S",  // HS_DIAGCROSS
    };
    stream->Append(kLines[hatch >= 0 && hatch <= 5 ? hatch : 0]);
    stream->Pack();
    found->stream = stream;
  }
  auto* listed = static_cast<TPdfDictionary*>(page_resources->ValueByName("Pattern"));
  if (listed == nullptr) {
    listed = PdfMake<TPdfDictionary>(this);
    listed->manager = xref;
    page_resources->AddItem("Pattern", listed);
  }
  if (listed->ValueByName(found->name) == nullptr) listed->AddItem(found->name, found->stream);
  return found->name;
}

// --- blending ---------------------------------------------------------------------------------
// << /Type /ExtGState /BM /Difference >>, one object for the file, named G0
// in the pages that use it.

const char* TPdfDoc::DifferenceState() {
  if (difference == nullptr) {
    difference = PdfMake<TPdfDictionary>(this);
    difference->manager = xref;
    xref->AddObject(difference);
    difference->AddName("Type", "ExtGState");
    difference->AddName("BM", "Difference");
  }
  auto* listed = static_cast<TPdfDictionary*>(page_resources->ValueByName("ExtGState"));
  if (listed == nullptr) {
    listed = PdfMake<TPdfDictionary>(this);
    listed->manager = xref;
    page_resources->AddItem("ExtGState", listed);
  }
  if (listed->ValueByName("G0") == nullptr) {
    listed->AddItem("G0", difference);
    // The difference with unpainted paper is the difference with white,
    // which a reader blends with only where the page was painted: the
    // page starts white.
    char paper[64];
    int n = std::snprintf(paper, sizeof paper, "1 1 1 rg\r\n0 0 %d %d re\r\nf\r\n", int(page_width),
                          int(page_height));
    content->Prepend(std::string_view(paper, size_t(n)));
  }
  return "G0";
}

// --- the file ---------------------------------------------------------------------------------

bool TPdfDoc::SaveToFile() {
  if (file_name == nullptr || file_name[0] == 0) return false;
  FHANDLE file = FileCreate(file_name, 0);
  if (file == kNoHandle) return false;
  if (static_cast<TPdfArray*>(pages->ValueByName("Kids"))->Count() == 0) AddPage(4, false);
  write_failed_ = false;
  buffered_ = 0;
  byte_counter = 0;
  header->WriteToFile(file);
  for (int32_t n = 1; n < xref->Count(); ++n) {
    TPdfXrefEntry* entry = xref->EntryAt(n);
    entry->offset = byte_counter;
    entry->object->WriteValueToFile(file);
  }
  trailer->xref_start = byte_counter;
  WriteString(file, "xref\r\n0 ");
  WriteNumber(file, xref->Count(), 0, ' ');
  WriteString(file, "\r\n");
  for (int32_t n = 0; n < xref->Count(); ++n) {
    TPdfXrefEntry* entry = xref->EntryAt(n);
    WriteNumber(file, entry->offset, 10, '0');
    WriteChar(file, ' ');
    WriteNumber(file, entry->generation, 5, '0');
    WriteChar(file, ' ');
    WriteChar(file, entry->type);
    WriteString(file, "\r\n");
  }
  static_cast<TPdfNumber*>(trailer->dictionary->ValueByName("Size"))->value = xref->Count();
  trailer->WriteToFile(file);
  Flush(file);
  bool closed = FileClose(file) != 0;
  // An offset past the table's ten digits would point readers elsewhere:
  // such a file is not reported as written.
  return closed && !write_failed_ && trailer->xref_start <= kMaxXrefOffset;
}

void TPdfDoc::Flush(FHANDLE file) {
  if (buffered_ == 0) return;
  if (!write_failed_ && FileWrite(file, buffer_, uint16_t(buffered_)) != buffered_) write_failed_ = true;
  buffered_ = 0;
}

void TPdfDoc::WriteBytes(FHANDLE file, const void* bytes, uint32_t n) {
  const char* p = static_cast<const char*>(bytes);
  byte_counter += n;
  while (n > 0) {
    if (buffered_ == kOutputBuffer) Flush(file);
    uint32_t room = kOutputBuffer - buffered_;
    uint32_t take = n < room ? n : room;
    MemCopy(buffer_ + buffered_, p, take);
    buffered_ += take;
    p += take;
    n -= take;
  }
}

void TPdfDoc::WriteChar(FHANDLE file, char c) { WriteBytes(file, &c, 1); }

void TPdfDoc::WriteString(FHANDLE file, std::string_view text) {
  WriteBytes(file, text.data(), uint32_t(text.size()));
}

void TPdfDoc::WriteNumber(FHANDLE file, int64_t value, int width, char pad) {
  char digits[24];
  int n = std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(value));
  for (int i = n; i < width; ++i) WriteChar(file, pad);
  WriteBytes(file, digits, uint32_t(n));
}

// --- content operators ------------------------------------------------------------------------

void TPdfDoc::OutNumber(double value) {
  // Four decimals, rounded half away from zero. A value beyond the 32-bit
  // range (a far world transform, say) saturates there, and a NaN is 0,
  // so that the digits always stand for the value's side of the page.
  constexpr double kLimit = 2147483647.0;
  if (!(value == value)) value = 0;
  value = value > kLimit ? kLimit : value < -kLimit ? -kLimit : value;
  double scaled = value * 10000.0;
  long long v = static_cast<long long>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
  char text[32];
  const char* sign = v < 0 ? "-" : "";
  if (v < 0) v = -v;
  int n = std::snprintf(text, sizeof text, "%s%lld.%04lld", sign, v / 10000, v % 10000);
  content->Append(text, uint32_t(n));
}

void TPdfDoc::OutPoint(double x, double y) {
  OutNumber(x / kUnitsPerPoint);
  Out(" ");
  OutNumber(page_height - y / kUnitsPerPoint);
}

namespace {
void OutColor(TPdfDoc& doc, uint32_t color, const char* op) {
  doc.OutNumber((color & 0xFF) / 255.0);
  doc.Out(" ");
  doc.OutNumber(((color >> 8) & 0xFF) / 255.0);
  doc.Out(" ");
  doc.OutNumber(((color >> 16) & 0xFF) / 255.0);
  doc.Out(op);
}
}  // namespace

void TPdfDoc::OutFill(uint32_t color) { OutColor(*this, color, " rg\r\n"); }
void TPdfDoc::OutStroke(uint32_t color) { OutColor(*this, color, " RG\r\n"); }

void TPdfDoc::OutLineWidth() {
  OutNumber(state.pen_width / kUnitsPerPoint);
  Out(" w\r\n");
}

void TPdfDoc::OutDash() {
  switch (state.pen_style) {
    case PS_SOLID:
    case PS_INSIDEFRAME:
      Out("[] 0 d");
      break;
    case PS_DASH:
      Out("[4 4] 0 d");
      break;
    case PS_DOT:
      Out("[1 1] 0 d");
      break;
    case PS_DASHDOT:
      Out("[4 1 1 1] 0 d");
      break;
    case PS_DASHDOTDOT:
      Out("[4 1 1 1 1 1] 0 d");
      break;
    default:
      break;
  }
  Out("\r\n");
}

void TPdfDoc::OutRect(double left, double top, double right, double bottom) {
  OutNumber((left + state.offset_x) / kUnitsPerPoint);
  Out(" ");
  OutNumber(page_height - (top + state.offset_y) / kUnitsPerPoint);
  Out(" ");
  OutNumber((right - left) / kUnitsPerPoint);
  Out(" ");
  OutNumber((top - bottom) / kUnitsPerPoint);
  Out(" re\r\n");
}

}  // namespace lv
