// Enhanced metafile to PDF page content: SaveAsPdf and the record
// converter. Coordinates are page units (2048 per inch, y downward); the
// content stream takes points with y upward, 4 decimals.
//
// Records the converter knows (type, what it does):
//   1 HEADER                 handle table sized
//   18 22 25 SETBKMODE, SETTEXTALIGN, SETBKCOLOR; 24 SETTEXTCOLOR   state
//   27 MOVETOEX, 54 LINETO   x y m x y l S   (nothing stroked with a null pen)
//   33 SAVEDC, 34 RESTOREDC  drawing state pushed and popped (relative -1)
//   35 SETWORLDTRANSFORM, 36 MODIFYWORLDTRANSFORM   translation kept as offsets
//   37 SELECTOBJECT; 38 CREATEPEN, 95 EXTCREATEPEN, 39 CREATEBRUSHINDIRECT,
//   82 EXTCREATEFONTINDIRECTW                         handle table
//   42 ELLIPSE, 43 RECTANGLE fill and outline: B, f, S or n by brush and pen
//   83 EXTTEXTOUTA, 84 EXTTEXTOUTW, 96 POLYTEXTOUTA, 97 POLYTEXTOUTW, 108 SMALLTEXTOUT
//                            q [clip] BT /Fn s Tf (x y Td (c) Tj)... ET Q, bars; text
//                            given as glyph indexes maps back through the font's
//                            character map
//   76 BITBLT, 77 STRETCHBLT, 80 SETDIBITSTODEVICE, 81 STRETCHDIBITS   images
//   20 SETROP2               the mix of later lines and fills: XOR ones in the
//                            Difference blend
//   13 14 19 21 28 30 40 48 58 70 75 115 120   no output
// An unknown record stops the conversion of a caller's own page after the
// diagnostic boxes; in the printer's pages it is passed over.
#include <windows.h>

#include <cmath>
#include <cstddef>
#include <cstring>

#include "print/pdf/pdf_doc.h"
#include "print/pdf/pdf_export.h"
#include "print/pdf/pdf_font.h"
#include "rtl/text.h"
#include "vm/memory.h"

