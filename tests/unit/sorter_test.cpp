// The record sorter through its public operations: order by each kind of
// key part, ties in flush order, many pages against a reference sort, and
// records longer than a page.
#include <doctest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string_view>
#include <vector>

#include "db/sort/sorter.h"
#include "rtl/text.h"
#include "vm/memory.h"

using namespace lv;

namespace {

// Flushes `records` (each record_size bytes) through the work page, as the
// callers do, and answers the records in walk order.
std::vector<std::vector<uint8_t>> SortAll(RecordSorter& s, const std::vector<std::vector<uint8_t>>& records) {
  // Each round resets the work page, fills it up to records_per_page and flushes it, so the last
  // page may be partly full. Only the inner loop advances i, so records_per_page must be at least
  // 1 or the outer loop would not end.
  size_t i = 0;
  while (i < records.size()) {
    REQUIRE(SorterResetWorkPage(&s) == 0);
    while (i < records.size() && s.work_count < s.records_per_page) {
      // The next free slot is work_count records into the page. Each input vector must hold at
      // least record_size bytes, because that many are copied whatever its size.
      std::memcpy(s.work_records + size_t(s.work_count) * s.record_size, records[i].data(), s.record_size);
      ++s.work_count;
      ++i;
    }
    REQUIRE(SorterFlushWorkPage(&s) == 0);
  }
  // The walk takes a plain callback with a void pointer, so the lambda cannot capture. This struct
  // carries both the destination and the record size to it.
  struct Out {
    std::vector<std::vector<uint8_t>> rows;
    uint32_t size;
  } out{{}, s.record_size};
  REQUIRE(SorterWalk(&s, &out, [](void* c, const uint8_t* r) -> uint16_t {
            auto* o = static_cast<Out*>(c);
            // Copies the bytes, so the rows stay valid after the sorter is freed. The 0 answered
            // next lets the walk continue.
            o->rows.emplace_back(r, r + o->size);
            return 0;
          }) == 0);
  return out.rows;
}

// Lays out the key and then the tag, low byte first: key 1 with tag 5 gives 01 00 00 00 05 00 00
// 00. Going through uint32_t gives negative keys their two's complement bytes.
std::vector<uint8_t> Int32Record(int32_t key, uint32_t tag) {
  std::vector<uint8_t> r(8);
  for (int b = 0; b < 4; ++b) r[b] = uint8_t(uint32_t(key) >> (8 * b));
  for (int b = 0; b < 4; ++b) r[4 + b] = uint8_t(tag >> (8 * b));
  return r;
}

// Reads four bytes, low byte first, at any offset; the tests also use it at 0 to read the key
// back. Each byte is widened before shifting, so a high byte of 0x80 or more does not run into the
// sign bit of an int.
uint32_t TagOf(const std::vector<uint8_t>& r, size_t at) {
  return uint32_t(r[at]) | uint32_t(r[at + 1]) << 8 | uint32_t(r[at + 2]) << 16 | uint32_t(r[at + 3]) << 24;
}

}  // namespace

TEST_CASE("a page of 16384 bytes holds 682 records of 24 bytes, and the work page as many") {
  RecordSorter s{};
  REQUIRE(SorterCreate(&s, 0, 24, 1, kSorterPageSize) == 0);
  // 682 records take 16368 bytes, and the 16 left over are too few for another, as records are not
  // split across pages.
  CHECK(s.records_per_page == 682);
  CHECK(s.page_count == 1);
  CHECK(SorterFree(&s) == 0);
}

