// TPanel: a container that paints itself: a rectangle with an outer and
// an inner bevel and an optional caption, on which other controls stand.
// Its bevels shrink the area that aligned children are laid out in. A
// transparent panel shows its parent's background instead of its own.
#pragma once

#include <windows.h>

#include <cstdint>

#include "gui/controls/wincontrol.h"

namespace lv {

namespace Bevel {
inline constexpr uint8_t kNone = 0;
inline constexpr uint8_t kLowered = 1;
inline constexpr uint8_t kRaised = 2;
}  // namespace Bevel

class TPanel : public TWinControl {
 public:
  static constexpr const char* kClassName = "TPanel";

  void Init(TObject* owner) override;
  void RegisterMessages(uint16_t handle) override;
  void SetText(const char* text) override;
  void ParentColorChanged() override;
  void Paint(HDC dc) override;
  void AdjustClientRect(RECT* rect) override;
  LRESULT WMEraseBkgnd(WPARAM w, LPARAM l) override;

  // Each stores its value and repaints (without erasing) when it changed.
  void SetAlignment(uint8_t value);
  void SetBevelInner(uint8_t value);
  void SetBevelOuter(uint8_t value);
  void SetTransparent(bool flag);

  uint8_t alignment = 0;  // caption: 0 left, 1 right, 2 centred
  uint8_t bevel_inner = 0;
  uint8_t bevel_outer = 0;
  bool transparent = false;

 protected:
  ~TPanel() = default;
};

// Class function (xBase TPANEL).
void TPANEL();

}  // namespace lv
