// The FXDBF driver through its method table: tables with FPT memos and F
// fields are created, written, read back, zapped and refused when damaged;
// failing memo writes are errors and keep the old memo. The table written
// by the first case stays behind for the independent reader (fxdbf.dbfread).
#include <doctest.h>

#include <cstring>
#include <string>
#include <vector>

#include "area_fixture.h"
#include "db/fxdbf/fxdbf.h"
#include "db/workarea.h"
#include "platform/platform.h"
#include "rtl/error.h"
#include "rtl/text.h"
#include "vm/api.h"
#include "vm/gc.h"
#include "vm/memory.h"
#include "vm/vm.h"

using namespace lv;

namespace {

using test::FileBytes;
using test::KeepErrors;

// Opens the file by name through a handle of its own, so the callers close the table first. A
// single write takes a 16-bit length, which limits the bytes to 65535; the damaged-table case
// passes a whole small DBF.
void PutBytes(const char* name, uint32_t at, std::vector<uint8_t> bytes) {
  FHANDLE h = FileOpen(name, 2);
  REQUIRE(h != kNoHandle);
  REQUIRE(FileSeek(h, int32_t(at), 0) == at);
  REQUIRE(FileWrite(h, bytes.data(), uint16_t(bytes.size())) == bytes.size());
  (void)FileClose(h);
}

// PRICE carries a lower-case letter on purpose: the descriptor on disk must show a capital F.
// NOTES is 10 wide because the record holds just the link to the memo.
const FieldDef kFields[] = {
    {"NAME", FieldType::kCharacter, 0, 12, 0}, {"AMOUNT", FieldType::kNumeric, 0, 10, 2},
    {"PRICE", FieldType::kOther, 'f', 12, 3},  {"DAY", FieldType::kDate, 0, 8, 0},
    {"OK", FieldType::kLogical, 0, 1, 0},      {"NOTES", FieldType::kMemo, 0, 10, 0},
};
// Zero-based positions in kFields, in the same order; a field added there needs its name here at
// the same place. Put, GetValue and GetVarLen count this way, while FieldInfo counts from 1.
enum : uint16_t { kName, kAmount, kPrice, kDay, kOk, kNotes };

// One open FXDBF area in area 200, closed and released at the end of the scope.
class Table : public test::DriverArea {
 public:
  Table() : DriverArea({{"DBF", RddType::kListed}, {"FXDBF", RddType::kHidden}}, 200) {
    CHECK(size_ == sizeof(FxDbfWorkArea));
  }
  // The TempItem holds the string while Put runs. The status is returned and not required to be 0,
  // since one case expects it to fail.
  uint16_t PutText(uint16_t field, std::string_view text) {
    TempItem item(nullptr);
    StringNew(item.get(), text);
    return Put(field, *item.get());
  }
  // The item says 2 decimals whatever the field has. PRICE still keeps all three of -0.125, so the
  // field's own definition decides what is stored.
  void PutNumber(uint16_t field, double d) {
    Item v{};
    v.SetDouble(d, 10, 2);
    REQUIRE(Put(field, v) == 0);
  }
  // A memo is read in two steps: GetVarLen gives the length, then GetValue fills an item that
  // already holds a string of that length.
  std::string Memo(uint16_t field) {
    uint32_t length = 0;
    REQUIRE(table_->GetVarLen(area_, field, &length) == 0);
    TempItem item(nullptr);
    StringNew(item.get(), std::string(length, '\0'));
    REQUIRE(table_->GetValue(area_, field, item.get()) == 0);
    return std::string(ItemString(item.get()), item.get()->StrLen());
  }
  Item Value(uint16_t field) {
    Item v{};
    REQUIRE(table_->GetValue(area_, field, &v) == 0);
    return v;
  }
  uint16_t Close() { return table_->Close(area_); }
  FxDbfWorkArea* Fx() { return AsFxDbf(area_); }
};

// The results are ignored because the files need not exist yet.
void RemoveTable(const char* stem) {
  (void)FileDelete((std::string(stem) + ".dbf").c_str());
  (void)FileDelete((std::string(stem) + ".fpt").c_str());
}

}  // namespace

