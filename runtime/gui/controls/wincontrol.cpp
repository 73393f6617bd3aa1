// TWinControl: the life of a control's window (creation, showing,
// recreation, destruction), the children list, alignment, focus, tab
// order, colours and visual styles.
#include "gui/controls/wincontrol.h"

#include <cstring>

#include "gui/controls/links.h"
#include "gui/core/events.h"
#include "gui/core/gui_error.h"
#include "gui/core/lists.h"
#include "gui/core/strings.h"
#include "gui/graphics/graphic.h"
#include "vm/api.h"
#include "vm/memory.h"

namespace lv {

// Takes a control's window through creation, subclassing, re-creation and destruction, and keeps
// the object's fields in step with it. Showing runs from VisibleChanged through UpdateShowing,
// which creates a window where needed, lets the parent align its children, visits the children and
// only then shows the window. The children list also drives hit testing and the passing down of
// font and colour. Calls into the window system, the form hooks and the event blocks can destroy a
// control in mid-method, so an ObjectWatch is asked before fields are touched again. The forms and
// the theme library are reached through tables whose hooks are tested for null.
HINSTANCE g_instance = nullptr;

namespace {

SentMessage g_set_focus("SETFOCUS");
TWinControl* g_live = nullptr;  // every live window control, newest first

// The z-order is not held by these flags, so a call with them alone restacks the window;
// ShowingChanged adds SWP_NOZORDER for that reason.
constexpr UINT kNoMoveSize = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
// SetWindowTheme with blank names turns the visual style of one window off, while null names give
// it back its default style. ApplyTheme and RemoveTheme rely on this difference.
constexpr wchar_t kNoTheme[] = L" ";

void FreeItem(Item*& item) {
  if (item == nullptr) return;
  TempItemFree(item);
  item = nullptr;
}

// Null covers a control without a form, a missing hook and a form that has no list yet. Callers
// take all three as nothing to do.
TItemList* TabListOf(const TControl& control) {
  if (control.owner_form == nullptr || g_forms.tab_list == nullptr) return nullptr;
  return g_forms.tab_list(control.owner_form);
}

// TabOrder counts from 1: items 0, 1 and 2 get 1, 2 and 3. LeaveTabList gives 0 to a control it
// has taken out.
void RenumberTabOrder(TItemList* list) {
  for (int32_t i = 0; i < list->count; ++i) static_cast<TWinControl*>(list->items[i])->tab_order = i + 1;
}

// Takes the control out of its form's tab list, whether TabStop or
// TabOrder put it there, and renumbers the rest.
void LeaveTabList(TWinControl* control) {
  TItemList* list = TabListOf(*control);
  if (list == nullptr || list->Remove(control) < 0) return;
  control->tab_order = 0;
  RenumberTabOrder(list);
}

// Places a child without activation or z-order change, under its aligning
// flag; nothing for a child without window or already being placed.
// Answers whether the child is still there: its events may destroy it.
bool PlaceChild(TWinControl* child, int32_t x, int32_t y, int32_t w, int32_t h) {
  // True here means only that the child still exists, so the caller may go on reading its size.
  // The flag stops a nested alignment pass, started by the events of SetWindowPos, from placing
  // the same child again.
  if (child->window == nullptr || child->aligning) return true;
  child->aligning = true;
  ObjectWatch alive(child);
  SetWindowPos(child->window, nullptr, x, y, w, h, SWP_NOACTIVATE | SWP_NOZORDER);
  if (!alive.Alive()) return false;
  child->aligning = false;
  return true;
}

}  // namespace

// The copy holds borrowed pointers and belongs to the caller, who frees the list with ObjDelete.
// Loops that run events walk it because the real list can shrink or be deleted under them; each
// entry then has to pass StillChild before use.
TItemList* CopyChildren(const TWinControl& control) {
  auto* list = ObjMake<TItemList>();
  list->Init(nullptr);
  for (int32_t i = 0; i < control.ChildCount(); ++i) list->Add(control.Child(i));
  return list;
}

// The pointer serves only as a value to look up, so the question can be asked about a child that
// has already been destroyed.
bool StillChild(const TWinControl& control, const void* child) {
  return control.children != nullptr && control.children->IndexOf(child) >= 0;
}

HINSTANCE ModuleInstance() { return g_instance != nullptr ? g_instance : GetModuleHandleA(nullptr); }

void TWINCONTROL() { ClassFunction<TWinControl>(); }

TWinControl* ControlOfWindow(HWND window) {
  if (window == nullptr || !IsWindow(window)) return nullptr;
  // The user data of a foreign window may hold anything. It is read as a control only when the
  // window procedure is the one SubclassWndProc installs together with it.
  if (GetWindowLongPtrA(window, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(&ControlWndProc)) return nullptr;
  return reinterpret_cast<TWinControl*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

void ForgetPopupMenu(TPopupMenu* menu) {
  // Menus are borrowed by the controls, so both pointers are cleared in every live control,
  // whichever form it belongs to.
  for (TWinControl* c = g_live; c != nullptr; c = c->next_live) {
    if (c->popup_menu == menu) c->popup_menu = nullptr;
    if (c->opened_popup == menu) c->opened_popup = nullptr;
  }
}

// --- lifecycle ------------------------------------------------------------------------------

void TWinControl::Init(TObject* owner) {
  SetFamily(Family::kWinControl);
  TControl::Init(owner);
  class_name = kClassName;
  if (owner != nullptr && owner->Is(Family::kWinControl) && parent_color) {
    color = static_cast<TWinControl*>(owner)->color;
  }
  brush = MakeBound<TBrush>(nullptr);
  brush->holder = this;
  brush->SetColor(color);
  // The hook is set after the first colour, so that giving the new brush its colour does not come
  // back through BrushChanged while the control is still being set up.
  brush->SetChangeHook({&TWinControl::BrushHook, this});
  look_3d_unset = true;
  themed = true;
  next_live = g_live;
  if (g_live != nullptr) g_live->prev_live = this;
  g_live = this;
}

void TWinControl::Destroy() {
  state |= ComponentState::kDestroying;  // late messages of the window pass by
  // A form is its own owner form and has no place in its own tab list.
  if (owner_form != this) LeaveTabList(this);
  if (owner_form != nullptr && g_forms.control_destroyed != nullptr)
    g_forms.control_destroyed(owner_form, this);
  MemFree(help_keyword);
  help_keyword = nullptr;
  if (window != nullptr) DestroyWindowHandle();
  // DestroyWindowHandle can be overridden and may leave the window standing. Its procedure is then
  // put back, or later messages would reach ControlWndProc with a pointer to a freed object.
  if (window != nullptr && IsWindow(window)) RestoreWndProc(window, previous_wndproc);  // a window kept alive
  window = nullptr;
  FreePart(brush);
  for (Item** e : {&on_drag_drop, &on_enter, &on_exit, &on_key_down, &on_paint}) FreeItem(*e);
  if (prev_live != nullptr) prev_live->next_live = next_live;
  if (next_live != nullptr) next_live->prev_live = prev_live;
  if (g_live == this) g_live = next_live;
  prev_live = next_live = nullptr;
  TControl::Destroy();
}

void TWinControl::BrushHook(TObject* object, TGraphic* graphic) {
  static_cast<TWinControl*>(object)->BrushChanged(static_cast<TBrush*>(graphic));
}

void TWinControl::InsertComponent(TGuiComponent* object) {
  TGuiComponent::InsertComponent(object);
  // Other components go only into the base class's list; window controls also enter children and
  // get their parent here. The children list is made with the first child and deleted with the
  // last, so null means no children.
  if (!object->Is(Family::kWinControl)) return;
  if (children == nullptr) {
    children = ObjMake<TItemList>();
    children->Init(nullptr);
  }
  children->Add(object);
  object->parent = this;
}

void TWinControl::RemoveComponent(TGuiComponent* object) {
  if (object->Is(Family::kWinControl)) {
    auto* child = static_cast<TWinControl*>(object);
    LeaveTabList(child);
    if (children != nullptr) {
      children->Remove(child);
      if (children->count == 0) {
        ObjDelete(children);
        children = nullptr;
      }
    }
    // A control that is itself being destroyed does not realign what is left, and falls through to
    // the plain removal.
    if ((state & ComponentState::kDestroying) == 0) {
      // The child leaves its owner before the others are realigned: an event
      // of that realignment that destroys this control then finds no child
      // to free a second time.
      TGuiComponent::RemoveComponent(object);
      AlignControls();
      return;
    }
  }
  TGuiComponent::RemoveComponent(object);
}

int32_t TWinControl::ChildCount() const { return children != nullptr ? children->count : 0; }

TWinControl* TWinControl::Child(int32_t index) const {
  return index >= 0 && index < ChildCount() ? static_cast<TWinControl*>(children->items[index]) : nullptr;
}

// --- operations 5-21 ------------------------------------------------------------------------

void TWinControl::ColorChanged() {
  Invalidate(false);
  // The brush comes last because its change hook leads to BrushChanged, which paints at once and
  // may end with this control destroyed.
  if (brush != nullptr) brush->SetColor(color);
}

void TWinControl::EnabledChanged() {
  // The form hears of it before the window is disabled. Its hook may run events that destroy the
  // control, hence the check before the window is touched.
  if (!enabled && parent != nullptr && owner_form != nullptr && g_forms.control_leaving != nullptr) {
    ObjectWatch alive(this);
    g_forms.control_leaving(owner_form, this);
    if (!alive.Alive()) return;
  }
  if (window != nullptr) EnableWindow(window, enabled ? TRUE : FALSE);
}

// The whole window is marked for painting; the background is erased
// unless the caller or control style bit 0x40 asks for no erase.
void TWinControl::Invalidate(bool no_erase) {
  if (window == nullptr) return;
  bool erase = !no_erase && (control_style & ControlStyle::kNoEraseInvalidate) == 0;
  InvalidateRect(window, nullptr, erase ? TRUE : FALSE);
}

void TWinControl::VisibleChanged() {
  ObjectWatch alive(this);
  if (!visible && parent != nullptr && owner_form != nullptr && g_forms.control_leaving != nullptr) {
    g_forms.control_leaving(owner_form, this);
    if (!alive.Alive()) return;
  }
  const TWinControl* top = this;
  bool chain_showing = true;
  // Climbs to the topmost ancestor. With any ancestor not showing, nothing is shown now: that
  // ancestor's own UpdateShowing later comes down through its children and reaches this control.
  // The top must be the owner form or have an owner window, otherwise the chain has no place on
  // the screen.
  for (const TWinControl* p = parent; p != nullptr; p = p->parent) {
    if (!p->showing) chain_showing = false;
    top = p;
  }
  if (chain_showing && (top == owner_form || top->owner_window != nullptr)) {
    UpdateShowing();
    if (!alive.Alive()) return;
  }
  if (window == nullptr) return;
  // Alive is asked before ChildCount, which reads a field of this control.
  for (int32_t i = 0; alive.Alive() && i < ChildCount(); ++i)
    Child(i)->EnsureHandle();  // its events may destroy this
}

// The repaints of a font or brush change run OnPaint blocks, which may
// destroy this control (and with it the font or brush) or a child: the
// change ends with the control.
void TWinControl::FontChanged(TFont* changed) {
  ObjectWatch alive(this);
  // Read before any message is sent, since the font may be gone afterwards. A font marked
  // inherited is being assigned by the parent's loop below, so the control keeps following its
  // parent; any other change ends that through SetParentFont(false).
  bool own = changed != nullptr && !changed->inherited;
  if (window != nullptr && changed != nullptr) {
    SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(changed->GetHandle()), FALSE);
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    if (!alive.Alive()) return;
  }
  if (own) SetParentFont(false);
  if (!alive.Alive() || ChildCount() == 0) return;
  TItemList* kids = CopyChildren(*this);
  for (int32_t i = 0; alive.Alive() && i < kids->count; ++i) {
    auto* child = static_cast<TWinControl*>(kids->items[i]);
    if (!StillChild(*this, child)) continue;  // gone in an event of a sibling's change
    if (!child->parent_font || child->font == nullptr || font == nullptr) continue;
    TFont* child_font = child->font;
    ObjectWatch child_alive(child);
    // The mark is up while Assign runs, so that the child's own FontChanged does not take the
    // change for one made by the program and clear parent_font. It comes down only if the child
    // outlived its repaint.
    child_font->inherited = true;
    child_font->Assign(*font);
    if (child_alive.Alive()) child_font->inherited = false;
  }
  ObjDelete(kids);
}

void TWinControl::GetClientRect(RECT* rect) {
  if (window == nullptr) return TControl::GetClientRect(rect);
  ::GetClientRect(window, rect);
}

void TWinControl::SetBounds(int32_t l, int32_t t, int32_t w, int32_t h) {
  if (l == left && t == top && w == width && h == height) return;
  if (window != nullptr && !IsIconic(window)) {
    // Fetched before the move, because the events of SetWindowPos may destroy this control and its
    // parent field could then no longer be read.
    HWND parent_window = parent != nullptr ? parent->window : nullptr;
    SetWindowPos(window, nullptr, l, t, w, h, SWP_NOACTIVATE | SWP_NOZORDER);
    if (parent_window != nullptr) UpdateWindow(parent_window);
    return;
  }
  TControl::SetBounds(l, t, w, h);
  // Reached with a window only when it is minimised. The stored bounds become its restored
  // position without restoring it: left 10, top 20, width 300 and height 200 give the rectangle
  // 10, 20, 310, 220.
  if (window != nullptr) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (GetWindowPlacement(window, &placement)) {
      placement.rcNormalPosition = RECT{l, t, l + w, t + h};
      SetWindowPlacement(window, &placement);
    }
  }
}

void TWinControl::SetZOrder(bool to_front) {
  // Only a control without a parent is restacked here; the place of a child among its siblings is
  // set in CreateHandle.
  if (parent != nullptr || window == nullptr) return;
  SetWindowPos(window, to_front ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0, kNoMoveSize);
}

// --- operations 22-54 -----------------------------------------------------------------------

void TWinControl::PlaceUnaligned() {}

void TWinControl::AlignControls() {
  if (children == nullptr) return;
  ObjectWatch alive(this);
  // Each placed child cuts its strip from align_rect, so list order decides who gets the edge
  // first. In a client area of 400 by 300, a top child 30 high takes 400 by 30, a left child 100
  // wide then takes 100 by 270 from y 30, and a client child gets the remaining 300 by 270.
  GetClientRect(&align_rect);
  AdjustClientRect(&align_rect);
  for (int32_t i = 0; alive.Alive() && i < ChildCount(); ++i) {
    TWinControl* child = Child(i);
    RECT& r = align_rect;
    if (child->align == uint8_t(Align::kClient) && !child->visible) return;
    if (!child->visible) continue;
    if (r.right <= r.left || r.bottom <= r.top) return;
    // A placed child's events may destroy it, or this control: a child
    // gone leaves the size it had, a control gone ends the pass.
    const int32_t child_width = child->width, child_height = child->height;
    switch (Align(child->align)) {
      case Align::kTop: {
        bool placed = PlaceChild(child, r.left, r.top, r.right - r.left, child_height);
        if (!alive.Alive()) return;
        // The height is read again because the placing may have changed it; the saved one serves
        // when the child is gone.
        r.top += placed ? child->height : child_height;
        break;
      }
      case Align::kBottom:
        // The edge moves first because the new edge is the child's top: with bottom at 300 and a
        // height of 20, the child is placed at 280.
        r.bottom -= child_height;
        (void)PlaceChild(child, r.left, r.bottom, r.right - r.left, child_height);
        break;
      case Align::kLeft: {
        bool placed = PlaceChild(child, r.left, r.top, child_width, r.bottom - r.top);
        if (!alive.Alive()) return;
        r.left += placed ? child->width : child_width;
        break;
      }
      case Align::kRight:
        r.right -= child_width;
        (void)PlaceChild(child, r.right, r.top, child_width, r.bottom - r.top);
        break;
      case Align::kClient:
        (void)PlaceChild(child, r.left, r.top, r.right - r.left, r.bottom - r.top);
        // The client child takes all that is left, so children later in the list are not placed in
        // this pass.
        return;
      default:
        if (child->window != nullptr && !child->aligning) {
          // The same flag as in PlaceChild keeps a nested pass from entering PlaceUnaligned for
          // this child. It is lowered only if the child survived.
          child->aligning = true;
          ObjectWatch child_alive(child);
          child->PlaceUnaligned();
          if (child_alive.Alive()) child->aligning = false;
        }
        break;
    }
  }
}

void TWinControl::BrushChanged(TBrush* changed) {
  // Keeps the colour field equal to the brush, also when the brush was changed directly and not
  // through the control.
  color = changed->color;
  ObjectWatch alive(this);
  if (window != nullptr) {
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
  }
  if (!alive.Alive() || ChildCount() == 0) return;
  TItemList* kids = CopyChildren(*this);
  for (int32_t i = 0; alive.Alive() && i < kids->count; ++i) {
    auto* child = static_cast<TWinControl*>(kids->items[i]);
    if (StillChild(*this, child)) child->ParentColorChanged();
  }
  ObjDelete(kids);
}

void TWinControl::CommitValue() {}

void TWinControl::SpareVirtual(void*) {}

void TWinControl::Look3DChanged() {}

int32_t TWinControl::HookChildMessage(TWinControl*, UINT, WPARAM, LPARAM) { return 0; }

void TWinControl::ParentColorChanged() {
  if (!parent_color || parent == nullptr || parent->brush == nullptr || brush == nullptr) return;
  color = parent->brush->color;
  // Assign sets off this control's own brush hook, so BrushChanged runs here too and carries the
  // colour on to its children, level by level.
  brush->Assign(*parent->brush);
}

void TWinControl::ShowingChanged() {
  SetWindowPos(window, nullptr, 0, 0, 0, 0,
               (showing ? SWP_SHOWWINDOW : SWP_HIDEWINDOW) | SWP_NOZORDER | kNoMoveSize);
}

TControl* TWinControl::ControlAtPos(POINT screen_point, bool include_disabled) {
  if (children == nullptr || window == nullptr) return nullptr;
  POINT p = screen_point;
  ScreenToClient(window, &p);
  for (int32_t i = 0; i < ChildCount(); ++i) {
    TWinControl* child = Child(i);
    if (!child->visible) continue;
    if (p.x < child->left || p.x > child->left + child->width || p.y < child->top ||
        p.y > child->top + child->height) {
      continue;
    }
    // The screen point is handed down unchanged, since each level converts it to its own client
    // area.
    if (TControl* deeper = child->ControlAtPos(screen_point, include_disabled); deeper != nullptr)
      return deeper;
    // The first visible child that holds the point settles the search. If it is disabled and these
    // are not wanted, the answer is null, and siblings later in the list are not tried.
    return child->enabled || include_disabled ? child : nullptr;
  }
  return nullptr;
}

void TWinControl::CreateHandle() {
  if (window != nullptr) return;
  CreateWnd();
  if (window == nullptr) return;
  if (drag_drop) DragAcceptFiles(window, TRUE);
  if (parent == nullptr) return;
  HWND after = HWND_TOP;
  // SetWindowPos puts the window directly below `after`, so later children lie above earlier ones.
  // With children A, B and C, where A and C have windows, B is placed just under C; with no later
  // window it goes to the top.
  for (int32_t i = parent->children->IndexOf(this) + 1; i < parent->ChildCount(); ++i) {
    if (HWND next = parent->Child(i)->window; next != nullptr) {
      after = next;
      break;
    }
  }
  SetWindowPos(window, after, 0, 0, 0, 0, kNoMoveSize);
}

void TWinControl::CreateParams(lv::CreateParams* params) {
  params->caption = text;
  params->style = WS_CHILD | WS_CLIPSIBLINGS;
  if ((control_style & ControlStyle::kControlParent) != 0) {
    params->style |= WS_CLIPCHILDREN;
    params->ex_style = WS_EX_CONTROLPARENT;
  }
  if (!enabled) params->style |= WS_DISABLED;
  if (tab_stop) params->style |= WS_TABSTOP;
  params->x = left;
  params->y = top;
  params->width = width;
  params->height = height;
  if (parent != nullptr) {
    // A child window needs its parent's handle at creation, so the ancestors without one get
    // theirs first.
    parent->EnsureHandle();
    params->parent = parent->window;
  } else {
    params->parent = owner_window;
  }
  WNDCLASSA& c = params->window_class;
  c.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  c.lpfnWndProc = &DefWindowProcA;
  c.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
  c.hInstance = ModuleInstance();
  c.lpszClassName = class_name;
}

void TWinControl::CreateWindowHandle(const lv::CreateParams* p) {
  window = CreateWindowExA(p->ex_style, p->window_class.lpszClassName, p->caption, p->style, p->x, p->y,
                           p->width, p->height, p->parent, nullptr, p->window_class.hInstance, p->param);
  if (window == nullptr) return;
  if (themed) {
    ApplyTheme(false);
  } else {
    RemoveTheme(false);
  }
}

void TWinControl::CreateWnd() {
  lv::CreateParams params{};
  CreateParams(&params);
  // Stopped here because CreateWindowExA would refuse a child window without a parent; the error
  // then names the real cause.
  if (params.parent == nullptr && (params.style & WS_CHILD) != 0) {
    (void)GuiError(GuiCode::kNoParent);
    return;
  }
  previous_wndproc = params.window_class.lpfnWndProc;
  // The client size the program set, as the object holds it now: before
  // the first window the border is 0; a window made again knows the border
  // of the one before, which a new border style may change.
  int32_t client_width = width - border_width;
  // With an outer height of 200 and no window yet, the border is 0 and the client height is 200.
  // If the new window has a border of 39, its client area is only 161 high, and
  // SetClientHeight(200) below brings it back when keep_client_height is set.
  int32_t client_height = height - border_height;
  WNDCLASSA known{};
  // A class is registered once per name and module; later windows of that name use the existing
  // registration.
  if (!GetClassInfoA(params.window_class.hInstance, params.window_class.lpszClassName, &known) &&
      RegisterClassA(&params.window_class) == 0) {
    (void)GuiError(GuiCode::kRegisterClass, kGuiSeverity, params.window_class.lpszClassName);
    return;
  }
  CreateWindowHandle(&params);
  if (window == nullptr) {
    (void)GuiError(GuiCode::kCreateWindow, kGuiSeverity, params.window_class.lpszClassName);
    return;
  }
  ObjectWatch alive(this);
  // The object is attached only now, so messages sent during CreateWindowExA go to the class
  // procedure, which is kept in previous_wndproc.
  SubclassWndProc(window, &ControlWndProc);
  // Freed only after creation because params.caption points at it. From here on the window holds
  // the caption.
  MemFree(text);
  text = nullptr;
  // The bounds come first, since UpdateBorderSize subtracts the client size from width and height:
  // a width of 200 with a client width of 184 gives a border of 16.
  UpdateBoundsFromWindow();
  UpdateBorderSize();
  // The marks stay: every later window keeps the client size too.
  if (keep_client_height) {
    keep_client_height = false;
    SetClientHeight(client_height);
    if (!alive.Alive()) return;
    keep_client_height = true;
  }
  if (keep_client_width) {
    keep_client_width = false;
    SetClientWidth(client_width);
    if (!alive.Alive()) return;
    keep_client_width = true;
  }
  if (font != nullptr) SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(font->GetHandle()), TRUE);
  if (!alive.Alive() || window == nullptr) return;
  SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, kNoMoveSize);
  if (!alive.Alive()) return;
  // Whatever an earlier window showed, the new one counts as hidden, so the next UpdateShowing of
  // a visible control sees a difference and calls ShowingChanged.
  showing = false;
  if (parent != nullptr) parent->ControlCreated(this);
}

