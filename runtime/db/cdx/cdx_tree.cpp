// The tree operations of one CDX tag: descending to a key, stepping
// through the leaf chain, inserting with page splits that grow the tree at
// the root (whose offset never changes), deleting with emptied pages given
// to the free list, and the free list itself. Pages go through the bag's
// cache; the caller holds a bracket (and the lock of a shared bag).
//
// Inner entries always hold the greatest (key, record) of their child's
// subtree, so a search takes the first entry that is not smaller than the
// key sought. A page that cannot be read or decoded ends a walk with no
// position, as if the key were absent.
#include <cstring>

#include "db/cdx/cdx.h"
#include "rtl/console.h"
#include "vm/memory.h"

namespace lv {

namespace {

struct Step {
  uint32_t page;
  uint16_t pos;  // inner: 0-based entry followed; leaf: 0-based insertion index
};

// The path of the last descent (its last entry is the leaf).
struct Path {
  Step steps[kCdxStackDepth];
  int depth = 0;  // entries used
};

bool ReadNode(WorkArea* a, OrderBag* bag, uint32_t page, CdxNode* node) {
  uint8_t bytes[kCdxPageSize];
  if (page == kCdxNone || page == 0 || page % kCdxPageSize != 0) return false;
  CdxCacheReadPage(a, bag, page, bytes);
  if (CdxShortRead()) return false;
  return CdxDecodePage(bytes, node);
}

void WriteNode(WorkArea* a, OrderBag* bag, uint32_t page, const CdxNode& node) {
  uint8_t bytes[kCdxPageSize];
  if (!CdxEncodePage(node, bytes)) {
    bag->write_failed = 1;  // callers write only nodes that fit: report it, never lose it quietly
    return;
  }
  CdxCacheWritePage(a, bag, page, bytes);
}

// (key, record) of entry i against the sought ones, by the mode.
int CompareEntry(const OrderTag* tag, const CdxNode& n, uint16_t i, const uint8_t* key, uint16_t length,
                 uint16_t mode, uint32_t record) {
  int c = CdxCompare(n.Key(i), key, length, tag->pad);
  if (c == 0 && (mode == CdxMode::kFind || mode == CdxMode::kPlace)) {
    c = n.records[i] < record ? -1 : n.records[i] > record ? 1 : 0;
  }
  return c;
}

// The first entry the mode stops at: not smaller (greater for kAfter).
bool Stops(int c, uint16_t mode) { return mode == CdxMode::kAfter ? c > 0 : c >= 0; }

void SetCurrent(OrderTag* tag, const CdxNode& leaf, uint16_t position) {
  tag->position = position;
  tag->leaf_count = leaf.count;
  if (position >= 1 && position <= leaf.count) {
    std::memcpy(tag->key, leaf.Key(uint16_t(position - 1)), tag->key_length);
    tag->record = leaf.records[position - 1];
  } else {
    tag->record = 0;
  }
}

// The descent of CdxDescend, keeping the path; the leaf stays decoded in
// tag->nodes[0].
uint32_t Descend(WorkArea* a, OrderBag* bag, OrderTag* tag, const uint8_t* key, uint16_t length,
                 uint16_t mode, uint32_t record, Path* path) {
  tag->level = -1;
  tag->record = 0;
  path->depth = 0;
  CdxNode& n = tag->nodes[0];
  uint32_t page = tag->root;
  if (length > tag->key_length) length = tag->key_length;
  for (;;) {
    if (path->depth >= kCdxStackDepth) {
      ErrorOutput("DBFCDX, pila, stack fault.");
      return 0;
    }
    if (!ReadNode(a, bag, page, &n)) return 0;
    Step& step = path->steps[path->depth++];
    step.page = page;
    if (!n.IsLeaf()) {
      if (n.count == 0) return 0;
      uint16_t i = 0;
      if (mode == CdxMode::kLast) {
        i = uint16_t(n.count - 1);
      } else if (mode != CdxMode::kFirst) {
        uint16_t lo = 0, hi = n.count;  // first entry that stops the search
        while (lo < hi) {
          uint16_t mid = uint16_t((lo + hi) / 2);
          if (Stops(CompareEntry(tag, n, mid, key, length, mode, record), mode)) {
            hi = mid;
          } else {
            lo = uint16_t(mid + 1);
          }
        }
        i = lo < n.count ? lo : uint16_t(n.count - 1);
      }
      step.pos = i;
      page = n.children[i];
      continue;
    }
    tag->level = int16_t(path->depth - 1);
    tag->leaf = page;
    if (n.count == 0) {
      step.pos = 0;
      SetCurrent(tag, n, 0);
      return 0;
    }
    switch (mode) {
      case CdxMode::kFirst:
        step.pos = 0;
        SetCurrent(tag, n, 1);
        return tag->record;
      case CdxMode::kLast:
        step.pos = uint16_t(n.count - 1);
        SetCurrent(tag, n, n.count);
        return tag->record;
      default:
        break;
    }
    uint16_t i = 0;
    int c = 0;
    for (; i < n.count; ++i) {
      c = CompareEntry(tag, n, i, key, length, mode, record);
      if (Stops(c, mode)) break;
    }
    step.pos = i;
    SetCurrent(tag, n, uint16_t(i + 1));
    if (i == n.count) return 0;
    switch (mode) {
      case CdxMode::kSoft:
      case CdxMode::kExact:
        return c == 0 ? tag->record : 0;
      case CdxMode::kFind:
        return c == 0 ? tag->record : 0;
      default:  // kPlace, kAfter
        return tag->record;
    }
  }
}

// Rewrites the entries above a page whose last key changed, from level
// `level` (the page's index in the path) upward.
void UpdateParents(WorkArea* a, OrderBag* bag, OrderTag* tag, const Path& path, int level, const uint8_t* key,
                   uint32_t record) {
  CdxNode& p = tag->nodes[1];
  for (int j = level - 1; j >= 0; --j) {
    const Step& s = path.steps[j];
    if (!ReadNode(a, bag, s.page, &p) || p.IsLeaf() || s.pos >= p.count) return;
    std::memcpy(p.Key(s.pos), key, tag->key_length);
    p.records[s.pos] = record;
    WriteNode(a, bag, s.page, p);
    if (s.pos + 1 != p.count) return;
  }
}

// Sets the left link of `page` (a sibling whose neighbour changed).
void SetLeftLink(WorkArea* a, OrderBag* bag, OrderTag* tag, uint32_t page, uint32_t left) {
  if (page == kCdxNone) return;
  CdxNode& s = tag->nodes[2];
  if (!ReadNode(a, bag, page, &s)) return;
  s.left = left;
  WriteNode(a, bag, page, s);
}
void SetRightLink(WorkArea* a, OrderBag* bag, OrderTag* tag, uint32_t page, uint32_t right) {
  if (page == kCdxNone) return;
  CdxNode& s = tag->nodes[2];
  if (!ReadNode(a, bag, page, &s)) return;
  s.right = right;
  WriteNode(a, bag, page, s);
}

// Copies entries [from, to) of src into dst (same kind and key length).
void CopyRange(const CdxNode& src, uint16_t from, uint16_t to, CdxNode* dst) {
  dst->count = 0;
  for (uint16_t i = from; i < to; ++i) dst->InsertAt(dst->count, src.Key(i), src.records[i], src.children[i]);
}

// Splits the decoded page `node` at `page` into a left half of `e`
// entries and a right half; a root becomes a two-entry inner root over two
// new pages. Then the split is handed to the parent levels. False when no
// page could be had.
bool SplitPage(WorkArea* a, OrderBag* bag, OrderTag* tag, Path& path, int level, CdxNode& node, uint16_t e);

// Puts the entries of a split child into its parent at path level `level`.
bool HandUp(WorkArea* a, OrderBag* bag, OrderTag* tag, Path& path, int level, const uint8_t* left_key,
            uint32_t left_record, const uint8_t* right_key, uint32_t right_record, uint32_t right_page) {
  CdxNode parent;
  parent.Init(tag->key_length, tag->pad);
  bool ok = false;
  const Step& s = path.steps[level];
  if (ReadNode(a, bag, s.page, &parent) && !parent.IsLeaf() && s.pos < parent.count) {
    std::memcpy(parent.Key(s.pos), left_key, tag->key_length);
    parent.records[s.pos] = left_record;
    parent.InsertAt(uint16_t(s.pos + 1), right_key, right_record, right_page);
    const uint16_t capacity = CdxInnerCapacity(tag->key_length);
    if (parent.count <= capacity) {
      WriteNode(a, bag, s.page, parent);
      ok = true;
    } else if (level > 0 && !parent.IsRoot() && parent.right != kCdxNone) {
      // A right sibling with room takes the last entry instead of a split.
      CdxNode sibling;
      sibling.Init(tag->key_length, tag->pad);
      if (ReadNode(a, bag, parent.right, &sibling) && !sibling.IsLeaf() && sibling.count < capacity) {
        const uint16_t last = uint16_t(parent.count - 1);
        sibling.InsertAt(0, parent.Key(last), parent.records[last], parent.children[last]);
        parent.Remove(last);
        WriteNode(a, bag, parent.right, sibling);
        WriteNode(a, bag, s.page, parent);
        uint8_t key[kCdxMaxKey];
        std::memcpy(key, parent.Key(uint16_t(parent.count - 1)), tag->key_length);
        UpdateParents(a, bag, tag, path, level, key, parent.records[parent.count - 1]);
        ok = true;
      }
      sibling.Free();
    }
    if (!ok && parent.count > capacity) {
      // The half that takes the new entry keeps fewer: entries added at the
      // end, as appends do, leave full pages behind them, so that pages of
      // two entries (the longest keys) still branch and the tree stays low.
      const uint16_t added = uint16_t(s.pos + 1);
      uint16_t e = uint16_t((parent.count + 1) / 2);
      if (e > added && e > 1) --e;
      ok = SplitPage(a, bag, tag, path, level, parent, e);
    }
  }
  parent.Free();
  return ok;
}

// True when keys [from, to) of a leaf fit one leaf of its widths; the
// first of them loses the compression against its predecessor.
bool LeafRangeFits(const CdxNode& node, uint16_t from, uint16_t to) {
  uint32_t used = 0;
  for (uint16_t i = from; i < to; ++i) {
    if (node.records[i] > CdxMask(node.widths.r)) return false;
    used += CdxPackedSize(node, i > from ? node.Key(uint16_t(i - 1)) : nullptr, node.Key(i));
  }
  return used <= kCdxLeafSpace;
}

// The split point nearest to `e` at which both halves of a leaf fit.
uint16_t LeafSplitPoint(const CdxNode& node, uint16_t e) {
  for (uint16_t d = 0; d < node.count; ++d) {
    for (int sign : {1, -1}) {
      int at = e + sign * d;
      if (at >= 1 && at < node.count && LeafRangeFits(node, 0, uint16_t(at)) &&
          LeafRangeFits(node, uint16_t(at), node.count))
        return uint16_t(at);
    }
  }
  return 0;
}

bool SplitPage(WorkArea* a, OrderBag* bag, OrderTag* tag, Path& path, int level, CdxNode& node, uint16_t e) {
  const uint32_t page = path.steps[level].page;
  if (node.IsLeaf()) {
    e = LeafSplitPoint(node, e);
    if (e == 0) return false;
  }
  CdxNode left, right;
  left.Init(tag->key_length, tag->pad);
  right.Init(tag->key_length, tag->pad);
  left.widths = right.widths = node.widths;
  left.attr = right.attr = node.IsLeaf() ? CdxAttr::kLeaf : 0;
  CopyRange(node, 0, e, &left);
  CopyRange(node, e, node.count, &right);
  bool ok = false;
  if (node.IsRoot() || level == 0) {
    uint32_t right_page = CdxNewPage(a, bag);
    uint32_t left_page = right_page != 0 ? CdxNewPage(a, bag) : 0;
    if (left_page != 0) {
      left.left = kCdxNone;
      left.right = right_page;
      right.left = left_page;
      right.right = kCdxNone;
      WriteNode(a, bag, left_page, left);
      WriteNode(a, bag, right_page, right);
      CdxNode root;
      root.Init(tag->key_length, tag->pad);
      root.attr = CdxAttr::kRoot;
      root.InsertAt(0, left.Key(uint16_t(left.count - 1)), left.records[left.count - 1], left_page);
      root.InsertAt(1, right.Key(uint16_t(right.count - 1)), right.records[right.count - 1], right_page);
      WriteNode(a, bag, page, root);
      root.Free();
      ok = true;
    }
  } else {
    uint32_t right_page = CdxNewPage(a, bag);
    if (right_page != 0) {
      right.left = page;
      right.right = node.right;
      left.left = node.left;
      left.right = right_page;
      WriteNode(a, bag, page, left);
      WriteNode(a, bag, right_page, right);
      SetLeftLink(a, bag, tag, right.right, right_page);
      ok = HandUp(a, bag, tag, path, level - 1, left.Key(uint16_t(left.count - 1)),
                  left.records[left.count - 1], right.Key(uint16_t(right.count - 1)),
                  right.records[right.count - 1], right_page);
    }
  }
  left.Free();
  right.Free();
  return ok;
}

}  // namespace

uint32_t CdxDescend(WorkArea* a, OrderBag* bag, OrderTag* tag, const uint8_t* key, uint16_t length,
                    uint16_t mode, uint32_t record) {
  Path* path = static_cast<Path*>(MemAlloc(sizeof(Path)));
  uint32_t r = Descend(a, bag, tag, key, length, mode, record, path);
  MemFree(path);
  return r;
}

uint32_t CdxFindRecordKey(WorkArea* a, OrderBag* bag, OrderTag* tag, const uint8_t* key, uint32_t record) {
  return CdxDescend(a, bag, tag, key, tag->key_length, CdxMode::kFind, record);
}

uint32_t CdxNextKey(WorkArea* a, OrderBag* bag, OrderTag* tag, int32_t n) {
  if (tag->level < 0) return 0;
  CdxNode& leaf = tag->nodes[0];
  uint32_t page = tag->leaf;
  if (!ReadNode(a, bag, page, &leaf) || !leaf.IsLeaf()) {
    tag->level = -1;
    return 0;
  }
  int64_t pos = tag->position;
  if (pos > leaf.count + 1) pos = leaf.count + 1;
  // Keys grow strictly along the chain; a sibling that breaks the order
  // (a loop in a damaged file among them) ends it.
  uint8_t boundary[kCdxMaxKey];
  uint32_t boundary_record = 0;
  int64_t left = n;
  while (left != 0) {
    const bool forward = left > 0;
    int64_t room = forward ? leaf.count - pos : pos - 1;
    if ((forward ? left : -left) <= room) {
      pos += left;
      break;
    }
    if (room > 0) left += forward ? -room : room;
    bool have_boundary = leaf.count > 0;
    if (have_boundary) {
      const uint16_t i = forward ? uint16_t(leaf.count - 1) : 0;
      std::memcpy(boundary, leaf.Key(i), tag->key_length);
      boundary_record = leaf.records[i];
    }
    page = forward ? leaf.right : leaf.left;
    bool ok = ReadNode(a, bag, page, &leaf) && leaf.IsLeaf();
    if (ok && have_boundary && leaf.count > 0) {
      const uint16_t i = forward ? 0 : uint16_t(leaf.count - 1);
      int c = CdxCompare(leaf.Key(i), boundary, tag->key_length, tag->pad);
      if (c == 0) c = leaf.records[i] < boundary_record ? -1 : leaf.records[i] > boundary_record ? 1 : 0;
      ok = forward ? c > 0 : c < 0;
    }
    if (!ok) {
      tag->level = -1;
      tag->record = 0;
      return 0;
    }
    pos = forward ? 0 : leaf.count + 1;
  }
  tag->leaf = page;
  SetCurrent(tag, leaf, uint16_t(pos));
  if (tag->record == 0) tag->level = -1;
  return tag->record;
}

void CdxInsertKey(WorkArea* a, OrderBag* bag, OrderTag* tag, uint32_t record) {
  Path* path = static_cast<Path*>(MemAlloc(sizeof(Path)));
  const uint16_t k = tag->key_length;
  // Each split makes room; a tree that never gives room is damaged.
  for (int round = 0; round < 64; ++round) {
    uint32_t found =
        Descend(a, bag, tag, tag->work, k, tag->unique ? CdxMode::kExact : CdxMode::kPlace, record, path);
    if (tag->level < 0 || (tag->unique && found != 0)) break;
    CdxNode& leaf = tag->nodes[0];
    const int level = path->depth - 1;
    const uint32_t page = path->steps[level].page;
    const uint16_t at = path->steps[level].pos;
    const uint16_t old_count = leaf.count;
    CdxWidths widths = leaf.widths;
    while (record > CdxMask(widths.r) && widths.r <= 24) {
      widths.r = uint8_t(widths.r + 8);
      widths.b = uint8_t(widths.b + 1);
    }
    if (record > CdxMask(widths.r)) break;
    leaf.widths = widths;
    leaf.InsertAt(at, tag->work, record, 0);
    if (leaf.count <= kCdxNodeCapacity - 1) {
      uint8_t bytes[kCdxPageSize];
      if (CdxEncodePage(leaf, bytes)) {
        CdxCacheWritePage(a, bag, page, bytes);
        if (at == old_count && !leaf.IsRoot()) UpdateParents(a, bag, tag, *path, level, tag->work, record);
        break;
      }
    }
    if (old_count >= 2) {
      // Split the leaf as it was, and insert again.
      leaf.Remove(at);
      uint16_t e = uint16_t((old_count + 1) / 2);
      if (e >= at + 1 && e > 1) --e;
      if (LeafSplitPoint(leaf, e) != 0) {
        if (!SplitPage(a, bag, tag, *path, level, leaf, e)) break;
        continue;
      }
      leaf.InsertAt(at, tag->work, record, 0);
    }
    // A leaf that cannot take a second key (the longest keys with wide
    // record numbers) is split with the new key in it, which then stands
    // in a leaf of its own; a new greatest key goes up from there.
    if (!SplitPage(a, bag, tag, *path, level, leaf, uint16_t(at == 0 ? 1 : at)) || at != old_count ||
        leaf.IsRoot() || level == 0)
      break;
    if (Descend(a, bag, tag, tag->work, k, CdxMode::kFind, record, path) == record)
      UpdateParents(a, bag, tag, *path, path->depth - 1, tag->work, record);
    break;
  }
  tag->level = -1;
  MemFree(path);
}

bool CdxDeleteKey(WorkArea* a, OrderBag* bag, OrderTag* tag, uint32_t record) {
  Path* path = static_cast<Path*>(MemAlloc(sizeof(Path)));
  bool deleted = false;
  if (Descend(a, bag, tag, tag->work, tag->key_length, CdxMode::kFind, record, path) == record &&
      record != 0) {
    deleted = true;
    CdxNode& leaf = tag->nodes[0];
    int level = path->depth - 1;
    const uint32_t page = path->steps[level].page;
    const uint16_t at = path->steps[level].pos;
    if (leaf.count > 1) {
      leaf.Remove(at);
      const bool was_last = at == leaf.count;
      uint8_t last[kCdxMaxKey];
      std::memcpy(last, leaf.Key(uint16_t(leaf.count - 1)), tag->key_length);
      const uint32_t last_record = leaf.records[leaf.count - 1];
      uint8_t bytes[kCdxPageSize];
      if (CdxEncodePage(leaf, bytes)) {
        CdxCacheWritePage(a, bag, page, bytes);
        if (was_last && !leaf.IsRoot()) UpdateParents(a, bag, tag, *path, level, last, last_record);
      } else if (SplitPage(a, bag, tag, *path, level, leaf, uint16_t(leaf.count / 2)) && was_last &&
                 !leaf.IsRoot() && level > 0) {
        // A key that now compresses worse against its new neighbour made
        // the leaf overflow: it was split, and the new greatest key goes
        // up from the leaf that holds it.
        if (Descend(a, bag, tag, last, tag->key_length, CdxMode::kFind, last_record, path) == last_record)
          UpdateParents(a, bag, tag, *path, path->depth - 1, last, last_record);
      }
    } else if (leaf.IsRoot()) {
      uint8_t bytes[kCdxPageSize];
      CdxEmptyLeaf(bytes, CdxAttr::kRoot | CdxAttr::kLeaf, leaf.widths);
      CdxCacheWritePage(a, bag, page, bytes);
    } else {
      const CdxWidths widths = leaf.widths;
      uint32_t left = leaf.left, right = leaf.right;
      SetRightLink(a, bag, tag, left, right);
      SetLeftLink(a, bag, tag, right, left);
      CdxFreePage(a, bag, page);
      CdxNode& parent = tag->nodes[1];
      for (--level; level >= 0; --level) {
        const Step& s = path->steps[level];
        if (!ReadNode(a, bag, s.page, &parent) || parent.IsLeaf() || s.pos >= parent.count) break;
        if (parent.count > 1) {
          const bool was_last = s.pos + 1 == parent.count;
          parent.Remove(s.pos);
          WriteNode(a, bag, s.page, parent);
          if (was_last && !parent.IsRoot()) {
            // UpdateParents reuses nodes[1]: take the key first.
            uint8_t last[kCdxMaxKey];
            std::memcpy(last, parent.Key(uint16_t(parent.count - 1)), tag->key_length);
            uint32_t last_record = parent.records[parent.count - 1];
            UpdateParents(a, bag, tag, *path, level, last, last_record);
          }
          break;
        }
        if (parent.IsRoot()) {
          uint8_t bytes[kCdxPageSize];
          CdxEmptyLeaf(bytes, CdxAttr::kRoot | CdxAttr::kLeaf, widths);
          CdxCacheWritePage(a, bag, s.page, bytes);
          break;
        }
        uint32_t pl = parent.left, pr = parent.right;
        SetRightLink(a, bag, tag, pl, pr);
        SetLeftLink(a, bag, tag, pr, pl);
        CdxFreePage(a, bag, s.page);
      }
    }
  }
  tag->level = -1;
  MemFree(path);
  return deleted;
}

// --- the free list ---------------------------------------------------------------------
void CdxFreePage(WorkArea* a, OrderBag* bag, uint32_t page) {
  uint8_t header[kCdxPageSize];
  uint8_t bytes[kCdxPageSize];
  CdxCacheReadPage(a, bag, 0, header);
  CdxCacheReadPage(a, bag, page, bytes);
  StoreLe32(bytes + 4, LoadLe32(header + CdxHeader::kFreeList));
  CdxCacheWritePage(a, bag, page, bytes);
  StoreLe32(header + CdxHeader::kFreeList, page);
  CdxCacheWritePage(a, bag, 0, header);
  bag->written = 1;
}

uint32_t CdxNewPage(WorkArea* a, OrderBag* bag) {
  uint8_t header[kCdxPageSize];
  CdxCacheReadPage(a, bag, 0, header);
  uint32_t head = LoadLe32(header + CdxHeader::kFreeList);
  const uint32_t size = CdxFileSize(bag);
  // A head that cannot be a free page of this file is not followed.
  if (head != 0 && head % kCdxPageSize == 0 && head >= kCdxNewBagSize && head + kCdxPageSize <= size) {
    uint8_t bytes[kCdxPageSize];
    CdxCacheReadPage(a, bag, head, bytes);
    uint32_t next = LoadLe32(bytes + 4);
    StoreLe32(header + CdxHeader::kFreeList, next);
    CdxCacheWritePage(a, bag, 0, header);
    return head;
  }
  if (head != 0) {
    StoreLe32(header + CdxHeader::kFreeList, 0);
    CdxCacheWritePage(a, bag, 0, header);
  }
  uint32_t end = (size + kCdxPageSize - 1) / kCdxPageSize * kCdxPageSize;
  static const uint8_t kZero[2 * kCdxPageSize] = {};
  if (end > 0x7FFFF000u || !CdxFileWrite(a, bag, end, kZero, sizeof kZero)) return 0;
  CdxFreePage(a, bag, end + kCdxPageSize);
  return end;
}

int64_t CdxDistance(WorkArea* a, OrderBag* bag, OrderTag* tag, uint32_t from_leaf, uint16_t from_pos,
                    uint32_t to_leaf, uint16_t to_pos) {
  (void)tag;
  uint32_t budget = CdxFileSize(bag) / kCdxPageSize + 2;
  uint32_t page = from_leaf;
  int64_t sum = -int64_t(from_pos);
  while (budget-- > 0) {
    if (page == to_leaf) return sum + to_pos;
    uint8_t head[12];
    if (CdxFileRead(a, bag, page, head, sizeof head) != sizeof head) return -1;
    sum += LoadLe16(head + 2);
    page = LoadLe32(head + 8);
    if (page == kCdxNone) return -1;
  }
  return -1;
}

}  // namespace lv
