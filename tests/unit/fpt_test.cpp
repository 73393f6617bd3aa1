// FPT memo files through the FPT operations: the layout of new and zapped
// files, block counts, rewriting in place, the free-block table, damaged
// numbers, failing writes and the lock with a timeout.
#include <doctest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "db/fxdbf/fpt.h"
#include "platform/platform.h"
#include "rtl/error.h"
#include "vm/api.h"
#include "vm/memory.h"
#include "vm/vm.h"

using namespace lv;

namespace {

constexpr const char* kName = "fpt_test.fpt";

// FPT numbers are big-endian, high byte first: the bytes 00 00 00 10 give 16. Each byte is widened
// before the shift so that a high first byte cannot overflow an int. The caller makes sure that
// four bytes exist from `at`, because the vector's index is not checked.
uint32_t Be32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | uint32_t(b[at + 3]);
}

// A memo file of its own for each case, open shared or exclusive.
struct Fixture {
  FHANDLE h;
  FptHeader* header = nullptr;
  uint32_t dirty = 0;
  FptFile file;
  explicit Fixture(bool shared = false, uint16_t block_size = kFptDefaultBlockSize) {
    h = FileCreate(kName, 0);
    REQUIRE(h != kNoHandle);
    REQUIRE(FptWriteNewFile(h, block_size) == FptStatus::kOk);
    // The file descriptor keeps the addresses of this object's `header` and `dirty`, so a Fixture
    // must stay where it was built; a copy would still point into the first one.
    file = FptFile{h, block_size, shared, &header, &dirty, &FileRead, &FileWrite};
  }
  ~Fixture() {
    // Frees a header that a case loaded and did not close. After FptCloseHeader, or when none was
    // loaded, the pointer is null.
    MemFree(header);
    (void)FileClose(h);
    (void)FileDelete(kName);
  }
  // Seeking to the end yields the size, then the whole file is read through the handle that the
  // FPT calls use. This leaves the file position at the end, so nothing may count on the position
  // from before.
  std::vector<uint8_t> Bytes() {
    uint32_t size = FileSeek(h, 0, 2);
    std::vector<uint8_t> b(size);
    REQUIRE(FileSeek(h, 0, 0) == 0);
    REQUIRE(FileReadLarge(h, b.data(), size) == size);
    return b;
  }
  // Changes the file behind the back of the FPT functions, to fake damage. The length goes through
  // 16 bits, so one call can place at most 65535 bytes.
  void Poke(uint32_t at, std::vector<uint8_t> bytes) {
    REQUIRE(FileSeek(h, int32_t(at), 0) == at);
    REQUIRE(FileWrite(h, bytes.data(), uint16_t(bytes.size())) == bytes.size());
  }
  // An old block of 0 means that there is no memo yet. The result may equal the old block
  // (rewritten in place) or be a new one, so a caller must go on with the returned number. The odd
  // start value shows up if the call succeeds without setting it.
  uint32_t Write(uint32_t old_block, const std::string& text) {
    uint32_t block = 0xDEAD;
    REQUIRE(FptWriteMemo(file, old_block, text, kFptTypeText, &block) == FptStatus::kOk);
    return block;
  }
  // Asks for the length first and offers a buffer of exactly that size, so a read that returns
  // fewer characters than promised is caught by the count.
  std::string Read(uint32_t block) {
    uint32_t length = 0, count = 0;
    REQUIRE(FptMemoLength(file, block, &length) == FptStatus::kOk);
    std::string text(length, '\0');
    REQUIRE(FptReadMemo(file, block, text, &count) == FptStatus::kOk);
    CHECK(count == length);
    return text;
  }
  // Takes the number from the disk, not from a header loaded in memory.
  uint32_t NextFree() { return Be32(Bytes(), 0); }
};

}  // namespace

