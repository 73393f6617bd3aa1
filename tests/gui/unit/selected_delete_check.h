// A check of the test programs alone: while a SelectedDeleteCheck lives,
// every DeleteObject of this program passes through it, and each bitmap
// deleted while a device context still holds it is counted. Windows
// refuses to delete such a bitmap and it leaks; Wine puts the deletion off
// until the bitmap leaves its context, so the leak would not show there.
// The program's import of DeleteObject is redirected in its import table
// for the scope; a check within another counts through the outer one.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstring>

namespace lv::test {

class SelectedDeleteCheck {
 public:
  SelectedDeleteCheck() : slot_(Slot()), start_(count()) {
    if (slot_ == nullptr || *slot_ == reinterpret_cast<void*>(&Checked)) return;  // none, or one outside
    real() = reinterpret_cast<Delete>(*slot_);
    Write(reinterpret_cast<void*>(&Checked));
    installed_ = true;
  }
  ~SelectedDeleteCheck() {
    if (installed_) Write(reinterpret_cast<void*>(real()));
  }
  SelectedDeleteCheck(const SelectedDeleteCheck&) = delete;
  SelectedDeleteCheck& operator=(const SelectedDeleteCheck&) = delete;

  // False when the import was not found: the check would see nothing.
  [[nodiscard]] bool active() const { return slot_ != nullptr; }
  // Bitmaps deleted while selected since the scope began.
  [[nodiscard]] int deleted_while_selected() const { return count() - start_; }

 private:
  using Delete = BOOL(WINAPI*)(HGDIOBJ);

  static Delete& real() {
    static Delete value = nullptr;
    return value;
  }
  static int& count() {
    static int value = 0;
    return value;
  }

  // A bitmap is held by at most one context: one that another holds cannot
  // be selected into a new one.
  static BOOL WINAPI Checked(HGDIOBJ object) {
    if (GetObjectType(object) == OBJ_BITMAP) {
      HDC probe = CreateCompatibleDC(nullptr);
      HGDIOBJ old = SelectObject(probe, object);
      if (old == nullptr) {
        ++count();
      } else {
        SelectObject(probe, old);
      }
      DeleteDC(probe);
    }
    return real()(object);
  }

  // The import table entry of gdi32's DeleteObject in this program.
  static void** Slot() {
    auto* base = reinterpret_cast<uint8_t*>(GetModuleHandleA(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0) return nullptr;
    for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); d->Name != 0;
         ++d) {
      if (lstrcmpiA(reinterpret_cast<const char*>(base + d->Name), "gdi32.dll") != 0 ||
          d->OriginalFirstThunk == 0)
        continue;
      auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->OriginalFirstThunk);
      auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
      for (; names->u1.AddressOfData != 0; ++names, ++slots) {
        if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
        const auto* named = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
        if (std::strcmp(reinterpret_cast<const char*>(named->Name), "DeleteObject") == 0)
          return reinterpret_cast<void**>(&slots->u1.Function);
      }
    }
    return nullptr;
  }

  void Write(void* value) {
    DWORD old = 0;
    VirtualProtect(slot_, sizeof *slot_, PAGE_READWRITE, &old);
    *slot_ = value;
    VirtualProtect(slot_, sizeof *slot_, old, &old);
  }

  void** slot_;
  int start_;
  bool installed_ = false;
};

}  // namespace lv::test
