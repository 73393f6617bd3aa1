// CDX bags through the DBFCDX driver's method table, checked in the file:
// an independent reader walks every tag's tree (leaf compression, sibling
// chains, inner entries that hold their child's greatest key, the free
// list) and compares the keys with a model of the table. Seeded workloads
// cover keys of 1 to 240 bytes, many duplicates, accented letters and Ñ,
// descending, unique and conditional tags, trees emptied and refilled, and
// record numbers that widen a leaf; then the byte layouts of small bags,
// failing writes and refused locks.
#include <doctest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "area_fixture.h"
#include "db/cdx/cdx.h"
#include "db/workarea.h"
#include "platform/platform.h"
#include "rtl/error.h"
#include "rtl/text.h"
#include "vm/api.h"
#include "vm/gc.h"
#include "vm/memory.h"
#include "vm/vm.h"

using namespace lv;

namespace {

// An exclusively open bag refuses other readers: its own handle reads it.
FHANDLE g_open_bag = kNoHandle;

// Opens the file by name first and falls back to g_open_bag only when that fails. The handle is
// not matched against the name, so it must belong to the bag asked for; Table::Show sets it.
std::vector<uint8_t> Bytes(const char* name) { return test::FileBytes(name, 0, g_open_bag); }

using test::KeepErrors;

// --- an independent reader of bags ------------------------------------------------------
uint16_t U16(const std::vector<uint8_t>& f, uint32_t o) { return uint16_t(f[o] | f[o + 1] << 8); }
// Little-endian, as in page headers, sibling links, the free list and leaf entries.
uint32_t U32(const std::vector<uint8_t>& f, uint32_t o) {
  return uint32_t(f[o]) | uint32_t(f[o + 1]) << 8 | uint32_t(f[o + 2]) << 16 | uint32_t(f[o + 3]) << 24;
}
// Big-endian, used for the record number and child offset in inner entries. The bytes 00 00 06 00
// read as 1536 here but as 393216 through U32.
uint32_t B32(const std::vector<uint8_t>& f, uint32_t o) {
  return uint32_t(f[o]) << 24 | uint32_t(f[o + 1]) << 16 | uint32_t(f[o + 2]) << 8 | uint32_t(f[o + 3]);
}
// Stands for "no sibling" in a page's links, and is also the full record mask of a leaf whose
// record numbers take 32 bits.
constexpr uint32_t kNone = 0xFFFFFFFF;

// One key of a tree in its full, uncompressed length. In the directory tree the record field holds
// the offset of a tag's header instead of a record number.
struct Entry {
  std::string key;
  uint32_t record;
};

// Without collation only the shorter length is compared, so keys where one begins the other count
// as equal. Keys out of one tree all have the same length, which makes that case moot for them.
int KeyCompare(const std::string& a, const std::string& b, bool collated) {
  if (collated) return CollateCompare(a, b);
  int c = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}
// A strict order: the record number decides between equal keys, and an entry is not before itself.
// Walk therefore also rejects the same key and record stored twice.
bool Before(const Entry& a, const Entry& b, bool collated) {
  int c = KeyCompare(a.key, b.key, collated);
  return c < 0 || (c == 0 && a.record < b.record);
}

// What a walk collects. Node appends to it and Walk resets only the depth, so a walk needs a fresh
// Tree: pages left from an earlier one would count as used twice.
struct Tree {
  std::vector<Entry> entries;  // in order
  std::set<uint32_t> pages;
  std::vector<uint32_t> leaves;  // in order
  std::vector<uint8_t> widths;   // r of each leaf
  // Levels below the root, 0 when the root is itself a leaf.
  int depth = 0;
};

// Takes a copy of the whole bag when constructed; changes made to the file later need a new
// reader. Key length, collation and pad are set anew by each Walk, so one reader can go through
// the directory and then the tags.
class BagReader {
 public:
  explicit BagReader(const char* name) : f_(Bytes(name)) {}
  const std::vector<uint8_t>& file() const { return f_; }

  // The directory: name -> header offset, in name order.
  std::vector<std::pair<std::string, uint32_t>> Tags() {
    // The directory is a tree like any other, with blank-padded names of 10 bytes as keys; its
    // root offset is the first number in the file. When it is unsound the list comes back empty
    // and the reason is in why.
    Tree t;
    std::vector<std::pair<std::string, uint32_t>> out;
    if (!Walk(U32(f_, 0), 10, true, &t)) return out;
    for (const Entry& e : t.entries) {
      std::string name = e.key;
      while (!name.empty() && name.back() == ' ') name.pop_back();
      out.emplace_back(name, e.record);
    }
    return out;
  }

  // Walks and checks a tree; false (with the reason in why) when unsound.
  bool Walk(uint32_t root, uint16_t k, bool collated, Tree* t) {
    k_ = k;
    collated_ = collated;
    // The byte that a leaf's trailing count stands for. It has to agree with how the key was
    // compressed, or the rebuilt keys come out wrong.
    pad_ = collated ? ' ' : 0;
    levels_.clear();
    // No leaf seen yet. The first leaf that Node reaches sets the depth, and all the others must
    // then match it.
    t->depth = -1;
    Entry top;
    if (!Node(root, 0, true, t, &top)) return false;
    // Comparing neighbours over the whole list also checks the order from one leaf to the next,
    // which no single page shows.
    for (size_t i = 1; i < t->entries.size(); ++i) {
      if (!Before(t->entries[i - 1], t->entries[i], collated)) return Fail("keys out of order");
    }
    // Node goes down the tree from left to right, so each level lists its pages in key order. For
    // pages A, B, C the left links must be none, A, B and the right links B, C, none.
    for (auto& level : levels_) {
      for (size_t i = 0; i < level.size(); ++i) {
        uint32_t left = U32(f_, level[i] + 4), right = U32(f_, level[i] + 8);
        if (left != (i == 0 ? kNone : level[i - 1])) return Fail("left link");
        if (right != (i + 1 == level.size() ? kNone : level[i + 1])) return Fail("right link");
      }
    }
    return true;
  }

  // Free pages, in list order; empty with why set when the list is unsound.
  std::vector<uint32_t> FreeList() {
    std::vector<uint32_t> out;
    std::set<uint32_t> seen;
    // The list starts at byte 4 of the file, each free page holds the next offset at its own byte
    // 4, and 0 ends it. A page met a second time is a loop and stops the walk.
    for (uint32_t p = U32(f_, 4); p != 0; p = U32(f_, p + 4)) {
      if (p % 512 != 0 || p + 512 > f_.size() || !seen.insert(p).second) {
        Fail("free list");
        return {};
      }
      out.push_back(p);
    }
    return out;
  }

