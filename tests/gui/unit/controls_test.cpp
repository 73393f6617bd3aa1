// TControl and TWinControl natively: window classes and subclassing, a
// system-class control, captions and their mnemonics, the windowless text
// store, hints up the parent chain, client sizes kept across window
// creation, recreation, focus moves with a refusing CanExit, keys and tab
// order on a stand-in form, the mouse callbacks' coordinates, the wheel,
// and controls that go inside their own callbacks or leave pointers behind.
#include <doctest.h>
#include <windows.h>
// after windows.h
#include <shlobj.h>

#include <cstring>

#include "gui/controls/links.h"
#include "gui/controls/wincontrol.h"
#include "gui/core/events.h"
#include "gui/core/lists.h"
#include "gui/graphics/graphic.h"
#include "host_window.h"
#include "vm/api.h"
#include "vm/memory.h"

namespace lv {
namespace {

using test::Block;
using test::HostWindow;

// A stand-in for the forms library: a window control that keeps a tab
// list and an active control, and records the focus moves asked of it.
class FakeForm : public TWinControl {
 public:
  // The form is its own owner form. Its tab list is created here, once the base is set up, and
  // lives until Destroy.
  void Init(TObject* owner) override {
    SetFamily(Family::kForm);
    TWinControl::Init(owner);
    owner_form = this;
    tabs = ObjMake<TItemList>();
    tabs->Init(nullptr);
  }
  // The tab list is deleted last: a control that is destroyed takes itself out of the list through
  // the tab_list hook, so the list must still be there while the base cleans up.
  void Destroy() override {
    TWinControl::Destroy();
    ObjDelete(tabs);
  }
  TItemList* tabs = nullptr;
  TWinControl* active = nullptr;
  TWinControl* cancel_control = nullptr;
  // One number tells which hook ran and how often: focus_next adds 1, focus_previous 10 and
  // focus_next_by_arrow 100. Two arrow moves therefore read 200.
  int moves = 0;
  bool last_wrap = false;
  // Starts at -1, which no key can be, because 0 is a value the hook may really receive: OnKeyDown
  // can set its key to 0.
  int32_t shortcut_key = -1;

 protected:
  // A protected destructor keeps tests from putting such an object on the stack or calling delete
  // on it; it is made with ObjMake and ended with ObjDelete. The other control classes below do
  // the same.
  ~FakeForm() = default;
};

// The cast is unchecked, so while the hooks are installed each form that reaches them must be a
// FakeForm.
FakeForm* AsFake(TWinControl* form) { return static_cast<FakeForm*>(form); }

// Installs the stand-in's hooks for one test and puts back what was there.
class FormHooks {
 public:
  // Both link tables are copied before anything changes. g_forms then starts empty, so that no
  // hook from outside the test stays active; g_application keeps its values, and a test overwrites
  // the entries it needs.
  FormHooks() : saved_forms_(g_forms), saved_app_(g_application) {
    g_forms = FormLink{};
    g_forms.active_control = [](TWinControl* f) { return AsFake(f)->active; };
    g_forms.set_active_control = [](TWinControl* f, TWinControl* c) { AsFake(f)->active = c; };
    g_forms.tab_list = [](TWinControl* f) { return AsFake(f)->tabs; };
    g_forms.focus_next = [](TWinControl* f, TWinControl*, bool wrap) {
      ++AsFake(f)->moves;
      AsFake(f)->last_wrap = wrap;
      return true;
    };
    g_forms.focus_previous = [](TWinControl* f, TWinControl*, bool wrap) {
      AsFake(f)->moves += 10;
      AsFake(f)->last_wrap = wrap;
      return true;
    };
    g_forms.focus_next_by_arrow = [](TWinControl* f, TWinControl*, bool wrap) {
      AsFake(f)->moves += 100;
      AsFake(f)->last_wrap = wrap;
      return true;
    };
    g_forms.find_cancel_control = [](TWinControl* f) { return AsFake(f)->cancel_control; };
    // Records the key and answers false, so a test can see which key got as far as the shortcuts.
    g_forms.menu_shortcut = [](TWinControl* f, uint16_t key, bool, bool, bool) {
      AsFake(f)->shortcut_key = key;
      return false;
    };
    // Forgets the active control only when that very control goes; otherwise the form would keep a
    // pointer to a destroyed object.
    g_forms.control_destroyed = [](TWinControl* f, TWinControl* c) {
      if (AsFake(f)->active == c) AsFake(f)->active = nullptr;
    };
  }
  // This also runs when a REQUIRE fails, since doctest leaves the test by an exception; later
  // tests therefore don't inherit the hooks.
  ~FormHooks() {
    g_forms = saved_forms_;
    g_application = saved_app_;
  }
  // A copy would write the saved tables back a second time, at the end of its own life.
  FormHooks(const FormHooks&) = delete;
  FormHooks& operator=(const FormHooks&) = delete;

