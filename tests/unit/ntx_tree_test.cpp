// The NTX tree as it stands in the file. A seeded run of appends, key
// changes and FOR changes keeps a sorted model beside a DBFNTX area; every
// few steps the file's pages are read here, on their own terms, and the
// tree must hold exactly the model's keys in order, every page reachable
// once (or on the free list), no empty page below the root, and the
// driver's GoTop, GoBottom, skips and seeks must agree with the model. Key
// sizes from 1 to 256, duplicates, descending, unique and conditional
// orders, trees emptied and refilled. Then the faults: a failing write, a
// shared order whose lock is held elsewhere, and a unique bulk build that
// drops its last keys; and the split of a full root and the freeing of an
// emptied leaf, page by page.
#include <doctest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "area_fixture.h"
#include "db/ntx/ntx.h"
#include "db/workarea.h"
#include "rtl/text.h"
#include "vm/api.h"
#include "vm/gc.h"
#include "vm/memory.h"
#include "vm/vm.h"

using namespace lv;

namespace {

using test::KeepErrors;

// The page reader opens the file shared, beside the driver.
std::vector<uint8_t> FileBytes(const char* name) { return test::FileBytes(name, 0x40); }

uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t Le32(const uint8_t* p) { return uint32_t(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24); }

using Key = std::pair<std::string, uint32_t>;

// Reads an NTX file from its bytes alone. `fault` is empty when the tree
// is sound; `keys` are the keys in tree order.
struct TreeRead {
  std::string fault;
  std::vector<Key> keys;
  uint32_t root = 0;
  uint32_t pages = 0;  // below the header
};

TreeRead ReadTree(const char* name) {
  TreeRead out;
  const std::vector<uint8_t> f = FileBytes(name);
  if (f.size() < 1024 || f.size() % 1024 != 0) {
    out.fault = "file size " + std::to_string(f.size());
    return out;
  }
  const uint16_t k = Le16(&f[14]), max = Le16(&f[18]);
  const bool descending = f[280] != 0;
  out.root = Le32(&f[4]);
  out.pages = uint32_t(f.size() / 1024 - 1);
  if (Le16(&f[12]) != k + 8 || Le16(&f[20]) != (1020 / (k + 10) - 1) / 2 || max != 2 * Le16(&f[20])) {
    out.fault = "header sizes";
    return out;
  }
  std::set<uint32_t> seen;
  auto page_ok = [&](uint32_t at) { return at >= 1024 && at % 1024 == 0 && at + 1024 <= f.size(); };
  auto item = [&](uint32_t at, uint16_t slot) { return &f[at + Le16(&f[at + 2 + 2 * slot])]; };
  // In order: each slot's child subtree, then the slot's key.
  auto walk = [&](auto& self, uint32_t at, int depth) -> bool {
    if (depth > 64 || !page_ok(at) || !seen.insert(at).second) {
      out.fault = "bad or repeated page " + std::to_string(at);
      return false;
    }
    const uint16_t n = Le16(&f[at]);
    if (n > max || (n == 0 && at != out.root)) {
      out.fault = "page " + std::to_string(at) + " holds " + std::to_string(n) + " keys";
      return false;
    }
    for (uint16_t slot = 0; slot <= n; ++slot) {
      const uint8_t* it = item(at, slot);
      if (Le32(it) != 0 && !self(self, Le32(it), depth + 1)) return false;
      if (slot < n) out.keys.push_back({std::string(reinterpret_cast<const char*>(it + 8), k), Le32(it + 4)});
    }
    return true;
  };
  (void)walk(walk, out.root, 0);
  if (!out.fault.empty()) return out;
  for (size_t i = 1; i < out.keys.size(); ++i) {
    int cmp = CollateCompare(out.keys[i - 1].first, out.keys[i].first);
    if (descending) cmp = -cmp;
    if (cmp > 0) {
      out.fault = "keys out of order at " + std::to_string(i);
      return out;
    }
  }
  // Every other page is on the free list, which ends.
  for (uint32_t at = Le32(&f[8]); at != 0; at = Le32(item(at, 0))) {
    if (!page_ok(at) || !seen.insert(at).second) {
      out.fault = "free list reaches page " + std::to_string(at) + " again or outside";
      return out;
    }
  }
  if (seen.size() != out.pages) out.fault = std::to_string(out.pages - seen.size()) + " pages lost";
  return out;
}

// The model: keys in the order the tree keeps them. Equal keys stay in the
// order they came; the build takes them by record number.
struct Model {
  bool descending = false;
  bool unique = false;
  std::vector<Key> keys;

