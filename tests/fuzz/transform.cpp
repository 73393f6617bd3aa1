// Fuzzes TRANSFORM: any value of any kind through any picture must stay
// within the bytes that TransformSize promised, without a crash or a hang.
// Input: a kind byte, a flags byte, eight bytes of value, then the picture
// and, after the first NUL, a string value.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "rtl/transform.h"
#include "vm/vm.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  lv::platform::MarkStackBase();
  if (lv::RuntimeInit() != 0) {
    std::fputs("the runtime did not start\n", stderr);
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 10) return 0;
  lv::PictureValue value;
  const uint8_t kind = data[0] % 4;
  const uint8_t flags = data[1];
  uint64_t raw = 0;
  std::memcpy(&raw, data + 2, sizeof raw);
  std::string_view rest(reinterpret_cast<const char*>(data + 10), size - 10);
  const size_t nul = rest.find('\0');
  const std::string_view picture = rest.substr(0, nul);
  const std::string_view text = nul == std::string_view::npos ? std::string_view() : rest.substr(nul + 1);
  switch (kind) {
    case 0:
      value.kind = lv::PictureKind::kString;
      value.memo = (flags & 1) != 0;
      value.text = text;
      break;
    case 1:
      value.kind = lv::PictureKind::kNumber;
      std::memcpy(&value.number, &raw, sizeof value.number);
      value.width = uint16_t(raw >> 8);
      value.decimals = uint16_t(flags);
      break;
    case 2:
      value.kind = lv::PictureKind::kDate;
      value.julian = int32_t(raw);
      break;
    default:
      value.kind = lv::PictureKind::kLogical;
      value.logical = (flags & 1) != 0;
      break;
  }
  const size_t need = lv::TransformSize(value, picture);
  // Exactly the promised size, so that the sanitizer sees any write beyond it.
  std::vector<char> out(need);
  const size_t n = lv::Transform(value, picture, std::span<char>(out.data(), out.size()));
  if (n > need) std::abort();
  return 0;
}
