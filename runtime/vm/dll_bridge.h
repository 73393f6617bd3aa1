// The bridge to another library built with this runtime. A peer library
// exports five functions under their decorated names; the bridge finds a
// symbol of the peer by name and calls it with this program's arguments.
//
//   "_DllGetSymbol@4" (name) -> the peer's symbol, or null
//   "_DllPutSymbol@4" (symbol)        starts a call of the symbol
//   "_DllPutItem@4"   (item)          passes one argument (the peer copies it)
//   "_DllDo@4"        (count)         runs the call with that many arguments
//   "_DllGetEval@0"   () -> item      the call's result, valid until the next
//
// Addresses travel through xBase code as numbers.
#pragma once

namespace lv {

// DllGetSymbol(nModule, cName) -> nSymbol, or 0.
void DllGetSymbol();
// DllCall(nModule, nSymbol, args...) -> the peer's result; nothing is
// returned when the module, the symbol or an export is missing.
void DllCall();

}  // namespace lv
