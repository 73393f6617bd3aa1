// Keys and pages of CDX bags: the key encodings, the leaf widths, and the
// decoding and encoding of leaf and inner pages (layout in cdx_format.h).
#include "db/cdx/cdx_format.h"

#include <cstring>

#include "rtl/text.h"
#include "vm/gc.h"
#include "vm/memory.h"

namespace lv {

// --- keys -------------------------------------------------------------------------------
void CdxNumberKey(uint8_t out[8], double value) {
  if (value == 0) value = 0;  // -0 sorts as 0
  uint64_t bits = 0;
  std::memcpy(&bits, &value, 8);
  // Setting the sign bit lifts values from 0 up above the negatives, and inverting the negatives
  // makes a larger magnitude sort lower. So -2.0 (C000...) becomes 3FFF..., -1.0 (BFF0...) becomes
  // 400F..., and 1.0 (3FF0...) becomes BFF0..., which is ascending byte order.
  if (value >= 0) {
    bits |= uint64_t(1) << 63;
  } else {
    bits = ~bits;
  }
  for (int i = 0; i < 8; ++i) out[i] = uint8_t(bits >> (56 - 8 * i));
}

// `out` needs room for key_length bytes. The answer leaves out the padding, and CdxSeek compares
// just that many bytes: "AB" with key length 5 is stored as "AB" plus three blanks but answers 2,
// so the seek matches on those two bytes alone.
int CdxKeyFromItem(uint8_t* out, const Item* value, uint16_t key_length) {
  if (value->IsString()) {
    uint32_t n = value->StrLen();
    if (n > key_length) n = key_length;
    if (n > 0) std::memcpy(out, ItemString(value), n);
    std::memset(out + n, ' ', key_length - n);
    return int(n);
  }
  uint8_t bytes[8];
  int significant = 0;
  if (value->IsNumeric()) {
    // Integers go through double too, so integer 5 and floating 5.0 give the same key.
    CdxNumberKey(bytes, value->IsInteger() ? double(value->v.i) : value->v.d);
    significant = 8;
  } else if (value->IsDate()) {
    CdxNumberKey(bytes, double(value->v.julian));
    significant = 8;
  } else if (value->IsLogical()) {
    bytes[0] = value->v.logical ? 'T' : 'F';
    significant = 1;
  } else {
    // Nothing has been written to `out` here. RefreshScope and CdxSeek test for the negative
    // answer, fill the key with pad bytes themselves and go on with length 0.
    return -1;
  }
  const uint8_t pad = significant == 8 ? 0 : ' ';
  // A tag key shorter than 8 bytes keeps the leading, most significant bytes of a number.
  uint16_t n = significant < key_length ? uint16_t(significant) : key_length;
  std::memcpy(out, bytes, n);
  std::memset(out + n, pad, key_length - n);
  return n;
}

uint16_t CdxKeyLengthOf(const Item* value) {
  if (value->IsNumeric() || value->IsDate()) return 8;
  if (value->IsLogical()) return 1;
  // The limit is tested on the 32-bit length before narrowing; a text of 65546 bytes would
  // otherwise wrap to 10.
  if (value->IsString()) return value->StrLen() > kCdxMaxKey ? kCdxMaxKey : uint16_t(value->StrLen());
  return value->width;
}

uint8_t CdxPadFor(uint16_t key_type) {
  return (key_type & (ItemType::kNumeric | ItemType::kDate)) != 0 ? 0 : ' ';
}

int CdxCompare(const uint8_t* a, const uint8_t* b, uint16_t n, uint8_t pad) {
  // The pad byte also selects the comparison, so it must be the one CdxPadFor gives for the tag's
  // type.
  if (pad == ' ')
    return CollateCompare({reinterpret_cast<const char*>(a), n}, {reinterpret_cast<const char*>(b), n});
  // With n = 0 the byte comparison answers equal, so a zero-length numeric bound or seek value
  // matches every key.
  int c = n > 0 ? std::memcmp(a, b, n) : 0;
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// --- widths -----------------------------------------------------------------------------
uint8_t CdxSignificantBits(uint32_t n) {
  uint8_t bits = 0;
  while (n != 0) {
    ++bits;
    n >>= 1;
  }
  return bits;
}

CdxWidths CdxLeafWidths(uint16_t key_length, uint32_t record_count) {
  CdxWidths w{};
  // Both counts can run up to the key length itself, so each needs as many bits as that number.
  w.d = w.t = CdxSignificantBits(key_length);
  w.r = CdxSignificantBits(record_count);
  // Spare bits go to the record number until the entry fills whole bytes. For key length 10 and
  // 1000 records, d = t = 4 and r rises from 10 to 12, then to 16, which makes 24 bits and b = 3.
  if (w.r < 12) w.r = 12;
  while ((w.r + w.d + w.t) % 8 != 0) ++w.r;
  w.b = uint8_t((w.r + w.d + w.t) / 8);
  return w;
}

// --- nodes ------------------------------------------------------------------------------
void CdxNode::Init(uint16_t k, uint8_t pad_byte) {
  // Buffers already held are not released, so a node in use must go through Free first. The widths
  // start at zero, and a leaf needs real ones before it is measured or encoded.
  key_length = k;
  pad = pad_byte;
  attr = CdxAttr::kLeaf;
  count = 0;
  left = right = kCdxNone;
  widths = CdxWidths{};
  keys = static_cast<uint8_t*>(MemAlloc(size_t(kCdxNodeCapacity + 1) * k));
  records = static_cast<uint32_t*>(MemAlloc((kCdxNodeCapacity + 1) * sizeof(uint32_t)));
  children = static_cast<uint32_t*>(MemAlloc((kCdxNodeCapacity + 1) * sizeof(uint32_t)));
}

void CdxNode::Free() {
  MemFree(keys);
  MemFree(records);
  MemFree(children);
  keys = nullptr;
  records = children = nullptr;
}

void CdxNode::Remove(uint16_t i) {
  if (i >= count) return;
  std::memmove(Key(i), Key(uint16_t(i + 1)), size_t(count - i - 1) * key_length);
  std::memmove(records + i, records + i + 1, (count - i - 1) * sizeof(uint32_t));
  std::memmove(children + i, children + i + 1, (count - i - 1) * sizeof(uint32_t));
  --count;
}

// Needs i <= count and a free slot, neither of which is checked; i == count appends. `key` must
// not point at or past entry i of this node, because those entries move before the key is copied.
void CdxNode::InsertAt(uint16_t i, const uint8_t* key, uint32_t record, uint32_t child) {
  std::memmove(Key(uint16_t(i + 1)), Key(i), size_t(count - i) * key_length);
  std::memmove(records + i + 1, records + i, (count - i) * sizeof(uint32_t));
  std::memmove(children + i + 1, children + i, (count - i) * sizeof(uint32_t));
  std::memcpy(Key(i), key, key_length);
  records[i] = record;
  children[i] = child;
  ++count;
}

namespace {

uint64_t LoadEntry(const uint8_t* p, uint8_t b) {
  uint64_t v = 0;
  // Starts at the last byte because the number is little-endian: bytes 34 12 give 1234h.
  for (int i = b - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

void StoreEntry(uint8_t* p, uint8_t b, uint64_t v) {
  for (int i = 0; i < b; ++i) p[i] = uint8_t(v >> (8 * i));
}

uint16_t Trailing(const uint8_t* key, uint16_t k, uint8_t pad) {
  uint16_t n = 0;
  while (n < k && key[k - 1 - n] == pad) ++n;
  return n;
}

uint16_t Common(const uint8_t* a, const uint8_t* b, uint16_t k) {
  uint16_t n = 0;
  while (n < k && a[n] == b[n]) ++n;
  return n;
}

// Duplicate and trailing counts of a key after `previous`, within the
// leaf's masks.
void Counts(const CdxNode& node, const uint8_t* previous, const uint8_t* key, uint16_t* dup,
            uint16_t* trail) {
  const uint16_t k = node.key_length;
  uint16_t t = Trailing(key, k, node.pad);
  uint16_t tmask = uint16_t(CdxMask(node.widths.t));
  if (t > tmask) t = tmask;
  uint16_t d = previous != nullptr ? Common(previous, key, k) : 0;
  // The two counts may not overlap, or the tail length would drop below zero. For "AB" after an
  // equal "AB" with key length 10, t = 8 and the 10 common bytes are cut to 2, leaving an empty
  // tail.
  if (d > k - t) d = uint16_t(k - t);
  uint16_t dmask = uint16_t(CdxMask(node.widths.d));
  if (d > dmask) d = dmask;
  *dup = d;
  *trail = t;
}

bool WidthsSound(const CdxWidths& w) {
  // At most 6 bytes per entry lets LoadEntry hold one in 64 bits, and r <= 32 matches the 32-bit
  // record numbers.
  return w.r >= 1 && w.r <= 32 && w.d <= 8 && w.t <= 8 && (w.r + w.d + w.t) % 8 == 0 &&
         w.b == (w.r + w.d + w.t) / 8 && w.b <= 6;
}

}  // namespace

// With b = 3 and key length 10, "ABC" after "AB" shares 2 bytes and ends in 7 blanks, so it takes
// 3 + 1 = 4 bytes. The size depends on the previous key, so inserting or removing an entry can
// also change what its successor takes.
uint16_t CdxPackedSize(const CdxNode& node, const uint8_t* previous, const uint8_t* key) {
  uint16_t dup = 0, trail = 0;
  Counts(node, previous, key, &dup, &trail);
  return uint16_t(node.widths.b + node.key_length - dup - trail);
}

bool CdxDecodePage(const uint8_t* page, CdxNode* node) {
  const uint16_t k = node->key_length;
  // The count stays 0 until the whole page has been decoded, so a failure midway exposes no
  // half-read entries.
  node->count = 0;
  node->attr = LoadLe16(page);
  node->left = LoadLe32(page + 4);
  node->right = LoadLe32(page + 8);
  const uint16_t count = LoadLe16(page + 2);
  if (node->attr > 3 || k == 0 || k > kCdxMaxKey) return false;
  if (!node->IsLeaf()) {
    // This also keeps the node's arrays in bounds: even with key length 1, just 55 entries fit.
    if (kCdxInnerHeader + uint32_t(count) * (k + 8u) > kCdxPageSize) return false;
    const uint8_t* e = page + kCdxInnerHeader;
    for (uint16_t i = 0; i < count; ++i, e += k + 8) {
      std::memcpy(node->Key(i), e, k);
      node->records[i] = LoadBe32(e + k);
      node->children[i] = LoadBe32(e + k + 4);
    }
    node->count = count;
    return true;
  }
  CdxWidths w{page[20], page[21], page[22], page[23]};
  if (!WidthsSound(w) || uint32_t(count) * w.b > kCdxLeafSpace || count > kCdxNodeCapacity) return false;
  node->widths = w;
  const uint32_t rmask = CdxMask(w.r);
  const uint32_t entries_end = kCdxLeafHeader + uint32_t(count) * w.b;
  uint32_t tail_end = kCdxPageSize;
  for (uint16_t i = 0; i < count; ++i) {
    uint64_t v = LoadEntry(page + kCdxLeafHeader + i * w.b, w.b);
    uint32_t record = uint32_t(v & rmask);
    uint16_t dup = uint16_t((v >> w.r) & CdxMask(w.d));
    uint16_t trail = uint16_t((v >> (w.r + w.d)) & CdxMask(w.t));
    // Too large a sum would wrap the unsigned tail length, and the first key has no predecessor to
    // copy from.
    if (dup + trail > k || (i == 0 && dup != 0)) return false;
    uint16_t tail = uint16_t(k - dup - trail);
    // Tails grow down towards the entries and may not cross into them; adding on the right avoids
    // an unsigned underflow.
    if (tail_end < entries_end + tail) return false;
    tail_end -= tail;
    uint8_t* key = node->Key(i);
    // Copies from the key rebuilt one step earlier, so the entries must be decoded front to back.
    if (dup > 0) std::memcpy(key, node->Key(uint16_t(i - 1)), dup);
    std::memcpy(key + dup, page + tail_end, tail);
    std::memset(key + dup + tail, node->pad, trail);
    node->records[i] = record;
    node->children[i] = 0;
  }
  node->count = count;
  return true;
}

void CdxEmptyLeaf(uint8_t* page, uint16_t attr, CdxWidths w) {
  std::memset(page, 0, kCdxPageSize);
  StoreLe16(page, attr);
  StoreLe32(page + 4, kCdxNone);
  StoreLe32(page + 8, kCdxNone);
  StoreLe16(page + 12, kCdxLeafSpace);
  StoreLe32(page + 14, CdxMask(w.r));
  page[18] = uint8_t(CdxMask(w.d));
  page[19] = uint8_t(CdxMask(w.t));
  page[20] = w.r;
  page[21] = w.d;
  page[22] = w.t;
  page[23] = w.b;
}

bool CdxEncodePage(const CdxNode& node, uint8_t* page) {
  const uint16_t k = node.key_length;
  if (!node.IsLeaf()) {
    if (kCdxInnerHeader + uint32_t(node.count) * (k + 8u) > kCdxPageSize) return false;
    std::memset(page, 0, kCdxPageSize);
    StoreLe16(page, node.attr);
    StoreLe16(page + 2, node.count);
    StoreLe32(page + 4, node.left);
    StoreLe32(page + 8, node.right);
    uint8_t* e = page + kCdxInnerHeader;
    for (uint16_t i = 0; i < node.count; ++i, e += k + 8) {
      std::memcpy(e, node.Key(i), k);
      StoreBe32(e + k, node.records[i]);
      StoreBe32(e + k + 4, node.children[i]);
    }
    return true;
  }
  const CdxWidths& w = node.widths;
  const uint32_t rmask = CdxMask(w.r);
  uint32_t used = 0;
  // The first pass only measures, so a record number too wide for r bits or an overfull leaf is
  // refused before anything is written.
  for (uint16_t i = 0; i < node.count; ++i) {
    if (node.records[i] > rmask) return false;
    used += CdxPackedSize(node, i > 0 ? node.Key(uint16_t(i - 1)) : nullptr, node.Key(i));
    if (used > kCdxLeafSpace) return false;
  }
  uint8_t out[kCdxPageSize];
  // Supplies the masks and widths; the sibling links and free count it sets are overwritten just
  // below.
  CdxEmptyLeaf(out, node.attr, w);
  StoreLe16(out + 2, node.count);
  StoreLe32(out + 4, node.left);
  StoreLe32(out + 8, node.right);
  StoreLe16(out + 12, uint16_t(kCdxLeafSpace - used));
  uint32_t tail_end = kCdxPageSize;
  for (uint16_t i = 0; i < node.count; ++i) {
    const uint8_t* key = node.Key(i);
    uint16_t dup = 0, trail = 0;
    // These are the same counts CdxPackedSize used in the first pass, so the tails take exactly
    // the measured space.
    Counts(node, i > 0 ? node.Key(uint16_t(i - 1)) : nullptr, key, &dup, &trail);
    uint16_t tail = uint16_t(k - dup - trail);
    tail_end -= tail;
    std::memcpy(out + tail_end, key + dup, tail);
    // Widened to 64 bits first, since the shifts can pass bit 31. With r = 16 and d = t = 4,
    // record 5, dup 2 and trail 7 give 720005h, stored as 05 00 72.
    uint64_t v = uint64_t(node.records[i]) | uint64_t(dup) << w.r | uint64_t(trail) << (w.r + w.d);
    StoreEntry(out + kCdxLeafHeader + i * w.b, w.b, v);
  }
  std::memcpy(page, out, kCdxPageSize);
  return true;
}

}  // namespace lv
