// Natives that the printer tests use to look inside: the recorded pages
// (their count, frames and drawing records) and a print job with a given
// range, copies and collation, as the print dialog would ask for.
#include <windows.h>
// the dialog control ids need the types of windows.h first
#include <dlgs.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "../support/bmp_file.h"
#include "gui/forms/application.h"
#include "print/printer.h"
#include "vm/api.h"

namespace lv {

namespace {

// The record that Wine leaves for SetTextJustification, which the
// toolchain's headers do not name.
constexpr DWORD kEmrSetTextJustification = 120;
struct JustificationRecord {
  EMR emr;
  INT break_extra;
  INT break_count;
};

// One text per record of interest, kept while the page is enumerated,
// with the kind of each object-table entry and the entry of each kind
// that is selected, so that deleting a selected object shows.
enum class ObjectKind : uint8_t { kNone, kBrush, kPen, kFont };
constexpr DWORD kTableSlots = 256;
struct RecordLines {
  Item* array;
  ObjectKind kinds[kTableSlots] = {};
  DWORD selected[4] = {};  // by kind; 0 for none (entry 0 is the metafile itself)
};

void Created(RecordLines& lines, DWORD slot, ObjectKind kind) {
  if (slot < kTableSlots) lines.kinds[slot] = kind;
}

void AddLine(RecordLines& lines, const char* text) {
  Item line;
  StringNew(&line, text);
  (void)ArrayGrowBy(lines.array, 1);
  (void)ArraySet(lines.array, ArrayLen(lines.array), &line);
}

// Text of an EMR_EXTTEXTOUTW record: ASCII as it is, anything else as \xHH.
void WideText(const EMREXTTEXTOUTW* r, char* out, size_t size) {
  auto* chars = reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(r) + r->emrtext.offString);
  size_t k = 0;
  for (DWORD i = 0; i < r->emrtext.nChars && k + 5 < size; ++i) {
    WCHAR c = chars[i];
    if (c >= 0x20 && c < 0x7F) {
      out[k++] = char(c);
    } else {
      k += size_t(std::snprintf(out + k, size - k, "\\x%02X", unsigned(c)));
    }
  }
  out[k] = '\0';
}

int CALLBACK Describe(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM data) {
  auto& lines = *reinterpret_cast<RecordLines*>(data);
  char text[512];
  char chars[256];
  switch (record->iType) {
    case EMR_HEADER: {
      auto* r = reinterpret_cast<const ENHMETAHEADER*>(record);
      std::snprintf(text, sizeof text, "frame %s", r->rclFrame.right > r->rclFrame.bottom ? "wide" : "tall");
      break;
    }
    case EMR_RECTANGLE: {
      auto* r = reinterpret_cast<const EMRRECTANGLE*>(record);
      std::snprintf(text, sizeof text, "box %ld %ld %ld %ld", r->rclBox.left, r->rclBox.top, r->rclBox.right,
                    r->rclBox.bottom);
      break;
    }
    case EMR_MOVETOEX: {
      auto* r = reinterpret_cast<const EMRMOVETOEX*>(record);
      std::snprintf(text, sizeof text, "move %ld %ld", r->ptl.x, r->ptl.y);
      break;
    }
    case EMR_LINETO: {
      auto* r = reinterpret_cast<const EMRLINETO*>(record);
      std::snprintf(text, sizeof text, "line %ld %ld", r->ptl.x, r->ptl.y);
      break;
    }
    case EMR_EXTTEXTOUTW: {
      auto* r = reinterpret_cast<const EMREXTTEXTOUTW*>(record);
      WideText(r, chars, sizeof chars);
      // Whether the recorded advances fill the box: justified text does.
      long advances = 0;
      if (r->emrtext.offDx != 0) {
        auto* dx = reinterpret_cast<const INT*>(reinterpret_cast<const BYTE*>(r) + r->emrtext.offDx);
        for (DWORD i = 0; i < r->emrtext.nChars; ++i) advances += dx[i];
      }
      bool fills = advances == r->emrtext.rcl.right - r->emrtext.rcl.left;
      std::snprintf(text, sizeof text, "text \"%s\" at %ld %ld%s%s clip %ld %ld %ld %ld%s", chars,
                    r->emrtext.ptlReference.x, r->emrtext.ptlReference.y,
                    (r->emrtext.fOptions & ETO_OPAQUE) != 0 ? " opaque" : "",
                    (r->emrtext.fOptions & ETO_CLIPPED) != 0 ? " clipped" : "", r->emrtext.rcl.left,
                    r->emrtext.rcl.top, r->emrtext.rcl.right, r->emrtext.rcl.bottom, fills ? " filled" : "");
      break;
    }
    case EMR_SETTEXTALIGN: {
      auto* r = reinterpret_cast<const EMRSETTEXTALIGN*>(record);
      const char* name = (r->iMode & TA_CENTER) == TA_CENTER ? "centre"
                         : (r->iMode & TA_RIGHT) != 0        ? "right"
                                                             : "left";
      std::snprintf(text, sizeof text, "align %s", name);
      break;
    }
    case EMR_SETBKMODE: {
      auto* r = reinterpret_cast<const EMRSETBKMODE*>(record);
      std::snprintf(text, sizeof text, "background %s", r->iMode == TRANSPARENT ? "transparent" : "opaque");
      break;
    }
    case EMR_SETBKCOLOR: {
      auto* r = reinterpret_cast<const EMRSETBKCOLOR*>(record);
      std::snprintf(text, sizeof text, "background colour %06lX", r->crColor);
      break;
    }
    case EMR_SETTEXTCOLOR: {
      auto* r = reinterpret_cast<const EMRSETTEXTCOLOR*>(record);
      std::snprintf(text, sizeof text, "text colour %06lX", r->crColor);
      break;
    }
    case EMR_CREATEBRUSHINDIRECT: {
      auto* r = reinterpret_cast<const EMRCREATEBRUSHINDIRECT*>(record);
      Created(lines, r->ihBrush, ObjectKind::kBrush);
      std::snprintf(text, sizeof text, "brush %06lX style %u", r->lb.lbColor, r->lb.lbStyle);
      break;
    }
    case EMR_CREATEPEN: {
      auto* r = reinterpret_cast<const EMRCREATEPEN*>(record);
      Created(lines, r->ihPen, ObjectKind::kPen);
      std::snprintf(text, sizeof text, "pen %06lX width %ld style %u", r->lopn.lopnColor, r->lopn.lopnWidth.x,
                    r->lopn.lopnStyle);
      break;
    }
    case EMR_EXTCREATEFONTINDIRECTW: {
      auto* r = reinterpret_cast<const EMREXTCREATEFONTINDIRECTW*>(record);
      Created(lines, r->ihFont, ObjectKind::kFont);
      const LOGFONTW& f = r->elfw.elfLogFont;
      char face[LF_FACESIZE + 1] = {};
      for (int i = 0; i < LF_FACESIZE && f.lfFaceName[i] != 0; ++i) face[i] = char(f.lfFaceName[i]);
      std::snprintf(text, sizeof text, "font %s height %ld%s%s%s%s", face, f.lfHeight,
                    f.lfWeight >= FW_BOLD ? " bold" : "", f.lfItalic ? " italic" : "",
                    f.lfUnderline ? " underline" : "", f.lfStrikeOut ? " strikeout" : "");
      break;
    }
    case EMR_STRETCHBLT: {
      auto* r = reinterpret_cast<const EMRSTRETCHBLT*>(record);
      const char* op = r->dwRop == SRCAND ? " and" : r->dwRop == SRCINVERT ? " xor" : "";
      std::snprintf(text, sizeof text, "bitmap %ld %ld %ld %ld from %ldx%ld%s", r->xDest, r->yDest, r->cxDest,
                    r->cyDest, r->cxSrc, r->cySrc, op);
      break;
    }
    case kEmrSetTextJustification: {
      auto* r = reinterpret_cast<const JustificationRecord*>(record);
      std::snprintf(text, sizeof text, "justify %d over %d", r->break_extra, r->break_count);
      break;
    }
    case EMR_SELECTOBJECT: {
      DWORD slot = reinterpret_cast<const EMRSELECTOBJECT*>(record)->ihObject;
      if (slot < kTableSlots && lines.kinds[slot] != ObjectKind::kNone)
        lines.selected[size_t(lines.kinds[slot])] = slot;
      std::snprintf(text, sizeof text, "select");
      break;
    }
    case EMR_DELETEOBJECT: {
      DWORD slot = reinterpret_cast<const EMRDELETEOBJECT*>(record)->ihObject;
      bool in_use = slot < kTableSlots && lines.kinds[slot] != ObjectKind::kNone &&
                    lines.selected[size_t(lines.kinds[slot])] == slot;
      if (slot < kTableSlots) lines.kinds[slot] = ObjectKind::kNone;
      std::snprintf(text, sizeof text, "delete%s", in_use ? " while selected" : "");
      break;
    }
    case EMR_EOF:
      std::snprintf(text, sizeof text, "end");
      break;
    default:
      std::snprintf(text, sizeof text, "record %lu", record->iType);
      break;
  }
  AddLine(lines, text);
  return 1;
}

// The print dialog's answer, given before Print and carried out by a
// thread timer once the dialog shows: what it showed is kept for
// TestPrintDialogSeen.
char g_answer[256];
char g_seen[256];
UINT_PTR g_answer_timer = 0;

// The value of "key=" in the answer, or null.
const char* AnswerValue(const char* key, char* out, size_t size) {
  size_t n = std::strlen(key);
  for (const char* p = g_answer; *p != '\0';) {
    const char* end = std::strchr(p, ';');
    size_t len = end != nullptr ? size_t(end - p) : std::strlen(p);
    if (len > n && std::strncmp(p, key, n) == 0 && p[n] == '=') {
      size_t k = len - n - 1 < size - 1 ? len - n - 1 : size - 1;
      std::memcpy(out, p + n + 1, k);
      out[k] = '\0';
      return out;
    }
    p += len + (end != nullptr ? 1 : 0);
  }
  return nullptr;
}

BOOL CALLBACK FindPrintDialog(HWND window, LPARAM found) {
  char name[16] = {};
  GetClassNameA(window, name, sizeof name);
  if (std::strcmp(name, "#32770") == 0 && IsWindowVisible(window) && GetDlgItem(window, edt3) != nullptr) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

// The dialog's window, as it shows on the screen, into print-dialog.bmp
// in the folder that LV_SNAPSHOTS names; nothing without it.
void Snapshot(HWND window) {
  char file[MAX_PATH] = {};
  DWORD n = GetEnvironmentVariableA("LV_SNAPSHOTS", file, MAX_PATH - 32);
  RECT r{};
  if (n == 0 || n >= MAX_PATH - 32 || GetWindowRect(window, &r) == 0) return;
  lstrcatA(file, "\\print-dialog.bmp");
  (void)lv::test::SaveScreenBmp(r, file);
}

// What the dialog shows: the printer, the range, the copies and collation.
void DescribeDialog(HWND dialog, char* out, size_t size) {
  char printer[128] = {};
  HWND combo = GetDlgItem(dialog, cmb4);
  LRESULT i = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  if (i >= 0 && SendMessageA(combo, CB_GETLBTEXTLEN, WPARAM(i), 0) < LRESULT(sizeof printer))
    SendMessageA(combo, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(printer));
  char range[48];
  if (IsDlgButtonChecked(dialog, rad3) == BST_CHECKED) {
    std::snprintf(range, sizeof range, "pages %u to %u", GetDlgItemInt(dialog, edt1, nullptr, FALSE),
                  GetDlgItemInt(dialog, edt2, nullptr, FALSE));
  } else {
    std::snprintf(range, sizeof range, "%s", IsDlgButtonChecked(dialog, rad1) == BST_CHECKED ? "all" : "?");
  }
  std::snprintf(out, size, "%s, %s, %u copies%s", printer, range, GetDlgItemInt(dialog, edt3, nullptr, FALSE),
                IsDlgButtonChecked(dialog, chx2) == BST_CHECKED ? ", collated" : "");
}

void CALLBACK AnswerPrintDialog(HWND, UINT, UINT_PTR, DWORD) {
  HWND dialog = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), &FindPrintDialog, reinterpret_cast<LPARAM>(&dialog));
  if (dialog == nullptr) return;
  KillTimer(nullptr, g_answer_timer);
  g_answer_timer = 0;
  DescribeDialog(dialog, g_seen, sizeof g_seen);
  Snapshot(dialog);
  char value[128];
  if (AnswerValue("printer", value, sizeof value) != nullptr) {
    HWND combo = GetDlgItem(dialog, cmb4);
    SendMessageA(combo, CB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(value));
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(cmb4, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
  }
  if (AnswerValue("pages", value, sizeof value) != nullptr) {
    SendDlgItemMessageA(dialog, rad1, BM_SETCHECK, BST_UNCHECKED, 0);
    SendDlgItemMessageA(dialog, rad3, BM_SETCHECK, BST_CHECKED, 0);
    char* dash = std::strchr(value, '-');
    if (dash != nullptr) *dash = '\0';
    SetDlgItemTextA(dialog, edt1, value);
    SetDlgItemTextA(dialog, edt2, dash != nullptr ? dash + 1 : value);
  }
  if (AnswerValue("copies", value, sizeof value) != nullptr) SetDlgItemTextA(dialog, edt3, value);
  if (AnswerValue("collate", value, sizeof value) != nullptr)
    SendDlgItemMessageA(dialog, chx2, BM_SETCHECK, value[0] == '1' ? BST_CHECKED : BST_UNCHECKED, 0);
  int button = AnswerValue("button", value, sizeof value) != nullptr ? std::atoi(value) : IDOK;
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
}

}  // namespace

