// TControl: the operations of a control without a window, its hints and
// mnemonic, and its xBase messages.
#include "gui/controls/control.h"

#include <cstring>

#include "gui/controls/links.h"
#include "gui/controls/wincontrol.h"
#include "gui/core/events.h"
#include "gui/core/messages.h"
#include "gui/core/strings.h"
#include "gui/graphics/graphic.h"
#include "gui/graphics/pictures.h"
#include "rtl/text.h"
#include "vm/api.h"
#include "vm/memory.h"

namespace lv {

namespace {

// Must name the message that RegisterMessages binds to SetBoundsMethod, since SendSetBounds sends
// it.
SentMessage g_set_bounds("SETBOUNDS");

// Takes the pointer by reference and nulls it, so a second call does nothing and no field keeps a
// freed item.
void FreeItem(Item*& item) {
  if (item == nullptr) return;
  TempItemFree(item);
  item = nullptr;
}

// Parameter n as a number, or `keep` when missing or not numeric.
int32_t NumberOr(int n, int32_t keep) {
  return ParamItem(n, ItemType::kNumeric) != nullptr ? ParamLong(n) : keep;
}

// --- message bodies -------------------------------------------------------------------
void CaptionGet(const TControl& self) {
  // GetText goes through WndProc and is not const, hence the cast. It hands over a heap copy,
  // freed below.
  char* text = const_cast<TControl&>(self).GetText();
  RetString(text);
  MemFree(text);
}
void CaptionSet(TControl& self, const char* text) { self.SetText(text); }

void CargoGet(const TControl& self) {
  if (self.cargo != nullptr) RetItem(self.cargo);
}
void CargoSet(TControl& self, const Item* value) {
  // The control owns its copy of the value. Assigning NIL only releases the old one, and CargoGet
  // then returns no item.
  FreeItem(self.cargo);
  if (value != nullptr && !value->IsNil()) self.cargo = TempItemNew(value);
}

const char* HintGet(const TControl& self) { return self.hint; }

int32_t ClientWidthGet(const TControl& self) { return self.width - self.border_width; }

void CursorGet(const TControl& self) {
  if (self.cursor != nullptr && self.cursor->bound != nullptr) RetItem(self.cursor->bound);
}
void FontGet(const TControl& self) {
  if (self.font != nullptr && self.font->bound != nullptr) RetItem(self.font->bound);
}

// The position and size setters go through the SETBOUNDS message, so a class that overrides
// SetBounds in xBase sees these changes too.
void LeftSet(TControl& self, int32_t v) { self.SendSetBounds(v, self.top, self.width, self.height); }
void TopSet(TControl& self, int32_t v) { self.SendSetBounds(self.left, v, self.width, self.height); }
void WidthSet(TControl& self, int32_t v) {
  // An explicit width replaces a client width asked for earlier through SetClientWidth.
  self.keep_client_width = false;
  self.SendSetBounds(self.left, self.top, v, self.height);
}
void HeightSet(TControl& self, int32_t v) {
  self.keep_client_height = false;
  self.SendSetBounds(self.left, self.top, self.width, v);
}

// SetBounds([nLeft], [nTop], [nWidth], [nHeight]): the default of the
// message that SendSetBounds sends.
void SetBoundsMethod(TControl& self) {
  self.keep_client_height = self.keep_client_width = false;
  // Calls the virtual function directly: sending SETBOUNDS from its own default would recurse. A
  // missing argument keeps its value, so SetBounds(10, , 50) changes only left and width.
  self.SetBounds(NumberOr(1, self.left), NumberOr(2, self.top), NumberOr(3, self.width),
                 NumberOr(4, self.height));
}
void SetPosMethod(TControl& self) {
  self.SendSetBounds(NumberOr(1, self.left), NumberOr(2, self.top), self.width, self.height);
}
void SetSizeMethod(TControl& self) {
  self.keep_client_height = self.keep_client_width = false;
  self.SendSetBounds(self.left, self.top, NumberOr(1, self.width), NumberOr(2, self.height));
}

// The part of a hint before its first '|', or after it ("" after it
// counts as none: the whole hint serves).
char* HintPart(const char* hint, bool short_part) {
  const char* bar = std::strchr(hint, '|');
  if (short_part) {
    // "Save|Save the file" gives "Save" as the short part and "Save the file" as the long one.
    // Without a bar both are the whole hint.
    size_t n = bar != nullptr ? size_t(bar - hint) : std::strlen(hint);
    char* out = static_cast<char*>(MemAlloc(n + 1));
    std::memcpy(out, hint, n);
    out[n] = '\0';
    return out;
  }
  return StrAssign(nullptr, bar != nullptr && bar[1] != '\0' ? bar + 1 : hint);
}

char* HintOf(TControl* control, bool short_part) {
  // The nearest control with a hint wins, starting with the control itself. The result is a heap
  // copy in either case, which the caller of GetShortHint or GetLongHint must free.
  for (TControl* c = control; c != nullptr; c = c->parent) {
    if (c->hint != nullptr && c->hint[0] != '\0') return HintPart(c->hint, short_part);
  }
  return StrAssign(nullptr, "");
}

}  // namespace

// Answers the upper-case character after the first single ampersand, or 0 for none. "Save &&
// E&xit" gives 'X': the pair is skipped as a literal ampersand. An ampersand at the end gives 0.
uint8_t CaptionMnemonic(const char* text) {
  if (text == nullptr) return 0;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p != '&') continue;
    if (p[1] == '&') {
      ++p;  // a doubled ampersand is a literal one
      continue;
    }
    return p[1] == '\0' ? 0 : UpperChar(uint8_t(p[1]));
  }
  return 0;
}

