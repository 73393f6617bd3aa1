// TPicture: one bitmap, icon, JPEG and GIF image, of which it shows the
// one loaded last, and its one drawing operation (fit, centre, grey out,
// transparency); TCursor, a cursor named by number.
#include "gui/core/messages.h"
#include "gui/graphics/pictures.h"

namespace lv {

namespace {

// A member's change: the other three are emptied, then the picture's owner
// is told.
void MemberChanged(TObject* object, TGraphic* member) {
  // Adopt installs this function together with a TPicture as the hook's object, which is what
  // makes the downcast valid.
  auto* self = static_cast<TPicture*>(object);
  // ClearImage is the quiet way to empty a member. A reported change would come back here with
  // that other member and empty the one just loaded.
  if (self->bitmap != nullptr && member != self->bitmap) self->bitmap->ClearImage();
  if (self->icon != nullptr && member != self->icon) self->icon->ClearImage();
  if (self->jpeg != nullptr && member != self->jpeg) self->jpeg->ClearImage();
  if (self->gif != nullptr && member != self->gif) self->gif->ClearImage();
  // The owner is told last, when the picture already holds only the changed member, so a repaint
  // from the hook draws the new state.
  if (self->change_hook.method != nullptr && self->change_hook.object != nullptr)
    self->change_hook.method(self->change_hook.object, member);
}

// Ties a member to its picture both ways: the back pointer names the picture, and the hook sends
// the member's changes to MemberChanged.
template <class M>
void Adopt(TPicture* self, M* member) {
  member->picture = self;
  member->SetChangeHook(GraphicChangeHook{&MemberChanged, self});
}

// A member destroyed on its own leaves a null pointer in the picture, so the pointer is tested
// before its bound object is read.
const Item* BoundOf(const TObject* member) { return member != nullptr ? member->bound : nullptr; }
void BitmapGet(const TPicture& self) { RetItem(BoundOf(self.bitmap)); }
void IconGet(const TPicture& self) { RetItem(BoundOf(self.icon)); }
void JPegGet(const TPicture& self) { RetItem(BoundOf(self.jpeg)); }
void GifGet(const TPicture& self) { RetItem(BoundOf(self.gif)); }

// Clear: the member shown gets an empty resource name, which empties it.
void ClearMessage(TPicture& self) {
  // Stays null when nothing was ever loaded or the shown member was destroyed on its own; the
  // message then does nothing. Unlike TPicture::Clear, this touches only the shown member.
  TGraphic* shown = nullptr;
  switch (self.kind) {
    case PictureKind::kBitmap:
      shown = self.bitmap;
      break;
    case PictureKind::kIcon:
      shown = self.icon;
      break;
    case PictureKind::kJPeg:
      shown = self.jpeg;
      break;
    case PictureKind::kGif:
      shown = self.gif;
      break;
    default:
      break;
  }
  if (shown != nullptr) shown->SetResourceName("");
}

// The box fitted to an image of natural size w x h.
void Fit(const PictureDrawParams& p, int32_t w, int32_t h, int32_t* x, int32_t* y, int32_t* width,
         int32_t* height) {
  *x = p.x;
  *y = p.y;
  *width = p.width;
  *height = p.height;
  // The monochrome rendering copies pixels without scaling, so it skips the fit. The size tests
  // keep zero out of the divisions below.
  if (p.stretch && !p.monochrome && w > 0 && h > 0) {
    // A tall image tries the full box height first. 200 x 400 in a 100 x 50 box gives 200 * 50 /
    // 400 = 25, which fits, so it is drawn 25 x 50 and centring moves x by 37.
    if (w < h) {
      int32_t at_full_height = w * p.height / h;
      // Too wide at full height, so the width rules: 30 x 40 in a 30 x 100 box would need 75, so
      // it becomes 30 x 40 and centring moves y by 30.
      if (at_full_height > p.width) {
        *height = h * p.width / w;
        if (p.center) *y += (p.height - *height) / 2;
      } else {
        *width = at_full_height;
        if (p.center) *x += (p.width - *width) / 2;
      }
    } else {
      // A wide or square image tries the full box width first. 400 x 200 in a 100 x 80 box becomes
      // 100 x 50; in a 100 x 40 box 50 is too high, so it becomes 80 x 40.
      int32_t at_full_width = h * p.width / w;
      if (at_full_width > p.height) {
        *width = w * p.height / h;
        if (p.center) *x += (p.width - *width) / 2;
      } else {
        *height = at_full_width;
        if (p.center) *y += (p.height - *height) / 2;
      }
    }
    return;
  }
  // At natural size an image larger than the box gets a negative offset: 200 wide in a box of 100
  // starts 50 to the left of it and overhangs both sides equally.
  if (p.center) {
    *x += (p.width - w) / 2;
    *y += (p.height - h) / 2;
  }
  *width = w;
  *height = h;
}

}  // namespace

void TPICTURE() { ClassFunction<TPicture>(); }

void TPicture::Init(TObject* owner) {
  SetFamily(Family::kPicture);
  TObject::Init(owner);
  class_name = kClassName;
  kind = PictureKind::kNone;
  // The members have no owner in the component tree, so the picture has to free them itself in
  // Destroy.
  bitmap = MakeBound<TBitmap>(nullptr);
  icon = MakeBound<TIcon>(nullptr);
  jpeg = MakeBound<TJPeg>(nullptr);
  gif = MakeBound<TGif>(nullptr);
  Adopt(this, bitmap);
  Adopt(this, icon);
  Adopt(this, jpeg);
  Adopt(this, gif);
}

void TPicture::Destroy() {
  // The back pointers go first, so that a member being freed no longer leads to a picture that is
  // itself being torn down.
  if (bitmap != nullptr) bitmap->picture = nullptr;
  if (icon != nullptr) icon->picture = nullptr;
  if (jpeg != nullptr) jpeg->picture = nullptr;
  if (gif != nullptr) gif->picture = nullptr;
  // The pointers move to a local array and the fields become null before the first Free, so code
  // run by a Free finds no half-destroyed member through the picture.
  TObject* members[] = {bitmap, icon, jpeg, gif};
  bitmap = nullptr;
  icon = nullptr;
  jpeg = nullptr;
  gif = nullptr;
  for (TObject* member : members) Free(member);
  TObject::Destroy();
}

// The kind is left as it is. If the lost member was the one shown, ShownSize meets the null
// pointer and answers false, and drawing does nothing.
void TPicture::MemberGone(const TGraphic* member) {
  if (member == bitmap) bitmap = nullptr;
  if (member == icon) icon = nullptr;
  if (member == jpeg) jpeg = nullptr;
  if (member == gif) gif = nullptr;
}

void TPicture::RegisterMessages(uint16_t handle) {
  TObject::RegisterMessages(handle);
  Messages<TPicture> messages(handle);
  messages.ReadOnly<&BitmapGet>("Bitmap");
  messages.ReadOnly<&IconGet>("Icon");
  messages.ReadOnly<&JPegGet>("JPeg");
  messages.ReadOnly<&GifGet>("Gif");
  messages.Method<&ClearMessage>("Clear");
}

// Null for an icon or an empty picture. A result that is not null can still hold no bitmap handle,
// so drawing code asks ShownSize first.
const TBitmapImage* TPicture::ShownBitmap() const {
  switch (kind) {
    case PictureKind::kBitmap:
      return bitmap;
    case PictureKind::kJPeg:
      return jpeg;
    case PictureKind::kGif:
      return gif;
    default:
      return nullptr;
  }
}

// Both outputs are written whatever the answer: an empty icon still gives 32 x 32 with false, the
// other kinds 0 x 0 when their member is gone.
bool TPicture::ShownSize(int32_t* width, int32_t* height) const {
  if (kind == PictureKind::kIcon) {
    *width = *height = TIcon::kSize;
    return icon != nullptr && icon->icon != nullptr;
  }
  const TBitmapImage* image = ShownBitmap();
  *width = image != nullptr ? image->width : 0;
  *height = image != nullptr ? image->height : 0;
  return image != nullptr && image->bitmap != nullptr;
}

void TPicture::Draw(const PictureDrawParams& p) const {
  int32_t w = 0, h = 0;
  // This test also guarantees that the member and its handle are not null, which the code below
  // relies on without testing again.
  if (!ShownSize(&w, &h)) return;
  int32_t x, y, width, height;
  Fit(p, w, h, &x, &y, &width, &height);
  if (kind == PictureKind::kIcon) return icon->Draw(p.dc, x, y, width, height);
  const TBitmapImage* image = ShownBitmap();
  // Only TBitmap carries a palette of its own; for a JPEG or GIF none is selected.
  HPALETTE palette = kind == PictureKind::kBitmap ? bitmap->palette : nullptr;
  if (p.monochrome) {
    DrawBitmapTransparent(p.dc, image->bitmap, palette, x, y, width, height, p.background, image->mask_color,
                          true);
  } else {
    StretchDrawTransparent(p.dc, image->bitmap, palette, x, y, width, height, 0, 0, image->width,
                           image->height, image->mask_color);
  }
}

void TPicture::DrawRect(HDC dc, const RECT& destination, const RECT& source, int32_t) const {
  int32_t w = 0, h = 0;
  // The size itself is not used here: the call only tells whether there is an image. The source is
  // stretched to the destination without keeping its proportions.
  if (!ShownSize(&w, &h)) return;
  int32_t width = destination.right - destination.left, height = destination.bottom - destination.top;
  if (kind == PictureKind::kIcon) return icon->Draw(dc, destination.left, destination.top, width, height);
  const TBitmapImage* image = ShownBitmap();
  HPALETTE palette = kind == PictureKind::kBitmap ? bitmap->palette : nullptr;
  StretchDrawTransparent(dc, image->bitmap, palette, destination.left, destination.top, width, height,
                         source.left, source.top, source.right - source.left, source.bottom - source.top,
                         image->mask_color);
}

namespace {
// Member assigns member with the picture's hook detached, so that no
// member empties the others.
template <class M>
void AssignMember(M* to, const M* from) {
  if (to == nullptr || from == nullptr) return;
  GraphicChangeHook hook = to->change_hook;
  // Only the object is cleared. MemberChanged's kind of caller tests method and object, so a null
  // object is enough to silence the hook, and the saved copy restores it.
  to->change_hook.object = nullptr;
  to->Assign(*from);
  to->change_hook = hook;
}
}  // namespace

void TPicture::Assign(const TPicture& other) {
  AssignMember(bitmap, other.bitmap);
  AssignMember(icon, other.icon);
  AssignMember(jpeg, other.jpeg);
  AssignMember(gif, other.gif);
  // Set after the member copies, so that the other picture's kind stands whatever those copies
  // did.
  kind = other.kind;
  if (change_hook.method != nullptr && change_hook.object != nullptr)
    change_hook.method(change_hook.object, nullptr);
}

// The members are emptied quietly and the owner hears of it once, with null for the whole picture.
// The kind stays, but with no handle left nothing is drawn.
void TPicture::Clear() {
  if (bitmap != nullptr) bitmap->ClearImage();
  if (icon != nullptr) icon->ClearImage();
  if (jpeg != nullptr) jpeg->ClearImage();
  if (gif != nullptr) gif->ClearImage();
  if (change_hook.method != nullptr && change_hook.object != nullptr)
    change_hook.method(change_hook.object, nullptr);
}

// --- TCursor ------------------------------------------------------------------------------

namespace {
// Keeps the low 16 bits, read as signed: 65535 is stored and answered as -1, and 65536 becomes 0.
void CursorNameSet(TCursor& self, int32_t value) { self.id = int16_t(value & 0xFFFF); }
int32_t CursorNameGet(const TCursor& self) { return self.id; }
}  // namespace

void TCURSOR() { ClassFunction<TCursor>(); }

void TCursor::Init(TObject* owner) {
  TObject::Init(owner);
  class_name = kClassName;
  id = 0;
}

void TCursor::RegisterMessages(uint16_t handle) {
  TObject::RegisterMessages(handle);
  Messages<TCursor> messages(handle);
  messages.Property<&CursorNameGet, &CursorNameSet>("Name");
}

}  // namespace lv
