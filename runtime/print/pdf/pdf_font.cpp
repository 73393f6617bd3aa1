// Fonts of the PDF writer: selection by style key, the font dictionary and
// its descriptor measured at an em of 2000 units (written in thousandths,
// so halved), and the font program handed to the system's subsetter with
// the 224 characters of WinAnsiEncoding to keep.
#include "print/pdf/pdf_font.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "gui/core/strings.h"
#include "print/pdf/pdf_doc.h"
#include "vm/memory.h"

namespace lv {

namespace {

// At this em, a measured advance of 1139 units is written as 569 thousandths. The value is used
// both for the font's height and, through Half, for the figures of the PDF, so changing it means
// changing Half as well.
constexpr int kMeasureEm = 2000;
constexpr UINT kWinAnsiCodePage = 1252;
constexpr DWORD kPostTable = 0x74736F70;  // "post", as GetFontData takes a tag

// The index is the byte code in the PDF and the value the UTF-16 unit it stands for. Table fills
// it on first use, and every later lookup in either direction reads the same copy.
struct WinAnsiTable {
  wchar_t units[256];
  bool ready = false;
};
WinAnsiTable g_win_ansi;

const WinAnsiTable& Table() {
  if (!g_win_ansi.ready) {
    for (int c = 0; c < 256; ++c) {
      char byte = char(c);
      wchar_t unit = wchar_t(c);
      // A code the system does not convert stands for itself, so every entry holds a defined
      // value.
      if (MultiByteToWideChar(kWinAnsiCodePage, MB_PRECOMPOSED, &byte, 1, &unit, 1) != 1) unit = wchar_t(c);
      g_win_ansi.units[c] = unit;
    }
    g_win_ansi.ready = true;
  }
  return g_win_ansi;
}

// The subsetter allocates its result through these three, which is why InitFont can release the
// package with MemFree.
void* SubsetAlloc(size_t n) { return MemAlloc(n); }
void* SubsetRealloc(void* p, size_t n) { return MemRealloc(p, n); }
void SubsetFree(void* p) { MemFree(p); }

// Division truncates toward zero, so -425 gives -212 and not -213.
int32_t Half(int32_t v) { return v / 2; }

// The face at an em of kMeasureEm units.
HFONT MeasuringFont(const char* face, bool bold, bool italic) {
  LOGFONTA lf{};
  // A negative height asks for the em itself; a positive one would ask for the cell height, which
  // includes internal leading, and every measure would come out too small.
  lf.lfHeight = -kMeasureEm;
  lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = italic ? 1 : 0;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfOutPrecision = OUT_TT_PRECIS;
  // The zeroed structure supplies the terminator when a long name is cut to 31 characters.
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirectA(&lf);
}

}  // namespace

wchar_t WinAnsiUnit(uint8_t code) { return Table().units[code]; }

// Codes that equal their character are answered directly: 'A' is 0x41 both ways. The others lie in
// 0x80 to 0x9F, so the euro sign U+20AC fails the first test and is found at 0x80. A character
// outside the encoding becomes a question mark.
uint8_t WinAnsiCode(wchar_t unit) {
  const WinAnsiTable& table = Table();
  if (unit < 256 && table.units[unit] == unit) return uint8_t(unit);
  for (int c = 0x80; c < 0xA0; ++c) {
    if (table.units[c] == unit) return uint8_t(c);
  }
  return '?';
}

void TPdfFont::Destroy() {
  MemFree(style_key);
  MemFree(face);
  MemFree(glyphs);
  style_key = face = nullptr;
  glyphs = nullptr;
  TPdfDictionary::Destroy();  // the descriptor is an indirect object of the table
}

// Registers the font and its descriptor with the cross-reference table, measures the face on a
// screen device context, then fills both dictionaries. The document's xref must exist, and
// create_font_package must be set beforehand if the font is to be embedded.
void TPdfFont::InitFont(TPdfDoc* doc, const char* face, const char* key, bool bold, bool italic) {
  Init(doc);
  manager = doc->xref;
  style_key = StrAssign(style_key, key);
  this->face = StrAssign(this->face, face);
  this->bold = bold;
  this->italic = italic;
  doc->xref->AddObject(this);
  descriptor = PdfMake<TPdfDictionary>(doc);
  descriptor->manager = doc->xref;
  doc->xref->AddObject(descriptor);
  descriptor->AddName("Type", "FontDescriptor");
  descriptor->AddName("FontName", key);

  HFONT measuring = MeasuringFont(face, bold, italic);
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, measuring);

  TEXTMETRICW tm{};
  (void)GetTextMetricsW(dc, &tm);
  OUTLINETEXTMETRICW otm{};
  otm.otmSize = sizeof otm;
  bool outline = GetOutlineTextMetricsW(dc, sizeof otm, &otm) != 0;
  // When the metrics cannot be read, tm stays zeroed and the cell measures keep the values they
  // had.
  if (tm.tmHeight > 0) {
    cell_ascent = Half(tm.tmAscent);
    cell_descent = Half(tm.tmDescent);
  }
  if (outline) {
    underline_top = Half(otm.otmsUnderscorePosition);
    underline_size = Half(int32_t(otm.otmsUnderscoreSize));
    strike_top = Half(otm.otmsStrikeoutPosition);
    strike_size = Half(int32_t(otm.otmsStrikeoutSize));
  }

