// Graphics objects: TGraphic, the base of every object that wraps a
// drawing resource, and the GDI objects TFont, TBrush and TPen.
//
// A graphic tells its owner of every change through its change hook (the
// owner installs it: a control on its font, a window control on its
// brush). Fonts, brushes and pens share their GDI handles: equal attributes
// hold one reference-counted record (gdi_resources.h), so a font's handle
// lives as long as any font with its attributes does; never delete it.
//
// Colours: a non-negative value is RGB; a negative n is system colour
// -n-1, resolved when the GDI object is made.
#pragma once

#include <windows.h>

#include <cstdint>

#include "gui/core/object.h"

namespace lv {

class TGraphic;
struct FontResource;
struct BrushResource;
struct PenResource;

// The owner's hook: `method` is called on `object` with the graphic.
struct GraphicChangeHook {
  void (*method)(TObject* object, TGraphic* graphic) = nullptr;
  TObject* object = nullptr;
};

class TGraphic : public TObject {
 public:
  static constexpr const char* kClassName = "TGraphic";

  void Init(TObject* owner) override;
  void Destroy() override;
  void RegisterMessages(uint16_t handle) override;
  virtual void Changed(TGraphic* graphic);
  virtual void SetResourceName(const char* text);
  virtual void SetResourceId(uint32_t id);

  void SetChangeHook(GraphicChangeHook hook) { change_hook = hook; }

  char* name = nullptr;  // runtime-heap text: an image's resource name, a font's face name
  GraphicChangeHook change_hook;
  uint32_t resource_id = 0;  // a numbered resource, 0 when named

 protected:
  ~TGraphic() = default;
};

class TFont : public TGraphic {
 public:
  static constexpr const char* kClassName = "TFont";

  void Init(TObject* owner) override;
  void Destroy() override;
  void RegisterMessages(uint16_t handle) override;
  void SetResourceName(const char* text) override;  // the face name

  // The application's default font: "MS Sans Serif", 8 points.
  void InitDefault();

  [[nodiscard]] HFONT GetHandle() const;
  [[nodiscard]] int32_t GetSize() const;  // points
  void SetBold(bool value);
  void SetItalic(bool value);
  void SetStrikeOut(bool value);
  void SetUnderline(bool value);
  void SetHeight(int32_t value);
  void SetSize(int32_t points);
  void SetName(const char* text) { SetResourceName(text); }
  void SetColor(int32_t value);
  void Assign(const TFont& other);

  FontResource* resource = nullptr;
  bool inherited = false;  // set while a control copies its parent's font
  bool bold = false;
  uint8_t char_set = 0;
  int32_t color = 0;
  int32_t height = 0;  // LOGFONT height in pixels; negative: character height
  bool italic = false;
  uint16_t pixels_per_inch = 0;
  bool strike_out = false;
  bool underline = false;

 protected:
  ~TFont() = default;

 private:
  void Reacquire();  // after a change of a GDI attribute
  // After a change of a GDI attribute: takes the new resource, tells the
  // holders (Changed), and only then lets the old one go, so that no GDI
  // object is deleted while a holder still has it selected in a DC.
  void Renew();
};

class TBrush : public TGraphic {
 public:
  static constexpr const char* kClassName = "TBrush";

  void Init(TObject* owner) override;
  void Destroy() override;
  void RegisterMessages(uint16_t handle) override;

  [[nodiscard]] HBRUSH GetHandle() const;
  void SetColor(int32_t value);
  void SetStyle(uint8_t value);  // 0 solid, 1 clear, 2-7 hatch index + 2
  void Assign(const TBrush& other);

  BrushResource* resource = nullptr;
  int32_t color = 0;
  uint8_t style = 0;

 protected:
  ~TBrush() = default;

 private:
  void Reacquire();
  void Renew();  // as TFont's
};

class TPen : public TGraphic {
 public:
  static constexpr const char* kClassName = "TPen";

  void Init(TObject* owner) override;
  void Destroy() override;
  void RegisterMessages(uint16_t handle) override;

  [[nodiscard]] HPEN GetHandle() const;
  void SetColor(int32_t value);
  void SetWidth(int32_t value);
  void SetStyle(uint8_t value);  // the Windows pen style, 0 solid ... 6 inside frame
  void Assign(const TPen& other);

  PenResource* resource = nullptr;
  int32_t color = 0;
  int32_t width = 0;
  uint8_t style = 0;

 protected:
  ~TPen() = default;

 private:
  void Reacquire();
  void Renew();  // as TFont's
};

// A colour as GDI takes it: system colours resolved now.
[[nodiscard]] COLORREF ResolveColor(int32_t color);

// Set by the application once it has made its DefaultFont (null until
// then: a new font takes the default font's attributes itself); the
// screen's PixelsPerInch (0 until the screen object sets it: the display's
// own figure is asked).
extern TFont* g_default_font;
extern uint16_t g_pixels_per_inch;
[[nodiscard]] uint16_t ScreenPixelsPerInch();

// Class functions (xBase TFONT, TBRUSH, TPEN).
void TFONT();
void TBRUSH();
void TPEN();

}  // namespace lv