TEST_CASE("each kind of key part orders by its own rule") {
  struct Case {
    const char* name;
    uint16_t flags;
    std::vector<uint8_t> a, b;  // 4-byte keys
    int a_before_b;             // 1: a first, 0: b first
  };
  // The third case tells value order from byte order: the keys are 256 and 255 with the low byte
  // first. Comparing bytes would put a first, but by value b comes first.
  const Case cases[] = {
      {"int32 -1 below 0", SortFlag::kInt32, {0xFF, 0xFF, 0xFF, 0xFF}, {0, 0, 0, 0}, 1},
      {"bytes FF above 00", SortFlag::kBytes, {0xFF, 0xFF, 0xFF, 0xFF}, {0, 0, 0, 0}, 0},
      {"int32 by value, not by bytes", SortFlag::kInt32, {0, 1, 0, 0}, {0xFF, 0, 0, 0}, 0},
      {"descending int32", SortFlag::kInt32 | SortFlag::kDescending, {1, 0, 0, 0}, {2, 0, 0, 0}, 0},
      {"text by the collation: N before Ñ before O", 0, {'N', 'A', ' ', ' '}, {0xD1, ' ', ' ', ' '}, 1},
      {"text: upper case before lower", 0, {'b', ' ', ' ', ' '}, {'C', ' ', ' ', ' '}, 0},
      {"text: Ñ before O", 0, {'O', ' ', ' ', ' '}, {0xD1, 'Z', ' ', ' '}, 0},
  };
  for (const Case& c : cases) {
    CAPTURE(c.name);
    // A sorter that merely kept the flush order, or took the two keys as equal, would pass in one
    // order and fail in the other.
    for (int order = 0; order < 2; ++order) {  // either flush order
      RecordSorter s{};
      REQUIRE(SorterCreate(&s, 2, 4, 1, kSorterPageSize) == 0);
      SorterDefineKey(&s, 0, 0, 4, c.flags | SortFlag::kUsed);
      auto rows = order == 0 ? SortAll(s, {c.a, c.b}) : SortAll(s, {c.b, c.a});
      REQUIRE(rows.size() == 2);
      CHECK((rows[0] == c.a) == (c.a_before_b == 1));
      CHECK(SorterFree(&s) == 0);
    }
  }
}

TEST_CASE("a descending part reverses only itself; ties fall to the next part") {
  RecordSorter s{};
  REQUIRE(SorterCreate(&s, 0, 8, 2, kSorterPageSize) == 0);
  // The arguments are the part's index, its offset in the record, its length and its flags. Part 0
  // decides first, and part 1 matters only where part 0 ties.
  SorterDefineKey(&s, 0, 0, 4, SortFlag::kInt32 | SortFlag::kDescending);
  SorterDefineKey(&s, 1, 4, 4, SortFlag::kInt32);
  auto rows = SortAll(s, {Int32Record(1, 5), Int32Record(2, 9), Int32Record(1, 3), Int32Record(2, 1)});
  std::vector<std::pair<int32_t, uint32_t>> got;
  for (auto& r : rows) got.emplace_back(int32_t(TagOf(r, 0)), TagOf(r, 4));
  // Both 2s come before the 1s because part 0 descends, while within each key the second part
  // still ascends: 1, 9 and then 3, 5.
  CHECK(got == std::vector<std::pair<int32_t, uint32_t>>{{2, 1}, {2, 9}, {1, 3}, {1, 5}});
  CHECK(SorterFree(&s) == 0);
}