void TWinControl::ControlCreated(TWinControl*) {}

void TWinControl::DestroyWindowHandle() { DestroyWindow(window); }

bool TWinControl::FocusAndClick(uint8_t) {
  ObjectWatch alive(this);
  // There is no click when the focus is refused, for instance by the active control's CanExit, or
  // when the focus events destroyed this control.
  if (!SendSetFocus() || !alive.Alive()) return false;
  Click();
  return true;
}

TWinControl* TWinControl::FindControl(HWND target) {
  // Without this test a null handle would match the first control that has no window yet.
  if (target == nullptr) return nullptr;
  if (window == target) return this;
  for (int32_t i = 0; i < ChildCount(); ++i) {
    if (TWinControl* found = Child(i)->FindControl(target); found != nullptr) return found;
  }
  return nullptr;
}

void TWinControl::GetControls(Item* array) {
  for (int32_t i = 0; i < ChildCount(); ++i) {
    TWinControl* child = Child(i);
    // Children without an xBase object are left out, so positions in the array need not match
    // child indexes.
    if (child->bound == nullptr) continue;
    (void)ArrayGrowBy(array, 1);
    (void)ArraySet(array, ArrayLen(array), child->bound);
  }
}

bool TWinControl::IsAccelerator(uint8_t) { return false; }

