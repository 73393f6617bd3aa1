// Natives of the entry-field test: text put on the clipboard, so that a
// real Ctrl+V pastes it; the focus moved by the system itself.
#include <windows.h>

#include <cstring>

#include "vm/api.h"

namespace lv {

// (cText) -> lDone: the clipboard holds cText as its only text.
void EditTestClipboard() {
  const char* text = ParamStr(1);
  size_t n = text != nullptr ? std::strlen(text) : 0;
  if (!OpenClipboard(nullptr)) return RetLogical(0);
  EmptyClipboard();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, n + 1);
  bool done = false;
  if (block != nullptr) {
    auto* bytes = static_cast<char*>(GlobalLock(block));
    if (n != 0) std::memcpy(bytes, text, n);
    bytes[n] = '\0';
    GlobalUnlock(block);
    done = SetClipboardData(CF_TEXT, block) != nullptr;
    if (!done) GlobalFree(block);
  }
  CloseClipboard();
  RetLogical(done ? 1 : 0);
}

}  // namespace lv

namespace lv {

// () -> lIdle: no key and no posted message (the characters that keys
// become) waits in the thread's queue. Typed keys are in the queue as soon
// as they are sent, so that waiting for this after them waits until every
// one has been handled. Timer and paint messages do not count: the caret
// blinks on.
void EditTestIdle() { RetLogical(HIWORD(GetQueueStatus(QS_KEY | QS_POSTMESSAGE)) == 0 ? 1 : 0); }

// (nWindow): the system's own SetFocus on a window, as when the focus moves
// without a control asking for it (no CanExit is asked before it).
void EditTestFocusWindow() { SetFocus(reinterpret_cast<HWND>(uintptr_t(ParamDouble(1)))); }

}  // namespace lv