  // Holds the latest failure. A walk that succeeds does not clear it.
  std::string why;

 private:
  // Returns false so that a check can record its reason and leave in one statement.
  bool Fail(const char* what) {
    why = what;
    return false;
  }

  // Checks one page and everything below it, adding leaf entries to the tree in key order. On
  // success greatest holds the page's last entry, which the caller compares with its own entry for
  // this page; an empty root leaf leaves it as it was.
  bool Node(uint32_t page, int depth, bool root, Tree* t, Entry* greatest) {
    // Pages are 512 bytes, and the first two belong to the bag's header, so a tree page cannot
    // start below 1024.
    if (page % 512 != 0 || page < 1024 || page + 512 > f_.size()) return Fail("page outside the file");
    // Besides finding a page shared by two parents, this ends the recursion when a child offset
    // leads back to a page above it.
    if (!t->pages.insert(page).second) return Fail("page used twice");
    if (levels_.size() <= size_t(depth)) levels_.resize(depth + 1);
    levels_[depth].push_back(page);
    // Bit 1 of the attribute marks the root and bit 2 a leaf, so a tree of a single page carries
    // 3.
    const uint16_t attr = U16(f_, page), count = U16(f_, page + 2);
    if (((attr & 1) != 0) != root) return Fail("root bit");
    if (attr & 2) {
      if (t->depth >= 0 && t->depth != depth) return Fail("leaves at different depths");
      t->depth = depth;
      t->leaves.push_back(page);
      // The bits that an entry gives to the record number, to the count of bytes shared with the
      // key before, and to the count of trailing pads, then the entry's size in bytes. Widths of
      // 16, 4 and 4 make 24 bits, so 3 bytes.
      const uint8_t r = f_[page + 20], d = f_[page + 21], tb = f_[page + 22], b = f_[page + 23];
      if ((r + d + tb) % 8 != 0 || b != (r + d + tb) / 8) return Fail("widths");
      // The mask must have exactly r low bits set, 0xFFFF for 16. A width of 32 is handled apart
      // because shifting a 32-bit value by 32 is undefined.
      if (U32(f_, page + 14) != (r >= 32 ? kNone : (1u << r) - 1)) return Fail("record mask");
      if (f_[page + 18] != (1u << d) - 1 || f_[page + 19] != (1u << tb) - 1) return Fail("count masks");
      t->widths.push_back(r);
      // The key carries over from entry to entry, since each is stored as its difference from the
      // one before. The first entry must share nothing, so this starting value never shows in a
      // result.
      std::string key(k_, char(pad_));
      uint32_t tail_end = page + 512, used = 0;
      for (uint16_t i = 0; i < count; ++i) {
        uint64_t v = 0;
        // Entries are little-endian, with the record number in the lowest bits, the shared count
        // above it and the trailing count on top. With widths 12, 2 and 2 the bytes 05 10 give
        // 0x1005: record 5, one shared byte, no trailing pads.
        for (int j = b - 1; j >= 0; --j) v = v << 8 | f_[page + 24 + i * b + j];
        uint32_t record = uint32_t(v & ((uint64_t(1) << r) - 1));
        uint32_t dup = uint32_t(v >> r) & ((1u << d) - 1);
        uint32_t trail = uint32_t(v >> (r + d)) & ((1u << tb) - 1);
        if (dup + trail > k_ || (i == 0 && dup != 0)) return Fail("counts");
        uint32_t tail = k_ - dup - trail;
        // Tails are stacked downwards from the end of the page while entries grow upwards from
        // byte 24, so the two must not meet.
        tail_end -= tail;
        used += b + tail;
        if (tail_end < page + 24 + count * b) return Fail("tails overlap entries");
        // Shared start, stored tail, then pads. After "AB" in a 10-byte key, an entry with 2
        // shared, 7 trailing and the tail "C" gives "ABC" and seven blanks.
        key = key.substr(0, dup) + std::string(f_.begin() + tail_end, f_.begin() + tail_end + tail) +
              std::string(trail, char(pad_));
        // A stored tail that ends in a pad under a trailing count of 0 means the key was not
        // compressed as far as the format allows.
        if (tail > 0 && trail == 0 && key.back() == char(pad_) && tb > 0) return Fail("pad left in a tail");
        t->entries.push_back({key, record});
        *greatest = {key, record};
      }
      // A leaf has 512 - 24 = 488 bytes for entries and tails. The page keeps its own count of
      // what is left, which must equal the sum worked out here.
      if (U16(f_, page + 12) != 488 - used) return Fail("free bytes");
      // A tag without keys is one empty root leaf; elsewhere an empty leaf should have been taken
      // out of the tree.
      if (count == 0 && !root) return Fail("empty leaf below the root");
      return true;
    }
    // After 12 header bytes each entry takes the key, 4 bytes of record number and 4 of child
    // offset. Keys of 240 bytes allow two entries, 12 + 2 * 248 = 508; keys of 10 bytes allow 27.
    if (count == 0 || 12 + count * (k_ + 8u) > 512) return Fail("inner count");
    for (uint16_t i = 0; i < count; ++i) {
      uint32_t e = page + 12 + i * (k_ + 8u);
      Entry entry{std::string(f_.begin() + e, f_.begin() + e + k_), B32(f_, e + k_)};
      Entry child_max;
      if (!Node(B32(f_, e + k_ + 4), depth + 1, false, t, &child_max)) return false;
      // Key and record must both match, for among equal keys only the record number tells which
      // child an entry belongs to.
      if (child_max.key != entry.key || child_max.record != entry.record) return Fail("inner entry");
      *greatest = entry;
    }
    return true;
  }

