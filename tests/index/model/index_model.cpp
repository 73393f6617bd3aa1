// The seeded model test of the index drivers. One table with seven orders
// (short keys with many duplicates, accented letters and Ñ, ascending,
// descending and unique; the longest keys, ascending under a FOR condition
// and descending; three-byte codes, whose CDX leaves must widen as the
// record numbers grow; numbers with negatives under a FOR condition) is
// driven through the ORD front end and the method table with random
// appends, key changes, deletions and recalls, seeks, skips, key numbers
// and key gotos, reopenings, rebuilds and a zap, beside an in-memory model
// of every order. SET DELETED goes on and off and filters come and go, so
// that seeks, skips and key gotos meet hidden records, and skips start
// from any record: one an order leaves out (a FOR condition, a unique key
// another record holds), a hidden one, the phantom record. Now and then a
// write of a key update fails, its error is answered with BREAK and the
// update is done again on a sound disk: each order must then hold each
// record once (a failed write of an order's own file is mended by a
// rebuild). Each check walks every order both ways against the model and
// reads the order's file with the independent readers of page_readers.h,
// which check the tree's structure and hand back its keys.
//
//   index_model --driver DBFNTX|DBFCDX [--seed S] [--ops N] [--check N] [--grow N] [--cap N]
//               [--faults 0|1]
//
// --check is the number of operations between checks (500), --grow the
// records appended before the random operations start (4200: past 4096,
// which needs a wider record number in the CDX leaves of the codes), and
// --cap, when given, the records at which the table is checked and zapped
// (long runs stay within a size whose NTX duplicate chains, which an update
// walks key by key, keep it quick); --faults 0 leaves every write sound.
// Without --seed the seed comes from the clock; it is printed first and
// again with any failure, and --seed repeats the run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "db/dbf/dbf.h"
#include "db/workarea.h"
#include "page_readers.h"
#include "platform/platform.h"
#include "rtl/text.h"
#include "vm/api.h"
#include "vm/gc.h"
#include "vm/vm.h"

using namespace lv;
using lvtest::FileKey;
using lvtest::TreeReport;

