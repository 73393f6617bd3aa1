// The system's common dialogs for xBase code: font, colour, open and save
// file, folder, disk formatting, find, replace and print. Each object is
// configured through its properties, run by Execute (which answers
// whether the user confirmed) and read back through the same properties.
//
// While a dialog runs every other window of the program is disabled; the
// dialog is owned by the hidden application window, centred on the screen,
// and shows the object's Caption and Icon. Find and replace are modeless:
// Execute pumps the program's own loop until they close, and each request
// reaches OnFind or OnReplace through the application window.
//
// The records handed to the system take their sizes from the platform's
// types (sizeof), so that one source serves 32- and 64-bit builds.
//
// Ownership: a dialog owns its Caption (runtime heap), its Icon and, by
// kind, its Font, Filter (a temporary item), Message, events and printer
// Name. The custom colours and the find and replace texts belong to the
// process and are shared by every dialog.
#pragma once

#include <windows.h>

#include <cstdint>

#include "gui/core/object.h"

namespace lv {

class TFont;
class TIcon;

// What the printer object lends the print dialog; filled by the printer
// while it lives, null otherwise.
struct PrintDialogLink {
  // A movable DEVMODE block of the current printer, page settings applied,
  // which the caller frees; null when no printer is open.
  HGLOBAL (*copy_dev_mode)() = nullptr;
  // The current printer's name, or null.
  const char* (*printer_name)() = nullptr;
};
extern PrintDialogLink g_print_dialog_link;

inline constexpr int kDialogPathMax = 260;

class TSystemDialog : public TGuiComponent {
 public:
  static constexpr const char* kClassName = "TSystemDialog";

  void Init(TObject* owner) override;
  void Destroy() override;
  void RegisterMessages(uint16_t handle) override;
  virtual bool Execute();  // the base answers false

  TIcon* icon = nullptr;
  char* caption = nullptr;  // null until set

 protected:
  ~TSystemDialog() = default;
};

class TFontDialog : public TSystemDialog {
 public:
  static constexpr const char* kClassName = "TFontDialog";
  void Init(TObject* owner) override;
  void Destroy() override;
  void RegisterMessages(uint16_t handle) override;
  bool Execute() override;

  TFont* font = nullptr;

 protected:
  ~TFontDialog() = default;
};

class TColorDialog : public TSystemDialog {
 public:
  static constexpr const char* kClassName = "TColorDialog";
  void Init(TObject* owner) override;
  void RegisterMessages(uint16_t handle) override;
  bool Execute() override;

  int32_t color = 0;

 protected:
  ~TColorDialog() = default;
};

class TOpenDialog : public TSystemDialog {
 public:
  static constexpr const char* kClassName = "TOpenDialog";
  void Init(TObject* owner) override;
  void Destroy() override;
  void RegisterMessages(uint16_t handle) override;
  bool Execute() override;

  char file_name[kDialogPathMax] = {};
  int32_t filter_index = 0;
  Item* filter = nullptr;  // an array of {description, pattern} pairs
  int32_t save = 0;

 protected:
  ~TOpenDialog() = default;
};

class TSaveDialog : public TOpenDialog {
 public:
  static constexpr const char* kClassName = "TSaveDialog";
  void Init(TObject* owner) override;

 protected:
  ~TSaveDialog() = default;
};

class TFolderDialog : public TSystemDialog {
 public:
  static constexpr const char* kClassName = "TFolderDialog";
  void Init(TObject* owner) override;
  void Destroy() override;
  void RegisterMessages(uint16_t handle) override;
  bool Execute() override;

  char folder[kDialogPathMax] = {};
  char* message = nullptr;

 protected:
  ~TFolderDialog() = default;
};

class TFormatDiskDialog : public TSystemDialog {
 public:
  static constexpr const char* kClassName = "TFormatDiskDialog";
  void Init(TObject* owner) override;
  void RegisterMessages(uint16_t handle) override;
  bool Execute() override;

  uint8_t drive = 0;  // 0 = A
  int32_t fast_format = 0;

 protected:
  ~TFormatDiskDialog() = default;
};

class TFindDialog : public TSystemDialog {
 public:
  static constexpr const char* kClassName = "TFindDialog";
  void Init(TObject* owner) override;
  void Destroy() override;
  void RegisterMessages(uint16_t handle) override;
  bool Execute() override;

  Item* on_find = nullptr;

 protected:
  ~TFindDialog() = default;
  bool Run(bool replace);
};

class TReplaceDialog : public TFindDialog {
 public:
  static constexpr const char* kClassName = "TReplaceDialog";
  void Init(TObject* owner) override;
  void Destroy() override;
  void RegisterMessages(uint16_t handle) override;
  bool Execute() override;

  Item* on_replace = nullptr;

 protected:
  ~TReplaceDialog() = default;
};

class TPrintDialog : public TSystemDialog {
 public:
  static constexpr const char* kClassName = "TPrintDialog";
  void Init(TObject* owner) override;
  void Destroy() override;
  void RegisterMessages(uint16_t handle) override;
  bool Execute() override;

  int32_t all_pages = 0;
  int32_t collate = 0;
  int16_t from_page = 0;
  int16_t to_page = 0;
  int16_t copies = 0;
  char* name = nullptr;
  uint8_t orientation = 0;  // 0 portrait, 1 landscape

 protected:
  ~TPrintDialog() = default;
};

// Captions the dialog window, gives it the object's icon and centres it on
// the screen, inside its edges.
void CenterCommonDialog(HWND window, TSystemDialog* dialog);

// MESSAGEDLG(cText, nType, nButtons, nPosition, nBorderStyle): the pressed
// button's dialog id (0 without a button result, 2 for the close box), or
// for type 4 the shown form's object.
void MESSAGEDLG();

// The progress dialog (no xBase name): see progress_dialog.cpp.
void ProgressDialog();

// The ready-made choice, input and text forms (no xBase names): see
// dialog_forms.cpp. Each answers the closed form's ModalResult.
void ChoiceDialog();
void InputDialog();
void TextDialog();

// Class functions (xBase TFONTDIALOG ... TPRINTDIALOG).
void TFONTDIALOG();
void TCOLORDIALOG();
void TOPENDIALOG();
void TSAVEDIALOG();
void TFOLDERDIALOG();
void TFORMATDISKDIALOG();
void TFINDDIALOG();
void TREPLACEDIALOG();
void TPRINTDIALOG();

}  // namespace lv
