// TApplication: creation and destruction, the application window and its
// procedure, the xBase messages, and the version flags.
#include "gui/forms/application.h"

#include <cstring>

#include "gui/core/gui_error.h"
#include "gui/core/messages.h"
#include "gui/core/strings.h"
#include "gui/forms/form.h"
#include "gui/forms/screen.h"
#include "gui/graphics/graphic.h"
#include "gui/graphics/pictures.h"
#include "gui/timer/timer.h"
#include "vm/api.h"
#include "vm/gc.h"
#include "vm/memory.h"
#include "vm/vm.h"

namespace lv {

TApplication* Application = nullptr;

namespace {

constexpr const char* kWindowClass = "TApplication";

// --- xBase messages ------------------------------------------------------------------

// CmdLine: the words after the program's path that do not begin with "//",
// a word quoted at both ends without its quotes.
void CmdLineGet(const TApplication&) {
  const char* line = GetCommandLineA();
  uint16_t count = SplitCommandLine(line, nullptr, false);
  auto** words = static_cast<char**>(MemAlloc(sizeof(char*) * (count != 0 ? count : 1)));
  count = SplitCommandLine(line, words, true);
  (void)RetArray(0);
  for (uint16_t i = 1; i < count; ++i) {
    const char* w = words[i];
    uint32_t n = uint32_t(std::strlen(w));
    if (n >= 2 && w[0] == '/' && w[1] == '/') continue;
    if (n >= 2 && w[0] == '"' && w[n - 1] == '"') {
      ++w;
      n -= 2;
    }
    (void)ArrayGrowBy(ReturnItem(), 1);
    ArraySetStringLen(ReturnItem(), ArrayLen(ReturnItem()), w, n);
  }
  for (uint16_t i = 0; i < count; ++i) MemFree(words[i]);
  MemFree(words);
}

// CreateForm(oForm, @xVar)
void CreateFormMessage(TApplication& self) {
  Item* form_item = ParamItem(1, kObjectMask);
  if (form_item == nullptr || ParamCount() < 2) return;
  TObject* object = GuiObjectOf(form_item);
  if (object == nullptr) return;
  TempItem form_object(form_item);  // the form's xBase object, held across the sends
  if (object->bound != nullptr) {
    static SentMessage create("CREATE");
    PushSend(create, object->bound);
    PushItem(self.bound);
    if (VmSendFromC(1) != 0) return;
  } else {
    object->Init(&self);
  }
  if (StoreParam(form_object.get(), 2) != 0) return;
  object = GuiObjectOf(form_object.get());  // the Create may have destroyed it
  if (object == nullptr || !object->Is(Family::kForm)) return;
  auto* form = static_cast<TForm*>(object);
  if (form->on_create != nullptr && self.bound != nullptr) {
    if (EvalBlock1(form->on_create, self.bound) != 0) return;
  }
  if (self.main_form == nullptr && GuiObjectOf(form_object.get()) == form) {
    form->state |= ComponentState::kCreating;
    form->EnsureHandle();
    form->state &= uint8_t(~ComponentState::kCreating);
    self.main_form = form;
  }
}

void MainFormGet(const TApplication& self) {
  if (self.main_form != nullptr && self.main_form->bound != nullptr) RetItem(self.main_form->bound);
}
void DefaultFontGet(const TApplication& self) {
  if (self.default_font != nullptr && self.default_font->bound != nullptr) RetItem(self.default_font->bound);
}
void IconGet(const TApplication& self) {
  if (self.icon != nullptr && self.icon->bound != nullptr) RetItem(self.icon->bound);
}
const char* TitleGet(const TApplication& self) { return self.title; }
const char* HelpFileGet(const TApplication& self) { return self.help_file; }
void HelpFileSet(TApplication& self, const char* text) {
  self.help_file = StrAssign(self.help_file, text);
  g_application.help_file = self.help_file;
}
void HelpContextMessage(TApplication& self) { self.CallHelp(HELP_CONTEXT, ULONG_PTR(ParamLong(1))); }
void HelpIndexMessage(TApplication& self) { self.CallHelp(HELP_FINDER, 0); }
void HelpKeywordMessage(TApplication& self) {
  const char* keyword = ParamStr(1);
  self.CallHelp(HELP_KEY, reinterpret_cast<ULONG_PTR>(keyword != nullptr ? keyword : ""));
}
void HideMessage(TApplication& self) {
  self.HideHint();
  if (self.Window() != nullptr) ShowWindow(self.Window(), SW_HIDE);
}
void ShowMessage(TApplication& self) {
  if (self.Window() != nullptr) ShowWindow(self.Window(), SW_SHOWNORMAL);
}
void InitializeMessage(TApplication& self) { g_application.use_themes = self.ComputeUseThemes(); }
bool UseThemesGet(const TApplication&) { return g_application.use_themes; }
void InstanceGet(const TApplication&) {
  message_detail::RetCount(reinterpret_cast<uintptr_t>(ModuleInstance()));
}
uint8_t LanguageGet(const TApplication&) { return g_language; }
void LanguageSet(TApplication&, uint8_t value) { g_language = value; }
int32_t PriorityGet(const TApplication& self) { return self.priority; }
void MinimizeMessage(TApplication& self) { self.MinimizeApplication(); }
void RestoreMessage(TApplication& self) { self.RestoreApplication(); }
void ProcessMessagesMessage(TApplication& self) { self.ProcessMessages(); }
void RunMessage(TApplication& self) { self.Run(); }
void TerminateMessage(TApplication& self) { self.terminated = true; }
void RegisterDocumentMessage(TApplication& self) { (void)self.RegisterDocument(ParamStr(1), ParamStr(2)); }

}  // namespace

// --- creation -------------------------------------------------------------------------

void TAPPLICATION() {
  static uint16_t handle = 0;
  if (Application != nullptr && Application->bound != nullptr) return RetItem(Application->bound);
  auto* application = ObjMake<TApplication>();
  handle = RegisterGuiObject(application, TApplication::kClassName, handle, &TAPPLICATION);
  Application = application;
}

void TApplication::Init(TObject* owner) {
  TGuiComponent::Init(owner);
  class_name = kClassName;
  loaded_libraries = ObjMake<TItemList>();
  loaded_libraries->Init(nullptr);

  LoadThemes();
  hint_color = kHintColor;
  hint_pause = kHintPause;
  ReadVersion();

  icon = MakeBound<TIcon>(nullptr);
  icon->holder = this;
  icon->SetChangeHook({[](TObject* object, TGraphic*) {
                         auto* app = static_cast<TApplication*>(object);
                         if (app->Window() != nullptr)
                           SendMessageA(app->Window(), WM_SETICON, ICON_BIG, LPARAM(app->icon->icon));
                       },
                       this});
  default_font = MakeBound<TFont>(nullptr);
  default_font->InitDefault();
  g_default_font = default_font;

  MakeDefaultTitle();
  help_file = StrAssign(help_file, "");
  g_application.help_file = help_file;
  hint_text = TempItemNew(nullptr);
  StringNew(hint_text, "");

  PublishLink();
  CreateApplicationWindow();

  MakeHintTimer();

  show_main_form = true;
  SetShowHint(true);
  find_replace_message = RegisterWindowMessageA("commdlg_FindReplace");
}

void TApplication::Destroy() {
  SetShowHint(false);
  if (hint_text != nullptr) TempItemFree(hint_text);
  hint_text = nullptr;
  if (HWND window = Window(); window != nullptr) {
    if (g_application.help_used && help_file != nullptr) WinHelpA(window, help_file, HELP_QUIT, 0);
    SendMessageA(window, WM_SETICON, ICON_BIG, 0);
    g_application.window = nullptr;
    DestroyWindow(window);
  }
  for (Item** event : {&on_activate, &on_deactivate, &on_help, &on_minimize, &on_restore, &on_show_hint}) {
    if (*event != nullptr) TempItemFree(*event);
    *event = nullptr;
  }
  MemFree(title);
  MemFree(help_file);
  title = help_file = nullptr;
  if (g_default_font == default_font) g_default_font = nullptr;
  FreePart(icon);
  FreePart(default_font);
  disabled_windows = nullptr;
  if (g_application.theme_library != nullptr) FreeLibrary(g_application.theme_library);
  if (loaded_libraries != nullptr) {
    for (int32_t i = 0; i < loaded_libraries->count; ++i)
      FreeLibrary(static_cast<HMODULE>(loaded_libraries->Get(i)));
    ObjDelete(loaded_libraries);
    loaded_libraries = nullptr;
  }
  main_form = nullptr;
  g_application = ApplicationLink{};
  TGuiComponent::Destroy();  // frees the hint timer and the hint window it owns
  hint_timer = nullptr;
  hint_window = nullptr;
  if (Application == this) Application = nullptr;
}

void TApplication::RegisterMessages(uint16_t handle) {
  TGuiComponent::RegisterMessages(handle);
  Messages<TApplication> messages(handle);
  messages.ReadOnly<&CmdLineGet>("CmdLine");
  messages.Method<&CreateFormMessage>("CreateForm");
  messages.ReadOnly<&DefaultFontGet>("DefaultFont");
  messages.ReadOnly<&TApplication::GetExeName>("ExeName");
  messages.Property<&HelpFileGet, &HelpFileSet>("HelpFile");
  messages.Method<&HelpContextMessage>("HelpContext");
  messages.Method<&HelpIndexMessage>("HelpIndex");
  messages.Method<&HelpKeywordMessage>("HelpKeyword");
  messages.Method<&HideMessage>("Hide");
  messages.ReadOnly<&IconGet>("Icon");
  messages.Method<&InitializeMessage>("Initialize");
  messages.ReadOnly<&InstanceGet>("Instance");
  messages.ReadOnly<&TApplication::is_windows_2000>("IsWindows2000");
  messages.ReadOnly<&TApplication::is_windows_2003>("IsWindows2003");
  messages.ReadOnly<&TApplication::is_windows_2008>("IsWindows2008");
  messages.ReadOnly<&TApplication::is_windows_2012>("IsWindows2012");
  messages.ReadOnly<&TApplication::is_windows_64>("IsWindows64");
  messages.ReadOnly<&TApplication::is_windows_7>("IsWindows7");
  messages.ReadOnly<&TApplication::is_windows_8>("IsWindows8");
  messages.ReadOnly<&TApplication::is_windows_nt>("IsWindowsNT");
  messages.ReadOnly<&TApplication::is_windows_vista>("IsWindowsVista");
  messages.ReadOnly<&TApplication::is_windows_xp>("IsWindowsXP");
  messages.Property<&LanguageGet, &LanguageSet>("Language");
  messages.ReadOnly<&MainFormGet>("MainForm");
  messages.Method<&MinimizeMessage>("Minimize");
  messages.Method<&RestoreMessage>("Restore");
  messages.Event<&TApplication::on_activate>("OnActivate");
  messages.Event<&TApplication::on_deactivate>("OnDeactivate");
  messages.Event<&TApplication::on_help>("OnHelp");
  messages.Event<&TApplication::on_minimize>("OnMinimize");
  messages.Event<&TApplication::on_restore>("OnRestore");
  messages.Event<&TApplication::on_show_hint>("OnShowHint");
  messages.Property<&PriorityGet, &TApplication::SetPriority>("Priority");
  messages.Method<&ProcessMessagesMessage>("ProcessMessages");
  messages.Method<&RegisterDocumentMessage>("RegisterDocument");
  messages.Method<&RunMessage>("Run");
  messages.Method<&ShowMessage>("Show");
  messages.Method<&TerminateMessage>("Terminate");
  messages.Property<&TitleGet, &TApplication::SetTitle>("Title");
  messages.ReadOnly<&UseThemesGet>("UseThemes");
}

// GetVersionExA with the extended record: the named flags by version and
// product type. Version 6.1 on a server sets none of them.
void TApplication::ReadVersion() {
  OSVERSIONINFOEXA info{};
  info.dwOSVersionInfoSize = sizeof(info);
  if (GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&info)) == 0) return;
  DWORD major = info.dwMajorVersion;
  DWORD minor = info.dwMinorVersion;
  bool workstation = info.wProductType == VER_NT_WORKSTATION;
  is_windows_nt = info.dwPlatformId == VER_PLATFORM_WIN32_NT;
  is_windows_2000 = major == 5 && minor == 0;
  is_windows_xp = major == 5 && minor == 1;
  is_windows_2003 = major == 5 && minor == 2;
  is_windows_vista = major == 6 && minor == 0 && workstation;
  is_windows_2008 = major == 6 && minor == 0 && !workstation;
  is_windows_7 = major == 6 && minor == 1 && workstation;
  is_windows_2012 = major == 6 && minor >= 2 && !workstation;
  is_windows_8 = major == 6 && minor >= 2 && workstation;
  is_vista_or_later = major >= 6;
  is_windows_64 = false;
}