 private:
  FormLink saved_forms_;
  ApplicationLink saved_app_;
};

// A window control with a border, so that its client area is smaller
// than its window; and one built on the system's edit class.
class Bordered : public TWinControl {
 public:
  // The base fills the parameters first; the border bit is added to its style afterwards and would
  // be lost the other way round.
  void CreateParams(lv::CreateParams* params) override {
    TWinControl::CreateParams(params);
    params->style |= WS_BORDER;
  }
  // Lets a test switch the answer of CanExit while the control is in use.
  bool allow_exit = true;
  bool CanExit() override { return allow_exit; }

 protected:
  ~Bordered() = default;
};

class EditLike : public TWinControl {
 public:
  void CreateParams(lv::CreateParams* params) override {
    TWinControl::CreateParams(params);
    InheritSystemClass(params, "Edit");
  }

 protected:
  ~EditLike() = default;
};

// Paints a black square in its middle, over its background.
class Painted : public TWinControl {
 public:
  // FillRect leaves out the right and bottom edges, so the square covers exactly 10 by 10 = 100
  // pixels, the number the alignment test counts. The brush is a stock object and is not deleted.
  void Paint(HDC dc) override {
    RECT r{width / 2 - 5, height / 2 - 5, width / 2 + 5, height / 2 + 5};
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }

 protected:
  ~Painted() = default;
};

// Makes a control without a script object, which is enough for native callbacks; tests that set
// event blocks use MakeBound. A control with no parent control needs the host as owner window
// before its own window can be created inside it.
template <class T>
T* Make(TObject* owner, HWND host = nullptr) {
  T* c = ObjMake<T>();
  c->Init(owner);
  if (host != nullptr) c->owner_window = host;
  return c;
}

// Going through false first makes the second call a real change, whatever the flag was before.
void Show(TWinControl* c) {
  c->SetVisible(false);
  c->SetVisible(true);
}

// The casts keep the low 16 bits of a negative coordinate, as in a real mouse message: -3 becomes
// 65533.
LPARAM At(int x, int y) { return MAKELPARAM(uint16_t(x), uint16_t(y)); }

TEST_CASE("a window control's class is registered once; its window is subclassed and hidden until shown") {
  HostWindow host(300, 200);
  auto* a = Make<TWinControl>(nullptr, host.get());
  auto* b = Make<TWinControl>(nullptr, host.get());
  a->SetBounds(0, 0, 50, 40);
  a->SetText("uno");
  // Creates the window without showing it, which is why the next check finds it hidden.
  a->EnsureHandle();
  REQUIRE(a->window != nullptr);
  CHECK_FALSE(IsWindowVisible(a->window));
  char name[32] = {};
  GetClassNameA(a->window, name, sizeof name);
  CHECK(std::strcmp(name, "TWinControl") == 0);
  CHECK(ControlOfWindow(a->window) == a);
  // The class is registered with the default procedure, and the control's own procedure is put
  // over it window by window; what it replaced is kept here for passing messages on.
  CHECK(reinterpret_cast<void*>(a->previous_wndproc) == reinterpret_cast<void*>(&DefWindowProcA));
  CHECK(a->text == nullptr);  // the window holds the caption now
  char* caption = a->GetText();
  CHECK(std::strcmp(caption, "uno") == 0);
  MemFree(caption);
  Show(b);
  REQUIRE(b->window != nullptr);
  CHECK(IsWindowVisible(b->window));
  GetClassNameA(b->window, name, sizeof name);
  CHECK(std::strcmp(name, "TWinControl") == 0);
  // The handle is copied because the control can't be read any more after ObjDelete.
  HWND gone = a->window;
  ObjDelete(a);
  CHECK_FALSE(IsWindow(gone));
  CHECK(ControlOfWindow(gone) == nullptr);
  ObjDelete(b);
}

TEST_CASE("a control built on the system edit class registers nothing and keeps the system procedure") {
  HostWindow host(300, 200);
  auto* e = Make<EditLike>(nullptr, host.get());
  e->SetBounds(5, 5, 100, 24);
  e->SetText("texto");
  Show(e);
  REQUIRE(e->window != nullptr);
  char name[32] = {};
  GetClassNameA(e->window, name, sizeof name);
  CHECK(lstrcmpiA(name, "Edit") == 0);
  // Asks the system for its own edit class; the procedure found there must be the one the control
  // saved when it subclassed the window.
  WNDCLASSA system{};
  REQUIRE(GetClassInfoA(nullptr, "Edit", &system));
  CHECK(reinterpret_cast<void*>(e->previous_wndproc) == reinterpret_cast<void*>(system.lpfnWndProc));
  CHECK(ControlOfWindow(e->window) == e);
  char* text = e->GetText();
  CHECK(std::strcmp(text, "texto") == 0);  // the system edit holds it
  MemFree(text);
  // Destroyed, its window's last messages reach the edit's own procedure.
  HWND gone = e->window;
  ObjDelete(e);
  CHECK_FALSE(IsWindow(gone));
}

TEST_CASE("mnemonics: the character after the first single ampersand, upper-cased") {
  struct Case {
    const char* caption;
    // Unsigned, so that 0xD1 compares as 209 and not as a negative character. In \"&&&x\" the
    // first two ampersands are a literal one and the third marks the x; in \"End&\" nothing
    // follows, which gives 0.
    uint8_t mnemonic;
  } cases[] = {
      {"Save &As", 'A'}, {"&&Both", 0},        {"&&&x", 'X'}, {"End&", 0},
      {"plain", 0},      {"\xe1&\xf1o", 0xD1}, {nullptr, 0},
  };
  auto* c = Make<TWinControl>(nullptr);
  for (const Case& k : cases) {
    CAPTURE(k.caption);
    c->SetText(k.caption);
    CHECK(c->mnemonic == k.mnemonic);
  }
  ObjDelete(c);
}

TEST_CASE("the windowless text store cuts a text to the buffer it is given") {
  auto* c = Make<TWinControl>(nullptr);
  c->SetText("Guardar");
  CHECK(c->WndProc(WM_GETTEXTLENGTH, 0, 0) == 7);
  char buffer[8];
  std::memset(buffer, '#', sizeof buffer);
  // The size of 4 includes the terminator, so three characters are copied and 3 is returned.
  CHECK(c->WndProc(WM_GETTEXT, 4, reinterpret_cast<LPARAM>(buffer)) == 3);
  CHECK(std::strcmp(buffer, "Gua") == 0);
  CHECK(buffer[4] == '#');  // nothing written past the buffer
  CHECK(c->WndProc(WM_GETTEXT, 0, reinterpret_cast<LPARAM>(buffer)) == 0);
  c->SetText(nullptr);
  CHECK(c->WndProc(WM_GETTEXTLENGTH, 0, 0) == 0);
  // With no text stored GetText still returns an allocated empty string, never null here, and it
  // has to be freed like any other.
  char* empty = c->GetText();
  CHECK(empty[0] == '\0');
  MemFree(empty);
  ObjDelete(c);
}

TEST_CASE("hints: short and long parts, from the first control up the chain that has one") {
  // A hint without a bar serves as both parts. An empty child hint counts as none, so the parent's
  // is used. When nothing follows the bar, the long hint falls back to the whole string, bar
  // included.
  struct Case {
    const char* parent_hint;
    const char* child_hint;
    const char* short_hint;
    const char* long_hint;
  } cases[] = {
      {nullptr, "Guardar|Guarda el documento", "Guardar", "Guarda el documento"},
      {"Panel entero", nullptr, "Panel entero", "Panel entero"},
      {"Panel", "", "Panel", "Panel"},
      {nullptr, "solo|", "solo", "solo|"},
      {nullptr, nullptr, "", ""},
  };
  for (const Case& k : cases) {
    auto* panel = Make<TWinControl>(nullptr);
    auto* child = Make<TWinControl>(panel);
    if (k.parent_hint != nullptr) panel->SetHint(k.parent_hint);
    if (k.child_hint != nullptr) child->SetHint(k.child_hint);
    char* s = child->GetShortHint();
    char* l = child->GetLongHint();
    CHECK(std::strcmp(s, k.short_hint) == 0);
    CHECK(std::strcmp(l, k.long_hint) == 0);
    MemFree(s);
    MemFree(l);
    ObjDelete(panel);
  }
}

TEST_CASE("a client height given before the window exists is the window's client height") {
  HostWindow host(300, 200);
  auto* c = Make<Bordered>(nullptr, host.get());
  c->SetBounds(10, 10, 80, 30);
  c->SetClientHeight(100);
  c->SetClientWidth(70);
  CHECK(c->height == 100);  // border size 0 while windowless
  // This flag remembers that 100 was meant as the client height. Once the window exists and its
  // border is known, the outer height grows to match: with a border of 2 in all, to 102.
  CHECK(c->keep_client_height);
  c->EnsureHandle();
  REQUIRE(c->window != nullptr);
  RECT client{};
  ::GetClientRect(c->window, &client);
  // A client rectangle starts at 0, 0, so its right and bottom are the width and height.
  CHECK(client.bottom == 100);
  CHECK(client.right == 70);
  CHECK(c->border_height > 0);
  CHECK(c->height == 100 + c->border_height);
  CHECK(c->GetClientHeight() == 100);
  int32_t h = c->height;
  c->SetClientHeight(100);  // the current client height changes nothing
  CHECK(c->height == h);
  ObjDelete(c);
}

TEST_CASE("recreating a window keeps its text, moves the children and gives the focus back") {
  HostWindow host(300, 200);
  FormHooks hooks;
  auto* form = Make<FakeForm>(nullptr, host.get());
  form->SetBounds(0, 0, 300, 200);
  auto* child = Make<TWinControl>(form);
  child->SetBounds(5, 5, 50, 20);
  child->control_style |= ControlStyle::kRecreateWithParent;
  form->SetText("marco");
  Show(form);
  REQUIRE(child->window != nullptr);
  SetFocus(form->window);
  // The old handles are kept to prove that both windows were really replaced, not just hidden and
  // shown again.
  HWND old_form = form->window, old_child = child->window;
  form->RecreateWnd();
  REQUIRE(form->window != nullptr);
  CHECK(form->window != old_form);
  CHECK_FALSE(IsWindow(old_form));
  CHECK(IsWindowVisible(form->window));
  CHECK(GetFocus() == form->window);
  CHECK(child->window != nullptr);
  CHECK(child->window != old_child);  // its style asks to be recreated with the parent
  CHECK(GetParent(child->window) == form->window);
  char* text = form->GetText();
  CHECK(std::strcmp(text, "marco") == 0);
  MemFree(text);
  // Takes the windows away but leaves the objects. The caption, which the window held, comes back
  // into the form's own text field.
  form->DestroyWindowTree();
  CHECK(form->window == nullptr);
  CHECK(child->window == nullptr);
  CHECK(std::strcmp(form->text, "marco") == 0);
  ObjDelete(form);
}

TEST_CASE("the focus stays on a control whose CanExit refuses, unless the form is cancelling") {
  HostWindow host(300, 200);
  FormHooks hooks;
  auto* form = Make<FakeForm>(nullptr, host.get());
  form->SetBounds(0, 0, 300, 200);
  auto* a = Make<Bordered>(form);
  auto* b = Make<TWinControl>(form);
  a->SetBounds(0, 0, 50, 20);
  b->SetBounds(60, 0, 50, 20);
  // The callbacks are plain function pointers, so their lambdas can't capture and must count in
  // statics. Statics outlive the test, hence the reset on the next line.
  static int entered = 0, exited = 0;
  entered = exited = 0;
  a->enter_callback = b->enter_callback = [](void*) { ++entered; };
  a->exit_callback = [](void*) { ++exited; };
  a->enter_data = b->enter_data = a->exit_data = a;
  Show(form);
  REQUIRE(a->SendSetFocus());
  CHECK(GetFocus() == a->window);
  CHECK(form->active == a);
  CHECK(entered == 1);
  CHECK(a->focused);
  a->allow_exit = false;
  // A refused move answers false and leaves the focus, the active control and both counters as
  // they were; that is why entered is only 2 at the end.
  CHECK_FALSE(b->SendSetFocus());
  CHECK(GetFocus() == a->window);
  // While the form is cancelling, CanExit is not allowed to hold the focus, so the same move now
  // succeeds although the control still refuses.
  form->cancel = true;  // Esc on the way to the cancel button
  CHECK(b->SendSetFocus());
  form->cancel = false;
  CHECK(form->active == b);
  CHECK(exited == 1);
  CHECK(entered == 2);
  CHECK_FALSE(a->focused);
  a->allow_exit = true;
  ObjDelete(form);
}

TEST_CASE("keys: Tab and the arrows move the focus as TabKeys allow; Esc clicks the cancel control") {
  HostWindow host(300, 200);
  FormHooks hooks;
  auto* form = Make<FakeForm>(nullptr, host.get());
  auto* a = Make<TWinControl>(form);
  auto* cancel = MakeBound<TWinControl>(form);  // bound: its OnKeyDown runs
  a->SetBounds(0, 0, 50, 20);
  cancel->SetBounds(60, 0, 50, 20);
  Show(form);
  form->active = a;
  static int clicks = 0;
  clicks = 0;
  cancel->click_callback = [](void*, void*) { ++clicks; };
  // The procedure is called directly, with no message queue in between; the result 0 says that Tab
  // was used up. Tab goes to focus_next with wrapping on.
  CHECK(a->WndProc(WM_KEYDOWN, VK_TAB, 0) == 0);
  CHECK(form->moves == 1);
  CHECK(form->last_wrap);
  form->moves = 0;
  // Down and Enter both move through focus_next_by_arrow, without wrapping, so the two keys below
  // add 100 each.
  a->tab_keys = TabKey::kDown | TabKey::kEnter;
  (void)a->WndProc(WM_KEYDOWN, VK_DOWN, 0);
  (void)a->WndProc(WM_KEYDOWN, VK_RETURN, 0);
  CHECK(form->moves == 200);
  CHECK_FALSE(form->last_wrap);
  (void)a->WndProc(WM_KEYDOWN, VK_RIGHT, 0);  // not in the mask: on to the shortcuts
  CHECK(form->moves == 200);
  CHECK(form->shortcut_key == VK_RIGHT);
  // kNone overrules the other bits: Down is still in the mask but no longer moves anything.
  a->tab_keys |= TabKey::kNone;
  (void)a->WndProc(WM_KEYDOWN, VK_DOWN, 0);
  CHECK(form->moves == 200);
  form->cancel_control = cancel;
  (void)a->WndProc(WM_KEYDOWN, VK_ESCAPE, 0);
  // Esc moved the focus to the cancel control and clicked it, and the form's cancel flag was
  // lowered again by the time the call returned.
  CHECK(clicks == 1);
  CHECK_FALSE(form->cancel);
  CHECK(GetFocus() == cancel->window);
  // OnKeyDown setting its key to 0: a Tab that moves nothing, passed on.
  Block zero("{|o, nKey| nKey := 0}");
  (void)SetEventBlock(cancel->on_key_down, zero.get());
  form->moves = 0;
  form->active = cancel;
  (void)cancel->WndProc(WM_KEYDOWN, VK_TAB, 0);
  CHECK(form->moves == 0);
  // The hook gets the key as the block left it, 0, and not the Tab that was pressed.
  CHECK(form->shortcut_key == 0);
  ObjDelete(form);
}

TEST_CASE("tab order: TabStop appends, TabOrder moves and renumbers, out of range is ignored") {
  FormHooks hooks;
  auto* form = Make<FakeForm>(nullptr);
  TWinControl* c[3];
  // A reference to the array element, so the loop fills the array itself. Each TabStop appends,
  // which gives the orders 1, 2 and 3.
  for (auto*& k : c) {
    k = Make<TWinControl>(form);
    k->SetTabStop(true);
  }
  CHECK(c[2]->tab_order == 3);
  c[2]->SetTabOrder(1);
  // The list counts from 0 and tab_order from 1, so the control with order 1 is at index 0. The
  // others move back: c[0] from 1 to 2, c[1] from 2 to 3.
  CHECK(form->tabs->Get(0) == c[2]);
  CHECK(c[0]->tab_order == 2);
  CHECK(c[1]->tab_order == 3);
  // With three controls in the list only 1 to 3 are valid orders.
  c[0]->SetTabOrder(4);
  CHECK(c[0]->tab_order == 2);
  c[0]->SetTabStop(false);
  CHECK(c[0]->tab_order == 0);
  // The list is now c[2], c[1]: the gap left by c[0] is closed, and its own order becomes 0, the
  // value outside the list.
  CHECK(c[1]->tab_order == 2);
  CHECK(form->tabs->count == 2);
  ObjDelete(c[1]);  // a control that goes leaves the tab list
  CHECK(form->tabs->count == 1);
  CHECK(c[2]->tab_order == 1);
  auto* alone = Make<TWinControl>(nullptr);
  alone->SetTabStop(true);  // no form: nothing to join
  CHECK_FALSE(alone->tab_stop);
  ObjDelete(alone);
  ObjDelete(form);
}

TEST_CASE("the mouse callbacks get the position as unsigned words; the events signed numbers") {
  HostWindow host(300, 200);
  auto* c = MakeBound<TWinControl>(nullptr);
  c->owner_window = host.get();
  c->SetBounds(0, 0, 100, 50);
  Show(c);
  static int32_t got_x = 0, got_y = 0;
  c->mouse_move_callback = [](void*, int32_t x, int32_t y) {
    got_x = x;
    got_y = y;
  };
  // Packs two arguments into one number: x in the thousands and the button in the units.
  Block note("{|o, x, y, b| o:Cargo := x * 1000 + b}");
  (void)SetEventBlock(c->on_mouse_move, note.get());
  (void)c->WndProc(WM_MOUSEMOVE, MK_RBUTTON, At(-3, 7));
  CHECK(got_x == 65533);
  CHECK(got_y == 7);
  REQUIRE(c->cargo != nullptr);
  // The event sees x as -3 where the callback saw 65533, and the right button as 2: together
  // -2998.
  CHECK(ItemLong(c->cargo) == -3 * 1000 + 2);
  Free(c);
}

TEST_CASE("the wheel reaches the control under the cursor through its form, callback first") {
  HostWindow host(300, 200);
  FormHooks hooks;
  auto* form = Make<FakeForm>(nullptr, host.get());
  auto* c = MakeBound<TWinControl>(form);
  static TControl* under = nullptr;
  under = c;
  // The hook replaces the real search by cursor position, so the result doesn't depend on where
  // the mouse happens to be.
  g_application.control_at_point = [](POINT) { return under; };
  static int32_t direction = -1, notches = -1;
  c->wheel_callback = [](void*, TControl*, int32_t d, int32_t n) {
    direction = d;
    notches = n;
  };
  Block note("{|o, n| o:Cargo := n}");
  (void)SetEventBlock(c->on_mouse_wheel, note.get());
  (void)c->WndProc(WM_MOUSEWHEEL, MAKEWPARAM(0, uint16_t(-120)), 0);
  // 120 is one notch of the wheel. The callback gets a direction, 0 for down and 1 for up, and an
  // unsigned count; the event gets one signed number, here -1 and for the 240 below 2.
  CHECK(direction == 0);
  CHECK(notches == 1);
  REQUIRE(c->cargo != nullptr);
  CHECK(ItemLong(c->cargo) == -1);
  (void)c->WndProc(WM_MOUSEWHEEL, MAKEWPARAM(0, 240), 0);
  CHECK(direction == 1);
  CHECK(notches == 2);
  CHECK(ItemLong(c->cargo) == 2);
  under = nullptr;  // nothing under the cursor: nothing happens
  direction = -1;
  (void)c->WndProc(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
  // Still the value set just before, so the callback did not run.
  CHECK(direction == -1);
  ObjDelete(form);
}

TEST_CASE("a control destroyed in its own callback is not touched afterwards") {
  HostWindow host(300, 200);
  static TWinControl* victim = nullptr;
  static int clicks = 0;
  clicks = 0;
  victim = Make<TWinControl>(nullptr, host.get());
  victim->SetBounds(0, 0, 50, 50);
  Show(victim);
  // The control dies inside its own message handler. Whatever runs after this callback must first
  // find out that the object is gone, or it would read freed memory.
  victim->mouse_up_callback = [](void*, int32_t, int32_t) { ObjDelete(victim); };
  victim->click_callback = [](void*, void*) { ++clicks; };
  HWND window = victim->window;
  // SendMessage returns only when the window has handled the message, so the whole path of the
  // release has run before the checks.
  SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
  SendMessageA(window, WM_LBUTTONUP, 0, At(5, 5));
  CHECK(clicks == 0);  // the click would have followed the release
  CHECK_FALSE(IsWindow(window));
  // Click: the hint hook takes the control away before its own callbacks.
  FormHooks hooks;
  victim = Make<TWinControl>(nullptr);
  victim->click_callback = [](void*, void*) { ++clicks; };
  // Click hides the hint before it calls click_callback, so the control is already destroyed when
  // its own callback would be due.
  g_application.hide_hint = [] { ObjDelete(victim); };
  victim->Click();
  CHECK(clicks == 0);
}

TEST_CASE("the application's pressed, hint and mouse controls are cleared when their control goes") {
  HostWindow host(300, 200);
  FormHooks hooks;
  static int hidden = 0;
  hidden = 0;
  g_application.hide_hint = [] { ++hidden; };
  auto* c = Make<TWinControl>(nullptr, host.get());
  c->SetBounds(0, 0, 50, 50);
  Show(c);
  // A real button press sets pressed_control; the other two pointers are set by hand below.
  SendMessageA(c->window, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
  CHECK(g_application.pressed_control == c);
  g_application.hint_control = c;
  g_application.mouse_control = c;
  auto* other = Make<TWinControl>(nullptr);
  ObjDelete(other);
  CHECK(g_application.pressed_control == c);  // another control's end leaves them
  ObjDelete(c);
  CHECK(g_application.pressed_control == nullptr);
  CHECK(g_application.hint_control == nullptr);
  CHECK(g_application.mouse_control == nullptr);
  // The count also shows that destroying the other control, which owned no hint, hid nothing.
  CHECK(hidden == 1);  // its hint was hidden first
}

// The WM_ERASEBKGND messages that reach a window, seen through a subclass
// of its procedure.
WNDPROC g_erase_next = nullptr;
int g_erases = 0;
// Counts and passes every message on, so the control paints as it would without the subclass.
LRESULT CALLBACK CountErases(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_ERASEBKGND) ++g_erases;
  return CallWindowProcA(g_erase_next, window, message, w, l);
}

TEST_CASE(
    "Invalidate marks the whole window for painting, erasing unless asked not to or style 0x40 says so") {
  HostWindow host(100, 60);
  auto* c = Make<TWinControl>(nullptr, host.get());
  c->SetBounds(0, 0, 100, 60);
  Show(c);
  REQUIRE(c->window != nullptr);
  g_erase_next = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(c->window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountErases)));
  // The flag is cleared here so that each case alone decides whether it is set. Either the
  // argument or the flag is enough to suppress the erase; only the first case, with neither,
  // expects one.
  const uint16_t style = c->control_style & ~ControlStyle::kNoEraseInvalidate;
  struct Case {
    bool no_erase;
    uint16_t style;
    int erases;
  };
  for (Case k : {Case{false, 0, 1}, Case{true, 0, 0}, Case{false, ControlStyle::kNoEraseInvalidate, 0},
                 Case{true, ControlStyle::kNoEraseInvalidate, 0}}) {
    CAPTURE(k.no_erase);
    CAPTURE(k.style);
    // Paints what is pending and then empties the update region, so that only the Invalidate below
    // can fill it. The counter is reset after this, or these earlier erases would be counted too.
    UpdateWindow(c->window);
    ValidateRect(c->window, nullptr);
    c->control_style = uint16_t(style | k.style);
    g_erases = 0;
    c->Invalidate(k.no_erase);
    RECT pending{};
    // FALSE matters: with TRUE the query itself would send WM_ERASEBKGND and spoil the count.
    CHECK(GetUpdateRect(c->window, &pending, FALSE));
    CHECK(pending.right == 100);
    CHECK(pending.bottom == 60);
    // Forces the paint at once; the background is erased during it only if the invalidation asked
    // for that.
    UpdateWindow(c->window);
    CHECK(g_erases == k.erases);
  }
  // The control's own procedure goes back before the control is destroyed, so its end runs without
  // the counter in between.
  SetWindowLongPtrA(c->window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_erase_next));
  ObjDelete(c);
}

