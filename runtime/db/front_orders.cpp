// Front-end functions of orders (indexes): the ORD functions, DBORDERINFO
// and the unnamed order-information functions. The root driver has no
// orders; the index drivers answer these.
#include "db/block_scopes.h"
#include "db/front_support.h"
#include "rtl/error.h"
#include "rtl/settings.h"
#include "rtl/text.h"
#include "vm/gc.h"
#include "vm/interp.h"
#include "vm/memory.h"

namespace lv {

// The area whose orders are being built (builds do not nest).
WorkArea* g_order_built_area = nullptr;

namespace {

// Order builds running now (ORDCREATE, ORDLISTREBUILD), in any area. An
// index driver keeps the pending ORDCONDSET condition for the whole
// process, reads it while it builds and clears it at the end; so while a
// build runs, the blocks it evaluates can neither set that condition nor
// start another build (in any area), which would clear it under the first.
uint16_t g_order_builds = 0;

class OrderBuild {
 public:
  explicit OrderBuild(WorkArea* a) {
    ++g_order_builds;
    g_order_built_area = a;
  }
  ~OrderBuild() {
    --g_order_builds;
    g_order_built_area = nullptr;
  }
  OrderBuild(const OrderBuild&) = delete;
  OrderBuild& operator=(const OrderBuild&) = delete;
};

// True, after refusing as for a held area, while an order build runs.
bool RefusedDuringBuild(WorkArea* a) {
  if (g_order_builds == 0) return false;
  (void)RefuseWhileHeld(a);
  return true;
}

constexpr uint16_t kStringOrNumber = ItemType::kString | ItemType::kNumeric;

// OrderInfo with {bag, order, setting}; the answer goes to ReturnItem.
void OrderInfoCall(WorkArea* a, uint16_t code, Item* bag, Item* order, const Item* setting) {
  Item* in = setting != nullptr ? TempItemNew(setting) : nullptr;
  OrderInfoArgs args{bag, order, in};
  (void)a->methods->OrderInfo(a, code, &args);
  if (args.setting != nullptr && !Unwinding()) RetItem(args.setting);
  if (args.setting != in) TempItemFree(args.setting);
  TempItemFree(in);
}

// The unnamed information functions: parameter 1 the order (checked
// against `order_mask`, `required` when it must be given), parameter 2 the
// bag, which must be a string when given.
void OrderInfoByCode(uint16_t code, uint16_t order_mask, bool required, uint16_t sub_code) {
  WorkArea* a = AreaInUse();
  if (a == nullptr) return;
  Item* order = ParamGet(1);
  if ((required || !order->IsNil()) && (order->type & order_mask) == 0) {
    (void)DbCmdArgError(sub_code);
    return;
  }
  Item* bag = ParamGet(2);
  if (!bag->IsNil() && !bag->IsString()) return;
  OrderInfoCall(a, code, bag, order, nullptr);
}

// {bag, order, -} to an order-list slot.
template <uint16_t (*RddMethodTable::*Slot)(WorkArea*, OrderInfoArgs*)>
void OrderListCall(WorkArea* a, Item* bag, Item* order) {
  OrderInfoArgs args{bag, order, nullptr};
  (void)(a->methods->*Slot)(a, &args);
}

}  // namespace

// ORDLISTADD(cBag [, cOrder])
void ORDLISTADD() {
  SetNetErr(false);
  WorkArea* a = AreaInUse();
  if (a == nullptr || RefusedWhileHeld(a)) return;
  Item* bag = ParamGet(1);
  if (!bag->IsNil() && !bag->IsString()) {
    (void)DbCmdArgError(DbCmd::kOrderBag);
    return;
  }
  if (!bag->IsString()) return;
  std::string_view text(ItemString(bag), bag->StrLen());
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  if (text.empty()) return;
  OrderListCall<&RddMethodTable::OrdListAdd>(a, bag, ParamGet(2));
}

void ORDLISTCLEAR() {
  if (WorkArea* a = AreaInUse(); a != nullptr && !RefusedWhileHeld(a)) (void)a->methods->OrdListClear(a);
}

void ORDLISTREBUILD() {
  WorkArea* a = AreaInUse();
  if (a == nullptr || RefusedWhileHeld(a) || RefusedDuringBuild(a)) return;
  OrderBuild build(a);
  (void)a->methods->OrdListRebuild(a);
}

// ORDSETFOCUS([xOrder], [cBag]) -> the previous order's name
void ORDSETFOCUS() {
  WorkArea* a = AreaInUse();
  if (a == nullptr) return;
  OrderListCall<&RddMethodTable::OrdSetFocus>(a, ParamGet(2), ParamGet(1));
  if (!Unwinding()) RetItem(a->result);
}

void ORDNUMBER() { OrderInfoByCode(6, ItemType::kString, false, DbCmd::kOrderNumber); }
void ORDKEY() { OrderInfoByCode(2, kStringOrNumber, false, DbCmd::kOrderKey); }
void OrderForText() { OrderInfoByCode(1, kStringOrNumber, true, DbCmd::kOrderFor); }
void OrderName() { OrderInfoByCode(5, ItemType::kNumeric, true, DbCmd::kOrderName); }

void OrderBagName() {
  WorkArea* a = AreaInUse();
  if (a == nullptr) return;
  Item* order = ParamGet(1);
  if ((order->type & kStringOrNumber) == 0) {
    (void)DbCmdArgError(DbCmd::kOrderBagName);
    return;
  }
  OrderInfoCall(a, 7, ParamGet(2), order, nullptr);
}

void CurrentOrderNumber() {
  RetInt(0);
  WorkArea* a = CurrentWorkArea();
  if (a == nullptr) return;
  TempItem bag;
  StringNew(bag.get(), "");
  TempItem order;
  OrderInfoCall(a, 6, bag.get(), order.get(), nullptr);
}

void OrderDestroy() {
  if (WorkArea* a = CurrentWorkArea(); a != nullptr && !RefusedWhileHeld(a))
    OrderListCall<&RddMethodTable::OrdDestroy>(a, ParamGet(2), ParamGet(1));
}

// DBORDERINFO(nInfo, cBag, xOrder, xSetting)
void DBORDERINFO() {
  WorkArea* a = AreaInUse();
  if (a == nullptr) return;
  const Item* code = Given(1, ItemType::kNumeric);
  if (code == nullptr) {
    (void)DbCmdArgError(DbCmd::kOrderInfoArgs);
    return;
  }
  const uint16_t info = uint16_t(ItemLong(code));
  const Item* setting = ParamGet(4)->IsNil() ? nullptr : ParamGet(4);
  if (BlockScopeOrderInfo(a, info, ParamGet(2), ParamGet(3), setting)) return;
  if (RefreshBlockScopes(a) == kUnwind) return;
  OrderInfoCall(a, info, ParamGet(2), ParamGet(3), setting);
}

// ORDCONDSET(...): the driver reads the parameters itself
void ORDCONDSET() {
  WorkArea* a = CurrentWorkArea();
  if (a == nullptr || RefusedDuringBuild(a)) return;
  OrdCondScratch scratch{};
  (void)a->methods->OrdCondSet(a, &scratch);
}

// ORDCREATE(cBag, cTag, cKey, bKey, lUnique)
void ORDCREATE() {
  WorkArea* a = AreaInUse();
  if (a == nullptr || RefusedWhileHeld(a) || RefusedDuringBuild(a)) return;
  Item* key_text = Given(3, ItemType::kString);
  if (key_text == nullptr) {
    (void)DbCmdArgError(DbCmd::kNoIndexKey);
    return;
  }
  const Item* bag = Given(1, ItemType::kString);
  const Item* tag = Given(2, ItemType::kString);
  const Item* unique = Given(5, ItemType::kLogical);
  OrderCreateInfo info{};
  char* bag_copy = bag != nullptr ? ItemStringDup(bag) : nullptr;
  char* tag_copy = nullptr;
  if (tag != nullptr) {
    tag_copy = static_cast<char*>(MemAlloc(tag->StrLen() + 1));
    UpperCopy(tag_copy, ItemString(tag), tag->StrLen());
    tag_copy[tag->StrLen()] = '\0';
  }
  info.bag = bag_copy;
  info.tag = tag_copy;
  info.unique = unique != nullptr ? unique->v.logical != 0 : SetLogical(SetId::kUnique);
  info.key_block = Given(4, ItemType::kBlock);
  info.key_text = key_text;
  {
    OrderBuild build(a);
    (void)a->methods->OrdCreate(a, &info);
  }
  MemFree(bag_copy);
  MemFree(tag_copy);
}

}  // namespace lv