TEST_CASE("a table with memos and F fields is written as F5h with an FPT file, and reads back") {
  RemoveTable("fx_people");
  std::string long_memo;
  for (int i = 0; i < 300; ++i) long_memo += char('a' + i % 26);
  {
    Table t;
    REQUIRE(t.Create("fx_people", kFields) == 0);
    t.Append();
    static constexpr auto kLatin = "Núñez Peña"_l1;
    REQUIRE(t.PutText(kName, kLatin.view()) == 0);
    t.PutNumber(kAmount, -1234.5);
    t.PutNumber(kPrice, -0.125);
    Item day{};
    day.SetDate(DtosToJulian("20261229"));
    REQUIRE(t.Put(kDay, day) == 0);
    Item yes{};
    yes.SetLogical(true);
    REQUIRE(t.Put(kOk, yes) == 0);
    REQUIRE(t.PutText(kNotes, "short memo") == 0);
    t.Append();
    REQUIRE(t.PutText(kName, "second") == 0);
    t.PutNumber(kAmount, 7);
    t.PutNumber(kPrice, 1.5);
    REQUIRE(t.PutText(kNotes, long_memo) == 0);
    t.Append();  // a record with an empty date, no memo and zero numbers
    // Closing comes before the files are read as bytes, so that everything still held in memory
    // has been written.
    REQUIRE(t.Close() == 0);
  }
  auto dbf = FileBytes("fx_people.dbf");
  REQUIRE(dbf.size() > 32);
  CHECK(dbf[0] == 0xF5);
  CHECK(dbf[4] == 3);
  // Field descriptors are 32 bytes each and start at 32, so the third one begins at 96. Within it
  // the letter is at 11, the width at 16 and the decimals at 17.
  CHECK(dbf[32 + 2 * 32 + 11] == 'F');  // PRICE
  CHECK(dbf[32 + 2 * 32 + 16] == 12);
  CHECK(dbf[32 + 2 * 32 + 17] == 3);
  auto fpt = FileBytes("fx_people.fpt");
  // Guards the fixed offsets read below.
  REQUIRE(fpt.size() >= 1024);
  CHECK(std::memcmp(fpt.data() + 512, "FlexFile3", 9) == 0);
  // first memo at block 16 (one block), the second from block 17 (5 blocks)
  CHECK((fpt[3] == 22 && fpt[16 * 64 + 3] == 1 && fpt[16 * 64 + 7] == 10));

  Table t;
  REQUIRE(t.Open("fx_people") == 0);
  t.GoTo(1);
  Item price = t.Value(kPrice);
  CHECK(price.IsDouble());
  CHECK(price.v.d == doctest::Approx(-0.125));
  // Width and decimals come from the field when it is read, not from the 10 and 2 of the item that
  // was stored.
  CHECK(price.width == 12);
  CHECK(price.decimals == 3);
  CHECK(t.Memo(kNotes) == "short memo");
  t.GoTo(2);
  CHECK(t.Memo(kNotes) == long_memo);
  t.GoTo(3);
  // A record without a memo has a blank link, which reads as length 0 and not as an error.
  CHECK(t.Memo(kNotes).empty());
  Item info{};
  REQUIRE(t.table_->Info(t.area_, 37, &info) == 0);
  CHECK(std::string(ItemString(&info), info.StrLen()) == ".fpt");
}

TEST_CASE("memo rewrites: shorter in place, longer at the end; zap empties both files") {
  RemoveTable("fx_rewrite");
  Table t;
  REQUIRE(t.Create("fx_rewrite", kFields) == 0);
  t.Append();
  REQUIRE(t.PutText(kNotes, std::string(100, 'x')) == 0);
  // The first text took two blocks, 16 and 17 (108 bytes). The rewrite stays at 16 but now counts
  // as one block, so the 100 characters written later no longer fit there and go to 18.
  REQUIRE(t.PutText(kNotes, "x") == 0);
  REQUIRE(t.table_->GoCold(t.area_) == 0);
  // Parses the link out of the record buffer at each call, so it shows where the memo is now.
  auto link = [&] { return FptParseLink({t.Fx()->record + t.Fx()->field_offsets[kNotes], kFptLinkLength}); };
  CHECK(link() == 16);
  REQUIRE(t.PutText(kNotes, std::string(100, 'y')) == 0);
  CHECK(link() == 18);
  CHECK(t.Memo(kNotes) == std::string(100, 'y'));
  REQUIRE(t.table_->Zap(t.area_) == 0);
  REQUIRE(t.Close() == 0);
  auto fpt = FileBytes("fx_rewrite.fpt");
  CHECK(fpt.size() == 512);
  // Byte 3 is the low byte of the big-endian next free block: 512 / 64 = 8.
  CHECK(fpt[3] == 8);
  auto dbf = FileBytes("fx_rewrite.dbf");
  // The record count in a DBF is little-endian, unlike the numbers in the memo file.
  CHECK((dbf[4] | dbf[5] << 8 | dbf[6] << 16 | dbf[7] << 24) == 0);
}

