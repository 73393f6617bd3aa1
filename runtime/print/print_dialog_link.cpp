// What the printer lends the print dialog of the windowing library (which
// cannot reach the printer itself): the current printer's DEVMODE and name.
#include "gui/dialogs/dialogs.h"
#include "print/printer.h"

namespace lv {

namespace {

HGLOBAL CurrentDevMode() { return g_printer != nullptr ? g_printer->CopyDevMode() : nullptr; }

const char* CurrentPrinterName() {
  if (g_printer == nullptr) return nullptr;
  return g_printer->active_name != nullptr ? g_printer->active_name : g_printer->default_name;
}

}  // namespace

void LendPrinterToDialogs(bool lend) {
  g_print_dialog_link = lend ? PrintDialogLink{&CurrentDevMode, &CurrentPrinterName} : PrintDialogLink{};
}

}  // namespace lv
