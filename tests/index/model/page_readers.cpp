// The independent NTX and CDX readers of the index tests (page_readers.h).
// Only the bytes of the formats: no driver code is used. The CDX reader
// leans on the same collation as the drivers, and only for the order of
// character keys.
#include "page_readers.h"

#include <cstdio>
#include <set>
#include <string_view>

#include "rtl/text.h"

namespace lvtest {

namespace {

uint16_t Le16(const std::vector<uint8_t>& f, size_t at) { return uint16_t(f[at] | f[at + 1] << 8); }
uint32_t Le32(const std::vector<uint8_t>& f, size_t at) {
  return uint32_t(f[at]) | uint32_t(f[at + 1]) << 8 | uint32_t(f[at + 2]) << 16 | uint32_t(f[at + 3]) << 24;
}
// CDX inner entries store record and child high byte first, unlike the other fields, so they can't
// be read with Le32. Like its siblings it does no bounds check; callers test the page range first.
uint32_t Be32(const std::vector<uint8_t>& f, size_t at) {
  return uint32_t(f[at]) << 24 | uint32_t(f[at + 1]) << 16 | uint32_t(f[at + 2]) << 8 | uint32_t(f[at + 3]);
}
std::string Hex(uint32_t v) {
  char b[16];
  std::snprintf(b, sizeof b, "0x%X", v);
  return b;
}

// All bits set. It marks a missing sibling in Links and also serves as the record mask of a leaf
// whose record field is 32 bits wide.
constexpr uint32_t kNone = 0xFFFFFFFF;

// --- NTX -----------------------------------------------------------------------------
struct NtxWalk {
  const std::vector<uint8_t>& f;
  uint32_t K, max;
  TreeReport& r;
  std::set<uint32_t> seen;

  // Keeps only the first fault, so the report names the deepest cause, and returns false so that a
  // check can end with "return Fail(...)".
  bool Fail(const std::string& what) {
    if (r.fault.empty()) r.fault = what;
    return false;
  }

  // In-order walk: each child is finished before the key that follows it is appended, which leaves
  // r.keys in tree order.
  bool Page(uint32_t page, int depth) {
    if (depth > 64) return Fail("NTX tree deeper than 64 levels");
    // Page 0 is the header, hence the lower bound. The sum is made in size_t so that an offset
    // near 4 GB doesn't wrap where size_t is wider than 32 bits.
    if (page % 1024 != 0 || page < 1024 || size_t(page) + 1024 > f.size())
      return Fail("NTX page " + Hex(page) + " outside the file");
    // A page seen before means a cycle or two parents. Stopping here also keeps a looping file
    // from repeating its keys.
    if (!seen.insert(page).second) return Fail("NTX page " + Hex(page) + " reached twice");
    ++r.pages;
    const uint32_t n = Le16(f, page);
    if (n > max) return Fail("NTX page " + Hex(page) + " holds " + std::to_string(n) + " keys");
    // Items start after the count (2 bytes) and max + 1 slots of 2 bytes. With K 10 and max 50
    // that is offset 104, and the last of the 51 areas of 18 bytes ends at 1022.
    const uint32_t items = 2 * max + 4;
    std::set<uint32_t> areas;
    // All max + 1 slots are checked, including those past n: distinct offsets among max + 1 areas
    // mean that each area has exactly one slot.
    for (uint32_t i = 0; i <= max; ++i) {
      const uint32_t off = Le16(f, page + 2 + 2 * i);
      if (off < items || (off - items) % (K + 8) != 0 || (off - items) / (K + 8) > max ||
          !areas.insert(off).second)
        return Fail("NTX page " + Hex(page) + " slot " + std::to_string(i) + " is no item area of its own");
    }
    // Runs to n inclusive because slot n carries only a child; the break comes after the descent
    // and before its key would be read.
    for (uint32_t i = 0; i <= n; ++i) {
      const uint32_t item = page + Le16(f, page + 2 + 2 * i);
      const uint32_t child = Le32(f, item);
      if (child != 0 && !Page(child, depth + 1)) return false;
      if (i == n) break;
      r.keys.push_back({std::string(reinterpret_cast<const char*>(&f[item + 8]), K), Le32(f, item + 4)});
    }
    return true;
  }
};

// --- CDX ------------------------------------------------------------------------------
struct CdxWalk {
  const std::vector<uint8_t>& f;
  uint32_t K;
  uint8_t pad;
  TreeReport& r;
  std::set<uint32_t>& seen;                   // pages of every tree of the bag
  std::vector<std::vector<uint32_t>> levels;  // pages of each depth, left to right
  int leaf_depth = -1;

