// Pictures: BMP, ICO, JPEG and GIF files drawn by the tests' own script
// (tests/gui/tables/make-pictures) load and draw with the right pixels,
// transparency and the disabled look included; a picture shows one member;
// damaged files leave the image empty.
#include <doctest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gui/graphics/pictures.h"
#include "selected_delete_check.h"
#include "vm/memory.h"

namespace lv {
namespace {

// A COLORREF holds its bytes as 0x00BBGGRR, so these stay positive when cast to int32_t for the
// picture fields; a negative number there names a system colour instead.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kOlive = RGB(128, 128, 0);
constexpr COLORREF kMagenta = RGB(255, 0, 255);

// The path is relative: the tests must run in the directory that holds gui_pictures.
std::string Fixture(const char* name) { return std::string("gui_pictures/") + name; }

// A file that cannot be opened gives the same empty vector as an empty file, so callers check the
// size before they index the bytes.
std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    // An int, not a char: a byte of 0xFF must stay distinct from EOF, or reading would stop at it.
    int c;
    while ((c = std::fgetc(f)) != EOF) bytes.push_back(uint8_t(c));
    std::fclose(f);
  }
  return bytes;
}

void WriteBytes(const char* path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path, "wb");
  REQUIRE(f != nullptr);
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// A 32-bit memory canvas whose pixels the test reads back.
class Canvas {
 public:
  // The canvas owns its device context and bitmap, and starts filled with one colour so that a
  // test can tell painted pixels from untouched ones.
  Canvas(int width, int height, COLORREF fill) : width_(width), height_(height) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height makes the rows run from the top down, so that row y starts at bits_[y *
    // width]; a positive one would turn the picture upside down for At.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
    // The context's first bitmap is kept because the destructor has to put it back before it can
    // delete this one.
    old_ = SelectObject(dc_, bitmap_);
    HBRUSH brush = CreateSolidBrush(fill);
    RECT all = {0, 0, width, height};
    FillRect(dc_, &all, brush);
    DeleteObject(brush);
  }
  // The order matters: a bitmap still selected into a context cannot be deleted, so it is taken
  // out first, then deleted, and the context goes last.
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  [[nodiscard]] HDC dc() const { return dc_; }
  [[nodiscard]] COLORREF At(int x, int y) const {
    // GDI may batch its drawing; without the flush the memory could still hold the pixels from
    // before the last call.
    GdiFlush();
    // A 32-bit pixel reads as 0x00RRGGBB, the reverse of a COLORREF: red is 0x00FF0000 here and
    // 0x000000FF once returned. Rows of 32-bit pixels need no padding, so the width alone is the
    // stride. The coordinates are not checked and must lie on the canvas.
    uint32_t p = bits_[y * width_ + x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
  [[nodiscard]] int width() const { return width_; }
  [[nodiscard]] int height() const { return height_; }

 private:
  int width_, height_;
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
  // Points into the DIB section's own memory, so it is valid just as long as bitmap_ and is not
  // freed by itself.
  uint32_t* bits_ = nullptr;
};

// Compares channel by channel, for pixels that lossy compression shifts: with a tolerance of 24,
// RGB(240, 10, 5) counts as red, since its channels differ by 15, 10 and 5.
bool Near(COLORREF a, COLORREF b, int tolerance) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance &&
         std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
         std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// Fills in the target and the rectangle; a test that wants stretching, centring or the disabled
// look sets that flag on the result before it calls Draw.
PictureDrawParams At(const Canvas& canvas, int x, int y, int width, int height) {
  PictureDrawParams p;
  p.dc = canvas.dc();
  p.x = x;
  p.y = y;
  p.width = width;
  p.height = height;
  // White, while several canvases are green: a pixel painted with the background then differs from
  // one that was left alone.
  p.background = int32_t(kWhite);
  return p;
}

// A picture of the tests' own, freed by its scope.
struct Picture {
  // The picture is made without a parent, so this struct is its one owner; copying is deleted
  // because two owners would free the same object twice.
  Picture() : p(MakeBound<TPicture>(nullptr)) {}
  ~Picture() { Free(p); }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  TPicture* operator->() const { return p; }
  TPicture* p;
};

TEST_CASE("a bitmap file draws its pixels; its mask colour shows what was there") {
  Picture picture;
  picture->bitmap->LoadFromFile(Fixture("colors.bmp").c_str());
  REQUIRE(picture->bitmap->bitmap != nullptr);
  CHECK(picture->kind == PictureKind::kBitmap);
  CHECK(picture->bitmap->width == 8);
  CHECK(picture->bitmap->height == 4);
  CHECK(picture->bitmap->palette == nullptr);
  {
    // The canvas is one pixel larger than the picture on every side: 8 x 4 drawn at (1, 1) covers
    // columns 1 to 8 and rows 1 to 4, so (0, 0) and (9, 5) show whether anything was drawn
    // outside.
    Canvas canvas(10, 6, kGreen);
    picture->Draw(At(canvas, 1, 1, 8, 4));
    CHECK(canvas.At(1, 1) == kOlive);  // mask colour 0: opaque
    CHECK(canvas.At(2, 1) == kRed);
    CHECK(canvas.At(8, 4) == kBlue);
    CHECK(canvas.At(0, 0) == kGreen);
    CHECK(canvas.At(9, 5) == kGreen);
  }
  // The mask colour is changed on the loaded bitmap, without loading it again; the next draw must
  // already follow it. It stays olive for the stretched and disabled draws below.
  picture->bitmap->mask_color = int32_t(kOlive);
  {
    Canvas canvas(10, 6, kGreen);
    picture->Draw(At(canvas, 1, 1, 8, 4));
    CHECK(canvas.At(1, 1) == kGreen);  // transparent
    CHECK(canvas.At(2, 1) == kRed);
    CHECK(canvas.At(5, 2) == kBlue);
  }
  {
    // Stretched to twice its size: the transparent pixel covers 2 x 2.
    Canvas canvas(16, 8, kGreen);
    // Source pixel (x, y) covers columns 2x to 2x + 1 and rows 2y to 2y + 1: the red pixel (1, 0)
    // starts at column 2, and the last one, (7, 3), ends at (15, 7).
    auto p = At(canvas, 0, 0, 16, 8);
    p.stretch = true;
    picture->Draw(p);
    CHECK(canvas.At(0, 0) == kGreen);
    CHECK(canvas.At(1, 1) == kGreen);
    CHECK(canvas.At(2, 0) == kRed);
    CHECK(canvas.At(15, 7) == kBlue);
  }
  {
    // Disabled: the background where the mask colour was, the shape in the
    // button shadow, its lit edge one pixel right and down.
    Canvas canvas(10, 6, kGreen);
    auto p = At(canvas, 0, 0, 8, 4);
    p.monochrome = true;
    picture->Draw(p);
    CHECK(canvas.At(0, 0) == kWhite);
    CHECK(canvas.At(3, 2) == GetSysColor(COLOR_BTNSHADOW));
    CHECK(canvas.At(7, 3) == GetSysColor(COLOR_BTNSHADOW));
    CHECK(canvas.At(8, 0) == kGreen);  // natural size only
  }
}

TEST_CASE("a stretched picture keeps its aspect ratio; centring moves it by half the spare room") {
  Picture picture;
  HDC screen = GetDC(nullptr);
  // Made compatible with the screen, not with a new memory context: that one holds a monochrome
  // bitmap, and a bitmap made to match it could not hold red.
  HBITMAP wide = CreateCompatibleBitmap(screen, 200, 100);
  ReleaseDC(nullptr, screen);
  {
    Canvas paint(1, 1, kWhite);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, wide);
    HBRUSH brush = CreateSolidBrush(kRed);
    RECT all = {0, 0, 200, 100};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    // A bitmap can be selected into one context at a time, so it must leave this one before the
    // picture can draw it.
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  picture->bitmap->bitmap = wide;  // the bitmap owns it from here
  // No file is loaded here, so the size and the kind that loading would set are filled in by hand.
  picture->bitmap->width = 200;
  picture->bitmap->height = 100;
  picture->kind = PictureKind::kBitmap;
  struct Case {
    bool stretch, center;
    int first_row, last_row, last_column;
  };
  // The fit is the smaller of 100/200 and 100/100, one half, which gives 100 x 50. That leaves 50
  // spare rows, and half of them above puts the picture on rows 25 to 74. At natural size the
  // spare width is 100 - 200 = -100, hence x -50.
  const Case cases[] = {
      {true, true, 25, 74, 99},   // 100 x 50, 25 pixels down
      {true, false, 0, 49, 99},   // 100 x 50 at the top
      {false, true, 0, 99, 99},   // natural size, centred: x -50 (cut), y -0
      {false, false, 0, 99, 99},  // natural size at the corner, cut by the canvas
  };
  for (const Case& c : cases) {
    CAPTURE(c.stretch);
    CAPTURE(c.center);
    Canvas canvas(100, 100, kWhite);
    auto p = At(canvas, 0, 0, 100, 100);
    p.stretch = c.stretch;
    p.center = c.center;
    picture->Draw(p);
    // These stay -1 when column 50 has no red at all, so a draw that does nothing fails the checks
    // instead of passing by chance.
    int first = -1, last = -1;
    for (int y = 0; y < 100; ++y) {
      if (canvas.At(50, y) == kRed) {
        if (first < 0) first = y;
        last = y;
      }
    }
    CHECK(first == c.first_row);
    CHECK(last == c.last_row);
    // The scan above measures the height along one column; this pixel at the right edge shows that
    // the full width was covered too.
    CHECK(canvas.At(c.last_column, c.first_row) == kRed);
  }
}

TEST_CASE("an 8-bit bitmap gets a palette and keeps its greys") {
  HBITMAP bitmap = nullptr;
  HPALETTE palette = nullptr;
  // The caller gets two handles, the bitmap and its palette, and deletes both at the end.
  REQUIRE(LoadBitmapFile(Fixture("gray8.bmp").c_str(), &bitmap, &palette));
  CHECK(palette != nullptr);
  Canvas canvas(4, 2, kGreen);
  DrawBitmapTransparent(canvas.dc(), bitmap, palette, 0, 0, 4, 2, int32_t(kWhite), 0, false);
  // Black is COLORREF 0, a number the draw call also passes; the pixel must be painted black and
  // not be left green as if it were transparent.
  CHECK(canvas.At(0, 0) == RGB(0, 0, 0));
  CHECK(canvas.At(1, 0) == RGB(64, 64, 64));
  CHECK(canvas.At(3, 0) == RGB(255, 255, 255));
  CHECK(canvas.At(1, 1) == RGB(128, 128, 128));
  DeleteObject(bitmap);
  DeleteObject(palette);
}

TEST_CASE("a replaced colour changes in the copy alone, and no bitmap is deleted while still selected") {
  HBITMAP bitmap = nullptr;
  HPALETTE palette = nullptr;
  REQUIRE(LoadBitmapFile(Fixture("colors.bmp").c_str(), &bitmap, &palette));
  // Starts counting after the load, so the count covers the colour replacements and the draws that
  // follow.
  test::SelectedDeleteCheck selected;
  // Without the redirected import the count would stay 0 whatever happened, and the check at the
  // end would prove nothing.
  REQUIRE(selected.active());
  HBITMAP copy = ReplaceBitmapColor(bitmap, int32_t(kOlive), int32_t(kMagenta));
  REQUIRE(copy != nullptr);
  // The copy goes on rows 0 to 3 and the original on rows 4 to 7, so (0, 0) and (0, 4) show the
  // same source pixel after and before the replacement.
  Canvas canvas(8, 8, kWhite);
  DrawBitmapTransparent(canvas.dc(), copy, nullptr, 0, 0, 8, 4, 0, 0, false);
  DrawBitmapTransparent(canvas.dc(), bitmap, nullptr, 0, 4, 8, 4, 0, 0, false);
  CHECK(canvas.At(0, 0) == kMagenta);
  CHECK(canvas.At(1, 0) == kRed);
  CHECK(canvas.At(7, 3) == kBlue);
  CHECK(canvas.At(0, 4) == kOlive);
  // A system colour is passed as minus its index less one: COLOR_MENU is 4, which gives -5. The
  // extra one keeps index 0 apart from black, which is 0.
  HBITMAP system = ReplaceBitmapColor(bitmap, int32_t(kRed), -(COLOR_MENU + 1));
  Canvas menu(8, 4, kWhite);
  DrawBitmapTransparent(menu.dc(), system, nullptr, 0, 0, 8, 4, 0, 0, false);
  CHECK(menu.At(1, 0) == GetSysColor(COLOR_MENU));
  // Read before the test deletes its own bitmaps, so it speaks for the code under test.
  CHECK(selected.deleted_while_selected() == 0);
  DeleteObject(system);
  DeleteObject(copy);
  DeleteObject(bitmap);
}

TEST_CASE("a replaced colour keeps the bitmap's own format: an 8-bit DIB section stays one") {
  // BITMAPINFO has room for a single colour; this layout puts four straight after the header,
  // where CreateDIBSection reads them.
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colors[4];
  } layout = {};
  layout.header.biSize = sizeof layout.header;
  layout.header.biWidth = 4;
  layout.header.biHeight = -1;
  layout.header.biPlanes = 1;
  layout.header.biBitCount = 8;
  // Has to match the table: 0 would mean the full 256 colours of an 8-bit bitmap, and the call
  // would read beyond the four given here.
  layout.header.biClrUsed = 4;
  layout.colors[0] = RGBQUAD{0, 128, 128, 0};  // olive (blue, green, red)
  layout.colors[1] = RGBQUAD{0, 0, 255, 0};    // red
  layout.colors[2] = RGBQUAD{255, 0, 0, 0};    // blue
  layout.colors[3] = RGBQUAD{255, 255, 255, 0};
  uint8_t* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&layout), DIB_RGB_COLORS,
                                    reinterpret_cast<void**>(&bits), nullptr, 0);
  REQUIRE(bitmap != nullptr);
  // Palette indices, so the row reads olive, red, blue, olive; with olive replaced it must read
  // blue, red, blue, blue. Four one-byte pixels fill a whole 4-byte row, so no padding is needed.
  const uint8_t pixels[4] = {0, 1, 2, 0};
  std::memcpy(bits, pixels, 4);
  HBITMAP copy = ReplaceBitmapColor(bitmap, int32_t(kOlive), int32_t(kBlue));
  REQUIRE(copy != nullptr);
  DIBSECTION section = {};
  // The size returned is the test itself: GetObject fills a whole DIBSECTION for a DIB section,
  // but just the smaller BITMAP for a device-dependent bitmap.
  REQUIRE(GetObjectA(copy, sizeof section, &section) == int(sizeof section));
  CHECK(section.dsBm.bmBitsPixel == 8);
  CHECK(section.dsBm.bmWidth == 4);
  Canvas canvas(4, 2, kWhite);
  DrawBitmapTransparent(canvas.dc(), copy, nullptr, 0, 0, 4, 1, 0, 0, false);
  DrawBitmapTransparent(canvas.dc(), bitmap, nullptr, 0, 1, 4, 1, 0, 0, false);
  CHECK(canvas.At(0, 0) == kBlue);
  CHECK(canvas.At(1, 0) == kRed);
  CHECK(canvas.At(2, 0) == kBlue);
  CHECK(canvas.At(3, 0) == kBlue);
  CHECK(canvas.At(0, 1) == kOlive);
  DeleteObject(copy);
  DeleteObject(bitmap);
}

