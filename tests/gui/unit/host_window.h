// What the windowing tests share: a plain top-level window to parent
// controls to, a message pump that runs until a condition holds (or a
// generous limit passes, which fails the test), and code blocks made from
// macro text.
#pragma once

#include <doctest.h>
#include <windows.h>

#include <initializer_list>

#include "../../support/bmp_file.h"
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

namespace lv::test {

// The pixels of a window's client area as the screen shows them, read
// after the window has painted; optionally written to a .bmp file to look at.
class Snapshot {
 public:
  explicit Snapshot(HWND window, const char* save_as = nullptr) {
    UpdateWindow(window);
    PumpPending();
    RECT r{};
    GetClientRect(window, &r);
    width_ = r.right;
    height_ = r.bottom;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width_;
    info.bmiHeader.biHeight = -height_;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    HDC screen = GetDC(window);
    HDC memory = CreateCompatibleDC(screen);
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bits_ = static_cast<uint32_t*>(bits);
    HGDIOBJ old = SelectObject(memory, bitmap_);
    BitBlt(memory, 0, 0, width_, height_, screen, 0, 0, SRCCOPY);
    GdiFlush();
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(window, screen);
    if (save_as != nullptr) Save(save_as, info);
  }
  ~Snapshot() { DeleteObject(bitmap_); }
  Snapshot(const Snapshot&) = delete;
  Snapshot& operator=(const Snapshot&) = delete;
  [[nodiscard]] COLORREF At(int x, int y) const {
    uint32_t p = bits_[y * width_ + x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
  // Pixels of the colour inside the rectangle.
  [[nodiscard]] int Count(COLORREF color, int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1 && y < height_; ++y) {
      for (int x = x0; x < x1 && x < width_; ++x) n += At(x, y) == color ? 1 : 0;
    }
    return n;
  }

 private:
  void Save(const char* path, BITMAPINFO info) const {
    (void)WriteBmpFile(path, info.bmiHeader, bits_, DWORD(width_) * DWORD(height_) * 4);
  }

  int width_ = 0, height_ = 0;
  HBITMAP bitmap_ = nullptr;
  uint32_t* bits_ = nullptr;
};

}  // namespace lv::test
