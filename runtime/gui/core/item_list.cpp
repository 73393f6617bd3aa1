// TItemList: growth by steps that widen with the list (4, 8, 12, 28, 44,
// 60, 76, 95, 118 ...), range-checked access.
#include <cstring>

#include "gui/core/gui_error.h"
#include "gui/core/lists.h"
#include "vm/memory.h"

namespace lv {

void TItemList::Destroy() {
  MemFree(items);
  items = nullptr;
  count = capacity = 0;
  TObject::Destroy();
}

void TItemList::Grow() {
  int32_t c = capacity;
  int32_t next = c > 64 ? c + c / 4 : c >= 9 ? c + 16 : c >= 1 ? c + 4 : 4;
  size_t bytes = size_t(next) * sizeof(void*);
  items = static_cast<void**>(items != nullptr && c > 0 ? MemRealloc(items, bytes) : MemAlloc(bytes));
  capacity = next;
}

int32_t TItemList::Add(void* item) {
  if (count == capacity) Grow();
  items[count] = item;
  return count++;
}

void TItemList::Insert(int32_t index, void* item) {
  if (index < 0 || index > count) {
    (void)GuiError(GuiCode::kRange);
    return;
  }
  if (count == capacity) Grow();
  std::memmove(items + index + 1, items + index, size_t(count - index) * sizeof(void*));
  items[index] = item;
  ++count;
}

void TItemList::Delete(int32_t index) {
  if (!InRange(index)) {
    (void)GuiError(GuiCode::kRange);
    return;
  }
  --count;
  std::memmove(items + index, items + index + 1, size_t(count - index) * sizeof(void*));
}

void TItemList::Exchange(int32_t a, int32_t b) {
  if (!InRange(a) || !InRange(b)) {
    (void)GuiError(GuiCode::kRange);
    return;
  }
  void* t = items[a];
  items[a] = items[b];
  items[b] = t;
}

void* TItemList::Get(int32_t index) {
  if (!InRange(index)) {
    (void)GuiError(GuiCode::kRange);
    return nullptr;
  }
  return items[index];
}

int32_t TItemList::IndexOf(const void* item) const {
  for (int32_t i = 0; i < count; ++i) {
    if (items[i] == item) return i;
  }
  return -1;
}

int32_t TItemList::Remove(const void* item) {
  int32_t i = IndexOf(item);
  if (i >= 0) Delete(i);
  return i;
}

void TItemList::Assign(const TItemList& other) {
  MemFree(items);
  items = nullptr;
  if (other.capacity > 0 && other.items != nullptr) {
    size_t bytes = size_t(other.capacity) * sizeof(void*);
    items = static_cast<void**>(MemAlloc(bytes));
    std::memcpy(items, other.items, bytes);
  }
  count = other.count;
  capacity = items != nullptr ? other.capacity : 0;
}

}  // namespace lv
