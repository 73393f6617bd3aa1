// One damaged-index input, as the fuzzer and the replay test run it: the
// bytes become an NTX file or a CDX bag beside a small sound table, which
// the DBFNTX or DBFCDX driver opens and uses (WalkIndex,
// damaged_indexes.prg): walks in both directions, seeks, a key count, a
// key change and an append, in every order of the bag. Errors are
// expected; the run must end, without a crash or a hang.
//
// Input: byte 0 picks the driver (even: DBFNTX with fz.ntx, odd: DBFCDX
// with fz.cdx); the rest is the index file. The files are written in the
// current folder; the table, fz.dbf, is made anew for every input from
// the six records of MakeIndexTable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "db/rdd.h"
#include "rtl/files.h"
#include "vm/api.h"
#include "vm/gc.h"
#include "vm/vm.h"

namespace lv {

inline void WriteIndexInputFile(const char* name, const uint8_t* data, size_t n) {
  FHANDLE h = FileCreate(name, 0);
  if (h == kNoHandle) std::abort();
  if (n > 0 && FileWriteLarge(h, data, uint32_t(n)) != n) std::abort();
  (void)FileClose(h);
}

inline void RegisterIndexDrivers() {
  RddRegister("DBF", RddType::kListed);
  RddRegister("FXDBF", RddType::kHidden);
  RddRegister("DBFCDX", RddType::kListed);
  RddRegister("DBFNTX", RddType::kListed);
}

// Calls an xBase function of damaged_indexes.prg with text arguments.
inline const Item* CallIndexModule(const char* name, std::initializer_list<const char*> texts) {
  PushSymbol(SymbolFind(name));
  PushNil();
  for (const char* t : texts) {
    Item text{};
    StringNew(&text, t);
    PushItem(&text);
  }
  if (VmDo(uint16_t(texts.size())) != 0) ReturnItem()->SetNil();
  return ReturnItem();
}

// The sound table's bytes, made once by MAKEINDEXTABLE.
inline const std::vector<uint8_t>& IndexTableBytes() {
  static std::vector<uint8_t> bytes;
  if (bytes.empty()) {
    RegisterIndexDrivers();
    (void)CallIndexModule("MAKEINDEXTABLE", {});
    FHANDLE h = FileOpen("fz.dbf", 0);
    if (h == kNoHandle) std::abort();
    const uint32_t size = FileSeek(h, 0, 2);
    bytes.resize(size);
    (void)FileSeek(h, 0, 0);
    if (FileReadLarge(h, bytes.data(), size) != size) std::abort();
    (void)FileClose(h);
  }
  return bytes;
}

// Uses the input's index; answers the records the walks met, or -1.
inline int32_t RunDamagedIndex(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::vector<uint8_t>& table = IndexTableBytes();
  const bool cdx = (data[0] & 1) != 0;
  WriteIndexInputFile("fz.dbf", table.data(), table.size());
  WriteIndexInputFile(cdx ? "fz.cdx" : "fz.ntx", data + 1, size - 1);
  const Item* walked = CallIndexModule("WALKINDEX", {cdx ? "DBFCDX" : "DBFNTX", cdx ? "fz.cdx" : "fz.ntx"});
  const int32_t n = walked->IsNumeric() ? ItemGetLong(walked) : -1;
  ReturnItem()->SetNil();
  return n;
}

}  // namespace lv
