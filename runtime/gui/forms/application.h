// TApplication: the one application object of a running program. It owns
// the hidden application window (class "TApplication") that stands for the
// program in the task bar, runs the message loop and the pumps of modal
// forms and system dialogs, does the idle work (mouse enter and leave,
// hints), activation, minimise and restore, help calls, visual styles,
// the operating-system flags and document-type registration.
//
// xBase code reaches it through the public variable APPLICATION; native
// code through the global `Application` (null before TAPPLICATION's first
// call and after the object's Destroy).
//
// Pointers it keeps to other objects (`main_form`, `mouse_control`,
// `hint_control`, `pressed_control`) are borrowed: a form's Destroy calls
// ForgetForm, a control's Destroy ForgetMouseControl, so none outlives its
// object. The hint timer and hint window are owned components; the icon,
// the default font and the lists are owned fields.
//
// Re-entrancy is the rule: every event is xBase code that may pump
// messages, so Run and the modal loops test `terminated` and their own end
// after each message. `terminated` is never cleared.
#pragma once

#include <windows.h>

#include <cstdint>

#include "gui/controls/links.h"
#include "gui/core/lists.h"
#include "gui/core/object.h"

namespace lv {

class TControl;
class TWinControl;
class TForm;
class TFont;
class TIcon;
class TTimer;
class THintWindow;

class TApplication : public TGuiComponent {
 public:
  static constexpr const char* kClassName = "TApplication";
  // The private messages that report a change of activation after it.
  static constexpr UINT kActivateMessage = 0xB000;
  static constexpr UINT kDeactivateMessage = 0xB001;
  static constexpr int32_t kHintColor = -25;  // system colour 24, the info-tip background
  static constexpr uint16_t kHintPause = 500;

  void Init(TObject* owner) override;
  void Destroy() override;
  void RegisterMessages(uint16_t handle) override;

  // --- the message loop ---------------------------------------------------------
  // Takes and dispatches one message; false when the queue was empty.
  bool PumpOneMessage();
  // One message, or the idle step (which waits) when none is queued. Modal
  // loops are loops of this.
  void PumpOrIdle();
  void IdleStep();
  void ProcessMessages();  // messages until none is queued or terminated
  void Run();
  void QuitApplication() { PostQuitMessage(0); }

  // --- windows around modal dialogs ---------------------------------------------
  // Disables every visible, enabled window of the thread into `list`, the
  // active one first; EnableAppWindows gives exactly those back. Each
  // modal section keeps a list of its own (ModalSection), so sections
  // nest.
  void DisableAppWindows(TItemList* list);
  static void EnableAppWindows(TItemList* list);
  // An EnumThreadWindows procedure: disables every visible, enabled window
  // of the thread but `except` and appends it to `list`.
  struct DisableWindows {
    TItemList* list;
    HWND except;
  };
  static BOOL CALLBACK DisableWindowProc(HWND window, LPARAM disable_windows);

  // --- hints and the mouse ------------------------------------------------------
  void HideHint();
  void SetHintText(const char* text);
  void SetShowHint(bool on);
  void ShowHintNow();
  // A control goes: every pointer the application keeps to it is cleared.
  void ForgetMouseControl(TControl* control);
  // A form goes: the main form, and the controls above if they are the form.
  void ForgetForm(TForm* form);

  // --- forms --------------------------------------------------------------------
  [[nodiscard]] TWinControl* FindFormControl(HWND window);
  [[nodiscard]] TControl* ControlAtPoint(POINT point);
  // Offers the key to the menus of every form of the screen but `except`;
  // true as soon as one takes it.
  bool DispatchFormShortcut(TForm* except, uint32_t key, bool shift, bool ctrl, bool alt);
  void FocusFirstForm(TForm* except);
  // Whether help may go on: the OnHelp of `form`, else of the screen's
  // active form, else the application's; true without a block.
  bool QueryHelp(TForm* form);
  void ActivateLastPopup();

  // --- the application window ---------------------------------------------------
  void CreateApplicationWindow();
  void MinimizeApplication();
  void RestoreApplication();
  void UpdateApplicationWindow();  // shown while a form is visible
  void ShowWindowAnimated(int command);

