// Records pages with GDI as the printer records them (metafiles in page
// units of 2048 per inch), exports them with SaveAsPdf and writes what was
// drawn where, in millimetres, for check-pdf.py to find in the PDF.
//
//   pdf_sample sample OUT.pdf EXPECT.txt   the report of the checks
//   pdf_sample large OUT.pdf EXPECT.txt    500 pages of text and a 2000 x 2000 image
//   pdf_sample play OUT.pdf EXPECT.txt     as sample, and pages 1, 2 and 6 played by the
//                                          system into play-1.bmp, play-2.bmp, play-6.bmp
//   pdf_sample edge OUT.pdf EXPECT.txt     values at the edge of what the file's fields hold
//
// EXPECT.txt, one drawn thing a line (millimetres from the page's top left):
//   page N W H                  page N is W x H mm
//   box N L T R B r g b         a filled box
//   keep N X Y r g b            the pixel at X, Y keeps this colour
//   absent N X Y r g b          the pixel at X, Y is not this colour
//   text N L|R|C|J X BASE WORDS a line of text: left edge, right edge, centre
//                               or both edges (J: X is the left, R the right)
//   bar N L R Y                 a horizontal bar (line, underline, strike-out) at Y
//   image N L T R B tl tr bl br an image whose quadrants have these colours (rrggbb)
//   words N TEXT                pdftotext's text of page N holds TEXT
//   bars N L R BASE             an underline or strike-out along a text on BASE
//   check ok|FAIL WHAT          what the program found itself
//   holds TEXT                  the file, its streams uncompressed, holds TEXT
#include <windows.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include "../support/bmp_file.h"
#include "platform/platform.h"
#include "print/pdf/pdf_export.h"
#include "vm/vm.h"

namespace {

constexpr double kUnitsPerMm = 2048.0 / 25.4;
int U(double mm) { return int(mm * kUnitsPerMm); }

FILE* g_expect = nullptr;

struct Page {
  HDC dc;
  double width_mm, height_mm;
};

// As the printer starts a page: the frame is what the system makes of a
// page-sized rectangle in the screen's units, so that a playback scales
// the page units onto the target.
HDC BeginPage(double width_mm, double height_mm) {
  HDC screen = GetDC(nullptr);
  HDC probe = CreateEnhMetaFileA(screen, nullptr, nullptr, nullptr);
  Rectangle(probe, 0, 0, U(width_mm), U(height_mm));
  HENHMETAFILE measured = CloseEnhMetaFile(probe);
  ENHMETAHEADER header{};
  GetEnhMetaFileHeader(measured, sizeof header, &header);
  DeleteEnhMetaFile(measured);
  RECT frame = {header.rclFrame.left, header.rclFrame.top, header.rclFrame.right, header.rclFrame.bottom};
  HDC dc = CreateEnhMetaFileA(screen, nullptr, &frame, nullptr);
  ReleaseDC(nullptr, screen);
  SetBkMode(dc, TRANSPARENT);
  return dc;
}

HFONT MakeFont(const wchar_t* face, int points, bool bold, bool italic, bool underline, bool strike) {
  LOGFONTW lf{};
  lf.lfHeight = -MulDiv(points, 2048, 72);
  lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = italic;
  lf.lfUnderline = underline;
  lf.lfStrikeOut = strike;
  lf.lfCharSet = DEFAULT_CHARSET;
  wcscpy(lf.lfFaceName, face);
  return CreateFontIndirectW(&lf);
}

// Text as the printer's DrawText draws it: clipped to the box, top of the
// box as the y position; align 0 left, 2 right, 6 centre, 0x4000 justify.
void PrintText(HDC dc, int page, const wchar_t* text, double l, double t, double r, double b, int align,
               const char* words) {
  RECT box = {U(l), U(t), U(r), U(b)};
  int n = int(wcslen(text));
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  double base = t + tm.tmAscent / kUnitsPerMm;
  if (align == 0x4000) {
    SIZE extent{};
    GetTextExtentPoint32W(dc, text, n, &extent);
    int blanks = 0;
    for (int i = 0; i < n; ++i) blanks += text[i] == L' ';
    SetTextJustification(dc, (box.right - box.left) - extent.cx, blanks);
    ExtTextOutW(dc, box.left, box.top, ETO_CLIPPED, &box, text, UINT(n), nullptr);
    SetTextJustification(dc, 0, 0);
    std::fprintf(g_expect, "text %d J %.3f %.3f %s\n", page, l, base, words);
    std::fprintf(g_expect, "text %d R %.3f %.3f %s\n", page, r, base, words);
    return;
  }
  UINT old = SetTextAlign(dc, align == 2 ? TA_RIGHT : align == 6 ? TA_CENTER : TA_LEFT);
  int x = align == 2 ? box.right : align == 6 ? (box.right - box.left) / 2 + box.left : box.left;
  ExtTextOutW(dc, x, box.top, ETO_CLIPPED, &box, text, UINT(n), nullptr);
  SetTextAlign(dc, old);
  if (std::strcmp(words, "-") == 0) return;  // checked through pdftotext alone
  const char* code = align == 2 ? "R" : align == 6 ? "C" : "L";
  double at = align == 2 ? r : align == 6 ? (l + r) / 2 : l;
  std::fprintf(g_expect, "text %d %s %.3f %.3f %s\n", page, code, at, base, words);
}

void Box(HDC dc, int page, double l, double t, double r, double b, COLORREF fill, bool outline) {
  HBRUSH brush = CreateSolidBrush(fill);
  HPEN pen = outline ? CreatePen(PS_SOLID, U(0.3), 0) : nullptr;
  HGDIOBJ old_brush = SelectObject(dc, brush);
  HGDIOBJ old_pen = SelectObject(dc, outline ? pen : GetStockObject(NULL_PEN));
  Rectangle(dc, U(l), U(t), U(r), U(b));
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
  DeleteObject(brush);
  if (pen) DeleteObject(pen);
  std::fprintf(g_expect, "box %d %.3f %.3f %.3f %.3f %d %d %d\n", page, l, t, r, b, GetRValue(fill),
               GetGValue(fill), GetBValue(fill));
}

constexpr COLORREF kQuadrants[4] = {RGB(220, 30, 30), RGB(30, 180, 60), RGB(30, 60, 220), RGB(240, 210, 20)};

void QuadrantLine(int page, double l, double t, double r, double b) {
  std::fprintf(g_expect, "image %d %.3f %.3f %.3f %.3f", page, l, t, r, b);
  for (COLORREF c : kQuadrants)
    std::fprintf(g_expect, " %02x%02x%02x", GetRValue(c), GetGValue(c), GetBValue(c));
  std::fprintf(g_expect, "\n");
}

// A bitmap of w x h pixels at `bits` per pixel whose quadrants (top left,
// top right, bottom left, bottom right) have the four colours.
HBITMAP QuadrantBitmap(int w, int h, int bits) {
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = nullptr;
  if (bits == 0) {
    bitmap = CreateCompatibleBitmap(screen, w, h);  // the display's own format
  } else {
    struct {
      BITMAPINFOHEADER header;
      RGBQUAD colors[256];
    } info{};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = w;
    info.header.biHeight = h;  // bottom-up
    info.header.biPlanes = 1;
    info.header.biBitCount = WORD(bits);
    for (int i = 0; i < 4; ++i) {
      info.colors[i + 1] =
          RGBQUAD{GetBValue(kQuadrants[i]), GetGValue(kQuadrants[i]), GetRValue(kQuadrants[i]), 0};
    }
    void* pixels = nullptr;
    bitmap =
        CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &pixels, nullptr, 0);
  }
  HDC memory = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(memory, bitmap);
  for (int q = 0; q < 4; ++q) {
    RECT r = {q % 2 ? w / 2 : 0, q / 2 ? h / 2 : 0, q % 2 ? w : w / 2, q / 2 ? h : h / 2};
    HBRUSH brush = CreateSolidBrush(kQuadrants[q]);
    FillRect(memory, &r, brush);
    DeleteObject(brush);
  }
  SelectObject(memory, old);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return bitmap;
}

