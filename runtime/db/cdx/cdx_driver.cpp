// The DBFCDX driver's method table and module: key maintenance when a
// record changes, the order list (adding, clearing, focus, creation,
// removal, rebuilding), order information, and the slots that wrap their
// FXDBF parent. Navigation is cdx_navigate.cpp.
#include <cstdio>
#include <cstring>

#include "db/cdx/cdx.h"
#include "db/root_driver.h"
#include "db/workarea.h"
#include "rtl/console.h"
#include "rtl/settings.h"
#include "rtl/text.h"
#include "vm/api.h"
#include "vm/memory.h"

namespace lv {

namespace {

// Every tag of every open bag.
template <class Visit>
void EachTag(WorkArea* a, Visit visit) {
  DbfWorkArea* area = AsDbf(a);
  // Bags are numbered from 1 to order_count and tags within a bag from 0. CdxGoColdOrdered depends
  // on this visiting order: it writes one FreshKey per tag here and later reads them back bag by
  // bag.
  for (uint16_t b = 1; b <= area->order_count; ++b) {
    OrderBag* bag = CdxBag(a, b);
    for (uint16_t t = 0; t < bag->tag_count; ++t) visit(bag, bag->tags[t]);
  }
}

void ForgetPositions(WorkArea* a) {
  // A level of -1 marks a tag as having no position in its tree, so the next use has to descend
  // again instead of trusting pages that may have changed.
  EachTag(a, [](OrderBag*, OrderTag* tag) { tag->level = -1; });
}

// Keeps an error path from reporting success: a zero returned by the error call becomes 1, and
// other codes pass unchanged.
uint16_t Fail(uint16_t status) { return status != 0 ? status : 1; }

// --- records ---------------------------------------------------------------------------
uint16_t CdxGoToRecord(WorkArea* a, uint32_t record) {
  // A pending change goes out first, through the area's own slot, because the key upkeep needs the
  // record number and the old keys of the record being left.
  if (uint16_t status = a->methods->GoCold(a)) return status;
  ForgetPositions(a);
  return DbfCdxSuper.GoToRecord(a, record);
}

uint16_t CdxGoHot(WorkArea* a) {
  if (uint16_t status = DbfCdxSuper.GoHot(a)) return status;
  // The buffer still holds the record as it was read, so this is the moment to save the key each
  // tag has for it. MaintainBag later deletes by that saved key. An old_record of 0 says that the
  // tag had no entry for the record, so nothing is to be deleted.
  const uint32_t record = AsDbf(a)->record_no;
  EachTag(a, [&](OrderBag*, OrderTag* tag) {
    if (CdxRecordIncluded(a, tag)) {
      CdxRecordKey(a, tag, tag->old_key);
      tag->old_record = record;
    } else {
      tag->old_record = 0;
    }
  });
  return 0;
}

// What a tag is to hold for the changed record, made from the record
// buffer before the record is written: an event block of the write may
// move the area, and a write that fails must leave the tags untouched.
struct FreshKey {
  // Neither field is filled for a custom tag. MaintainBag skips such a tag before it looks at
  // them.
  bool included;
  uint8_t key[kCdxMaxKey];
};

// Removes the record from wherever the tag holds it (a damaged tag that
// keeps it under another key than the one its record was read with).
void RemoveStray(WorkArea* a, OrderBag* bag, OrderTag* tag, uint32_t record) {
  // Walks the whole tag from its first key, since the key the record is stored under is unknown.
  // The cost grows with the size of the tag, so this runs only after a delete by the old key has
  // failed.
  uint32_t r = CdxDescend(a, bag, tag, nullptr, 0, CdxMode::kFirst, 0);
  while (r != 0 && r != record) r = CdxNextKey(a, bag, tag, 1);
  if (r == 0) return;
  // CdxDeleteKey takes the key to delete from tag->work, so the key found by the walk is copied
  // there first.
  std::memcpy(tag->work, tag->key, tag->key_length);
  (void)CdxDeleteKey(a, bag, tag, record);
}

// Updates the keys of the written record in one bag (inside its frame);
// sets *missing when an old key of a non-unique tag was not there, after
// taking the record out of any other place the tag holds it.
void MaintainBag(WorkArea* a, OrderBag* bag, const FreshKey* fresh, uint32_t record, bool appended,
                 bool* missing) {
  for (uint16_t t = 0; t < bag->tag_count; ++t) {
    OrderTag* tag = bag->tags[t];
    tag->level = -1;
    // Custom tags change only on request, through codes 36 and 37 of CdxOrderInfo. A record write
    // never touches them.
    if (tag->custom) continue;
    const FreshKey& now = fresh[t];
    bool insert = now.included;
    // The saved key counts only if it was taken for this very record. An appended record has no
    // earlier entry, so it goes straight to the insert.
    if (!appended && tag->old_record == record && record != 0) {
      const bool changed = std::memcmp(now.key, tag->old_key, tag->key_length) != 0;
      // If record 7 goes from ADAMS to BAKER, the old key is deleted and the new one inserted. If
      // the key is the same but the record no longer meets the condition, it is only deleted. If
      // the key is the same and the record is still included, the tag is left alone.
      if (changed || !now.included) {
        std::memcpy(tag->work, tag->old_key, tag->key_length);
        // A unique tag holds one entry per key value, so another record may own this key and a
        // failed delete is normal there. In other tags it means that the tag and the table
        // disagree.
        if (!CdxDeleteKey(a, bag, tag, record) && !tag->unique) {
          *missing = true;
          RemoveStray(a, bag, tag, record);
        }
      } else {
        insert = false;
      }
    }
    if (insert) {
      std::memcpy(tag->work, now.key, tag->key_length);
      CdxInsertKey(a, bag, tag, record);
    }
    // The saved key is used up. Without this reset a later write of the same record could try to
    // delete a key that is already gone.
    tag->old_record = 0;
    tag->level = -1;
  }
}

// Every shared bag is locked first and the record written next: a refused
// lock or a failed write leaves the record hot and every tag as it was,
// so that a later GoCold does the whole update once. The keys change only
// after the record is on the file.
[[gnu::noinline]] uint16_t CdxGoColdOrdered(WorkArea* a) {
  DbfWorkArea* area = AsDbf(a);
  // Record number and append flag are read before the write, because an event block run by the
  // write may move the area, and the keys must still go in under the record that was written.
  const uint32_t record = area->record_no;
  const bool appended = area->appended != 0;
  // Counts the bags passed so far, so that the unlock loop below covers just those. With four bags
  // and a refusal at the third, locked stays 2, status becomes 1, and bags 1 and 2 are released.
  uint16_t locked = 0;
  for (; locked < area->order_count; ++locked) {
    OrderBag* bag = CdxBag(a, uint16_t(locked + 1));
    if (bag->shared && !CdxLockBag(a, bag, nullptr)) break;
  }
  uint16_t status = locked == area->order_count ? 0 : 1;
  FreshKey* fresh = nullptr;
  uint32_t tags = 0;
  for (uint16_t b = 1; b <= area->order_count; ++b) tags += CdxBag(a, b)->tag_count;
  if (status == 0) {
    // Room for at least one entry is requested, so that open bags without tags do not lead to an
    // allocation of zero bytes.
    fresh = static_cast<FreshKey*>(MemAlloc(sizeof(FreshKey) * (tags > 0 ? tags : 1)));
    FreshKey* next = fresh;
    EachTag(a, [&](OrderBag*, OrderTag* tag) {
      if (!tag->custom) {
        next->included = CdxRecordIncluded(a, tag);
        CdxRecordKey(a, tag, next->key);
      }
      // The pointer advances for custom tags too. MaintainBag indexes by tag number, so a skipped
      // slot would shift the keys of the tags after it.
      ++next;
    });
    // From here on the record is on the file, or status is set and the key loop below is passed
    // over.
    status = DbfCdxSuper.GoCold(a);
  }
  bool missing = false;
  if (status == 0) {
    const FreshKey* next = fresh;
    for (uint16_t b = 1; b <= area->order_count; ++b) {
      OrderBag* bag = CdxBag(a, b);
      CdxCacheBegin(bag);
      MaintainBag(a, bag, next, record, appended, &missing);
      next += bag->tag_count;
      // A bag that fails does not stop the others, since the record is already written and their
      // keys are still due. The first failing status is the one returned.
      uint16_t end = CdxCacheEnd(a, bag);
      if (status == 0) status = end;
    }
  }
  MemFree(fresh);
  // Runs after failures as well, so that no bag stays locked. A failed unlock is reported only
  // when nothing went wrong before it.
  for (uint16_t b = 1; b <= locked; ++b) {
    OrderBag* bag = CdxBag(a, b);
    if (bag->shared && !CdxUnlockBag(a, bag) && status == 0) status = 1;
  }
  // The missing key is raised last, when the locks are released and the other keys are in place,
  // and only if no earlier status is waiting to be returned.
  if (status == 0 && missing)
    status =
        CdxRaise(a, CdxGenCode::kCorrupt, CdxError::kKeyMissing, 0, ErrorFlag::kDefault, area->table_name);
  return status;
}

// A cold record, or a table with no order open, is the table's alone: the
// work of the tags stays out of line, so that an append to a table with no
// order costs only this test.
uint16_t CdxGoCold(WorkArea* a) {
  DbfWorkArea* area = AsDbf(a);
  if (!area->hot || area->order_count == 0) return DbfCdxSuper.GoCold(a);
  return CdxGoColdOrdered(a);
}

uint16_t CdxFlush(WorkArea* a) {
  uint16_t status = DbfCdxSuper.Flush(a);
  DbfWorkArea* area = AsDbf(a);
  for (uint16_t b = 1; b <= area->order_count; ++b) {
    OrderBag* bag = CdxBag(a, b);
    // The written flag marks bags changed since their last commit, so an unchanged bag costs no
    // file commit. RebuildBag sets it as well.
    if (bag->written) (void)FileCommit(bag->file);
    bag->written = 0;
  }
  return status;
}

// --- the order list ------------------------------------------------------------------------
uint16_t CdxOrdListClear(WorkArea* a) {
  DbfWorkArea* area = AsDbf(a);
  if (area->order_count == 0) return 0;
  // The pending record is written while the bags are still open, because its keys belong in them.
  // The bags are closed whatever the outcome, and the status of the write is returned.
  uint16_t status = a->methods->GoCold(a);
  for (uint16_t b = area->order_count; b >= 1; --b) {
    CdxCloseBag(a, CdxBag(a, b));
    area->orders[b] = nullptr;
  }
  area->order_count = 0;
  area->order = 0;
  return status;
}

uint16_t CdxClose(WorkArea* a) {
  // The orders are closed before the table, since closing them may still write a record. Both
  // steps run in any case, and the first failure is the one returned.
  uint16_t status = CdxOrdListClear(a);
  uint16_t parent = DbfCdxSuper.Close(a);
  return status != 0 ? status : parent;
}

uint16_t CdxOrdListAdd(WorkArea* a, OrderInfoArgs* args) {
  if (uint16_t status = a->methods->GoCold(a)) return status;
  DbfWorkArea* area = AsDbf(a);
  if (args->bag == nullptr || !args->bag->IsString()) return 0;
  // One byte beyond the limit, so that a longer name stays too long for
  // the open instead of naming the file its first 260 characters name.
  char text[kPathMax + 2];
  std::string_view given(ItemString(args->bag), args->bag->StrLen());
  given = given.substr(0, RightTrimLength(given));
  given.remove_prefix(LeftBlankCount(given));
  if (given.size() > kPathMax + 1) given = given.substr(0, kPathMax + 1);
  std::memcpy(text, given.data(), given.size());
  text[given.size()] = '\0';
  // A bag that is already open is not opened twice. It takes control of the order and the area
  // goes to its top.
  if (uint16_t open = CdxFindBag(a, text)) {
    area->order = open;
    return a->methods->GoTop(a);
  }
  if (area->order_count >= kCdxMaxBags) {
    char name[kPathMax + 1];
    CdxBagName(text, name);
    return Fail(CdxRaise(a, CdxGenCode::kTooMany, CdxError::kTooManyBags, 0, 0, name));
  }
  char full[kPathMax + 8];
  char ext[kPathPartMax + 1];
  SplitPath(text, nullptr, nullptr, nullptr, ext);
  // The extension is added only to a name that has none, so " cust " is trimmed and opened as
  // cust.cdx, while cust.idx keeps its own. Names of 256 characters or more are passed on as
  // given.
  std::snprintf(full, sizeof full, "%s%s", text, ext[0] == '\0' && given.size() < 256 ? ".cdx" : "");
  uint16_t status = 0;
  OrderBag* bag = CdxOpenBag(a, text, full, true, &status);
  if (bag == nullptr) return status;
  // Slot 0 of orders is not used: the count is raised first, so the first bag lands in orders[1]
  // and an area->order of 0 can mean that no order is in control.
  area->orders[++area->order_count] = bag;
  // Only the first bag opened takes control, with its first tag. Bags added later leave the
  // current order as it is.
  if (area->order_count == 1) {
    area->order = 1;
    bag->current = 0;
  }
  return a->methods->GoTop(a);
}

// The bag an order request names: the named bag, else the current one, else
// the first when an order is given. 0 when none.
uint16_t RequestedBag(WorkArea* a, const OrderInfoArgs* args) {
  DbfWorkArea* area = AsDbf(a);
  if (args->bag != nullptr && args->bag->IsString() && args->bag->StrLen() > 0) {
    char text[kPathMax + 1];
    std::string_view given(ItemString(args->bag), args->bag->StrLen());
    given = given.substr(0, RightTrimLength(given));
    if (given.size() > kPathMax) given = given.substr(0, kPathMax);
    std::memcpy(text, given.data(), given.size());
    text[given.size()] = '\0';
    // A name that is given but not open yields what CdxFindBag returns, with no falling back to
    // the current bag. A name of blanks alone is trimmed to nothing and treated as not given.
    if (text[0] != '\0') return CdxFindBag(a, text);
  }
  if (area->order != 0) return area->order;
  const bool has_order = args->order != nullptr && !args->order->IsNil();
  return has_order && area->order_count > 0 ? 1 : 0;
}

// The tag an order request names within the bag: by name or number, the
// bag's current tag when none (or 0) is given; -1 when absent.
int RequestedTag(OrderBag* bag, const Item* order) {
  if (bag == nullptr) return -1;
  // The test against tag_count covers a bag without tags, where current is 0 but there is no tag
  // to return.
  if (order == nullptr || order->IsNil() || (order->IsNumeric() && ItemGetLong(order) == 0))
    return bag->current < bag->tag_count ? bag->current : -1;
  return CdxFindTag(bag, order);
}

uint16_t CdxOrdSetFocus(WorkArea* a, OrderInfoArgs* args) {
  DbfWorkArea* area = AsDbf(a);
  OrderTag* current = CdxCurrentTag(a);
  // The name of the controlling tag is taken before the focus moves. With no order in control it
  // is an empty string.
  StringNew(a->result, current != nullptr ? current->name : "");
  // The number 0 switches to record order. The bags stay open and their keys are still maintained;
  // only area->order is cleared.
  if (args->order != nullptr && args->order->IsNumeric() && ItemGetLong(args->order) == 0) {
    if (area->order != 0) {
      if (uint16_t status = a->methods->GoCold(a)) return status;
    }
    area->order = 0;
    return 0;
  }
  const bool asked = (args->order != nullptr && !args->order->IsNil()) ||
                     (args->bag != nullptr && args->bag->IsString() && args->bag->StrLen() > 0);
  // Without an order or a bag name the call only asks for the current name. A bag or tag that
  // cannot be found below also leaves the focus as it was.
  if (!asked) return 0;
  uint16_t b = RequestedBag(a, args);
  if (b == 0) return 0;
  OrderBag* bag = CdxBag(a, b);
  int t = RequestedTag(bag, args->order);
  if (t < 0) return 0;
  OrderTag* tag = bag->tags[t];
  if (tag != current) {
    if (uint16_t status = a->methods->GoCold(a)) return status;
    tag->level = -1;
    bag->current = uint16_t(t);
    area->order = b;
  }
  return 0;
}

uint16_t CdxOrdCondSet(WorkArea*, OrdCondScratch*) {
  // The condition lives in a global from this call until CdxOrdCreate or CdxOrdListRebuild clears
  // it. Clearing it first means that a call without parameters simply resets it.
  CdxConditionClear();
  OrderCondition& c = g_cdx_condition;
  const uint16_t count = ParamCount();
  if (count == 0) return 0;
  Item* p = ParamGet(1);
  if (p->IsString()) {
    c.for_text = ItemStringDup(p);
    // The given flag is set by the for, while and eval parts and by the next, record and rest
    // limits. RebuildBag passes it on to the tag build. The interval, start record, all, descend,
    // additive and custom settings do not set it.
    c.given = 1;
  }
  if ((p = ParamGet(2))->IsBlock()) {
    c.for_block = TempItemNew(p);
    c.given = 1;
  }
  if ((p = ParamGet(3))->IsLogical()) c.all = p->v.logical != 0;
  if ((p = ParamGet(4))->IsBlock()) {
    c.while_block = TempItemNew(p);
    c.given = 1;
  }
  if ((p = ParamGet(5))->IsBlock()) {
    c.eval_block = TempItemNew(p);
    c.given = 1;
  }
  if ((p = ParamGet(6))->IsNumeric()) {
    int32_t n = ItemGetLong(p);
    c.eval_interval = n < 0 ? 0 : uint32_t(n);
  }
  if ((p = ParamGet(7))->IsNumeric()) {
    int32_t n = ItemGetLong(p);
    c.start_record = n < 0 ? 0 : uint32_t(n);
  }
  // Here -1 means not given, which keeps a real 0 distinct. Negative values from the caller are
  // raised to 0, so they cannot be taken for a missing parameter.
  c.next_count = -1;
  c.record = -1;
  if ((p = ParamGet(8))->IsNumeric()) {
    int32_t n = ItemGetLong(p);
    c.next_count = n < 0 ? 0 : n;
    c.given = 1;
  }
  if ((p = ParamGet(9))->IsNumeric()) {
    int32_t n = ItemGetLong(p);
    c.record = n < 0 ? 0 : n;
    c.given = 1;
  }
  if ((p = ParamGet(10))->IsLogical() && p->v.logical) {
    c.rest = 1;
    c.given = 1;
  }
  if ((p = ParamGet(11))->IsLogical()) c.descend = p->v.logical != 0;
  if ((p = ParamGet(13))->IsLogical()) c.additive = p->v.logical != 0;
  if ((p = ParamGet(15))->IsLogical()) c.custom = p->v.logical != 0;
  return 0;
}

// A bag is structural when it bears the table's name, in any case, with no extension or with .CDX.
// For a table cust.dbf, "Cust" and "CUST.cdx" qualify and "cust.idx" does not. Drive and directory
// are not compared, and an empty bag name counts as structural.
bool IsStructural(WorkArea* a, const char* bag) {
  if (bag == nullptr || bag[0] == '\0') return true;
  char name[kPathPartMax + 1], ext[kPathPartMax + 1], table[kPathPartMax + 1];
  SplitPath(bag, nullptr, nullptr, name, ext);
  FxDbfWorkArea* area = AsFxDbf(a);
  SplitPath(area->path != nullptr ? area->path : area->table_name, nullptr, nullptr, table, nullptr);
  UpperCopy(name, name, strlen(name));
  UpperCopy(ext, ext, strlen(ext));
  UpperCopy(table, table, strlen(table));
  return std::strcmp(name, table) == 0 && (ext[0] == '\0' || std::strcmp(ext, ".CDX") == 0);
}

uint16_t CdxOrdCreate(WorkArea* a, OrderCreateInfo* info) {
  uint16_t status = a->methods->GoCold(a);
  if (status == 0) {
    if (info->tag == nullptr || info->tag[0] == '\0') {
      szMsg("Indices IDX no soportados.");
      status = 1;
    } else {
      // Unless the condition asks for an additive order, the open bags are closed before the new
      // tag is built. A failure while closing stops the creation.
      if (!g_cdx_condition.additive) status = CdxOrdListClear(a);
      if (status == 0) status = CdxCreateTag(a, info, IsStructural(a, info->bag));
      if (status == 0) status = a->methods->GoTop(a);
    }
  }
  // Cleared on failure too, so that the condition set for one creation cannot leak into the next.
  CdxConditionClear();
  return status;
}

uint16_t CdxOrdDestroy(WorkArea* a, OrderInfoArgs* args) {
  DbfWorkArea* area = AsDbf(a);
  uint16_t b = RequestedBag(a, args);
  if (b == 0) return 0;
  OrderBag* bag = CdxBag(a, b);
  // An order has to be given: nil destroys nothing, although it would stand for the current tag
  // elsewhere. The number 0 still reaches RequestedTag and selects the current tag.
  int t = (args->order == nullptr || args->order->IsNil()) ? -1 : RequestedTag(bag, args->order);
  if (t < 0) return 0;
  if (uint16_t status = a->methods->GoCold(a)) return status;
  if (bag->tag_count == 1) {
    char path[kPathMax + 1];
    // The path is copied because the bag is closed before its file is deleted and must not be read
    // after that.
    std::memcpy(path, bag->path, sizeof path);
    CdxCloseBag(a, bag);
    (void)FileDelete(path);
    // Closes the gap in the list. Removing bag 2 of 3 moves bag 3 into slot 2, clears slot 3 and
    // leaves a count of 2.
    for (uint16_t i = b; i < area->order_count; ++i) area->orders[i] = area->orders[i + 1];
    area->orders[area->order_count--] = nullptr;
    // Keeps the focus on the same bag when a lower one goes: order 3 becomes 2 when bag 2 is
    // removed. If the controlling bag itself goes, the bag before it takes over, and removing bag
    // 1 while it is in control leaves record order.
    if (area->order >= b) area->order = area->order > 1 ? uint16_t(area->order - 1) : 0;
    return 0;
  }
  OrderTag* tag = bag->tags[t];
  uint16_t status = 0;
  {
    CdxFrame frame(a, bag, nullptr);
    if (!frame.ok()) return 1;
    // The directory is a tag itself: its keys are tag names padded with blanks to a fixed length,
    // and the header offset stands where other tags have a record number. The padding must match
    // the one used in RebuildBag, or the entry is not found.
    std::memset(bag->directory->work, ' ', kCdxDirectoryKey);
    std::memcpy(bag->directory->work, tag->name, strnlen(tag->name, kCdxTagNameMax));
    (void)CdxDeleteKey(a, bag, bag->directory, tag->header);
    status = frame.finish();
  }
  if (status != 0) return status;
  // The tag in memory is released only after its directory entry is gone from the file, so a
  // failure above leaves the bag's list complete.
  CdxTagFree(tag);
  for (uint16_t i = uint16_t(t); i + 1 < bag->tag_count; ++i) bag->tags[i] = bag->tags[i + 1];
  --bag->tag_count;
  // At least one tag is left here, since the single tag case returned above, so the subtraction
  // cannot wrap. With current at 2 and three tags reduced to two, it becomes 1.
  if (bag->current >= bag->tag_count) bag->current = uint16_t(bag->tag_count - 1);
  return 0;
}

// Rebuilds every tag of one bag from the table.
uint16_t RebuildBag(WorkArea* a, OrderBag* bag) {
  if (bag->tag_count == 0) return 0;
  // Two pages are kept per tag, the header and the expression text behind it. They are all read
  // before the bag is created anew, so a failed read returns with the file not yet rewritten.
  uint8_t* kept = static_cast<uint8_t*>(MemAlloc(size_t(bag->tag_count) * 2 * kCdxPageSize));
  for (uint16_t t = 0; t < bag->tag_count; ++t) {
    uint8_t* p = kept + size_t(t) * 2 * kCdxPageSize;
    if (CdxFileRead(a, bag, bag->tags[t]->header, p, 2 * kCdxPageSize) != 2 * kCdxPageSize) {
      MemFree(kept);
      return Fail(CdxRaise(a, CdxGenCode::kCorrupt, CdxError::kCorrupt, 0, 0, bag->path));
    }
  }
  OrderTag* dir = CdxCreateBag(a, bag);
  if (dir == nullptr) {
    MemFree(kept);
    return CdxWriteError(a, bag);
  }
  // The old directory is released only when the new one exists, so the bag never goes without one.
  CdxTagFree(bag->directory);
  bag->directory = dir;
  uint16_t status = 0;
  uint32_t header = kCdxNewBagSize;
  OrderCondition& c = g_cdx_condition;
  if (c.eval_interval == 0) c.eval_interval = 1;
  for (uint16_t t = 0; status == 0 && t < bag->tag_count; ++t) {
    OrderTag* tag = bag->tags[t];
    uint8_t* p = kept + size_t(t) * 2 * kCdxPageSize;
    static const uint8_t kZero[2 * kCdxPageSize] = {};
    tag->header = header;
    // Zeros hold the place of the two header pages while the tree is built behind them, since the
    // root is not known until the build is done.
    if (!CdxFileWrite(a, bag, header, kZero, sizeof kZero)) {
      status = CdxWriteError(a, bag);
      break;
    }
    uint32_t position = header + 2 * kCdxPageSize;
    status = CdxBuildTag(a, bag, tag, c.given != 0 || tag->for_block != nullptr, false, &position);
    if (status != 0) break;
    // Only the root and the free list change in the kept header; the rest goes back as it was
    // read. The list is emptied because its pages belonged to the old file layout.
    StoreLe32(p + CdxHeader::kRoot, tag->root);
    StoreLe32(p + CdxHeader::kFreeList, 0);
    if (!CdxFileWrite(a, bag, header, p, 2 * kCdxPageSize)) {
      status = CdxWriteError(a, bag);
      break;
    }
    std::memset(dir->work, ' ', kCdxDirectoryKey);
    std::memcpy(dir->work, tag->name, strnlen(tag->name, kCdxTagNameMax));
    CdxCacheBegin(bag);
    CdxInsertKey(a, bag, dir, header);
    status = CdxCacheEnd(a, bag);
    // The build has moved position past the tag's last page. If a header sits at page 4 and its
    // tree fills pages 6 to 8, the next header goes to page 9.
    header = position;
  }
  MemFree(kept);
  if (status != 0) return status;
  uint32_t size = header;
  // The file is made to end on an even number of pages. At a size of 7 pages, one zero page is
  // written at offset 7, put on the free list, and the size becomes 8.
  if (size % (2 * kCdxPageSize) != 0) {
    static const uint8_t kZero[kCdxPageSize] = {};
    if (!CdxFileWrite(a, bag, size, kZero, kCdxPageSize)) return CdxWriteError(a, bag);
    CdxCacheBegin(bag);
    CdxFreePage(a, bag, size);
    if (uint16_t s = CdxCacheEnd(a, bag)) return s;
    size += kCdxPageSize;
  }
  if (FileSeek(bag->file, int32_t(size), 0) != size || FileWrite(bag->file, "", 0) != 0 || FileError() != 0)
    return CdxWriteError(a, bag);
  bag->written = 1;
  return 0;
}

uint16_t CdxOrdListRebuild(WorkArea* a) {
  uint16_t status = a->methods->GoCold(a);
  DbfWorkArea* area = AsDbf(a);
  for (uint16_t b = 1; status == 0 && b <= area->order_count; ++b) {
    OrderBag* bag = CdxBag(a, b);
    bool locked = false;
    if (bag->shared) {
      if (!CdxLockBag(a, bag, nullptr)) {
        status = 1;
        break;
      }
      locked = true;
    }
    // Each shared bag is locked only while it is rebuilt. The loop ends at the first failure and
    // leaves the bags after it alone.
    status = RebuildBag(a, bag);
    if (locked && !CdxUnlockBag(a, bag) && status == 0) status = 1;
  }
  CdxConditionClear();
  // The trees were written anew, so positions kept from before would point into pages that now
  // hold something else.
  ForgetPositions(a);
  if (status != 0) return status;
  return a->methods->GoTop(a);
}

uint16_t CdxPack(WorkArea* a) {
  uint16_t status = DbfCdxSuper.Pack(a);
  // Packing renumbers the records, so the entries of the tags no longer fit and every open bag is
  // rebuilt. If the parent fails, the bags are not touched.
  return status == 0 ? CdxOrdListRebuild(a) : status;
}

uint16_t CdxZap(WorkArea* a) {
  uint16_t status = DbfCdxSuper.Zap(a);
  return status == 0 ? CdxOrdListRebuild(a) : status;
}

uint16_t CdxSort(WorkArea* a, const SortInfo* info) {
  DbfWorkArea* area = AsDbf(a);
  uint16_t order = area->order;
  // With the order switched off, the parent's sort does not read through a tag. The focus is put
  // back even when the sort fails, and positions are dropped in either case.
  area->order = 0;
  uint16_t status = DbfCdxSuper.Sort(a, info);
  area->order = order;
  ForgetPositions(a);
  return status;
}

uint16_t CdxForceRelation(WorkArea* a) {
  DbfWorkArea* area = AsDbf(a);
  RelationInfo* relation = area->pending_relation;
  if (relation == nullptr) return 0;
  if (CdxCurrentTag(a) == nullptr) return DbfCdxSuper.ForceRelation(a);
  // Cleared before the evaluation, so that movement started by the relation's expression or by the
  // seek below does not find the same relation pending again.
  area->pending_relation = nullptr;
  if (a->methods->RelationEval(a, relation) != 0 || relation->parent->eof)
    return a->methods->GoToRecord(a, 0);
  // The evaluated key is held in an item of its own, because the seek may use a->result for its
  // own work.
  TempItem key(a->result);
  return a->methods->Seek(a, 0, key.get(), 0);
}

// --- order information ------------------------------------------------------------------------
// The text at an offset of the tag's expression area on disk.
void ExpressionText(WorkArea* a, OrderBag* bag, OrderTag* tag, bool for_text, Item* out) {
  uint8_t head[kCdxPageSize], exprs[kCdxPageSize];
  StringNew(out, "");
  if (CdxFileRead(a, bag, tag->header, head, kCdxPageSize) != kCdxPageSize ||
      CdxFileRead(a, bag, tag->header + kCdxPageSize, exprs, kCdxPageSize) != kCdxPageSize)
    return;
  // Both texts share one page. The key expression starts at 0 and the condition at the stored key
  // length: with a length of 5, NAME and its zero fill bytes 0 to 4 and the condition begins at 5.
  // An offset beyond the page gives an empty text.
  uint32_t at = for_text ? LoadLe16(head + CdxHeader::kKeyTextLength) : 0;
  if (at >= kCdxPageSize) return;
  uint32_t n = 0;
  while (at + n < kCdxPageSize && exprs[at + n] != 0) ++n;
  StringNew(out, std::string_view(reinterpret_cast<const char*>(exprs + at), n));
}

// ORDSKIPUNIQUE: the record moves to the next (n >= 0) or previous key in
// reading order that differs from the current record's key.
uint16_t SkipUnique(WorkArea* a, OrderBag* bag, OrderTag* tag, const Item* setting) {
  const int32_t direction = setting != nullptr && setting->IsNumeric() && ItemGetLong(setting) < 0 ? -1 : 1;
  if (uint16_t status = a->methods->GoCold(a)) return status;
  DbfWorkArea* area = AsDbf(a);
  uint32_t record = 0;
  {
    CdxFrame frame(a, bag, tag);
    if (!frame.ok()) return 1;
    CdxRefreshScopes(a, tag);
    if (tag->empty_range) {
      record = 0;
    } else if (!area->on_record) {
      // Off any record, going back means the last key in scope, while going forward has nowhere to
      // go and stays at 0.
      record = direction < 0 ? CdxLastInScope(a, bag, tag) : 0;
    } else {
      uint8_t here[kCdxMaxKey];
      CdxRecordKey(a, tag, here);
      (void)CdxLocateRecord(a, bag, tag);
      // In a descending tag the next key in reading order is the lower one, so the step through
      // the tree is reversed.
      const int32_t step = tag->descending ? -direction : direction;
      // Not in the tag: the position is already on the next key.
      bool moved = tag->record != area->record_no && step > 0;
      record = tag->record;
      // With keys A, A and B for records 1, 2 and 3, starting on record 1 first steps to 2, finds
      // the same key, and stops at 3. When moved is false the first step is taken without
      // comparing.
      while (record != 0 && (!moved || CdxCompare(tag->key, here, tag->key_length, tag->pad) == 0)) {
        record = CdxNextKey(a, bag, tag, step);
        moved = true;
      }
      if (record != 0 && !CdxKeyInScope(tag)) record = 0;
    }
    if (uint16_t status = frame.finish()) return status;
  }
  // The parent's slot is called directly, since the record was already written at the top. The
  // filter then moves on in the same direction if the record found is hidden.
  uint16_t status = DbfCdxSuper.GoToRecord(a, record);
  if (status == 0 && record != 0) status = a->methods->SkipFilter(a, direction);
  return status;
}

}  // namespace

namespace {

uint16_t CdxOrderInfo(WorkArea* a, uint16_t code, OrderInfoArgs* args) {
  if (a == nullptr) {  // asked of the driver itself, with no table open: only the extension is known
    Item* out = TempItemNew(nullptr);
    if (code == 8) StringNew(out, ".CDX");
    args->setting = out;
    return 0;
  }
  DbfWorkArea* area = AsDbf(a);
  const Item* setting = args->setting;
  // The answer is built in a separate item, because args->setting may hold the new value on entry
  // and receives the old or current one on return. Writing to it early would destroy the input.
  Item* out = TempItemNew(nullptr);
  const uint16_t b = RequestedBag(a, args);
  OrderBag* bag = b != 0 ? CdxBag(a, b) : nullptr;
  const int t = RequestedTag(bag, args->order);
  OrderTag* tag = t >= 0 ? bag->tags[t] : nullptr;
  uint16_t status = 0;
  switch (code) {
    case 1:
    case 2:
      if (tag != nullptr) {
        ExpressionText(a, bag, tag, code == 1, out);
      } else {
        StringNew(out, "");
      }
      break;
    case 3:
      if (setting != nullptr && setting->IsNumeric()) {
        if (tag == nullptr) {
          status = a->methods->GoCold(a);
          if (status == 0) status = a->methods->GoToRecord(a, 0);
        } else {
          status = CdxKeyGoto(a, bag, tag, ItemGetLong(setting));
        }
      } else {
        out->SetInt(tag != nullptr ? int32_t(CdxKeyNumber(a, bag, tag)) : 0);
      }
      break;
    case 4: {
      uint32_t record = area->record_no;
      if (tag != nullptr && a->methods->GoCold(a) == 0) {
        CdxFrame frame(a, bag, tag);
        if (frame.ok()) {
          (void)CdxLocateRecord(a, bag, tag);
          record = tag->record;
        }
        (void)frame.finish();
      }
      out->SetInt(int32_t(record));
      break;
    }
    case 5:
      StringNew(out, tag != nullptr ? tag->name : "");
      break;
    case 6: {
      int32_t n = 0;
      if (tag != nullptr) {
        // The number runs across all bags in list order. If the bags before hold 2 and 3 tags, the
        // second tag of the third bag is 2 + 3 + 1 + 1 = 7.
        for (uint16_t i = 1; i < b; ++i) n += CdxBag(a, i)->tag_count;
        n += t + 1;
      }
      out->SetInt(n);
      break;
    }
    case 7:
      StringNew(out, bag != nullptr ? bag->name : "");
      break;
    case 8:
      StringNew(out, ".CDX");
      break;
    case 9:
      out->SetInt(bag != nullptr ? bag->tag_count : 0);
      break;
    case 10:
      out->SetInt(bag != nullptr ? bag->file : -1);
      break;
    case 11:
      out->SetLogical(tag != nullptr && tag->for_block != nullptr);
      break;
    case 12:
      out->SetLogical(tag != nullptr && tag->descending);
      break;
    case 13:
      out->SetLogical(tag != nullptr && tag->unique);
      break;
    case 26:
      // An empty scope range gives 0 without counting keys. With no tag, the count from the
      // RecCount slot replaces the stored one.
      out->SetInt(tag != nullptr ? int32_t(tag->empty_range ? 0 : CdxKeyCount(a, bag, tag))
                                 : int32_t(area->record_count));
      if (tag == nullptr) {
        uint32_t count = 0;
        (void)a->methods->RecCount(a, &count);
        out->SetInt(int32_t(count));
      }
      break;
    case 36:
    case 37:
      if (tag != nullptr && area->on_record) {
        // A tag holds an entry (key, record) once; a tag that the driver
        // keeps takes no second entry for a record that it holds under the
        // record's own key (its upkeep would leave the other one behind).
        // A changed record's own key goes in first.
        uint8_t own[kCdxMaxKey];
        const bool kept = code == 36 && !tag->custom;
        if (kept && (status = a->methods->GoCold(a)) != 0) break;
        if (kept) CdxRecordKey(a, tag, own);
        if (setting != nullptr) {
          // A value that cannot be turned into a key of this tag becomes a key made of pad bytes
          // only.
          if (CdxKeyFromItem(tag->work, setting, tag->key_length) < 0)
            std::memset(tag->work, tag->pad, tag->key_length);
        } else {
          CdxRecordKey(a, tag, tag->work);
        }
        CdxFrame frame(a, bag, tag);
        if (frame.ok()) {
          if (code == 36) {
            const uint32_t r = area->record_no;
            uint8_t wanted[kCdxMaxKey];
            // The wanted key is saved because the searches below may use tag->work. It is put
            // back, and the position dropped, before the insert.
            std::memcpy(wanted, tag->work, tag->key_length);
            bool held = CdxFindRecordKey(a, bag, tag, wanted, r) == r;
            if (!held && kept) held = CdxFindRecordKey(a, bag, tag, own, r) == r;
            tag->level = -1;
            std::memcpy(tag->work, wanted, tag->key_length);
            if (!held) CdxInsertKey(a, bag, tag, r);
          } else {
            (void)CdxDeleteKey(a, bag, tag, area->record_no);
          }
        }
        status = frame.finish();
      }
      out->SetLogical(true);
      break;
    case 38:
      if (tag != nullptr && a->methods->EvalBlock(a, tag->key_block) == 0) *out = *a->result;
      break;
    case 39:
    case 40:
      if (tag != nullptr) {
        CdxScope& s = code == 39 ? tag->top : tag->bottom;
        // The old bound is copied out before the new one is set. Subtracting 39 gives 0 for the
        // top and 1 for the bottom; codes 41 and 42 are mapped the same way.
        if (s.value != nullptr) *out = *s.value;
        if (setting != nullptr) CdxSetScope(tag, code - 39, setting);
      }
      break;
    case 41:
    case 42:
      if (tag != nullptr) {
        CdxScope& s = code == 41 ? tag->top : tag->bottom;
        if (s.value != nullptr) *out = *s.value;
        CdxClearScope(tag, code - 41);
      }
      break;
    case 46:
      if (tag != nullptr) status = SkipUnique(a, bag, tag, setting);
      out->SetLogical(true);
      break;
    default:
      break;
  }
  // A caller that passed an item gets the answer copied into it and the temporary one is released.
  // Otherwise the temporary item itself is handed over and must not be freed here.
  if (args->setting != nullptr) {
    *args->setting = *out;
    TempItemFree(out);
  } else {
    args->setting = out;
  }
  return status;
}

uint16_t CdxStructSize(WorkArea*, uint16_t* out) {
  *out = uint16_t(sizeof(FxDbfWorkArea));
  return 0;
}

uint16_t CdxSysName(WorkArea*, std::span<char> out) {
  CopyText(out, "DBFCDX");
  return 0;
}

uint16_t CdxGetFuncTable(uint16_t* count, RddMethodTable* table) {
  // DbfCdxSuper starts out empty and is passed here to receive the methods of FXDBF. The slots
  // above that call through it depend on this having run.
  return RddGetFuncTable(count, table, DbfCdxMethods, &DbfCdxSuper, "FXDBF");
}

uint16_t CdxWep(uint16_t*, RddMethodTable*) {
  // The page cache is shared by the whole driver, so it is released here at unload and not when a
  // single bag closes.
  CdxFreeCachePool();
  return RddWep("FXDBF");
}

uint16_t CdxModuleInit(uint32_t, uint32_t, uint32_t, uint32_t) { return 1; }

// The first byte of each name is its length: 6 for DBFCDX, 12 for GETFUNCTABLE and 3 for WEP. It
// has to change along with the text.
constexpr uint8_t kModuleName[] = {6, 'D', 'B', 'F', 'C', 'D', 'X'};
constexpr uint8_t kExportName[] = {12, 'G', 'E', 'T', 'F', 'U', 'N', 'C', 'T', 'A', 'B', 'L', 'E'};
constexpr uint8_t kWepName[] = {3, 'W', 'E', 'P'};

RddMethodTable MakeTable() {
  // Slots that are not assigned below stay null. A new override takes effect only when it is
  // entered here.
  RddMethodTable t{};
  t.GoBottom = CdxGoBottom;
  t.GoToRecord = CdxGoToRecord;
  t.GoTop = CdxGoTop;
  t.Seek = CdxSeek;
  t.SkipRaw = CdxSkipRaw;
  t.Flush = CdxFlush;
  t.GoCold = CdxGoCold;
  t.GoHot = CdxGoHot;
  t.Close = CdxClose;
  t.StructSize = CdxStructSize;
  t.SysName = CdxSysName;
  t.Pack = CdxPack;
  t.Sort = CdxSort;
  t.Zap = CdxZap;
  t.ForceRelation = CdxForceRelation;
  t.OrdListAdd = CdxOrdListAdd;
  t.OrdListClear = CdxOrdListClear;
  t.OrdSetFocus = CdxOrdSetFocus;
  t.OrdListRebuild = CdxOrdListRebuild;
  t.OrdCondSet = CdxOrdCondSet;
  t.OrdCreate = CdxOrdCreate;
  t.OrdDestroy = CdxOrdDestroy;
  t.OrderInfo = CdxOrderInfo;
  return t;
}

}  // namespace

const RddMethodTable DbfCdxMethods = MakeTable();
RddMethodTable DbfCdxSuper = {};
const RddModuleEntry kDbfCdxModuleEntry = {kModuleName,     CdxModuleInit, 2,     kExportName,
                                           CdxGetFuncTable, kWepName,      CdxWep};

}  // namespace lv
