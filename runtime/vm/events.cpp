// The runtime event layer, the idle step, the service dispatcher and the
// running of SET KEY blocks.
//
// Listeners register a callback with an event mask; a broadcast calls
// every listener whose mask shares a bit with the code. Only the idle
// notification (8192) is broadcast; posted events (start and stop phases,
// the sorter's steps) reach no receiver. IdleProcess runs at the head of
// every xBase loop and in the long loops of the database engine, so it must
// stay cheap when nothing is due: while the only idle listeners are the
// collector and the empty one, and no idle hook is installed, the step is
// the collector's own test of whether a collection is due.
#include "rtl/console.h"
#include "rtl/settings.h"
#include "rtl/text.h"
#include "vm/api.h"
#include "vm/gc.h"
#include "vm/interp.h"
#include "vm/memory.h"

namespace lv {

namespace {

constexpr uint16_t kListenerGrowth = 16;
constexpr uint16_t kIdleHooks = 4;
constexpr uint16_t kServiceCount = 13;
constexpr uint16_t kEventLayerMask = 8193;

namespace Service {
constexpr uint16_t kIdleHooks = 4;
}  // namespace Service

EventListener* g_listeners = nullptr;
uint16_t g_listener_count = 0;
uint16_t g_listener_capacity = 0;
void (*g_idle_hooks[kIdleHooks])() = {};
bool g_cancel = true;

void NoListener(EventListener*) {}
void NoCallback() {}
void NoSetHook(const Item*) {}

// Value hook of the cancel setting: answers the flag, stores a logical.
void CancelHook(const Item* value) {
  const bool old = g_cancel;
  if (value != nullptr && value->IsLogical()) g_cancel = value->v.logical != 0;
  ReturnItem()->SetLogical(old);
}

void Reserve() {
  if (g_listener_count < g_listener_capacity) return;
  g_listener_capacity = uint16_t(g_listener_capacity + kListenerGrowth);
  g_listeners = static_cast<EventListener*>(
      MemRealloc(g_listeners, size_t(g_listener_capacity) * sizeof(EventListener)));
}

}  // namespace

// Idle hooks installed, and idle listeners other than the collector and the
// empty listener: while 0, an idle step does something only when a
// collection is due. (No idle hook has an installer in this system.)
uint16_t g_idle_others = 0;

uint16_t EventsInit() {
  SetInstallValueHook(SetId::kCancel, &CancelHook);
  SetInstallValueHook(SetId::kDebug, &NoSetHook);
  SetInstallValueHook(SetId::kTypeAhead, &NoSetHook);
  SetInstallValueHook(SetId::kScrollBreak, &NoSetHook);
  ServiceRequest(8, &NoCallback, 1);
  ServiceRequest(7, &NoCallback, 1);
  EventAdd(&NoListener, kEventLayerMask);
  return 0;
}

uint16_t EventsFree(uint16_t code) {
  MemFree(g_listeners);
  g_listeners = nullptr;
  g_listener_count = 0;
  g_listener_capacity = 0;
  g_idle_others = 0;
  return code;
}

uint16_t EventAdd(EventCallback callback, uint16_t mask) {
  Reserve();
  if (callback == nullptr) return g_listener_count;
  g_listeners[g_listener_count++] = EventListener{callback, mask};
  if ((mask & RuntimeEvent::kIdle) != 0 && callback != &NoListener && callback != &GcIdleListener)
    ++g_idle_others;
  return g_listener_count;
}

uint16_t EventBroadcast(uint16_t code) {
  uint16_t called = 0;
  for (uint16_t i = 0; i < g_listener_count; ++i) {
    EventListener* listener = g_listeners + i;
    if ((listener->mask & code) == 0) continue;
    ++called;
    if (listener->callback != &NoListener) listener->callback(listener);
  }
  return called;
}

void EventPost(uint16_t, int16_t) {}

void IdleProcess() {
  if (g_idle_others == 0 && !GcDue()) return;
  ServiceRequest(Service::kIdleHooks, nullptr, 0);
  EventBroadcast(RuntimeEvent::kIdle);
}

uint16_t ServiceRequest(uint16_t request, void (*)(), uint32_t) {
  if (request > kServiceCount) return 0xFFFF;
  if (request == Service::kIdleHooks) {
    for (auto hook : g_idle_hooks)
      if (hook != nullptr) hook();
  }
  return 0;
}

// SET CANCEL's native form: the cancel hook with logical parameter 1.
void CancelSetting() {
  const Item* value = ParamCount() >= 1 ? ParamGet(1) : nullptr;
  CancelHook(value);
}

bool KeyBlockRun(int32_t key, bool run) {
  if (key == 0) return false;
  const Item* block = KeyBlockFor(key);
  if (block == nullptr) return false;
  if (!run) return true;
  const uint32_t caller = CallStackFrame(1);
  TempItem name;
  StringNew(name.get(), FrameProcName(caller, false));
  PushSymbol(g_sym_eval);
  PushItem(block);
  PushItem(name.get());
  PushLong(caller != 0 ? FrameInfo(caller).line : 0);
  PushString("");
  if (VmCallFrame(3) != 0) return true;
  const Item* answer = ReturnItem();
  return !(answer->IsLogical() && answer->v.logical != 0);
}

}  // namespace lv
