// The GUI error texts, one table in both languages, and the raiser.
#include "gui/core/gui_error.h"

#include "gui/core/strings.h"
#include "rtl/error.h"
#include "rtl/text.h"
#include "vm/memory.h"

namespace lv {

uint8_t g_language = 1;

namespace {

constexpr auto kMenuUsedEs = "El menú ya está usado en otro formulario."_l1;
constexpr auto kMenuNamePrefixEs = "El menú '"_l1;
constexpr auto kMenuNameEs = " ' ya está usado en otro formulario."_l1;
constexpr auto kComponentEs = "Ya existe un componente llamado '"_l1;
constexpr auto kNoMdiEs = "No hay formularios MDI activos."_l1;
constexpr auto kInvalidEs = "No es un objeto válido."_l1;

struct GuiText {
  uint8_t code;
  bool named;  // the name stands between prefix and suffix
  const char* spanish_prefix;
  const char* spanish_suffix;
  const char* english_prefix;
  const char* english_suffix;
};

// Codes 1 and 2 take the runtime's generic texts (filled in below).
const GuiText kTexts[] = {
    {GuiCode::kMenuUsed, false, kMenuUsedEs.c_str(), "", "The menu is used by other form.", ""},
    {GuiCode::kMenuNameUsed, true, kMenuNamePrefixEs.c_str(), kMenuNameEs.c_str(), "The menu '",
     " ' is used by other form."},
    {GuiCode::kComponentName, true, kComponentEs.c_str(), " '", "Already exists a component named '", " '"},
    {GuiCode::kNoParent, false, "El control no tiene ventana padre.", "",
     "The control don't have parent window.", ""},
    {GuiCode::kNoParentName, true, "El control '", " ' no tiene ventana padre.", "The control '",
     " ' don't have parent window."},
    {GuiCode::kNoMdiForm, false, kNoMdiEs.c_str(), "", "No MDI forms are currently active.", ""},
    {GuiCode::kRegisterClass, true, "No se puede registrar la clase '", " '.", "Cannot register class '",
     " '."},
    {GuiCode::kCreateWindow, true, "No se puede crear la ventana de la clase '", " '.",
     "Cannot create window from class '", " '."},
    {GuiCode::kNoObject, false, kInvalidEs.c_str(), "", "It is not a valid object.", ""},
};

}  // namespace

char* GuiErrorText(uint8_t code, const char* name) {
  bool spanish = g_language == 1;
  if (code == GuiCode::kArgument || code == GuiCode::kRange) return StrAssign(nullptr, ErrorText(code));
  for (const GuiText& t : kTexts) {
    if (t.code != code) continue;
    char* text = StrAssign(nullptr, spanish ? t.spanish_prefix : t.english_prefix);
    if (t.named && name != nullptr) text = StrAppend(text, name);
    return StrAppend(text, spanish ? t.spanish_suffix : t.english_suffix);
  }
  return StrAssign(nullptr, spanish ? "Error indeterminado." : "Indeterminate error.");
}

uint16_t GuiError(uint8_t code, uint8_t severity, const char* name) {
  char* text = GuiErrorText(code, name);
  ErrorRecord* record = ErrorRecordNew();
  ErrorRecordSetSeverity(record, severity);
  ErrorRecordSetGenCode(record, 0);
  ErrorRecordSetSubCode(record, uint16_t(kGuiSubCodeBase + code));
  ErrorRecordSetSubSystem(record, "GUI");
  ErrorRecordSetDescription(record, text);
  uint16_t status = ErrorRecordLaunch(record);
  ErrorRecordFree(record);
  MemFree(text);
  return status;
}

}  // namespace lv
