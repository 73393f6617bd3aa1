// Console, key blocks and error output. The runtime has no text screen:
// error output goes to "Error.txt" beside the program and to a message box.
#pragma once

#include <cstdint>
#include <string_view>

namespace lv {

void ConsoleStart();
void ConsoleEvent(uint16_t code);
void StdOutWrite(const char* text, uint16_t length);
void ErrorOutputWrite(const char* text, uint16_t length);
void ErrorOutput(const char* text);
void ErrorOutputNumber(const char* text, uint16_t number);
void ConsoleBox(const char* text);
void lMsg(int32_t value);
void hMsg(int32_t value);
void dMsg(double value, uint8_t decimals);
void szMsg(const char* text);
void pMsg(const void* pointer);
[[nodiscard]] int SetKeyFind(int32_t key);
// The block set for a key, or null; used by KeyBlockRun.
[[nodiscard]] const struct Item* KeyBlockFor(int32_t key);
void KeyBlockRoots(void (*mark)(struct Item*));
void KeyBlocksFree();  // the console's stop

// Built-in functions (see api.h): OUTERR(x...) writes to the error output;
// StdOutParams(x...) to standard output and ConsoleOut(x...) to boxes, a
// blank between two arguments; SetKeyAssign(nKey [, bBlock]) answers and
// replaces a key's block. Only OUTERR has an xBase name of its own.
void OUTERR();
void StdOutParams();
void ConsoleOut();
void SetKeyAssign();

}  // namespace lv
