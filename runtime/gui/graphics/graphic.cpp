// TGraphic: the name or resource id of a graphic, its change hook, and the
// Name message that every graphic answers.
#include <cstring>

#include "gui/core/messages.h"
#include "gui/core/strings.h"
#include "gui/graphics/graphic.h"
#include "vm/memory.h"

namespace lv {

TFont* g_default_font = nullptr;
uint16_t g_pixels_per_inch = 0;

uint16_t ScreenPixelsPerInch() {
  if (g_pixels_per_inch != 0) return g_pixels_per_inch;
  HDC dc = GetDC(nullptr);
  int ppi = dc != nullptr ? GetDeviceCaps(dc, LOGPIXELSY) : 0;
  if (dc != nullptr) ReleaseDC(nullptr, dc);
  return uint16_t(ppi > 0 ? ppi : 96);
}

namespace {

// Name: the resource id when nonzero, else the name text.
void NameGet(const TGraphic& self) {
  if (self.resource_id != 0) return message_detail::RetCount(self.resource_id);
  RetString(self.name != nullptr ? self.name : "");
}

// _Name: a text names the resource, a number numbers it; others are ignored.
void NameSet(TGraphic& self, const Item* value) {
  if (value->IsString()) {
    self.SetResourceName(ParamStr(1));
  } else if (value->IsNumeric()) {
    self.SetResourceId(ParamDWord(1));
  }
}

}  // namespace

void TGraphic::Init(TObject* owner) {
  TObject::Init(owner);
  class_name = kClassName;
  name = StrAssign(name, "");
}

void TGraphic::Destroy() {
  MemFree(name);
  name = nullptr;
  TObject::Destroy();
}

void TGraphic::RegisterMessages(uint16_t handle) {
  TObject::RegisterMessages(handle);
  Messages<TGraphic> messages(handle);
  messages.Property<&NameGet, &NameSet>("Name");
}

void TGraphic::Changed(TGraphic* graphic) {
  if (change_hook.method != nullptr && change_hook.object != nullptr)
    change_hook.method(change_hook.object, graphic);
}

void TGraphic::SetResourceName(const char* text) {
  name = StrAssign(name, text);
  resource_id = 0;
}

void TGraphic::SetResourceId(uint32_t id) {
  name = StrAssign(name, "");
  resource_id = id;
}

}  // namespace lv