bool TWinControl::CanExit() { return true; }

void TWinControl::Paint(HDC) {}

void TWinControl::AdjustClientRect(RECT*) {}

void TWinControl::RecreateWnd() {
  if (window == nullptr) return;
  HWND old = window;
  bool had_focus = GetFocus() == old;
  // Cleared so that SetVisible(true) at the end is a real change and shows the new window.
  bool was_visible = visible;
  visible = false;
  showing = false;
  MemFree(text);
  // The caption is fetched while the old window still answers; CreateParams hands it to the new
  // one.
  text = GetText();
  ShowWindow(old, SW_HIDE);
  // From here the old window's messages no longer reach the object, and its late ones cannot be
  // taken for those of the new window.
  RestoreWndProc(old, previous_wndproc);
  RemoveTheme(false);
  window = nullptr;
  ObjectWatch alive(this);
  CreateWnd();
  if (!alive.Alive()) return;
  for (int32_t i = 0; window != nullptr && i < ChildCount(); ++i) {
    TWinControl* child = Child(i);
    child->owner_window = window;
    if (child->window == nullptr) continue;
    // Child windows move across while the old window still exists, because destroying it would
    // destroy them with it. That is why DestroyWindow(old) comes last.
    SetParent(child->window, window);
    if ((child->control_style & ControlStyle::kRecreateWithParent) != 0) child->RecreateWnd();
  }
  if (was_visible) SetVisible(true);
  if (alive.Alive() && had_focus && window != nullptr) SetFocus(window);
  DestroyWindow(old);
}

