// THeaderControl: captioned sections over the common-controls header,
// sized in widths of "B", with the last section stretched to the control's
// width, dividers that may be fixed, and the grid's callbacks.
#include "gui/core/lists.h"
#include "gui/core/messages.h"
#include "gui/graphics/graphic.h"
#include "gui/headers/headers.h"
#include "gui/widgets/widgets.h"
#include "vm/memory.h"

namespace lv {

namespace {

constexpr uint16_t kHeaderControlStyle = 0xA8;  // no mouse capture, no clipping of children
constexpr int32_t kWidth = 80;
constexpr int32_t kTextMargin = 4;

// The list has no owner, so the control that asks for it must delete it, as Destroy does.
TItemList* NewList() {
  TItemList* list = ObjMake<TItemList>();
  list->Init(nullptr);
  return list;
}

// Does no range check; each caller compares i with the count first.
int32_t ListInt(TItemList* list, int32_t i) { return int32_t(reinterpret_cast<intptr_t>(list->items[i])); }
void* AsEntry(int32_t value) { return reinterpret_cast<void*>(intptr_t(value)); }

int FormatOf(int32_t alignment) {
  switch (alignment) {
    case 0:
      return HDF_LEFT;
    case 1:
      return HDF_RIGHT;
    // Any code other than 0 and 1 is centred.
    default:
      return HDF_CENTER;
  }
}

// Every element of the array is a number.
bool AllNumbers(const Item* value) {
  if (!value->IsArray()) return false;
  for (uint32_t i = 1; i <= ArrayLen(value); ++i) {
    if (!ArrayElement(value, i)->IsNumeric()) return false;
  }
  return true;
}

void ImageListGet(const THeaderControl& self) {
  if (self.image_list != nullptr && self.image_list->bound != nullptr) RetItem(self.image_list->bound);
}

// Returns one element per section; a section without a stored alignment reads as 0.
void AlignmentsGet(const THeaderControl& self) {
  int32_t n = self.SectionCount();
  (void)RetArray(uint32_t(n));
  Item* array = ReturnItem();
  for (int32_t i = 0; i < n; ++i) {
    Item value{};
    value.SetInt(i < self.alignments->count ? ListInt(self.alignments, i) : 0);
    (void)ArraySet(array, uint32_t(i + 1), &value);
  }
}

// An array with a non-number in it is ignored without an error, and the old alignments stay.
// Values are cut to 16 bits, so 65537 is stored as 1.
void AlignmentsSet(THeaderControl& self, const Item* value) {
  if (!AllNumbers(value)) return;
  self.alignments->Clear();
  for (uint32_t i = 1; i <= ArrayLen(value); ++i)
    self.alignments->Add(AsEntry(int16_t(ItemLong(ArrayElement(value, i)))));
  self.UpdateItems();
}

void ItemsGet(const THeaderControl& self) {
  int32_t n = self.SectionCount();
  (void)RetArray(uint32_t(n));
  Item* array = ReturnItem();
  for (int32_t i = 0; i < n; ++i) {
    const char* text = self.items->Get(i);
    ArraySetStringLen(array, uint32_t(i + 1), text, uint32_t(lstrlenA(text)));
  }
}

void ItemsSet(THeaderControl& self, const Item* value) {
  if (!value->IsArray()) return (void)GuiError(GuiCode::kArgument);
  // Every element is checked before anything changes, so a wrong one raises the error and leaves
  // the sections as they were.
  for (uint32_t i = 1; i <= ArrayLen(value); ++i) {
    if (!ArrayElement(value, i)->IsString()) return (void)GuiError(GuiCode::kArgument);
  }
  TTextList* texts = ObjMake<TTextList>();
  texts->Init(nullptr);
  for (uint32_t i = 1; i <= ArrayLen(value); ++i) texts->Add(ItemString(ArrayElement(value, i)));
  self.SetItems(*texts);
  ObjDelete(texts);
}

// Returns pixels, while the setter takes counts of letters: 10 assigned with a 7-pixel "B" reads
// back as 70.
void SizesGet(const THeaderControl& self) {
  int32_t n = self.sizes->count;
  (void)RetArray(uint32_t(n));
  Item* array = ReturnItem();
  for (int32_t i = 0; i < n; ++i) {
    Item value{};
    value.SetInt(ListInt(self.sizes, i));
    (void)ArraySet(array, uint32_t(i + 1), &value);
  }
}

void SizesSet(THeaderControl& self, const Item* value) {
  if (!AllNumbers(value)) return;
  uint32_t n = ArrayLen(value);
  // One element more than needed, so an empty array still asks for a block of non-zero size.
  auto* counts = static_cast<int32_t*>(MemAlloc(sizeof(int32_t) * (n + 1)));
  for (uint32_t i = 0; i < n; ++i) counts[i] = ItemLong(ArrayElement(value, i + 1));
  self.SetSizes(counts, int32_t(n));
  MemFree(counts);
}

void ImagesChanged(void* data, TImageList*) { static_cast<THeaderControl*>(data)->ImageListChanged(); }

// The section a header notification is about.
int32_t SectionOf(LPARAM l) { return reinterpret_cast<const NMHEADERA*>(l)->iItem; }

}  // namespace

void THEADERCONTROL() { ClassFunction<THeaderControl>(); }

void THeaderControl::Init(TObject* owner) {
  TWinControl::Init(owner);
  class_name = kClassName;
  control_style = kHeaderControlStyle;
  width = kWidth;
  // Measured on the screen's context, so it works before the control has a window.
  height = FontHeight();
  full_drag = true;
  stretch_last = 1;
  alignments = NewList();
  sizes = NewList();
  items = ObjMake<TTextList>();
  items->Init(nullptr);
  image_list = MakeBound<TImageList>(this);
  image_list->holder = this;
  image_list->change_callback = &ImagesChanged;
  image_list->change_data = this;
  // -1 stands for no section, both here and for the pending click below.
  fixed_section = -1;
  clicked_section = -1;
  no_drag = true;
  // The system header may draw its section images straight onto its
  // window rather than into the device context it paints, so a buffered
  // paint would cover them: the header paints on the screen.
  direct_paint = true;
}

void THeaderControl::Destroy() {
  ObjDelete(items);
  ObjDelete(sizes);
  ObjDelete(alignments);
  // Cleared because SectionCount and SizeAt accept null lists and answer 0, so they can still be
  // called while the base class tears down.
  items = nullptr;
  sizes = nullptr;
  alignments = nullptr;
  if (image_list != nullptr) {
    // The image list outlives this step, so the link back is cut first; otherwise a late change
    // would call into a header whose lists are gone.
    image_list->change_callback = nullptr;
    image_list->holder = nullptr;
  }
  image_list = nullptr;  // goes with the owned components
  TWinControl::Destroy();
}

void THeaderControl::RegisterMessages(uint16_t handle) {
  TWinControl::RegisterMessages(handle);
  Messages<THeaderControl> messages(handle);
  messages.Property<&AlignmentsGet, &AlignmentsSet>("Alignments");
  // Goes through a setter because the flag also changes the control's mouse capture style.
  messages.Property<&THeaderControl::fixed_cols, &THeaderControl::SetFixedCols>("FixedCols");
  messages.ReadOnly<&ImageListGet>("ImageList");
  messages.Property<&ItemsGet, &ItemsSet>("Items");
  messages.Property<&SizesGet, &SizesSet>("Sizes");
}

int32_t THeaderControl::SectionCount() const { return items != nullptr ? items->count : 0; }
int32_t THeaderControl::SizeAt(int32_t i) const {
  return sizes != nullptr && i >= 0 && i < sizes->count ? ListInt(sizes, i) : 0;
}

// Text height plus a fixed margin: a 16-pixel font gives 20. Without a font of its own, the header
// is measured with the one already in the context.
int32_t THeaderControl::FontHeight() const {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = font != nullptr ? SelectObject(dc, font->GetHandle()) : nullptr;
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  // The old font has to go back before the context is released, since the header's font must not
  // stay selected in it.
  if (old != nullptr) SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return metrics.tmHeight + kTextMargin;
}

// Width of "B" in the header's font, the unit in which SetSizes takes its counts.
int32_t THeaderControl::LetterWidth(HDC dc) const {
  HGDIOBJ old = font != nullptr ? SelectObject(dc, font->GetHandle()) : nullptr;
  SIZE size{};
  GetTextExtentPoint32A(dc, "B", 1, &size);
  if (old != nullptr) SelectObject(dc, old);
  return size.cx;
}

// The requested height is ignored; the font alone decides how tall a header is.
void THeaderControl::SetBounds(int32_t l, int32_t t, int32_t w, int32_t) {
  int32_t h = FontHeight();
  height = h + 1;  // always differs, so the bounds are applied again
  TWinControl::SetBounds(l, t, w, h);
}

void THeaderControl::FontChanged(TFont* changed) {
  ObjectWatch alive(this);
  // Sends the present bounds again so that SetBounds works out the height for the new font. This
  // can run other code, hence the watch before the base call.
  SendSetBounds(left, top, width, height);
  if (alive.Alive()) TWinControl::FontChanged(changed);
}

void THeaderControl::CreateParams(lv::CreateParams* params) {
  // The common controls must be registered before the system header's class can be inherited
  // below.
  InitCommonControlsOnce();
  TWinControl::CreateParams(params);
  InheritSystemClass(params, WC_HEADERA);
  theme_class = L"SysHeader32";
  params->style |= WS_CLIPCHILDREN | HDS_DRAGDROP;
  if (flat == 0) params->style |= HDS_BUTTONS;
  if (full_drag) params->style |= HDS_FULLDRAG;
  if (hot_track) params->style |= HDS_HOTTRACK;
  // Without these class styles a change of size does not repaint the whole header.
  params->window_class.style &= ~UINT(CS_HREDRAW | CS_VREDRAW);
}

// Adds an empty section of zero width; the UpdateItems call that follows in each caller sets its
// text, width and alignment.
void THeaderControl::InsertSection(int32_t index, bool centred, int32_t* image_counter) {
  HDITEMA item{};
  item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
  item.pszText = const_cast<char*>("");
  item.cxy = 0;
  item.fmt = HDF_STRING | (centred ? HDF_CENTER : 0);
  // Image numbers skip sections without a picture: if sections 0 and 2 have one and 1 has none,
  // they get images 0 and 1. UpdateItems has to count in the same way.
  if (image_counter != nullptr && !image_list->IsEmpty(index)) {
    item.mask |= HDI_IMAGE;
    item.fmt |= HDF_IMAGE;
    item.iImage = (*image_counter)++;
  }
  SendMessageA(window, HDM_INSERTITEMA, WPARAM(index), reinterpret_cast<LPARAM>(&item));
}

void THeaderControl::DeleteSections() {
  // Runs from the last section down, because deleting one shifts the numbers of those after it.
  for (int32_t i = int32_t(SendMessageA(window, HDM_GETITEMCOUNT, 0, 0)) - 1; i >= 0; --i)
    SendMessageA(window, HDM_DELETEITEM, WPARAM(i), 0);
}

void THeaderControl::CreateWnd() {
  ObjectWatch alive(this);
  TWinControl::CreateWnd();
  if (!alive.Alive() || window == nullptr) return;
  SendMessageA(window, HDM_SETIMAGELIST, HDSIL_NORMAL, reinterpret_cast<LPARAM>(image_list->handle));
  // Sections assigned before the window existed are only in items, so they are added to the
  // control here.
  for (int32_t i = 0; i < SectionCount(); ++i) InsertSection(i, false, nullptr);
  UpdateItems();
}

// Pushes texts, alignments, images and widths to the system header. It does nothing before the
// window exists or without sections, so setters can call it at any time.
void THeaderControl::UpdateItems() {
  if (SectionCount() == 0 || window == nullptr) return;
  HDC dc = GetDC(window);
  int32_t letter = LetterWidth(dc);
  ReleaseDC(window, dc);
  int32_t remaining = width;
  int32_t images = 0;
  int32_t total = 0;
  int32_t n = SectionCount();
  for (int32_t i = 0; i < n; ++i) {
    HDITEMA item{};
    item.mask = HDI_FORMAT | HDI_TEXT | HDI_WIDTH | HDI_IMAGE;
    // A section without an alignment entry is centred, and center_all overrides the stored ones.
    bool centred = i >= alignments->count || center_all;
    item.fmt = HDF_STRING | (centred ? HDF_CENTER : FormatOf(ListInt(alignments, i)));
    item.pszText = const_cast<char*>(items->Get(i));
    item.iImage = -1;
    if (!image_list->IsEmpty(i)) {
      item.fmt |= HDF_IMAGE;
      item.iImage = images++;
    }
    // The last section takes what the others leave: in a 300-pixel header with sizes 80 and 90, a
    // third section gets 130. Its stored size is not changed, except that an empty list receives
    // this first value.
    if (stretch_last != 0 && i == n - 1) {
      item.cxy = remaining;
      if (sizes->count == 0) sizes->Add(AsEntry(remaining));
    } else if (i < sizes->count) {
      item.cxy = ListInt(sizes, i);
    } else {
      item.cxy = letter * lstrlenA(items->Get(i));
      // Stored so that the next update uses the same width instead of measuring the caption again.
      sizes->Add(AsEntry(item.cxy));
    }
    remaining -= item.cxy;
    total += item.cxy;
    SendMessageA(window, HDM_SETITEMA, WPARAM(i), reinterpret_cast<LPARAM>(&item));
  }
  // Without stretching, the control itself becomes as wide as its sections together.
  if (stretch_last == 0) SetBounds(left, top, total, height);
}

void THeaderControl::SetItems(TTextList& texts) {
  if (window != nullptr) DeleteSections();
  items->Clear();
  // A single empty string means no sections at all.
  bool none = texts.count == 1 && texts.Get(0)[0] == '\0';
  int32_t images = 0;
  for (int32_t i = 0; !none && i < texts.count; ++i) {
    items->Add(texts.Get(i));
    if (window != nullptr) InsertSection(i, true, &images);
  }
  UpdateItems();
  if (items_changed_callback != nullptr) items_changed_callback(items_changed_data, this);
}

// Turns counts of letters into pixels. With a 7-pixel "B", counts of 10 and 5 give 70 and 35, and
// a third section called "Name" gets 28 from its four characters.
void THeaderControl::SetSizes(const int32_t* counts, int32_t n) {
  HDC dc = GetDC(nullptr);
  int32_t letter = LetterWidth(dc);
  ReleaseDC(nullptr, dc);
  sizes->Clear();
  for (int32_t i = 0; i < n; ++i) sizes->Add(AsEntry(counts[i] * letter));
  for (int32_t i = n; i < SectionCount(); ++i) sizes->Add(AsEntry(letter * lstrlenA(items->Get(i))));
  if (window != nullptr) UpdateItems();
}

void THeaderControl::SetFixedCols(bool flag) {
  fixed_cols = flag;
  if (no_drag && flag) {
    control_style |= ControlStyle::kCaptureMouse;
  } else {
    control_style &= uint16_t(~ControlStyle::kCaptureMouse);
  }
}

void THeaderControl::ImageListChanged() {
  if (window == nullptr) return;
  // Sections are rebuilt from scratch, since a changed list can alter which of them have images
  // and so every later image number.
  DeleteSections();
  int32_t images = 0;
  for (int32_t i = 0; i < SectionCount(); ++i) InsertSection(i, false, &images);
  UpdateItems();
  Refresh();
}

LRESULT THeaderControl::ReflectedNotify(WPARAM, LPARAM l) {
  const auto* header = reinterpret_cast<const NMHDR*>(l);
  switch (header->code) {
    case HDN_BEGINDRAG:
    case HDN_ENDDRAG:
      // For drags and divider tracking alike, a result of 1 tells the system header to refuse.
      return no_drag ? 1 : 0;
    case HDN_BEGINTRACKA:
    case HDN_BEGINTRACKW: {
      int32_t i = SectionOf(l);
      // With last_fixed and 4 sections, the divider of section 3 cannot be dragged. A
      // fixed_section of -1 matches none.
      bool allowed = !fixed_cols && !(last_fixed && i == SectionCount() - 1) && i != fixed_section;
      tracking = allowed;
      return allowed ? 0 : 1;
    }
    case HDN_ITEMCLICKA:
    case HDN_ITEMCLICKW:
      // Only remembered here; the click is reported when the header gives up the mouse capture.
      clicked_section = SectionOf(l);
      return 0;
    case HDN_ITEMCHANGEDA:
    case HDN_ITEMCHANGEDW: {
      // The same notification follows when UpdateItems sets a section, so only changes made during
      // a divider drag count.
      if (!tracking) return 0;
      int32_t i = SectionOf(l);
      HDITEMA item{};
      item.mask = HDI_WIDTH;
      SendMessageA(window, HDM_GETITEMA, WPARAM(i), reinterpret_cast<LPARAM>(&item));
      if (i >= 0 && i < sizes->count) sizes->items[i] = AsEntry(item.cxy);  // kept when the header is resized
      // Off while the callback runs, so section changes made in it do not come back here. It goes
      // on again afterwards for the next step of the drag, provided the header still exists.
      tracking = false;
      ObjectWatch alive(this);
      if (resize_callback != nullptr && resize_data != nullptr)
        resize_callback(resize_data, this, i, item.cxy);
      if (alive.Alive()) tracking = true;
      return 0;
    }
    case NM_RELEASEDCAPTURE: {
      tracking = false;
      int32_t section = clicked_section;
      if (section < 0) return 0;
      // Cleared before the callback, so one click is reported once even if the callback causes
      // another release.
      clicked_section = -1;
      if (click_callback != nullptr && header_click_data != nullptr)
        click_callback(header_click_data, this, section);
      return 0;
    }
    default:
      return 0;
  }
}

// Leaves the erasing to the system header instead of the base control.
LRESULT THeaderControl::WMEraseBkgnd(WPARAM w, LPARAM l) { return DefaultWndProc(WM_ERASEBKGND, w, l); }

LRESULT THeaderControl::WMSetCursor(WPARAM w, LPARAM l) {
  // Over a divider that can be dragged, the system header shows its resize cursor; everywhere else
  // the control's own cursor applies. The message carries no position, so it is read from the
  // system and converted to client coordinates.
  if (!fixed_cols && reinterpret_cast<HWND>(w) == window && LOWORD(l) == HTCLIENT) {
    HDHITTESTINFO hit{};
    GetCursorPos(&hit.pt);
    ScreenToClient(window, &hit.pt);
    SendMessageA(window, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    if ((hit.flags & (HHT_ONDIVIDER | HHT_ONDIVOPEN)) != 0) return DefaultWndProc(WM_SETCURSOR, w, l);
  }
  return TWinControl::WMSetCursor(w, l);
}

LRESULT THeaderControl::WMSize(WPARAM w, LPARAM l) {
  ObjectWatch alive(this);
  LRESULT result = TWinControl::WMSize(w, l);
  // The last section's width depends on the control's width, so each resize sets the sections
  // again.
  if (alive.Alive()) UpdateItems();
  return result;
}

void HeaderSetItems(THeaderControl* header, TTextList& texts) { header->SetItems(texts); }
void HeaderSetFixedCols(THeaderControl* header, bool flag) { header->SetFixedCols(flag); }
void HeaderUpdateItems(THeaderControl* header) { header->UpdateItems(); }

}  // namespace lv
