// The class system: the class table, message tables, message sends with
// their scope checks, SUPER, the DATA, method and property handlers, the
// messages every value answers, deep copies, and the entry points by which
// compiled class functions build classes (__CLASSDEF, __CLASSDAT,
// __CLASSMET, __CLASSPTY, __CLASSOBJ).
//
// A message table is sorted by the message symbol's key in descending
// unsigned order. Two names may share a key, so a lookup narrows by key and
// then compares the symbol itself, or its name (a static function's private
// symbol names the same message); entries of equal key keep the order in
// which they were added.
#include "rtl/classes.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "rtl/console.h"
#include "rtl/error.h"
#include "rtl/text.h"
#include "vm/api.h"
#include "vm/gc.h"
#include "vm/memory.h"
#include "vm/vm.h"

namespace lv {

LookupSlot g_lookups[kLookupSlots];
uint64_t g_lookup_generation = uint64_t(1) << 16;
SendHint g_send_hint = {};

namespace {

constexpr uint16_t kTableGrowth = 64;
constexpr uint16_t kMaxHandle = 0xFFFF;

// The class table: slot i holds the record of handle i + 1.
struct ClassSlot {
  ClassRecord* record;
};
ClassSlot* g_classes = nullptr;
uint16_t g_class_count = 0;
uint32_t g_class_capacity = 0;
bool g_started = false;

uint16_t OpSuper();

// --- lookups -------------------------------------------------------------------------

void MessageTablesChanged() {
  g_lookup_generation += uint64_t(1) << 16;
  if (g_lookup_generation == 0) {  // wrapped: no old slot may match again
    std::memset(static_cast<void*>(g_lookups), 0, sizeof g_lookups);
    g_lookup_generation = uint64_t(1) << 16;
  }
}

// First index whose key is not above `key` (the table descends).
uint32_t LowerBound(const ClassRecord* cls, uint32_t key) {
  uint32_t low = 0;
  uint32_t high = cls->count;
  while (low < high) {
    uint32_t probe = low + (high - low) / 2;
    if (cls->messages[probe].key > key) {
      low = probe + 1;
    } else {
      high = probe;
    }
  }
  return low;
}

// The object's own class handle, or 0 for anything but an object.
uint16_t OwnClass(const Item* item) { return item->IsArray() ? IsObject(item) : 0; }

// The class a message to `item` is looked up in: its view, or its own
// class when the view is 0.
uint16_t ViewClass(const Item* item) { return item->view != 0 ? item->view : OwnClass(item); }

// The SEND frame's SELF slot, holding the receiver itself (a reference is
// replaced by its value, so that the view can be set on the slot).
Item* SelfSlot() {
  Item* self = CurrentSelf();
  if (self->IsRef()) *self = *ItemDeref(self);
  return self;
}

DynSymbol* CurrentMessage() {
  CallFrame& f = FrameInfo(g_vm.frame);
  return f.lookup != nullptr ? f.lookup : f.symbol;
}

// True when `key` is the key of the class or of one of its ancestors.
bool ClassOrAncestorHasKey(uint16_t handle, ClassKey key) {
  for (uint32_t steps = 0; handle != 0 && steps <= g_class_count; ++steps) {
    const ClassRecord* cls = ClassRecordOf(handle);
    if (cls == nullptr) return false;
    if (cls->key == key) return true;
    handle = cls->super;
  }
  return false;
}

// The protected half of the scope check: a send from an object of the same
// class, or from a block of the class's (or an ancestor's) module. Kept out
// of line, so that an exported member's send pays nothing for it.
[[gnu::noinline]] bool ProtectedSendAllowed(uint16_t view, const Item* receiver) {
  uint32_t sender = FrameInfo(g_vm.frame).caller;
  if (sender == 0) return false;
  const Item* sender_self = ItemDeref(FrameSlot(sender) + 1);
  if (uint16_t own = OwnClass(sender_self); own != 0) return own == OwnClass(receiver);
  if (sender_self->IsBlock()) {
    const CodeBlock* block = ItemNode(sender_self)->block;
    return block != nullptr && ClassOrAncestorHasKey(view, ClassKey(block->symbols));
  }
  return false;
}

// The scope check of a send: hidden members answer only sends from the
// declaring module, protected ones as above.
bool SendAllowed(const MessageEntry& e, uint16_t view, const Item* receiver) {
  switch (MemberScope(e.scope)) {
    case MemberScope::kExported:
      return true;
    case MemberScope::kHidden:
      return e.decl_key == ClassKey(g_vm.caller_block);
    case MemberScope::kProtected:
      break;
  }
  return ProtectedSendAllowed(view, receiver);
}

// --- messages every value answers ---------------------------------------------------------

void SendEval() {
  if (VmDispatch() == kUnwind) g_vm.call_status = kUnwind;
}

void SendClassName() {
  const Item* self = ItemDeref(CurrentSelf());
  if (uint16_t own = OwnClass(self); own != 0) {
    RetString(ClassNameOf(own));
  } else if ((self->type & (ItemType::kNumericReserved | ItemType::kNumeric)) != 0) {
    RetString("NUMERIC");
  } else if (self->IsDate()) {
    RetString("DATE");
  } else if (self->IsLogical()) {
    RetString("LOGICAL");
  } else if (self->IsString()) {
    RetString("CHARACTER");
  } else if (self->IsBlock()) {
    RetString("BLOCK");
  } else if (self->IsArray()) {
    RetString("ARRAY");
  } else {
    RetString("NIL");
  }
}

void SendClassH() { RetLong(OwnClass(ItemDeref(CurrentSelf()))); }

// --- DATA accessors ----------------------------------------------------------------------
// The entry is looked up in the receiver's own class.

MessageEntry* OwnEntry(const Item* self) {
  const uint16_t own = OwnClass(self);
  return own != 0 ? LookUpMessage(own, CurrentMessage()) : nullptr;
}

Item* ClassVarsOf(const Item* self) {
  ClassRecord* cls = ClassRecordOf(OwnClass(self));
  return cls != nullptr ? cls->class_vars : nullptr;
}

}  // namespace

void InstanceVarGet() {
  Item* self = ItemDeref(CurrentSelf());
  const MessageEntry* e = OwnEntry(self);
  if (e == nullptr) return ErrorNoMethod();
  if (const Item* value = ArrayElement(self, e->var_index); value != nullptr) RetItem(value);
}

void InstanceVarSet() {
  Item* self = ItemDeref(CurrentSelf());
  const MessageEntry* e = OwnEntry(self);
  if (e == nullptr) return ErrorNoMethod();
  const Item* value = ParamGet(1);
  (void)ArraySet(self, e->var_index, value);
  RetItem(value);
}

namespace {

void ClassVarGet() {
  Item* self = ItemDeref(CurrentSelf());
  const MessageEntry* e = OwnEntry(self);
  if (e == nullptr) return ErrorNoMethod();
  if (const Item* value = ArrayElement(ClassVarsOf(self), e->var_index); value != nullptr) RetItem(value);
}

void ClassVarSet() {
  Item* self = ItemDeref(CurrentSelf());
  const MessageEntry* e = OwnEntry(self);
  if (e == nullptr) return ErrorNoMethod();
  const Item* value = ParamGet(1);
  (void)ArraySet(ClassVarsOf(self), e->var_index, value);
  RetItem(value);
}

// --- methods -----------------------------------------------------------------------------

// SELF, viewed through its own class, as a procedure-style answer; `slot`
// is the SELF slot.
inline void AnswerSelfIn(Item* slot) {
  if (g_vm.call_status == kUnwind) return;
  const Item* self = ItemDeref(slot);
  if (self->IsRef()) return RetItem(self);  // a reference to a reference: RetItem follows it
  Item* answer = ReturnItem();
  *answer = *self;
  answer->type &= uint16_t(~ItemType::kMemoBit);
  if (answer->IsArray()) answer->view = OwnClass(answer);
}

void AnswerSelf() { AnswerSelfIn(CurrentSelf()); }

// Runs method entry `e` with the view of SELF set to the declaring class
// meanwhile (so that SUPER climbs from there).
void RunMethodOf(const MessageEntry* e, bool function_style) {
  Item* self = SelfSlot();
  const uint16_t own = OwnClass(self);
  NativeFn target = e->target_fn;  // the table may grow while the method runs
  self->view = e->decl_class;
  if (target != nullptr) target();
  if (!self->ViewFlag()) self->view = own;
  if (!function_style) AnswerSelf();
}

// Runs the method entry of the current message in the receiver's view class.
void RunMethod(bool function_style) {
  const Item* self = SelfSlot();
  const uint16_t view = ViewClass(self);
  const MessageEntry* e = view != 0 ? LookUpMessage(view, CurrentMessage()) : nullptr;
  if (e != nullptr) return RunMethodOf(e, function_style);
  ErrorNoMethod();
  if (!function_style) AnswerSelf();
}

void ProcedureMethod() { RunMethod(false); }
void FunctionMethod() { RunMethod(true); }
void EmptyProcedureMethod() { AnswerSelf(); }
void EmptyFunctionMethod() {}

// --- properties ---------------------------------------------------------------------------

// The DATA entry a property reads, checked to be of the wanted kind.
const MessageEntry* DataEntry(ClassRecord* cls, DynSymbol* target, bool class_data) {
  if (target == nullptr) return nullptr;
  const MessageEntry* e = FindMessage(cls, target);
  if (e == nullptr) return nullptr;
  bool instance = e->handler == &InstanceVarGet || e->handler == &InstanceVarSet;
  bool shared = e->handler == &ClassVarGet || e->handler == &ClassVarSet;
  return (class_data ? shared : instance) ? e : nullptr;
}

void RunPropertyIn(Item* self, uint16_t view) {
  ClassRecord* cls = ClassRecordOf(view);
  MessageEntry* e = FindMessage(cls, CurrentMessage());
  if (e == nullptr) return ErrorNoMethod();
  self->view = e->decl_class;
  if (e->scope == uint8_t(MemberScope::kHidden) && cls->key != e->decl_key) return ErrorNoMethod();
  if (e->scope == uint8_t(MemberScope::kProtected) && !ClassOrAncestorHasKey(view, e->decl_key)) {
    return ErrorNoMethod();
  }
  switch (e->kind) {
    case 1:
    case 2: {
      bool class_data = e->kind == 2;
      if (e->var_index == 0) {
        const MessageEntry* data = DataEntry(cls, e->target_sym, class_data);
        if (data == nullptr) return ErrorNoMethod();
        e->var_index = data->var_index;
      }
      const Item* value = ArrayElement(class_data ? cls->class_vars : self, e->var_index);
      if (value != nullptr) RetItem(value);
      return;
    }
    case 3:
      return ErrorOutput("RunProperty: 3");
    case 4:
      return ErrorOutput("RunProperty: 4");
    default: {
      DynSymbol* target = e->target_sym;
      const MessageEntry* t = target != nullptr ? FindMessage(cls, target) : nullptr;
      if (t == nullptr || t->handler == nullptr) return ErrorNoMethod();
      // The target's handler finds its own entry by the frame's message.
      CallFrame& frame = FrameInfo(g_vm.frame);
      DynSymbol* message = frame.lookup;
      NativeFn handler = t->handler;
      frame.lookup = target;
      handler();
      FrameInfo(g_vm.frame).lookup = message;
      return;
    }
  }
}

void RunProperty() {
  Item* self = SelfSlot();
  uint16_t own = OwnClass(self);
  if (own == 0) return ErrorNoMethod();
  RunPropertyIn(self, ViewClass(self));
  if (!self->ViewFlag()) self->view = own;
}

// --- SUPER ------------------------------------------------------------------------------------

// Pushes SELF viewed through the parent of the class it is viewed through.
uint16_t OpSuper() {
  Item value = *ItemDeref(CurrentSelf());
  if (value.IsArray()) {
    uint16_t parent = 0;
    if (const ClassRecord* cls = ClassRecordOf(ViewClass(&value)); cls != nullptr && OwnClass(&value) != 0) {
      parent = cls->super;
    }
    value.SetView(true, parent);
  }
  *PushChecked() = value;
  return 0;
}

// --- parameters of the class-building functions ----------------------------------------------

bool ParamNumber(int n, int32_t* out) {
  const Item* p = ParamGet(n);
  if (!p->IsNumeric()) return false;
  *out = ItemLong(p);
  return true;
}

ClassRecord* ParamClass(int n, uint16_t* handle) {
  int32_t h = 0;
  if (!ParamNumber(n, &h) || h <= 0 || h > kMaxHandle) return nullptr;
  *handle = uint16_t(h);
  return ClassRecordOf(*handle);
}

bool ParamRange(int n, int32_t low, int32_t high, int32_t* out) {
  return ParamNumber(n, out) && *out >= low && *out <= high;
}

std::string_view ItemText(const Item* item) {
  return item->IsString() ? std::string_view(ItemString(item), item->StrLen()) : std::string_view();
}

// The function named `name` (exactly) in a module's symbol block, searched
// from the entry after the head up to the next empty entry. The block's
// length comes from the module list, so the search never leaves it.
NativeFn ModuleFunction(const SymbolEntry* block, std::string_view name) {
  if (block == nullptr || name.empty()) return nullptr;
  uint32_t count = 0;
  for (uint32_t m = 0; m < kModuleList.count && count == 0; ++m) {
    if (kModuleList.blocks[m]->entries == block) count = kModuleList.blocks[m]->count;
  }
  for (uint32_t i = 1; i < count && block[i].name[0] != '\0'; ++i) {
    if (std::string_view(block[i].name) == name) return block[i].dyn != nullptr ? block[i].dyn->fn : nullptr;
  }
  return nullptr;
}

// Fills the declaration fields of a new or replaced entry.
void Declare(MessageEntry* e, uint16_t handle, uint8_t scope, uint8_t kind) {
  const ClassRecord* cls = ClassRecordOf(handle);
  e->scope = scope;
  e->kind = kind;
  e->decl_class = handle;
  e->decl_key = cls->key;
}

// Original array node -> its copy: open addressing with linear probing,
// with room for small objects inline so that copying a plain instance
// template allocates nothing for the map.
class NodeMap {
 public:
  NodeMap() = default;
  NodeMap(const NodeMap&) = delete;
  NodeMap& operator=(const NodeMap&) = delete;
  ~NodeMap() {
    if (slots_ != inline_) MemFree(slots_);
  }

