// What the message dialog and the built-in dialog forms share: texts in the
// application's language, the numeric parameters they take only when
// numeric, the information icon at 10,10 and the prompt label at 54,17,
// and the 70 by 24 buttons laid out across the client width.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdint>

#include "gui/buttons/buttons.h"
#include "gui/core/gui_error.h"
#include "gui/forms/form.h"
#include "gui/graphics/pictures.h"
#include "gui/widgets/widgets.h"
#include "vm/api.h"

namespace lv {

namespace dialog_form {

inline constexpr int32_t kButtonWidth = 70, kButtonHeight = 24;
inline constexpr uint32_t kInformationIcon = 32516;
inline constexpr uint8_t kDialogBorder = 3;
inline constexpr uint8_t kScreenCenter = 4;

struct ButtonText {
  const char* spanish;
  const char* english;
  uint8_t result;
};
inline constexpr ButtonText kOk{"&Aceptar", "&Ok", IDOK};
inline constexpr ButtonText kCancel{"&Cancelar", "&Cancel", IDCANCEL};

inline const char* InLanguage(const char* spanish, const char* english) {
  return g_language == 1 ? spanish : english;
}

// Parameter n when it is numeric, else the fallback.
inline int32_t NumberOr(int n, int32_t fallback) {
  const Item* item = ParamGet(n);
  return item->IsNumeric() ? ItemLong(item) : fallback;
}

// Parameter n as text: "" when it is not a string.
inline const char* TextOr(int n) {
  const char* text = ParamStr(n);
  return text != nullptr ? text : "";
}

// A form without owner, in the given border style and position.
inline TForm* MakeForm(uint8_t border_style, uint8_t position) {
  TForm* form = MakeBound<TForm>(nullptr);
  form->SetBorderStyle(border_style);
  form->position = position;
  return form;
}

// The system icon `icon` in an image at 10,10.
inline TImage* MakeIcon(TForm* form, uint32_t icon) {
  TImage* image = MakeBound<TImage>(form);
  image->SetBounds(10, 10, image->width, image->height);
  image->picture->icon->SetResourceId(icon);
  return image;
}

// The auto-sized prompt label at 54,17.
inline TLabel* MakePrompt(TForm* form, const char* text) {
  TLabel* label = MakeBound<TLabel>(form);
  label->SetBounds(54, 17, label->width, label->height);
  label->SetText(text);
  return label;
}

inline TButton* MakeButton(TForm* form, const ButtonText& text) {
  TButton* button = MakeBound<TButton>(form);
  button->SetBounds(0, 0, kButtonWidth, kButtonHeight);
  button->SetText(InLanguage(text.spanish, text.english));
  button->modal_result = text.result;
  return button;
}

// Two buttons across client width w (at least 232), at `top`; answers the
// width.
inline int32_t PlaceTwoButtons(int32_t w, TButton* first, TButton* second, int32_t top) {
  w = std::max(w, int32_t(232));
  int32_t g = ((w - 140) / 16) * 5;
  first->SetBounds(g, top, kButtonWidth, kButtonHeight);
  second->SetBounds(w - g - first->width, top, kButtonWidth, kButtonHeight);
  return w;
}

}  // namespace dialog_form

}  // namespace lv