// --- lifecycle ----------------------------------------------------------------------------

void TControl::Init(TObject* owner) {
  SetFamily(Family::kControl);
  TGuiComponent::Init(owner);
  // Takes the form over from an owning control; with any other owner, or none, owner_form is not
  // set here.
  if (owner != nullptr && owner->Is(Family::kControl)) owner_form = static_cast<TControl*>(owner)->owner_form;
  control_style = ControlStyle::kInitial;
  font = MakeBound<TFont>(nullptr);
  font->holder = this;
  SetParentFont(false);
  // From here on a change inside the font reaches FontChanged through FontHook. The hook holds a
  // bare pointer to the control, so Destroy frees the font first.
  font->SetChangeHook({&TControl::FontHook, this});
  color = -6;
  visible = true;
  enabled = true;
  parent_color = true;
  cursor = MakeBound<TCursor>(nullptr);
  cursor->holder = this;
}

void TControl::Destroy() {
  FreePart(font);
  FreePart(cursor);
  ForgetControl(this);
  MemFree(text);
  // Freed fields are nulled, so a text message that arrives later in the teardown finds an empty
  // text.
  text = nullptr;
  MemFree(hint);
  hint = nullptr;
  FreeItem(cargo);
  FreeItem(action_block);
  FreeItem(action_argument);
  // Covers the event slots registered in RegisterMessages; a new event must be added here too, or
  // its block is never released.
  for (Item** e : {&on_click, &on_dbl_click, &on_mouse_enter, &on_mouse_leave, &on_mouse_down, &on_mouse_move,
                   &on_mouse_up, &on_mouse_wheel, &on_move, &on_resize}) {
    FreeItem(*e);
  }
  TGuiComponent::Destroy();
}

void TControl::FontHook(TObject* object, TGraphic* graphic) {
  // The hook is a plain function with a TObject pointer. The casts hold because Init installs it
  // only on the control's own font, with this control as the object.
  static_cast<TControl*>(object)->FontChanged(static_cast<TFont*>(graphic));
}

