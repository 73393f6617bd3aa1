// The PDF writer through SaveAsPdf: the file's layout and values, stream
// compression, fonts, page sizes, failures, and how metafile records
// become page content. Pages are recorded with GDI as the printer records
// them (page units of 2048 per inch) and the file is read back here.
#include <doctest.h>
#include <windows.h>
#include <zlib.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/platform.h"
#include "print/pdf/pdf_compress.h"
#include "print/pdf/pdf_doc.h"
#include "print/pdf/pdf_export.h"
#include "print/pdf/pdf_font.h"
#include "vm/memory.h"

namespace lv {
namespace {

// The tests share this output name in the current directory, so a test has to read the file back
// before it exports again.
constexpr const char* kFile = "pdf_writer_test.pdf";

std::string ReadFile(const char* name) {
  std::string data;
  // Binary mode keeps the CR LF pairs and zero bytes as they are; the cross-reference offsets are
  // byte positions and would not hold in text mode. A file that cannot be opened reads as an empty
  // string, so later searches fail as ordinary checks.
  FILE* f = std::fopen(name, "rb");
  if (f == nullptr) return data;
  char chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) data.append(chunk, n);
  std::fclose(f);
  return data;
}

// Object n's text, from "n 0 obj" to "endobj".
std::string ObjectText(const std::string& pdf, int n) {
  // The line break in front keeps object 4 from being found inside "14 0 obj".
  std::string head = "\r\n" + std::to_string(n) + " 0 obj\r\n";
  size_t at = pdf.find(head);
  if (at == std::string::npos) return "";
  size_t end = pdf.find("\r\nendobj\r\n", at);
  // Both cuts leave out line breaks: the 2 skips the CR LF that the search needed in front of the
  // number, and the text stops before the CR LF ahead of "endobj".
  return pdf.substr(at + 2, end - at - 2);
}

// The data of stream object n, inflated when compressed.
std::string StreamData(const std::string& pdf, int n) {
  std::string object = ObjectText(pdf, n);
  size_t start = object.find("\r\nstream\r\n");
  // Searched from the back, because deflated bytes can hold any sequence, while the closing
  // keyword is the last thing in the object.
  size_t end = object.rfind("\r\nendstream");
  if (start == std::string::npos || end == std::string::npos) return "";
  // The 10 is the length of the stream keyword with a CR LF on both sides.
  std::string data = object.substr(start + 10, end - start - 10);
  if (object.find("/Filter /FlateDecode") == std::string::npos) return data;
  // The file gives the compressed length, not the plain one, and uncompress wants its whole output
  // buffer beforehand. Content above 64 MiB would come back as "inflate failed".
  std::string plain(64 * 1024 * 1024, '\0');
  uLongf length = uLongf(plain.size());
  if (uncompress(reinterpret_cast<Bytef*>(plain.data()), &length, reinterpret_cast<const Bytef*>(data.data()),
                 uLong(data.size())) != Z_OK) {
    // A text of its own tells a broken stream from an empty one in a failed check.
    return "inflate failed";
  }
  plain.resize(length);
  return plain;
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  // The search goes on one byte after the last match, so overlapping matches count. The check of
  // equal font widths needs this: in " 600 600 " the space between two widths ends one match and
  // begins the next.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// A page recorded in page units, A4 portrait.
struct Recorder {
  // There is no destructor, so Close has to be called to end the recording. The metafile it
  // answers belongs to the caller, and Export deletes it.
  HDC dc;
  explicit Recorder(bool framed = true) {
    HDC screen = GetDC(nullptr);
    // The frame is in hundredths of a millimetre: 210 by 297 mm.
    RECT frame = {0, 0, 21000, 29700};
    // Without a frame GDI takes the smallest rectangle around what was drawn. The screen serves as
    // the reference device whose resolution goes into the header.
    dc = CreateEnhMetaFileA(screen, nullptr, framed ? &frame : nullptr, nullptr);
    ReleaseDC(nullptr, screen);
  }
  HENHMETAFILE Close() { return CloseEnhMetaFile(dc); }
};

HFONT MakeFont(const wchar_t* face, int points, bool underline = false) {
  LOGFONTW lf{};
  // A negative height asks for the character height without the internal leading, which is what a
  // point size means. 12 points give 12 * 2048 / 72 = 341 page units, and the tests expect them
  // back as "12 Tf".
  lf.lfHeight = -MulDiv(points, 2048, 72);
  lf.lfWeight = FW_NORMAL;
  lf.lfUnderline = underline;
  // lfFaceName holds 32 characters with the terminator, so a face name may have 31 at most.
  wcscpy(lf.lfFaceName, face);
  return CreateFontIndirectW(&lf);
}

// Exports the metafiles (deleted afterwards) as A4 portrait pages.
bool Export(std::initializer_list<HENHMETAFILE> metafiles, bool callers_own = false, HFONT font = nullptr) {
  // Eight pages are the limit for one call; the list is not checked against it.
  PdfPageSource pages[8];
  size_t n = 0;
  for (HENHMETAFILE m : metafiles) {
    pages[n].metafile = m;
    // The flag decides what an unknown record does to the page; the test on unknown records near
    // the end sets it both ways.
    pages[n].callers_own = callers_own;
    ++n;
  }
  PdfExportJob job;
  job.file_name = kFile;
  job.creator = "Prueba";
  // The span refers to the local array above, so the job must not outlive this call.
  job.pages = std::span<const PdfPageSource>(pages, n);
  job.default_font = font;
  bool written = SaveAsPdf(job);
  // The handles go whether or not the export succeeded, so a caller must not use them afterwards
  // and has to record anew for a second export.
  for (HENHMETAFILE m : metafiles) DeleteEnhMetaFile(m);
  return written;
}

TEST_CASE("an export without pages is one empty A4 page in six objects, each where the table says") {
  PdfExportJob job;
  job.file_name = kFile;
  job.creator = "Prueba";
  // The byte 0xED is an i with acute accent in the Windows Western code page. The title check
  // below wants it in the file as that same single byte, without an escape.
  job.title = "T\xedtulo";
  REQUIRE(SaveAsPdf(job));
  std::string pdf = ReadFile(kFile);
  // rfind with position 0 can match only at the start, so this fixes the file's first bytes.
  CHECK(pdf.rfind("%PDF-1.4\r\n1 0 obj\r\n<<\r\n/Type /Catalog\r\n/Pages 3 0 R\r\n>>\r\nendobj\r\n", 0) == 0);
  CHECK(ObjectText(pdf, 3) == "3 0 obj\r\n<<\r\n/Type /Pages\r\n/Kids [4 0 R ]\r\n/Count 1\r\n>>");
  CHECK(ObjectText(pdf, 4).find("/MediaBox [0 0 595 842 ]\r\n/Resources 5 0 R\r\n/Contents [6 0 R ]") !=
        std::string::npos);
  CHECK(ObjectText(pdf, 5).find("/Font <<\r\n>>\r\n/XObject <<\r\n>>\r\n/ProcSet [/PDF /Text /ImageC ]") !=
        std::string::npos);
  // An empty stream still has the line breaks around its data, hence two in a row before
  // "endstream", and it carries no filter.
  CHECK(ObjectText(pdf, 6) == "6 0 obj\r\n<<\r\n/Length 0\r\n>>\r\nstream\r\n\r\nendstream");
  std::string info = ObjectText(pdf, 2);
  CHECK(info.find("/Producer (Prueba)\r\n/CreationDate (D:") != std::string::npos);
  CHECK(info.find("/Creator (Prueba)\r\n/Title (T\xedtulo)") != std::string::npos);
  // Seven entries: the six objects and entry 0, the head of the free list with generation 65535.
  size_t xref = pdf.find("xref\r\n0 7\r\n0000000000 65535 f\r\n");
  REQUIRE(xref != std::string::npos);
  for (int n = 1; n <= 6; ++n) {
    // The two heading lines take 6 + 5 = 11 bytes and an entry takes 20, so entry n starts at 11 +
    // 20 * n, with entry 0 as the free one.
    std::string line = pdf.substr(xref + 11 + 20 * n, 20);
    CHECK(line.substr(10) == " 00000 n\r\n");
    // The ten digits are the byte offset of the object's own number. Eight characters cover "1 0
    // obj" and the CR, which holds for object numbers of one digit.
    CHECK(pdf.compare(std::stoul(line.substr(0, 10)), 8, std::to_string(n) + " 0 obj\r") == 0);
  }
  // The number after "startxref" is the offset of the word "xref", from which a reader starts.
  CHECK(pdf.find("trailer\r\n<<\r\n/Size 7\r\n/Root 1 0 R\r\n/Info 2 0 R\r\n>>\r\nstartxref\r\n" +
                 std::to_string(xref) + "\r\n%%EOF\r\n") != std::string::npos);
}

TEST_CASE("names, strings, arrays and dictionaries are written as the file format wants") {
  TPdfDoc* doc = ObjMake<TPdfDoc>();
  doc->Init(nullptr);
  doc->SetFileName(kFile);
  // A space, a byte above 127 and the number sign itself are written in a name as # and two
  // hexadecimal digits: #20, #E9 and #23.
  doc->info->AddName("Name", "a b\xe9#");
  // The length is given because the text holds a zero byte, at which a plain C string would end.
  doc->info->AddString("Text", std::string_view("a(b)\\c\nd\te\0f", 12));
  // Set a second time further down: the key must then appear once, with the later value and in the
  // later place.
  doc->info->AddNumber("Twice", 1);
  TPdfArray* array = doc->info->AddArray("Array");
  array->AddNumber(-3);
  array->AddName("N");
  array->AddItem(doc->pages);  // an indirect object goes in as a reference
  // This item is already in the array. The expected text has -3 once, so adding it again leaves
  // the array as it was.
  array->AddItem(array->ItemAt(0));
  doc->info->AddNumber("Twice", 2);
  // Longer than 65,535 bytes, with a different last byte, so that a text cut short or wrapped
  // round would show.
  std::string long_text(100000, 'x');
  long_text[99999] = 'y';
  doc->info->AddString("Long", long_text);
  REQUIRE(doc->SaveToFile());
  ObjDelete(doc);
  std::string info = ObjectText(ReadFile(kFile), 2);
  CHECK(info.find("/Name /a#20b#E9#23\r\n") != std::string::npos);
  // Brackets, backslash, line feed and tab get a backslash, while the zero byte stands as it is.
  // The 27 counts that zero byte and the final CR LF.
  CHECK(info.find(std::string("/Text (a\\(b\\)\\\\c\\nd\\te\0f)\r\n", 27)) != std::string::npos);
  CHECK(info.find("/Array [-3 /N 3 0 R ]\r\n") != std::string::npos);
  CHECK(Count(info, "/Twice") == 1);
  CHECK(info.find("/Array [-3 /N 3 0 R ]\r\n/Twice 2\r\n/Long (") != std::string::npos);  // moved to the end
  CHECK(info.find("/Long (" + long_text + ")\r\n") != std::string::npos);
}

TEST_CASE("streams above 64 bytes are deflated, fed to zlib in pieces of 65,535 bytes") {
  std::string data(70000, 'a');
  // 7919 leaves 15 when divided by 26, so the letters run a, p, e, t and so on through the whole
  // alphabet. A piece lost or put in the wrong place would change the text.
  for (size_t i = 0; i < data.size(); ++i) data[i] = char('a' + (i * 7919) % 26);
  uint8_t* out = nullptr;
  uint32_t length = 0;
  REQUIRE(CompressBlock(reinterpret_cast<const uint8_t*>(data.data()), uint32_t(data.size()), &out,
                        &length) == 0);
  // 70,000 bytes make one full piece of 65,535 and a last one of 4,465.
  CHECK(CompressPiecesFed() == 2);
  CHECK(CompressLastPiece() == 4465);
  std::string back(data.size(), '\0');
  uLongf back_length = uLongf(back.size());
  CHECK(uncompress(reinterpret_cast<Bytef*>(back.data()), &back_length, out, length) == Z_OK);
  CHECK(back == data);
  // The compressed block belongs to the caller and goes back through MemFree.
  MemFree(out);

  TPdfDoc* doc = ObjMake<TPdfDoc>();
  doc->Init(nullptr);
  doc->SetFileName(kFile);
  doc->AddPage(4, false);
  // The content member follows the page added last. 64 bytes is the largest stream that stays
  // plain; one byte more on the second page is deflated.
  doc->content->Append(std::string(64, 'x'));
  doc->AddPage(4, false);
  doc->content->Append(std::string(65, 'x'));
  REQUIRE(doc->SaveToFile());
  ObjDelete(doc);
  std::string pdf = ReadFile(kFile);
  CHECK(ObjectText(pdf, 6).find("<<\r\n/Length 64\r\n>>") != std::string::npos);
  // A page takes three objects, the page, its resources and its content, so the second page's
  // content is 6 + 3 = 9.
  std::string second = ObjectText(pdf, 9);
  // The length is left open because it depends on how zlib packs the data.
  CHECK(second.find("/Filter /FlateDecode\r\n/Length ") != std::string::npos);
  CHECK(StreamData(pdf, 9) == std::string(65, 'x'));
}

TEST_CASE("page sizes follow the paper code and orientation; a custom paper takes its millimetres") {
  struct Case {
    // Code 4 gives A4 here, whereas the Windows constant DMPAPER_A4 is 9, so the two sets of codes
    // must not be mixed.
    uint8_t code, landscape;
    // Used with code 0. 100 mm are 100 * 72 / 25.4 = 283.46 points, written as 283, and 150 mm
    // give 425; landscape swaps the two.
    int16_t width_mm, height_mm;
    const char* box;
  } cases[] = {
      {4, 0, 0, 0, "[0 0 595 842 ]"},     {4, 1, 0, 0, "[0 0 842 595 ]"},  {1, 0, 0, 0, "[0 0 612 792 ]"},
      {12, 0, 0, 0, "[0 0 1224 792 ]"},   {31, 0, 0, 0, "[0 0 612 936 ]"}, {0, 0, 100, 150, "[0 0 283 425 ]"},
      {0, 1, 100, 150, "[0 0 425 283 ]"},
  };
  for (const Case& c : cases) {
    PdfPageSource page;
    page.paper_code = c.code;
    page.landscape = c.landscape;
    page.width_mm = c.width_mm;
    page.height_mm = c.height_mm;
    PdfExportJob job;
    job.file_name = kFile;
    job.pages = std::span<const PdfPageSource>(&page, 1);
    REQUIRE(SaveAsPdf(job));
    // Converted to int, since a uint8_t would be shown as a character.
    CAPTURE(int(c.code));
    CHECK(ObjectText(ReadFile(kFile), 4).find(std::string("/MediaBox ") + c.box) != std::string::npos);
  }
}

// The hook's answer stands for the number of bytes written; 0 is a write that takes nothing.
uint32_t FailEveryWrite(platform::FileHandle, uint32_t) { return 0; }
// A short write: part of the data goes out, so a writer that looked only for zero would miss the
// failure.
uint32_t HalfWrites(platform::FileHandle, uint32_t n) { return n / 2; }

TEST_CASE("an export answers false for no name and for a file that cannot be created or written") {
  PdfExportJob job;
  // A fresh job has no file name; the empty name after it must be refused as well.
  CHECK_FALSE(SaveAsPdf(job));
  job.file_name = "";
  CHECK_FALSE(SaveAsPdf(job));
  job.file_name = "no such folder\\out.pdf";
  CHECK_FALSE(SaveAsPdf(job));
  job.file_name = kFile;
  platform::SetWriteFaultHook(&FailEveryWrite);
  CHECK_FALSE(SaveAsPdf(job));
  platform::SetWriteFaultHook(&HalfWrites);  // a full disk
  CHECK_FALSE(SaveAsPdf(job));
  // The hook outlasts the test case, so it has to be removed here or later tests could not write
  // their files.
  platform::SetWriteFaultHook(nullptr);
  // The same job now succeeds, which shows that the failed attempts left nothing behind that
  // blocks the name.
  CHECK(SaveAsPdf(job));
}

TEST_CASE("fonts: one per style key, named in order, listed on every page that uses them") {
  Recorder first, second;
  HFONT arial = MakeFont(L"Arial", 12);
  LOGFONTW lf{};
  // The bold font starts from Arial's own description, so the two differ in weight alone.
  GetObjectW(arial, sizeof lf, &lf);
  lf.lfWeight = FW_BOLD;
  HFONT bold = CreateFontIndirectW(&lf);
  SelectObject(first.dc, bold);
  TextOutW(first.dc, 100, 100, L"a", 1);
  SelectObject(first.dc, arial);
  TextOutW(first.dc, 100, 500, L"b", 1);
  // Going back to bold must find the font made for the first text, F0, and not add a third.
  SelectObject(first.dc, bold);
  TextOutW(first.dc, 100, 900, L"c", 1);
  SelectObject(second.dc, arial);
  TextOutW(second.dc, 100, 100, L"d", 1);
  REQUIRE(Export({first.Close(), second.Close()}));
  // By now the recording contexts are closed and the metafiles hold their own font records, so the
  // handles can go.
  DeleteObject(arial);
  DeleteObject(bold);
  std::string pdf = ReadFile(kFile);
  // Fonts follow the first page's objects: F0 7 (descriptor 8, program 9), F1 10.
  CHECK(ObjectText(pdf, 7).find("/BaseFont /Arial#20Bold\r\n") != std::string::npos);
  CHECK(ObjectText(pdf, 7).find("/Name /F0") != std::string::npos);
  CHECK(ObjectText(pdf, 10).find("/BaseFont /Arial\r\n") != std::string::npos);
  CHECK(ObjectText(pdf, 10).find("/Name /F1") != std::string::npos);
  CHECK(Count(pdf, "/Type /Font\r\n") == 2);
  CHECK(ObjectText(pdf, 5).find("/Font <<\r\n/F0 7 0 R\r\n/F1 10 0 R\r\n>>") != std::string::npos);
  // Two fonts of three objects fill 7 to 12, so the second page is 13 and its resources 14. They
  // list F1 alone, as this page has no bold text.
  std::string page2 = ObjectText(pdf, 14);
  CHECK(page2.find("/Font <<\r\n/F1 10 0 R\r\n>>") != std::string::npos);
  std::string content = StreamData(pdf, 6);
  // The font is selected again when the text returns to it, so F0 is set twice around the one use
  // of F1.
  CHECK(Count(content, "/F0 12 Tf") == 2);
  CHECK(Count(content, "/F1 12 Tf") == 1);
}

TEST_CASE("font descriptors: fixed-pitch widths, flags, the italic angle in degrees, the program embedded") {
  TPdfDoc* doc = ObjMake<TPdfDoc>();
  doc->Init(nullptr);
  doc->SetFileName(kFile);
  doc->AddPage(4, false);
  doc->SelectFont("Liberation Mono", 1200, false, false, false, false);
  doc->SelectFont("Arial", 1200, false, true, false, false);
  // The document may have no font packaging function. The checks of the embedded program depend on
  // it and are passed over then.
  bool subsetter = doc->create_font_package != nullptr;
  REQUIRE(doc->SaveToFile());
  ObjDelete(doc);
  std::string pdf = ReadFile(kFile);
  // Liberation Mono: 7, 8, 9; Arial Italic: 10, 11, 12.
  std::string courier = ObjectText(pdf, 7);
  size_t widths = courier.find("/Widths [");
  REQUIRE(widths != std::string::npos);
  // "/Widths [" has 9 characters. The list keeps a space after its last number, so the spaces
  // count the widths.
  std::string list = courier.substr(widths + 9, courier.find(']', widths) - widths - 9);
  std::string first = list.substr(0, list.find(' ') + 1);
  // 224 widths, as many as there are character codes from 32 to 255.
  CHECK(Count(list, " ") == 224);
  // With a space on both sides a width matches only as a whole number, so 600 is not found in
  // 1600; the space put in front serves the first one.
  CHECK(Count(" " + list, " " + first) == 224);  // all equal
  std::string italic = ObjectText(pdf, 11);
  size_t angle = italic.find("/ItalicAngle ");
  REQUIRE(angle != std::string::npos);
  int degrees = std::atoi(italic.c_str() + angle + 13);
  CHECK(degrees == -12);  // the italic face's own angle
  // 32 is the PDF format's flag for a nonsymbolic font, with no other bit set.
  CHECK(italic.find("/Flags 32\r\n") != std::string::npos);
  if (subsetter) {
    CHECK(ObjectText(pdf, 8).find("/FontFile2 9 0 R") != std::string::npos);
    std::string program = ObjectText(pdf, 9);
    // The PDF format wants the program's length before compression here, beside the stream's own
    // length.
    CHECK(program.find("/Length1 ") != std::string::npos);
    std::string data = StreamData(pdf, 9);
    CHECK(data.size() > 1000);
    CHECK(data.compare(0, 4, std::string("\0\1\0\0", 4)) == 0);  // a TrueType font program
  }
}

TEST_CASE("boxes are filled and outlined as their brush and pen say; lines and moves") {
  Recorder page;
  // Six page units become 6 * 72 / 2048 = 0.2109 points, the line width in the first check; the
  // dash becomes the pattern [4 4].
  HPEN pen = CreatePen(PS_DASH, 6, RGB(0, 0, 0));
  SelectObject(page.dc, pen);
  SelectObject(page.dc, GetStockObject(WHITE_BRUSH));
  Rectangle(page.dc, 0, 0, 2048, 1024);
  SelectObject(page.dc, GetStockObject(NULL_BRUSH));
  // No fill, so the box is stroked only.
  Rectangle(page.dc, 0, 0, 2048, 1024);
  LOGBRUSH clear{BS_NULL, 0, 0};
  // A null brush made by the program is recorded as an object of its own, unlike the stock one,
  // and must have the same effect.
  HBRUSH clear_brush = CreateBrushIndirect(&clear);
  SelectObject(page.dc, clear_brush);
  Rectangle(page.dc, 0, 0, 2048, 1024);
  SelectObject(page.dc, GetStockObject(BLACK_BRUSH));
  SelectObject(page.dc, GetStockObject(NULL_PEN));
  Rectangle(page.dc, 0, 0, 2048, 1024);
  SelectObject(page.dc, GetStockObject(NULL_BRUSH));
  Rectangle(page.dc, 0, 0, 2048, 1024);  // nothing at all
  LineTo(page.dc, 100, 100);             // no line with a null pen
  SelectObject(page.dc, pen);
  MoveToEx(page.dc, 2048, 0, nullptr);
  // One inch is 72 points and PDF counts upward from the bottom: y 0 becomes 842, and y 2048
  // becomes 842 - 72 = 770.
  LineTo(page.dc, 0, 2048);
  REQUIRE(Export({page.Close()}));
  DeleteObject(pen);
  DeleteObject(clear_brush);
  std::string content = StreamData(ReadFile(kFile), 6);
  // Width and height as the system recorded the box (Wine keeps the right
  // and bottom edges inside in the compatible graphics mode).
  CHECK(content.find("0.0000 0.0000 0.0000 RG\r\n0.2109 w\r\n[4 4] 0 d\r\n1.0000 1.0000 1.0000 rg\r\n"
                     "0.0000 842.0000 7") == 0);
  // One box is filled and stroked, two are stroked and one is filled: four path boxes for five
  // Rectangle calls, since the one with neither pen nor brush writes nothing.
  CHECK(Count(content, " re\r\nB\r\n") == 1);
  CHECK(Count(content, " re\r\nS\r\n") == 2);
  CHECK(Count(content, " re\r\nf\r\n") == 1);
  CHECK(content.find("0.0000 0.0000 0.0000 rg\r\n0.0000 842.0000 7") != std::string::npos);
  CHECK(Count(content, " re\r\n") == 4);
  CHECK(content.find("72.0000 842.0000 m\r\n0.0000 770.0000 l\r\nS\r\n") != std::string::npos);
  CHECK(Count(content, " l\r\n") == 1);
}

TEST_CASE("a hatched brush fills with a tiling pattern of its hatch and colour, over an opaque background") {
  Recorder page;
  HBRUSH cross = CreateHatchBrush(HS_CROSS, RGB(0, 0, 255));
  SelectObject(page.dc, cross);
  SelectObject(page.dc, GetStockObject(NULL_PEN));
  // A transparent background leaves the gaps between the hatch lines unpainted, so this box gets
  // the pattern alone.
  SetBkMode(page.dc, TRANSPARENT);
  Rectangle(page.dc, 0, 0, 2048, 2048);
  SetBkMode(page.dc, OPAQUE);
  SetBkColor(page.dc, RGB(255, 255, 0));
  Rectangle(page.dc, 0, 0, 2048, 2048);
  REQUIRE(Export({page.Close()}));
  DeleteObject(cross);
  std::string pdf = ReadFile(kFile);
  std::string content = StreamData(pdf, 6);
  // Both boxes use the same pattern, as brush and colour are the same.
  CHECK(Count(content, "/Pattern cs\r\n/P0 scn\r\n") == 2);
  CHECK(Count(content, "1.0000 1.0000 0.0000 rg\r\n") == 1);  // the background, under the second only
  // Searching from the first use of the pattern proves that the yellow fill belongs to the second
  // box.
  CHECK(content.find("1.0000 1.0000 0.0000 rg\r\n", content.find("/P0 scn")) != std::string::npos);
  CHECK(ObjectText(pdf, 5).find("/Pattern <<\r\n/P0 7 0 R\r\n>>") != std::string::npos);
  std::string pattern = ObjectText(pdf, 7);
  CHECK(
      pattern.find("/Type /Pattern\r\n/PatternType 1\r\n/PaintType 1\r\n/TilingType 1\r\n/BBox [0 0 6 6 ]\r\n"
                   "/XStep 6\r\n/YStep 6\r\n/Resources <<\r\n>>") != std::string::npos);
  // Blue lines cross in the middle of a 6-point cell. PaintType 1 means that the tile brings its
  // own colour, so the page names the pattern without one.
  CHECK(StreamData(pdf, 7) == "0.0000 0.0000 1.0000 RG\r\n0.5 w\r\n0 3 m 6 3 l S 3 0 m 3 6 l S");
}

TEST_CASE("a world-transform translation shifts shapes; SAVEDC and RESTOREDC keep the offsets") {
  Recorder page;
  // World transforms need the advanced mode. It also counts a box's right and bottom edges in, so
  // the checks can expect exactly 72.0000.
  SetGraphicsMode(page.dc, GM_ADVANCED);
  SaveDC(page.dc);
  // The last two numbers are the shift, 2048 units or one inch each way: 72 points to the right
  // and from 842 down to 770.
  XFORM move{1, 0, 0, 1, 2048, 2048};
  ModifyWorldTransform(page.dc, &move, MWT_LEFTMULTIPLY);
  Rectangle(page.dc, 0, 0, 2048, 2048);
  // Must undo the shift, so the same call now draws at the page's corner.
  RestoreDC(page.dc, -1);
  Rectangle(page.dc, 0, 0, 2048, 2048);
  REQUIRE(Export({page.Close()}));
  std::string content = StreamData(ReadFile(kFile), 6);
  CHECK(content.find("72.0000 770.0000 72.0000 -72.0000 re") != std::string::npos);
  CHECK(content.find("0.0000 842.0000 72.0000 -72.0000 re") != std::string::npos);
}

TEST_CASE("text: one BT block, the first move absolute and the others the advances, bars outside") {
  Recorder page;
  HFONT font = MakeFont(L"Arial", 20, true);
  SelectObject(page.dc, font);
  SetTextColor(page.dc, RGB(255, 0, 0));
  // 100 units are 100 * 72 / 2048 = 3.5156 points, 200 are 7.0313 and 300 are 10.5469. The fourth
  // advance has no character after it and is not written.
  INT advances[4] = {100, 200, 300, 400};
  // Three of the four characters, both brackets and the backslash, need an escape in a PDF string.
  ExtTextOutW(page.dc, 2048, 2048, 0, nullptr, L"a(\\)", 4, advances);
  REQUIRE(Export({page.Close()}));
  DeleteObject(font);
  std::string content = StreamData(ReadFile(kFile), 6);
  CHECK(Count(content, "BT\r\n") == 1);
  CHECK(Count(content, " Td\r\n") == 4);
  CHECK(content.find("1.0000 0.0000 0.0000 rg\r\nBT\r\n/F0 20 Tf\r\n72.0000 ") != std::string::npos);
  CHECK(content.find(" Td\r\n(a) Tj\r\n3.5156 0.0000 Td\r\n(\\() Tj\r\n7.0313 0.0000 Td\r\n(\\\\) Tj\r\n"
                     "10.5469 0.0000 Td\r\n(\\)) Tj\r\nET\r\nQ\r\n1.0000 0.0000 0.0000 rg\r\n") !=
        std::string::npos);
  // The underline is a filled rectangle after the text block, because PDF allows no path drawing
  // between BT and ET.
  CHECK(content.find("re\r\nf\r\n", content.find("ET")) != std::string::npos);
}

TEST_CASE("an opaque text fills its box with the background colour; an ellipse is four curves") {
  Recorder page;
  SetBkColor(page.dc, RGB(0, 255, 0));
  RECT box = {0, 0, 2048, 1024};
  // The option fills the whole given box, 72 by 36 points, whatever the size of the text.
  ExtTextOutW(page.dc, 0, 0, ETO_OPAQUE, &box, L"x", 1, nullptr);
  Ellipse(page.dc, 0, 0, 2048, 2048);
  REQUIRE(Export({page.Close()}));
  std::string content = StreamData(ReadFile(kFile), 6);
  CHECK(content.find("0.0000 1.0000 0.0000 rg\r\n0.0000 842.0000 72.0000 -36.0000 re\r\nf\r\nq\r\n") == 0);
  // The Q ends the text's saved state; the black stroke colour after it comes from the context's
  // default pen.
  size_t ellipse = content.find("Q\r\n0.0000 0.0000 0.0000 RG\r\n");
  REQUIRE(ellipse != std::string::npos);
  std::string path = content.substr(ellipse);
  CHECK(Count(path, " m\r\n") == 1);
  CHECK(Count(path, " c\r\n") == 4);
  CHECK(path.size() >= 3);
  // The default white brush and black pen make the ellipse both filled and stroked.
  CHECK(path.compare(path.size() - 3, 3, "B\r\n") == 0);
}

TEST_CASE("text before any font is written in the printer's font with that font's widths") {
  Recorder page(false);
  TextOutW(page.dc, 0, 0, L"ab", 2);
  HFONT printer = MakeFont(L"Liberation Mono", 10);
  // The job holds only the handle, so the font has to live until the export is done.
  REQUIRE(Export({page.Close()}, true, printer));
  DeleteObject(printer);
  std::string pdf = ReadFile(kFile);
  CHECK(ObjectText(pdf, 7).find("/BaseFont /Liberation#20Mono") != std::string::npos);
  std::string content = StreamData(pdf, 6);
  CHECK(content.find("/F0 10 Tf") != std::string::npos);
  CHECK(content.find("6.0000 0.0000 Td") != std::string::npos);  // 600 thousandths of 10 points
}

// A metafile of a header, one EXTTEXTOUTA record of "Hola" with the
// advances 100, 200, 300, 400 at (2048, 2048), and the end record.
HENHMETAFILE AnsiTextMetafile() {
  // The records must follow one another without gaps. The members are all multiples of four bytes,
  // the string included, so the compiler adds no padding; a longer text must keep to that.
  struct {
    ENHMETAHEADER header;
    EMREXTTEXTOUTA text;
    char string[4];
    INT dx[4];
    EMREOF end;
  } file{};
  file.header.iType = EMR_HEADER;
  file.header.nSize = sizeof file.header;
  file.header.rclFrame = RECTL{0, 0, 21000, 29700};
  file.header.dSignature = ENHMETA_SIGNATURE;
  file.header.nVersion = 0x10000;
  // The size and the record count cover the whole file, header and end record included, and must
  // change with any record added.
  file.header.nBytes = sizeof file;
  file.header.nRecords = 3;
  // Handle 0 stands for the metafile itself, so a file without objects still counts one.
  file.header.nHandles = 1;
  file.header.szlDevice = SIZEL{1000, 1000};
  file.header.szlMillimeters = SIZEL{250, 250};
  // The size takes in the string and the advances behind the structure, as the next record is
  // found by adding it.
  file.text.emr = EMR{EMR_EXTTEXTOUTA, DWORD(sizeof file.text + sizeof file.string + sizeof file.dx)};
  file.text.iGraphicsMode = GM_COMPATIBLE;
  file.text.emrtext.ptlReference = POINTL{2048, 2048};
  file.text.emrtext.nChars = 4;
  // Both offsets count from the start of this record, not of the file.
  file.text.emrtext.offString = sizeof file.text;
  file.text.emrtext.offDx = sizeof file.text + sizeof file.string;
  std::memcpy(file.string, "Hola", 4);
  INT advances[4] = {100, 200, 300, 400};
  std::memcpy(file.dx, advances, sizeof advances);
  file.end.emr = EMR{EMR_EOF, sizeof file.end};
  // There are no palette entries, so the offset just points past where they would end, at the size
  // repeated in the last field.
  file.end.offPalEntries = offsetof(EMREOF, nSizeLast);
  file.end.nSizeLast = sizeof file.end;
  return SetEnhMetaFileBits(sizeof file, reinterpret_cast<const BYTE*>(&file));
}

TEST_CASE("ANSI text records are written as the wide ones") {
  HENHMETAFILE metafile = AnsiTextMetafile();
  REQUIRE(metafile != nullptr);
  HFONT printer = MakeFont(L"Arial", 10);
  REQUIRE(Export({metafile}, false, printer));
  DeleteObject(printer);
  std::string content = StreamData(ReadFile(kFile), 6);
  CHECK(content.find("(H) Tj\r\n") != std::string::npos);
  // The text block closes right after the last character, without the unused fourth advance.
  CHECK(content.find("(a) Tj\r\nET\r\n") != std::string::npos);
  CHECK(Count(content, " Td\r\n") == 4);
}

TEST_CASE("an unknown record stops a caller's own page with the boxes; the printer's pages pass it over") {
  // Made anew for both exports, since Export deletes the metafile it gets.
  auto record = [] {
    Recorder page;
    POINT points[2] = {{0, 0}, {100, 100}};
    // The record unknown to the writer, put before the box so that the box tells whether the page
    // went on.
    Polyline(page.dc, points, 2);
    Rectangle(page.dc, 0, 0, 2048, 2048);
    return page.Close();
  };
  REQUIRE(Export({record()}, true));
  // The export still answers true: the page ends early, but the file is written.
  CHECK(Count(StreamData(ReadFile(kFile), 6), " re\r\n") == 0);
  REQUIRE(Export({record()}, false));
  CHECK(Count(StreamData(ReadFile(kFile), 6), " re\r\n") == 1);
}

TEST_CASE("bitmaps of 1, 4, 8, 24 and 32 bits become RGB images, top row first, placed on their box") {
  for (int bits : {1, 4, 8, 24, 32}) {
    CAPTURE(bits);
    // BITMAPINFO has room for one colour, while an 8-bit bitmap has a table of 256.
    struct {
      BITMAPINFOHEADER header;
      RGBQUAD colors[256];
    } info{};
    // The positive height of 2 makes the rows run from the bottom up in memory, so the export has
    // to turn them round.
    info.header = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 3, 2, 1, WORD(bits), BI_RGB, 0, 0, 0, 0, 0};
    info.colors[0] = RGBQUAD{255, 0, 0, 0};  // blue
    info.colors[1] = RGBQUAD{0, 0, 255, 0};  // red
    void* pixels = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap =
        CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &pixels, nullptr, 0);
    HDC memory = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    SelectObject(memory, bitmap);
    for (int x = 0; x < 3; ++x) {
      SetPixel(memory, x, 0, RGB(255, 0, 0));  // top row red
      SetPixel(memory, x, 1, RGB(0, 0, 255));  // bottom row blue
    }
    Recorder page;
    StretchBlt(page.dc, 2048, 2048, 3 * 2048, -2 * 2048, memory, 0, 0, 3, 2, SRCCOPY);  // mirrored upward
    StretchBlt(page.dc, 2048, 2048, 3 * 2048, 2 * 2048, memory, 0, 0, 3, 2, SRCCOPY);
    // The context goes first, because a bitmap cannot be deleted while it is selected into one.
    DeleteDC(memory);
    DeleteObject(bitmap);
    REQUIRE(Export({page.Close()}));
    std::string pdf = ReadFile(kFile);
    std::string content = StreamData(pdf, 6);
    // The box starts at 842 - 72 = 770 and reaches two inches up to 914. The negative height puts
    // the image's top row at 770, which mirrors it; the upright one starts at 770 - 144 = 626.
    CHECK(content.find("q\r\n216.0000 0 0 -144.0000 72.0000 914.0000 cm\r\n/I0 Do\r\nQ\r\n") !=
          std::string::npos);
    CHECK(content.find("q\r\n216.0000 0 0 144.0000 72.0000 626.0000 cm\r\n/I1 Do\r\nQ\r\n") !=
          std::string::npos);
    CHECK(ObjectText(pdf, 5).find("/XObject <<\r\n/I0 7 0 R\r\n/I1 8 0 R\r\n>>") != std::string::npos);
    std::string image = ObjectText(pdf, 7);
    CHECK(image.find("/Type /XObject\r\n/Subtype /Image\r\n/Name /I0\r\n/Width 3\r\n/Height 2\r\n"
                     "/BitsPerComponent 8\r\n/ColorSpace /DeviceRGB") != std::string::npos);
    // Two rows of three pixels at three bytes make 18, red first. The rows are not padded, whereas
    // a 24-bit Windows bitmap would take 12 bytes for these 9.
    CHECK(StreamData(pdf, 7) == std::string("\xff\0\0\xff\0\0\xff\0\0\0\0\xff\0\0\xff\0\0\xff", 18));
  }
}

}  // namespace
}  // namespace lv
