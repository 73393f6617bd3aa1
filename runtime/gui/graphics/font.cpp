// TFont: a font's attributes, its shared HFONT, and the conversion between
// points and pixel height at the screen's scale.
#include <cstring>

#include "gui/core/messages.h"
#include "gui/core/strings.h"
#include "gui/graphics/gdi_resources.h"
#include "gui/graphics/graphic.h"

namespace lv {

namespace {

// Keeps a font's attributes and holds one counted record from the shared font list that matches
// them. Height in pixels is the stored value; the size in points is worked out from it with the
// font's own pixels_per_inch. Changes to attributes that shape the GDI font go through Renew,
// which swaps the record and notifies the holders, while a colour change only notifies.
constexpr const char* kDefaultFace = "MS Sans Serif";
constexpr int32_t kDefaultPoints = 8;
constexpr uint8_t kDefaultCharSet = 1;  // DEFAULT_CHARSET
constexpr int32_t kDefaultColor = -9;   // system colour 8, window text

}  // namespace

void TFONT() { ClassFunction<TFont>(); }

void TFont::Init(TObject* owner) {
  TGraphic::Init(owner);
  class_name = kClassName;
  pixels_per_inch = ScreenPixelsPerInch();
  int32_t points = kDefaultPoints;
  // The default font may itself be the one being initialised, and then it can't copy from itself.
  if (const TFont* d = g_default_font; d != nullptr && d != this) {
    bold = d->bold;
    char_set = d->char_set;
    color = d->color;
    italic = d->italic;
    strike_out = d->strike_out;
    underline = d->underline;
    name = StrAssign(name, d->name);
    // Copied in points, not pixels, because the two fonts may have different scales: 8 points are
    // -11 pixels at 96 per inch but -67 at 600.
    points = d->GetSize();
  } else {
    char_set = kDefaultCharSet;
    color = kDefaultColor;
    name = StrAssign(name, kDefaultFace);
  }
  height = -MulDiv(points, pixels_per_inch, 72);
  Reacquire();
}

// Sets every attribute to the built-in values and doesn't consult g_default_font, so it can set up
// that font itself.
void TFont::InitDefault() {
  TGraphic::Init(nullptr);
  class_name = kClassName;
  pixels_per_inch = ScreenPixelsPerInch();
  bold = italic = underline = strike_out = false;
  char_set = kDefaultCharSet;
  color = kDefaultColor;
  name = StrAssign(name, kDefaultFace);
  height = -MulDiv(kDefaultPoints, pixels_per_inch, 72);
  Reacquire();
}

void TFont::Destroy() {
  ReleaseFontResource(resource);
  resource = nullptr;
  TGraphic::Destroy();
}

void TFont::RegisterMessages(uint16_t handle) {
  TGraphic::RegisterMessages(handle);
  Messages<TFont> messages(handle);
  messages.Property<&TFont::bold, &TFont::SetBold>("Bold");
  messages.Property<&TFont::italic, &TFont::SetItalic>("Italic");
  messages.Property<&TFont::strike_out, &TFont::SetStrikeOut>("StrikeOut");
  messages.Property<&TFont::underline, &TFont::SetUnderline>("Underline");
  messages.Property<&TFont::color, &TFont::SetColor>("Color");
  messages.Property<&TFont::height, &TFont::SetHeight>("Height");
  messages.Property<&TFont::GetSize, &TFont::SetSize>("Size");
  messages.ReadOnly<&TFont::GetHandle>("Handle");
  messages.Method<&AssignMessage<TFont>>("Assign");
}

void TFont::Reacquire() {
  FontResource* old = resource;  // released after, so an unchanged key keeps its handle
  resource = AcquireFontResource({height, bold, italic, underline, strike_out, char_set, name});
  ReleaseFontResource(old);
}

void TFont::Renew() {
  FontResource* old = resource;
  resource = AcquireFontResource({height, bold, italic, underline, strike_out, char_set, name});
  Changed(this);  // the holders select the new handle wherever the old one is selected
  ReleaseFontResource(old);
}

HFONT TFont::GetHandle() const { return resource != nullptr ? resource->handle : nullptr; }

// A height of -11 at 96 pixels per inch gives 8.25, rounded to 8. The zero test matters because
// MulDiv returns -1 for a zero divisor, which would read as size 1.
int32_t TFont::GetSize() const { return pixels_per_inch != 0 ? -MulDiv(height, 72, pixels_per_inch) : 0; }

#define LV_FONT_SETTER(Name, field) \
  void TFont::Name(bool value) {    \
    if (field == value) return;     \
    field = value;                  \
    Renew();                        \
  }
LV_FONT_SETTER(SetBold, bold)
LV_FONT_SETTER(SetItalic, italic)
LV_FONT_SETTER(SetStrikeOut, strike_out)
LV_FONT_SETTER(SetUnderline, underline)
#undef LV_FONT_SETTER

void TFont::SetHeight(int32_t value) {
  if (height == value) return;
  height = value;
  Renew();
}

void TFont::SetSize(int32_t points) {
  // Compares rounded points, so an equal size leaves the exact height alone: at 120 pixels per
  // inch a height of -14 reads as 8, and SetSize(8) keeps -14 although 8 points would give -13.
  if (GetSize() == points) return;
  SetHeight(-MulDiv(points, pixels_per_inch, 72));
}

void TFont::SetResourceName(const char* text) {
  if (text == nullptr) text = "";
  // The comparison is case-sensitive, but the font list ignores case: going from "Arial" to
  // "ARIAL" gets past this test and still ends up with the same record.
  if (resource_id == 0 && name != nullptr && std::strcmp(name, text) == 0) return;
  TGraphic::SetResourceName(text);
  Renew();
}

// Colour isn't part of the font key, so the handle stays and only the holders are told.
void TFont::SetColor(int32_t value) {
  if (color == value) return;
  color = value;
  Changed(this);
}

// Copies the fields directly instead of calling the setters, so the holders get one notification
// for the whole change. The height is taken in pixels, and this font keeps its own
// pixels_per_inch.
void TFont::Assign(const TFont& other) {
  bold = other.bold;
  char_set = other.char_set;
  color = other.color;
  height = other.height;
  italic = other.italic;
  strike_out = other.strike_out;
  underline = other.underline;
  name = StrAssign(name, other.name);
  Renew();
}

}  // namespace lv
