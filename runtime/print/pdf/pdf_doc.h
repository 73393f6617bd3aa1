// TPdfDoc: one PDF file being made. It holds the cross-reference table,
// header and trailer, the fixed objects (Catalog 1, Info 2, Pages 3), the
// pages with their resources and content streams, the fonts and images,
// and the drawing state of the metafile conversion (pdf_convert.cpp).
//
// A document lives for one export: Init, one AddPage per page followed by
// that page's content, SaveToFile, then ObjDelete. Output is buffered and
// every byte written is counted, so that the cross-reference table can
// give each object's offset.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string_view>

#include "gui/core/lists.h"
#include "print/pdf/pdf_objects.h"

namespace lv {

class TPdfFont;

// Page units of the recorded pages: 2048 per inch, so 28.444... per point.
inline constexpr double kUnitsPerPoint = 2048.0 / 72.0;

// The kinds of the conversion's handle table.
enum class PdfHandleKind : uint8_t { kNone = 0, kFont = 1, kBrush = 2, kPen = 3 };

// One metafile object handle as the conversion knows it.
struct PdfHandleEntry {
  PdfHandleKind kind;
  char face[32];
  int32_t size;  // hundredths of a point
  double em;     // the em in page units
  uint8_t bold, italic, underline, strike_out;
  int32_t width;  // pen width in page units
  int32_t style;  // pen style, or brush style
  int32_t hatch;  // a hatched brush's hatch
  uint32_t color;
};

// The colour of an image that is not painted (its colour-key mask), or
// kXor for an image XORed onto the page, which has no mask.
enum class ImageKey : uint8_t { kNone, kBlack, kWhite, kXor };

// A hatch pattern of the file: hatch and colour, its stream and its name.
struct PdfPattern {
  int32_t hatch;
  uint32_t color;
  TPdfStream* stream;
  char name[12];
};

// The drawing state that SAVEDC keeps and RESTOREDC gives back.
struct PdfDrawState {
  double offset_x, offset_y;  // position offsets in page units (the world transform's translation)
  uint32_t brush_color;
  int32_t brush_style;  // BS_SOLID, BS_NULL or BS_HATCHED
  int32_t brush_hatch;  // HS_HORIZONTAL ... HS_DIAGCROSS
  int32_t pen_width, pen_style;
  uint32_t pen_color;
  uint32_t text_color;
  uint32_t background_mode, text_align, background_color;
  int32_t rop2;  // the mix of lines and fills with the page (SETROP2), R2_COPYPEN at first
  int32_t break_extra, break_count;  // SetTextJustification's
  TPdfFont* font;                    // null until a font is selected
  int32_t font_size;                 // hundredths of a point
  double font_em;                    // the font's em in page units
  uint8_t underline, strike_out;
};

// Page size in points of a paper code (1 to 31), swapped for landscape;
// false for a code without a fixed size (0, custom, and codes above 31).
[[nodiscard]] bool PdfPageSize(uint8_t paper_code, bool landscape, int32_t* width, int32_t* height);

// The signature of the font subsetter's CreateFontPackage (C calling convention,
// its callbacks too).
using CreateFontPackageFn = unsigned long(__cdecl*)(
    const unsigned char* font, unsigned long font_size, unsigned char** package, unsigned long* package_size,
    unsigned long* written, unsigned short flags, unsigned short ttc_index, unsigned short subset_format,
    unsigned short language, unsigned short platform, unsigned short encoding, const unsigned short* keep,
    unsigned short keep_count, void* (*allocate)(size_t), void* (*reallocate)(void*, size_t),
    void (*release)(void*), void* reserved);

class TPdfDoc : public TObject {
 public:
  static constexpr const char* kClassName = "TPdfDoc";

  // Set `producer` before Init: the Info dictionary's Producer.
  void Init(TObject* owner) override;
  void Destroy() override;

