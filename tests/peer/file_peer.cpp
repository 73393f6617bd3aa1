// A second process for the tests of file sharing and byte-range locks: it
// does one thing to a file that the test process holds, and exits 0 when
// the outcome is the expected one (expect: 0 for success, otherwise the
// Win32 error number).
//
//   lv_file_peer open PATH ACCESS SHARE EXPECT      (platform Access, Share numbers)
//   lv_file_peer lock PATH OFFSET LENGTH EXPECT     (opens read-write, shared)
//   lv_file_peer line "" ...                        (empty words only)
//
// "line" checks the command line that the platform layer rebuilds: each
// empty word after "line" must come back quoted, as "".
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

namespace p = lv::platform;

namespace {

int Outcome(bool ok, unsigned long expect) {
  unsigned long got = ok ? 0 : p::LastError();
  if (got == expect) return 0;
  std::fprintf(stderr, "lv_file_peer: got %lu, expected %lu\n", got, expect);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 6 && std::strcmp(argv[1], "open") == 0) {
    auto access = p::Access(std::strtoul(argv[3], nullptr, 10));
    auto share = p::Share(std::strtoul(argv[4], nullptr, 10));
    p::FileHandle h = p::FileOpen(argv[2], access, share);
    int result = Outcome(h != p::kNoFile, std::strtoul(argv[5], nullptr, 10));
    if (h != p::kNoFile) (void)p::FileClose(h);
    return result;
  }
  if (argc == 6 && std::strcmp(argv[1], "lock") == 0) {
    p::FileHandle h = p::FileOpen(argv[2], p::Access::kReadWrite, p::Share::kDenyNone);
    if (h == p::kNoFile) return Outcome(false, 0);
    bool locked = p::FileLock(h, std::strtoull(argv[3], nullptr, 10), std::strtoull(argv[4], nullptr, 10));
    int result = Outcome(locked, std::strtoul(argv[5], nullptr, 10));
    (void)p::FileClose(h);
    return result;
  }
  if (argc >= 2 && std::strcmp(argv[1], "line") == 0) {
    const char* line = p::CommandLine();
    int quoted = 0;
    for (const char* at = std::strstr(line, " \"\""); at != nullptr; at = std::strstr(at + 3, " \"\""))
      ++quoted;
    if (quoted == argc - 2) return 0;
    std::fprintf(stderr, "lv_file_peer: %d empty words in \"%s\", expected %d\n", quoted, line, argc - 2);
    return 1;
  }
  std::fputs(
      "usage: lv_file_peer open PATH ACCESS SHARE EXPECT | lock PATH OFFSET LENGTH EXPECT | line \"\" ...\n",
      stderr);
  return 2;
}
