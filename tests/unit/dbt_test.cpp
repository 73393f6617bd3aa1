// DBT memo files: where memos land, in-place rewrites, texts of many blocks
// and beyond 65,535 bytes, the link in the record, corrupt block numbers,
// and failing disks that must report an error and keep the old memo.
#include <doctest.h>

#include <cstring>
#include <string>

#include "db/dbf/dbt.h"
#include "platform/platform.h"
#include "vm/gc.h"
#include "vm/vm.h"

namespace lv {

namespace {

// Shared by all cases of this file. RecordError overwrites the record and adds to the count; the
// fixture's constructor resets the count but not the record, so g_last_error means something only
// after an error in the same case.
ErrorRecord g_last_error;
int g_errors = 0;

// Copies the record instead of keeping the pointer, so the checks can read it after the raising
// call has returned.
uint16_t RecordError(WorkArea*, ErrorRecord* record) {
  g_last_error = *record;
  ++g_errors;
  return 1;
}

// One area with a single memo field (offset 1, length 10) over a fresh
// DBT file; only the Error slot of its table is ever called.
struct MemoFixture {
  static constexpr const char* kFile = "dbt_test.tmp";
  RddMethodTable methods{};
  AreaField field{FieldType::kMemo, 0, 10, 0, 1, nullptr, nullptr};
  uint16_t offsets[1] = {1};
  // One byte ahead of the field, then the 10 bytes of the link, which is why the field's offset is
  // 1.
  uint8_t record[11];
  DbfWorkArea area{};

  MemoFixture() {
    methods.Error = RecordError;
    area.methods = &methods;
    area.fields = &field;
    area.field_count = 1;
    area.field_capacity = 1;
    area.field_offsets = offsets;
    std::memset(record, ' ', sizeof record);
    area.record = record;
    area.record_length = sizeof record;
    area.buffer_valid = 1;
    area.on_record = 1;
    area.has_memo = 1;
    area.read_hook = FileRead;
    area.write_hook = FileWrite;
    std::strcpy(area.memo_name, kFile);
    area.memo_file = FileCreate(kFile, 0);
    REQUIRE(area.memo_file != kNoHandle);
    REQUIRE(DbtWriteNewHeader(area.memo_file));
    // The counter is a global and outlives each fixture, so every case starts again from zero.
    g_errors = 0;
  }
  ~MemoFixture() {
    // Clears the hook first, so a case that leaves early cannot pass its disk fault on to the next
    // one.
    platform::SetWriteFaultHook(nullptr);
    (void)FileClose(area.memo_file);
    (void)FileDelete(kFile);
  }

