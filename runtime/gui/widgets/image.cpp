// TImage: a control that shows the picture it owns on its parent's
// background, sized to the picture while AutoSize is on.
#include "gui/controls/links.h"
#include "gui/core/messages.h"
#include "gui/graphics/graphic.h"
#include "gui/graphics/pictures.h"
#include "gui/widgets/widgets.h"

namespace lv {

namespace {

constexpr int32_t kSide = 80;

void PictureGet(const TImage& self) {
  if (self.picture != nullptr && self.picture->bound != nullptr) RetItem(self.picture->bound);
}

// The natural size of the shown image: a bitmap's, JPEG's or GIF's pixels,
// an icon's 32 x 32; false when the picture shows nothing with a handle.
bool NaturalSize(const TPicture* picture, int32_t* w, int32_t* h) {
  if (picture == nullptr) return false;
  switch (picture->kind) {
    case PictureKind::kIcon:
      if (picture->icon == nullptr || picture->icon->icon == nullptr) return false;
      *w = TIcon::kSize;
      *h = TIcon::kSize;
      return true;
    case PictureKind::kBitmap:
    case PictureKind::kJPeg:
    case PictureKind::kGif: {
      const TBitmapImage* image = picture->ShownBitmap();
      if (image == nullptr || image->bitmap == nullptr) return false;
      *w = image->width;
      *h = image->height;
      return true;
    }
    default:
      return false;
  }
}

void PictureChanged(TObject* object, TGraphic*) {
  auto* self = static_cast<TImage*>(object);
  int32_t w = 0, h = 0;
  ObjectWatch alive(self);
  if (self->auto_size && NaturalSize(self->picture, &w, &h)) self->SendSetBounds(self->left, self->top, 0, 0);
  if (alive.Alive() && self->window != nullptr) InvalidateRect(self->window, nullptr, FALSE);
}

int32_t ParentColor(const TImage& self) { return self.parent != nullptr ? self.parent->color : self.color; }

}  // namespace

void TIMAGE() { ClassFunction<TImage>(); }

void TImage::Init(TObject* owner) {
  TWinControl::Init(owner);
  class_name = kClassName;
  picture = MakeBound<TPicture>(nullptr);
  picture->holder = this;
  picture->SetChangeHook(GraphicChangeHook{&PictureChanged, this});
  auto_size = true;
  width = kSide;
  height = kSide;
  not_focus_stop = true;
}

void TImage::Destroy() {
  FreePart(picture);  // the picture goes with the image
  TWinControl::Destroy();
}

void TImage::RegisterMessages(uint16_t handle) {
  TWinControl::RegisterMessages(handle);
  Messages<TImage> messages(handle);
  messages.Property<&TImage::auto_size, &TImage::SetAutoSize>("AutoSize");
  messages.Property<&TImage::center, &TImage::SetCenter>("Center");
  messages.Property<&TImage::monochrome, &TImage::SetMonochrome>("Monochrome");
  messages.ReadOnly<&PictureGet>("Picture");
  messages.Property<&TImage::stretch, &TImage::SetStretch>("Stretch");
}

void TImage::SetBounds(int32_t l, int32_t t, int32_t w, int32_t h) {
  if (auto_size) (void)NaturalSize(picture, &w, &h);
  TWinControl::SetBounds(l, t, w, h);
}

void TImage::Paint(HDC dc) {
  ObjectWatch alive(this);
  TWinControl::Paint(dc);
  if (!alive.Alive() || picture == nullptr) return;
  PictureDrawParams params;
  params.dc = dc;
  params.width = width;
  params.height = height;
  params.background = ParentColor(*this);
  params.monochrome = monochrome;
  params.center = center;
  params.stretch = stretch;
  picture->Draw(params);
}

// The picture stands on its parent's background.
LRESULT TImage::WMEraseBkgnd(WPARAM w, LPARAM l) { return EraseOwnBackground(*this, true, w, l); }

void TImage::SetAutoSize(bool flag) {
  auto_size = flag;
  if (flag) SetBounds(left, top, width, height);
}

void TImage::SetCenter(bool flag) {
  center = flag;
  Refresh();
}

void TImage::SetMonochrome(bool flag) {
  monochrome = flag;
  Refresh();
}

void TImage::SetStretch(bool flag) {
  stretch = flag;
  Refresh();
}

}  // namespace lv
