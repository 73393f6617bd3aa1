// A peer library for the test of the DLL bridge, standing for another
// library built with this runtime. It offers two symbols: SUM adds its
// numeric arguments; GREETING answers a text held in the peer's own memory.
#include <cstdint>

#include "vm/gc.h"
#include "vm/item.h"
#include "vm/symbols.h"

namespace {

#if defined(__i386__)
#define PEER_CALL __attribute__((stdcall))
#define PEER_EXPORT(name) "_" name  // the 32-bit linker takes one underscore off
#else
#define PEER_CALL
#define PEER_EXPORT(name) name
#endif

void Sum() {}
void Greeting() {}
lv::DynSymbol g_sum = {nullptr, 0, 0, "SUM", &Sum, 0, 1};
lv::DynSymbol g_greeting = {nullptr, 0, 0, "GREETING", &Greeting, 0, 2};

char g_text[] = "hola";
lv::GcBody g_text_node = {0, 4, 4, 0, {g_text}, nullptr};

const lv::DynSymbol* g_calling = nullptr;
uint32_t g_count = 0;
double g_total = 0;
lv::Item g_eval = {};

bool SameName(const char* a, const char* b) {
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}

}  // namespace

extern "C" {

void* PEER_CALL PeerGetSymbol(const char* name) __asm__(PEER_EXPORT("_DllGetSymbol@4"));
void PEER_CALL PeerPutSymbol(const lv::DynSymbol* symbol) __asm__(PEER_EXPORT("_DllPutSymbol@4"));
void PEER_CALL PeerPutItem(const lv::Item* item) __asm__(PEER_EXPORT("_DllPutItem@4"));
void PEER_CALL PeerDo(uint32_t count) __asm__(PEER_EXPORT("_DllDo@4"));
const lv::Item* PEER_CALL PeerGetEval() __asm__(PEER_EXPORT("_DllGetEval@0"));

void* PEER_CALL PeerGetSymbol(const char* name) {
  if (SameName(name, "SUM")) return &g_sum;
  if (SameName(name, "GREETING")) return &g_greeting;
  return nullptr;
}

void PEER_CALL PeerPutSymbol(const lv::DynSymbol* symbol) {
  g_calling = symbol;
  g_count = 0;
  g_total = 0;
}

void PEER_CALL PeerPutItem(const lv::Item* item) {
  ++g_count;
  if (item->IsInteger()) g_total += item->v.i;
  if (item->IsDouble()) g_total += item->v.d;
}

void PEER_CALL PeerDo(uint32_t count) {
  g_eval = lv::Item{};
  if (count != g_count) return;
  if (g_calling == &g_sum) g_eval.SetDouble(g_total, 10, 2);
  if (g_calling == &g_greeting) {
    g_eval.type = lv::ItemType::kString;
    g_eval.SetStrLen(4);
    g_eval.v.node = &g_text_node;
  }
}

const lv::Item* PEER_CALL PeerGetEval() { return &g_eval; }

}  // extern "C"
