// Labels, buttons and speed buttons in real windows: sizes, painting over
// the parent, clicks by the mouse and by Enter and space, the default-
// button look, the speed button's glyph, its size and its pressed state.
#include <doctest.h>
#include <windows.h>

#include <cstring>

#include "gui/buttons/buttons.h"
#include "gui/core/events.h"
#include "gui/graphics/pictures.h"
#include "host_window.h"
#include "vm/api.h"
#include "vm/memory.h"

namespace lv {
namespace {

using test::Block;
using test::PumpPending;

// No label here uses this colour, so counting its pixels tells where the panel shows through and
// where a label covers it.
constexpr COLORREF kFace = RGB(0, 128, 255);

// A window control on a host window, with its children shown.
struct Stage {
  // The host is declared before the panel and so is built first: its window must exist when the
  // panel takes it as owner window.
  Stage() : host(320, 200), panel(MakeBound<TWinControl>(nullptr)) {
    panel->owner_window = host.get();
    panel->SetBounds(0, 0, 320, 200);
    panel->brush->SetColor(int32_t(kFace));
  }
  // The panel is freed in the destructor's body, before the member host is destroyed, so it goes
  // while its host window still exists.
  ~Stage() { Free(panel); }
  // Pumping after the panel is shown lets the queued messages run, so that a snapshot taken next
  // sees painted controls.
  void Show() {
    panel->UpdateShowing();
    PumpPending();
  }
  test::HostWindow host;
  TWinControl* panel;
};

// Cargo stays empty until the first click, so a control that was never clicked counts as 0.
int32_t Clicks(const TControl* c) {
  return c->cargo != nullptr && c->cargo->IsNumeric() ? ItemLong(c->cargo) : 0;
}
// Every click runs this block with the control itself as o: the first finds NIL and stores 1,
// later ones add 1. Clicks() reads the number back.
constexpr const char* kCount = "{|o| o:Cargo := IIF(o:Cargo == NIL, 1, o:Cargo + 1)}";

// The expected size is measured with the label's own font, not written as fixed numbers, so the
// test doesn't depend on which font the system supplies.
TEST_CASE("a label sizes itself to its text, with 5 by 3 more for its border") {
  Stage stage;
  auto* label = MakeBound<TLabel>(stage.panel);
  CHECK(label->not_focus_stop);
  CHECK(!label->tab_stop);
  label->SetText("Hello, world");
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, label->font->GetHandle());
  RECT text = {0, 0, GetSystemMetrics(SM_CXSCREEN), 0};
  // DT_CALCRECT draws nothing; it writes the extent of the text into the rectangle, whose right
  // and bottom are then its width and height.
  DrawTextA(dc, "Hello, world", -1, &text, DT_CALCRECT | DT_EXPANDTABS);
  // The old font goes back before the DC is released, so the label's font isn't left selected in a
  // DC that the test no longer holds.
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  CHECK(label->width == text.right);
  CHECK(label->height == text.bottom);
  label->SendSetBounds(10, 20, 300, 90);  // the text's size wins
  CHECK(label->left == 10);
  CHECK(label->top == 20);
  CHECK(label->width == text.right);
  label->SetBorderStyle(1);
  CHECK(label->width == text.right + 5);
  CHECK(label->height == text.bottom + 3);
  label->SetAutoSize(false);
  label->SendSetBounds(10, 20, 300, 90);
  CHECK(label->width == 300);
  CHECK(label->height == 90);
}

TEST_CASE("a transparent label shows its parent's colour, an opaque one its own, with its text") {
  Stage stage;
  auto* clear = MakeBound<TLabel>(stage.panel);
  auto* opaque = MakeBound<TLabel>(stage.panel);
  clear->SetText("WWWW");
  opaque->SetText("WWWW");
  clear->SendSetBounds(10, 10, 0, 0);
  opaque->SendSetBounds(10, 60, 0, 0);
  opaque->SetTransparent(false);
  opaque->brush->SetColor(int32_t(RGB(255, 255, 0)));
  clear->font->SetColor(int32_t(RGB(255, 0, 0)));
  stage.Show();
  REQUIRE(clear->window != nullptr);
  // The picture is taken of the host, so both labels are seen together with the panel behind them.
  // Both hold the same text, so the clear label's size also serves to bound the opaque one.
  test::Snapshot shot(stage.host.get(), "labels.bmp");
  int w = clear->width, h = clear->height;
  CHECK(shot.Count(kFace, 10, 10, 10 + w, 10 + h) > w * h / 2);    // the parent shows through
  CHECK(shot.Count(RGB(255, 0, 0), 10, 10, 10 + w, 10 + h) > 10);  // red text
  CHECK(shot.Count(RGB(255, 255, 0), 10, 60, 10 + w, 60 + h) > w * h / 2);
  CHECK(shot.Count(kFace, 10, 60, 10 + w, 60 + h) == 0);
}

TEST_CASE("a button clicks for the mouse, Enter and space, and looks like the default while focused") {
  Stage stage;
  auto* button = MakeBound<TButton>(stage.panel);
  auto* other = MakeBound<TButton>(stage.panel);
  CHECK(button->width == 70);
  CHECK(button->height == 24);
  CHECK(button->tab_stop);
  CHECK(button->tab_keys == 30);
  button->SetText("&OK");
  other->SendSetBounds(100, 0, 70, 24);
  Block count(kCount);
  (void)SetEventBlock(button->on_click, count.get());
  stage.Show();
  REQUIRE(button->window != nullptr);
  char klass[32] = {};
  GetClassNameA(button->window, klass, sizeof klass);
  CHECK(std::strcmp(klass, "Button") == 0);

  // The point 5, 5 is in client coordinates and well inside the 70 by 24 button; a release outside
  // it would not click.
  PostMessageA(button->window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  PostMessageA(button->window, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  PumpPending();
  CHECK(Clicks(button) == 1);

  SetFocus(button->window);
  PumpPending();
  // The low four bits of a button's style hold its type; alignment and multiline bits lie above
  // them and must be masked off before comparing.
  CHECK((GetWindowLongA(button->window, GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON);
  for (WPARAM key : {WPARAM(VK_RETURN), WPARAM(VK_SPACE)}) {
    int32_t before = Clicks(button);
    PostMessageA(button->window, WM_KEYDOWN, key, 0);
    PumpPending();  // the key down and the character it makes
    // The key down alone must not click; the click comes with the key up, so a held key can't fire
    // the button repeatedly.
    CHECK(Clicks(button) == before);
    PostMessageA(button->window, WM_KEYUP, key, 0);
    PumpPending();
    CHECK(Clicks(button) == before + 1);
  }
  CHECK(Clicks(button) == 3);  // once for each key
  SetFocus(other->window);
  PumpPending();
  CHECK((GetWindowLongA(button->window, GWL_STYLE) & 0x0F) == BS_PUSHBUTTON);
  CHECK((GetWindowLongA(other->window, GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON);

  // Alignment and word wrap recreate the window with their styles.
  button->SetAlignment(0);
  // The handle is read from the button again after each setter, because the one from before went
  // with the old window.
  CHECK((GetWindowLongA(button->window, GWL_STYLE) & BS_LEFT) == BS_LEFT);
  button->SetWordWrap(true);
  CHECK((GetWindowLongA(button->window, GWL_STYLE) & BS_MULTILINE) != 0);
  char* caption = button->GetText();
  CHECK(std::strcmp(caption, "&OK") == 0);
  // GetText hands over a buffer of its own, which the caller has to free.
  MemFree(caption);
}

TEST_CASE("a speed button takes its glyph's size and draws it, transparent, pressed while held") {
  Stage stage;
  auto* speed = MakeBound<TSpeedButton>(stage.panel);
  CHECK(speed->Is(Family::kSpeedButton));
  CHECK(speed->width == 20);
  CHECK(speed->height == 20);
  speed->SetText("never");
  char* caption = speed->GetText();
  CHECK(caption[0] == '\0');
  MemFree(caption);
  speed->glyph->bitmap->LoadFromFile("gui_pictures/colors.bmp");
  // The glyph is 8 by 4 pixels and the button adds 5 each way, which gives 13 by 9. The icon below
  // follows the same rule: 32 + 5 = 37.
  CHECK(speed->width == 8 + 5);
  CHECK(speed->height == 4 + 5);
  speed->glyph->icon->LoadFromFile("gui_pictures/icons.ico");
  CHECK(speed->width == 37);
  CHECK(speed->height == 37);
  // A picture loaded later replaces the earlier one, so the size falls back from 37 to 13. The 100
  // by 100 asked for next is ignored, while the position is taken.
  speed->glyph->bitmap->LoadFromFile("gui_pictures/colors.bmp");
  speed->SendSetBounds(20, 30, 100, 100);
  CHECK(speed->width == 13);
  CHECK(speed->left == 20);
  Block count(kCount);
  (void)SetEventBlock(speed->on_click, count.get());
  stage.Show();
  REQUIRE(speed->window != nullptr);
  {
    test::Snapshot shot(speed->window, "speed_button.bmp");
    // With the glyph's corner at 2, 2, this point is glyph pixel 1, 0, and 7, 5 below is glyph
    // pixel 5, 3.
    CHECK(shot.At(3, 2) == RGB(255, 0, 0));  // the glyph at 2, 2
    CHECK(shot.At(7, 5) == RGB(0, 0, 255));
    CHECK(shot.At(2, 2) != RGB(128, 128, 0));  // olive is transparent
  }
  PostMessageA(speed->window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
  PumpPending();
  CHECK(speed->pressed_look);
  {
    test::Snapshot shot(speed->window);
    // The same glyph pixel that was at 3, 2 before the press.
    CHECK(shot.At(4, 3) == RGB(255, 0, 0));  // one pixel right and down
  }
  // As a 16-bit word -5 is 65531; read back as a signed word it is a point left of the button. The
  // mouse button is still held, so only the pressed look goes.
  PostMessageA(speed->window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(uint16_t(-5), 4));
  PumpPending();
  CHECK(!speed->pressed_look);  // outside
  PostMessageA(speed->window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(6, 6));
  PumpPending();
  CHECK(speed->pressed_look);
  PostMessageA(speed->window, WM_LBUTTONUP, 0, MAKELPARAM(6, 6));
  PumpPending();
  CHECK(!speed->pressed_look);
  // Leaving and coming back with the button held neither loses the click nor adds one; only the
  // release inside counts.
  CHECK(Clicks(speed) == 1);
  SetFocus(speed->window);
  PostMessageA(speed->window, WM_KEYDOWN, VK_SPACE, 0);
  PumpPending();
  CHECK(speed->pressed_look);
  PostMessageA(speed->window, WM_KEYUP, VK_SPACE, 0);
  PumpPending();
  CHECK(!speed->pressed_look);
  // Disabled: the glyph embossed in the shadow colour.
  speed->SetEnabled(false);
  PumpPending();
  test::Snapshot shot(speed->window, "speed_disabled.bmp");
  CHECK(shot.At(4, 3) == GetSysColor(COLOR_BTNSHADOW));
  // This item still holds the glyph's script object after the button is freed, so the last check
  // can ask whether a native object remains behind it.
  TempItem glyph_object(speed->glyph->bound);
  TempItem self(speed->bound);
  CHECK(ItemNode(test::Send(self.get(), "GLYPH")) == ItemNode(glyph_object.get()));
  Free(speed);
  CHECK(GuiObjectOf(glyph_object.get()) == nullptr);  // the glyph went with it
}

}  // namespace
}  // namespace lv
