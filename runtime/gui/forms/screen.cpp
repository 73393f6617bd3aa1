// TScreen: display metrics, font families, the cursor table, the menu and
// hint fonts, and the list of forms.
#include "gui/forms/screen.h"

#include "gui/controls/wincontrol.h"
#include "gui/core/messages.h"
#include "gui/forms/application.h"
#include "gui/forms/form.h"
#include "gui/graphics/graphic.h"
#include "gui/timer/timer.h"
#include "vm/api.h"
#include "vm/gc.h"

namespace lv {

// Gathers display data once and serves it to native and xBase code. Init loads the cursors, font
// families, pixel scale, menu and hint fonts and check mark, and later calls read those stored
// values; screen size and work area are instead asked of the system on each read. The getters copy
// a list into an array built for that call. Destroy sets the lists to null, and the methods on
// forms and cursors test for that, so a late call finds no list instead of a freed one.
TScreen* Screen = nullptr;

namespace {

// The cursor table, in its order: id, then the system cursor (null: none),
// or the program's own resource for the hand.
struct CursorEntry {
  int32_t id;
  const char* system;  // MAKEINTRESOURCE id of a system cursor
  const char* own;     // name of one of the program's cursor resources
};
// Ids have gaps (-11 is followed by -18), so a cursor is found by searching for its id, not by
// using the id as an index. The arrow must stay first, because CursorHandle falls back to entry 0.
const CursorEntry kCursors[] = {
    {0, IDC_ARROW, nullptr},     {-1, nullptr, nullptr},          {-2, IDC_ARROW, nullptr},
    {-3, IDC_CROSS, nullptr},    {-4, IDC_IBEAM, nullptr},        {-5, IDC_SIZEALL, nullptr},
    {-6, IDC_SIZENESW, nullptr}, {-7, IDC_SIZENS, nullptr},       {-8, IDC_SIZENWSE, nullptr},
    {-9, IDC_SIZEWE, nullptr},   {-10, IDC_UPARROW, nullptr},     {-11, IDC_WAIT, nullptr},
    {-18, IDC_NO, nullptr},      {-19, IDC_APPSTARTING, nullptr}, {-21, nullptr, "crHandPoint"},
};

// The size field of the NONCLIENTMETRICS record the screen asks for: the
// record without the padded border width of later systems.
constexpr UINT kNonClientMetricsSize = 344;
constexpr WORD kCheckBitmap = 32760;  // OBM_CHECK, the system's check mark

// Enumeration callback: `list` is the TTextList passed as LPARAM. Returning 1 asks for the next
// family; 0 would end the enumeration early.
int CALLBACK AddFamily(const LOGFONTA* font, const TEXTMETRICA*, DWORD type, LPARAM list) {
  (void)type;
  reinterpret_cast<TTextList*>(list)->Add(font->lfFaceName);
  return 1;
}

int CALLBACK AddTrueTypeFamily(const LOGFONTA* font, const TEXTMETRICA*, DWORD type, LPARAM list) {
  // `type` is a set of flags, so the bit is tested instead of the whole value. A family that is
  // skipped still returns 1 to keep the enumeration going.
  if ((type & TRUETYPE_FONTTYPE) != 0) reinterpret_cast<TTextList*>(list)->Add(font->lfFaceName);
  return 1;
}

TTextList* NewTextList() {
  TTextList* list = ObjMake<TTextList>();
  list->Init(nullptr);
  return list;
}

TItemList* NewItemList() {
  TItemList* list = ObjMake<TItemList>();
  list->Init(nullptr);
  return list;
}

// Makes an array of the list's length the return value, then fills it in place through ReturnItem.
// xBase arrays count from 1, so list entry 0 goes to element 1. A null list gives an empty array.
void ReturnTexts(TTextList* list) {
  int32_t n = list != nullptr ? list->count : 0;
  (void)RetArray(uint32_t(n));
  for (int32_t i = 0; i < n; ++i) {
    const char* text = list->Get(i);
    ArraySetStringLen(ReturnItem(), uint32_t(i + 1), text, uint32_t(lstrlenA(text)));
  }
}

void FontsGet(const TScreen& self) { ReturnTexts(self.fonts); }
void TrueTypeFontsGet(const TScreen& self) { ReturnTexts(self.true_type_fonts); }

void FormsGet(const TScreen& self) {
  int32_t n = self.forms != nullptr ? self.forms->count : 0;
  (void)RetArray(uint32_t(n));
  for (int32_t i = 0; i < n; ++i) {
    auto* form = static_cast<TObject*>(self.forms->Get(i));
    // A form with no bound xBase object is skipped but keeps its position: with three forms and
    // the second unbound, the array still has three elements and only 1 and 3 are set.
    if (form->bound != nullptr) (void)ArraySet(ReturnItem(), uint32_t(i + 1), form->bound);
  }
}

// The desktop area not covered by the taskbar; if the system can't tell, the whole desktop
// window's client area stands in.
RECT WorkArea() {
  RECT r{};
  if (SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0) == 0) GetClientRect(GetDesktopWindow(), &r);
  return r;
}

}  // namespace