  std::vector<uint8_t> f_;
  // The pages of each depth from left to right, filled by Node and compared with the sibling links
  // at the end of Walk.
  std::vector<std::vector<uint32_t>> levels_;
  uint16_t k_ = 10;
  bool collated_ = true;
  uint8_t pad_ = ' ';
};

// Every tag of the bag sound, no page both used and free, and the pages of
// the trees, the free list and the headers cover the file.
void CheckBag(const char* name, bool whole = true) {
  BagReader bag(name);
  // The smallest bag has two header pages and one directory leaf.
  REQUIRE(bag.file().size() >= 1536);
  CHECK(bag.file().size() % 1024 == 0);
  std::set<uint32_t> used;
  Tree dir;
  REQUIRE_MESSAGE(bag.Walk(U32(bag.file(), 0), 10, true, &dir), bag.why);
  used.insert(dir.pages.begin(), dir.pages.end());
  // The bag's own header fills two pages, and so does each tag's header below.
  used.insert({0, 512});
  for (auto& [tag, header] : bag.Tags()) {
    CAPTURE(tag);
    Tree t;
    const uint16_t k = U16(bag.file(), header + 12);
    const bool collated = true;  // the pad byte tells: numbers end in 00h tails
    (void)collated;
    used.insert({header, header + 512});
    // Keys of 8 bytes may be numbers, which sort as plain bytes and are padded with 00h, so they
    // are first read that way.
    bool ok = bag.Walk(U32(bag.file(), header), k, k != 8, &t);
    if (!ok && k == 8) ok = bag.Walk(U32(bag.file(), header), k, true, &t);
    REQUIRE_MESSAGE(ok, bag.why);
    // A failed insert means that the page already belongs to a header, the directory or another
    // tag.
    for (uint32_t p : t.pages) CHECK(used.insert(p).second);
  }
  std::vector<uint32_t> free_pages = bag.FreeList();
  REQUIRE_MESSAGE(bag.why.empty(), bag.why);
  for (uint32_t p : free_pages) CHECK(used.insert(p).second);
  // With no page counted twice, the sum shows that none is lost either. A bag with two tags of one
  // leaf each can have 10 pages: 2 of header, 1 of directory, 2 headers of 2, 2 leaves and 1 free,
  // so 5120 bytes.
  if (whole) CHECK(used.size() * 512 == bag.file().size());
}

// The keys of one tag, read from the file.
std::vector<Entry> TagKeys(const char* bag_name, const char* tag, Tree* tree = nullptr) {
  BagReader bag(bag_name);
  for (auto& [name, header] : bag.Tags()) {
    if (name != tag) continue;
    Tree t;
    const uint16_t k = U16(bag.file(), header + 12);
    const bool numeric = k == 8 && bag.file()[header + 1024] == 0;
    (void)numeric;
    if (!bag.Walk(U32(bag.file(), header), k, true, &t)) {
      // The failed walk has left pages and entries in t, so the second reading starts with an
      // empty tree.
      Tree b2;
      REQUIRE_MESSAGE(bag.Walk(U32(bag.file(), header), k, false, &b2), bag.why);
      t = b2;
    }
    if (tree != nullptr) *tree = t;
    return t.entries;
  }
  FAIL("no such tag");
  return {};
}

// --- one DBFCDX area ------------------------------------------------------------------------
class Table : public test::DriverArea {
 public:
  Table()
      : DriverArea({{"DBF", RddType::kListed}, {"FXDBF", RddType::kHidden}, {"DBFCDX", RddType::kListed}},
                   201, true) {
    // The area has to carry the same number as its entry in the work-area table. The base class
    // was told that the area is listed, so its destructor clears the entry between the close and
    // the release.
    area_->area = 201;
    WorkAreaTableSet(201, area_);
  }
  // Runs before the base destructor closes the bag, so that Bytes does not go on to use a handle
  // that is no longer open.
  ~Table() { g_open_bag = kNoHandle; }
  // Only the first letter of the type counts, and anything but C, N or D makes a logical field.
  // KEY is field 0 and OTHER field 1, the numbers that the Put calls use.
  void Create(const char* file, const char* type, uint16_t length) {
    FieldDef fields[] = {{"KEY", 0, 0, length, 0}, {"OTHER", FieldType::kNumeric, 0, 6, 0}};
    fields[0].type = type[0] == 'C'   ? FieldType::kCharacter
                     : type[0] == 'N' ? FieldType::kNumeric
                     : type[0] == 'D' ? FieldType::kDate
                                      : FieldType::kLogical;
    REQUIRE(DriverArea::Create(file, fields) == 0);
  }
  // Leaves g_open_bag as it is, so after a close and reopen Show must run before the bag is read
  // again.
  uint16_t Close() { return table_->Close(area_); }
  uint16_t AddBag(const char* name) {
    TempItem bag;
    StringNew(bag.get(), name);
    OrderInfoArgs args{bag.get(), nullptr, nullptr};
    return table_->OrdListAdd(area_, &args);
  }
  // A FOR text or descending order is not an argument: the caller puts it into g_cdx_condition
  // before the call. The additive flag set here lets a second tag join the bag that holds the
  // first.
  uint16_t CreateTag(const char* tag, const char* key, bool unique = false, const char* bag = nullptr) {
    TempItem text;
    StringNew(text.get(), key);
    OrderCreateInfo info{nullptr, bag, tag, unique ? 1 : 0, nullptr, text.get()};
    g_cdx_condition.additive = 1;
    return table_->OrdCreate(area_, &info);
  }
  void Focus(const char* tag) {
    TempItem order;
    StringNew(order.get(), tag);
    OrderInfoArgs args{nullptr, order.get(), nullptr};
    REQUIRE(table_->OrdSetFocus(area_, &args) == 0);
  }
  void PutText(std::string_view text) {
    TempItem item;
    StringNew(item.get(), text);
    REQUIRE(Put(0, *item.get()) == 0);
  }
  void PutNumber(uint16_t field, int32_t n) {
    Item v{};
    v.SetInt(n);
    REQUIRE(Put(field, v) == 0);
  }
  uint32_t RecNo() { return AsDbf(area_)->record_no; }
  // Flushes and lets the reader see the first bag.
  void Show() {
    // The flush comes first because the reader looks at the file, not at what the driver still
    // holds in memory.
    REQUIRE(table_->Flush(area_) == 0);
    g_open_bag = AsDbf(area_)->order_count > 0 ? CdxBag(area_, 1)->file : kNoHandle;
  }
  bool Eof() { return area_->eof != 0; }
};

// Results are ignored, as the files need not exist. Tests call this at their start, so a test that
// was cut short does not disturb the next run.
void Remove(const char* stem) {
  for (const char* ext : {".dbf", ".fpt", ".cdx"}) (void)FileDelete((std::string(stem) + ext).c_str());
}

// --- keys for the workloads ------------------------------------------------------------------
// Text from a few letters, accented ones and Ñ among them, so that equal
// and nearly equal keys abound.
std::string RandomText(std::mt19937& rng, uint16_t length) {
  static const auto kLetters = "ANÑOañáoZ "_l1;
  // The length may be 0, so blank keys turn up as well; with a field of 1 byte about half the
  // texts are empty.
  std::uniform_int_distribution<int> len(0, length), pick(0, int(kLetters.view().size()) - 1);
  std::string s;
  int n = len(rng);
  for (int i = 0; i < n; ++i) s += kLetters.view()[pick(rng)];
  return s;
}

// For a character tag the length is both the field's width and the key's; a number's key is 8
// bytes whatever the width. The prefix must not exceed the length, since the random part fills the
// difference.
struct Config {
  const char* what;
  char type;
  uint16_t length;
  bool unique;
  bool descending;
  const char* for_text;
  uint32_t records;
  uint32_t operations;
  int depth;        // the tree reaches at least this many levels below the root
  uint16_t prefix;  // leading bytes that every key shares
};

// The model: each record's key bytes (K), "" when the record is not in the tag.
std::string ModelKey(const Config& c, const std::string& text, int32_t number, int32_t other) {
  // The condition is written out here rather than taken from for_text, so a configuration with
  // another FOR text would need its own test. An OTHER of 3 leaves the record out, 4 keeps it in.
  if (c.for_text != nullptr && other % 3 == 0) return "";
  if (c.type == 'C') {
    std::string k = text.substr(0, c.length);
    // Padding to the full length also keeps an empty text apart from "", which means that the
    // record is not in the tag.
    k.resize(c.length, ' ');
    return k;
  }
  uint8_t bytes[8];
  // The model takes the driver's own conversion, so these workloads don't prove the byte order of
  // numbers; the test of number keys does.
  CdxNumberKey(bytes, double(number));
  return std::string(reinterpret_cast<char*>(bytes), 8);
}

}  // namespace