// (cAnswer): the next print dialog is answered once it shows. cAnswer
// holds "key=value" pairs separated by ";": printer=NAME chooses a printer,
// pages=F-T a range, copies=N, collate=0|1, button=1 (OK, the default) or
// 2 (Cancel).
void TestAnswerPrintDialog() {
  lstrcpynA(g_answer, ParamStr(1), sizeof g_answer);
  g_seen[0] = '\0';
  if (g_answer_timer == 0) g_answer_timer = SetTimer(nullptr, 0, 50, &AnswerPrintDialog);
}

// () -> what the last answered print dialog showed: its printer, range,
// copies and collation; "" when none showed.
void TestPrintDialogSeen() { RetString(g_seen); }

// () -> the number of recorded pages.
void TestPageCount() { RetLong(g_printer != nullptr ? g_printer->PageCount() : 0); }

// (nPage) -> the records of a recorded page, one text each.
void TestPageRecords() {
  (void)RetArray(0);
  if (g_printer == nullptr) return;
  HENHMETAFILE page = g_printer->Page(ParamLong(1) - 1);
  if (page == nullptr) return;
  TempItem array(ReturnItem());
  RecordLines lines{array.get()};
  EnumEnhMetaFile(nullptr, page, &Describe, &lines, nullptr);
  RetItem(array.get());
}

