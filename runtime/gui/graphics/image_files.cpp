// Checking the header of a device-independent bitmap against the bytes
// that hold it (see image_files.h for the layout).
#include "gui/graphics/image_files.h"

namespace lv::image_file {

namespace {

constexpr uint32_t kCoreHeader = 12;
constexpr uint32_t kInfoHeader = 40;
constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3;
constexpr uint32_t kLargestSide = 32768;  // larger sides are refused (GDI would refuse them too)

bool KnownDepth(uint32_t bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

}  // namespace

// On false the result may be half filled, since depth and compression are stored before they are
// checked; use it only after true.
bool ReadDib(const uint8_t* bytes, uint64_t size, bool height_halved, Dib* dib) {
  *dib = Dib{};
  if (size < kCoreHeader) return false;
  uint32_t header = Le32(bytes);
  // Held in 64 bits so that negating a stored height of -2147483648 cannot overflow; it becomes
  // 2147483648 and the side limit refuses it.
  int64_t width = 0, height = 0;
  uint32_t planes = 0, colors_used = 0, image_size = 0;
  bool core = header == kCoreHeader;
  if (core) {
    width = Le16(bytes + 4);
    height = Le16(bytes + 6);
    planes = Le16(bytes + 8);
    dib->bits = Le16(bytes + 10);
  } else {
    if (header < kInfoHeader || header > size) return false;
    width = Le32s(bytes + 4);
    height = Le32s(bytes + 8);
    planes = Le16(bytes + 12);
    dib->bits = Le16(bytes + 14);
    dib->compression = Le32(bytes + 16);
    image_size = Le32(bytes + 20);
    colors_used = Le32(bytes + 32);
  }
  bool top_down = height < 0;
  if (top_down) height = -height;
  if (height_halved) {
    if (top_down || height % 2 != 0) return false;
    height /= 2;
  }
  // With sides of at most 32768 and 32 bits per pixel, the pixel bits can reach 131072 * 32768 =
  // 4294967296 bytes, one more than 32 bits hold, hence the 64-bit size.
  if (width <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide) return false;
  if (planes != 1 || !KnownDepth(dib->bits)) return false;
  switch (dib->compression) {
    case kRgb:
      break;
    case kRle8:
      if (dib->bits != 8 || top_down || height_halved) return false;
      break;
    case kRle4:
      if (dib->bits != 4 || top_down || height_halved) return false;
      break;
    case kBitFields:
      if ((dib->bits != 16 && dib->bits != 32) || height_halved) return false;
      break;
    default:
      return false;
  }
  dib->header_size = header;
  dib->width = uint32_t(width);
  dib->height = uint32_t(height);
  dib->colors = DibColors(colors_used, dib->bits);
  // The cap comes before the multiplication, so a huge colours-used figure cannot wrap the table
  // size; 256 entries of 4 bytes give 1024.
  if (dib->colors > 256) return false;
  dib->table_bytes = dib->colors * (core ? 3 : 4);
  if (dib->compression == kBitFields && header == kInfoHeader) dib->table_bytes += 12;
  uint64_t before_bits = uint64_t(header) + dib->table_bytes;
  if (dib->compression == kRle8 || dib->compression == kRle4) {
    // The size of run-length data does not follow from width and height, so the header's own
    // figure is taken.
    dib->bits_bytes = image_size;
    if (image_size == 0) return false;
  } else {
    // A 24-bit row 10 pixels wide takes (240 + 31) / 32 * 4 = 32 bytes.
    dib->bits_bytes = DibStride(dib->width, dib->bits) * dib->height;
  }
  return before_bits + dib->bits_bytes <= size;
}

}  // namespace lv::image_file
