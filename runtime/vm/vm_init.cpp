// The virtual machine's start (VmInit, start step 7): the symbols the
// interpreter keeps, the settings' start values and the evaluation stack's
// state saver.
#include "rtl/settings.h"
#include "vm/interp.h"

namespace lv {

DynSymbol* g_sym_clipper = nullptr;
DynSymbol* g_sym_eval = nullptr;

void VmInit() {
  g_sym_clipper = SymbolFind("CLIPPER");
  g_sym_eval = SymbolFind("EVAL");
  SetNumberValue(SetId::kDecimals, 2);
  SetTextValue(SetId::kPath, "");
  SetTextValue(SetId::kDefault, "");
  SetTextValue(SetId::kDateFormat, "mm/dd/yy");
  SetNumberValue(SetId::kEpoch, 1900);
  (void)SeqAddSaver(&SeqStackSaver);
}

}  // namespace lv