  int Compare(const std::string& a, const std::string& b) const {
    const int cmp = CollateCompare(a, b);
    return descending ? -cmp : cmp;
  }
  void Insert(const std::string& key, uint32_t rec) {
    auto at = std::upper_bound(keys.begin(), keys.end(), key,
                               [&](const std::string& k, const Key& e) { return Compare(k, e.first) < 0; });
    if (unique && at != keys.begin() && Compare((at - 1)->first, key) == 0) return;
    keys.insert(at, {key, rec});
  }
  void Remove(uint32_t rec) {
    keys.erase(std::remove_if(keys.begin(), keys.end(), [&](const Key& e) { return e.second == rec; }),
               keys.end());
  }
  void Build(const std::vector<std::string>& table, const std::vector<bool>& included) {
    keys.clear();
    std::vector<Key> all;
    for (uint32_t r = 1; r <= table.size(); ++r)
      if (included[r - 1]) all.push_back({table[r - 1], r});
    std::stable_sort(all.begin(), all.end(),
                     [&](const Key& a, const Key& b) { return Compare(a.first, b.first) < 0; });
    for (const Key& e : all) {
      if (unique && !keys.empty() && Compare(keys.back().first, e.first) == 0) continue;
      keys.push_back(e);
    }
  }
};

// A DBFNTX area in area 201 over KEY (C, K) and FLAG (L).
class NtxTable : public test::DriverArea {
 public:
  NtxTable() : DriverArea({{"DBF", RddType::kListed}, {"DBFNTX", RddType::kListed}}, kArea, true) {}
  void Create(const char* file, uint16_t k) {
    const FieldDef fields[] = {{"KEY", FieldType::kCharacter, 0, k, 0},
                               {"FLAG", FieldType::kLogical, 0, 1, 0}};
    REQUIRE(DriverArea::Create(file, fields) == 0);
    WorkAreaTableSet(kArea, area_);
  }
  void Open(const char* file, bool shared) {
    REQUIRE(DriverArea::Open(file, shared) == 0);
    WorkAreaTableSet(kArea, area_);
  }
  void Close() {
    REQUIRE(table_->Close(area_) == 0);
    WorkAreaTableSet(kArea, nullptr);
  }
  uint16_t AddOrder(const char* bag) {
    TempItem name;
    StringNew(name.get(), bag);
    OrderInfoArgs args{name.get(), nullptr, nullptr};
    return table_->OrdListAdd(area_, &args);
  }
  uint16_t CreateOrder(const char* bag, bool unique, bool descending, bool conditional) {
    NtxConditionClear();
    if (descending || conditional) {
      g_ntx_condition.given = 1;
      g_ntx_condition.descend = descending;
      if (conditional) {
        g_ntx_condition.for_text = static_cast<char*>(MemAlloc(5));
        std::memcpy(g_ntx_condition.for_text, "FLAG", 5);
      }
    }
    TempItem key;
    StringNew(key.get(), "KEY");
    OrderCreateInfo info{nullptr, bag, nullptr, unique ? 1 : 0, nullptr, key.get()};
    return table_->OrdCreate(area_, &info);
  }
  void Append(const std::string& key, bool flag) {
    REQUIRE(table_->Append(area_, 1) == 0);
    Put(key, flag);
  }
  void Change(uint32_t rec, const std::string& key, bool flag) {
    REQUIRE(table_->GoToRecord(area_, rec) == 0);
    Put(key, flag);
  }
  uint16_t Commit() { return table_->GoCold(area_); }
  uint32_t Record() const { return AsDbf(area_)->on_record ? AsDbf(area_)->record_no : 0; }
  uint32_t Top() {
    REQUIRE(table_->GoTop(area_) == 0);
    return Record();
  }
  uint32_t Bottom() {
    REQUIRE(table_->GoBottom(area_) == 0);
    return Record();
  }
  uint32_t Skip(int32_t n) {
    REQUIRE(table_->Skip(area_, n) == 0);
    return Record();
  }
  uint32_t Seek(const std::string& key, bool soft = false, bool last = false) {
    TempItem value;
    StringNew(value.get(), key);
    REQUIRE(table_->Seek(area_, soft, value.get(), last) == 0);
    return Record();
  }
  NtxIndex* Order() { return NtxCurrent(AsDbf(area_)); }
  static constexpr uint16_t kArea = 201;

