// Building CDX tags: a new bag's first pages, the bulk build that sorts the
// keys of every record and writes the tag's pages bottom-up straight into
// the file, and ORDCREATE's tag creation around it.
//
// The build keeps one page per level in memory. A leaf is written when the
// next one starts (so its right link is known) or at the end; an inner
// page likewise when it is full and another entry comes, and the highest
// level's single page becomes the root. Pages are taken one after another
// from the first page position.
#include <cstdio>
#include <cstring>

#include "db/cdx/cdx.h"
#include "db/sort/sorter.h"
#include "rtl/console.h"
#include "rtl/settings.h"
#include "rtl/text.h"
#include "vm/api.h"
#include "vm/memory.h"
#include "vm/vm.h"

namespace lv {

namespace {

constexpr uint16_t kCreateMode = 0x1182;
constexpr uint16_t kExpressionMax = 256;
constexpr uint16_t kMaxLevels = 32;

// State of one bulk build, allocated zeroed so that no level counts as started. Index 0 is the
// leaf level and higher indexes are the inner levels above it. pages[i] is the file position
// already reserved for the page still held in levels[i].
struct Builder {
  WorkArea* a;
  OrderBag* bag;
  OrderTag* tag;
  uint32_t position;  // next free page
  CdxNode levels[kMaxLevels];
  uint32_t pages[kMaxLevels];
  bool started[kMaxLevels];
  uint16_t fill;      // entries of an inner page
  uint32_t used;      // bytes of the current leaf's keys
  // Allocated with key_length bytes; it holds a key only once placed is above 0, so test placed
  // before comparing against it.
  uint8_t* previous;  // the last key placed
  uint32_t placed;
  // Sticky: the build carries on after a failed write or too many levels, and CdxBuildTag reads
  // the flag once after Finish.
  bool failed;
};

// Reserves a position without touching the file. With two leaves, the first sits at p, the second
// at p + kCdxPageSize, and the inner page that the first leaf's entry opens at p + 2 *
// kCdxPageSize.
uint32_t Take(Builder* b) {
  uint32_t page = b->position;
  b->position += kCdxPageSize;
  return page;
}

void Put(Builder* b, uint32_t page, const CdxNode& node) {
  uint8_t bytes[kCdxPageSize];
  if (!CdxEncodePage(node, bytes) || !CdxFileWrite(b->a, b->bag, page, bytes, kCdxPageSize)) b->failed = true;
}

// Adds (key, record, child) to inner level i, writing a full page first.
void HandUp(Builder* b, int i, const uint8_t* key, uint32_t record, uint32_t child) {
  if (i >= kMaxLevels) {
    b->failed = true;
    return;
  }
  CdxNode& n = b->levels[i];
  if (!b->started[i]) {
    b->started[i] = true;
    b->pages[i] = Take(b);
    n.attr = 0;
    n.count = 0;
    n.left = n.right = kCdxNone;
  } else if (n.count >= b->fill) {
    // The next position is taken before the write because the page on disk must already carry its
    // right link.
    uint32_t next = Take(b);
    n.right = next;
    Put(b, b->pages[i], n);
    // The last entry is read out of the node here, so this has to come before count is set to 0.
    // The recursion can split the levels above in the same way.
    HandUp(b, i + 1, n.Key(uint16_t(n.count - 1)), n.records[n.count - 1], b->pages[i]);
    n.left = b->pages[i];
    n.right = kCdxNone;
    n.count = 0;
    b->pages[i] = next;
  }
  n.InsertAt(n.count, key, record, child);
}

// Appends without searching, so keys must arrive in index order. CdxBuildTag ensures this by
// feeding it from the sorter's walk.
void AddKey(Builder* b, const uint8_t* key, uint32_t record) {
  CdxNode& leaf = b->levels[0];
  const uint16_t k = b->tag->key_length;
  // Comparing with the last placed key is enough because equal keys arrive next to each other. For
  // a unique tag the first of them stays and the later ones are dropped.
  if (b->tag->unique && b->placed > 0 && CdxCompare(b->previous, key, k, b->tag->pad) == 0) return;
  if (!b->started[0]) {
    b->started[0] = true;
    b->pages[0] = Take(b);
    leaf.count = 0;
    leaf.left = leaf.right = kCdxNone;
    b->used = 0;
  }
  // The packed size depends on the key before it in the same leaf, so the leaf's last key goes in,
  // or null when this key opens the page.
  uint16_t size = CdxPackedSize(leaf, leaf.count > 0 ? leaf.Key(uint16_t(leaf.count - 1)) : nullptr, key);
  // Two limits close a leaf: the bytes its packed keys take and the entries the node can hold in
  // memory. The count test keeps at least one key in a leaf, so an empty page is not written here.
  if (leaf.count > 0 && (b->used + size > kCdxLeafSpace || leaf.count >= kCdxNodeCapacity - 1)) {
    uint32_t next = Take(b);
    leaf.right = next;
    Put(b, b->pages[0], leaf);
    HandUp(b, 1, leaf.Key(uint16_t(leaf.count - 1)), leaf.records[leaf.count - 1], b->pages[0]);
    leaf.left = b->pages[0];
    leaf.right = kCdxNone;
    leaf.count = 0;
    b->pages[0] = next;
    // The key now opens a new page and has no predecessor there, so the size worked out above no
    // longer applies.
    size = CdxPackedSize(leaf, nullptr, key);
    b->used = 0;
  }
  leaf.InsertAt(leaf.count, key, record, 0);
  b->used += size;
  std::memcpy(b->previous, key, k);
  ++b->placed;
}

// Writes what the levels still hold; answers the root.
uint32_t Finish(Builder* b) {
  CdxNode& leaf = b->levels[0];
  if (!b->started[0]) {
    // A tag without keys still gets a page of its own, so that its header can point to a root.
    uint32_t root = Take(b);
    uint8_t bytes[kCdxPageSize];
    CdxEmptyLeaf(bytes, CdxAttr::kRoot | CdxAttr::kLeaf, leaf.widths);
    if (!CdxFileWrite(b->a, b->bag, root, bytes, kCdxPageSize)) b->failed = true;
    return root;
  }
  leaf.right = kCdxNone;
  if (!b->started[1]) {
    leaf.attr = CdxAttr::kRoot | CdxAttr::kLeaf;
    Put(b, b->pages[0], leaf);
    return b->pages[0];
  }
  Put(b, b->pages[0], leaf);
  HandUp(b, 1, leaf.Key(uint16_t(leaf.count - 1)), leaf.records[leaf.count - 1], b->pages[0]);
  // Each turn closes one level. HandUp can fill the page above and start yet another level, so
  // started[i + 1] is tested afresh on each turn instead of fixing the height beforehand.
  for (int i = 1; i < kMaxLevels; ++i) {
    CdxNode& n = b->levels[i];
    n.right = kCdxNone;
    if (i + 1 < kMaxLevels && b->started[i + 1]) {
      Put(b, b->pages[i], n);
      HandUp(b, i + 1, n.Key(uint16_t(n.count - 1)), n.records[n.count - 1], b->pages[i]);
      continue;
    }
    // No level above was started, so this level has had a single page and that page is the root.
    n.attr = CdxAttr::kRoot;
    n.left = kCdxNone;
    Put(b, b->pages[i], n);
    return b->pages[i];
  }
  b->failed = true;
  return b->pages[0];
}

// Receives the sorter's records in order: key_length bytes of key, then the record number as four
// little-endian bytes. It returns 0 even when a page write failed, as that is kept in failed.
uint16_t SortedKey(void* context, const uint8_t* record) {
  Builder* b = static_cast<Builder*>(context);
  AddKey(b, record, LoadLe32(record + b->tag->key_length));
  return 0;
}

// The EVAL block's turn: false when it stops the scan.
bool EvalStep(WorkArea* a, uint32_t* counter) {
  OrderCondition& c = g_cdx_condition;
  if (c.eval_block == nullptr) return true;
  if (*counter > 0) --*counter;
  if (*counter >= 1) return true;
  *counter = c.eval_interval;
  if (a->methods->EvalBlock(a, c.eval_block) != 0) return false;
  return !(a->result->IsLogical() && !a->result->v.logical);
}

}  // namespace

SorterOutputFn CdxGetSortCallback() { return SortedKey; }

// Writes the bag header, a zero page for its expression texts and an empty root leaf for the
// directory, the tag that lists the other tags. Returns the directory tag, which the caller then
// owns, or null when a write failed; reporting the error is left to the caller.
OrderTag* CdxCreateBag(WorkArea* a, OrderBag* bag) {
  uint8_t page[kCdxPageSize] = {};
  StoreLe32(page + CdxHeader::kRoot, kCdxDirectoryRoot);
  StoreLe16(page + CdxHeader::kKeyLength, kCdxDirectoryKey);
  page[CdxHeader::kOptions] = CdxOption::kAlways | CdxOption::kCompound | CdxOption::kBagHeader;
  StoreLe16(page + CdxHeader::kKeyTextLength, 1);
  StoreLe16(page + CdxHeader::kForTextLength, 1);
  StoreLe16(page + CdxHeader::kKeyTextLength2, 1);
  bool ok = CdxFileWrite(a, bag, 0, page, kCdxPageSize);
  std::memset(page, 0, kCdxPageSize);
  ok = ok && CdxFileWrite(a, bag, kCdxPageSize, page, kCdxPageSize);
  CdxEmptyLeaf(page, CdxAttr::kRoot | CdxAttr::kLeaf, CdxLeafWidths(kCdxDirectoryKey, 0));
  ok = ok && CdxFileWrite(a, bag, kCdxDirectoryRoot, page, kCdxPageSize);
  if (!ok) return nullptr;
  OrderTag* dir = CdxTagNew(kCdxDirectoryKey, ItemType::kString);
  dir->root = kCdxDirectoryRoot;
  return dir;
}

// Builds the pages of a tag whose header position is already settled. page_position gives the
// first free page on entry and the one after the last page taken on return. The root is left in
// tag->root for the caller to store in the header. Returns 0 or a nonzero status.
uint16_t CdxBuildTag(WorkArea* a, OrderBag* bag, OrderTag* tag, bool condition, bool pad,
                     uint32_t* page_position) {
  const uint16_t k = tag->key_length;
  OrderCondition& c = g_cdx_condition;
  uint32_t count = 0;
  (void)a->methods->RecCount(a, &count);
  Builder* b = static_cast<Builder*>(MemAllocZero(sizeof(Builder)));
  b->a = a;
  b->bag = bag;
  b->tag = tag;
  b->position = *page_position;
  b->fill = CdxBranchFill(k);
  b->previous = static_cast<uint8_t*>(MemAllocZero(k));
  for (CdxNode& n : b->levels) n.Init(k, tag->pad);
  // The leaf field widths are fixed before the first key, from the key length and the table's
  // record count, and hold for the whole build.
  b->levels[0].widths = CdxLeafWidths(k, count);
  const bool with_eval = condition && c.eval_block != nullptr;
  uint32_t counter = with_eval ? c.eval_interval : 0;
  // A custom tag takes no keys from the table, so the scan is skipped and Finish writes an empty
  // leaf.
  if (count > 0 && !tag->custom) {
    EventPost(RuntimeEvent::kSortBefore, 0);
    RecordSorter sorter{};
    // A sort record is the key followed by its record number: with a key of 10 bytes it has 14
    // bytes, and the number starts at offset 10.
    if (SorterCreate(&sorter, count, k + 4u, 2, kSorterPageSize) != 0) ErrorFatal(DbfFatal::kSortCreate);
    EventPost(RuntimeEvent::kSortAfter, 0);
    SorterDefineKey(&sorter, 0, 0, k, tag->pad == ' ' ? SortFlag::kUsed : SortFlag::kBytes | SortFlag::kUsed);
    // The record number is the second sort key, which settles the order among records with equal
    // keys.
    SorterDefineKey(&sorter, 1, k, 4, SortFlag::kInt32 | SortFlag::kUsed);
    if (SorterResetWorkPage(&sorter) != 0) ErrorFatal(DbfFatal::kSortReset);
    bool stopped = false;
    DbfWorkArea* area = AsDbf(a);
    for (uint32_t record = 1; record <= count; ++record) {
      (void)DbfCdxSuper.GoToRecord(a, record);
      if (!area->on_record) break;
      // The full page is flushed before the slot is computed, so the slot below lies inside the
      // work page.
      if (sorter.work_count == sorter.records_per_page) {
        EventPost(RuntimeEvent::kSortBefore, 0);
        if (SorterFlushWorkPage(&sorter) != 0) ErrorFatal(DbfFatal::kSortFlush);
        if (SorterResetWorkPage(&sorter) != 0) ErrorFatal(DbfFatal::kSortWalk);
        EventPost(RuntimeEvent::kSortAfter, 0);
      }
      if (CdxRecordIncluded(a, tag)) {
        // The key is built in place in the sorter's page. A record that the tag excludes leaves
        // work_count alone, so the same slot serves the next one.
        uint8_t* slot = sorter.work_records + size_t(sorter.work_count) * (k + 4u);
        CdxRecordKey(a, tag, slot);
        StoreLe32(slot + k, record);
        ++sorter.work_count;
      }
      // Runs for excluded records too, so the interval counts scanned records and not keys.
      if (with_eval && !EvalStep(a, &counter)) {
        stopped = true;
        break;
      }
      IdleProcess();
    }
    // The block gets one more call at record 0, whether or not it stopped the scan, and this time
    // its answer is ignored.
    if (with_eval) {
      (void)DbfCdxSuper.GoToRecord(a, 0);
      (void)a->methods->EvalBlock(a, c.eval_block);
    }
    EventPost(RuntimeEvent::kSortBefore, 0);
    // After a stop, both this flush and the walk are skipped. Finish then sees no key and the tag
    // is built empty.
    if (!stopped && sorter.work_count > 0 && SorterFlushWorkPage(&sorter) != 0)
      ErrorFatal(DbfFatal::kSortFlush);
    if (!stopped && sorter.total > 0 && SorterWalk(&sorter, b, CdxGetSortCallback()) != 0)
      ErrorFatal(DbfFatal::kSortWalk);
    if (SorterFree(&sorter) != 0) ErrorFatal(DbfFatal::kSortFree);
    EventPost(RuntimeEvent::kSortAfter, 0);
  } else if (with_eval) {
    (void)DbfCdxSuper.GoToRecord(a, 0);
    (void)a->methods->EvalBlock(a, c.eval_block);
  }
  tag->root = Finish(b);
  tag->level = -1;
  *page_position = b->position;
  // Copied out because the builder is freed before the result is needed.
  bool failed = b->failed;
  for (CdxNode& n : b->levels) n.Free();
  MemFree(b->previous);
  MemFree(b);
  // Brings the file to an even number of pages: at 7 pages an eighth is appended and handed to
  // CdxFreePage. A tag appended at that end then has its two-page header on a two-page boundary.
  if (!failed && pad) {
    uint32_t size = CdxFileSize(bag);
    if (size % (2 * kCdxPageSize) != 0) {
      static const uint8_t kZero[kCdxPageSize] = {};
      const uint32_t page = size / kCdxPageSize * kCdxPageSize;
      // The page is written first so that it exists in the file when CdxFreePage works on it
      // through the cache.
      failed = !CdxFileWrite(a, bag, page, kZero, kCdxPageSize);
      if (!failed) {
        CdxCacheBegin(bag);
        CdxFreePage(a, bag, page);
        // CdxCacheEnd has already raised the error, so this returns directly instead of raising it
        // again through CdxWriteError.
        if (CdxCacheEnd(a, bag) != 0) return 1;
      }
    }
  }
  // Direct writes set this flag outside a bracket. Left standing, it would make the next
  // CdxCacheEnd report a failure already dealt with here.
  bag->write_failed = 0;
  return failed ? CdxWriteError(a, bag) : 0;
}

namespace {

// The text of an item, or "".
const char* TextOf(const Item* item, char* buffer, size_t size) {
  buffer[0] = '\0';
  if (item == nullptr || !item->IsString()) return buffer;
  size_t n = item->StrLen() < size - 1 ? item->StrLen() : size - 1;
  std::memcpy(buffer, ItemString(item), n);
  buffer[n] = '\0';
  return buffer;
}

bool HasExtension(const char* file) {
  char ext[kPathPartMax + 1];
  SplitPath(file, nullptr, nullptr, nullptr, ext);
  return ext[0] != '\0';
}

// Creates the bag file, repeating while the handler answers retry.
FHANDLE CreateBagFile(WorkArea* a, const char* file, char* path) {
  for (uint16_t tries = 1;; ++tries) {
    ErrorRecord record{};
    record.flags = ErrorFlag::kRetry | ErrorFlag::kDefault;
    record.tries = uint16_t(tries - 1);
    FHANDLE h = OpenFileInPath(file, ".cdx", kCreateMode, nullptr, &record);
    const char* name = record.file_name != nullptr ? record.file_name : file;
    size_t n = strnlen(name, kPathMax);
    std::memcpy(path, name, n);
    path[n] = '\0';
    if (h != kNoHandle) return h;
    record.severity = 2;
    record.sub_code = CdxError::kCreate;
    record.file_name = path;
    if (a->methods->Error(a, &record) != 1) return kNoHandle;
  }
}

// Owns what CdxCreateTag has made but not yet handed over, so its early returns need no cleanup of
// their own. Whoever takes a pointer over must set it to null here, or it would be freed twice.
struct Creation {
  Item* key_block = nullptr;
  Item* for_block = nullptr;
  OrderTag* tag = nullptr;
  OrderBag* new_bag = nullptr;
  ~Creation() {
    TempItemFree(key_block);
    TempItemFree(for_block);
    CdxTagFree(tag);
    if (new_bag != nullptr) CdxCloseBag(nullptr, new_bag);
  }
};

}  // namespace

// Checks the key and the FOR condition before a bag is opened or a file changed. Then it locks the
// bag, builds the pages, enters the tag in the directory and writes the header last, when the root
// is known. The tag joins the bag in memory after all of that succeeded. The condition comes from
// the global g_cdx_condition. Returns 0 on success.
uint16_t CdxCreateTag(WorkArea* a, OrderCreateInfo* info, bool structural) {
  FxDbfWorkArea* area = AsFxDbf(a);
  OrderCondition& c = g_cdx_condition;
  Creation made;
  // Room for 257 characters and the terminator, one more than allowed: a text of 300 characters is
  // cut to 257 and still fails the length check.
  char key_text[kExpressionMax + 2];
  TextOf(info->key_text, key_text, sizeof key_text);
  const size_t key_len = strnlen(key_text, sizeof key_text);
  const size_t for_len = c.for_text != nullptr ? strlen(c.for_text) : 0;
  char bag_name[kPathMax + 1];
  // 1. the key block
  if (info->key_block != nullptr) {
    made.key_block = TempItemNew(info->key_block);
  } else {
    if (key_len > kExpressionMax) {
      uint16_t s = CdxRaise(a, CdxGenCode::kKeyLength, CdxError::kKeyLength, 0, 0, nullptr);
      return s != 0 ? s : 1;
    }
    if (a->methods->Compile(a, key_text) != 0) return 1;
    made.key_block = TempItemNew(a->result);
  }
  // 2. the key at the phantom record
  (void)DbfCdxSuper.GoToRecord(a, 0);
  // Record 0 supplies a value of the key's type even for an empty table; its type and length
  // become those of the tag.
  if (uint16_t status = a->methods->EvalBlock(a, made.key_block)) return status;
  const uint16_t key_type = a->result->type & ~ItemType::kMemoBit;
  const uint16_t k = CdxKeyLengthOf(a->result);
  // 5. the bag's file
  // One byte beyond the limit, so that a longer bag name stays too long
  // for the open instead of naming the file its first 260 characters name.
  char file[kPathMax + 2];
  if (structural || info->bag == nullptr) {
    char drive[4], dir[kPathPartMax + 1], name[kPathPartMax + 1];
    SplitPath(area->path != nullptr ? area->path : area->table_name, drive, dir, name, nullptr);
    file[0] = '\0';
    for (const char* part : {drive, dir, name}) {
      size_t used = strlen(file), n = strnlen(part, kPathMax - used);
      std::memcpy(file + used, part, n);
      file[used + n] = '\0';
    }
  } else {
    std::snprintf(file, sizeof file, "%s", info->bag);
  }
  if (!HasExtension(file) && strlen(file) < 256) std::strcat(file, ".cdx");
  CdxBagName(file, bag_name);
  // Both texts share one page, each with its terminator. Two texts of 256 characters pass their
  // own limits but need 514 bytes together, hence the sum. The key text is checked again because a
  // ready-made key block skips the earlier test.
  if (k == 0 || k > kCdxMaxKey || key_len > kExpressionMax || for_len > kExpressionMax ||
      key_len + for_len + 2 > kCdxPageSize) {
    uint16_t s = CdxRaise(a, CdxGenCode::kKeyLength, CdxError::kKeyLength, 0, 0, bag_name);
    return s != 0 ? s : 1;
  }
  // 4. the FOR condition
  if (c.for_text != nullptr) {
    if (c.for_block != nullptr) {
      made.for_block = TempItemNew(c.for_block);
    } else if (a->methods->Compile(a, c.for_text) == 0) {
      made.for_block = TempItemNew(a->result);
    } else {
      return 1;
    }
    // Still at record 0, the condition is tried once; anything but a logical result ends the
    // creation.
    if (a->methods->EvalBlock(a, made.for_block) != 0 || !a->result->IsLogical()) return 1;
  }
  // 6. the bag
  DbfWorkArea* dbf = AsDbf(a);
  // Bag indexes count from 1, and 0 means that the area does not have this bag open.
  uint16_t bag_index = CdxFindBag(a, file);
  OrderBag* bag = bag_index != 0 ? CdxBag(a, bag_index) : nullptr;
  if (bag == nullptr) {
    uint16_t ignored = 0;
    bag = CdxOpenBag(a, file, file, false, &ignored);
    if (bag == nullptr) {
      bag = static_cast<OrderBag*>(MemAllocZero(sizeof(OrderBag)));
      // The missing handle marks a bag whose file must still be created; fresh_file is derived
      // from it below.
      bag->file = kNoHandle;
      std::snprintf(bag->name, sizeof bag->name, "%s", bag_name);
    }
    made.new_bag = bag;
  }
  char tag_name[kCdxTagNameMax + 1] = {};
  if (info->tag != nullptr) {
    size_t n = strnlen(info->tag, kCdxTagNameMax);
    // Names are upper-cased and cut before the exact comparison below, which makes the lookup
    // independent of the caller's case.
    UpperCopy(tag_name, info->tag, n);
    tag_name[n] = '\0';
  }
  // 7. a tag of that name is replaced
  int old = -1;
  for (uint16_t i = 0; i < bag->tag_count; ++i) {
    if (std::strcmp(bag->tags[i]->name, tag_name) == 0) old = i;
  }
  bool fresh_file = bag->file == kNoHandle;
  uint32_t header = 0, position = 0;
  // Resetting old to -1 sends the new tag down the path of an added one, with a new directory
  // entry and slot 0 in the tag list.
  if (old >= 0 && bag->tag_count == 1) {
    // The bag is made anew: its only tag goes.
    if (bag->file != kNoHandle) (void)FileClose(bag->file);
    bag->file = kNoHandle;
    CdxTagFree(bag->directory);
    bag->directory = nullptr;
    CdxTagFree(bag->tags[0]);
    bag->tag_count = 0;
    old = -1;
    fresh_file = true;
  }
  // 8. the new tag
  made.tag = CdxTagNew(k, key_type);
  OrderTag* tag = made.tag;
  std::memcpy(tag->name, tag_name, sizeof tag_name);
  tag->unique = info->unique != 0;
  tag->descending = c.descend != 0;
  tag->custom = c.custom != 0;
  tag->single_field = CdxSingleField(a, key_text, k);
  // The tag owns the blocks from here on, and made still owns the tag.
  tag->key_block = made.key_block;
  made.key_block = nullptr;
  tag->for_block = made.for_block;
  made.for_block = nullptr;
  // 9. a new bag file
  if (fresh_file) {
    bag->file = CreateBagFile(a, file, bag->path);
    if (bag->file == kNoHandle) {
      if (made.new_bag == nullptr) {
        // An open bag that lost its file leaves the area's list.
        for (uint16_t i = bag_index; i < dbf->order_count; ++i) dbf->orders[i] = dbf->orders[i + 1];
        dbf->orders[dbf->order_count--] = nullptr;
        // Keeps the current order on the same bag after the shift. With bags A, B and C, C current
        // and B lost, C moves from 3 to 2 and the order follows. When bag 1 itself was current and
        // goes, the order becomes 0.
        if (dbf->order >= bag_index) dbf->order = dbf->order > 1 ? uint16_t(dbf->order - 1) : 0;
        if (dbf->order > dbf->order_count) dbf->order = dbf->order_count;
        made.new_bag = bag;
      }
      return 1;
    }
    bag->shared = dbf->shared != 0;
  }
  bool locked = false;
  // The lock comes before the file size is read, since the new positions are taken from the end of
  // the file and another process could append there.
  if (bag->shared) {
    if (!CdxLockBag(a, bag, nullptr)) return 1;
    locked = true;
  }
  uint16_t status = 0;
  if (fresh_file) {
    bag->directory = CdxCreateBag(a, bag);
    if (bag->directory == nullptr) status = CdxWriteError(a, bag);
    header = kCdxNewBagSize;
    position = header + 2 * kCdxPageSize;
    if (status == 0 && structural) {
      // Byte 28 of the DBF header flags a structural index. A shared table gets its header written
      // at once; otherwise it is only marked dirty.
      dbf->header.bytes[28] = 1;
      dbf->header_dirty = 1;
      if (dbf->shared) {
        status = FxWriteHeader(area);
        (void)FileCommit(dbf->table_file);
      }
    }
  } else if (old >= 0) {
    // A replaced tag keeps its header position, so its directory entry stays valid, while the new
    // pages go to the end of the file. The size is rounded up to whole pages: 5 pages and 1 byte
    // give position 6.
    header = bag->tags[old]->header;
    position = (CdxFileSize(bag) + kCdxPageSize - 1) / kCdxPageSize * kCdxPageSize;
  } else {
    header = (CdxFileSize(bag) + kCdxPageSize - 1) / kCdxPageSize * kCdxPageSize;
    position = header + 2 * kCdxPageSize;
  }
  tag->header = header;
  for (uint16_t i = 0; i < bag->tag_count; ++i) bag->tags[i]->level = -1;
  // 10-11. zero header, then the build
  if (status == 0) {
    if (c.eval_interval == 0) c.eval_interval = 1;
    static const uint8_t kZero[2 * kCdxPageSize] = {};
    // Puts the header's two pages into the file before the build writes behind them. They stay
    // zero until the root is known.
    if (!CdxFileWrite(a, bag, header, kZero, sizeof kZero)) status = CdxWriteError(a, bag);
  }
  if (status == 0) status = CdxBuildTag(a, bag, tag, c.given != 0, true, &position);
  // 12. the directory entry
  if (status == 0 && old < 0) {
    std::memset(bag->directory->work, ' ', kCdxDirectoryKey);
    std::memcpy(bag->directory->work, tag_name, strnlen(tag_name, kCdxTagNameMax));
    CdxCacheBegin(bag);
    CdxInsertKey(a, bag, bag->directory, header);
    status = CdxCacheEnd(a, bag);
  }
  // 13. the header and the expressions
  if (status == 0) {
    uint8_t page[kCdxPageSize] = {};
    StoreLe32(page + CdxHeader::kRoot, tag->root);
    StoreLe16(page + CdxHeader::kKeyLength, k);
    const bool with_for = tag->for_block != nullptr && c.for_text != nullptr;
    page[CdxHeader::kOptions] =
        uint8_t(CdxOption::kAlways | CdxOption::kCompound | (tag->unique ? CdxOption::kUnique : 0) |
                (tag->custom ? CdxOption::kCustom : 0) | (with_for ? CdxOption::kFor : 0));
    if (tag->descending) StoreLe16(page + CdxHeader::kDescending, 1);
    // The lengths include the terminator. A key text of 4 characters is stored as 5, and the FOR
    // text starts at byte 5 of the expression page; without a FOR text its length is 1.
    StoreLe16(page + CdxHeader::kKeyTextLength, uint16_t(key_len + 1));
    StoreLe16(page + CdxHeader::kKeyTextLength2, uint16_t(key_len + 1));
    StoreLe16(page + CdxHeader::kForTextLength, uint16_t(with_for ? for_len + 1 : 1));
    bool ok = CdxFileWrite(a, bag, header, page, kCdxPageSize);
    std::memset(page, 0, kCdxPageSize);
    std::memcpy(page, key_text, key_len);
    if (with_for) std::memcpy(page + key_len + 1, c.for_text, for_len);
    ok = ok && CdxFileWrite(a, bag, header + kCdxPageSize, page, kCdxPageSize);
    if (!ok) status = CdxWriteError(a, bag);
  }
  // 14. shared bags reach the disk at once
  if (status == 0 && bag->shared) {
    (void)FileCommit(bag->file);
    bag->written = 0;
  }
  // The unlock stands before the status test in the condition, so it also runs after a failure,
  // and an earlier status is not overwritten.
  if (locked && !CdxUnlockBag(a, bag) && status == 0) status = 1;
  if (status != 0) return status;
  // 15. a new bag joins the area
  if (made.new_bag != nullptr) {
    // When the area is full, made still owns the new bag and closes it on return.
    if (dbf->order_count >= kCdxMaxBags) {
      uint16_t s = CdxRaise(a, CdxGenCode::kTooMany, CdxError::kTooManyBags, 0, 0, bag->name);
      return s != 0 ? s : 1;
    }
    dbf->orders[++dbf->order_count] = bag;
    made.new_bag = nullptr;
    if (dbf->order_count == 1) dbf->order = 1;
  }
  // 16. the tag becomes the bag's current one
  if (old >= 0) {
    // The replacement takes the slot of the old tag, so the positions of the other tags do not
    // shift.
    CdxTagFree(bag->tags[old]);
    bag->tags[old] = tag;
    bag->current = uint16_t(old);
  } else {
    bag->tags = static_cast<OrderTag**>(MemRealloc(bag->tags, (bag->tag_count + 1u) * sizeof(OrderTag*)));
    bag->tags[bag->tag_count] = tag;
    bag->current = bag->tag_count++;
  }
  made.tag = nullptr;
  return 0;
}

}  // namespace lv
