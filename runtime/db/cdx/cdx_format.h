// The CDX compound index file (a "bag"), byte for byte, with the pure
// encoders and decoders of its pages and keys. Nothing here touches a file
// or a work area; the driver (cdx.h) and the tests share these.
//
// A bag is a sequence of 512-byte pages; every reference is a byte offset
// as an unsigned 32-bit number, 0xFFFFFFFF for none. Header fields and page
// headers are little-endian; record numbers and child offsets inside inner
// entries are big-endian.
//
//   0     512  bag header: the tag header of the tag directory
//   512   512  the directory's expression area (zero)
//   1024  512  the directory's root page (an empty root leaf in a new bag)
//   ...        per tag: a tag header, its expression area, then its pages
//
// Tag header (512 bytes; the bag header has the same form):
//
//   0    4 LE  root page offset
//   4    4 LE  head of the free-page list (bag header only; 0 = empty)
//   8    4     0
//   12   2 LE  key length K (1-240; 10 for the directory)
//   14   1     options: 20h always, +40h compound bag, +80h bag header only,
//              +01h unique, +04h custom, +08h FOR condition
//   15   487   0
//   502  2 LE  1 descending, 0 ascending (the low byte is read)
//   504  2 LE  length of the key expression + 1 (= offset of the FOR text)
//   506  2 LE  length of the FOR expression + 1 (1 without a FOR condition)
//   508  2     0
//   510  2 LE  the value at 504
//
// Expression area (512 bytes after a tag header): the key expression, NUL,
// the FOR expression (when present), NUL, zeros.
//
// Page header (every page):
//
//   0   2 LE  attributes: bit 0 root, bit 1 leaf
//   2   2 LE  key count
//   4   4 LE  left sibling (free page: the next free page, 0 ends the list)
//   8   4 LE  right sibling
//
// Leaf page, continued:
//
//   12  2 LE  free bytes (488 in an empty leaf)
//   14  4 LE  record-number mask, 2^r - 1
//   18  1     duplicate-count mask, 2^d - 1
//   19  1     trailing-count mask, 2^t - 1
//   20  1     r, 21 d, 22 t: bit widths
//   23  1     b = (r + d + t) / 8, bytes of one key entry
//   24  ...   key entries from the front (entry i at 24 + i*b: a b-byte LE
//             number, bits 0..r-1 record number, then d bits duplicate
//             count, then t bits trailing count); key tails packed downward
//             from offset 512, the first key's tail ending at 512
//
// A key is rebuilt from the first `dup` bytes of the previous key, its tail,
// and `trail` pad bytes. Free bytes = 488 - sum(b + tail length).
//
// Inner page: after the 12-byte header, entries of K + 8 bytes from offset
// 12: the key (padded), the record number (4, BE), the child page (4, BE).
// Each entry holds the greatest key of its child's subtree.
//
// Keys: character values cut or blank-padded to K, compared by the
// collation; numbers and dates (as julian day numbers) the big-endian IEEE
// double with the sign bit set for values >= 0 and every bit inverted for
// negative values, padded with 00h and compared as bytes; logicals "T"/"F".
// Within a tag keys are ordered by key, then by record number.
#pragma once

#include <cstdint>
#include <span>

#include "db/dbf/dbf_format.h"
#include "vm/item.h"

namespace lv {

inline constexpr uint32_t kCdxPageSize = 512;
inline constexpr uint32_t kCdxNone = 0xFFFFFFFF;
inline constexpr uint16_t kCdxMaxKey = 240;
inline constexpr uint16_t kCdxLeafHeader = 24;
inline constexpr uint16_t kCdxLeafSpace = kCdxPageSize - kCdxLeafHeader;  // 488
inline constexpr uint16_t kCdxInnerHeader = 12;
inline constexpr uint16_t kCdxTagNameMax = 10;
inline constexpr uint16_t kCdxDirectoryKey = 10;
inline constexpr uint32_t kCdxDirectoryRoot = 1024;
inline constexpr uint32_t kCdxNewBagSize = 1536;
inline constexpr uint32_t kCdxLockOffset = 0x7FFFFFFE;
// The most keys a decoded page may hold: a leaf of 2-byte entries with
// empty tails, plus one being inserted.
inline constexpr uint16_t kCdxNodeCapacity = kCdxLeafSpace / 2 + 1;

namespace CdxAttr {
inline constexpr uint16_t kRoot = 1;
inline constexpr uint16_t kLeaf = 2;
}  // namespace CdxAttr

namespace CdxOption {
inline constexpr uint8_t kUnique = 0x01;
inline constexpr uint8_t kCustom = 0x04;
inline constexpr uint8_t kFor = 0x08;
inline constexpr uint8_t kAlways = 0x20;
inline constexpr uint8_t kCompound = 0x40;
inline constexpr uint8_t kBagHeader = 0x80;
}  // namespace CdxOption

namespace CdxHeader {
inline constexpr uint16_t kRoot = 0;
inline constexpr uint16_t kFreeList = 4;
inline constexpr uint16_t kKeyLength = 12;
inline constexpr uint16_t kOptions = 14;
inline constexpr uint16_t kDescending = 502;
inline constexpr uint16_t kKeyTextLength = 504;
inline constexpr uint16_t kForTextLength = 506;
inline constexpr uint16_t kKeyTextLength2 = 510;
}  // namespace CdxHeader

[[nodiscard]] inline uint32_t LoadBe32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
inline void StoreBe32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24);
  p[1] = uint8_t(v >> 16);
  p[2] = uint8_t(v >> 8);
  p[3] = uint8_t(v);
}

