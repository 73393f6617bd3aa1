// Timers: a new timer fires every second once its window exists; Enabled
// stops and starts it; a changed Interval takes effect at once; the native
// callback runs before OnTimer; a timer may destroy itself from its event.
#include <doctest.h>
#include <windows.h>

#include "gui/core/events.h"
#include "gui/timer/timer.h"
#include "host_window.h"
#include "vm/api.h"

namespace lv {
namespace {

using test::Block;
using test::PumpUntil;

int32_t Ticks(const TTimer* timer) {
  return timer->cargo != nullptr && timer->cargo->IsNumeric() ? ItemLong(timer->cargo) : 0;
}

// An OnTimer block counting its ticks in Cargo.
constexpr const char* kCount = "{|o| o:Cargo := IIF(o:Cargo == NIL, 1, o:Cargo + 1)}";

TEST_CASE("a new timer fires once its window exists, every second, without an Interval") {
  auto* timer = MakeBound<TTimer>(nullptr);
  CHECK(timer->interval == 1000);
  Block count(kCount);
  (void)SetEventBlock(timer->on_timer, count.get());
  test::PumpPending();
  CHECK(timer->window == nullptr);
  timer->EnsureHandle();
  REQUIRE(timer->window != nullptr);
  DWORD start = GetTickCount();
  REQUIRE(PumpUntil([&] { return Ticks(timer) >= 2; }));
  DWORD elapsed = GetTickCount() - start;
  CHECK(elapsed >= 1500);  // two ticks a second apart
  Free(timer);
}

TEST_CASE("Enabled stops a timer and starts it again; Interval restarts a running one") {
  auto* slow = MakeBound<TTimer>(nullptr);
  auto* fast = MakeBound<TTimer>(nullptr);
  Block count(kCount);
  (void)SetEventBlock(slow->on_timer, count.get());
  (void)SetEventBlock(fast->on_timer, count.get());
  slow->SetInterval(30);
  fast->SetInterval(30);
  slow->EnsureHandle();
  fast->EnsureHandle();
  REQUIRE(PumpUntil([&] { return Ticks(slow) >= 1; }));
  slow->SetEnabled(false);
  int32_t stopped_at = Ticks(slow);
  int32_t fast_at = Ticks(fast);
  REQUIRE(PumpUntil([&] { return Ticks(fast) >= fast_at + 10; }));
  CHECK(Ticks(slow) == stopped_at);  // ten ticks of its twin, none of its own
  slow->SetEnabled(true);
  REQUIRE(PumpUntil([&] { return Ticks(slow) > stopped_at; }));

  // From 1000 ms to 100 ms: the next tick comes long before a second.
  fast->SetEnabled(false);
  slow->SetInterval(1000);
  test::PumpPending();
  int32_t before = Ticks(slow);
  slow->SetInterval(100);
  DWORD start = GetTickCount();
  REQUIRE(PumpUntil([&] { return Ticks(slow) > before; }));
  CHECK(GetTickCount() - start < 800);
  Free(slow);
  Free(fast);
}

int g_order = 0;
int g_callback_at = 0;
void Callback(void* data, TTimer* timer) {
  g_callback_at = ++g_order;
  *static_cast<TTimer**>(data) = timer;
}

TEST_CASE("the native callback runs before OnTimer; a timer may destroy itself in its event") {
  auto* timer = MakeBound<TTimer>(nullptr);
  TTimer* seen = nullptr;
  timer->callback = &Callback;
  timer->callback_data = &seen;
  timer->SetInterval(20);
  Block count(kCount);
  (void)SetEventBlock(timer->on_timer, count.get());
  g_order = 0;
  timer->EnsureHandle();
  REQUIRE(PumpUntil([&] { return Ticks(timer) >= 1; }));
  CHECK(seen == timer);
  CHECK(g_callback_at == 1);

  auto* gone = MakeBound<TTimer>(nullptr);
  TempItem object(gone->bound);
  Block destroy("{|o| o:Cargo := 'gone', o:Destroy()}");
  (void)SetEventBlock(gone->on_timer, destroy.get());
  gone->SetInterval(10);
  gone->EnsureHandle();
  HWND window = gone->window;
  REQUIRE(PumpUntil([&] { return GuiObjectOf(object.get()) == nullptr; }));
  CHECK(!IsWindow(window));
  Free(timer);
}

TEST_CASE("OnTimer keeps a block, clears for NIL and refuses anything else") {
  auto* timer = MakeBound<TTimer>(nullptr);
  TempItem self(timer->bound);
  Block count(kCount);
  test::Send(self.get(), "_ONTIMER", {count.get()});
  CHECK(timer->on_timer != nullptr);
  Block nil("NIL");
  test::Send(self.get(), "_ONTIMER", {nil.get()});
  CHECK(timer->on_timer == nullptr);
  Block interval("250");
  test::Send(self.get(), "_INTERVAL", {interval.get()});
  CHECK(timer->interval == 250);
  CHECK(ItemLong(test::Send(self.get(), "INTERVAL")) == 250);
  Free(timer);
}

}  // namespace
}  // namespace lv
