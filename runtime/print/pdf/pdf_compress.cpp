// CompressBlock: zlib's deflate at the default level over a process-wide
// pair of 65,535-byte buffers. Input goes in pieces; the last piece is fed
// with Z_FINISH, and the output space is drained after every deflate call
// until a call leaves some of it unused.
#include "print/pdf/pdf_compress.h"

#include <zlib.h>

#include "vm/memory.h"

namespace lv {

namespace {

struct CompressState {
  uint32_t total = 0;
  uint32_t consumed = 0;
  uint32_t result_length = 0;
  uint32_t pieces = 0;
  uint32_t last_piece = 0;
  Bytef input[kCompressPiece];
  Bytef output[kCompressPiece];
};
CompressState g_state;

voidpf ZAlloc(voidpf, uInt items, uInt size) { return MemAlloc(size_t(items) * size); }
void ZFree(voidpf, voidpf address) { MemFree(address); }

// Appends produced bytes to the result, which grows geometrically.
void AppendResult(uint8_t** block, uint32_t* capacity, const Bytef* bytes, uint32_t n) {
  if (g_state.result_length + n > *capacity) {
    uint32_t next = *capacity < 4096 ? 4096 : *capacity;
    while (next < g_state.result_length + n) next += next / 2;
    *block = static_cast<uint8_t*>(MemRealloc(*block, next));
    *capacity = next;
  }
  MemCopy(*block + g_state.result_length, bytes, n);
  g_state.result_length += n;
}

}  // namespace

int CompressBlock(const uint8_t* bytes, uint32_t n, uint8_t** out, uint32_t* out_length) {
  *out = nullptr;
  *out_length = 0;
  z_stream stream{};
  stream.zalloc = &ZAlloc;
  stream.zfree = &ZFree;
  stream.opaque = Z_NULL;
  // deflateInit passes zlib's own version and record size, so that the
  // library checks them against the header this was compiled with.
  int status = deflateInit(&stream, Z_DEFAULT_COMPRESSION);
  if (status != Z_OK) return status;
  g_state.consumed = 0;
  g_state.total = n;
  g_state.result_length = 0;
  g_state.pieces = 0;
  uint8_t* block = nullptr;
  uint32_t capacity = 0;
  int flush = Z_NO_FLUSH;
  do {
    uint32_t piece = n - g_state.consumed < kCompressPiece ? n - g_state.consumed : kCompressPiece;
    MemCopy(g_state.input, bytes + g_state.consumed, piece);
    g_state.consumed += piece;
    ++g_state.pieces;
    g_state.last_piece = piece;
    stream.next_in = g_state.input;
    stream.avail_in = piece;
    flush = g_state.consumed >= g_state.total ? Z_FINISH : Z_NO_FLUSH;
    do {
      stream.next_out = g_state.output;
      stream.avail_out = kCompressPiece;
      status = deflate(&stream, flush);
      if (status == Z_STREAM_ERROR) {
        (void)deflateEnd(&stream);
        MemFree(block);
        return -1;
      }
      AppendResult(&block, &capacity, g_state.output, kCompressPiece - stream.avail_out);
    } while (stream.avail_out == 0);
  } while (flush != Z_FINISH);
  (void)deflateEnd(&stream);
  if (status != Z_STREAM_END) {
    MemFree(block);
    return -1;
  }
  *out = block;
  *out_length = g_state.result_length;
  return 0;
}

uint32_t CompressPiecesFed() { return g_state.pieces; }
uint32_t CompressLastPiece() { return g_state.last_piece; }

}  // namespace lv
