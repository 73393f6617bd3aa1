// TScreen: the one screen object. It knows the display (size, work area,
// pixels per inch), the installed font families, the system cursors by id,
// the fonts and check-mark bitmap that menus and hints draw with, and every
// form of the program with the one that is active.
//
// xBase code reads it through the public variable SCREEN; native code
// through the global `Screen` (null before TSCREEN's first call and after
// the object's Destroy). It is the first windowing object a program makes:
// its Init sets the library's module instance (g_instance, wincontrol.h).
//
// Ownership: the screen owns its lists, its two fonts and nothing else;
// `forms` points at forms that the application or the program own. A form
// adds itself in its Init and removes itself in its Destroy, which also
// clears `active_form` when it is that form.
//
// The screen's pixels per inch live in g_pixels_per_inch (graphic.h), the
// figure fonts scale their point sizes by; the printer swaps it while it
// makes its own fonts.
#pragma once

#include <windows.h>

#include <cstdint>

#include "gui/core/lists.h"
#include "gui/core/object.h"

namespace lv {

class TForm;

class TScreen : public TObject {
 public:
  static constexpr const char* kClassName = "TScreen";

  void Init(TObject* owner) override;
  void Destroy() override;
  void RegisterMessages(uint16_t handle) override;

  void AddForm(TForm* form);     // appends it; the application updates its window
  void RemoveForm(TForm* form);  // and forgets it as the active form
  // SetCursor with the cursor of `id`; the arrow (entry 0) for an id not in
  // the table.
  void SetCursorById(int32_t id);
  // The handle for a cursor id; entry 0's for one not in the table.
  [[nodiscard]] HCURSOR CursorHandle(int32_t id) const;
  // Moves a form to the front of `forms` (it received the focus).
  void MoveFormToFront(TForm* form);

  [[nodiscard]] uint16_t PixelsPerInch() const;
  [[nodiscard]] int32_t Width() const;
  [[nodiscard]] int32_t Height() const;
  [[nodiscard]] int32_t ClientWidth() const;
  [[nodiscard]] int32_t ClientHeight() const;

  TItemList* cursor_ids = nullptr;      // signed ids, stored as intptr_t
  TItemList* cursor_handles = nullptr;  // HCURSOR, parallel to cursor_ids
  TTextList* fonts = nullptr;           // every family name, sorted ignoring case
  TTextList* true_type_fonts = nullptr;
  TItemList* forms = nullptr;  // TForm*, the most recently focused first
  HFONT hint_font = nullptr;   // owned: the system's status font
  HFONT menu_font = nullptr;   // owned: the system's menu font
  HBITMAP check_bitmap = nullptr;
  int32_t check_width = 0;
  int32_t check_height = 0;
  TForm* active_form = nullptr;  // the form that received the focus last

 protected:
  ~TScreen() = default;
};

extern TScreen* Screen;

// Class function (xBase TSCREEN): the one screen object.
void TSCREEN();

}  // namespace lv
