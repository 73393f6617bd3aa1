// The library's lists: TItemList, a growable list of pointers, and
// TTextList, a list of owned text copies, optionally kept sorted without
// regard to case. Native code makes them for its own use (ObjMake, Init
// with no owner, ObjDelete); they are never bound to xBase objects.
//
// Indexes are 0-based. An index outside the list raises GUI error 2; the
// operation then changes nothing and the get operations answer null.
// A TItemList owns only its array, never what the entries point to; a
// TTextList owns each text (a runtime-heap copy made when it is added).
#pragma once

#include <cstdint>

#include "gui/core/object.h"

namespace lv {

class TItemList : public TObject {
 public:
  void Destroy() override;

  int32_t Add(void* item);
  void Insert(int32_t index, void* item);
  void Delete(int32_t index);
  void Exchange(int32_t a, int32_t b);
  [[nodiscard]] void* Get(int32_t index);
  [[nodiscard]] void* Last() { return Get(count - 1); }
  [[nodiscard]] int32_t IndexOf(const void* item) const;  // -1 when absent
  int32_t Remove(const void* item);                       // its index, or -1
  void Clear() { count = 0; }                             // keeps the array
  void Assign(const TItemList& other);                    // the whole array, count and capacity
  void Grow();

  void** items = nullptr;  // null until the first growth
  int32_t count = 0;
  int32_t capacity = 0;

 protected:
  [[nodiscard]] bool InRange(int32_t index) const { return index >= 0 && index < count; }
  ~TItemList() = default;
};

class TTextList : public TItemList {
 public:
  void Destroy() override;

  int32_t Add(const char* text);  // where the copy went
  [[nodiscard]] const char* Get(int32_t index) { return static_cast<const char*>(TItemList::Get(index)); }
  [[nodiscard]] const char* Last() { return Get(count - 1); }
  void Delete(int32_t index);
  int32_t Remove(const char* text);
  // Unsorted: the first entry equal to text, case-sensitive. Sorted: the
  // first entry equal ignoring case. -1 when absent.
  [[nodiscard]] int32_t IndexOf(const char* text) const;
  // Halving search ignoring case: `position` is the first entry not below
  // text; answers whether an equal entry exists.
  bool Find(const char* text, int32_t* position) const;
  void Clear();
  void SetSorted(bool flag);
  void Sort();

  bool sorted = false;

 protected:
  ~TTextList() = default;

 private:
  void QuickSort(int32_t l, int32_t r);
  [[nodiscard]] const char* At(int32_t i) const { return static_cast<const char*>(items[i]); }
};

}  // namespace lv
