// TForm's life (Init, Destroy), its xBase messages and properties, and
// TBorderIcons.
#include "gui/forms/form.h"

#include "gui/controls/links.h"
#include "gui/core/gui_error.h"
#include "gui/core/messages.h"
#include "gui/forms/application.h"
#include "gui/forms/screen.h"
#include "gui/graphics/graphic.h"
#include "gui/graphics/pictures.h"
#include "gui/menus/menu.h"
#include "vm/api.h"

namespace lv {

namespace {

// The colours a form's 3-D look switches between.
constexpr int32_t kWindowColor = -6;       // system colour 5
constexpr int32_t kWorkspaceColor = -13;   // system colour 12, an MDI frame's default
constexpr int32_t kButtonFaceColor = -16;  // system colour 15

// Runs when the form's icon changes; `object` is the form that Init hands over with the hook.
// Without a window there is nothing to tell, so a change made that early only stays in the icon
// object.
void IconHook(TObject* object, TGraphic*) {
  auto* form = static_cast<TForm*>(object);
  if (form->window != nullptr && form->icon != nullptr)
    SendMessageA(form->window, WM_SETICON, ICON_BIG, LPARAM(form->icon->icon));
}

// A null active_control falls back to the form itself. When the control found has no bound xBase
// object, no return item is set here.
void ActiveControlGet(const TForm& self) {
  const TWinControl* control = self.active_control != nullptr ? self.active_control : &self;
  if (control->bound != nullptr) RetItem(control->bound);
}
void BorderIconsGet(const TForm& self) {
  if (self.border_icons != nullptr && self.border_icons->bound != nullptr) RetItem(self.border_icons->bound);
}
void IconGet(const TForm& self) {
  if (self.icon != nullptr && self.icon->bound != nullptr) RetItem(self.icon->bound);
}
void MenuGet(const TForm& self) {
  if (self.menu != nullptr && self.menu->bound != nullptr) RetItem(self.menu->bound);
}
// _Menu: a main menu attaches, NIL or a non-object detaches, any other
// object is refused.
void MenuSet(TForm& self, const Item* value) {
  if (!value->IsArray()) return self.AttachMenu(nullptr);
  TObject* object = GuiObjectOf(value);
  if (object == nullptr) return self.AttachMenu(nullptr);
  // The static_cast below checks nothing at run time, so the family has to be tested first. A
  // refused object leaves the menu attached so far in place.
  if (!object->Is(Family::kMainMenu)) {
    (void)GuiError(GuiCode::kArgument);
    return;
  }
  self.AttachMenu(static_cast<TMainMenu*>(object));
}
// A hidden or disabled window is left where it is. A form that a modal section has disabled
// therefore cannot be pulled in front of the dialog that is running.
void BringToFrontMessage(TForm& self) {
  if (self.window != nullptr && IsWindowVisible(self.window) && IsWindowEnabled(self.window))
    SetForegroundWindow(self.window);
}
void CloseMessage(TForm& self) { self.Close(); }
void HideMessage(TForm& self) { self.SetVisible(false); }
void ShowMessage(TForm& self) { self.SetVisible(true); }
void ShowModalMessage(TForm& self) { self.ShowModal(); }
// This setter and those below only store the value. Unlike SetBorderStyle or SetFormStyle they
// neither recreate nor move the window.
void SetModalResult(TForm& self, uint8_t value) { self.modal_result = value; }
void SetPosition(TForm& self, uint8_t value) { self.position = value; }
void SetMaxHeight(TForm& self, int32_t v) { self.max_height = v; }
void SetMaxWidth(TForm& self, int32_t v) { self.max_width = v; }
void SetMinHeight(TForm& self, int32_t v) { self.min_height = v; }
void SetMinLeft(TForm& self, int32_t v) { self.min_left = v; }
void SetMinTop(TForm& self, int32_t v) { self.min_top = v; }
void SetMinWidth(TForm& self, int32_t v) { self.min_width = v; }

}  // namespace

// --- TBorderIcons ----------------------------------------------------------------------

void TBORDERICONS() { ClassFunction<TBorderIcons>(); }

void TBorderIcons::Init(TObject* owner) {
  TObject::Init(owner);
  class_name = kClassName;
  system_menu = minimize = maximize = true;
  help = false;
}

void TBorderIcons::RegisterMessages(uint16_t handle) {
  TObject::RegisterMessages(handle);
  Messages<TBorderIcons> messages(handle);
  messages.Property<&TBorderIcons::help, &TBorderIcons::SetHelp>("Help");
  messages.Property<&TBorderIcons::maximize, &TBorderIcons::SetMaximize>("Maximize");
  messages.Property<&TBorderIcons::minimize, &TBorderIcons::SetMinimize>("Minimize");
  messages.Property<&TBorderIcons::system_menu, &TBorderIcons::SetSystemMenu>("SystemMenu");
}

// The four setters all come through here with the address of their own field. An equal value
// returns early, which spares the form a rebuild of its window; without a form the flag is just
// stored.
void TBorderIcons::Changed(bool* field, bool flag) {
  if (*field == flag) return;
  *field = flag;
  if (form != nullptr) form->RecreateWnd();
}
void TBorderIcons::SetHelp(bool flag) { Changed(&help, flag); }
void TBorderIcons::SetMaximize(bool flag) { Changed(&maximize, flag); }
void TBorderIcons::SetMinimize(bool flag) { Changed(&minimize, flag); }
void TBorderIcons::SetSystemMenu(bool flag) { Changed(&system_menu, flag); }

// --- TForm ------------------------------------------------------------------------------

void TFORM() { ClassFunction<TForm>(); }

void TForm::Init(TObject* owner) {
  InstallFormLinks();
  SetFamily(Family::kForm);
  // Set before the base Init as well, so that the form is already its own form while that runs.
  owner_form = this;
  TWinControl::Init(owner);
  owner_form = this;  // a form owned by another form is still its own form
  class_name = kClassName;
  control_style |= ControlStyle::kControlParent;
  width = 320;
  height = 240;
  visible = false;
  parent_color = false;
  parent_font = false;
  Set3DLook(true);
  // The two parts are made without an owner, so the form links them to itself by hand and frees
  // them itself in Destroy. TBorderIcons needs `form` as well as `holder`: Changed recreates the
  // window through it.
  border_icons = MakeBound<TBorderIcons>(nullptr);
  border_icons->holder = this;
  border_icons->form = this;
  border_style = uint8_t(BorderStyle::kSizeable);
  window_state = 0;
  icon = MakeBound<TIcon>(nullptr);
  icon->holder = this;
  icon->SetChangeHook({&IconHook, this});
  tab_list = ObjMake<TItemList>();
  tab_list->Init(nullptr);
  control_scratch = ObjMake<TItemList>();
  control_scratch->Init(nullptr);
  // The form stands in as its own active control until another takes over, so ActiveControl
  // answers with the form from the start.
  active_control = this;
  // Comes last, so that the screen's list receives the form only once its parts and lists exist.
  if (Screen != nullptr) Screen->AddForm(this);
}

// The order matters. OnDestroy fires while the window, menu and parts still exist; then the screen
// and the application drop their pointers, so neither can hand out the form during the teardown
// that follows.
void TForm::Destroy() {
  (void)FireEvent(on_destroy, *this);
  if (Screen != nullptr) Screen->RemoveForm(this);
  if (Application != nullptr) Application->ForgetForm(this);
  // DestroyWindow sends its messages before it returns, so the parts, lists and event blocks that
  // handlers may use are released only further down.
  if (window != nullptr) DestroyWindow(window);
  // The form does not free the menu object, which may live on; clearing its back pointers keeps it
  // from reaching a form that is gone.
  if (menu != nullptr) {
    menu->form = nullptr;
    menu->window = nullptr;
  }
  menu = nullptr;
  TWinControl::Destroy();
  FreePart(border_icons);
  FreePart(icon);
  ObjDelete(tab_list);
  ObjDelete(control_scratch);
  tab_list = control_scratch = nullptr;
  active_control = nullptr;
  for (Item** event : {&on_close, &on_close_query, &on_create, &on_destroy, &on_help, &on_hide, &on_show}) {
    if (*event != nullptr) TempItemFree(*event);
    *event = nullptr;
  }
}

void TForm::RegisterMessages(uint16_t handle) {
  TWinControl::RegisterMessages(handle);
  Messages<TForm> messages(handle);
  messages.ReadOnly<&ActiveControlGet>("ActiveControl");
  // BorderIcons, like Icon below, is read-only as a reference: xBase code changes the part's own
  // properties but cannot put another object in its place.
  messages.ReadOnly<&BorderIconsGet>("BorderIcons");
  messages.Property<&TForm::border_style, &TForm::SetBorderStyle>("BorderStyle");
  messages.Method<&BringToFrontMessage>("BringToFront");
  messages.ReadOnly<&TForm::cancel>("Cancel");
  messages.Method<&CloseMessage>("Close");
  messages.Property<&TForm::form_style, &TForm::SetFormStyle>("FormStyle");
  messages.Method<&HideMessage>("Hide");
  messages.Method<&ShowMessage>("Show");
  messages.ReadOnly<&IconGet>("Icon");
  messages.Property<&MenuGet, &MenuSet>("Menu");
  messages.Property<&TForm::max_height, &SetMaxHeight>("MaxHeight");
  messages.Property<&TForm::max_width, &SetMaxWidth>("MaxWidth");
  messages.Property<&TForm::min_height, &SetMinHeight>("MinHeight");
  messages.Property<&TForm::min_left, &SetMinLeft>("MinLeft");
  messages.Property<&TForm::min_top, &SetMinTop>("MinTop");
  messages.Property<&TForm::min_width, &SetMinWidth>("MinWidth");
  messages.Property<&TForm::modal_result, &SetModalResult>("ModalResult");
  messages.Event<&TForm::on_close>("OnClose");
  messages.Event<&TForm::on_close_query>("OnCloseQuery");
  messages.Event<&TForm::on_create>("OnCreate");
  messages.Event<&TForm::on_destroy>("OnDestroy");
  messages.Event<&TForm::on_help>("OnHelp");
  messages.Event<&TForm::on_hide>("OnHide");
  messages.Event<&TForm::on_show>("OnShow");
  messages.Property<&TForm::position, &SetPosition>("Position");
  messages.Property<&TForm::show_in_task_bar, &TForm::SetShowInTaskBar>("ShowInTaskBar");
  messages.Method<&ShowModalMessage>("ShowModal");
  messages.Property<&TForm::window_state, &TForm::SetWindowState>("WindowState");
}

// With the 3-D look on, the style's default colour becomes the button
// face; with it off, the button face goes back to the default.
void TForm::Look3DChanged() {
  // Only the two stock colours are exchanged. A plain form goes from -6 to -16 when the look is
  // turned on and back to -6 when it is turned off; an MDI frame does the same with -13. A colour
  // the program chose itself, such as 255, matches neither test and stays.
  int32_t style_default = form_style == uint8_t(FormStyle::kMdiForm) ? kWorkspaceColor : kWindowColor;
  if (look_3d && color == style_default) {
    SetColor(kButtonFaceColor);
  } else if (!look_3d && color == kButtonFaceColor) {
    SetColor(style_default);
  }
}

void TForm::SetBorderStyle(uint8_t n) {
  if (border_style == n) return;
  border_style = n;
  RecreateWnd();
}

void TForm::SetShowInTaskBar(bool flag) {
  if (show_in_task_bar == flag) return;
  show_in_task_bar = flag;
  RecreateWnd();
}

void TForm::SetFormStyle(uint8_t n) {
  if (form_style == n) return;
  if (n == uint8_t(FormStyle::kMdiChild) && position == uint8_t(Position::kDesigned))
    position = uint8_t(Position::kDefault);
  // Read before the style changes and the window is rebuilt, because the test at the end asks
  // about the colour the form had on entry.
  bool was_button_face = color == kButtonFaceColor;
  form_style = n;
  // Written to the field directly: SetShowInTaskBar would recreate the window a second time.
  if (n == uint8_t(FormStyle::kMdiChild)) show_in_task_bar = false;
  RecreateWnd();
  if (n == uint8_t(FormStyle::kMdiForm) && was_button_face) SetColor(kWorkspaceColor);
}

void TForm::SetWindowState(uint8_t n) {
  if (window_state == n) return;
  if (visible && window != nullptr) {
    static constexpr int kShow[] = {SW_SHOWNORMAL, SW_SHOWMINNOACTIVE, SW_SHOWMAXIMIZED};
    // State 1 minimises without activating, 2 maximises, and a number outside the table, such as
    // 5, shows the window normally.
    ShowWindow(window, kShow[n < 3 ? n : 0]);
    UpdateWindow(window);  // WMSize sets window_state
    return;
  }
  // With no visible window there is nothing to switch, so the state is only remembered.
  window_state = n;
}

// --- the menu bar -------------------------------------------------------------------------

void TForm::AttachMenu(TMainMenu* new_menu) {
  // A menu may serve one form at a time. Its old form counts only while the screen still lists it;
  // the search compares the pointer without following it, so a stale one does no harm. On refusal
  // the present menu stays.
  if (new_menu != nullptr && new_menu->form != nullptr && new_menu->form != this && Screen != nullptr &&
      Screen->forms->IndexOf(new_menu->form) >= 0) {
    (void)GuiError(GuiCode::kMenuUsed);
    return;
  }
  // Attaching the same menu again skips this release and goes on, which brings the window's bar
  // and the menu's pointers up to date.
  if (menu != nullptr && menu != new_menu) {
    menu->form = nullptr;
    menu->window = nullptr;
  }
  menu = new_menu;
  // Windows gives child windows no menu bar, so an MDI child keeps just the pointer to its menu,
  // and the menu's `form` and `window` are not set.
  if (menu != nullptr && !IsMdiChild()) {
    if (window != nullptr && GetMenu(window) != menu->handle) SetMenu(window, menu->handle);
    menu->form = this;
    menu->window = window;
  } else if (menu == nullptr && window != nullptr) {
    // SetMenu with null takes the bar off but does not destroy the menu handle, which remains the
    // menu object's.
    SetMenu(window, nullptr);
  }
  // The MDI client has to learn of the frame's new menu too; the zero last argument leaves its
  // window list menu unchanged.
  if (form_style == uint8_t(FormStyle::kMdiForm) && mdi_client != nullptr && menu != nullptr)
    SendMessageA(mdi_client, WM_MDISETMENU, WPARAM(menu->handle), 0);
}

// The menu object goes: the window lets go of its handle (so the menu
// destroys it) and neither keeps a pointer to the other.
void TForm::ForgetMenu(TMainMenu* gone) {
  // The null test is needed as well: with no menu attached, a null `gone` would equal `menu` and
  // be dereferenced below.
  if (menu != gone || gone == nullptr) return;
  // A handle still attached would be destroyed together with the window. The child test comes
  // first because GetMenu gives no meaningful result for a child window.
  if (window != nullptr && !IsMdiChild() && GetMenu(window) == gone->handle) SetMenu(window, nullptr);
  gone->form = nullptr;
  gone->window = nullptr;
  menu = nullptr;
}

}  // namespace lv