TEST_CASE("an icon file gives the entry of the system's size, else the last; larger icons keep their size") {
  // The expected pixels below belong to the 32 x 32 entry, which is chosen by this system size; on
  // another setting they would not apply.
  REQUIRE(GetSystemMetrics(SM_CXICON) == 32);
  Picture picture;
  picture->icon->LoadFromFile(Fixture("icons.ico").c_str());
  REQUIRE(picture->icon->icon != nullptr);
  CHECK(picture->kind == PictureKind::kIcon);
  {
    Canvas canvas(32, 32, kWhite);
    picture->Draw(At(canvas, 0, 0, 32, 32));
    CHECK(canvas.At(2, 5) == kWhite);  // the AND mask's transparent columns
    CHECK(canvas.At(7, 31) == kWhite);
    CHECK(canvas.At(8, 0) == kRed);
    CHECK(canvas.At(31, 31) == kRed);
  }
  // Only the 16 x 16 entry: the directory cut to its first entry.
  std::vector<uint8_t> bytes = ReadBytes(Fixture("icons.ico"));
  REQUIRE(bytes.size() > 6);
  // The entry count is a little-endian word at offset 4 of the 6-byte directory header; this sets
  // its low byte. The images stay where they are, so the first entry's offset still holds.
  bytes[4] = 1;
  WriteBytes("small.ico", bytes);
  picture->icon->LoadFromFile("small.ico");
  REQUIRE(picture->icon->icon != nullptr);
  ICONINFO info = {};
  REQUIRE(GetIconInfo(picture->icon->icon, &info));
  BITMAP mask = {};
  GetObjectA(info.hbmMask, sizeof mask, &mask);
  // The width is a sure sign of the icon's size: the mask of a monochrome icon is twice as high as
  // the icon, but never wider.
  CHECK(mask.bmWidth == 16);
  // GetIconInfo makes new bitmaps that belong to the caller; the colour one is null for a
  // monochrome icon.
  DeleteObject(info.hbmMask);
  if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
  {
    Canvas canvas(16, 16, kWhite);
    picture->icon->Draw(canvas.dc(), 0, 0, 16, 16);
    // Green marks the 16 x 16 entry, as red marked the 32 x 32 one.
    CHECK(canvas.At(0, 0) == kGreen);
    CHECK(canvas.At(15, 15) == kGreen);
  }
  picture->icon->LoadFromFile(Fixture("big.ico").c_str());
  REQUIRE(picture->icon->icon != nullptr);
  {
    Canvas canvas(48, 48, kWhite);
    picture->icon->Draw(canvas.dc(), 0, 0, 48, 48);
    CHECK(canvas.At(10, 7) == kWhite);  // the top 8 rows are transparent
    CHECK(canvas.At(47, 8) == kBlue);
    CHECK(canvas.At(0, 47) == kBlue);
  }
}