void TControl::RegisterMessages(uint16_t handle) {
  TGuiComponent::RegisterMessages(handle);
  Messages<TControl> messages(handle);
  messages.Property<&TControl::align, &TControl::SetAlign>("Align");
  messages.Property<&CaptionGet, &CaptionSet>("Caption");
  messages.Property<&CargoGet, &CargoSet>("Cargo");
  messages.Property<&TControl::GetClientHeight, &TControl::SetClientHeight>("ClientHeight");
  messages.Property<&ClientWidthGet, &TControl::SetClientWidth>("ClientWidth");
  messages.ReadOnly<&CursorGet>("Cursor");
  messages.Property<&TControl::enabled, &TControl::SetEnabled>("Enabled");
  messages.ReadOnly<&FontGet>("Font");
  messages.Property<&TControl::height, &HeightSet>("Height");
  messages.Property<&HintGet, &TControl::SetHint>("Hint");
  messages.Property<&TControl::left, &LeftSet>("Left");
  messages.Property<&TControl::top, &TopSet>("Top");
  messages.Property<&TControl::visible, &TControl::SetVisible>("Visible");
  messages.Property<&TControl::width, &WidthSet>("Width");
  messages.Event<&TControl::on_click>("OnClick");
  messages.Event<&TControl::on_dbl_click>("OnDblClick");
  messages.Event<&TControl::on_mouse_down>("OnMouseDown");
  messages.Event<&TControl::on_mouse_enter>("OnMouseEnter");
  messages.Event<&TControl::on_mouse_leave>("OnMouseLeave");
  messages.Event<&TControl::on_mouse_move>("OnMouseMove");
  messages.Event<&TControl::on_mouse_up>("OnMouseUp");
  messages.Event<&TControl::on_mouse_wheel>("OnMouseWheel");
  messages.Event<&TControl::on_move>("OnMove");
  messages.Event<&TControl::on_resize>("OnResize");
  // The default receiver of what SendSetBounds sends; its argument order must match the order of
  // the pushes there.
  messages.Method<&SetBoundsMethod>("SetBounds");
  messages.Method<&SetPosMethod>("SetPos");
  messages.Method<&SetSizeMethod>("SetSize");
}

// --- virtual operations -----------------------------------------------------------------

void TControl::ColorChanged() { Invalidate(false); }

void TControl::EnabledChanged() { Invalidate((control_style & ControlStyle::kNoEraseInvalidate) != 0); }

// Without a window there is nothing to repaint; ColorChanged and EnabledChanged call this so that
// a derived class can.
void TControl::Invalidate(bool) {}

void TControl::HintChanged() {}

void TControl::MouseEnter() { (void)FireEvent(on_mouse_enter, *this); }

void TControl::MouseLeave() { (void)FireEvent(on_mouse_leave, *this); }

void TControl::VisibleChanged() {}

void TControl::Click() {
  // A click runs in a fixed order: hide the hint, action block, native callback, OnClick. Each
  // step can destroy the control, so the watch is asked before its members are touched again.
  ObjectWatch alive(this);
  if (g_application.hide_hint != nullptr) g_application.hide_hint();
  if (!alive.Alive()) return;
  if (action_block != nullptr) {
    TempItem block(action_block), argument(action_argument);  // the block may replace them
    // A block that unwinds ends the click: neither the callback nor OnClick runs.
    if (EvalBlock1(block.get(), argument.get()) == kUnwind || !alive.Alive()) return;
  }
  if (click_callback != nullptr) {
    click_callback(click_data1, click_data2);
    if (!alive.Alive()) return;
  }
  (void)FireEvent(on_click, *this);
}

void TControl::FontChanged(TFont*) {}

void TControl::GetClientRect(RECT* rect) { *rect = RECT{0, 0, width, height}; }

int32_t TControl::GetClientWidth() { return width - border_width; }

void TControl::SetBounds(int32_t l, int32_t t, int32_t w, int32_t h) {
  // Only records the numbers; nothing is moved or painted, and no event fires.
  left = l;
  top = t;
  width = w;
  height = h;
}

void TControl::SetText(const char* value) {
  // The text travels as WM_SETTEXT through the virtual WndProc, so a derived class can keep it
  // elsewhere. The mnemonic is taken from the caller's string, not read back; null gives 0.
  ObjectWatch alive(this);
  (void)WndProc(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(value));
  if (alive.Alive()) mnemonic = CaptionMnemonic(value);
}

void TControl::SetVisible(bool flag) {
  if (visible == flag) return;
  // Stored before the notification, so VisibleChanged sees the new state. EnabledChanged and
  // ColorChanged are called in the same order.
  visible = flag;
  VisibleChanged();
}

void TControl::SetZOrder(bool) {}

LRESULT TControl::WndProc(UINT message, WPARAM w, LPARAM l) { return DefaultWndProc(message, w, l); }

