// Natives of the test of a program started minimised or maximised: the
// program starts itself again as a shortcut or the task manager would,
// with a show command in its start-up information, and reads what the
// second run printed.
#include <windows.h>

#include <string>

#include "vm/api.h"

namespace lv {

// (cArgument, nShowCommand) -> cOutput: this program run again with the
// argument and the show command (STARTF_USESHOWWINDOW); its standard
// output once it has ended, "" when it could not start.
void StartSelf() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string command = std::string("\"") + path + "\" " + ParamStr(1);
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE read_end = nullptr, write_end = nullptr;
  if (CreatePipe(&read_end, &write_end, &inherit, 0) == 0) return RetString("");
  SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
  startup.wShowWindow = WORD(ParamLong(2));
  startup.hStdOutput = write_end;
  startup.hStdError = write_end;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION process{};
  BOOL started = CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                &startup, &process);
  CloseHandle(write_end);
  std::string output;
  if (started != 0) {
    // Read while it runs, and what is left once it has ended: a process
    // that it started may hold the pipe open after it.
    char buffer[512];
    bool ended = false;
    for (;;) {
      DWORD waiting = 0, n = 0;
      if (PeekNamedPipe(read_end, nullptr, 0, nullptr, &waiting, nullptr) == 0) break;
      if (waiting > 0) {
        if (ReadFile(read_end, buffer, sizeof buffer, &n, nullptr) == 0) break;
        output.append(buffer, n);
        continue;
      }
      if (ended) break;
      ended = WaitForSingleObject(process.hProcess, 50) == WAIT_OBJECT_0;
    }
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
  }
  CloseHandle(read_end);
  RetString(output.c_str());
}

}  // namespace lv
