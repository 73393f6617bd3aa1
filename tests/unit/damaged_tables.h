// One damaged-table input, as the fuzzer and the replay test run it: the
// bytes become a DBF table and a DBT or FPT memo file, which the DBF or
// FXDBF driver opens read-only and walks (WalkTable, damaged_tables.prg),
// reading every field of every record. Errors are expected; the run must
// end without a crash or a hang.
//
// Input: byte 0 picks the driver (even: DBF with fz.dbt, odd: FXDBF with
// fz.fpt); bytes 1-2 (little-endian) are the length of the table file,
// cut to what follows; the rest is the memo file. The files are written in
// the current folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "db/rdd.h"
#include "rtl/files.h"
#include "vm/api.h"
#include "vm/gc.h"
#include "vm/vm.h"

namespace lv {

inline void WriteDamagedFile(const char* name, const uint8_t* data, size_t n) {
  FHANDLE h = FileCreate(name, 0);
  if (h == kNoHandle) std::abort();
  if (n > 0 && FileWriteLarge(h, data, uint32_t(n)) != n) std::abort();
  (void)FileClose(h);
}

// Walks the input's table; answers the records walked.
inline int32_t RunDamagedInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  RddRegister("DBF", RddType::kListed);
  RddRegister("FXDBF", RddType::kHidden);
  const bool fxdbf = (data[0] & 1) != 0;
  size_t table = size_t(data[1] | data[2] << 8);
  if (table > size - 3) table = size - 3;
  (void)FileDelete("fz.dbt");
  (void)FileDelete("fz.fpt");
  WriteDamagedFile("fz.dbf", data + 3, table);
  WriteDamagedFile(fxdbf ? "fz.fpt" : "fz.dbt", data + 3 + table, size - 3 - table);
  PushSymbol(SymbolFind("WALKTABLE"));
  PushNil();
  Item driver{};
  StringNew(&driver, fxdbf ? "FXDBF" : "DBF");
  PushItem(&driver);
  int32_t walked = VmDo(1) == 0 && ReturnItem()->IsNumeric() ? ItemGetLong(ReturnItem()) : -1;
  ReturnItem()->SetNil();
  return walked;
}

}  // namespace lv
