// The record sorter: a list of pages in key order, each holding its records
// in fixed slots and its order in an index of slot offsets, so that an
// insertion moves offsets, not records. A full page passes its last record
// on to the next page (or a new one), at most one record per insertion.
#include "db/sort/sorter.h"

#include <bit>
#include <cstring>
#include <string_view>

#include "rtl/console.h"
#include "rtl/error.h"
#include "rtl/text.h"
#include "vm/memory.h"

namespace lv {

// A page's records are at records + slots[i] for positions 0..count - 1;
// slots from count on name the free slots.
struct SorterPage {
  uint32_t count;
  uint32_t* slots;
  uint8_t* records;
};

namespace {

constexpr uint32_t kPageHeader = 12;
constexpr uint32_t kListGrowth = 512;
constexpr size_t kPageRef = sizeof(void*);  // one entry of the page list
constexpr uint16_t kSorterNoPage = 4414;    // internal error: no memory for a sorted page

int ComparePart(const SortKeyPart& part, const uint8_t* x, const uint8_t* y) {
  const uint8_t* a = x + part.offset;
  const uint8_t* b = y + part.offset;
  int sign;
  if (part.flags & SortFlag::kInt32) {
    int32_t va = static_cast<int32_t>(uint32_t(a[0]) | uint32_t(a[1]) << 8 | uint32_t(a[2]) << 16 |
                                      uint32_t(a[3]) << 24);
    int32_t vb = static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                                      uint32_t(b[3]) << 24);
    sign = va < vb ? -1 : va > vb ? 1 : 0;
  } else if (part.flags & SortFlag::kBytes) {
    sign = MemCompare(a, b, part.length);
  } else {
    sign = CollateCompare(std::string_view(reinterpret_cast<const char*>(a), part.length),
                          std::string_view(reinterpret_cast<const char*>(b), part.length));
  }
  if (part.flags & SortFlag::kDescending) sign = -sign;
  return sign;
}

int CompareRecords(const RecordSorter& s, const uint8_t* x, const uint8_t* y) {
  for (uint16_t i = 0; i < s.key_count; ++i) {
    int sign = ComparePart(s.keys[i], x, y);
    if (sign != 0) return sign;
  }
  return 0;
}

const uint8_t* RecordAt(const SorterPage& page, uint32_t position) {
  return page.records + page.slots[position];
}

// The sorter never spills to disk: a page it cannot have ends the program
// with a word of its own.
SorterPage* NewPage(const RecordSorter& s) {
  auto* page = static_cast<SorterPage*>(MemTryAlloc(sizeof(SorterPage)));
  auto* slots = static_cast<uint32_t*>(MemTryAlloc(s.records_per_page * sizeof(uint32_t)));
  auto* records = static_cast<uint8_t*>(MemTryAlloc(size_t(s.records_per_page) * s.record_size));
  if (page == nullptr || slots == nullptr || records == nullptr) {
    MemFree(records);
    MemFree(slots);
    MemFree(page);
    ErrorOutput("Swap no implementado.");
    ErrorFatal(kSorterNoPage);
  }
  page->count = 0;
  page->slots = slots;
  page->records = records;
  for (uint32_t i = 0; i < s.records_per_page; ++i) page->slots[i] = i * s.record_size;
  return page;
}

void FreePage(SorterPage* page) {
  MemFree(page->records);
  MemFree(page->slots);
  MemFree(page);
}

void PageListInsert(RecordSorter& s, uint32_t at, SorterPage* page) {
  if (s.page_count == s.page_capacity) {
    s.page_capacity += kListGrowth;
    s.pages = static_cast<SorterPage**>(MemRealloc(s.pages, s.page_capacity * kPageRef));
  }
  MemMove(s.pages + at + 1, s.pages + at, (s.page_count - at) * kPageRef);
  s.pages[at] = page;
  ++s.page_count;
}

// The first page whose last record is greater than x, else the last page.
uint32_t FindPage(const RecordSorter& s, const uint8_t* x) {
  uint32_t lo = 0, hi = s.page_count - 1;
  while (lo < hi) {
    uint32_t mid = lo + (hi - lo) / 2;
    const SorterPage& page = *s.pages[mid];
    if (CompareRecords(s, x, RecordAt(page, page.count - 1)) < 0) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  return lo;
}

// The position after the last record not greater than x.
uint32_t FindSlot(const RecordSorter& s, const SorterPage& page, const uint8_t* x) {
  uint32_t lo = 0, hi = page.count;
  while (lo < hi) {
    uint32_t mid = lo + (hi - lo) / 2;
    if (CompareRecords(s, x, RecordAt(page, mid)) < 0) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  return lo;
}

// Frees position b of the page: the first free slot's offset moves to b.
void ShiftSlots(SorterPage& page, uint32_t b) {
  uint32_t free_slot = page.slots[page.count];
  MemMove(page.slots + b + 1, page.slots + b, (page.count - b) * sizeof(uint32_t));
  page.slots[b] = free_slot;
}

void PutAt(const RecordSorter& s, SorterPage& page, uint32_t b, const uint8_t* record) {
  ShiftSlots(page, b);
  MemCopy(page.records + page.slots[b], record, s.record_size);
  ++page.count;
}

void InsertAt(RecordSorter& s, uint32_t k, uint32_t b, const uint8_t* x) {
  SorterPage* page = s.pages[k];
  if (page->count == s.records_per_page) {
    SorterPage* next = k + 1 < s.page_count ? s.pages[k + 1] : nullptr;
    if (next == nullptr || next->count == s.records_per_page) {
      next = NewPage(s);
      PageListInsert(s, k + 1, next);
    }
    if (b == page->count) {
      PutAt(s, *next, 0, x);
      ++s.total;
      return;
    }
    PutAt(s, *next, 0, RecordAt(*page, page->count - 1));
    --page->count;
  }
  PutAt(s, *page, b, x);
  ++s.total;
}

}  // namespace

uint16_t SorterCreate(RecordSorter* sorter, uint32_t count_hint, uint32_t record_size, uint16_t key_count,
                      uint16_t page_size) {
  RecordSorter& s = *sorter;
  s.record_size = record_size;
  s.count_hint = count_hint;
  s.page_size = page_size;
  s.key_count = key_count;
  s.keys = static_cast<SortKeyPart*>(MemAllocZero((key_count + 1u) * sizeof(SortKeyPart)));
  s.total = 0;
  uint32_t per_page =
      page_size > kPageHeader && record_size > 0 ? (page_size - kPageHeader) / record_size : 0;
  s.records_per_page = static_cast<uint16_t>(per_page == 0 ? 1 : per_page);
  s.page_capacity = kListGrowth;
  s.page_count = 0;
  s.pages = static_cast<SorterPage**>(MemAlloc(s.page_capacity * kPageRef));
  s.work_count = 0;
  s.work_records = static_cast<uint8_t*>(MemAlloc(size_t(s.records_per_page) * record_size));
  PageListInsert(s, 0, NewPage(s));
  return 0;
}

void SorterDefineKey(RecordSorter* sorter, uint16_t i, uint16_t offset, uint16_t length, uint16_t flags) {
  sorter->keys[i] = SortKeyPart{offset, length, flags};
}

uint16_t SorterResetWorkPage(RecordSorter* sorter) {
  sorter->work_count = 0;
  return 0;
}

uint16_t SorterFlushWorkPage(RecordSorter* sorter) {
  RecordSorter& s = *sorter;
  if (s.key_count == 0) return 0;
  for (uint32_t i = 0; i < s.work_count; ++i) {
    const uint8_t* x = s.work_records + size_t(i) * s.record_size;
    uint32_t k = FindPage(s, x);
    InsertAt(s, k, FindSlot(s, *s.pages[k], x), x);
  }
  return 0;
}

uint16_t SorterWalk(RecordSorter* sorter, void* context, SorterOutputFn output) {
  for (uint32_t k = 0; k < sorter->page_count; ++k) {
    const SorterPage& page = *sorter->pages[k];
    for (uint32_t i = 0; i < page.count; ++i) {
      uint16_t answer = output(context, RecordAt(page, i));
      if (answer != 0) return answer;
    }
  }
  return 0;
}

uint16_t SorterFree(RecordSorter* sorter) {
  for (uint32_t k = 0; k < sorter->page_count; ++k) FreePage(sorter->pages[k]);
  MemFree(sorter->pages);
  MemFree(sorter->work_records);
  MemFree(sorter->keys);
  *sorter = RecordSorter{};
  return 0;
}

void SortKeyFromDouble(double value, uint8_t out[8]) {
  if (value == 0) value = 0;  // -0 as 0
  uint64_t bits = std::bit_cast<uint64_t>(value);
  bits = (bits >> 63) ? ~bits : bits ^ (uint64_t(1) << 63);
  for (int i = 0; i < 8; ++i) out[i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
}

}  // namespace lv