// As the printer's DrawBitmap: the whole bitmap stretched into the box.
void DrawBitmap(HDC dc, int page, HBITMAP bitmap, double l, double t, double w, double h) {
  BITMAP info{};
  GetObjectW(bitmap, sizeof info, &info);
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, bitmap);
  StretchBlt(dc, U(l), U(t), U(w), U(h), memory, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
  QuadrantLine(page, l, t, l + w, t + h);
}

// An icon of the quadrant colours whose top right quadrant is
// transparent, drawn over a grey box as the printer draws icons: the mask
// ANDed, then the colours XORed.
void DrawIconPicture(HDC dc, int page, double l, double t, double w, double h) {
  constexpr COLORREF kGrey = RGB(160, 160, 160);
  HBRUSH grey = CreateSolidBrush(kGrey);
  RECT under = {U(l - 3), U(t - 3), U(l + w + 3), U(t + h + 3)};
  FillRect(dc, &under, grey);
  DeleteObject(grey);
  HBITMAP color = QuadrantBitmap(32, 32, 24);
  uint8_t mask_bits[32 * 4] = {};  // 1 bit per pixel, rows of 4 bytes
  for (int row = 0; row < 16; ++row) mask_bits[row * 4 + 2] = mask_bits[row * 4 + 3] = 0xFF;
  HBITMAP mask = CreateBitmap(32, 32, 1, 1, mask_bits);
  {
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(memory, color);
    RECT clear = {16, 0, 32, 16};
    FillRect(memory, &clear, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SelectObject(memory, old);
    DeleteDC(memory);
  }
  ICONINFO made{TRUE, 0, 0, mask, color};
  HICON icon = CreateIconIndirect(&made);
  ICONINFO parts{};
  GetIconInfo(icon, &parts);
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, parts.hbmMask);
  StretchBlt(dc, U(l), U(t), U(w), U(h), memory, 0, 0, 32, 32, SRCAND);
  SelectObject(memory, parts.hbmColor);
  StretchBlt(dc, U(l), U(t), U(w), U(h), memory, 0, 0, 32, 32, SRCINVERT);
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(parts.hbmColor);
  DeleteObject(parts.hbmMask);
  DestroyIcon(icon);
  DeleteObject(color);
  DeleteObject(mask);
  std::fprintf(g_expect, "image %d %.3f %.3f %.3f %.3f", page, l, t, l + w, t + h);
  COLORREF seen[4] = {kQuadrants[0], kGrey, kQuadrants[2], kQuadrants[3]};
  for (COLORREF c : seen) std::fprintf(g_expect, " %02x%02x%02x", GetRValue(c), GetGValue(c), GetBValue(c));
  std::fprintf(g_expect, "\n");
}

