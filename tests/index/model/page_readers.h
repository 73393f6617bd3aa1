// Independent readers of NTX and CDX files for the index tests: they read
// the bytes as the file formats lay them out (docs/formats/ntx.md and
// cdx.md), with no code of the drivers, check the structure of every tree
// they walk, and hand back its keys in the order the tree holds them.
//
// NTX: a 1024-byte header (root at 4, free list at 8, key size at 14, max
// and half at 18 and 20); 1024-byte pages of n (2 bytes), a slot table of
// max + 1 offsets that is a permutation of the item areas, and items of
// {child 4, record 4, key K}; the child of slot i leads to the keys before
// key i, the child of slot n to those after the last.
//
// CDX: 512-byte pages; the bag header at 0 (the tag directory's root at 0,
// the free list at 4); a tag header (root at 0, K at 12, options at 14,
// descending at 502) and its expression area; pages of {attributes 2,
// count 2, left 4, right 4}; leaves with compressed entries of b bytes
// (record r bits, duplicate d bits, trailing t bits) from offset 24 and key
// tails packed downward from 512; inner pages with {key K, record BE 4,
// child BE 4} entries from 12, each the last key of its child.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lvtest {

struct FileKey {
  std::string key;  // K bytes
  uint32_t record;
};

struct TreeReport {
  std::vector<FileKey> keys;        // in the tree's order
  std::string fault;                // empty when the structure is sound
  uint32_t pages = 0;               // pages in the tree
  uint32_t free_pages = 0;          // pages on the free list
  uint32_t levels = 0;              // CDX: levels of the tree
  uint32_t widest_record_bits = 0;  // CDX: the largest r of a leaf
};

[[nodiscard]] std::vector<uint8_t> ReadWholeFile(const char* name);

// One NTX order file.
[[nodiscard]] TreeReport ReadNtx(const std::vector<uint8_t>& file);

// The tag `name` (upper case) of a CDX bag, found through its directory.
// `pad` is the tag's pad byte (blank, or 0 for numeric keys).
[[nodiscard]] TreeReport ReadCdxTag(const std::vector<uint8_t>& file, const std::string& name, uint8_t pad);

}  // namespace lvtest
