// The shared GDI objects of fonts, brushes and pens: one doubly linked
// list per kind, newest first, of records keyed by the attributes. Every
// live font, brush and pen holds one reference to the record whose key
// equals its attributes; the last release deletes the GDI object and the
// record. One thread; the lists are process-global and unlocked.
#pragma once

#include <windows.h>

#include <cstdint>

namespace lv {

inline constexpr int kFaceNameBytes = 32;  // at most 31 characters and the NUL

struct FontResource {
  int32_t count;
  HFONT handle;
  int32_t height;
  int32_t bold;
  uint8_t italic, underline, strike_out, char_set;
  char face[kFaceNameBytes];
  FontResource* prev;
  FontResource* next;
};

struct BrushResource {
  int32_t count;
  HBRUSH handle;
  int32_t color;  // the signed value, as the brush holds it
  uint8_t style;
  BrushResource* prev;
  BrushResource* next;
};

struct PenResource {
  int32_t count;
  HPEN handle;
  int32_t color;
  int32_t width;
  uint8_t style;
  PenResource* prev;
  PenResource* next;
};

struct FontKey {
  int32_t height;
  bool bold, italic, underline, strike_out;
  uint8_t char_set;
  const char* face;  // compared ignoring case; the first 31 characters count
};

// A referenced record for the key: an equal one gains a reference, or a
// new one (count 1) is made at the head. A GDI object that cannot be made
// leaves a record with a null handle, shared like any other.
[[nodiscard]] FontResource* AcquireFontResource(const FontKey& key);
[[nodiscard]] BrushResource* AcquireBrushResource(int32_t color, uint8_t style);
[[nodiscard]] PenResource* AcquirePenResource(int32_t color, int32_t width, uint8_t style);
// Drop one reference; null ignored.
void ReleaseFontResource(FontResource* record);
void ReleaseBrushResource(BrushResource* record);
void ReleasePenResource(PenResource* record);

// Records in each list (for tests and diagnostics).
[[nodiscard]] int32_t FontResourceCount();
[[nodiscard]] int32_t BrushResourceCount();
[[nodiscard]] int32_t PenResourceCount();

}  // namespace lv