void HLine(HDC dc, int page, double l, double r, double y, double width_mm) {
  HPEN pen = CreatePen(PS_SOLID, U(width_mm), 0);
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, U(l), U(y), nullptr);
  LineTo(dc, U(r), U(y));
  SelectObject(dc, old);
  DeleteObject(pen);
  std::fprintf(g_expect, "bar %d %.3f %.3f %.3f\n", page, l, r, y);
}

// Page 1, A4 portrait: text in every alignment and style, lines, boxes, a
// clear box over a filled one, bitmaps of four depths and an icon.
HENHMETAFILE ReportPage() {
  int page = 1;
  std::fprintf(g_expect, "page 1 210 297\n");
  HDC dc = BeginPage(210, 297);
  HFONT plain = MakeFont(L"Arial", 14, false, false, false, false);
  HGDIOBJ old_font = SelectObject(dc, plain);
  SetTextColor(dc, 0);
  PrintText(dc, page, L"ALINEADO", 20, 20, 190, 30, 0, "ALINEADO");
  PrintText(dc, page, L"DERECHA", 20, 35, 190, 45, 2, "DERECHA");
  PrintText(dc, page, L"CENTRADO", 20, 50, 190, 60, 6, "CENTRADO");
  PrintText(dc, page, L"REPARTIDO EN EL ANCHO", 20, 65, 190, 75, 0x4000, "REPARTIDO EN EL ANCHO");
  PrintText(dc, page,
            L"A\u00f1o (1): se\u00f1al, \u00f1and\u00fa, caf\u00e9 [\u00c9] \u00bfqu\u00e9? 100\u20ac", 20,
            80, 190, 90, 0, "-");
  std::fprintf(g_expect,
               "words 1 A\xc3\xb1o (1): se\xc3\xb1"
               "al, \xc3\xb1"
               "and\xc3\xba, caf\xc3\xa9 [\xc3\x89] "
               "\xc2\xbfqu\xc3\xa9? 100\xe2\x82\xac\n");

  HFONT bold = MakeFont(L"Arial", 12, true, false, false, false);
  SelectObject(dc, bold);
  PrintText(dc, page, L"NEGRITA", 20, 95, 100, 105, 0, "NEGRITA");
  HFONT italic = MakeFont(L"Arial", 12, false, true, false, false);
  SelectObject(dc, italic);
  PrintText(dc, page, L"Cursiva (inclinada)", 110, 95, 190, 105, 0, "-");
  std::fprintf(g_expect, "words 1 Cursiva (inclinada)\n");
  HFONT underline = MakeFont(L"Arial", 12, false, false, true, false);
  SelectObject(dc, underline);
  PrintText(dc, page, L"SUBRAYADO", 20, 108, 100, 118, 0, "SUBRAYADO");
  HFONT strike = MakeFont(L"Arial", 12, false, false, false, true);
  SelectObject(dc, strike);
  PrintText(dc, page, L"TACHADO", 110, 108, 190, 118, 0, "TACHADO");
  SelectObject(dc, old_font);

  // Bars of the underline and the strike-out, found on the page.
  {
    TEXTMETRICW tm{};
    SelectObject(dc, underline);
    GetTextMetricsW(dc, &tm);
    OUTLINETEXTMETRICW otm{};
    otm.otmSize = sizeof otm;
    GetOutlineTextMetricsW(dc, sizeof otm, &otm);
    SIZE extent{};
    GetTextExtentPoint32W(dc, L"SUBRAYADO", 9, &extent);
    double base = 108 + tm.tmAscent / kUnitsPerMm;
    std::fprintf(g_expect, "bar 1 %.3f %.3f %.3f\n", 20.0, 20 + extent.cx / kUnitsPerMm,
                 base - (otm.otmsUnderscorePosition - otm.otmsUnderscoreSize / 2.0) / kUnitsPerMm);
    SelectObject(dc, strike);
    GetTextExtentPoint32W(dc, L"TACHADO", 7, &extent);
    std::fprintf(g_expect, "bar 1 %.3f %.3f %.3f\n", 110.0, 110 + extent.cx / kUnitsPerMm,
                 base - (otm.otmsStrikeoutPosition - otm.otmsStrikeoutSize / 2.0) / kUnitsPerMm);
    SelectObject(dc, old_font);
  }

  HLine(dc, page, 20, 190, 125, 0.5);
  Box(dc, page, 20, 130, 60, 160, RGB(230, 40, 40), true);
  // A green box, and a clear box with a blue outline around it: the
  // green stays.
  Box(dc, page, 75, 135, 105, 155, RGB(40, 200, 80), false);
  {
    HPEN pen = CreatePen(PS_SOLID, U(0.5), RGB(0, 0, 255));
    HGDIOBJ old_pen = SelectObject(dc, pen);
    HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, U(70), U(130), U(110), U(160));
    LOGBRUSH clear{BS_NULL, 0, 0};
    HBRUSH clear_brush = CreateBrushIndirect(&clear);
    SelectObject(dc, clear_brush);
    Rectangle(dc, U(72), U(132), U(108), U(158));
    SelectObject(dc, old_brush);
    SelectObject(dc, old_pen);
    DeleteObject(pen);
    DeleteObject(clear_brush);
    std::fprintf(g_expect, "keep 1 90 145 40 200 80\n");
  }
  // A null pen draws no line.
  {
    HGDIOBJ old_pen = SelectObject(dc, GetStockObject(NULL_PEN));
    MoveToEx(dc, U(20), U(170), nullptr);
    LineTo(dc, U(190), U(170));
    SelectObject(dc, old_pen);
    std::fprintf(g_expect, "absent 1 100 170 0 0 0\n");
  }

  HBITMAP b24 = QuadrantBitmap(40, 30, 24);
  DrawBitmap(dc, page, b24, 120, 130, 40, 30);
  HBITMAP b8 = QuadrantBitmap(16, 16, 8);
  DrawBitmap(dc, page, b8, 165, 130, 25, 25);
  HBITMAP b4 = QuadrantBitmap(8, 8, 4);
  DrawBitmap(dc, page, b4, 20, 180, 25, 25);
  HBITMAP screen_format = QuadrantBitmap(20, 20, 0);
  DrawBitmap(dc, page, screen_format, 55, 180, 25, 25);
  DrawIconPicture(dc, page, 90, 180, 20, 20);
  DeleteObject(b24);
  DeleteObject(b8);
  DeleteObject(b4);
  DeleteObject(screen_format);

  // A hatched box, over a filled one that shows between its lines.
  {
    RECT under = {U(170), U(180), U(190), U(200)};
    HBRUSH yellow = CreateSolidBrush(RGB(255, 230, 150));
    FillRect(dc, &under, yellow);
    DeleteObject(yellow);
    HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(200, 0, 0));
    HGDIOBJ old_brush = SelectObject(dc, hatch);
    Rectangle(dc, U(165), U(175), U(195), U(205));
    SelectObject(dc, old_brush);
    DeleteObject(hatch);
  }

  // A shadow as the printer draws it: two black strips.
  Box(dc, page, 120, 180, 160, 200, RGB(250, 250, 250), true);
  Box(dc, page, 121, 200, 161, 201.5, 0, false);

  DeleteObject(plain);
  DeleteObject(bold);
  DeleteObject(italic);
  DeleteObject(underline);
  DeleteObject(strike);
  return CloseEnhMetaFile(dc);
}

