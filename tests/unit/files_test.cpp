// File services: open modes and sharing between two processes, locks,
// 16-bit transfers and truncation, the error words, failing disks, the
// path splitter and the search of OpenFileInPath.
#include <doctest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "peer_run.h"
#include "platform/platform.h"
#include "rtl/files.h"
#include "rtl/settings.h"

namespace lv {

namespace {

// A scratch folder in the current directory, emptied again at the end.
struct Scratch {
  // Children stand before their parent because a directory must be empty to be removed. The
  // constructor walks the list backwards to create the parent first; its start index, 4, must
  // follow the length of the list.
  static constexpr const char* kDirs[] = {"ft.tmp\\p2", "ft.tmp\\p1", "ft.tmp\\def", "ft.tmp\\sub", "ft.tmp"};
  // A file that a case leaves behind must be listed here. Otherwise ft.tmp cannot be removed, and
  // the next Scratch fails when it tries to create it.
  static constexpr const char* kFiles[] = {
      "ft.tmp\\data.bin",      "ft.tmp\\TEST.DBF",     "ft.tmp\\TEST.TXT",     "ft.tmp\\NOEXT",
      "ft.tmp\\def\\TEST.DBF", "ft.tmp\\p1\\TEST.DBF", "ft.tmp\\p2\\TEST.DBF", "ft.tmp\\new.dbf",
      "ft.tmp\\renamed.bin",   "ft.tmp\\def\\NEW.DBF", "ft.tmp\\def\\LOG.TXT", "ft.tmp\\def\\TEST.TXT"};
  Scratch() {
    // Removes what an interrupted earlier run may have left, since creating an existing directory
    // fails.
    Clean();
    for (int i = 4; i >= 0; --i) REQUIRE(DirCreate(kDirs[i]) == 1);
  }
  ~Scratch() { Clean(); }
  static void Clean() {
    for (const char* f : kFiles) (void)FileDelete(f);
    for (const char* d : kDirs) (void)DirRemove(d);
  }
};

void Put(const char* name, const char* text) {
  FHANDLE h = FileCreate(name, 0);
  REQUIRE(h != kNoHandle);
  CHECK(FileWrite(h, text, uint16_t(strlen(text))) == strlen(text));
  CHECK(FileClose(h) != 0);
}

// Returns at most the first 64 bytes, so it suits small files only, and it leaves the position
// behind the bytes it read.
std::string Content(FHANDLE h) {
  char buf[64];
  (void)FileSeek(h, 0, 0);
  uint16_t n = FileRead(h, buf, sizeof buf);
  return n == kFileTransferError ? std::string("<error>") : std::string(buf, n);
}

bool ErrorWordsClear() { return FileOsError == 0 && FileCritError == 0 && FileExtError == 0; }

// The expected outcome is among the arguments, so the other process does the comparing and reports
// only whether it matched.
bool Peer(const std::string& args) { return test::RunPeer("lv_file_peer", args); }

}  // namespace

TEST_CASE("the sharing bits of a mode bind another process") {
  Scratch scratch;
  Put("ft.tmp\\data.bin", "0123456789");
  using A = platform::Access;
  using S = platform::Share;
  struct Case {
    uint16_t mode;  // ours
    A access;       // the other process's
    S share;
    int expect;  // 0 opened, else the error
  };
  // The last hex digit of a mode is the access and the one before it the sharing. Sharing works
  // both ways: a peer that denies writing is refused (32, a sharing violation) while our handle
  // may write, as with 0x0042, but is let in when ours only reads, as with 0x0000. The row with
  // 0x00C2 shows that the extra 0x80 does not upset the sharing bits.
  const Case cases[] = {
      {0x0010, A::kWrite, S::kDenyNone, 0},      {0x0010, A::kRead, S::kDenyNone, 32},
      {0x0010, A::kReadWrite, S::kDenyNone, 32}, {0x0020, A::kRead, S::kDenyNone, 32},
      {0x0020, A::kWrite, S::kDenyNone, 32},     {0x0030, A::kWrite, S::kDenyNone, 32},
      {0x0040, A::kRead, S::kDenyNone, 0},       {0x0040, A::kWrite, S::kDenyNone, 0},
      {0x0042, A::kReadWrite, S::kDenyNone, 0},  {0x0000, A::kReadWrite, S::kDenyNone, 0},
      {0x0042, A::kRead, S::kExclusive, 32},     {0x0042, A::kRead, S::kDenyWrite, 32},
      {0x0000, A::kReadWrite, S::kDenyWrite, 0}, {0x00C2, A::kRead, S::kDenyNone, 0},
  };
  for (const Case& c : cases) {
    CAPTURE(c.mode);
    CAPTURE(int(c.access));
    CAPTURE(int(c.share));
    FHANDLE h = FileOpen("ft.tmp\\data.bin", c.mode);
    REQUIRE(h != kNoHandle);
    // Our handle must stay open while the peer tries. The enum values go over as plain numbers, so
    // both programs must number them alike.
    CHECK(Peer("open ft.tmp/data.bin " + std::to_string(int(c.access)) + " " + std::to_string(int(c.share)) +
               " " + std::to_string(c.expect)));
    CHECK(FileClose(h) != 0);
  }
  // Within one process too; the handle's own access is enforced.
  FHANDLE first = FileOpen("ft.tmp\\data.bin", 0x0022);
  REQUIRE(first != kNoHandle);
  CHECK(FileOpen("ft.tmp\\data.bin", 0x0022) == kNoHandle);
  CHECK(FileError() == 32);
  CHECK(FileDelete("ft.tmp\\data.bin") == 0);  // still open
  CHECK(FileClose(first) != 0);
  FHANDLE reader = FileOpen("ft.tmp\\data.bin", 0);
  CHECK(FileWrite(reader, "x", 1) == kFileTransferError);
  CHECK(FileError() == platform::OsError::kAccessDenied);
  CHECK(FileClose(reader) != 0);
  FHANDLE writer = FileOpen("ft.tmp\\data.bin", 1);
  char byte;
  CHECK(FileRead(writer, &byte, 1) == kFileTransferError);
  CHECK(FileError() == platform::OsError::kAccessDenied);
  CHECK(FileClose(writer) != 0);
}

TEST_CASE("byte-range locks belong to the handle and bind another process") {
  Scratch scratch;
  Put("ft.tmp\\data.bin", "");
  FHANDLE a = FileOpen("ft.tmp\\data.bin", 0x0042);
  FHANDLE b = FileOpen("ft.tmp\\data.bin", 0x0042);
  REQUIRE(a != kNoHandle);
  REQUIRE(b != kNoHandle);
  // The file is empty: a lock may cover bytes that do not exist, so offsets far behind the data
  // can serve as pure signals.
  CHECK(FileLock(a, 1000000000, 1, 0) == 1);
  // Refused although both handles are in one process, because the lock belongs to the handle. A
  // refused lock leaves the error words clear, so the return value is the only sign.
  CHECK(FileLock(b, 1000000000, 1, 0) == 0);
  CHECK(ErrorWordsClear());
  CHECK(FileLock(a, 1000000000, 1, 0) == 0);  // not re-entrant
  // The last 32-bit offset must be taken as unsigned and not as -1.
  CHECK(FileLock(a, 4294967295u, 1, 0) == 1);
  // Starts right behind the byte that a holds and runs to 1999999999, so 1500000000 below falls
  // inside it.
  CHECK(FileLock(b, 1000000001, 999999999, 0) == 1);  // the neighbouring range

  // 33 is the system's lock violation. Byte 999999999, just before the first lock, must stay free,
  // which shows that the ranges are exact.
  CHECK(Peer("lock ft.tmp/data.bin 1000000000 1 33"));
  CHECK(Peer("lock ft.tmp/data.bin 4294967295 1 33"));
  CHECK(Peer("lock ft.tmp/data.bin 1500000000 1 33"));
  CHECK(Peer("lock ft.tmp/data.bin 999999999 1 0"));

  // A last argument of 1 releases the range, 0 takes it. Releasing needs the range to be held,
  // hence the 0 on the second try.
  CHECK(FileLock(a, 1000000000, 1, 1) == 1);
  CHECK(FileLock(a, 1000000000, 1, 1) == 0);  // no longer held
  CHECK(FileLock(b, 1000000000, 1, 0) == 1);
  CHECK(FileClose(a) != 0);  // closing releases what a held
  CHECK(Peer("lock ft.tmp/data.bin 4294967295 1 0"));
  CHECK(FileClose(b) != 0);
  CHECK(Peer("lock ft.tmp/data.bin 1000000000 1 0"));
}

TEST_CASE("transfers count 16 bits, a zero-byte write truncates, errors clear") {
  Scratch scratch;
  FHANDLE h = FileCreate("ft.tmp\\data.bin", 0);
  REQUIRE(h != kNoHandle);
  CHECK(FileWrite(h, "hello world", 11) == 11);
  CHECK(FileSeek(h, 5, 0) == 5);
  // With the position at 5, writing nothing cuts "hello world" to "hello". A caller must not pass
  // a count of 0 unless it means to truncate.
  CHECK(FileWrite(h, "", 0) == 0);
  CHECK(FileError() == 0);
  CHECK(FileSeek(h, 0, 2) == 5);
  CHECK(Content(h) == "hello");
  CHECK(FileRead(h, nullptr, 0) == 0);
  char buf[8];
  // Content has just read all 5 bytes and left the position at the end. Reading there answers 0
  // with no error, unlike a failed transfer.
  CHECK(FileRead(h, buf, sizeof buf) == 0);  // at the end
  CHECK(FileError() == 0);
  CHECK(FileSeek(h, -1, 0) == kFileSeekError);
  CHECK(ErrorWordsClear());
  CHECK(FileSeek(h, -2, 2) == 3);

  // Exactly 65535 bytes answer what a failure answers; FileError tells.
  static char big[100000];
  memset(big, 'x', sizeof big);
  (void)FileSeek(h, 0, 0);
  CHECK(FileWrite(h, big, 65535) == 0xFFFF);
  CHECK(FileError() == 0);
  // Goes on from position 65535 and passes the 16-bit limit in one call, so the file ends at 65535
  // + 100000 = 165535.
  CHECK(FileWriteLarge(h, big, sizeof big) == sizeof big);
  CHECK(FileSeek(h, 0, 2) == 165535);
  (void)FileSeek(h, 0, 0);
  CHECK(FileReadLarge(h, big, sizeof big) == sizeof big);
  // The large read stopped at 100000, so that is where the file is cut.
  CHECK(FileWriteLarge(h, big, 0) == 0);  // truncates too
  CHECK(FileSeek(h, 0, 2) == sizeof big);
  CHECK(FileCommit(h) != 0);
  CHECK(FileClose(h) != 0);

  // Failures leave the system's code; the next operation clears it.
  CHECK(FileOpen("ft.tmp\\missing.dbf", 0) == kNoHandle);
  CHECK(FileError() == platform::OsError::kFileNotFound);
  CHECK(FileOpen("ft.tmp\\nodir\\x.dbf", 0) == kNoHandle);
  CHECK(FileError() == platform::OsError::kPathNotFound);
  CHECK(FileDelete("ft.tmp\\missing.dbf") == 0);
  // A failed delete leaves -1 here instead of the system's code, and so does a failed DirRemove; a
  // failed rename leaves nothing in the words at all. For these the return value has to be tested.
  CHECK(FileOsError == -1);
  CHECK(FileRename("ft.tmp\\missing.dbf", "ft.tmp\\renamed.bin") == 0);
  CHECK(ErrorWordsClear());
  CHECK(FileRename("ft.tmp\\data.bin", "ft.tmp\\renamed.bin") == 1);
  CHECK(FileExists("ft.tmp\\renamed.bin"));
  CHECK(DirRemove("ft.tmp\\nodir") == 0);
  CHECK(FileOsError == -1);
}

TEST_CASE("reads and writes move the position; a write past the end leaves zeros") {
  Scratch scratch;
  FHANDLE h = FileCreate("ft.tmp\\data.bin", 0);
  REQUIRE(h != kNoHandle);
  CHECK(FileWrite(h, "abc", 3) == 3);
  CHECK(FileWrite(h, "def", 3) == 3);  // after the first
  CHECK(FileSeek(h, 0, 1) == 6);
  CHECK(FileSeek(h, -4, 1) == 2);
  char buf[8] = {};
  CHECK(FileRead(h, buf, 2) == 2);
  CHECK(FileRead(h, buf + 2, 2) == 2);  // goes on where the first stopped
  CHECK(std::string(buf, 4) == "cdef");
  // From 6, seven bytes back would be before the start. The position has to stay at 6, not be
  // clamped to 0.
  CHECK(FileSeek(h, -7, 1) == kFileSeekError);
  CHECK(FileSeek(h, 0, 1) == 6);  // a refused seek leaves the position
  // Seeking behind the end is allowed. The write at 8 then leaves bytes 6 and 7 as zeros and makes
  // the file 9 bytes long.
  CHECK(FileSeek(h, 8, 0) == 8);
  CHECK(FileWrite(h, "z", 1) == 1);
  CHECK(FileSeek(h, 0, 2) == 9);
  // The length is given because the text contains zero bytes, at which a plain literal would end.
  CHECK(Content(h) == std::string("abcdef\0\0z", 9));
  CHECK(FileClose(h) != 0);
}

TEST_CASE("a handle that caches its reads always reads what the file holds") {
  // Random reads, runs of record-sized reads, writes (past the end too)
  // and truncations through one handle, against a copy kept here; once
  // with the cache its exclusive open gives, once with a small cache asked
  // for, so that blocks are dropped and replaced all the time.
  struct Way {
    uint16_t mode;
    uint32_t ask_kb;
  };
  // The starting 20000 bytes are more than the 8 KB asked for in the second way, so that cache
  // cannot hold the file and must replace blocks.
  for (Way way : {Way{FileOpenMode::kReadWrite | FileOpenMode::kNoShare, 0},
                  Way{FileOpenMode::kReadWrite | FileOpenMode::kNoReadShare, 8}}) {
    CAPTURE(way.ask_kb);
    Scratch scratch;
    std::string shadow;
    // A fixed seed repeats the same sequence of steps on each run, so a failing step number can be
    // reached again.
    uint32_t seed = 7;
    // A linear congruential generator whose product wraps at 32 bits. The lowest 8 bits are
    // dropped because they repeat after short periods. The result lies in 0 to below - 1, and
    // below must not be 0.
    auto next = [&seed](uint32_t below) {
      seed = seed * 1103515245u + 12345u;
      return (seed >> 8) % below;
    };
    for (int i = 0; i < 20000; ++i) shadow += char('a' + next(26));
    Put("ft.tmp\\data.bin", "");
    FHANDLE h = FileOpen("ft.tmp\\data.bin", way.mode);
    REQUIRE(h != kNoHandle);
    if (way.ask_kb != 0) FileCacheReads(h, way.ask_kb);
    CHECK(FileWrite(h, shadow.data(), uint16_t(shadow.size())) == shadow.size());
    // What a read of n bytes at this offset should give: clipped at the end of the copy, and empty
    // from the end on, where substr with a larger offset would throw.
    auto expect = [&shadow](uint32_t at, uint32_t n) {
      return at >= shadow.size() ? std::string() : shadow.substr(at, n);
    };
    // Must hold the largest single read below, 5000 bytes.
    char buf[6000];
    for (int step = 0; step < 3000; ++step) {
      CAPTURE(step);
      // Up to 1199 bytes behind the end, so reads and writes beyond the file come up as well.
      uint32_t at = next(uint32_t(shadow.size()) + 1200);
      uint32_t kind = next(10);
      if (kind < 5) {  // one read of a few bytes to a few pages
        const uint32_t sizes[] = {1, 61, 512, 700, 1024, 4096, 5000};
        uint32_t n = sizes[next(7)];
        REQUIRE(FileSeek(h, int32_t(at), 0) == at);
        uint16_t got = FileRead(h, buf, uint16_t(n));
        REQUIRE(std::string(buf, got) == expect(at, n));
        // The position must advance by the bytes delivered, not by those asked for, also when the
        // cache answered the read.
        CHECK(FileSeek(h, 0, 1) == at + got);
      } else if (kind < 7) {  // a run of records, as a scan reads them
        REQUIRE(FileSeek(h, int32_t(at), 0) == at);
        // There is one seek before the run, so each read has to continue where the last stopped.
        // Behind the end, at keeps growing while the file position stays put; both sides then give
        // an empty string.
        for (int r = 0; r < 120; ++r, at += 61) {
          uint16_t got = FileRead(h, buf, 61);
          REQUIRE(std::string(buf, got) == expect(at, 61));
        }
      } else if (kind < 9) {  // a write, sometimes past the end
        uint32_t n = 1 + next(900);
        std::string bytes;
        for (uint32_t i = 0; i < n; ++i) bytes += char('A' + next(26));
        REQUIRE(FileSeek(h, int32_t(at), 0) == at);
        REQUIRE(FileWrite(h, bytes.data(), uint16_t(n)) == n);
        // A write behind the end fills the gap with zeros, so the copy must grow the same way
        // before the bytes go in.
        if (shadow.size() < at) shadow.resize(at, '\0');
        // Replaces only what exists and lets the rest extend the copy: at 900 of 1000 bytes, a
        // write of 300 replaces 100 and leaves 1200.
        shadow.replace(at, std::min<size_t>(n, shadow.size() - at), bytes);
      } else if (at < shadow.size()) {  // a truncation
        REQUIRE(FileSeek(h, int32_t(at), 0) == at);
        REQUIRE(FileWrite(h, "", 0) == 0);
        shadow.resize(at);
      }
    }
    CHECK(FileSeek(h, 0, 2) == shadow.size());
    CHECK(FileClose(h) != 0);
  }
}

TEST_CASE("FileError reads the three words") {
  struct Case {
    int16_t os, crit, ext;
    uint16_t want;
  };
  // Columns are system, critical and extended word. A nonzero extended word wins over the system
  // word: {5, 0, -1} gives 0xFFFF. In the rows with 83 the critical word decides instead, its
  // signed high byte added to 19: 0x0200 gives 2 + 19 = 21, and -0x0300 gives -3 + 19 = 16.
  const Case cases[] = {
      {2, 0, 0, 2},        {-1, 0, 0, 0xFFFF},   {5, 0, -1, 0xFFFF},
      {5, 0x0200, 83, 21}, {5, -0x0300, 83, 16}, {0, 0, 7, 7},
  };
  for (const Case& c : cases) {
    FileOsError = c.os;
    FileCritError = c.crit;
    FileExtError = c.ext;
    CHECK(FileError() == c.want);
  }
  // The words are globals that other cases expect to find clear.
  FileOsError = FileCritError = FileExtError = 0;
}

namespace {
uint32_t g_allowed = 0;
// Applies to each write anew: at most g_allowed bytes pass, with no running total kept.
uint32_t Allow(platform::FileHandle, uint32_t n) { return g_allowed < n ? g_allowed : n; }
}  // namespace

TEST_CASE("a full disk shortens a write; a failing one fails it") {
  Scratch scratch;
  FHANDLE h = FileCreate("ft.tmp\\data.bin", 0);
  REQUIRE(h != kNoHandle);
  platform::SetWriteFaultHook(&Allow);
  g_allowed = 4;
  // A short write counts as a success with error 0, so a caller notices a full disk only by
  // comparing the count with what it asked for.
  CHECK(FileWrite(h, "abcdefgh", 8) == 4);
  CHECK(FileError() == 0);
  CHECK(FileWriteLarge(h, "abcdefgh", 8) == 4);
  CHECK(FileError() == 0);
  g_allowed = 0;
  // When not a single byte passes, the answer changes from a count to the error value, and the
  // error word is set.
  CHECK(FileWrite(h, "abcdefgh", 8) == kFileTransferError);
  CHECK(FileError() == platform::OsError::kWriteFault);
  CHECK(FileWriteLarge(h, "abcdefgh", 8) == kFileLargeError);
  platform::SetWriteFaultHook(nullptr);
  // The two short writes each left "abcd", the second behind the first; the failed ones added
  // nothing.
  CHECK(Content(h) == "abcdabcd");
  CHECK(FileClose(h) != 0);
}

TEST_CASE("FileWriteAt and FileReadAt answer what a seek and a transfer there answer") {
  // Each case runs on two files that hold the same bytes: FileWriteAt and
  // then FileReadAt on one, FileSeek with FileWrite and with FileRead on
  // the other; the answers, the error words, the positions after, the
  // bytes read and the bytes of the file must agree.
  struct Case {
    const char* what;
    uint16_t mode;
    uint32_t at;
    uint16_t count;
    // The limit is in force only during the write, and 0 is a real limit, so "none" needs a value
    // of its own.
    uint32_t allowed;  // the fault hook's bytes, or UINT32_MAX for none
  };
  const uint16_t rw = FileOpenMode::kReadWrite | FileOpenMode::kNoShare;
  // The row at 0x80000000 turns negative in the int32_t that FileSeek takes, so the seek is
  // refused and the pair of calls counts as 0; the combined calls must answer the same.
  const Case cases[] = {
      {"at the start", rw, 0, 8, UINT32_MAX},
      {"inside, after reads the cache holds", rw, 100, 61, UINT32_MAX},
      {"past the end", rw, 5000, 8, UINT32_MAX},
      {"nothing: truncates there", rw, 300, 0, UINT32_MAX},
      {"beyond 2^31: the seek fails", rw, 0x80000000u, 8, UINT32_MAX},
      {"a full disk", rw, 10, 8, 3},
      {"a failing disk", rw, 10, 8, 0},
      {"a handle that may not write", 0, 10, 8, UINT32_MAX},
      {"a handle that may not read", FileOpenMode::kWrite, 10, 8, UINT32_MAX},
  };
  const char* const names[] = {"ft.tmp\\data.bin", "ft.tmp\\renamed.bin"};
  std::string base;
  // Long enough that the two reads of 512 bytes below reach the end, so the write at 100 hits
  // bytes already read and has to show in the later read.
  for (int i = 0; i < 1000; ++i) base += char('a' + i % 26);
  for (const Case& c : cases) {
    const std::string what = c.what;
    CAPTURE(what);
    Scratch scratch;
    uint32_t answers[2], errors[2], positions[2], reads[2], read_errors[2], read_positions[2];
    std::string contents[2], read_bytes[2];
    for (int way = 0; way < 2; ++way) {
      Put(names[way], base.c_str());
      FHANDLE h = FileOpen(names[way], c.mode);
      REQUIRE(h != kNoHandle);
      char buf[700];
      (void)FileSeek(h, 0, 0);
      (void)FileRead(h, buf, 512);  // blocks in the cache
      (void)FileRead(h, buf, 512);
      // Set only now, so that preparing the file with Put is not hit by the limit.
      if (c.allowed != UINT32_MAX) {
        g_allowed = c.allowed;
        platform::SetWriteFaultHook(&Allow);
      }
      const char* bytes = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
      if (way == 0) {
        answers[way] = FileWriteAt(h, c.at, bytes, c.count);
      } else {
        // The seek must land exactly on the offset before anything is transferred; otherwise bytes
        // would go to wherever the position happened to be.
        answers[way] = FileSeek(h, int32_t(c.at), 0) == c.at ? FileWrite(h, bytes, c.count) : 0;
      }
      // Read at once, because the FileSeek that follows would clear the error.
      errors[way] = FileError();
      platform::SetWriteFaultHook(nullptr);
      positions[way] = FileSeek(h, 0, 1);
      // Marks the buffer, so the comparison of read_bytes also covers the bytes that a short or
      // refused read leaves untouched.
      memset(buf, '-', 61);
      if (way == 0) {
        reads[way] = FileReadAt(h, c.at, buf, 61);
      } else {
        reads[way] = FileSeek(h, int32_t(c.at), 0) == c.at ? FileRead(h, buf, 61) : 0;
      }
      read_errors[way] = FileError();
      read_positions[way] = FileSeek(h, 0, 1);
      read_bytes[way] = std::string(buf, 61);
      (void)FileSeek(h, 0, 0);
      std::string all;
      // Also stops on the error value: a handle that may not read fails at once, and both ways
      // then compare as empty.
      for (uint16_t got; (got = FileRead(h, buf, 512)) != 0 && got != kFileTransferError;)
        all.append(buf, got);
      contents[way] = all;
      CHECK(FileClose(h) != 0);
    }
    CHECK(answers[0] == answers[1]);
    CHECK(errors[0] == errors[1]);
    CHECK(positions[0] == positions[1]);
    CHECK(contents[0] == contents[1]);
    CHECK(reads[0] == reads[1]);
    CHECK(read_errors[0] == read_errors[1]);
    CHECK(read_positions[0] == read_positions[1]);
    CHECK(read_bytes[0] == read_bytes[1]);
  }
}

TEST_CASE("FileExists takes masks, cuts trailing blanks and leaves the error words") {
  Scratch scratch;
  Put("ft.tmp\\TEST.DBF", "x");
  // A marker value: FileExists must neither clear it on success nor replace it when a name is
  // missing.
  FileOsError = 7;
  CHECK(FileExists("ft.tmp\\TEST.DBF"));
  CHECK(FileExists("ft.tmp\\TEST.DBF   "));
  CHECK(FileExists("ft.tmp\\*.DBF"));
  CHECK(FileExists("ft.tmp\\T?ST.*"));
  CHECK_FALSE(FileExists("ft.tmp\\*.NTX"));
  CHECK_FALSE(FileExists("ft.tmp\\MISSING.DBF"));
  CHECK_FALSE(FileExists(""));
  CHECK(FileOsError == 7);
  FileOsError = 0;
}

TEST_CASE("SplitPath takes a path apart") {
  struct Case {
    const char* path;
    const char *drive, *dir, *name, *ext;
  };
  // The last dot splits name and extension, but a dot in a directory does not count ("x.y\name").
  // "." and ".." are directories, not names. A drive is exactly one letter and a colon, so "ab:c"
  // stays a name. Outer blanks are cut, and both kinds of slash end a directory.
  const Case cases[] = {
      {"C:\\DATA\\TEST.DBF", "C:", "\\DATA\\", "TEST", ".DBF"},
      {"TEST", "", "", "TEST", ""},
      {"C:TEST.NTX", "C:", "", "TEST", ".NTX"},
      {"..\\", "", "..\\", "", ""},
      {"..", "", "..", "", ""},
      {".", "", ".", "", ""},
      {"C:..", "C:", "..", "", ""},
      {"  dir/sub/a.b.c  ", "", "dir/sub/", "a.b", ".c"},
      {"\\TEST.", "", "\\", "TEST", "."},
      {"data\\*.DBF", "", "data\\", "*", ".DBF"},
      {"x.y\\name", "", "x.y\\", "name", ""},
      {"ab:c", "", "", "ab:c", ""},
      {"a:b", "a:", "", "b", ""},
      {"", "", "", "", ""},
  };
  for (const Case& c : cases) {
    CAPTURE(c.path);
    // The drive needs three bytes: letter, colon and terminator.
    char drive[3], dir[256], name[256], ext[256];
    SplitPath(c.path, drive, dir, name, ext);
    CHECK(std::string(drive) == c.drive);
    CHECK(std::string(dir) == c.dir);
    CHECK(std::string(name) == c.name);
    CHECK(std::string(ext) == c.ext);
    SplitPath(c.path, nullptr, nullptr, nullptr, nullptr);  // any output may be missing
  }
}

TEST_CASE("OpenFileInPath adds the extension and searches SET DEFAULT, then SET PATH") {
  Scratch scratch;
  Put("ft.tmp\\p2\\TEST.DBF", "p2");
  SetTextValue(SetId::kDefault, "ft.tmp\\def");
  // One entry with and one without a closing backslash, as both forms must work.
  SetTextValue(SetId::kPath, "ft.tmp\\p1;ft.tmp\\p2\\");
  // Returns the content instead of the handle. Each copy of TEST.DBF holds the name of its folder,
  // so the answer tells which one was found.
  auto open = [](const char* name, uint16_t mode, const char* list = nullptr) {
    FHANDLE h = OpenFileInPath(name, ".DBF", mode, list, nullptr);
    std::string got = h == kNoHandle ? std::string("<none>") : Content(h);
    if (h != kNoHandle) (void)FileClose(h);
    return got;
  };
  // The copies are added in reverse order of the search, so each new one must take over from the
  // one before.
  CHECK(open("TEST", 0x1000) == "p2");
  Put("ft.tmp\\p1\\TEST.DBF", "p1");
  CHECK(open("TEST", 0x1000) == "p1");
  Put("ft.tmp\\def\\TEST.DBF", "def");
  CHECK(open("TEST", 0x1000) == "def");
  SetTextValue(SetId::kDefault, "ft.tmp\\def\\");
  CHECK(open("TEST", 0x1000) == "def");
  CHECK(open("TEST", 0) == "<none>");  // neither SET DEFAULT nor SET PATH without the bit
  // The list here is split at a comma, SET PATH above at a semicolon, and a folder that does not
  // exist is passed over.
  CHECK(open("TEST", 0, "ft.tmp\\nowhere,ft.tmp\\p2") == "p2");  // a list given by the caller
  CHECK(open("ft.tmp\\sub\\TEST", 0x1000) == "<none>");          // a directory: that path only

  // The name's own extension stays unless 0x0800 is set.
  Put("ft.tmp\\def\\TEST.TXT", "txt");
  CHECK(open("TEST.TXT", 0x1000) == "txt");
  // 0x1800 is the search bit 0x1000 with 0x0800, so TEST.TXT is looked up as TEST.DBF.
  CHECK(open("TEST.TXT", 0x1800) == "def");

  // A failure fills the record with the SET DEFAULT candidate.
  ErrorRecord record = {};
  record.flags = ErrorFlag::kRetry;
  CHECK(OpenFileInPath("NONE", ".DBF", 0x1000, nullptr, &record) == kNoHandle);
  CHECK(std::string(record.file_name) == "ft.tmp\\def\\NONE.DBF");
  CHECK(record.gen_code == GenCode::kOpen);
  CHECK(record.os_code == platform::OsError::kFileNotFound);
  CHECK(record.tries == 1);

  // Creating: in the first candidate; 0x0200 opens at the end or creates.
  FHANDLE h = OpenFileInPath("NEW", ".DBF", 0x1100, nullptr, nullptr);
  REQUIRE(h != kNoHandle);
  CHECK(FileClose(h) != 0);
  CHECK(FileExists("ft.tmp\\def\\NEW.DBF"));
  // 0x1202 joins the search bit 0x1000, 0x0200 and read-write access 2. The first call creates the
  // file; the second finds it and starts at 3, behind "one".
  h = OpenFileInPath("LOG.TXT", nullptr, 0x1202, nullptr, nullptr);
  REQUIRE(h != kNoHandle);
  CHECK(FileWrite(h, "one", 3) == 3);
  CHECK(FileClose(h) != 0);
  h = OpenFileInPath("LOG.TXT", nullptr, 0x1202, nullptr, nullptr);
  CHECK(FileSeek(h, 0, 1) == 3);
  CHECK(FileClose(h) != 0);
  record = {};
  CHECK(OpenFileInPath("ft.tmp\\nodir\\X", nullptr, 0x0100, nullptr, &record) == kNoHandle);
  CHECK(record.gen_code == GenCode::kCreate);
  CHECK(record.tries == 0);

  // A missing default extension is a bare dot: the name without extension.
  SetTextValue(SetId::kDefault, nullptr);
  Put("ft.tmp\\NOEXT", "bare");
  h = OpenFileInPath("ft.tmp\\NOEXT", nullptr, 0, nullptr, nullptr);
  REQUIRE(h != kNoHandle);
  CHECK(Content(h) == "bare");
  CHECK(FileClose(h) != 0);
  // SET DEFAULT and SET PATH outlast the case, so both are put back to nothing before it ends.
  SetTextValue(SetId::kPath, nullptr);
}

TEST_CASE("directories, drives and names") {
  Scratch scratch;
  std::string start = DirCurrent();
  CHECK_FALSE(start.empty());
  CHECK(DirChange("ft.tmp\\sub") == 1);
  CHECK(std::string(DirCurrent()).size() > start.size());
  // Must come before any further relative name and before the scratch folder is cleaned: its names
  // are relative to the start directory, and the current directory cannot be removed.
  CHECK(DirChange(start.c_str()) == 1);
  CHECK(DirChange("ft.tmp\\nodir") == 0);
  CHECK(FileOsError == -1);
  CHECK(DirCreate("ft.tmp\\sub") == 0);
  // The drive comes back as a capital, while the path may begin with a small letter: 'c' is 99,
  // and 99 - 32 = 67 is 'C'.
  CHECK(DriveCurrent() == char(start[0] >= 'a' && start[0] <= 'z' ? start[0] - 32 : start[0]));
  CHECK(DriveCheck('Q') != 0);  // no such drive here
  CHECK(std::string(DirCurrent()) == start);

  double free_bytes = 0;
  DiskFreeBytes(0, &free_bytes);
  CHECK(free_bytes > 0);
  char name[33];
  if (ComputerName(name)) CHECK(strlen(name) >= 15);
}

}  // namespace lv
