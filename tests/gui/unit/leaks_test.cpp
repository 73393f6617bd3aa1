// Pictures, menus, labels, buttons, speed buttons and timers made and
// destroyed 500 times leave the allocator's bytes, the temporary items and
// the GDI and menu handles where they were.
#include <doctest.h>
#include <windows.h>

#include <vector>

#include "gui/buttons/buttons.h"
#include "gui/graphics/pictures.h"
#include "gui/menus/menu.h"
#include "gui/timer/timer.h"
#include "host_window.h"
#include "vm/api.h"
#include "vm/gc.h"
#include "vm/memory.h"
#include "vm/vm.h"

namespace lv {
namespace {

// Runs a full round of making and freeing pictures, a menu and controls 500 times, then compares
// allocator bytes and temporary items with a baseline taken after one warm-up round. Temporary
// items in use are the slots handed out so far less those on the free list, which is chained
// through v.ref. A sample of native handles is also kept, to check that each is dead at the end.
int32_t TempsInUse() {
  auto in_use = int32_t(g_temp.top - g_temp.ptr);
  for (const Item* free = g_temp.free_list; free != nullptr; free = free->v.ref) --in_use;
  return in_use;
}

uint32_t BytesAfterCollection() {
  // Garbage awaiting collection would otherwise count as bytes in use and blur the comparison.
  GcForce();
  return MemBytesInUse();
}

TEST_CASE("pictures, menus and buttons made and destroyed 500 times give everything back") {
  test::HostWindow host(200, 100);
  auto* panel = MakeBound<TWinControl>(nullptr);
  panel->owner_window = host.get();
  panel->SetBounds(0, 0, 200, 100);
  // Made once outside the rounds, so they belong to the baseline and not to what a round must give
  // back.
  test::Block caption("'&Open'"), hint("'Open|Opens a file'"), action("{|o| NIL}"), key("'O'"),
      bitmap_file("'gui_pictures/colors.bmp'"), yes(".T."), no(".F.");
  std::vector<HGDIOBJ> gone_bitmaps;
  std::vector<HMENU> gone_menus;
  std::vector<HICON> gone_icons;
  // One complete life of every object; keep says whether its native handles are recorded for the
  // final check.
  auto round = [&](bool keep) {
    auto* picture = MakeBound<TPicture>(nullptr);
    picture->jpeg->LoadFromFile("gui_pictures/colors.jpg");
    picture->icon->LoadFromFile("gui_pictures/icons.ico");
    // Read while the picture still lives, since Free(picture) takes the icon object with it.
    HICON icon = picture->icon->icon;
    picture->gif->LoadFromFile("gui_pictures/colors.gif");
    picture->bitmap->LoadFromFile("gui_pictures/colors.bmp");
    HGDIOBJ bitmap = picture->bitmap->bitmap;
    Free(picture);

    auto* menu = MakeBound<TMainMenu>(nullptr);
    // Holds the menu's xBase object until the round ends, beyond Free(menu).
    TempItem object(menu->bound);
    test::Send(object.get(), "BEGINMENU");
    test::Send(object.get(), "MENUITEM", {caption.get()});
    test::Send(object.get(), "BEGINMENU");
    test::Block nil("NIL");
    test::Send(object.get(), "MENUITEM",
               {caption.get(), hint.get(), action.get(), yes.get(), no.get(), nil.get(), no.get(), yes.get(),
                no.get(), key.get(), bitmap_file.get()});
    test::Send(object.get(), "SEPARATOR");
    test::Send(object.get(), "ENDMENU");
    test::Send(object.get(), "ENDMENU");
    HMENU handle = menu->handle;
    // Items are numbered in order of creation after the root, so "Open" in the bar is 2 and the
    // one in the submenu, which carries the bitmap, is 3.
    HGDIOBJ item_bitmap = menu->ItemOfHandle(3) != nullptr ? menu->ItemOfHandle(3)->bitmap : nullptr;
    REQUIRE(item_bitmap != nullptr);
    Free(menu);

    auto* label = MakeBound<TLabel>(panel);
    label->SetText("a label");
    auto* button = MakeBound<TButton>(panel);
    auto* speed = MakeBound<TSpeedButton>(panel);
    speed->glyph->bitmap->LoadFromFile("gui_pictures/colors.bmp");
    auto* timer = MakeBound<TTimer>(panel);
    panel->UpdateShowing();
    // Freed one by one, so the long-lived panel enters the next round without children.
    Free(label);
    Free(button);
    Free(speed);
    Free(timer);
    if (keep) {
      gone_bitmaps.push_back(bitmap);
      if (item_bitmap != nullptr) gone_bitmaps.push_back(item_bitmap);
      gone_menus.push_back(handle);
      gone_icons.push_back(icon);
    }
  };
  round(false);  // classes made, symbols found, caches filled
  test::PumpPending();
  uint32_t bytes = BytesAfterCollection();
  int32_t temps = TempsInUse();
  // Every fiftieth round is recorded, ten in all (0, 50, up to 450), each adding two bitmaps, a
  // menu and an icon.
  for (int i = 0; i < 500; ++i) round(i % 50 == 0);
  test::PumpPending();
  CHECK(BytesAfterCollection() == bytes);
  CHECK(TempsInUse() == temps);
  // Guards against empty samples, with which the loops below would pass without checking anything.
  REQUIRE(gone_bitmaps.size() >= 10);
  for (HGDIOBJ b : gone_bitmaps) CHECK(GetObjectType(b) == 0);
  for (HMENU m : gone_menus) CHECK(!IsMenu(m));
  for (HICON i : gone_icons) {
    ICONINFO info{};
    // The call fails for an icon that has been destroyed.
    CHECK(!GetIconInfo(i, &info));
  }
  // Goes before host, whose destructor destroys the window the panel was given as owner_window.
  Free(panel);
}

}  // namespace
}  // namespace lv