// Page 2, A4 landscape.
HENHMETAFILE LandscapePage() {
  std::fprintf(g_expect, "page 2 297 210\n");
  HDC dc = BeginPage(297, 210);
  HFONT font = MakeFont(L"Liberation Serif", 16, false, false, false, false);
  HGDIOBJ old = SelectObject(dc, font);
  PrintText(dc, 2, L"APAISADO", 150, 20, 280, 40, 2, "APAISADO");
  Box(dc, 2, 200, 150, 280, 200, RGB(50, 50, 200), true);
  SelectObject(dc, old);
  DeleteObject(font);
  return CloseEnhMetaFile(dc);
}

// Page 3, 100 x 150 mm, the caller's own drawing: text before any font,
// then a record the writer does not know, after which nothing is drawn.
HENHMETAFILE CallersPage() {
  std::fprintf(g_expect, "page 3 100 150\n");
  HDC screen = GetDC(nullptr);
  HDC dc = CreateEnhMetaFileA(screen, nullptr, nullptr, "");
  ReleaseDC(nullptr, screen);
  SetBkMode(dc, TRANSPARENT);
  ExtTextOutW(dc, U(10), U(10), 0, nullptr, L"SIN FUENTE", 10, nullptr);
  std::fprintf(g_expect, "words 3 SIN FUENTE\n");
  Box(dc, 3, 10, 40, 50, 60, RGB(200, 100, 0), false);
  POINT points[3] = {{U(10), U(80)}, {U(90), U(80)}, {U(50), U(120)}};
  Polyline(dc, points, 3);
  HBRUSH brush = CreateSolidBrush(RGB(0, 150, 150));
  HGDIOBJ old_brush = SelectObject(dc, brush);
  Rectangle(dc, U(60), U(40), U(90), U(60));
  SelectObject(dc, old_brush);
  DeleteObject(brush);
  std::fprintf(g_expect, "absent 3 75 50 0 150 150\n");
  return CloseEnhMetaFile(dc);
}

