// TBrush: colour and style of a fill, and its shared HBRUSH.
#include "gui/core/messages.h"
#include "gui/graphics/gdi_resources.h"
#include "gui/graphics/graphic.h"

namespace lv {

namespace {

// Holds a colour and a style and keeps one counted record from the shared brush list for that
// pair. Setters and Assign change the fields first and then call Renew, which swaps the record and
// notifies the holders; Init uses Reacquire, which swaps without notifying.
constexpr int32_t kWhite = 0xFFFFFF;

}  // namespace

void TBRUSH() { ClassFunction<TBrush>(); }

void TBrush::Init(TObject* owner) {
  TGraphic::Init(owner);
  class_name = kClassName;
  color = kWhite;
  style = 0;
  Reacquire();
}

void TBrush::Destroy() {
  ReleaseBrushResource(resource);
  resource = nullptr;
  TGraphic::Destroy();
}

void TBrush::RegisterMessages(uint16_t handle) {
  TGraphic::RegisterMessages(handle);
  Messages<TBrush> messages(handle);
  messages.Property<&TBrush::color, &TBrush::SetColor>("Color");
  messages.Property<&TBrush::style, &TBrush::SetStyle>("Style");
  messages.ReadOnly<&TBrush::GetHandle>("Handle");
  messages.Method<&AssignMessage<TBrush>>("Assign");
}

void TBrush::Reacquire() {
  BrushResource* old = resource;
  resource = AcquireBrushResource(color, style);
  ReleaseBrushResource(old);
}

// The old record is released last: Changed lets holders select the new brush first, as GDI doesn't
// delete one still selected. If the pair is unchanged, its count goes from 1 to 2 and back, and
// the handle survives.
void TBrush::Renew() {
  BrushResource* old = resource;
  resource = AcquireBrushResource(color, style);
  Changed(this);  // the holders select the new handle wherever the old one is selected
  ReleaseBrushResource(old);
}

HBRUSH TBrush::GetHandle() const { return resource != nullptr ? resource->handle : nullptr; }

void TBrush::SetColor(int32_t value) {
  if (color == value) return;
  color = value;
  Renew();
}

void TBrush::SetStyle(uint8_t value) {
  if (style == value) return;
  style = value;
  Renew();
}

void TBrush::Assign(const TBrush& other) {
  color = other.color;
  style = other.style;
  Renew();
}

}  // namespace lv
