// Small window controls: progress bars, images and scroll bars.
//
// TProgressBar wraps the common-controls progress bar: a range, a
// position, an orientation and a smooth look. No check keeps Min below
// Max or Position inside the range; the system control clamps what it
// shows.
//
// TImage shows the TPicture it owns (bitmap, icon, JPEG or GIF) on its
// parent's background, sized to the picture while AutoSize is on, else
// centred or stretched inside its bounds by the picture's own rules.
//
// TScrollBar is a stand-alone system scroll bar whose position is kept
// within Min .. Max - LargeChange + 1 by every setter and by scrolling.
// Each scroll code reaching it calls the native scroll callback (the
// grid's), then OnScroll, whether or not the position changed.
#pragma once

#include <windows.h>

#include <cstdint>

#include "gui/controls/wincontrol.h"

namespace lv {

class TPicture;
class TScrollBar;

class TProgressBar : public TWinControl {
 public:
  static constexpr const char* kClassName = "TProgressBar";

  void Init(TObject* owner) override;
  void RegisterMessages(uint16_t handle) override;
  void CreateParams(lv::CreateParams* params) override;
  void CreateWnd() override;

  void SetMax(int32_t value);
  void SetMin(int32_t value);
  void SetOrientation(uint8_t value);  // a change recreates the window and swaps width and height
  void SetPosition(int32_t value);
  void SetSmooth(bool flag);  // a change recreates the window

  int32_t max = 100;
  int32_t min = 0;
  uint8_t orientation = 0;  // 0 horizontal, 1 vertical
  int32_t position = 0;
  bool smooth = false;

 protected:
  ~TProgressBar() = default;

 private:
  void SendRange();
};

class TImage : public TWinControl {
 public:
  static constexpr const char* kClassName = "TImage";

  void Init(TObject* owner) override;
  void Destroy() override;
  void RegisterMessages(uint16_t handle) override;
  void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) override;
  void Paint(HDC dc) override;
  LRESULT WMEraseBkgnd(WPARAM w, LPARAM l) override;

  void SetAutoSize(bool flag);
  void SetCenter(bool flag);
  void SetMonochrome(bool flag);
  void SetStretch(bool flag);

  bool auto_size = true;
  bool center = false;
  bool monochrome = false;
  bool stretch = false;
  TPicture* picture = nullptr;  // owned; null only while the image is destroyed

 protected:
  ~TImage() = default;
};

// Called after every scroll code with the callback's user data.
using ScrollCallback = void (*)(void* data, TScrollBar* bar, int32_t code);

class TScrollBar : public TWinControl {
 public:
  static constexpr const char* kClassName = "TScrollBar";

  void Init(TObject* owner) override;
  void Destroy() override;
  void RegisterMessages(uint16_t handle) override;
  void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) override;
  void CreateParams(lv::CreateParams* params) override;
  void CreateWnd() override;
  LRESULT WMHScroll(WPARAM w, LPARAM l) override;
  LRESULT WMVScroll(WPARAM w, LPARAM l) override;

  // The grid drives its bars through these, the same as the xBase setters.
  void SetKind(uint8_t value);
  void SetMax(int32_t value);
  void SetMin(int32_t value);
  void SetPosition(int32_t value);
  void SetLargeChange(int32_t value);
  void SetSmallChange(int32_t value) { small_change = value; }
  // One scroll code (SB_LINEUP .. SB_ENDSCROLL): moves the position, then
  // the callback and OnScroll.
  void Scroll(int32_t code);

  uint8_t kind = 0;  // 0 horizontal, 1 vertical
  int32_t large_change = 1;
  int32_t max = 100;
  int32_t min = 1;
  ScrollCallback scroll_callback = nullptr;
  int32_t position = 1;
  int32_t small_change = 1;
  Item* on_scroll = nullptr;
  void* scroll_data = nullptr;

 protected:
  ~TScrollBar() = default;

 private:
  [[nodiscard]] int32_t Highest() const { return max - large_change + 1; }
  void SendInfo(UINT mask);
};

// Native setters of the built-in dialogs and the grid.
void ProgressBarSetMax(TProgressBar* bar, int32_t value);
void ProgressBarSetPosition(TProgressBar* bar, int32_t value);
void ScrollBarSetKind(TScrollBar* bar, uint8_t value);
void ScrollBarSetMax(TScrollBar* bar, int32_t value);
void ScrollBarSetMin(TScrollBar* bar, int32_t value);
void ScrollBarSetPosition(TScrollBar* bar, int32_t value);
void ScrollBarScroll(TScrollBar* bar, int32_t code);

// Loads the common controls' window classes once per process.
void InitCommonControlsOnce();

// Class functions (xBase TPROGRESSBAR, TIMAGE, TSCROLLBAR).
void TPROGRESSBAR();
void TIMAGE();
void TSCROLLBAR();

}  // namespace lv
