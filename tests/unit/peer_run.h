// Runs one of the test peers (tests/peer) as a second process, from the
// folder of this executable and through the same runner (LV_PEER_RUNNER,
// e.g. an emulator), and answers whether it exited with 0.
#pragma once

#include <cstdlib>
#include <string>

#include "platform/platform.h"

#ifndef LV_PEER_RUNNER
#define LV_PEER_RUNNER ""
#endif

namespace lv::test {

// The folder of this executable, with its trailing separator.
inline std::string ProgramFolder() {
  std::string self = platform::ModulePath();
  size_t cut = self.find_last_of("/\\");
  return cut == std::string::npos ? std::string() : self.substr(0, cut + 1);
}

inline bool RunPeer(const char* peer, const std::string& arguments) {
  std::string self = platform::ModulePath();
  std::string tail = self.size() > 4 ? self.substr(self.size() - 4) : std::string();
  for (char& c : tail) c = char(c >= 'A' && c <= 'Z' ? c + 32 : c);
  bool exe = tail == ".exe";
  std::string command =
      std::string(LV_PEER_RUNNER) + ProgramFolder() + peer + (exe ? ".exe " : " ") + arguments;
  return std::system(command.c_str()) == 0;
}

}  // namespace lv::test