  bool Fail(const std::string& what) {
    if (r.fault.empty()) r.fault = what;
    return false;
  }

  // Keys with pad byte 0 compare as raw unsigned bytes; the others follow the collation, where
  // byte order may differ.
  int Compare(const std::string& a, const std::string& b) const {
    if (pad == 0) return a.compare(b) < 0 ? -1 : a == b ? 0 : 1;
    return lv::CollateCompare(a, b);
  }

  // Decodes a leaf into `out`; false with the fault set when it is unsound.
  bool Leaf(uint32_t page, std::vector<FileKey>& out) {
    const uint32_t n = Le16(f, page + 2);
    const uint32_t free_bytes = Le16(f, page + 12);
    const uint32_t rmask = Le32(f, page + 14);
    const uint32_t dmask = f[page + 18], tmask = f[page + 19];
    const uint32_t rb = f[page + 20], db = f[page + 21], tb = f[page + 22], b = f[page + 23];
    const std::string where = "CDX leaf " + Hex(page);
    // The duplicate and trail masks are single bytes, so their widths stop at 8. The three widths
    // must fill whole bytes, which holds an entry to 6 bytes and lets it fit the 64-bit value
    // below.
    if (rb == 0 || rb > 32 || db > 8 || tb > 8 || rb + db + tb != 8 * b)
      return Fail(where + " has widths " + std::to_string(rb) + "/" + std::to_string(db) + "/" +
                  std::to_string(tb) + " and " + std::to_string(b) + " bytes an entry");
    // Width 32 is handled apart, since shifting a 32-bit value by 32 is undefined.
    if (rmask != (rb == 32 ? kNone : (1u << rb) - 1) || dmask != (1u << db) - 1 || tmask != (1u << tb) - 1)
      return Fail(where + " has masks that do not match its widths");
    if (rb > r.widest_record_bits) r.widest_record_bits = rb;
    uint32_t tail_end = 512, used = 0;
    std::string prev;
    for (uint32_t i = 0; i < n; ++i) {
      const uint32_t at = page + 24 + i * b;
      if (24 + (i + 1) * b > tail_end) return Fail(where + " entries run into the tails");
      uint64_t v = 0;
      // Builds the entry low byte first, with the record in the lowest bits, then duplicate, then
      // trail. With widths 16/4/4, bytes 05 00 32 give 0x320005: record 5, duplicate 2, trail 3.
      for (uint32_t k = 0; k < b; ++k) v |= uint64_t(f[at + k]) << (8 * k);
      const uint32_t rec = uint32_t(v & rmask);
      const uint32_t dup = uint32_t(v >> rb) & dmask;
      const uint32_t trail = uint32_t(v >> (rb + db)) & tmask;
      if (i == 0 && dup != 0) return Fail(where + " first key has duplicate count " + std::to_string(dup));
      // Must come before the subtraction below, which is unsigned and would wrap if the counts
      // exceeded K. A duplicate count can't reach past the previous key either.
      if (dup + trail > K || dup > prev.size())
        return Fail(where + " key " + std::to_string(i) + " has counts beyond K");
      const uint32_t tail = K - dup - trail;
      // The first test protects the subtraction in the second. The limit uses all n entries, not
      // just those decoded so far, so no tail may touch a later entry.
      if (tail > tail_end || tail_end - tail < 24 + n * b) return Fail(where + " tails overlap the entries");
      tail_end -= tail;
      // Rebuilds the full key from the previous one. With K 10, previous "ABC" padded with blanks,
      // duplicate 2, trail 7 and the one-byte tail "D", the key is "ABD" and seven blanks.
      std::string key = prev.substr(0, dup);
      key.append(reinterpret_cast<const char*>(&f[page + tail_end]), tail);
      key.append(trail, char(pad));
      used += b + tail;
      out.push_back({key, rec});
      prev = key;
    }
    // 488 is the 512-byte page less its 24-byte head. Two entries of 3 bytes with tails of 3 and 1
    // use 10, so the page must say 478.
    if (free_bytes != 488 - used)
      return Fail(where + " says " + std::to_string(free_bytes) + " free bytes, holds " +
                  std::to_string(488 - used));
    return true;
  }