 private:
  void Put(const std::string& key, bool flag) {
    TempItem text;
    StringNew(text.get(), key);
    REQUIRE(table_->PutValue(area_, 0, text.get()) == 0);
    Item logical{};
    logical.SetLogical(flag);
    REQUIRE(table_->PutValue(area_, 1, &logical) == 0);
  }
};

struct Rng {
  uint32_t state;
  uint32_t Next(uint32_t n) {
    state = state * 1103515245u + 12345u;
    return (state >> 8) % n;
  }
};

// Letters with Ñ among them, an accented one and FFh; many duplicates.
std::string RandomKey(Rng& rng, uint16_t k) {
  static const char kLetters[] = "ABN\xD1OZab\xFF";
  std::string key;
  const uint32_t length = 1 + rng.Next(k < 3 ? k : 3);
  for (uint32_t i = 0; i < length; ++i) key += kLetters[rng.Next(sizeof kLetters - 1)];
  key.resize(k, ' ');
  return key;
}

struct Variant {
  const char* name;
  uint16_t key_size;
  bool unique, descending, conditional;
};

void CheckAgainstModel(NtxTable& t, const Model& model, const char* bag, Rng& rng) {
  REQUIRE(t.Commit() == 0);
  REQUIRE(t.table_->Flush(t.area_) == 0);
  TreeRead tree = ReadTree(bag);
  INFO("tree fault: " << tree.fault);
  REQUIRE(tree.fault.empty());
  CHECK(tree.keys.size() == model.keys.size());
  const size_t common = std::min(tree.keys.size(), model.keys.size());
  for (size_t i = 0; i < common; ++i) {
    INFO("key " << i << " tree [" << tree.keys[i].first << "] " << tree.keys[i].second << " model ["
                << model.keys[i].first << "] " << model.keys[i].second);
    REQUIRE(tree.keys[i] == model.keys[i]);
  }
  if (tree.keys.size() != model.keys.size()) return;
  const uint32_t first = model.keys.empty() ? 0 : model.keys.front().second;
  const uint32_t last = model.keys.empty() ? 0 : model.keys.back().second;
  CHECK(t.Top() == first);
  CHECK(t.Bottom() == last);
  // A walk forward and one back meet every key.
  uint32_t walked = 0;
  for (uint32_t r = t.Top(); r != 0; r = t.Skip(1)) {
    REQUIRE(walked < model.keys.size());
    CHECK(r == model.keys[walked].second);
    ++walked;
  }
  CHECK(walked == model.keys.size());
  size_t back = model.keys.size();
  for (uint32_t r = t.Bottom(); r != 0 && back > 0; r = t.Skip(-1)) {
    CHECK(r == model.keys[--back].second);
    if (AsDbf(t.area_)->bof) break;
  }
  CHECK(back == 0);
  // Seeks: the first and the last equal key, a soft seek between keys.
  for (int i = 0; i < 5 && !model.keys.empty(); ++i) {
    const Key& probe = model.keys[rng.Next(uint32_t(model.keys.size()))];
    auto equal = [&](const Key& e) { return model.Compare(e.first, probe.first) == 0; };
    auto from = std::find_if(model.keys.begin(), model.keys.end(), equal);
    auto to = std::find_if(model.keys.rbegin(), model.keys.rend(), equal);
    CHECK(t.Seek(probe.first) == from->second);
    CHECK(t.Seek(probe.first, false, true) == to->second);
  }
}

}  // namespace

