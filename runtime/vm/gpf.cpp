// The report of an unhandled processor exception. It runs on a damaged
// process, so it allocates nothing: the call stack goes into a static
// buffer, whole lines only, and a stack deeper than the buffer is cut
// cleanly after its last complete line.
#include "vm/gpf.h"

#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "rtl/console.h"
#include "rtl/text.h"
#include "vm/vm.h"

namespace lv {
namespace {

constexpr size_t kReportBytes = 8192;
char g_report[kReportBytes];

}  // namespace

bool CurrentCallStack(uint32_t level, CallStackLine* out) {
  uint32_t frame = CallStackFrame(level);
  if (frame == 0) return false;
  out->name = FrameProcName(frame, true);
  out->line = FrameInfo(frame).line;
  return true;
}

uint32_t FormatCallStack(std::span<char> out, CallStackSource source) {
  if (out.empty()) return 0;
  size_t used = 0;
  out[0] = '\0';
  CallStackLine entry{};
  for (uint32_t level = 0; source(level, &entry); ++level) {
    char number[16];
    int digits = std::snprintf(number, sizeof number, "%u", unsigned(entry.line));
    const char* name = entry.name ? entry.name : "";
    size_t name_len = std::strlen(name);
    static constexpr char kPrefix[] = "- Llamado desde ";
    size_t need = sizeof kPrefix - 1 + name_len + 1 + size_t(digits) + 3;
    if (used + need + 1 > out.size()) break;  // keep room for the NUL
    char* p = out.data() + used;
    std::memcpy(p, kPrefix, sizeof kPrefix - 1);
    p += sizeof kPrefix - 1;
    std::memcpy(p, name, name_len);
    p += name_len;
    *p++ = '(';
    std::memcpy(p, number, size_t(digits));
    p += digits;
    std::memcpy(p, ")\r\n", 3);
    used += need;
    out[used] = '\0';
  }
  return uint32_t(used);
}

void GpfFilter() {
  ErrorOutput("General Protection Fault.");
  ErrorOutput("\r\n");
  uint32_t n = FormatCallStack(g_report, CurrentCallStack);
  if (n > 0) ErrorOutputWrite(g_report, uint16_t(n));
  platform::MessageBox(g_report, "Error de Protecci\xF3n General", platform::BoxStyle::kTaskModal);
}

}  // namespace lv
