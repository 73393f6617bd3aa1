// TImageList: a system image list of 16 x 16 images loaded, by a bitmap
// and an icon loader, from resource names, resource numbers or files.
#include "gui/core/lists.h"
#include "gui/core/messages.h"
#include "gui/core/strings.h"
#include "gui/graphics/graphic.h"
#include "gui/graphics/pictures.h"
#include "gui/headers/headers.h"
#include "vm/memory.h"

namespace lv {

namespace {

constexpr int kGrowBy = 4;

TItemList* NewList() {
  TItemList* list = ObjMake<TItemList>();
  list->Init(nullptr);
  return list;
}

void HandleGet(const TImageList& self) { message_detail::RetCount(reinterpret_cast<uintptr_t>(self.handle)); }

// The array is rebuilt from the stored entries, not from the system list, so an entry whose image
// failed to load still comes back as the string or number that was set.
void ImagesGet(const TImageList& self) {
  int32_t n = self.EntryCount();
  (void)RetArray(uint32_t(n));
  Item* array = ReturnItem();
  for (int32_t i = 0; i < n; ++i) {
    void* entry = self.entries->items[i];
    if (uintptr_t(self.kinds->items[i]) == TImageList::kStringEntry) {
      const char* text = static_cast<const char*>(entry);
      ArraySetStringLen(array, uint32_t(i + 1), text, uint32_t(lstrlenA(text)));
    } else {
      Item value{};
      // The number was stored as 32 unsigned bits in the pointer, and the cast back restores its
      // sign: -1 is kept as 0xFFFFFFFF and answered as -1.
      value.SetInt(int32_t(reinterpret_cast<intptr_t>(entry)));
      (void)ArraySet(array, uint32_t(i + 1), &value);
    }
  }
}

// All elements are checked before SetImages runs, because SetImages discards the old entries
// first; one element of another type leaves the present images untouched.
void ImagesSet(TImageList& self, const Item* value) {
  uint32_t n = ArrayLen(value);
  if (!value->IsArray()) return (void)GuiError(GuiCode::kArgument);
  for (uint32_t i = 1; i <= n; ++i) {
    const Item* element = ArrayElement(value, i);
    if (element == nullptr || !(element->IsString() || element->IsNumeric()))
      return (void)GuiError(GuiCode::kArgument);
  }
  self.SetImages(value);
}

}  // namespace

void TIMAGELIST() { ClassFunction<TImageList>(); }

void TImageList::Init(TObject* owner) {
  TGuiComponent::Init(owner);
  class_name = kClassName;
  width = kSide;
  height = kSide;
  mask_color = kMaskColor;
  bitmap_loader = MakeBound<TBitmap>(nullptr);
  bitmap_loader->holder = this;
  icon_loader = MakeBound<TIcon>(nullptr);
  icon_loader->holder = this;
  entries = NewList();
  kinds = NewList();
  handle = ImageList_Create(width, height, ILC_COLOR32 | ILC_MASK, 0, kGrowBy);
}

// ClearEntries reads both lists to find the texts it must free, so it has to run before the lists
// are deleted.
void TImageList::Destroy() {
  if (handle != nullptr) ImageList_Destroy(handle);
  handle = nullptr;
  ClearEntries();
  ObjDelete(entries);
  ObjDelete(kinds);
  entries = kinds = nullptr;
  FreePart(bitmap_loader);
  FreePart(icon_loader);
  TGuiComponent::Destroy();
}

void TImageList::RegisterMessages(uint16_t handle_) {
  TGuiComponent::RegisterMessages(handle_);
  Messages<TImageList> messages(handle_);
  messages.ReadOnly<&HandleGet>("Handle");
  messages.Property<&ImagesGet, &ImagesSet>("Images");
}

int32_t TImageList::EntryCount() const { return entries != nullptr ? entries->count : 0; }

// The answer depends on the entry alone, not on the outcome of loading: a name that matched no
// resource or file still counts as an image here.
bool TImageList::IsEmpty(int32_t index) const {
  if (index < 0 || index >= EntryCount()) return true;
  void* entry = entries->items[index];
  if (uintptr_t(kinds->items[index]) == kStringEntry) return static_cast<const char*>(entry)[0] == '\0';
  return entry == nullptr;
}

// Only string entries own heap memory. A number sits in the pointer itself, so freeing it would
// hand MemFree an address that was never allocated.
void TImageList::ClearEntries() {
  for (int32_t i = 0; i < EntryCount(); ++i) {
    if (uintptr_t(kinds->items[i]) == kStringEntry) MemFree(entries->items[i]);
  }
  if (entries != nullptr) entries->Clear();
  if (kinds != nullptr) kinds->Clear();
}

// A name is tried as bitmap resource, icon resource, bitmap file and icon file, and the first
// success ends the search. A number is tried as a resource only, bitmap before icon.
void TImageList::LoadEntry(int32_t index) {
  void* entry = entries->items[index];
  // A non-null bitmap or icon is the sign of success below, so an image left from the previous
  // entry would be added again for this one.
  bitmap_loader->ClearImage();
  icon_loader->ClearImage();
  if (uintptr_t(kinds->items[index]) == kStringEntry) {
    const char* name = static_cast<const char*>(entry);
    if (name[0] == '\0') return;
    bitmap_loader->SetResourceName(name);
    if (bitmap_loader->bitmap == nullptr) icon_loader->SetResourceName(name);
    if (bitmap_loader->bitmap == nullptr && icon_loader->icon == nullptr) bitmap_loader->LoadFromFile(name);
    if (bitmap_loader->bitmap == nullptr && icon_loader->icon == nullptr) icon_loader->LoadFromFile(name);
  } else {
    auto id = uint32_t(reinterpret_cast<uintptr_t>(entry));
    if (id == 0) return;
    bitmap_loader->SetResourceId(id);
    if (bitmap_loader->bitmap == nullptr) icon_loader->SetResourceId(id);
  }
  if (bitmap_loader->bitmap != nullptr) {
    // The mask colour is applied while the image is being added, so a later change of mask_color
    // affects only images loaded after it.
    ImageList_AddMasked(handle, bitmap_loader->bitmap, ResolveColor(mask_color));
  } else if (icon_loader->icon != nullptr) {
    ImageList_AddIcon(handle, icon_loader->icon);
  }
}

void TImageList::SetImages(const Item* array) {
  ClearEntries();
  // Index -1 removes every image, which restarts the numbering at 0 for the new entries.
  if (handle != nullptr) ImageList_Remove(handle, -1);
  uint32_t n = ArrayLen(array);
  for (uint32_t i = 1; i <= n; ++i) {
    const Item* element = ArrayElement(array, i);
    if (element->IsString()) {
      char* copy = ItemStringDup(element);
      // A null copy is replaced by an allocated empty text, because IsEmpty and LoadEntry read the
      // first character without a null test.
      entries->Add(copy != nullptr ? copy : StrAssign(nullptr, ""));
      kinds->Add(reinterpret_cast<void*>(kStringEntry));
    } else {
      entries->Add(reinterpret_cast<void*>(uintptr_t(uint32_t(ItemLong(element)))));
      kinds->Add(reinterpret_cast<void*>(kNumberEntry));
    }
    // LoadEntry looks up both the entry and its kind by index, so it may run only after both lists
    // have grown.
    if (handle != nullptr) LoadEntry(entries->count - 1);
  }
  bitmap_loader->ClearImage();
  icon_loader->ClearImage();
  // The callback comes last, so the listener sees the complete entries and images.
  if (change_callback != nullptr) change_callback(change_data, this);
}

bool ImageListIsEmpty(const TImageList* list, int32_t index) {
  return list == nullptr || list->IsEmpty(index);
}

}  // namespace lv