TEST_CASE("JPEG and GIF files decode through the system; a GIF's mask colour shows the background") {
  Picture picture;
  picture->jpeg->LoadFromFile(Fixture("colors.jpg").c_str());
  REQUIRE(picture->jpeg->bitmap != nullptr);
  CHECK(picture->kind == PictureKind::kJPeg);
  CHECK(picture->jpeg->width == 32);
  CHECK(picture->jpeg->height == 16);
  {
    Canvas canvas(32, 16, kWhite);
    picture->Draw(At(canvas, 0, 0, 32, 16));
    // JPEG does not keep exact colours, so the samples are taken well inside the red and blue
    // areas and compared with a tolerance.
    CHECK(Near(canvas.At(4, 8), kRed, 24));
    CHECK(Near(canvas.At(28, 8), kBlue, 24));
  }
  // Loaded in between so that the GIF load has a filled bitmap to empty; the jpeg member must be
  // empty by then as well.
  picture->bitmap->LoadFromFile(Fixture("colors.bmp").c_str());
  CHECK(picture->kind == PictureKind::kBitmap);
  picture->gif->LoadFromFile(Fixture("colors.gif").c_str());
  REQUIRE(picture->gif->bitmap != nullptr);
  CHECK(picture->kind == PictureKind::kGif);
  CHECK(picture->bitmap->bitmap == nullptr);  // loading a member empties the others
  CHECK(picture->bitmap->file_name[0] == '\0');
  CHECK(picture->jpeg->bitmap == nullptr);
  CHECK(picture->jpeg->picture_object == nullptr);
  CHECK(picture->gif->width == 16);
  picture->gif->mask_color = int32_t(kMagenta);
  Canvas canvas(16, 16, kGreen);
  picture->Draw(At(canvas, 0, 0, 16, 16));
  CHECK(canvas.At(2, 2) == kRed);
  CHECK(canvas.At(12, 2) == kGreen);  // green by itself
  CHECK(canvas.At(2, 12) == kBlue);
  CHECK(canvas.At(12, 12) == kGreen);  // magenta is transparent
}

