// TSystemDialog, what every common dialog shares (its caption, icon and
// centring), and the font and colour dialogs.
#include <windows.h>
// the dialog records need the types of windows.h first
#include <commdlg.h>

#include <cstring>

#include "gui/core/messages.h"
#include "gui/core/strings.h"
#include "gui/dialogs/dialog_frame.h"
#include "gui/dialogs/dialogs.h"
#include "gui/graphics/graphic.h"
#include "gui/graphics/pictures.h"
#include "vm/memory.h"

namespace lv {

PrintDialogLink g_print_dialog_link;

namespace {

constexpr int kCustomColors = 16;
// One palette for the process: ChooseColorA writes the user's custom colours back here, so the
// next colour dialog shows them, whichever object opens it.
COLORREF g_custom_colors[kCustomColors] = {
    0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
    0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
};

constexpr LONG kBold = FW_BOLD;
constexpr LONG kNormal = FW_NORMAL;

const char* CaptionGet(const TSystemDialog& self) { return self.caption; }
// The dialog owns its caption: StrAssign takes the old text and yields the new one, and Destroy
// frees the last.
void CaptionSet(TSystemDialog& self, const char* text) { self.caption = StrAssign(self.caption, text); }
void IconGet(const TSystemDialog& self) {
  if (self.icon != nullptr && self.icon->bound != nullptr) RetItem(self.icon->bound);
}
// Runs the Execute of the actual dialog class and returns its answer to the program as a logical.
void ExecuteMethod(TSystemDialog& self) {
  ObjectWatch alive(&self);
  bool result = self.Execute();
  RetLogical(result ? 1 : 0);
}

void FontGet(const TFontDialog& self) {
  if (self.font != nullptr && self.font->bound != nullptr) RetItem(self.font->bound);
}

// A colour as the system dialogs take it: system colours (negative values)
// turned into their RGB value.
COLORREF AsRgb(int32_t color) { return color < 0 ? GetSysColor(-color - 1) : COLORREF(color); }

void SetColor(TColorDialog& self, int32_t value) { self.color = value; }

}  // namespace

// --- the frame every dialog shares -------------------------------------------------------

HWND DialogFrame::Owner() { return g_application.window; }

void CenterCommonDialog(HWND window, TSystemDialog* dialog) {
  if (window == nullptr || dialog == nullptr) return;
  // Without a caption the system's own title stays.
  if (dialog->caption != nullptr)
    SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(dialog->caption));
  if (dialog->icon != nullptr && dialog->icon->icon != nullptr)
    SendMessageA(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(dialog->icon->icon));
  RECT r{};
  GetWindowRect(window, &r);
  int32_t w = r.right - r.left, h = r.bottom - r.top;
  int32_t screen_w = GetSystemMetrics(SM_CXSCREEN), screen_h = GetSystemMetrics(SM_CYSCREEN);
  int32_t x = (screen_w - w) / 2, y = (screen_h - h) / 2;
  // The right and bottom edges are corrected first and the left and top last, so a window larger
  // than the screen keeps its top left corner visible. Width 1000 on a screen of 800 gives x =
  // -100, then -200, then 0.
  if (x + w > screen_w) x = screen_w - w;
  if (y + h > screen_h) y = screen_h - h;
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  MoveWindow(window, x, y, w, h, FALSE);
}

// --- TSystemDialog ---------------------------------------------------------------------------

void TSystemDialog::Init(TObject* owner) {
  TGuiComponent::Init(owner);
  class_name = kClassName;
  // Made without an owner, so the dialog itself must release it, which Destroy does through
  // FreePart.
  icon = MakeBound<TIcon>(nullptr);
  icon->holder = this;
}

void TSystemDialog::Destroy() {
  MemFree(caption);
  caption = nullptr;
  FreePart(icon);
  TGuiComponent::Destroy();
}

void TSystemDialog::RegisterMessages(uint16_t handle) {
  TGuiComponent::RegisterMessages(handle);
  Messages<TSystemDialog> messages(handle);
  messages.Property<&CaptionGet, &CaptionSet>("Caption");
  messages.Method<&ExecuteMethod>("Execute");
  messages.ReadOnly<&IconGet>("Icon");
}