TEST_CASE("seeded workloads keep every tag sound and equal to the table's keys") {
  const Config configs[] = {
      {"10-byte names, many duplicates", 'C', 10, false, false, nullptr, 600, 700, 1, 0},
      {"1-byte keys", 'C', 1, false, false, nullptr, 300, 400, 1, 0},
      {"240-byte keys", 'C', 240, false, false, nullptr, 120, 250, 3, 0},
      {"numbers, descending", 'N', 6, false, true, nullptr, 500, 500, 1, 0},
      {"a FOR condition, emptied and refilled", 'C', 12, false, false, "OTHER % 3 != 0", 300, 600, 1, 0},
      {"unique names", 'C', 4, true, false, nullptr, 400, 400, 1, 0},
      {"240-byte keys with long shared beginnings", 'C', 240, false, false, nullptr, 400, 600, 1, 200},
  };
  for (const Config& c : configs) {
    std::string what = c.what;
    CAPTURE(what);
    Remove("cdx_model");
    // A fixed seed per key length repeats the same operations on every run, so a failure can be
    // reproduced.
    std::mt19937 rng(20261229u + c.length);
    std::vector<std::string> texts;
    std::vector<int32_t> numbers, others;
    Table t;
    t.Create("cdx_model", c.type == 'C' ? "C" : "N", c.length);
    // Writes a record with random values and mirrors them in the three vectors, where record n
    // stands at index n - 1. With fresh set it appends, and rec must then be one past the last
    // record.
    auto set_record = [&](uint32_t rec, bool fresh) {
      std::string text = std::string(c.prefix, 'P') + RandomText(rng, uint16_t(c.length - c.prefix));
      int32_t number = int32_t(rng() % 2000) - 1000;
      int32_t other = int32_t(rng() % 1000);
      if (fresh) {
        t.Append();
      } else {
        t.GoTo(rec);
      }
      if (c.type == 'C') {
        t.PutText(text);
      } else {
        t.PutNumber(0, number);
      }
      t.PutNumber(1, other);
      if (fresh) {
        texts.push_back(text);
        numbers.push_back(number);
        others.push_back(other);
      } else {
        texts[rec - 1] = text;
        numbers[rec - 1] = number;
        others[rec - 1] = other;
      }
    };
    for (uint32_t i = 0; i < c.records; ++i) set_record(i + 1, true);
    if (c.for_text != nullptr) {
      g_cdx_condition.for_text = static_cast<char*>(MemAlloc(strlen(c.for_text) + 1));
      std::strcpy(g_cdx_condition.for_text, c.for_text);
      g_cdx_condition.given = 1;
    }
    g_cdx_condition.descend = c.descending;
    REQUIRE(t.CreateTag("KEYS", "KEY", c.unique) == 0);
    // A unique tag keeps the lowest record of each key; the others every key.
    auto expected = [&]() {
      std::vector<Entry> m;
      // Gives every record that meets the condition, for a unique tag too; the check reduces the
      // list to distinct keys itself.
      for (size_t i = 0; i < texts.size(); ++i) {
        std::string k = ModelKey(c, texts[i], numbers[i], others[i]);
        if (!k.empty()) m.push_back({k, uint32_t(i + 1)});
      }
      std::stable_sort(m.begin(), m.end(),
                       [&](const Entry& x, const Entry& y) { return Before(x, y, c.type == 'C'); });
      return m;
    };
    int depth = 0;
    auto check = [&](bool built) {
      t.Show();
      Tree tree;
      std::vector<Entry> got = TagKeys("cdx_model.cdx", "KEYS", &tree);
      // Remembers the deepest tree over all checks, because a tree may become lower again before
      // the end.
      depth = std::max(depth, tree.depth);
      if (!c.unique) {
        std::vector<Entry> want = expected();
        REQUIRE(got.size() == want.size());
        for (size_t i = 0; i < got.size(); ++i) {
          CAPTURE(i);
          CHECK(got[i].key == want[i].key);
          CHECK(got[i].record == want[i].record);
        }
      } else {
        std::vector<Entry> want = expected();
        size_t distinct = 0;  // keys that the collation tells apart
        for (size_t i = 0; i < want.size(); ++i)
          distinct += i == 0 || CollateCompare(want[i - 1].key, want[i].key) != 0;
        // The number of keys is compared only just after a build. After edits a unique tag is held
        // to ascending keys and to entries that agree with their records.
        if (built) CHECK(got.size() == distinct);
        for (size_t i = 1; i < got.size(); ++i) CHECK(CollateCompare(got[i - 1].key, got[i].key) < 0);
        for (const Entry& e : got) {
          REQUIRE(e.record >= 1);
          REQUIRE(e.record <= texts.size());
          // The number is passed as 0, so this comparison suits character keys only.
          CHECK(ModelKey(c, texts[e.record - 1], 0, others[e.record - 1]) == e.key);
        }
      }
      CheckBag("cdx_model.cdx");
    };
    check(true);
    for (uint32_t op = 0; op < c.operations; ++op) {
      // Six operations in ten rewrite a record and two append one. The rest skip through the
      // order, except that an 8 falling on a multiple of 50 closes and reopens the table.
      uint32_t what = rng() % 10;
      if (what < 6) {
        set_record(1 + rng() % uint32_t(texts.size()), false);
      } else if (what < 8) {
        set_record(uint32_t(texts.size() + 1), true);
      } else if (what == 8 && op % 50 == 0) {
        REQUIRE(t.Close() == 0);
        REQUIRE(t.Open("cdx_model") == 0);
        REQUIRE(t.AddBag("cdx_model") == 0);
      } else {
        // skip from a random record and compare with the model's order
        if (c.unique) continue;
        std::vector<Entry> want = expected();
        if (want.empty()) continue;
        size_t at = rng() % want.size();
        t.GoTo(want[at].record);
        int32_t steps = int32_t(rng() % 5) - 2;
        REQUIRE(t.table_->Skip(t.area_, steps) == 0);
        // A descending tag walks the ascending model backwards: from position 5 a skip of 2 ends
        // at 7 in an ascending tag and at 3 in a descending one.
        int64_t target = c.descending ? int64_t(at) - steps : int64_t(at) + steps;
        if (target >= 0 && target < int64_t(want.size())) {
          CHECK(t.RecNo() == want[size_t(target)].record);
        } else if ((target >= int64_t(want.size())) != c.descending) {
          // Only running off the far end in the tag's own direction must give end of file, which
          // for a descending tag is a target below 0. Skips past the beginning are not compared.
          CHECK(t.Eof());
        }
      }
      if (op % 100 == 99) check(false);
    }
    if (c.for_text != nullptr) {
      // every record out of the tag, then back in
      for (uint32_t r = 1; r <= texts.size(); ++r) {
        t.GoTo(r);
        // 3 is divisible by 3, so each write takes its record out of the conditional tag until the
        // tree is empty.
        t.PutNumber(1, 3);
        others[r - 1] = 3;
      }
      check(false);
      CHECK(TagKeys("cdx_model.cdx", "KEYS").empty());
      // OTHER is random again, so about a third of the records stay out and the rest fill the
      // emptied tree.
      for (uint32_t r = 1; r <= texts.size(); ++r) set_record(r, false);
    }
    check(false);
    REQUIRE(t.table_->OrdListRebuild(t.area_) == 0);
    check(true);
    CHECK(depth >= c.depth);
  }
}

