// What the picture loaders share: little-endian fields of image files, an
// open file closed by its scope, and the checked arithmetic of the sizes a
// file states about itself.
#pragma once

#include <cstdint>

#include "rtl/files.h"

namespace lv::image_file {

[[nodiscard]] inline uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
[[nodiscard]] inline uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
[[nodiscard]] inline int32_t Le32s(const uint8_t* p) { return int32_t(Le32(p)); }
inline void StoreLe16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
inline void StoreLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// A picture file opened for reading, refusing shared reading and writing
// while it is read (mode 0x20); closed when the scope ends.
class OpenFile {
 public:
  explicit OpenFile(const char* name)
      : handle_(name != nullptr ? FileOpen(name, FileOpenMode::kNoShare) : kNoHandle) {}
  ~OpenFile() {
    if (handle_ != kNoHandle) (void)FileClose(handle_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  [[nodiscard]] bool ok() const { return handle_ != kNoHandle; }
  [[nodiscard]] FHANDLE handle() const { return handle_; }
  // The file's size (a seek to its end, then back to the start); 0 when it
  // cannot be told.
  [[nodiscard]] uint32_t Size() const {
    uint32_t end = FileSeek(handle_, 0, 2);
    if (end == kFileSeekError || FileSeek(handle_, 0, 0) == kFileSeekError) return 0;
    return end;
  }
  // Reads exactly n bytes (n below 65,535); false on a short read.
  [[nodiscard]] bool ReadExactly(void* buffer, uint16_t n) const { return FileRead(handle_, buffer, n) == n; }

 private:
  FHANDLE handle_;
};

// A file name of at most 259 characters (null counts as ""), NUL-terminated.
// A longer one copies as "": its first 259 characters can name another
// file, which a picture would then load, or reload when it is copied.
inline void CopyFileName(char (&to)[260], const char* from) {
  int i = 0;
  for (; from != nullptr && from[i] != '\0' && i < 259; ++i) to[i] = from[i];
  to[from != nullptr && from[i] != '\0' ? 0 : i] = '\0';
}

// Bytes per row of a DIB of this width and depth: rows are padded to 4 bytes.
[[nodiscard]] inline uint64_t DibStride(uint32_t width, uint32_t bits) {
  return (uint64_t(bits) * width + 31) / 32 * 4;
}

// The palette entries a DIB header announces: its colours-used figure when
// given, else 2, 16 or 256 for 1, 4 or 8 bits per pixel, else none.
[[nodiscard]] inline uint32_t DibColors(uint32_t colors_used, uint32_t bits) {
  if (colors_used != 0) return colors_used;
  return bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0;
}

// A device-independent bitmap as a file gives it: a header, a colour table
// and the pixel bits.
//
//   BITMAPCOREHEADER (12 bytes): size u32, width u16, height u16, planes u16, bits u16
//   BITMAPINFOHEADER (40 bytes and the longer versions): size u32, width i32,
//     height i32 (negative: rows top-down), planes u16, bits u16, compression u32,
//     image size u32, x and y pixels per metre i32, colours used u32, important u32
//   colour table: 3-byte (blue, green, red) entries after a core header,
//     4-byte (blue, green, red, 0) entries otherwise; three 32-bit masks take
//     its place after a 40-byte header with BI_BITFIELDS
//   bits: rows padded to 4 bytes, bottom-up unless the height is negative
struct Dib {
  uint32_t header_size = 0;
  uint32_t width = 0;
  uint32_t height = 0;  // rows, whatever their direction
  uint32_t bits = 0;
  uint32_t compression = 0;
  uint32_t colors = 0;       // entries of the colour table
  uint32_t table_bytes = 0;  // colour table (or masks) in bytes
  uint64_t bits_bytes = 0;   // bytes the pixel bits take
};

// Reads and checks the header at the start of `bytes` (`size` bytes in
// all): a known header, one plane, a known depth and compression, at most
// 256 colours, and the header, colour table and bits all within `size`.
// `height_halved` reads the stored height as twice the image's (icons,
// whose stored height covers the image and its mask). False for anything
// that cannot be believed.
[[nodiscard]] bool ReadDib(const uint8_t* bytes, uint64_t size, bool height_halved, Dib* dib);

}  // namespace lv::image_file
