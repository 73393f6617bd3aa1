// The print dialog: page range, copies and collation, with the printer
// object's current DEVMODE when a printer is open; after OK it reads back
// the chosen printer's name and orientation.
#include <windows.h>
// the dialog records need the types of windows.h first
#include <commdlg.h>

#include "gui/core/messages.h"
#include "gui/core/strings.h"
#include "gui/dialogs/dialog_frame.h"
#include "gui/dialogs/dialogs.h"
#include "vm/memory.h"

namespace lv {

namespace {

// The largest value a WORD holds, so the dialog sets no practical upper limit on pages.
constexpr WORD kMaxPage = 0xFFFF;

bool AllPagesGet(const TPrintDialog& self) { return self.all_pages != 0; }
void AllPagesSet(TPrintDialog& self, bool flag) { self.all_pages = flag ? 1 : 0; }
bool CollateGet(const TPrintDialog& self) { return self.collate != 0; }
void CollateSet(TPrintDialog& self, bool flag) { self.collate = flag ? 1 : 0; }
void CopiesSet(TPrintDialog& self, int16_t n) { self.copies = n; }
void FromPageSet(TPrintDialog& self, int16_t n) { self.from_page = n; }
void ToPageSet(TPrintDialog& self, int16_t n) { self.to_page = n; }
const char* NameGet(const TPrintDialog& self) { return self.name; }

}  // namespace

void TPRINTDIALOG() { ClassFunction<TPrintDialog>(); }

void TPrintDialog::Init(TObject* owner) {
  TSystemDialog::Init(owner);
  class_name = kClassName;
  // The printer is reached through function pointers that may be null; the name then starts from a
  // null text.
  const char* printer =
      g_print_dialog_link.printer_name != nullptr ? g_print_dialog_link.printer_name() : nullptr;
  name = StrAssign(nullptr, printer);
}

void TPrintDialog::Destroy() {
  MemFree(name);
  name = nullptr;
  TSystemDialog::Destroy();
}

// Name and Orientation are read-only to a program: Execute fills them from the user's choice.
void TPrintDialog::RegisterMessages(uint16_t handle) {
  TSystemDialog::RegisterMessages(handle);
  Messages<TPrintDialog> messages(handle);
  messages.Property<&AllPagesGet, &AllPagesSet>("AllPages");
  messages.Property<&CollateGet, &CollateSet>("Collate");
  messages.Property<&TPrintDialog::copies, &CopiesSet>("Copies");
  messages.Property<&TPrintDialog::from_page, &FromPageSet>("FromPage");
  messages.ReadOnly<&NameGet>("Name");
  messages.ReadOnly<&TPrintDialog::orientation>("Orientation");
  messages.Property<&TPrintDialog::to_page, &ToPageSet>("ToPage");
}

bool TPrintDialog::Execute() {
  auto record = DialogRecord<PRINTDLGA>(this);
  // This handle must belong to the call, because it is freed at the end. A null one lets the
  // dialog start from its defaults.
  record.hDevMode =
      g_print_dialog_link.copy_dev_mode != nullptr ? g_print_dialog_link.copy_dev_mode() : nullptr;
  if (record.hDevMode != nullptr) {
    if (auto* mode = static_cast<DEVMODEA*>(GlobalLock(record.hDevMode)); mode != nullptr) {
      // When a DEVMODE is given, the dialog takes its initial copy count from here and not from
      // nCopies.
      mode->dmCopies = copies;
      GlobalUnlock(record.hDevMode);
    }
  }
  record.nFromPage = WORD(from_page);
  record.nToPage = WORD(to_page);
  // Keeps the starting page within the allowed range: from_page 0 gives a minimum of 0, from_page
  // 5 a minimum of 1.
  record.nMinPage = from_page > 0 ? 1 : 0;
  record.nMaxPage = kMaxPage;
  record.nCopies = WORD(copies);
  record.Flags = PD_ENABLEPRINTHOOK | PD_NOSELECTION;
  if (all_pages == 0) record.Flags |= PD_PAGENUMS;
  if (collate != 0) record.Flags |= PD_COLLATE;
  BOOL ok;
  {
    DialogFrame frame;
    ok = PrintDlgA(&record);
  }
  if (ok) {
    // Name, copies, collation and orientation are updated only if the DEVMODE can be locked; the
    // page range below does not depend on it.
    auto* mode = record.hDevMode != nullptr ? static_cast<DEVMODEA*>(GlobalLock(record.hDevMode)) : nullptr;
    if (mode != nullptr) {
      auto* names =
          record.hDevNames != nullptr ? static_cast<DEVNAMES*>(GlobalLock(record.hDevNames)) : nullptr;
      if (names != nullptr) {
        // wDeviceOffset counts characters from the start of the structure, hence the cast to char
        // before adding.
        name = StrAssign(name, reinterpret_cast<const char*>(names) + names->wDeviceOffset);
        GlobalUnlock(record.hDevNames);
      } else {
        char device[CCHDEVICENAME + 1] = {};
        // dmDeviceName may fill its 32 bytes without a NUL; the limit of 33 copies at most 32 and
        // ends the text.
        lstrcpynA(device, reinterpret_cast<const char*>(mode->dmDeviceName), CCHDEVICENAME + 1);
        name = StrAssign(name, device);
      }
      // The count may come back in either field with 1 in the other: 3 and 1, or 1 and 3, both
      // give 3.
      copies = int16_t(record.nCopies * mode->dmCopies);
      collate = (record.Flags & PD_COLLATE) != 0 || mode->dmCollate == DMCOLLATE_TRUE ? 1 : 0;
      orientation = mode->dmOrientation == DMORIENT_PORTRAIT ? 0 : 1;
      GlobalUnlock(record.hDevMode);
    }
    all_pages = (record.Flags & (PD_SELECTION | PD_PAGENUMS)) == 0 ? 1 : 0;
    from_page = int16_t(record.nFromPage);
    to_page = int16_t(record.nToPage);
  }
  // Done after OK and cancel alike, and on the handles now in the record, since the dialog may
  // have replaced or allocated them.
  if (record.hDevMode != nullptr) GlobalFree(record.hDevMode);
  if (record.hDevNames != nullptr) GlobalFree(record.hDevNames);
  return ok != FALSE;
}

}  // namespace lv
