// ORDLOG: a DBF driver whose order operations only write down what they
// were asked, so that a test sees exactly what the index wrappers hand to
// the driver. It has one pretend order, "TAG1" in the bag "BAG1", which
// keeps the top and bottom scope values it is given (and answers the old
// ones) as an index driver does; every other question answers "info N".
//
// Natives: OrderLog() answers the log so far and empties it; OrderScopes()
// answers the two scope values the order holds.
#include <string>

#include "db/dbf/dbf.h"
#include "rtl/settings.h"
#include "vm/api.h"
#include "vm/gc.h"
#include "vm/vm.h"

namespace lv {

namespace {

std::string g_log;
Item* g_scope[2] = {nullptr, nullptr};
RddMethodTable g_super = {};

std::string Show(const Item* item) {
  if (item == nullptr || item->IsNil()) return "NIL";
  if (item->IsString()) return "'" + std::string(ItemString(item), item->StrLen()) + "'";
  if (item->IsLogical()) return item->v.logical != 0 ? ".T." : ".F.";
  if (item->IsBlock()) return "{||}";
  if (item->IsNumeric()) {
    const double d = ItemGetDouble(item);
    std::string text = std::to_string(d);
    while (text.find('.') != std::string::npos && (text.back() == '0' || text.back() == '.')) {
      const bool dot = text.back() == '.';
      text.pop_back();
      if (dot) break;
    }
    return text;
  }
  return "?";
}

void Log(const std::string& line) { g_log += line + "\n"; }

std::string Args(const OrderInfoArgs* args) {
  return "bag " + Show(args->bag) + " order " + Show(args->order);
}

uint16_t LogOrderInfo(WorkArea*, uint16_t code, OrderInfoArgs* args) {
  std::string line =
      "OrderInfo " + std::to_string(code) + " " + Args(args) + " setting " + Show(args->setting);
  if (code == 3) line += SetLogical(SetId::kDeleted) ? " deleted .T." : " deleted .F.";
  Item* answer = TempItemNew(nullptr);
  if (code == 5) {
    StringNew(answer, "TAG1");
  } else if (code == 7) {
    StringNew(answer, "BAG1");
  } else if (code >= 39 && code <= 42) {
    Item*& scope = g_scope[(code - 39) % 2];
    if (scope != nullptr) *answer = *scope;
    if (code >= 41) {
      TempItemFree(scope);
      scope = nullptr;
    } else if (args->setting != nullptr) {
      TempItemFree(scope);
      scope = TempItemNew(args->setting);
    }
  } else {
    StringNew(answer, "info " + std::to_string(code));
  }
  // Questions that the block scopes ask on their own are not written down.
  if (!((code == 5 || code == 7 || code == 39 || code == 40) && args->setting == nullptr)) Log(line);
  args->setting = answer;
  return 0;
}

uint16_t LogOrdListAdd(WorkArea*, OrderInfoArgs* args) {
  Log("OrdListAdd " + Args(args));
  return 0;
}
uint16_t LogOrdListClear(WorkArea*) {
  Log("OrdListClear");
  return 0;
}
uint16_t LogOrdListRebuild(WorkArea*) {
  Log("OrdListRebuild");
  return 0;
}
uint16_t LogOrdSetFocus(WorkArea* a, OrderInfoArgs* args) {
  Log("OrdSetFocus " + Args(args));
  StringNew(a->result, "TAG1");
  return 0;
}
uint16_t LogOrdCreate(WorkArea*, OrderCreateInfo* info) {
  Log(std::string("OrdCreate bag ") + (info->bag != nullptr ? info->bag : "null") + " tag " +
      (info->tag != nullptr ? info->tag : "null") + " key " + Show(info->key_text) + " block " +
      Show(info->key_block) + " unique " + std::to_string(info->unique));
  return 0;
}
// As an index driver does, reads the running xBase call's parameters.
uint16_t LogOrdCondSet(WorkArea*, OrdCondScratch*) {
  std::string line = "OrdCondSet";
  for (int n = 1; n <= ParamCount(); ++n) line += " " + Show(ParamGet(n));
  Log(line);
  RetString("condition");
  return 0;
}

RddMethodTable MakeTable() {
  RddMethodTable t = {};
  t.OrderInfo = &LogOrderInfo;
  t.OrdListAdd = &LogOrdListAdd;
  t.OrdListClear = &LogOrdListClear;
  t.OrdListRebuild = &LogOrdListRebuild;
  t.OrdSetFocus = &LogOrdSetFocus;
  t.OrdCreate = &LogOrdCreate;
  t.OrdCondSet = &LogOrdCondSet;
  return t;
}
const RddMethodTable kOwn = MakeTable();

uint16_t GetFuncTable(uint16_t* count, RddMethodTable* table) {
  return RddGetFuncTable(count, table, kOwn, &g_super, "DBF");
}
uint16_t Wep(uint16_t*, RddMethodTable*) { return RddWep("DBF"); }
uint16_t Init(uint32_t, uint32_t, uint32_t, uint32_t) { return 1; }

constexpr uint8_t kName[] = {6, 'O', 'R', 'D', 'L', 'O', 'G'};
constexpr uint8_t kExport[] = {12, 'G', 'E', 'T', 'F', 'U', 'N', 'C', 'T', 'A', 'B', 'L', 'E'};
constexpr uint8_t kWep[] = {3, 'W', 'E', 'P'};
const RddModuleEntry kEntry = {kName, Init, 2, kExport, GetFuncTable, kWep, Wep};
const RddModuleLink kLink(&kEntry);

}  // namespace

void OrderLog() {
  RetStringLen(g_log.data(), uint32_t(g_log.size()));
  g_log.clear();
}

void OrderScopes() {
  (void)RetArray(2);
  for (uint32_t i = 0; i < 2; ++i) {
    if (g_scope[i] != nullptr) (void)ItemArrayPut(ReturnItem(), i + 1, g_scope[i]);
  }
}

}  // namespace lv