// Damaged copies of the good files: each must leave the image empty.
struct Damage {
  const char* name;
  const char* base;
  size_t offset;  // where to write `value` (little-endian, `width` bytes); SIZE_MAX: none
  uint32_t value;
  int width;
  size_t cut;  // keep only this many bytes (0: all)
};

// Bitmap offsets count the 14-byte file header, so 14 is the info header's size field and 18 its
// width; 0xFFFFFFF0 there reads as -16. In an icon file 6 + 16 skips the directory header and the
// first entry: + 8 is the second entry's image size and + 12 its image offset. For big.ico the
// same 22 bytes lead to its image header, whose height at + 8 counts image and mask together and
// so must be even.
const Damage kDamages[] = {
    {"empty file", "colors.bmp", SIZE_MAX, 0, 0, 1},
    {"file header only", "colors.bmp", SIZE_MAX, 0, 0, 14},
    {"bits cut short", "colors.bmp", SIZE_MAX, 0, 0, 149},
    {"header size 0", "colors.bmp", 14, 0, 4, 0},
    {"header larger than the file", "colors.bmp", 14, 100000, 4, 0},
    {"width 0", "colors.bmp", 18, 0, 4, 0},
    {"negative width", "colors.bmp", 18, 0xFFFFFFF0, 4, 0},
    {"huge height", "colors.bmp", 22, 0x7FFFFFFF, 4, 0},
    {"two planes", "colors.bmp", 26, 2, 2, 0},
    {"7 bits per pixel", "colors.bmp", 28, 7, 2, 0},
    {"unknown compression", "colors.bmp", 30, 9, 4, 0},
    {"colour table beyond the file", "gray8.bmp", 46, 1000, 4, 0},
    {"colour table cut", "gray8.bmp", SIZE_MAX, 0, 0, 600},
    {"icon directory cut", "icons.ico", SIZE_MAX, 0, 0, 10},
    {"icon count 0", "icons.ico", 4, 0, 2, 0},
    {"icon count beyond the file", "icons.ico", 4, 5000, 2, 0},
    {"icon image beyond the file", "icons.ico", 6 + 16 + 12, 100000, 4, 0},
    {"icon image size beyond the file", "icons.ico", 6 + 16 + 8, 0x7FFFFFF0, 4, 0},
    {"icon image size 0", "icons.ico", 6 + 16 + 8, 0, 4, 0},
    {"icon image size too small for its mask", "icons.ico", 6 + 16 + 8, 3239, 4, 0},
    {"icon image of odd stored height", "big.ico", 22 + 8, 95, 4, 0},
    {"icon mask cut", "big.ico", SIZE_MAX, 0, 0, 7300},
    {"jpeg cut", "colors.jpg", SIZE_MAX, 0, 0, 40},
    {"jpeg garbage", "colors.jpg", 0, 0x12345678, 4, 0},
    {"gif cut", "colors.gif", SIZE_MAX, 0, 0, 12},
};