TEST_CASE("NTX trees under seeded appends, key changes and FOR changes stay sound and agree with a model") {
  const Variant variants[] = {
      {"k1", 1, false, false, false},        {"k10", 10, false, false, false},
      {"k10desc", 10, false, true, false},   {"k10uniq", 10, true, false, false},
      {"k10for", 10, false, false, true},    {"k256", 256, false, false, false},
      {"k256desc", 256, false, true, false}, {"k256uniq", 256, true, false, false},
      {"k256for", 256, false, false, true},  {"k40udesc", 40, true, true, false},
  };
  for (const Variant& v : variants) {
    INFO("variant " << std::string(v.name));
    const std::string stem = std::string("ntx_") + v.name;
    const std::string bag = stem + ".ntx";
    (void)FileDelete((stem + ".dbf").c_str());
    (void)FileDelete(bag.c_str());
    Rng rng{uint32_t(v.key_size * 7919 + v.unique * 3 + v.descending * 5 + v.conditional * 11)};
    std::vector<std::string> table;
    std::vector<bool> included;
    Model model;
    model.descending = v.descending;
    model.unique = v.unique;
    NtxTable t;
    t.Create(stem.c_str(), v.key_size);
    for (int i = 0; i < 40; ++i) {
      table.push_back(RandomKey(rng, v.key_size));
      included.push_back(!v.conditional || rng.Next(3) != 0);
      t.Append(table.back(), included.back());
    }
    REQUIRE(t.Commit() == 0);
    REQUIRE(t.CreateOrder(bag.c_str(), v.unique, v.descending, v.conditional) == 0);
    model.Build(table, included);
    CheckAgainstModel(t, model, bag.c_str(), rng);

    auto change = [&](uint32_t rec, const std::string& key, bool flag) {
      const bool key_changed = table[rec - 1] != key;
      t.Change(rec, key, flag);
      REQUIRE(t.Commit() == 0);
      bool present =
          std::any_of(model.keys.begin(), model.keys.end(), [&](const Key& e) { return e.second == rec; });
      if (present && (key_changed || !flag)) {
        model.Remove(rec);
        present = false;
      }
      if (flag && !present) model.Insert(key, rec);
      table[rec - 1] = key;
      included[rec - 1] = flag;
    };
    for (int step = 1; step <= 400; ++step) {
      const uint32_t op = rng.Next(10);
      if (op < 3) {
        table.push_back(RandomKey(rng, v.key_size));
        included.push_back(!v.conditional || rng.Next(3) != 0);
        t.Append(table.back(), included.back());
        REQUIRE(t.Commit() == 0);
        if (included.back()) model.Insert(table.back(), uint32_t(table.size()));
      } else {
        const uint32_t rec = 1 + rng.Next(uint32_t(table.size()));
        const bool flag = v.conditional ? rng.Next(3) != 0 : true;
        change(rec, rng.Next(4) == 0 ? table[rec - 1] : RandomKey(rng, v.key_size), flag);
      }
      if (step % 50 == 0) {
        CAPTURE(step);
        CheckAgainstModel(t, model, bag.c_str(), rng);
      }
      if (step == 200) {
        // Closed and opened again, the order reads back from its file.
        t.Close();
        // Shared from here on, under a file lock: the order lock and the
        // version counter come into play.
        t.Open(stem.c_str(), true);
        REQUIRE(t.AddOrder(bag.c_str()) == 0);
        LockInfo whole{0, LockKind::kFile, 0};
        REQUIRE(t.table_->Lock(t.area_, &whole) == 0);
        REQUIRE(whole.result == 1);
      }
    }
    if (v.conditional) {
      // Emptied to the root and filled again.
      for (uint32_t r = 1; r <= table.size(); ++r) change(r, table[r - 1], false);
      CheckAgainstModel(t, model, bag.c_str(), rng);
      TreeRead empty = ReadTree(bag.c_str());
      CHECK(empty.keys.empty());
      for (uint32_t r = 1; r <= table.size(); ++r) change(r, RandomKey(rng, v.key_size), true);
      CheckAgainstModel(t, model, bag.c_str(), rng);
    }
    // A rebuild gives the bulk build's tree again.
    REQUIRE(t.table_->OrdListRebuild(t.area_) == 0);
    model.Build(table, included);
    CheckAgainstModel(t, model, bag.c_str(), rng);
    t.Close();
  }
}

TEST_CASE("a unique order built over duplicates holds each key once, also when its last keys are dropped") {
  // Two keys a page: some count of distinct keys meets every boundary.
  for (int distinct = 1; distinct <= 9; ++distinct) {
    CAPTURE(distinct);
    (void)FileDelete("ntx_udrop.dbf");
    NtxTable t;
    t.Create("ntx_udrop", 256);
    for (int i = 0; i < distinct + 6; ++i) {
      std::string key(1, char('A' + (i < distinct ? i : distinct - 1)));
      key.resize(256, ' ');
      t.Append(key, true);
    }
    REQUIRE(t.Commit() == 0);
    REQUIRE(t.CreateOrder("ntx_udrop.ntx", true, false, false) == 0);
    TreeRead tree = ReadTree("ntx_udrop.ntx");
    INFO(tree.fault);
    REQUIRE(tree.fault.empty());
    REQUIRE(tree.keys.size() == size_t(distinct));
    for (int i = 0; i < distinct; ++i) CHECK(tree.keys[i].second == uint32_t(i + 1));
    CHECK(t.Bottom() == uint32_t(distinct));
  }
}