// The title: the program's file name without folder and extension, its
// first character as it stands and the rest in lower case.
void TApplication::MakeDefaultTitle() {
  char path[MAX_PATH] = {};
  DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  if (n >= MAX_PATH) n = MAX_PATH - 1;  // a cut path stays terminated
  path[n] = '\0';
  OemToCharA(path, path);
  const char* name = std::strrchr(path, '\\');
  name = name != nullptr ? name + 1 : path;
  char text[MAX_PATH] = {};
  lstrcpynA(text, name, MAX_PATH);
  if (char* dot = std::strchr(text, '.'); dot != nullptr) *dot = '\0';
  if (text[0] != '\0') CharLowerA(text + 1);
  title = StrAssign(title, text);
  // A name that fills the buffer was cut, and would name another file (the
  // program a registered document opens with): ExeName is then empty.
  n = GetModuleFileNameA(nullptr, exe_name, MAX_PATH);
  exe_name[n < MAX_PATH ? n : 0] = '\0';
}

void TApplication::SetTitle(const char* text) {
  title = StrAssign(title, text);
  if (Window() != nullptr) SetWindowTextA(Window(), title);
}

void TApplication::SetPriority(int32_t value) {
  static constexpr DWORD kClasses[] = {NORMAL_PRIORITY_CLASS, IDLE_PRIORITY_CLASS, HIGH_PRIORITY_CLASS,
                                       REALTIME_PRIORITY_CLASS};
  if (value < 0 || value > 3) value = 0;
  priority = uint8_t(value);
  SetPriorityClass(GetCurrentProcess(), kClasses[value]);
}

