// The bridge to a peer library (see dll_bridge.h). The peer has a heap of
// its own, so a result is copied by value: numbers, dates, logicals and NIL
// as they are, text into a new string here; a result that lives in the
// peer's heap otherwise (an array, a block) is not taken.
#include "vm/dll_bridge.h"

#include <cstdint>

#include "platform/platform.h"
#include "vm/api.h"

namespace lv {
namespace {

// The peer's exports use the 32-bit Windows standard calling convention.
#if defined(__i386__)
#define LV_PEER_CALL __attribute__((stdcall))
#else
#define LV_PEER_CALL
#endif

using GetSymbolFn = void*(LV_PEER_CALL*)(const char* name);
using PutSymbolFn = void(LV_PEER_CALL*)(void* symbol);
using PutItemFn = void(LV_PEER_CALL*)(const Item* item);
using DoFn = void(LV_PEER_CALL*)(uint32_t count);
using GetEvalFn = const Item*(LV_PEER_CALL*)();

template <class Fn>
Fn Export(platform::Library lib, const char* name) {
  return reinterpret_cast<Fn>(platform::LibrarySymbol(lib, name));
}

uintptr_t ParamAddress(int n) {
  const Item* p = ParamGet(n);
  if (p->IsInteger()) return uintptr_t(uint32_t(p->v.i));
  if (p->IsDouble() && p->v.d >= 1 && p->v.d < 18446744073709551616.0) return uintptr_t(uint64_t(p->v.d));
  return 0;
}

void RetAddress(const void* address) {
  auto value = uintptr_t(address);
  if (value <= uintptr_t(INT32_MAX)) {
    ReturnItem()->SetInt(int32_t(value), 10);
  } else {
    ReturnItem()->SetDouble(double(value), 20, 0);
  }
}

void RetPeerItem(const Item* result) {
  if (!result) return;
  if (result->IsString()) {
    GcBody* node = ItemNode(result);
    if (node && node->text) StringNew(ReturnItem(), {node->text, result->StrLen()});
    return;
  }
  constexpr uint16_t kByValue = ItemType::kInteger | ItemType::kDouble | ItemType::kDate | ItemType::kLogical;
  if (result->IsNil() || (result->type & ~kByValue) == 0) *ReturnItem() = *result;
}

}  // namespace

void DllGetSymbol() {
  auto lib = reinterpret_cast<platform::Library>(ParamAddress(1));
  const char* name = ParamGet(2)->IsString() ? ParamStr(2) : nullptr;
  auto get_symbol = lib && name ? Export<GetSymbolFn>(lib, "_DllGetSymbol@4") : nullptr;
  if (!get_symbol) {
    ReturnItem()->SetInt(0, 10);
    return;
  }
  RetAddress(get_symbol(name));
}

void DllCall() {
  auto lib = reinterpret_cast<platform::Library>(ParamAddress(1));
  auto* symbol = reinterpret_cast<DynSymbol*>(ParamAddress(2));
  if (!lib || !symbol || !symbol->fn) return;
  auto put_symbol = Export<PutSymbolFn>(lib, "_DllPutSymbol@4");
  auto put_item = Export<PutItemFn>(lib, "_DllPutItem@4");
  auto run = Export<DoFn>(lib, "_DllDo@4");
  auto get_eval = Export<GetEvalFn>(lib, "_DllGetEval@0");
  if (!put_symbol || !put_item || !run || !get_eval) return;

  put_symbol(symbol);
  uint16_t n = ParamCount();
  for (uint16_t i = 3; i <= n; ++i) put_item(FrameLocal(i));  // references passed as they are
  run(n >= 3 ? uint32_t(n - 2) : 0);
  RetPeerItem(get_eval());
}

}  // namespace lv
