// The progress dialog, one per process: a stay-on-top form with a text, the
// information icon, a progress bar and, given a cancel block, a Cancel
// button that runs it. Made by the first call, updated by each call with a
// value, filled and destroyed by a call without one. No xBase name: a
// program names it with EXTERNAL Name AS ProgressDialog.
#include <algorithm>

#include "gui/core/events.h"
#include "gui/dialogs/dialog_form.h"
#include "gui/dialogs/dialogs.h"
#include "gui/forms/application.h"

namespace lv {

namespace {

using namespace dialog_form;

constexpr uint8_t kStayOnTop = 3;
constexpr int32_t kBarHeight = 15;
constexpr int32_t kMinBarWidth = 200;

// The dialog kept between calls. The form's xBase object tells whether the
// form still lives (a program may have destroyed it meanwhile).
struct ProgressDialogState {
  Item* form_object = nullptr;  // temporary item
  TProgressBar* bar = nullptr;
  int32_t max = 0;
};
ProgressDialogState g_progress;

// The kept form, or null when there is none or it was destroyed.
TForm* KeptForm() {
  TObject* object = g_progress.form_object != nullptr ? GuiObjectOf(g_progress.form_object) : nullptr;
  if (object == nullptr && g_progress.form_object != nullptr) {
    (void)ItemRelease(g_progress.form_object);
    g_progress = {};
  }
  return static_cast<TForm*>(object);
}

void Build(int32_t max, const char* text, const Item* cancel_block, uint8_t position) {
  TForm* form = MakeForm(kDialogBorder, position);
  form->SetFormStyle(kStayOnTop);
  form->SetText(InLanguage("Procesando", "Processing"));
  (void)MakeIcon(form, kInformationIcon);
  TLabel* label = MakePrompt(form, text != nullptr ? text : "");
  int32_t bar_width = std::max(label->width, kMinBarWidth);
  int32_t bar_top = label->top + label->height + 8;
  TProgressBar* bar = MakeBound<TProgressBar>(form);
  bar->SetBounds(54, bar_top, bar_width, kBarHeight);
  ProgressBarSetMax(bar, max);
  int32_t bottom = bar_top + kBarHeight + 12;
  int32_t width = 54 + bar_width + 16;
  if (cancel_block != nullptr && cancel_block->IsBlock()) {
    TButton* button = MakeBound<TButton>(form);
    button->SetText(InLanguage(kCancel.spanish, kCancel.english));
    button->cancel = true;
    button->SetBounds((width - button->width) / 2, bottom, button->width, button->height);
    (void)SetEventBlock(button->on_click, cancel_block);
    bottom += button->height + 12;
  }
  form->EnsureHandle();
  form->SetClientWidth(width);
  form->SetClientHeight(std::max(bottom, int32_t(56)));
  form->SetVisible(true);
  g_progress = {ItemNew(form->bound), bar, max};
}

}  // namespace

// (nValue, nMax, cText, bCancel, nPosition): with a value, the dialog shown
// (made on the first call) at that position of its bar, pending messages
// processed; without one, the bar filled and the dialog destroyed.
void ProgressDialog() {
  const Item* value = ParamGet(1);
  TForm* form = KeptForm();
  if (!value->IsNumeric()) {
    if (form == nullptr) return;
    ProgressBarSetPosition(g_progress.bar, g_progress.max);
    form->SetVisible(false);
    (void)ItemRelease(g_progress.form_object);
    g_progress = {};
    Free(form);
    return;
  }
  if (form == nullptr) {
    const Item* position = ParamGet(5);
    Build(ParamLong(2), ParamStr(3), ParamGet(4), position->IsNumeric() ? uint8_t(ItemLong(position)) : 4);
    if (KeptForm() == nullptr) return;
  }
  ProgressBarSetPosition(g_progress.bar, ItemLong(value));
  if (Application != nullptr) Application->ProcessMessages();
}

}  // namespace lv
