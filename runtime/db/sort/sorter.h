// RecordSorter: sorts fixed-size records by a key of several parts, all in
// memory. The index builds and the DBF driver's Sort use it the same way:
//
//   SorterCreate -> SorterDefineKey for every part ->
//   repeatedly { SorterResetWorkPage, fill the work page, SorterFlushWorkPage } ->
//   SorterWalk -> SorterFree
//
// The caller fills the work page itself: record i of the page is at
// work_records + i * record_size, for i below records_per_page, and
// work_count says how many are filled. A flush copies them, in work-page
// order, into the sorter's pages (each record once); the walk puts them in
// key order.
//
// Order. Records compare part by part (the first unequal part decides). A
// record equal to records already held goes after them, so equal keys keep
// the order in which they were flushed and no record is lost.
//
// Memory. Pages hold (page size - 12) / record size records, and at least
// one, so a record longer than a page still sorts; the walk takes 12 bytes
// a record more while it runs. The sorter never spills to disk: when its
// pages or the walk's entries cannot be had it writes "Swap no
// implementado." to the error output and ends the program with internal
// error 4414; any other allocation failure ends it inside the allocator.
//
// Every operation answers 0; callers treat anything else as an internal
// error of their own (4110 create, 4412 reset, 4413 flush, 4414 reset after
// a flush or walk, 4415 free).
#pragma once

#include <cstdint>

namespace lv {

// Flags of a key part. With neither kInt32 nor kBytes the part is text,
// compared by the collation over its length.
namespace SortFlag {
inline constexpr uint16_t kInt32 = 0x80;       // signed 32-bit little-endian, by value (4 bytes or more)
inline constexpr uint16_t kBytes = 0x20;       // unsigned bytes
inline constexpr uint16_t kDescending = 0x04;  // this part in reverse order
inline constexpr uint16_t kUsed = 0x01;        // set by callers; the sorter ignores it
}  // namespace SortFlag

struct SortKeyPart {
  uint16_t offset;  // inside the record
  uint16_t length;
  uint16_t flags;  // SortFlag
};

struct SorterPage;

struct RecordSorter {
  uint32_t record_size;
  uint32_t count_hint;  // kept, not used for sizing
  uint16_t page_size;
  uint16_t key_count;
  SortKeyPart* keys;
  uint32_t total;             // records held in the pages
  uint16_t records_per_page;  // also the work page's capacity
  SorterPage** pages;         // in flush order
  uint32_t page_count;
  uint32_t page_capacity;
  uint16_t work_count;    // records filled in the work page
  uint8_t* work_records;  // records_per_page * record_size bytes
};

// Called for each record in order; a non-zero answer stops the walk.
using SorterOutputFn = uint16_t (*)(void* context, const uint8_t* record);

inline constexpr uint16_t kSorterPageSize = 16384;  // what every caller passes

uint16_t SorterCreate(RecordSorter* sorter, uint32_t count_hint, uint32_t record_size, uint16_t key_count,
                      uint16_t page_size);
// Part i (below key_count) of the key.
void SorterDefineKey(RecordSorter* sorter, uint16_t i, uint16_t offset, uint16_t length, uint16_t flags);
uint16_t SorterResetWorkPage(RecordSorter* sorter);
// Inserts the work page's records; with no key parts nothing is inserted.
uint16_t SorterFlushWorkPage(RecordSorter* sorter);
// Every record in key order through `output`, which receives `context`;
// answers the first non-zero answer of `output`, else 0. The record
// pointer is valid during the call only.
uint16_t SorterWalk(RecordSorter* sorter, void* context, SorterOutputFn output);
uint16_t SorterFree(RecordSorter* sorter);

// An 8-byte key part for a number that compares by value as kBytes: the
// double big-endian with its sign bit flipped, or every bit inverted for a
// negative number; -0 sorts as 0.
void SortKeyFromDouble(double value, uint8_t out[8]);

}  // namespace lv
