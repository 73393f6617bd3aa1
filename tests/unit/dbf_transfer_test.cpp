// Record transfer between two DBF areas through the method table (a scope
// with FOR and NEXT, fields mapped by name, memos carried, deleted marks
// kept; whole-record copies between tables of one layout; a target that
// the scope's blocks cannot close), and the append that would put a
// record beyond the offsets the file services reach.
#include <doctest.h>

#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "area_fixture.h"
#include "db/dbf/dbf.h"
#include "db/workarea.h"
#include "platform/platform.h"
#include "rtl/error.h"
#include "vm/api.h"
#include "vm/gc.h"
#include "vm/memory.h"
#include "vm/vm.h"

using namespace lv;

namespace {

using test::KeepErrors;

// One open DBF area, closed and released at the end of the scope.
class Table : public test::DriverArea {
 public:
  explicit Table(uint16_t area_no) : DriverArea({{"DBF", RddType::kListed}}, area_no) {}
  void Create(const char* file, std::span<const FieldDef> fields) {
    REQUIRE(DriverArea::Create(file, fields) == 0);
  }
  void PutText(uint16_t field, std::string_view text) {
    TempItem item(nullptr);
    StringNew(item.get(), text);
    REQUIRE(table_->PutValue(area_, field, item.get()) == 0);
  }
  void PutNumber(uint16_t field, int32_t n) {
    Item v{};
    v.SetInt(n);
    REQUIRE(table_->PutValue(area_, field, &v) == 0);
  }
  void Delete() { REQUIRE(table_->Delete(area_) == 0); }
  std::string Text(uint16_t field) {
    uint32_t length = AsDbf(area_)->fields[field].length;
    if (AsDbf(area_)->fields[field].type == FieldType::kMemo)
      REQUIRE(table_->GetVarLen(area_, field, &length) == 0);
    TempItem item(nullptr);
    StringNew(item.get(), std::string(length, '\0'));
    REQUIRE(table_->GetValue(area_, field, item.get()) == 0);
    REQUIRE(item.get()->IsString());
    return std::string(ItemString(item.get()), item.get()->StrLen());
  }
  bool Deleted() {
    uint16_t d = 0;
    REQUIRE(table_->Deleted(area_, &d) == 0);
    return d != 0;
  }
  uint32_t Count() {
    uint32_t n = 0;
    REQUIRE(table_->RecCount(area_, &n) == 0);
    return n;
  }
  // A code block compiled from xBase text in this area; valid until the
  // area's next block.
  const Item* Block(const char* text) {
    REQUIRE(table_->Compile(area_, text) == 0);
    return area_->result;
  }
  std::vector<std::string> Records() {
    std::vector<std::string> all;
    for (uint32_t n = 1; n <= Count(); ++n) {
      GoTo(n);
      uint8_t* bytes = nullptr;
      REQUIRE(table_->GetRecord(area_, &bytes) == 0);
      all.emplace_back(reinterpret_cast<const char*>(bytes), AsDbf(area_)->record_length);
    }
    return all;
  }
};

void RemoveTable(const char* stem) {
  (void)FileDelete((std::string(stem) + ".dbf").c_str());
  (void)FileDelete((std::string(stem) + ".dbt").c_str());
}

const FieldDef kSource[] = {
    {"NAME", FieldType::kCharacter, 0, 10, 0},
    {"AGE", FieldType::kNumeric, 0, 3, 0},
    {"NOTES", FieldType::kMemo, 0, 10, 0},
};
enum : uint16_t { kSrcName, kSrcAge, kSrcNotes };

// Another order, a shorter NAME and a field the source does not have.
const FieldDef kTarget[] = {
    {"NOTES", FieldType::kMemo, 0, 10, 0},
    {"EXTRA", FieldType::kLogical, 0, 1, 0},
    {"NAME", FieldType::kCharacter, 0, 4, 0},
};
enum : uint16_t { kDstNotes, kDstExtra, kDstName };

struct Person {
  const char* name;
  int32_t age;
  const char* notes;
  bool deleted;
};
const Person kPeople[] = {
    {"ann", 30, "first memo", false}, {"bob", 15, "second memo", false}, {"cidonia", 40, "third memo", true},
    {"dan", 50, "", false},           {"eve", 60, "fifth memo", false},
};

void Fill(Table& t, bool with_notes) {
  for (const Person& p : kPeople) {
    t.Append();
    t.PutText(kSrcName, p.name);
    t.PutNumber(kSrcAge, p.age);
    if (with_notes && *p.notes != '\0') t.PutText(kSrcNotes, p.notes);
    if (p.deleted) t.Delete();
  }
}

// The two-field layout that whole records may be copied between.
const FieldDef kPlain[] = {{"NAME", FieldType::kCharacter, 0, 10, 0}, {"AGE", FieldType::kNumeric, 0, 3, 0}};

// A filled source and an empty target of that layout, made anew.
void PlainPair(Table& src, const char* from, Table& dst, const char* to) {
  RemoveTable(from);
  RemoveTable(to);
  src.Create(from, kPlain);
  Fill(src, false);
  dst.Create(to, kPlain);
}

// Runs the transfer with the errors it raises kept: its status, and the
// text of the last error in *last.
uint16_t TransferKeepingError(Table& src, TransferInfo* info, std::string* last) {
  KeepErrors errors;
  const uint16_t status = src.table_->Transfer(src.area_, info);
  *last = KeepErrors::Last();
  return status;
}

}  // namespace