void TWinControl::Refresh() {
  if (window == nullptr) return;
  InvalidateRect(window, nullptr, FALSE);
  UpdateWindow(window);
}

void TWinControl::RestoreWndProc(HWND target, WNDPROC procedure) {
  SetWindowLongPtrA(target, GWLP_USERDATA, 0);
  SetWindowLongPtrA(target, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure));
}

void TWinControl::SetTabStop(bool flag) {
  TItemList* list = TabListOf(*this);
  if (tab_stop == flag || list == nullptr) return;
  tab_stop = flag;
  if (!flag) {
    LeaveTabList(this);
    return;
  }
  // A TabOrder set before may have put the control in the list already:
  // it keeps that place.
  int32_t at = list->IndexOf(this);
  if (at < 0) {
    list->Add(this);
    at = list->count - 1;
  }
  // The index counts from 0 and TabOrder from 1: a control added to a list of three lands at index
  // 3 and gets 4.
  tab_order = at + 1;
}

void TWinControl::SetThemed(bool flag) {
  if (themed == flag) return;
  themed = flag;
  // Without a window the flag is only stored; CreateWindowHandle reads it when the window is made.
  if (window == nullptr || !g_application.use_themes) return;
  if (flag) {
    ApplyTheme(false);
  } else {
    RemoveTheme(false);
  }
}