// The base class has no dialog to show; each kind supplies its own.
bool TSystemDialog::Execute() { return false; }

// --- TFontDialog -----------------------------------------------------------------------------

void TFONTDIALOG() { ClassFunction<TFontDialog>(); }

void TFontDialog::Init(TObject* owner) {
  TSystemDialog::Init(owner);
  class_name = kClassName;
  font = MakeBound<TFont>(nullptr);
  font->holder = this;
}

void TFontDialog::Destroy() {
  FreePart(font);
  TSystemDialog::Destroy();
}

void TFontDialog::RegisterMessages(uint16_t handle) {
  TSystemDialog::RegisterMessages(handle);
  Messages<TFontDialog> messages(handle);
  messages.ReadOnly<&FontGet>("Font");
}

// Copies the font into a LOGFONTA, lets the dialog edit that, and writes it back only after OK, so
// a cancel leaves the font as it was.
bool TFontDialog::Execute() {
  LOGFONTA log{};
  // The height goes in and comes back in LOGFONT units, with no conversion to points.
  log.lfHeight = font->height;
  log.lfWeight = font->bold ? kBold : kNormal;
  log.lfItalic = font->italic ? 1 : 0;
  log.lfUnderline = font->underline ? 1 : 0;
  log.lfStrikeOut = font->strike_out ? 1 : 0;
  log.lfCharSet = font->char_set;
  // The limit counts the NUL, so a face name is cut to 31 characters; with no name the zeroed
  // field stays empty.
  if (font->name != nullptr) lstrcpynA(log.lfFaceName, font->name, LF_FACESIZE);
  auto record = DialogRecord<CHOOSEFONTA>(this);
  record.lpLogFont = &log;
  // CF_INITTOLOGFONTSTRUCT makes the dialog start from log; CF_EFFECTS brings the strikeout,
  // underline and colour controls, without which rgbColors would not be used.
  record.Flags = CF_SCREENFONTS | CF_ENABLEHOOK | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS | CF_FORCEFONTEXIST;
  record.rgbColors = AsRgb(font->color);
  BOOL ok;
  {
    DialogFrame frame;
    ok = ChooseFontA(&record);
  }
  if (!ok) return false;
  font->SetHeight(log.lfHeight);
  // Only a weight of exactly 700 counts as bold; a choice of 900 is stored as not bold.
  font->SetBold(log.lfWeight == kBold);
  font->SetItalic(log.lfItalic != 0);
  font->SetUnderline(log.lfUnderline != 0);
  font->SetStrikeOut(log.lfStrikeOut != 0);
  // Assigned directly, so it has to precede SetName, whose notice lets the users pick up the new
  // character set as well.
  font->char_set = log.lfCharSet;
  font->SetColor(int32_t(record.rgbColors));
  font->SetName(log.lfFaceName);  // tells the font's users
  return true;
}

// --- TColorDialog ----------------------------------------------------------------------------

void TCOLORDIALOG() { ClassFunction<TColorDialog>(); }

void TColorDialog::Init(TObject* owner) {
  TSystemDialog::Init(owner);
  class_name = kClassName;
}

void TColorDialog::RegisterMessages(uint16_t handle) {
  TSystemDialog::RegisterMessages(handle);
  Messages<TColorDialog> messages(handle);
  messages.Property<&TColorDialog::color, &SetColor>("Color");
}

bool TColorDialog::Execute() {
  auto record = DialogRecord<CHOOSECOLORA>(this);
  // CC_RGBINIT makes the dialog start from this colour. It must be a real RGB value, so a system
  // colour is resolved first.
  record.rgbResult = AsRgb(color);
  record.lpCustColors = g_custom_colors;
  record.Flags = CC_RGBINIT | CC_FULLOPEN | CC_ENABLEHOOK;
  BOOL ok;
  {
    DialogFrame frame;
    ok = ChooseColorA(&record);
  }
  if (!ok) return false;
  // The result is plain RGB: after OK a system colour such as -6 is replaced by a fixed value and
  // no longer follows the user's scheme.
  color = int32_t(record.rgbResult);
  return true;
}

}  // namespace lv