TEST_CASE("a transfer with FOR and NEXT maps fields by name, carries memos and deleted marks") {
  RemoveTable("xfer_src");
  RemoveTable("xfer_dst");
  Table src(210);
  src.Create("xfer_src", kSource);
  Fill(src, true);
  Table dst(211);
  dst.Create("xfer_dst", kTarget);

  TempItem for_block(src.Block("AGE > 20"));
  TempItem next(nullptr);
  next.get()->SetInt(3);
  TransferField map[] = {{kSrcName, kDstName}, {kSrcNotes, kDstNotes}};
  TransferInfo info{};
  info.target = dst.area_;
  info.scope.for_block = for_block.get();
  info.scope.next = next.get();
  info.flags = TransferFlag::kWholeRecordsAllowed;  // refused: the source has memos
  info.field_count = 2;
  info.fields = map;
  src.GoTo(2);
  REQUIRE(src.table_->Transfer(src.area_, &info) == 0);
  CHECK((info.flags & TransferFlag::kWholeRecords) == 0);
  // Records 2 to 4 are in scope; bob is too young.
  CHECK(AsDbf(src.area_)->record_no == 4);
  REQUIRE(dst.table_->Flush(dst.area_) == 0);

  REQUIRE(dst.Count() == 2);
  dst.GoTo(1);
  CHECK(dst.Text(kDstName) == "cido");
  CHECK(dst.Text(kDstNotes) == "third memo");
  CHECK(dst.Deleted());
  dst.GoTo(2);
  CHECK(dst.Text(kDstName) == "dan ");
  CHECK(dst.Text(kDstNotes).empty());
  CHECK_FALSE(dst.Deleted());
  // The field without a source stays blank, as the append left it.
  CHECK(AsDbf(dst.area_)->record[AsDbf(dst.area_)->field_offsets[kDstExtra]] == ' ');

  // The memos are in the target's own memo file, and survive a reopen.
  REQUIRE(dst.table_->Close(dst.area_) == 0);
  REQUIRE(dst.Open("xfer_dst") == 0);
  dst.GoTo(1);
  CHECK(dst.Text(kDstNotes) == "third memo");
}

TEST_CASE("tables of one layout without memos copy whole records over a WHILE and REST scope") {
  Table src(210);
  Table dst(211);
  PlainPair(src, "xfer_plain", dst, "xfer_copy");

  TempItem while_block(src.Block("AGE < 55"));
  TempItem rest(nullptr);
  rest.get()->SetLogical(true);
  TransferField map[] = {{0, 0}, {1, 1}};
  TransferInfo info{};
  info.target = dst.area_;
  info.scope.while_block = while_block.get();
  info.scope.rest = rest.get();
  info.flags = TransferFlag::kWholeRecordsAllowed;
  info.field_count = 2;
  info.fields = map;
  src.GoTo(2);
  REQUIRE(src.table_->Transfer(src.area_, &info) == 0);
  CHECK((info.flags & TransferFlag::kWholeRecords) != 0);
  CHECK(AsDbf(src.area_)->record_no == 5);  // eve ended the scope

  std::vector<std::string> from = src.Records();
  std::vector<std::string> to = dst.Records();
  REQUIRE(to.size() == 3);
  for (size_t i = 0; i < to.size(); ++i) CHECK(to[i] == from[i + 1]);
  CHECK(to[1][0] == '*');
}

