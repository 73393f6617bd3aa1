// The open, save, folder and disk-formatting dialogs.
#include <windows.h>
// the dialog records need the types of windows.h first
#include <commdlg.h>
#include <shlobj.h>

#include <cstring>
#include <string_view>

#include "gui/core/messages.h"
#include "gui/core/strings.h"
#include "gui/dialogs/dialog_frame.h"
#include "gui/dialogs/dialogs.h"
#include "rtl/files.h"
#include "vm/api.h"
#include "vm/memory.h"

namespace lv {

namespace {

constexpr int kNameMax = kDialogPathMax - 1;  // 259 characters and the NUL

void CopyCut(char* buffer, const char* text, int max) {
  int n = 0;
  for (; text != nullptr && text[n] != '\0' && n < max; ++n) buffer[n] = text[n];
  buffer[n] = '\0';
}

// --- open and save ---
const char* FileNameGet(const TOpenDialog& self) { return self.file_name; }
void FileNameSet(TOpenDialog& self, const char* text) {
  if (text != nullptr) CopyCut(self.file_name, text, kNameMax);  // null: not a string
}
// A description and a pattern, both texts.
bool IsFilterPair(const Item* pair) {
  return pair->IsArray() && ArrayLen(pair) >= 2 && ArrayElement(pair, 1)->IsString() &&
         ArrayElement(pair, 2)->IsString();
}

void FilterGet(const TOpenDialog& self) {
  if (self.filter != nullptr) RetItem(self.filter);
}
void FilterSet(TOpenDialog& self, const Item* value) {
  uint32_t n = ArrayLen(value);
  bool fit = value->IsArray();
  for (uint32_t i = 1; fit && i <= n; ++i) fit = IsFilterPair(ArrayElement(value, i));
  if (!fit) return (void)GuiError(GuiCode::kArgument);
  TempItem copy;
  ArrayNewInto(copy.get(), n);
  for (uint32_t i = 1; i <= n; ++i) {
    const Item* pair = ArrayElement(value, i);
    Item* element = ArrayElement(copy.get(), i);
    ArrayNewInto(element, 2);
    for (uint32_t j = 1; j <= 2; ++j) {
      const Item* text = ArrayElement(pair, j);
      ArraySetStringLen(element, j, ItemString(text), ItemSize(text));
    }
  }
  (void)ItemRelease(self.filter);
  self.filter = ItemNew(copy.get());
}
int32_t FilterIndexGet(const TOpenDialog& self) { return self.filter_index; }

// The filter text that the dialog shows: description NUL pattern NUL for
// each pair, then a NUL. The getter hands out the stored array itself, so
// a program may have changed a pair in place since it was set: a pair that
// is no longer two texts is passed over, and so is one whose description
// is empty, which would end the system's list there. Each part is taken up
// to a zero byte of its own, which would split it in two. The dialog counts
// only the pairs it shows: `stored` holds, for each of them, its place in
// the array, and `pattern` where its pattern starts in the text.
class FilterText {
 public:
  explicit FilterText(const Item* filter) {
    uint32_t n = ArrayLen(filter);
    size_t size = 1;
    for (uint32_t i = 1; i <= n; ++i) {
      const Item* pair = ArrayElement(filter, i);
      if (!Shown(pair)) continue;
      size += Part(pair, 1).size() + Part(pair, 2).size() + 2;
      ++count_;
    }
    text_ = static_cast<char*>(MemAlloc(size));
    shown_ = static_cast<Entry*>(MemAlloc(sizeof(Entry) * (count_ + 1)));
    size_t at = 0;
    uint32_t k = 0;
    for (uint32_t i = 1; i <= n; ++i) {
      const Item* pair = ArrayElement(filter, i);
      if (!Shown(pair)) continue;
      for (uint32_t j = 1; j <= 2; ++j) {
        std::string_view part = Part(pair, j);
        if (j == 2) shown_[k] = {i, at};
        std::memcpy(text_ + at, part.data(), part.size());
        at += part.size();
        text_[at++] = '\0';
      }
      ++k;
    }
    text_[at] = '\0';
  }
  ~FilterText() {
    MemFree(text_);
    MemFree(shown_);
  }
  FilterText(const FilterText&) = delete;
  FilterText& operator=(const FilterText&) = delete;

  [[nodiscard]] const char* text() const { return text_; }
  // The place in the array of the pair that the dialog numbers `index`
  // (from 1), and its pattern; 0 and null for an index that names none.
  [[nodiscard]] uint32_t Stored(DWORD index) const { return Has(index) ? shown_[index - 1].stored : 0; }
  [[nodiscard]] const char* Pattern(DWORD index) const {
    return Has(index) ? text_ + shown_[index - 1].pattern : nullptr;
  }

