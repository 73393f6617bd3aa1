// TIcon: an HICON from a resource or an .ico file, drawn with DrawIconEx.
//
// The .ico file (little-endian):
//   0   u16 reserved (0)
//   2   u16 type (1 for icons)
//   4   u16 count of images
//   6   count x 16-byte entries:
//         +0 u8 width, +1 u8 height (0 means 256), +2 u8 colours, +3 u8 reserved,
//         +4 u16 planes, +6 u16 bits per pixel,
//         +8 u32 bytes of the image, +12 u32 offset of the image in the file
//   each image: a DIB (image_files.h) whose stored height is twice the
//   icon's, its colour bits followed by the AND mask (1 bit per pixel, rows
//   padded to 4 bytes, bottom-up; 1 marks a transparent pixel).
//
// The entry taken is the first of the system's icon size, else the last.
// Every entry, offset and size is checked against the file; an image of
// more than 65,535 bytes is not read. Images of any size up to 256 pixels
// convert at their own size.
#include <cstring>

#include "gui/core/messages.h"
#include "gui/core/strings.h"
#include "gui/graphics/image_files.h"
#include "gui/graphics/pictures.h"
#include "vm/memory.h"

namespace lv {

namespace {

using namespace image_file;

constexpr int kDirectoryHeader = 6;
constexpr int kDirectoryEntry = 16;
constexpr uint32_t kLargestImage = 65535;

// A runtime-heap buffer freed by its scope.
struct Buffer {
  explicit Buffer(size_t n) : bytes(static_cast<uint8_t*>(MemAllocZero(n > 0 ? n : 1))) {}
  ~Buffer() { MemFree(bytes); }
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;
  uint8_t* bytes;
};

// The image of the entry to take, read whole; false when the file holds none
// that can be believed.
bool ReadIconImage(const OpenFile& file, uint32_t file_size, uint32_t* image_size, uint32_t* offset) {
  uint8_t header[kDirectoryHeader];
  uint8_t entry[kDirectoryEntry];
  if (!file.ReadExactly(header, sizeof header) || !file.ReadExactly(entry, sizeof entry)) return false;
  uint32_t count = Le16(header + 4);
  if (count == 0 || uint64_t(kDirectoryHeader) + uint64_t(count) * kDirectoryEntry > file_size) return false;
  int want_width = GetSystemMetrics(SM_CXICON);
  int want_height = GetSystemMetrics(SM_CYICON);
  for (uint32_t i = 1; i < count; ++i) {
    if (entry[0] == want_width && entry[1] == want_height) break;
    if (!file.ReadExactly(entry, sizeof entry)) return false;
  }
  *image_size = Le32(entry + 8);
  *offset = Le32(entry + 12);
  return *image_size > 0 && *image_size <= kLargestImage && uint64_t(*offset) + *image_size <= file_size;
}

// The icon made from a checked DIB: colour bits through a device bitmap,
// the AND mask turned top-down with word-aligned rows, as CreateIcon takes
// them.
HICON IconFromDib(uint8_t* image, const Dib& dib) {
  if (dib.header_size == 12) {
    StoreLe16(image + 6, uint16_t(dib.height));
  } else {
    StoreLe32(image + 8, dib.height);
  }
  const uint8_t* color_bits = image + dib.header_size + dib.table_bytes;
  const uint8_t* mask_bits = color_bits + DibStride(dib.width, dib.bits) * dib.height;

  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return nullptr;
  HBITMAP device = CreateDIBitmap(screen, reinterpret_cast<BITMAPINFOHEADER*>(image), CBM_INIT, color_bits,
                                  reinterpret_cast<BITMAPINFO*>(image), DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  if (device == nullptr) return nullptr;
  HICON icon = nullptr;
  BITMAP info = {};
  if (GetObjectA(device, sizeof info, &info) == sizeof info && info.bmWidth > 0 && info.bmHeight > 0) {
    uint64_t color_bytes = uint64_t(info.bmWidthBytes) * uint32_t(info.bmHeight);
    Buffer colors(color_bytes);
    uint32_t mask_row = (dib.width + 15) / 16 * 2;
    uint32_t file_mask_row = uint32_t(DibStride(dib.width, 1));
    Buffer mask(size_t(mask_row) * dib.height);
    for (uint32_t row = 0; row < dib.height; ++row) {
      std::memcpy(mask.bytes + size_t(row) * mask_row,
                  mask_bits + size_t(dib.height - 1 - row) * file_mask_row, mask_row);
    }
    if (GetBitmapBits(device, LONG(color_bytes), colors.bytes) == LONG(color_bytes)) {
      icon = CreateIcon(GetModuleHandleA(nullptr), int(dib.width), int(dib.height), info.bmPlanes,
                        info.bmBitsPixel, mask.bytes, colors.bytes);
    }
  }
  DeleteObject(device);
  return icon;
}

HICON LoadIconFile(const char* name) {
  OpenFile file(name);
  if (!file.ok()) return nullptr;
  uint32_t file_size = file.Size();
  uint32_t image_size = 0, offset = 0;
  if (!ReadIconImage(file, file_size, &image_size, &offset)) return nullptr;
  Buffer image(image_size);
  if (FileSeek(file.handle(), int32_t(offset), 0) != offset) return nullptr;
  if (FileReadLarge(file.handle(), image.bytes, image_size) != image_size) return nullptr;
  Dib dib;
  if (!ReadDib(image.bytes, image_size, true, &dib) || dib.compression != 0 || dib.width > 256 ||
      dib.height > 256)
    return nullptr;
  // The AND mask follows the colour bits and must lie within the image too.
  uint64_t needed = dib.header_size + dib.table_bytes + dib.bits_bytes + DibStride(dib.width, 1) * dib.height;
  if (needed > image_size) return nullptr;
  return IconFromDib(image.bytes, dib);
}

HICON LoadIconResource(const char* name) {
  HICON icon = LoadIconA(GetModuleHandleA(nullptr), name);
  return icon != nullptr ? icon : LoadIconA(nullptr, name);
}

void WidthGet(const TIcon&) { RetLong(TIcon::kSize); }
void FileNameGet(const TIcon& self) { RetString(self.file_name); }
void FileNameSet(TIcon& self, const char* file) { self.LoadFromFile(file); }
void LoadMessage(TIcon& self) { self.LoadFromFile(ParamStr(1)); }
HICON HandleGet(const TIcon& self) { return self.icon; }

}  // namespace

void TICON() { ClassFunction<TIcon>(); }

void TIcon::Init(TObject* owner) {
  SetFamily(Family::kIcon);
  TGraphic::Init(owner);
  class_name = kClassName;
}

void TIcon::Destroy() {
  if (picture != nullptr) picture->MemberGone(this);
  picture = nullptr;
  ClearImage();
  TGraphic::Destroy();
}

void TIcon::RegisterMessages(uint16_t handle) {
  TGraphic::RegisterMessages(handle);
  Messages<TIcon> messages(handle);
  messages.Property<&FileNameGet, &FileNameSet>("FileName");
  messages.Method<&LoadMessage>("LoadFromFile");
  messages.ReadOnly<&HandleGet>("Handle");
  messages.ReadOnly<&WidthGet>("Width");
  messages.ReadOnly<&WidthGet>("Height");
  messages.Method<&AssignMessage<TIcon>>("Assign");
}

void TIcon::ClearImage() {
  if (icon != nullptr) DestroyIcon(icon);
  icon = nullptr;
  file_name[0] = '\0';
}

void TIcon::Changed(TGraphic* graphic) {
  if (picture != nullptr) picture->kind = PictureKind::kIcon;
  TGraphic::Changed(graphic);
}

void TIcon::SetResourceName(const char* text) {
  ClearImage();
  TGraphic::SetResourceName(text);
  if (name[0] != '\0') icon = LoadIconResource(name);
  Changed(this);
}

void TIcon::SetResourceId(uint32_t id) {
  ClearImage();
  TGraphic::SetResourceId(id);
  if (id != 0) icon = LoadIconResource(MAKEINTRESOURCEA(id));
  Changed(this);
}

void TIcon::LoadFromFile(const char* file) {
  char kept[kPictureFileNameMax + 1];
  CopyFileName(kept, file);  // first: `file` may be this icon's own name
  ClearImage();
  TGraphic::SetResourceName("");
  std::memcpy(file_name, kept, sizeof kept);
  if (file_name[0] != '\0') icon = LoadIconFile(file_name);
  Changed(this);
}

void TIcon::Assign(const TIcon& other) {
  if (other.file_name[0] != '\0') return LoadFromFile(other.file_name);
  if (other.resource_id != 0) return SetResourceId(other.resource_id);
  SetResourceName(other.name);
}

void TIcon::Draw(HDC dc, int32_t x, int32_t y, int32_t width, int32_t height) const {
  if (icon != nullptr) DrawIconEx(dc, x, y, icon, width, height, 1, nullptr, DI_NORMAL);
}

}  // namespace lv