  [[nodiscard]] GcBody* Find(const GcBody* key) const {
    for (uint32_t i = Home(key);; i = (i + 1) & (capacity_ - 1)) {
      if (slots_[i].key == key) return slots_[i].value;
      if (slots_[i].key == nullptr) return nullptr;
    }
  }

  void Insert(GcBody* key, GcBody* value) {
    if ((count_ + 1) * 2 > capacity_) Grow();
    Place(key, value);
    ++count_;
  }

 private:
  struct Slot {
    GcBody* key;
    GcBody* value;
  };
  static constexpr uint32_t kInline = 16;

  [[nodiscard]] uint32_t Home(const GcBody* key) const {
    uint64_t h = uint64_t(reinterpret_cast<uintptr_t>(key)) * 0x9E3779B97F4A7C15ull;
    return uint32_t(h >> 32) & (capacity_ - 1);
  }
  void Place(GcBody* key, GcBody* value) {
    uint32_t i = Home(key);
    while (slots_[i].key != nullptr) i = (i + 1) & (capacity_ - 1);
    slots_[i] = {key, value};
  }
  void Grow() {
    Slot* old = slots_;
    uint32_t old_capacity = capacity_;
    capacity_ *= 2;
    slots_ = static_cast<Slot*>(MemAllocZero(size_t(capacity_) * sizeof(Slot)));
    for (uint32_t i = 0; i < old_capacity; ++i) {
      if (old[i].key != nullptr) Place(old[i].key, old[i].value);
    }
    if (old != inline_) MemFree(old);
  }