TEST_CASE("whole records go only to a target of the same layout, and never with memo fields") {
  // A longer target record, and a memo field whose table lost its memo
  // file: copied whole, the first would take bytes from beyond the source
  // record, the second a link into the target's memo file.
  const FieldDef longer[] = {{"NAME", FieldType::kCharacter, 0, 10, 0},
                             {"AGE", FieldType::kNumeric, 0, 3, 0},
                             {"MORE", FieldType::kCharacter, 0, 200, 0}};
  const FieldDef with_memo[] = {{"NAME", FieldType::kCharacter, 0, 10, 0},
                                {"NOTES", FieldType::kMemo, 0, 10, 0}};
  struct Case {
    std::span<const FieldDef> source, target;
    bool memo_file_lost;
  } cases[] = {{with_memo, with_memo, true}, {kPlain, longer, false}};
  for (const Case& c : cases) {
    CAPTURE(c.memo_file_lost);
    RemoveTable("xfer_plain");
    RemoveTable("xfer_copy");
    {
      Table src(210);
      src.Create("xfer_plain", c.source);
      for (const Person& p : kPeople) {
        src.Append();
        src.PutText(0, p.name);
        if (c.memo_file_lost) src.PutText(1, p.notes[0] != '\0' ? p.notes : "x");
      }
    }
    if (c.memo_file_lost) {
      // The table as another program may leave it: version 03h, no DBT.
      FHANDLE h = FileOpen("xfer_plain.dbf", 2);
      REQUIRE(h != kNoHandle);
      const uint8_t plain_version = 0x03;
      REQUIRE(FileWrite(h, &plain_version, 1) == 1);
      (void)FileClose(h);
      (void)FileDelete("xfer_plain.dbt");
    }
    Table src(210);
    REQUIRE(src.Open("xfer_plain") == 0);
    Table dst(211);
    dst.Create("xfer_copy", c.target);
    if (c.memo_file_lost) {  // the target's memo file has memos of its own
      dst.Append();
      dst.PutText(1, "the target's own memo");
      dst.PutText(0, "mine");
    }
    const uint32_t before = dst.Count();
    TransferField map[] = {{0, 0}, {1, 1}};
    TransferInfo info{};
    info.target = dst.area_;
    info.flags = TransferFlag::kWholeRecordsAllowed;
    info.field_count = 2;
    info.fields = map;
    REQUIRE(src.table_->Transfer(src.area_, &info) == 0);
    CHECK((info.flags & TransferFlag::kWholeRecords) == 0);
    REQUIRE(dst.Count() == before + 5);
    for (uint32_t i = 0; i < 5; ++i) {
      dst.GoTo(before + i + 1);
      CHECK(dst.Text(0).rfind(kPeople[i].name, 0) == 0);
      if (c.memo_file_lost) {
        CHECK(dst.Text(1).empty());  // the source has no memo to give
      } else {
        CHECK(dst.Text(2) == std::string(200, ' '));
      }
    }
  }
}

TEST_CASE("a failing FOR block or a refused target append ends the transfer with its error") {
  struct Case {
    const char* for_text;
    bool target_read_only;
    const char* error;
  } cases[] = {{"AGE + \"x\"", false, "BASE "}, {"AGE > 20", true, "DBF 39 1025 "}};
  for (const Case& c : cases) {
    CAPTURE(c.for_text);
    Table src(210);
    Table dst(211);
    PlainPair(src, "xfer_plain", dst, "xfer_copy");
    if (c.target_read_only) {
      REQUIRE(dst.table_->Close(dst.area_) == 0);
      REQUIRE(dst.Open("xfer_copy", false, true) == 0);
    }
    TempItem for_block(src.Block(c.for_text));
    TransferField map[] = {{0, 0}};
    TransferInfo info{};
    info.target = dst.area_;
    info.scope.for_block = for_block.get();
    info.field_count = 1;
    info.fields = map;
    std::string last;
    const uint16_t status = TransferKeepingError(src, &info, &last);
    CHECK(status != 0);
    CHECK(last.rfind(c.error, 0) == 0);
    CHECK(AsDbf(src.area_)->record_no == 1);  // the first record ended it
    CHECK(dst.Count() == 0);
  }
}