void TSCREEN() {
  static uint16_t handle = 0;
  // A second call returns the existing object and creates nothing. `handle` is static so that a
  // later creation passes on the class handle that the earlier registration returned.
  if (Screen != nullptr && Screen->bound != nullptr) return RetItem(Screen->bound);
  auto* screen = ObjMake<TScreen>();
  handle = RegisterGuiObject(screen, TScreen::kClassName, handle, &TSCREEN);
  Screen = screen;
}

void TScreen::Init(TObject* owner) {
  // Must come before the cursor loop, which loads the hand from this module.
  g_instance = GetModuleHandleA(nullptr);
  TObject::Init(owner);
  class_name = kClassName;
  cursor_ids = NewItemList();
  cursor_handles = NewItemList();
  fonts = NewTextList();
  true_type_fonts = NewTextList();
  forms = NewItemList();

  for (const CursorEntry& entry : kCursors) {
    // Stays null for id -1, and SetCursor with null hides the pointer. Both lists get an entry on
    // each pass, even for a null cursor, so that one index serves both.
    HCURSOR cursor = nullptr;
    if (entry.system != nullptr) cursor = LoadCursorA(nullptr, entry.system);
    if (entry.own != nullptr) cursor = LoadCursorA(g_instance, entry.own);
    cursor_ids->Add(reinterpret_cast<void*>(intptr_t(entry.id)));
    cursor_handles->Add(cursor);
  }

  HDC dc = GetDC(nullptr);
  EnumFontFamiliesA(dc, nullptr, reinterpret_cast<FONTENUMPROCA>(&AddFamily), LPARAM(fonts));
  EnumFontFamiliesA(dc, nullptr, reinterpret_cast<FONTENUMPROCA>(&AddTrueTypeFamily),
                    LPARAM(true_type_fonts));
  fonts->SetSorted(true);
  true_type_fonts->SetSorted(true);
  int ppi = GetDeviceCaps(dc, LOGPIXELSY);
  // Set before the fonts are made, since the fallback below scales by it; 96 is used when the
  // device reports nothing usable.
  g_pixels_per_inch = uint16_t(ppi > 0 ? ppi : 96);
  ReleaseDC(nullptr, dc);

  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = kNonClientMetricsSize;
  if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, kNonClientMetricsSize, &metrics, 0) != 0) {
    hint_font = CreateFontIndirectA(&metrics.lfStatusFont);
    menu_font = CreateFontIndirectA(&metrics.lfMenuFont);
  } else {
    LOGFONTA status{};
    // A negative height asks for character height without internal leading. At 96 pixels per inch,
    // 8 points give -MulDiv(8, 96, 72) = -11.
    status.lfHeight = -MulDiv(8, g_pixels_per_inch, 72);
    status.lfWeight = FW_NORMAL;
    status.lfCharSet = DEFAULT_CHARSET;
    lstrcpynA(status.lfFaceName, "MS Sans Serif", LF_FACESIZE);
    hint_font = CreateFontIndirectA(&status);
    LOGFONTA system{};
    GetObjectA(GetStockObject(SYSTEM_FONT), sizeof(system), &system);
    menu_font = CreateFontIndirectA(&system);
  }

  // Shares the handle without passing on ownership; Destroy takes it back before deleting the
  // font.
  g_hint_font = hint_font;
  check_bitmap = LoadBitmapA(nullptr, MAKEINTRESOURCEA(kCheckBitmap));
  BITMAP bm{};
  // The width and height keep their initial 0 when the bitmap can't be loaded or measured.
  if (check_bitmap != nullptr && GetObjectA(check_bitmap, sizeof(bm), &bm) != 0) {
    check_width = bm.bmWidth;
    check_height = bm.bmHeight;
  }
}

