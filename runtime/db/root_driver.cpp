// The root driver's flags, field definitions and area registration: what
// every driver's areas share, working only on the root part of the area.
#include <cstring>

#include "db/block_scopes.h"
#include "db/root_driver.h"
#include "db/workarea.h"
#include "rtl/settings.h"
#include "rtl/text.h"
#include "vm/api.h"
#include "vm/gc.h"
#include "vm/memory.h"

namespace lv {

namespace {

// Takes the area's fields out of their name symbols' lists; a field that
// is on no list is left alone, so this may run more than once.
void UnlinkFields(WorkArea* a) {
  // From RootOpen on, a field is in its symbol's list as a pointer into a->fields, so this has to
  // run before that array is freed.
  for (uint16_t i = 0; i < a->field_count; ++i) {
    AreaField* f = &a->fields[i];
    if (f->name == nullptr) continue;
    // `p` addresses the link that leads to the current node, so the head and an inner node come
    // out alike: in a list A, B, C, removing B makes A point to C.
    for (AreaField** p = &f->name->fields; *p != nullptr; p = &(*p)->next) {
      if (*p == f) {
        *p = f->next;
        break;
      }
    }
    f->next = nullptr;
  }
}

// Element i of a row as a string of at least one character, or null.
const Item* NonEmptyString(const Item* row, uint32_t i) {
  const Item* e = ArrayElement(row, i);
  return e != nullptr && e->IsString() && e->StrLen() > 0 ? e : nullptr;
}

}  // namespace

void CopyText(std::span<char> out, std::string_view text) {
  if (out.empty()) return;
  // The text is cut to leave room for the NUL: "ABCDE" into 4 bytes gives "ABC". For an empty
  // span, size() - 1 would wrap, hence the test above.
  const size_t n = text.size() < out.size() ? text.size() : out.size() - 1;
  std::memcpy(out.data(), text.data(), n);
  out[n] = '\0';
}

uint16_t RootBof(WorkArea* a, uint16_t* flag) {
  *flag = uint16_t(a->bof);
  return 0;
}
uint16_t RootEof(WorkArea* a, uint16_t* flag) {
  *flag = uint16_t(a->eof);
  return 0;
}
uint16_t RootFound(WorkArea* a, uint16_t* flag) {
  *flag = uint16_t(a->found);
  return 0;
}

uint16_t RootFieldCount(WorkArea* a, uint16_t* count) {
  *count = a->field_count;
  return 0;
}

// DBUSEAREA allocates this many bytes, so a driver with a longer record has to fill the slot with
// its own size.
uint16_t RootStructSize(WorkArea*, uint16_t* size) {
  *size = uint16_t(sizeof(WorkArea));
  return 0;
}

// --- fields ------------------------------------------------------------------------------

uint16_t RootSetFieldExtent(WorkArea* a, uint16_t count) {
  // Only for an area whose fields RootOpen has not linked yet; the symbols' lists would otherwise
  // keep pointers into the freed array. Earlier definitions are lost.
  MemFree(a->fields);
  a->fields = count == 0 ? nullptr : static_cast<AreaField*>(MemAllocZero(sizeof(AreaField) * count));
  a->field_capacity = count;
  a->field_count = 0;
  return 0;
}

uint16_t RootAddField(WorkArea* a, const FieldDef* def) {
  // A field beyond the extent is dropped and still answers 0, so SetFieldExtent must come first
  // with the full count.
  if (a->field_count >= a->field_capacity) return 0;
  AreaField& f = a->fields[a->field_count];
  f = AreaField{};
  f.type = def->type;
  f.type_ext = def->type_ext;
  f.length = def->length;
  f.decimals = def->decimals;
  f.name = SymbolFind(def->name);
  ++a->field_count;
  return 0;
}

uint16_t RootCreateFields(WorkArea* a, const Item* structure) {
  const uint32_t rows = ArrayLen(structure);
  if (rows > 0xFFFF) return 1;  // more fields than the 16-bit count holds
  uint16_t status = a->methods->SetFieldExtent(a, uint16_t(rows));
  if (status != 0) return status;
  for (uint32_t r = 1; r <= rows; ++r) {
    const Item* row = ArrayElement(structure, r);
    if (row == nullptr || !row->IsArray()) return 1;
    const Item* name = NonEmptyString(row, 1);
    const Item* type = NonEmptyString(row, 2);
    const Item* length = ArrayElement(row, 3);
    const Item* decimals = ArrayElement(row, 4);
    if (name == nullptr || type == nullptr || length == nullptr || !length->IsNumeric() ||
        decimals == nullptr || !decimals->IsNumeric()) {
      return 1;
    }
    FieldDef def{};
    // Only the first letter counts, so "numeric" is N. F is stored as numeric with the F
    // extension; an unknown letter is kept as kOther, not refused here.
    switch (UpperChar(uint8_t(ItemString(type)[0]))) {
      case 'C':
        def.type = FieldType::kCharacter;
        break;
      case 'D':
        def.type = FieldType::kDate;
        break;
      case 'F':
        def.type = FieldType::kNumeric;
        def.type_ext = FieldType::kExtFloat;
        break;
      case 'L':
        def.type = FieldType::kLogical;
        break;
      case 'M':
        def.type = FieldType::kMemo;
        break;
      case 'N':
        def.type = FieldType::kNumeric;
        break;
      default:
        def.type = FieldType::kOther;
        break;
    }
    char upper[kMaxSymbolName + 1];
    const uint32_t n = name->StrLen() < kMaxSymbolName ? name->StrLen() : kMaxSymbolName;
    UpperCopy(upper, ItemString(name), n);
    upper[n] = '\0';
    // `upper` lives for this row only, so an AddField must not keep the pointer; RootAddField
    // keeps the symbol instead.
    def.name = upper;
    // A length or decimals beyond their 16 bits is a row that does not fit.
    const int32_t n_length = ItemLong(length), n_decimals = ItemLong(decimals);
    // Tested at full width, since a length of 65536 would become 0 in the cast. A bad row ends the
    // call with the rows before it already added.
    if (n_length < 0 || n_length > 0xFFFF || n_decimals < 0 || n_decimals > 0xFFFF) return 1;
    def.length = uint16_t(n_length);
    def.decimals = uint16_t(n_decimals);
    status = a->methods->AddField(a, &def);
    if (status != 0) return status;
  }
  return 0;
}

uint16_t RootFieldInfo(WorkArea* a, uint16_t field, uint16_t code, Item* out) {
  if (field == 0 || field > a->field_count) return 1;
  const AreaField& f = a->fields[field - 1];
  switch (code) {
    case 1:
      StringNew(out, f.name->name);
      return 0;
    case 2: {
      // Looks at the type word alone, so an F field answers "N" as well.
      const char letter = FieldTypeLetter(f.type);
      StringNew(out, std::string_view(&letter, 1));
      return 0;
    }
    case 3:
      out->SetInt(f.length);
      return 0;
    case 4:
      out->SetInt(f.decimals);
      return 0;
    default:
      return UnsupportedOperation(a);
  }
}

uint16_t RootFieldName(WorkArea* a, uint16_t field, std::span<char> out) {
  // Unlike in RootFieldInfo, a bad field number answers 0 and leaves `out` as it was.
  if (field == 0 || field > a->field_count) return 0;
  std::string_view name = a->fields[field - 1].name->name;
  CopyText(out, name.substr(0, kFieldNameMax));
  return 0;
}

uint16_t RootRecInfo(WorkArea* a, const Item* id, uint16_t code, Item* out) {
  switch (code) {
    case 1:
    case 2:
    case 5:
      out->SetLogical(false);
      return 0;
    case 4:
      *out = *id;
      return 0;
    default:
      return UnsupportedOperation(a);
  }
}

// --- registration --------------------------------------------------------------------------

uint16_t RootNewArea(WorkArea* a) {
  a->result = TempItemNew(nullptr);
  return 0;
}

uint16_t RootOpen(WorkArea* a, const OpenInfo* info) {
  a->area = info->area;
  for (uint16_t i = 0; i < a->field_count; ++i) {
    AreaField& f = a->fields[i];
    f.area = a->area;
    // Put at the head, which keeps the newest area first. The address of the array entry is
    // stored, so `fields` must stay where it is while the area is open.
    f.next = f.name->fields;
    f.name->fields = &f;
  }
  // An alias that is no identifier is not an error: the area opens with a null alias.
  if (info->alias != nullptr && info->alias[0] != '\0' && IsIdentifier(info->alias)) {
    DynSymbol* sym = SymbolFind(info->alias);
    if (sym->alias_area != 0) {
      ErrorRecord r{};
      r.severity = 2;
      r.gen_code = 18;
      r.sub_code = DbCmd::kAliasInUse;
      r.sub_system = kDbCmd;
      r.flags = ErrorFlag::kDefault;
      r.operation = info->alias;
      const uint16_t status = a->methods->Error(a, &r);
      // The area never became registered: its fields leave the name lists
      // before DBUSEAREA releases it, and the open fails even when the
      // handler takes the default.
      UnlinkFields(a);
      return status != 0 ? status : 1;
    }
    a->alias = sym;
    sym->alias_area = a->area;
  }
  // The last step, so a refused open never shows in the table.
  WorkAreaTableSet(a->area, a);
  return 0;
}

uint16_t RootClose(WorkArea* a) {
  (void)a->methods->ClearFilter(a);
  (void)a->methods->ClearRelations(a);
  (void)a->methods->ClearLocate(a);
  // Relations of other areas still point at this one as their child and would outlive it.
  if (a->parent_relations != 0) RemoveRelationsTo(a);
  FreeBlockScopes(a);
  UnlinkFields(a);
  if (a->alias != nullptr && a->alias->alias_area == a->area) a->alias->alias_area = 0;
  return 0;
}

uint16_t RootRelease(WorkArea* a) {
  // An area released without a Close (a driver's open that failed after
  // registering) gives up its field names and its alias here.
  UnlinkFields(a);
  // RootClose leaves a->alias set, and another area may have taken the name since, so alias_area
  // is cleared only while it still holds this area's number.
  if (a->alias != nullptr && a->alias->alias_area == a->area) a->alias->alias_area = 0;
  FreeBlockScopes(a);
  MemFree(a->fields);
  a->fields = nullptr;
  a->field_capacity = a->field_count = 0;
  TempItemFree(a->result);
  a->result = nullptr;
  // An open that failed before registration has its number set but is not in the table, hence the
  // comparison with what the slot holds.
  if (a->area != 0 && WorkAreaAt(a->area) == a) WorkAreaTableSet(a->area, nullptr);
  if (WorkAreaTable[0] == a) WorkAreaTable[0] = nullptr;
  // Nothing may go through the method table after this: if the area held the driver's last
  // reference, Unload has freed the table. The area itself is freed last, as its members are used
  // until then.
  const uint16_t status = RddRelease(a->methods);
  a->methods = nullptr;
  MemFree(a);
  return status;
}

uint16_t RootAlias(WorkArea* a, std::span<char> out) {
  if (a->alias != nullptr) CopyText(out, a->alias->name);
  return 0;
}

uint16_t RootInfo(WorkArea* a, uint16_t code, Item* out) {
  switch (code) {
    case 1:
    case 2:
      out->SetLogical(false);
      return 0;
    case 22: {
      int32_t n = 0;
      for (const RelationInfo* r = a->relations; r != nullptr; r = r->next) ++n;
      out->SetInt(n);
      return 0;
    }
    case 26:
      out->SetLogical(a->bof != 0);
      return 0;
    case 27:
      out->SetLogical(a->eof != 0);
      return 0;
    case 29:
      out->SetLogical(a->found != 0);
      return 0;
    case 28:
      if (a->locate.for_text != nullptr)
        *out = *a->locate.for_text;
      else
        StringNew(out, "");
      return 0;
    case 30:
      out->SetInt(a->field_count);
      return 0;
    case 33:
      if (a->alias != nullptr)
        StringNew(out, a->alias->name);
      else
        out->SetNil();
      return 0;
    case 102:
      out->SetDouble(3.0, 0, SetNumber(SetId::kDecimals));
      return 0;
    // An unknown code answers NIL and status 1 without raising an error, where RootFieldInfo and
    // RootRecInfo go to UnsupportedOperation.
    default:
      out->SetNil();
      return 1;
  }
}

// Answers success and leaves the record as it came, so `setting` is not replaced by an answer.
uint16_t RootOrderInfo(WorkArea*, uint16_t, OrderInfoArgs*) { return 0; }

}  // namespace lv
