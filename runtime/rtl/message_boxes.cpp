// The diagnostic boxes: small task-modal message boxes that show one value,
// captioned by the function's own name, for the internal conditions of the
// index, cache, printing and PDF code.
#include <cinttypes>
#include <cstdio>

#include "platform/platform.h"
#include "rtl/console.h"
#include "rtl/text.h"

namespace lv {
namespace {

void Show(const char* text, const char* caption) {
  platform::MessageBox(text, caption, platform::BoxStyle::kTaskModal);
}

}  // namespace

void lMsg(int32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%" PRId32, value);
  Show(text, "lMsg");
}

void hMsg(int32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%" PRIX32, uint32_t(value));
  Show(text, "hMsg");
}

void dMsg(double value, uint8_t decimals) {
  constexpr uint16_t kWidth = 30;
  char text[kWidth + 1];
  FormatDouble(value, kWidth, decimals, std::span<char>(text, kWidth));
  text[kWidth] = '\0';
  Show(text, "dMsg");
}

void szMsg(const char* text) { Show(text ? text : "", "szMsg"); }

void pMsg(const void* pointer) {
  char text[32];
  std::snprintf(text, sizeof text, "%p", pointer);
  Show(text, "pMsg");
}

}  // namespace lv
