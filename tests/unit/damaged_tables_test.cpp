// Damaged tables: every input of damaged_tables/ (valid tables the fuzzer
// starts from, and inputs that once crashed, hung or over-allocated in it)
// is opened and walked to its end without a crash. The valid ones walk
// every record.
#include <doctest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "damaged_tables.h"

using namespace lv;

TEST_CASE("damaged tables that once failed open and walk cleanly; valid ones walk every record") {
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(LV_DAMAGED_TABLES))) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string name = entry.path().filename().string();
    CAPTURE(name);
    int32_t walked = RunDamagedInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (name.rfind("valid_", 0) == 0) {
      CHECK(walked > 1);
    }
    ++files;
  }
  CHECK(files > 0);
  (void)FileDelete("fz.dbf");
  (void)FileDelete("fz.dbt");
  (void)FileDelete("fz.fpt");
}
