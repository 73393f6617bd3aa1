// Array and string primitives over the item heap, the interpreter's array
// element hooks, AADD, and the array natives without an xBase name.
//
// Indexes are 1-based. A new array's vector lies inside its node and holds
// just its elements; one that grows moves to a block of its own with room
// for the old capacity again (plus kArrayGrowth), so that a run of AADD
// moves it only a logarithmic number of times.
#include <cstring>

#include "rtl/error.h"
#include "rtl/text.h"
#include "vm/api.h"
#include "vm/gc_node.h"
#include "vm/memory.h"
#include "vm/operators.h"

namespace lv {

namespace {

constexpr uint16_t kReadBound = OpErrorWord(GenCode::kBound, OpName::kArrayAccess, 0);   // 0x0084
constexpr uint16_t kWriteBound = OpErrorWord(GenCode::kBound, OpName::kArrayAssign, 0);  // 0x0085
constexpr uint16_t kAAddNotArray = OpErrorWord(GenCode::kArgument, OpName::kAAdd, 2, {.substitute = true});
static_assert(kReadBound == 0x0084 && kWriteBound == 0x0085 && kAAddNotArray == 0x907B);

[[nodiscard]] GcBody* ArrayBody(const Item* item) { return item && item->IsArray() ? item->v.node : nullptr; }

void StoreCopy(Item* slot, const Item* value) {
  *slot = *value;
  slot->type &= uint16_t(~ItemType::kMemoBit);
}

}  // namespace

uint32_t ArrayLen(const Item* item) {
  GcBody* body = ArrayBody(item);
  return body ? body->length : 0;
}

const char* ItemString(const Item* item) {
  if (!item || !(item->type & (ItemType::kString | ItemType::kArray | ItemType::kBlock)) || !item->v.node) {
    ErrorFatal(kFatalNoText);
  }
  return item->v.node->text;
}

char* ItemStringDup(const Item* item) {
  if (!item || !item->IsString()) return nullptr;
  uint32_t n = item->StrLen();
  auto* copy = static_cast<char*>(MemAlloc(CheckedSize(uint64_t(n) + 1)));
  std::memcpy(copy, item->v.node->text, n);
  copy[n] = '\0';
  return copy;
}

bool SetClassHandle(Item* item, uint16_t handle) {
  GcBody* body = ArrayBody(item);
  if (!body) return false;
  body->class_handle = handle;
  return true;
}

bool ArrayGet(const Item* array, uint32_t i, int32_t type_mask, Item* out) {
  const Item* e = ArrayElement(array, i);
  if (!e) return false;
  if (type_mask == 2 && e->IsDouble()) {
    uint16_t width = e->width;
    out->SetInt(DoubleToInt32(e->v.d), width);
    return true;
  }
  if (type_mask != -1 && !(e->type & uint32_t(type_mask))) return false;
  *out = *e;
  return true;
}

bool ArrayGetNested(const Item* array, uint32_t i, uint32_t j, int32_t type_mask, Item* out) {
  const Item* inner = ArrayElement(array, i);
  return inner && ArrayGet(inner, j, type_mask, out);
}

uint16_t ArraySet(Item* array, uint32_t i, const Item* value) {
  Item* e = ArrayElement(array, i);
  if (!e) return 1;
  StoreCopy(e, value);
  return 0;
}

void ArraySetStringLen(Item* array, uint32_t i, const char* bytes, uint32_t n) {
  // The new string is held on the stack while it is stored, so that a
  // collection inside the allocation cannot take it or the array.
  Item* held = PushChecked();
  held->Clear();
  StringNew(held, std::string_view(bytes, n));
  (void)ArraySet(array, i, held);
  Pop();
}

uint16_t ArrayGrowBy(Item* array, int32_t delta) {
  GcBody* body = ArrayBody(array);
  if (!body) return 1;
  int64_t wanted = int64_t(body->length) + delta;
  if (wanted < 0) wanted = 0;
  if (wanted > 0xFFFFFFFF) ErrorFatal(kFatalNoMemory);
  auto count = uint32_t(wanted);
  if (body->capacity < count) {
    uint64_t capacity = uint64_t(count) + body->capacity + kArrayGrowth;
    if (capacity > 0xFFFFFFFFu) ErrorFatal(kFatalNoMemory);
    const size_t bytes = CheckedSize(capacity * sizeof(Item));
    Item* grown;
    if (ArrayVectorInline(body)) {
      grown = static_cast<Item*>(MemAlloc(bytes));
      std::memcpy(static_cast<void*>(grown), body->elements, size_t(body->length) * sizeof(Item));
    } else {
      // A vector of its own keeps its elements through the resize (the
      // heap may grow a large one in place).
      grown = static_cast<Item*>(MemRealloc(body->elements, bytes));
    }
    body->elements = grown;
    body->capacity = uint32_t(capacity);
  }
  if (count > body->length) {
    std::memset(static_cast<void*>(body->elements + body->length), 0,
                size_t(count - body->length) * sizeof(Item));
  }
  body->length = count;
  return 1;
}

uint16_t ArrayCopyElements(Item* src, Item* dst, uint32_t src_start, uint32_t count, uint32_t dst_start) {
  for (uint32_t k = 1; k <= count; ++k) {
    const Item* from = ArrayElement(src, src_start + k);
    if (!from) return kReadBound;
    Item* to = ArrayElement(dst, dst_start + k);
    if (!to) return kWriteBound;
    StoreCopy(to, from);
  }
  return 0;
}

void ArrayFromDims(const Item* dims, uint32_t n) {
  auto size_of = [dims](uint32_t level) -> uint32_t {
    const Item& d = dims[level];
    int32_t v = d.IsInteger() ? d.v.i : d.IsDouble() ? DoubleToInt32(d.v.d) : 0;
    return v > 0 ? uint32_t(v) : 0;
  };
  Item* ret = ReturnItem();
  if (n == 0) {
    ret->SetNil();
    return;
  }
  // The dimension items may lie on the stack above the new arrays' only
  // root (ReturnItem): the work list below keeps element pointers of
  // arrays that are already reachable from it.
  ArrayNewInto(ret, size_of(0));
  struct Pending {
    Item* array;
    uint32_t level;
  };
  Pending* pending = nullptr;
  uint32_t count = 0, capacity = 0;
  auto push = [&](Item* array, uint32_t level) {
    if (count == capacity) {
      capacity = capacity ? capacity * 2 : 64;
      pending = static_cast<Pending*>(MemRealloc(pending, CheckedSize(uint64_t(capacity) * sizeof(Pending))));
    }
    pending[count++] = {array, level};
  };
  if (n > 1) push(ret, 0);
  while (count) {
    Pending p = pending[--count];
    uint32_t len = ArrayLen(p.array);
    uint32_t next = p.level + 1;
    for (uint32_t i = 1; i <= len; ++i) {
      Item* e = ArrayElement(p.array, i);
      ArrayNewInto(e, size_of(next));
      if (next + 1 < n) push(e, next);
    }
  }
  MemFree(pending);
}

uint16_t ArrayReadTop(uint32_t i) {
  Item* top = StackTop();
  const Item* e = ArrayElement(top, i);
  if (!e) return kReadBound;
  StoreCopy(top, e);
  return 0;
}

uint16_t ArrayWriteTop(uint32_t i) {
  Item* top = StackTop();
  Item* e = ArrayElement(top, i);
  if (!e) return kWriteBound;
  StoreCopy(e, top - 1);
  Pop();
  Pop();
  return 0;
}

uint16_t OpAAdd() {
  Item* top = StackTop();
  Item* array = top - 1;
  if (!array->IsArray()) return kAAddNotArray;
  GcBody* body = array->v.node;
  // A vector with room left takes the value as its new last element at
  // once; a full one grows first (the new element starts as NIL there).
  if (body->length < body->capacity) {
    StoreCopy(body->elements + body->length, top);
    ++body->length;
  } else {
    (void)ArrayGrowBy(array, 1);
    StoreCopy(body->elements + (body->length - 1), top);
  }
  StoreCopy(array, top);
  Pop();
  return 0;
}

// --- natives without an xBase name ---------------------------------------------------

// Builds an array from the numeric parameters as dimension sizes.
void ArrayDims() {
  uint16_t n = ParamCount();
  if (n == 0) return;
  ArrayFromDims(FrameLocal(1), n);
}

// Resizes the array of parameter 1 to the length of parameter 2 and returns it.
void ArrayResize() {
  Item* array = ParamGet(1);
  if (!array->IsArray()) return;
  int32_t wanted = ParamInt(2);
  if (wanted < 0) wanted = 0;
  (void)ArrayGrowBy(array, int32_t(int64_t(wanted) - ArrayLen(array)));
  RetItem(array);
}

}  // namespace lv
