// The DBFNTX driver's order slots: opening, closing, choosing, creating
// and rebuilding orders, the ORDCONDSET condition, and order information
// (keys counted and numbered, scopes).
#include <cstring>

#include "db/ntx/ntx.h"
#include "db/root_driver.h"
#include "db/workarea.h"
#include "rtl/text.h"
#include "vm/api.h"
#include "vm/gc.h"
#include "vm/memory.h"
#include "vm/vm.h"

namespace lv {

namespace {

namespace Mode {
inline constexpr uint16_t kShared = 0x10C0;
inline constexpr uint16_t kExclusive = 0x1090;
inline constexpr uint16_t kCreate = 0x1182;
}  // namespace Mode

namespace Info {
inline constexpr uint16_t kForText = 1;
inline constexpr uint16_t kKeyText = 2;
inline constexpr uint16_t kKeyNumber = 3;
inline constexpr uint16_t kName = 5;
inline constexpr uint16_t kNumber = 6;
inline constexpr uint16_t kBagPath = 7;
inline constexpr uint16_t kBagExt = 8;
inline constexpr uint16_t kKeyCount = 26;
// Scope codes must keep this order: NtxOrderInfo takes everything from kClearTop upwards within
// this group as a request to clear.
inline constexpr uint16_t kTopScope = 39;
inline constexpr uint16_t kBottomScope = 40;
inline constexpr uint16_t kClearTop = 41;
inline constexpr uint16_t kClearBottom = 42;
}  // namespace Info

// The old path is freed before the copy is made, so `name` must not point into x->path. Longer
// names are cut at kPathMax characters.
void KeepPath(NtxIndex* x, const char* name) {
  MemFree(x->path);
  const size_t n = strnlen(name, kPathMax);
  x->path = static_cast<char*>(MemAlloc(n + 1));
  std::memcpy(x->path, name, n);
  x->path[n] = '\0';
}

// The order name: the given one, or the file name without directory and
// extension, at most 10 characters, upper case.
void SetName(NtxIndex* x, const char* given) {
  char* out = x->cursor.name;
  if (given != nullptr && given[0] != '\0') {
    const size_t n = strnlen(given, kNtxNameMax);
    UpperCopy(out, given, n);
    out[n] = '\0';
    return;
  }
  // This branch reads x->path, so KeepPath must have run for the order before SetName is called
  // without a name.
  char stem[kPathPartMax + 1];
  SplitPath(x->path, nullptr, nullptr, stem, nullptr);
  const size_t n = strnlen(stem, kNtxNameMax);
  UpperCopy(out, stem, n);
  out[n] = '\0';
}

// The field whose name is the whole key expression, or -1.
int16_t SingleField(DbfWorkArea* area, const char* expr) {
  // Only a bare field name can match: " name " is trimmed and raised to "NAME", while
  // "UPPER(NAME)" equals no field and gives -1.
  std::string_view text(expr);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  // The length test also keeps the copy below within its buffer.
  if (text.empty() || text.size() > kFieldNameMax) return -1;
  char upper[kFieldNameMax + 1];
  UpperCopy(upper, text.data(), text.size());
  upper[text.size()] = '\0';
  for (uint16_t i = 0; i < area->field_count; ++i) {
    char name[kFieldNameMax + 2];
    // FieldName counts fields from 1, but the answer counts from 0, so a match on the third field
    // returns 2. A field whose name cannot be fetched is skipped.
    if (area->methods->FieldName(area, uint16_t(i + 1), std::span<char>(name)) != 0) continue;
    if (std::strcmp(name, upper) == 0) return int16_t(i);
  }
  return -1;
}

// Compiles expression text into a new temporary block; null on failure.
Item* CompileBlock(DbfWorkArea* area, const char* text) {
  if (area->methods->Compile(area, text) != 0 || !area->result->IsBlock()) return nullptr;
  // area->result is overwritten by the next compile or evaluation, so the block is copied. The
  // caller owns the copy.
  return TempItemNew(area->result);
}

// Pending header changes are not written here; NtxCloseOrders flushes them first. An order whose
// file was not opened has kNoHandle and is just freed.
void CloseOrder(NtxIndex* x) {
  if (x->file != kNoHandle) (void)FileClose(x->file);
  NtxIndexFree(x);
}

// Opens or creates an order file, repeating while the handler answers
// retry; the full name goes to the order. -1 when it gave up.
FHANDLE OpenOrderFile(DbfWorkArea* area, NtxIndex* x, const char* name, uint16_t mode, uint16_t sub_code) {
  for (uint16_t tries = 1;; ++tries) {
    ErrorRecord record{};
    FHANDLE h = OpenFileInPath(name, ".ntx", mode, nullptr, &record);
    // The path is kept after a failed attempt too, because the error record below takes its file
    // name from x->path.
    KeepPath(x, record.file_name != nullptr ? record.file_name : name);
    if (h != kNoHandle) return h;
    record.severity = 2;
    record.sub_code = sub_code;
    record.flags = ErrorFlag::kRetry | ErrorFlag::kDefault;
    // The count starts at 1 and grows with each retry, so the handler can tell how often the open
    // has failed.
    record.tries = tries;
    record.file_name = x->path;
    if (area->methods->Error(area, &record) != 1) return kNoHandle;
  }
}

// Copies the file handle into the lock, so it must run after x->file has been opened. Without
// kHighLock the lock byte is at 1,000,000,000; the alternative scheme is only noted in a separate
// field.
void SetLockRecord(NtxIndex* x, uint16_t flags) {
  NtxCursor& c = x->cursor;
  c.lock = NtxLock{x->file, kNtxTries, 1, (flags & NtxFlag::kHighLock) ? kNtxHighLockOffset : kNtxLockOffset};
  c.alt_lock = (flags & NtxFlag::kAltLock) != 0;
}

// The order that OrderInfo names: by name (0 when none has it), by number
// (0 the controlling one) or the controlling one.
uint16_t PickOrder(DbfWorkArea* area, const OrderInfoArgs* args) {
  const Item* order = args->order;
  if (order != nullptr && order->IsString()) {
    std::string_view text(ItemString(order), order->StrLen());
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // A blank name means the controlling order here, unlike in NtxOrdSetFocus, where it switches
    // to no order.
    if (text.empty()) return area->order;
    char upper[kNtxNameMax + 1];
    // A name of more than 10 characters can match no order, and it would not fit `upper`.
    if (text.size() > kNtxNameMax) return 0;
    UpperCopy(upper, text.data(), text.size());
    upper[text.size()] = '\0';
    // The search runs from the last opened order down, so among orders with the same name the
    // newest one wins.
    for (uint16_t i = area->order_count; i >= 1; --i) {
      if (std::strcmp(NtxOrder(area, i)->cursor.name, upper) == 0) return i;
    }
    return 0;
  }
  if (order != nullptr && order->IsNumeric()) {
    const int32_t n = ItemGetLong(order);
    if (n == 0) return area->order;
    // With three orders open, 3 gives the third, while 4 and -1 give 0, which callers treat as no
    // order.
    return n > 0 && n <= area->order_count ? uint16_t(n) : 0;
  }
  return area->order;
}

// The key or FOR text as the file's header holds it.
void HeaderText(DbfWorkArea* area, NtxIndex* x, bool key, Item* out) {
  uint8_t bytes[kNtxHeaderUsed];
  // The text kept in memory is the fallback when the lock, the read or the decoding fails, so the
  // caller gets an answer without an error.
  const char* text = key ? x->key_text : x->for_text;
  NtxOrderLock lock(area, x);
  NtxHeader h;
  if (lock.status() == 0 && FileSeek(x->file, 0, 0) == 0 &&
      FileRead(x->file, bytes, kNtxHeaderUsed) == kNtxHeaderUsed &&
      NtxDecodeHeader(std::span<const uint8_t, kNtxHeaderUsed>(bytes, kNtxHeaderUsed), &h)) {
    StringNew(out, key ? h.key_expr : h.for_expr);
    return;
  }
  StringNew(out, text);
}

// Walks the order key by key, so the cost grows with its size. A failed lock also gives 0 and
// cannot be told from an order without keys.
uint32_t CountKeys(DbfWorkArea* area, NtxIndex* x) {
  if (x->cursor.empty_range) return 0;
  NtxOrderLock lock(area, x);
  if (lock.status() != 0) return 0;
  uint32_t n = 0;
  for (uint32_t r = NtxSeekKey(x, nullptr, 0, NtxMode::kFirst); r != 0; r = NtxNextKey(x, 1)) ++n;
  // The walk moved the order's page stack, so it is dropped here instead of being left at a place
  // unrelated to the current record.
  NtxClearStack(x);
  return n;
}

uint32_t KeyNumber(DbfWorkArea* area, NtxIndex* x) {
  // Without a current record, or with a number outside the table, there is no key to count up to.
  if (!area->on_record || area->record_no == 0 || area->record_no > area->record_count) return 0;
  if (x->cursor.empty_range) return 0;
  NtxOrderLock lock(area, x);
  if (lock.status() != 0) return 0;
  uint32_t n = 0;
  // A record that the order does not contain is not located, and the answer stays 0.
  if (NtxLocateCurrent(area, x) == area->record_no) {
    // Counts from the first key up to the current record. With records 7, 3 and 9 in key order and
    // 9 current, the answer is 3.
    for (uint32_t r = NtxSeekKey(x, nullptr, 0, NtxMode::kFirst); r != 0; r = NtxNextKey(x, 1)) {
      ++n;
      if (r == area->record_no) break;
    }
  }
  NtxClearStack(x);
  return n;
}

uint16_t KeyGoto(DbfWorkArea* area, NtxIndex* x, int32_t n) {
  NtxOrderLock lock(area, x);
  if (lock.status() != 0) return lock.status();
  uint32_t record = 0;
  if (!x->cursor.empty_range && n > 0) {
    record = NtxSeekKey(x, nullptr, 0, NtxMode::kFirst);
    // `record` already holds key 1, so n = 3 takes two steps. Running out of keys leaves 0, just
    // as n below 1 does.
    for (int32_t i = 1; i < n && record != 0; ++i) record = NtxNextKey(x, 1);
  }
  if (record == 0) NtxClearStack(x);
  // The parent driver's move is called directly, also for record 0. When a key was found the stack
  // is left on it; otherwise it was cleared above.
  uint16_t status = DbfNtxSuper.GoToRecord(area, record);
  // Released by hand so that a failing unlock can be reported; an error from the move itself takes
  // precedence.
  uint16_t unlocked = lock.Release();
  return status != 0 ? status : unlocked;
}

void SetEmptyRange(NtxIndex* x) {
  NtxCursor& c = x->cursor;
  // The range counts as possible until two fixed bounds prove otherwise. A bound held as a block
  // has no key text yet, so it cannot be compared here.
  c.empty_range = 0;
  if (c.scope_item[0] == nullptr || c.scope_item[1] == nullptr) return;
  if (c.scope_item[0]->IsBlock() || c.scope_item[1]->IsBlock()) return;
  // Only the common length is compared: a top of "M" and a bottom of "MA" are equal over one
  // character and leave the range open, while "N" above "M" in an ascending order makes it empty.
  const uint16_t len = c.scope_len[0] < c.scope_len[1] ? c.scope_len[0] : c.scope_len[1];
  c.empty_range = NtxCompare(c, c.scope_key[0], c.scope_key[1], len) > 0;
}

// Codes 39 to 42: the old scope answers; a new one is kept as a copy.
void Scope(NtxIndex* x, int which, const Item* setting, bool clear, Item* answer) {
  NtxCursor& c = x->cursor;
  Item*& held = c.scope_item[which];
  if (held != nullptr) *answer = *held;
  if (clear) {
    if (held != nullptr) TempItemFree(held);
    held = nullptr;
  } else if (setting != nullptr && !setting->IsNil()) {
    // The new value is copied before the old one is freed, so `setting` may even be the item
    // already held.
    Item* copy = TempItemNew(setting);
    if (held != nullptr) TempItemFree(held);
    held = copy;
    // The key text is derived once here for plain values; for a block only the block itself is
    // kept.
    if (!held->IsBlock()) NtxScopeKey(x, held, c.scope_key[which], &c.scope_len[which]);
  } else {
    // A null or NIL setting is a plain query, so neither the bounds nor empty_range change.
    return;
  }
  SetEmptyRange(x);
}

bool IsKeyType(const Item* value) {
  return value->IsString() || value->IsNumeric() || value->IsDate() || value->IsLogical();
}

// Reads an open order's header into its record; 0 or the error's answer.
uint16_t LoadHeader(DbfWorkArea* area, NtxIndex* x) {
  uint8_t bytes[kNtxHeaderUsed];
  NtxHeader h;
  const bool read =
      FileSeek(x->file, 0, 0) == 0 && FileRead(x->file, bytes, kNtxHeaderUsed) == kNtxHeaderUsed;
  if (!read || !NtxDecodeHeader(std::span<const uint8_t, kNtxHeaderUsed>(bytes, kNtxHeaderUsed), &h) ||
      h.key_expr[0] == '\0') {
    return NtxRaise(area, NtxGenCode::kCorrupt, NtxError::kCorrupt, 0, 0, x->path);
  }
  // The pages' geometry is the header's: a file written with fewer keys a
  // page than K allows is read and grown as it was made.
  NtxSetKeySize(x, h.key_size, h.half);
  NtxCursor& c = x->cursor;
  c.key_block = CompileBlock(area, h.key_expr);
  if (c.key_block == nullptr) return NtxRaise(area, NtxGenCode::kCorrupt, NtxError::kCorrupt, 0, 0, x->path);
  if (h.for_expr[0] != '\0') {
    c.for_block = CompileBlock(area, h.for_expr);
    if (c.for_block == nullptr)
      return NtxRaise(area, NtxGenCode::kCorrupt, NtxError::kCorrupt, 0, 0, x->path);
    c.has_for = 1;
  }
  // Expressions that give no key (or no logical for FOR) are refused here,
  // not when a record first needs its key.
  const bool key_usable = area->methods->EvalBlock(area, c.key_block) == 0 && IsKeyType(area->result);
  const bool for_usable = c.for_block == nullptr ||
                          (area->methods->EvalBlock(area, c.for_block) == 0 && area->result->IsLogical());
  if (!key_usable || !for_usable)
    return NtxRaise(area, NtxGenCode::kCorrupt, NtxError::kCorrupt, 0, 0, x->path);
  std::memcpy(x->key_text, h.key_expr, sizeof x->key_text);
  std::memcpy(x->for_text, h.for_expr, sizeof x->for_text);
  c.single_field = SingleField(area, h.key_expr);
  c.decimals = h.decimals;
  c.version = h.version;
  c.root = h.root;
  c.unique = h.unique;
  c.descending = h.descending;
  c.scoped = (h.flags & NtxFlag::kScoped) != 0;
  x->free_head = h.free_head;
  // The file length becomes the order's end. If the seek fails, the end is taken as 1024, the size
  // of the header page alone.
  const uint32_t end = FileSeek(x->file, 0, 2);
  x->end = end == kFileSeekError ? kNtxPageSize : end;
  SetName(x, h.name);
  SetLockRecord(x, h.flags);
  return 0;
}

// The copy belongs to the caller, who releases it with MemFree; null stands for a missing or
// non-text item.
char* DupText(const Item* item) {
  if (item == nullptr || !item->IsString()) return nullptr;
  return ItemStringDup(item);
}

}  // namespace

void NtxConditionClear() {
  NtxOrderCondition& c = g_ntx_condition;
  // Members are freed only for a given condition. NtxOrdCondSet keeps to this by leaving nothing
  // held when it decides that none was given.
  if (c.given) {
    MemFree(c.for_text);
    for (Item* item : {c.for_block, c.while_block, c.eval_block}) {
      if (item != nullptr) TempItemFree(item);
    }
  }
  c = NtxOrderCondition{};
}

uint16_t NtxOrdListAdd(WorkArea* a, OrderInfoArgs* args) {
  DbfWorkArea* area = AsDbf(a);
  if (uint16_t status = a->methods->GoCold(a)) return status;
  char* name = DupText(args->bag);
  // Without a text for the file name nothing is opened and no error is raised.
  if (name == nullptr) return 0;
  // Checked before the file is opened, so a full list costs no handle. `name` is freed only after
  // the error has used it.
  if (area->order_count >= kDbfMaxOrders) {
    uint16_t status = NtxRaise(area, NtxGenCode::kTooMany, NtxError::kTooMany, 0, 0, name);
    MemFree(name);
    return status;
  }
  NtxIndex* x = NtxIndexNew(1);
  x->shared = area->shared != 0;
  const uint16_t mode = uint16_t((area->shared ? Mode::kShared : Mode::kExclusive) |
                                 (area->read_only ? 0 : FileOpenMode::kReadWrite));
  x->file = OpenOrderFile(area, x, name, mode, NtxError::kOpen);
  MemFree(name);
  if (x->file == kNoHandle) {
    CloseOrder(x);
    return 1;
  }
  // Read caching is limited to unshared orders, since another process may change a shared file
  // behind the cache.
  if (!x->shared) FileCacheReads(x->file, kIndexReadCacheKb);
  if (uint16_t status = LoadHeader(area, x)) {
    CloseOrder(x);
    return status;
  }
  // Orders are numbered from 1, so the count is raised before it is used as index. Only the first
  // order opened takes control; later ones leave the controlling order alone.
  area->orders[++area->order_count] = x;
  if (area->order_count == 1) area->order = 1;
  return a->methods->GoTop(a);
}

uint16_t NtxOrdListClear(WorkArea* a) {
  DbfWorkArea* area = AsDbf(a);
  if (area->order_count == 0) return 0;
  // If this fails, the orders stay open and the list is unchanged.
  if (uint16_t status = a->methods->GoCold(a)) return status;
  return NtxCloseOrders(area);
}

uint16_t NtxCloseOrders(DbfWorkArea* area) {
  uint16_t status = 0;
  for (uint16_t i = area->order_count; i >= 1; --i) {
    NtxIndex* x = NtxOrder(area, i);
    // The header must be flushed while the order and its file still exist, because CloseOrder ends
    // both.
    const uint16_t written = NtxFlushHeader(area, x);
    // The first error is the one returned, but it does not stop the loop: the remaining orders are
    // still flushed and closed.
    if (status == 0) status = written;
    CloseOrder(x);
    area->orders[i] = nullptr;
  }
  area->order_count = 0;
  area->order = 0;
  return status;
}

uint16_t NtxOrdSetFocus(WorkArea* a, OrderInfoArgs* args) {
  DbfWorkArea* area = AsDbf(a);
  NtxIndex* current = NtxCurrent(area);
  // The previous order's name is the result, so it is taken before the focus can change.
  StringNew(a->result, current != nullptr ? current->cursor.name : "");
  const Item* order = args->order;
  uint32_t wanted = area->order;
  if (order != nullptr && order->IsString()) {
    std::string_view text(ItemString(order), order->StrLen());
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (text.empty()) {
      wanted = 0;
    } else {
      OrderInfoArgs by_name{nullptr, args->order, nullptr};
      wanted = PickOrder(area, &by_name);
      // An unknown name leaves the focus as it was and is not an error; negative numbers and
      // numbers beyond the last order are treated the same way.
      if (wanted == 0) return 0;
    }
  } else if (order != nullptr && order->IsNumeric()) {
    const int32_t n = ItemGetLong(order);
    if (n < 0) return 0;
    wanted = uint32_t(n);
  }
  if (wanted > area->order_count || wanted == area->order) return 0;
  if (uint16_t status = a->methods->GoCold(a)) return status;
  // Both the order being left and the one being entered lose their page stacks, so neither
  // continues from a position that belongs to an earlier record.
  if (current != nullptr) NtxClearStack(current);
  area->order = uint16_t(wanted);
  if (NtxIndex* next = NtxCurrent(area); next != nullptr) NtxClearStack(next);
  return 0;
}

uint16_t NtxOrdCondSet(WorkArea*, OrdCondScratch*) {
  NtxConditionClear();
  NtxOrderCondition& c = g_ntx_condition;
  const Item* for_text = ParamGet(1);
  const Item* for_block = ParamGet(2);
  const Item* all = ParamGet(3);
  const Item* while_block = ParamGet(4);
  const Item* eval_block = ParamGet(5);
  const Item* interval = ParamGet(6);
  const Item* start = ParamGet(7);
  const Item* next = ParamGet(8);
  const Item* record = ParamGet(9);
  const Item* rest = ParamGet(10);
  const Item* descend = ParamGet(11);
  // -1 marks a NEXT or RECORD argument that was not a number.
  auto number = [](const Item* item) {
    const int32_t n = item->IsNumeric() ? ItemGetLong(item) : -1;
    return n;
  };
  auto truth = [](const Item* item) { return item->IsLogical() && item->v.logical != 0; };
  if (for_text->IsString()) c.for_text = ItemStringDup(for_text);
  if (for_block->IsBlock()) c.for_block = TempItemNew(for_block);
  if (while_block->IsBlock()) c.while_block = TempItemNew(while_block);
  if (eval_block->IsBlock()) c.eval_block = TempItemNew(eval_block);
  c.all = truth(all);
  c.eval_interval = interval->IsNumeric() && ItemGetLong(interval) > 0 ? ItemGetLong(interval) : 0;
  c.start_record = start->IsNumeric() ? ItemGetLong(start) : 0;
  c.next = number(next);
  c.record = number(record);
  c.rest = truth(rest);
  c.descend = truth(descend);
  // A WHILE block, a start record or an interval does not make a condition by itself; each counts
  // only together with one of the arguments tested here.
  c.given = c.for_text != nullptr || c.for_block != nullptr || c.all || c.eval_block != nullptr ||
            (next->IsNumeric()) || (record->IsNumeric()) || c.rest || c.descend;
  // Negative numbers become 0 to keep them apart from the -1 of an omitted argument: NEXT -3 is
  // stored as 0, a missing NEXT as -1.
  if (c.next < 0 && next->IsNumeric()) c.next = 0;
  if (c.record < 0 && record->IsNumeric()) c.record = 0;
  // FOR and descending alone are not a scope. The difference matters to NtxOrdCreate, which closes
  // the open orders before an unscoped build but keeps them for a scoped one.
  const bool scope_given = c.all || c.while_block != nullptr || c.next > 0 || c.record > 0 || c.rest;
  c.scoped = c.given && scope_given;
  // Items and texts are freed by the clearing only when the condition is
  // given; without it nothing above may stay held.
  if (!c.given) {
    MemFree(c.for_text);
    // The WHILE block is the one item that can be held here, since a FOR text, a FOR block or an
    // EVAL block would have set `given`.
    if (c.while_block != nullptr) TempItemFree(c.while_block);
    c = NtxOrderCondition{};
  }
  return 0;
}

uint16_t NtxOrdCreate(WorkArea* a, OrderCreateInfo* info) {
  DbfWorkArea* area = AsDbf(a);
  if (info->bag == nullptr || info->bag[0] == '\0') return DbCmdArgError(DbCmd::kNoIndexKey);
  if (uint16_t status = a->methods->GoCold(a)) return status;
  const char* key_text =
      info->key_text != nullptr && info->key_text->IsString() ? ItemString(info->key_text) : "";
  const size_t key_len =
      info->key_text != nullptr && info->key_text->IsString() ? info->key_text->StrLen() : 0;
  const NtxOrderCondition& cond = g_ntx_condition;
  // This points into the global condition, so NtxConditionClear must not run until the text has
  // been copied to the header and the order, as happens further down.
  const char* for_text = cond.given && cond.for_text != nullptr ? cond.for_text : "";
  // Texts that do not fit the header are refused, never cut.
  if (key_len > kNtxExprMax || std::strlen(for_text) > kNtxExprMax) {
    uint16_t status = NtxRaise(area, NtxGenCode::kKeyLength, NtxError::kKeyLength, 0, 0, info->bag);
    NtxConditionClear();
    return status;
  }
  // For a scoped build the open orders, and with them the controlling one, last until after
  // NtxBuildIndex. They are closed then in either case.
  if (!(cond.given && cond.scoped)) {
    if (uint16_t status = a->methods->OrdListClear(a)) return status;
  }
  NtxIndex* x = NtxIndexNew(1);
  NtxCursor& c = x->cursor;
  x->shared = area->shared != 0;
  if (cond.given && cond.for_block != nullptr) {
    c.for_block = TempItemNew(cond.for_block);
  } else if (for_text[0] != '\0') {
    c.for_block = CompileBlock(area, for_text);
  }
  c.has_for = c.for_block != nullptr;
  // Sized for 256 characters and a terminator, which the length check above guarantees to be
  // enough.
  char key_copy[kNtxExprMax + 1];
  std::memcpy(key_copy, key_text, key_len);
  key_copy[key_len] = '\0';
  if (info->key_block != nullptr && info->key_block->IsBlock()) {
    c.key_block = TempItemNew(info->key_block);
  } else {
    c.key_block = CompileBlock(area, key_copy);
    if (c.key_block == nullptr) {
      CloseOrder(x);
      NtxConditionClear();
      return 1;
    }
  }
  // The key is evaluated at record 0, so its type and length come from the value there and not
  // from a particular row of data.
  if (uint16_t status = DbfNtxSuper.GoToRecord(a, 0)) {
    CloseOrder(x);
    NtxConditionClear();
    return status;
  }
  if (uint16_t status = a->methods->EvalBlock(a, c.key_block)) {
    CloseOrder(x);
    NtxConditionClear();
    return status;
  }
  const Item* value = a->result;
  uint16_t key_size = 0, decimals = 0;
  if (value->IsDate()) {
    key_size = 8;
  } else if (value->IsNumeric()) {
    // The size comes from the number's display width, at most 256. Decimals are kept for doubles
    // only, so integer keys have 0.
    key_size = value->width > kNtxKeyMax ? kNtxKeyMax : value->width;
    decimals =
        value->IsDouble() ? (value->decimals > kNtxDecimalsMax ? kNtxDecimalsMax : value->decimals) : 0;
  } else if (value->IsLogical()) {
    key_size = 1;
  } else if (value->IsString()) {
    key_size = value->StrLen() > kNtxKeyMax ? kNtxKeyMax : uint16_t(value->StrLen());
  }
  // Reached with 0 for an empty string, a numeric width of 0 or a type that cannot be a key.
  if (key_size == 0) {
    uint16_t status = NtxRaise(area, NtxGenCode::kKeyLength, NtxError::kKeyLength, 0, 0, info->bag);
    CloseOrder(x);
    NtxConditionClear();
    return status;
  }
  NtxSetKeySize(x, key_size);
  c.decimals = decimals;
  // The root's place is the first page after the header. Until NtxBuildIndex runs, only the header
  // has been written.
  c.root = kNtxPageSize;
  c.version = 1;
  c.dirty = 1;
  c.unique = info->unique != 0;
  c.scoped = cond.given && cond.scoped;
  c.descending = cond.given && cond.descend;
  // The file is created after the key has been accepted, so a key that is refused above creates
  // none.
  x->file = OpenOrderFile(area, x, info->bag, Mode::kCreate, NtxError::kCreate);
  if (x->file == kNoHandle) {
    CloseOrder(x);
    NtxConditionClear();
    return 1;
  }
  SetLockRecord(x, 0);
  NtxHeader h{};
  // A descending order without FOR gets 6 + 1 = 7; a scoped build gets 6 + 1 + 8 = 15, with or
  // without FOR.
  h.flags = uint16_t(NtxFlag::kBase | ((c.has_for || c.descending || c.scoped) ? NtxFlag::kCondition : 0) |
                     (c.scoped ? NtxFlag::kScoped : 0));
  h.version = 1;
  h.root = kNtxPageSize;
  h.item_size = c.item_size;
  h.key_size = c.key_size;
  h.decimals = c.decimals;
  h.max_keys = c.max_keys;
  h.half = c.half;
  std::memcpy(h.key_expr, key_copy, key_len + 1);
  h.unique = c.unique;
  h.descending = c.descending;
  std::memcpy(h.for_expr, for_text, std::strlen(for_text) + 1);
  // Must follow OpenOrderFile: without a tag the name is made from x->path, which is set there.
  SetName(x, info->tag);
  std::memcpy(h.name, c.name, sizeof h.name);
  uint8_t bytes[kNtxPageSize];
  NtxEncodeHeader(h, std::span<uint8_t, kNtxPageSize>(bytes, kNtxPageSize));
  if (FileSeek(x->file, 0, 0) != 0 || FileWrite(x->file, bytes, uint16_t(kNtxPageSize)) != kNtxPageSize) {
    uint16_t status = NtxRaise(area, NtxGenCode::kWrite, NtxError::kWrite, FileError(), 0, x->path);
    // CloseOrder frees the order along with its path, and the file has to be closed before it is
    // deleted, so the path is copied first.
    char path[kPathMax + 1];
    CopyText(std::span<char>(path), x->path);
    CloseOrder(x);
    (void)FileDelete(path);
    NtxConditionClear();
    return status;
  }
  x->end = kNtxPageSize;
  std::memcpy(x->key_text, key_copy, key_len + 1);
  std::memcpy(x->for_text, for_text, std::strlen(for_text) + 1);
  c.single_field = SingleField(area, key_copy);
  uint16_t status = NtxBuildIndex(area, x);
  // The new order is not yet in the list, so this closes just the old ones. It runs even after a
  // failed build, whose error then takes precedence.
  const uint16_t cleared = a->methods->OrdListClear(a);
  if (status == 0) status = cleared;
  NtxConditionClear();
  if (status != 0) {
    CloseOrder(x);
    return status;
  }
  area->orders[1] = x;
  area->order_count = 1;
  area->order = 1;
  return a->methods->GoTop(a);
}

uint16_t NtxOrdListRebuild(WorkArea* a) {
  DbfWorkArea* area = AsDbf(a);
  if (uint16_t status = a->methods->GoCold(a)) return status;
  uint16_t status = 0;
  for (uint16_t i = 1; i <= area->order_count && status == 0; ++i) {
    NtxIndex* x = NtxOrder(area, i);
    // Only a shared order is locked; for the others a null order is passed.
    NtxOrderLock lock(area, x->shared ? x : nullptr);
    status = lock.status();
    if (status != 0) break;
    NtxCursor& c = x->cursor;
    // The tree is started anew at offset 1024. Its old pages are about to be cut off, so the free
    // list and the page stack, which refer to them, are reset as well.
    c.root = kNtxPageSize;
    x->free_head = 0;
    c.dirty = 1;
    c.current_record = 0;
    NtxClearStack(x);
    // A write of zero bytes ends the file at the current position, the DOS way of truncating, and
    // leaves only the header page. As 0 is also the count written on success, FileError is asked
    // too.
    const bool cut = FileSeek(x->file, int32_t(kNtxPageSize), 0) == kNtxPageSize &&
                     FileWrite(x->file, "", 0) == 0 && FileError() == 0;
    x->end = kNtxPageSize;
    // The failure is recorded in the order so that NtxWriteStatus turns it into the status, and
    // the build is then skipped.
    if (!cut) x->write_failed = 1;
    status = NtxWriteStatus(area, x);
    if (status == 0) status = NtxBuildIndex(area, x);
    // Released before the next order is taken up, so that an unlock error can stop the loop.
    const uint16_t unlocked = lock.Release();
    if (status == 0) status = unlocked;
  }
  NtxConditionClear();
  if (status != 0) return status;
  return a->methods->GoTop(a);
}

uint16_t NtxOrderInfo(WorkArea* a, uint16_t code, OrderInfoArgs* args) {
  if (a == nullptr) {  // asked of the driver itself, with no table open: only the extension is known
    TempItem answer;
    if (code == Info::kBagExt) StringNew(answer.get(), ".NTX");
    args->setting = TempItemNew(answer.get());
    return 0;
  }
  DbfWorkArea* area = AsDbf(a);
  TempItem answer;
  const Item* setting = args->setting;
  const uint16_t number = PickOrder(area, args);
  // An order that cannot be found is not an error: the cases below answer it with an empty text or
  // 0, or leave the answer untouched.
  NtxIndex* x = number != 0 && number <= area->order_count ? NtxOrder(area, number) : nullptr;
  uint16_t status = 0;
  switch (code) {
    case Info::kForText:
    case Info::kKeyText:
      if (x == nullptr) {
        StringNew(answer.get(), "");
      } else {
        HeaderText(area, x, code == Info::kKeyText, answer.get());
      }
      break;
    case Info::kKeyNumber:
      status = a->methods->GoCold(a);
      if (status != 0) break;
      // A numeric setting turns the query into a move to that key, and no number is answered.
      // Without an order the move goes to record 0.
      if (setting != nullptr && setting->IsNumeric()) {
        if (x != nullptr)
          status = KeyGoto(area, x, ItemGetLong(setting));
        else
          status = a->methods->GoToRecord(a, 0);
      } else {
        answer->SetInt(x != nullptr ? int32_t(KeyNumber(area, x)) : 0);
      }
      break;
    case Info::kName:
      StringNew(answer.get(), x != nullptr ? x->cursor.name : "");
      break;
    case Info::kNumber:
      answer->SetInt(x != nullptr ? number : 0);
      break;
    case Info::kBagPath:
      if (x == nullptr) {
        StringNew(answer.get(), "");
      } else {
        StringNew(answer.get(), x->path);
        // Raises the case inside the new string itself, so x->path keeps its spelling for later
        // file calls.
        UpperCopy(ItemNode(answer.get())->text, x->path, answer->StrLen());
      }
      break;
    case Info::kBagExt:
      StringNew(answer.get(), ".NTX");
      break;
    case Info::kKeyCount:
      status = a->methods->GoCold(a);
      if (status == 0) answer->SetInt(x != nullptr ? int32_t(CountKeys(area, x)) : 0);
      break;
    case Info::kTopScope:
    case Info::kBottomScope:
    case Info::kClearTop:
    case Info::kClearBottom:
      if (x != nullptr) {
        const int which = (code == Info::kTopScope || code == Info::kClearTop) ? 0 : 1;
        // Codes 41 and 42 clear the bound and ignore `setting`. All four codes answer with the
        // bound held before the call.
        Scope(x, which, setting, code >= Info::kClearTop, answer.get());
      }
      break;
    default:
      break;
  }
  // The answer goes back in the field that brought the setting, and this happens even when
  // `status` reports an error.
  args->setting = TempItemNew(answer.get());
  return status;
}

}  // namespace lv