TEST_CASE("record numbers past the leaf's width widen it a byte at a time") {
  Remove("cdx_wide");
  Table t;
  t.Create("cdx_wide", "C", 2);
  REQUIRE(t.CreateTag("TWO", "KEY") == 0);
  Tree tree;
  t.Show();
  (void)TagKeys("cdx_wide.cdx", "TWO", &tree);
  REQUIRE(tree.widths.size() == 1);
  CHECK(tree.widths[0] == 12);  // K = 2 on an empty table: 12 + 2 + 2 bits
  // 12 bits hold record numbers up to 4095, so 4200 records force wider entries. One more byte
  // makes 20 + 2 + 2 bits.
  for (uint32_t i = 1; i <= 4200; ++i) {
    t.Append();
    // The remainders by 7 and by 5 combine to 35 different keys of 120 records each, so many
    // leaves hold long runs of equal keys.
    char text[3] = {char('A' + i % 7), char('a' + i % 5), 0};
    t.PutText(text);
  }
  t.Show();
  std::vector<Entry> keys = TagKeys("cdx_wide.cdx", "TWO", &tree);
  CHECK(keys.size() == 4200);
  CHECK(std::find(tree.widths.begin(), tree.widths.end(), 20) != tree.widths.end());
  for (const Entry& e : keys) {
    char text[3] = {char('A' + e.record % 7), char('a' + e.record % 5), 0};
    CHECK(e.key == text);
  }
  CheckBag("cdx_wide.cdx");
}

TEST_CASE("small bags: the new bag, an empty tag, a second tag and a key's compression, byte for byte") {
  Remove("cdx_small");
  Table t;
  t.Create("cdx_small", "C", 10);
  REQUIRE(t.CreateTag("EMPTY", "KEY") == 0);
  t.Show();
  std::vector<uint8_t> f = Bytes("cdx_small.cdx");
  // 1024 bytes of bag header, a directory leaf at 1024, the tag's header at 1536 and its empty
  // leaf at 2560.
  REQUIRE(f.size() == 3072);
  CHECK(U32(f, 0) == 1024);
  CHECK(U16(f, 12) == 10);
  CHECK(f[14] == 0xE0);
  CHECK((U16(f, 504) == 1 && U16(f, 506) == 1 && U16(f, 510) == 1));
  CHECK(std::all_of(f.begin() + 512, f.begin() + 1024, [](uint8_t b) { return b == 0; }));
  // the directory's root leaf holds EMPTY -> 1536
  CHECK(U16(f, 1024) == 3);
  CHECK(U16(f, 1026) == 1);
  CHECK((U32(f, 1028) == kNone && U32(f, 1032) == kNone));
  // Counts for a 10-byte key go up to 10 and need 4 bits each, hence masks of 15. With 16 bits for
  // the record number an entry takes 3 bytes.
  CHECK((U32(f, 1038) == 0xFFFF && f[1042] == 15 && f[1043] == 15));
  CHECK((f[1044] == 16 && f[1045] == 4 && f[1046] == 4 && f[1047] == 3));
  BagReader reader("cdx_small.cdx");
  auto tags = reader.Tags();
  REQUIRE(tags.size() == 1);
  CHECK(tags[0] == std::make_pair(std::string("EMPTY"), 1536u));
  CHECK(U32(f, 1536) == 2560);
  CHECK(f[1536 + 14] == 0x60);
  CHECK(U16(f, 2560) == 3);
  CHECK(U16(f, 2562) == 0);
  CHECK(U16(f, 2560 + 12) == 488);
  CHECK(std::string(reinterpret_cast<const char*>(&f[2048])) == "KEY");

  // A second tag with a FOR condition: header at 3072, first page at 4096,
  // the file padded to 5120 with 4608 on the free list.
  t.Append();
  t.PutText("AB");
  t.Append();
  t.PutText("ABC");
  g_cdx_condition.for_text = static_cast<char*>(MemAlloc(4));
  std::strcpy(g_cdx_condition.for_text, ".T.");
  g_cdx_condition.given = 1;
  REQUIRE(t.CreateTag("KEYS", "KEY") == 0);
  t.Show();
  f = Bytes("cdx_small.cdx");
  REQUIRE(f.size() == 5120);
  CHECK(U32(f, 3072) == 4096);
  CHECK(f[3072 + 14] == 0x68);
  CHECK((U16(f, 3072 + 504) == 4 && U16(f, 3072 + 506) == 4 && U16(f, 3072 + 510) == 4));
  // The FOR text follows the key text directly, each ended by a zero byte, in the second page of
  // the tag's header.
  CHECK(std::memcmp(&f[3584], "KEY\0.T.\0", 8) == 0);
  CHECK(U32(f, 4) == 4608);
  // "AB" then "ABC": tail 2 with 8 trailing blanks, then dup 2, trail 7, tail 1
  const uint32_t leaf = 4096;
  CHECK(U16(f, leaf + 2) == 2);
  const uint8_t b = f[leaf + 23], r = f[leaf + 20], d = f[leaf + 21];
  auto entry = [&](int i) {
    uint64_t v = 0;
    for (int j = b - 1; j >= 0; --j) v = v << 8 | f[leaf + 24 + i * b + j];
    return v;
  };
  CHECK((entry(0) & ((1u << r) - 1)) == 1);
  CHECK(((entry(0) >> r) & ((1u << d) - 1)) == 0);
  // The trailing count has the topmost bits, so the shift alone isolates it.
  CHECK((entry(0) >> (r + d)) == 8);
  CHECK(((entry(1) >> r) & ((1u << d) - 1)) == 2);
  CHECK((entry(1) >> (r + d)) == 7);
  // The first key's tail ends the page and the next one lies just before it.
  CHECK(std::memcmp(&f[leaf + 510], "AB", 2) == 0);
  CHECK(f[leaf + 509] == 'C');
  CHECK(U16(f, leaf + 12) == 488 - (b + 2) - (b + 1));
  CheckBag("cdx_small.cdx");
}

