// TBitmap: an HBITMAP (with a palette for more than 16 colours) from a
// resource or a .bmp file, and what it shares with TJPeg and TGif.
//
// The .bmp file (little-endian):
//   0   2 bytes "BM" (not tested)
//   2   u32 file size, 6 u32 reserved, 10 u32 offset of the bits (not used)
//   14  a DIB (image_files.h): header, colour table, then the bits directly
//       after the colour table
// The header is read first; then the colour table and bits that it
// describes, which must lie within the file (nothing more is read).
#include <cstring>

#include "gui/core/messages.h"
#include "gui/graphics/image_files.h"
#include "gui/graphics/pictures.h"
#include "vm/memory.h"

namespace lv {

namespace {

using namespace image_file;

constexpr int kFileHeader = 14;
constexpr uint32_t kPaletteFrom = 17;      // colours from which a palette is made
constexpr uint32_t kInfoHeaderBytes = 40;  // what ReadDib reads of a header

HPALETTE PaletteOf(const uint8_t* table, const Dib& dib) {
  size_t bytes = sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * dib.colors;
  auto* palette = static_cast<LOGPALETTE*>(MemAllocZero(bytes));
  palette->palVersion = 0x300;
  palette->palNumEntries = WORD(dib.colors);
  uint32_t entry = dib.header_size == 12 ? 3 : 4;
  for (uint32_t i = 0; i < dib.colors; ++i) {
    const uint8_t* bgr = table + i * entry;
    palette->palPalEntry[i] = PALETTEENTRY{bgr[2], bgr[1], bgr[0], 0};
  }
  HPALETTE handle = CreatePalette(palette);
  MemFree(palette);
  return handle;
}

void HandleGet(const TBitmapImage& self) {
  message_detail::RetCount(reinterpret_cast<uintptr_t>(self.bitmap));
}
void FileNameGet(const TBitmapImage& self) { RetString(self.file_name); }
void FileNameSet(TBitmapImage& self, const char* file) { self.LoadFromFile(file); }
void LoadMessage(TBitmapImage& self) { self.LoadFromFile(ParamStr(1)); }
void SetMaskColor(TBitmapImage& self, int32_t color) { self.mask_color = color; }

}  // namespace

bool LoadBitmapFile(const char* name, HBITMAP* bitmap, HPALETTE* palette) {
  *bitmap = nullptr;
  *palette = nullptr;
  OpenFile file(name);
  if (!file.ok()) return false;
  uint32_t size = file.Size();
  uint8_t header[kFileHeader];
  if (size <= kFileHeader || !file.ReadExactly(header, kFileHeader)) return false;
  uint32_t dib_size = size - kFileHeader;
  // The header first: only what it describes, and the file holds, is read.
  uint8_t head[kInfoHeaderBytes] = {};
  uint16_t head_bytes = uint16_t(dib_size < kInfoHeaderBytes ? dib_size : kInfoHeaderBytes);
  Dib dib;
  if (!file.ReadExactly(head, head_bytes) || !ReadDib(head, dib_size, false, &dib)) return false;
  uint64_t needed = uint64_t(dib.header_size) + dib.table_bytes + dib.bits_bytes;
  auto* bytes = static_cast<uint8_t*>(MemAlloc(size_t(needed)));
  uint32_t have = needed < head_bytes ? uint32_t(needed) : head_bytes;  // a core header may need less
  std::memcpy(bytes, head, have);
  uint32_t rest = uint32_t(needed) - have;
  if (rest == 0 || FileReadLarge(file.handle(), bytes + have, rest) == rest) {
    const uint8_t* table = bytes + dib.header_size;
    HDC screen = GetDC(nullptr);
    HPALETTE old_palette = nullptr;
    if (dib.colors >= kPaletteFrom) *palette = PaletteOf(table, dib);
    if (screen != nullptr) {
      if (*palette != nullptr) {
        old_palette = SelectPalette(screen, *palette, FALSE);
        RealizePalette(screen);
      }
      *bitmap = CreateDIBitmap(screen, reinterpret_cast<BITMAPINFOHEADER*>(bytes), CBM_INIT,
                               table + dib.table_bytes, reinterpret_cast<BITMAPINFO*>(bytes), DIB_RGB_COLORS);
      if (old_palette != nullptr) SelectPalette(screen, old_palette, FALSE);
      ReleaseDC(nullptr, screen);
    }
    if (*bitmap == nullptr && *palette != nullptr) {
      DeleteObject(*palette);
      *palette = nullptr;
    }
  }
  MemFree(bytes);
  return *bitmap != nullptr;
}

// --- what bitmaps, JPEG and GIF images share ------------------------------------------

void TBitmapImage::RegisterMessages(uint16_t handle) {
  TGraphic::RegisterMessages(handle);
  Messages<TBitmapImage> messages(handle);
  messages.Property<&FileNameGet, &FileNameSet>("FileName");
  messages.Method<&LoadMessage>("LoadFromFile");
  messages.ReadOnly<&HandleGet>("Handle");
  messages.ReadOnly<&TBitmapImage::width>("Width");
  messages.ReadOnly<&TBitmapImage::height>("Height");
  messages.Property<&TBitmapImage::mask_color, &SetMaskColor>("MaskColor");
}

void TBitmapImage::ClearImage() {
  Release();
  file_name[0] = '\0';
  width = height = 0;
}

void TBitmapImage::TakeSize() {
  BITMAP info = {};
  if (bitmap != nullptr && GetObjectA(bitmap, sizeof info, &info) != 0) {
    width = info.bmWidth;
    height = info.bmHeight;
  } else {
    width = height = 0;
  }
}

void TBitmapImage::StartLoad(const char* file) {
  char kept[kPictureFileNameMax + 1];
  CopyFileName(kept, file);  // first: `file` may be this image's own name
  ClearImage();
  TGraphic::SetResourceName("");
  std::memcpy(file_name, kept, sizeof kept);
}

void TBitmapImage::AssignFrom(const TBitmapImage& other) {
  if (other.file_name[0] != '\0') {
    LoadFromFile(other.file_name);
  } else if (other.resource_id != 0) {
    SetResourceId(other.resource_id);
  } else {
    SetResourceName(other.name);
  }
  mask_color = other.mask_color;
}

// --- TBitmap ------------------------------------------------------------------------------

void TBITMAP() { ClassFunction<TBitmap>(); }

void TBitmap::Init(TObject* owner) {
  SetFamily(Family::kBitmap);
  TGraphic::Init(owner);
  class_name = kClassName;
}

void TBitmap::Destroy() {
  if (picture != nullptr) picture->MemberGone(this);
  picture = nullptr;
  Release();
  TGraphic::Destroy();
}

void TBitmap::RegisterMessages(uint16_t handle) {
  TBitmapImage::RegisterMessages(handle);
  Messages<TBitmap> messages(handle);
  messages.Method<&AssignMessage<TBitmap>>("Assign");
}

void TBitmap::Release() {
  if (bitmap != nullptr) DeleteObject(bitmap);
  if (palette != nullptr) DeleteObject(palette);
  bitmap = nullptr;
  palette = nullptr;
}

void TBitmap::Changed(TGraphic* graphic) {
  if (picture != nullptr && bitmap != nullptr) picture->kind = PictureKind::kBitmap;
  TGraphic::Changed(graphic);
}

void TBitmap::SetResourceName(const char* text) {
  ClearImage();
  TGraphic::SetResourceName(text);
  if (name[0] != '\0') {
    bitmap = LoadBitmapA(GetModuleHandleA(nullptr), name);
    if (bitmap == nullptr) bitmap = LoadBitmapA(nullptr, name);
  }
  TakeSize();
  Changed(this);
}

void TBitmap::SetResourceId(uint32_t id) {
  ClearImage();
  TGraphic::SetResourceId(id);
  if (id != 0) {
    bitmap = LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id));
    if (bitmap == nullptr) bitmap = LoadBitmapA(nullptr, MAKEINTRESOURCEA(id));
  }
  TakeSize();
  Changed(this);
}

void TBitmap::LoadFromFile(const char* file) {
  StartLoad(file);
  if (file_name[0] != '\0') (void)LoadBitmapFile(file_name, &bitmap, &palette);
  TakeSize();
  Changed(this);
}

}  // namespace lv