namespace {

// --- run settings and failure ------------------------------------------------------
uint64_t g_seed = 0;
uint64_t g_op = 0;
bool g_cdx = false;
const char* g_driver = "DBFNTX";

[[noreturn]] void Fail(const std::string& what) {
  std::printf("FAILED (%s, seed %llu, operation %llu): %s\n", g_driver, (unsigned long long)g_seed,
              (unsigned long long)g_op, what.c_str());
  std::fflush(stdout);
  std::_Exit(1);
}

uint64_t g_rng = 0;
uint64_t Next() {  // splitmix64: the same numbers on every build
  uint64_t z = (g_rng += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
uint32_t Below(uint32_t n) { return n == 0 ? 0 : uint32_t(Next() % n); }
bool Chance(uint32_t percent) { return Below(100) < percent; }

// --- the table ------------------------------------------------------------------------
// NAME C 10, CODE C 3, KEY C 200, KEY2 C 56, AMOUNT N 8 2, INCL L.
enum Field : uint16_t { kName, kCode, kKey, kKey2, kAmount, kIncl };

struct Rec {
  std::string name, code, key, key2;
  double amount;
  bool incl;
  bool deleted = false;
};

const char* const kLetters[] = {"a", "A", "\xE1", "\xC1", "e", "\xE9", "n", "N",    "\xF1", "\xD1",
                                "o", "O", "z",    "Z",    " ", "1",    "9", "\xFF", "~",    "\xE7"};

std::string Letters(uint32_t n) {
  std::string s;
  for (uint32_t i = 0; i < n; ++i) s += kLetters[Below(std::size(kLetters))];
  return s;
}
std::string Pad(std::string s, size_t n) {
  s.resize(n, ' ');
  return s;
}

// Pools, so that keys repeat: many duplicates, some fresh values.
std::vector<std::string> g_names, g_codes, g_prefixes;
void MakePools() {
  for (int i = 0; i < 40; ++i) g_names.push_back(Pad(Letters(1 + Below(10)), 10));
  g_names.push_back(Pad("", 10));
  g_names.push_back(std::string(10, '\xFF'));
  for (int i = 0; i < 25; ++i) g_codes.push_back(Pad(Letters(1 + Below(3)), 3));
  for (int i = 0; i < 6; ++i)
    g_prefixes.push_back(std::string(150 + Below(50), "xyN\xD1"[i % 4]) + Letters(5));
}

Rec RandomRec() {
  Rec r;
  r.name = Chance(85) ? g_names[Below(uint32_t(g_names.size()))] : Pad(Letters(1 + Below(10)), 10);
  r.code = g_codes[Below(uint32_t(g_codes.size()))];
  r.key = Pad(g_prefixes[Below(uint32_t(g_prefixes.size()))] + (Chance(50) ? Letters(Below(20)) : ""), 200);
  r.key2 = Chance(40) ? Pad("", 56) : Chance(50) ? std::string(56, 'q') : Pad(Letters(1 + Below(56)), 56);
  r.amount = Chance(70) ? double(int(Below(41)) - 20) * 0.5 : double(int(Below(1999999)) - 999999) / 100.0;
  r.incl = Chance(70);
  return r;
}

// --- the orders ---------------------------------------------------------------------------
enum class Kind { kName, kLong, kCode, kAmount };
struct OrderDef {
  const char* expr;
  Kind kind;
  bool desc, unique, cond;
};
const OrderDef kOrders[] = {
    {"NAME", Kind::kName, false, false, false},    {"NAME", Kind::kName, true, false, false},
    {"NAME", Kind::kName, false, true, false},     {"KEY+KEY2", Kind::kLong, false, false, true},
    {"KEY+KEY2", Kind::kLong, true, false, false}, {"CODE", Kind::kCode, false, false, false},
    {"AMOUNT", Kind::kAmount, false, false, true},
};
constexpr int kOrderCount = int(std::size(kOrders));

uint32_t KeySize(Kind k) {
  switch (k) {
    case Kind::kName:
      return 10;
    case Kind::kLong:
      return g_cdx ? 240 : 256;
    case Kind::kCode:
      return 3;
    case Kind::kAmount:
      return 8;
  }
  return 0;
}

// The key bytes an order holds for a number, from the file formats.
std::string NumberKey(double v) {
  std::string out(8, '\0');
  if (g_cdx) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    if (v == 0) bits = 0;  // no negative zero in a key
    if (v >= 0)
      bits |= 1ull << 63;
    else
      bits = ~bits;
    for (int i = 0; i < 8; ++i) out[i] = char(bits >> (56 - 8 * i));
    return out;
  }
  char text[32];
  FormatDouble(v, 8, 2, std::span<char>(text));
  out.assign(text, 8);
  size_t i = 0;
  for (; i < out.size() && out[i] == ' '; ++i) out[i] = '0';
  if (i < out.size() && out[i] == '-') {
    out[i] = ',';
    for (++i; i < out.size(); ++i)
      if (out[i] >= '0' && out[i] <= '9') out[i] = char(92 - out[i]);
  }
  return out;
}

std::string KeyOf(const OrderDef& o, const Rec& r) {
  switch (o.kind) {
    case Kind::kName:
      return r.name;
    case Kind::kLong:
      return (r.key + r.key2).substr(0, KeySize(o.kind));
    case Kind::kCode:
      return r.code;
    case Kind::kAmount:
      return NumberKey(r.amount);
  }
  return "";
}

bool Bytewise(const OrderDef& o) { return g_cdx && o.kind == Kind::kAmount; }
int CompareKeys(const OrderDef& o, const std::string& a, const std::string& b, size_t len) {
  const std::string_view x = std::string_view(a).substr(0, len), y = std::string_view(b).substr(0, len);
  if (Bytewise(o)) return x < y ? -1 : x == y ? 0 : 1;
  return CollateCompare(x, y);
}

// --- the model of one order -------------------------------------------------------------------
// NTX holds equal keys in the order they were inserted (a build inserts
// them by record number), a descending NTX order inverts the comparison;
// CDX holds (key, record) ascending and reads a descending tag backwards.
struct Entry {
  std::string key;
  uint32_t rec;
  uint64_t seq;
};
struct EntryLess {
  const OrderDef* o;
  bool operator()(const Entry& a, const Entry& b) const {
    int c = CompareKeys(*o, a.key, b.key, a.key.size());
    if (!g_cdx && o->desc) c = -c;
    if (c != 0) return c < 0;
    return g_cdx ? a.rec < b.rec : a.seq < b.seq;
  }
};

uint64_t g_seq = 1;

// The bytes that sort first and last under the collation.
uint8_t g_lightest = 0, g_heaviest = 0;
void FindExtremes() {
  for (int c = 0; c < 256; ++c) {
    if (kCollationWeights[c] < kCollationWeights[g_lightest]) g_lightest = uint8_t(c);
    if (kCollationWeights[c] >= kCollationWeights[g_heaviest]) g_heaviest = uint8_t(c);
  }
}

struct Model {
  const OrderDef* o;
  std::set<Entry, EntryLess> entries;
  std::unordered_map<uint32_t, std::set<Entry, EntryLess>::iterator> by_rec;

  explicit Model(const OrderDef* def) : o(def), entries(EntryLess{def}) {}

  bool Included(const Rec& r) const { return !o->cond || r.incl; }
  bool HasEqual(const std::string& key) const {
    auto it = entries.lower_bound(Entry{key, 0, 0});
    if (it != entries.end() && CompareKeys(*o, it->key, key, key.size()) == 0) return true;
    // A CDX tag orders equal keys by record: the probe's record 0 is first.
    return false;
  }
  void Insert(const std::string& key, uint32_t rec) {
    if (o->unique && HasEqual(key)) return;
    by_rec[rec] = entries.insert(Entry{key, rec, g_seq++}).first;
  }
  void Remove(uint32_t rec) {
    auto it = by_rec.find(rec);
    if (it == by_rec.end()) return;
    entries.erase(it->second);
    by_rec.erase(it);
  }
  // The keys of a record that was appended (old null) or changed.
  void Update(const Rec* old, const Rec& now, uint32_t rec) {
    const bool included = Included(now);
    const std::string key = KeyOf(*o, now);
    if (old != nullptr) {
      // CDX knows the record's old key when it was included; NTX when the
      // tree holds it (and treats a record whose key it lacks as new).
      const bool held = g_cdx ? Included(*old) : by_rec.count(rec) != 0;
      if (held) {
        if (key != KeyOf(*o, *old) || !included)
          Remove(rec);
        else
          return;
      }
    }
    if (included) Insert(key, rec);
  }
  // A build: every included record in record order; NTX's equal keys then
  // stand by record number.
  void Build(const std::vector<Rec>& recs) {
    entries.clear();
    by_rec.clear();
    for (uint32_t i = 0; i < recs.size(); ++i)
      if (Included(recs[i])) Insert(KeyOf(*o, recs[i]), i + 1);
  }
  // Reading order (GoTop, Skip +1).
  std::vector<uint32_t> Reading() const {
    std::vector<uint32_t> out;
    for (const Entry& e : entries) out.push_back(e.rec);
    if (g_cdx && o->desc) std::reverse(out.begin(), out.end());
    return out;
  }
};

std::vector<Rec> g_recs;
std::vector<Model> g_models;

// What SET DELETED and the area's filter hide (0 no filter, 1 every third
// record, 2 negative amounts).
bool g_deleted_on = false;
int g_filter = 0;
bool Visible(uint32_t rec) {
  const Rec& r = g_recs[rec - 1];
  if (g_deleted_on && r.deleted) return false;
  if (g_filter == 1 && rec % 3 == 0) return false;
  if (g_filter == 2 && r.amount < 0) return false;
  return true;
}

// --- calling the front end ----------------------------------------------------------------------
void PushText(const std::string& s) { PushStringLen(s.data(), uint32_t(s.size())); }

struct Arg {
  enum { kNil, kText, kNum, kBool, kItem } t = kNil;
  std::string s;
  double d = 0;
  bool b = false;
  const Item* item = nullptr;
  Arg() = default;
  Arg(const char* v) : t(kText), s(v) {}
  Arg(std::string v) : t(kText), s(std::move(v)) {}
  Arg(int v) : t(kNum), d(v) {}
  Arg(bool v) : t(kBool), b(v) {}
  Arg(const Item* v) : t(kItem), item(v) {}
};

const Item* Call(const char* name, std::initializer_list<Arg> args) {
  DynSymbol* sym = SymbolFind(name);
  if (sym == nullptr) Fail(std::string("no function ") + name);
  PushSymbol(sym);
  PushNil();
  for (const Arg& a : args) {
    switch (a.t) {
      case Arg::kNil:
        PushNil();
        break;
      case Arg::kText:
        PushText(a.s);
        break;
      case Arg::kNum:
        PushLong(int32_t(a.d));
        break;
      case Arg::kBool:
        PushLogical(a.b);
        break;
      case Arg::kItem:
        PushItem(a.item);
        break;
    }
  }
  if (VmDo(uint16_t(args.size())) != 0) Fail(std::string(name) + " did not return");
  return ReturnItem();
}

WorkArea* Area() {
  WorkArea* a = CurrentWorkArea();
  if (a == nullptr) Fail("no table open");
  return a;
}
uint32_t RecNo() {
  TempItem n;
  n->SetInt(0);
  (void)Area()->methods->RecNo(Area(), n.get());
  return ItemDWord(n.get());
}

std::string FileName(int i) {
  return g_cdx ? std::string("model.cdx") : "o" + std::to_string(i + 1) + ".ntx";
}
std::string TagName(int i) { return (g_cdx ? "T" : "O") + std::to_string(i + 1); }

void Focus(int i) { (void)Call("ORDSETFOCUS", {i + 1}); }

void ApplyVisibility() {
  (void)Call("SET", {11, g_deleted_on});
  if (g_filter == 0) {
    (void)Call("DBCLEARFILTER", {});
    return;
  }
  const char* text = g_filter == 1 ? "RECNO() % 3 != 0" : "AMOUNT >= 0";
  TempItem block;
  if (MacroEvaluate(g_filter == 1 ? "{|| RECNO() % 3 != 0}" : "{|| AMOUNT >= 0}") != 0)
    Fail("no filter block");
  *block.get() = *ReturnItem();
  (void)Call("DBSETFILTER", {Arg(block.get()), text});
}

// Nothing hidden while the guard lives (the walks of whole orders).
struct AllVisible {
  bool deleted_on = g_deleted_on;
  int filter = g_filter;
  AllVisible() {
    g_deleted_on = false;
    g_filter = 0;
    ApplyVisibility();
  }
  ~AllVisible() {
    g_deleted_on = deleted_on;
    g_filter = filter;
    if (CurrentWorkArea() != nullptr) ApplyVisibility();
  }
};

void OpenTable() {
  (void)Call("DBUSEAREA", {true, g_driver, "model", "MT", false, false});
  if (g_cdx) {
    (void)Call("ORDLISTADD", {"model"});
  } else {
    for (int i = 0; i < kOrderCount; ++i) (void)Call("ORDLISTADD", {FileName(i)});
  }
  ApplyVisibility();
}
void CloseTable() { (void)Call("DBCLOSEAREA", {}); }

void CreateOrders() {
  TempItem for_block;
  if (MacroEvaluate("{|| INCL}") != 0) Fail("no FOR block");
  *for_block.get() = *ReturnItem();
  for (int i = 0; i < kOrderCount; ++i) {
    const OrderDef& o = kOrders[i];
    const Item* no_block = nullptr;
    (void)Call("ORDCONDSET",
               {o.cond ? Arg("INCL") : Arg(), o.cond ? Arg(for_block.get()) : Arg(no_block), Arg(), Arg(),
                Arg(), Arg(), Arg(), Arg(), Arg(), Arg(), Arg(o.desc), Arg(), Arg(i > 0)});
    (void)Call("ORDCREATE",
               {g_cdx ? "model" : "o" + std::to_string(i + 1), TagName(i), o.expr, Arg(), o.unique});
  }
  for (int i = 0; i < kOrderCount; ++i) g_models[i].Build(g_recs);
  if (!g_cdx) {
    (void)Call("ORDLISTCLEAR", {});
    for (int i = 0; i < kOrderCount; ++i) (void)Call("ORDLISTADD", {FileName(i)});
  }
}

void Put(uint16_t field, const std::string& text) {
  TempItem v;
  StringNew(v.get(), text);
  if (Area()->methods->PutValue(Area(), field, v.get()) != 0) Fail("PutValue refused");
}
void PutRec(const Rec& r) {
  Put(kName, r.name);
  Put(kCode, r.code);
  Put(kKey, r.key);
  Put(kKey2, r.key2);
  TempItem v;
  v->SetDouble(r.amount, 8, 2);
  if (Area()->methods->PutValue(Area(), kAmount, v.get()) != 0) Fail("PutValue refused");
  v->SetLogical(r.incl);
  if (Area()->methods->PutValue(Area(), kIncl, v.get()) != 0) Fail("PutValue refused");
}
void Commit() {
  if (Area()->methods->GoCold(Area()) != 0) Fail("GoCold failed");
}

// A failing disk under a key update: the n-th write from now fails.
bool g_faults = true;
uint32_t g_writes = 0, g_fail_at = 0;
bool g_failed = false, g_failed_table = false;
uint32_t FailingWrite(platform::FileHandle h, uint32_t n) {
  if (++g_writes != g_fail_at) return n;
  g_failed = true;
  g_failed_table = FHANDLE(h) == AsDbf(Area())->table_file;
  return 0;
}

// Writes the changed record, sometimes with one of its writes failing and
// the error answered by BREAK, and then again with a sound disk. Answers
// true when a write of an order failed: the record is written, and the
// order's file may hold a torn update, which only a rebuild mends.
bool CommitWithFaults() {
  bool torn = false;
  if (g_faults && Chance(1)) {
    g_writes = 0;
    g_fail_at = 1 + Below(12);
    g_failed = g_failed_table = false;
    platform::SetWriteFaultHook(FailingWrite);
    const bool broken = Call("MODELCOLD", {})->v.logical != 0;
    platform::SetWriteFaultHook(nullptr);
    if (g_failed && !broken) Fail("a failed write was reported as success");
    if (!g_failed && broken) Fail("a key update broke off without a failed write");
    if (g_failed && g_failed_table && !AsDbf(Area())->hot)
      Fail("the record went cold although its write failed");
    torn = g_failed && !g_failed_table;
  }
  Commit();
  return torn;
}

// --- operations -------------------------------------------------------------------------------------
void Rebuild();

void Append() {
  Rec r = RandomRec();
  if (Area()->methods->Append(Area(), 1) != 0) Fail("Append failed");
  PutRec(r);
  const bool torn = CommitWithFaults();
  g_recs.push_back(r);
  const uint32_t rec = uint32_t(g_recs.size());
  for (Model& m : g_models) m.Update(nullptr, r, rec);
  if (torn) Rebuild();
}

void Change(uint32_t rec, Rec now) {
  if (Area()->methods->GoToRecord(Area(), rec) != 0) Fail("GoToRecord failed");
  now.deleted = g_recs[rec - 1].deleted;
  PutRec(now);
  const bool torn = CommitWithFaults();
  const Rec old = g_recs[rec - 1];
  g_recs[rec - 1] = now;
  for (Model& m : g_models) m.Update(&old, now, rec);
  if (torn) Rebuild();
}

// Deletes or recalls a record.
void DeleteOrRecall() {
  if (g_recs.empty()) return;
  const uint32_t rec = 1 + Below(uint32_t(g_recs.size()));
  WorkArea* a = Area();
  if (a->methods->GoToRecord(a, rec) != 0) Fail("GoToRecord failed");
  Rec& r = g_recs[rec - 1];
  if ((r.deleted ? a->methods->Recall(a) : a->methods->Delete(a)) != 0) Fail("Delete or Recall failed");
  r.deleted = !r.deleted;
  const bool torn = CommitWithFaults();
  // The record went through an update of its keys, which stay as they are
  // (NTX gives a unique order's free key to a record it lacked).
  for (Model& m : g_models) m.Update(&r, r, rec);
  if (torn) Rebuild();
}

// SET DELETED on or off, and another filter.
void Visibility() {
  if (Chance(50)) g_deleted_on = !g_deleted_on;
  if (Chance(60)) g_filter = int(Below(3));
  ApplyVisibility();
}

void ChangeRandom() {
  if (g_recs.empty()) return;
  const uint32_t rec = 1 + Below(uint32_t(g_recs.size()));
  Rec now = g_recs[rec - 1];
  const Rec fresh = RandomRec();
  switch (Below(6)) {
    case 0:
      now.name = fresh.name;
      break;
    case 1:
      now.key = fresh.key;
      now.key2 = fresh.key2;
      break;
    case 2:
      now.incl = !now.incl;
      break;
    case 3:
      now.amount = fresh.amount;
      now.code = fresh.code;
      break;
    case 4:  // the same key in other letters that collate alike
      for (char& c : now.name) c = c == 'a' ? '\xE1' : c == '\xE1' ? 'a' : c;
      break;
    default:
      now = fresh;
  }
  Change(rec, now);
}

// Walks the order both ways and compares it with the model; reads its file.
void CheckOrder(int i) {
  Model& m = g_models[i];
  Focus(i);
  WorkArea* a = Area();
  const std::vector<uint32_t> want = m.Reading();
  std::vector<uint32_t> got;
  (void)a->methods->GoTop(a);
  while (!a->eof && got.size() <= want.size()) {
    got.push_back(RecNo());
    (void)a->methods->Skip(a, 1);
  }
  if (got != want) {
    size_t k = 0;
    while (k < got.size() && k < want.size() && got[k] == want[k]) ++k;
    if (k < got.size() && k < want.size())
      std::printf("first difference at %zu: record %u [%s], model record %u [%s]\n", k, got[k],
                  got[k] >= 1 && got[k] <= g_recs.size() ? KeyOf(*m.o, g_recs[got[k] - 1]).c_str() : "-",
                  want[k], KeyOf(*m.o, g_recs[want[k] - 1]).c_str());
  }
  if (got != want)
    Fail("order " + TagName(i) + " forward walk: " + std::to_string(got.size()) + " records, model " +
         std::to_string(want.size()) + (got.size() == want.size() ? " (same count, other order)" : ""));
  got.clear();
  (void)a->methods->GoBottom(a);
  while (!a->bof && !a->eof && got.size() <= want.size()) {
    got.push_back(RecNo());
    (void)a->methods->Skip(a, -1);
  }
  std::reverse(got.begin(), got.end());
  if (got != want) Fail("order " + TagName(i) + " backward walk differs from the model");
  const Item* count = Call("DBORDERINFO", {26});
  if (uint32_t(ItemLong(count)) != want.size())
    Fail("order " + TagName(i) + " key count " + std::to_string(ItemLong(count)) + ", model " +
         std::to_string(want.size()));
}

// The bytes of a key, in hex when they are not all printable.
std::string Hex(const std::string& key) {
  bool printable = true;
  for (char c : key) printable = printable && uint8_t(c) >= 32 && uint8_t(c) < 127;
  if (printable) return key;
  std::string out;
  char b[4];
  for (char c : key) {
    std::snprintf(b, sizeof b, "%02X", uint8_t(c));
    out += b;
  }
  return out;
}

// The order's file, read by the independent reader, against the model.
TreeReport CheckFile(int i) {
  const Model& m = g_models[i];
  TreeReport r;
  const std::vector<uint8_t> bytes = lvtest::ReadWholeFile(FileName(i).c_str());
  if (g_cdx)
    r = lvtest::ReadCdxTag(bytes, TagName(i), kOrders[i].kind == Kind::kAmount ? 0 : ' ');
  else
    r = lvtest::ReadNtx(bytes);
  if (!r.fault.empty()) Fail("file of order " + TagName(i) + ": " + r.fault);
  std::vector<FileKey> want;
  for (const Entry& e : m.entries) want.push_back({e.key, e.rec});
  if (r.keys.size() != want.size())
    Fail("file of order " + TagName(i) + " holds " + std::to_string(r.keys.size()) + " keys, model " +
         std::to_string(want.size()));
  for (size_t k = 0; k < want.size(); ++k) {
    if (r.keys[k].key != want[k].key || r.keys[k].record != want[k].record)
      Fail("file of order " + TagName(i) + " key " + std::to_string(k) + " is record " +
           std::to_string(r.keys[k].record) + " [" + Hex(r.keys[k].key) + "], model record " +
           std::to_string(want[k].record) + " [" + Hex(want[k].key) + "]");
  }
  return r;
}

// The files are read with the table closed (Windows refuses a second
// open of a file its driver holds alone), the walks after the reopening.
std::vector<TreeReport> CheckAll() {
  AllVisible all;
  std::vector<TreeReport> files;
  CloseTable();
  for (int i = 0; i < kOrderCount; ++i) files.push_back(CheckFile(i));
  OpenTable();
  for (int i = 0; i < kOrderCount; ++i) CheckOrder(i);
  return files;
}

// --- reading order, with what SET DELETED and the filter hide ------------------------------
using EntryIt = std::set<Entry, EntryLess>::iterator;

// Reading order runs against the set's for a descending CDX tag.
bool Reversed(const Model& m) { return g_cdx && m.o->desc; }

// A place in reading order: on an entry, or in the gap before `it` in the
// set's order (it may be the end).
struct Place {
  bool gap;
  EntryIt it;
};

// One step in reading direction d (+1, -1); false when it leaves the order.
bool Step(const Model& m, Place& p, int d) {
  const int sd = Reversed(m) ? -d : d;
  if (p.gap) {
    p.gap = false;
    if (sd > 0) return p.it != m.entries.end();
    if (p.it == m.entries.begin()) return false;
    --p.it;
    return true;
  }
  if (sd > 0) {
    if (std::next(p.it) == m.entries.end()) return false;
    ++p.it;
    return true;
  }
  if (p.it == m.entries.begin()) return false;
  --p.it;
  return true;
}

// The first entry in reading order, or none.
bool First(const Model& m, Place& p) {
  if (m.entries.empty()) return false;
  p = Place{false, Reversed(m) ? std::prev(m.entries.end()) : m.entries.begin()};
  return true;
}

// GoTop: the first visible record (0: none).
uint32_t FirstVisible(const Model& m, Place* at = nullptr) {
  Place p{};
  if (!First(m, p)) return 0;
  while (!Visible(p.it->rec))
    if (!Step(m, p, 1)) return 0;
  if (at != nullptr) *at = p;
  return p.it->rec;
}

// The 1-based place of an entry in reading order.
size_t Rank(const Model& m, EntryIt it) {
  const size_t k = size_t(std::distance(m.entries.begin(), it));
  return Reversed(m) ? m.entries.size() - k : k + 1;
}

// Where a record stands in an order that may leave it out: its own entry,
// or where its key would go (as each driver locates a record it lacks).
Place Locate(const Model& m, uint32_t rec) {
  auto held = m.by_rec.find(rec);
  if (held != m.by_rec.end()) return Place{false, held->second};
  const std::string key = KeyOf(*m.o, g_recs[rec - 1]);
  if (g_cdx) return Place{true, m.entries.lower_bound(Entry{key, rec, 0})};
  // NTX: the first key at or past the record's; a unique order without a
  // FOR condition stands on an equal key as on the record's own.
  const EntryIt g = m.entries.lower_bound(Entry{key, 0, 0});
  const bool on = g != m.entries.end() && !m.o->cond && CompareKeys(*m.o, g->key, key, key.size()) == 0;
  return Place{!on, g};
}

// --- seeks -----------------------------------------------------------------------------------
// A seek in one order: hard or soft, first or last, for a key that is
// there, a prefix of one, or anything; with what SET DELETED and the
// filter hide, the first visible equal key (the last for a seek of the
// last), else the phantom record, or for a soft seek the next visible key.
void Seek() {
  const int i = int(Below(kOrderCount));
  const OrderDef& o = kOrders[i];
  Model& m = g_models[i];
  Focus(i);
  const uint32_t K = KeySize(o.kind);
  TempItem value;
  std::string probe;
  size_t len = K;
  const Rec& sample = g_recs.empty() ? RandomRec() : g_recs[Below(uint32_t(g_recs.size()))];
  if (o.kind == Kind::kAmount) {
    const double d = Chance(60) ? sample.amount : RandomRec().amount;
    value->SetDouble(d, 8, 2);
    probe = NumberKey(d);
  } else {
    std::string text = KeyOf(o, Chance(70) ? sample : RandomRec());
    if (Chance(50)) text.resize(1 + Below(uint32_t(text.size())));
    if (o.kind == Kind::kLong && !g_cdx && Chance(30)) text = (sample.key + sample.key2);  // 256 characters
    StringNew(value.get(), text);
    len = std::min<size_t>(text.size(), K);
    probe = text.substr(0, len);
  }
  const bool soft = Chance(50), last = Chance(30);
  WorkArea* a = Area();
  (void)a->methods->Seek(a, soft, value.get(), last);
  // The tree's search: the first key at or past the probe in the tree's
  // order (NTX: reading order; CDX: ascending), then the last equal one.
  // The probe is padded with the byte that sorts first (last for an
  // inverted order), so that it stands before every key it begins.
  const bool inverted = !g_cdx && o.desc;
  std::string full = probe;
  full.resize(K, char(Bytewise(o) ? 0 : inverted ? g_heaviest : g_lightest));
  EntryIt at = m.entries.lower_bound(Entry{full, 0, 0});
  const bool equal = at != m.entries.end() && CompareKeys(o, at->key, probe, len) == 0;
  if (equal && last) {
    for (auto next = std::next(at); next != m.entries.end() && CompareKeys(o, next->key, probe, len) == 0;
         ++next)
      at = next;
  }
  auto matches = [&](EntryIt e) { return CompareKeys(o, e->key, probe, len) == 0; };
  const uint32_t phantom = uint32_t(g_recs.size() + 1);
  uint32_t want = phantom;
  bool found = false;
  if (at != m.entries.end() && (soft || equal)) {
    // Walks from `from` in reading direction d to a visible record.
    auto settle = [&](Place p, int d, Place* out) {
      while (!Visible(p.it->rec)) {
        if (!Step(m, p, d)) {
          if (d > 0) return false;
          return First(m, p) && FirstVisible(m, out) != 0;  // backward past the first: GoTop
        }
      }
      *out = p;
      return true;
    };
    int rest = last ? -1 : 1;
    if (Reversed(m)) rest = -rest;
    Place on{};
    bool visible = settle(Place{false, at}, equal ? rest : 1, &on);
    if (equal && rest < 0 && soft && !(visible && matches(on.it))) visible = settle(Place{false, at}, 1, &on);
    if (visible) {
      found = matches(on.it);
      want = on.it->rec;
      if (!found && !soft) want = phantom;
    }
  }
  const bool on_record = want != phantom;
  const uint32_t got = RecNo();
  if (got != want || (a->found != 0) != found || (a->eof != 0) == on_record)
    Fail("seek " + std::string(soft ? "soft" : "hard") + (last ? " last" : "") + " in order " + TagName(i) +
         " for a key of " + std::to_string(len) + " bytes (deleted " + (g_deleted_on ? "on" : "off") +
         ", filter " + std::to_string(g_filter) + "): record " + std::to_string(got) + " found " +
         std::to_string(a->found) + ", model record " + std::to_string(want) + " found " +
         std::to_string(found));
}

// --- skips, key numbers and key gotos ----------------------------------------------------------
// The record at a 1-based place in reading order.
uint32_t AtRank(const Model& m, size_t r) {
  const size_t k = Reversed(m) ? m.entries.size() - r : r - 1;
  return std::next(m.entries.begin(), ptrdiff_t(k))->rec;
}

// A record's key number, and key gotos, counted alike: NTX counts every
// key from the first; CDX from the record that GoTop shows with SET
// DELETED off (what the filter hides before it does not count; deleted
// records count like any other, as ORDKEYGOTO counts them).
void KeyNumbers(int i, uint32_t from) {
  const Model& m = g_models[i];
  WorkArea* a = Area();
  const uint32_t phantom = uint32_t(g_recs.size() + 1);
  size_t base = 1;
  bool any = !m.entries.empty();
  if (g_cdx) {
    const bool deleted_on = g_deleted_on;
    g_deleted_on = false;
    Place top{};
    any = FirstVisible(m, &top) != 0;
    g_deleted_on = deleted_on;
    if (any) base = Rank(m, top.it);
  }
  int32_t want = 0;
  auto held = m.by_rec.find(from);
  if (held != m.by_rec.end() && any) {
    const size_t r = Rank(m, held->second);
    if (r >= base) want = int32_t(r - base + 1);
  }
  (void)a->methods->GoToRecord(a, from);
  const int32_t got = ItemLong(Call("DBORDERINFO", {3}));
  if (got != want)
    Fail("key number in order " + TagName(i) + " of record " + std::to_string(from) + " (deleted " +
         (g_deleted_on ? "on" : "off") + ", filter " + std::to_string(g_filter) + ") is " +
         std::to_string(got) + ", model " + std::to_string(want));
  for (int32_t n : {want, int32_t(Below(uint32_t(m.entries.size() + 3)))}) {
    uint32_t expect = phantom;
    if (n > 0 && any && base + size_t(n) - 1 <= m.entries.size()) expect = AtRank(m, base + size_t(n) - 1);
    TempItem setting;
    setting->SetInt(n);
    (void)Call("DBORDERINFO", {3, Arg(), Arg(), Arg(setting.get())});
    if (RecNo() != expect)
      Fail("key goto " + std::to_string(n) + " in order " + TagName(i) + " (deleted " +
           (g_deleted_on ? "on" : "off") + ", filter " + std::to_string(g_filter) + "): record " +
           std::to_string(RecNo()) + ", model " + std::to_string(expect));
  }
}

// A skip of up to five records from any record (one that the order leaves
// out, one that is hidden, the phantom record), one step at a time as the
// driver's Skip goes: a raw step, then on past hidden records; backward
// past the first record the area goes to the top and sets bof.
void Skip() {
  const int i = int(Below(kOrderCount));
  Model& m = g_models[i];
  if (g_recs.empty()) return;
  const uint32_t phantom = uint32_t(g_recs.size() + 1);
  const int n = int(Below(11)) - 5;
  const uint32_t from = n != 0 && Chance(5) ? phantom : 1 + Below(uint32_t(g_recs.size()));
  Focus(i);
  WorkArea* a = Area();
  (void)a->methods->GoToRecord(a, from);
  (void)a->methods->Skip(a, n);
  uint32_t want = from;
  bool bof = false, eof = from == phantom;
  if (n != 0) {
    const int d = n > 0 ? 1 : -1;
    Place p{};
    bool on = true;
    if (from == phantom) {
      // From the phantom record backward: the last record; forward: nowhere.
      if (d > 0 || m.entries.empty()) {
        on = false;
      } else {
        p = Place{false, Reversed(m) ? m.entries.begin() : std::prev(m.entries.end())};
      }
    } else {
      p = Locate(m, from);
    }
    eof = false;
    for (int k = 0; k < (n < 0 ? -n : n) && on; ++k) {
      // A raw step from the phantom record backward is onto the last key.
      bool moved = from == phantom && k == 0 ? true : Step(m, p, d);
      while (moved && !Visible(p.it->rec)) moved = Step(m, p, d);
      if (!moved) {
        on = false;
        if (d < 0) {
          want = FirstVisible(m);
          if (want == 0) want = phantom;
          bof = true;
        } else {
          want = phantom;
          eof = true;
        }
      }
    }
    if (on) want = p.it->rec;
    if (from == phantom && d > 0) {
      want = phantom;
      eof = true;
    }
  }
  if (RecNo() != want || (a->bof != 0) != bof || (a->eof != 0) != eof)
    Fail("skip " + std::to_string(n) + " in order " + TagName(i) + " from record " + std::to_string(from) +
         " (deleted " + (g_deleted_on ? "on" : "off") + ", filter " + std::to_string(g_filter) +
         "): record " + std::to_string(RecNo()) + " bof " + std::to_string(a->bof) + " eof " +
         std::to_string(a->eof) + ", model " + std::to_string(want) + " bof " + std::to_string(bof) +
         " eof " + std::to_string(eof));
  if (m.entries.size() < 5000 && Chance(20) && from != phantom) KeyNumbers(i, from);
}

// Scopes on a character order: GoTop and GoBottom reach the first and
// the last key that compares inside both bounds (over each bound's own
// length; for a descending order the top bound is the greater), or the
// phantom record when none does. A CDX walk stays inside them and its key
// count counts them; NTX skips and key counts pass over scopes.
void Scope() {
  AllVisible all;
  const int i = int(Below(5)) == 4 ? 5 : int(Below(5));  // NAME, KEY+KEY2 and CODE orders
  const OrderDef& o = kOrders[i];
  Model& m = g_models[i];
  const uint32_t K = KeySize(o.kind);
  auto bound = [&] {
    std::string t =
        KeyOf(o, g_recs.empty() || Chance(20) ? RandomRec() : g_recs[Below(uint32_t(g_recs.size()))]);
    t.resize(1 + Below(uint32_t(std::min<size_t>(t.size(), K))));
    return t;
  };
  std::string top = bound(), bottom = bound();
  // Mostly a range in the order's direction; sometimes an empty one.
  if (Chance(90) && (CollateCompare(top, bottom) > 0) != o.desc) std::swap(top, bottom);
  Focus(i);
  TempItem value;
  StringNew(value.get(), top);
  (void)Call("DBORDERINFO", {39, Arg(), Arg(), Arg(value.get())});
  StringNew(value.get(), bottom);
  (void)Call("DBORDERINFO", {40, Arg(), Arg(), Arg(value.get())});

  // The keys inside are one run of the model's order.
  auto inside = [&](const std::string& key) {
    const int t = CollateCompare(std::string_view(key).substr(0, top.size()), top);
    const int b = CollateCompare(std::string_view(key).substr(0, bottom.size()), bottom);
    return o.desc ? t <= 0 && b >= 0 : t >= 0 && b <= 0;
  };
  const bool reversed = g_cdx && o.desc;  // reading order against the set's
  auto padded = [&](const std::string& b, bool heaviest) {
    std::string k = b;
    k.resize(K, char(heaviest ? g_heaviest : g_lightest));
    return k;
  };
  const uint64_t kLast = ~uint64_t(0);
  std::set<Entry, EntryLess>::iterator from, to;
  if (!o.desc) {
    from = m.entries.lower_bound(Entry{padded(top, false), 0, 0});
    to = m.entries.lower_bound(Entry{padded(bottom, true), ~0u, kLast});
  } else if (!g_cdx) {
    from = m.entries.lower_bound(Entry{padded(top, true), 0, 0});
    to = m.entries.lower_bound(Entry{padded(bottom, false), ~0u, kLast});
  } else {
    from = m.entries.lower_bound(Entry{padded(bottom, false), 0, 0});
    to = m.entries.lower_bound(Entry{padded(top, true), ~0u, kLast});
  }
  const bool empty = from == m.entries.end() || !inside(from->key);
  const uint32_t phantom = uint32_t(g_recs.size() + 1);
  const uint32_t first = empty ? phantom : reversed ? std::prev(to)->rec : from->rec;
  const uint32_t last = empty ? phantom : reversed ? from->rec : std::prev(to)->rec;
  WorkArea* a = Area();
  (void)Call("DBGOTOP", {});
  const uint32_t got_top = RecNo();
  (void)Call("DBGOBOTTOM", {});
  const uint32_t got_bottom = RecNo();
  if (got_top != first || got_bottom != last)
    Fail("scope [" + top + "]-[" + bottom + "] of order " + TagName(i) + ": top record " +
         std::to_string(got_top) + ", bottom " + std::to_string(got_bottom) + "; model " +
         std::to_string(first) + ", " + std::to_string(last));
  if (g_cdx && !empty) {
    std::vector<uint32_t> want;
    for (auto it = from; it != to && want.size() < 3000; ++it) want.push_back(it->rec);
    if (reversed) std::reverse(want.begin(), want.end());
    if (want.size() < 3000) {
      std::vector<uint32_t> got;
      (void)a->methods->GoTop(a);
      while (!a->eof && got.size() <= want.size()) {
        got.push_back(RecNo());
        (void)a->methods->Skip(a, 1);
      }
      const Item* count = Call("DBORDERINFO", {26});
      if (got != want || uint32_t(ItemLong(count)) != want.size())
        Fail("walk inside the scope of order " + TagName(i) + ": " + std::to_string(got.size()) +
             " records, key count " + std::to_string(ItemLong(count)) + ", model " +
             std::to_string(want.size()));
    }
  }
  (void)Call("DBORDERINFO", {41});
  (void)Call("DBORDERINFO", {42});
}

void Reopen() {
  CloseTable();
  OpenTable();
}

void Rebuild() {
  (void)Call("ORDLISTREBUILD", {});
  for (Model& m : g_models) m.Build(g_recs);
}

// Every record out of the FOR conditions, then back in: those trees empty
// by deletions and fill again.
void EmptyAndRefill() {
  for (uint32_t rec = 1; rec <= g_recs.size(); ++rec) {
    Rec now = g_recs[rec - 1];
    now.incl = false;
    Change(rec, now);
  }
  CheckAll();
  for (int i = 0; i < kOrderCount; ++i)
    if (kOrders[i].cond && !g_models[i].entries.empty()) Fail("a FOR order did not empty");
  for (uint32_t rec = 1; rec <= g_recs.size(); ++rec) {
    Rec now = g_recs[rec - 1];
    now.incl = true;
    Change(rec, now);
  }
  CheckAll();
}

void Zap() {
  (void)Call("DBZAP", {});
  g_recs.clear();
  for (Model& m : g_models) m.Build(g_recs);
}

uint64_t Number(const char* text) { return std::strtoull(text, nullptr, 10); }

}  // namespace

int main(int argc, char** argv) {
  platform::MarkStackBase();
  uint64_t ops = 3000, check_every = 500, grow = 4200, cap = 0;
  g_seed = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--driver") == 0) g_driver = argv[i + 1];
    if (std::strcmp(argv[i], "--seed") == 0) g_seed = Number(argv[i + 1]);
    if (std::strcmp(argv[i], "--ops") == 0) ops = Number(argv[i + 1]);
    if (std::strcmp(argv[i], "--check") == 0) check_every = Number(argv[i + 1]);
    if (std::strcmp(argv[i], "--grow") == 0) grow = Number(argv[i + 1]);
    if (std::strcmp(argv[i], "--cap") == 0) cap = Number(argv[i + 1]);
    if (std::strcmp(argv[i], "--faults") == 0) g_faults = Number(argv[i + 1]) != 0;
  }
  g_cdx = std::strcmp(g_driver, "DBFCDX") == 0;
  g_rng = g_seed;
  std::printf("%s seed %llu, %llu operations\n", g_driver, (unsigned long long)g_seed,
              (unsigned long long)ops);
  std::fflush(stdout);
  if (RuntimeInit() != 0) return 1;
  (void)RunMain(false);

