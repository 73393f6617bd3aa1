// The find and replace dialogs: modeless system dialogs that Execute pumps
// until they close; the application window turns each request into
// OnFind or OnReplace and closes the dialog after it.
#include <windows.h>
// the dialog records need the types of windows.h first
#include <commdlg.h>

#include "gui/core/messages.h"
#include "gui/dialogs/dialog_frame.h"
#include "gui/dialogs/dialogs.h"

namespace lv {

char* SharedFindBuffer();  // the process's 261-character text, shared with the folder dialog

namespace {

constexpr WORD kTextSize = kDialogPathMax + 1;
char g_replace_text[kTextSize];

}  // namespace

void TFINDDIALOG() { ClassFunction<TFindDialog>(); }
void TREPLACEDIALOG() { ClassFunction<TReplaceDialog>(); }

void TFindDialog::Init(TObject* owner) {
  TSystemDialog::Init(owner);
  class_name = kClassName;
}

void TFindDialog::Destroy() {
  (void)SetEventBlock(on_find, nullptr);
  TSystemDialog::Destroy();
}

void TFindDialog::RegisterMessages(uint16_t handle) {
  TSystemDialog::RegisterMessages(handle);
  Messages<TFindDialog> messages(handle);
  messages.Event<&TFindDialog::on_find>("OnFind");
}

bool TFindDialog::Run(bool replace) {
  char* find_text = SharedFindBuffer();
  find_text[0] = '\0';
  g_replace_text[0] = '\0';
  // The record lives while the dialog does, since Run does not return
  // before; a dialog opened by an event of this one has its own.
  FINDREPLACEA record = DialogRecord<FINDREPLACEA>(this);
  record.hInstance = GetModuleHandleA(nullptr);
  record.Flags = FR_DOWN | FR_ENABLEHOOK | FR_HIDEWHOLEWORD;
  record.lpstrFindWhat = find_text;
  record.wFindWhatLen = kTextSize;
  if (replace) {
    record.lpstrReplaceWith = g_replace_text;
    record.wReplaceWithLen = kTextSize;
  }
  if (Application == nullptr) return true;
  DialogFrame frame;
  // Only the innermost dialog is enabled, so it is the one whose messages
  // the application's pump and find handler see; the outer one is that
  // again once this one has closed.
  HWND outer = Application->find_replace_window;
  HWND window = replace ? ReplaceTextA(&record) : FindTextA(&record);
  Application->find_replace_window = window;
  while (window != nullptr && Application != nullptr && Application->find_replace_window == window &&
         !Application->terminated)
    Application->PumpOrIdle();
  if (window != nullptr && IsWindow(window)) DestroyWindow(window);
  if (Application != nullptr) Application->find_replace_window = outer;
  return true;
}

bool TFindDialog::Execute() { return Run(false); }

void TReplaceDialog::Init(TObject* owner) {
  TFindDialog::Init(owner);
  class_name = kClassName;
}

void TReplaceDialog::Destroy() {
  (void)SetEventBlock(on_replace, nullptr);
  TFindDialog::Destroy();
}

void TReplaceDialog::RegisterMessages(uint16_t handle) {
  TFindDialog::RegisterMessages(handle);
  Messages<TReplaceDialog> messages(handle);
  messages.Event<&TReplaceDialog::on_replace>("OnReplace");
}

bool TReplaceDialog::Execute() { return Run(true); }

}  // namespace lv