TEST_CASE("damaged picture files leave the image empty and still report the change") {
  for (const Damage& d : kDamages) {
    std::string name = d.name;
    CAPTURE(name);
    std::vector<uint8_t> bytes = ReadBytes(Fixture(d.base));
    REQUIRE(!bytes.empty());
    if (d.offset != SIZE_MAX) {
      // Keeps the patch inside the file, and stops the test if a fixture becomes too short for its
      // row.
      REQUIRE(d.offset + size_t(d.width) <= bytes.size());
      // Lowest byte first: 100000 is 0x000186A0 and is written as A0 86 01 00.
      for (int i = 0; i < d.width; ++i) bytes[d.offset + i] = uint8_t(d.value >> (8 * i));
    }
    if (d.cut != 0 && d.cut < bytes.size()) bytes.resize(d.cut);
    // The extension names the damaged copy and also chooses, below, which member loads it;
    // anything but .bmp, .ico and .jpg goes to the gif member.
    const char* ext = std::strrchr(d.base, '.');
    std::string path = std::string("damaged") + ext;
    WriteBytes(path.c_str(), bytes);
    Picture picture;
    bool reported = false;
    struct Flag {
      // The hook's object pointer is used as a plain address: the test passes its own bool as a
      // TObject* and casts it back here, so nothing may treat it as a real object.
      static void Hook(TObject* object, TGraphic*) { *reinterpret_cast<bool*>(object) = true; }
    };
    picture->change_hook = GraphicChangeHook{&Flag::Hook, reinterpret_cast<TObject*>(&reported)};
    if (std::strcmp(ext, ".bmp") == 0) {
      picture->bitmap->LoadFromFile(path.c_str());
      CHECK(picture->bitmap->bitmap == nullptr);
      CHECK(picture->bitmap->width == 0);
      CHECK(picture->bitmap->height == 0);
    } else if (std::strcmp(ext, ".ico") == 0) {
      picture->icon->LoadFromFile(path.c_str());
      CHECK(picture->icon->icon == nullptr);
    } else if (std::strcmp(ext, ".jpg") == 0) {
      picture->jpeg->LoadFromFile(path.c_str());
      CHECK(picture->jpeg->bitmap == nullptr);
      CHECK(picture->jpeg->picture_object == nullptr);
      CHECK(picture->jpeg->width == 0);
    } else {
      picture->gif->LoadFromFile(path.c_str());
      CHECK(picture->gif->bitmap == nullptr);
      CHECK(picture->gif->height == 0);
    }
    CHECK(reported);
    // The flag is declared after the picture and so ends before it; with the hook cleared, freeing
    // the picture cannot write to it.
    picture->change_hook = GraphicChangeHook{};
  }
  // A file that is not there.
  Picture picture;
  picture->bitmap->LoadFromFile("no such file.bmp");
  CHECK(picture->bitmap->bitmap == nullptr);
  // A missing file empties the image but keeps the name, unlike a name that is too long.
  CHECK(std::strcmp(picture->bitmap->file_name, "no such file.bmp") == 0);
}

