// Pictures: TIcon, TBitmap, TJPeg and TGif hold one displayable image each
// (from a resource or a file); TPicture bundles one of each and shows the
// one loaded last; TCursor names one of the screen's cursors by number.
//
// Ownership:
// - Each image class owns its handle: an icon's HICON, a bitmap's HBITMAP
//   and HPALETTE, a JPEG's or GIF's IPicture (whose bitmap belongs to it).
//   A handle lives until the image is reloaded, cleared or destroyed; a
//   handle answered by Handle or GetHandle is never to be deleted.
// - A TPicture owns its four members (bound xBase objects made at Init)
//   and destroys them with itself. A member tells the picture of every
//   change; the picture then empties the other three, so it shows at most
//   one image, and tells its own owner through its change hook.
//
// Files are outside input: every size and offset a file states is checked
// against the file, and a file that cannot be opened, read or believed
// leaves the image empty (no handle, Width and Height 0). No load raises an
// error; each still reports the change.
#pragma once

#include <windows.h>

#include <cstdint>

#include "gui/graphics/graphic.h"

struct IPicture;

namespace lv {

class TPicture;

// The longest file name a picture loads and keeps: a longer one loads
// nothing and leaves the name empty.
inline constexpr int kPictureFileNameMax = 259;

class TIcon : public TGraphic {
 public:
  static constexpr const char* kClassName = "TIcon";
  static constexpr int32_t kSize = 32;  // what Width and Height answer, and what Draw fits

  void Init(TObject* owner) override;
  void Destroy() override;
  void RegisterMessages(uint16_t handle) override;
  void Changed(TGraphic* graphic) override;
  void SetResourceName(const char* text) override;
  void SetResourceId(uint32_t id) override;

  void LoadFromFile(const char* file);
  void Assign(const TIcon& other);
  void Draw(HDC dc, int32_t x, int32_t y, int32_t width, int32_t height) const;
  void ClearImage();  // releases the icon and empties the file name; no change reported

  HICON icon = nullptr;
  char file_name[kPictureFileNameMax + 1] = {};
  TPicture* picture = nullptr;

 protected:
  ~TIcon() = default;
};

// What TBitmap, TJPeg and TGif share: a bitmap with its size and the
// colour drawn as transparent (0: none).
class TBitmapImage : public TGraphic {
 public:
  void RegisterMessages(uint16_t handle) override;
  virtual void LoadFromFile(const char* file) = 0;
  void ClearImage();  // releases the image, empties the file name, size 0

  HBITMAP bitmap = nullptr;
  char file_name[kPictureFileNameMax + 1] = {};
  TPicture* picture = nullptr;
  int32_t height = 0;
  int32_t mask_color = 0;
  int32_t width = 0;

 protected:
  ~TBitmapImage() = default;
  virtual void Release() = 0;        // the class's own handles
  void TakeSize();                   // Width and Height from the bitmap (0 without)
  void StartLoad(const char* file);  // releases the image, keeps the file name ("" when too long)
  void AssignFrom(const TBitmapImage& other);
};

class TBitmap : public TBitmapImage {
 public:
  static constexpr const char* kClassName = "TBitmap";

  void Init(TObject* owner) override;
  void Destroy() override;
  void RegisterMessages(uint16_t handle) override;
  void Changed(TGraphic* graphic) override;
  void SetResourceName(const char* text) override;
  void SetResourceId(uint32_t id) override;

  void LoadFromFile(const char* file) override;
  void Assign(const TBitmap& other) { AssignFrom(other); }

  HPALETTE palette = nullptr;  // made for bitmaps of more than 16 colours

 protected:
  ~TBitmap() = default;
  void Release() override;
};

// TJPeg and TGif: the system's OLE picture loader decodes the file.
class TOlePicture : public TBitmapImage {
 public:
  void Destroy() override;
  void SetResourceName(const char* text) override;  // recorded only: the image empties
  void SetResourceId(uint32_t id) override;

  void LoadFromFile(const char* file) override;
  void Assign(const TOlePicture& other) { AssignFrom(other); }

  IPicture* picture_object = nullptr;

 protected:
  ~TOlePicture() = default;
  void Release() override;
};

namespace PictureKind {
inline constexpr uint8_t kNone = 0;
inline constexpr uint8_t kBitmap = 'B';
inline constexpr uint8_t kIcon = 'I';
inline constexpr uint8_t kJPeg = 'J';
inline constexpr uint8_t kGif = 'G';
}  // namespace PictureKind

// One format that the OLE loader decodes: TJPeg and TGif differ only in
// their family, the picture kind they stand for and their xBase class
// (Self, whose Assign takes only one of its own).
template <class Self, Family kFamily, uint8_t kKind>
class TOleFormat : public TOlePicture {
 public:
  void Init(TObject* owner) override;
  void RegisterMessages(uint16_t handle) override;
  void Changed(TGraphic* graphic) override;