namespace lv {

namespace {

// The record as T when it is large enough to hold one, else null.
template <class T>
const T* As(const ENHMETARECORD* record) {
  return record->nSize >= sizeof(T) ? reinterpret_cast<const T*>(record) : nullptr;
}

// n bytes at offset inside the record, or null.
const uint8_t* Inside(const ENHMETARECORD* record, uint32_t offset, uint32_t n) {
  if (offset == 0 || offset > record->nSize || n > record->nSize - offset) return nullptr;
  return reinterpret_cast<const uint8_t*>(record) + offset;
}

constexpr uint32_t kStockBit = 0x80000000u;
// SetTextJustification's record; the system headers have no name for it.
constexpr DWORD kEmrSetTextJustification = 120;
// A text record of a compact form: a reference point, the character count,
// the options, the graphics mode and scales, then a clip rectangle (left
// out with kNoRect) and the text, 8-bit units with kSmallChars, else 16.
constexpr DWORD kEmrSmallTextOut = 108;
struct SmallTextOutRecord {
  EMR emr;
  LONG x, y;
  DWORD count, options, graphics_mode;
  FLOAT x_scale, y_scale;
};
constexpr DWORD kNoRect = 0x100;
constexpr DWORD kSmallChars = 0x200;
constexpr uint32_t kWhite = 0xFFFFFF;

PdfDrawState DefaultState() {
  PdfDrawState s{};
  s.rop2 = R2_COPYPEN;
  s.brush_color = kWhite;
  s.brush_style = BS_SOLID;
  s.pen_style = PS_SOLID;
  s.background_color = kWhite;
  s.background_mode = OPAQUE;
  return s;
}

bool PenDraws(const PdfDrawState& s) { return s.pen_style != PS_NULL; }

// How the lines and fills of a ROP2 mix show on the page. The XOR mixes
// are drawn in the Difference blend, which is the XOR wherever one of the
// two colours has each channel at 0 or 255 (white paper, black, a colour
// inverted) and near it elsewhere; the mixes with AND and OR, which PDF
// cannot draw, paint the colour as it is.
struct Rop2Mix {
  bool draws = true;        // false: the page stays as it is (R2_NOP)
  bool difference = false;  // drawn in the Difference blend
  int invert = 0;           // 1: the colour inverted; 2: white; 3: black
  [[nodiscard]] uint32_t Color(uint32_t c) const {
    return invert == 1 ? ~c & 0xFFFFFF : invert == 2 ? 0xFFFFFF : invert == 3 ? 0 : c;
  }
};

Rop2Mix MixOf(int32_t rop2) {
  switch (rop2) {
    case R2_BLACK:
      return {true, false, 3};
    case R2_NOTCOPYPEN:
      return {true, false, 1};
    case R2_NOT:
      return {true, true, 2};
    case R2_XORPEN:
      return {true, true, 0};
    case R2_NOTXORPEN:
      return {true, true, 1};
    case R2_NOP:
      return {false, false, 0};
    case R2_WHITE:
      return {true, false, 2};
    default:
      return {};
  }
}

// Draws what `draw` writes with the pen and brush colours of the state's
// ROP2 mix, in the Difference blend for an XOR.
template <class Draw>
void Mixed(TPdfDoc& doc, Draw draw) {
  Rop2Mix mix = MixOf(doc.state.rop2);
  if (!mix.draws) return;
  PdfDrawState kept = doc.state;
  doc.state.pen_color = mix.Color(kept.pen_color);
  doc.state.brush_color = mix.Color(kept.brush_color);
  doc.state.background_color = mix.Color(kept.background_color);
  if (mix.difference) {
    doc.Out("q\r\n/");
    doc.Out(doc.DifferenceState());
    doc.Out(" gs\r\n");
  }
  draw();
  if (mix.difference) doc.Out("Q\r\n");
  doc.state = kept;
}
bool BrushFills(const PdfDrawState& s) { return s.brush_style != BS_NULL; }

}  // namespace

int CALLBACK PdfEnumRecordProc(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM document) {
  return reinterpret_cast<TPdfDoc*>(document)->ConvertRecord(record);
}

// --- pages ----------------------------------------------------------------------------------

void TPdfDoc::ConvertPage(HENHMETAFILE metafile, bool callers_own_page) {
  state = DefaultState();
  for (int32_t i = 0; i < saved_states->count; ++i) MemFree(saved_states->items[i]);
  saved_states->Clear();
  for (int32_t i = 0; i < handles->count; ++i)
    static_cast<PdfHandleEntry*>(handles->items[i])->kind = PdfHandleKind::kNone;
  current_x = current_y = 0;
  callers_own = callers_own_page;
  if (metafile != nullptr) (void)EnumEnhMetaFile(nullptr, metafile, &PdfEnumRecordProc, this, nullptr);
}

int TPdfDoc::ConvertRecord(const ENHMETARECORD* record) {
  switch (record->iType) {
    case EMR_HEADER:
      EMRHeader(record);
      break;
    case EMR_SETROP2:
      if (auto* r = As<EMRSETROP2>(record)) state.rop2 = int32_t(r->iMode);
      break;
    case EMR_SETBRUSHORGEX:
    case EMR_EOF:
    case EMR_SETPOLYFILLMODE:
    case EMR_SETSTRETCHBLTMODE:
    case EMR_SETMETARGN:
    case EMR_DELETEOBJECT:
    case EMR_SETMITERLIMIT:
    case EMR_GDICOMMENT:
    case EMR_SETLAYOUT:
    case EMR_INTERSECTCLIPRECT:
    case EMR_SELECTPALETTE:
    case EMR_EXTSELECTCLIPRGN:
      break;
    case kEmrSetTextJustification:
      if (record->nSize >= sizeof(EMR) + 2 * sizeof(int32_t)) {
        auto* values =
            reinterpret_cast<const int32_t*>(reinterpret_cast<const uint8_t*>(record) + sizeof(EMR));
        state.break_extra = values[0];
        state.break_count = values[1];
      }
      break;
    case EMR_SETBKMODE:
      if (auto* r = As<EMRSETBKMODE>(record)) state.background_mode = r->iMode;
      break;
    case EMR_SETTEXTALIGN:
      if (auto* r = As<EMRSETTEXTALIGN>(record)) state.text_align = r->iMode;
      break;
    case EMR_SETBKCOLOR:
      if (auto* r = As<EMRSETBKCOLOR>(record)) state.background_color = r->crColor;
      break;
    case EMR_SETTEXTCOLOR:
      if (auto* r = As<EMRSETTEXTCOLOR>(record)) state.text_color = r->crColor;
      break;
    case EMR_MOVETOEX:
      EMRMoveToEx(record);
      break;
    case EMR_LINETO:
      EMRLineTo(record);
      break;
    case EMR_SAVEDC:
      EMRSaveDC();
      break;
    case EMR_RESTOREDC:
      EMRRestoreDC(record);
      break;
    case EMR_SETWORLDTRANSFORM:
      EMRSetWorldTransform(record);
      break;
    case EMR_MODIFYWORLDTRANSFORM:
      EMRModifyWorldTransform(record);
      break;
    case EMR_SELECTOBJECT:
      if (auto* r = As<EMRSELECTOBJECT>(record)) EMRSelectObject(r->ihObject);
      break;
    case EMR_CREATEPEN:
      EMRCreatePen(record);
      break;
    case EMR_EXTCREATEPEN:
      EMRExtCreatePen(record);
      break;
    case EMR_CREATEBRUSHINDIRECT:
      EMRCreateBrushIndirect(record);
      break;
    case EMR_EXTCREATEFONTINDIRECTW:
      EMRExtCreateFontIndirectW(record);
      break;
    case EMR_ELLIPSE:
      EMREllipse(record);
      break;
    case EMR_RECTANGLE:
      EMRRectangle(record);
      break;
    case EMR_EXTTEXTOUTA:
    case EMR_EXTTEXTOUTW:
      EMRExtTextOutW(record);
      break;
    case EMR_POLYTEXTOUTA:
    case EMR_POLYTEXTOUTW:
      EMRPolyTextOut(record);
      break;
    case kEmrSmallTextOut:
      EMRSmallTextOut(record);
      break;
    case EMR_BITBLT:
    case EMR_STRETCHBLT:
    case EMR_SETDIBITSTODEVICE:
    case EMR_STRETCHDIBITS:
      EMRStretchBlt(record);
      break;
    default:
      if (!callers_own) break;
      PdfDiagnostic("PDF Code", int32_t(record->iType));
      return 0;
  }
  return 1;
}

void TPdfDoc::EMRHeader(const ENHMETARECORD* record) {
  auto* r = As<ENHMETAHEADER>(record);
  if (r == nullptr) return;
  while (handles->count < int32_t(r->nHandles)) {
    handles->Add(MemAllocZero(sizeof(PdfHandleEntry)));
  }
}

// --- objects ----------------------------------------------------------------------------------

namespace {
PdfHandleEntry* EntryFor(TItemList* handles, uint32_t handle) {
  if (handle == 0 || int64_t(handle) > handles->count) return nullptr;
  return static_cast<PdfHandleEntry*>(handles->items[handle - 1]);
}
}  // namespace

void TPdfDoc::EMRSelectObject(uint32_t index) {
  if ((index & kStockBit) != 0) {
    uint32_t stock = index & ~kStockBit;
    static constexpr uint32_t kStockBrushes[] = {kWhite, 0xC0C0C0, 0x808080, 0x404040, 0x000000};
    switch (stock) {
      case WHITE_BRUSH:
      case LTGRAY_BRUSH:
      case GRAY_BRUSH:
      case DKGRAY_BRUSH:
      case BLACK_BRUSH:
        state.brush_color = kStockBrushes[stock];
        state.brush_style = BS_SOLID;
        return;
      case NULL_BRUSH:
        state.brush_style = BS_NULL;
        return;
      case WHITE_PEN:
      case BLACK_PEN:
        state.pen_width = 1;
        state.pen_style = PS_SOLID;
        state.pen_color = stock == WHITE_PEN ? kWhite : 0;
        return;
      case NULL_PEN:
        state.pen_style = PS_NULL;
        return;
      case OEM_FIXED_FONT:
      case ANSI_FIXED_FONT:
      case ANSI_VAR_FONT:
      case SYSTEM_FONT:
      case DEVICE_DEFAULT_FONT:
      case SYSTEM_FIXED_FONT:
      case DEFAULT_GUI_FONT:
        state.font = nullptr;
        return;  // the default font takes over
      case DEFAULT_PALETTE:
        return;
      default:
        if (callers_own) PdfDiagnostic("void TPdfDoc::EMRSelectObject( LONG lIndex )", int32_t(stock));
        return;
    }
  }
  PdfHandleEntry* entry = EntryFor(handles, index);
  PdfHandleKind kind = entry != nullptr ? entry->kind : PdfHandleKind::kNone;
  switch (kind) {
    case PdfHandleKind::kFont:
      SelectFont(entry->face, entry->size, entry->bold, entry->italic, entry->underline, entry->strike_out);
      state.font_em = entry->em;
      break;
    case PdfHandleKind::kBrush:
      state.brush_color = entry->color;
      state.brush_style = entry->style;
      state.brush_hatch = entry->hatch;
      break;
    case PdfHandleKind::kPen:
      state.pen_width = entry->width;
      state.pen_style = entry->style;
      state.pen_color = entry->color;
      break;
    default:
      if (callers_own) PdfDiagnostic("void TPdfDoc::EMRSelectObject( LONG lIndex )", int32_t(kind));
      break;
  }
}

void TPdfDoc::EMRCreatePen(const ENHMETARECORD* record) {
  auto* r = As<EMRCREATEPEN>(record);
  PdfHandleEntry* entry = r != nullptr ? EntryFor(handles, r->ihPen) : nullptr;
  if (entry == nullptr) return;
  entry->kind = PdfHandleKind::kPen;
  entry->style = int32_t(r->lopn.lopnStyle & PS_STYLE_MASK);
  entry->width = r->lopn.lopnWidth.x;
  entry->color = r->lopn.lopnColor;
}

void TPdfDoc::EMRExtCreatePen(const ENHMETARECORD* record) {
  auto* r = As<EMREXTCREATEPEN>(record);
  PdfHandleEntry* entry = r != nullptr ? EntryFor(handles, r->ihPen) : nullptr;
  if (entry == nullptr) return;
  entry->kind = PdfHandleKind::kPen;
  entry->style = int32_t(r->elp.elpPenStyle & PS_STYLE_MASK);
  entry->width = int32_t(r->elp.elpWidth);
  entry->color = r->elp.elpColor;
}

void TPdfDoc::EMRCreateBrushIndirect(const ENHMETARECORD* record) {
  auto* r = As<EMRCREATEBRUSHINDIRECT>(record);
  PdfHandleEntry* entry = r != nullptr ? EntryFor(handles, r->ihBrush) : nullptr;
  if (entry == nullptr) return;
  entry->kind = PdfHandleKind::kBrush;
  // Hatches are drawn as patterns; a clear brush paints nothing; other
  // kinds paint their colour.
  entry->style = r->lb.lbStyle == BS_NULL || r->lb.lbStyle == BS_HATCHED ? int32_t(r->lb.lbStyle) : BS_SOLID;
  entry->hatch =
      r->lb.lbStyle == BS_HATCHED && r->lb.lbHatch <= HS_DIAGCROSS ? int32_t(r->lb.lbHatch) : HS_HORIZONTAL;
  entry->color = r->lb.lbColor;
}

namespace {
// A handle-table font entry from a LOGFONT in page units.
void FontEntry(PdfHandleEntry* entry, const LOGFONTW& lf) {
  entry->kind = PdfHandleKind::kFont;
  int i = 0;
  for (; i < 31 && lf.lfFaceName[i] != 0; ++i) entry->face[i] = char(WinAnsiCode(lf.lfFaceName[i]));
  entry->face[i] = 0;
  // The height's magnitude: a positive height asks for a cell of that
  // height, whose size is no less positive (a negative Tf would mirror the
  // text). A height of 0 asks for the font's default size, which is not
  // nothing: 10 points, the size a page starts with.
  double em = lf.lfHeight < 0 ? -double(lf.lfHeight) : double(lf.lfHeight);
  if (em == 0) em = 10 * kUnitsPerPoint;
  entry->em = em;
  // Whole points, in hundredths, within the 32 bits that hold them.
  entry->size = DoubleToInt32(std::round(em / kUnitsPerPoint) * 100.0);
  entry->bold = lf.lfWeight >= FW_SEMIBOLD ? 1 : 0;
  entry->italic = lf.lfItalic != 0 ? 1 : 0;
  entry->underline = lf.lfUnderline != 0 ? 1 : 0;
  entry->strike_out = lf.lfStrikeOut != 0 ? 1 : 0;
}
}  // namespace

void TPdfDoc::EMRExtCreateFontIndirectW(const ENHMETARECORD* record) {
  // The record holds at least a LOGFONTW after the handle.
  if (record->nSize < sizeof(EMR) + sizeof(DWORD) + sizeof(LOGFONTW)) return;
  auto* r = reinterpret_cast<const EMREXTCREATEFONTINDIRECTW*>(record);
  PdfHandleEntry* entry = EntryFor(handles, r->ihFont);
  if (entry != nullptr) FontEntry(entry, r->elfw.elfLogFont);
}

void TPdfDoc::FontFromLogFont(const LOGFONTW& lf) {
  PdfHandleEntry entry{};
  FontEntry(&entry, lf);
  SelectFont(entry.face, entry.size, entry.bold, entry.italic, entry.underline, entry.strike_out);
  state.font_em = entry.em;
}

void TPdfDoc::EnsureFont() {
  if (state.font != nullptr) {
    ListCurrentFont();
    return;
  }
  LOGFONTW lf{};
  if (default_font == nullptr || GetObjectW(default_font, sizeof lf, &lf) == 0) {
    lf = LOGFONTW{};
    lf.lfHeight = -int32_t(std::lround(10 * kUnitsPerPoint));
    lf.lfWeight = FW_NORMAL;
    std::memcpy(lf.lfFaceName, L"Arial", sizeof L"Arial");
  }
  FontFromLogFont(lf);
}

// --- lines and shapes ----------------------------------------------------------------------------

void TPdfDoc::EMRMoveToEx(const ENHMETARECORD* record) {
  auto* r = As<EMRMOVETOEX>(record);
  if (r == nullptr) return;
  current_x = r->ptl.x + state.offset_x;
  current_y = r->ptl.y + state.offset_y;
}

void TPdfDoc::EMRLineTo(const ENHMETARECORD* record) {
  auto* r = As<EMRLINETO>(record);
  if (r == nullptr) return;
  double x = r->ptl.x + state.offset_x, y = r->ptl.y + state.offset_y;
  if (PenDraws(state)) {
    Mixed(*this, [&] {
      OutStroke(state.pen_color);
      OutLineWidth();
      OutDash();
      OutPoint(current_x, current_y);
      Out(" m\r\n");
      OutPoint(x, y);
      Out(" l\r\nS\r\n");
    });
  }
  current_x = x;
  current_y = y;
}

namespace {
// The painting operator of a closed path by what the pen and brush draw.
const char* PaintOperator(const PdfDrawState& s) {
  bool stroke = PenDraws(s), fill = BrushFills(s);
  return stroke && fill ? "B\r\n" : fill ? "f\r\n" : stroke ? "S\r\n" : "n\r\n";
}
}  // namespace

// Fills and outlines a closed path that `path` writes: a hatch on an
// opaque background first gets the background colour under it.
template <class Path>
void Paint(TPdfDoc& doc, Path path) {
  Mixed(doc, [&] {
    const PdfDrawState& s = doc.state;
    if (s.brush_style == BS_HATCHED && s.background_mode == OPAQUE) {
      doc.OutFill(s.background_color);
      path();
      doc.Out("f\r\n");
    }
    doc.OutStroke(s.pen_color);
    doc.OutLineWidth();
    doc.OutDash();
    doc.OutBrush();
    path();
    doc.Out(PaintOperator(s));
  });
}

void TPdfDoc::OutBrush() {
  if (state.brush_style != BS_HATCHED) {
    OutFill(state.brush_color);
    return;
  }
  Out("/Pattern cs\r\n/");
  Out(HatchPattern(state.brush_hatch, state.brush_color));
  Out(" scn\r\n");
}

void TPdfDoc::EMRRectangle(const ENHMETARECORD* record) {
  auto* r = As<EMRRECTANGLE>(record);
  if (r == nullptr || (!PenDraws(state) && !BrushFills(state))) return;
  Paint(*this, [&] { OutRect(r->rclBox.left, r->rclBox.top, r->rclBox.right, r->rclBox.bottom); });
}

void TPdfDoc::EMREllipse(const ENHMETARECORD* record) {
  auto* r = As<EMRELLIPSE>(record);
  if (r == nullptr || (!PenDraws(state) && !BrushFills(state))) return;
  const RECTL& b = r->rclBox;
  // Halves (integer division) of spans that may pass 32 bits.
  const int64_t half_width = (int64_t(b.right) - b.left) / 2, half_height = (int64_t(b.bottom) - b.top) / 2;
  const auto rx = double(half_width), ry = double(half_height);
  double cx = b.left + state.offset_x + rx, cy = b.top + state.offset_y + ry;
  constexpr double k = 0.5522847498;
  const double curves[4][6] = {
      {cx + rx, cy + k * ry, cx + k * rx, cy + ry, cx, cy + ry},
      {cx - k * rx, cy + ry, cx - rx, cy + k * ry, cx - rx, cy},
      {cx - rx, cy - k * ry, cx - k * rx, cy - ry, cx, cy - ry},
      {cx + k * rx, cy - ry, cx + rx, cy - k * ry, cx + rx, cy},
  };
  Paint(*this, [&] {
    OutPoint(cx + rx, cy);
    Out(" m\r\n");
    for (const auto& c : curves) {
      OutPoint(c[0], c[1]);
      Out(" ");
      OutPoint(c[2], c[3]);
      Out(" ");
      OutPoint(c[4], c[5]);
      Out(" c\r\n");
    }
  });
}

void TPdfDoc::FillBox(double left, double top, double right, double bottom, uint32_t color) {
  OutFill(color);
  OutNumber(left / kUnitsPerPoint);
  Out(" ");
  OutNumber(page_height - top / kUnitsPerPoint);
  Out(" ");
  OutNumber((right - left) / kUnitsPerPoint);
  Out(" ");
  OutNumber((top - bottom) / kUnitsPerPoint);
  Out(" re\r\nf\r\n");
}

// --- state stack and transforms ------------------------------------------------------------------

void TPdfDoc::EMRSaveDC() {
  auto* copy = static_cast<PdfDrawState*>(MemAlloc(sizeof(PdfDrawState)));
  *copy = state;
  saved_states->Add(copy);
}

void TPdfDoc::EMRRestoreDC(const ENHMETARECORD* record) {
  auto* r = As<EMRRESTOREDC>(record);
  if (r == nullptr || r->iRelative != -1 || saved_states->count == 0) return;
  auto* copy = static_cast<PdfDrawState*>(saved_states->Last());
  saved_states->Delete(saved_states->count - 1);
  state = *copy;
  MemFree(copy);
  ListCurrentFont();
}

void TPdfDoc::EMRSetWorldTransform(const ENHMETARECORD* record) {
  auto* r = As<EMRSETWORLDTRANSFORM>(record);
  if (r == nullptr) return;
  state.offset_x = r->xform.eDx;
  state.offset_y = r->xform.eDy;
}

void TPdfDoc::EMRModifyWorldTransform(const ENHMETARECORD* record) {
  auto* r = As<EMRMODIFYWORLDTRANSFORM>(record);
  if (r == nullptr) return;
  switch (r->iMode) {
    case MWT_IDENTITY:
      state.offset_x = state.offset_y = 0;
      break;
    case MWT_LEFTMULTIPLY:
    case MWT_RIGHTMULTIPLY:
      state.offset_x += r->xform.eDx;
      state.offset_y += r->xform.eDy;
      break;
    default:  // MWT_SET and any other mode: the transform's translation
      state.offset_x = r->xform.eDx;
      state.offset_y = r->xform.eDy;
      break;
  }
}

// --- text ----------------------------------------------------------------------------------------

void TPdfDoc::EMRExtTextOutW(const ENHMETARECORD* record) {
  auto* r = As<EMREXTTEXTOUTW>(record);
  if (r != nullptr) TextRecord(r->emrtext, record->iType == EMR_EXTTEXTOUTA, record);
}

void TPdfDoc::EMRPolyTextOut(const ENHMETARECORD* record) {
  auto* r = As<EMRPOLYTEXTOUTW>(record);
  if (r == nullptr || r->cStrings <= 0) return;
  size_t first = offsetof(EMRPOLYTEXTOUTW, aemrtext);
  for (LONG i = 0; i < r->cStrings; ++i) {
    if (first + (size_t(i) + 1) * sizeof(EMRTEXT) > record->nSize) return;
    TextRecord(r->aemrtext[i], record->iType == EMR_POLYTEXTOUTA, record);
  }
}

void TPdfDoc::EMRSmallTextOut(const ENHMETARECORD* record) {
  auto* r = As<SmallTextOutRecord>(record);
  if (r == nullptr) return;
  EMRTEXT t{};
  t.ptlReference = POINTL{r->x, r->y};
  t.nChars = r->count;
  t.fOptions = r->options & ~(kNoRect | kSmallChars);
  uint32_t at = sizeof(SmallTextOutRecord);
  if ((r->options & kNoRect) == 0) {
    const uint8_t* rect = Inside(record, at, sizeof(RECTL));
    if (rect == nullptr) return;
    std::memcpy(&t.rcl, rect, sizeof(RECTL));
    at += sizeof(RECTL);
  }
  t.offString = at;
  TextUnits units(*this, t, (r->options & kSmallChars) != 0 ? TextUnits::kLatin1 : TextUnits::kWide, record);
  if (units.get() != nullptr) TextRun(t, units.get(), t.nChars, record);
}

// The characters of a text record as UTF-16 units, whatever the record
// holds: ANSI or Latin-1 bytes, UTF-16, or the glyphs of the current font,
// which map back through the font's character map (a glyph of no
// character of the encoding becomes 0, drawn as nothing).
TPdfDoc::TextUnits::TextUnits(TPdfDoc& doc, const EMRTEXT& t, Form form, const ENHMETARECORD* record) {
  uint32_t n = t.nChars;
  if (n == 0 || n > record->nSize) return;
  bool bytes = form != kWide;
  const uint8_t* raw = Inside(record, t.offString, bytes ? n : n * 2);
  if (raw == nullptr) return;
  units_ = static_cast<wchar_t*>(MemAlloc(n * sizeof(wchar_t)));
  bool glyphs = (t.fOptions & ETO_GLYPH_INDEX) != 0;
  if (glyphs) doc.EnsureFont();
  for (uint32_t i = 0; i < n; ++i) {
    uint16_t value = bytes ? raw[i] : uint16_t(raw[2 * i] | raw[2 * i + 1] << 8);
    if (glyphs) {
      uint8_t code = doc.state.font->CodeOfGlyph(value);
      units_[i] = code != 0 ? WinAnsiUnit(code) : 0;
    } else if (form == kAnsi) {
      char c = char(value);
      if (MultiByteToWideChar(CP_ACP, 0, &c, 1, units_ + i, 1) != 1) units_[i] = L'?';
    } else {
      units_[i] = wchar_t(value);
    }
  }
}

TPdfDoc::TextUnits::~TextUnits() { MemFree(units_); }

void TPdfDoc::TextRecord(const EMRTEXT& t, bool ansi, const ENHMETARECORD* record) {
  double ox = state.offset_x, oy = state.offset_y;
  if ((t.fOptions & ETO_OPAQUE) != 0 && t.rcl.right > t.rcl.left && t.rcl.bottom > t.rcl.top) {
    FillBox(t.rcl.left + ox, t.rcl.top + oy, t.rcl.right + ox, t.rcl.bottom + oy, state.background_color);
  }
  // Glyph indexes are 16-bit whatever the record's kind.
  bool glyphs = (t.fOptions & ETO_GLYPH_INDEX) != 0;
  TextUnits units(*this, t, ansi && !glyphs ? TextUnits::kAnsi : TextUnits::kWide, record);
  if (units.get() != nullptr) TextRun(t, units.get(), t.nChars, record);
}

void TPdfDoc::TextRun(const EMRTEXT& t, const wchar_t* units, uint32_t n, const ENHMETARECORD* record) {
  double ox = state.offset_x, oy = state.offset_y;
  uint32_t stride = (t.fOptions & ETO_PDY) != 0 ? 2 : 1;
  auto* dx = uint64_t(n) * 4 * stride <= record->nSize
                 ? reinterpret_cast<const int32_t*>(Inside(record, t.offDx, n * 4 * stride))
                 : nullptr;
  // Text drawn before any font was selected has the advances of the
  // system's font; it is written in the default font, with that font's.
  if (state.font == nullptr) dx = nullptr;
  EnsureFont();
  TPdfFont* font = state.font;
  double em = state.font_em;
  auto* widths = static_cast<TPdfArray*>(font->ValueByName("Widths"));
  auto natural = [&](uint32_t i) -> double {
    uint8_t code = WinAnsiCode(units[i]);
    if (code < kFirstChar) return 0;
    // As wide as the glyph is drawn, at the size written in Tf.
    return static_cast<TPdfNumber*>(widths->ItemAt(code - kFirstChar))->value * state.font_size / 100.0 *
           kUnitsPerPoint / 1000.0;
  };
  // Justification (SetTextJustification) spreads its extra width over the
  // blanks, unless the recorded advances hold it already.
  int32_t breaks = 0;
  for (uint32_t i = 0; i < n; ++i) breaks += units[i] == L' ';
  int32_t extra = state.break_count > 0 && breaks > 0 ? state.break_extra : 0;
  int32_t per_break = extra / (state.break_count > 0 ? state.break_count : 1);
  int32_t remainder = extra - per_break * (state.break_count > 0 ? state.break_count : 1);
  if (extra > 0 && dx != nullptr) {
    for (uint32_t i = 0; i < n; ++i) {
      if (units[i] == L' ' && dx[i * stride] >= natural(i) + per_break / 2.0) extra = 0;  // already justified
    }
  }
  auto advance = [&](uint32_t i) -> double {
    double a = dx != nullptr ? dx[i * stride] : natural(i);
    if (extra > 0 && units[i] == L' ') {
      int32_t nth = 0;  // blanks before this one
      for (uint32_t j = 0; j < i; ++j) nth += units[j] == L' ';
      a += per_break + (nth < remainder ? 1 : 0);
    }
    return a;
  };
  double total = 0;
  for (uint32_t i = 0; i < n; ++i) total += advance(i);

  // The start of the text and its baseline, by the text alignment.
  double x = t.ptlReference.x + ox;
  if ((state.text_align & TA_CENTER) == TA_CENTER) {
    x -= total / 2;
  } else if ((state.text_align & TA_RIGHT) != 0) {
    x -= total;
  }
  double baseline = t.ptlReference.y + oy;
  if ((state.text_align & TA_BASELINE) == TA_BASELINE) {
    // already there
  } else if ((state.text_align & TA_BOTTOM) != 0) {
    baseline -= font->cell_descent * em / 1000.0;
  } else {
    baseline += font->cell_ascent * em / 1000.0;
  }

  Out("q\r\n");
  if ((t.fOptions & ETO_CLIPPED) != 0) {
    OutNumber((t.rcl.left + ox) / kUnitsPerPoint);
    Out(" ");
    OutNumber(page_height - (t.rcl.top + oy) / kUnitsPerPoint);
    Out(" ");
    OutNumber((double(t.rcl.right) - t.rcl.left) / kUnitsPerPoint);
    Out(" ");
    OutNumber((double(t.rcl.top) - t.rcl.bottom) / kUnitsPerPoint);
    Out(" re\r\nW\r\nn\r\n");
  }
  OutFill(state.text_color);
  Out("BT\r\n/");
  Out(font->resource_name->name);
  Out(" ");
  char size[16];
  int whole = state.font_size / 100, hundredths = state.font_size % 100;
  int length = hundredths == 0 ? wsprintfA(size, "%d", whole) : wsprintfA(size, "%d.%02d", whole, hundredths);
  Out(std::string_view(size, size_t(length)));
  Out(" Tf\r\n");
  for (uint32_t i = 0; i < n; ++i) {
    if (i == 0) {
      OutPoint(x, baseline);
    } else {
      OutNumber(advance(i - 1) / kUnitsPerPoint);
      Out(" ");
      OutNumber(0);
    }
    Out(" Td\r\n");
    if (units[i] == 0) continue;  // a glyph of no character: its advance only
    Out("(");
    uint8_t c = WinAnsiCode(units[i]);
    if (c == '(' || c == ')' || c == '\\') {
      char escaped[2] = {'\\', char(c)};
      Out(std::string_view(escaped, 2));
    } else if (c < 32) {
      char octal[4] = {'\\', char('0' + (c >> 6)), char('0' + ((c >> 3) & 7)), char('0' + (c & 7))};
      Out(std::string_view(octal, 4));
    } else {
      char plain = char(c);
      Out(std::string_view(&plain, 1));
    }
    Out(") Tj\r\n");
  }
  Out("ET\r\nQ\r\n");

  // Underline and strike-out bars, from the font's own metrics.
  if (state.underline) {
    double top = baseline - font->underline_top * em / 1000.0;
    FillBox(x, top, x + total, top + font->underline_size * em / 1000.0, state.text_color);
  }
  if (state.strike_out) {
    double top = baseline - font->strike_top * em / 1000.0;
    FillBox(x, top, x + total, top + font->strike_size * em / 1000.0, state.text_color);
  }
}

// --- the export ----------------------------------------------------------------------------------

bool SaveAsPdf(const PdfExportJob& job) {
  if (job.file_name == nullptr || job.file_name[0] == 0) return false;
  // A file that cannot be created is known before any page is converted.
  FHANDLE probe = FileCreate(job.file_name, 0);
  if (probe == kNoHandle) return false;
  (void)FileClose(probe);
  TPdfDoc* doc = ObjMake<TPdfDoc>();
  doc->producer = job.creator != nullptr ? job.creator : "";
  doc->Init(nullptr);
  doc->info->AddString("Creator", doc->producer);
  doc->info->AddString("Title", job.title != nullptr ? job.title : "");
  doc->SetFileName(job.file_name);
  doc->default_font = job.default_font;
  for (const PdfPageSource& page : job.pages) {
    if (job.pump != nullptr) job.pump();
    doc->SetCustomSize(page.width_mm, page.height_mm);
    doc->AddPage(page.paper_code, page.landscape != 0);
    doc->ConvertPage(page.metafile, page.callers_own);
  }
  bool written = doc->SaveToFile();
  ObjDelete(doc);
  return written;
}

}  // namespace lv
