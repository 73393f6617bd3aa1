// GUI errors: subsystem "GUI", generic code 0, subcode 6000 + code, never
// retried, substituted or defaulted. The texts are Spanish while the
// application's Language setting is 1 (its initial value) and English for
// any other value.
#pragma once

#include <cstdint>

namespace lv {

namespace GuiCode {
inline constexpr uint8_t kArgument = 1;        // a wrong value given to a message
inline constexpr uint8_t kRange = 2;           // an index outside a list
inline constexpr uint8_t kMenuUsed = 3;        // a menu that another form uses
inline constexpr uint8_t kMenuNameUsed = 4;    // named form of 3
inline constexpr uint8_t kComponentName = 5;   // a component name already present
inline constexpr uint8_t kNoParent = 7;        // a child control whose parent has no window
inline constexpr uint8_t kNoParentName = 8;    // named form of 7
inline constexpr uint8_t kNoMdiForm = 9;       // an MDI child without an MDI frame
inline constexpr uint8_t kRegisterClass = 10;  // a window class that cannot be registered
inline constexpr uint8_t kCreateWindow = 20;   // a window that cannot be created
inline constexpr uint8_t kNoObject = 21;       // a message to an object without native object
}  // namespace GuiCode

inline constexpr uint16_t kGuiSubCodeBase = 6000;
inline constexpr uint8_t kGuiSeverity = 2;

// The application's Language setting: 1 Spanish, any other value English.
extern uint8_t g_language;

// The description of a GUI error: prefix + name + suffix for the codes
// that take a name (a null name counts as empty), the fixed text for the
// others. Answers a runtime-heap text the caller frees (MemFree).
[[nodiscard]] char* GuiErrorText(uint8_t code, const char* name);

// Raises the error. Answers the launch's status: kUnwind when the error
// block left by BREAK (the caller then ends without further effect).
uint16_t GuiError(uint8_t code, uint8_t severity = kGuiSeverity, const char* name = nullptr);

}  // namespace lv
