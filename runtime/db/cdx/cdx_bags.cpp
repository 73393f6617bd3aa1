// Tags and bags of the DBFCDX driver: making and freeing them, opening a
// bag file with its tag directory, the keys of the current record, and
// scopes. The tree itself is cdx_tree.cpp; building tags cdx_build.cpp.
#include <cstring>

#include "db/cdx/cdx.h"
#include "db/workarea.h"
#include "rtl/text.h"
#include "vm/api.h"
#include "vm/memory.h"

namespace lv {

namespace {

// Base open mode for a bag file; CdxOpenBag adds the sharing and read/write bits that match the
// area.
constexpr uint16_t kOpenMode = 0x1080;

// Set when an expression's evaluation ended in a BREAK: the open unwinds
// without an error of its own.
bool g_load_unwound = false;

// Only an unwind is remembered; other failures just go back to the caller. The flag stays set
// until CdxOpenBag clears it, so one BREAK anywhere in LoadTags is still known after the loading
// has returned.
uint16_t Evaluate(WorkArea* a, const Item* block) {
  uint16_t status = a->methods->EvalBlock(a, block);
  if (status == kUnwind) g_load_unwound = true;
  return status;
}
constexpr uint16_t kExpressionMax = 256;  // what the compiler takes

// Zeroed, with six bytes beyond the key: k = 10 allocates 16.
uint8_t* KeyBuffer(uint16_t k) { return static_cast<uint8_t*>(MemAllocZero(size_t(k) + 6)); }

// The text at `offset` of an expression area, NUL-terminated within it.
bool AreaText(const uint8_t* area, uint32_t offset, char* out) {
  if (offset >= kCdxPageSize) return false;
  uint32_t n = 0;
  while (offset + n < kCdxPageSize && area[offset + n] != 0) ++n;
  // The text must end with its NUL inside the page: at offset kCdxPageSize - 4, four non-zero
  // bytes are refused. The length limit keeps the copy within the callers' kExpressionMax + 1
  // buffers.
  if (offset + n >= kCdxPageSize || n > kExpressionMax) return false;
  std::memcpy(out, area + offset, n);
  out[n] = '\0';
  return true;
}

// The block of an expression text, or false when it does not compile.
bool CompileText(WorkArea* a, const char* text, Item** out) {
  // On success the caller owns *out and must free it; on failure *out is left as it was.
  if (a->methods->Compile(a, text) != 0 || !a->result->IsBlock()) return false;
  *out = TempItemNew(a->result);
  return true;
}

// Loads the tag whose header is at `header`; null when it is unsound.
OrderTag* LoadTag(WorkArea* a, OrderBag* bag, uint32_t header, const uint8_t* dir_key) {
  uint8_t head[kCdxPageSize], exprs[kCdxPageSize];
  // A tag header starts on a page boundary and lies past the area a new bag reserves for its
  // directory.
  if (header % kCdxPageSize != 0 || header < kCdxNewBagSize) return nullptr;
  CdxCacheReadPage(a, bag, header, head);
  if (CdxShortRead()) return nullptr;
  CdxCacheReadPage(a, bag, header + kCdxPageSize, exprs);
  if (CdxShortRead()) return nullptr;
  const uint16_t k = LoadLe16(head + CdxHeader::kKeyLength);
  const uint32_t root = LoadLe32(head + CdxHeader::kRoot);
  char key_text[kExpressionMax + 1], for_text[kExpressionMax + 1];
  if (k == 0 || k > kCdxMaxKey || root % kCdxPageSize != 0 || root < kCdxNewBagSize) return nullptr;
  if (!AreaText(exprs, 0, key_text) || key_text[0] == '\0') return nullptr;
  // The FOR text starts where the key text's stored length ends. The offset comes from the file,
  // so AreaText checks it against the page.
  if (!AreaText(exprs, LoadLe16(head + CdxHeader::kKeyTextLength), for_text)) return nullptr;
  Item* key_block = nullptr;
  if (!CompileText(a, key_text, &key_block)) return nullptr;
  uint16_t type = 0;
  // A failed evaluation leaves type 0, which the test below rejects together with types that
  // cannot be keys.
  if (Evaluate(a, key_block) == 0) type = a->result->type & ~ItemType::kMemoBit;
  if ((type & (ItemType::kString | ItemType::kNumeric | ItemType::kDate | ItemType::kLogical)) == 0) {
    TempItemFree(key_block);
    return nullptr;
  }
  if (type & ItemType::kNumeric) type = ItemType::kDouble;
  Item* for_block = nullptr;
  if (for_text[0] != '\0') {
    // A FOR expression must compile, evaluate and answer a logical on the current record, or the
    // whole tag is refused.
    bool ok = CompileText(a, for_text, &for_block) && Evaluate(a, for_block) == 0 && a->result->IsLogical();
    if (!ok) {
      TempItemFree(key_block);
      TempItemFree(for_block);
      return nullptr;
    }
  }
  // Made only after the last check that can fail, so the error returns above have just the two
  // blocks to free.
  OrderTag* tag = CdxTagNew(k, type);
  tag->key_block = key_block;
  tag->for_block = for_block;
  tag->root = root;
  tag->header = header;
  const uint8_t options = head[CdxHeader::kOptions];
  tag->unique = (options & CdxOption::kUnique) != 0;
  tag->custom = (options & CdxOption::kCustom) != 0;
  tag->descending = head[CdxHeader::kDescending] != 0;
  tag->single_field = CdxSingleField(a, key_text, k);
  uint16_t n = kCdxTagNameMax;
  while (n > 0 && dir_key[n - 1] == ' ') --n;
  std::memcpy(tag->name, dir_key, n);
  tag->name[n] = '\0';
  return tag;
}

// Reads the directory and every tag it lists; false when one is unsound.
bool LoadTags(WorkArea* a, OrderBag* bag) {
  uint8_t head[kCdxPageSize];
  CdxCacheReadPage(a, bag, 0, head);
  if (CdxShortRead()) return false;
  // The directory is itself a tag: its keys are tag names and its record numbers are the offsets
  // of the tag headers.
  OrderTag* dir = CdxTagNew(kCdxDirectoryKey, ItemType::kString);
  dir->root = LoadLe32(head + CdxHeader::kRoot);
  dir->header = 0;
  // Attached before anything below can fail, so that CdxBagFree releases it after a false return.
  bag->directory = dir;
  uint32_t header = CdxDescend(a, bag, dir, nullptr, 0, CdxMode::kFirst, 0);
  // A bag cannot list more tags than it has pages, so this bound ends the walk when damaged leaf
  // links run in a circle. A file of 12 pages allows 12 entries.
  const uint32_t budget = CdxFileSize(bag) / kCdxPageSize;
  uint32_t seen = 0;
  while (header != 0) {
    if (++seen > budget || bag->tag_count >= 4096) return false;
    uint8_t name[kCdxDirectoryKey];
    // The name and the position are saved because LoadTag evaluates expressions before the walk
    // goes on; the position is put back before CdxNextKey steps from it.
    std::memcpy(name, dir->key, kCdxDirectoryKey);
    int16_t level = dir->level;
    uint32_t leaf = dir->leaf;
    uint16_t position = dir->position;
    for (uint16_t i = 0; i < bag->tag_count; ++i) {
      if (bag->tags[i]->header == header) return false;  // two entries for one tag
    }
    OrderTag* tag = LoadTag(a, bag, header, name);
    if (tag == nullptr) return false;
    bag->tags = static_cast<OrderTag**>(MemRealloc(bag->tags, (bag->tag_count + 1u) * sizeof(OrderTag*)));
    // The count grows only once the tag is stored, so a later failure frees exactly the tags
    // loaded so far.
    bag->tags[bag->tag_count++] = tag;
    dir->level = level;
    dir->leaf = leaf;
    dir->position = position;
    header = CdxNextKey(a, bag, dir, 1);
  }
  // Tags are numbered by header offset.
  for (uint16_t i = 1; i < bag->tag_count; ++i) {
    // Insertion sort. The directory lists tags by name, but numeric orders follow this array, so
    // the tag with the lowest header offset becomes order 1. Equal offsets were refused above.
    for (uint16_t j = i; j > 0 && bag->tags[j - 1]->header > bag->tags[j]->header; --j) {
      OrderTag* t = bag->tags[j];
      bag->tags[j] = bag->tags[j - 1];
      bag->tags[j - 1] = t;
    }
  }
  // A bag without tags counts as unsound.
  return bag->tag_count > 0;
}

}  // namespace

OrderCondition g_cdx_condition = {};

void CdxConditionClear() {
  OrderCondition& c = g_cdx_condition;
  MemFree(c.for_text);
  TempItemFree(c.for_block);
  TempItemFree(c.while_block);
  TempItemFree(c.eval_block);
  // Zeroing the whole structure leaves no pointer to the items just freed.
  c = OrderCondition{};
}

OrderTag* CdxTagNew(uint16_t key_length, uint16_t key_type) {
  OrderTag* tag = static_cast<OrderTag*>(MemAllocZero(sizeof(OrderTag)));
  tag->key_length = key_length;
  tag->key_type = key_type;
  tag->pad = CdxPadFor(key_type);
  // Field numbers start at 0, so "no single field" needs -1; likewise level -1 marks a tag that
  // has no position yet.
  tag->single_field = -1;
  tag->level = -1;
  tag->key = KeyBuffer(key_length);
  tag->old_key = KeyBuffer(key_length);
  tag->work = KeyBuffer(key_length);
  tag->top.key = KeyBuffer(key_length);
  tag->bottom.key = KeyBuffer(key_length);
  for (CdxNode& n : tag->nodes) n.Init(key_length, tag->pad);
  return tag;
}

void CdxTagFree(OrderTag* tag) {
  if (tag == nullptr) return;
  TempItemFree(tag->key_block);
  TempItemFree(tag->for_block);
  TempItemFree(tag->top.value);
  TempItemFree(tag->bottom.value);
  MemFree(tag->key);
  MemFree(tag->old_key);
  MemFree(tag->work);
  MemFree(tag->top.key);
  MemFree(tag->bottom.key);
  for (CdxNode& n : tag->nodes) n.Free();
  MemFree(tag);
}

// Frees memory only; the file must be closed first, as CdxCloseBag does.
void CdxBagFree(OrderBag* bag) {
  if (bag == nullptr) return;
  for (uint16_t i = 0; i < bag->tag_count; ++i) CdxTagFree(bag->tags[i]);
  MemFree(bag->tags);
  CdxTagFree(bag->directory);
  MemFree(bag);
}

void CdxCloseBag(WorkArea* a, OrderBag* bag) {
  (void)a;
  if (bag->file != kNoHandle) {
    // Committed before the close, and only when something was written. CdxOpenBag clears the mark
    // to skip this after a failed load.
    if (bag->written) (void)FileCommit(bag->file);
    (void)FileClose(bag->file);
  }
  CdxBagFree(bag);
}

// Directory and extension are dropped: data\cust.cdx gives CUST. The buffer must hold the whole
// name part and its NUL.
void CdxBagName(const char* file, char* out) {
  char name[kPathPartMax + 1];
  SplitPath(file, nullptr, nullptr, name, nullptr);
  size_t n = strnlen(name, kPathPartMax);
  UpperCopy(out, name, n);
  out[n] = '\0';
}

// The argument is reduced the same way as the stored names, so a path or extension in it makes no
// difference. With equal names the lowest number wins.
uint16_t CdxFindBag(WorkArea* a, const char* bag_name) {
  char want[kPathMax + 1];
  CdxBagName(bag_name, want);
  DbfWorkArea* area = AsDbf(a);
  for (uint16_t i = 1; i <= area->order_count; ++i) {
    if (std::strcmp(CdxBag(a, i)->name, want) == 0) return i;
  }
  return 0;
}

// Answers a 0-based index into tags, or -1 for no match, a null argument or another item type.
// With three tags, the number 3 gives 2, while 0 and 4 give -1.
int CdxFindTag(OrderBag* bag, const Item* order) {
  if (bag == nullptr || order == nullptr) return -1;
  if (order->IsNumeric()) {
    int32_t n = ItemGetLong(order);
    return n >= 1 && n <= bag->tag_count ? n - 1 : -1;
  }
  if (!order->IsString()) return -1;
  char want[kCdxTagNameMax + 1];
  std::string_view text(ItemString(order), order->StrLen());
  // Blanks are cut from both ends before the length limit applies, so they do not use up the
  // name's characters.
  text = text.substr(0, RightTrimLength(text));
  text.remove_prefix(LeftBlankCount(text));
  size_t n = text.size() < kCdxTagNameMax ? text.size() : kCdxTagNameMax;
  UpperCopy(want, text.data(), n);
  want[n] = '\0';
  for (uint16_t i = 0; i < bag->tag_count; ++i) {
    if (std::strcmp(bag->tags[i]->name, want) == 0) return i;
  }
  return -1;
}

OrderTag* CdxCurrentTag(WorkArea* a, OrderBag** out) {
  DbfWorkArea* area = AsDbf(a);
  // Cleared first, so the caller has a bag only when a tag is answered too.
  if (out != nullptr) *out = nullptr;
  if (area->order == 0 || area->order > area->order_count) return nullptr;
  OrderBag* bag = CdxBag(a, area->order);
  if (bag->current >= bag->tag_count) return nullptr;
  if (out != nullptr) *out = bag;
  return bag->tags[bag->current];
}

OrderBag* CdxOpenBag(WorkArea* a, const char* name, const char* full, bool retry, uint16_t* status) {
  DbfWorkArea* area = AsDbf(a);
  *status = 0;
  uint16_t mode = uint16_t(kOpenMode | (area->shared ? FileOpenMode::kShareAll : FileOpenMode::kNoReadShare) |
                           (area->read_only ? 0 : FileOpenMode::kReadWrite));
  char path[kPathMax + 1];
  FHANDLE h = kNoHandle;
  // Tries again as long as the error handler answers 1. Any other answer ends the open, with 0
  // turned into 1 so that a null bag never comes with a success status.
  for (uint16_t tries = 1;; ++tries) {
    ErrorRecord record{};
    record.flags = ErrorFlag::kRetry | ErrorFlag::kDefault;
    record.tries = uint16_t(tries - 1);
    h = OpenFileInPath(full, ".cdx", mode, nullptr, &record);
    // The path is copied out because the record lasts for one try only, while the error and the
    // bag need the path later.
    size_t n = strnlen(record.file_name != nullptr ? record.file_name : full, kPathMax);
    std::memcpy(path, record.file_name != nullptr ? record.file_name : full, n);
    path[n] = '\0';
    // Without retry a missing file raises no error; the caller just gets null and status 1.
    if (h != kNoHandle || !retry) break;
    record.severity = 2;
    record.sub_code = CdxError::kOpen;
    record.file_name = path;
    *status = a->methods->Error(a, &record);
    if (*status != 1) {
      if (*status == 0) *status = 1;
      return nullptr;
    }
    *status = 0;
  }
  if (h == kNoHandle) {
    *status = 1;
    return nullptr;
  }
  OrderBag* bag = static_cast<OrderBag*>(MemAllocZero(sizeof(OrderBag)));
  bag->file = h;
  bag->shared = area->shared != 0;
  // Only for an exclusive bag: another process may change the pages of a shared one.
  if (!bag->shared) FileCacheReads(h, kIndexReadCacheKb);
  std::memcpy(bag->path, path, sizeof path);
  CdxBagName(name, bag->name);
  bool loaded = false;
  {
    // The inner block ends the bracket and the lock before the bag can be closed below. finish()
    // is called by hand because the destructor discards its status, and a failed finish must fail
    // the open.
    CdxFrame frame(a, bag, nullptr);
    if (!frame.ok()) {
      CdxCloseBag(a, bag);
      *status = 1;
      return nullptr;
    }
    g_load_unwound = false;
    loaded = LoadTags(a, bag);
    if (frame.finish() != 0) loaded = false;
  }
  if (!loaded) {
    bag->written = 0;
    CdxCloseBag(a, bag);
    *status = g_load_unwound ? kUnwind : 1;
    if (!retry || g_load_unwound) return nullptr;  // a creation makes the bag anew
    uint16_t s = CdxRaise(a, CdxGenCode::kCorrupt, CdxError::kCorrupt, 0, 0, path);
    *status = s != 0 ? s : 1;
    return nullptr;
  }
  return bag;
}

// --- keys of the current record -------------------------------------------------------------
int16_t CdxSingleField(WorkArea* a, const char* text, uint16_t k) {
  // Only a bare field name qualifies, and the field must be character and exactly k long. For a
  // field NAME of 20, the key NAME with k = 20 matches; UPPER(NAME) or k = 10 gives -1, and the
  // key is then evaluated.
  if (!IsIdentifier(text)) return -1;
  char name[kMaxIdentifier + 1];
  std::string_view t(text);
  t.remove_prefix(LeftBlankCount(t));
  size_t n = IdentifierCopy(t, name);
  UpperCopy(name, name, n);
  for (uint16_t i = 0; i < a->field_count; ++i) {
    const AreaField& f = a->fields[i];
    if (f.type == FieldType::kCharacter && f.length == k && f.name != nullptr &&
        std::strcmp(f.name->name, name) == 0)
      return int16_t(i);
  }
  return -1;
}

void CdxRecordKey(WorkArea* a, OrderTag* tag, uint8_t* out) {
  const uint16_t k = tag->key_length;
  if (tag->single_field >= 0) {
    uint16_t deleted = 0;
    (void)a->methods->Deleted(a, &deleted);
    DbfWorkArea* area = AsDbf(a);
    // The field's bytes are already the key, blanks included, so no expression runs.
    std::memcpy(out, area->record + area->field_offsets[tag->single_field], k);
    return;
  }
  if (a->methods->EvalBlock(a, tag->key_block) != 0) ErrorFatal(CdxFatal::kKeyEval);
  if (CdxKeyFromItem(out, a->result, k) < 0) ErrorFatal(CdxFatal::kKeyType);
}

bool CdxRecordIncluded(WorkArea* a, OrderTag* tag) {
  if (tag->for_block == nullptr) return true;
  // A FOR that fails or answers something other than a logical leaves the record out.
  return a->methods->EvalBlock(a, tag->for_block) == 0 && a->result->IsLogical() && a->result->v.logical;
}

// --- scopes -------------------------------------------------------------------------------
bool CdxRangeEmpty(const OrderTag* tag) {
  // Keys are stored ascending even for a descending tag, whose top scope is therefore the high
  // bound. Descending with top "M" and bottom "C" gives low "C" and high "M", which is not empty.
  const CdxScope& low = tag->descending ? tag->bottom : tag->top;
  const CdxScope& high = tag->descending ? tag->top : tag->bottom;
  // Only the shorter length is compared, so a partial key covers all that begin with it: top
  // "SMITH" with bottom "SM" compares two bytes, finds them equal and is not empty.
  const uint16_t n = low.length < high.length ? low.length : high.length;
  return CdxCompare(low.key, high.key, n, tag->pad) > 0;
}

namespace {
// A scope whose value is a block has its keys only when it is used.
void RecomputeRange(OrderTag* tag) {
  // Reset first, so a range with one bound or a block bound counts as not empty.
  tag->empty_range = 0;
  if (tag->top.value == nullptr || tag->bottom.value == nullptr) return;
  if (tag->top.value->IsBlock() || tag->bottom.value->IsBlock()) return;
  tag->empty_range = CdxRangeEmpty(tag);
}
}  // namespace

void CdxSetScope(OrderTag* tag, int which, const Item* value) {
  CdxScope& s = which == 0 ? tag->top : tag->bottom;
  // The old item is freed before the new one is made, so value must not be the scope's own item.
  // It must not be null either.
  TempItemFree(s.value);
  s.value = TempItemNew(value);
  if (!value->IsBlock()) {
    int n = CdxKeyFromItem(s.key, value, tag->key_length);
    // A value that cannot make a key gets length 0 and a key of pad bytes, which leaves no
    // significant bytes to compare.
    s.length = uint16_t(n < 0 ? 0 : n);
    if (n < 0) std::memset(s.key, tag->pad, tag->key_length);
  }
  RecomputeRange(tag);
}

void CdxClearScope(OrderTag* tag, int which) {
  CdxScope& s = which == 0 ? tag->top : tag->bottom;
  TempItemFree(s.value);
  // A null value is what marks the scope as not set; its key bytes and length stay behind. With
  // one bound gone the range cannot be empty, so no new comparison is needed.
  s.value = nullptr;
  tag->empty_range = 0;
}

}  // namespace lv
