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

// The record lives while the dialog does: Execute does not return before.
FINDREPLACEA g_record;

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
  g_record = DialogRecord<FINDREPLACEA>(this);
  g_record.hInstance = GetModuleHandleA(nullptr);
  g_record.Flags = FR_DOWN | FR_ENABLEHOOK | FR_HIDEWHOLEWORD;
  g_record.lpstrFindWhat = find_text;
  g_record.wFindWhatLen = kTextSize;
  if (replace) {
    g_record.lpstrReplaceWith = g_replace_text;
    g_record.wReplaceWithLen = kTextSize;
  }
  if (Application == nullptr) return true;
  DialogFrame frame;
  ObjectWatch alive(this);
  Application->find_replace_window = replace ? ReplaceTextA(&g_record) : FindTextA(&g_record);
  while (Application != nullptr && Application->find_replace_window != nullptr && !Application->terminated)
    Application->PumpOrIdle();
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