  // The italic angle in degrees, as PDF wants it: the font's own figure
  // (a 16.16 number at offset 4 of its "post" table), else the system's,
  // which counts tenths of a degree.
  int32_t italic_angle = outline ? int32_t(otm.otmItalicAngle) / 10 : 0;
  uint8_t post[8];
  // A font without this table returns another count, and the system's angle stays.
  if (GetFontData(dc, kPostTable, 0, post, sizeof post) == sizeof post) {
    int32_t fixed =
        int32_t(uint32_t(post[4]) << 24 | uint32_t(post[5]) << 16 | uint32_t(post[6]) << 8 | post[7]);
    // Rounds to the nearest degree, halves away from zero: -12.5 is -819200, which negated plus
    // 0x8000 is 851968, shifted 13, and so -13. The 64-bit step lets the lowest 32-bit value be
    // negated.
    italic_angle = int32_t(fixed >= 0 ? (fixed + 0x8000) >> 16 : -((-int64_t(fixed) + 0x8000) >> 16));
  }

  // Widths of the codes 32 to 255, measured by the characters they stand
  // for in WinAnsiEncoding.
  TPdfArray* widths = PdfMake<TPdfArray>(doc);
  bool proportional = (tm.tmPitchAndFamily & TMPF_FIXED_PITCH) != 0;  // the bit is set for variable pitch
  ABC blank{};
  if (!GetCharABCWidthsW(dc, L' ', L' ', &blank)) {
    INT w = 0;
    (void)GetCharWidth32W(dc, L' ', L' ', &w);
    blank.abcB = UINT(w);
  }
  // A fixed-pitch face gives every code the width of the blank.
  for (int c = kFirstChar; c <= kLastChar; ++c) {
    ABC abc = blank;
    if (proportional) {
      wchar_t unit = WinAnsiUnit(uint8_t(c));
      if (!GetCharABCWidthsW(dc, unit, unit, &abc)) {
        INT w = 0;
        (void)GetCharWidth32W(dc, unit, unit, &w);
        abc = ABC{0, UINT(w), 0};
      }
    }
    // The advance is the sum of all three parts, and the outer two can be negative where a glyph
    // overhangs: -20 + 1000 - 10 is 970, written as 485.
    widths->AddNumber(Half(abc.abcA + int32_t(abc.abcB) + abc.abcC));
  }

  // The font program, subset to the characters of the encoding.
  TPdfStream* program = nullptr;
  DWORD size = GetFontData(dc, 0, 0, nullptr, 0);
  // Without the subsetter nothing is embedded: program stays null, FontFile2 is left out, and a
  // reader has to find the face by its name.
  if (doc->create_font_package != nullptr && size != GDI_ERROR && size > 0) {
    auto* font_data = static_cast<unsigned char*>(MemAlloc(size));
    if (GetFontData(dc, 0, 0, font_data, size) == size) {
      program = ObjMake<TPdfStream>();
      program->InitStream(doc, doc->xref);
      doc->xref->AddObject(program);
      unsigned short keep[kCharCount];
      for (int c = kFirstChar; c <= kLastChar; ++c) keep[c - kFirstChar] = WinAnsiUnit(uint8_t(c));
      unsigned char* package = nullptr;
      unsigned long package_size = 0, written = 0;
      unsigned long result =
          doc->create_font_package(font_data, size, &package, &package_size, &written, 1, 0, 0, 0, 3, 1, keep,
                                   kCharCount, &SubsetAlloc, &SubsetRealloc, &SubsetFree, nullptr);
      if (result == 0 && package != nullptr && written > 0) {
        program->Append(package, uint32_t(written));
      } else {
        // If subsetting fails, the complete font goes in, so the text still shows in the right
        // face.
        program->Append(font_data, size);
      }
      MemFree(package);
      // Taken after the append, so it fits whichever of the two programs was stored.
      program->attributes->AddNumber("Length1", int32_t(program->length));
    }
    MemFree(font_data);
  }
  // The font must be out of the device context before it can be deleted.
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  DeleteObject(measuring);