TEST_CASE("many records over many pages come out as a stable sort: equal keys keep flush order") {
  // Keys from a small range so that most records tie; the tag (not a key
  // part) is the flush order. Small pages force many splits.
  struct Shape {
    uint16_t page_size;
    int count;
    int32_t key_range;
    bool descending_input;
  };
  // With records of 8 bytes these pages hold 2048, 12, 12 and 2 records. The third shape feeds its
  // keys from highest to lowest.
  const Shape shapes[] = {
      {16384, 20000, 50, false}, {100, 5000, 7, false}, {100, 3000, 1000000, true}, {20, 500, 3, false}};
  // The fixed seed gives the same keys on each run, so a failure can be repeated.
  std::mt19937 rng(12345);
  for (const Shape& shape : shapes) {
    CAPTURE(shape.page_size);
    CAPTURE(shape.count);
    std::vector<std::vector<uint8_t>> input;
    for (int i = 0; i < shape.count; ++i) {
      // Descending input counts from shape.count down to 1 without ties. Otherwise the keys
      // straddle zero: a range of 50 gives -25 to 24, so negative keys are sorted too.
      int32_t key = shape.descending_input ? shape.count - i
                                           : int32_t(rng() % uint32_t(shape.key_range)) - shape.key_range / 2;
      input.push_back(Int32Record(key, uint32_t(i)));
    }
    RecordSorter s{};
    REQUIRE(SorterCreate(&s, uint32_t(input.size()), 8, 1, shape.page_size) == 0);
    SorterDefineKey(&s, 0, 0, 4, SortFlag::kInt32);
    auto rows = SortAll(s, input);
    auto expected = input;
    // The comparison looks at the key alone, so stable_sort leaves equal keys in input order. The
    // tags then make the whole-row comparison fail if the sorter swaps two equal keys.
    std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) {
      return int32_t(TagOf(a, 0)) < int32_t(TagOf(b, 0));
    });
    CHECK(s.total == uint32_t(shape.count));
    CHECK(rows == expected);
    CHECK(SorterFree(&s) == 0);
  }
}

TEST_CASE("text keys that share long prefixes, ascending and descending, sort as the collation orders them") {
  // 12-byte text keys that differ only past their first eight bytes, or
  // not at all, in letters whose weights differ from their byte order
  // (N, Ñ, O, lower case), followed by a record number part.
  const uint8_t letters[] = {'N', 0xD1, 'O', 'b', 'C', ' '};
  std::mt19937 rng(4242);
  for (uint16_t flags : {uint16_t(SortFlag::kUsed), uint16_t(SortFlag::kUsed | SortFlag::kDescending)}) {
    CAPTURE(flags);
    std::vector<std::vector<uint8_t>> input;
    for (uint32_t i = 0; i < 3000; ++i) {
      std::vector<uint8_t> r(16, 'A');
      // Bytes 8 to 11 vary, so most comparisons have to go past the shared run of A's.
      for (int b = 8; b < 12; ++b) r[b] = letters[rng() % std::size(letters)];
      // One record in five also differs at byte 2, so some comparisons are settled within the
      // first eight bytes.
      if (i % 5 == 0) r[2] = letters[rng() % std::size(letters)];
      // The number repeats from 0 to 6. Records equal in both parts are equal in all 16 bytes, so
      // their relative order cannot affect the result.
      for (int b = 0; b < 4; ++b) r[12 + b] = uint8_t((i % 7) >> (8 * b));
      input.push_back(r);
    }
    RecordSorter s{};
    // A page of 200 bytes holds 12 records of 16, so the 3000 records arrive in 250 flushes.
    REQUIRE(SorterCreate(&s, 0, 16, 2, 200) == 0);
    SorterDefineKey(&s, 0, 0, 12, flags);
    SorterDefineKey(&s, 1, 12, 4, SortFlag::kInt32);
    auto rows = SortAll(s, input);
    auto expected = input;
    // The reference reverses only the text comparison when the flag is set. The number part stays
    // ascending in both runs, as its key definition has no descending flag.
    std::stable_sort(expected.begin(), expected.end(), [flags](const auto& a, const auto& b) {
      int sign = CollateCompare(std::string_view(reinterpret_cast<const char*>(a.data()), 12),
                                std::string_view(reinterpret_cast<const char*>(b.data()), 12));
      if (flags & SortFlag::kDescending) sign = -sign;
      return sign != 0 ? sign < 0 : TagOf(a, 12) < TagOf(b, 12);
    });
    CHECK(rows == expected);
    CHECK(SorterFree(&s) == 0);
  }
}