  uint32_t Block() const { return DbtFieldBlock(&area, 1, 10); }
  uint32_t Size() const { return FileSeek(area.memo_file, 0, 2); }
  // The first four bytes of the file hold the number of the next free block, low byte first.
  uint32_t NextFree() const {
    uint8_t b[4] = {};
    (void)FileSeek(area.memo_file, 0, 0);
    (void)FileRead(area.memo_file, b, 4);
    return LoadLe32(b);
  }
  // Assigns as PutValue does: write, then link.
  uint16_t Put(const std::string& text) {
    uint32_t block = 0;
    uint16_t status = DbtWriteMemo(&area, Block(), text.data(), uint32_t(text.size()), &block);
    // The link changes only after a successful write. A failed one leaves the old block number in
    // the record, which the disk fault case depends on.
    if (status == 0) DbtSetFieldBlock(&area, 1, 10, block);
    return status;
  }
  // The string gets its full length before the read, filled with '?', so bytes the read fails to
  // deliver show up in the comparison.
  std::string Get() {
    uint32_t length = 99;
    REQUIRE(DbtMemoLength(&area, 0, &length) == 0);
    Item item{};
    StringNew(&item, std::string(length, '?'));
    REQUIRE(DbtReadMemo(&area, 0, &item) == 0);
    return std::string(ItemString(&item), item.StrLen());
  }
};

}  // namespace

// Block 2 starts at 2 * 512 = 1024. Five bytes of text and one byte after them end the file at
// 1030, and the next free block is 3.
TEST_CASE("the first memo of a new file starts at block 2 behind a whole block of filler") {
  MemoFixture f;
  CHECK(f.Size() == 512);
  CHECK(f.NextFree() == 1);
  REQUIRE(f.Put("Hello") == 0);
  CHECK(f.Block() == 2);
  CHECK(std::memcmp(f.record + 1, "         2", 10) == 0);
  CHECK(f.Size() == 1030);
  CHECK(f.NextFree() == 3);
  CHECK(f.Get() == "Hello");
  CHECK(f.area.memo_dirty == 1);
}

TEST_CASE("a text of at most 510 bytes is rewritten in place; 511 bytes move to the end") {
  MemoFixture f;
  REQUIRE(f.Put("first") == 0);
  REQUIRE(f.Put(std::string(510, 'x')) == 0);
  CHECK(f.Block() == 2);
  CHECK(f.Get() == std::string(510, 'x'));
  uint32_t size = f.Size();
  REQUIRE(f.Put(std::string(511, 'y')) == 0);
  // This is the first block boundary strictly above the old size: 1535 gives (1535 - 511 + 512) /
  // 512 = 3. A size that is already a multiple of 512 still skips a whole block, as 512 gives 2
  // for the first memo of a new file. The size must therefore be taken before the write.
  CHECK(f.Block() == (size - size % 512 + 512) / 512);
  CHECK(f.Get() == std::string(511, 'y'));
}

TEST_CASE("memos of several blocks and beyond 65,535 bytes read back whole") {
  MemoFixture f;
  // The literal is in two pieces because a hex escape swallows all hex digits that follow it, and
  // the next letter, 'a', is one.
  std::string latin =
      "Espa\xF1"
      "a ";
  // 65535 is the largest 16-bit count and also what FileWrite and FileRead answer on failure, so a
  // memo of that length must not be taken for an error. The larger two need more than one 16-bit
  // transfer.
  for (uint32_t length : {1500u, 65535u, 70001u, 200000u}) {
    std::string text;
    while (text.size() < length) text += latin;
    text.resize(length);
    REQUIRE(f.Put(text) == 0);
    CHECK(f.Get() == text);
  }
  CHECK(g_errors == 0);
}

TEST_CASE("the link: digits only, blanks for none, corrupt numbers refused") {
  MemoFixture f;
  std::memcpy(f.record + 1, "        12", 10);
  CHECK(f.Block() == 12);
  // Bytes that are not digits are skipped wherever they stand, so "  1 2x" still reads as 12.
  std::memcpy(f.record + 1, "  1 2x    ", 10);
  CHECK(f.Block() == 12);
  std::memcpy(f.record + 1, "          ", 10);
  CHECK(f.Block() == 0);
  uint32_t length = 7;
  CHECK(DbtMemoLength(&f.area, 0, &length) == 0);
  CHECK(length == 0);
  // Ten nines exceed the largest 32-bit number, 4294967295, and must give the bad block mark
  // instead of a wrapped number.
  std::memcpy(f.record + 1, "9999999999", 10);
  CHECK(f.Block() == kDbtBadBlock);
  CHECK(DbtMemoLength(&f.area, 0, &length) != 0);
  CHECK(g_last_error.sub_code == 1012);
  CHECK(g_last_error.gen_code == 32);
  CHECK(std::strcmp(g_last_error.file_name, MemoFixture::kFile) == 0);
  DbtSetFieldBlock(&f.area, 1, 10, 0);
  CHECK(std::memcmp(f.record + 1, "          ", 10) == 0);
  DbtSetFieldBlock(&f.area, 1, 10, 1234567);
  CHECK(std::memcmp(f.record + 1, "   1234567", 10) == 0);
}

TEST_CASE("a memo past the end of the file counts up to the end") {
  MemoFixture f;
  REQUIRE(f.Put("abc") == 0);
  // Block 40 would start at byte 20480, far behind the end of this small file, so no bytes are
  // left to count.
  std::memcpy(f.record + 1, "        40", 10);
  uint32_t length = 7;
  CHECK(DbtMemoLength(&f.area, 0, &length) == 0);
  CHECK(length == 0);
}

TEST_CASE("zap leaves a file of exactly 512 bytes") {
  MemoFixture f;
  REQUIRE(f.Put(std::string(3000, 'z')) == 0);
  REQUIRE(DbtZap(&f.area) == 0);
  CHECK(f.Size() == 512);
  CHECK(f.NextFree() == 1);
}

namespace {
uint32_t g_write_number = 0;
uint32_t g_fail_at = 0;
uint32_t g_short_by = 0;
// Answers how many of the n bytes may be written. Only write number g_fail_at is cut: to nothing
// when g_short_by is 0, else by that many bytes, so 512 with g_short_by 1 gives 511. Later writes
// pass whole again.
uint32_t FailNth(platform::FileHandle, uint32_t n) {
  if (++g_write_number != g_fail_at) return n;
  return g_short_by == 0 || n == 0 ? 0 : n - (n < g_short_by ? n : g_short_by);
}
}  // namespace

TEST_CASE("a failing or short write is an error, and the memo committed before stays") {
  for (uint32_t short_by : {0u, 1u}) {
    for (uint32_t n = 1; n <= 8; ++n) {
      MemoFixture f;
      REQUIRE(f.Put("committed text") == 0);
      uint8_t link[10];
      std::memcpy(link, f.record + 1, 10);
      // Counting restarts here so that write 1 is the first write of the second Put, not one of
      // the fixture's own.
      g_write_number = 0;
      g_fail_at = n;
      g_short_by = short_by;
      g_errors = 0;
      platform::SetWriteFaultHook(FailNth);
      uint16_t status = f.Put(std::string(2000, 'n'));
      platform::SetWriteFaultHook(nullptr);
      // The loop runs to 8 without knowing how many writes a memo takes; a count below n means the
      // fault never struck.
      if (g_write_number < n) {
        // The write needed fewer writes than n: it must have succeeded whole.
        CHECK(status == 0);
        CHECK(f.Get() == std::string(2000, 'n'));
        continue;
      }
      CHECK_MESSAGE(status != 0, "write ", n);
      CHECK(g_errors == 1);
      CHECK(g_last_error.sub_code == 1011);
      CHECK(g_last_error.gen_code == 24);
      CHECK(std::memcmp(f.record + 1, link, 10) == 0);
      CHECK(f.Get() == "committed text");
    }
  }
}

}  // namespace lv