TEST_CASE("each field type has one letter, in the descriptor written and in FieldInfo after reopening") {
  // The structure's "F" is a number with the letter F; an F field read from
  // a descriptor is type 0 with it; an integer field is a number too.
  const FieldDef fields[] = {
      {"TEXT", FieldType::kCharacter, 0, 4, 0}, {"NUM", FieldType::kNumeric, 0, 6, 2},
      {"WHOLE", ItemType::kInteger, 0, 5, 0},   {"MADE_F", FieldType::kNumeric, 'F', 8, 3},
      {"READ_F", FieldType::kOther, 'F', 9, 1}, {"DAY", FieldType::kDate, 0, 8, 0},
      {"OK", FieldType::kLogical, 0, 1, 0},     {"NOTES", FieldType::kMemo, 0, 10, 0},
  };
  const char written[] = "CNNNFDLM";
  // Matches the letters above position by position. They differ at READ_F alone: its descriptor
  // says F, but once reopened the field answers "U".
  const char* answered[] = {"C", "N", "N", "N", "U", "D", "L", "M"};
  RemoveTable("fx_letters");
  {
    // The scope closes the new table before its bytes are read.
    Table t;
    REQUIRE(t.Create("fx_letters", fields) == 0);
  }
  auto dbf = FileBytes("fx_letters.dbf");
  REQUIRE(dbf.size() > 32 + 8 * 32);
  Table t;
  REQUIRE(t.Open("fx_letters") == 0);
  for (uint16_t i = 0; i < 8; ++i) {
    CAPTURE(fields[i].name);
    CHECK(dbf[32 + i * 32 + 11] == written[i]);
    TempItem letter(nullptr);
    // The field number here starts at 1, hence i + 1.
    REQUIRE(t.table_->FieldInfo(t.area_, uint16_t(i + 1), 2, letter.get()) == 0);
    CHECK(std::string(ItemString(letter.get()), letter.get()->StrLen()) == answered[i]);
  }
}

TEST_CASE("damaged tables are refused with 1012 and the file's name, and left untouched") {
  RemoveTable("fx_damaged");
  {
    Table t;
    REQUIRE(t.Create("fx_damaged", kFields) == 0);
    t.Append();
    REQUIRE(t.PutText(kNotes, "memo") == 0);
    REQUIRE(t.Close() == 0);
  }
  // Copies of the intact files, used to undo each damage below.
  auto dbf = FileBytes("fx_damaged.dbf");
  auto fpt = FileBytes("fx_damaged.fpt");
  struct Case {
    const char* what;
    const char* file;
    uint32_t at;
    std::vector<uint8_t> bytes;
    const char* named;  // the file named by the error
  };
  // Each case changes one thing in otherwise good files. For the record length, the deletion mark
  // and the fields add up to 1 + 12 + 10 + 12 + 8 + 1 + 10 = 54, so a low byte of 0xFF cannot
  // match.
  const Case cases[] = {
      {"a DBT table's version byte", "fx_damaged.dbf", 0, {0x83}, "fx_damaged.dbf"},
      {"an unknown version byte", "fx_damaged.dbf", 0, {0x30}, "fx_damaged.dbf"},
      {"an unknown field type", "fx_damaged.dbf", 32 + 11, {'Q'}, "fx_damaged.dbf"},
      {"a record length that the fields do not fill", "fx_damaged.dbf", 10, {0xFF}, "fx_damaged.dbf"},
      {"a memo block size of 0", "fx_damaged.fpt", 4, {0, 0, 0, 0}, "fx_damaged.fpt"},
  };
  for (const Case& c : cases) {
    CAPTURE(c.what);
    PutBytes(c.file, c.at, c.bytes);
    // Taken after the damage and before the open, so the comparison shows whether the refused open
    // wrote anything.
    auto damaged_dbf = FileBytes("fx_damaged.dbf");
    auto damaged_fpt = FileBytes("fx_damaged.fpt");
    {
      // Declared before the table and therefore destroyed after it, so errors are still kept while
      // the table goes away.
      KeepErrors errors;
      Table t;
      CHECK(t.Open("fx_damaged") != 0);
      std::string last = KeepErrors::Last();
      // With a start position of 0, rfind tests whether the text begins with these words.
      CHECK(last.rfind("FXDBF 32 1012 ", 0) == 0);
      CHECK(last.find(c.named) != std::string::npos);
    }
    CHECK(FileBytes("fx_damaged.dbf") == damaged_dbf);
    CHECK(FileBytes("fx_damaged.fpt") == damaged_fpt);
    PutBytes("fx_damaged.dbf", 0, dbf);
    // The memo file is damaged within its first 8 bytes, so restoring those is enough.
    PutBytes("fx_damaged.fpt", 0, std::vector<uint8_t>(fpt.begin(), fpt.begin() + 8));
  }
  // A memo link past the file is an error on reading, not a huge allocation.
  Table t;
  REQUIRE(t.Open("fx_damaged") == 0);
  t.GoTo(1);
  CHECK(t.Memo(kNotes) == "memo");  // the record is in the buffer now
  // Changes the buffer and not the file. Block 99999999 at 64 bytes each would lie at about 6.4
  // billion, beyond 32-bit offsets as well as the file.
  std::memcpy(t.Fx()->record + t.Fx()->field_offsets[kNotes], " 99999999 ", 10);
  KeepErrors errors;
  uint32_t length = 7;
  CHECK(t.table_->GetVarLen(t.area_, kNotes, &length) != 0);
  CHECK(KeepErrors::Last().rfind("FXDBF 32 1012 ", 0) == 0);
}

