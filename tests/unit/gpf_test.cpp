// The call-stack report of an unhandled processor exception.
#include <doctest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "program_copy.h"
#include "vm/api.h"
#include "vm/gpf.h"

namespace lv {
namespace {

// Checks the text FormatCallStack builds from a frame source, a callback that returns false once
// the level is past the last frame. Two cases feed it g_frames through FakeFrames, one walks the
// VM's real stack from inside a native function, and the last runs a crashing case in a separate
// process and reads the file it leaves. g_frames and g_seen are globals because neither callback
// has a parameter to carry test data.
std::vector<CallStackLine> g_frames;
bool FakeFrames(uint32_t level, CallStackLine* out) {
  if (level >= g_frames.size()) return false;
  *out = g_frames[level];
  return true;
}

std::string Report(size_t buffer_size) {
  // The '#' filler shows that the terminator at buffer[n] was written by FormatCallStack and was
  // not there before.
  std::vector<char> buffer(buffer_size, '#');
  uint32_t n = FormatCallStack(buffer, FakeFrames);
  REQUIRE(n < buffer_size);
  CHECK(buffer[n] == '\0');
  return std::string(buffer.data(), n);
}

TEST_CASE("the report lists every frame, current first") {
  g_frames = {{"INNER", 12}, {"(b)OUTER", 3}, {"MAIN", 65535}};
  CHECK(Report(8192) ==
        "- Llamado desde INNER(12)\r\n"
        "- Llamado desde (b)OUTER(3)\r\n"
        "- Llamado desde MAIN(65535)\r\n");
  g_frames.clear();
  CHECK(Report(8192).empty());
}

TEST_CASE("a call stack deeper than the buffer is cut after its last whole line") {
  const std::string name(58, 'N');
  g_frames.assign(1000, CallStackLine{name.c_str(), 1234});
  const std::string line = "- Llamado desde " + name + "(1234)\r\n";
  std::string report = Report(8192);
  // A line is 16 + 58 + 6 + 2 = 82 bytes and one byte goes to the terminator, so 8191 / 82 = 99
  // lines, 8118 bytes, fit.
  size_t whole_lines = 8191 / line.size();
  CHECK(report.size() == whole_lines * line.size());
  for (size_t at = 0; at < report.size(); at += line.size())
    CHECK(report.compare(at, line.size(), line) == 0);

  // At the edges: a line needs its own length plus the terminator.
  g_frames.assign(3, CallStackLine{"F", 7});
  // Here one is 22: a buffer of 23 holds the line, a buffer of 22 only an empty report.
  const size_t one = std::string("- Llamado desde F(7)\r\n").size();
  CHECK(Report(one + 1).size() == one);
  CHECK(Report(one).empty());
  CHECK(Report(1).empty());
}

std::string g_seen;
void ReportFromNative() {
  char buffer[512];
  uint32_t n = FormatCallStack(buffer, CurrentCallStack);
  g_seen.assign(buffer, n);
}

TEST_CASE("the report names the running frames") {
  DynSymbol* s = SymbolFind("UNIT_REPORT_HERE");
  s->fn = ReportFromNative;
  PushSymbol(s);
  PushNil();
  CHECK(VmDo(0) == 0);
  // Only the start is compared, since calling frames may follow.
  CHECK(g_seen.rfind("- Llamado desde UNIT_REPORT_HERE(0)\r\n", 0) == 0);
}

const char kCrashCase[] = "a processor exception in a running program";

// Run as a program of its own by the next test case.
TEST_CASE(kCrashCase* doctest::skip()) {
  platform::InstallFaultHandler(GpfFilter);
  __builtin_trap();
}

TEST_CASE("an unhandled processor exception is reported in Error.txt and ends the process") {
  test::ProgramCopy program("gpf_report.d");
  REQUIRE(program.ok());
  CHECK(program.RunCase(kCrashCase, "2>&1") != 0);
  std::string text;
  if (FILE* f = std::fopen(program.Beside("Error.txt").c_str(), "rb")) {
    char buffer[512];
    text.assign(buffer, std::fread(buffer, 1, sizeof buffer, f));
    std::fclose(f);
  }
  CHECK(text.rfind("General Protection Fault.\r\n", 0) == 0);
}

}  // namespace
}  // namespace lv