void TWinControl::SubclassWndProc(HWND target, WNDPROC procedure) {
  SetWindowLongPtrA(target, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrA(target, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure));
}

void TWinControl::UpdateBorderSize() {
  RECT client{};
  GetClientRect(&client);
  border_width = width - client.right;
  border_height = height - client.bottom;
}

void TWinControl::UpdateShowing() {
  bool wanted = visible;
  ObjectWatch alive(this);
  if (wanted && window == nullptr) {
    CreateHandle();
    if (!alive.Alive()) return;
  }
  if (parent != nullptr) {
    // Alignment runs before the window is shown or hidden, so a control being shown appears in its
    // place, and the space of one being hidden goes to its siblings.
    parent->AlignControls();
    if (!alive.Alive()) return;
  }
  // The children are brought up to date before this window appears. When hiding they are left
  // alone, as a hidden window hides its child windows too.
  if (wanted) {
    for (int32_t i = 0; i < ChildCount(); ++i) {
      Child(i)->UpdateShowing();
      if (!alive.Alive()) return;
    }
  }
  if (window != nullptr && wanted != showing) {
    showing = wanted;
    ShowingChanged();
  }
}

LRESULT TWinControl::ReflectedCommand(WPARAM, LPARAM) { return 0; }

LRESULT TWinControl::ReflectedNotify(WPARAM, LPARAM) { return 0; }

