// The ready-made dialog forms for a choice, an input and a text: each a
// modal form built from the library's own controls, captioned and labelled
// in the application's language, destroyed before the call returns. None
// has an xBase name: a program names them with EXTERNAL Name AS
// ChoiceDialog, InputDialog or TextDialog.
//
// Choice and input show the information icon at 10,10, the prompt at
// 54,17 and the field to its right, with Ok (1) and Cancel (2, Escape)
// under them; the text form shows a memo with a centred Ok under it that
// Escape presses too.
#include <algorithm>

#include "gui/core/lists.h"
#include "gui/dialogs/dialog_form.h"
#include "gui/dialogs/dialogs.h"
#include "gui/edit/combo_box.h"
#include "gui/edit/edit.h"
#include "gui/edit/memo.h"
#include "vm/gc.h"

namespace lv {

namespace {

using namespace dialog_form;

constexpr int32_t kFieldTop = 13;
constexpr int32_t kFieldGap = 8;
constexpr int32_t kMargin = 12;
constexpr int32_t kMemoLeft = 6, kMemoTop = 6;

// An empty value is refused only when the flag is given as .F.
bool EmptyAllowed(int n) {
  const Item* flag = ParamGet(n);
  return !flag->IsLogical() || flag->v.logical != 0;
}

// The string elements of an array parameter, in order (others left out).
template <class Add>
void EachString(int n, Add add) {
  const Item* array = ParamGet(n);
  for (uint32_t i = 1; i <= ArrayLen(array); ++i) {
    const Item* e = ArrayElement(array, i);
    if (e != nullptr && e->IsString()) add(ItemString(e));
  }
}

// What an Ok button's check needs while its modal form runs.
struct FieldCheck {
  TForm* form;
  TWinControl* field;
  ObjectWatch field_alive;
};

// Places the field right of the prompt, Ok and Cancel under both, and
// sizes the form's client area around them; the form's window exists.
void LayOut(TForm* form, const TLabel* prompt, TWinControl* field, int32_t field_width, int32_t field_height,
            TButton* ok, TButton* cancel) {
  int32_t field_left = prompt->left + prompt->width + kFieldGap;
  field->SetBounds(field_left, kFieldTop, field_width, field->height);
  int32_t top = std::max(prompt->top + prompt->height + 16, kFieldTop + field_height + kMargin);
  int32_t w = PlaceTwoButtons(field_left + field_width + kMargin, ok, cancel, top);
  form->SetClientWidth(w);
  form->SetClientHeight(top + kButtonHeight + kMargin);
}

// Ok of a choice that needs an item: without one the form stays open and
// the combo box takes the focus again.
void ConfirmChoice(void* data, void*) {
  auto* check = static_cast<FieldCheck*>(data);
  if (!check->field_alive.Alive() || static_cast<TComboBox*>(check->field)->item_index >= 0) return;
  check->form->modal_result = 0;
  (void)check->field->SendSetFocus();
}

// Ok of an input that needs a text: a blank one is cleared, the form stays
// open and the edit takes the focus again.
void ConfirmInput(void* data, void*) {
  auto* check = static_cast<FieldCheck*>(data);
  if (!check->field_alive.Alive()) return;
  auto* edit = static_cast<TEdit*>(check->field);
  char* text = edit->GetText();
  bool blank = true;
  for (const char* c = text; *c != '\0'; ++c) blank = blank && *c == ' ';
  MemFree(text);
  if (!blank) return;
  check->form->modal_result = 0;
  if (edit->window != nullptr) {
    SetWindowTextA(edit->window, "");
    edit->PushEditValue();
  }
  (void)edit->SendSetFocus();
}

// Shows the form modally; answers its ModalResult, or -1 when the form
// went while it ran (the caller then touches nothing of it).
int32_t RunModal(TForm* form, const ObjectWatch& alive) {
  form->ShowModal();
  return alive.Alive() ? int32_t(form->modal_result) : -1;
}

}  // namespace

// (cCaption, cPrompt, @nIndex, aItems, nComboWidth, nPosition,
// lEmptyAllowed, nBorderStyle, bOk) -> nModalResult
void ChoiceDialog() {
  TForm* form = MakeForm(uint8_t(NumberOr(8, kDialogBorder)), uint8_t(NumberOr(6, kScreenCenter)));
  ObjectWatch alive(form);
  form->SetText(TextOr(1));
  (void)MakeIcon(form, kInformationIcon);
  TLabel* prompt = MakePrompt(form, TextOr(2));

  auto* combo = MakeBound<TComboBox>(form);
  TTextList* items = ObjMake<TTextList>();
  items->Init(nullptr);
  EachString(4, [items](const char* text) { items->Add(text); });
  combo->SetComboItems(*items);
  ObjDelete(items);
  int32_t n = NumberOr(3, 0);
  combo->SetComboIndex(n >= 1 && n <= combo->items->count ? n - 1 : -1);
  int32_t combo_width = NumberOr(5, combo->width);

  TButton* ok = MakeButton(form, kOk);
  TButton* cancel = MakeButton(form, kCancel);
  cancel->cancel = true;
  if (const Item* block = ParamGet(9); block->IsBlock()) {
    ok->action_block = ItemNew(block);
    ok->action_argument = ItemNew(combo->bound);
  }
  FieldCheck check{form, combo, ObjectWatch(combo)};
  if (!EmptyAllowed(7)) {
    ok->click_callback = &ConfirmChoice;
    ok->click_data1 = &check;
  }

  form->EnsureHandle();
  if (!alive.Alive()) return RetLong(0);
  // The closed drop-down list is as high as the system made it.
  RECT r{};
  if (combo->window != nullptr) GetWindowRect(combo->window, &r);
  LayOut(form, prompt, combo, combo_width, std::max(int32_t(r.bottom - r.top), kButtonHeight - 3), ok,
         cancel);

  int32_t result = RunModal(form, alive);
  if (result < 0) return RetLong(0);
  if (result == IDOK && check.field_alive.Alive()) (void)StoreParamLong(combo->item_index + 1, 3);
  Free(form);
  RetLong(result);
}

// (cCaption, cPrompt, @xValue, cPicture, nEditWidth, nPosition,
// lEmptyAllowed, nBorderStyle, cPasswordChar) -> nModalResult
void InputDialog() {
  TForm* form = MakeForm(uint8_t(NumberOr(8, kDialogBorder)), uint8_t(NumberOr(6, kScreenCenter)));
  ObjectWatch alive(form);
  form->SetText(TextOr(1));
  (void)MakeIcon(form, kInformationIcon);
  TLabel* prompt = MakePrompt(form, TextOr(2));

  auto* edit = MakeBound<TEdit>(form);
  edit->SetEditPicture(ParamGet(4));
  edit->SetEditValue(ParamGet(3));
  if (ParamGet(9)->IsString()) edit->SetPasswordChar(ParamStr(9));
  int32_t edit_width = NumberOr(5, edit->width);

  TButton* ok = MakeButton(form, kOk);
  TButton* cancel = MakeButton(form, kCancel);
  cancel->cancel = true;
  FieldCheck check{form, edit, ObjectWatch(edit)};
  if (!EmptyAllowed(7)) {
    ok->click_callback = &ConfirmInput;
    ok->click_data1 = &check;
  }

  form->EnsureHandle();
  if (!alive.Alive()) return RetLong(0);
  LayOut(form, prompt, edit, edit_width, edit->height, ok, cancel);

  int32_t result = RunModal(form, alive);
  if (result < 0) return RetLong(0);
  if (result == IDOK && check.field_alive.Alive()) {
    if (edit->window != nullptr) edit->PushEditValue();
    (void)StoreParam(edit->value, 3);
  }
  Free(form);
  RetLong(result);
}

// (cCaption, aLines, nWidth, nHeight, nScrollBars, nPosition, nBorderStyle)
// -> nModalResult
void TextDialog() {
  TForm* form = MakeForm(uint8_t(NumberOr(7, kDialogBorder)), uint8_t(NumberOr(6, kScreenCenter)));
  ObjectWatch alive(form);
  form->SetText(TextOr(1));

  auto* memo = MakeBound<TMemo>(form);
  int32_t width = std::max(NumberOr(3, 260), int32_t(0));
  int32_t height = std::max(NumberOr(4, 180), int32_t(0));
  memo->SetBounds(kMemoLeft, kMemoTop, width, height);
  memo->SetScrollBars(uint8_t(NumberOr(5, 3)));
  EachString(2, [memo](const char* text) { memo->lines->Add(text); });

  TButton* ok = MakeButton(form, kOk);
  ok->modal_result = IDCANCEL;
  ok->cancel = true;
  int32_t w = std::max(kMemoLeft + width + kMemoLeft, kButtonWidth + 2 * kMargin);
  int32_t top = kMemoTop + height + 8;
  ok->SetBounds((w - kButtonWidth) / 2, top, kButtonWidth, kButtonHeight);

  form->EnsureHandle();
  if (!alive.Alive()) return RetLong(0);
  form->SetClientWidth(w);
  form->SetClientHeight(top + kButtonHeight + 8);
  memo->ShowMemoLines();

  int32_t result = RunModal(form, alive);
  if (result < 0) return RetLong(0);
  Free(form);
  RetLong(result);
}

}  // namespace lv