TEST_CASE("a failing memo write is error 1011 and the field keeps its old memo") {
  RemoveTable("fx_fail");
  Table t;
  REQUIRE(t.Create("fx_fail", kFields) == 0);
  t.Append();
  REQUIRE(t.PutText(kNotes, "the old memo") == 0);
  // Lets no byte through for any file until the hook is removed, so nothing may be written in
  // between except the memo under test.
  platform::SetWriteFaultHook([](platform::FileHandle, uint32_t) -> uint32_t { return 0; });
  uint16_t status;
  std::string last;
  {
    KeepErrors errors;
    status = t.PutText(kNotes, std::string(500, 'n'));
    // Copied out while `errors` is still in scope.
    last = KeepErrors::Last();
  }
  platform::SetWriteFaultHook(nullptr);
  CHECK(status != 0);
  CHECK(last.rfind("FXDBF 24 1011 ", 0) == 0);
  CHECK(last.find("fx_fail.fpt") != std::string::npos);
  // Reading goes through the link in the record, so this also proves that the failed write did not
  // replace it.
  CHECK(t.Memo(kNotes) == "the old memo");
}

TEST_CASE(
    "a shared flush whose header byte another handle holds raises \"Lock timeout!\" and writes nothing") {
  RemoveTable("fx_shared");
  {
    Table t;
    REQUIRE(t.Create("fx_shared", kFields) == 0);
    t.Append();
    REQUIRE(t.PutText(kName, "before") == 0);
    REQUIRE(t.Close() == 0);
  }
  Table t;
  REQUIRE(t.Open("fx_shared", true) == 0);
  t.GoTo(1);
  LockInfo lock{1, LockKind::kRecordOnly, 0};
  REQUIRE(t.table_->Lock(t.area_, &lock) == 0);
  // The call can succeed without the lock being granted, so both its status and the result are
  // required.
  REQUIRE(lock.result == 1);
  REQUIRE(t.PutText(kName, "after") == 0);
  // Writes the record now, while the header byte is still free, so the flush below is tested with
  // the record already on disk.
  REQUIRE(t.table_->GoCold(t.area_) == 0);
  FHANDLE other = FileOpen("fx_shared.dbf", 0x0042);
  REQUIRE(other != kNoHandle);
  // Takes the single byte at kDbfLockBase through a second handle, as another user of the table
  // would.
  REQUIRE(FileLock(other, kDbfLockBase, 1, 0));
  auto header = FileBytes("fx_shared.dbf");
  // Compares the 32-byte header and leaves out the records, as GoCold has already written the new
  // name.
  header.resize(32);
  uint16_t status;
  std::string last;
  {
    KeepErrors errors;
    status = t.table_->Flush(t.area_);
    last = KeepErrors::Last();
  }
  CHECK(status == kUnwind);
  CAPTURE(last);
  CHECK(last.find(" 680 680 ") != std::string::npos);
  auto now = FileBytes("fx_shared.dbf");
  now.resize(32);
  CHECK(now == header);
  (void)FileLock(other, kDbfLockBase, 1, 1);
  (void)FileClose(other);
  // The same call works once the byte is free, so the failed flush left the area usable.
  CHECK(t.table_->Flush(t.area_) == 0);
}
