// The evaluation stack and the temporary-item area.
//
// Both are blocks of kStackItems items from the runtime heap. The stack
// grows upward from ReturnItem (item 0); functions may start while StackTop
// is at most StackLimit (item kStackItems - 1). Beside it lies the array of
// CallFrame records, one per stack item, so that a frame's bookkeeping is
// found by its slot index. The temporary area is used downward from its last
// item: statics and the items native code keeps between calls live there.
#include <cstring>

#include "platform/platform.h"
#include "rtl/error.h"
#include "vm/interp.h"
#include "vm/memory.h"
#include "vm/vm.h"

namespace lv {

VmRegisters g_vm;
EvalStack g_stack;
TempArea g_temp;
uintptr_t g_native_floor = 0;

namespace {
constexpr size_t kStackBytes = size_t(kStackItems) * sizeof(Item);
// Native stack kept free below the deepest interpreter level: room for a
// native function, the error handler and the fatal-error report.
constexpr size_t kNativeReserve = 256 * 1024;
}  // namespace

uint16_t StackInit() {
  // Without its blocks the start fails (status 1) instead of ending with a
  // fatal error in a runtime that is half made.
  auto* base = static_cast<Item*>(MemTryAllocZero(kStackBytes));
  auto* frames = static_cast<CallFrame*>(MemTryAllocZero(size_t(kStackItems) * sizeof(CallFrame)));
  auto* temp = static_cast<Item*>(MemTryAllocZero(kStackBytes));
  if (base == nullptr || frames == nullptr || temp == nullptr) {
    MemFree(base);
    MemFree(frames);
    MemFree(temp);
    return 1;
  }
  g_stack.base = base;
  g_stack.frames = frames;
  g_stack.top = g_stack.base;
  g_stack.limit = g_stack.base + (kStackItems - 1);
  g_temp.floor = temp;
  g_temp.top = g_temp.floor + (kStackItems - 1);
  g_temp.ptr = g_temp.top;
  g_temp.free_list = nullptr;
  StackCheck();
  g_vm.frame = 0;
  g_vm.block_locals = 0;
  g_stack.base[0].SetNil();
  NativeStackMark();
  return 0;
}

void NativeStackMark() {
  const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  const size_t available = platform::StackBytesAvailable();
  const size_t reserve = available > 2 * kNativeReserve ? kNativeReserve : available / 2;
  const size_t usable = available - reserve;
  g_native_floor = here > usable ? here - usable : 0;
}

void StackCheck() {
  if (g_stack.top > g_stack.limit || g_temp.ptr < g_temp.floor) ErrorFatal(kFatalStack);
}

void StackOverflow() { ErrorFatal(kFatalStack); }
void PushOverflow() { ErrorFatal(kFatalStack); }

Item* TempItemNew(const Item* value) {
  Item* item = g_temp.free_list;
  if (item != nullptr) {
    g_temp.free_list = item->v.ref;
  } else {
    if (g_temp.ptr == g_temp.floor) ErrorFatal(kFatalStack);
    item = g_temp.ptr--;
  }
  if (value != nullptr) {
    std::memcpy(static_cast<void*>(item), value, sizeof(Item));
  } else {
    item->SetNil();
  }
  return item;
}

void TempItemFree(Item* item) {
  if (item == nullptr) return;
  if (item == g_temp.ptr + 1) {
    item->SetNil();
    ++g_temp.ptr;
    return;
  }
  item->SetNil();
  item->v.ref = g_temp.free_list;
  g_temp.free_list = item;
}

}  // namespace lv