  Slot inline_[kInline] = {};
  Slot* slots_ = inline_;
  uint32_t capacity_ = kInline;  // a power of two
  uint32_t count_ = 0;
};

// A deep copy of one array's elements, iteratively, keeping shared and
// cyclic structure through the map from original to copy.
void CopyArrays(const Item* source, Item* copy) {
  struct Pending {
    GcBody* from;
    GcBody* to;
  };
  NodeMap copies;
  std::vector<Pending, MemAllocator<Pending>> pending;

  auto start = [&](const Item* from, Item* to) {
    GcBody* node = ItemNode(from);
    *to = *from;
    ArrayNewInto(to, node->length);
    to->width = from->width;  // keep the view
    to->view = from->view;
    GcBody* made = ItemNode(to);
    made->class_handle = node->class_handle;
    copies.Insert(node, made);
    pending.push_back({node, made});
  };

  start(source, copy);
  while (!pending.empty()) {
    Pending p = pending.back();
    pending.pop_back();
    for (uint32_t i = 0; i < p.from->length && i < p.to->length; ++i) {
      const Item& element = p.from->elements[i];
      Item* target = &p.to->elements[i];
      if (!element.IsArray()) {
        *target = element;
        continue;
      }
      if (GcBody* found = copies.Find(ItemNode(&element)); found != nullptr) {
        *target = element;
        target->v.node = found;
        continue;
      }
      start(&element, target);
    }
  }
}

}  // namespace

// --- the class table ---------------------------------------------------------------------------

uint16_t NewClass(uint16_t capacity, DynSymbol* name) {
  if (!g_started) {
    if (ClassSystemStarted()) ErrorFatal(30);
    InstallSuperHandler(&OpSuper);
    g_started = true;
  }
  if (g_class_count == kMaxHandle) return 0;
  if (g_class_count == g_class_capacity) {
    g_class_capacity += kTableGrowth;
    g_classes = static_cast<ClassSlot*>(MemRealloc(g_classes, g_class_capacity * sizeof(ClassSlot)));
  }
  MessageTablesChanged();
  auto* cls = static_cast<ClassRecord*>(MemAllocZero(sizeof(ClassRecord)));
  cls->name = name;
  cls->handle = uint16_t(g_class_count + 1);
  cls->capacity = capacity;
  cls->messages =
      static_cast<MessageEntry*>(MemAllocZero((capacity == 0 ? 1 : capacity) * sizeof(MessageEntry)));
  cls->not_found = &ErrorNoMethod;
  cls->instance_template = TempItemNew(nullptr);
  cls->class_vars = TempItemNew(nullptr);
  g_classes[g_class_count++].record = cls;
  ArrayNewInto(cls->instance_template, 0);
  ArrayNewInto(cls->class_vars, 0);
  return g_class_count;
}

ClassRecord* ClassRecordOf(uint16_t handle) {
  return handle != 0 && handle <= g_class_count ? g_classes[handle - 1].record : nullptr;
}

uint16_t ClassCount() { return g_class_count; }

const char* ClassNameOf(uint16_t handle) {
  const ClassRecord* cls = ClassRecordOf(handle);
  return cls != nullptr && cls->name != nullptr ? cls->name->name : "";
}

bool IsKindOf(uint16_t handle, const char* name) {
  size_t length = std::strlen(name);
  for (uint32_t steps = 0; handle != 0 && steps <= g_class_count; ++steps) {
    const ClassRecord* cls = ClassRecordOf(handle);
    if (cls == nullptr) return false;
    const char* own = ClassNameOf(handle);
    if (std::strlen(own) == length) {
      bool same = true;
      for (size_t i = 0; i < length && same; ++i) {
        same = UpperChar(uint8_t(own[i])) == UpperChar(uint8_t(name[i]));
      }
      if (same) return true;
    }
    handle = cls->super;
  }
  return false;
}

namespace {

// FindMessage past its cache: the search, whose answer fills its cache slot.
[[gnu::noinline]] MessageEntry* SearchMessage(ClassRecord* cls, const DynSymbol* message) {
  for (uint32_t i = LowerBound(cls, message->key); i < cls->count && cls->messages[i].key == message->key;
       ++i) {
    // A module's static function has a private symbol of its own, so the
    // same name may reach here through two symbols: compare names as well.
    const DynSymbol* own = cls->messages[i].symbol;
    if (own == message || std::strcmp(own->name, message->name) == 0) {
      LookupSlotFor(cls->handle, message) =
          LookupSlot{g_lookup_generation | cls->handle, message, &cls->messages[i]};
      return &cls->messages[i];
    }
  }
  return nullptr;
}

}  // namespace

MessageEntry* FindMessage(ClassRecord* cls, const DynSymbol* message) {
  if (cls == nullptr || message == nullptr) return nullptr;
  if (MessageEntry* e = CachedMessage(cls->handle, message); e != nullptr) return e;
  return SearchMessage(cls, message);
}

MessageEntry* FindMessageOf(uint16_t handle, const DynSymbol* message) {
  return FindMessage(ClassRecordOf(handle), message);
}

MessageEntry* AddMessage(uint16_t handle, DynSymbol* message, NativeFn handler) {
  ClassRecord* cls = ClassRecordOf(handle);
  if (cls == nullptr || message == nullptr) return nullptr;
  if (MessageEntry* e = FindMessage(cls, message); e != nullptr) {
    e->handler = handler;
    return e;
  }
  if (cls->count == kMaxHandle) return nullptr;
  MessageTablesChanged();
  if (cls->count == cls->capacity) {
    uint32_t grown = uint32_t(cls->capacity) + kClassGrowth;
    cls->capacity = uint16_t(grown > kMaxHandle ? kMaxHandle : grown);
    cls->messages =
        static_cast<MessageEntry*>(MemRealloc(cls->messages, cls->capacity * sizeof(MessageEntry)));
  }
  // After the entries of the same key, so that equal keys keep their order.
  uint32_t at = LowerBound(cls, message->key);
  while (at < cls->count && cls->messages[at].key == message->key) ++at;
  std::memmove(&cls->messages[at + 1], &cls->messages[at], (cls->count - at) * sizeof(MessageEntry));
  ++cls->count;
  MessageEntry* e = &cls->messages[at];
  *e = MessageEntry{};
  e->symbol = message;
  e->key = message->key;
  e->handler = handler;
  return e;
}

void SetClassNotFoundHandler(uint16_t handle, NativeFn handler) {
  if (ClassRecord* cls = ClassRecordOf(handle); cls != nullptr) cls->not_found = handler;
}

void SetClassNativeHooks(uint16_t handle, NativeFactory factory, CreateHook hook) {
  if (ClassRecord* cls = ClassRecordOf(handle); cls != nullptr) {
    cls->factory = factory;
    cls->create_hook = hook;
  }
}

void MarkObjectItem(Item* array, uint16_t handle) {
  if (!array->IsArray()) return;
  (void)SetClassHandle(array, handle);
  array->SetView(false, handle);
}

Item* CloneObject(const Item* array) {
  Item* copy = TempItemNew(nullptr);
  if (array->IsArray()) {
    CopyArrays(array, copy);
  } else {
    *copy = *array;
  }
  return copy;
}

[[gnu::noinline]] NativeFn SendHandler(Item* self, const DynSymbol* message) {
  const Item* receiver = ItemDeref(self);
  if (OwnClass(receiver) != 0 && receiver->view != 0) {
    const MessageEntry* e = LookUpMessage(receiver->view, message);
    if (e != nullptr && e->handler != nullptr && SendAllowed(*e, receiver->view, receiver)) return e->handler;
  }
  return DefaultMessageHandler(receiver, message);
}

void SendRun(Item* self, const DynSymbol* message) {
  const MessageEntry* e = g_send_hint.entry;
  g_send_hint.entry = nullptr;
  if (e == nullptr || g_send_hint.self != self) return SendHandler(self, message)();
  const NativeFn handler = e->handler;
  if (handler != &ProcedureMethod && handler != &FunctionMethod) return handler();
  // RunMethodOf for the hint's receiver: an object (not a reference) viewed
  // through its own class.
  const uint16_t own = self->view;
  const NativeFn target = e->target_fn;
  self->view = e->decl_class;
  if (target != nullptr) target();
  if (!self->ViewFlag()) self->view = own;
  // `self` is still the SELF slot: every call restores the frame.
  if (handler == &ProcedureMethod) AnswerSelfIn(self);
}

bool SendDataDirect(uint16_t n) {
  Item* const slot = g_stack.top - n - 1;
  const Item* const self = slot + 1;
  if (n > 1 || slot->type != ItemType::kSymbol || self->type != ItemType::kArray || self->v.node == nullptr)
    return false;
  GcBody* const body = self->v.node;
  const uint16_t own = body->class_handle;
  if (own == 0 || self->view != own) return false;
  const MessageEntry* e = FindMessage(ClassRecordOf(own), slot->v.sym);
  return e != nullptr && SendDataAnswer(e, n, slot, body);
}

[[gnu::noinline]] NativeFn DefaultMessageHandler(const Item* receiver, const DynSymbol* message) {
  std::string_view name = message != nullptr && message->name != nullptr ? message->name : "";
  if (receiver->IsBlock() && name == "EVAL") return &SendEval;
  if (name == "CLASSNAME") return &SendClassName;
  if (name == "CLASSH") return &SendClassH;
  if (OwnClass(receiver) != 0) {
    const ClassRecord* cls = ClassRecordOf(ViewClass(receiver));
    if (cls == nullptr) cls = ClassRecordOf(OwnClass(receiver));
    if (cls != nullptr && cls->not_found != nullptr) return cls->not_found;
  }
  return &ErrorNoMethod;
}

void ClassTableFree() {
  MessageTablesChanged();
  g_send_hint = SendHint{};
  for (uint16_t i = 0; i < g_class_count; ++i) {
    ClassRecord* cls = g_classes[i].record;
    MemFree(cls->messages);
    TempItemFree(cls->instance_template);
    TempItemFree(cls->class_vars);
    MemFree(cls);
  }
  MemFree(g_classes);
  g_classes = nullptr;
  g_class_count = 0;
  g_class_capacity = 0;
}

void ClassRoots(void (*mark)(Item*)) {
  for (uint16_t i = 0; i < g_class_count; ++i) {
    mark(g_classes[i].record->instance_template);
    mark(g_classes[i].record->class_vars);
  }
}

// --- xBase entry points of compiled class functions ----------------------------------------------

// __CLASSDEF(cName, bClassFunction | nKey, [oParent]) -> nHandle
void ClassDefine() {
  const Item* name = ParamGet(1);
  const Item* source = ParamGet(2);
  if (!name->IsString() || !(source->IsBlock() || source->IsNumeric())) return RetLong(0);
  ClassKey key =
      source->IsBlock() ? ClassKey(ItemNode(source)->block->symbols) : ClassKey(uint32_t(ItemLong(source)));
  DynSymbol* symbol = SymbolFind(ItemText(name));
  const Item* parent_object = ParamGet(3);
  uint16_t parent = OwnClass(parent_object);
  ClassRecord* parent_cls = ClassRecordOf(parent);
  uint16_t capacity =
      parent_cls != nullptr && parent_cls->count >= kClassGrowth ? parent_cls->count : kClassGrowth;
  uint16_t handle = NewClass(capacity, symbol);
  ClassRecord* cls = ClassRecordOf(handle);
  if (cls == nullptr) return RetLong(0);
  cls->key = key;
  if (parent_cls != nullptr) {
    std::memcpy(cls->messages, parent_cls->messages, parent_cls->count * sizeof(MessageEntry));
    cls->count = parent_cls->count;
    MessageTablesChanged();
    *cls->instance_template = *parent_cls->instance_template;  // shared, not copied
    *cls->class_vars = *parent_cls->class_vars;
    cls->super = parent;
    cls->create_hook = parent_cls->create_hook;
    cls->factory = parent_cls->factory;
    cls->pending_native = ItemNode(parent_object)->native_object;
  }
  RetLong(handle);
}

// __CLASSDAT(nHandle, nKind, nScope, aNames, [xValue])
void ClassData() {
  uint16_t handle = 0;
  int32_t kind = 0;
  int32_t scope = 0;
  ClassRecord* cls = ParamClass(1, &handle);
  const Item* names = ParamGet(4);
  if (cls == nullptr || !ParamRange(2, 0, 1, &kind) || !ParamRange(3, 0, 2, &scope) || !names->IsArray())
    return;
  TempItem value(ParamGet(5));
  TempItem list(names);
  for (uint32_t i = 1; i <= ArrayLen(list.get()); ++i) {
    Item element{};
    if (!ArrayGet(list.get(), i, ItemType::kString, &element)) continue;
    std::string_view text = ItemText(&element).substr(0, kMaxSymbolName);
    char setter[kMaxSymbolName + 2];
    setter[0] = '_';
    for (size_t c = 0; c < text.size(); ++c) setter[c + 1] = char(UpperChar(uint8_t(text[c])));
    std::string_view setter_name(setter, text.size() + 1);
    Item* values = kind == 0 ? cls->instance_template : cls->class_vars;
    if (ArrayLen(values) >= kMaxHandle) return;
    (void)ArrayGrowBy(values, 1);
    uint16_t index = uint16_t(ArrayLen(values));
    (void)ArraySet(values, index, value.get());
    DynSymbol* getter_sym = SymbolFind(setter_name.substr(1));
    DynSymbol* setter_sym = SymbolFind(setter_name);
    const struct {
      DynSymbol* symbol;
      NativeFn handler;
    } accessors[] = {{getter_sym, kind == 0 ? &InstanceVarGet : &ClassVarGet},
                     {setter_sym, kind == 0 ? &InstanceVarSet : &ClassVarSet}};
    for (const auto& a : accessors) {
      MessageEntry* e = AddMessage(handle, a.symbol, a.handler);
      if (e == nullptr) continue;
      Declare(e, handle, uint8_t(scope), uint8_t(kind));
      e->var_index = index;
    }
  }
}

// __CLASSMET(nHandle, nKind, nScope, cName, xTarget, [cFunctionName])
void ClassMethod() {
  uint16_t handle = 0;
  int32_t kind = 0;
  int32_t scope = 0;
  ClassRecord* cls = ParamClass(1, &handle);
  const Item* name = ParamGet(4);
  const Item* target = ParamGet(5);
  if (cls == nullptr || !ParamRange(2, 0, 1, &kind) || !ParamRange(3, 0, 2, &scope) || !name->IsString())
    return;
  if (!(target->IsNil() || target->IsBlock() || target->IsNumeric())) return;
  NativeFn handler = nullptr;
  if (target->IsNil()) {
    handler = kind == 0 ? &EmptyProcedureMethod : &EmptyFunctionMethod;
  } else {
    handler = kind == 0 ? &ProcedureMethod : &FunctionMethod;
  }
  NativeFn function = nullptr;
  if (target->IsNumeric()) {
    // The number is the function itself (native registrars pass addresses).
    int64_t address = target->IsDouble() ? int64_t(target->v.d) : int64_t(target->v.i);
    function = reinterpret_cast<NativeFn>(uintptr_t(address));
  } else if (target->IsBlock()) {
    function = ModuleFunction(ItemNode(target)->block->symbols, ItemText(ParamGet(6)));
  }
  MessageEntry* e = AddMessage(handle, SymbolFind(ItemText(name).substr(0, kMaxSymbolName)), handler);
  if (e == nullptr) return;
  Declare(e, handle, uint8_t(scope), uint8_t(kind));
  e->target_fn = function;
}

// __CLASSPTY(nHandle, nScope, cName, cReadTarget, nReadKind, [cWriteTarget, nWriteKind])
void ClassProperty() {
  uint16_t handle = 0;
  int32_t scope = 0;
  ClassRecord* cls = ParamClass(1, &handle);
  const Item* name = ParamGet(3);
  if (cls == nullptr || !ParamRange(2, 0, 2, &scope) || !name->IsString()) return;
  std::string_view text = ItemText(name).substr(0, kMaxSymbolName);
  char setter[kMaxSymbolName + 2];
  setter[0] = '_';
  for (size_t c = 0; c < text.size(); ++c) setter[c + 1] = char(UpperChar(uint8_t(text[c])));
  std::string_view setter_name(setter, text.size() + 1);

  auto target_of = [](int n) -> DynSymbol* {
    const Item* t = ParamGet(n);
    return t->IsString() ? SymbolFind(ItemText(t)) : nullptr;
  };
  auto kind_of = [](int n) -> uint8_t {
    int32_t k = 0;
    return ParamNumber(n, &k) ? uint8_t(k) : 0;
  };
  DynSymbol* read_target = target_of(4);
  uint8_t read_kind = kind_of(5);
  bool writable = ParamGet(6)->IsString();
  DynSymbol* write_target = writable ? target_of(6) : nullptr;
  uint8_t write_kind = kind_of(7);

  if (MessageEntry* e = AddMessage(handle, SymbolFind(setter_name.substr(1)), &RunProperty); e != nullptr) {
    Declare(e, handle, uint8_t(scope), read_kind);
    e->target_sym = read_target;
    e->var_index = 0;
  }
  if (writable) {
    if (MessageEntry* e = AddMessage(handle, SymbolFind(setter_name), &RunProperty); e != nullptr) {
      Declare(e, handle, uint8_t(scope), write_kind);
      e->target_sym = write_target;
      e->var_index = 0;
    }
  } else if (MessageEntry* e = AddMessage(handle, SymbolFind(setter_name), &FunctionMethod); e != nullptr) {
    Declare(e, handle, uint8_t(scope), 1);
    e->target_fn = &ErrorReadOnly;
  }
}

// __CLASSOBJ(nHandle) -> a new instance
void ClassObject() {
  uint16_t handle = 0;
  ClassRecord* cls = ParamClass(1, &handle);
  if (cls == nullptr) return;
  void* native = nullptr;
  if (cls->factory != nullptr) {
    native = cls->pending_native;
    cls->pending_native = nullptr;
    if (native == nullptr) {
      cls->factory();
      if (ReturnItem()->IsArray()) native = ItemNode(ReturnItem())->native_object;
      ReturnItem()->SetNil();
    }
  }
  Item* instance = CloneObject(cls->instance_template);
  MarkObjectItem(instance, handle);
  if (native != nullptr) ItemNode(instance)->native_object = native;
  *ReturnItem() = *instance;
  if (native != nullptr && cls->create_hook != nullptr) cls->create_hook(instance, native);
  TempItemFree(instance);
}

// --- natives without xBase names ---------------------------------------------------------------

// (cName, nCapacity) -> nHandle
void ClassCreate() {
  const Item* name = ParamGet(1);
  int32_t capacity = 0;
  if (!name->IsString()) return RetLong(0);
  if (!ParamNumber(2, &capacity) || capacity < 0) capacity = 0;
  RetLong(NewClass(uint16_t(capacity > kMaxHandle ? kMaxHandle : capacity), SymbolFind(ItemText(name))));
}

// (nHandle, cMessage, cFunction): the function's symbol runs for the message.
void ClassAddMethod() {
  uint16_t handle = 0;
  if (ParamClass(1, &handle) == nullptr || !ParamGet(2)->IsString() || !ParamGet(3)->IsString()) return;
  DynSymbol* function = SymbolFind(ItemText(ParamGet(3)));
  if (function->fn == nullptr) return;
  (void)AddMessage(handle, SymbolFind(ItemText(ParamGet(2))), function->fn);
}

// (nHandle) -> cName
void ClassNameOfHandle() {
  int32_t handle = 0;
  RetString(ParamNumber(1, &handle) && handle > 0 && handle <= kMaxHandle ? ClassNameOf(uint16_t(handle))
                                                                          : "");
}

// (nHandle) -> aMessageNames, in table order
void ClassMessageNames() {
  uint16_t handle = 0;
  ClassRecord* cls = ParamClass(1, &handle);
  uint16_t count = cls != nullptr ? cls->count : 0;
  ArrayNew(count);
  TempItem names(ReturnItem());
  for (uint16_t i = 0; i < count; ++i) {
    const char* text = ClassRecordOf(handle)->messages[i].symbol->name;
    ArraySetStringLen(names.get(), i + 1u, text, uint32_t(std::strlen(text)));
  }
  RetItem(names.get());
}

// (nHandle) -> an instance with one NIL element per message
void ClassEmptyInstance() {
  uint16_t handle = 0;
  ClassRecord* cls = ParamClass(1, &handle);
  if (cls == nullptr) return;
  ArrayNew(cls->count);
  MarkObjectItem(ReturnItem(), handle);
}

// (nHandle, cName) -> whether the class or an ancestor has the name
void ClassHasAncestor() {
  uint16_t handle = 0;
  const Item* name = ParamGet(2);
  if (ParamClass(1, &handle) == nullptr || !name->IsString()) return RetLogical(0);
  RetLogical(IsKindOf(handle, ItemString(name)) ? 1 : 0);
}

}  // namespace lv