// --- the application window -------------------------------------------------------------

void TApplication::CreateApplicationWindow() {
  if (Window() != nullptr) return;
  WNDCLASSA wc{};
  if (GetClassInfoA(ModuleInstance(), kWindowClass, &wc) == 0) {
    wc = WNDCLASSA{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = ModuleInstance();
    wc.lpszClassName = kWindowClass;
    if (RegisterClassA(&wc) == 0) {
      (void)GuiError(GuiCode::kRegisterClass, kGuiSeverity, kWindowClass);
      return;
    }
  }
  HWND handle = CreateWindowExA(0, kWindowClass, title,
                                WS_POPUP | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                                GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0,
                                nullptr, nullptr, ModuleInstance(), nullptr);
  if (handle == nullptr) return;
  g_application.window = handle;
  SetWindowLongPtrA(handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ApplicationWndProc));
  SendMessageA(handle, WM_SETICON, ICON_BIG, LPARAM(icon != nullptr ? icon->icon : nullptr));
  HMENU menu = GetSystemMenu(handle, FALSE);
  DeleteMenu(menu, SC_MAXIMIZE, MF_BYCOMMAND);
  DeleteMenu(menu, SC_SIZE, MF_BYCOMMAND);
  DeleteMenu(menu, SC_MOVE, MF_BYCOMMAND);
}

