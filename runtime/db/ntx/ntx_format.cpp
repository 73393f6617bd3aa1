// Encoding and decoding of the NTX header and pages, and the key text of
// values (the layout is in ntx_format.h).
#include "db/ntx/ntx_format.h"

#include <cstring>

#include "rtl/text.h"
#include "vm/gc.h"

namespace lv {

namespace {

// Writes no terminator: the caller's buffer must already be zero, which is what pads a short text.
// A text that fills its field, such as a 10-character order name, has no NUL after it in the file.
void PutText(uint8_t* out, const char* text, size_t room) {
  const size_t n = strnlen(text, room);
  std::memcpy(out, text, n);
}

// Stops at the first NUL or after `room` bytes, so a completely filled field is read too. `out`
// needs room + 1 bytes for the terminator.
void GetText(const uint8_t* in, size_t room, char* out) {
  size_t n = 0;
  while (n < room && in[n] != 0) ++n;
  std::memcpy(out, in, n);
  out[n] = '\0';
}

}  // namespace

void NtxEncodeHeader(const NtxHeader& h, std::span<uint8_t, kNtxPageSize> out) {
  uint8_t* b = out.data();
  // Zeroing first gives the NUL padding that PutText relies on and the unused tail after offset
  // 548.
  std::memset(b, 0, kNtxPageSize);
  StoreLe16(b + NtxHeaderAt::kFlags, h.flags);
  StoreLe16(b + NtxHeaderAt::kVersion, h.version);
  StoreLe32(b + NtxHeaderAt::kRoot, h.root);
  StoreLe32(b + NtxHeaderAt::kFree, h.free_head);
  StoreLe16(b + NtxHeaderAt::kItemSize, h.item_size);
  StoreLe16(b + NtxHeaderAt::kKeySize, h.key_size);
  StoreLe16(b + NtxHeaderAt::kDecimals, h.decimals);
  StoreLe16(b + NtxHeaderAt::kMaxKeys, h.max_keys);
  StoreLe16(b + NtxHeaderAt::kHalf, h.half);
  PutText(b + NtxHeaderAt::kKeyExpr, h.key_expr, kNtxExprMax);
  StoreLe16(b + NtxHeaderAt::kUnique, h.unique ? 1 : 0);
  StoreLe16(b + NtxHeaderAt::kDescending, h.descending ? 1 : 0);
  PutText(b + NtxHeaderAt::kForExpr, h.for_expr, kNtxExprMax);
  PutText(b + NtxHeaderAt::kName, h.name, kNtxNameMax);
}

// All fields are filled before the checks run, so after a false result `h` holds values that no
// caller may use as page geometry.
bool NtxDecodeHeader(std::span<const uint8_t, kNtxHeaderUsed> in, NtxHeader* h) {
  const uint8_t* b = in.data();
  *h = NtxHeader{};
  h->flags = LoadLe16(b + NtxHeaderAt::kFlags);
  h->version = LoadLe16(b + NtxHeaderAt::kVersion);
  h->root = LoadLe32(b + NtxHeaderAt::kRoot);
  h->free_head = LoadLe32(b + NtxHeaderAt::kFree);
  h->item_size = LoadLe16(b + NtxHeaderAt::kItemSize);
  h->key_size = LoadLe16(b + NtxHeaderAt::kKeySize);
  h->decimals = LoadLe16(b + NtxHeaderAt::kDecimals);
  h->max_keys = LoadLe16(b + NtxHeaderAt::kMaxKeys);
  h->half = LoadLe16(b + NtxHeaderAt::kHalf);
  GetText(b + NtxHeaderAt::kKeyExpr, kNtxExprMax, h->key_expr);
  h->unique = b[NtxHeaderAt::kUnique] != 0;
  h->descending = b[NtxHeaderAt::kDescending] != 0;
  GetText(b + NtxHeaderAt::kForExpr, kNtxExprMax, h->for_expr);
  GetText(b + NtxHeaderAt::kName, kNtxNameMax, h->name);
  if ((h->flags & NtxFlag::kAccepted) == 0) return false;
  if (h->key_size == 0 || h->key_size > kNtxKeyMax || h->item_size != h->key_size + 8) return false;
  // A page must hold its slots and items, and room for a split (two keys).
  const uint32_t used = 2u * h->max_keys + 4 + (uint32_t(h->max_keys) + 1) * h->item_size;
  // For K = 10, half 25 and maximum 50, the slots take 2 x 50 + 4 = 104 bytes and the 51 items of
  // 18 bytes take 918, so 1022 of 1024 are used.
  return h->half >= 1 && h->max_keys == 2 * h->half && used <= kNtxPageSize;
}

void NtxPage::SetItem(uint16_t i, uint32_t child, uint32_t record, const char* key) {
  uint8_t* item = ItemAt(i);
  StoreLe32(item, child);
  StoreLe32(item + 4, record);
  // memmove allows `key` to point into this same page buffer, even overlapping the target.
  std::memmove(item + 8, key, key_size);
}

void NtxPage::Reset() {
  std::memset(bytes, 0, kNtxPageSize);
  // The loop includes max_keys because the rightmost child needs a slot as well. With 50 keys of
  // 18-byte items, slot 0 names 104 and slot 50 names 1004.
  for (uint16_t i = 0; i <= max_keys; ++i) SetSlotOffset(i, uint16_t(2 * max_keys + 4 + i * item_size));
}

// ItemAt adds a slot's offset to the buffer without a check, so a page read from a file needs this
// test before its items are used.
bool NtxPage::Valid() const {
  if (Count() > max_keys) return false;
  for (uint16_t i = 0; i <= max_keys; ++i) {
    const uint32_t at = SlotOffset(i);
    // The lower bound is the first byte after the slot table, so no item can overlay the slots or
    // the count.
    if (at < 2u + 2u * (max_keys + 1u) || at + item_size > kNtxPageSize) return false;
  }
  return true;
}

bool KeyValueToText(const Item* value, uint16_t key_size, uint16_t decimals, char* out) {
  std::span<char> dst(out, key_size);
  if (value->IsString()) {
    (void)CopyPadded(dst, std::string_view(ItemString(value), value->StrLen()));
    return true;
  }
  if (value->IsNumeric()) {
    if (value->IsInteger()) {
      FormatLong(value->v.i, key_size, decimals, dst);
    } else {
      FormatDouble(value->v.d, key_size, decimals, dst);
    }
    // The transform comes last because it works on the finished, right-aligned digits.
    NtxNumberTransform(out, key_size);
    return true;
  }
  if (value->IsDate()) {
    char digits[9];
    JulianToDtos(value->v.julian, digits);
    std::memset(out, ' ', key_size);
    // The blanks set before fill whatever a key longer than 8 leaves over; a shorter key gets only
    // the leading digits.
    std::memcpy(out, digits, key_size < 8 ? key_size : 8);
    return true;
  }
  if (value->IsLogical()) {
    std::memset(out, ' ', key_size);
    out[0] = value->v.logical ? 'T' : 'F';
    return true;
  }
  return false;
}

void NtxNumberTransform(char* text, uint16_t length) {
  uint16_t i = 0;
  for (; i < length && text[i] == ' '; ++i) text[i] = '0';
  // Zero and positive numbers end here with their blanks turned to zeros.
  if (i >= length || text[i] != '-') return;
  text[i++] = ',';
  for (; i < length; ++i) {
    // In width 4, -12 becomes "0,+*" and -5 becomes "00,'". At the second character "," sorts
    // below "0", so -12 comes before -5, and both come before "0005". A decimal point is left as
    // it is.
    if (text[i] >= '0' && text[i] <= '9') text[i] = char(92 - text[i]);
  }
}

}  // namespace lv