  // --- themes -------------------------------------------------------------------
  void RefreshThemes();
  [[nodiscard]] bool ComputeUseThemes() const;
  HRESULT DrawThemeParentBackground(HWND window, HDC dc, const RECT* rect);
  HRESULT DrawThemeBackground(HANDLE theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip);
  HRESULT DrawThemeText(HANDLE theme, HDC dc, int part, int state, LPCWSTR text, int count, DWORD flags,
                        DWORD flags2, const RECT* rect);
  [[nodiscard]] bool IsThemePartDefined(HANDLE theme, int part, int state);

  // --- help and the registry ----------------------------------------------------
  void CallHelp(UINT command, ULONG_PTR data);
  // Writes the five document keys; false when nothing was written because
  // the extension or a text is not fit for a key (see the body).
  bool RegisterDocument(const char* extension, const char* description);

  // --- properties ----------------------------------------------------------------
  void SetTitle(const char* text);
  // The whole number is tested: any value outside 0-3 is stored as 0.
  void SetPriority(int32_t value);
  [[nodiscard]] const char* GetExeName() const { return exe_name; }

  [[nodiscard]] HWND Window() const { return g_application.window; }

  // What the controls share with the application (the window, the pressed,
  // hint and mouse controls, Running, the visual-style entry points and
  // UseThemes, the help file) lives in g_application (controls/links.h);
  // the fields below are the application's alone.
  bool app_active = false;
  HWND find_replace_window = nullptr;
  TItemList* loaded_libraries = nullptr;  // HMODULEs freed at Destroy
  // The HWNDs that the innermost open modal section disabled, borrowed from
  // its ModalSection; null when none is open.
  TItemList* disabled_windows = nullptr;
  char exe_name[MAX_PATH] = {};
  UINT find_replace_message = 0;
  Item* hint_text = nullptr;  // temporary item: the current hint text
  int32_t hint_color = 0;
  uint16_t hint_pause = 0;
  TTimer* hint_timer = nullptr;
  THintWindow* hint_window = nullptr;
  TIcon* icon = nullptr;
  bool is_windows_nt = false;
  bool is_windows_64 = false;
  bool is_windows_2000 = false;
  bool is_windows_xp = false;
  bool is_windows_2003 = false;
  bool is_windows_vista = false;
  bool is_windows_2008 = false;
  bool is_windows_7 = false;
  bool is_vista_or_later = false;
  bool is_windows_2012 = false;
  bool is_windows_8 = false;
  TFont* default_font = nullptr;
  TForm* main_form = nullptr;
  uint8_t priority = 0;
  bool show_hint = false;
  bool show_main_form = false;
  bool terminated = false;
  char* title = nullptr;      // runtime-heap text
  char* help_file = nullptr;  // runtime-heap text; g_application.help_file points at it
  Item* on_activate = nullptr;
  Item* on_deactivate = nullptr;
  Item* on_help = nullptr;
  Item* on_minimize = nullptr;
  Item* on_restore = nullptr;
  Item* on_show_hint = nullptr;

 protected:
  ~TApplication() = default;

 private:
  void ReadVersion();
  void LoadThemes();
  void MakeHintTimer();
  void PublishLink();  // fills g_application's operations
  void MakeDefaultTitle();
  void TrackMouseControl();
  static LRESULT CALLBACK ApplicationWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT HandleFindReplace(LPARAM lparam);
};

extern TApplication* Application;

// A modal section around a system dialog (a scope guard): the program's
// other windows are disabled for its length and exactly those are enabled
// again at its end, however sections nest, and even when the application
// went meanwhile.
class ModalSection {
 public:
  ModalSection();
  ~ModalSection();
  ModalSection(const ModalSection&) = delete;
  ModalSection& operator=(const ModalSection&) = delete;

 private:
  TItemList* outer_;
  TItemList* windows_;
};

// Class function (xBase TAPPLICATION): the one application object.
void TAPPLICATION();

}  // namespace lv