 protected:
  ~TOleFormat() = default;
};

class TJPeg : public TOleFormat<TJPeg, Family::kJPeg, PictureKind::kJPeg> {
 public:
  static constexpr const char* kClassName = "TJPeg";

 protected:
  ~TJPeg() = default;
};

class TGif : public TOleFormat<TGif, Family::kGif, PictureKind::kGif> {
 public:
  static constexpr const char* kClassName = "TGif";

 protected:
  ~TGif() = default;
};

struct PictureDrawParams {
  HDC dc = nullptr;
  int32_t x = 0, y = 0, width = 0, height = 0;  // the box
  int32_t background = 0;                       // colour (negative: system colour)
  bool monochrome = false;                      // the disabled rendering, at natural size
  bool center = false;
  bool stretch = false;  // fit inside the box, keeping the aspect ratio
};

class TPicture : public TObject {
 public:
  static constexpr const char* kClassName = "TPicture";

  void Init(TObject* owner) override;
  void Destroy() override;
  void RegisterMessages(uint16_t handle) override;

  void Draw(const PictureDrawParams& params) const;
  // The shown member's source part stretched into the destination (icons
  // whole at the destination).
  void DrawRect(HDC dc, const RECT& destination, const RECT& source, int32_t color) const;
  void Assign(const TPicture& other);
  void Clear();  // every member emptied, then the change hook
  // A member destroyed on its own (its xBase object sent Destroy): the
  // picture forgets it and goes on with the other three.
  void MemberGone(const TGraphic* member);

  void SetChangeHook(GraphicChangeHook hook) { change_hook = hook; }
  // The shown member's bitmap (bitmap, JPEG or GIF kinds), or null.
  [[nodiscard]] const TBitmapImage* ShownBitmap() const;
  // Natural size of the shown member (icons 32 x 32); false when it is empty.
  bool ShownSize(int32_t* width, int32_t* height) const;

  uint8_t kind = PictureKind::kNone;
  // The members; a member destroyed on its own is null from then on.
  TBitmap* bitmap = nullptr;
  TIcon* icon = nullptr;
  TJPeg* jpeg = nullptr;
  TGif* gif = nullptr;
  // The owner's hook, called with the member that changed (null after
  // Assign and Clear, which change the whole picture).
  GraphicChangeHook change_hook;

 protected:
  ~TPicture() = default;
};

class TCursor : public TObject {
 public:
  static constexpr const char* kClassName = "TCursor";

  void Init(TObject* owner) override;
  void RegisterMessages(uint16_t handle) override;

  int16_t id = 0;  // 0 the default arrow; negative: the screen's standard cursors

 protected:
  ~TCursor() = default;
};

// --- drawing and loading helpers (also used by menus and the grid) ---------------------
// Copies width x height from the bitmap's top-left corner to (x, y); pixels
// of mask_color (0: none) show the background colour; `disabled` draws the
// embossed, greyed image.
void DrawBitmapTransparent(HDC dc, HBITMAP bitmap, HPALETTE palette, int32_t x, int32_t y, int32_t width,
                           int32_t height, int32_t background, int32_t mask_color, bool disabled);
// Stretches the source rectangle into the destination; pixels of
// mask_color (0: none) leave the destination as it was.
void StretchDrawTransparent(HDC dc, HBITMAP bitmap, HPALETTE palette, int32_t x, int32_t y, int32_t width,
                            int32_t height, int32_t source_x, int32_t source_y, int32_t source_width,
                            int32_t source_height, int32_t mask_color);
// Reads a .bmp file into a device bitmap (and a palette for more than 16
// colours). False, with both outputs null, for a file that cannot be read
// or believed. The caller owns what it gets.
bool LoadBitmapFile(const char* file, HBITMAP* bitmap, HPALETTE* palette);
// A copy of the bitmap, same size and format, with every pixel of `from`
// changed to `to` (negative colours are system colours); null on failure.
// The caller owns the copy; the original stays.
[[nodiscard]] HBITMAP ReplaceBitmapColor(HBITMAP bitmap, int32_t from, int32_t to);

// Class functions (xBase TICON, TBITMAP, TJPEG, TGIF, TPICTURE, TCURSOR).
void TICON();
void TBITMAP();
void TJPEG();
void TGIF();
void TPICTURE();
void TCURSOR();

}  // namespace lv
