// The record sorter: flushed records are copied once, in flush order, into
// a list of pages; the walk sorts an array of small entries, each the first
// eight bytes of a record's key in a byte-comparable form and the record's
// place, and compares whole records only where those bytes are equal.
#include "db/sort/sorter.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>

#include "rtl/console.h"
#include "rtl/error.h"
#include "rtl/text.h"
#include "vm/memory.h"

namespace lv {

// A page holds up to records_per_page records one after another, in the
// order in which they were flushed.
struct SorterPage {
  uint32_t count;
  uint8_t* records;
};

namespace {

constexpr uint32_t kPageHeader = 12;
constexpr uint32_t kListGrowth = 512;
constexpr size_t kPageRef = sizeof(void*);  // one entry of the page list
constexpr uint16_t kSorterNoPage = 4414;    // internal error: no memory for the records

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

// Byte j of a part in a form that compares as unsigned bytes in the order
// the part's own rule gives: collation weights for text, the integer
// big-endian with its sign bit flipped, every bit inverted when descending.
// Comparing the parts one after another by their rules is then the same as
// comparing the concatenation of these bytes.
uint8_t OrderedByte(const SortKeyPart& part, const uint8_t* record, uint16_t j) {
  const uint8_t* a = record + part.offset;
  uint8_t byte;
  if (part.flags & SortFlag::kInt32) {
    byte = j == 0 ? uint8_t(a[3] ^ 0x80) : a[3 - j];
  } else if (part.flags & SortFlag::kBytes) {
    byte = a[j];
  } else {
    byte = kCollationWeights[a[j]];
  }
  return (part.flags & SortFlag::kDescending) ? uint8_t(~byte) : byte;
}

// One record of the walk's order: the first eight ordered bytes of its key
// (zero-filled past a shorter key) and its place in flush order.
struct SortEntry {
  uint32_t high;
  uint32_t low;
  uint32_t index;
};

SortEntry EntryOf(const RecordSorter& s, const uint8_t* record, uint32_t index) {
  uint64_t prefix = 0;
  int filled = 0;
  for (uint16_t i = 0; i < s.key_count && filled < 8; ++i) {
    const SortKeyPart& part = s.keys[i];
    uint16_t length = (part.flags & SortFlag::kInt32) ? 4 : part.length;
    for (uint16_t j = 0; j < length && filled < 8; ++j, ++filled) {
      prefix = prefix << 8 | OrderedByte(part, record, j);
    }
  }
  if (filled > 0 && filled < 8) prefix <<= 8 * (8 - filled);  // (a shift by 64 is undefined)
  return SortEntry{uint32_t(prefix >> 32), uint32_t(prefix), index};
}

const uint8_t* RecordAt(const RecordSorter& s, uint32_t index) {
  return s.pages[index / s.records_per_page]->records + size_t(index % s.records_per_page) * s.record_size;
}

// The sorter never spills to disk: memory it cannot have for its records
// ends the program with a word of its own.
[[noreturn]] void NoMemory() {
  ErrorOutput("Swap no implementado.");
  ErrorFatal(kSorterNoPage);
}

SorterPage* NewPage(const RecordSorter& s) {
  auto* page = static_cast<SorterPage*>(MemTryAlloc(sizeof(SorterPage)));
  auto* records = static_cast<uint8_t*>(MemTryAlloc(size_t(s.records_per_page) * s.record_size));
  if (page == nullptr || records == nullptr) {
    MemFree(records);
    MemFree(page);
    NoMemory();
  }
  page->count = 0;
  page->records = records;
  return page;
}

void FreePage(SorterPage* page) {
  MemFree(page->records);
  MemFree(page);
}

void PageListAppend(RecordSorter& s, SorterPage* page) {
  if (s.page_count == s.page_capacity) {
    s.page_capacity += kListGrowth;
    s.pages = static_cast<SorterPage**>(MemRealloc(s.pages, s.page_capacity * kPageRef));
  }
  s.pages[s.page_count++] = page;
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
  PageListAppend(s, NewPage(s));
  return 0;
}

// A part shorter than the 32-bit integer its flags call it (a sort key's
// flags come from the program) is compared by its other flags, so that no
// comparison reads beyond it.
void SorterDefineKey(RecordSorter* sorter, uint16_t i, uint16_t offset, uint16_t length, uint16_t flags) {
  if (length < 4) flags = uint16_t(flags & ~SortFlag::kInt32);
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
    SorterPage* page = s.pages[s.page_count - 1];
    if (page->count == s.records_per_page) {
      page = NewPage(s);
      PageListAppend(s, page);
    }
    MemCopy(page->records + size_t(page->count) * s.record_size, s.work_records + size_t(i) * s.record_size,
            s.record_size);
    ++page->count;
    ++s.total;
  }
  return 0;
}

uint16_t SorterWalk(RecordSorter* sorter, void* context, SorterOutputFn output) {
  const RecordSorter& s = *sorter;
  if (s.total == 0) return 0;
  auto* entries = static_cast<SortEntry*>(MemTryAlloc(size_t(s.total) * sizeof(SortEntry)));
  if (entries == nullptr) NoMemory();
  for (uint32_t i = 0; i < s.total; ++i) entries[i] = EntryOf(s, RecordAt(s, i), i);
  // Equal prefixes fall to the full comparison, equal records to the flush
  // order, so the order is total and the same as a stable sort's.
  std::sort(entries, entries + s.total, [&s](const SortEntry& x, const SortEntry& y) {
    if (x.high != y.high) return x.high < y.high;
    if (x.low != y.low) return x.low < y.low;
    int sign = CompareRecords(s, RecordAt(s, x.index), RecordAt(s, y.index));
    return sign != 0 ? sign < 0 : x.index < y.index;
  });
  uint16_t answer = 0;
  for (uint32_t i = 0; i < s.total && answer == 0; ++i)
    answer = output(context, RecordAt(s, entries[i].index));
  MemFree(entries);
  return answer;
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
