// The report written when the processor raises an exception that nothing
// handles: "General Protection Fault." and the xBase call stack, to the
// error output and a message box.
#pragma once

#include <cstdint>
#include <span>

namespace lv {

struct CallStackLine {
  const char* name;  // display name, code-block prefix included
  uint32_t line;
};
// Answers false beyond the outermost frame.
using CallStackSource = bool (*)(uint32_t level, CallStackLine* out);

// Writes one "- Llamado desde NAME(LINE)\r\n" line per level, current frame
// first, into out and NUL-terminates it. Only whole lines are written: a
// line that does not fit ends the report. Answers the length.
uint32_t FormatCallStack(std::span<char> out, CallStackSource source);

// The running program's call stack, as CallStackFrame walks it.
bool CurrentCallStack(uint32_t level, CallStackLine* out);

// The platform's fault handler: writes the report; the process ends when it
// returns.
void GpfFilter();

}  // namespace lv