TEST_CASE("a record longer than a page sorts, one record to a page") {
  RecordSorter s{};
  const uint32_t size = 40000;
  REQUIRE(SorterCreate(&s, 0, size, 1, kSorterPageSize) == 0);
  // 40000 bytes do not fit in a page of 16384, yet the count is 1 and not 0, which the filling
  // loop in SortAll needs to make progress.
  CHECK(s.records_per_page == 1);
  SorterDefineKey(&s, 0, 30000, 4, SortFlag::kBytes);
  std::vector<std::vector<uint8_t>> input;
  for (uint8_t key : {7, 3, 9, 3, 1}) {
    // Fills the record with its input position and then overwrites four bytes with the key. The
    // last byte keeps the position and serves as the tag, and also shows that the far end of the
    // record was carried along.
    std::vector<uint8_t> r(size, uint8_t(input.size()));
    std::memset(r.data() + 30000, key, 4);
    input.push_back(r);
  }
  auto rows = SortAll(s, input);
  std::vector<int> keys, tags;
  for (auto& r : rows) keys.push_back(r[30000]), tags.push_back(r[size - 1]);
  CHECK(keys == std::vector<int>{1, 3, 3, 7, 9});
  // The keys 7, 3, 9, 3, 1 came in at positions 0 to 4. Key 1 was at 4, the two 3s at 1 and 3 in
  // flush order, 7 at 0 and 9 at 2.
  CHECK(tags == std::vector<int>{4, 1, 3, 0, 2});
  CHECK(SorterFree(&s) == 0);
}

TEST_CASE("numbers keyed by SortKeyFromDouble order by value, negatives included") {
  // The list ascends, so comparing neighbours is enough to prove the order of the whole.
  const double values[] = {-1e300, -2.5, -2.25, -1, -0.001, -0.0, 0, 1e-300, 0.5, 1, 2.25, 10, 1e300};
  for (size_t i = 0; i + 1 < std::size(values); ++i) {
    uint8_t a[8], b[8];
    SortKeyFromDouble(values[i], a);
    SortKeyFromDouble(values[i + 1], b);
    CAPTURE(values[i]);
    // Only -0.0 and 0 compare equal here, and they must give identical bytes, or equal numbers
    // would sort apart.
    if (values[i] == values[i + 1]) {
      CHECK(std::memcmp(a, b, 8) == 0);
    } else {
      // The keys are compared as plain unsigned bytes from the first one on, so the sign and the
      // size of the number must both be expressed in that order.
      CHECK(std::memcmp(a, b, 8) < 0);
    }
  }
}

TEST_CASE("the walk stops at the first non-zero answer and returns it; no key parts inserts nothing") {
  RecordSorter s{};
  REQUIRE(SorterCreate(&s, 0, 8, 1, kSorterPageSize) == 0);
  SorterDefineKey(&s, 0, 0, 4, SortFlag::kInt32);
  (void)SortAll(s, {Int32Record(3, 0), Int32Record(1, 1), Int32Record(2, 2)});
  int seen = 0;
  // SortAll has already walked this sorter once, so this is a second walk over the same records.
  // The callback answers 0 for the first record and 77 for the second.
  CHECK(SorterWalk(&s, &seen, [](void* c, const uint8_t*) -> uint16_t {
          return ++*static_cast<int*>(c) == 2 ? 77 : 0;
        }) == 77);
  // The third record was not visited.
  CHECK(seen == 2);
  CHECK(SorterFree(&s) == 0);

  // Measured after the first sorter is freed and before the second is created, so the last check
  // covers exactly what the second one allocates.
  uint32_t before = MemBytesInUse();
  RecordSorter none{};
  REQUIRE(SorterCreate(&none, 0, 8, 0, kSorterPageSize) == 0);
  // The flush still answers 0, as SortAll requires, but the walk finds no records.
  CHECK(SortAll(none, {Int32Record(3, 0)}).empty());
  CHECK(SorterFree(&none) == 0);
  CHECK(MemBytesInUse() == before);
}
