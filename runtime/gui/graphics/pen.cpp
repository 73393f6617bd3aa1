// TPen: colour, width and style of a line, and its shared HPEN.
#include "gui/core/messages.h"
#include "gui/graphics/gdi_resources.h"
#include "gui/graphics/graphic.h"

namespace lv {

void TPEN() { ClassFunction<TPen>(); }

void TPen::Init(TObject* owner) {
  TGraphic::Init(owner);
  class_name = kClassName;
  color = 0;
  width = 1;
  style = 0;
  Reacquire();
}

void TPen::Destroy() {
  ReleasePenResource(resource);
  resource = nullptr;
  TGraphic::Destroy();
}

void TPen::RegisterMessages(uint16_t handle) {
  TGraphic::RegisterMessages(handle);
  Messages<TPen> messages(handle);
  messages.Property<&TPen::color, &TPen::SetColor>("Color");
  messages.Property<&TPen::style, &TPen::SetStyle>("Style");
  messages.Property<&TPen::width, &TPen::SetWidth>("Width");
  messages.ReadOnly<&TPen::GetHandle>("Handle");
  messages.Method<&AssignMessage<TPen>>("Assign");
}

// Acquiring before releasing matters when the key is unchanged: the record's count goes from 1 to
// 2 and back to 1, so its pen is not deleted and made again. Init uses this rather than Renew, so
// it reports no change.
void TPen::Reacquire() {
  PenResource* old = resource;
  resource = AcquirePenResource(color, width, style);
  ReleasePenResource(old);
}

void TPen::Renew() {
  PenResource* old = resource;
  resource = AcquirePenResource(color, width, style);
  Changed(this);  // the holders select the new handle wherever the old one is selected
  ReleasePenResource(old);
}

// Null before Init, after Destroy, and when GDI could not make the pen.
HPEN TPen::GetHandle() const { return resource != nullptr ? resource->handle : nullptr; }

void TPen::SetColor(int32_t value) {
  if (color == value) return;
  color = value;
  Renew();
}

void TPen::SetWidth(int32_t value) {
  if (width == value) return;
  width = value;
  Renew();
}

void TPen::SetStyle(uint8_t value) {
  if (style == value) return;
  style = value;
  Renew();
}

// Sets all three attributes before one Renew, so the holder hears of a single change and no pen is
// made for a mix of old and new values. Unlike the setters, it reports even when nothing differs.
void TPen::Assign(const TPen& other) {
  color = other.color;
  width = other.width;
  style = other.style;
  Renew();
}

}  // namespace lv