TEST_CASE("number keys sort by value as bytes; a logical key is one letter") {
  uint8_t minus[8], zero[8], plus[8];
  CdxNumberKey(minus, -1);
  CdxNumberKey(zero, 0);
  CdxNumberKey(plus, 1);
  CHECK(std::memcmp(minus, zero, 8) < 0);
  CHECK(std::memcmp(zero, plus, 8) < 0);
  // Zero starts with 80h followed by zeros, so a negative key can sort below it only with a
  // smaller first byte.
  CHECK(zero[0] == 0x80);
  CHECK(std::all_of(zero + 1, zero + 8, [](uint8_t v) { return v == 0; }));
  Item yes{};
  yes.SetLogical(true);
  uint8_t key[1];
  CHECK(CdxKeyFromItem(key, &yes, 1) == 1);
  CHECK(key[0] == 'T');
}

TEST_CASE("a failing bag write is error 1011, never success, and a rebuild then gives a sound index") {
  // Each round starts from a new table and lets exactly one write fail, a later one each time, so
  // that the error is tried at many points of the update.
  for (uint32_t fail_at = 1; fail_at <= 40; ++fail_at) {
    CAPTURE(fail_at);
    Remove("cdx_fault");
    Table t;
    t.Create("cdx_fault", "C", 10);
    for (int i = 0; i < 150; ++i) {
      t.Append();
      t.PutText(std::string(1, char('A' + i % 26)) + std::to_string(i));
    }
    REQUIRE(t.CreateTag("KEYS", "KEY") == 0);
    // Static, so that the hook can reach them without a capture. They outlive a round and are
    // therefore reset in each.
    static uint32_t writes, failing;
    writes = 0;
    failing = fail_at;
    std::string last;
    uint16_t worst = 0;
    {
      KeepErrors errors;
      platform::SetWriteFaultHook(
          [](platform::FileHandle, uint32_t n) -> uint32_t { return ++writes == failing ? 0 : n; });
      for (int i = 0; i < 40 && worst == 0; ++i) {
        // Changes records 1, 4, 7 and so on to keys that sort last; going to record 1 afterwards
        // makes the driver write the change. The loop stops at the first error.
        t.GoTo(uint32_t(1 + i * 3));
        t.PutText("Z" + std::to_string(i));
        worst = t.table_->GoToRecord(t.area_, 1);
      }
      // If no move has failed, the failing write may still come when the buffers are flushed.
      if (worst == 0) worst = t.table_->Flush(t.area_);
      // Removed before the rebuild below, which needs its writes to succeed.
      platform::SetWriteFaultHook(nullptr);
      last = KeepErrors::Last();
    }
    CHECK(writes >= fail_at);  // the workload reaches every failing write
    if (writes >= fail_at) {
      CHECK(worst != 0);
      // The hook counts writes to every file, so either the index driver or the table driver
      // beneath it may report the error.
      CHECK((last.rfind("DBFCDX 24 1011 ", 0) == 0 || last.rfind("FXDBF 24 1011 ", 0) == 0));
    }
    REQUIRE(t.table_->OrdListRebuild(t.area_) == 0);
    t.Show();
    CheckBag("cdx_fault.cdx");
  }
}

TEST_CASE("a shared bag is never changed without its lock: a refused lock leaves the record hot") {
  Remove("cdx_lock");
  {
    Table t;
    t.Create("cdx_lock", "C", 10);
    t.Append();
    t.PutText("before");
    REQUIRE(t.CreateTag("KEYS", "KEY") == 0);
  }
  Table t;
  REQUIRE(t.Open("cdx_lock", true) == 0);
  REQUIRE(t.AddBag("cdx_lock") == 0);
  t.GoTo(1);
  LockInfo lock{1, LockKind::kRecordOnly, 0};
  REQUIRE(t.table_->Lock(t.area_, &lock) == 0);
  t.PutText("after");
  // Taken after the new text is put: the bag must not change before the record goes cold, nor when
  // that is refused.
  std::vector<uint8_t> before = Bytes("cdx_lock.cdx");
  FHANDLE other = FileOpen("cdx_lock.cdx", FileOpenMode::kReadWrite);
  REQUIRE(other != kNoHandle);
  // A second handle holds the byte that the driver locks for a bag, as another user of the file
  // would.
  REQUIRE(FileLock(other, kCdxLockOffset, 1, 0) != 0);
  uint16_t status = 0;
  std::string last;
  {
    KeepErrors errors;
    status = t.table_->GoCold(t.area_);
    last = KeepErrors::Last();
  }
  CHECK(status != 0);
  CHECK(last.rfind("DBFCDX 41 103", 0) == 0);
  // The record is still marked as changed, so the new text is not lost and the same call can
  // succeed once the lock is free.
  CHECK(AsDbf(t.area_)->hot == 1);
  CHECK(Bytes("cdx_lock.cdx") == before);
  (void)FileLock(other, kCdxLockOffset, 1, 1);
  (void)FileClose(other);
  REQUIRE(t.table_->GoCold(t.area_) == 0);
  std::vector<Entry> keys = TagKeys("cdx_lock.cdx", "KEYS");
  // One key, not two: the old one was removed when the new one went in.
  REQUIRE(keys.size() == 1);
  CHECK(keys[0].key == "after     ");
}