// A name beyond 259 characters is not cut (its first 259 characters may
// name another file): it loads nothing and keeps no name; one of 259 is kept.
TEST_CASE("a file name longer than 259 characters names no file") {
  Picture picture;
  // Windows' MAX_PATH is 260 with the closing zero, which leaves 259 characters for the name.
  std::string name(400, 'x');
  picture->bitmap->LoadFromFile(name.c_str());
  CHECK(std::strlen(picture->bitmap->file_name) == 0);
  picture->icon->LoadFromFile(name.c_str());
  CHECK(std::strlen(picture->icon->file_name) == 0);
  picture->icon->Assign(*picture->icon);  // its own name, reloaded
  CHECK(std::strlen(picture->icon->file_name) == 0);
  // The longest name that fits. No such file exists, so the name is kept while the image stays
  // empty.
  name.resize(259);
  picture->icon->LoadFromFile(name.c_str());
  CHECK(std::strlen(picture->icon->file_name) == 259);
  // Source and target are the same object here, so the name must survive being assigned from
  // itself.
  picture->icon->Assign(*picture->icon);
  CHECK(std::strlen(picture->icon->file_name) == 259);
}

}  // namespace
}  // namespace lv

namespace lv {
namespace {

TEST_CASE("a picture assigned from another takes its image and kind; DrawRect draws a part") {
  Picture from, to;
  from->gif->LoadFromFile(Fixture("colors.gif").c_str());
  from->gif->mask_color = int32_t(kMagenta);
  // The target starts with an image of another kind, so that Assign has something to replace.
  to->bitmap->LoadFromFile(Fixture("colors.bmp").c_str());
  int hooked = 0;
  struct Count {
    // Counts calls instead of setting a flag, so that a report for each member, rather than one
    // for the whole picture, would show.
    static void Hook(TObject* object, TGraphic*) { ++*reinterpret_cast<int*>(object); }
  };
  to->change_hook = GraphicChangeHook{&Count::Hook, reinterpret_cast<TObject*>(&hooked)};
  to->Assign(*from.p);
  CHECK(hooked == 1);  // once, for the whole picture
  CHECK(to->kind == PictureKind::kGif);
  CHECK(to->gif->bitmap != nullptr);
  CHECK(to->gif->mask_color == int32_t(kMagenta));
  CHECK(to->bitmap->bitmap == nullptr);  // the other's empty bitmap
  Canvas canvas(16, 16, kWhite);
  // The bottom-left quadrant (blue) stretched over the whole canvas.
  to->DrawRect(canvas.dc(), RECT{0, 0, 16, 16}, RECT{0, 8, 8, 16}, 0);
  CHECK(canvas.At(0, 0) == kBlue);
  CHECK(canvas.At(15, 15) == kBlue);
  to->Clear();
  CHECK(hooked == 2);
  CHECK(to->gif->bitmap == nullptr);
  // The counter is declared after the pictures and ends before them, so the hook must not outlive
  // it.
  to->change_hook = GraphicChangeHook{};
}

}  // namespace
}  // namespace lv

