// The printer's link to the system's printers: the list of names with the
// default first, the current printer with its spooler handle and DEVMODE,
// and the page settings that every DEVMODE of the printer gets.
#include <cstring>

#include "gui/core/strings.h"
#include "gui/forms/application.h"
#include "print/paper.h"
#include "print/printer.h"
#include "vm/memory.h"

namespace lv {

namespace {

constexpr DWORD kProfileBuffer = 1023;

// A block of the runtime's memory for one spooler enumeration.
class SpoolerBuffer {
 public:
  explicit SpoolerBuffer(DWORD n) : bytes_(static_cast<BYTE*>(MemAllocZero(n > 0 ? n : 1))) {}
  ~SpoolerBuffer() { MemFree(bytes_); }
  SpoolerBuffer(const SpoolerBuffer&) = delete;
  SpoolerBuffer& operator=(const SpoolerBuffer&) = delete;
  [[nodiscard]] BYTE* get() const { return bytes_; }

 private:
  BYTE* bytes_;
};

// Enumerates printers at a level: a size query, then the call. Answers the
// buffer's entries through `visit`.
template <class Info, class Visit>
void EnumeratePrinters(DWORD flags, DWORD level, Visit visit) {
  DWORD needed = 0;
  DWORD returned = 0;
  (void)EnumPrintersA(flags, nullptr, level, nullptr, 0, &needed, &returned);
  if (needed == 0) return;
  SpoolerBuffer buffer(needed);
  if (!EnumPrintersA(flags, nullptr, level, buffer.get(), needed, &needed, &returned)) return;
  auto* info = reinterpret_cast<Info*>(buffer.get());
  for (DWORD i = 0; i < returned; ++i) visit(info[i].pPrinterName);
}

// The system's default printer: the spooler's, else the "device" entry of
// the profile's "windows" section up to its first comma.
char* DefaultPrinterName() {
  char* name = nullptr;
  EnumeratePrinters<PRINTER_INFO_5A>(PRINTER_ENUM_DEFAULT, 5, [&](const char* printer) {
    if (name == nullptr && printer != nullptr) name = StrAssign(nullptr, printer);
  });
  if (name != nullptr) return name;
  char device[kProfileBuffer + 1] = {};
  GetProfileStringA("windows", "device", "", device, kProfileBuffer);
  const char* start = device;
  while (*start == ' ') ++start;
  if (char* comma = std::strchr(device, ','); comma != nullptr) *comma = '\0';
  return StrAssign(nullptr, start);
}

}  // namespace

void TPrinter::LoadPrinterList() {
  char* default_printer = DefaultPrinterName();
  bool has_default = default_printer[0] != '\0';
  printer_names->Clear();
  if (has_default) printer_names->Add(default_printer);
  auto add = [&](const char* printer) {
    if (printer == nullptr) return;
    if (!has_default || std::strcmp(printer, default_printer) != 0) printer_names->Add(printer);
  };
  // Windows NT lists the local and the connected printers at level 4; the
  // others list only the local ones, at level 5. Without an application
  // object nothing reports NT, as on those.
  if (Application != nullptr && Application->is_windows_nt) {
    EnumeratePrinters<PRINTER_INFO_4A>(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, 4, add);
  } else {
    EnumeratePrinters<PRINTER_INFO_5A>(PRINTER_ENUM_LOCAL, 5, add);
  }
  MemFree(default_printer);
}

void TPrinter::SelectPrinter(const char* name) {
  if (recording || name == nullptr) return;
  int32_t i = printer_names->IndexOf(name);
  if (i < 0 || std::strcmp(name, active_name) == 0) return;
  active_name = StrAssign(active_name, printer_names->Get(i));
  OpenPrinterDevMode(active_name);
}

void TPrinter::OpenPrinterDevMode(const char* name) {
  ClosePrinterHandles();
  if (!OpenPrinterA(const_cast<char*>(name), &printer_handle, nullptr)) {
    printer_handle = nullptr;
    return;
  }
  LONG size = DocumentPropertiesA(nullptr, printer_handle, const_cast<char*>(name), nullptr, nullptr, 0);
  if (size <= 0) return;
  dev_mode_handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, SIZE_T(size));
  if (dev_mode_handle == nullptr) return;
  dev_mode = static_cast<DEVMODEA*>(GlobalLock(dev_mode_handle));
  if (dev_mode == nullptr || DocumentPropertiesA(nullptr, printer_handle, const_cast<char*>(name), dev_mode,
                                                 nullptr, DM_OUT_BUFFER) != IDOK) {
    if (dev_mode != nullptr) GlobalUnlock(dev_mode_handle);
    GlobalFree(dev_mode_handle);
    dev_mode_handle = nullptr;
    dev_mode = nullptr;
    return;
  }
  ApplyPageSettings(dev_mode);
}

void TPrinter::ClosePrinterHandles() {
  if (printer_dc != nullptr) DeleteDC(printer_dc);
  printer_dc = nullptr;
  if (printer_handle != nullptr) ClosePrinter(printer_handle);
  printer_handle = nullptr;
  if (dev_mode_handle != nullptr) {
    GlobalUnlock(dev_mode_handle);
    GlobalFree(dev_mode_handle);
  }
  dev_mode_handle = nullptr;
  dev_mode = nullptr;
}

HGLOBAL TPrinter::CopyDevMode() const {
  if (printer_handle == nullptr || active_name == nullptr || active_name[0] == '\0') return nullptr;
  auto* name = const_cast<char*>(active_name);
  LONG size = DocumentPropertiesA(nullptr, printer_handle, name, nullptr, nullptr, 0);
  if (size <= 0) return nullptr;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, SIZE_T(size));
  if (block == nullptr) return nullptr;
  auto* mode = static_cast<DEVMODEA*>(GlobalLock(block));
  if (mode == nullptr ||
      DocumentPropertiesA(nullptr, printer_handle, name, mode, nullptr, DM_OUT_BUFFER) != IDOK) {
    if (mode != nullptr) GlobalUnlock(block);
    GlobalFree(block);
    return nullptr;
  }
  ApplyPageSettings(mode);
  GlobalUnlock(block);
  return block;
}

void TPrinter::ApplyPageSettings(DEVMODEA* mode) const {
  mode->dmFields |= DM_ORIENTATION;
  mode->dmOrientation = Landscape() ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  if (page_size != kPaperCustom) {
    mode->dmFields |= DM_PAPERSIZE;
    mode->dmPaperSize = system_paper;
  } else {
    mode->dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
    mode->dmPaperWidth = int16_t(page_width * 10);
    mode->dmPaperLength = int16_t(page_height * 10);
  }
}

}  // namespace lv