void TScreen::Destroy() {
  ObjDelete(cursor_ids);
  ObjDelete(cursor_handles);
  ObjDelete(fonts);
  ObjDelete(true_type_fonts);
  ObjDelete(forms);
  cursor_ids = cursor_handles = forms = nullptr;
  fonts = true_type_fonts = nullptr;
  // Compared while hint_font still holds its handle, and cleared only if it is this screen's font,
  // so that a hint font set by someone else survives.
  if (g_hint_font == hint_font) g_hint_font = nullptr;
  if (hint_font != nullptr) DeleteObject(hint_font);
  if (menu_font != nullptr) DeleteObject(menu_font);
  if (check_bitmap != nullptr) DeleteObject(check_bitmap);
  hint_font = menu_font = nullptr;
  check_bitmap = nullptr;
  active_form = nullptr;
  // Leaves the global alone if it already points at another screen.
  if (Screen == this) Screen = nullptr;
  TObject::Destroy();
}

void TScreen::RegisterMessages(uint16_t handle) {
  TObject::RegisterMessages(handle);
  Messages<TScreen> messages(handle);
  messages.ReadOnly<&TScreen::ClientHeight>("ClientHeight");
  messages.ReadOnly<&TScreen::ClientWidth>("ClientWidth");
  messages.ReadOnly<&TScreen::Height>("Height");
  messages.ReadOnly<&TScreen::Width>("Width");
  messages.ReadOnly<&FontsGet>("Fonts");
  messages.ReadOnly<&TrueTypeFontsGet>("TrueTypeFonts");
  messages.ReadOnly<&FormsGet>("Forms");
  messages.ReadOnly<&TScreen::PixelsPerInch>("PixelsPerInch");
}

void TScreen::AddForm(TForm* form) {
  if (forms == nullptr) return;
  forms->Add(form);
  if (Application != nullptr) Application->UpdateApplicationWindow();
}

// Unlike AddForm, this doesn't update the application window. The active form is cleared even when
// the list is already gone.
void TScreen::RemoveForm(TForm* form) {
  if (forms != nullptr) forms->Remove(form);
  if (active_form == form) active_form = nullptr;
}

void TScreen::MoveFormToFront(TForm* form) {
  // Without this test a form that was never added, or was already removed, would be put into the
  // list by the Insert below.
  if (forms == nullptr || forms->IndexOf(form) < 0) return;
  // Removed first so that the form is listed once: A, B, C becomes C, A, B when C gets the focus.
  forms->Remove(form);
  forms->Insert(0, form);
}

HCURSOR TScreen::CursorHandle(int32_t id) const {
  if (cursor_ids == nullptr) return nullptr;
  // The id is widened exactly as Init stored it, or negative ids wouldn't match. Id -18 is found
  // at index 12; id -12 isn't in the table and gets index 0, the arrow.
  int32_t at = cursor_ids->IndexOf(reinterpret_cast<void*>(intptr_t(id)));
  if (at < 0) at = 0;
  return static_cast<HCURSOR>(cursor_handles->Get(at));
}

void TScreen::SetCursorById(int32_t id) { SetCursor(CursorHandle(id)); }

uint16_t TScreen::PixelsPerInch() const { return g_pixels_per_inch; }
int32_t TScreen::Width() const { return GetSystemMetrics(SM_CXSCREEN); }
int32_t TScreen::Height() const { return GetSystemMetrics(SM_CYSCREEN); }
int32_t TScreen::ClientWidth() const {
  RECT r = WorkArea();
  return r.right - r.left;
}
int32_t TScreen::ClientHeight() const {
  RECT r = WorkArea();
  return r.bottom - r.top;
}

}  // namespace lv
