// The names of running procedures as PROCNAME, error messages and call-stack
// reports show them: "NAME", "CLASS:NAME" for a method ("obj:NAME" for a
// plain array receiver) and "(b)NAME" for a code block created in NAME.
#pragma once

#include <cstdint>
#include <string_view>

namespace lv {

// Display name of the procedure running in a frame (a frame slot index as
// CallStackFrame answers it; 0 gives ""). With block_prefix, a frame that
// evaluates a code block reads "(b)" and its creator's name. The text lives
// in a static buffer that the next call overwrites.
[[nodiscard]] std::string_view FrameProcName(uint32_t frame, bool block_prefix);

// PROCNAME([n]) and PROCLINE([n]): the procedure n levels above the caller
// (0, or missing, for the caller itself); "" and 0 past the outermost one.
void PROCNAME();
void PROCLINE();

}  // namespace lv
