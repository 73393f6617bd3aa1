// TTextList: owned text copies; a sorted list keeps ascending order
// ignoring case, and a text equal to entries already held goes before
// them.
#include <windows.h>

#include "gui/core/gui_error.h"
#include "gui/core/lists.h"
#include "gui/core/strings.h"
#include "vm/memory.h"

namespace lv {

void TTextList::Destroy() {
  Clear();
  TItemList::Destroy();
}

int32_t TTextList::Add(const char* text) {
  char* copy = StrAssign(nullptr, text);
  if (!sorted) return TItemList::Add(copy);
  int32_t position = 0;
  (void)Find(copy, &position);
  TItemList::Insert(position, copy);
  return position;
}

void TTextList::Delete(int32_t index) {
  if (!InRange(index)) {
    (void)GuiError(GuiCode::kRange);
    return;
  }
  MemFree(items[index]);
  TItemList::Delete(index);
}

int32_t TTextList::Remove(const char* text) {
  int32_t i = IndexOf(text);
  if (i >= 0) Delete(i);
  return i;
}

int32_t TTextList::IndexOf(const char* text) const {
  if (sorted) {
    int32_t position = 0;
    return Find(text, &position) ? position : -1;
  }
  for (int32_t i = 0; i < count; ++i) {
    if (lstrcmpA(At(i), text) == 0) return i;
  }
  return -1;
}

bool TTextList::Find(const char* text, int32_t* position) const {
  int32_t low = 0;
  int32_t high = count - 1;
  bool found = false;
  while (low <= high) {
    int32_t mid = (low + high) / 2;
    int c = lstrcmpiA(At(mid), text);
    if (c < 0) {
      low = mid + 1;
    } else {
      high = mid - 1;
      if (c == 0) found = true;
    }
  }
  *position = low;
  return found;
}

void TTextList::Clear() {
  for (int32_t i = 0; i < count; ++i) MemFree(items[i]);
  count = 0;
}

void TTextList::SetSorted(bool flag) {
  if (flag == sorted) return;
  if (flag) Sort();
  sorted = flag;
}

void TTextList::Sort() {
  if (!sorted && count > 1) QuickSort(0, count - 1);
}

void TTextList::QuickSort(int32_t l, int32_t r) {
  int32_t i = 0;
  do {
    i = l;
    int32_t j = r;
    const char* pivot = At((l + r) / 2);
    do {
      while (lstrcmpiA(At(i), pivot) < 0) ++i;
      while (lstrcmpiA(At(j), pivot) > 0) --j;
      if (i <= j) {
        void* t = items[i];
        items[i] = items[j];
        items[j] = t;
        ++i;
        --j;
      }
    } while (i <= j);
    if (l < j) QuickSort(l, j);
    l = i;
  } while (i < r);
}

}  // namespace lv
