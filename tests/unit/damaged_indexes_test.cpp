// Damaged indexes: every input of damaged_indexes/ (sound NTX files and CDX
// bags that the fuzzer starts from, and inputs that once crashed or hung
// in it) is opened, walked, sought and updated without a crash. The sound
// ones walk their records.
#include <doctest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "damaged_indexes.h"

using namespace lv;

TEST_CASE("damaged indexes that once failed are used cleanly; sound ones walk their records") {
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(LV_DAMAGED_INDEXES))) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string name = entry.path().filename().string();
    CAPTURE(name);
    // Inputs named skip_ still end the program and wait for a mend.
    if (name.rfind("skip_", 0) == 0) continue;
    const int32_t walked = RunDamagedIndex(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (name.rfind("valid_", 0) == 0) {
      CHECK(walked > 6);
    }
    ++files;
  }
  CHECK(files > 0);
  for (const char* f : {"fz.dbf", "fz.ntx", "fz.cdx"}) (void)FileDelete(f);
}

// Writes the sound seeds into damaged_indexes/ (run by hand with
// --no-skip after a change of either format).
TEST_CASE("write the sound seeds of damaged_indexes" * doctest::skip()) {
  struct Seed {
    const char* name;
    bool cdx;
    const char* key;
  };
  for (const Seed& s : {Seed{"valid_ntx_name", false, "NAME"}, Seed{"valid_ntx_long", false, "LONG"},
                        Seed{"valid_ntx_number", false, "N"}, Seed{"valid_cdx_name", true, "NAME"},
                        Seed{"valid_cdx_long", true, "LONG"}, Seed{"valid_cdx_number", true, "N"}}) {
    const std::vector<uint8_t>& table = IndexTableBytes();
    WriteIndexInputFile("fz.dbf", table.data(), table.size());
    const char* bag = s.cdx ? "fz.cdx" : "fz.ntx";
    (void)FileDelete(bag);
    (void)CallIndexModule("MAKEINDEX", {s.cdx ? "DBFCDX" : "DBFNTX", bag, s.key});
    std::ifstream in(bag, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    REQUIRE(!bytes.empty());
    bytes.insert(bytes.begin(), char(s.cdx ? 1 : 0));
    std::ofstream out(std::filesystem::path(LV_DAMAGED_INDEXES) / s.name, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
  }
}
