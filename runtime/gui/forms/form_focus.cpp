// Focus and keyboard navigation inside a form: the searches over the tab
// list (Tab, Shift+Tab, Enter and the arrows), the cancel and mnemonic
// searches (Esc, Alt+letter), tab renumbering, a control that leaves the
// focus by being hidden or disabled, and the form's own WM_SETFOCUS, which
// makes it the screen's active form.
#include "gui/controls/links.h"
#include "gui/core/events.h"
#include "gui/forms/application.h"
#include "gui/forms/form.h"
#include "gui/forms/screen.h"
#include "gui/menus/menu.h"
#include "vm/api.h"

namespace lv {

namespace {

// Counts the forms' focus changes, so that a form being activated sees
// whether an OnExit or OnEnter block moved the focus meanwhile.
uint32_t g_focus_changes = 0;

TWinControl* TabEntry(TItemList* list, int32_t i) { return static_cast<TWinControl*>(list->Get(i)); }

}  // namespace

// A control the focus may go to: showing (by its window, or by its Visible
// flag), enabled, not delegating its focus, a focus stop, and taking the
// focus when asked.
bool TForm::Eligible(TWinControl* control, bool test_visible_flag) {
  bool shown = test_visible_flag ? control->visible : control->IsShowing();
  if (!shown || !control->enabled || control->focus_delegate != nullptr || control->not_focus_stop)
    return false;
  return control->SendSetFocus();
}

// Walks the tab list from `from` by `step` until a control takes the focus.
bool TForm::FocusSearch(int32_t from, int32_t step, bool test_visible_flag, bool skip_tab_keys_off) {
  if (tab_list == nullptr) return false;
  for (int32_t i = from; i >= 0 && i < tab_list->count; i += step) {
    TWinControl* control = TabEntry(tab_list, i);
    if (skip_tab_keys_off && (control->tab_keys & TabKey::kNone) != 0) continue;
    if (Eligible(control, test_visible_flag)) return true;
    if (tab_list == nullptr) return false;  // the form went while a control was asked
  }
  return false;
}

bool TForm::FocusFirst() { return FocusSearch(0, 1, false, false); }
bool TForm::FocusFirstShown() { return FocusSearch(0, 1, true, false); }
bool TForm::FocusLast() { return tab_list != nullptr && FocusSearch(tab_list->count - 1, -1, false, false); }

bool TForm::FocusNext(TWinControl* control, bool wrap) {
  int32_t at = tab_list != nullptr ? tab_list->IndexOf(control) : -1;
  if (at < 0) return false;
  return FocusSearch(at + 1, 1, false, false) || (wrap && FocusFirst());
}

bool TForm::FocusNextByArrow(TWinControl* control, bool wrap) {
  int32_t at = tab_list != nullptr ? tab_list->IndexOf(control) : -1;
  if (at < 0) return false;
  return FocusSearch(at + 1, 1, false, true) || (wrap && FocusFirst());
}

bool TForm::FocusPrevious(TWinControl* control, bool wrap) {
  int32_t at = tab_list != nullptr ? tab_list->IndexOf(control) : -1;
  if (at < 0) return false;
  return FocusSearch(at - 1, -1, false, false) || (wrap && FocusLast());
}

bool TForm::FocusPreviousByArrow(TWinControl* control, bool wrap) {
  int32_t at = tab_list != nullptr ? tab_list->IndexOf(control) : -1;
  if (at < 0) return false;
  return FocusSearch(at - 1, -1, false, true) || (wrap && FocusLast());
}

bool TForm::FocusFrom(TWinControl* control, bool wrap) {
  int32_t at = tab_list != nullptr ? tab_list->IndexOf(control) : -1;
  if (at < 0) return false;
  return FocusSearch(at, 1, false, false) || (wrap && FocusFirst());
}

TWinControl* TForm::FindCancelControl() {
  if (tab_list == nullptr) return nullptr;
  for (int32_t i = 0; i < tab_list->count; ++i) {
    TWinControl* control = TabEntry(tab_list, i);
    if (control->cancel && control->IsShowing() && !control->not_focus_stop) return control;
  }
  return nullptr;
}

// The tab list's control with the mnemonic first; else, in the order of
// all the form's controls, the visible control after the first one whose
// mnemonic it is (so a label's mnemonic reaches the control after it).
TWinControl* TForm::FindAcceleratorControl(uint8_t character) {
  if (tab_list == nullptr || character == 0) return nullptr;
  for (int32_t i = 0; i < tab_list->count; ++i) {
    TWinControl* control = TabEntry(tab_list, i);
    if ((control->mnemonic == character || control->IsAccelerator(character)) && control->IsShowing() &&
        control->enabled && !control->not_focus_stop)
      return control;
  }
  control_scratch->Clear();
  CollectControls(control_scratch);
  for (int32_t i = 0; i < control_scratch->count; ++i) {
    TWinControl* control = TabEntry(control_scratch, i);
    if (control->mnemonic != character) continue;
    if (!control->IsShowing() || !control->enabled) return nullptr;
    for (int32_t j = i + 1; j < control_scratch->count; ++j) {
      TWinControl* next = TabEntry(control_scratch, j);
      if (next->IsShowing()) return next;
    }
    return nullptr;
  }
  return nullptr;
}

void TForm::RenumberTabOrder() {
  if (tab_list == nullptr) return;
  for (int32_t i = 0; i < tab_list->count; ++i) TabEntry(tab_list, i)->tab_order = i + 1;
}

void TForm::ControlLeaving(TWinControl* control) {
  if (control != active_control || control == this) return;
  (void)FocusNext(control, true);
  if (active_control == control) {
    active_control = this;
    if (window != nullptr) SetFocus(window);
  }
}

void TForm::ForgetControl(TControl* control) {
  if (active_control == control) active_control = this;
  if (control_scratch != nullptr) control_scratch->Clear();
}

LRESULT TForm::WMSetFocus(WPARAM, LPARAM) {
  uint32_t mine = ++g_focus_changes;
  if (activating_) return 0;
  activating_ = true;
  TempItem watch(bound);
  auto gone = [&] { return bound == nullptr ? false : GuiObjectOf(watch.get()) != this; };
  if (Screen != nullptr && Screen->active_form != nullptr && Screen->active_form != this) {
    Screen->active_form->FireExit(this);
    if (gone()) return 0;
    if (g_focus_changes != mine) {
      activating_ = false;
      return 0;
    }
  }
  if (Screen != nullptr && Screen->active_form != this) {
    Screen->MoveFormToFront(this);
    Screen->active_form = this;
    BringToFront();
    FireEnter();
    if (gone()) return 0;
    if (g_focus_changes != mine) {
      activating_ = false;
      return 0;
    }
  }
  activating_ = false;
  TWinControl* active = active_control;
  if (active == nullptr || active == this) {
    (void)FocusFirstShown();
  } else if (!active->IsShowing() || !active->enabled) {
    (void)FocusNext(active, true);
  } else if (active->window != nullptr) {
    SetFocus(active->window);
  }
  return 0;
}

}  // namespace lv

