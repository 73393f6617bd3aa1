// TPreview: a window control that shows the printer's recorded pages one
// at a time, as a white sheet with a black shadow on a grey ground, in
// three zoom modes, with scroll bars, keyboard paging, wheel scrolling,
// dragging with the mouse and zooming by double-clicking the sheet. The
// sheet is a TPreviewPanel, which plays the page's metafile scaled to its
// size.
//
// Ownership: the preview owns its panel and the two shadow strips (child
// controls, destroyed with it) and its two event blocks. It reads the
// printer's pages through g_printer on every paint and keeps no metafile;
// it adds itself to the printer's previews list at Init and removes itself
// at Destroy, and a printer that goes forgets the list.
#pragma once

#include <cstdint>

#include "gui/controls/wincontrol.h"

namespace lv {

class TPrinter;

namespace Zoom {
inline constexpr uint8_t kFullSize = 0;  // the whole sheet inside 50-pixel margins
inline constexpr uint8_t kNormal = 1;    // the sheet 100 pixels narrower than the preview
inline constexpr uint8_t kZoom = 2;      // 1.5 times normal (twice for a landscape page)
}  // namespace Zoom

class TPreviewPanel : public TWinControl {
 public:
  static constexpr const char* kClassName = "TPreviewPanel";

  void Init(TObject* owner) override;
  void CreateParams(lv::CreateParams* params) override;
  void Paint(HDC dc) override;

  int32_t page = 1;  // 1-based; beyond the recorded pages it shows nothing

 protected:
  ~TPreviewPanel() = default;
};

class TPreview : public TWinControl {
 public:
  static constexpr const char* kClassName = "TPreview";

  void Init(TObject* owner) override;
  void Destroy() override;
  void RegisterMessages(uint16_t handle) override;
  void CreateParams(lv::CreateParams* params) override;
  void CreateWnd() override;
  LRESULT WMHScroll(WPARAM w, LPARAM l) override;
  LRESULT WMKeyDown(WPARAM w, LPARAM l) override;
  LRESULT WMSize(WPARAM w, LPARAM l) override;
  LRESULT WMVScroll(WPARAM w, LPARAM l) override;

  // To the origin, laid out, on page 1 (the printer's Preview).
  void ResetPreview();
  // Shows page n when 1 <= n <= the recorded pages, then fires OnPageChanged.
  void SetPreviewPage(int32_t n);
  // Places the sheet and its shadows for the zoom mode and scroll position.
  void PreviewLayout();
  void SetZoom(uint8_t mode);  // the View messages: nothing when already in it
  // A double-click on the sheet: one mode in (+1, from full size and
  // normal) or out (-1, from normal and zoom), then OnZoomChanged.
  void ZoomStep(int delta);
  [[nodiscard]] int32_t Pages() const;
  [[nodiscard]] int32_t Page() const { return panel != nullptr ? panel->page : 0; }

  // One scroll step, as the scroll bars, keys, wheel and drag move.
  enum class Step : uint8_t { kLineBack, kLineForward, kPageBack, kPageForward };
  void ScrollX(Step step);
  void ScrollY(Step step);

  TPreviewPanel* panel = nullptr;
  int32_t scroll_x = 1;  // pixels, at least 1
  int32_t scroll_y = 1;
  TWinControl* shadow_right = nullptr;
  TWinControl* shadow_bottom = nullptr;
  uint8_t zoom = Zoom::kNormal;
  Item* on_page_changed = nullptr;
  Item* on_zoom_changed = nullptr;
  POINT last_mouse{};  // screen coordinates, for dragging

 protected:
  ~TPreview() = default;
};

// What the printer asks of the previews that show its pages: Preview turns
// each to page 1 at the origin; BeginDoc, which discards the pages, turns
// each back to page 1 without an event; Destroy leaves them without printer.
void ResetPreviews(TPrinter& printer);
void ForgetPages(TPrinter& printer);
void DetachPreviews(TPrinter& printer);

// Class function (xBase TPREVIEW): a new preview on each call.
void TPREVIEW();

}  // namespace lv