// --- native operations ----------------------------------------------------------------------

void TWinControl::EnsureHandle() {
  if (window != nullptr) return;
  if (parent != nullptr) parent->EnsureHandle();
  CreateHandle();
}

bool TWinControl::SendSetFocus() {
  // A bound control is sent the xBase message, so that an override of SetFocus in the program sees
  // it. An unwound call or an answer that is not logical counts as refused.
  if (bound == nullptr) return SetFocusNative();
  TempItem receiver(bound);
  PushSend(g_set_focus, receiver.get());
  if (VmSendFromC(0) == kUnwind) return false;
  return ReturnItem()->IsLogical() && ReturnItem()->v.logical != 0;
}

// The active control's CanExit is not asked when the focus goes back to the
// active control itself: that is how a control whose CanExit refused gets
// the focus back after the system moved it away.
bool TWinControl::SetFocusNative() {
  if (owner_form != nullptr && g_forms.active_control != nullptr) {
    TWinControl* active = g_forms.active_control(owner_form);
    if (active != nullptr && active != this) {
      ObjectWatch alive(this);
      bool may_leave = active->CanExit();
      if (!alive.Alive()) return false;
      // A refusal holds the focus unless the form's cancel flag is set.
      if (!may_leave && !owner_form->cancel) return false;
    }
  }
  if (window == nullptr) return false;
  SetFocus(window);
  return true;
}

