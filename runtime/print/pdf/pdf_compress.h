// Deflate compression of PDF streams (zlib, one shot, fed in pieces of at
// most 65,535 bytes). Streams longer than kCompressThreshold bytes are
// compressed and written with /FlateDecode; shorter ones, and any stream
// whose compression failed, are written plain.
#pragma once

#include <cstdint>

namespace lv {

inline constexpr uint32_t kCompressThreshold = 64;
inline constexpr uint32_t kCompressPiece = 65535;

// Compresses n bytes into a new block of the runtime allocator. Answers 0
// with the block and its length; zlib's error code from the deflate
// initialisation, or -1 for a failure during compression, each with a
// null block and length 0.
[[nodiscard]] int CompressBlock(const uint8_t* bytes, uint32_t n, uint8_t** out, uint32_t* out_length);

// The number of pieces the last CompressBlock fed to deflate, and the size
// of its last piece (for tests of the piecewise feeding).
[[nodiscard]] uint32_t CompressPiecesFed();
[[nodiscard]] uint32_t CompressLastPiece();

}  // namespace lv
