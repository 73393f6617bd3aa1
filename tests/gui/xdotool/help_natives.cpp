// Natives of the help test: the program's calls of WinHelpA are written to
// standard output, one line each, in place of starting the help viewer.
#include <windows.h>

#include <cstdio>

#include "../../support/import_slot.h"
#include "rtl/console.h"
#include "vm/api.h"

namespace lv {

namespace {

const char* CommandName(UINT command) {
  switch (command) {
    case HELP_CONTEXT:
      return "context";
    case HELP_QUIT:
      return "quit";
    case HELP_KEY:
      return "key";
    case HELP_FINDER:
      return "finder";
    default:
      return "other";
  }
}

// "help COMMAND DATA FILE from [CAPTION]": DATA is the keyword of HELP_KEY,
// else the number; CAPTION that of the window named.
BOOL WINAPI RecordedHelp(HWND window, LPCSTR file, UINT command, ULONG_PTR data) {
  char caption[64] = {};
  GetWindowTextA(window, caption, int(sizeof caption));
  char line[512];
  int n = command == HELP_KEY
              ? std::snprintf(line, sizeof line, "help %s %.100s %.100s from [%s]\n", CommandName(command),
                              reinterpret_cast<const char*>(data), file, caption)
              : std::snprintf(line, sizeof line, "help %s %lu %.100s from [%s]\n", CommandName(command),
                              static_cast<unsigned long>(data), file, caption);
  StdOutWrite(line, uint16_t(n));
  return TRUE;
}

}  // namespace

// () -> lRecording: from now on WinHelpA is recorded (.F.: this program
// does not import it).
void XHelpRecord() {
  void** slot = test::ImportSlot("user32.dll", "WinHelpA");
  if (slot != nullptr) (void)test::SetImport(slot, reinterpret_cast<void*>(&RecordedHelp));
  RetLogical(slot != nullptr ? 1 : 0);
}

}  // namespace lv