TEST_CASE("aligned children paint their own brushes, and Paint draws over the background") {
  HostWindow host(200, 120);
  auto* root = Make<TWinControl>(nullptr, host.get());
  root->SetBounds(0, 0, 200, 120);
  auto* top = Make<TWinControl>(root);
  top->SetBounds(0, 0, 10, 20);
  // Alignment overrides most of the bounds given: the top child keeps its height of 20 and
  // stretches over the full width, and the left one keeps its width of 30 below it. The client
  // child gets the rest, 200 - 30 = 170 by 120 - 20 = 100.
  top->SetAlign(uint8_t(Align::kTop));
  auto* left = Make<TWinControl>(root);
  left->SetBounds(0, 0, 30, 10);
  left->SetAlign(uint8_t(Align::kLeft));
  auto* client = Make<Painted>(root);
  client->SetAlign(uint8_t(Align::kClient));
  root->brush->SetColor(int32_t(RGB(255, 255, 0)));  // the children follow, until they have their own
  left->SetColor(int32_t(RGB(0, 0, 255)));
  top->SetColor(int32_t(RGB(255, 0, 0)));
  Show(root);
  REQUIRE(client->window != nullptr);
  CHECK(client->left == 30);
  CHECK(client->top == 20);
  CHECK(client->width == 170);
  CHECK(client->height == 100);
  test::Snapshot shot(root->window, "controls.bmp");
  CHECK(shot.At(100, 10) == RGB(255, 0, 0));
  CHECK(shot.At(10, 60) == RGB(0, 0, 255));
  CHECK(shot.At(40, 30) == RGB(255, 255, 0));                // the client child follows the root
  // The client child's middle is at 30 + 85 = 115 and 20 + 50 = 70, so its square runs from 110,
  // 65 to 120, 75.
  CHECK(shot.Count(RGB(0, 0, 0), 110, 65, 120, 75) == 100);  // its Paint, at its middle
  CHECK(shot.Count(RGB(255, 255, 0), 30, 20, 200, 120) == 170 * 100 - 100);
  ObjDelete(root);
}

