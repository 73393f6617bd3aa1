// The NTX index file, byte for byte: the header, the B-tree pages and the
// key text of a value. Nothing here touches a file or a work area.
//
// One file holds one order. All numbers are little-endian; pages are 1024
// bytes and are named by their byte offset in the file.
//
// Header (offset 0, 1024 bytes; readers need its first 548):
//
//   offset  size  content
//   0       2     flags: 6, +01h FOR condition, descending or scoped build,
//                 +08h scoped build, +10h lock byte at 4,294,967,295,
//                 +20h the alternative lock scheme
//   2       2     version counter: 1 at creation, +1 per shared update
//   4       4     offset of the root page
//   8       4     head of the free-page list, 0 when empty
//   12      2     item size = key size + 8
//   14      2     key size K (1 to 256)
//   16      2     decimals of a numeric key, else 0
//   18      2     maximum keys in a page = 2 x half
//   20      2     half = (1020 / (K + 10) - 1) / 2
//   22      256   key expression, NUL-padded
//   278     2     unique (low byte 1 or 0)
//   280     2     descending (low byte 1 or 0)
//   282     256   FOR expression, NUL-padded, empty without a condition
//   538     10    order name, NUL-padded; empty: the file name is the name
//   548     476   zero
//
// Page (1024 bytes), with max keys at most:
//
//   0            2                 n, the keys in the page
//   2            2 x (max + 1)     slot table: slot i holds the offset, from
//                                  the page start, of the item of the i-th key
//   2 x max + 4  (max+1) x (K+8)   items: child page (4, 0 = none), record
//                                  number (4), key (K)
//
// Slots 0 to n - 1 are the keys in order; slot n carries only the rightmost
// child. A fresh page has slot i at 2 x max + 4 + i x (K + 8). A page on the
// free list keeps its layout; the child of its slot-0 item is the next free
// page.
#pragma once

#include <cstdint>
#include <span>

#include "db/dbf/dbf_format.h"
#include "vm/item.h"

namespace lv {

inline constexpr uint32_t kNtxPageSize = 1024;
inline constexpr uint16_t kNtxHeaderUsed = 548;  // what a reader must get
inline constexpr uint16_t kNtxKeyMax = 256;
inline constexpr uint16_t kNtxExprMax = 256;
inline constexpr uint16_t kNtxNameMax = 10;
inline constexpr uint16_t kNtxDecimalsMax = 254;

namespace NtxFlag {
inline constexpr uint16_t kBase = 0x06;
inline constexpr uint16_t kCondition = 0x01;
inline constexpr uint16_t kScoped = 0x08;
inline constexpr uint16_t kHighLock = 0x10;
inline constexpr uint16_t kAltLock = 0x20;
inline constexpr uint16_t kAccepted = 0x06;  // a file needs one of these bits
}  // namespace NtxFlag

namespace NtxHeaderAt {
inline constexpr uint16_t kFlags = 0;
inline constexpr uint16_t kVersion = 2;
inline constexpr uint16_t kRoot = 4;
inline constexpr uint16_t kFree = 8;
inline constexpr uint16_t kItemSize = 12;
inline constexpr uint16_t kKeySize = 14;
inline constexpr uint16_t kDecimals = 16;
inline constexpr uint16_t kMaxKeys = 18;
inline constexpr uint16_t kHalf = 20;
inline constexpr uint16_t kKeyExpr = 22;
inline constexpr uint16_t kUnique = 278;
inline constexpr uint16_t kDescending = 280;
inline constexpr uint16_t kForExpr = 282;
inline constexpr uint16_t kName = 538;
}  // namespace NtxHeaderAt
inline constexpr uint16_t kNtxHeaderHead = 12;  // flags, version, root, free

// The lock bytes of an order (in the index file).
inline constexpr uint32_t kNtxLockOffset = 1000000000;
inline constexpr uint32_t kNtxHighLockOffset = 4294967295u;
inline constexpr uint32_t kNtxAltLockOffset = 1026 + 1025 * 1;  // slot 1

struct NtxHeader {
  uint16_t flags;
  uint16_t version;
  uint32_t root;
  uint32_t free_head;
  uint16_t item_size;
  uint16_t key_size;
  uint16_t decimals;
  uint16_t max_keys;
  uint16_t half;
  char key_expr[kNtxExprMax + 1];  // NUL-terminated
  uint8_t unique;
  uint8_t descending;
  char for_expr[kNtxExprMax + 1];
  char name[kNtxNameMax + 1];
};

[[nodiscard]] inline uint16_t NtxHalf(uint16_t key_size) {
  return uint16_t((1020 / (key_size + 10) - 1) / 2);
}

// The 1024 header bytes of `h` (texts cut to their fields).
void NtxEncodeHeader(const NtxHeader& h, std::span<uint8_t, kNtxPageSize> out);
// Reads the first 548 bytes. False when the flags lack both 02h and 04h, or
// the sizes cannot describe a page (K outside 1-256, an item size other
// than K + 8, or a maximum whose slots and items do not fit 1024 bytes).
[[nodiscard]] bool NtxDecodeHeader(std::span<const uint8_t, kNtxHeaderUsed> in, NtxHeader* h);

// A view of one page buffer with the order's geometry.
struct NtxPage {
  uint8_t* bytes;  // kNtxPageSize bytes
  uint16_t max_keys;
  uint16_t item_size;
  uint16_t key_size;

  [[nodiscard]] uint16_t Count() const { return LoadLe16(bytes); }
  void SetCount(uint16_t n) { StoreLe16(bytes, n); }
  [[nodiscard]] uint16_t SlotOffset(uint16_t i) const { return LoadLe16(bytes + 2 + 2 * i); }
  void SetSlotOffset(uint16_t i, uint16_t at) { StoreLe16(bytes + 2 + 2 * i, at); }
  [[nodiscard]] uint8_t* ItemAt(uint16_t i) const { return bytes + SlotOffset(i); }
  [[nodiscard]] uint32_t Child(uint16_t i) const { return LoadLe32(ItemAt(i)); }
  [[nodiscard]] uint32_t Record(uint16_t i) const { return LoadLe32(ItemAt(i) + 4); }
  [[nodiscard]] const char* Key(uint16_t i) const { return reinterpret_cast<const char*>(ItemAt(i) + 8); }
  void SetChild(uint16_t i, uint32_t page) { StoreLe32(ItemAt(i), page); }
  void SetItem(uint16_t i, uint32_t child, uint32_t record, const char* key);
  // n = 0 and the slot table in its fresh form.
  void Reset();
  // The count is at most max and every slot names an item inside the page.
  [[nodiscard]] bool Valid() const;
};

// The key text of a value for an order of key size K (Part of the format:
// character values cut and blank-padded to K, numbers right-aligned with
// `decimals` and transformed, dates as YYYYMMDD or 8 blanks, logicals T or
// F). Writes exactly K bytes. False for any other type.
[[nodiscard]] bool KeyValueToText(const Item* value, uint16_t key_size, uint16_t decimals, char* out);

// Leading blanks become "0"; a number whose first other character is "-"
// has that "," and every later digit d the character 92 - d, so that
// negative numbers sort first and by magnitude reversed. Stars stay.
void NtxNumberTransform(char* text, uint16_t length);

}  // namespace lv