// The windowless text store.
LRESULT TControl::DefaultWndProc(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_SETTEXT:
      // Null removes the text, which then reads back with length 0.
      if (l == 0) {
        MemFree(text);
        text = nullptr;
      } else {
        text = StrAssign(text, reinterpret_cast<const char*>(l));
      }
      return 1;
    case WM_GETTEXT: {
      // The buffer holds w bytes; the text is cut to fit and terminated.
      if (w == 0 || l == 0) return 0;
      auto* buffer = reinterpret_cast<char*>(l);
      size_t n = text != nullptr ? std::strlen(text) : 0;
      // w is at least 1 here, so w - 1 cannot wrap. "Hello" with w = 4 is cut to "Hel" plus the
      // terminator, and 3 is answered.
      if (n > size_t(w) - 1) n = size_t(w) - 1;
      if (n != 0) std::memcpy(buffer, text, n);
      buffer[n] = '\0';
      return LRESULT(n);
    }
    case WM_GETTEXTLENGTH:
      return text != nullptr ? LRESULT(std::strlen(text)) : 0;
    default:
      return 0;
  }
}

// --- native operations --------------------------------------------------------------------

void TControl::SendSetBounds(int32_t l, int32_t t, int32_t w, int32_t h) {
  // A control without an xBase object has no receiver for a message, so its bounds are set
  // directly. Otherwise the message runs an xBase override or, by default, SetBoundsMethod, which
  // also clears both keep_client flags.
  if (bound == nullptr) return SetBounds(l, t, w, h);
  TempItem receiver(bound);  // the send may destroy the control
  PushSend(g_set_bounds, receiver.get());
  // Pushed as left, top, width, height, the order in which SetBoundsMethod reads parameters 1 to
  // 4; the 4 below is their count.
  PushLong(l);
  PushLong(t);
  PushLong(w);
  PushLong(h);
  (void)VmSendFromC(4);
}

void TControl::SetSize(int32_t w, int32_t h) { SendSetBounds(left, top, w, h); }

void TControl::SetColor(int32_t value) {
  if (color == value) return;
  color = value;
  // A colour of its own ends the control's use of its parent's.
  parent_color = false;
  ColorChanged();
}

void TControl::SetEnabled(bool flag) {
  if (enabled == flag) return;
  enabled = flag;
  EnabledChanged();
}

void TControl::SetHint(const char* value) {
  hint = StrAssign(hint, value);
  HintChanged();
}

void TControl::SetAlign(uint8_t value) {
  if (align == value) return;
  align = value;
  // The new alignment affects the siblings as well, so the parent lays out its controls again;
  // until it has a window only the value is stored.
  if (parent != nullptr && parent->window != nullptr) parent->AlignControls();
}

void TControl::SetClientHeight(int32_t h) {
  // With a border_height of 20, asking for 100 sets height 120; asking for 100 again changes
  // nothing.
  if (height - border_height == h) return;
  keep_client_height = true;
  // Calls SetBounds directly: the message sent by SendSetBounds ends by default in
  // SetBoundsMethod, which would clear the flag just set.
  SetBounds(left, top, width, h + border_height);
}

void TControl::SetClientWidth(int32_t w) {
  if (width - border_width == w) return;
  // Set before SetBounds, so the flag already holds while the bounds change.
  keep_client_width = true;
  SetBounds(left, top, w + border_width, height);
}

void TControl::SetParentFont(bool flag) {
  // Without a parent there is no font to follow, so the flag stays as it was.
  if (parent_font == flag || parent == nullptr) return;
  parent_font = flag;
  // Turning the flag off keeps the font as it is; turning it on copies the parent's font into the
  // control's own, so the two remain separate objects.
  if (!flag || font == nullptr || parent->font == nullptr) return;
  TFont* own = font;
  ObjectWatch alive(this);  // the new font repaints the control, whose OnPaint may destroy it
  // Marks the font as inherited only while Assign runs and its change is reported. The font is
  // freed with the control, so the mark is taken back only if the control still lives.
  own->inherited = true;
  own->Assign(*parent->font);
  if (alive.Alive()) own->inherited = false;
}

char* TControl::GetText() {
  // Asks through WndProc, so a class that stores its text elsewhere answers for itself. The extra
  // byte holds the terminator, and the zeroed buffer makes an empty text a valid string. The
  // caller frees the result with MemFree.
  auto length = size_t(WndProc(WM_GETTEXTLENGTH, 0, 0));
  auto* buffer = static_cast<char*>(MemAllocZero(length + 1));
  if (length != 0) (void)WndProc(WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(buffer));
  return buffer;
}

char* TControl::GetShortHint() { return HintOf(this, true); }

char* TControl::GetLongHint() { return HintOf(this, false); }

}  // namespace lv