  void SetFileName(const char* name);  // null ignored
  // A new page of the paper code (custom and unknown codes take the size
  // of SetCustomSize, or keep the previous page's), with its resources and
  // an empty content stream that becomes current.
  void AddPage(uint8_t paper_code, bool landscape);
  void SetCustomSize(int16_t width_mm, int16_t height_mm);
  // Writes the file; true when it was created and every byte was written.
  [[nodiscard]] bool SaveToFile();

  // The byte writers: all count what they write.
  void WriteChar(FHANDLE file, char c);
  void WriteString(FHANDLE file, std::string_view text);
  void WriteBytes(FHANDLE file, const void* bytes, uint32_t n);
  // The integer right-aligned to `width` with the pad character.
  void WriteNumber(FHANDLE file, int64_t value, int width, char pad);

  // --- content of the current page ---------------------------------------------------
  void Out(std::string_view text) { content->Append(text); }
  void OutNumber(double value);                   // 4 decimals, no leading blanks
  void OutPoint(double x_units, double y_units);  // page units to points, y flipped
  void OutFill(uint32_t color);                   // "r g b rg"
  void OutStroke(uint32_t color);                 // "r g b RG"
  void OutLineWidth();
  void OutDash();
  void OutRect(double left, double top, double right, double bottom);  // page units, "re"
  void OutBrush();  // the fill colour of the brush: its colour or its hatch pattern

  // --- fonts (pdf_font.cpp) -----------------------------------------------------------
  void SelectFont(const char* face, int32_t size, bool bold, bool italic, bool underline, bool strike_out);
  TPdfFont* AddFont(const char* face, const char* style_key, bool bold, bool italic);
  // Puts the current font into the current page's Font resources.
  void ListCurrentFont();

  // --- metafile conversion (pdf_convert.cpp, pdf_image.cpp) ---------------------------
  // Converts one page's metafile into the current page's content, from a
  // fresh drawing state (a metafile's own defaults).
  void ConvertPage(HENHMETAFILE metafile, bool callers_own_page);
  // One record: 1 to go on, 0 to stop the page.
  [[nodiscard]] int ConvertRecord(const ENHMETARECORD* record);
  void EMRHeader(const ENHMETARECORD* record);
  void EMRSelectObject(uint32_t index);
  void EMRCreatePen(const ENHMETARECORD* record);
  void EMRExtCreatePen(const ENHMETARECORD* record);
  void EMRCreateBrushIndirect(const ENHMETARECORD* record);
  void EMRExtCreateFontIndirectW(const ENHMETARECORD* record);
  void EMRRectangle(const ENHMETARECORD* record);
  void EMREllipse(const ENHMETARECORD* record);
  void EMRMoveToEx(const ENHMETARECORD* record);
  void EMRLineTo(const ENHMETARECORD* record);
  void EMRExtTextOutW(const ENHMETARECORD* record);  // EXTTEXTOUTA too
  void EMRPolyTextOut(const ENHMETARECORD* record);  // POLYTEXTOUTA and W
  void EMRSmallTextOut(const ENHMETARECORD* record);
  // One text of a text record: its opaque box, then its characters.
  void TextRecord(const EMRTEXT& text, bool ansi, const ENHMETARECORD* record);
  // A text record's characters as UTF-16 units, owned; null when the
  // record does not hold them.
  class TextUnits {
   public:
    enum Form : uint8_t { kWide, kAnsi, kLatin1 };
    TextUnits(TPdfDoc& doc, const EMRTEXT& text, Form form, const ENHMETARECORD* record);
    ~TextUnits();
    TextUnits(const TextUnits&) = delete;
    TextUnits& operator=(const TextUnits&) = delete;
    [[nodiscard]] const wchar_t* get() const { return units_; }