TEST_CASE("a child's colours answer its WM_CTLCOLOR message: text from its font, background its brush") {
  HostWindow host(200, 100);
  auto* root = Make<TWinControl>(nullptr, host.get());
  auto* edit = Make<EditLike>(root);
  edit->SetBounds(0, 0, 100, 20);
  edit->SetColor(int32_t(RGB(0, 128, 0)));
  edit->font->SetColor(int32_t(RGB(255, 255, 255)));
  Show(root);
  REQUIRE(edit->window != nullptr);
  HDC dc = GetDC(edit->window);
  // The message goes to the parent, as the system sends it, with the child's window in the last
  // argument. The answer is the brush for the background; the two colours are set in the DC on the
  // way.
  LRESULT brush = SendMessageA(root->window, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                               reinterpret_cast<LPARAM>(edit->window));
  CHECK(reinterpret_cast<HBRUSH>(brush) == edit->brush->GetHandle());
  CHECK(GetBkColor(dc) == RGB(0, 128, 0));
  CHECK(GetTextColor(dc) == RGB(255, 255, 255));
  // A scroll bar whose brush is system colour 0 is left to the system.
  edit->SetColor(-1);
  LRESULT system = SendMessageA(root->window, WM_CTLCOLORSCROLLBAR, reinterpret_cast<WPARAM>(dc),
                                reinterpret_cast<LPARAM>(edit->window));
  CHECK(reinterpret_cast<HBRUSH>(system) != edit->brush->GetHandle());
  ReleaseDC(edit->window, dc);
  ObjDelete(root);
}

