// TSpeedButton: a captionless button showing its glyph, sized to the
// glyph's image and drawn pressed while the mouse or the space key holds it.
#include "gui/buttons/buttons.h"
#include "gui/core/messages.h"
#include "gui/graphics/pictures.h"

namespace lv {

namespace {

constexpr int32_t kSide = 20;
constexpr int32_t kGlyphAt = 2;  // 3 while pressed

void GlyphGet(const TSpeedButton& self) {
  if (self.glyph != nullptr && self.glyph->bound != nullptr) RetItem(self.glyph->bound);
}

// The glyph changed: when it holds an image the button takes its size.
void GlyphChanged(TObject* object, TGraphic*) {
  auto* self = static_cast<TSpeedButton*>(object);
  int32_t w = 0, h = 0;
  // A glyph without an image leaves the button's size as it is.
  if (self->glyph == nullptr || !self->glyph->ShownSize(&w, &h)) return;
  ObjectWatch alive(self);
  // Passes the present size on purpose: SetBounds puts the image's size in its place. The message
  // may run program code, hence the watch.
  self->SendSetBounds(self->left, self->top, self->width, self->height);
  if (alive.Alive()) InvalidateNoErase(*self);
}

}  // namespace

void TSPEEDBUTTON() { ClassFunction<TSpeedButton>(); }

void TSpeedButton::Init(TObject* owner) {
  SetFamily(Family::kSpeedButton);
  TButton::Init(owner);
  class_name = kClassName;
  // Overrides the 70 by 24 that TButton::Init set.
  width = kSide;
  height = kSide;
  glyph = MakeBound<TPicture>(nullptr);
  glyph->holder = this;
  glyph->bitmap->mask_color = kGlyphMaskColor;
  glyph->jpeg->mask_color = kGlyphMaskColor;
  glyph->gif->mask_color = kGlyphMaskColor;
  // The hook keeps a bare pointer to this button, so the glyph must not outlive it; Destroy frees
  // the glyph before the base part.
  glyph->SetChangeHook(GraphicChangeHook{&GlyphChanged, this});
}

void TSpeedButton::Destroy() {
  FreePart(glyph);  // the glyph goes with the button
  TButton::Destroy();
}

void TSpeedButton::RegisterMessages(uint16_t handle) {
  TButton::RegisterMessages(handle);
  Messages<TSpeedButton> messages(handle);
  messages.ReadOnly<&GlyphGet>("Glyph");
}

void TSpeedButton::EnabledChanged() {
  ObjectWatch alive(this);
  TButton::EnabledChanged();
  // Paint draws the glyph in monochrome while the button is disabled, so a change must show at
  // once.
  if (alive.Alive()) Refresh();
}

void TSpeedButton::SetBounds(int32_t l, int32_t t, int32_t w, int32_t h) {
  // The image's size wins over the one asked for: a 16 by 16 bitmap makes a button of 21 by 21. An
  // icon gives 37 by 37 whatever its own size; without a loaded image the requested size stands.
  if (glyph != nullptr) {
    switch (glyph->kind) {
      case PictureKind::kBitmap:
      case PictureKind::kJPeg:
      case PictureKind::kGif:
        if (const TBitmapImage* image = glyph->ShownBitmap(); image != nullptr && image->bitmap != nullptr) {
          w = image->width + kBorder;
          h = image->height + kBorder;
        }
        break;
      case PictureKind::kIcon:
        if (glyph->icon != nullptr && glyph->icon->icon != nullptr) w = h = kIconSize;
        break;
      default:
        break;
    }
  }
  TButton::SetBounds(l, t, w, h);
}

void TSpeedButton::SetText(const char*) { TButton::SetText(""); }

void TSpeedButton::Paint(HDC dc) {
  // The base paints first, so that the glyph lies on top.
  TButton::Paint(dc);
  if (glyph == nullptr) return;
  PictureDrawParams p;
  p.dc = dc;
  // One pixel further right and down while pressed makes the glyph seem to sink.
  p.x = p.y = pressed_look ? kGlyphAt + 1 : kGlyphAt;
  // Undoes the border that SetBounds added: 21 - 5 gives the image's 16 again.
  p.width = width - kBorder;
  p.height = height - kBorder;
  p.background = brush != nullptr ? brush->color : 0;
  p.monochrome = !enabled;
  glyph->Draw(p);
}

void TSpeedButton::SetPressedLook(bool flag) {
  if (pressed_look == flag) return;
  pressed_look = flag;
  InvalidateNoErase(*this);
}

LRESULT TSpeedButton::WMKeyDown(WPARAM w, LPARAM l) {
  ObjectWatch alive(this);
  LRESULT result = TButton::WMKeyDown(w, l);
  // Space shows the pressed look as soon as the key goes down; the click itself comes from WMChar
  // and WMKeyUp in TButton.
  if (alive.Alive() && w == VK_SPACE) SetPressedLook(true);
  return result;
}

LRESULT TSpeedButton::WMKeyUp(WPARAM w, LPARAM l) {
  ObjectWatch alive(this);
  LRESULT result = TButton::WMKeyUp(w, l);
  // Clears the look even if `pressed` is still set after the base call.
  if (alive.Alive() && w == VK_SPACE) SetPressedLook(false);
  return result;
}

LRESULT TSpeedButton::WMLButtonDown(WPARAM w, LPARAM l) {
  ObjectWatch alive(this);
  LRESULT result = TButton::WMLButtonDown(w, l);
  // Follows `pressed` as it stands after the base call, because code run there may already have
  // ended the press.
  if (alive.Alive() && pressed) SetPressedLook(true);
  return result;
}

// Windows sends the second press of a double click as this message instead of WM_LBUTTONDOWN;
// without it that press would not show.
LRESULT TSpeedButton::WMLButtonDblClk(WPARAM w, LPARAM l) {
  ObjectWatch alive(this);
  LRESULT result = TButton::WMLButtonDblClk(w, l);
  if (alive.Alive() && pressed) SetPressedLook(true);
  return result;
}

LRESULT TSpeedButton::WMLButtonUp(WPARAM w, LPARAM l) {
  ObjectWatch alive(this);
  LRESULT result = TButton::WMLButtonUp(w, l);
  if (alive.Alive() && !pressed) SetPressedLook(false);
  return result;
}

LRESULT TSpeedButton::WMMouseMove(WPARAM w, LPARAM l) {
  ObjectWatch alive(this);
  LRESULT result = TButton::WMMouseMove(w, l);
  if (!alive.Alive() || !pressed) return result;
  // The coordinates are signed: 3 pixels left of the button arrives as 65533 and must become -3.
  auto x = int16_t(LOWORD(l)), y = int16_t(HIWORD(l));
  // While the button is held, leaving it lifts the look and coming back presses it again. With
  // width 21, x = 20 is inside and 21 outside.
  SetPressedLook(x >= 0 && x < width && y >= 0 && y < height);
  return result;
}

LRESULT TSpeedButton::WMSetFocus(WPARAM w, LPARAM l) {
  ObjectWatch alive(this);
  LRESULT result = TButton::WMSetFocus(w, l);
  // TButton changes the button's style with the focus, so the face and the glyph over it are
  // painted again.
  if (alive.Alive()) InvalidateNoErase(*this);
  return result;
}

LRESULT TSpeedButton::WMKillFocus(WPARAM w, LPARAM l) {
  ObjectWatch alive(this);
  LRESULT result = TButton::WMKillFocus(w, l);
  if (alive.Alive()) InvalidateNoErase(*this);
  return result;
}

}  // namespace lv