namespace lv {
namespace {

TEST_CASE("a bitmap with a core header loads, whatever follows its bits") {
  // The bits start at 26, the 14-byte file header plus the 12-byte core header, whose width and
  // height are 16-bit words. Two 24-bit pixels take 6 bytes, padded to 8; each is stored blue,
  // green, red, so 0, 0, 255 is red. The file size field is left 0, and the load must succeed all
  // the same.
  const uint8_t file[] = {'B', 'M', 0,   0,   0, 0, 0, 0, 0, 0, 26, 0, 0, 0,  // file header
                          12,  0,   0,   0,   2, 0, 1, 0, 1, 0, 24, 0,        // 2 x 1, 24 bits
                          0,   0,   255, 255, 0, 0, 0, 0};                    // red, blue, padding
  std::vector<uint8_t> bytes(sizeof file + 60, 0xEE);                         // more than the bits
  std::memcpy(bytes.data(), file, sizeof file);
  WriteBytes("core.bmp", bytes);
  HBITMAP bitmap = nullptr;
  HPALETTE palette = nullptr;
  REQUIRE(LoadBitmapFile("core.bmp", &bitmap, &palette));
  Canvas canvas(2, 1, kWhite);
  DrawBitmapTransparent(canvas.dc(), bitmap, nullptr, 0, 0, 2, 1, 0, 0, false);
  CHECK(canvas.At(0, 0) == kRed);
  CHECK(canvas.At(1, 0) == kBlue);
  DeleteObject(bitmap);
  // 31 bytes in all: the row keeps 5 of the 6 bytes its two pixels need, so the second pixel is
  // incomplete.
  bytes.resize(14 + 12 + 5);  // the row cut short
  WriteBytes("core.bmp", bytes);
  CHECK(!LoadBitmapFile("core.bmp", &bitmap, &palette));
  // The variable still held the handle deleted above, so a null here shows that the failed load
  // reset it.
  CHECK(bitmap == nullptr);
}

}  // namespace
}  // namespace lv