TEST_CASE("a new file is 1024 bytes; memos take whole blocks at the end of the file") {
  Fixture f;
  auto b = f.Bytes();
  CHECK(b.size() == 1024);
  // The next free block is the file size in blocks: 1024 / 64 = 16.
  CHECK(Be32(b, 0) == 16);
  CHECK(Be32(b, 4) == 64);
  CHECK(std::memcmp(b.data() + 512, "FlexFile3", 9) == 0);
  CHECK(std::all_of(b.begin() + 8, b.begin() + 512, [](uint8_t c) { return c == 0; }));

  uint32_t first = f.Write(0, "0123456789");
  CHECK(first == 16);
  CHECK(f.NextFree() == 17);
  CHECK(f.dirty == 1);
  b = f.Bytes();
  // A memo starts with 8 bytes, the type and then the length, both big-endian; the text follows.
  // So 10 characters need 18 bytes and fit one block.
  CHECK(Be32(b, 16 * 64) == 1);
  CHECK(Be32(b, 16 * 64 + 4) == 10);
  CHECK(f.Read(first) == "0123456789");

  // 56 characters fill one block exactly, 57 need two.
  CHECK(f.Write(0, std::string(56, 'a')) == 17);
  CHECK(f.NextFree() == 18);
  CHECK(f.Write(0, std::string(57, 'b')) == 18);
  // 57 + 8 = 65 bytes spill into a second block, so the number moves from 18 to 20.
  CHECK(f.NextFree() == 20);
  // Several blocks, more than one transfer piece, every byte value.
  std::string big;
  // 7 and 256 share no factor, so each run of 256 steps yields every byte value once, zero
  // included. The text survives only if its stored length, not a zero byte, ends it.
  for (int i = 0; i < 20000; ++i) big += char(i * 7 % 256);
  uint32_t at = f.Write(0, big);
  CHECK(at == 20);
  // This is 8 bytes of memo header plus the text, rounded up: (8 + 20000 + 63) / 64 = 313 blocks,
  // so the next free one is 333.
  CHECK(f.NextFree() == 20 + (64 + 20000 + 7) / 64);
  CHECK(f.Read(at) == big);
  CHECK(f.Read(17) == std::string(56, 'a'));
}

TEST_CASE("a shorter text is rewritten in place; a longer one that does not fit goes to the end") {
  Fixture f;
  uint32_t block = f.Write(0, std::string(100, 'x'));     // two blocks
  // 120 + 8 = 128 bytes fill the two blocks to the last byte.
  CHECK(f.Write(block, std::string(120, 'y')) == block);  // still two
  CHECK(f.Read(block) == std::string(120, 'y'));
  CHECK(f.Write(block, "short") == block);
  CHECK(f.Read(block) == "short");
  // The memo now counts one block: a longer text goes to the end.
  uint32_t moved = f.Write(block, std::string(100, 'z'));
  // The room of the old memo comes from its stored length: "short" needs 13 bytes, hence one
  // block, and block 17 is no longer known to belong to it. The 108 new bytes go to 18.
  CHECK(moved == 18);
  CHECK(f.Read(moved) == std::string(100, 'z'));
  CHECK(f.Read(block) == "short");
  uint32_t none = 7;
  // An empty text stores no memo and gives link 0; starting from 7 proves that the call sets it.
  CHECK(FptWriteMemo(f.file, moved, std::span<const char>{}, kFptTypeText, &none) == FptStatus::kOk);
  CHECK(none == 0);
}

TEST_CASE("zap leaves the 512-byte header of an empty file; other types read as one character") {
  Fixture f;
  (void)f.Write(0, std::string(300, 'q'));
  REQUIRE(FptZap(f.file) == FptStatus::kOk);
  auto b = f.Bytes();
  CHECK(b.size() == 512);
  // After a zap the file is just its header, and 512 / 64 = 8 is where the next memo goes.
  CHECK(Be32(b, 0) == 8);
  CHECK(Be32(b, 4) == 64);
  CHECK(f.Write(0, "again") == 8);

  uint32_t block = f.Write(0, "picture data");
  // Overwrites the type of the memo at block 9 (offset 576) and leaves its length of 12 alone, so
  // the single character read back follows from the type.
  f.Poke(block * 64, {0, 0, 0, 2});
  CHECK(f.Read(block) == "p");
}