 private:
  struct Entry {
    uint32_t stored;
    size_t pattern;
  };
  static std::string_view Part(const Item* pair, uint32_t j) {
    const Item* text = ArrayElement(pair, j);
    const char* bytes = ItemString(text);
    const void* zero = std::memchr(bytes, '\0', ItemSize(text));
    return {bytes, zero != nullptr ? size_t(static_cast<const char*>(zero) - bytes) : size_t(ItemSize(text))};
  }
  static bool Shown(const Item* pair) { return IsFilterPair(pair) && !Part(pair, 1).empty(); }
  [[nodiscard]] bool Has(DWORD index) const { return index >= 1 && index <= count_; }

  char* text_ = nullptr;
  Entry* shown_ = nullptr;
  uint32_t count_ = 0;
};

// The explorer-style child dialog centres its parent, the dialog itself,
// when it starts and again once the dialog has laid itself out (which
// may move it after WM_INITDIALOG).
UINT_PTR CALLBACK OpenHook(HWND window, UINT message, WPARAM, LPARAM l) {
  if (message == WM_INITDIALOG) {
    const auto* record = reinterpret_cast<const OPENFILENAMEA*>(l);
    SetWindowLongPtrA(window, GWLP_USERDATA, LONG_PTR(record->lCustData));
    CenterCommonDialog(GetParent(window), reinterpret_cast<TSystemDialog*>(record->lCustData));
  } else if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(l)->code == CDN_INITDONE) {
    CenterCommonDialog(GetParent(window),
                       reinterpret_cast<TSystemDialog*>(GetWindowLongPtrA(window, GWLP_USERDATA)));
  }
  return FALSE;
}

// Appends the extension of the chosen filter's pattern to a name that has
// none, when the pattern names one (".txt", not ".*"), within the buffer's
// 259 characters.
void AddFilterExtension(TOpenDialog& self, const char* pattern) {
  if (pattern == nullptr) return;
  char extension[kPathPartMax + 1] = {};
  SplitPath(self.file_name, nullptr, nullptr, nullptr, extension);
  if (extension[0] != '\0') return;
  char pattern_extension[kPathPartMax + 1] = {};
  SplitPath(pattern, nullptr, nullptr, nullptr, pattern_extension);
  if (pattern_extension[0] != '.' || pattern_extension[1] == '*') return;
  size_t have = std::strlen(self.file_name);
  CopyCut(self.file_name + have, pattern_extension, int(kNameMax - have));
}

// --- folder ---
const char* FolderGet(const TFolderDialog& self) { return self.folder; }
void FolderSet(TFolderDialog& self, const char* text) { CopyCut(self.folder, text, kNameMax); }
const char* MessageGet(const TFolderDialog& self) { return self.message; }
void MessageSet(TFolderDialog& self, const char* text) { self.message = StrAssign(self.message, text); }

// The path buffer of the process, shared with the find dialog's text.
char g_path[kDialogPathMax + 1];

int CALLBACK FolderCallback(HWND window, UINT message, LPARAM, LPARAM data) {
  if (message != BFFM_INITIALIZED) return 0;
  auto* self = reinterpret_cast<TFolderDialog*>(data);
  CenterCommonDialog(window, self);
  CopyCut(g_path, self->folder, kDialogPathMax);
  size_t n = std::strlen(g_path);
  if (n > 3 && g_path[n - 1] == '\\') g_path[n - 1] = '\0';
  SendMessageA(window, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(g_path));
  return 0;
}

// --- format disk ---
void DriveGet(const TFormatDiskDialog& self) {
  char text[2] = {char('A' + self.drive), '\0'};
  RetString(text);
}
void DriveSet(TFormatDiskDialog& self, const char* text) {
  char c = text != nullptr ? text[0] : '\0';
  self.drive = c >= 'A' && c <= 'Z' ? uint8_t(c - 'A') : 0;
}
bool FastFormatGet(const TFormatDiskDialog& self) { return self.fast_format != 0; }
void FastFormatSet(TFormatDiskDialog& self, bool flag) { self.fast_format = flag ? 1 : 0; }

}  // namespace

char* SharedFindBuffer() { return g_path; }

// --- TOpenDialog, TSaveDialog ------------------------------------------------------------

void TOPENDIALOG() { ClassFunction<TOpenDialog>(); }
void TSAVEDIALOG() { ClassFunction<TSaveDialog>(); }

void TOpenDialog::Init(TObject* owner) {
  TSystemDialog::Init(owner);
  class_name = kClassName;
  TempItem empty;
  ArrayNewInto(empty.get(), 0);
  filter = ItemNew(empty.get());
  save = 0;
}

void TSaveDialog::Init(TObject* owner) {
  TOpenDialog::Init(owner);
  class_name = kClassName;
  save = 1;
}

void TOpenDialog::Destroy() {
  (void)ItemRelease(filter);
  filter = nullptr;
  TSystemDialog::Destroy();
}

void TOpenDialog::RegisterMessages(uint16_t handle) {
  TSystemDialog::RegisterMessages(handle);
  Messages<TOpenDialog> messages(handle);
  messages.Property<&FileNameGet, &FileNameSet>("FileName");
  messages.Property<&FilterGet, &FilterSet>("Filter");
  messages.ReadOnly<&FilterIndexGet>("FilterIndex");
}