TEST_CASE("a unique build that drops the last keys of the sort still ends its leaf chain soundly") {
  Remove("cdx_unique");
  Table t;
  t.Create("cdx_unique", "C", 10);
  // 300 distinct keys fill several leaves; 200 copies of the greatest key follow
  for (int i = 0; i < 500; ++i) {
    t.Append();
    char text[11];
    // Records 300 to 500 all hold K00299, so the build meets 200 keys to drop after the last one
    // it keeps.
    std::snprintf(text, sizeof text, "K%05d", i < 300 ? i : 299);
    t.PutText(text);
  }
  REQUIRE(t.CreateTag("ONCE", "KEY", true) == 0);
  t.Show();
  Tree tree;
  std::vector<Entry> keys = TagKeys("cdx_unique.cdx", "ONCE", &tree);
  REQUIRE(keys.size() == 300);
  // Of the equal keys the lowest record stays, here 300.
  CHECK(keys.back().record == 300);
  CHECK(tree.depth >= 1);
  CheckBag("cdx_unique.cdx");
}

TEST_CASE("a damaged bag is error 1012 at the open, and leaves no bag open") {
  Remove("cdx_damaged");
  {
    Table t;
    t.Create("cdx_damaged", "C", 10);
    for (int i = 0; i < 300; ++i) {
      t.Append();
      // 7919 has no factor in common with 1000, so the 300 keys are all different and come in
      // scattered order.
      t.PutText("N" + std::to_string(i * 7919 % 1000));
    }
    REQUIRE(t.CreateTag("KEYS", "KEY") == 0);
  }
  const std::vector<uint8_t> sound = Bytes("cdx_damaged.cdx");
  const uint32_t header = 1536;
  // The bytes to write over a sound bag at a file offset. A tag's header has its root offset at 0,
  // its key length at 12 and its expression text 512 bytes on; a root of 1 fails because pages
  // start at multiples of 512.
  struct Case {
    const char* what;
    uint32_t at;
    std::vector<uint8_t> bytes;
  };
  std::vector<uint8_t> long_text(300, 'A');
  long_text.push_back(0);
  const Case cases[] = {
      {"a key length of 0", header + 12, {0, 0}},
      {"a key length above 240", header + 12, {241, 0}},
      {"a root that is no page", header, {1, 0, 0, 0}},
      {"an expression that does not compile", header + 512, {'K', 'E', 'Y', '+', ')', 0}},
      {"an expression of an unusable type", header + 512, {'{', '1', '}', 0}},
      {"an expression longer than the compiler takes", header + 512, long_text},
      {"a directory entry past the file", 1024 + 24, {0xFF, 0xFF, 0xFF}},
  };
  for (const Case& c : cases) {
    std::string what = c.what;
    CAPTURE(what);
    {
      FHANDLE h = FileOpen("cdx_damaged.cdx", FileOpenMode::kReadWrite);
      REQUIRE(h != kNoHandle);
      REQUIRE(FileSeek(h, 0, 0) == 0);
      // Puts the sound bag back whole before each case, so that the damage of one does not carry
      // over. The damage overwrites bytes in place and leaves the file's size alone.
      REQUIRE(FileWriteLarge(h, sound.data(), uint32_t(sound.size())) == sound.size());
      REQUIRE(FileSeek(h, int32_t(c.at), 0) == c.at);
      REQUIRE(FileWrite(h, c.bytes.data(), uint16_t(c.bytes.size())) == c.bytes.size());
      (void)FileClose(h);
    }
    Table t;
    // The table itself opens without error; the damage shows only when the bag is added.
    REQUIRE(t.Open("cdx_damaged") == 0);
    std::string last;
    {
      KeepErrors errors;
      CHECK(t.AddBag("cdx_damaged") != 0);
      last = KeepErrors::Last();
    }
    CHECK(last.find("DBFCDX 32 1012 ") != std::string::npos);
    CHECK(AsDbf(t.area_)->order_count == 0);
  }
}