  MakePools();
  FindExtremes();
  for (const OrderDef& o : kOrders) g_models.emplace_back(&o);
  // Some records before the orders exist, so that the builds have work.
  {
    TempItem structure;
    if (MacroEvaluate("{{'NAME','C',10,0},{'CODE','C',3,0},{'KEY','C',200,0},{'KEY2','C',56,0},"
                      "{'AMOUNT','N',8,2},{'INCL','L',1,0}}") != 0)
      Fail("no structure");
    *structure.get() = *ReturnItem();
    (void)Call("MODELCREATE", {"model", structure.get(), g_driver});
  }
  (void)Call("DBUSEAREA", {true, g_driver, "model", "MT", false, false});
  for (int i = 0; i < 60; ++i) Append();
  CreateOrders();
  CheckAll();
  // Enough records that record numbers outgrow the 12 bits of the leaves
  // of the three-byte keys, which were built over 60 records.
  while (g_recs.size() < grow) Append();
  const std::vector<TreeReport> files = CheckAll();
  if (g_cdx && grow > 4096) {
    const TreeReport& code = files[5];
    if (code.widest_record_bits <= 12) Fail("no CDX leaf widened past 12 record bits");
    std::printf("CDX leaves widened to %u record bits, %u levels\n", code.widest_record_bits, code.levels);
  }
  for (g_op = 1; g_op <= ops; ++g_op) {
    const uint32_t dice = Below(1000);
    if (dice < 290)
      Append();
    else if (dice < 570)
      ChangeRandom();
    else if (dice < 590)
      DeleteOrRecall();
    else if (dice < 600)
      Visibility();
    else if (dice < 780)
      Seek();
    else if (dice < 965)
      Skip();
    else if (dice < 980)
      Scope();
    else if (dice < 990)
      Reopen();
    else if (dice < 992 && g_recs.size() < 20000)
      Rebuild();
    if (g_op == ops / 3) {
      Zap();
      CheckAll();
    }
    if (g_op == ops * 2 / 3) EmptyAndRefill();
    if (g_op % check_every == 0) CheckAll();
    if (cap != 0 && g_recs.size() >= cap) {
      (void)CheckAll();
      Zap();
    }
  }
  CheckAll();
  std::printf("%s: %llu operations, %zu records; keys held:", g_driver, (unsigned long long)ops,
              g_recs.size());
  for (const Model& m : g_models) std::printf(" %zu", m.entries.size());
  std::printf("\n");
  CloseTable();
  (void)RuntimeExit(0);
  return 0;
}
