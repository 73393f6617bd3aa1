// The DBF table file, byte for byte, and the little-endian helpers that
// read and write it. Nothing here touches a file or a work area: these are
// the pure encoders and decoders that the driver and its tests share.
//
// File (all numbers little-endian):
//
//   offset  size  content
//   0       1     version: 03h, or 83h when the table has a DBT memo file
//   1       3     date of the last header write: year mod 100, month, day
//   4       4     record count
//   8       2     header length = 32 x fields + 34
//   10      2     record length = 1 + the sum of the field lengths
//   12      16    zero
//   28      1     production-index flag, kept as read (0 for a new table)
//   29      1     kept as read (0 for a new table)
//   30      2     zero
//   32      32xn  field descriptors
//   32+32n  3     0Dh 00h 1Ah (the 1Ah is overwritten by the first record)
//   hdrlen  ...   records, record length bytes each
//   end     1     1Ah after the last record
//
// Field descriptor (32 bytes):
//
//   0   11  name, upper case, NUL-terminated (at most 10 characters), zero-filled
//   11  1   type letter C, D, L, M or N
//   12  4   zero
//   16  1   length (C: low byte of a 16-bit length)
//   17  1   decimals (N); for C the high byte of the length
//   18  14  zero
//
// Record: byte 0 is " " (active) or "*" (deleted), then each field at its
// offset in descriptor order with its fixed length.
#pragma once

#include <cstdint>
#include <span>

namespace lv {

// --- little-endian helpers ----------------------------------------------------------
[[nodiscard]] inline uint16_t LoadLe16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
[[nodiscard]] inline uint32_t LoadLe32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline void StoreLe16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
inline void StoreLe32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}

// --- the header -------------------------------------------------------------------------
namespace DbfVersion {
inline constexpr uint8_t kPlain = 0x03;
inline constexpr uint8_t kWithMemo = 0x83;
}  // namespace DbfVersion

inline constexpr uint32_t kDbfHeaderSize = 32;
inline constexpr uint32_t kDbfDescriptorSize = 32;
inline constexpr uint32_t kDbfFieldNameBytes = 11;
inline constexpr uint8_t kDbfHeaderEnd[3] = {0x0D, 0x00, 0x1A};
inline constexpr uint8_t kDbfEndOfFile = 0x1A;
inline constexpr uint8_t kDbfActive = ' ';
inline constexpr uint8_t kDbfDeleted = '*';
// The largest record and header: the file services move 16-bit counts.
inline constexpr uint32_t kDbfMaxRecordLength = 65535;
inline constexpr uint32_t kDbfMaxFields = (65535 - 34) / 32;  // keeps the header length in 16 bits

// The file's first 32 bytes, kept as read so that bytes 28-29 survive.
struct DbfHeader {
  uint8_t bytes[kDbfHeaderSize];
};

// The decoded header fields.
struct DbfHeaderInfo {
  uint8_t version;
  uint8_t year, month, day;  // the raw date bytes
  uint32_t record_count;
  uint16_t header_length;
  uint16_t record_length;
};

[[nodiscard]] DbfHeaderInfo DbfDecodeHeader(const DbfHeader& header);
// Rewrites the fields a header write owns (version, date, count, lengths,
// the zero ranges); bytes 28 and 29 stay as they are.
void DbfEncodeHeader(DbfHeader* header, uint8_t version, int year, int month, int day, uint32_t record_count,
                     uint16_t header_length, uint16_t record_length);
// The checks of an opened header: a known version and lengths that can
// hold at least the header's own bytes and one field.
[[nodiscard]] bool DbfHeaderPlausible(const DbfHeaderInfo& info);

// --- field descriptors -------------------------------------------------------------------
struct DbfDescriptor {
  char name[kDbfFieldNameBytes];  // NUL-terminated
  char type;                      // 'C', 'D', 'L', 'M', 'N'
  uint16_t length;                // C: 16 bits from bytes 16-17
  uint8_t decimals;               // N only; 0 otherwise
};

// Decodes one descriptor; false when the type letter is unknown, the
// length is 0, or a date field is not 8 bytes long (its reader takes 8).
[[nodiscard]] bool DbfDecodeDescriptor(std::span<const uint8_t, kDbfDescriptorSize> raw, DbfDescriptor* out);
void DbfEncodeDescriptor(const DbfDescriptor& field, std::span<uint8_t, kDbfDescriptorSize> out);

// --- logical and memo-link text --------------------------------------------------------------
[[nodiscard]] inline bool DbfLogicalTrue(uint8_t c) { return c == 'T' || c == 'Y' || c == 't' || c == 'y'; }

}  // namespace lv