TEST_CASE("block sizes other than 64 follow the same rules") {
  struct Case {
    uint16_t size;
    uint32_t new_next, zap_next;
  };
  // The first free block is the header area divided by the block size, rounded up. For 512 that is
  // 1024 / 512 = 2 when new and 1 after a zap; for 4096 both round up to 1, which keeps memos
  // clear of the header.
  for (Case c : {Case{1, 1024, 512}, Case{512, 2, 1}, Case{1024, 1, 1}, Case{4096, 1, 1}}) {
    CAPTURE(c.size);
    Fixture f(false, c.size);
    uint16_t read_size = 0;
    REQUIRE(FptReadBlockSize(f.h, &read_size) == FptStatus::kOk);
    CHECK(read_size == c.size);
    CHECK(f.NextFree() == c.new_next);
    uint32_t block = f.Write(0, "text of a memo");
    CHECK(block == c.new_next);
    CHECK(f.Read(block) == "text of a memo");
    REQUIRE(FptZap(f.file) == FptStatus::kOk);
    CHECK(f.NextFree() == c.zap_next);
  }
}

TEST_CASE("impossible numbers from the file are refused and nothing is written") {
  Fixture f;
  uint32_t block = f.Write(0, "ok");
  struct Case {
    const char* what;
    uint32_t at;
    std::vector<uint8_t> bytes;
  };
  // Block 0 would put a memo over the header. Block 0x7FFFFFF0 times 64 bytes lies far beyond what
  // a 32-bit offset can reach.
  const Case cases[] = {
      {"next free inside the header", 0, {0, 0, 0, 0}},
      {"next free past 32-bit offsets", 0, {0x7F, 0xFF, 0xFF, 0xF0}},
  };
  for (const Case& c : cases) {
    CAPTURE(c.what);
    auto before = f.Bytes();
    f.Poke(c.at, c.bytes);
    auto damaged = f.Bytes();
    uint32_t out = 99;
    CHECK(FptWriteMemo(f.file, 0, "new", kFptTypeText, &out) == FptStatus::kCorrupt);
    // On refusal the output must stay as the caller set it.
    CHECK(out == 99);
    CHECK(f.Bytes() == damaged);
    // Puts back the two header numbers, or the next round would start from a damaged file.
    f.Poke(0, std::vector<uint8_t>(before.begin(), before.begin() + 8));
  }
  // A stored length past the end of the file, a block past 32-bit offsets.
  f.Poke(block * 64 + 4, {0x7F, 0, 0, 0});
  uint32_t length = 5;
  CHECK(FptMemoLength(f.file, block, &length) == FptStatus::kCorrupt);
  CHECK(FptMemoLength(f.file, 0x7FFFFFFF, &length) == FptStatus::kCorrupt);
  // Ten nines do not fit 32 bits; the parser answers with its refusal value, and that must be
  // refused here as well.
  CHECK(FptMemoLength(f.file, FptParseLink(std::vector<uint8_t>(10, '9')), &length) == FptStatus::kCorrupt);
  // A block past the end reads nothing, without an error.
  CHECK(FptMemoLength(f.file, 1000, &length) == FptStatus::kOk);
  CHECK(length == 0);
  // A damaged old memo is not rewritten in place over its neighbours.
  uint32_t moved = f.Write(block, "replacement");
  // The old memo still claims 0x7F000000 bytes. Taking that as its room would let almost any text
  // be written over the memos behind it.
  CHECK(moved != block);
  f.Poke(4, {0, 0, 0, 0});
  uint16_t size = 1;
  CHECK(FptReadBlockSize(f.h, &size) == FptStatus::kCorrupt);
  CHECK(size == 1);
}