void TWinControl::ApplyTheme(bool with_children) {
  if (g_application.theme_library == nullptr) return;
  // Closes the theme handle held so far before another is opened.
  RemoveTheme(with_children);
  if (window != nullptr) {
    if (g_application.theme.set_window_theme != nullptr)
      g_application.theme.set_window_theme(window, nullptr, nullptr);
    if (g_application.use_themes && theme_class != nullptr &&
        g_application.theme.open_theme_data != nullptr) {
      theme = g_application.theme.open_theme_data(window, theme_class);
    }
  }
  if (!with_children) return;
  for (int32_t i = 0; i < ChildCount(); ++i) Child(i)->ApplyTheme(true);
}

void TWinControl::RemoveTheme(bool with_children) {
  if (g_application.theme_library == nullptr) return;
  if (theme != nullptr && g_application.theme.close_theme_data != nullptr)
    g_application.theme.close_theme_data(theme);
  theme = nullptr;
  if (window != nullptr) {
    if (g_application.theme.set_window_theme != nullptr)
      g_application.theme.set_window_theme(window, kNoTheme, kNoTheme);
    RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_ERASE | RDW_INVALIDATE);
  }
  if (!with_children) return;
  for (int32_t i = 0; i < ChildCount(); ++i) Child(i)->RemoveTheme(true);
}