  // Checks a subtree and hands its last key up through `last`, which the parent compares with its
  // own entry. An empty root leaf leaves `last` untouched.
  bool Page(uint32_t page, int depth, bool root, FileKey* last) {
    if (depth > 64) return Fail("CDX tree deeper than 64 levels");
    if (page % 512 != 0 || page < 1024 || size_t(page) + 512 > f.size())
      return Fail("CDX page " + Hex(page) + " outside the file");
    if (!seen.insert(page).second) return Fail("CDX page " + Hex(page) + " reached twice");
    ++r.pages;
    if (levels.size() <= size_t(depth)) levels.resize(depth + 1);
    // Parents visit children in entry order, so each level's list comes out left to right, as
    // Links needs.
    levels[depth].push_back(page);
    const uint16_t attr = Le16(f, page);
    if (((attr & 1) != 0) != root) return Fail("CDX page " + Hex(page) + " root bit is wrong");
    if (attr > 3) return Fail("CDX page " + Hex(page) + " has attributes " + std::to_string(attr));
    const uint32_t n = Le16(f, page + 2);
    if (attr & 2) {
      if (leaf_depth < 0) leaf_depth = depth;
      if (leaf_depth != depth) return Fail("CDX leaves at different depths");
      if (n == 0 && !root) return Fail("CDX leaf " + Hex(page) + " is empty and not the root");
      const size_t before = r.keys.size();
      if (!Leaf(page, r.keys)) return false;
      if (n > 0) *last = r.keys.back();
      (void)before;
      return true;
    }
    // With K 10 an entry takes 18 bytes: 27 entries end at 498 and fit, 28 would end at 516.
    if (n == 0 || 12 + n * (K + 8) > 512)
      return Fail("CDX inner page " + Hex(page) + " holds " + std::to_string(n));
    for (uint32_t i = 0; i < n; ++i) {
      const uint32_t at = page + 12 + i * (K + 8);
      FileKey entry{std::string(reinterpret_cast<const char*>(&f[at]), K), Be32(f, at + K)};
      FileKey child_last;
      if (!Page(Be32(f, at + K + 4), depth + 1, false, &child_last)) return false;
      if (child_last.key != entry.key || child_last.record != entry.record)
        return Fail("CDX inner page " + Hex(page) + " entry " + std::to_string(i) +
                    " is not its child's last key");
      *last = entry;
    }
    return true;
  }

  // Sibling links of every level: left to right, none at the ends.
  bool Links() {
    for (const auto& level : levels) {
      for (size_t i = 0; i < level.size(); ++i) {
        const uint32_t left = Le32(f, level[i] + 4), right = Le32(f, level[i] + 8);
        if (left != (i == 0 ? kNone : level[i - 1]) ||
            right != (i + 1 == level.size() ? kNone : level[i + 1]))
          return Fail("CDX page " + Hex(level[i]) + " has siblings " + Hex(left) + "/" + Hex(right));
      }
    }
    return true;
  }

  bool Ordered() {
    for (size_t i = 1; i < r.keys.size(); ++i) {
      const int c = Compare(r.keys[i - 1].key, r.keys[i].key);
      // Equal keys must have strictly rising record numbers, so the same key and record twice is a
      // fault.
      if (c > 0 || (c == 0 && r.keys[i - 1].record >= r.keys[i].record))
        return Fail("CDX keys out of order at " + std::to_string(i));
    }
    return true;
  }
};

// Walks a CDX tree whose root is `root`; the tree's keys go into `report`.
bool WalkCdx(const std::vector<uint8_t>& f, uint32_t root, uint32_t K, uint8_t pad, TreeReport& report,
             std::set<uint32_t>& seen) {
  CdxWalk w{f, K, pad, report, seen, {}, -1};
  FileKey last;
  // Page must run first: it fills the levels that Links reads and the keys that Ordered reads.
  if (!w.Page(root, 0, true, &last) || !w.Links() || !w.Ordered()) return false;
  report.levels = uint32_t(w.levels.size());
  return true;
}

}  // namespace

std::vector<uint8_t> ReadWholeFile(const char* name) {
  std::vector<uint8_t> bytes;
  FILE* fp = std::fopen(name, "rb");
  // A file that can't be opened comes back empty, which both readers then report as a size fault.
  if (fp == nullptr) return bytes;
  uint8_t buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, fp)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
  std::fclose(fp);
  return bytes;
}

