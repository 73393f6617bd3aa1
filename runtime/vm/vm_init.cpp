// The virtual machine's start (VmInit, start step 7): the symbols the
// interpreter keeps, the settings' start values, the opcodes owned by the
// runtime library (inline functions, macro compiler), and the evaluation
// stack's state saver.
#include "rtl/inline.h"
#include "rtl/macro/macro.h"
#include "rtl/settings.h"
#include "vm/interp.h"

namespace lv {

DynSymbol* g_sym_clipper = nullptr;
DynSymbol* g_sym_eval = nullptr;

void VmInit() {
  g_sym_clipper = SymbolFind("CLIPPER");
  g_sym_eval = SymbolFind("EVAL");
  SetVmStart();
  RegisterInlineOpcodes();
  RegisterMacroOpcodes();
  (void)SeqAddSaver(&SeqStackSaver);
}

}  // namespace lv