  descriptor->AddNumber("Flags", tm.tmCharSet == SYMBOL_CHARSET ? 4 : 32);
  TPdfArray* box = descriptor->AddArray("FontBBox");
  if (outline) {
    box->AddNumber(Half(otm.otmrcFontBox.left));
    box->AddNumber(Half(otm.otmrcFontBox.bottom));
    box->AddNumber(Half(otm.otmrcFontBox.right));
    box->AddNumber(Half(otm.otmrcFontBox.top));
  } else {
    box->AddNumber(0);
    // tmDescent counts downward as a positive number, while PDF wants depths below the baseline
    // negative. The outline metrics already carry that sign.
    box->AddNumber(-cell_descent);
    box->AddNumber(Half(tm.tmMaxCharWidth));
    box->AddNumber(cell_ascent);
  }
  descriptor->AddNumber("ItalicAngle", italic_angle);
  descriptor->AddNumber("Ascent", outline ? Half(otm.otmAscent) : cell_ascent);
  descriptor->AddNumber("Descent", outline ? Half(otm.otmDescent) : -cell_descent);
  descriptor->AddNumber("CapHeight", 666);
  descriptor->AddNumber("StemV", 87);
  if (program != nullptr) descriptor->AddItem("FontFile2", program);

  AddName("Type", "Font");
  AddName("Subtype", "TrueType");
  AddName("BaseFont", key);
  AddItem("FontDescriptor", descriptor);
  AddName("Encoding", "WinAnsiEncoding");
  AddNumber("FirstChar", kFirstChar);
  AddNumber("LastChar", kLastChar);
  AddItem("Widths", widths);
}

// Finds the code that draws a glyph index of this face, or 0 when none does; real codes start at
// kFirstChar. The table of indices is read once and kept. Where two codes share a glyph, as the
// blank and the no-break space may, the lower one wins.
uint8_t TPdfFont::CodeOfGlyph(uint16_t glyph) {
  if (glyphs == nullptr) {
    glyphs = static_cast<uint16_t*>(MemAlloc(sizeof(uint16_t) * kCharCount));
    wchar_t units[kCharCount];
    for (int c = kFirstChar; c <= kLastChar; ++c) units[c - kFirstChar] = WinAnsiUnit(uint8_t(c));
    HFONT measuring = MeasuringFont(face, bold, italic);
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, measuring);
    WORD found[kCharCount];
    bool read = GetGlyphIndicesW(dc, units, kCharCount, found, GGI_MARK_NONEXISTING_GLYPHS) == kCharCount;
    // A failed read marks every entry as missing, so later calls answer 0 without trying again.
    for (int i = 0; i < kCharCount; ++i) glyphs[i] = read ? found[i] : 0xFFFF;
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    DeleteObject(measuring);
  }
  if (glyph == 0 || glyph == 0xFFFF) return 0;  // the missing glyph stands for no character
  for (int i = 0; i < kCharCount; ++i) {
    if (glyphs[i] == glyph) return uint8_t(kFirstChar + i);
  }
  return 0;
}

// --- selection -----------------------------------------------------------------------------------

TPdfFont* TPdfDoc::AddFont(const char* face, const char* style_key, bool bold, bool italic) {
  TPdfFont* font = ObjMake<TPdfFont>();
  font->InitFont(this, face, style_key, bold, italic);
  char name[16];
  // Counted before the font joins the list, so the first is F0 and the number equals its index in
  // fonts.
  std::snprintf(name, sizeof name, "F%d", int(fonts->count));
  font->AddName("Name", name);
  font->resource_name = static_cast<TPdfName*>(font->ValueByName("Name"));
  fonts->Add(font);
  return font;
}

// Fonts are shared by face, weight and slant through a key such as "Arial Bold Italic". Size,
// underline and strike-out only go into the drawing state, so Arial at 10 and 12 points is one
// font object. The comparison is case-sensitive.
void TPdfDoc::SelectFont(const char* face, int32_t size, bool bold, bool italic, bool underline,
                         bool strike_out) {
  char* key = StrAssign(nullptr, face);
  if (bold && italic) {
    key = StrAppend(key, " Bold Italic");
  } else if (bold) {
    key = StrAppend(key, " Bold");
  } else if (italic) {
    key = StrAppend(key, " Italic");
  }
  TPdfFont* font = nullptr;
  for (int32_t i = 0; i < fonts->count && font == nullptr; ++i) {
    auto* candidate = static_cast<TPdfFont*>(fonts->items[i]);
    if (std::strcmp(candidate->style_key, key) == 0) font = candidate;
  }
  if (font == nullptr) font = AddFont(face, key, bold, italic);
  MemFree(key);
  state.font = font;
  // Must follow the assignment of state.font, which it reads.
  ListCurrentFont();
  state.font_size = size;
  state.underline = underline ? 1 : 0;
  state.strike_out = strike_out ? 1 : 0;
}

// Each page has its own resources, so a font carried over from an earlier page has to be listed
// again. Nothing happens before a font is selected or a page exists; otherwise the resources must
// already hold a Font dictionary.
void TPdfDoc::ListCurrentFont() {
  if (state.font == nullptr || page_resources == nullptr) return;
  auto* listed = static_cast<TPdfDictionary*>(page_resources->ValueByName("Font"));
  const char* name = state.font->resource_name->name;
  // The test keeps a font selected repeatedly on one page to a single entry.
  if (listed->ValueByName(name) == nullptr) listed->AddItem(name, state.font);
}

}  // namespace lv