// Page 4, A5: the printer's own page with a record of no known kind,
// which is passed over.
HENHMETAFILE PrinterPageWithUnknownRecord() {
  std::fprintf(g_expect, "page 4 148 210\n");
  HDC dc = BeginPage(148, 210);
  POINT points[3] = {{U(10), U(80)}, {U(90), U(80)}, {U(50), U(120)}};
  Polyline(dc, points, 3);
  Box(dc, 4, 20, 20, 60, 50, RGB(120, 0, 160), false);
  return CloseEnhMetaFile(dc);
}

// Whole records put into a metafile before its end-of-file record, for
// records that this system's GDI does not write itself.
HENHMETAFILE WithRecords(HENHMETAFILE metafile, const std::vector<uint8_t>& records, DWORD count) {
  std::vector<uint8_t> bits(GetEnhMetaFileBits(metafile, 0, nullptr));
  GetEnhMetaFileBits(metafile, UINT(bits.size()), bits.data());
  DeleteEnhMetaFile(metafile);
  size_t at = 0;
  while (at + 8 <= bits.size()) {
    auto* record = reinterpret_cast<const ENHMETARECORD*>(bits.data() + at);
    if (record->iType == EMR_EOF) break;
    at += record->nSize;
  }
  bits.insert(bits.begin() + std::ptrdiff_t(at), records.begin(), records.end());
  auto* header = reinterpret_cast<ENHMETAHEADER*>(bits.data());
  header->nBytes = DWORD(bits.size());
  header->nRecords += count;
  return SetEnhMetaFileBits(UINT(bits.size()), bits.data());
}

template <class T>
void Put(std::vector<uint8_t>& out, const T& value) {
  auto* p = reinterpret_cast<const uint8_t*>(&value);
  out.insert(out.end(), p, p + sizeof value);
}

void Pad(std::vector<uint8_t>& out, size_t start) {
  while ((out.size() - start) % 4 != 0) out.push_back(0);
  reinterpret_cast<EMR*>(out.data() + start)->nSize = DWORD(out.size() - start);
}

// A text whose glyphs the font gives, drawn at (l, t) mm from the top left.
void GlyphText(HDC dc, const wchar_t* text, double l, double t, const char* words, const char* all) {
  WORD glyphs[64];
  int n = int(wcslen(text));
  GetGlyphIndicesW(dc, text, n, glyphs, 0);
  // The advances of the glyphs, as the program that laid them out knows them.
  INT advances[64];
  for (int i = 0; i < n; ++i) {
    ABC abc{};
    GetCharABCWidthsI(dc, glyphs[i], 1, nullptr, &abc);
    advances[i] = abc.abcA + int(abc.abcB) + abc.abcC;
  }
  ExtTextOutW(dc, U(l), U(t), ETO_GLYPH_INDEX, nullptr, reinterpret_cast<const wchar_t*>(glyphs), UINT(n),
              advances);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  std::fprintf(g_expect, "text 5 L %.3f %.3f %s\nwords 5 %s\n", l, t + tm.tmAscent / kUnitsPerMm, words, all);
}

