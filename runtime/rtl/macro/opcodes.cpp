// The macro opcodes (144 FN_TYPE, 145 MACROPUSH, 146 MACROALIAS,
// 148 MACROSUBST, 150 MACROPOP, 151 MACROPOPFIELD, 152 MACROALIASPOP,
// 153 MACROALIASPUSH, 154 MACROSYM) and MacroCompileRun, by which they and
// native code (MacroEvaluate) run text. A text that is one name is looked
// up directly (a field of the current area, else a memory variable);
// anything else goes through the macro compiler.
#include <cstdio>
#include <cstring>

#include "db/db.h"
#include "rtl/error.h"
#include "rtl/macro/compiler.h"
#include "rtl/macro/macro.h"
#include "rtl/text.h"
#include "vm/api.h"
#include "vm/gc.h"
#include "vm/memory.h"
#include "vm/opcodes.h"
#include "vm/vm.h"

namespace lv {

bool g_macro_assign_pending = false;
bool g_macro_probe = false;

namespace {

constexpr OpError kSubst = {.substitute = true};
constexpr uint16_t kNameNotString = OpErrorWord(GenCode::kArgument, OpName::kMacro, 1, kSubst);
constexpr uint16_t kAliasOperands = OpErrorWord(GenCode::kArgument, OpName::kMacro, 2, kSubst);
constexpr uint16_t kSymNotString = OpErrorWord(GenCode::kArgument, OpName::kMacro, 1);
constexpr uint16_t kSymNotName = OpErrorWord(GenCode::kSyntax, OpName::kMacro, 1);
constexpr uint16_t kSyntaxError = OpErrorWord(GenCode::kSyntax, OpName::kMacro, 1, kSubst);
constexpr uint16_t kTypeNotString = OpErrorWord(GenCode::kArgument, OpName::kType, 1, kSubst);
static_assert(kNameNotString == 0x8841 && kAliasOperands == 0x9041 && kSymNotString == 0x0841);
static_assert(kSymNotName == 0x09C1 && kSyntaxError == 0x89C1 && kTypeNotString == 0x8879);

// What replaces a text that does not compile.
constexpr int32_t kSyntaxErrorValue = 35265;

// Flags of the VM while macro pcode runs: literals are copied.
constexpr uint16_t kClearedFlags = 0x0002 | VmFlag::kDebugBlock;

std::string_view TextOf(const Item* item) { return std::string_view(item->v.node->text, item->StrLen()); }

std::string_view Trimmed(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
  return s.substr(a, b - a);
}

uint16_t RunMacroPcode(const uint8_t* code) {
  const uint16_t saved = g_vm.flags;
  g_vm.flags = uint16_t((saved & ~kClearedFlags) | VmFlag::kMacroPcode);
  const uint16_t status = VmExecuteMacro(code);
  g_vm.flags = saved;
  return status;
}

bool IsNilName(std::string_view name) {
  return name.size() == 3 && (name[0] | 0x20) == 'n' && (name[1] | 0x20) == 'i' && (name[2] | 0x20) == 'l';
}

bool IsDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// The text alias->name of MACROALIASPUSH and MACROALIASPOP, from the two
// top items; false when they are not an alias and a field name.
bool AliasText(const Item* alias, const Item* field, macro::MString* out) {
  if (!field->IsString() || !IsIdentifier(TextOf(field))) return false;
  if (alias->IsString()) {
    // Only a name or an area number in digits: the text is compiled again,
    // and must not bring in another expression (or the same alias text,
    // for ever).
    const std::string_view name = Trimmed(TextOf(alias));
    if (!IsIdentifier(name) && !IsDigits(name)) return false;
    out->assign(name);
  } else if (alias->IsNumeric()) {
    int32_t area = alias->IsDouble() ? DoubleToInt32(alias->v.d) : alias->v.i;
    if (area < 0 || area > 256) area = 0;
    char digits[8];
    std::snprintf(digits, sizeof digits, "%03d", int(area));
    out->assign(digits);
  } else {
    return false;
  }
  out->append("->");
  out->append(Trimmed(TextOf(field)));
  return true;
}

}  // namespace

uint16_t MacroCompileRun() {
  const bool assign = g_macro_assign_pending;
  g_macro_assign_pending = false;
  Item* operand = g_stack.top;
  if (!operand->IsString()) return kNameNotString;
  const std::string_view text = TextOf(operand);
  if (Trimmed(text).empty()) return kSyntaxError;
  uint32_t length = 0;
  uint8_t* code = MacroCompile(text, &length, assign);
  if (code == nullptr) {
    operand->SetInt(kSyntaxErrorValue);
    return kSyntaxError;
  }
  const uint32_t place = uint32_t(operand - g_stack.base);
  Pop();
  const uint16_t status = RunMacroPcode(code);
  MemFree(code);
  if (status != 0) return status;
  while (g_stack.top < g_stack.base + place) PushChecked()->SetNil();
  if (assign) {
    Pop();
    Pop();
  }
  return 0;
}

namespace {

uint16_t OpMacroPush() {
  Item* top = g_stack.top;
  if (!top->IsString()) return kNameNotString;
  MacroTextSubst(top);
  const std::string_view text = TextOf(top);
  if (!IsIdentifier(text)) return MacroCompileRun();
  const std::string_view name = Trimmed(text);
  if (IsNilName(name)) {
    top->SetNil();
    return 0;
  }
  DynSymbol* sym = SymbolFindTrimmed(name);
  if (sym != nullptr && FieldInCurrentArea(sym) != 0) {
    Pop();
    return PushField(sym);
  }
  if (sym != nullptr && sym->memvar_slot != 0) {
    *top = *ItemDeref(MemvarItem(sym->memvar_slot));
    return 0;
  }
  if (g_macro_probe) {
    top->SetNil();
    return 0;
  }
  sym = SymbolFind(name);
  Pop();
  return PushMemvar(sym);  // raises the lookup error
}

uint16_t OpMacroSubst() {
  MacroTextSubst(g_stack.top);
  return 0;
}

uint16_t MacroStore(bool field) {
  Item* top = g_stack.top;
  if (!top->IsString()) return kNameNotString;
  MacroTextSubst(top);
  const std::string_view text = TextOf(top);
  if (!IsIdentifier(text)) {
    g_macro_assign_pending = true;
    return MacroCompileRun();
  }
  DynSymbol* sym = SymbolFind(Trimmed(text));
  Pop();
  if (field) return PopField(sym);
  return PopMemvar(sym);
}

uint16_t OpMacroPop() { return MacroStore(false); }
uint16_t OpMacroPopField() { return MacroStore(true); }

uint16_t OpMacroAlias() {
  const Item* top = g_stack.top;
  if (!top->IsString()) return kNameNotString;
  const std::string_view name = Trimmed(TextOf(top));
  if (name.empty()) return kNameNotString;
  DynSymbol* sym = SymbolFind(name);
  if (sym->alias_area == 0) {
    if (ErrorNoAlias(sym) == kUnwind) return kUnwind;
    if (sym->alias_area == 0) return kNameNotString;
  }
  ReturnItem()->SetAlias(sym->alias_area);
  return 0;
}

// alias, field name -> the value of alias->name
uint16_t OpMacroAliasPush() {
  macro::MString text;
  if (!AliasText(g_stack.top - 1, g_stack.top, &text)) return kAliasOperands;
  Pop();
  StringNew(g_stack.top, std::string_view(text.data(), text.size()));
  return MacroCompileRun();
}

// value, alias, field name -> alias->name := value
uint16_t OpMacroAliasPop() {
  macro::MString text;
  if (!AliasText(g_stack.top - 1, g_stack.top, &text)) return kAliasOperands;
  Pop();
  StringNew(g_stack.top, std::string_view(text.data(), text.size()));
  g_macro_assign_pending = true;
  return MacroCompileRun();
}

uint16_t OpMacroSym() {
  Item* top = g_stack.top;
  if (!top->IsString()) return kSymNotString;
  MacroTextSubst(top);
  if (!IsIdentifier(TextOf(top))) return kSymNotName;
  top->SetSymbol(SymbolFind(Trimmed(TextOf(top))));
  return 0;
}

const char* TypeLetter(const Item* v) {
  switch (v->type) {
    case ItemType::kInteger:
    case ItemType::kDouble:
      return "N";
    case ItemType::kDate:
      return "D";
    case ItemType::kLogical:
      return "L";
    case ItemType::kString:
      return "C";
    case ItemType::kMemo:
      return "M";
    case ItemType::kBlock:
      return "B";
    case ItemType::kArray:
      return IsObject(v) != 0 ? "O" : "A";
    default:
      return "U";
  }
}

uint16_t OpType() {
  Item* const operand = g_stack.top;
  if (!operand->IsString()) return kTypeNotString;
  const bool saved_probe = g_macro_probe;
  const uint16_t saved_flags = g_vm.flags;
  const uint16_t saved_call_status = g_vm.call_status;
  g_macro_probe = true;
  g_vm.flags |= VmFlag::kProbe;
  *PushChecked() = *operand;  // evaluated in a copy, so that the stack can be restored
  const uint16_t status = OpMacroPush();
  g_macro_probe = saved_probe;
  g_vm.flags = saved_flags;
  const char* letter = "UE";
  if (status == 0 && g_stack.top == operand + 1) letter = TypeLetter(g_stack.top);
  if (status != 0) g_vm.call_status = saved_call_status;  // the failure ends here
  while (g_stack.top > operand) Pop();
  while (g_stack.top < operand) PushChecked()->SetNil();
  StringNew(operand, letter);
  return 0;
}

}  // namespace

bool GetSetBlockForName(const char* name, uint32_t length) {
  const std::string_view text(name, length);
  macro::MString source("{|_1|IF(_1==NIL,");
  macro::MString target;
  if (IsIdentifier(text)) {
    // A field of the current area is bound to that area by its number.
    DynSymbol* sym = SymbolFindTrimmed(text);
    const uint16_t area = sym != nullptr ? FieldInCurrentArea(sym) : 0;
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, area != 0 ? "%u->" : "M->", unsigned(area));
    target = prefix;
    target.append(Trimmed(text));
  } else {
    target.assign(text);
  }
  source += target + "," + target + ":=_1)}";
  StringNew(PushChecked(), std::string_view(source.data(), source.size()));
  if (MacroCompileRun() != 0) return false;
  return EvalBlock0(g_stack.top) != kUnwind;
}

void RegisterMacroOpcodes() {
  RegisterOpcode(uint8_t(Op::FN_TYPE), &OpType);
  RegisterOpcode(uint8_t(Op::MACROPUSH), &OpMacroPush);
  RegisterOpcode(uint8_t(Op::MACROALIAS), &OpMacroAlias);
  RegisterOpcode(uint8_t(Op::MACROSUBST), &OpMacroSubst);
  RegisterOpcode(uint8_t(Op::MACROPOP), &OpMacroPop);
  RegisterOpcode(uint8_t(Op::MACROPOPFIELD), &OpMacroPopField);
  RegisterOpcode(uint8_t(Op::MACROALIASPOP), &OpMacroAliasPop);
  RegisterOpcode(uint8_t(Op::MACROALIASPUSH), &OpMacroAliasPush);
  RegisterOpcode(uint8_t(Op::MACROSYM), &OpMacroSym);
  g_macro_compile_and_run = &MacroCompileRun;
}

}  // namespace lv