TEST_CASE("a failing write is reported and the caller keeps its old block") {
  Fixture f;
  uint32_t block = f.Write(0, "old");
  // With 0 nothing reaches the disk; with 4 a write stops halfway through the memo's 8-byte
  // header.
  for (uint32_t allowed : {0u, 4u}) {
    // The hook is a lambda without captures, so the limit has to be static for it to be seen
    // inside.
    static uint32_t s_allowed;
    s_allowed = allowed;
    platform::SetWriteFaultHook(
        [](platform::FileHandle, uint32_t n) { return n < s_allowed ? n : s_allowed; });
    uint32_t out = block;
    FptStatus status = FptWriteMemo(f.file, block, std::string(500, 'n'), kFptTypeText, &out);
    // The hook is global: it has to go before anything else writes, including later cases.
    platform::SetWriteFaultHook(nullptr);
    CHECK(status == FptStatus::kWriteFailed);
    CHECK(out == block);
  }
  CHECK(f.Read(block) == "old");
}

TEST_CASE("the loaded free-block table reuses, splits and trims runs") {
  Fixture f;
  uint32_t a = f.Write(0, std::string(200, 'a'));  // 16-19
  uint32_t b = f.Write(0, std::string(100, 'b'));  // 20-21
  uint32_t c = f.Write(0, "c");                    // 22
  CHECK((a == 16 && b == 20 && c == 22));
  REQUIRE(FptReadHeader(f.file, true) == FptStatus::kOk);
  REQUIRE(f.header != nullptr);
  // The eight bytes compared include the terminating zero. A new file has zeros here, so loading
  // adds the mark, which is why the header is dirty at once.
  CHECK(std::memcmp(f.header->bytes + 8, "SIxMemo", 8) == 0);
  CHECK(f.header->dirty);

  // Decodes the table in the loaded header: a 16-bit entry count at 18, then 6-byte entries from
  // 20 with the run length first and the first block after it. Unlike the numbers at the start of
  // the file these are little-endian: 04 00 10 00 00 00 is {16, 4}.
  auto entries = [&] {
    std::vector<std::pair<int, int>> out;  // {first, count}
    const uint8_t* p = f.header->bytes;
    for (int i = 0; i < (p[18] | p[19] << 8); ++i) {
      const uint8_t* e = p + 20 + 6 * i;
      out.emplace_back(int(e[2] | e[3] << 8 | e[4] << 16 | e[5] << 24), e[0] | e[1] << 8);
    }
    return out;
  };
  // A memo moved to the end gives its blocks back: one run {16, 4}.
  uint32_t a2 = f.Write(a, std::string(300, 'A'));
  // 308 bytes need five blocks, more than any freed run holds, so the memo takes 23-27.
  CHECK(a2 == 23);
  CHECK(entries() == std::vector<std::pair<int, int>>{{16, 4}});
  // A smaller memo takes the front of the run; the rest keeps an empty header.
  uint32_t d = f.Write(0, "d");
  CHECK(d == 16);
  CHECK(entries() == std::vector<std::pair<int, int>>{{17, 3}});
  REQUIRE(FptWriteHeader(f.file, false) == FptStatus::kOk);
  auto bytes = f.Bytes();
  CHECK(Be32(bytes, 17 * 64) == 0);
  CHECK(Be32(bytes, 17 * 64 + 4) == 0);
  // Shrinking b gives its second block back, next to the run before it.
  CHECK(f.Write(b, "b") == b);
  // Block 20 still holds b and separates the two runs, so they stay two entries.
  CHECK(entries() == std::vector<std::pair<int, int>>{{17, 3}, {21, 1}});
  // A memo that grows into the free run after it stays in place.
  CHECK(f.Write(d, std::string(150, 'D')) == d);  // 16-18
  // 158 bytes need three blocks: 17 and 18 leave the front of {17, 3}, and {19, 1} remains.
  CHECK(entries() == std::vector<std::pair<int, int>>{{19, 1}, {21, 1}});
  // Blocks given up at the end of the used part shrink the file instead.
  CHECK(f.Write(a2, "x") == a2);
  CHECK(entries() == std::vector<std::pair<int, int>>{{19, 1}, {21, 1}});
  REQUIRE(FptCloseHeader(f.file) == FptStatus::kOk);
  CHECK(f.header == nullptr);
  bytes = f.Bytes();
  // The memo a2 shrank from 23-27 to block 23, so the used part ends at 24 and closing cuts the
  // file there.
  CHECK(bytes.size() == 24 * 64);
  CHECK(Be32(bytes, 0) == 24);
  CHECK(f.Read(a2) == "x");
  CHECK(f.Read(d) == std::string(150, 'D'));
  CHECK(f.Read(b) == "b");
  CHECK(f.Read(c) == "c");
}