void TWinControl::Set3DLook(bool flag) {
  if (look_3d == flag) return;
  look_3d = flag;
  look_3d_unset = false;
  Look3DChanged();
}

void TWinControl::SetTabOrder(int32_t n) {
  TItemList* list = TabListOf(*this);
  if (list == nullptr || n <= 0 || n > list->count || n == tab_order) return;
  // The range was checked against the full list, so n - 1 is a valid place after the removal. In
  // A, B, C, giving C the order 1 leaves A, B, then C, A, B, numbered 1, 2, 3.
  list->Remove(this);
  list->Insert(n - 1, this);
  RenumberTabOrder(list);
}

void TWinControl::UpdateBoundsFromWindow() {
  if (window == nullptr) return;
  RECT r{};
  // A minimised window's own rectangle is not the size the control will have again, so the
  // restored position is used.
  if (IsIconic(window)) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    GetWindowPlacement(window, &placement);
    r = placement.rcNormalPosition;
  } else {
    GetWindowRect(window, &r);
    if ((GetWindowLongA(window, GWL_STYLE) & WS_CHILD) != 0) {
      // Child positions count from the parent's client area, and the rectangle is mapped as two
      // points. With that area at 100, 100 on the screen, a child at 110, 120 gets left 10 and top
      // 20.
      MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
    }
  }
  left = r.left;
  top = r.top;
  width = r.right - r.left;
  height = r.bottom - r.top;
}

void TWinControl::DestroyWindowTree() {
  if (window == nullptr) return;
  // The children go first, so that each saves its caption while its window exists. The objects
  // stay and can be given windows again.
  for (int32_t i = 0; i < ChildCount(); ++i) Child(i)->DestroyWindowTree();
  char* kept = GetText();  // "" for an empty caption
  MemFree(text);
  text = kept;
  DestroyWindowHandle();
}

void TWinControl::InheritSystemClass(lv::CreateParams* params, const char* system_class) {
  WNDCLASSA& c = params->window_class;
  HINSTANCE instance = ModuleInstance();
  // Copying the class brings its window procedure along, which CreateWnd then keeps as
  // previous_wndproc.
  if (!GetClassInfoA(instance, system_class, &c)) (void)GetClassInfoA(nullptr, system_class, &c);
  c.hInstance = instance;
  // The copy becomes local to this module and gives up the class's special device context
  // handling.
  c.style &= ~UINT(CS_GLOBALCLASS | CS_PARENTDC | CS_CLASSDC | CS_OWNDC);
  c.style |= CS_HREDRAW | CS_VREDRAW;
  c.lpszClassName = system_class;
}

// IsWindowVisible also answers false when an ancestor is hidden; without a window only the
// control's own flag counts.
bool TWinControl::IsShowing() const { return window != nullptr ? IsWindowVisible(window) != FALSE : visible; }

void TWinControl::CollectControls(TItemList* list) {
  list->Add(this);
  for (int32_t i = 0; i < ChildCount(); ++i) Child(i)->CollectControls(list);
}

void TWinControl::SetHelpContext(int32_t value) {
  help_context = value;
  // Context and keyword exclude each other: a non-zero context drops the keyword and a non-empty
  // keyword zeroes the context, while 0 or an empty keyword leaves the other one alone.
  if (value == 0) return;
  MemFree(help_keyword);
  help_keyword = nullptr;
}

void TWinControl::SetHelpKeyword(const char* value) {
  help_keyword = StrAssign(help_keyword, value);
  if (help_keyword[0] != '\0') help_context = 0;
}

void TWinControl::SetDragDrop(bool flag) {
  // Kept for a window made later, to which CreateHandle applies it.
  drag_drop = flag;
  if (window != nullptr) DragAcceptFiles(window, flag ? TRUE : FALSE);
}

}  // namespace lv
