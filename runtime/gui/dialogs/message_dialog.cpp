// MESSAGEDLG: a message in a small form built from the library's controls
// (a label, a system icon in an image, up to three buttons), captioned in
// the application's language, that answers the pressed button's dialog
// id; type 4 leaves a borderless form shown and answers its object.
#include <algorithm>

#include "gui/dialogs/dialog_form.h"
#include "gui/dialogs/dialogs.h"
#include "gui/panel/panel.h"
#include "rtl/text.h"

namespace lv {

namespace {

using namespace dialog_form;

constexpr int kButtons = 3;
// Also the index of the last entry of kTypes, so the test of type against 0 and this value keeps
// the lookup inside the table.
constexpr uint8_t kPanelType = 4;

constexpr ButtonText kYes{"&Si", "&Yes", IDYES};
constexpr ButtonText kNo{"&No", "&No", IDNO};
// The first button of set 5 is captioned Cancel and answers the abort id.
constexpr ButtonText kAbort{"&Cancelar", "&Cancel", IDABORT};
constexpr ButtonText kRetry{"&Reintentar", "&Retry", IDRETRY};
constexpr ButtonText kIgnore{"&Ignorar", "&Ignore", IDIGNORE};

// The button sets, left to right; the last button of each has Cancel.
struct ButtonSet {
  int count;
  ButtonText buttons[kButtons];
};
// Indexed by the third parameter. Every set has at least one button, which lets MESSAGEDLG take
// buttons[n - 1] once a set is chosen.
constexpr ButtonSet kSets[] = {
    {1, {kYes}},         {2, {kYes, kNo}},          {1, {kOk}},
    {2, {kOk, kCancel}}, {3, {kYes, kNo, kCancel}}, {3, {kAbort, kRetry, kIgnore}},
};

// Kept as named constants because kTypes stores only the bare pointers from c_str().
constexpr auto kInformationEs = "Información"_l1;
constexpr auto kConfirmationEs = "Confirmación"_l1;

struct TypeLook {
  const char* spanish;
  const char* english;
  uint32_t icon;
};
// Indexed by the type. The null captions of entry 4 leave the form's text alone while its icon is
// still set.
constexpr TypeLook kTypes[] = {
    {kInformationEs.c_str(), "Information", kInformationIcon},
    {"Aviso", "Warning", 32515},
    {"Error", "Error", 32513},
    {kConfirmationEs.c_str(), "Confirmation", 32514},
    {nullptr, nullptr, kInformationIcon},
};

}  // namespace

// All controls are made up front whatever the parameters; the unused ones are hidden. The label is
// filled first, W and H are worked out from its size, and the form takes them once its handle
// exists.
void MESSAGEDLG() {
  const char* text = ParamStr(1);
  int32_t type = NumberOr(2, 0);
  int32_t set = NumberOr(3, -1);
  auto position = uint8_t(NumberOr(4, 4));
  auto border_style = uint8_t(NumberOr(5, 3));

  TForm* form = MakeBound<TForm>(nullptr);
  // Program code may destroy the form while it is being shown, so this is asked before the form is
  // touched again.
  ObjectWatch alive(form);
  TPanel* panel = MakeBound<TPanel>(form);
  TLabel* label = MakeBound<TLabel>(form);
  label->SetBounds(54, 17, label->width, label->height);
  TImage* image = MakeBound<TImage>(form);
  image->SetBounds(10, 10, image->width, image->height);
  TButton* buttons[kButtons];
  for (TButton*& button : buttons) {
    button = MakeBound<TButton>(form);
    button->SetBounds(0, 0, kButtonWidth, kButtonHeight);
  }

  int32_t base;
  if (type == kPanelType) {
    panel->SetAlign(uint8_t(Align::kClient));
    panel->SetVisible(true);
    form->SetBorderStyle(0);
    base = 74;
  } else {
    form->SetBorderStyle(border_style);
    panel->SetVisible(false);
    base = 82;
  }
  // The text goes in before the size is read, since W and H are computed from these two numbers.
  label->SetText(text != nullptr ? text : "");
  int32_t w = label->width, h = label->height;
  if (type >= 0 && type <= kPanelType) {
    const TypeLook& look = kTypes[type];
    if (look.english != nullptr) form->SetText(InLanguage(look.spanish, look.english));
    image->picture->icon->SetResourceId(look.icon);
  }

  int n = 0;
  // A set outside 0 to 5, such as the default -1, leaves n at 0: no button is shown.
  if (set >= 0 && set < int32_t(std::size(kSets))) {
    const ButtonSet& chosen = kSets[set];
    n = std::min(chosen.count, kButtons);
    for (int i = 0; i < n; ++i) {
      buttons[i]->SetText(InLanguage(chosen.buttons[i].spanish, chosen.buttons[i].english));
      buttons[i]->modal_result = chosen.buttons[i].result;
    }
    buttons[n - 1]->cancel = true;
  }

  int32_t H = h + base - 13;
  int32_t W = w + 67;
  int32_t lefts[kButtons] = {};
  switch (n) {
    case 0:
      image->SetBounds(10, 8, image->width, image->height);
      H -= 26;
      W = w + 71;
      break;
    case 1:
      W = std::max(W, int32_t(120));
      lefts[0] = (W - kButtonWidth) / 2;
      break;
    case 2: {
      W = std::max(W, int32_t(232));
      // The division truncates before the multiplication: W = 232 gives 92 / 16 = 5, so a margin
      // of 25 on both sides.
      int32_t g = ((W - 140) / 16) * 5;
      lefts[0] = g;
      lefts[1] = W - g - buttons[0]->width;
      break;
    }
    default:
      W = std::max(W, int32_t(308));
      // Same scheme for three: W = 308 gives 168 / 24 = 7, so outer margins of 35 with the middle
      // button centred.
      lefts[0] = ((W - 140) / 24) * 5;
      lefts[1] = (W - kButtonWidth) / 2;
      lefts[2] = W - lefts[0] - buttons[0]->width;
      break;
  }
  int32_t button_top = label->top + label->height + 16;
  for (int i = 0; i < kButtons; ++i) {
    buttons[i]->SetBounds(lefts[i], button_top, kButtonWidth, kButtonHeight);
    if (i >= n) buttons[i]->SetVisible(false);
  }

  form->position = position;
  form->EnsureHandle();
  if (!alive.Alive()) return;
  form->SetClientWidth(W);
  form->SetClientHeight(H);
  if (type == kPanelType) {
    form->SetVisible(true);
    // The form is not freed on this path: it stays open and the program gets its object.
    if (alive.Alive() && form->bound != nullptr) RetItem(form->bound);
    return;
  }
  form->ShowModal();
  // A form destroyed during the modal loop must not be freed again; the answer is then 0.
  if (!alive.Alive()) return RetLong(0);
  // Read before Free, which ends the form's life.
  int32_t result = form->modal_result;
  Free(form);
  RetLong(result);
}

}  // namespace lv
