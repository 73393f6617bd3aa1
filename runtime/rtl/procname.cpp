// PROCNAME and PROCLINE, and the display name of a frame's procedure that
// they share with the error messages, over the call-stack walk of the
// interpreter.
#include <cstring>

#include "rtl/classes.h"
#include "rtl/text.h"
#include "vm/api.h"
#include "vm/gc.h"
#include "vm/vm.h"

namespace lv {
namespace {

// "(b)" or "CLASS:" (a class name is cut here), then a symbol name.
constexpr size_t kMaxClassName = 64;
char g_name[3 + kMaxClassName + 1 + kMaxSymbolName + 1];

// The frame n levels above the caller of the running native function.
uint32_t CallerFrame() {
  const Item* p = ParamGet(1);
  int64_t n = 0;
  if (p->IsInteger()) {
    n = p->v.i;
  } else if (p->IsDouble()) {
    n = DoubleToInt32(p->v.d);
  }
  const int64_t levels = n + 1;
  return levels < 0 ? 0 : CallStackFrame(uint32_t(levels));
}

void Append(size_t& at, std::string_view text, size_t limit) {
  const size_t n = text.size() < limit ? text.size() : limit;
  std::memcpy(g_name + at, text.data(), n);
  at += n;
}

}  // namespace

const char* FrameProcName(uint32_t frame, bool block_prefix) {
  g_name[0] = '\0';
  if (frame == 0) return g_name;
  const Item* receiver = FrameSlot(frame) + 1;
  const CallFrame& info = FrameInfo(frame);
  size_t at = 0;
  if (block_prefix && receiver->IsBlock()) {
    Append(at, "(b)", 3);
  } else if (receiver->IsArray()) {
    const uint16_t handle = IsObject(receiver);
    const char* cls = handle ? ClassNameOf(handle) : "obj";
    Append(at, cls ? cls : "", kMaxClassName);
    Append(at, ":", 1);
  }
  const DynSymbol* sym = info.lookup ? info.lookup : info.symbol;
  if (sym && sym->name) Append(at, sym->name, kMaxSymbolName);
  g_name[at] = '\0';
  return g_name;
}

void PROCNAME() { RetString(FrameProcName(CallerFrame(), true)); }

void PROCLINE() {
  const uint32_t frame = CallerFrame();
  RetLong(frame ? FrameInfo(frame).line : 0);
}

}  // namespace lv