   private:
    wchar_t* units_ = nullptr;
  };
  // The characters of a text record, drawn as the record says.
  void TextRun(const EMRTEXT& text, const wchar_t* units, uint32_t n, const ENHMETARECORD* record);
  void EMRSaveDC();
  void EMRRestoreDC(const ENHMETARECORD* record);
  void EMRSetWorldTransform(const ENHMETARECORD* record);
  void EMRModifyWorldTransform(const ENHMETARECORD* record);
  // The bitmap records: BITBLT, STRETCHBLT, SETDIBITSTODEVICE, STRETCHDIBITS.
  void EMRStretchBlt(const ENHMETARECORD* record);
  // The pixels of a bitmap drawn into a box of page units (cx and cy may be
  // negative, for mirrored copies), as an image XObject of the page.
  // `key`: pixels of that colour leave the page below unpainted.
  void DrawImage(const BITMAPINFO* info, uint32_t info_size, const uint8_t* bits, uint32_t bits_size,
                 uint32_t usage, RECT source, bool source_bottom_up, double x, double y, double cx, double cy,
                 ImageKey key);
  // The resource name of the tiling pattern of a hatch in a colour, made
  // on first use and listed in the current page's Pattern resources.
  const char* HatchPattern(int32_t hatch, uint32_t color);
  // A box filled with one colour, no outline.
  void FillBox(double left, double top, double right, double bottom, uint32_t color);
  // The resource name of the graphics state that blends what follows as
  // its difference with the page (the likeness of an XOR), listed in the
  // current page's ExtGState resources.
  const char* DifferenceState();
  // The state's font, or the default font when none was selected yet.
  void EnsureFont();
  void FontFromLogFont(const LOGFONTW& lf);

  // --- the document ------------------------------------------------------------------
  const char* producer = nullptr;
  TPdfXref* xref = nullptr;
  TPdfHeader* header = nullptr;
  TPdfTrailer* trailer = nullptr;
  TItemList* fonts = nullptr;    // TPdfFont, in creation order (F0, F1 ...)
  TPdfArray* images = nullptr;   // references to every image made
  TItemList* objects = nullptr;  // Catalog and Info
  char* file_name = nullptr;
  TPdfDictionary* info = nullptr;
  TPdfDictionary* catalog = nullptr;
  TPdfDictionary* current_page = nullptr;
  TPdfDictionary* pages = nullptr;
  TPdfDictionary* page_resources = nullptr;  // of the current page
  TPdfStream* content = nullptr;             // of the current page
  uint64_t byte_counter = 0;                 // bytes written; an offset must fit the table's 10 digits
  HMODULE font_subsetter = nullptr;          // FontSub.dll
  CreateFontPackageFn create_font_package = nullptr;

  // --- conversion state (pdf_convert.cpp) -------------------------------------------
  int32_t page_width = 0, page_height = 0;  // points
  int16_t custom_width_mm = 0, custom_height_mm = 0;
  PdfDrawState state{};
  TItemList* saved_states = nullptr;     // PdfDrawState copies, for SAVEDC
  TItemList* handles = nullptr;          // PdfHandleEntry; entry i is metafile handle i + 1
  TItemList* patterns = nullptr;         // PdfPattern, the hatch patterns made so far
  TPdfDictionary* difference = nullptr;  // the ExtGState of DifferenceState, made on first use
  int32_t image_counter = 0;
  double current_x = 0, current_y = 0;  // the metafile's current position, page units
  HFONT default_font = nullptr;         // for text before any font
  bool callers_own = false;             // the page being converted is the caller's own metafile

 private:
  void Flush(FHANDLE file);
  char* buffer_ = nullptr;  // output not yet written
  uint32_t buffered_ = 0;
  bool write_failed_ = false;
};

// A new object of class T, initialised with the document.
template <class T>
[[nodiscard]] T* PdfMake(TPdfDoc* doc) {
  T* object = ObjMake<T>();
  object->Init(doc);
  return object;
}

// The metafile enumeration's callback: `document` is the TPdfDoc whose
// current page receives the records. Answers 1 to go on, 0 to stop.
int CALLBACK PdfEnumRecordProc(HDC dc, HANDLETABLE* table, const ENHMETARECORD* record, int objects,
                               LPARAM document);

// The diagnostic boxes of the writer's internal conditions.
void PdfDiagnostic(const char* text);
void PdfDiagnostic(const char* text, int32_t value);

}  // namespace lv
