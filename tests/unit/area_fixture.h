// Helpers for the tests that drive a database driver through its method
// table: one work area for the scope, the error block of lock_answers.prg
// that keeps what it saw, and a file's bytes as they stand on disk.
#pragma once

#include <doctest.h>

#include <initializer_list>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "db/rdd.h"
#include "db/workarea.h"
#include "rtl/error.h"
#include "rtl/files.h"
#include "vm/api.h"
#include "vm/gc.h"
#include "vm/memory.h"
#include "vm/vm.h"

namespace lv::test {

// Calls an xBase function of lock_answers.prg with up to one argument.
inline const Item* CallPrg(const char* name, const Item* argument = nullptr) {
  PushSymbol(SymbolFind(name));
  PushNil();
  if (argument != nullptr) PushItem(argument);
  REQUIRE(VmDo(argument != nullptr ? 1 : 0) == 0);
  return ReturnItem();
}

// Installs KeepErrorBlock for the scope; Last() tells what it saw.
struct KeepErrors {
  KeepErrors() {
    TempItem block(CallPrg("KEEPERRORBLOCK"));
    PushSymbol(SymbolFind("ERRORBLOCK"));
    PushNil();
    PushItem(block.get());
    REQUIRE(VmDo(1) == 0);
  }
  ~KeepErrors() { ErrorBlockRelease(); }
  static std::string Last() {
    const Item* r = CallPrg("LASTERROR");
    return std::string(ItemString(r), r->StrLen());
  }
};

// The whole file behind an open handle, which stays open.
inline std::vector<uint8_t> HandleBytes(FHANDLE h) {
  uint32_t size = FileSeek(h, 0, 2);
  std::vector<uint8_t> b(size);
  (void)FileSeek(h, 0, 0);
  if (size > 0) (void)FileReadLarge(h, b.data(), size);
  return b;
}

// The whole file, opened in `mode` for the read. When it won't open (a
// driver holds it exclusively), the file behind `held` if one is given;
// else nothing.
inline std::vector<uint8_t> FileBytes(const char* name, uint16_t mode = 0, FHANDLE held = kNoHandle) {
  FHANDLE h = FileOpen(name, mode);
  if (h == kNoHandle) return held != kNoHandle ? HandleBytes(held) : std::vector<uint8_t>{};
  std::vector<uint8_t> b = HandleBytes(h);
  (void)FileClose(h);
  return b;
}

// One work area of a driver, made through its method table after the
// drivers it stands on are registered (the last one named is the one
// acquired); closed and released at the end of the scope. `area_no` is the
// area that Create and Open name; when `listed`, the area's entry in the
// work-area table is cleared between the close and the release.
class DriverArea {
 public:
  DriverArea(std::initializer_list<std::pair<const char*, uint16_t>> drivers, uint16_t area_no,
             bool listed = false)
      : area_no_(area_no), listed_(listed) {
    for (const auto& [name, type] : drivers) RddRegister(name, type);
    REQUIRE(RddAcquire(&table_, (drivers.end() - 1)->first) == RddStatus::kOk);
    uint16_t size = 0;
    (void)table_->StructSize(nullptr, &size);
    size_ = size;
    area_ = static_cast<WorkArea*>(MemAllocZero(size));
    area_->methods = table_;
    REQUIRE(table_->NewArea(area_) == 0);
  }
  ~DriverArea() {
    (void)table_->Close(area_);
    if (listed_) WorkAreaTableSet(area_no_, nullptr);
    (void)table_->Release(area_);
  }
  DriverArea(const DriverArea&) = delete;
  DriverArea& operator=(const DriverArea&) = delete;

  // Creates the table of these fields in the area and leaves it open.
  uint16_t Create(const char* file, std::span<const FieldDef> fields) {
    REQUIRE(table_->SetFieldExtent(area_, uint16_t(fields.size())) == 0);
    for (const FieldDef& f : fields) REQUIRE(table_->AddField(area_, &f) == 0);
    OpenInfo info{area_no_, file, nullptr, 0, 0};
    return table_->Create(area_, &info);
  }
  uint16_t Open(const char* file, bool shared = false, bool read_only = false) {
    OpenInfo info{area_no_, file, nullptr, shared ? 1 : 0, read_only ? 1 : 0};
    return table_->Open(area_, &info);
  }
  void Append() { REQUIRE(table_->Append(area_, 1) == 0); }
  void GoTo(uint32_t n) { REQUIRE(table_->GoToRecord(area_, n) == 0); }
  uint16_t Put(uint16_t field, const Item& value) { return table_->PutValue(area_, field, &value); }

  WorkArea* area_ = nullptr;
  const RddMethodTable* table_ = nullptr;

 protected:
  uint16_t area_no_;
  uint16_t size_ = 0;  // as the driver told it

 private:
  bool listed_;
};

}  // namespace lv::test