TreeReport ReadNtx(const std::vector<uint8_t>& f) {
  TreeReport r;
  if (f.size() < 2048 || f.size() % 1024 != 0) {
    r.fault = "NTX file of " + std::to_string(f.size()) + " bytes";
    return r;
  }
  // Half and max follow from K: for K 10, 1020 / 20 is 51, so half is 25 and max 50.
  const uint32_t K = Le16(f, 14), max = Le16(f, 18), half = Le16(f, 20);
  if ((Le16(f, 0) & 6) == 0 || K == 0 || K > 256 || Le16(f, 12) != K + 8 ||
      half != (1020 / (K + 10) - 1) / 2 || max != 2 * half) {
    r.fault = "NTX header sizes K " + std::to_string(K) + " max " + std::to_string(max) + " half " +
              std::to_string(half);
    return r;
  }
  NtxWalk w{f, K, max, r, {}};
  if (!w.Page(Le32(f, 4), 0)) return r;
  // The free list: pages outside the tree, each once, ending with 0.
  for (uint32_t page = Le32(f, 8); page != 0;) {
    if (page % 1024 != 0 || page < 1024 || size_t(page) + 1024 > f.size() || !w.seen.insert(page).second) {
      r.fault = "NTX free list reaches " + Hex(page);
      return r;
    }
    ++r.free_pages;
    // A free page links onward through the child field of the item that its first slot points to.
    page = Le32(f, page + Le16(f, page + 2));
  }
  return r;
}

TreeReport ReadCdxTag(const std::vector<uint8_t>& f, const std::string& name, uint8_t pad) {
  TreeReport r;
  if (f.size() < 1536 || f.size() % 512 != 0) {
    r.fault = "CDX file of " + std::to_string(f.size()) + " bytes";
    return r;
  }
  if (Le16(f, 12) != 10 || f[14] != 0xE0) {
    r.fault = "CDX bag header";
    return r;
  }
  // The directory, then the tag it names; every tree of the bag, and the
  // free list, must keep clear of each other's pages.
  std::set<uint32_t> seen = {0, 512};
  TreeReport dir;
  if (!WalkCdx(f, Le32(f, 0), 10, ' ', dir, seen)) {
    r.fault = "directory: " + dir.fault;
    return r;
  }
  // Directory keys are 10 bytes, so the name is filled with blanks, or cut, to match them exactly.
  std::string padded = name;
  padded.resize(10, ' ');
  uint32_t header = 0;
  for (const FileKey& k : dir.keys) {
    // A tag header takes two pages, 1024 bytes, and both are marked as seen so that a tree or free
    // list reaching them is a fault.
    if (k.record % 512 != 0 || size_t(k.record) + 1024 > f.size()) {
      r.fault = "directory names a tag header at " + Hex(k.record);
      return r;
    }
    seen.insert(k.record);
    seen.insert(k.record + 512);
    if (k.key == padded) header = k.record;
  }
  if (header == 0) {
    r.fault = "no tag " + name + " in the directory";
    return r;
  }
  const uint32_t K = Le16(f, header + 12);
  if (K == 0 || K > 240 || (f[header + 14] & 0x60) != 0x60) {
    r.fault = "tag " + name + " header K " + std::to_string(K);
    return r;
  }
  // The other tags' pages too, so that no page serves two trees.
  for (const FileKey& k : dir.keys) {
    if (k.record == header) continue;
    TreeReport other;
    const uint32_t other_k = Le16(f, k.record + 12);
    if (other_k == 0 || other_k > 240) continue;
    (void)WalkCdx(f, Le32(f, k.record), other_k, ' ', other, seen);  // only its pages matter here
  }
  // The wanted tag is walked last, with the shared set already filled, so a page it shares with a
  // tree walked before shows up as a fault in the returned report.
  if (!WalkCdx(f, Le32(f, header), K, pad, r, seen)) return r;
  for (uint32_t page = Le32(f, 4); page != 0;) {
    if (page % 512 != 0 || page < 1024 || size_t(page) + 512 > f.size() || !seen.insert(page).second) {
      r.fault = "CDX free list reaches " + Hex(page);
      return r;
    }
    ++r.free_pages;
    // A free CDX page keeps the next free page at offset 4; 0 ends the list.
    page = Le32(f, page + 4);
  }
  return r;
}

}  // namespace lvtest