TEST_CASE("loops of pages and of siblings in a damaged tag end") {
  Remove("cdx_loops");
  {
    Table t;
    t.Create("cdx_loops", "C", 10);
    for (int i = 0; i < 400; ++i) {
      t.Append();
      t.PutText("L" + std::to_string(i));
    }
    REQUIRE(t.CreateTag("KEYS", "KEY") == 0);
  }
  Tree tree;
  {
    Table t;
    REQUIRE(t.Open("cdx_loops") == 0);
    REQUIRE(t.AddBag("cdx_loops") == 0);
    t.Show();
    (void)TagKeys("cdx_loops.cdx", "KEYS", &tree);
  }
  REQUIRE(tree.leaves.size() >= 3);
  const uint32_t first = tree.leaves[0], second = tree.leaves[1];
  const uint32_t root = U32(Bytes("cdx_loops.cdx"), 1536);
  // Writes little-endian, the order of sibling links. Child offsets in inner pages are big-endian
  // and are written separately below.
  auto patch = [](uint32_t at, uint32_t value) {
    FHANDLE h = FileOpen("cdx_loops.cdx", FileOpenMode::kReadWrite);
    REQUIRE(h != kNoHandle);
    uint8_t b[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    REQUIRE(FileSeek(h, int32_t(at), 0) == at);
    REQUIRE(FileWrite(h, b, 4) == 4);
    (void)FileClose(h);
  };
  patch(second + 8, first);  // the second leaf's right link back to the first
  patch(first + 4, second);  // and the first's left link to the second
  {
    Table t;
    REQUIRE(t.Open("cdx_loops") == 0);
    REQUIRE(t.AddBag("cdx_loops") == 0);
    REQUIRE(t.table_->GoTop(t.area_) == 0);
    uint32_t steps = 0;
    // Far more steps than the 400 keys need, so a walk that circles ends in a failed check instead
    // of hanging the test.
    while (!t.Eof() && steps < 5000) {
      REQUIRE(t.table_->Skip(t.area_, 1) == 0);
      ++steps;
    }
    CHECK(steps < 5000);
    REQUIRE(t.table_->GoBottom(t.area_) == 0);
    for (steps = 0; !t.area_->bof && steps < 5000; ++steps) REQUIRE(t.table_->Skip(t.area_, -1) == 0);
    CHECK(steps < 5000);
    Item count{};
    OrderInfoArgs args{nullptr, nullptr, &count};
    args.setting = nullptr;
    REQUIRE(t.table_->OrderInfo(t.area_, 26, &args) == 0);
    TempItemFree(args.setting);
  }
  // an inner page whose child is its own page
  patch(root + 12 + 10 + 4, 0);
  {
    FHANDLE h = FileOpen("cdx_loops.cdx", FileOpenMode::kReadWrite);
    uint8_t be[4] = {uint8_t(root >> 24), uint8_t(root >> 16), uint8_t(root >> 8), uint8_t(root)};
    // The first entry starts at byte 12 of the page; its 10-byte key and 4-byte record number put
    // the child offset at byte 26.
    REQUIRE(FileSeek(h, int32_t(root + 12 + 10 + 4), 0) == root + 26);
    REQUIRE(FileWrite(h, be, 4) == 4);
    (void)FileClose(h);
  }
  Table t;
  REQUIRE(t.Open("cdx_loops") == 0);
  REQUIRE(t.AddBag("cdx_loops") == 0);
  // The descent must give up without an error and leave the area at end of file.
  REQUIRE(t.table_->GoTop(t.area_) == 0);
  CHECK(t.Eof());
}

TEST_CASE("an unevenly compressed leaf splits where both halves fit") {
  Remove("cdx_uneven");
  Table t;
  t.Create("cdx_uneven", "C", 240);
  // The tag is made while the table is empty, so each key is inserted singly and the leaf has to
  // split instead of being packed by a build.
  REQUIRE(t.CreateTag("T", "KEY") == 0);
  // seven equal keys, cheap after the first, then keys that share only
  // their first 201 bytes with the one before: the right half's first key
  // loses its compression
  const std::string equal(160, 'y');
  for (int i = 1; i <= 15; ++i) {
    t.Append();
    // The first key stores 160 bytes, its six copies none and each later key 38. With 4-byte
    // entries 14 keys take 160 + 7 * 38 + 56 = 482 of the 488 bytes, and the 15th overflows the
    // leaf. A later key that begins the right half stores 239 bytes instead of 38.
    t.PutText(i <= 7 ? equal : equal + std::string(41, ' ') + char(58 + i) + std::string(37, 'q'));
  }
  t.Show();
  Tree tree;
  CHECK(TagKeys("cdx_uneven.cdx", "T", &tree).size() == 15);
  CHECK(tree.leaves.size() >= 2);
  CheckBag("cdx_uneven.cdx");
}

TEST_CASE("a tag is built into a shared bag only under the bag's lock") {
  Remove("cdx_shared_build");
  {
    Table t;
    t.Create("cdx_shared_build", "C", 10);
    t.Append();
    t.PutText("one");
    REQUIRE(t.CreateTag("FIRST", "KEY") == 0);
  }
  Table t;
  REQUIRE(t.Open("cdx_shared_build", true) == 0);
  REQUIRE(t.AddBag("cdx_shared_build") == 0);
  const std::vector<uint8_t> before = Bytes("cdx_shared_build.cdx");
  FHANDLE other = FileOpen("cdx_shared_build.cdx", FileOpenMode::kReadWrite);
  REQUIRE(other != kNoHandle);
  REQUIRE(FileLock(other, kCdxLockOffset, 1, 0) != 0);
  uint16_t status = 0;
  std::string last;
  {
    KeepErrors errors;
    // The whole build must be refused while the other handle holds the lock, leaving the bag as it
    // was byte for byte.
    status = t.CreateTag("SECOND", "UPPER(KEY)");
    last = KeepErrors::Last();
  }
  CHECK(status != 0);
  CHECK(last.rfind("DBFCDX 41 103", 0) == 0);
  CHECK(Bytes("cdx_shared_build.cdx") == before);
  (void)FileLock(other, kCdxLockOffset, 1, 1);
  (void)FileClose(other);
  REQUIRE(t.CreateTag("SECOND", "UPPER(KEY)") == 0);
  t.Show();
  CHECK(TagKeys("cdx_shared_build.cdx", "SECOND").size() == 1);
  CheckBag("cdx_shared_build.cdx");
}

TEST_CASE("appended keys of 240 bytes, two to an inner page, keep the tree low") {
  for (bool rising : {true, false}) {
    CAPTURE(rising);
    Remove("cdx_deep");
    Table t;
    t.Create("cdx_deep", "C", 240);
    REQUIRE(t.CreateTag("T", "KEY") == 0);
    // keys that share little: about two to a leaf, two entries to an inner page
    for (int i = 0; i < 1500; ++i) {
      t.Append();
      char head[8];
      // Rising keys all arrive at the right edge of the tree and falling ones at the left, the two
      // cases where splits can leave it lopsided.
      std::snprintf(head, sizeof head, "%05d", rising ? i : 1500 - i);
      // Neighbours differ in the letter that fills the rest, so little beyond the leading digits
      // is shared. Two unshared keys with 4-byte entries take 2 * 244 = 488 bytes, exactly a leaf.
      t.PutText(std::string(head) + std::string(235, char('a' + i % 26)));
    }
    t.Show();
    Tree tree;
    CHECK(TagKeys("cdx_deep.cdx", "T", &tree).size() == 1500);
    CHECK(tree.leaves.size() > 500);
    CHECK(tree.depth <= 24);  // a balanced binary tree of its leaves is 10 deep
    CheckBag("cdx_deep.cdx");
  }
}

TEST_CASE("keys of 240 bytes beside record numbers of 24 bits stand one to a leaf, and none is lost") {
  Remove("cdx_single");
  Table t;
  t.Create("cdx_single", "C", 240);
  // Record numbers past 65535 make the entries 5 bytes: two keys of 240
  // bytes fit a leaf only when they share two bytes. The table's keys all
  // begin with M; the later ones with another letter share nothing with
  // their neighbours.
  auto text = [](uint32_t i, char first) {
    // The result depends only on its arguments. The final z keeps the key free of trailing blanks,
    // so the trailing count saves nothing.
    std::string s(240, char('a' + i % 26));
    s[0] = first;
    for (int j = 1; j < 7; ++j) s[j] = char('0' + (i * 7919u >> (3 * j)) % 10);
    s[239] = 'z';
    return s;
  };
  for (uint32_t i = 1; i <= 65600; ++i) {
    t.Append();
    t.PutText(text(i, 'M'));
  }
  // Built when the record numbers already pass 65535. Two unshared keys would now take 2 * 245 =
  // 490 bytes, two more than a leaf has.
  REQUIRE(t.CreateTag("T", "KEY") == 0);
  for (uint32_t i = 65601; i <= 65700; ++i) {
    t.Append();
    // Letters A to L, which sort before the M of the built keys; the rewritten records below get N
    // to Y and sort after them.
    t.PutText(text(i, char('A' + i % 12)));
  }
  for (uint32_t i = 1; i <= 50; ++i) {
    t.GoTo(i * 1000);
    t.PutText(text(i, char('N' + i % 12)));
  }
  t.Show();
  Tree tree;
  std::vector<Entry> keys = TagKeys("cdx_single.cdx", "T", &tree);
  CHECK(keys.size() == 65700);
  // 24 bits of record number and 8 for each count make the 5-byte entry.
  CHECK(std::find(tree.widths.begin(), tree.widths.end(), 24) != tree.widths.end());
  CheckBag("cdx_single.cdx");
}
