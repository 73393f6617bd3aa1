// The application's services: visual styles, help, document-type
// registration, the modeless find and replace dialogs' messages, and the
// operations it lends the controls through g_application.
#include <cstring>

#include "gui/controls/links.h"
#include "gui/core/events.h"
#include "gui/forms/application.h"
#include "gui/forms/form.h"
#include "gui/forms/screen.h"
#include "gui/graphics/pictures.h"
#include "vm/api.h"
#include "vm/memory.h"

namespace lv {

namespace {

// The key paths and values of a document registration are composed in
// buffers of this size; what does not fit is not written at all.
constexpr size_t kRegistryText = 1024;

// text = a + b + c, when it fits in kRegistryText bytes with its NUL.
bool Compose(char (&text)[kRegistryText], const char* a, const char* b = "", const char* c = "",
             const char* d = "") {
  size_t n = std::strlen(a) + std::strlen(b) + std::strlen(c) + std::strlen(d);
  if (n >= kRegistryText) return false;
  text[0] = '\0';
  for (const char* part : {a, b, c, d}) std::strcat(text, part);
  return true;
}

void WriteDefaultValue(const char* key, const char* value) {
  HKEY handle = nullptr;
  if (RegCreateKeyExA(HKEY_CLASSES_ROOT, key, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                      &handle, nullptr) != ERROR_SUCCESS)
    return;  // a key that cannot be made is skipped
  RegSetValueExA(handle, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                 DWORD(std::strlen(value) + 1));
  RegCloseKey(handle);
}

// Sends `name` to the dialog's xBase object and answers the block it
// holds, NIL when none (the find and replace dialogs keep their events
// as properties).
void DialogEvent(TObject* dialog, const char* name, Item* out) {
  out->SetNil();
  if (dialog == nullptr || dialog->bound == nullptr) return;
  PushSymbol(SymbolFind(name));
  PushItem(dialog->bound);
  if (VmSendFromC(0) == 0 && ReturnItem()->IsBlock()) *out = *ReturnItem();
}

TForm* AsForm(TWinControl* control) {
  return control != nullptr && control->Is(Family::kForm) ? static_cast<TForm*>(control) : nullptr;
}

}  // namespace

// --- visual styles ---------------------------------------------------------------------

void TApplication::LoadThemes() {
  HMODULE library = LoadLibraryA("uxtheme.dll");
  g_application.theme_library = library;
  if (library == nullptr) return;
  ThemeApi& api = g_application.theme;
  auto find = [library](auto& entry, const char* name) {
    entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(
        reinterpret_cast<void*>(GetProcAddress(library, name)));
  };
  find(api.is_app_themed, "IsAppThemed");
  find(api.is_theme_active, "IsThemeActive");
  find(api.open_theme_data, "OpenThemeData");
  find(api.close_theme_data, "CloseThemeData");
  find(api.draw_theme_background, "DrawThemeBackground");
  find(api.draw_theme_parent_background, "DrawThemeParentBackground");
  find(api.draw_theme_text, "DrawThemeText");
  find(api.set_window_theme, "SetWindowTheme");
  find(api.is_theme_part_defined, "IsThemePartDefined");
  g_application.use_themes = ComputeUseThemes();
}

bool TApplication::ComputeUseThemes() const {
  const ThemeApi& api = g_application.theme;
  if (g_application.theme_library == nullptr || api.is_app_themed == nullptr ||
      api.is_theme_active == nullptr)
    return false;
  return api.is_app_themed() != 0 && api.is_theme_active() != 0;
}

void TApplication::RefreshThemes() {
  int32_t n = Screen != nullptr ? Screen->forms->count : 0;
  if (g_application.use_themes) {
    for (int32_t i = 0; i < n; ++i) static_cast<TForm*>(Screen->forms->Get(i))->RemoveTheme(true);
  }
  g_application.use_themes = ComputeUseThemes();
  if (g_application.use_themes) {
    for (int32_t i = 0; i < n; ++i) static_cast<TForm*>(Screen->forms->Get(i))->ApplyTheme(true);
  }
}

HRESULT TApplication::DrawThemeParentBackground(HWND window, HDC dc, const RECT* rect) {
  auto fn = g_application.theme.draw_theme_parent_background;
  return fn != nullptr ? fn(window, dc, rect) : E_NOTIMPL;
}

HRESULT TApplication::DrawThemeBackground(HANDLE theme, HDC dc, int part, int state, const RECT* rect,
                                          const RECT* clip) {
  auto fn = g_application.theme.draw_theme_background;
  return fn != nullptr ? fn(theme, dc, part, state, rect, clip) : E_NOTIMPL;
}

HRESULT TApplication::DrawThemeText(HANDLE theme, HDC dc, int part, int state, LPCWSTR text, int count,
                                    DWORD flags, DWORD flags2, const RECT* rect) {
  auto fn = g_application.theme.draw_theme_text;
  return fn != nullptr ? fn(theme, dc, part, state, text, count, flags, flags2, rect) : E_NOTIMPL;
}

bool TApplication::IsThemePartDefined(HANDLE theme, int part, int state) {
  auto fn = g_application.theme.is_theme_part_defined;
  return fn != nullptr && fn(theme, part, state) != 0;
}

// --- help ----------------------------------------------------------------------------------

bool TApplication::QueryHelp(TForm* form) {
  const Item* block = nullptr;
  if (form != nullptr) {
    block = form->on_help;
  } else if (Screen != nullptr && Screen->active_form != nullptr) {
    block = Screen->active_form->on_help;
  } else {
    block = on_help;
  }
  if (block == nullptr || bound == nullptr) return true;
  TempItem go_on;
  go_on->SetLogical(true);
  TempItem held(block);  // the block may replace itself while it runs
  if (EvalEvent(held.get(), bound, go_on.get()) != 0) return false;
  return !go_on->IsLogical() || go_on->v.logical != 0;
}

void TApplication::CallHelp(UINT command, ULONG_PTR data) {
  HideHint();
  HWND owner = Window();
  if (HWND active = GetActiveWindow(); active != nullptr && FindFormControl(active) != nullptr)
    owner = active;
  if (!QueryHelp(nullptr)) return;
  if (help_file == nullptr || help_file[0] == '\0') return;
  g_application.help_used = true;
  WinHelpA(owner, help_file, command, data);
}

// --- document types ------------------------------------------------------------------------

// Five keys: the extension's, naming its document type, with an open
// command; the document type's, with its description, icon and open
// command. The program's path is quoted in the command, so that a path with
// blanks starts this program with the document. An extension with a
// backslash would name a key of another place, and text too long for the
// buffers would be cut: both write nothing, and so does an empty ExeName
// (a program's name too long to read whole).
bool TApplication::RegisterDocument(const char* extension, const char* description) {
  if (extension == nullptr || extension[0] == '\0') return false;
  if (std::strchr(extension, '\\') != nullptr) return false;
  if (exe_name[0] == '\0') return false;  // no whole name of the program to open documents with
  if (description == nullptr) description = "";
  char ext_key[kRegistryText], ext_value[kRegistryText], ext_command_key[kRegistryText];
  char command[kRegistryText], doc_key[kRegistryText], icon_key[kRegistryText], icon_value[kRegistryText];
  char doc_command_key[kRegistryText];
  if (!Compose(ext_key, ".", extension) || !Compose(ext_value, extension, ".Document") ||
      !Compose(ext_command_key, ext_key, "\\shell\\open\\command") ||
      !Compose(command, "\"", exe_name, "\" \"%1\"") || !Compose(doc_key, extension, ".Document") ||
      !Compose(icon_key, doc_key, "\\DefaultIcon") || !Compose(icon_value, exe_name, ",0") ||
      !Compose(doc_command_key, doc_key, "\\shell\\open\\command") ||
      std::strlen(description) >= kRegistryText)
    return false;
  WriteDefaultValue(ext_key, ext_value);
  WriteDefaultValue(ext_command_key, command);
  WriteDefaultValue(doc_key, description);
  WriteDefaultValue(icon_key, icon_value);
  WriteDefaultValue(doc_command_key, command);
  return true;
}

// --- the find and replace dialogs ---------------------------------------------------------

LRESULT TApplication::HandleFindReplace(LPARAM lparam) {
  auto* record = reinterpret_cast<FINDREPLACEA*>(lparam);
  if (record == nullptr) return 1;
  auto* dialog = reinterpret_cast<TObject*>(record->lCustData);
  DWORD flags = record->Flags;
  bool down = (flags & FR_DOWN) != 0;
  bool match_case = (flags & FR_MATCHCASE) != 0;
  bool whole_word = (flags & FR_WHOLEWORD) != 0;
  ObjectWatch alive(this);  // the event may destroy the application
  TempItem block;
  if ((flags & FR_FINDNEXT) != 0) {
    DialogEvent(dialog, "ONFIND", block.get());
    if (block->IsBlock() && dialog->bound != nullptr) {
      PushSymbol(g_sym_eval);
      PushItem(block.get());
      PushItem(dialog->bound);
      PushString(record->lpstrFindWhat != nullptr ? record->lpstrFindWhat : "");
      PushLogical(down);
      PushLogical(match_case);
      PushLogical(whole_word);
      (void)VmCallFrame(5);
    }
    if (!alive.Alive()) return 1;
    if (find_replace_window != nullptr) PostMessageA(find_replace_window, WM_CLOSE, 0, 0);
  } else if ((flags & (FR_REPLACE | FR_REPLACEALL)) != 0) {
    DialogEvent(dialog, "ONREPLACE", block.get());
    if (block->IsBlock() && dialog->bound != nullptr) {
      PushSymbol(g_sym_eval);
      PushItem(block.get());
      PushItem(dialog->bound);
      PushString(record->lpstrFindWhat != nullptr ? record->lpstrFindWhat : "");
      PushString(record->lpstrReplaceWith != nullptr ? record->lpstrReplaceWith : "");
      PushLogical(down);
      PushLogical(match_case);
      PushLogical(whole_word);
      PushLogical((flags & FR_REPLACE) == 0);  // only FR_REPLACEALL set
      (void)VmCallFrame(7);
    }
    if (!alive.Alive()) return 1;
    if (find_replace_window != nullptr) PostMessageA(find_replace_window, WM_CLOSE, 0, 0);
  } else if ((flags & FR_DIALOGTERM) != 0) {
    find_replace_window = nullptr;
  }
  return 1;
}

// --- what the controls borrow ------------------------------------------------------------

void TApplication::PublishLink() {
  ApplicationLink& link = g_application;
  link.hide_hint = [] {
    if (Application != nullptr) Application->HideHint();
  };
  link.set_hint_text = [](const char* text) {
    if (Application != nullptr) Application->SetHintText(text);
  };
  link.query_help = [](TWinControl* form) {
    return Application == nullptr || Application->QueryHelp(AsForm(form));
  };
  link.control_at_point = [](POINT point) {
    return Application != nullptr ? Application->ControlAtPoint(point) : static_cast<TControl*>(nullptr);
  };
  link.activate_last_popup = [] {
    if (Application != nullptr) Application->ActivateLastPopup();
  };
  link.dispatch_other_menus = [](TWinControl* except, uint16_t key, bool shift, bool ctrl, bool alt) {
    return Application != nullptr && Application->DispatchFormShortcut(AsForm(except), key, shift, ctrl, alt);
  };
  link.set_cursor = [](TCursor* cursor) {
    if (Screen != nullptr && cursor != nullptr) Screen->SetCursorById(cursor->id);
  };
}

}  // namespace lv