namespace {
// Installs RetryThenGiveUp(retries) (lock_answers.prg) as the error block
// for the scope.
class RetryScope {
 public:
  // A VM call is built in a fixed order: symbol, a nil, the arguments, then VmDo with the argument
  // count. The returned block moves into a TempItem because the second call uses the return item
  // again.
  explicit RetryScope(int retries) {
    PushSymbol(SymbolFind("RETRYTHENGIVEUP"));
    PushNil();
    Item n{};
    n.SetInt(retries);
    PushItem(&n);
    REQUIRE(VmDo(1) == 0);
    TempItem block(ReturnItem());
    PushSymbol(SymbolFind("ERRORBLOCK"));
    PushNil();
    PushItem(block.get());
    REQUIRE(VmDo(1) == 0);
    ReturnItem()->SetNil();
  }
  ~RetryScope() { ErrorBlockRelease(); }
  static int Calls() {
    PushSymbol(SymbolFind("RETRYCALLS"));
    PushNil();
    REQUIRE(VmDo(0) == 0);
    const Item* r = ReturnItem();
    // The VM may hold a number as an integer or as a double, so both are accepted.
    return r->IsInteger() ? r->v.i : int(r->v.d);
  }
};
}  // namespace

TEST_CASE(
    "a held memo lock times out with \"Lock timeout!\"; retried, it waits again; broken off, nothing is "
    "written") {
  for (int retries : {0, 1}) {
    CAPTURE(retries);
    Fixture f(true);
    uint32_t block = f.Write(0, "before");
    FHANDLE other = FileOpen(kName, 0x0042);
    REQUIRE(other != kNoHandle);
    REQUIRE(FileLock(other, kFptLockOffset, 1, 0));
    auto before = f.Bytes();
    RetryScope scope(retries);
    uint32_t out = block;
    // The new text takes 32 + 8 = 40 bytes and would fit the old block, so this also shows that
    // rewriting in place waits for the lock.
    CHECK(FptWriteMemo(f.file, block, std::string_view("after, a longer text than before"), kFptTypeText,
                       &out) == FptStatus::kUnwind);
    // The error block runs once for each timeout: the first one and one more per retry.
    CHECK(RetryScope::Calls() == retries + 1);
    CHECK(out == block);
    CHECK(f.Bytes() == before);
    (void)FileLock(other, kFptLockOffset, 1, 1);
    (void)FileClose(other);
    // Free again, the shared write takes the lock and gives it back.
    CHECK(f.Write(block, "after") == block);
    CHECK(FileLock(f.h, kFptLockOffset, 1, 0));
    (void)FileLock(f.h, kFptLockOffset, 1, 1);
  }
}

TEST_CASE("memo links: digits only count, blanks for none, numbers past 32 bits are refused") {
  struct Case {
    const char* field;
    uint32_t block;
  };
  // 4294967295 equals the value that stands for a refused link, so 4294967294 is the largest block
  // number that can be told apart from it.
  for (Case c :
       {Case{"        16", 16}, Case{"          ", 0}, Case{" 1 2x3    ", 123},
        Case{"4294967294", 4294967294u}, Case{"4294967295", 0xFFFFFFFFu}, Case{"9999999999", 0xFFFFFFFFu}}) {
    CAPTURE(c.field);
    CHECK(FptParseLink({reinterpret_cast<const uint8_t*>(c.field), 10}) == c.block);
  }
  // A link is exactly ten bytes without a terminating zero, so the strings below are built with an
  // explicit length.
  uint8_t field[10];
  FptFormatLink(16, field);
  CHECK(std::string(reinterpret_cast<char*>(field), 10) == "        16");
  FptFormatLink(0, field);
  CHECK(std::string(reinterpret_cast<char*>(field), 10) == "          ");
  CHECK(SwapBytes32(0x01020304u) == 0x04030201u);
}