// (lNT) -> the printer's list loaded again as an application that
// reports Windows NT (lNT) or not would list it, joined by ", ".
void TestReloadPrinters() {
  if (g_printer == nullptr || Application == nullptr) return RetString("no application");
  bool was = Application->is_windows_nt;
  Application->is_windows_nt = ParamLogical(1) != 0;
  g_printer->LoadPrinterList();
  Application->is_windows_nt = was;
  char out[512] = {};
  for (int32_t i = 0; i < g_printer->printer_names->count; ++i) {
    if (i > 0) std::strncat(out, ", ", sizeof out - std::strlen(out) - 1);
    std::strncat(out, g_printer->printer_names->Get(i), sizeof out - std::strlen(out) - 1);
  }
  RetString(out);
}

// (lAll, nFrom, nTo, nCopies, lCollate): prints as the dialog would ask.
void TestPrintRange() {
  if (g_printer == nullptr) return;
  PrintRange range;
  range.all_pages = ParamLogical(1) != 0;
  range.from_page = ParamLong(2);
  range.to_page = ParamLong(3);
  range.copies = ParamLong(4);
  range.collate = ParamLogical(5) != 0;
  PrintJob(*g_printer, range);
}

// (nWidth, nHeight) -> a bitmap handle: red left half, blue right half.
void TestBitmap() {
  int w = ParamLong(1);
  int h = ParamLong(2);
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT left = {0, 0, w / 2, h};
  RECT right = {w / 2, 0, w, h};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  FillRect(dc, &left, red);
  FillRect(dc, &right, blue);
  SelectObject(dc, old);
  DeleteObject(red);
  DeleteObject(blue);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  ReturnItem()->SetDouble(double(reinterpret_cast<uintptr_t>(bitmap)), 20, 0);
}

