// The paper sizes: the program's own paper codes 0 to 31 (0 custom, 4 A4),
// each with its DEVMODE paper value and its portrait size in millimetres.
// The PDF writer's page sizes use the same codes.
#pragma once

#include <cstdint>

namespace lv {

class TPrinter;

inline constexpr uint8_t kPaperCustom = 0;
inline constexpr uint8_t kPaperA4 = 4;
inline constexpr uint8_t kPaperCodes = 32;  // codes 0 to 31

struct PaperSize {
  int16_t system_paper;  // dmPaperSize
  double width_mm;       // portrait sense; code 0 has none of its own
  double height_mm;
};

// The table entry of a code, or null for a code above 31.
[[nodiscard]] const PaperSize* PaperSizeOf(uint8_t code);

struct PageMetrics {
  int16_t system_paper = 0;
  int16_t width = 0;  // whole mm, portrait sense, never swapped
  int16_t height = 0;
  int32_t width_units = 0;  // after orientation
  int32_t height_units = 0;
  double width_mm = 0;  // after orientation
  double height_mm = 0;
};

// The metrics of a paper code at a resolution in dots per inch; code 0
// takes the custom size (whole mm). Codes above 31 are the caller's to
// refuse (SetPageSize never stores one); they read as A4.
[[nodiscard]] PageMetrics PaperSizeInfo(uint8_t code, int16_t custom_width, int16_t custom_height,
                                        bool landscape, int32_t resolution_x, int32_t resolution_y);

// PaperSizeInfo for the printer's PageSize and Orientation at 2048 units
// per inch, stored into its fields.
void UpdatePageMetrics(TPrinter& printer);

}  // namespace lv