// Page 5, A4: text recorded in the other forms a metafile may hold: by
// glyph index (through GDI), two texts of one POLYTEXTOUTW, and
// SMALLTEXTOUT records of 8-bit characters and of glyph indexes.
HENHMETAFILE OtherTextRecordsPage() {
  std::fprintf(g_expect, "page 5 210 297\n");
  HDC dc = BeginPage(210, 297);
  HFONT font = MakeFont(L"Arial", 14, false, false, false, false);
  SelectObject(dc, font);  // kept selected for the records put in below
  SetTextColor(dc, 0);
  GlyphText(dc, L"GLIFOS \u00d1and\u00fa", 20, 20, "GLIFOS",
            "GLIFOS \xc3\x91"
            "and\xc3\xba");
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  double ascent = tm.tmAscent / kUnitsPerMm;
  WORD glyphs[8];
  GetGlyphIndicesW(dc, L"MENOR", 5, glyphs, 0);
  HENHMETAFILE drawn = CloseEnhMetaFile(dc);
  DeleteObject(font);

  std::vector<uint8_t> out;
  // POLYTEXTOUTW: "POLI" at (20, 40) mm and "TEXTO" at (120, 40) mm,
  // with their advances.
  {
    size_t start = out.size();
    const wchar_t* texts[2] = {L"POLI", L"TEXTO"};
    double lefts[2] = {20, 120};
    EMRPOLYTEXTOUTW head{};
    head.emr.iType = EMR_POLYTEXTOUTW;
    head.iGraphicsMode = GM_COMPATIBLE;
    head.cStrings = 2;
    size_t texts_at = offsetof(EMRPOLYTEXTOUTW, aemrtext) + 2 * sizeof(EMRTEXT);
    size_t data_at = texts_at;
    EMRTEXT items[2]{};
    for (int i = 0; i < 2; ++i) {
      UINT n = UINT(wcslen(texts[i]));
      items[i].ptlReference = POINTL{U(lefts[i]), U(40)};
      items[i].nChars = n;
      items[i].offString = DWORD(data_at);
      data_at += (n * 2 + 3) / 4 * 4;
      items[i].offDx = DWORD(data_at);
      data_at += n * 4;
      items[i].rcl = RECTL{0, 0, -1, -1};
    }
    out.insert(out.end(), reinterpret_cast<uint8_t*>(&head),
               reinterpret_cast<uint8_t*>(&head) + offsetof(EMRPOLYTEXTOUTW, aemrtext));
    for (const EMRTEXT& item : items) Put(out, item);
    HDC screen = GetDC(nullptr);
    HFONT measuring = MakeFont(L"Arial", 14, false, false, false, false);
    HGDIOBJ old = SelectObject(screen, measuring);
    for (int i = 0; i < 2; ++i) {
      UINT n = UINT(wcslen(texts[i]));
      for (UINT k = 0; k < n; ++k) Put(out, uint16_t(texts[i][k]));
      while ((out.size() - start) % 4 != 0) out.push_back(0);
      for (UINT k = 0; k < n; ++k) {
        ABC abc{};
        GetCharABCWidthsW(screen, texts[i][k], texts[i][k], &abc);
        Put(out, INT(abc.abcA + int(abc.abcB) + abc.abcC));
      }
      std::fprintf(g_expect, "text 5 L %.3f %.3f %ls\n", lefts[i], 40 + ascent, texts[i]);
    }
    SelectObject(screen, old);
    DeleteObject(measuring);
    ReleaseDC(nullptr, screen);
    Pad(out, start);
  }
  // SMALLTEXTOUT of 8-bit characters, no clip rectangle: "A\xd1" "ADIDO" at
  // (20, 60) mm; then one of glyph indexes: "MENOR" at (120, 60) mm.
  {
    struct Small {
      EMR emr;
      LONG x, y;
      DWORD count, options, mode;
      FLOAT sx, sy;
    };
    size_t start = out.size();
    const char text[] =
        "A\xd1"
        "ADIDO";
    Put(out, Small{{108, 0}, U(20), U(60), DWORD(sizeof text - 1), 0x100 | 0x200, GM_COMPATIBLE, 0, 0});
    out.insert(out.end(), text, text + sizeof text - 1);
    Pad(out, start);
    std::fprintf(g_expect,
                 "text 5 L 20.000 %.3f A\xd1"
                 "ADIDO\n",
                 60 + ascent);  // Latin-1, as the checks read it
    start = out.size();
    Put(out, Small{{108, 0}, U(120), U(60), 5, 0x100 | ETO_GLYPH_INDEX, GM_COMPATIBLE, 0, 0});
    for (int i = 0; i < 5; ++i) Put(out, uint16_t(glyphs[i]));
    Pad(out, start);
    std::fprintf(g_expect, "text 5 L 120.000 %.3f MENOR\n", 60 + ascent);
  }
  return WithRecords(drawn, out, 3);
}

void SolidBox(HDC dc, double l, double t, double r, double b, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  RECT box = {U(l), U(t), U(r), U(b)};
  FillRect(dc, &box, brush);
  DeleteObject(brush);
}