// () -> the system's application icon.
void TestIcon() {
  ReturnItem()->SetDouble(double(reinterpret_cast<uintptr_t>(LoadIconA(nullptr, IDI_APPLICATION))), 20, 0);
}

// (cText) -> its width in page units with the open page's font.
void TestTextWidth() {
  SIZE size = {};
  if (g_printer != nullptr && g_printer->handle != nullptr)
    (void)GetTextExtentPoint32A(g_printer->handle, ParamStr(1), int(ParamStrLen(1)), &size);
  RetLong(size.cx);
}

// (nDC): the caller's own drawing, a rectangle, on a DC from BeginEnhHandle.
void TestDrawOn() {
  HDC dc = reinterpret_cast<HDC>(uintptr_t(uint64_t(ParamDouble(1))));
  Rectangle(dc, 10, 20, 30, 40);
}

// () -> the settings of the DEVMODE that the print dialog would get: the
// paper fields set, then the paper code or the custom size in tenths of a
// millimetre, and the orientation; "none" without a printer.
void TestDevMode() {
  HGLOBAL block = g_printer != nullptr ? g_printer->CopyDevMode() : nullptr;
  auto* mode = block != nullptr ? static_cast<DEVMODEA*>(GlobalLock(block)) : nullptr;
  if (mode == nullptr) return RetString("none");
  char text[160];
  std::snprintf(text, sizeof text, "%s%s%s paper %d width %d length %d orientation %d",
                (mode->dmFields & DM_PAPERSIZE) != 0 ? "size " : "",
                (mode->dmFields & DM_PAPERWIDTH) != 0 ? "width " : "",
                (mode->dmFields & DM_PAPERLENGTH) != 0 ? "length " : "", mode->dmPaperSize,
                mode->dmPaperWidth, mode->dmPaperLength, mode->dmOrientation);
  GlobalUnlock(block);
  GlobalFree(block);
  RetString(text);
}

// (cFrom, cTo) -> .T. when the file was moved (replacing cTo).
void TestMoveFile() {
  RetLogical(MoveFileExA(ParamStr(1), ParamStr(2), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED) ? 1
                                                                                                      : 0);
}

}  // namespace lv