LRESULT CALLBACK TApplication::ApplicationWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  TApplication* self = Application;
  if (self == nullptr || self->Window() != window) return DefWindowProcA(window, message, wparam, lparam);
  if (message == self->find_replace_message && message != 0) return self->HandleFindReplace(lparam);
  switch (message) {
    case WM_SETFOCUS:
      self->FocusFirstForm(nullptr);
      break;
    case WM_CLOSE:
      if (self->main_form != nullptr) self->main_form->Close();
      return 0;
    case WM_ACTIVATEAPP:
      if (wparam != 0 && !self->app_active) {
        self->app_active = true;
        self->FocusFirstForm(nullptr);
        PostMessageA(window, kActivateMessage, 0, 0);
      } else if (wparam == 0 && self->app_active) {
        self->app_active = false;
        PostMessageA(window, kDeactivateMessage, 0, 0);
      }
      break;
    case kActivateMessage:
      (void)FireEvent(self->on_activate, *self);
      return 0;
    case kDeactivateMessage:
      (void)FireEvent(self->on_deactivate, *self);
      return 0;
    case WM_SYSCOMMAND:
      switch (wparam & 0xFFF0) {
        case SC_MINIMIZE:
          self->MinimizeApplication();
          return 0;
        case SC_RESTORE:
          self->RestoreApplication();
          return 0;
        default:
          break;
      }
      break;
    case WM_THEMECHANGED:
      self->RefreshThemes();
      break;
    default:
      break;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

}  // namespace lv
