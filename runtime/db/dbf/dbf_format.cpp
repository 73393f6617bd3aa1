// Encoding and decoding of the DBF header and field descriptors (layout in
// dbf_format.h).
#include "db/dbf/dbf_format.h"

#include <cstring>

namespace lv {

// Converts between raw 32-byte DBF blocks and plain structs, for the table header and for field
// descriptors. Decoding a header accepts whatever bytes it gets, so DbfHeaderPlausible has to pass
// before the lengths are used, while DbfDecodeDescriptor does its own checking and reports false.
// The encoders check nothing and narrow their arguments to the stored widths.
DbfHeaderInfo DbfDecodeHeader(const DbfHeader& header) {
  const uint8_t* b = header.bytes;
  return DbfHeaderInfo{b[0], b[1], b[2], b[3], LoadLe32(b + 4), LoadLe16(b + 8), LoadLe16(b + 10)};
}

void DbfEncodeHeader(DbfHeader* header, uint8_t version, int year, int month, int day, uint32_t record_count,
                     uint16_t header_length, uint16_t record_length) {
  uint8_t* b = header->bytes;
  b[0] = version;
  b[1] = uint8_t(year % 100);
  b[2] = uint8_t(month);
  b[3] = uint8_t(day);
  StoreLe32(b + 4, record_count);
  StoreLe16(b + 8, header_length);
  StoreLe16(b + 10, record_length);
  // Clears bytes 12 to 27 and stops there, because 28 and 29 must survive; 30 and 31 follow
  // singly.
  std::memset(b + 12, 0, 16);
  b[30] = 0;
  b[31] = 0;
}

// The smallest header accepted is 32 + 32 + 1 = 65 bytes, so DbfReadFields can subtract 32 without
// wrapping and finds at least one slot.
bool DbfHeaderPlausible(const DbfHeaderInfo& info) {
  if (info.version != DbfVersion::kPlain && info.version != DbfVersion::kWithMemo) return false;
  // Room for the 32 header bytes, one descriptor and the terminator; the
  // deleted byte and at least one field byte in a record.
  return info.header_length >= kDbfHeaderSize + kDbfDescriptorSize + 1 && info.record_length >= 2;
}

bool DbfDecodeDescriptor(std::span<const uint8_t, kDbfDescriptorSize> raw, DbfDescriptor* out) {
  std::memcpy(out->name, raw.data(), kDbfFieldNameBytes - 1);
  out->name[kDbfFieldNameBytes - 1] = '\0';
  out->type = char(raw[11]);
  out->decimals = 0;
  switch (out->type) {
    case 'C':
      // Bytes 2Ch 01h give 300, a width one byte could not hold.
      out->length = LoadLe16(raw.data() + 16);
      break;
    case 'N':
      out->length = raw[16];
      out->decimals = raw[17];
      break;
    case 'D':
    case 'L':
    case 'M':
      out->length = raw[16];
      break;
    default:
      out->length = 0;
      return false;
  }
  if (out->length == 0) return false;
  return out->type != 'D' || out->length == 8;
}

void DbfEncodeDescriptor(const DbfDescriptor& field, std::span<uint8_t, kDbfDescriptorSize> out) {
  std::memset(out.data(), 0, kDbfDescriptorSize);
  // At most 10 bytes are copied, so out[10] keeps the zero from the memset.
  size_t n = strnlen(field.name, kDbfFieldNameBytes - 1);
  std::memcpy(out.data(), field.name, n);
  out[11] = uint8_t(field.type);
  if (field.type == 'C') {
    StoreLe16(out.data() + 16, field.length);
  } else {
    out[16] = uint8_t(field.length);
    out[17] = field.type == 'N' ? field.decimals : 0;
  }
}

}  // namespace lv