TEST_CASE("a FOR block cannot close the transfer's target: the close is refused and the target stays open") {
  Table src(210);
  Table dst(211);
  PlainPair(src, "xfer_held", dst, "xfer_into");

  // USE of another table in the target's area, from the block.
  TempItem for_block(src.Block("(211)->(DBUSEAREA(.F., 'DBF', 'xfer_none')) == NIL"));
  TransferField map[] = {{0, 0}, {1, 1}};
  TransferInfo info{};
  info.target = dst.area_;
  info.scope.for_block = for_block.get();
  info.field_count = 2;
  info.fields = map;
  std::string last;
  const uint16_t status = TransferKeepingError(src, &info, &last);
  CHECK(status != 0);  // the handler broke out of the refusal
  CHECK(last.rfind("DBF 30 0 ", 0) == 0);
  CHECK(WorkAreaAt(211) == dst.area_);
  CHECK(dst.Count() == 0);
  REQUIRE(dst.table_->Flush(dst.area_) == 0);
}

namespace {
// A closed table `stem` of one record of 1000 bytes whose text begins
// "kept", made through `t`.
void MakeOneWideRecord(Table& t, const char* stem) {
  const FieldDef wide[] = {{"TEXT", FieldType::kCharacter, 0, 999, 0}};
  RemoveTable(stem);
  t.Create(stem, wide);
  t.Append();
  t.PutText(0, "kept");
  REQUIRE(t.table_->Close(t.area_) == 0);
}
}  // namespace

TEST_CASE("an append whose record would end beyond the reachable offsets is refused") {
  // Record length 1000 and a count just below the limit: the records held
  // end within the offsets that a seek from the start reaches (a signed
  // 32-bit offset), the next one would not. Opening clamps a header's count
  // to the file's size, so the count is set on the open area.
  Table t(212);
  MakeOneWideRecord(t, "xfer_full");
  REQUIRE(t.Open("xfer_full") == 0);
  DbfWorkArea* area = AsDbf(t.area_);
  const uint32_t full = (0x7FFFFFFFu - area->header_length) / area->record_length;
  REQUIRE(uint64_t(area->header_length) + uint64_t(full) * area->record_length <= 0x7FFFFFFFu);
  area->record_count = full;
  uint16_t status = 0;
  std::string last;
  {
    KeepErrors errors;
    status = t.table_->Append(t.area_, 1);
    last = KeepErrors::Last();
  }
  CHECK(status != 0);
  CHECK(last.rfind("DBF 24 1011 ", 0) == 0);
  CHECK(area->record_count == full);
  CHECK(area->hot == 0);
  CHECK(area->appended == 0);
  area->record_count = 1;
  REQUIRE(t.table_->Close(t.area_) == 0);
  REQUIRE(t.Open("xfer_full") == 0);
  CHECK(t.Count() == 1);
  t.GoTo(1);
  CHECK(t.Text(0).rfind("kept", 0) == 0);
}

#if !defined(_WIN32)
TEST_CASE("a table too large for the file services to tell its size is refused, not cut") {
  // A table of one record grown (sparse) past 4 GB: its size cannot be
  // told by a 32-bit seek, so its records cannot be counted. The open is
  // refused and the file keeps every byte; before, it opened as empty and
  // the next append and close cut it to one record.
  Table t(213);
  MakeOneWideRecord(t, "xfer_huge");
  const uintmax_t huge = 0x100000000ull + 4096;
  std::filesystem::resize_file("xfer_huge.dbf", huge);
  uint16_t status = 0;
  std::string last;
  {
    KeepErrors errors;
    status = t.Open("xfer_huge");
    last = KeepErrors::Last();
  }
  CHECK(status != 0);
  CHECK(last.rfind("DBF 32 1012 ", 0) == 0);
  CHECK(std::filesystem::file_size("xfer_huge.dbf") == huge);
  RemoveTable("xfer_huge");
}
#endif
