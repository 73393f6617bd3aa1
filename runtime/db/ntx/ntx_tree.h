// The B-tree of one open NTX order: the order's records (NtxIndex with its
// NtxCursor and NtxLock), searching, stepping, inserting and deleting keys
// through whole-page reads and writes on the order's file, and the bulk
// build from a table. The page layout is in ntx_format.h.
//
// Ownership. An NtxIndex and everything it points to (path, key buffers,
// stack, blocks and scope items, which are temporary items) belong to the
// work area that opened it; NtxIndexFree releases them and closes nothing.
//
// The stack is the cursor's position: depth 0 means none. Every search
// clears it first; the driver clears it whenever the table moved without
// the order or the file may have changed. Record numbers answered are 0
// for none. Reads that come back short (or a page that cannot be a page of
// this order) end a search or a step with 0 and an empty stack. The
// driver holds the order lock around every call on a shared file.
#pragma once

#include <cstdint>

#include "db/ntx/ntx_format.h"
#include "rtl/files.h"

namespace lv {

struct DbfWorkArea;

inline constexpr uint16_t kNtxStackDepth = 1024;
inline constexpr uint16_t kNtxTries = 1000;

struct NtxStackEntry {
  uint32_t page;
  uint16_t pos;    // slot number
  uint16_t count;  // keys of that page
};

struct NtxLock {
  FHANDLE file;
  uint16_t tries;
  uint16_t slot;
  uint32_t offset;
};

// Search modes of NtxSeekKey.
enum class NtxMode : uint8_t {
  kExact = 0,   // first key equal to the search key over L
  kSoft = 1,    // first key >= the search key over L
  kInsert = 2,  // the place after every key <= the search key
  kLast = 3,
  kFirst = 4,
};

struct NtxCursor {
  uint8_t unique;
  uint8_t descending;
  uint8_t scoped;  // built with a scope condition
  // 0-based field that is the whole key expression, or -1. Only noted:
  // every key, a build's too, is the key block's value, so that a blank or
  // unusual field gives the same key on every route.
  int16_t single_field;
  uint8_t dirty;    // the tree changed since the header was written
  Item* key_block;  // temporary items, null when absent
  Item* for_block;
  uint8_t has_for;
  // Scopes: [0] top, [1] bottom. A key is inside when it compares >= the
  // top key over the top's length and <= the bottom key over its length.
  Item* scope_item[2];
  char* scope_key[2];  // key size + 5 bytes each
  uint16_t scope_len[2];
  uint8_t empty_range;
  uint32_t current_record;
  char* current_key;  // key size + 5 bytes
  char* search_key;   // key size + 5 bytes
  uint32_t root;
  uint16_t item_size;
  uint16_t key_size;
  uint16_t decimals;
  uint16_t max_keys;
  uint16_t half;
  uint16_t version;
  uint16_t depth;
  NtxStackEntry* stack;  // kNtxStackDepth entries
  uint8_t alt_lock;
  NtxLock lock;
  char name[kNtxNameMax + 1];
};

struct NtxIndex {
  char* path;  // full path as found
  FHANDLE file;
  uint8_t shared;
  uint32_t lock_count;
  uint32_t free_head;
  uint32_t end;          // end of the file, where new pages go
  uint8_t write_failed;  // a page or header write came back short since last asked
  uint8_t read_failed;   // an update met a page it could not read since last asked
  char for_text[kNtxExprMax + 1];
  char key_text[kNtxExprMax + 1];
  NtxCursor cursor;
};

// A new order record with buffers for key size K (the geometry from K).
[[nodiscard]] NtxIndex* NtxIndexNew(uint16_t key_size);
void NtxIndexFree(NtxIndex* index);
// Sets K, item size, half and maximum (the header's half when one is
// given, else the one K gives), and the buffers.
void NtxSetKeySize(NtxIndex* index, uint16_t key_size, uint16_t half = 0);

[[nodiscard]] NtxPage NtxPageView(const NtxIndex* index, uint8_t* bytes);
// Compares keys over len as the order sorts them (inverted when descending).
[[nodiscard]] int NtxCompare(const NtxCursor& c, const char* a, const char* b, uint16_t len);

// Reads a page; false (and nothing usable) when short or not a page.
[[nodiscard]] bool NtxReadPage(NtxIndex* index, uint32_t offset, uint8_t* bytes);
// Writes a page; a short write sets write_failed.
void NtxWritePage(NtxIndex* index, uint32_t offset, const uint8_t* bytes);

inline void NtxClearStack(NtxIndex* index) { index->cursor.depth = 0; }

// Clears the stack and searches from the root over min(len, K); answers
// the record found (its key the current key) or 0.
uint32_t NtxSeekKey(NtxIndex* index, const char* key, uint16_t len, NtxMode mode);
// The record of the next (+1) or previous (-1) key, 0 at the end.
uint32_t NtxNextKey(NtxIndex* index, int direction);
// |n| steps in the direction of n, stopping at 0.
uint32_t NtxSkip(NtxIndex* index, int32_t n);
// The last key that compares <= key over len (the bottom of a scope).
uint32_t NtxSeekLastAtMost(NtxIndex* index, const char* key, uint16_t len);
// The exact seek, then steps forward among the equal keys until the
// record matches; answers the record or 0.
uint32_t NtxFindRecord(NtxIndex* index, const char* key, uint16_t len, uint32_t record);
// From the first key forward until the record matches.
uint32_t NtxFindRecordFromFirst(NtxIndex* index, uint32_t record);

// Inserts the search key with the current record at the place that a
// kInsert search left on the stack. Marks the order dirty. A page that
// cannot be read (a damaged file) leaves read_failed set and the key out;
// a short write leaves write_failed set.
void NtxInsertKey(NtxIndex* index);
// Removes the key at the top of the stack; no page that still leads to
// keys is ever freed. Marks the order dirty; a page that cannot be read
// leaves read_failed set.
void NtxDeleteKey(NtxIndex* index);
// A fresh page from the free list or the end of the file.
[[nodiscard]] uint32_t NtxNewPage(NtxIndex* index, uint8_t* bytes);

// Writes an empty root page at the end of the file and makes it the root.
void NtxWriteEmptyRoot(NtxIndex* index);

}  // namespace lv
