// Column headers and image lists.
//
// THeaderControl is a row of captioned sections over the common-controls
// header. Section widths are kept in pixels (Sizes) but given by xBase
// code as counts of the width of "B" in the header's font. While the
// stretch-last flag is on, the last section takes what the others leave
// of the control's width; while it is off, the control becomes as wide as
// its sections. The user may drag the dividers unless FixedCols, the last
// section or the fixed section forbids it; the grid listens through the
// resize and click callbacks.
//
// TImageList is a component holding a system image list of 16 x 16 images
// loaded from resource names, resource numbers or files, with the mask
// colour (initially red 128, green 128, blue 0) made transparent. Entries
// that load nothing add no image, so later images move up; the header
// counts images only for entries that are not empty.
//
// Ownership: a header owns its three lists and, as an owned component, its
// image list. An image list owns its loaders, its entries' texts and the
// system list. The callbacks' user data is borrowed.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <cstdint>

#include "gui/controls/wincontrol.h"

namespace lv {

class TBitmap;
class TIcon;
class TImageList;
class TItemList;
class TTextList;
class THeaderControl;

using ImageListCallback = void (*)(void* data, TImageList* list);
using HeaderCallback = void (*)(void* data, THeaderControl* header);
using HeaderResizeCallback = void (*)(void* data, THeaderControl* header, int32_t section, int32_t width);
using HeaderClickCallback = void (*)(void* data, THeaderControl* header, int32_t section);

class TImageList : public TGuiComponent {
 public:
  static constexpr const char* kClassName = "TImageList";
  static constexpr int32_t kMaskColor = 32896;  // red 128, green 128, blue 0
  static constexpr int32_t kSide = 16;
  static constexpr uintptr_t kStringEntry = 1024;
  static constexpr uintptr_t kNumberEntry = 8;

  void Init(TObject* owner) override;
  void Destroy() override;
  void RegisterMessages(uint16_t handle) override;

  // Replaces the entries with the array's strings and numbers (the caller
  // has checked them) and loads their images; then the change callback.
  void SetImages(const Item* array);
  // Whether entry `index` shows no image: beyond the entries, "" or 0.
  [[nodiscard]] bool IsEmpty(int32_t index) const;
  [[nodiscard]] int32_t EntryCount() const;

  TBitmap* bitmap_loader = nullptr;
  TIcon* icon_loader = nullptr;
  int32_t mask_color = kMaskColor;
  HIMAGELIST handle = nullptr;
  int32_t height = kSide;
  int32_t width = kSide;
  TItemList* entries = nullptr;  // runtime-heap texts, or numbers in the pointer
  TItemList* kinds = nullptr;    // kStringEntry or kNumberEntry, one per entry
  ImageListCallback change_callback = nullptr;
  void* change_data = nullptr;

 protected:
  ~TImageList() = default;

 private:
  void ClearEntries();
  void LoadEntry(int32_t index);
};

class THeaderControl : public TWinControl {
 public:
  static constexpr const char* kClassName = "THeaderControl";

  void Init(TObject* owner) override;
  void Destroy() override;
  void RegisterMessages(uint16_t handle) override;
  void FontChanged(TFont* font) override;
  void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) override;
  void CreateParams(lv::CreateParams* params) override;
  void CreateWnd() override;
  LRESULT ReflectedNotify(WPARAM w, LPARAM l) override;
  LRESULT WMEraseBkgnd(WPARAM w, LPARAM l) override;
  LRESULT WMSetCursor(WPARAM w, LPARAM l) override;
  LRESULT WMSize(WPARAM w, LPARAM l) override;

  // The captions: every section replaced. One empty text removes them all.
  void SetItems(TTextList& texts);
  void SetFixedCols(bool flag);
  // Section formats, texts, images and widths applied to the window.
  void UpdateItems();
  // Widths in "B" counts; captions beyond them get their text's width.
  void SetSizes(const int32_t* counts, int32_t n);
  void ImageListChanged();
  [[nodiscard]] int32_t SectionCount() const;
  [[nodiscard]] int32_t SizeAt(int32_t i) const;

  TItemList* alignments = nullptr;  // 0 left, 1 right, 2 centre; may be shorter than the sections
  int32_t stretch_last = 1;
  bool full_drag = true;
  bool hot_track = false;
  bool center_all = false;
  bool fixed_cols = false;
  bool last_fixed = false;
  int32_t fixed_section = -1;
  bool no_drag = true;
  int32_t clicked_section = -1;
  bool tracking = false;
  TImageList* image_list = nullptr;
  TTextList* items = nullptr;
  HeaderCallback items_changed_callback = nullptr;
  HeaderResizeCallback resize_callback = nullptr;
  HeaderClickCallback click_callback = nullptr;
  uint8_t flat = 0;
  TItemList* sizes = nullptr;  // pixels
  void* items_changed_data = nullptr;
  void* resize_data = nullptr;
  void* header_click_data = nullptr;

 protected:
  ~THeaderControl() = default;

 private:
  [[nodiscard]] int32_t FontHeight() const;
  [[nodiscard]] int32_t LetterWidth(HDC dc) const;
  void InsertSection(int32_t index, bool centred, int32_t* image_counter);
  void DeleteSections();
};

// Native operations of the grid.
void HeaderSetItems(THeaderControl* header, TTextList& texts);
void HeaderSetFixedCols(THeaderControl* header, bool flag);
void HeaderUpdateItems(THeaderControl* header);
[[nodiscard]] bool ImageListIsEmpty(const TImageList* list, int32_t index);

// Class functions (xBase THEADERCONTROL, TIMAGELIST).
void THEADERCONTROL();
void TIMAGELIST();

}  // namespace lv