namespace lv {

namespace {

TForm* FormOf(TWinControl* form) {
  return form != nullptr && form->Is(Family::kForm) ? static_cast<TForm*>(form) : nullptr;
}

}  // namespace

void InstallFormLinks() {
  FormLink& link = g_forms;
  if (link.tab_list != nullptr) return;
  link.active_control = [](TWinControl* form) {
    TForm* f = FormOf(form);
    return f != nullptr ? f->active_control : static_cast<TWinControl*>(nullptr);
  };
  link.set_active_control = [](TWinControl* form, TWinControl* control) {
    if (TForm* f = FormOf(form); f != nullptr) f->active_control = control != nullptr ? control : f;
  };
  link.tab_list = [](TWinControl* form) {
    TForm* f = FormOf(form);
    return f != nullptr ? f->tab_list : static_cast<TItemList*>(nullptr);
  };
  link.control_leaving = [](TWinControl* form, TWinControl* control) {
    if (TForm* f = FormOf(form); f != nullptr) f->ControlLeaving(control);
  };
  link.focus_next = [](TWinControl* form, TWinControl* control, bool wrap) {
    TForm* f = FormOf(form);
    return f != nullptr && f->FocusNext(control, wrap);
  };
  link.focus_previous = [](TWinControl* form, TWinControl* control, bool wrap) {
    TForm* f = FormOf(form);
    return f != nullptr && f->FocusPrevious(control, wrap);
  };
  link.focus_next_by_arrow = [](TWinControl* form, TWinControl* control, bool wrap) {
    TForm* f = FormOf(form);
    return f != nullptr && f->FocusNextByArrow(control, wrap);
  };
  link.focus_previous_by_arrow = [](TWinControl* form, TWinControl* control, bool wrap) {
    TForm* f = FormOf(form);
    return f != nullptr && f->FocusPreviousByArrow(control, wrap);
  };
  link.find_cancel_control = [](TWinControl* form) {
    TForm* f = FormOf(form);
    return f != nullptr ? f->FindCancelControl() : static_cast<TWinControl*>(nullptr);
  };
  link.find_accelerator_control = [](TWinControl* form, uint8_t character) {
    TForm* f = FormOf(form);
    return f != nullptr ? f->FindAcceleratorControl(character) : static_cast<TWinControl*>(nullptr);
  };
  link.control_destroyed = [](TWinControl* form, TWinControl* control) {
    if (TForm* f = FormOf(form); f != nullptr) f->ForgetControl(control);
  };
  link.menu_shortcut = [](TWinControl* form, uint16_t key, bool shift, bool ctrl, bool alt) {
    TForm* f = FormOf(form);
    return f != nullptr && f->menu != nullptr && DispatchShortcut(f->menu, key, shift, ctrl, alt) != 0;
  };
}

}  // namespace lv