bool TOpenDialog::Execute() {
  char directory[kDialogPathMax] = {};
  size_t n = std::strlen(file_name);
  if (n > 0 && file_name[n - 1] == '\\') {
    std::memcpy(directory, file_name, n + 1);
    file_name[0] = '\0';
  }
  char chosen[kDialogPathMax];
  std::memcpy(chosen, file_name, sizeof chosen);
  FilterText filters(filter);
  auto record = DialogRecord<OPENFILENAMEA>(this, &OpenHook);
  record.lpstrFilter = filters.text();
  record.nFilterIndex = 0;
  record.lpstrFile = chosen;
  record.nMaxFile = kDialogPathMax;
  record.lpstrInitialDir = directory[0] != '\0' ? directory : nullptr;
  record.lpstrTitle = caption;
  record.Flags = OFN_EXPLORER | OFN_NOTESTFILECREATE | OFN_ENABLEHOOK | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
  BOOL ok;
  {
    DialogFrame frame;
    ok = save != 0 ? GetSaveFileNameA(&record) : GetOpenFileNameA(&record);
  }
  if (!ok) {
    if (directory[0] != '\0') std::memcpy(file_name, directory, sizeof directory);  // unchanged
    return false;
  }
  CopyCut(file_name, chosen, kNameMax);
  // The index names a shown pair; FilterIndex is its place in Filter.
  filter_index = int32_t(filters.Stored(record.nFilterIndex));
  AddFilterExtension(*this, filters.Pattern(record.nFilterIndex));
  return true;
}

// --- TFolderDialog -----------------------------------------------------------------------

void TFOLDERDIALOG() { ClassFunction<TFolderDialog>(); }

void TFolderDialog::Init(TObject* owner) {
  TSystemDialog::Init(owner);
  class_name = kClassName;
  message = StrAssign(nullptr, "");
}

void TFolderDialog::Destroy() {
  MemFree(message);
  message = nullptr;
  TSystemDialog::Destroy();
}

void TFolderDialog::RegisterMessages(uint16_t handle) {
  TSystemDialog::RegisterMessages(handle);
  Messages<TFolderDialog> messages(handle);
  messages.Property<&FolderGet, &FolderSet>("Folder");
  messages.Property<&MessageGet, &MessageSet>("Message");
}

bool TFolderDialog::Execute() {
  IMalloc* allocator = nullptr;
  if (FAILED(SHGetMalloc(&allocator)) || allocator == nullptr) return false;
  BROWSEINFOA info{};
  info.hwndOwner = DialogFrame::Owner();
  info.pszDisplayName = g_path;
  info.lpszTitle = message;
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT | BIF_NEWDIALOGSTYLE;
  info.lpfn = &FolderCallback;
  info.lParam = reinterpret_cast<LPARAM>(this);
  LPITEMIDLIST chosen;
  {
    DialogFrame frame;
    chosen = SHBrowseForFolderA(&info);
  }
  bool ok = false;
  if (chosen != nullptr) {
    char path[MAX_PATH + 1] = {};
    if (SHGetPathFromIDListA(chosen, path)) {
      ok = true;
      size_t n = std::strlen(path);
      if (n >= 1 && n <= size_t(kNameMax) - 1 && path[n - 1] != '\\') {
        path[n] = '\\';
        path[n + 1] = '\0';
      }
      CopyCut(folder, path, kNameMax);
    }
    allocator->Free(chosen);
  }
  allocator->Release();
  return ok;
}

// --- TFormatDiskDialog -------------------------------------------------------------------

void TFORMATDISKDIALOG() { ClassFunction<TFormatDiskDialog>(); }

void TFormatDiskDialog::Init(TObject* owner) {
  TSystemDialog::Init(owner);
  class_name = kClassName;
}

void TFormatDiskDialog::RegisterMessages(uint16_t handle) {
  TSystemDialog::RegisterMessages(handle);
  Messages<TFormatDiskDialog> messages(handle);
  messages.Property<&DriveGet, &DriveSet>("Drive");
  messages.Property<&FastFormatGet, &FastFormatSet>("FastFormat");
}

bool TFormatDiskDialog::Execute() {
  HMODULE shell = LoadLibraryA("shell32.dll");
  if (shell == nullptr) return false;
  using FormatFn = DWORD(WINAPI*)(HWND, UINT, UINT, UINT);
  auto format = reinterpret_cast<FormatFn>(reinterpret_cast<void*>(GetProcAddress(shell, "SHFormatDrive")));
  bool ok = false;
  if (format != nullptr) {
    constexpr UINT kDefaultCapacity = 0xFFFF;
    DialogFrame frame;
    ok = format(DialogFrame::Owner(), drive, kDefaultCapacity, fast_format != 0 ? 1 : 0) == 0;
  }
  FreeLibrary(shell);
  return ok;
}

}  // namespace lv