TEST_CASE("a failing index write is error 1011, and a rebuild then gives a sound index") {
  (void)FileDelete("ntx_wfail.dbf");
  NtxTable t;
  t.Create("ntx_wfail", 10);
  for (int i = 0; i < 30; ++i) t.Append(std::string(1, char('A' + i % 26)) + std::to_string(i), true);
  REQUIRE(t.Commit() == 0);
  REQUIRE(t.CreateOrder("ntx_wfail.ntx", false, false, false) == 0);
  NtxIndex* x = t.Order();
  REQUIRE(x != nullptr);
  // The order's handle is swapped for one that can only read.
  const FHANDLE writable = x->file;
  x->file = FileOpen(x->path, 0x40);
  REQUIRE(x->file != kNoHandle);
  {
    KeepErrors keep;
    t.Change(3, "ZZZ", true);
    CHECK(t.Commit() != 0);
    CHECK(KeepErrors::Last().substr(0, 15) == "DBFNTX 24 1011 ");
  }
  (void)FileClose(x->file);
  x->file = writable;
  REQUIRE(t.table_->OrdListRebuild(t.area_) == 0);
  TreeRead tree = ReadTree("ntx_wfail.ntx");
  CHECK(tree.fault.empty());
  CHECK(tree.keys.size() == 30);
  CHECK(t.Seek("ZZZ") == 3);
}

TEST_CASE("a shared order is not changed while another handle holds its lock") {
  (void)FileDelete("ntx_lock.dbf");
  {
    NtxTable t;
    t.Create("ntx_lock", 10);
    for (int i = 0; i < 10; ++i) t.Append("K" + std::to_string(i), true);
    REQUIRE(t.Commit() == 0);
    REQUIRE(t.CreateOrder("ntx_lock.ntx", false, false, false) == 0);
  }
  NtxTable t;
  t.Open("ntx_lock", true);
  REQUIRE(t.AddOrder("ntx_lock.ntx") == 0);
  LockInfo lock{4, LockKind::kRecordOnly, 0};
  REQUIRE(t.table_->Lock(t.area_, &lock) == 0);
  REQUIRE(lock.result == 1);
  const std::vector<uint8_t> before = FileBytes("ntx_lock.ntx");
  FHANDLE other = FileOpen("ntx_lock.ntx", 0x42);
  REQUIRE(other != kNoHandle);
  REQUIRE(FileLock(other, kNtxLockOffset, 1, 0));
  {
    KeepErrors keep;
    t.Change(4, "NEW", true);
    CHECK(t.Commit() != 0);
    CHECK(KeepErrors::Last().substr(0, 15) == "DBFNTX 41 1035 ");
  }
  CHECK(FileBytes("ntx_lock.ntx") == before);
  (void)FileLock(other, kNtxLockOffset, 1, 1);
  (void)FileClose(other);
}

TEST_CASE("a full root splits into two pages under a new root, and an emptied leaf goes to the free list") {
  (void)FileDelete("ntx_split.dbf");
  NtxTable t;
  t.Create("ntx_split", 256);  // two keys a page
  t.Append(std::string(256, ' '), false);
  REQUIRE(t.Commit() == 0);
  REQUIRE(t.CreateOrder("ntx_split.ntx", false, false, true) == 0);
  CHECK(FileBytes("ntx_split.ntx").size() == 2048);
  std::string a(256, ' '), b(256, ' '), c(256, ' ');
  a[0] = 'A';
  b[0] = 'B';
  c[0] = 'C';
  t.Change(1, a, true);
  t.Append(b, true);
  t.Append(c, true);
  REQUIRE(t.Commit() == 0);
  REQUIRE(t.table_->Flush(t.area_) == 0);
  std::vector<uint8_t> f = FileBytes("ntx_split.ntx");
  REQUIRE(f.size() == 4096);  // the right half and the new root
  const uint32_t root = Le32(&f[4]);
  CHECK(root != 1024);
  CHECK(Le16(&f[root]) == 1);
  TreeRead tree = ReadTree("ntx_split.ntx");
  CHECK(tree.fault.empty());
  REQUIRE(tree.keys.size() == 3);
  CHECK(tree.keys[1].first == b);  // the median went up
  // C leaves the order: its leaf is freed and the root's slot after B
  // leads nowhere.
  t.Change(3, c, false);
  REQUIRE(t.Commit() == 0);
  REQUIRE(t.table_->Flush(t.area_) == 0);
  f = FileBytes("ntx_split.ntx");
  const uint32_t freed = Le32(&f[8]);
  CHECK(freed != 0);
  CHECK(freed != Le32(&f[4]));
  tree = ReadTree("ntx_split.ntx");
  CHECK(tree.fault.empty());
  CHECK(tree.keys.size() == 2);
  CHECK(t.Bottom() == 2);
  // C comes back beside B in the root, where nothing leads: the file does
  // not grow.
  t.Change(3, c, true);
  REQUIRE(t.Commit() == 0);
  REQUIRE(t.table_->Flush(t.area_) == 0);
  CHECK(FileBytes("ntx_split.ntx").size() == 4096);
  CHECK(ReadTree("ntx_split.ntx").fault.empty());
}
