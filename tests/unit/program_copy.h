// Runs this test executable again as a program of its own, from a copy in
// a folder of the test's own, so that the files it leaves beside itself
// (Error.txt) are not shared with other test processes running at the
// same time.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/platform.h"

namespace lv::test {

class ProgramCopy {
 public:
  explicit ProgramCopy(const char* folder) {
    std::filesystem::path program = platform::ModulePath();
    dir_ = program.parent_path() / folder;
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    std::filesystem::create_directories(dir_, ec);
    copy_ = dir_ / program.filename();
    ok_ = std::filesystem::copy_file(program, copy_, ec) && !ec;
  }
  ~ProgramCopy() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  ProgramCopy(const ProgramCopy&) = delete;
  ProgramCopy& operator=(const ProgramCopy&) = delete;

  [[nodiscard]] bool ok() const { return ok_; }
  // A file beside the copy.
  [[nodiscard]] std::string Beside(const char* name) const { return (dir_ / name).string(); }
  // Runs one skipped test case of the copy with the given redirection of
  // its output; answers the exit status. The Windows shell strips a
  // leading quote, so the program is quoted only when it must be.
  int RunCase(const char* test_case, const std::string& redirect) const {
    std::string program = copy_.string();
    if (program.find(' ') != std::string::npos) program = "\"" + program + "\"";
    std::string command = program + " --no-skip --test-case=\"" + test_case + "\" " + redirect;
    return std::system(command.c_str());
  }

 private:
  std::filesystem::path dir_;
  std::filesystem::path copy_;
  bool ok_ = false;
};

}  // namespace lv::test
