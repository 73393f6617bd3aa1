// What the windowing tests share: a plain top-level window to parent
// controls to, a message pump that runs until a condition holds (or a
// generous limit passes, which fails the test), and code blocks made from
// macro text.
#pragma once

#include <doctest.h>
#include <windows.h>

#include <initializer_list>

#include "vm/api.h"

namespace lv::test {

// A visible top-level window of the system's own class, destroyed by its scope.
class HostWindow {
 public:
  HostWindow(int width, int height) {
    window_ = CreateWindowExA(0, "STATIC", "host", WS_POPUP | WS_VISIBLE, 40, 40, width, height, nullptr,
                              nullptr, GetModuleHandleA(nullptr), nullptr);
  }
  ~HostWindow() { DestroyWindow(window_); }
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;
  [[nodiscard]] HWND get() const { return window_; }

 private:
  HWND window_;
};

// Pumps messages until `done()` holds; false when it still does not after
// 20 seconds (the limit only stops a broken test; no test waits for it).
template <class F>
bool PumpUntil(F done) {
  DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > 20000) return false;
    MSG msg;
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    } else {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
  }
  return true;
}

// Drains the messages already queued.
inline void PumpPending() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// A code block (or any value) from macro text, held by its scope.
class Block {
 public:
  explicit Block(const char* text) {
    REQUIRE(MacroEvaluate(text) == 0);
    item_ = TempItemNew(ReturnItem());
    ReturnItem()->SetNil();
  }
  ~Block() { TempItemFree(item_); }
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;
  [[nodiscard]] const Item* get() const { return item_; }

 private:
  Item* item_ = nullptr;
};

// A message sent to an object with its arguments; answers the result
// (left in ReturnItem).
inline const Item* Send(const Item* object, const char* message,
                        std::initializer_list<const Item*> arguments = {}) {
  PushSymbol(SymbolFind(message));
  PushItem(object);
  for (const Item* a : arguments) PushItem(a);
  (void)VmSendFromC(uint16_t(arguments.size()));
  return ReturnItem();
}

}  // namespace lv::test
