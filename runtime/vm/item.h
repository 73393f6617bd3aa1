// Item: the 16-byte value cell of the virtual machine.
//
// Every value that pcode, native functions and the collector exchange is an
// Item. The type word is a bit set (ItemType); the meaning of the other bytes
// depends on it:
//
//   bytes 0-1   type word
//   bytes 2-3   numbers: display width        strings: length, low half
//               arrays: view flag (byte 2)
//   bytes 4-5   numbers: decimals             strings: length, high half
//   bytes 6-7   arrays: view handle (the class through which messages to
//               this item are looked up); otherwise 0
//   bytes 8-15  the value: int32, double, julian day, logical 0/1, area
//               number, DynSymbol*, Item* (item reference), memory-variable
//               slot, or GcBody* (strings, arrays, blocks)
//
// The view lives in bytes 2 and 6-7 rather than in the value's upper half so
// that the value can hold a full pointer on 64-bit builds. Items are copied
// as 16-byte blocks; copying never copies a heap node.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace lv {

struct DynSymbol;
struct GcBody;
struct Item;

namespace ItemType {
inline constexpr uint16_t kNil = 0x0000;
inline constexpr uint16_t kNumericReserved = 0x0001;  // read as numeric, never created
inline constexpr uint16_t kInteger = 0x0002;
inline constexpr uint16_t kDouble = 0x0008;
inline constexpr uint16_t kDate = 0x0020;
inline constexpr uint16_t kLogical = 0x0080;
inline constexpr uint16_t kSymbol = 0x0100;
inline constexpr uint16_t kAlias = 0x0200;
inline constexpr uint16_t kString = 0x0400;
inline constexpr uint16_t kMemoBit = 0x0800;
inline constexpr uint16_t kMemo = 0x0C00;
inline constexpr uint16_t kBlock = 0x1000;
inline constexpr uint16_t kItemRef = 0x2000;
inline constexpr uint16_t kMemvarRef = 0x4000;
inline constexpr uint16_t kArray = 0x8000;

// Test masks.
inline constexpr uint16_t kNumeric = 0x000A;  // integer or double
inline constexpr uint16_t kIntOrDate = 0x0022;
inline constexpr uint16_t kAnyRef = 0x6000;
inline constexpr uint16_t kHasNode = 0x9400;  // array, block, string
}  // namespace ItemType

struct Item {
  uint16_t type;
  uint16_t width;     // string: length low half; array: view flag in low byte
  uint16_t decimals;  // string: length high half
  uint16_t view;      // array: view handle
  union Value {
    int32_t i;
    double d;
    int32_t julian;
    int32_t logical;
    uint32_t area;
    uint32_t slot;  // memory-variable slot (1-based)
    DynSymbol* sym;
    Item* ref;
    GcBody* node;
  } v;

  // --- type tests -----------------------------------------------------------
  [[nodiscard]] bool IsNil() const { return type == ItemType::kNil; }
  [[nodiscard]] bool IsInteger() const { return type == ItemType::kInteger; }
  [[nodiscard]] bool IsDouble() const { return type == ItemType::kDouble; }
  [[nodiscard]] bool IsNumeric() const { return (type & ItemType::kNumeric) != 0; }
  [[nodiscard]] bool IsDate() const { return type == ItemType::kDate; }
  [[nodiscard]] bool IsLogical() const { return type == ItemType::kLogical; }
  [[nodiscard]] bool IsString() const { return (type & ItemType::kString) != 0; }
  [[nodiscard]] bool IsBlock() const { return type == ItemType::kBlock; }
  [[nodiscard]] bool IsArray() const { return type == ItemType::kArray; }
  [[nodiscard]] bool IsSymbol() const { return type == ItemType::kSymbol; }
  [[nodiscard]] bool IsRef() const { return (type & ItemType::kAnyRef) != 0; }
  [[nodiscard]] bool HasNode() const { return (type & ItemType::kHasNode) != 0; }

  // --- strings --------------------------------------------------------------
  [[nodiscard]] uint32_t StrLen() const { return uint32_t(width) | uint32_t(decimals) << 16; }
  void SetStrLen(uint32_t n) {
    width = uint16_t(n);
    decimals = uint16_t(n >> 16);
  }

  // --- arrays: class view ---------------------------------------------------
  [[nodiscard]] bool ViewFlag() const { return (width & 0xFF) != 0; }
  void SetView(bool flag, uint16_t handle) {
    width = flag ? 1 : 0;
    view = handle;
  }

  // --- setters (each overwrites the whole item) -----------------------------
  // Each writes the item as two 8-byte words, the four header fields and
  // the value, the bytes of the value that its kind leaves unused zero.
  void Clear() { SetWords(ItemType::kNil, 0, 0, 0); }
  void SetNil() { SetWords(ItemType::kNil, 0, 0, 0); }
  void SetInt(int32_t value, uint16_t w = 0) { SetWords(ItemType::kInteger, w, 0, uint32_t(value)); }
  void SetDouble(double value, uint16_t w, uint16_t dec) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    SetWords(ItemType::kDouble, w, dec, bits);
  }
  void SetDate(int32_t julian) { SetWords(ItemType::kDate, 0, 0, uint32_t(julian)); }
  void SetLogical(bool flag) { SetWords(ItemType::kLogical, 0, 0, flag ? 1 : 0); }
  void SetSymbol(DynSymbol* s) { SetWords(ItemType::kSymbol, 0, 0, uintptr_t(s)); }
  void SetAlias(uint32_t area) { SetWords(ItemType::kAlias, 0, 0, area); }
  void SetItemRef(Item* target) { SetWords(ItemType::kItemRef, 0, 0, uintptr_t(target)); }
  void SetMemvarRef(uint32_t slot) { SetWords(ItemType::kMemvarRef, 0, 0, slot); }

 private:
  // The header (type, width, decimals, a view of 0) and the value; both
  // targets are little-endian, so the fields lie in the word in that order.
  void SetWords(uint16_t t, uint16_t w, uint16_t dec, uint64_t value) {
    const uint64_t head = uint64_t(t) | uint64_t(w) << 16 | uint64_t(dec) << 32;
    std::memcpy(static_cast<void*>(this), &head, sizeof head);
    std::memcpy(static_cast<void*>(&v), &value, sizeof value);
  }
};

static_assert(sizeof(Item) == 16, "Item is 16 bytes on every build");
static_assert(offsetof(Item, v) == 8, "the value is the second word of an item");

}  // namespace lv