// --- keys -----------------------------------------------------------------------------
// The 8-byte key of a number (dates as their julian day number).
void CdxNumberKey(uint8_t out[8], double value);
// Writes the K-byte key of a value; answers its significant length (8 for
// numbers and dates, 1 for logicals, min(K, length) for text), or -1 for a
// value of another type.
[[nodiscard]] int CdxKeyFromItem(uint8_t* out, const Item* value, uint16_t key_length);
// The key length a value at the phantom record gives a new tag: 8, 1, the
// text's length (at most 240), or the width word of another type.
[[nodiscard]] uint16_t CdxKeyLengthOf(const Item* value);
// The pad byte of a tag whose key values have this type word.
[[nodiscard]] uint8_t CdxPadFor(uint16_t key_type);
// Compares two keys over n bytes: the collation for blank-padded tags,
// unsigned bytes for 00h-padded ones.
[[nodiscard]] int CdxCompare(const uint8_t* a, const uint8_t* b, uint16_t n, uint8_t pad);

// --- leaf widths ----------------------------------------------------------------------
struct CdxWidths {
  uint8_t r, d, t, b;
};
// The widths a fresh leaf of key length K gets for a table of n records.
[[nodiscard]] CdxWidths CdxLeafWidths(uint16_t key_length, uint32_t record_count);
[[nodiscard]] inline uint32_t CdxMask(uint8_t bits) { return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1; }
[[nodiscard]] uint8_t CdxSignificantBits(uint32_t n);

// --- decoded pages --------------------------------------------------------------------
// One page as a list of keys. `keys` holds capacity x K bytes, `records`
// and `children` capacity numbers; the node owns them (MemAlloc).
struct CdxNode {
  uint16_t key_length;
  uint8_t pad;
  uint16_t attr;
  uint16_t count;
  uint32_t left;
  uint32_t right;
  CdxWidths widths;  // leaves
  uint8_t* keys;
  uint32_t* records;
  uint32_t* children;  // inner pages

  [[nodiscard]] bool IsLeaf() const { return (attr & CdxAttr::kLeaf) != 0; }
  [[nodiscard]] bool IsRoot() const { return (attr & CdxAttr::kRoot) != 0; }
  [[nodiscard]] uint8_t* Key(uint16_t i) const { return keys + size_t(i) * key_length; }
  void Init(uint16_t k, uint8_t pad_byte);
  void Free();
  // Removes entry i, or opens a gap at i (count + 1).
  void Remove(uint16_t i);
  void InsertAt(uint16_t i, const uint8_t* key, uint32_t record, uint32_t child);
};

// The inner page's capacity for key length K, and the bulk build's fill.
[[nodiscard]] inline uint16_t CdxInnerCapacity(uint16_t k) {
  return uint16_t((kCdxPageSize - kCdxInnerHeader) / (k + 8u));
}
[[nodiscard]] inline uint16_t CdxBranchFill(uint16_t k) { return uint16_t(498 / (k + 8u)); }

// Decodes a page; false when its bytes are not a sound page of this key
// length (the node is then empty).
[[nodiscard]] bool CdxDecodePage(const uint8_t* page, CdxNode* node);
// Bytes one more key would take in a leaf after `previous` (null: first).
[[nodiscard]] uint16_t CdxPackedSize(const CdxNode& node, const uint8_t* previous, const uint8_t* key);
// Encodes the node; false (page unchanged) when its keys do not fit a leaf
// of its widths, or its entries an inner page.
[[nodiscard]] bool CdxEncodePage(const CdxNode& node, uint8_t* page);
// An empty leaf with the given attributes and widths.
void CdxEmptyLeaf(uint8_t* page, uint16_t attr, CdxWidths widths);

}  // namespace lv