// Page 6, A4: colours XORed onto the page as the screen mixes them: a
// white box with R2_XORPEN over a red box and the paper, a blue line the
// same way, a white and black bitmap blitted with SRCINVERT and a
// DSTINVERT over red boxes. XOR with white inverts (red 220, 30, 30
// becomes 35, 225, 225), with black leaves the colour.
HENHMETAFILE XorPage() {
  std::fprintf(g_expect, "page 6 210 297\n");
  constexpr COLORREF kRed = RGB(220, 30, 30);
  const char* red = "220 30 30";
  const char* cyan = "35 225 225";
  HDC dc = BeginPage(210, 297);
  SolidBox(dc, 20, 20, 100, 60, kRed);
  SetROP2(dc, R2_XORPEN);
  HGDIOBJ old_pen = SelectObject(dc, GetStockObject(NULL_PEN));
  HGDIOBJ old_brush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
  Rectangle(dc, U(60), U(30), U(140), U(50));
  std::fprintf(g_expect, "keep 6 40 40 %s\nkeep 6 80 40 %s\nkeep 6 120 40 0 0 0\n", red, cyan);
  HPEN blue = CreatePen(PS_SOLID, U(3), RGB(0, 0, 255));
  SelectObject(dc, blue);
  MoveToEx(dc, U(20), U(80), nullptr);
  LineTo(dc, U(140), U(80));
  std::fprintf(g_expect, "keep 6 80 80 255 255 0\n");
  SetROP2(dc, R2_COPYPEN);
  SelectObject(dc, old_pen);
  SelectObject(dc, old_brush);
  DeleteObject(blue);

  SolidBox(dc, 20, 100, 100, 140, kRed);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP halves = CreateCompatibleBitmap(screen, 16, 8);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(memory, halves);
  RECT left = {0, 0, 8, 8}, right = {8, 0, 16, 8};
  FillRect(memory, &left, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  FillRect(memory, &right, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  StretchBlt(dc, U(20), U(100), U(80), U(40), memory, 0, 0, 16, 8, SRCINVERT);
  SelectObject(memory, old);
  DeleteObject(halves);
  DeleteDC(memory);
  std::fprintf(g_expect, "keep 6 40 120 %s\nkeep 6 80 120 %s\n", cyan, red);

  SolidBox(dc, 20, 150, 100, 170, kRed);
  PatBlt(dc, U(20), U(150), U(40), U(20), DSTINVERT);
  std::fprintf(g_expect, "keep 6 40 160 %s\nkeep 6 80 160 %s\n", cyan, red);
  return CloseEnhMetaFile(dc);
}

// Plays a page as the screen and the printer play it, into a bitmap file
// of 150 pixels per inch, to be looked at beside the PDF's rendering.
void WritePlayback(HENHMETAFILE metafile, double width_mm, double height_mm, const char* name) {
  int w = int(width_mm / 25.4 * 150), h = int(height_mm / 25.4 * 150);
  BITMAPINFO info{};
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC memory = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(memory, bitmap);
  RECT all = {0, 0, w, h};
  FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  if (!PlayEnhMetaFile(memory, metafile, &all))
    std::fprintf(stderr, "playback failed: %lu\n", GetLastError());
  GdiFlush();
  uint32_t stride = (uint32_t(w) * 3 + 3) & ~3u;
  if (!lv::test::WriteBmpFile(name, info.bmiHeader, bits, stride * uint32_t(h)))
    std::fprintf(stderr, "cannot write %s\n", name);
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(bitmap);
}

int Sample(const char* pdf, bool playback) {
  HENHMETAFILE metafiles[6] = {ReportPage(),           LandscapePage(),
                               CallersPage(),          PrinterPageWithUnknownRecord(),
                               OtherTextRecordsPage(), XorPage()};
  lv::PdfPageSource pages[6];
  pages[0].metafile = metafiles[0];
  pages[1].metafile = metafiles[1];
  pages[1].landscape = 1;
  pages[2].metafile = metafiles[2];
  pages[2].paper_code = 0;
  pages[2].width_mm = 100;
  pages[2].height_mm = 150;
  pages[2].callers_own = true;
  pages[3].metafile = metafiles[3];
  pages[3].paper_code = 5;
  pages[4].metafile = metafiles[4];
  pages[5].metafile = metafiles[5];
  HFONT printer_font = MakeFont(L"Liberation Mono", 12, false, false, false, false);
  lv::PdfExportJob job;
  job.file_name = pdf;
  job.creator = "Prueba";
  job.title = "Informe (prueba) de p\xe1ginas";
  job.pages = pages;
  job.default_font = printer_font;
  bool written = lv::SaveAsPdf(job);
  if (playback) {
    WritePlayback(metafiles[0], 210, 297, "play-1.bmp");
    WritePlayback(metafiles[1], 297, 210, "play-2.bmp");
    WritePlayback(metafiles[5], 210, 297, "play-6.bmp");
  }
  for (HENHMETAFILE m : metafiles) DeleteEnhMetaFile(m);
  DeleteObject(printer_font);
  std::printf("SaveAsPdf: %s\n", written ? "written" : "failed");
  return written ? 0 : 1;
}

// 500 pages of text, then one page with a 2000 x 2000 pixel image.
int Large(const char* pdf) {
  constexpr int kTextPages = 500;
  static HENHMETAFILE metafiles[kTextPages + 1];
  static lv::PdfPageSource pages[kTextPages + 1];
  HFONT font = MakeFont(L"Arial", 10, false, false, false, false);
  for (int p = 0; p < kTextPages; ++p) {
    HDC dc = BeginPage(210, 297);
    HGDIOBJ old = SelectObject(dc, font);
    for (int line = 0; line < 50; ++line) {
      wchar_t text[96];
      int n = wsprintfW(text, L"P\u00e1gina %d, l\u00ednea %d: texto de relleno (n\u00famero %d)", p + 1,
                        line + 1, p * 50 + line);
      ExtTextOutW(dc, U(20), U(20 + line * 5), 0, nullptr, text, UINT(n), nullptr);
    }
    SelectObject(dc, old);
    metafiles[p] = CloseEnhMetaFile(dc);
  }
  std::fprintf(g_expect,
               "words 500 P\xc3\xa1gina 500, l\xc3\xadnea 50: texto de relleno (n\xc3\xbamero 24999)\n");
  std::fprintf(g_expect, "page %d 210 297\n", kTextPages + 1);
  HDC dc = BeginPage(210, 297);
  HBITMAP big = QuadrantBitmap(2000, 2000, 24);
  DrawBitmap(dc, kTextPages + 1, big, 10, 10, 190, 190);
  DeleteObject(big);
  metafiles[kTextPages] = CloseEnhMetaFile(dc);
  for (int p = 0; p <= kTextPages; ++p) pages[p].metafile = metafiles[p];
  lv::PdfExportJob job;
  job.file_name = pdf;
  job.pages = pages;
  bool written = lv::SaveAsPdf(job);
  for (HENHMETAFILE m : metafiles) DeleteEnhMetaFile(m);
  DeleteObject(font);
  std::printf("SaveAsPdf: %s\n", written ? "written" : "failed");
  return written ? 0 : 1;
}

// Values at the edge of what the file's numbers hold: a box reaching the
// 32-bit limit of page units, a font as high as a height can be, whose
// size is the largest that its field holds, a world transform far beyond
// the page, and an ellipse whose spans pass 32 bits.
int Edge(const char* pdf) {
  constexpr COLORREF kYellow = RGB(240, 210, 20), kRed = RGB(220, 30, 30), kBlue = RGB(30, 60, 220);
  HENHMETAFILE metafiles[2];
  HDC dc = BeginPage(210, 297);
  std::fprintf(g_expect, "page 1 210 297\n");
  HGDIOBJ old_pen = SelectObject(dc, GetStockObject(NULL_PEN));
  HBRUSH yellow = CreateSolidBrush(kYellow);
  HGDIOBJ old_brush = SelectObject(dc, yellow);
  Rectangle(dc, U(50), U(50), INT32_MAX, INT32_MAX);
  std::fprintf(g_expect, "keep 1 100 200 240 210 20\nkeep 1 205 292 240 210 20\nkeep 1 20 20 255 255 255\n");

  LOGFONTW lf{};
  lf.lfHeight = -INT32_MAX;
  lf.lfWeight = FW_NORMAL;
  wcscpy(lf.lfFaceName, L"Arial");
  HFONT huge = CreateFontIndirectW(&lf);
  HGDIOBJ old_font = SelectObject(dc, huge);
  RECT clip = {U(10), U(10), U(30), U(20)};
  ExtTextOutW(dc, clip.left, clip.top, ETO_CLIPPED, &clip, L"A", 1, nullptr);
  SelectObject(dc, old_font);
  DeleteObject(huge);
  std::fprintf(g_expect, "holds  21474836.47 Tf\n");

  HBRUSH red = CreateSolidBrush(kRed);
  SelectObject(dc, red);
  SetGraphicsMode(dc, GM_ADVANCED);
  XFORM far_off = {1, 0, 0, 1, 1e30f, 1e30f};
  SetWorldTransform(dc, &far_off);
  Rectangle(dc, U(10), U(100), U(40), U(130));
  ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
  std::fprintf(g_expect, "keep 1 25 115 255 255 255\nholds 2147483647.0000 -2147483647.0000\n");
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
  DeleteObject(yellow);
  DeleteObject(red);
  metafiles[0] = CloseEnhMetaFile(dc);

  dc = BeginPage(210, 297);
  std::fprintf(g_expect, "page 2 210 297\n");
  HBRUSH blue = CreateSolidBrush(kBlue);
  old_brush = SelectObject(dc, blue);
  Ellipse(dc, -INT32_MAX, -INT32_MAX, INT32_MAX, INT32_MAX);
  std::fprintf(g_expect, "keep 2 105 148 30 60 220\n");
  SelectObject(dc, old_brush);
  DeleteObject(blue);
  metafiles[1] = CloseEnhMetaFile(dc);

  lv::PdfPageSource pages[2];
  pages[0].metafile = metafiles[0];
  pages[1].metafile = metafiles[1];
  lv::PdfExportJob job;
  job.file_name = pdf;
  job.pages = pages;
  bool written = lv::SaveAsPdf(job);
  for (HENHMETAFILE m : metafiles) DeleteEnhMetaFile(m);
  std::printf("SaveAsPdf: %s\n", written ? "written" : "failed");
  return written ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  lv::platform::MarkStackBase();
  if (argc != 4 || lv::RuntimeInit() != 0) return 2;
  g_expect = std::fopen(argv[3], "w");
  if (g_expect == nullptr) return 2;
  int status = std::strcmp(argv[1], "large") == 0  ? Large(argv[2])
               : std::strcmp(argv[1], "edge") == 0 ? Edge(argv[2])
                                                   : Sample(argv[2], std::strcmp(argv[1], "play") == 0);
  std::fclose(g_expect);
  (void)lv::RuntimeExit(0);
  return status;
}