TEST_CASE("dropped files reach OnDragDrop as an array of names with the drop point") {
  HostWindow host(200, 100);
  auto* c = MakeBound<TWinControl>(nullptr);
  c->owner_window = host.get();
  c->SetBounds(0, 0, 100, 50);
  // Set before the window exists, so the window must be created with the style that accepts files.
  c->SetDragDrop(true);
  Show(c);
  CHECK((GetWindowLongA(c->window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) != 0);
  Block note(
      "{|o, x, y, a| o:Cargo := LTRIM(STR(x)) + ',' + LTRIM(STR(y)) + ':' + a[1] + '|' + a[2] + '|' + a[3]}");
  (void)SetEventBlock(c->on_drag_drop, note.get());
  // The drop as the shell hands it over: a DROPFILES header and the names.
  const char names[] = "C:\\uno.txt\0C:\\dos.dbf\0C:\\tres.prg\0";
  // Zeroed memory leaves the header's wide-character flag at 0, so the names are read as single
  // bytes. The list ends with two zero bytes: the one written in the literal and the one the
  // compiler adds, both counted by sizeof.
  HGLOBAL drop = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + sizeof names + 1);
  auto* files = static_cast<DROPFILES*>(GlobalLock(drop));
  // The offset of the names from the start of the block; here they follow the header directly.
  files->pFiles = sizeof(DROPFILES);
  files->pt = POINT{12, 34};
  std::memcpy(reinterpret_cast<char*>(files) + sizeof(DROPFILES), names, sizeof names);
  GlobalUnlock(drop);
  SendMessageA(c->window, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
  REQUIRE(c->cargo != nullptr);
  CHECK(std::strcmp(ItemString(c->cargo), "12,34:C:\\uno.txt|C:\\dos.dbf|C:\\tres.prg") == 0);
  Free(c);
}

TEST_CASE("Set3DLook with the current value changes nothing; colours unchanged keep ParentColor") {
  auto* c = Make<TWinControl>(nullptr);
  CHECK(c->look_3d_unset);
  // False is already the value, so the call leaves even the unset mark alone; only a real change
  // clears it.
  c->Set3DLook(false);
  CHECK(c->look_3d_unset);
  c->Set3DLook(true);
  CHECK_FALSE(c->look_3d_unset);
  CHECK(c->parent_color);
  c->SetColor(c->color);
  CHECK(c->parent_color);
  // A different colour cuts the tie to the parent's colour and goes to the brush as well.
  c->SetColor(255);
  CHECK_FALSE(c->parent_color);
  CHECK(c->brush->color == 255);
  ObjDelete(c);
}

}  // namespace
}  // namespace lv
