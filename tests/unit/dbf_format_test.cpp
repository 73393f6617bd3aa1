// The DBF header and field descriptors byte for byte, and the checks that
// refuse a header or descriptor no table can have.
#include <doctest.h>

#include <cstring>

#include "db/dbf/dbf_format.h"

namespace lv {

TEST_CASE("a header keeps the bytes it does not own and writes the rest") {
  DbfHeader header;
  // The 0xEE fill shows which bytes the encoder leaves alone: only bytes 28 and 29 still hold it
  // afterwards, while the other unused bytes must come out as zero.
  std::memset(header.bytes, 0xEE, sizeof header.bytes);
  DbfEncodeHeader(&header, DbfVersion::kWithMemo, 2026, 12, 29, 70000, 98, 24);
  // Numbers are stored low byte first: 70000 is 0x00011170, so bytes 4 to 7 are 70 11 01 00. The
  // year 2026 is kept as 26.
  const uint8_t expected[32] = {0x83, 26, 12, 29, 0x70, 0x11, 0x01, 0, 98, 0, 24, 0, 0,    0,    0, 0,
                                0,    0,  0,  0,  0,    0,    0,    0, 0,  0, 0,  0, 0xEE, 0xEE, 0, 0};
  CHECK(std::memcmp(header.bytes, expected, 32) == 0);
  DbfHeaderInfo info = DbfDecodeHeader(header);
  CHECK(info.version == 0x83);
  CHECK(info.record_count == 70000);
  CHECK(info.header_length == 98);
  CHECK(info.record_length == 24);
  CHECK(DbfHeaderPlausible(info));
}

TEST_CASE("implausible headers") {
  // Versions 0x30 and 0xF5 fail with lengths that pass elsewhere. Header length 66 passes and 64
  // does not; a record of 2 bytes passes, one of 1 byte, with room for the deletion mark alone,
  // does not.
  struct Case {
    uint8_t version;
    uint16_t header_length, record_length;
    bool ok;
  } cases[] = {
      {0x03, 66, 2, true},   {0x83, 65535, 65535, true}, {0x30, 98, 24, false}, {0xF5, 98, 24, false},
      {0x03, 64, 24, false}, {0x03, 98, 1, false},       {0x03, 0, 0, false},
  };
  for (const Case& c : cases) {
    DbfHeaderInfo info{c.version, 0, 0, 0, 0, c.header_length, c.record_length};
    CHECK_MESSAGE(DbfHeaderPlausible(info) == c.ok, int(c.version), " ", c.header_length, " ",
                  c.record_length);
  }
}

TEST_CASE("a character field of 300 bytes keeps its length in bytes 16 and 17") {
  uint8_t raw[32];
  DbfDescriptor field{"NOTES", 'C', 300, 0};
  DbfEncodeDescriptor(field, std::span<uint8_t, 32>(raw, 32));
  // Compared with memcmp because the name is padded with NULs to 11 bytes, where strcmp would stop
  // before the type in byte 11.
  CHECK(std::memcmp(raw, "NOTES\0\0\0\0\0\0C", 12) == 0);
  CHECK(raw[16] == 0x2C);
  CHECK(raw[17] == 0x01);
  // The buffer starts uninitialised, so these zeros must be written by the encoder.
  for (int i : {12, 13, 14, 15, 18, 25, 31}) CHECK(raw[i] == 0);
  DbfDescriptor back;
  REQUIRE(DbfDecodeDescriptor(std::span<const uint8_t, 32>(raw, 32), &back));
  CHECK(back.length == 300);
  CHECK(std::strcmp(back.name, "NOTES") == 0);
}

TEST_CASE("descriptors: types, lengths and decimals") {
  // Byte 17 depends on the type: for N it is the decimals, for C the high byte of the length, so 0
  // and 1 give 256. Rows with ok false never have their length or decimals compared.
  struct Case {
    char type;
    uint8_t b16, b17;
    bool ok;
    uint16_t length;
    uint8_t decimals;
  } cases[] = {
      {'N', 10, 2, true, 10, 2}, {'D', 8, 0, true, 8, 0},   {'L', 1, 0, true, 1, 0},
      {'M', 10, 0, true, 10, 0}, {'C', 0, 1, true, 256, 0}, {'X', 4, 0, false, 0, 0},
      {'F', 10, 2, false, 0, 0}, {'C', 0, 0, false, 0, 0},  {'D', 4, 0, false, 4, 0},
      {'N', 0, 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    uint8_t raw[32] = {'F', 'L', 'D'};
    raw[11] = uint8_t(c.type);
    raw[16] = c.b16;
    raw[17] = c.b17;
    DbfDescriptor d;
    bool ok = DbfDecodeDescriptor(std::span<const uint8_t, 32>(raw, 32), &d);
    CHECK_MESSAGE(ok == c.ok, c.type, " ", int(c.b16));
    if (ok) {
      CHECK(d.length == c.length);
      CHECK(d.decimals == c.decimals);
    }
  }
}

TEST_CASE("a name of eleven bytes without its NUL is cut to ten") {
  uint8_t raw[32] = {};
  std::memcpy(raw, "ABCDEFGHIJK", 11);
  // The type directly follows the eleventh name byte, so nothing ends the name in the raw
  // descriptor; the decoder must give up the K to fit a NUL.
  raw[11] = 'L';
  raw[16] = 1;
  DbfDescriptor d;
  REQUIRE(DbfDecodeDescriptor(std::span<const uint8_t, 32>(raw, 32), &d));
  CHECK(std::strcmp(d.name, "ABCDEFGHIJ") == 0);
}

}  // namespace lv
