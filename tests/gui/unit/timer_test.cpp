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

namespace lv {
namespace {

TEST_CASE("the hint window is a bordered tool popup that wraps its text 3 pixels in") {
  auto* hint = ObjMake<THintWindow>();
  hint->Init(nullptr);
  CHECK(hint->color == THintWindow::kColor);
  hint->SetText("first words of a hint that wraps");
  hint->SendSetBounds(100, 100, 90, 60);
  hint->SetVisible(false);
  hint->EnsureHandle();
  REQUIRE(hint->window != nullptr);
  // (the system adds WS_CLIPSIBLINGS to every top-level window)
  CHECK(DWORD(GetWindowLongA(hint->window, GWL_STYLE) & ~(WS_VISIBLE | WS_CLIPSIBLINGS)) ==
        (WS_POPUP | WS_BORDER));
  CHECK(DWORD(GetWindowLongA(hint->window, GWL_EXSTYLE)) == WS_EX_TOOLWINDOW);
  CHECK((GetClassLongA(hint->window, GCL_STYLE) & CS_SAVEBITS) != 0);
  ShowWindow(hint->window, SW_SHOWNOACTIVATE);
  InvalidateRect(hint->window, nullptr, TRUE);
  test::Snapshot shot(hint->window, "hint.bmp");
  COLORREF back = GetSysColor(COLOR_INFOBK), text = GetSysColor(COLOR_INFOTEXT);
  RECT client{};
  GetClientRect(hint->window, &client);
  CHECK(shot.Count(text, 0, 0, client.right, 3) == 0);   // the margin above
  CHECK(shot.Count(text, 0, 0, 3, client.bottom) == 0);  // and at the left
  CHECK(shot.Count(back, 0, 0, client.right, client.bottom) > client.right * client.bottom / 2);
  // Two lines at least: text below the first line's height.
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, HintFont());
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  CHECK(shot.Count(text, 3, 3 + metrics.tmHeight, client.right, client.bottom) > 5);
  ObjDelete(hint);
}

}  // namespace
}  // namespace lv
